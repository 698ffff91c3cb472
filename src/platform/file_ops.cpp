#include "platform/file_ops.h"

#include "platform/database_header.h"
#include "platform/fd.h"
#include "platform/temporary_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace morv::fileops {
namespace {

std::mutex gHookMutex;
// Shared, so that a call made outside the lock (checkFault) runs the one hook the test set,
// with whatever state it keeps between its calls, and never a copy of it.
std::shared_ptr<FaultHook> gHook;

int fault(const char* step, const QString& path) {
    std::lock_guard lock(gHookMutex);
    return gHook && *gHook ? (*gHook)(step, path) : 0;
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// The free space of the file system that holds fd, for an unprivileged user; nothing when the
// system cannot tell.
std::optional<qint64> freeSpace(int fd, const QString& target) {
    if (const int asked = fault("space", QFileInfo(target).absolutePath()); asked > 0)
        return asked;
    struct statvfs vfs {};
    if (::fstatvfs(fd, &vfs) != 0)
        return std::nullopt;
    return qint64(vfs.f_bavail) * qint64(vfs.f_frsize);
}

thread_local std::optional<SpaceShortage> tShortage;

bool isShortOfSpace(int rc) {
    return rc == ENOSPC || rc == EDQUOT;
}

// ENOSPC when size bytes written through out do not fit. Into the per-user folder a copy must
// also leave free the smaller of the reserve and its own size: a small copy fails only on a
// disk that is all but full, a large one never takes the last of it from the program's log,
// journals and backups. A file the user chose needs room for itself alone: the old version it
// replaces stays until the rename, and a disk filled up meanwhile fails the write, which leaves
// the old file whole. A file system that cannot tell its free space is left to the writes to
// fail on. The shortage receives what the copy needs free and what the system said is.
int checkRoom(int out, qint64 size, const QString& target, SpaceShortage& room) {
    const std::optional<qint64> free = freeSpace(out, target);
    const qint64 reserve =
        isInOwnFolder(QFileInfo(target).absolutePath()) ? std::min(kFreeSpaceReserve, size) : 0;
    room = SpaceShortage{size + reserve, free.value_or(-1)};
    if (size == 0 || !free)
        return 0;
    return room.needed > *free ? ENOSPC : 0;
}

// Copies in, read from its start, into out: size bytes, the file's size when it was opened,
// and no more. A file that grew meanwhile is being written to, so its bytes may be of two
// versions: it is refused (kDatabaseTooLarge) as soon as a byte past size is read, and never
// fills the disk however long it keeps growing.
int copyBytes(int in, int out, const QString& source, const QString& target, qint64 size);

// The copy below, telling what it needed and what was free when it found no room.
int copyContents(int in, int out, const QString& source, const QString& target, qint64 size) {
    SpaceShortage room;
    int rc = checkRoom(out, size, target, room);
    if (rc == 0) {
        rc = copyBytes(in, out, source, target, size);
        // The disk filled up while the copy was written: what is free once its part goes.
        struct stat written {};
        if (isShortOfSpace(rc) && ::fstat(out, &written) == 0)
            if (const std::optional<qint64> now = freeSpace(out, target))
                room.free = *now + qint64(written.st_blocks) * 512;
    }
    if (isShortOfSpace(rc))
        tShortage = room;
    return rc;
}

int copyBytes(int in, int out, const QString& source, const QString& target, qint64 size) {
    // One byte more than is left shows the end of the file, or that it went on.
    const qint64 peek = 1;
    char buffer[1 << 16];
    for (qint64 left = size; left + peek > 0;) {
        if (int rc = fault("read", source))
            return rc;
        const ssize_t n = ::read(in, buffer, size_t(std::min<qint64>(sizeof buffer, left + peek)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // The end before the size the file had when opened: it was cut short meanwhile, and
        // what was copied is no whole version of it.
        if (n == 0)
            return left > 0 ? kSourceEndedEarly : 0;
        if (n > left)
            return kDatabaseTooLarge;
        left -= n;
        if (int rc = fault("write", target))
            return rc;
        if (int rc = writeAll(out, buffer, n))
            return rc;
    }
    return 0;
}

// How much of the file at fd (size bytes) is holes, as the file system tells through
// SEEK_HOLE and SEEK_DATA (none where it cannot tell). Leaves the offset at the start.
qint64 holeBytes(int fd, qint64 size) {
    qint64 holes = 0;
    for (off_t at = 0; at < size;) {
        const off_t hole = ::lseek(fd, at, SEEK_HOLE);
        if (hole < 0 || hole >= size)
            break;
        const off_t data = ::lseek(fd, hole, SEEK_DATA);
        if (data < 0) { // ENXIO: a hole to the end
            holes += size - hole;
            break;
        }
        holes += std::min<qint64>(data, size) - hole;
        at = data;
    }
    ::lseek(fd, 0, SEEK_SET);
    return holes;
}

// Whether a file is mostly holes. Its allocated blocks answer at once for almost every file;
// only one with fewer blocks than half its size (holes, or a file system that compresses) is
// walked hole by hole.
bool mostlyHoles(int fd, const struct stat& st) {
    if (qint64(st.st_blocks) * 512 >= st.st_size / 2)
        return false;
    return holeBytes(fd, st.st_size) > st.st_size / 2;
}

// A new temporary file beside target, private to its owner, named and recorded as every
// temporary of the program is (temporary_files.h).
int openTemporary(const QString& besideTarget, Fd& out, QByteArray& path) {
    // Every copy begins here: a shortage an earlier copy found, and that no one was told of,
    // never passes for this one's, whichever of its steps fails (the temporary not made for
    // want of room, or not flushed to the disk).
    tShortage.reset();
    return createTemporaryFile(besideTarget, out, path);
}

// Makes a rename in the folder durable: until the folder itself is flushed, a power cut can
// bring the old entry back. Called once the rename is done, so a failure here is not reported:
// the new file is in place, and calling the operation failed would have the caller keep
// treating the old contents as current (some file systems cannot flush a folder at all).
void syncDir(const QString& dir) {
    if (fault("fsyncdir", dir))
        return;
    Fd d(::open(native(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.get() >= 0)
        ::fsync(d.get());
}

FileIdentity identityOf(const struct stat& st) {
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                        qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Whether the user belongs to the group, as primary or supplementary group. A user the system
// does not know belongs to none.
bool userInGroup(uid_t uid, gid_t gid) {
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    if (pw.pw_gid == gid)
        return true;
    int count = 64;
    std::vector<gid_t> groups(64);
    if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &count) < 0) {
        groups.resize(size_t(count));
        if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &count) < 0)
            return false;
    }
    groups.resize(size_t(count));
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// Gives the new file (fd) the owner and group of the file it replaces, as far as the system
// lets this user: both (root, or the owner keeping his own file), else the group alone (a
// member of it), else neither. Returns whether users other than the one saving now have other
// access to the file than before: the members of a lost group fall from the group's bits to
// the others' (and the new group's members rise to the group's), and a previous owner falls
// from the owner's bits to the group's or the others'.
bool keepOwnership(int fd, const struct stat& old, const QString& target) {
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid)
        return false;
    if (fault("chown", target) == 0 && ::fchown(fd, old.st_uid, old.st_gid) == 0)
        return false;
    gid_t group = now.st_gid;
    if (group != old.st_gid && fault("chgrp", target) == 0 &&
        ::fchown(fd, uid_t(-1), old.st_gid) == 0)
        group = old.st_gid;
    const mode_t ownerBits = (old.st_mode >> 6) & 7;
    const mode_t groupBits = (old.st_mode >> 3) & 7;
    const mode_t otherBits = old.st_mode & 7;
    if (group != old.st_gid && groupBits != otherBits)
        return true;
    // The superuser reads and writes whatever the bits say.
    if (now.st_uid != old.st_uid && old.st_uid != 0) {
        const mode_t previousOwnerBits = userInGroup(old.st_uid, group) ? groupBits : otherBits;
        if (previousOwnerBits != ownerBits)
            return true;
    }
    return false;
}

} // namespace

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

bool isOwnPlainFile(const QString& path, qint64* size) {
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid())
        return false;
    if (size)
        *size = qint64(st.st_size);
    return true;
}

bool isOwnFolder(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid();
}

int createDir(const QString& path) {
    if (int rc = fault("mkdir", path))
        return rc;
    if (::mkdir(native(path).constData(), 0700) != 0)
        return errno;
    return 0;
}

namespace {

// The file a chain of symbolic links ends at (the path itself when it is no link); empty for
// a loop. A dangling link gives the path it points to, so the new file is created there.
QString resolveLinks(const QString& path) {
    QString current = path;
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        QByteArray buffer(4096, Qt::Uninitialized);
        const ssize_t n = ::readlink(native(current).constData(), buffer.data(), buffer.size());
        if (n < 0)
            return current;
        const QString link = QFile::decodeName(buffer.left(n));
        current = QDir::isAbsolutePath(link) ? link : info.absolutePath() + QLatin1Char('/') + link;
    }
    return {};
}

// Writes a new version of target through a temporary file beside it: write, fsync, then
// rename over the target (or link, when an existing target must not be touched). Whatever
// fails, the temporary file is removed and the old target stays as it was.
int replaceAtomically(const QString& requested, bool failIfExists,
                      const std::function<int(int fd)>& writeContents,
                      CopyReport* report = nullptr) {
    if (failIfExists && pathExists(requested))
        return EEXIST;
    // A name that is a symbolic link is written through: the new file lands beside the file
    // the link points to, and the link stays a link.
    const QString target = resolveLinks(requested);
    if (target.isEmpty())
        return ELOOP;
    // A rename would give the other names of a hard-linked file the old contents: refused.
    if (struct stat st{};
        ::stat(native(target).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1)
        return EMLINK;
    const QString dir = QFileInfo(target).absolutePath();
    Fd out;
    QByteArray tmpPath;
    if (int rc = openTemporary(target, out, tmpPath))
        return rc;
    auto discard = [&](int rc) {
        out.close();
        ::unlink(tmpPath.constData());
        forgetTemporary(tmpPath);
        return rc;
    };
    // A replaced file keeps its owner, group and permissions (the owner and group before the
    // mode: changing them may clear set-id bits); a new one is private to its owner.
    struct stat old {};
    const bool replacing = ::stat(native(target).constData(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = replacing ? old.st_mode & 07777 : 0600;
    const bool accessChanged = replacing && keepOwnership(out.get(), old, target);
    if (::fchmod(out.get(), mode) != 0)
        return discard(errno);
    if (int rc = writeContents(out.get()))
        return discard(rc);
    if (int rc = fault("fsync", target))
        return discard(rc);
    if (::fsync(out.get()) != 0)
        return discard(errno);
    if (int rc = fault("fsync:after", target))
        return discard(rc);
    // The rename keeps the inode, size and modification time: this is the identity the target
    // will have.
    struct stat written {};
    if (::fstat(out.get(), &written) != 0)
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
            forgetTemporary(tmpPath);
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
    if (int rc = fault("rename:after", target))
        return discard(rc);
    forgetTemporary(tmpPath);
    syncDir(dir);
    if (report) {
        report->written = identityOf(written);
        report->accessChanged = accessChanged;
    }
    // Copies that an earlier run left behind when it was killed mid-write go now that the
    // target is whole again.
    removeStaleTemporaries(target);
    return 0;
}

// Opens a file for reading and tells what it is. Opened without blocking, so that a FIFO
// with no writer, or a device, cannot hold the caller; only a regular file is kept (a folder
// gives EISDIR, anything else kNotRegularFile), and it is then read as usual. With
// Source::Database the file must also be empty or an SQLite file of its header's size.
int openForReading(const QString& path, Fd& in, struct stat& st, Source kind = Source::AnyFile) {
    if (int rc = fault("open", path))
        return rc;
    in.reset(::open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (in.get() < 0) {
        const int rc = errno;
        // A socket, or a device without its driver, cannot even be opened: still no file.
        struct stat what {};
        if (::stat(native(path).constData(), &what) == 0 && !S_ISREG(what.st_mode) &&
            !S_ISDIR(what.st_mode))
            return kNotRegularFile;
        return rc;
    }
    if (::fstat(in.get(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return kNotRegularFile;
    const int flags = ::fcntl(in.get(), F_GETFL);
    if (flags < 0 || ::fcntl(in.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return errno;
    if (kind == Source::Database && st.st_size > 0) {
        char head[kDatabaseHeaderBytes] = {};
        ssize_t n;
        do
            n = ::pread(in.get(), head, sizeof head, 0);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return errno;
        if (int rc = databaseHeaderRefusal(QByteArrayView(head, n), st.st_size))
            return rc;
        if (mostlyHoles(in.get(), st))
            return kDatabaseTooLarge;
    }
    return 0;
}

} // namespace

std::optional<FileIdentity> fileIdentity(const QString& path) {
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return identityOf(st);
}

int checkReadable(const QString& path, Source source, FileIdentity* identity) {
    Fd in;
    struct stat st {};
    if (int rc = openForReading(path, in, st, source))
        return rc;
    if (identity)
        *identity = identityOf(st);
    return 0;
}

int copyFile(const QString& source, const QString& target, bool failIfExists, CopyReport* report,
             Source kind) {
    Fd in;
    struct stat st {};
    if (int rc = openForReading(source, in, st, kind))
        return rc;
    if (report)
        report->source = identityOf(st);
    return replaceAtomically(
        target, failIfExists,
        [&](int out) { return copyContents(in.get(), out, source, target, st.st_size); }, report);
}

int writeFileAtomic(const QString& target, const QByteArray& bytes) {
    return replaceAtomically(target, false, [&](int out) {
        if (int rc = fault("write", target))
            return rc;
        return writeAll(out, bytes.constData(), bytes.size());
    });
}

bool isWritableDir(const QString& path) {
    return writableDirError(path) == 0;
}

int writableDirError(const QString& path) {
    if (int rc = fault("access", path))
        return rc;
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    return ::access(native(path).constData(), W_OK | X_OK) == 0 ? 0 : errno;
}

int readFile(const QString& path, QByteArray& out, qint64 maxBytes) {
    out.clear();
    Fd in;
    struct stat st {};
    if (int rc = openForReading(path, in, st))
        return rc;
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

FileReader::~FileReader() {
    if (m_fd >= 0)
        ::close(m_fd);
}

int FileReader::open(const QString& path, qint64 maxBytes) {
    m_path = path;
    Fd in;
    struct stat st {};
    if ((m_error = openForReading(path, in, st)))
        return m_error;
    m_fd = in.release();
    m_identity = identityOf(st);
    if (st.st_size > maxBytes)
        return m_error = EFBIG;
    return 0;
}

qint64 FileReader::read(char* buffer, qint64 max) {
    if (m_error || (m_error = fault("read", m_path)))
        return -1;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size_t(max));
        if (n >= 0)
            return n;
        if (errno != EINTR) {
            m_error = errno;
            return -1;
        }
    }
}

int FileReader::rewind() {
    if (!m_error && ::lseek(m_fd, 0, SEEK_SET) != 0)
        m_error = errno;
    return m_error;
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

int makeWritable(const QString& path) {
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0)
        return errno;
    if ((st.st_mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR))
        return 0;
    if (int rc = fault("chmod", path))
        return rc;
    if (::chmod(native(path).constData(), (st.st_mode & 07777) | S_IRUSR | S_IWUSR) != 0)
        return errno;
    return 0;
}

int moveFile(const QString& source, const QString& target) {
    if (int rc = fault("rename", target))
        return rc;
    if (::rename(native(source).constData(), native(target).constData()) != 0)
        return errno;
    if (int rc = fault("rename:after", target))
        return rc;
    syncDir(QFileInfo(target).absolutePath());
    return 0;
}

int moveFileNoReplace(const QString& source, const QString& target) {
    if (int rc = fault("rename", target))
        return rc;
    const QByteArray from = native(source);
    const QByteArray to = native(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        const int rc = errno;
        // File systems that cannot refuse to replace: a checked rename.
        if (rc != EINVAL && rc != ENOSYS)
            return rc;
        if (pathExists(target))
            return EEXIST;
        if (::rename(from.constData(), to.constData()) != 0)
            return errno;
    }
    if (int rc = fault("rename:after", target))
        return rc;
    syncDir(QFileInfo(target).absolutePath());
    return 0;
}

int syncFile(const QString& path) {
    if (int rc = fault("fsync", path))
        return rc;
    Fd fd(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return errno;
    if (::fsync(fd.get()) != 0)
        return errno;
    if (int rc = fault("fsync:after", path))
        return rc;
    return fd.close();
}

int removeStaleTemporaries(const QString& target) {
    // The copies are written beside the file a link points to, under that file's name.
    const QString written = resolveLinks(target);
    if (written.isEmpty())
        return 0;
    const QFileInfo info(written);
    const QString fileName = info.fileName();
    const QString dir = info.absolutePath();
    int removed = 0;
    const QStringList entries =
        QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString& entry : entries) {
        if (!isTemporaryOf(entry, fileName))
            continue;
        const QString path = dir + QLatin1Char('/') + entry;
        // Only a plain file of this user: another user's copy in a shared folder is theirs.
        struct stat st {};
        if (::lstat(native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        if (removeFile(path) == 0)
            ++removed;
    }
    return removed;
}

int checkFault(const char* step, const QString& path) {
    // A step of work on another thread (a check) may be held in the hook until its test lets it
    // go: the hook is called outside the lock, so the file operations of the other threads go on
    // meanwhile.
    std::shared_ptr<FaultHook> hook;
    {
        std::lock_guard lock(gHookMutex);
        hook = gHook;
    }
    return hook && *hook ? (*hook)(step, path) : 0;
}

std::optional<SpaceShortage> takeSpaceShortage() {
    return std::exchange(tShortage, std::nullopt);
}

int copyToScratch(const QString& source, const QString& target, FileIdentity* sourceIdentity,
                  Source kind) {
    if (pathExists(target))
        return EEXIST;
    Fd in;
    struct stat st {};
    if (int rc = openForReading(source, in, st, kind))
        return rc;
    if (sourceIdentity)
        *sourceIdentity = identityOf(st);
    Fd out;
    QByteArray tmpl;
    if (int rc = openTemporary(target, out, tmpl))
        return rc;
    auto discard = [&](int rc) {
        out.close();
        ::unlink(tmpl.constData());
        forgetTemporary(tmpl);
        return rc;
    };
    if (int rc = copyContents(in.get(), out.get(), source, target, st.st_size))
        return discard(rc);
    if (int rc = out.close())
        return discard(rc);
    if (int rc = fault("rename", target))
        return discard(rc);
    const QByteArray targetPath = native(target);
    if (::renameat2(AT_FDCWD, tmpl.constData(), AT_FDCWD, targetPath.constData(),
                    RENAME_NOREPLACE) != 0) {
        const int rc = errno;
        // File systems that cannot refuse to replace: a checked rename.
        if (rc != EINVAL && rc != ENOSYS)
            return discard(rc);
        if (pathExists(target))
            return discard(EEXIST);
        if (::rename(tmpl.constData(), targetPath.constData()) != 0)
            return discard(errno);
    }
    forgetTemporary(tmpl);
    return 0;
}

int copyToTemporary(const QString& source, const QString& besideTarget, qint64 maxBytes,
                    QString& made, FileIdentity* sourceIdentity, Source kind) {
    made.clear();
    Fd in;
    struct stat st {};
    if (int rc = openForReading(source, in, st, kind))
        return rc;
    if (sourceIdentity)
        *sourceIdentity = identityOf(st);
    if (st.st_size > maxBytes)
        return EFBIG;
    Fd out;
    QByteArray path;
    if (int rc = openTemporary(besideTarget, out, path))
        return rc;
    auto discard = [&](int rc) {
        out.close();
        ::unlink(path.constData());
        return rc;
    };
    if (int rc = copyContents(in.get(), out.get(), source, besideTarget, st.st_size))
        return discard(rc);
    if (int rc = fault("fsync", besideTarget))
        return discard(rc);
    if (::fsync(out.get()) != 0)
        return discard(errno);
    if (int rc = out.close())
        return discard(rc);
    made = QFile::decodeName(path);
    return 0;
}

int createTemporary(const QString& besideTarget, QString& made) {
    made.clear();
    Fd out;
    QByteArray path;
    if (int rc = openTemporary(besideTarget, out, path))
        return rc;
    if (int rc = out.close()) {
        ::unlink(path.constData());
        return rc;
    }
    made = QFile::decodeName(path);
    return 0;
}

int exchangeFiles(const QString& first, const QString& second) {
    if (int rc = fault("rename", second))
        return rc;
    if (::renameat2(AT_FDCWD, native(first).constData(), AT_FDCWD, native(second).constData(),
                    RENAME_EXCHANGE) != 0)
        return errno == ENOSYS ? EINVAL : errno;
    if (int rc = fault("rename:after", second))
        return rc;
    syncDir(QFileInfo(second).absolutePath());
    return 0;
}

void setFaultHook(FaultHook hook) {
    auto shared = hook ? std::make_shared<FaultHook>(std::move(hook)) : nullptr;
    std::lock_guard lock(gHookMutex);
    gHook = std::move(shared);
}

namespace {

// Renames a finished temporary to target, never over anything that stands there.
int renameToNew(const QByteArray& from, const QString& target) {
    if (int rc = fault("rename", target))
        return rc;
    const QByteArray to = native(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int rc = errno;
    // File systems that cannot refuse to replace: a checked rename.
    if (rc != EINVAL && rc != ENOSYS)
        return rc;
    if (pathExists(target))
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// A temporary beside its target, removed unless it was renamed into place.
struct Scratch {
    Fd fd;
    QByteArray path;
    bool placed = false;
    ~Scratch() {
        fd.close();
        if (!placed && !path.isEmpty())
            ::unlink(path.constData());
    }
};

} // namespace

int copyDatabaseToScratch(const QString& source, const QString& target,
                          FileIdentity* sourceIdentity,
                          const std::function<void(int fd, const QString& path)>& writing) {
    if (pathExists(target))
        return EEXIST;
    Fd in;
    struct stat st {};
    if (int rc = openForReading(source, in, st, Source::Database))
        return rc;
    if (sourceIdentity)
        *sourceIdentity = identityOf(st);
    Scratch copy;
    if (int rc = openTemporary(target, copy.fd, copy.path))
        return rc;
    if (writing)
        writing(copy.fd.get(), QFile::decodeName(copy.path));
    if (int rc = copyContents(in.get(), copy.fd.get(), source, target, st.st_size))
        return rc;
    if (int rc = copy.fd.close())
        return rc;
    if (int rc = renameToNew(copy.path, target))
        return rc;
    copy.placed = true;
    return 0;
}

} // namespace morv::fileops
