// The first seconds after the main window appears, as the user meets them: a new process makes
// the program's windows, opens a document of full students named as on the command line (before
// the window shows, as the program does), shows the main window at 1366 x 768 and serves its
// message loop for at least three seconds, and on until every step the program leaves for after
// the window stands has run (the remaining forms, the blank-form pictures, the calibration, the
// connection and the student read through it): its queue of idle steps empty and the
// connection's open ended, for 200 ms on end. A second thread posts an event every half
// millisecond meanwhile; the wait of each event is what a key press or a click would have waited
// then, and the longest wait is the longest round of the message loop. The window's thread's CPU
// time between two events received is the round's own work, which other processes of a busy
// machine do not lengthen. Without a document and with 10, 100, 1,000 and 5,000 students; each
// is started three times and the median of each longest is kept. The goal is a frame of a 60 Hz
// screen (16 ms): "ratio longest_round_vs_frame-<students>" is the longest wait ÷ 16 ms,
// "ratio longest_cpu_round_vs_frame-<students>" the longest round on CPU ÷ 16 ms.
//   MORV_BENCH_LARGEST=1000            leaves out the 5,000-student document
//   first_second_bench --child <n>     one process (n = 0: no document); prints "longest <ms> at
//                                      <ms after the first paint> cpu <ms> at <ms> watched <ms>"
#include "child_process.h"
#include "median.h"

#include "round_probe.h"

#include "app/startup.h"
#include "render/render_context.h"

#include <QProcess>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using namespace morv;
using namespace morv::bench;

constexpr auto kWatch = std::chrono::milliseconds(3000);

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
    const auto shown = RoundClock::now();
    RoundProbe probe;
    serveUntilSettled(windows, kWatch);
    probe.stop();
    const auto sinceShown = [&](RoundClock::time_point t) {
        return std::chrono::duration<double, std::milli>(t - shown).count();
    };
    std::printf("longest %.2f at %.0f cpu %.2f at %.0f watched %.0f\n", probe.longestMs,
                sinceShown(probe.longestAt), probe.longestCpuMs, sinceShown(probe.longestCpuAt),
                sinceShown(RoundClock::now()));
    std::fflush(stdout);
    return 0;
}

struct ChildResult {
    double longest = 0, at = 0, cpu = 0, cpuAt = 0, watched = 0;
};

void measure(int students) {
    std::vector<ChildResult> results;
    for (int round = 0; round < 3; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QString::number(students)});
        child.waitForFinished(600000);
        ChildResult r;
        if (std::sscanf(child.readAllStandardOutput().constData(),
                        "longest %lf at %lf cpu %lf at %lf watched %lf", &r.longest, &r.at, &r.cpu,
                        &r.cpuAt, &r.watched) == 5)
            results.push_back(r);
    }
    if (results.empty()) {
        std::printf("first_second-%d failed\n", students);
        return;
    }
    std::vector<double> longest;
    std::vector<double> cpu;
    for (const ChildResult& r : results) {
        longest.push_back(r.longest);
        cpu.push_back(r.cpu);
    }
    std::printf("first_second-%d longest round %7.2f ms, on CPU %7.2f ms (processes:", students,
                median(longest), median(cpu));
    for (const ChildResult& r : results)
        std::printf(" [%.1f ms at %.0f ms, CPU %.1f ms at %.0f ms, watched %.0f ms]", r.longest,
                    r.at, r.cpu, r.cpuAt, r.watched);
    std::printf(")\nratio longest_round_vs_frame-%d %.3f\n", students, median(longest) / kFrameMs);
    std::printf("ratio longest_cpu_round_vs_frame-%d %.3f\n", students, median(cpu) / kFrameMs);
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
