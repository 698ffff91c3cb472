// Start-up of the installed program as the user waits for it: build/bin/morvaldin started as a
// new process, timed from the start of the process until the main window's first frame is
// painted (run with MORVALDIN_EXIT_AFTER_FIRST_PAINT, the program then says so and quits).
// Without a document, and with a document of 1,000 full students named on the command line,
// which is opened before the window shows. The per-user folder is made by a first start before
// the rounds; every round starts as after a run that left nothing behind (no working copy, no
// backups), and the program reads its installed data from build/share/morvaldin. The reference
// is a bare Qt window (bare_window.h) started the same way: a new process of this benchmark's
// own binary, timed from its start until its first frame is painted; for the document case it
// first does the same work with the document as the program: it copies it beside the
// per-user folder as the program copies its working copy, and lists its students in its tree.
// The program and the bare window are started in turn and the medians of their starts give
// "ratio program_start_to_painted_window-no_document" (and "-students_1000").
// After a killed run (a power cut), with the working copy of a document of 1,000 and 5,000 full
// students left behind without the mark of a proper end: the program puts it into the backups
// and paints its window; the reference moves the same file into the backup folder (one rename)
// and paints the bare window: "ratio program_start_after_killed_run-students_<n>". The file is
// put in place before each start, untimed.
//   program_startup_bench                     the benchmark: median of the rounds, each
//                                             reporting the peak resident memory of its
//                                             process, then the ratios
//   program_startup_bench --bare [document]   the bare window; prints "painted <peak MiB>"
//   program_startup_bench --bare --leftover <file>
//                                             the bare window after moving the file into the
//                                             backup folder beside it
//   MORV_BENCH_LARGEST=1000                   leaves out the 5,000-student document
#include "bare_window.h"
#include "median.h"
#include "offscreen.h"
#include "realistic_document.h"
#include "store_bench_data.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace morv;

struct Started {
    double ms = 0;
    double peakMiB = 0;
};

