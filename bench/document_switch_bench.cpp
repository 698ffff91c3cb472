// Switching documents as the user does it, through "Otwórz plik", on documents of full students.
// Each case runs in a new process whose program has its first document open and everything it
// prepares after an open done (the connection opened ahead, a student read through it):
//  - switch <from> <to>: the document of <to> students opened over that of <from>; the open
//    itself, then the message loop served for five seconds after the open returns (and on until
//    every idle step has run): the longest round then, against a frame of a 60 Hz screen (the
//    working copy replaced is freed meanwhile: never on the window's thread), "ratio
//    longest_round_after_open_vs_frame-<from>-<to>" (and on CPU, "..._cpu_round_...");
//  - reopen <n>: after two clicks on students (the session's first click is measured by
//    first_click_bench), the same document of <n> students opened again, and right after the open
//    returns a document of a student clicked (the student opened in the tree and the row on
//    screen first, as the user has it), until its preview is painted; two seconds later the
//    same document of four other students: "ratio click_after_reopen_vs_later-<n>" is the
//    first click ÷ the median of the later ones.
// Each case is started three times; the medians are kept (of a ratio: the median of the
// processes' ratios). The message loop is served as the program's own serves it, waiting for
// events (round_probe.h).
//   MORV_BENCH_LARGEST=1000            leaves out the 5,000-student document
//   document_switch_bench --child switch <from> <to> | reopen <n>   one process
#include "child_process.h"
#include "median.h"
#include "round_probe.h"

#include "store/paths.h"

#include <QFile>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using namespace morv;
using namespace morv::bench;

constexpr auto kWatchAfterOpen = std::chrono::milliseconds(5000);
constexpr auto kLaterPause = std::chrono::milliseconds(2000);

double msSince(RoundClock::time_point start) {
    return std::chrono::duration<double, std::milli>(RoundClock::now() - start).count();
}

// The document of `students` opened and everything the program prepares after it done.
OpenDocument& settledDocument(int students) {
    OpenDocument& doc = documentOf(students);
    serveUntilSettled(doc.windows, std::chrono::milliseconds(0));
    return doc;
}

int runSwitch(int from, int to) {
    const QString target = realisticDocument(to, sizes());
    OpenDocument& doc = settledDocument(from);
    const auto start = RoundClock::now();
    if (!doc.open(target))
        return 1;
    const double openMs = msSince(start);
    const auto opened = RoundClock::now();
    RoundProbe probe;
    serveUntilSettled(doc.windows, kWatchAfterOpen);
    probe.stop();
    std::printf("open %.2f longest %.2f at %.0f cpu %.2f at %.0f\n", openMs, probe.longestMs,
                std::chrono::duration<double, std::milli>(probe.longestAt - opened).count(),
                probe.longestCpuMs,
                std::chrono::duration<double, std::milli>(probe.longestCpuAt - opened).count());
    return 0;
}

int runReopen(int students) {
    OpenDocument& doc = settledDocument(students);
    // The user has worked in the document before: the session's first click is not this one.
    doc.timedClick(100);
    doc.timedClick(200);
    serveUntilSettled(doc.windows, kLaterPause);
    const QString document = doc.main().session().path();
    if (!doc.open(document))
        return 1;
    // The row is on screen before the open: the tree the open rebuilt shows the first students.
    const double first = doc.timedClick(3);
    serveUntilSettled(doc.windows, kLaterPause);
    std::vector<double> later;
    for (int i = 1; i <= 4; ++i)
        later.push_back(doc.timedClick(3 + 7 * i));
    std::printf("first %.2f later %.2f\n", first, median(later));
    return 0;
}

int runChild(int argc, char** argv, int at) {
    if (at + 2 < argc && std::strcmp(argv[at], "switch") == 0)
        return runSwitch(std::atoi(argv[at + 1]), std::atoi(argv[at + 2]));
    if (at + 1 < argc && std::strcmp(argv[at], "reopen") == 0)
        return runReopen(std::atoi(argv[at + 1]));
    return 2;
}

// Three processes of one case; each prints one line of `fields` numbers.
std::vector<std::vector<double>> runProcesses(const QStringList& arguments, const char* format,
                                              int fields) {
    std::vector<std::vector<double>> rows;
    for (int round = 0; round < 3; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    QStringList{QStringLiteral("--child")} + arguments);
        child.waitForFinished(1800000);
        std::vector<double> v(5);
        const QByteArray out = child.readAllStandardOutput();
        const char* line = std::strstr(out.constData(), format[0] == 'o' ? "open " : "first ");
        if (line && std::sscanf(line, format, &v[0], &v[1], &v[2], &v[3], &v[4]) == fields)
            rows.push_back(v);
    }
    return rows;
}

std::vector<double> column(const std::vector<std::vector<double>>& rows, std::size_t i) {
    std::vector<double> out;
    for (const auto& r : rows)
        out.push_back(r[i]);
    return out;
}

void measureSwitch(int from, int to) {
    const auto rows =
        runProcesses({QStringLiteral("switch"), QString::number(from), QString::number(to)},
                     "open %lf longest %lf at %lf cpu %lf at %lf", 5);
    if (rows.empty()) {
        std::printf("switch-%d-%d failed\n", from, to);
        return;
    }
    std::printf("switch-%d-%d open %.1f ms, then longest round %.2f ms, on CPU %.2f ms "
                "(processes:",
                from, to, median(column(rows, 0)), median(column(rows, 1)),
                median(column(rows, 3)));
    for (const auto& r : rows)
        std::printf(" [open %.0f ms, %.1f ms at %.0f ms, CPU %.1f ms at %.0f ms]", r[0], r[1], r[2],
                    r[3], r[4]);
    std::printf(")\nratio longest_round_after_open_vs_frame-%d-%d %.3f\n", from, to,
                median(column(rows, 1)) / kFrameMs);
    std::printf("ratio longest_cpu_round_after_open_vs_frame-%d-%d %.3f\n", from, to,
                median(column(rows, 3)) / kFrameMs);
    std::fflush(stdout);
}

void measureReopen(int students) {
    const auto rows = runProcesses({QStringLiteral("reopen"), QString::number(students)},
                                   "first %lf later %lf", 2);
    if (rows.empty()) {
        std::printf("reopen-%d failed\n", students);
        return;
    }
    std::vector<double> ratios;
    for (const auto& r : rows)
        ratios.push_back(r[0] / r[1]);
    std::printf("reopen-%d first click %.2f ms, later %.2f ms (processes:", students,
                median(column(rows, 0)), median(column(rows, 1)));
    for (const auto& r : rows)
        std::printf(" [%.1f / %.1f ms]", r[0], r[1]);
    std::printf(")\nratio click_after_reopen_vs_later-%d %.3f\n", students, median(ratios));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--child") == 0) {
            const int rc = runChild(argc, argv, i + 1);
            releaseDocument();
            return rc;
        }
    realisticDocument(sizes().first(), sizes());
    const QList<int> all = sizes();
    if (all.contains(5000))
        measureSwitch(5000, 1000);
    measureSwitch(1000, 100);
    measureReopen(1000);
    if (all.contains(5000))
        measureReopen(5000);
    return 0;
}
