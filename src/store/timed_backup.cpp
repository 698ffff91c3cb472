#include "store/timed_backup.h"

#include "platform/clock.h"
#include "platform/fd.h"
#include "platform/file_ops.h"
#include "platform/temporary_files.h"
#include "store/backups.h"
#include "store/paths.h"
#include "store/unnamed_backups.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

namespace morv {
namespace {

// Pages copied under one read lock: 1 MiB at the default page size, a few milliseconds.
constexpr int kPagesPerStep = 256;
// A copy not done after this long (the source kept locked, or changed again and again by a
// long import) is given up; the next tick tries again.
constexpr qint64 kGiveUpMs = 5 * 60 * 1000;

class Connection {
public:
    Connection(const QByteArray& path, int flags) {
        if (sqlite3_open_v2(path.constData(), &m_db, flags, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(m_db);
            m_db = nullptr;
        }
    }
    ~Connection() { sqlite3_close_v2(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* get() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// Copies every page of source into the open database dest; 0 or an errno value.
int backUpPages(sqlite3* source, sqlite3* dest, const QString& target,
                const std::atomic<bool>* stop) {
    sqlite3_backup* backup = sqlite3_backup_init(dest, "main", source, "main");
    if (!backup)
        return EIO;
    QElapsedTimer clock;
    clock.start();
    int rc = SQLITE_OK;
    for (;;) {
        rc = sqlite3_backup_step(backup, kPagesPerStep);
        if (rc == SQLITE_DONE)
            break;
        if ((stop && stop->load()) || clock.elapsed() > kGiveUpMs) {
            rc = SQLITE_INTERRUPT;
            break;
        }
        if (rc == SQLITE_OK && fileops::checkFault("backup:step", target) != 0) {
            rc = SQLITE_INTERRUPT;
            break;
        }
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            sqlite3_sleep(5); // a save is writing: let it commit, then go on
        } else if (rc != SQLITE_OK) {
            break;
        }
    }
    const int finished = sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE && finished == SQLITE_OK)
        return 0;
    return rc == SQLITE_INTERRUPT ? EBUSY : EIO;
}

} // namespace

int copyDatabaseSnapshot(const QString& source, const QString& backupDir, const QString& wanted,
                         const QString& tempDir, QString& placed, const std::atomic<bool>* stop) {
    placed.clear();
    QByteArray tempPath;
    {
        Fd fd; // mode 0600, empty: a new database
        if (const int rc =
                fileops::createTemporaryFile(tempDir + QLatin1Char('/') + wanted, fd, tempPath))
            return rc;
    }
    const QString temp = QFile::decodeName(tempPath);
    int rc = 0;
    {
        const Connection from(QFile::encodeName(source), SQLITE_OPEN_READONLY);
        const Connection to(tempPath, SQLITE_OPEN_READWRITE);
        if (!from.get() || !to.get()) {
            rc = EIO;
        } else {
            sqlite3_busy_timeout(from.get(), 0); // a busy step is retried by the loop
            // A temporary file of our own: no journal and no syncs while it is written; it is
            // flushed once, whole, before it is renamed.
            sqlite3_exec(to.get(),
                         "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; "
                         "PRAGMA locking_mode=EXCLUSIVE",
                         nullptr, nullptr, nullptr);
            rc = backUpPages(from.get(), to.get(), backupDir + wanted, stop);
        }
    }
    if (rc == 0)
        rc = fileops::syncFile(temp);
    // Renamed into the backup folder under a name no file has; a folder on another file system
    // (mounted or linked apart) takes a copy, itself written aside there and put into place.
    if (rc == 0)
        placed = putIntoBackupFolder(temp, backupDir, wanted, rc);
    ::unlink(tempPath.constData()); // gone already when it was renamed
    return rc;
}

TimedBackup::TimedBackup() {
    m_run.startedAt = backupFileName(clock::nowLocal());
}

TimedBackup::~TimedBackup() {
    m_stop = true;
    waitForFinished();
}

void TimedBackup::waitForFinished() {
    if (m_thread.joinable())
        m_thread.join();
}

void TimedBackup::keepThroughRun(const QStringList& startupBackups) {
    m_run.startup = startupBackups;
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
    const QString name = backupFileName(clock::nowLocal());
    if (!m_made.isEmpty())
        m_run.timed.append(std::exchange(m_made, QString()));
    // The backups the user has not yet been told of are kept like the start-up's own.
    BackupRun run = m_run;
    run.startup += unnamedBackups();
    m_running = true;
    m_thread = std::thread([this, workingCopy, backupDir, mainDir, name, run] {
        // The temporary file waits in the per-user folder, outside the backup folder, so it
        // never counts among the backups; both lie on one file system for the rename.
        QString placed;
        if (fileops::fileExists(workingCopy) && fileops::dirExists(backupDir) &&
            copyDatabaseSnapshot(workingCopy, backupDir, name, mainDir, placed, &m_stop) == 0) {
            pruneBackupFolder(backupDir, placed, run);
            m_made = placed;
        }
        m_running = false;
    });
    return true;
}

} // namespace morv
