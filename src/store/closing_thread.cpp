/*
 * Closes connections and other work handed over on one worker thread, started by the first piece.
 * run queues under the mutex, serve takes pieces from the front in turn and runs each with the
 * lock released, and waitUntilDone waits on the same condition until the queue is empty and
 * nothing is running. serve returns only when m_ending is set and the queue is empty, so the
 * destructor's join waits for every queued piece.
 */
#include "store/closing_thread.h"

#include <QFile>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morv {

HeldFile::HeldFile(const QString& path, dev_t device, ino_t inode)
    : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    // A different device or inode means another file now stands at path, and it is not held.
    if (m_fd.valid() &&
        (::fstat(m_fd.get(), &st) != 0 || st.st_dev != device || st.st_ino != inode))
        m_fd.close();
}

ClosingThread::ClosingThread(std::function<void()> beforeClose)
    : m_beforeClose(std::move(beforeClose)) {}

ClosingThread::~ClosingThread() {
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ClosingThread::close(sql::Db db, HeldFile file) {
    if (!db.isOpen() && !file.held())
        return;
    // Wrapped in shared pointers so that the lambda can be copied, as std::function requires.
    run([db = std::make_shared<sql::Db>(std::move(db)),
         file = std::make_shared<HeldFile>(std::move(file))] {
        // The connection is closed before the held descriptor, so SQLite's close never frees a
        // deleted file.
        db->close();
        *file = HeldFile();
    });
}

void ClosingThread::run(std::function<void()> closing) {
    {
        const std::lock_guard lock(m_mutex);
        m_handed.push_back(std::move(closing));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { serve(); });
    }
    m_changed.notify_all();
}

void ClosingThread::waitUntilDone() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_handed.empty() && !m_working; });
}

void ClosingThread::serve() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_handed.empty() || m_ending; });
        if (m_handed.empty())
            return;
        std::function<void()> closing = std::move(m_handed.front());
        m_handed.pop_front();
        m_working = true;
        // Released so that run and waitUntilDone are not held up by a slow close.
        lock.unlock();
        if (m_beforeClose)
            m_beforeClose();
        closing();
        closing = nullptr; // what it holds goes here too, not with the next piece
        lock.lock();
        m_working = false;
        m_changed.notify_all();
    }
}

} // namespace morv
