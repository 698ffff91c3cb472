#include "store/leftover_backup.h"

#include "platform/clock.h"
#include "platform/file_ops.h"
#include "store/backups.h"
#include "store/calib_import.h"
#include "store/error_log.h"
#include "store/paths.h"
#include "store/sqlite_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace morv {
namespace {

const QString kLogName = QStringLiteral("backupLeftoverWorkingCopy()");
const QString kExtension = QStringLiteral(".sqmorv");

// Opening the file read-write and reading its schema makes SQLite play a hot journal back;
// the journal is then gone and the main file holds the last committed state.
bool rollBackHotJournal(const QString& path, QString& failure) {
    // The test hook's "leftover:repair" stands for a playback that fails (a disk error, a
    // journal that cannot be read).
    if (fileops::checkFault("leftover:repair", path) != 0) {
        failure = QStringLiteral("SQLITE_IOERR");
        return false;
    }
    try {
        sql::Db db(path, sql::Db::Mode::ReadWrite);
        db.execQuery(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        return true;
    } catch (const sql::SqlError& e) {
        failure = e.codeName();
        return false;
    }
}

// A plain file of this user (no link, no folder, nobody else's).
bool isOwnFile(const QString& path, qint64* size = nullptr) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid())
        return false;
    if (size)
        *size = qint64(st.st_size);
    return true;
}

// The files SQLite keeps beside a database: they belong to it and go wherever it goes.
const char* const kCompanions[] = {"-journal", "-wal", "-shm"};

// A journal that SQLite could not play back still holds what mends the file.
bool hasJournal(const QString& path) {
    return fileops::pathExists(path + QStringLiteral("-journal")) ||
           fileops::pathExists(path + QStringLiteral("-wal"));
}

// name, or "<name>_2.sqmorv", "_3" ... when that name is taken in the folder, by a file or by
// one of a database's companions (which SQLite would take for the renamed file's own).
QString freeName(const QString& dir, const QString& name) {
    const auto taken = [&](const QString& candidate) {
        if (fileops::pathExists(dir + candidate))
            return true;
        for (const char* suffix : kCompanions)
            if (fileops::pathExists(dir + candidate + QLatin1String(suffix)))
                return true;
        return false;
    };
    if (!taken(name))
        return name;
    const QString stem = name.endsWith(kExtension) ? name.chopped(kExtension.size()) : name;
    for (int i = 2; i < 100; ++i) {
        const QString candidate = stem + QStringLiteral("_%1").arg(i) + kExtension;
        if (!taken(candidate))
            return candidate;
    }
    return {};
}

QString reasonOf(int code) {
    QString reason;
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        reason = QStringLiteral("Brak miejsca na dysku.");
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        reason = QStringLiteral("Brak prawa zapisu w katalogu kopii zapasowych.");
        break;
    case ENOENT:
    case ENOTDIR:
        reason = QStringLiteral("Katalog kopii zapasowych nie istnieje.");
        break;
    default:
        reason = QStringLiteral("Błąd zapisu w katalogu kopii zapasowych.");
        break;
    }
    return reason + QStringLiteral("\nKod błędu: ") + QString::number(code);
}

// Puts the file into the backup folder as name (or the next free name). Returns the name it
// stands under, verified there with the file's size; empty on failure (code tells why). A
// file that was copied rather than moved is still in its place.
QString putIntoBackups(const QString& file, const QString& backupDir, const QString& wanted,
                       int& code) {
    qint64 size = 0;
    if (!isOwnFile(file, &size)) {
        code = ENOENT;
        return {};
    }
    if (!fileops::dirExists(backupDir)) {
        code = ENOENT;
        return {};
    }
    const QString name = putIntoBackupFolder(file, backupDir, wanted, code);
    if (name.isEmpty())
        return {};
    qint64 stored = -1;
    if (!isOwnFile(backupDir + name, &stored) || stored != size) {
        code = EIO;
        return {};
    }
    return name;
}

// Renames the working copy beside itself under kKeptLeftoverPrefix, with its journal, so that
// neither the next document nor this start's clean-up deletes them. Returns where it is now:
// in its place still when even that fails.
QString keepAside(const QString& file, const QString& wanted) {
    const QString dir = QFileInfo(file).absolutePath() + QLatin1Char('/');
    const QString kept = freeName(dir, kKeptLeftoverPrefix + wanted);
    if (kept.isEmpty() || fileops::moveFileNoReplace(file, dir + kept) != 0)
        return file;
    for (const char* suffix : kCompanions) {
        const QString companion = file + QLatin1String(suffix);
        if (fileops::pathExists(companion))
            fileops::moveFile(companion, dir + kept + QLatin1String(suffix));
    }
    return dir + kept;
}

