// Start-up as the user waits for it: a fresh process that creates every window and data form,
// runs the start-up routine and shows the main window at 1366 x 768, timed until the window's
// first paint. Each round starts a new process (no warm caches of a previous round inside it),
// on a per-user folder made once before the rounds (the state of every start but the first).
//   startup_bench                     the benchmark (median of the repetitions)
//   startup_bench --child             one start-up; prints "painted <ms> forms <n> peak <MiB>"
#include "app/headless_dialogs.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/startup.h"
#include "forms/form_registry.h"
#include "support/temp_env.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/resource.h>

namespace {

using namespace morv;

class FirstPaint final : public QObject {
public:
    explicit FirstPaint(QWidget* window) : m_window(window) {}
    bool painted = false;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Paint && receiver->isWidgetType() &&
            static_cast<QWidget*>(receiver)->window() == m_window)
            painted = true;
        return false;
    }

private:
    QWidget* m_window;
};

int runChild(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("morvaldin"));
    HeadlessDialogs headless;
    setDialogs(&headless);
    int forms = 0;
    {
        ProgramWindows windows;
        TFGlowna& main = windows.FGlowna();
        vFunStartupInit(main);
        if (main.bCloseNoAsk)
            return 1;
        for (forms::DocumentForm* f : windows.forms().walk())
            forms += f != nullptr;
        FirstPaint paint(&main);
        app.installEventFilter(&paint);
        main.resize(1366, 768);
        main.show();
        while (!paint.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("painted %.2f forms %d peak %.1f\n", ms, forms, double(usage.ru_maxrss) / 1024);
        std::fflush(stdout);
        app.removeEventFilter(&paint);
    }
    setDialogs(nullptr);
    return 0;
}

struct ChildResult {
    double wallMs = 0, inProcessMs = 0, peakMiB = 0;
    int forms = 0;
};

ChildResult startOnce(const QString& program) {
    QElapsedTimer wall;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wall.start();
    child.start(program, {QStringLiteral("--child")});
    ChildResult r;
    while (child.waitForReadyRead(30000) || child.canReadLine()) {
        if (!child.canReadLine())
            continue;
        r.wallMs = double(wall.nsecsElapsed()) / 1e6;
        std::sscanf(child.readLine().constData(), "painted %lf forms %d peak %lf", &r.inProcessMs,
                    &r.forms, &r.peakMiB);
        break;
    }
    child.waitForFinished(30000);
    return r;
}

void BM_StartupToPaintedWindow(benchmark::State& state, QString program) {
    ChildResult last;
    for (auto _ : state) {
        last = startOnce(program);
        if (last.wallMs <= 0) {
            state.SkipWithError("the child did not start");
            return;
        }
        state.SetIterationTime(last.wallMs / 1000.0);
    }
    state.counters["in_process_ms"] = last.inProcessMs;
    state.counters["forms"] = last.forms;
    state.counters["peak_MiB"] = last.peakMiB;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--child") == 0)
            return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    // No update server answers here: the start-up check fails at once and silently.
    qputenv("MORVALDIN_UPDATE_URL", "http://127.0.0.1:9/");
    test::TempEnv env(true);
    const QString program = QCoreApplication::applicationFilePath();
    startOnce(program); // the first start makes the per-user folder
    benchmark::RegisterBenchmark("BM_StartupToPaintedWindow", BM_StartupToPaintedWindow, program)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(9)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
