#include "store/timed_backup.h"

#include "platform/clock.h"
#include "platform/file_ops.h"
#include "store/backups.h"
#include "store/paths.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace morv {
namespace {

// Holds a read transaction on a database: while it lives no other connection can commit.
class ReadSnapshot {
public:
    explicit ReadSnapshot(const QByteArray& path) {
        if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return;
        sqlite3_busy_timeout(m_db, 60000);
        if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            return;
        sqlite3_stmt* read = nullptr;
        m_result =
            sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &read, nullptr);
        if (m_result == SQLITE_OK)
            m_result = sqlite3_step(read) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(m_db);
        sqlite3_finalize(read);
    }
    ~ReadSnapshot() {
        if (m_db) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(m_db);
        }
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

    // Held: the file's bytes are one committed state. A file that is no database holds no
    // state a write could tear, so it is copied as well.
    bool usable() const { return m_result == SQLITE_OK || m_result == SQLITE_NOTADB; }

private:
    sqlite3* m_db = nullptr;
    int m_result = SQLITE_CANTOPEN;
};

int copyBytes(int from, int to) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, std::size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            done += put;
        }
    }
}

void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

int copyDatabaseSnapshot(const QString& source, const QString& target, const QString& tempDir) {
    const QByteArray sourcePath = QFile::encodeName(source);
    const QByteArray targetPath = QFile::encodeName(target);
    QByteArray tempPath = QFile::encodeName(tempDir + QStringLiteral("/.backup-XXXXXX"));
    const int in = ::open(sourcePath.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const int out = ::mkostemp(tempPath.data(), O_CLOEXEC); // mode 0600
    if (out < 0) {
        const int rc = errno;
        ::close(in);
        return rc;
    }
    int rc = 0;
    {
        const ReadSnapshot snapshot(sourcePath);
        rc = snapshot.usable() ? copyBytes(in, out) : EBUSY;
    }
    // Flushed after the read has ended, so a save never waits for the disk.
    if (rc == 0 && ::fsync(out) != 0)
        rc = errno;
    ::close(in);
    if (::close(out) != 0 && rc == 0)
        rc = errno;
    if (rc == 0 && ::rename(tempPath.constData(), targetPath.constData()) != 0)
        rc = errno;
    if (rc != 0) {
        ::unlink(tempPath.constData());
        return rc;
    }
    syncFolder(QFile::encodeName(QFileInfo(target).absolutePath()));
    return 0;
}

TimedBackup::~TimedBackup() {
    waitForFinished();
}

void TimedBackup::waitForFinished() {
    if (m_thread.joinable())
        m_thread.join();
}

bool TimedBackup::start() {
    if (m_running.load())
        return false;
    waitForFinished(); // the previous thread has ended; release it
    // Paths and the time are taken here, on the caller's thread; the thread only copies.
    ErrorStream quiet;
    const QString workingCopy = strFunGetTmpFilePath(quiet);
    const QString backupDir = strFunGetBackupDirPath(quiet);
    const QString mainDir = strFunGetMainDirPath(quiet);
    if (workingCopy.isEmpty() || backupDir.isEmpty() || mainDir.isEmpty())
        return false;
    const QString target = backupDir + strFunBackupFileName(clock::nowLocal());
    m_running = true;
    m_thread = std::thread([this, workingCopy, backupDir, mainDir, target] {
        // The temporary file waits in the per-user folder, outside the backup folder, so it
        // never counts among the backups; both lie on one file system for the rename.
        if (fileops::fileExists(workingCopy) && fileops::dirExists(backupDir) &&
            copyDatabaseSnapshot(workingCopy, target, mainDir) == 0) {
            const QStringList entries = backupFolderEntries(backupDir);
            if (entries.size() > kBackupsKept)
                deleteOldBackupsIn(backupDir, entries);
        }
        m_running = false;
    });
    return true;
}

} // namespace morv
