#include "platform/temporary_files.h"

#include "platform/file_ops.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace morv::fileops {
namespace {

// The six characters that make each temporary's name its own.
constexpr int kUniqueChars = 6;
// How many names are tried before a folder full of them is given up on.
constexpr int kNamesTried = 100;
// A record holds one path and its end: no more is ever read from one.
constexpr qint64 kMostRecordBytes = 16 * 1024;
const QString kRecordFolderName = QStringLiteral("tymczasowe");
const QString kRecordSuffix = QStringLiteral(".rec");

struct Resolver {
    std::mutex mutex;
    std::function<QString()> resolve;
};

Resolver& resolver() {
    static Resolver r;
    return r;
}

QString ownFolder() {
    std::function<QString()> resolve;
    {
        std::lock_guard lock(resolver().mutex);
        resolve = resolver().resolve;
    }
    return resolve ? resolve() : QString();
}

bool uniqueChar(QChar c) {
    return c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QString uniqueChars() {
    static constexpr char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out;
    for (int i = 0; i < kUniqueChars; ++i)
        out += QLatin1Char(kChars[QRandomGenerator::global()->bounded(int(sizeof kChars) - 1)]);
    return out;
}

// Whether folder is within, or is, root; both taken as absolute, cleaned names.
bool within(const QString& folder, const QString& root) {
    return !root.isEmpty() && (folder == root || folder.startsWith(root + QLatin1Char('/')));
}

// The record of the temporary at path: one file per temporary, named by the path's digest, so
// that records made at the same time by different writers never share a file.
QString recordPathOf(const QString& folder, const QByteArray& path) {
    return folder + QLatin1Char('/') +
           QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex()) +
           kRecordSuffix;
}

void syncFolder(const QString& folder) {
    Fd d(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.valid())
        ::fsync(d.get());
}

// Writes the record of the temporary at path and flushes it and its folder entry to disk: the
// path followed by a NUL, which no path holds, so a record cut short by a kill shows as such.
// Returns the record's path, empty when it could not be written (nothing of it is left then).
QString writeRecord(const QString& folder, const QByteArray& path) {
    if (int rc = createDir(folder); rc != 0 && rc != EEXIST)
        return {};
    const QString record = recordPathOf(folder, path);
    const QByteArray name = QFile::encodeName(record);
    Fd fd(::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid())
        return {};
    QByteArray bytes = path;
    bytes.append('\0');
    if (checkFault("record", record) != 0 || writeAll(fd.get(), bytes.constData(), bytes.size()) ||
        ::fsync(fd.get()) != 0 || fd.close() != 0) {
        fd.close();
        ::unlink(name.constData());
        return {};
    }
    syncFolder(folder);
    return record;
}

// The temporary a record names; empty for a record cut short, or one that is no record.
QByteArray recordedPath(const QString& record) {
    QByteArray bytes;
    if (readFile(record, bytes, kMostRecordBytes) != 0 || !bytes.endsWith('\0'))
        return {};
    bytes.chop(1);
    return bytes.contains('\0') ? QByteArray() : bytes;
}

// Whether path still is the temporary the program made there: named with its mark, a plain
// file (no link) of this user with no other name.
bool stillOwnTemporary(const QByteArray& path) {
    const QString file = QFile::decodeName(path);
    if (!QDir::isAbsolutePath(file) || !isTemporaryName(QFileInfo(file).fileName()))
        return false;
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
           st.st_nlink == 1;
}

} // namespace

bool isTemporaryOf(QStringView entry, QStringView fileName) {
    // "." + name + mark + the unique characters.
    const qsizetype head = 1 + fileName.size() + kTemporaryMark.size();
    if (fileName.isEmpty() || entry.size() != head + kUniqueChars ||
        !entry.startsWith(QLatin1Char('.')) || entry.mid(1, fileName.size()) != fileName ||
        entry.mid(1 + fileName.size(), kTemporaryMark.size()) != kTemporaryMark)
        return false;
    for (const QChar c : entry.last(kUniqueChars))
        if (!uniqueChar(c))
            return false;
    return true;
}

bool isTemporaryName(QStringView entry) {
    // The mark is searched from the end: a name may hold it too.
    const qsizetype mark = entry.lastIndexOf(kTemporaryMark);
    return mark > 1 && isTemporaryOf(entry, entry.mid(1, mark - 1));
}

std::function<QString()> setOwnFolderResolver(std::function<QString()> resolve) {
    std::lock_guard lock(resolver().mutex);
    return std::exchange(resolver().resolve, std::move(resolve));
}

bool isInOwnFolder(const QString& folder) {
    const QString own = ownFolder();
    if (own.isEmpty())
        return false;
    const QString named = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (within(named, QDir::cleanPath(QFileInfo(own).absoluteFilePath())))
        return true;
    const QString real = QFileInfo(folder).canonicalFilePath();
    return within(real, QFileInfo(own).canonicalFilePath());
}

QString temporaryRecordFolder() {
    const QString own = ownFolder();
    return own.isEmpty() ? QString() : own + QLatin1Char('/') + kRecordFolderName;
}

int createTemporaryFile(const QString& besideTarget, Fd& out, QByteArray& path) {
    const QFileInfo info(besideTarget);
    const QString folder = info.absolutePath();
    const QString records = isInOwnFolder(folder) ? QString() : temporaryRecordFolder();
    for (int i = 0; i < kNamesTried; ++i) {
        QString name = folder + QStringLiteral("/.") + info.fileName();
        name.append(kTemporaryMark).append(uniqueChars());
        path = QFile::encodeName(name);
        const QString record = records.isEmpty() ? QString() : writeRecord(records, path);
        const auto dropRecord = [&] {
            if (!record.isEmpty())
                ::unlink(QFile::encodeName(record).constData());
        };
        if (int rc = checkFault("open", besideTarget)) {
            dropRecord();
            return rc;
        }
        out.reset(::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (out.valid())
            return 0;
        const int rc = errno;
        dropRecord();
        if (rc != EEXIST)
            return rc;
    }
    return EEXIST;
}

void forgetTemporary(const QByteArray& path) {
    const QString file = QFile::decodeName(path);
    if (path.isEmpty() || isInOwnFolder(QFileInfo(file).absolutePath()))
        return;
    if (const QString records = temporaryRecordFolder(); !records.isEmpty())
        ::unlink(QFile::encodeName(recordPathOf(records, path)).constData());
}

int removeRecordedTemporaries() {
    const QString records = temporaryRecordFolder();
    if (records.isEmpty() || !dirExists(records))
        return 0;
    int removed = 0;
    const QStringList entries =
        QDir(records).entryList({QLatin1Char('*') + kRecordSuffix},
                                QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString& entry : entries) {
        const QString record = records + QLatin1Char('/') + entry;
        const QByteArray name = QFile::encodeName(record);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        // A record cut short was being written when its run was killed: the temporary it was
        // to name was never made.
        const QByteArray temporary = recordedPath(record);
        if (!temporary.isEmpty() && stillOwnTemporary(temporary)) {
            // One that cannot be removed now (its folder not writable this time) is tried
            // again at the next start.
            if (::unlink(temporary.constData()) != 0 && errno != ENOENT)
                continue;
            syncFolder(QFileInfo(QFile::decodeName(temporary)).absolutePath());
            ++removed;
        }
        ::unlink(name.constData());
    }
    return removed;
}

} // namespace morv::fileops
