#include "app/update/update_installer_copy.h"

#include "platform/fd.h"
#include "platform/file_ops.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morv {
namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

int removeCopy(const QString& path) {
    if (::unlink(native(path).constData()) != 0 && errno != ENOENT)
        return errno;
    if (::rmdir(native(QFileInfo(path).absolutePath()).constData()) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

// Deeper than any folder the program makes there: what is deeper was not left by a copy.
constexpr int kMaxFolderDepth = 16;

// The names in the folder open as dirFd, besides "." and "..".
int entriesOf(int dirFd, QList<QByteArray>& names) {
    const int own = ::dup(dirFd); // closedir closes the descriptor it was given
    DIR* dir = own < 0 ? nullptr : ::fdopendir(own);
    if (!dir) {
        const int rc = errno;
        if (own >= 0)
            ::close(own);
        return rc;
    }
    ::rewinddir(dir);
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
        errno = 0;
    }
    const int rc = errno;
    ::closedir(dir);
    return rc;
}

// Empties the folder open as dirFd. Every entry is removed by its name in that folder: a link
// as the link, never what it points to, a folder with what it holds (made writable first: it
// is the program's own). Nothing outside the folder is ever reached.
int emptyFolder(int dirFd, int depth) {
    QList<QByteArray> names;
    if (int rc = entriesOf(dirFd, names))
        return rc;
    for (const QByteArray& name : names) {
        if (::unlinkat(dirFd, name.constData(), 0) == 0 || errno == ENOENT)
            continue;
        if (errno != EISDIR && errno != EPERM)
            return errno;
        if (depth >= kMaxFolderDepth)
            return ELOOP;
        Fd inner(
            ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!inner.valid())
            return errno;
        if (::fchmod(inner.get(), S_IRWXU) != 0)
            return errno;
        if (int rc = emptyFolder(inner.get(), depth + 1))
            return rc;
        if (::unlinkat(dirFd, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
            return errno;
    }
    return 0;
}

// Clears the way for a new copy at path. The copy's folder is the program's own: whatever is
// in it (an earlier copy, files left by an installer, links) goes with it, and whatever else
// stands under the folder's name (a file, a link to another folder) is removed as it stands.
int clearEarlierCopy(const QString& path) {
    const QByteArray folder = native(QFileInfo(path).absolutePath());
    Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid()) {
        if (errno == ENOENT)
            return 0;
        if (errno != ENOTDIR && errno != ELOOP)
            return errno;
        return ::unlink(folder.constData()) == 0 || errno == ENOENT ? 0 : errno;
    }
    if (::fchmod(dir.get(), S_IRWXU) != 0)
        return errno;
    if (int rc = emptyFolder(dir.get(), 1))
        return rc;
    return ::rmdir(folder.constData()) == 0 || errno == ENOENT ? 0 : errno;
}

// Reads the whole of in into the new file at target, hashing what is written.
int copyHashing(fileops::FileReader& in, const QString& target, qint64 maxBytes,
                QCryptographicHash& hash) {
    // A fresh name in a fresh folder: nothing can stand there that the copy would write into.
    const int out = ::open(native(target).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRWXU);
    if (out < 0)
        return errno;
    int rc = ::fchmod(out, S_IRWXU) == 0 ? 0 : errno; // whatever the umask took away
    static constexpr qint64 kBuffer = 1 << 16;
    QByteArray buffer(kBuffer, Qt::Uninitialized);
    qint64 total = 0;
    while (rc == 0) {
        const qint64 n = in.read(buffer.data(), kBuffer);
        if (n < 0) {
            rc = in.error();
        } else if (n == 0) {
            break;
        } else if ((total += n) > maxBytes) {
            rc = EFBIG; // grown since it was opened
        } else {
            hash.addData(QByteArrayView(buffer.constData(), n));
            rc = fileops::writeAll(out, buffer.constData(), n);
        }
    }
    // Closed before it is started: a file still open for writing cannot be run.
    if (::close(out) != 0 && rc == 0)
        rc = errno;
    return rc;
}

} // namespace

InstallerCopy copyInstaller(const QString& downloaded, qint64 maxBytes) {
    const QFileInfo source(downloaded);
    const QString path = source.absolutePath() + QLatin1Char('/') + kInstallerCopyDirName +
                         QLatin1Char('/') + source.fileName();
    const QString folder = QFileInfo(path).absolutePath();
    InstallerCopy copy;
    auto fail = [&](int rc, const QString& where) {
        copy.error = rc;
        copy.failedPath = where;
        return copy;
    };
    fileops::FileReader in;
    if (int rc = in.open(downloaded, maxBytes))
        return fail(rc, downloaded);
    if (int rc = clearEarlierCopy(path))
        return fail(rc, folder);
    if (int rc = fileops::createDir(folder))
        return fail(rc, folder);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (int rc = copyHashing(in, path, maxBytes, hash)) {
        removeCopy(path);
        return fail(rc, rc == in.error() || rc == EFBIG ? downloaded : path);
    }
    copy.path = path;
    copy.sha256 = hash.result();
    return copy;
}

void removeInstallerCopy(const QString& path) {
    removeCopy(path);
}

} // namespace morv