class Program {
public:
    Program() {
        m_env.insert(QStringLiteral("MORVALDIN_DATA_ROOT"), m_root.path());
        m_env.insert(QStringLiteral("MORVALDIN_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
        // No update server answers here: the start-up check fails at once and silently.
        m_env.insert(QStringLiteral("MORVALDIN_UPDATE_URL"), QStringLiteral("http://127.0.0.1:9/"));
        m_env.remove(QStringLiteral("MORVALDIN_PROGRAM_DIR"));
        if (!m_env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        start({}); // makes the per-user folder
    }

    // One start with `arguments`; a start that did not paint gives 0 ms.
    Started start(const QStringList& arguments) {
        leaveNothingBehind();
        return startProcess(QStringLiteral(MORV_PROGRAM), arguments);
    }
    // The bare window, started the same way with the same arguments.
    Started startBare(const QStringList& arguments) {
        return startProcess(QCoreApplication::applicationFilePath(),
                            QStringList{QStringLiteral("--bare")} + arguments);
    }
    // One start after a run killed with `document` open: its working copy left behind.
    Started startAfterKill(const QString& document) {
        leaveNothingBehind();
        if (!leaveWorkingCopy(document))
            return {};
        return startProcess(QStringLiteral(MORV_PROGRAM), {});
    }
    // The bare window after moving the same leftover into the backup folder.
    Started startBareAfterKill(const QString& document) {
        leaveNothingBehind();
        if (!leaveWorkingCopy(document))
            return {};
        return startProcess(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--bare"), QStringLiteral("--leftover"), workingCopy()});
    }

private:
    Started startProcess(const QString& program, const QStringList& arguments) {
        QProcess child;
        child.setProcessEnvironment(m_env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer wall;
        wall.start();
        child.start(program, arguments);
        Started r;
        while (child.waitForReadyRead(60000) || child.canReadLine()) {
            if (!child.canReadLine())
                continue;
            const QByteArray line = child.readLine();
            if (line.startsWith("painted")) {
                r.ms = double(wall.nsecsElapsed()) / 1e6;
                std::sscanf(line.constData(), "painted %lf", &r.peakMiB);
                break;
            }
        }
        child.waitForFinished(60000);
        return r;
    }

    // The working copy of the per-user folder (made by the first start).
    QString workingCopy() const {
        const QDir users(m_root.path() + QStringLiteral("/Kweron-Morvaldin"));
        const QStringList names = users.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return names.isEmpty() ? QString()
                               : users.filePath(names.first()) + QStringLiteral("/data_tmp.tmp");
    }
    // The document as the working copy of a run that was killed (no mark of a proper end).
    bool leaveWorkingCopy(const QString& document) const {
        const QString tmp = workingCopy();
        return !tmp.isEmpty() && bench::copyAsCp(document, tmp);
    }

    void leaveNothingBehind() const {
        const QDir users(m_root.path() + QStringLiteral("/Kweron-Morvaldin"));
        for (const QString& user : users.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString dir = users.filePath(user);
            QFile::remove(dir + QStringLiteral("/data_tmp.tmp"));
            QFile::remove(dir + QStringLiteral("/data_tmp.tmp.end"));
            QDir backups(dir + QStringLiteral("/backup"));
            for (const QString& f : backups.entryList(QDir::Files))
                backups.remove(f);
        }
    }

    QTemporaryDir m_root{bench::tempTemplate()};
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();
};

void BM_ProgramStartToPaintedWindow(benchmark::State& state, Program* program,
                                    QStringList arguments) {
    Started last;
    for (auto _ : state) {
        last = program->start(arguments);
        if (last.ms <= 0) {
            state.SkipWithError("the program did not paint its window");
            return;
        }
        state.SetIterationTime(last.ms / 1000.0);
    }
    state.counters["peak_MiB"] = last.peakMiB;
}

// The floor of start-up's backup of a leftover: one rename into the backup folder beside it,
// under a name of the backup's kind.
bool moveIntoBackups(const QString& leftover) {
    const QString dir = QFileInfo(leftover).absolutePath() + QStringLiteral("/backup/");
    QDir().mkpath(dir);
    return std::rename(
               QFile::encodeName(leftover).constData(),
               QFile::encodeName(dir + QStringLiteral("2014-03-07_090503.sqmorv")).constData()) ==
           0;
}

// The bare window in this process, as the program shows its main window, with the document
// named after "--bare" opened first (or the leftover after "--leftover" moved into the backups);
// says "painted <peak resident MiB>" once it is painted, as the program does.
int runBare(int argc, char** argv, int at) {
    QApplication app(argc, argv);
    QMainWindow window;
    if (at + 2 < argc && std::strcmp(argv[at + 1], "--leftover") == 0 &&
        !moveIntoBackups(QFile::decodeName(argv[at + 2])))
        return 1;
    QTreeWidget* tree = bench::buildBareWindow(window);
    if (at + 1 < argc && std::strcmp(argv[at + 1], "--leftover") != 0 &&
        !bench::openBareDocument(
            QFile::decodeName(argv[at + 1]),
            qEnvironmentVariable("MORVALDIN_DATA_ROOT") + QStringLiteral("/bare_copy.tmp"), tree))
        return 1;
    bench::waitForFirstPaint(&window);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("painted %.1f\n", double(usage.ru_maxrss) / 1024.0);
    std::fflush(stdout);
    return 0;
}

// The program and the bare window started in turn; the median start of each.
void printRatio(Program& program, const char* name, const QStringList& arguments) {
    std::vector<double> ours;
    std::vector<double> bare;
    for (int i = 0; i < 9; ++i) {
        const Started o = program.start(arguments);
        const Started b = program.startBare(arguments);
        if (o.ms > 0)
            ours.push_back(o.ms);
        if (b.ms > 0)
            bare.push_back(b.ms);
    }
    const double o = bench::median(ours);
    const double b = bench::median(bare);
    std::printf("program_start_to_painted_window-%s median %.1f ms, bare window %.1f ms\n", name, o,
                b);
    std::printf("ratio program_start_to_painted_window-%s %.3f\n", name, o / b);
}

// The program and the bare window started in turn after a killed run with `document` open.
void printKilledRunRatio(Program& program, int students, const QString& document, int rounds) {
    std::vector<double> ours;
    std::vector<double> bare;
    for (int i = 0; i < rounds; ++i) {
        const Started o = program.startAfterKill(document);
        const Started b = program.startBareAfterKill(document);
        if (o.ms > 0)
            ours.push_back(o.ms);
        if (b.ms > 0)
            bare.push_back(b.ms);
    }
    const double o = bench::median(ours);
    const double b = bench::median(bare);
    std::printf("program_start_after_killed_run-students_%d median %.1f ms, rename and bare "
                "window %.1f ms\n",
                students, o, b);
    std::printf("ratio program_start_after_killed_run-students_%d %.3f\n", students, o / b);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    morv::bench::drawOffscreenUnlessTold();
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--bare") == 0)
            return runBare(argc, argv, i);
    QApplication app(argc, argv); // the documents are generated through the program's forms
    const int largest = qEnvironmentVariableIntValue("MORV_BENCH_LARGEST");
    const QList<int> killedSizes =
        largest > 0 && largest < 5000 ? QList<int>{1000} : QList<int>{1000, 5000};
    const QString document = bench::realisticDocument(1000, killedSizes);
    Program program;
    for (const auto& [name, arguments] :
         {std::pair{"BM_ProgramStartToPaintedWindow/no_document", QStringList()},
          std::pair{"BM_ProgramStartToPaintedWindow/students_1000", QStringList{document}}})
        benchmark::RegisterBenchmark(name, BM_ProgramStartToPaintedWindow, &program, arguments)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(9)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printRatio(program, "no_document", {});
    printRatio(program, "students_1000", {document});
    // Each start copies the document into place first: at 5,000 students, fewer rounds.
    for (int n : killedSizes)
        printKilledRunRatio(program, n, bench::realisticDocument(n, killedSizes),
                            n >= 5000 ? 5 : 7);
    benchmark::Shutdown();
    return 0;
}
