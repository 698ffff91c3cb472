#include "platform/file_ops.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace morv::fileops {
namespace {

std::mutex gHookMutex;
FaultHook gHook;

int fault(const char* step, const QString& path) {
    std::lock_guard lock(gHookMutex);
    return gHook ? gHook(step, path) : 0;
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// RAII file descriptor.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    int close() {
        int rc = 0;
        if (m_fd >= 0)
            rc = ::close(m_fd) == 0 ? 0 : errno;
        m_fd = -1;
        return rc;
    }
    void reset() { close(); }

private:
    int m_fd;
};

int writeAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

int copyContents(int in, int out, const QString& target) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return 0;
        if (int rc = fault("write", target))
            return rc;
        if (int rc = writeAll(out, buffer, n))
            return rc;
    }
}

void syncDir(const QString& dir) {
    Fd d(::open(native(dir).constData(), O_RDONLY | O_DIRECTORY));
    if (d.get() >= 0)
        ::fsync(d.get());
}

} // namespace

bool fileExists(const QString& path) {
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool dirExists(const QString& path) {
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool pathExists(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0;
}

int createDir(const QString& path) {
    if (int rc = fault("mkdir", path))
        return rc;
    if (::mkdir(native(path).constData(), 0700) != 0)
        return errno;
    return 0;
}

namespace {

// Writes a new version of target through a temporary file beside it: write, fsync, then
// rename over the target (or link, when an existing target must not be touched). Whatever
// fails, the temporary file is removed and the old target stays as it was.
int replaceAtomically(const QString& target, bool failIfExists,
                      const std::function<int(int fd)>& writeContents) {
    if (failIfExists && pathExists(target))
        return EEXIST;
    const QFileInfo info(target);
    const QString dir = info.absolutePath();
    QByteArray tmpl =
        native(dir + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (int rc = fault("open", target))
        return rc;
    Fd out(::mkostemp(tmpl.data(), O_CLOEXEC));
    if (out.get() < 0)
        return errno;
    const QByteArray tmpPath = tmpl;
    auto discard = [&](int rc) {
        out.close();
        ::unlink(tmpPath.constData());
        return rc;
    };
    // A replaced file keeps its permissions; a new one is private to its owner.
    struct stat old {};
    const mode_t mode = ::stat(native(target).constData(), &old) == 0 && S_ISREG(old.st_mode)
                            ? old.st_mode & 07777
                            : 0600;
    if (::fchmod(out.get(), mode) != 0)
        return discard(errno);
    if (int rc = writeContents(out.get()))
        return discard(rc);
    if (int rc = fault("fsync", target))
        return discard(rc);
    if (::fsync(out.get()) != 0)
        return discard(errno);
    if (int rc = out.close())
        return discard(rc);
    if (int rc = fault("rename", target))
        return discard(rc);
    const QByteArray targetPath = native(target);
    if (failIfExists) {
        // link() refuses an existing name, so a target that appeared meanwhile is kept.
        if (::link(tmpPath.constData(), targetPath.constData()) == 0) {
            ::unlink(tmpPath.constData());
        } else {
            const int rc = errno;
            // File systems without hard links: fall back to a checked rename.
            const bool noLinks = rc == EPERM || rc == EOPNOTSUPP || rc == ENOSYS;
            if (!noLinks)
                return discard(rc);
            if (pathExists(target))
                return discard(EEXIST);
            if (::rename(tmpPath.constData(), targetPath.constData()) != 0)
                return discard(errno);
        }
    } else if (::rename(tmpPath.constData(), targetPath.constData()) != 0) {
        return discard(errno);
    }
    syncDir(dir);
    return 0;
}

} // namespace

int copyFile(const QString& source, const QString& target, bool failIfExists) {
    if (int rc = fault("open", source))
        return rc;
    Fd in(::open(native(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return errno;
    struct stat st {};
    if (::fstat(in.get(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    return replaceAtomically(target, failIfExists,
                             [&](int out) { return copyContents(in.get(), out, target); });
}

int writeFileAtomic(const QString& target, const QByteArray& bytes) {
    return replaceAtomically(target, false, [&](int out) {
        if (int rc = fault("write", target))
            return rc;
        return writeAll(out, bytes.constData(), bytes.size());
    });
}

bool isWritableDir(const QString& path) {
    if (fault("access", path))
        return false;
    return dirExists(path) && ::access(native(path).constData(), W_OK | X_OK) == 0;
}

int readFile(const QString& path, QByteArray& out, qint64 maxBytes) {
    out.clear();
    if (int rc = fault("open", path))
        return rc;
    Fd in(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return errno;
    struct stat st {};
    if (::fstat(in.get(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (st.st_size > maxBytes)
        return EFBIG;
    QByteArray data;
    data.reserve(qsizetype(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        if (int rc = fault("read", path))
            return rc;
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            break;
        if (data.size() + n > maxBytes)
            return EFBIG;
        data.append(buffer, n);
    }
    out = std::move(data);
    return 0;
}

int removeFile(const QString& path) {
    if (!pathExists(path))
        return 0;
    if (int rc = fault("unlink", path))
        return rc;
    if (::unlink(native(path).constData()) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

int removeDatabaseFiles(const QString& path) {
    // The database goes first: a hot journal must never be removed while its database stays.
    if (int rc = removeFile(path))
        return rc;
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (int rc = removeFile(path + QLatin1String(suffix)))
            return rc;
    return 0;
}

int makeWritable(const QString& path) {
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0)
        return errno;
    if (int rc = fault("chmod", path))
        return rc;
    if (::chmod(native(path).constData(), (st.st_mode & 07777) | S_IRUSR | S_IWUSR) != 0)
        return errno;
    return 0;
}

void setFaultHook(FaultHook hook) {
    std::lock_guard lock(gHookMutex);
    gHook = std::move(hook);
}

} // namespace morv::fileops
