#pragma once
// Connections closed on a thread of their own. Closing the last descriptor of a deleted file
// frees the file's blocks then and there: for the working copy of a large document, replaced
// by an open, that held the window for seconds (on a disk that discards freed blocks, the
// close waits for the device as well).
#include "platform/fd.h"
#include "store/sqlite_db.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include <sys/types.h>

namespace morv {

// A descriptor of its own on a connection's file, kept beside the connection and closed after
// it, so that SQLite's close is never the one that frees a deleted file: SQLite closes a file
// holding a lock that every open of an SQLite file in the process waits for.
class HeldFile {
public:
    HeldFile() = default;
    // Holds the file now at path when it is the file of that device and inode; else nothing.
    HeldFile(const QString& path, dev_t device, ino_t inode);
    bool held() const { return m_fd.valid(); }

private:
    Fd m_fd;
};

class ClosingThread {
public:
    // `beforeClose` runs on the closing thread before each piece of work handed over.
    explicit ClosingThread(std::function<void()> beforeClose = {});
    // Does what is still handed over, then ends the thread: nothing is left open.
    ~ClosingThread();
    ClosingThread(const ClosingThread&) = delete;
    ClosingThread& operator=(const ClosingThread&) = delete;

    // Takes the connection over whole (no statement of it may exist) and returns at once; a
    // closed one is ignored. `file`, held beside it, is closed after it.
    void close(sql::Db db, HeldFile file = {});
    // Runs `closing` there: work that ends with connections closed (an open under way,
    // waited for and what it opened closed). Everything handed over is done in turn.
    void run(std::function<void()> closing);
    // Blocks until everything handed over is done.
    void waitUntilDone();

private:
    void serve();

    std::function<void()> m_beforeClose;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_handed;
    bool m_working = false; // a piece taken off the queue is being done
    bool m_ending = false;
    std::thread m_thread; // started with the first piece handed over
};

} // namespace morv
