// The first click on each kind of document in the student tree against the clicks after it, as
// the user meets them: a new process opens a document of full students, its window stands and
// the program is left waiting for two seconds (what it prepares while the user looks, it has
// prepared by then); then each of the 15 documents under a student is clicked once, and again on
// the three students after that one, each until its preview is painted (every click reads a
// student other than the one before it). Sizes 10, 100, 1,000 and 5,000
// students; every size is started three times and each click keeps its fastest time. Prints each
// kind's first and later click and "ratio first_vs_later_click-<students>", the largest first ÷
// later of the kinds.
//   MORV_BENCH_LARGEST=1000        leaves out the 5,000-student document
//   first_click_bench --child <n>  one process; prints "kind <k> first <ms> later <ms>"
#include "child_process.h"

#include "layouts/document_catalogue.h"

#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

using namespace morv;
using namespace morv::bench;

double timedClick(OpenDocument& doc, int student, int child) {
    QElapsedTimer clock;
    clock.start();
    if (!doc.clickDocument(student, child))
        return 0;
    return double(clock.nsecsElapsed()) / 1e6;
}

int runChild(int students) {
    OpenDocument& doc = documentOf(students);
    QElapsedTimer waiting;
    waiting.start();
    while (waiting.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const int kinds = int(layouts::treeDocumentKinds().size());
    for (int k = 0; k < kinds; ++k) {
        const int student = 1 + 4 * k;
        const double first = timedClick(doc, student, k);
        double later = 1e30;
        for (int i = 1; i <= 3; ++i)
            later = std::min(later, timedClick(doc, student + i, k));
        std::printf("kind %d first %.2f later %.2f\n", k, first, later);
        std::fflush(stdout);
    }
    releaseDocument();
    return 0;
}

// One child process per round; for each kind its fastest first and fastest later click.
void measure(int students) {
    std::map<int, std::pair<double, double>> best; // kind -> (first, later)
    for (int round = 0; round < 3; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QString::number(students)});
        while (child.waitForReadyRead(600000) || child.canReadLine()) {
            if (!child.canReadLine())
                continue;
            int kind = 0;
            double first = 0, later = 0;
            if (std::sscanf(child.readLine().constData(), "kind %d first %lf later %lf", &kind,
                            &first, &later) != 3 ||
                first <= 0 || later <= 0)
                continue;
            auto [it, fresh] = best.try_emplace(kind, first, later);
            if (!fresh)
                it->second = {std::min(it->second.first, first),
                              std::min(it->second.second, later)};
        }
        child.waitForFinished(600000);
    }
    const QList<layouts::DocumentKind> kinds = layouts::treeDocumentKinds();
    double worst = 0;
    for (const auto& [kind, times] : best) {
        std::printf("first_click-%d %-40s first %7.2f ms later %7.2f ms\n", students,
                    qPrintable(kinds.value(kind).form ? kinds[kind].form->label : QString()),
                    times.first, times.second);
        worst = std::max(worst, times.first / times.second);
    }
    std::printf("ratio first_vs_later_click-%d %.3f\n", students, worst);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    return childProcessMain(argc, argv, runChild, [] {
        for (int n : sizes())
            measure(n);
    });
}
