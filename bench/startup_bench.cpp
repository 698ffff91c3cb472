// Start-up as the user waits for it: a fresh process that creates the program's windows, runs the
// start-up routine and shows the main window at 1366 x 768, timed until the window's first paint;
// the data forms are created after it, while the program waits for the user, and the time until
// all of them exist is reported beside it. Each round starts a new process (no warm caches of a
// previous round inside it), on a per-user folder made once before the rounds (the state of every
// start but the first). The reference is a bare Qt window with the same menu, tool bar, tree and
// tabs, started the same way; the two are started in turn and the medians of each give
// "ratio startup_to_painted_window".
//   startup_bench                     the benchmark (median of the repetitions), then the ratio
//   startup_bench --child             one start-up; prints "painted <ms> forms <n at the paint>"
//                                     and then "ready <ms> forms <n> peak <MiB>"
//   startup_bench --bare              the bare window; prints "painted <ms>"
#include "bare_window.h"
#include "median.h"
#include "offscreen.h"

#include "app/headless_dialogs.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/startup.h"
#include "forms/form_registry.h"
#include "support/temp_env.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/resource.h>

namespace {

using namespace morv;

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

int runChild(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("morvaldin"));
    HeadlessDialogs headless;
    setDialogs(&headless);
    {
        ProgramWindows windows;
        TFGlowna& main = windows.FGlowna();
        vFunStartupInit(main);
        if (main.bCloseNoAsk)
            return 1;
        bench::waitForFirstPaint(&main);
        const forms::FormRegistry& forms = windows.forms();
        std::printf("painted %.2f forms %d\n", double(clock.nsecsElapsed()) / 1e6,
                    int(forms.creationOrder().size()));
        std::fflush(stdout);
        // The forms the program creates while it waits for the user.
        while (forms.creationOrder().size() < forms::kFormCount)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::printf("ready %.2f forms %d peak %.1f\n", double(clock.nsecsElapsed()) / 1e6,
                    int(forms.creationOrder().size()), peakMiB());
        std::fflush(stdout);
    }
    setDialogs(nullptr);
    return 0;
}

// The reference: the bare window (bare_window.h), started the same way.
int runBare(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QMainWindow window;
    bench::buildBareWindow(window);
    bench::waitForFirstPaint(&window);
    std::printf("painted %.2f\n", double(clock.nsecsElapsed()) / 1e6);
    std::fflush(stdout);
    return 0;
}

struct ChildResult {
    double wallMs = 0, inProcessMs = 0, readyMs = 0, peakMiB = 0;
    int formsAtPaint = 0, forms = 0;
};

// One start of this program in the given mode, timed from the start of the process until it
// reports its painted window.
ChildResult startOnce(const QString& program, const QString& mode) {
    QElapsedTimer wall;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wall.start();
    child.start(program, {mode});
    ChildResult r;
    while (child.waitForReadyRead(30000) || child.canReadLine()) {
        if (!child.canReadLine())
            continue;
        const QByteArray line = child.readLine();
        if (line.startsWith("painted")) {
            r.wallMs = double(wall.nsecsElapsed()) / 1e6;
            std::sscanf(line.constData(), "painted %lf forms %d", &r.inProcessMs, &r.formsAtPaint);
        } else if (line.startsWith("ready")) {
            std::sscanf(line.constData(), "ready %lf forms %d peak %lf", &r.readyMs, &r.forms,
                        &r.peakMiB);
        }
    }
    child.waitForFinished(30000);
    return r;
}

void BM_StartupToPaintedWindow(benchmark::State& state, QString program) {
    ChildResult last;
    for (auto _ : state) {
        last = startOnce(program, QStringLiteral("--child"));
        if (last.wallMs <= 0) {
            state.SkipWithError("the child did not start");
            return;
        }
        state.SetIterationTime(last.wallMs / 1000.0);
    }
    state.counters["in_process_ms"] = last.inProcessMs;
    state.counters["forms_at_paint"] = last.formsAtPaint;
    state.counters["all_forms_ms"] = last.readyMs;
    state.counters["forms"] = last.forms;
    state.counters["peak_MiB"] = last.peakMiB;
}

void BM_BareWindowToPaintedWindow(benchmark::State& state, QString program) {
    for (auto _ : state) {
        const ChildResult r = startOnce(program, QStringLiteral("--bare"));
        if (r.wallMs <= 0) {
            state.SkipWithError("the child did not start");
            return;
        }
        state.SetIterationTime(r.wallMs / 1000.0);
    }
}

// The program and the bare window started in turn; the median start of each.
void printStartupRatio(const QString& program) {
    std::vector<double> ours;
    std::vector<double> bare;
    for (int i = 0; i < 9; ++i) {
        ours.push_back(startOnce(program, QStringLiteral("--child")).wallMs);
        bare.push_back(startOnce(program, QStringLiteral("--bare")).wallMs);
    }
    std::printf("startup_to_painted_window median %.1f ms, bare window %.1f ms\n",
                bench::median(ours), bench::median(bare));
    std::printf("ratio startup_to_painted_window %.3f\n",
                bench::median(ours) / bench::median(bare));
}

} // namespace

int main(int argc, char** argv) {
    morv::bench::drawOffscreenUnlessTold();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--child") == 0)
            return runChild(argc, argv);
        if (std::strcmp(argv[i], "--bare") == 0)
            return runBare(argc, argv);
    }
    QCoreApplication app(argc, argv);
    // No update server answers here: the start-up check fails at once and silently.
    qputenv("MORVALDIN_UPDATE_URL", "http://127.0.0.1:9/");
    test::TempEnv env(true);
    const QString program = QCoreApplication::applicationFilePath();
    startOnce(program, QStringLiteral("--child")); // the first start makes the per-user folder
    using Bench = void (*)(benchmark::State&, QString);
    const std::pair<const char*, Bench> benches[] = {
        {"BM_StartupToPaintedWindow", BM_StartupToPaintedWindow},
        {"BM_BareWindowToPaintedWindow", BM_BareWindowToPaintedWindow}};
    for (const auto& [name, fn] : benches)
        benchmark::RegisterBenchmark(name, fn, program)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(9)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printStartupRatio(program);
    benchmark::Shutdown();
    return 0;
}
