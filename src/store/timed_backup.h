#pragma once
// The timed backup, taken off the GUI thread: the copy of a large working copy takes long
// enough (hundreds of milliseconds, seconds on a slow disk) to freeze the window at every tick.
// The copy is a consistent snapshot of the SQLite file, never one torn by a save running at
// the same time, and appears under its name only when it is whole.
#include <QString>

#include <atomic>
#include <thread>

namespace morv {

class TimedBackup {
public:
    TimedBackup() = default;
    ~TimedBackup(); // waits for a copy still running
    TimedBackup(const TimedBackup&) = delete;
    TimedBackup& operator=(const TimedBackup&) = delete;

    // One timed backup of the working copy, named by the local time now, then the backup
    // folder pruned to the ten greatest names; the copying and pruning run on a thread of
    // their own. Nothing is reported. False when nothing was started: the previous backup is
    // still running (one backup per tick), or a per-user path cannot be resolved.
    bool start();
    bool isRunning() const { return m_running.load(); }
    // Blocks until the running backup (if any) has finished.
    void waitForFinished();

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
};

// Copies the SQLite database `source` byte for byte to `target` as one consistent state: the
// bytes are read under a read transaction of a connection of its own, so no write can commit
// meanwhile (a save that wants to commit waits for the read to end; a write still open leaves
// the file at its last committed state). The copy goes to a temporary file in `tempDir` (on
// the target's file system), is flushed to disk and renamed to `target`; on failure the
// temporary file is removed and `target` is untouched. A source that is no database at all is
// copied as it is. Returns 0 or an errno value (EBUSY: the read could not be started).
int copyDatabaseSnapshot(const QString& source, const QString& target, const QString& tempDir);

} // namespace morv
