#include "app/single_instance.h"

#include "platform/dialogs.h"
#include "platform/fd.h"
#include "store/error_stream.h"
#include "store/paths.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace morv {
namespace {

const QString kLockFileName = QStringLiteral("KWERON-MORVALDIN.lock");

const QString kNoLock =
    QStringLiteral("Nie można sprawdzić, czy ten program nie jest już uruchomiony. Program nie "
                   "zostanie uruchomiony, aby dwie jego kopie nie pracowały naraz na tych samych "
                   "danych.\n\n");

// One lock being taken: the open descriptor once locked, else why not (EWOULDBLOCK: another
// copy holds it).
class Attempt {
public:
    // fd: the result of opening what is to be locked, errno telling why when it is -1.
    void lock(int fd) {
        if (fd < 0) {
            m_error = errno;
            return;
        }
        int rc;
        do {
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc == 0) {
            m_fd.reset(fd);
            return;
        }
        m_error = errno;
        ::close(fd);
    }
    bool held() const { return m_fd.valid(); }
    bool busy() const { return m_error == EWOULDBLOCK; }
    int error() const { return m_error; }
    int release() { return m_fd.release(); }

private:
    Fd m_fd;
    int m_error = 0;
};

QString codeLine(int error) {
    return QStringLiteral("\nKod błędu: ") + QString::number(error);
}

bool refuseAsRunning() {
    dialogs().message(QStringLiteral("Ten program jest już uruchomiony."), QStringLiteral("Kopia"),
                      MsgIcon::Error);
    return true;
}

} // namespace

SingleInstance::SingleInstance() : m_perUserFolder(true) {}

SingleInstance::SingleInstance(const QString& folder) : m_folder(folder) {}

SingleInstance::~SingleInstance() {
    // The lock file stays: removing it would let a copy that opened it just now lock a name
    // that a third copy then creates anew.
    for (const int fd : {m_fileFd, m_folderFd})
        if (fd >= 0)
            ::close(fd);
}

QString SingleInstance::lockFilePath(const QString& folder) {
    return folder + QLatin1Char('/') + kLockFileName;
}

QString SingleInstance::defaultLockPath() {
    const QString dir = detail::resolveMainDir(nullptr, false);
    return dir.isEmpty() ? QString() : lockFilePath(dir);
}

bool SingleInstance::bFunIsAlreadyRunning() {
    if (m_folderFd >= 0 || m_fileFd >= 0)
        return false;
    if (m_perUserFolder) {
        // One copy per per-user folder, which holds the one working copy; resolving it creates
        // it (mode 0700) at the first start.
        ErrorStream es;
        m_folder = detail::resolveMainDir(&es, true);
        if (m_folder.isEmpty()) {
            showError(kNoLock + es.text());
            return true;
        }
    }
    Attempt folder;
    folder.lock(
        ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.busy())
        return refuseAsRunning();
    // Taken as earlier versions take it, so that they see this copy; only the lock on the open
    // file counts, never what the file holds.
    const QString file = lockFilePath(m_folder);
    Attempt lockFile;
    lockFile.lock(::open(QFile::encodeName(file).constData(),
                         O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
    if (lockFile.busy())
        return refuseAsRunning();
    // Either lock keeps later copies out, since each copy asks for both. The folder's can fail
    // where the file's holds (a network file system that locks only what is open for writing),
    // the file's where the folder's holds (something planted under its name).
    if (!folder.held() && !lockFile.held()) {
        showError(kNoLock + QStringLiteral("Nie można zablokować katalogu:\n") + m_folder +
                  codeLine(folder.error()) + QStringLiteral("\n\nNie można zablokować pliku:\n") +
                  file + codeLine(lockFile.error()));
        return true;
    }
    m_folderFd = folder.release();
    m_fileFd = lockFile.release();
    if (m_fileFd >= 0) {
        // For a person looking into the folder: which process holds it. Only a hint: the lock
        // holds without it.
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(m_fileFd, 0) == 0) {
            [[maybe_unused]] const ssize_t written =
                ::write(m_fileFd, pid.constData(), size_t(pid.size()));
        }
    }
    return false;
}

} // namespace morv
