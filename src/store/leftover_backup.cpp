#include "store/leftover_backup.h"

#include "platform/clock.h"
#include "platform/file_ops.h"
#include "store/backups.h"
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

// name, or "<name>_2.sqmorv", "_3" ... when a file of that name is in the folder already (a
// clock set back can meet the name of an older backup, which must not be replaced).
QString freeName(const QString& dir, const QString& name) {
    if (!fileops::pathExists(dir + name))
        return name;
    const QString stem = name.endsWith(kExtension) ? name.chopped(kExtension.size()) : name;
    for (int i = 2; i < 100; ++i) {
        const QString candidate = stem + QStringLiteral("_%1").arg(i) + kExtension;
        if (!fileops::pathExists(dir + candidate))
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
    const QString name = freeName(backupDir, wanted);
    if (name.isEmpty()) {
        code = EEXIST;
        return {};
    }
    const QString target = backupDir + name;
    code = fileops::moveFile(file, target);
    // The backup folder on another file system (mounted apart): a copy, made atomically, and
    // never over a file of that name.
    if (code == EXDEV)
        code = fileops::copyFile(file, target, true);
    if (code != 0)
        return {};
    qint64 stored = -1;
    if (!isOwnFile(target, &stored) || stored != size) {
        code = EIO;
        return {};
    }
    return name;
}

// Backs one leftover up; on failure writes the user's message into messages and, for the
// working copy, renames it aside. Returns the backup's name.
QString backUpLeftover(const QString& file, const QString& wanted, const QString& backupDir,
                       bool isWorkingCopy, QStringList& messages) {
    QString failure;
    if (!rollBackHotJournal(file, failure)) {
        // Not a database SQLite can read (or its journal cannot be played): the file is kept
        // as it stands, which loses nothing, and the reason goes into the log.
        ErrorStream note;
        note << QStringLiteral("Kopia robocza z poprzedniego uruchomienia nie została "
                               "naprawiona: ")
             << failure;
        vFunSqlWriteLog(note, kLogName);
    }
    int code = 0;
    const QString name =
        backupDir.isEmpty() ? QString() : putIntoBackups(file, backupDir, wanted, code);
    if (!name.isEmpty()) {
        // A kept leftover has done its work (when it was copied, it is still there; its
        // journal, if any, was played back). The working copy is deleted by start-up.
        if (!isWorkingCopy)
            fileops::removeDatabaseFiles(file);
        pruneBackupFolder(backupDir, name);
        return name;
    }
    if (backupDir.isEmpty())
        code = ENOENT;
    QString keptAt = file;
    if (isWorkingCopy) {
        // Renamed beside the working copy, with its journal, so that neither the next
        // document nor this start's clean-up deletes it.
        const QString dir = QFileInfo(file).absolutePath() + QLatin1Char('/');
        const QString kept = freeName(dir, kKeptLeftoverPrefix + wanted);
        if (!kept.isEmpty() && fileops::moveFile(file, dir + kept) == 0) {
            keptAt = dir + kept;
            const QString journal = file + QStringLiteral("-journal");
            if (fileops::fileExists(journal))
                fileops::moveFile(journal, keptAt + QStringLiteral("-journal"));
        }
    }
    messages << QStringLiteral("Nie udało się zapisać w kopiach zapasowych pliku roboczego "
                               "pozostawionego przez poprzednie uruchomienie programu (może "
                               "zawierać niezapisane zmiany).\n") +
                    reasonOf(code) + QStringLiteral("\nKatalog kopii zapasowych:\n") + backupDir +
                    QStringLiteral("\n\nPlik zachowano jako:\n") + keptAt +
                    QStringLiteral("\n\nProgram ponowi próbę przy następnym uruchomieniu.");
    return {};
}

} // namespace

QString backupLeftoverWorkingCopy(ErrorStream& es) {
    ErrorStream quiet;
    const QString mainDir = strFunGetMainDirPath(quiet);
    const QString workingCopy = strFunGetTmpFilePath(quiet);
    const QString backupDir = strFunGetBackupDirPath(quiet);
    if (mainDir.isEmpty() || workingCopy.isEmpty())
        return {};
    QStringList messages;
    // Leftovers kept by earlier starts first, oldest first, under the time they were kept.
    QStringList kept = QDir(mainDir).entryList(
        {kKeptLeftoverPrefix + QStringLiteral("*") + kExtension}, QDir::Files, QDir::Name);
    for (const QString& name : kept) {
        const QString path = mainDir + QLatin1Char('/') + name;
        if (isOwnFile(path))
            backUpLeftover(path, name.mid(kKeptLeftoverPrefix.size()), backupDir, false, messages);
    }
    QString backup;
    if (fileops::fileExists(workingCopy))
        backup = backUpLeftover(workingCopy, backupFileName(clock::nowLocal()), backupDir, true,
                                messages);
    if (!messages.isEmpty())
        failLogged(es, messages.join(QStringLiteral("\n\n")), kLogName);
    return backup;
}

void removeStaleTemporaryCopies(ErrorStream& es) {
    Q_UNUSED(es);
    ErrorStream quiet;
    const QString dir = strFunGetMainDirPath(quiet);
    if (dir.isEmpty())
        return;
    // Copies of the program's own files, written aside and renamed over them.
    for (const QString& name : {kTmpFileName, kTmpFileName + QStringLiteral(".end"),
                                kSettingsFileName, kCalibFileName, kTemplateFileName})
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
