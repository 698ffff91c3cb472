#include "app/single_instance.h"

#include "platform/dialogs.h"
#include "store/paths.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace morv {

SingleInstance::SingleInstance() : SingleInstance(defaultLockPath()) {}

SingleInstance::SingleInstance(const QString& lockPath) : m_path(lockPath) {}

SingleInstance::~SingleInstance() {
    // The file stays: removing it would let a copy that opened it just now lock a name that a
    // third copy then creates anew, and two copies would run.
    if (m_fd >= 0)
        ::close(m_fd);
}

QString SingleInstance::defaultLockPath() {
    // One copy per per-user data folder, which holds the one working copy. The lock lies in that
    // folder (mode 0700), where no other user can plant a file under its name or read it.
    const QString dir = detail::resolveMainDir(nullptr, false);
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/KWERON-MORVALDIN.lock");
}

bool SingleInstance::bFunIsAlreadyRunning() {
    if (m_path.isEmpty() || m_fd >= 0)
        return false; // no per-user folder: the program runs without the rule
    // Only the lock on the open file counts, never what the file holds.
    const int fd = ::open(QFile::encodeName(m_path).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return false;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_fd = fd;
        // For a person looking into the folder: which process holds it.
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(fd, 0) == 0) {
            // Only a hint: the lock holds without it.
            [[maybe_unused]] const ssize_t written =
                ::write(fd, pid.constData(), size_t(pid.size()));
        }
        return false;
    }
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK)
        return false; // no locks on this file system: the program runs without the rule
    dialogs().message(QStringLiteral("Ten program jest już uruchomiony."), QStringLiteral("Kopia"),
                      MsgIcon::Error);
    return true;
}

} // namespace morv
