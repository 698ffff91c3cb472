#pragma once
// The program as the user has it: every window and data form created, the main window shown at
// 1366 x 768 on a per-user folder with the installed data, and a document of full students
// opened. Waits for the screen to be painted the way the message loop does it.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/student_tree_widget.h"
#include "forms/form_registry.h"
#include "realistic_document.h"
#include "store/installed_files.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <time.h>

namespace morv::bench {

// Counts the paint events one widget receives.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Serves the message loop until `counter` has seen a new paint (at most two seconds).
inline bool waitForPaint(PaintCounter& counter, int before) {
    QElapsedTimer t;
    t.start();
    while (counter.paints == before && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return counter.paints != before;
}

// Serves everything the message loop has queued.
inline void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// The main window's preview picture and student tree, found by their object names.
inline QLabel* previewImage(TFGlowna& w) {
    return w.findChild<QLabel*>(QStringLiteral("Image1"));
}
inline QTreeWidget* studentTree(TFGlowna& w) {
    return w.findChild<QTreeWidget*>(QStringLiteral("TreeView"));
}

struct OpenDocument {
    test::TempEnv env{true};
    test::ScriptedDialogs dialogs;
    ProgramWindows windows;
    PaintCounter previewPaints{previewImage(windows.FGlowna())};
    PaintCounter treePaints{studentTree(windows.FGlowna())->viewport()};
    int students = 0;

    explicit OpenDocument(const QString& document) {
        ErrorStream es;
        bFunCheckDirFiles(es);
        TFGlowna& w = main();
        w.renderService().vFunGraphicCreatePages(w.ErrorStream);
        w.resize(1366, 768);
        w.show();
        settle();
        // The forms the program creates once its window stands, as a user finds them a moment
        // after the start.
        while (windows.forms().creationOrder().size() < forms::kFormCount)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!open(document))
            std::abort();
        students = studentTree(w)->topLevelItemCount();
        settle();
    }
    TFGlowna& main() { return windows.FGlowna(); }
    QTreeWidget& tree() { return *studentTree(main()); }

    // Opens the document as the user does, through "Otwórz plik" and its file dialog, so that
    // what the program does after an open (its idle steps among it) is done here too.
    // What the benchmark changed before is not kept: the user answers Nie to saving it.
    bool open(const QString& document) {
        if (main().session().isModified())
            dialogs.answers.push_back(MsgResult::No);
        dialogs.fileAnswers.push_back(document);
        main().menuBar()->findChild<QAction*>(QStringLiteral("Otwrzplik1"))->trigger();
        return main().session().path() == document;
    }

    // What the user does before clicking a document of a student: the student opened in the
    // tree and the document scrolled into view, served until the tree is painted.
    QTreeWidgetItem* showDocument(int index, int child = 0) {
        QTreeWidgetItem* item = tree().topLevelItem(index % students)->child(child);
        const int before = treePaints.paints;
        item->parent()->setExpanded(true);
        tree().scrollToItem(item);
        waitForPaint(treePaints, before);
        settle();
        return item;
    }
    // The user's mouse click on a document row on screen, served until the preview is painted.
    bool clickShownDocument(QTreeWidgetItem* item) {
        QWidget* viewport = tree().viewport();
        const QPoint at = tree().visualItemRect(item).center();
        const int before = previewPaints.paints;
        for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                            std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
            QMouseEvent e(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &e);
        }
        return waitForPaint(previewPaints, before);
    }

    // The click on the `child`-th document of student `index` as the user makes it (the row shown
    // first, untimed): the milliseconds until the preview is painted, -1 when it is not.
    // The window thread's CPU time of that click is kept in lastClickCpuMs.
    double timedClick(int index, int child = 0) {
        QTreeWidgetItem* item = showDocument(index, child);
        QElapsedTimer clock;
        const double cpu = cpuMs();
        clock.start();
        const bool painted = clickShownDocument(item);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        lastClickCpuMs = cpuMs() - cpu;
        return painted ? ms : -1;
    }
    double lastClickCpuMs = 0;
    // The CPU time the calling thread has used, in milliseconds.
    static double cpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }

    // The user's click on the `child`-th document of student `index` (0: the class-1
    // certificate), served until the preview is painted.
    bool clickDocument(int index, int child = 0) {
        QTreeWidgetItem* item = tree().topLevelItem(index % students)->child(child);
        const int before = previewPaints.paints;
        tree().setCurrentItem(item);
        Q_EMIT tree().itemClicked(item, 0);
        return waitForPaint(previewPaints, before);
    }
};

// The document sizes measured: 10, 100, 1,000 and 5,000 students, without those above
// $MORV_BENCH_LARGEST when it is set.
inline QList<int> sizes() {
    const int largest = qEnvironmentVariableIntValue("MORV_BENCH_LARGEST");
    QList<int> out = {10, 100, 1000, 5000};
    if (largest > 0)
        out.removeIf([&](int n) { return n > largest; });
    return out;
}

// The peak resident memory of the process since the last resetPeakMemory() (Linux: VmHWM).
inline double peakMemoryMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
// The peak becomes the present resident memory, after what was freed is given back.
inline void resetPeakMemory() {
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// One open document at a time (opening 5,000 students takes a while), released before the
// application object goes. Each document's peak memory (from its opening until it is released,
// the windows and forms included) is printed as "peak-memory <students> students <MiB> MiB".
inline std::unique_ptr<OpenDocument>& openDocumentSlot() {
    static std::unique_ptr<OpenDocument> doc;
    return doc;
}
inline void releaseDocument() {
    std::unique_ptr<OpenDocument>& doc = openDocumentSlot();
    if (!doc)
        return;
    std::printf("peak-memory %d students %.1f MiB\n", doc->students, peakMemoryMiB());
    std::fflush(stdout);
    doc.reset();
    resetPeakMemory();
}
inline OpenDocument& documentOf(int students) {
    std::unique_ptr<OpenDocument>& doc = openDocumentSlot();
    if (!doc || doc->students != students) {
        releaseDocument();
        // Generated (when not in the cache) before the peak is taken from here on.
        const QString file = realisticDocument(students, sizes());
        resetPeakMemory();
        doc = std::make_unique<OpenDocument>(file);
    }
    return *doc;
}

// A benchmark function under its name, for registering one per document size.
struct Named {
    const char* name;
    void (*fn)(benchmark::State&);
};

// Registers every benchmark once per document size, reported as medians of five repetitions.
inline void registerPerSize(std::initializer_list<Named> benches) {
    for (int n : sizes())
        for (const Named& b : benches)
            benchmark::RegisterBenchmark(b.name, b.fn)
                ->Arg(n)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
}

} // namespace morv::bench
