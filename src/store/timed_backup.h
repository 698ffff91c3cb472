#pragma once
// The timed backup, taken off the GUI thread: the copy of a large working copy takes long
// enough (hundreds of milliseconds, seconds on a slow disk) to freeze the window at every tick.
// The copy goes through SQLite's online backup in small batches on a connection of its own, so
// it is one committed state of the file, never one torn by a save, and a save never waits for
// more than one batch. It appears under its name only when it is whole.
#include "store/backups.h"

#include <QString>

#include <atomic>
#include <thread>

namespace morv {

class TimedBackup {
public:
    TimedBackup();  // the run starts now
    ~TimedBackup(); // stops a copy still running and waits for it
    TimedBackup(const TimedBackup&) = delete;
    TimedBackup& operator=(const TimedBackup&) = delete;

    // The backups that this run's start-up made: no pruning of the run deletes them, nor one
    // on the record of backups the user has not yet been told of (unnamed_backups.h).
    void keepThroughRun(const QStringList& startupBackups);

    // One timed backup of the working copy, named by the local time now (numbered "_2" … above
    // the backups of that second when there are any: none is replaced), then the backup folder
    // pruned to ten entries (the new backup, the start-up's and this run's newest among them); the
    // copying and pruning run on a thread of their own. Nothing is reported. False when nothing was
    // started: the previous backup is still running (one backup per tick), or a per-user path
    // cannot be resolved.
    bool start();
    bool isRunning() const { return m_running.load(); }
    // Blocks until the running backup (if any) has finished.
    void waitForFinished();

private:
    BackupRun m_run; // changed only while no copy runs
    QString m_made;  // the copy's name, set by its thread; read once it has ended
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
};

// Copies the SQLite database `source` into the folder backupDir (ending with "/") through
// SQLite's online backup: a batch of pages at a time under a short read lock, starting again
// when another connection changes the file meanwhile, so the copy is one committed state and a
// write waits at most for one batch. The copy is written to a temporary file of the program's
// (temporary_files.h) in `tempDir` (outside the backup folder), flushed to disk and renamed into
// the folder under `wanted`, or under a number above the backups of its second
// (putIntoBackupFolder) (copied there atomically when the two lie on different file systems);
// `placed` receives the name. No file is ever replaced. On failure the temporary file is removed
// and nothing is put into the folder. A set `stop` ends the copy early (a failure). Returns 0 or an
// errno value (EIO: SQLite could not read the source, for example no database; EBUSY: stopped, or
// the source stayed locked or kept changing for minutes).
int copyDatabaseSnapshot(const QString& source, const QString& backupDir, const QString& wanted,
                         const QString& tempDir, QString& placed,
                         const std::atomic<bool>* stop = nullptr);

} // namespace morv
