#pragma once
#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace morv::test {

// A step of work on another thread (a check), held inside the file layer's test hook at `step`
// on `path` until the test lets it go. A watchdog lets it go after a few seconds and notes that
// it had to: a window that waits for the held step then fails the test instead of hanging it.
class HeldStep {
public:
    HeldStep(const char* step, QString path) : m_step(step), m_path(std::move(path)) {
        m_watchdog = std::thread([this] {
            std::unique_lock lock(m_mutex);
            if (!m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_released; }))
                m_watchdogReleased = m_released = true;
            m_changed.notify_all();
        });
    }
    ~HeldStep() {
        release();
        m_watchdog.join();
    }
    // The fault hook's answer; runs on the check's thread.
    int atStep(const char* step, const QString& path) {
        if (QByteArray(step) != m_step || path != m_path)
            return 0;
        std::unique_lock lock(m_mutex);
        m_held = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        return 0;
    }
    // Whether the step came to be held, before the watchdog let it go.
    bool waitUntilHeld() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held || m_released; });
        return m_held && !m_released;
    }
    // Whether the step is held at this moment (without waiting for it).
    bool heldNow() {
        std::lock_guard lock(m_mutex);
        return m_held && !m_released;
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    bool watchdogReleased() {
        std::lock_guard lock(m_mutex);
        return m_watchdogReleased;
    }

private:
    const QByteArray m_step;
    const QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_released = false;
    bool m_watchdogReleased = false;
    std::thread m_watchdog;
};

} // namespace morv::test
