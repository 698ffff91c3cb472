// The first click on each kind of document in the student tree against the clicks after it, as
// the user meets them: a new process opens a document of full students, its window stands and
// the program is left waiting for two seconds (what it prepares while the user looks, it has
// prepared by then); then each of the 15 documents under a student is clicked once, and again on
// the three students after that one, each until its preview is painted (every click reads a
// student other than the one before it). A click is the user's mouse click on the document's row
// on screen: the student is opened in the tree and the row scrolled into view before it, as the
// user does, untimed. Sizes 10, 100, 1,000 and 5,000 students; every size is started five
// times. A process's later click of a kind is the median of its three; each click keeps the
// median of the processes (the fastest would hide a stall only some processes meet). Prints
// each kind's first and later click, "ratio first_vs_later_click-<students>", the largest
// first ÷ later of the kinds (each the ratio of the medians), and "ratio
// session_first_vs_later_click-<students>", the session's first click (the first kind's) ÷ its
// later clicks, the median of the processes' ratios. The window thread's CPU time of each click
// gives "ratio first_vs_later_click-<students>-cpu" beside the first.
//   MORV_BENCH_LARGEST=1000        leaves out the 5,000-student document
//   first_click_bench --child <n>  one process; prints "kind <k> first <ms> later <ms> cpu <ms>
//                                  <ms>"
#include "child_process.h"
#include "median.h"

#include "layouts/document_catalogue.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using namespace morv;
using namespace morv::bench;

int runChild(int students) {
    OpenDocument& doc = documentOf(students);
    {
        // The loop waits for events as the program's own does.
        QEventLoop waiting;
        QTimer::singleShot(2000, &waiting, &QEventLoop::quit);
        waiting.exec();
    }
    const int kinds = int(layouts::treeDocumentKinds().size());
    for (int k = 0; k < kinds; ++k) {
        const int student = 1 + 4 * k;
        const double first = doc.timedClick(student, k);
        const double firstCpu = doc.lastClickCpuMs;
        std::vector<double> later;
        std::vector<double> laterCpu;
        for (int i = 1; i <= 3; ++i) {
            later.push_back(doc.timedClick(student + i, k));
            laterCpu.push_back(doc.lastClickCpuMs);
        }
        std::printf("kind %d first %.2f later %.2f cpu %.2f %.2f\n", k, first, median(later),
                    firstCpu, median(laterCpu));
        std::fflush(stdout);
    }
    releaseDocument();
    return 0;
}

// One child process per round; for each kind the median of the processes' first and later
// clicks.
void measure(int students) {
    std::map<int, std::pair<std::vector<double>, std::vector<double>>> clicks; // kind -> times
    std::map<int, std::pair<std::vector<double>, std::vector<double>>> cpu;    // the same on CPU
    for (int round = 0; round < 5; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QString::number(students)});
        while (child.waitForReadyRead(600000) || child.canReadLine()) {
            if (!child.canReadLine())
                continue;
            int kind = 0;
            double first = 0, later = 0, firstCpu = 0, laterCpu = 0;
            if (std::sscanf(child.readLine().constData(), "kind %d first %lf later %lf cpu %lf %lf",
                            &kind, &first, &later, &firstCpu, &laterCpu) != 5 ||
                first <= 0 || later <= 0)
                continue;
            clicks[kind].first.push_back(first);
            clicks[kind].second.push_back(later);
            cpu[kind].first.push_back(firstCpu);
            cpu[kind].second.push_back(laterCpu);
        }
        child.waitForFinished(600000);
    }
    const QList<layouts::DocumentKind> kinds = layouts::treeDocumentKinds();
    double worst = 0;
    double worstCpu = 0;
    for (const auto& [kind, times] : cpu)
        if (median(times.second) > 0)
            worstCpu = std::max(worstCpu, median(times.first) / median(times.second));
    for (const auto& [kind, times] : clicks) {
        const double first = median(times.first);
        const double later = median(times.second);
        std::printf("first_click-%d %-40s first %7.2f ms later %7.2f ms (processes:", students,
                    qPrintable(kinds.value(kind).form ? kinds[kind].form->label : QString()), first,
                    later);
        for (std::size_t i = 0; i < times.first.size(); ++i)
            std::printf(" %.1f/%.1f", times.first[i], times.second[i]);
        std::printf(")\n");
        worst = std::max(worst, first / later);
    }
    std::printf("ratio first_vs_later_click-%d %.3f\n", students, worst);
    std::printf("ratio first_vs_later_click-%d-cpu %.3f\n", students, worstCpu);
    if (clicks.count(0)) {
        std::vector<double> session;
        for (std::size_t i = 0; i < clicks[0].first.size(); ++i)
            session.push_back(clicks[0].first[i] / clicks[0].second[i]);
        std::printf("ratio session_first_vs_later_click-%d %.3f\n", students, median(session));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    return childProcessMain(argc, argv, runChild, [] {
        for (int n : sizes())
            measure(n);
    });
}
