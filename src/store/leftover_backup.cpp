#include "store/leftover_backup.h"

#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/temporary_files.h"
#include "store/backups.h"
#include "store/calib_import.h"
#include "store/error_log.h"
#include "store/outside_database.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "store/unnamed_backups.h"
#include "store/working_copy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morv {
namespace {

const QString kLogName = QStringLiteral("backupLeftoverWorkingCopy()");
const QString kExtension = QStringLiteral(".sqmorv");

// Why a leftover's journal is not played back: it names a super-journal (or cannot be read to
// tell), which no journal of this program does.
const QString kForeignJournalText =
    QStringLiteral("Dziennik zmian obok pliku nie pochodzi z tego programu (wskazuje inny plik). "
                   "Program go nie odtwarza i nie otwiera ani nie usuwa pliku, który wskazuje.");

// A run that ends properly writes its marker beside its working copy (start-up removes it once
// the copy is backed up): such a copy was closed with nothing under way.
bool closedByProperEnd(const QString& path) {
    return WorkingCopy::endedProperly(path);
}

// Why a file is not checked: SQLite's check would run expressions the file brought along (a
// document opened from elsewhere may hold such tables; the program never makes one). The file
// is kept as it stands, and never called sound.
QString notCheckedText(const QStringList& tables) {
    return QStringLiteral("nie sprawdzono go: tabele z kolumnami obliczanymi lub ograniczeniami, "
                          "jakich program nie tworzy: ") +
           tables.mid(0, 5).join(QStringLiteral(", "));
}

// SQLite's quick check of the file read-only, once its schema shows that the check runs nothing
// of the file's own. True when it finds the file sound; else failure says why. A check on a
// thread of its own ends early when *stop turns true (SQLITE_INTERRUPT), from the first read of
// the schema on.
bool quickCheck(const QString& path, QString& failure, const std::atomic<bool>* stop = nullptr) {
    sql::Db db = outside::open(path, outside::Access::Read, stop);
    if (const QStringList running = outside::tablesRunningExpressions(db, stop);
        !running.isEmpty()) {
        failure = notCheckedText(running);
        return false;
    }
    const QString verdict = db.execQuery(QStringLiteral("PRAGMA quick_check")).getString(0);
    if (verdict == QStringLiteral("ok"))
        return true;
    // The first of what may be thousands of findings is enough to tell the user.
    failure = verdict.section(QLatin1Char('\n'), 0, 1).left(300);
    return false;
}

// Opening the file read-write and reading its schema makes SQLite play a hot journal back;
// the journal is then gone and the main file holds the last committed state. That state is
// checked as well: a file torn without the journal that mends it may still open. A file that
// a run which ended properly closed, with no journal beside it, needs neither: it is taken as
// it stands, unread (a document of thousands of students is not read at every start). With
// checkLater, the journal is played back all the same but the check is left to the caller, and
// checkLater tells whether one is due.
bool rollBackHotJournal(const QString& path, QString& failure, bool* checkLater = nullptr) {
    // The test hook's "leftover:repair" stands for a playback that fails (a disk error, a
    // journal that cannot be read).
    if (fileops::checkFault("leftover:repair", path) != 0) {
        failure = QStringLiteral("SQLITE_IOERR");
        return false;
    }
    const bool journal = hasJournalOrLog(path);
    if (!journal && closedByProperEnd(path))
        return true;
    // A journal that names a super-journal is another program's: played back, SQLite would
    // delete the file it names. One that cannot be read may name one.
    if (const JournalEnd end = readJournalEnd(journalPathOf(path));
        end == JournalEnd::NamesSuperJournal || end == JournalEnd::Unreadable) {
        failure = kForeignJournalText;
        return false;
    }
    try {
        if (journal)
            outside::open(path, outside::Access::Write);
        if (checkLater) {
            *checkLater = true;
            return true;
        }
        return quickCheck(path, failure);
    } catch (const sql::SqlError& e) {
        failure = e.codeName();
        return false;
    }
}

// A leftover is kept aside in a folder of its own, "niezapisane_<time>", as the file
// "niezapisane_<time>.sqmorv" with its journal. The folder is made under a hidden name
// (".niezapisane_<time>"), the file and its journal are moved into it and one rename gives it
// its name, so that the file never stands anywhere without the journal that mends it. A start
// killed meanwhile leaves the hidden folder, which the next start finishes.
const QString kKeepingPrefix = QLatin1Char('.') + kKeptLeftoverPrefix;

// The file a kept folder holds.
QString keptFileIn(const QString& folder) {
    return folder + QLatin1Char('/') + QFileInfo(folder).fileName() + kExtension;
}

// "niezapisane_<stem>", or "_2", "_3" ... of it when that name, its hidden name in the making
// or the name of an older kept file is taken in dir.
QString freeKeptName(const QString& dir, const QString& stem) {
    const auto taken = [&](const QString& name) {
        for (const QString& entry :
             {name, QLatin1Char('.') + name, name + kExtension, journalPathOf(name + kExtension)})
            if (fileops::pathExists(dir + entry))
                return true;
        return false;
    };
    const QString base = kKeptLeftoverPrefix + stem;
    if (!taken(base))
        return base;
    for (int i = 2; i < 100; ++i)
        if (const QString candidate = base + QStringLiteral("_%1").arg(i); !taken(candidate))
            return candidate;
    return {};
}

// Moves what of the working copy still stands in its place (the file, then its companions)
// into the folder in the making, then gives the folder its name. True once it has it.
bool finishKeepingAside(const QString& making, const QString& workingCopy) {
    const QString dir = QFileInfo(making).absolutePath() + QLatin1Char('/');
    const QString name = QFileInfo(making).fileName().mid(1);
    const QString file = making + QLatin1Char('/') + name + kExtension;
    const auto moveIn = [&](const QString& suffix) {
        const QString from = workingCopy + suffix;
        return !fileops::pathExists(from) || fileops::pathExists(file + suffix) ||
               fileops::moveFileNoReplace(from, file + suffix) == 0;
    };
    if (!moveIn(QString()))
        return false;
    // A folder in the making that never received a file (the start was ended right after
    // making it, and the working copy is gone since) holds nothing to keep.
    if (!fileops::pathExists(file))
        return QDir().rmdir(making);
    for (const QString& suffix : companionSuffixes())
        if (!moveIn(suffix))
            return false;
    return fileops::moveFileNoReplace(making, dir + name) == 0;
}

// Puts everything back from a folder in the making that could not be finished, so that the
// working copy stands whole in its place again.
void undoKeepingAside(const QString& making, const QString& workingCopy) {
    const QString file =
        making + QLatin1Char('/') + QFileInfo(making).fileName().mid(1) + kExtension;
    if (fileops::pathExists(file) && fileops::moveFileNoReplace(file, workingCopy) != 0)
        return;
    for (const QString& suffix : companionSuffixes())
        if (fileops::pathExists(file + suffix))
            fileops::moveFileNoReplace(file + suffix, workingCopy + suffix);
    QDir().rmdir(making);
}

// Keeps the working copy with its journal in a folder of its own beside it, so that neither
// the next document nor this start's clean-up deletes them. Returns where the file is now:
// in its place still when that fails.
QString keepAside(const QString& file, const QString& wanted) {
    const QString dir = QFileInfo(file).absolutePath() + QLatin1Char('/');
    const QString name =
        freeKeptName(dir, wanted.endsWith(kExtension) ? wanted.chopped(kExtension.size()) : wanted);
    if (name.isEmpty())
        return file;
    const QString making = dir + QLatin1Char('.') + name;
    if (fileops::createDir(making) != 0)
        return file;
    if (!finishKeepingAside(making, file)) {
        undoKeepingAside(making, file);
        return file;
    }
    return keptFileIn(dir + name);
}

// Finishes the folders that a start killed while keeping the working copy aside left in the
// making: the working copy and its journal, moved in or not, are there together afterwards.
void finishInterruptedKeeping(const QString& mainDir, const QString& workingCopy) {
    const QStringList making =
        QDir(mainDir).entryList({kKeepingPrefix + QStringLiteral("*")},
                                QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : making)
        if (fileops::isOwnFolder(mainDir + QLatin1Char('/') + name))
            finishKeepingAside(mainDir + QLatin1Char('/') + name, workingCopy);
}

// The first page of the database as the rollback journal at path saved it before the
// transaction changed it; empty when the journal holds none (or is no rollback journal).
QByteArray firstPageSavedIn(const QString& path) {
    QFile journal(path);
    if (!journal.open(QIODevice::ReadOnly))
        return {};
    const std::optional<JournalHeader> header =
        readJournalHeader(journal.read(kJournalHeaderBytes));
    if (!header)
        return {};
    // Records of page number, page and checksum follow the header's sector.
    for (qint64 at = header->sector; journal.seek(at); at += header->pageSize + 8) {
        const QByteArray page = journal.read(4);
        if (page.size() < 4)
            return {};
        if (qFromBigEndian<quint32>(page.constData()) == 1)
            return journal.read(header->pageSize);
    }
    return {};
}

// Whether the orphaned journal belongs to the kept file: the file's first page is still the
// one the journal saved (SQLite saves it in every transaction and writes it back last). Only
// those bytes are compared: SQLite's check of a kept file reads all of it, which start-up leaves
// to a thread once the window stands.
bool journalBelongsTo(const QString& journal, const QString& file) {
    const QByteArray saved = firstPageSavedIn(journal);
    if (saved.isEmpty())
        return false;
    QFile kept(file);
    return kept.open(QIODevice::ReadOnly) && kept.read(saved.size()) == saved;
}

// Earlier versions moved a kept file and then its journal: a start killed between the two left
// the file torn and its journal in the working copy's place. The journal goes back to the kept
// file it was moved with: the newest one without a journal that it belongs to (an unrelated
// journal must not be played into a sound file).
void reattachOrphanedJournal(const QString& mainDir, const QString& workingCopy) {
    const QString journal = journalPathOf(workingCopy);
    if (fileops::pathExists(workingCopy) || !fileops::isOwnPlainFile(journal))
        return;
    const QFileInfoList kept = QDir(mainDir).entryInfoList(
        {kKeptLeftoverPrefix + QStringLiteral("*") + kExtension}, QDir::Files, QDir::Name);
    QString torn;
    QDateTime moved;
    for (const QFileInfo& info : kept) {
        const QString path = info.absoluteFilePath();
        if (!fileops::isOwnPlainFile(path) || hasJournalOrLog(path) ||
            !journalBelongsTo(journal, path))
            continue;
        if (torn.isEmpty() || info.metadataChangeTime() >= moved) {
            torn = path;
            moved = info.metadataChangeTime();
        }
    }
    if (!torn.isEmpty())
        fileops::moveFileNoReplace(journal, journalPathOf(torn));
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
// file that was copied rather than moved is still in its place. With record, the name is on the
// record of backups not yet named to the user before the file is put there (a record that
// cannot be written leaves the file where it is); only the name it ends under stays there.
QString putIntoBackups(const QString& file, const QString& backupDir, const QString& wanted,
                       int& code, bool record) {
    qint64 size = 0;
    if (!fileops::isOwnPlainFile(file, &size)) {
        code = ENOENT;
        return {};
    }
    if (!fileops::dirExists(backupDir)) {
        code = ENOENT;
        return {};
    }
    QStringList recorded;
    const auto recordName = [&](const QString& candidate) {
        const int rc = recordUnnamedBackups({candidate});
        if (rc == 0)
            recorded << candidate;
        return rc;
    };
    QString name = putIntoBackupFolder(file, backupDir, wanted, code,
                                       record ? std::function<int(const QString&)>(recordName)
                                              : std::function<int(const QString&)>());
    qint64 stored = -1;
    if (!name.isEmpty() &&
        (!fileops::isOwnPlainFile(backupDir + name, &stored) || stored != size)) {
        code = EIO;
        name.clear();
    }
    recorded.removeAll(name);
    if (!recorded.isEmpty())
        forgetUnnamedBackups(recorded);
    return name;
}

// What became of one leftover put among the backups.
struct Backed {
    QString name;            // the backup that holds it; empty when none was made
    QString damage;          // why SQLite finds it damaged; empty when it is sound
    bool checkLater = false; // SQLite has yet to check it
};

// The user's message on a leftover found damaged (keptAt: where a kept one waited; empty for
// the working copy) that was backed up as name.
QString damagedText(const QString& keptAt, const QString& damage, const QString& name) {
    // A file whose check was not run is never called damaged: the user hears why not.
    const QString state = damage.startsWith(notCheckedText({}))
                              ? QStringLiteral("może nie dać się odczytać (")
                              : QStringLiteral("jest uszkodzony i może nie dać się odczytać (");
    return (keptAt.isEmpty()
                ? QStringLiteral("Plik roboczy pozostawiony przez poprzednie uruchomienie "
                                 "programu ")
                : QStringLiteral("Plik zachowany przy wcześniejszym uruchomieniu programu:\n") +
                      keptAt + QLatin1Char('\n')) +
           state + damage + QStringLiteral(").\nZachowano go bez zmian w kopii zapasowej:\n") +
           name;
}

// Backs one leftover up; on failure writes the user's message into messages and, for the
// working copy, keeps it aside. A sound one that named says the user is to be told of is on the
// record of backups not yet named before it leaves its place. With checkLater, SQLite's check of a
// leftover that needs one is left for later (its journal, if any, is played back first all the
// same). A leftover that SQLite finds damaged even after its journal (if any) was played back is
// backed up as it stands, which loses nothing, and the user is told that it is damaged. A kept
// leftover that was backed up goes, with its folder.
Backed backUpLeftover(const QString& file, const QString& wanted, const QString& backupDir,
                      bool isWorkingCopy, bool named, QStringList& messages, bool later = false) {
    QString failure;
    QString reason;
    QString damage;
    bool checkLater = false;
    if (!rollBackHotJournal(file, failure, later ? &checkLater : nullptr)) {
        // Not a database SQLite can read (or its journal cannot be played): the file is kept
        // as it stands, which loses nothing, and the reason goes into the log.
        ErrorStream note;
        note << QStringLiteral("Kopia robocza z poprzedniego uruchomienia nie została "
                               "naprawiona: ")
             << failure;
        vFunSqlWriteLog(note, kLogName);
        // A backup is one file: without the journal that mends it, its torn pages would be
        // all that is left. It waits with its journal for a start that can play it back.
        if (failure == kForeignJournalText)
            reason = failure;
        else if (hasJournalOrLog(file))
            reason =
                QStringLiteral("Nie udało się odtworzyć pliku z jego dziennika zmian: ") + failure;
        else
            damage = failure;
    }
    int code = 0;
    QString name;
    if (reason.isEmpty() && !backupDir.isEmpty())
        name = putIntoBackups(file, backupDir, wanted, code, named && damage.isEmpty());
    if (!name.isEmpty()) {
        // A kept leftover has done its work (when it was copied, it is still there; its
        // journal, if any, was played back). The working copy is deleted by start-up.
        if (!isWorkingCopy) {
            removeDatabaseFiles(file);
            // A kept folder holds the file of its own name.
            const QString folder = QFileInfo(file).absolutePath();
            if (QFileInfo(folder).fileName() + kExtension == QFileInfo(file).fileName())
                QDir().rmdir(folder);
        }
        if (!damage.isEmpty())
            messages << damagedText(isWorkingCopy ? QString() : file, damage, name);
        return {name, damage, checkLater};
    }
    if (reason.isEmpty())
        reason = reasonOf(backupDir.isEmpty() ? ENOENT : code);
    const QString keptAt = isWorkingCopy ? keepAside(file, wanted) : file;
    // Not even moved aside, the work stands where the next document would go: the program
    // keeps it there (no command deletes or replaces it) until the user has saved it.
    const QString where =
        isWorkingCopy && keptAt == file
            ? QStringLiteral("\n\nPlik pozostał na miejscu pliku roboczego:\n") + keptAt +
                  QStringLiteral("\nProgram go nie usunie ani nie zastąpi: polecenia Nowy plik, "
                                 "Otwórz plik i Importuj nie zostaną wykonane, dopóki te dane nie "
                                 "zostaną zapisane poleceniem Plik → Zapisz jako (np. na innym "
                                 "dysku).")
            : QStringLiteral("\n\nPlik zachowano jako:\n") + keptAt;
    messages << QStringLiteral("Nie udało się zapisać w kopiach zapasowych pliku roboczego "
                               "pozostawionego przez poprzednie uruchomienie programu (może "
                               "zawierać niezapisane zmiany).\n") +
                    reason + QStringLiteral("\nKatalog kopii zapasowych:\n") + backupDir + where +
                    (reason == kForeignJournalText
                         ? QStringLiteral("\n\nPlik i jego dziennik pozostaną bez zmian. Aby "
                                          "odczytać dane, skopiuj sam plik (bez dziennika) w inne "
                                          "miejsce i otwórz kopię poleceniem Plik → Otwórz plik.")
                         : QStringLiteral("\n\nProgram ponowi próbę przy następnym "
                                          "uruchomieniu."));
    return {};
}

} // namespace

QStringList LeftoverBackups::made() const {
    QStringList names;
    for (const KeptLeftover& k : kept)
        names << k.backup;
    names << damaged;
    if (!workingCopy.isEmpty())
        names << workingCopy;
    return names;
}

LeftoverBackups backupLeftoverWorkingCopy(ErrorStream& es, WorkingCopyCheck check) {
    ErrorStream quiet;
    const QString mainDir = strFunGetMainDirPath(quiet);
    const QString workingCopy = strFunGetTmpFilePath(quiet);
    const QString backupDir = strFunGetBackupDirPath(quiet);
    LeftoverBackups result;
    if (mainDir.isEmpty() || workingCopy.isEmpty())
        return result;
    const QString now = backupFileName(clock::nowLocal());
    QStringList messages;
    // A start killed while it kept the working copy aside: the file and its journal first
    // reach their kept place together.
    finishInterruptedKeeping(mainDir, workingCopy);
    reattachOrphanedJournal(mainDir, workingCopy);
    // Leftovers kept by earlier starts first, oldest first, under the time they were kept:
    // each in a folder of its own, or, kept by earlier versions, as a file beside the working
    // copy.
    const QStringList kept =
        QDir(mainDir).entryList({kKeptLeftoverPrefix + QStringLiteral("*")},
                                QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : kept) {
        const QString path = mainDir + QLatin1Char('/') + name;
        QString file;
        QString wanted;
        if (fileops::isOwnFolder(path)) {
            file = keptFileIn(path);
            wanted = name.mid(kKeptLeftoverPrefix.size()) + kExtension;
        } else if (name.endsWith(kExtension)) {
            file = path;
            wanted = name.mid(kKeptLeftoverPrefix.size());
        }
        if (file.isEmpty() || !fileops::isOwnPlainFile(file))
            continue;
        const Backed backed = backUpLeftover(file, wanted, backupDir, false, true, messages,
                                             check == WorkingCopyCheck::Later);
        if (backed.name.isEmpty())
            continue;
        // Only a sound file is named as holding the work; one checked later is named now and
        // told damaged when its check finds it so.
        if (backed.damage.isEmpty())
            result.kept.append({file, backed.name});
        else
            result.damaged << backed.name;
        if (backed.checkLater)
            result.toCheck.append({backupDir + backed.name, backed.name, file});
    }
    if (fileops::fileExists(workingCopy)) {
        // A run that ended properly left nothing to tell of its working copy.
        const Backed backed =
            backUpLeftover(workingCopy, now, backupDir, true, !closedByProperEnd(workingCopy),
                           messages, check == WorkingCopyCheck::Later);
        result.workingCopy = backed.name;
        result.workingCopyDamaged = !backed.damage.isEmpty();
        if (backed.checkLater && !backed.name.isEmpty())
            result.toCheck.append({backupDir + backed.name, backed.name, QString()});
    }
    // Pruned once all are in: every backup made here stays, whatever names the folder holds, and
    // so does every backup the user has not yet been told of.
    const QStringList made = result.made();
    if (!made.isEmpty())
        pruneBackupFolder(backupDir, QString(), BackupRun{now, made + unnamedBackups(), {}});
    if (!messages.isEmpty())
        failLogged(es, messages.join(QStringLiteral("\n\n")), kLogName);
    return result;
}

std::optional<QString> leftoverDamage(const QString& backup, const std::atomic<bool>* stop) {
    // The test hook's "leftover:check" holds or fails the check (a non-zero answer is taken as
    // that SQLite result code).
    QString failure;
    try {
        if (const int rc = fileops::checkFault("leftover:check", backup))
            throw sql::SqlError(rc, QStringLiteral("leftover:check"));
        quickCheck(backup, failure, stop);
    } catch (const sql::SqlError& e) {
        failure = e.codeName();
    }
    if (stop && stop->load())
        return std::nullopt;
    return failure;
}

void reportDamagedLeftover(ErrorStream& es, const QString& backupName, const QString& damage,
                           const QString& keptAt) {
    failLogged(es, damagedText(keptAt, damage, backupName), kLogName);
}

void removeStaleTemporaryCopies(ErrorStream& es) {
    Q_UNUSED(es);
    ErrorStream quiet;
    const QString dir = strFunGetMainDirPath(quiet);
    if (dir.isEmpty())
        return;
    // A calibration import stopped midway may have left the file kept before under a temporary
    // name: it goes back before the temporaries go.
    putBackKeptCalibration(dir + QLatin1Char('/') + kCalibFileName);
    // Temporaries that a killed run made beside the user's files, as their records name them.
    fileops::removeRecordedTemporaries();
    // The program's own temporaries in its own folders: the copies written aside and renamed
    // over its files, the timed backup's copy in the making, a backup copied into the backup
    // folder. Only names that carry the program's mark go; whatever else the folders hold stays.
    const QString backupDir = strFunGetBackupDirPath(quiet);
    for (const QString& folder : {dir + QLatin1Char('/'), backupDir}) {
        if (folder.isEmpty())
            continue;
        const QStringList entries =
            QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
        for (const QString& entry : entries)
            if (fileops::isTemporaryName(entry) && fileops::isOwnPlainFile(folder + entry))
                fileops::removeFile(folder + entry);
    }
}

} // namespace morv
