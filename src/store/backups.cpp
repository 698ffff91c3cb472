#include "store/backups.h"

#include "platform/clock.h"
#include "platform/file_ops.h"
#include "store/paths.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace morv {

QString strFunBackupFileName(const QDateTime& local) {
    const QDate d = local.date();
    const QTime t = local.time();
    return QString::asprintf("%d-%02d-%02d_%02d%02d%02d%s", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second(), ".sqmorv");
}

QStringList backupFolderEntries(const QString& backupDir) {
    // System keeps broken links and other special entries: each one counts as an entry.
    return QDir(backupDir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

void vFunMakeBackup(ErrorStream& es) {
    strFunMakeBackup(es);
}

QString strFunMakeBackup(ErrorStream& es) {
    Q_UNUSED(es);
    // Path failures must not reach the caller's stream either: the backup reports nothing.
    ErrorStream quiet;
    const QString workingCopy = strFunGetTmpFilePath(quiet);
    const QString backupDir = strFunGetBackupDirPath(quiet);
    if (workingCopy.isEmpty() || backupDir.isEmpty())
        return QString();
    // The copy goes to a temporary file that is renamed into place, so a backup under its
    // final name is always whole.
    const QString name = strFunBackupFileName(clock::nowLocal());
    if (fileops::copyFile(workingCopy, backupDir + name, false) != 0)
        return QString();
    const QStringList entries = backupFolderEntries(backupDir);
    if (entries.size() > kBackupsKept)
        vFunDeleteOldBackups(quiet, entries);
    return name;
}

void vFunDeleteOldBackups(ErrorStream& es, const QStringList& entries) {
    Q_UNUSED(es);
    ErrorStream quiet;
    const QString backupDir = strFunGetBackupDirPath(quiet);
    if (!backupDir.isEmpty())
        deleteOldBackupsIn(backupDir, entries);
}

void deleteOldBackupsIn(const QString& backupDir, const QStringList& entries) {
    QList<QByteArray> names;
    names.reserve(entries.size());
    for (const QString& e : entries)
        names.append(QFile::encodeName(e));
    // Plain byte order of the names, greatest first (QByteArray compares unsigned bytes).
    std::sort(names.begin(), names.end(), std::greater<>());
    for (qsizetype i = kBackupsKept; i < names.size(); ++i)
        fileops::removeFile(backupDir + QFile::decodeName(names[i]));
}

} // namespace morv
