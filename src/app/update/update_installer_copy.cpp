#include "app/update/update_installer_copy.h"

#include "platform/file_ops.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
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

// Clears the way for a new copy at path: an earlier copy goes with its folder, and whatever
// else stands under the folder's name is removed when it is no folder (a folder with anything
// else inside stays, and the new copy is then refused).
int clearEarlierCopy(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    struct stat st {};
    if (::lstat(native(folder).constData(), &st) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode))
        return removeCopy(path);
    return ::unlink(native(folder).constData()) == 0 ? 0 : errno;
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
    InstallerCopy copy;
    fileops::FileReader in;
    if ((copy.error = in.open(downloaded, maxBytes)))
        return copy;
    if ((copy.error = clearEarlierCopy(path)))
        return copy;
    if ((copy.error = fileops::createDir(QFileInfo(path).absolutePath())))
        return copy;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if ((copy.error = copyHashing(in, path, maxBytes, hash))) {
        removeCopy(path);
        return copy;
    }
    copy.path = path;
    copy.sha256 = hash.result();
    return copy;
}

void removeInstallerCopy(const QString& path) {
    removeCopy(path);
}

} // namespace morv
