#include "store/leftover_backup.h"

#include "platform/clock.h"
#include "platform/file_ops.h"
#include "store/backups.h"
#include "store/error_log.h"
#include "store/paths.h"
#include "store/sqlite_db.h"

namespace morv {
namespace {

const QString kLogName = QStringLiteral("bFunBackupLeftoverWorkingCopy()");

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

} // namespace

QString strFunBackupLeftoverWorkingCopy(ErrorStream& es) {
    ErrorStream quiet;
    const QString workingCopy = strFunGetTmpFilePath(quiet);
    const QString backupDir = strFunGetBackupDirPath(quiet);
    if (workingCopy.isEmpty() || backupDir.isEmpty() || !fileops::fileExists(workingCopy))
        return {};
    QString failure;
    if (!rollBackHotJournal(workingCopy, failure)) {
        // Not a database SQLite can read (or its journal cannot be played): the file is kept
        // as it stands, which loses nothing, and the reason goes into the log.
        ErrorStream note;
        note << QStringLiteral("Kopia robocza z poprzedniego uruchomienia nie została "
                               "naprawiona: ")
             << failure;
        vFunSqlWriteLog(note, kLogName);
    }
    const QString name = strFunBackupFileName(clock::nowLocal());
    const QString target = backupDir + name;
    // A move is enough: the working copy is deleted right after anyway. Another file system
    // (a folder mounted apart) falls back to a copy.
    if (fileops::moveFile(workingCopy, target) != 0 &&
        fileops::copyFile(workingCopy, target, false) != 0) {
        failLogged(es,
                   QStringLiteral("Błąd podczas tworzenia kopii bezpieczeństwa pliku:\n") +
                       workingCopy,
                   kLogName);
        return {};
    }
    const QStringList entries = backupFolderEntries(backupDir);
    if (entries.size() > kBackupsKept)
        vFunDeleteOldBackups(quiet, entries);
    return name;
}

void vFunRemoveStaleTemporaryCopies(ErrorStream& es) {
    Q_UNUSED(es);
    ErrorStream quiet;
    const QString dir = strFunGetMainDirPath(quiet);
    if (dir.isEmpty())
        return;
    for (const QString& name : {kTmpFileName, kSettingsFileName, kCalibFileName, kTemplateFileName})
        fileops::removeStaleTemporaries(dir + QLatin1Char('/') + name);
}

} // namespace morv
