#include "platform/temporary_files.h"

#include "platform/file_ops.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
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
// path followed by a NUL, which no path holds. It is written under a temporary name of the
// program's and renamed into place whole, so a record never stands cut short; what a kill leaves
// of one in the making carries the mark. Returns the record's path, empty when it could not be
// written (nothing of it is left then).
QString writeRecord(const QString& folder, const QByteArray& path) {
    if (int rc = createDir(folder); (rc != 0 && rc != EEXIST) || !isOwnFolder(folder))
        return {};
    const QString record = recordPathOf(folder, path);
    const QByteArray name = QFile::encodeName(record);
    QByteArray making;
    Fd fd;
    for (int i = 0; i < kNamesTried && !fd.valid(); ++i) {
        making = QFile::encodeName(folder + QStringLiteral("/.") + QFileInfo(record).fileName() +
                                   kTemporaryMark.toString() + uniqueChars());
        fd.reset(
            ::open(making.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.valid() && errno != EEXIST)
            return {};
    }
    if (!fd.valid())
        return {};
    QByteArray bytes = path;
    bytes.append('\0');
    if (checkFault("record", record) != 0 || writeAll(fd.get(), bytes.constData(), bytes.size()) ||
        ::fsync(fd.get()) != 0 || fd.close() != 0 ||
        ::rename(making.constData(), name.constData()) != 0) {
        fd.close();
        ::unlink(making.constData());
        return {};
    }
    syncFolder(folder);
    return record;
}

// The temporary the record `name` in the records folder (open as folder) names, read without
// following a link: what the program writes, one absolute path of a temporary with its mark and
// its end, under the name its digest gives. Empty for a record cut short or anything else, which
// is left as it is.
QByteArray recordedPath(int folder, const QByteArray& name) {
    Fd fd(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || st.st_size > kMostRecordBytes)
        return {};
    QByteArray bytes(qsizetype(st.st_size), '\0');
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        got += n;
    }
    if (!bytes.endsWith('\0'))
        return {};
    bytes.chop(1);
    const QString path = QFile::decodeName(bytes);
    if (bytes.isEmpty() || bytes.contains('\0') || !QDir::isAbsolutePath(path) ||
        !isTemporaryName(QFileInfo(path).fileName()) ||
        QFile::encodeName(QFileInfo(recordPathOf(QString(), bytes)).fileName()) != name)
        return {};
    return bytes;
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
    if (const QString records = temporaryRecordFolder(); !records.isEmpty() && isOwnFolder(records))
        ::unlink(QFile::encodeName(recordPathOf(records, path)).constData());
}

int removeRecordedTemporaries() {
    const QString records = temporaryRecordFolder();
    if (records.isEmpty())
        return 0;
    // The folder as it is now, never through a link: everything below is read and removed
    // relative to it.
    Fd folder(::open(QFile::encodeName(records).constData(),
                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!folder.valid() || ::fstat(folder.get(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid())
        return 0;
    QList<QByteArray> entries;
    {
        DIR* listing = ::fdopendir(::dup(folder.get()));
        if (!listing)
            return 0;
        while (const dirent* entry = ::readdir(listing)) {
            const QByteArray entryName(entry->d_name);
            if (entryName.endsWith(QFile::encodeName(kRecordSuffix))) {
                entries << entryName;
                continue;
            }
            // A record in the making when its run was killed: the temporary it was to name was
            // never made. Only a plain file of this user with the program's mark goes.
            const QString entryText = QFile::decodeName(entryName);
            const qsizetype mark = entryText.lastIndexOf(kTemporaryMark);
            struct stat made {};
            if (isTemporaryName(entryText) && entryText.left(mark).endsWith(kRecordSuffix) &&
                ::fstatat(folder.get(), entry->d_name, &made, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(made.st_mode) && made.st_uid == ::geteuid())
                ::unlinkat(folder.get(), entry->d_name, 0);
        }
        ::closedir(listing);
    }
    int removed = 0;
    for (const QByteArray& entry : entries) {
        // Only what the program writes there: anything else stays as it is, and so does a
        // record cut short by a kill (its temporary was never made).
        const QByteArray temporary = recordedPath(folder.get(), entry);
        if (temporary.isEmpty())
            continue;
        if (stillOwnTemporary(temporary)) {
            // One that cannot be removed now (its folder not writable this time) is tried
            // again at the next start.
            if (::unlink(temporary.constData()) != 0 && errno != ENOENT)
                continue;
            syncFolder(QFileInfo(QFile::decodeName(temporary)).absolutePath());
            ++removed;
        }
        ::unlinkat(folder.get(), entry.constData(), 0);
    }
    return removed;
}

} // namespace morv::fileops