// Backs one leftover up; on failure writes the user's message into messages and, for the
// working copy, renames it aside. Returns the backup's name.
QString backUpLeftover(const QString& file, const QString& wanted, const QString& backupDir,
                       bool isWorkingCopy, QStringList& messages) {
    QString failure;
    QString reason;
    if (!rollBackHotJournal(file, failure)) {
        // Not a database SQLite can read (or its journal cannot be played): the file is kept
        // as it stands, which loses nothing, and the reason goes into the log.
        ErrorStream note;
        note << QStringLiteral("Kopia robocza z poprzedniego uruchomienia nie została "
                               "naprawiona: ")
             << failure;
        vFunSqlWriteLog(note, kLogName);
        // A backup is one file: without the journal that mends it, its torn pages would be
        // all that is left. It waits with its journal for a start that can play it back.
        if (hasJournal(file))
            reason =
                QStringLiteral("Nie udało się odtworzyć pliku z jego dziennika zmian: ") + failure;
    }
    int code = 0;
    QString name;
    if (reason.isEmpty() && !backupDir.isEmpty())
        name = putIntoBackups(file, backupDir, wanted, code);
    if (!name.isEmpty()) {
        // A kept leftover has done its work (when it was copied, it is still there; its
        // journal, if any, was played back). The working copy is deleted by start-up.
        if (!isWorkingCopy)
            fileops::removeDatabaseFiles(file);
        return name;
    }
    if (reason.isEmpty())
        reason = reasonOf(backupDir.isEmpty() ? ENOENT : code);
    const QString keptAt = isWorkingCopy ? keepAside(file, wanted) : file;
    messages << QStringLiteral("Nie udało się zapisać w kopiach zapasowych pliku roboczego "
                               "pozostawionego przez poprzednie uruchomienie programu (może "
                               "zawierać niezapisane zmiany).\n") +
                    reason + QStringLiteral("\nKatalog kopii zapasowych:\n") + backupDir +
                    QStringLiteral("\n\nPlik zachowano jako:\n") + keptAt +
                    QStringLiteral("\n\nProgram ponowi próbę przy następnym uruchomieniu.");
    return {};
}

} // namespace

QStringList LeftoverBackups::made() const {
    QStringList names;
    for (const KeptLeftover& k : kept)
        names << k.backup;
    if (!workingCopy.isEmpty())
        names << workingCopy;
    return names;
}

LeftoverBackups backupLeftoverWorkingCopy(ErrorStream& es) {
    ErrorStream quiet;
    const QString mainDir = strFunGetMainDirPath(quiet);
    const QString workingCopy = strFunGetTmpFilePath(quiet);
    const QString backupDir = strFunGetBackupDirPath(quiet);
    LeftoverBackups result;
    if (mainDir.isEmpty() || workingCopy.isEmpty())
        return result;
    const QString now = backupFileName(clock::nowLocal());
    QStringList messages;
    // Leftovers kept by earlier starts first, oldest first, under the time they were kept.
    QStringList kept = QDir(mainDir).entryList(
        {kKeptLeftoverPrefix + QStringLiteral("*") + kExtension}, QDir::Files, QDir::Name);
    for (const QString& name : kept) {
        const QString path = mainDir + QLatin1Char('/') + name;
        if (!isOwnFile(path))
            continue;
        const QString backup =
            backUpLeftover(path, name.mid(kKeptLeftoverPrefix.size()), backupDir, false, messages);
        if (!backup.isEmpty())
            result.kept.append({path, backup});
    }
    if (fileops::fileExists(workingCopy))
        result.workingCopy = backUpLeftover(workingCopy, now, backupDir, true, messages);
    // Pruned once all are in: every backup made here stays, whatever names the folder holds.
    const QStringList made = result.made();
    if (!made.isEmpty())
        pruneBackupFolder(backupDir, QString(), BackupRun{now, made, {}});
    if (!messages.isEmpty())
        failLogged(es, messages.join(QStringLiteral("\n\n")), kLogName);
    return result;
}

void removeStaleTemporaryCopies(ErrorStream& es) {
    Q_UNUSED(es);
    ErrorStream quiet;
    const QString dir = strFunGetMainDirPath(quiet);
    if (dir.isEmpty())
        return;
    // Copies of the program's own files, written aside and renamed over them (the calibration
    // import's copy of the chosen file and the calibration it builds are named as the
    // calibration's own, and its copy of the calibration it replaces as the kept file's).
    for (const QString& name :
         {kTmpFileName, kTmpFileName + QStringLiteral(".end"), kSettingsFileName, kCalibFileName,
          kCalibKeptFileName, kTemplateFileName})
        fileops::removeStaleTemporaries(dir + QLatin1Char('/') + name);
    // The timed backup's copy in the making, and a backup copied into the backup folder.
    static const QRegularExpression timedCopy(QStringLiteral("^\\.backup-[A-Za-z0-9]{6}$"));
    static const QRegularExpression backupCopy(
        QStringLiteral("^\\.\\d{4,}-\\d{2}-\\d{2}_\\d{6}(_\\d+)?\\.sqmorv\\.[A-Za-z0-9]{6}$"));
    const QString backupDir = strFunGetBackupDirPath(quiet);
    const std::pair<QString, const QRegularExpression*> places[] = {
        {dir + QLatin1Char('/'), &timedCopy},
        {backupDir, &timedCopy},
        {backupDir, &backupCopy},
    };
    for (const auto& [folder, pattern] : places) {
        if (folder.isEmpty())
            continue;
        const QStringList entries =
            QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
        for (const QString& entry : entries)
            if (pattern->match(entry).hasMatch() && isOwnFile(folder + entry))
                fileops::removeFile(folder + entry);
    }
}

} // namespace morv
