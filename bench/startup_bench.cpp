// Start-up as the user waits for it: a fresh process that creates the program's windows, runs the
// start-up routine and shows the main window at 1366 x 768, timed until the window's first paint;
// the data forms are created after it, while the program waits for the user, and the time until
// all of them exist is reported beside it. Each round starts a new process (no warm caches of a
// previous round inside it), on a per-user folder made once before the rounds (the state of every
// start but the first). The reference is a bare Qt window with the same menu, tool bar, tree and
// tabs, started the same way; the two are started in turn and the fastest of each gives
// "ratio startup_to_painted_window".
//   startup_bench                     the benchmark (median of the repetitions), then the ratio
//   startup_bench --child             one start-up; prints "painted <ms> forms <n at the paint>"
//                                     and then "ready <ms> forms <n> peak <MiB>"
//   startup_bench --bare              the bare window; prints "painted <ms>"
#include "app/headless_dialogs.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/startup.h"
#include "app/tool_icons.h"
#include "forms/form_registry.h"
#include "support/temp_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <vector>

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

// Serves the message loop until a widget of `window` has been painted.
void waitForFirstPaint(QWidget* window) {
    FirstPaint paint(window);
    qApp->installEventFilter(&paint);
    window->resize(1366, 768);
    window->show();
    while (!paint.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    qApp->removeEventFilter(&paint);
}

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
        waitForFirstPaint(&main);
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

// The reference: a bare Qt window with the main window's menu, tool bar (the same pictures),
// document line, tree and the three tabs of page pictures.
int runBare(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QMainWindow window;
    const std::pair<const char16_t*, std::vector<const char16_t*>> menus[] = {
        {u"Plik",
         {u"Nowy plik", u"Otwórz plik", u"Otwórz plik kopii zapasowej", u"Importuj", u"Zapisz",
          u"Zapisz jako", u"Szablon danych szkoły", u"Koniec"}},
        {u"Uczniowie",
         {u"Dodaj nowego ucznia", u"Edytuj dane wybranego ucznia", u"Usuń wybranego ucznia"}},
        {u"Świadectwa", {u"Edytuj wybrane świadectwo / dokument", u"Drukuj wybrane świadectwo"}},
        {u"Ustawienia",
         {u"Formatowanie podstawowe ( tylko zmienne )",
          u"Formatowanie zaawansowane ( wszystkie obiekty )", u"Eksportuj ustawienia kalibracji",
          u"Importuj ustawienia kalibracji"}},
        {u"Pomoc",
         {u"O programie", u"Sprawdź czy jest nowa wersja", u"Instrukcja obsługi",
          u"Wyślij wiadomość", u"Logi programu", u"Strona domowa programu"}},
    };
    for (const auto& [title, items] : menus) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromUtf16(title));
        for (const char16_t* item : items)
            menu->addAction(QString::fromUtf16(item));
    }
    auto* tools = window.addToolBar(QStringLiteral("ToolBar1"));
    for (ToolPicture picture :
         {ToolPicture::NewFile, ToolPicture::OpenFile, ToolPicture::Save,
          ToolPicture::SchoolTemplate, ToolPicture::AddStudent, ToolPicture::EditStudent,
          ToolPicture::DeleteStudent, ToolPicture::EditDocument, ToolPicture::Print,
          ToolPicture::Help, ToolPicture::Message}) {
        auto* button = new QToolButton(tools);
        button->setIcon(ownToolIcon(picture));
        button->setAutoRaise(true);
        tools->addWidget(button);
    }
    for (const char* caption : {"Wykresuj puste pola", "Wyłącz kropki", "Ogranicz pola tekstowe"})
        tools->addWidget(new QCheckBox(QString::fromUtf8(caption), tools));
    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(central));
    auto* splitter = new QSplitter(Qt::Horizontal, central);
    auto* tree = new QTreeWidget(splitter);
    tree->setHeaderHidden(true);
    auto* tabs = new QTabWidget(splitter);
    for (const char* caption : {"Strona 1", "Strona 2", "Strona 3"}) {
        auto* scroll = new QScrollArea(tabs);
        scroll->setWidget(new QLabel);
        tabs->addTab(scroll, QString::fromLatin1(caption));
    }
    splitter->setSizes({300, 900});
    layout->addWidget(splitter, 1);
    window.setCentralWidget(central);
    waitForFirstPaint(&window);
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

// The program and the bare window started in turn; the fastest start of each.
void printStartupRatio(const QString& program) {
    double ours = 1e30;
    double bare = 1e30;
    for (int i = 0; i < 9; ++i) {
        ours = std::min(ours, startOnce(program, QStringLiteral("--child")).wallMs);
        bare = std::min(bare, startOnce(program, QStringLiteral("--bare")).wallMs);
    }
    std::printf("startup_to_painted_window fastest %.1f ms, bare window %.1f ms\n", ours, bare);
    std::printf("ratio startup_to_painted_window %.3f\n", ours / bare);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
