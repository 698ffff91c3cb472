#include "store/closing_thread.h"

#include <memory>

namespace morv {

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

void ClosingThread::close(sql::Db db) {
    if (db.isOpen())
        run([db = std::make_shared<sql::Db>(std::move(db))] { db->close(); });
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
