#pragma once
// The rounds of the message loop as a key press or a click would meet them: a second thread
// posts an event every half millisecond; the wait of each event is what input would have waited
// then, so the longest wait is the longest round. The window's thread's CPU time between two
// events received is the round's own work, which other processes of a busy machine do not
// lengthen.
#include "app/program_windows.h"
#include "app/student_io.h"
#include "forms/form_registry.h"
#include "platform/idle_steps.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

#include <time.h>

namespace morv::bench {

using RoundClock = std::chrono::steady_clock;

inline constexpr double kFrameMs = 16.0; // a frame of a 60 Hz screen

// The CPU time the calling thread has used, in milliseconds.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

class RoundProbe final : public QObject {
public:
    // The longest wait and the longest CPU time between two events, and when each ended.
    double longestMs = 0;
    RoundClock::time_point longestAt;
    double longestCpuMs = 0;
    RoundClock::time_point longestCpuAt;

    RoundProbe() {
        m_poster = std::thread([this] {
            while (!m_stop) {
                QCoreApplication::postEvent(this, new Probe);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    }
    ~RoundProbe() override { stop(); }
    // Stops posting and takes the events still queued.
    void stop() {
        if (m_stop.exchange(true))
            return;
        m_poster.join();
        QCoreApplication::sendPostedEvents(this);
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        const auto now = RoundClock::now();
        const double cpu = threadCpuMs();
        const double waited =
            std::chrono::duration<double, std::milli>(now - static_cast<Probe*>(e)->posted).count();
        if (waited > longestMs) {
            longestMs = waited;
            longestAt = now;
        }
        if (m_lastCpu >= 0 && cpu - m_lastCpu > longestCpuMs) {
            longestCpuMs = cpu - m_lastCpu;
            longestCpuAt = now;
        }
        m_lastCpu = cpu;
        return true;
    }

private:
    // An event stamped when it was posted.
    class Probe final : public QEvent {
    public:
        Probe() : QEvent(QEvent::User), posted(RoundClock::now()) {}
        RoundClock::time_point posted;
    };

    std::atomic<bool> m_stop{false};
    std::thread m_poster;
    double m_lastCpu = -1;
};

// Serves the message loop for at least `atLeast`, and on until every step the program leaves
// for idle rounds has run (its queue empty and the working copy's connection no longer being
// opened) for `settled` on end, `atMost` in all. The loop waits for events as the program's own
// does (a timer looks at the program every 5 ms), so the window's thread spends nothing on
// the serving itself and its time on CPU is the program's.
inline void serveUntilSettled(ProgramWindows& windows, std::chrono::milliseconds atLeast,
                              std::chrono::milliseconds settled = std::chrono::milliseconds(200),
                              std::chrono::milliseconds atMost = std::chrono::minutes(2)) {
    const auto busy = [&] {
        return !windows.forms().idleSteps().idle() || windows.studentIo().openingWorkingCopy();
    };
    const auto start = RoundClock::now();
    auto lastBusy = start;
    QEventLoop loop;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        const auto now = RoundClock::now();
        if (busy())
            lastBusy = now;
        if (now - start >= atMost || (now - start >= atLeast && now - lastBusy >= settled))
            loop.quit();
    });
    look.start();
    loop.exec();
}

} // namespace morv::bench
