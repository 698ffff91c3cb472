// The first seconds after the main window appears, as the user meets them: a new process makes
// the program's windows, opens a document of full students named as on the command line (before
// the window shows, as the program does), shows the main window at 1366 x 768 and serves its
// message loop for three seconds, in which the program does what it leaves for after the window
// stands (the remaining forms, the blank-form pictures, the calibration, the connection). A second
// thread posts an event every half millisecond meanwhile; the wait of each event is what a key
// press or a click would have waited then, and the longest wait is the longest round of the
// message loop. Without a document and with 10, 100, 1,000 and 5,000 students; each is started
// three times and the median of the longest waits is kept. The goal is a frame of a 60 Hz screen
// (16 ms): "ratio longest_round_vs_frame-<students>" is the longest wait ÷ 16 ms.
//   MORV_BENCH_LARGEST=1000            leaves out the 5,000-student document
//   first_second_bench --child <n>     one process (n = 0: no document); prints
//                                      "longest <ms> at <ms after the first paint>"
#include "child_process.h"

#include "app/startup.h"
#include "render/render_context.h"

#include <QProcess>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace morv;
using namespace morv::bench;
using Clock = std::chrono::steady_clock;

constexpr double kFrameMs = 16.0;
constexpr int kWatchMs = 3000;

// An event stamped when it was posted.
class Probe final : public QEvent {
public:
    Probe() : QEvent(QEvent::User), posted(Clock::now()) {}
    Clock::time_point posted;
};

// Keeps the longest wait of the probes it receives, and when it happened.
class ProbeReceiver final : public QObject {
public:
    double longestMs = 0;
    Clock::time_point longestAt;

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        const auto now = Clock::now();
        const double waited =
            std::chrono::duration<double, std::milli>(now - static_cast<Probe*>(e)->posted).count();
        if (waited > longestMs) {
            longestMs = waited;
            longestAt = now;
        }
        return true;
    }
};

int runChild(int students) {
    test::TempEnv env{true};
    test::ScriptedDialogs dialogs;
    ErrorStream es;
    bFunCheckDirFiles(es);
    const QString document = students > 0 ? realisticDocument(students, sizes()) : QString();
    ProgramWindows windows;
    TFGlowna& main = windows.FGlowna();
    main.renderService().vFunGraphicCreatePages(main.ErrorStream);
    if (students > 0) {
        openCommandLineDocument(main, document);
        if (main.session().path() != document)
            return 1;
    }
    PaintCounter painted(&main);
    main.resize(1366, 768);
    main.show();
    while (painted.paints == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const auto shown = Clock::now();

    ProbeReceiver receiver;
    std::atomic<bool> stop{false};
    std::thread poster([&] {
        while (!stop) {
            QCoreApplication::postEvent(&receiver, new Probe);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    while (Clock::now() - shown < std::chrono::milliseconds(kWatchMs))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    stop = true;
    poster.join();
    QCoreApplication::sendPostedEvents(&receiver);
    std::printf("longest %.2f at %.0f\n", receiver.longestMs,
                std::chrono::duration<double, std::milli>(receiver.longestAt - shown).count());
    std::fflush(stdout);
    return 0;
}

void measure(int students) {
    std::vector<double> longest;
    std::vector<double> at;
    for (int round = 0; round < 3; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QString::number(students)});
        child.waitForFinished(600000);
        double ms = 0;
        double when = 0;
        if (std::sscanf(child.readAllStandardOutput().constData(), "longest %lf at %lf", &ms,
                        &when) == 2) {
            longest.push_back(ms);
            at.push_back(when);
        }
    }
    if (longest.empty()) {
        std::printf("first_second-%d failed\n", students);
        return;
    }
    std::vector<double> sorted = longest;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    std::printf("first_second-%d longest round %7.2f ms (rounds:", students, median);
    for (std::size_t i = 0; i < longest.size(); ++i)
        std::printf(" %.1f ms at %.0f ms", longest[i], at[i]);
    std::printf(")\nratio longest_round_vs_frame-%d %.3f\n", students, median / kFrameMs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    return childProcessMain(argc, argv, runChild, [] {
        measure(0);
        for (int n : sizes())
            measure(n);
    });
}
