// Zapisz right after Otwórz plik, while the damage check of the file just opened still runs,
// on documents of 1,000 and 5,000 full students (each written by the program's own save): the
// time from the command until the file is written, against the same file's check alone (the work
// the save must wait for) plus a later Zapisz (once the check has ended), each the median of
// rounds taken in turn: "ratio zapisz_after_open-students_<n>". While the save waits, the window
// is served: the longest round of the message loop that ended before the wait did (a second
// thread posts an event every half millisecond; each event's wait is what a key press would
// have waited then) is printed as "longest-round-while-waiting", and the longest over the whole
// command, the save's own copy of the file included, beside it.
//   MORV_BENCH_LARGEST=1000  leaves out the 5,000-student document
#include "median.h"
#include "offscreen.h"
#include "open_document.h"
#include "round_probe.h"

#include "app/document_check.h"
#include "app/wait_window.h"
#include "platform/file_ops.h"
#include "store/document_store.h"
#include "store_bench_data.h"

#include <QAction>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace morv;
using namespace morv::bench;

// The waits of the events a second thread posts every half millisecond, each with the time it
// was served.
class Rounds final : public QObject {
public:
    struct Served {
        RoundClock::time_point at;
        double waitedMs;
    };
    std::vector<Served> served;

    Rounds() {
        m_poster = std::thread([this] {
            while (!m_stop) {
                QCoreApplication::postEvent(this, new Stamp);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    }
    ~Rounds() override { stop(); }
    void stop() {
        if (m_stop.exchange(true))
            return;
        m_poster.join();
        QCoreApplication::sendPostedEvents(this);
    }
    // The longest wait of the events served before `until`.
    double longestBefore(RoundClock::time_point until) const {
        double longest = 0;
        for (const Served& s : served)
            if (s.at <= until)
                longest = std::max(longest, s.waitedMs);
        return longest;
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        const auto now = RoundClock::now();
        served.push_back(
            {now, std::chrono::duration<double, std::milli>(now - static_cast<Stamp*>(e)->posted)
                      .count()});
        return true;
    }

private:
    class Stamp final : public QEvent {
    public:
        Stamp() : QEvent(QEvent::User), posted(RoundClock::now()) {}
        RoundClock::time_point posted;
    };
    std::atomic<bool> m_stop{false};
    std::thread m_poster;
};

// Notes when the wait window is hidden: the save's wait for the check has ended.
class WaitEnd final : public QObject {
public:
    RoundClock::time_point at{};
    bool hidden = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && !hidden) {
            hidden = true;
            at = RoundClock::now();
        }
        return false;
    }
};

double msSince(RoundClock::time_point start) {
    return std::chrono::duration<double, std::milli>(RoundClock::now() - start).count();
}

// The program with a copy of the document of `students` students open (the copy is what Zapisz
// writes over).
struct Session {
    QTemporaryDir dir{tempTemplate()};
    QString file;
    std::unique_ptr<OpenDocument> doc;

    explicit Session(int students) {
        file = dir.path() + QStringLiteral("/klasa.sqmorv");
        if (fileops::copyFile(realisticDocument(students, sizes()), file, false) != 0)
            std::abort();
        doc = std::make_unique<OpenDocument>(file);
    }
    TFGlowna& main() { return doc->main(); }
    DocumentCheck& check() {
        return *main().findChild<DocumentCheck*>(QStringLiteral("DocumentCheck"));
    }
    void zapisz() { main().findChild<QAction*>(QStringLiteral("Zapisz1"))->trigger(); }
    void openAgain() {
        if (!doc->open(file))
            std::abort();
    }

    struct Timed {
        double ms = 0;
        double longestWhileWaitingMs = 0;
        double longestMs = 0;
    };
    // Otwórz plik, then at once Zapisz.
    Timed zapiszRightAfterOpen() {
        openAgain();
        WaitEnd waitEnd;
        doc->windows.waitWindow().installEventFilter(&waitEnd);
        Rounds rounds;
        const auto start = RoundClock::now();
        zapisz();
        Timed t;
        t.ms = msSince(start);
        rounds.stop();
        doc->windows.waitWindow().removeEventFilter(&waitEnd);
        t.longestWhileWaitingMs =
            waitEnd.hidden ? rounds.longestBefore(waitEnd.at) : 0; // 0: it did not wait
        t.longestMs = rounds.longestBefore(RoundClock::now());
        check().wait();
        settle();
        return t;
    }
    // Otwórz plik, the check let end, then Zapisz.
    double laterZapisz() {
        openAgain();
        check().wait();
        serveUntilSettled(doc->windows, std::chrono::milliseconds(0));
        const auto start = RoundClock::now();
        zapisz();
        return msSince(start);
    }
    // The check of the file alone, as the check's thread runs it.
    double checkAlone() {
        const std::optional<fileops::FileIdentity> identity = fileops::fileIdentity(file);
        std::atomic<bool> stop{false};
        const auto start = RoundClock::now();
        const DamageReport report = documentDamage(file, identity, 3, &stop);
        const double ms = msSince(start);
        if (report.verdict != DamageReport::Verdict::Sound)
            std::abort();
        return ms;
    }
};

void BM_ZapiszRightAfterOpen(benchmark::State& state) {
    Session session(int(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(session.zapiszRightAfterOpen().ms / 1000.0);
}

void printRatio(int students, int rounds) {
    Session session(students);
    std::vector<double> ours;
    std::vector<double> whileWaiting;
    std::vector<double> whole;
    std::vector<double> checks;
    std::vector<double> later;
    for (int i = 0; i < rounds; ++i) {
        const Session::Timed t = session.zapiszRightAfterOpen();
        ours.push_back(t.ms);
        whileWaiting.push_back(t.longestWhileWaitingMs);
        whole.push_back(t.longestMs);
        checks.push_back(session.checkAlone());
        later.push_back(session.laterZapisz());
    }
    const double o = median(ours);
    const double c = median(checks);
    const double l = median(later);
    std::printf("zapisz_after_open-students_%d median %.1f ms; check alone %.1f ms, later Zapisz "
                "%.1f ms\n",
                students, o, c, l);
    std::printf("longest-round-while-waiting zapisz_after_open-students_%d %.1f ms (longest %.1f "
                "ms of %d rounds); over the whole Zapisz, its copy included, %.1f ms\n",
                students, median(whileWaiting),
                *std::max_element(whileWaiting.begin(), whileWaiting.end()), rounds, median(whole));
    std::printf("ratio zapisz_after_open-students_%d %.3f\n", students, o / (c + l));
    std::fflush(stdout);
}

QList<int> measured() {
    QList<int> out;
    for (int n : sizes())
        if (n >= 1000)
            out.append(n);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    for (int n : measured())
        benchmark::RegisterBenchmark("BM_ZapiszRightAfterOpen", BM_ZapiszRightAfterOpen)
            ->Arg(n)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (int n : measured())
        printRatio(n, n >= 5000 ? 3 : 5);
    benchmark::Shutdown();
    return 0;
}
