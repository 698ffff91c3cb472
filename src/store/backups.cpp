#include "store/backups.h"

#include "platform/file_ops.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace morv {

QString backupFileName(const QDateTime& local) {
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

void vFunDeleteOldBackups(const QString& backupDir, const QStringList& entries,
                          const QString& justMade) {
    const QByteArray kept = QFile::encodeName(justMade);
    QList<QByteArray> names;
    names.reserve(entries.size());
    for (const QString& e : entries)
        if (const QByteArray name = QFile::encodeName(e); name != kept)
            names.append(name);
    // Plain byte order of the names, greatest first (QByteArray compares unsigned bytes).
    std::sort(names.begin(), names.end(), std::greater<>());
    // The backup just made takes one of the ten places whatever its name.
    const qsizetype others = entries.size() > names.size() ? kBackupsKept - 1 : kBackupsKept;
    for (qsizetype i = others; i < names.size(); ++i)
        fileops::removeFile(backupDir + QFile::decodeName(names[i]));
}

void pruneBackupFolder(const QString& backupDir, const QString& justMade) {
    const QStringList entries = backupFolderEntries(backupDir);
    if (entries.size() > kBackupsKept)
        vFunDeleteOldBackups(backupDir, entries, justMade);
}

} // namespace morv
