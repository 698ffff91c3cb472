#include "store/unnamed_backups.h"

#include "platform/file_ops.h"
#include "store/paths.h"

#include <QFile>

namespace morv {
namespace {

const QString kRecordName = QStringLiteral("kopie_nienazwane");
// A name a line, each no longer than a file name may be: no more is ever read.
constexpr qint64 kMostRecordBytes = qint64(kMostUnnamedBackups) * 256;

QString recordPath() {
    ErrorStream quiet;
    const QString dir = strFunGetMainDirPath(quiet);
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + kRecordName;
}

// A name of an entry of the backup folder itself: nothing that leads anywhere else.
bool isPlainName(const QByteArray& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
           !name.contains('\0');
}

// A plain file of this user in the backup folder (no link, no folder, nobody else's).
bool standsInBackups(const QString& backupDir, const QByteArray& name) {
    return fileops::isOwnPlainFile(backupDir + QFile::decodeName(name));
}

// Every name the record holds as it stands on disk, judged only as names.
QList<QByteArray> recordedNames(const QString& record) {
    QByteArray bytes;
    if (record.isEmpty() || fileops::readFile(record, bytes, kMostRecordBytes) != 0)
        return {};
    QList<QByteArray> names;
    for (const QByteArray& line : bytes.split('\n'))
        if (isPlainName(line) && !names.contains(line) && names.size() < kMostUnnamedBackups)
            names << line;
    return names;
}

int writeRecord(const QString& record, const QList<QByteArray>& names) {
    if (names.isEmpty()) {
        const int rc = fileops::removeFile(record);
        return rc == ENOENT ? 0 : rc;
    }
    QByteArray bytes;
    for (const QByteArray& name : names)
        bytes.append(name).append('\n');
    return fileops::writeFileAtomic(record, bytes);
}

} // namespace

QStringList unnamedBackups() {
    ErrorStream quiet;
    const QString backupDir = strFunGetBackupDirPath(quiet);
    if (backupDir.isEmpty())
        return {};
    QStringList names;
    for (const QByteArray& name : recordedNames(recordPath()))
        if (standsInBackups(backupDir, name))
            names << QFile::decodeName(name);
    return names;
}

int recordUnnamedBackups(const QStringList& names) {
    const QString record = recordPath();
    if (record.isEmpty())
        return ENOENT;
    QList<QByteArray> all = recordedNames(record);
    for (const QString& name : names) {
        const QByteArray encoded = QFile::encodeName(name);
        if (!isPlainName(encoded))
            return EINVAL;
        if (!all.contains(encoded))
            all << encoded;
    }
    if (all.size() > kMostUnnamedBackups)
        return EOVERFLOW;
    return writeRecord(record, all);
}

int forgetUnnamedBackups(const QStringList& names) {
    const QString record = recordPath();
    if (record.isEmpty())
        return ENOENT;
    ErrorStream quiet;
    const QString backupDir = strFunGetBackupDirPath(quiet);
    const QList<QByteArray> recorded = recordedNames(record);
    QList<QByteArray> kept;
    // Names of backups that no longer stand there go with them.
    for (const QByteArray& name : recorded)
        if (!names.contains(QFile::decodeName(name)) && standsInBackups(backupDir, name))
            kept << name;
    if (kept == recorded && !kept.isEmpty())
        return 0;
    return writeRecord(record, kept);
}

} // namespace morv
