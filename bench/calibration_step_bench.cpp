// One arrow-key step of the calibration editor on the installed "klasa1_3a" layout, as a user
// holding the key waits for it: the row written to the per-user calibration file, the table
// read again, the pages drawn and the main window's preview painted, with the real windows.
// Its floor: the same row written into an identical file on a connection already open, and
// one preview render of the same form, painted ("ratio calibration-step-vs-write-and-preview").
//   calibration_step_bench                 runs the benchmark (report the median)
//   calibration_step_bench --png=<folder>  writes the main window with the editor beside it,
//                                          at 1366 x 768, to look at
#include "app/main_window.h"
#include "app/program_windows.h"
#include "bench_main.h"
#include "bench_ratio.h"
#include "open_document.h"
#include "platform/file_ops.h"
#include "render/calibration_editor.h"
#include "store/calib_store.h"
#include "store/installed_files.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include <memory>

using namespace morv;

namespace {

struct OpenEditor {
    test::TempEnv env{true};
    test::ScriptedDialogs dialogs;
    std::unique_ptr<ProgramWindows> windows;
    std::unique_ptr<bench::PaintCounter> previewPaints;
    // The floor writes into a copy of the calibration beside it, on one connection with its
    // statement prepared: the step's write without anything around it, and the file the
    // preview draws from left as the step left it.
    std::unique_ptr<sql::Db> floorFile;
    std::unique_ptr<sql::Stmt> floorUpdate;

    OpenEditor() {
        ErrorStream es;
        bFunCheckDirFiles(es);
        windows = std::make_unique<ProgramWindows>();
        windows->FGlowna().resize(1366, 768);
        windows->FGlowna().show();
        // As the menu command opens it, without waiting in a modal loop.
        windows->FGlowna().renderContext.formatting = true;
        render::TFKalibracja& e = editor();
        e.bAllObjects = false;
        e.setWindowTitle(QStringLiteral("Formatowanie podstawowe"));
        e.show();
        choose(e.TypRovedovuraComboBox, QStringLiteral("klasa1_3a"));
        e.TypRovedovuraComboBoxChange();
        choose(e.VariableComboBox, QStringLiteral("ZMIENNA_ImieNazwisko_STR1_DATA_EDIT"));
        e.VariableComboBoxChange();
        previewPaints =
            std::make_unique<bench::PaintCounter>(bench::previewImage(windows->FGlowna()));
        const QString calib = strFunGetCalibFilePath(es, false);
        const QString copy = calib + QStringLiteral(".floor");
        fileops::copyFile(calib, copy, false);
        floorFile = std::make_unique<sql::Db>(copy, sql::Db::Mode::ReadWrite);
        floorUpdate = std::make_unique<sql::Stmt>(
            *floorFile, QStringLiteral("UPDATE klasa1_3a SET x1 = x1 + ?1, x2 = x2 + ?1 "
                                       "WHERE name = ?2"));
        bench::settle();
    }
    ~OpenEditor() {
        floorUpdate.reset();
        floorFile.reset();
        windows->FGlowna().bCloseNoAsk = true;
    }

    render::TFKalibracja& editor() { return windows->FKalibracja(); }
    static void choose(QComboBox* box, const QString& text) {
        const int index = box->findText(text);
        box->setCurrentIndex(index >= 0 ? index : 0);
    }
};

std::unique_ptr<OpenEditor> g_editor;
OpenEditor& openEditor() {
    if (!g_editor)
        g_editor = std::make_unique<OpenEditor>();
    return *g_editor;
}

// Back and forth, so the box stays where it was.
int g_key = Qt::Key_Right;
int g_floorStep = +1;

// The step as the user waits for it: from the key until the preview is painted.
bool arrowStep() {
    OpenEditor& o = openEditor();
    const int before = o.previewPaints->paints;
    o.editor().X1EditKeyDown(g_key);
    g_key = g_key == Qt::Key_Right ? Qt::Key_Left : Qt::Key_Right;
    return bench::waitForPaint(*o.previewPaints, before) && o.dialogs.messages.isEmpty();
}

// The floor of a step: the chosen row written (on an open connection, into a file like the
// calibration), and one preview render of the form the preview shows, served until painted.
bool floorStep() {
    OpenEditor& o = openEditor();
    TFGlowna& main = o.windows->FGlowna();
    o.floorUpdate->bind(1, g_floorStep).bind(2, o.editor().VariableComboBox->currentText());
    g_floorStep = -g_floorStep;
    const bool written = o.floorUpdate->execDML() > 0;
    const int before = o.previewPaints->paints;
    const bool drawn = main.renderService().vFunRenderDocument(
        o.windows->documentForm(QStringLiteral("TFKlasa1a")), RenderMode::Preview, 4, 3);
    return written && drawn && bench::waitForPaint(*o.previewPaints, before);
}

void BM_CalibrationArrowStep(benchmark::State& state) {
    openEditor(); // opened before the timing
    for (auto _ : state)
        if (!arrowStep()) {
            state.SkipWithError("the step failed or the preview was not painted");
            return;
        }
}
BENCHMARK(BM_CalibrationArrowStep)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_CalibrationStepFloor(benchmark::State& state) {
    openEditor();
    for (auto _ : state)
        if (!floorStep()) {
            state.SkipWithError("the floor's write, render or paint failed");
            return;
        }
}
BENCHMARK(BM_CalibrationStepFloor)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

bool writeScreens(const QString& folder) {
    OpenEditor& o = openEditor();
    o.editor().X1EditKeyDown(Qt::Key_Right);
    QPixmap screen(1366, 768);
    screen.fill(Qt::darkGray);
    QPainter p(&screen);
    o.windows->FGlowna().render(&p);
    p.translate(o.editor().pos().x(), std::min(o.editor().pos().y(), 768 - o.editor().height()));
    o.editor().render(&p);
    p.end();
    return screen.save(folder + QStringLiteral("/calibration_editor.png")) &&
           o.editor().grab().save(folder + QStringLiteral("/calibration_editor_dialog.png"));
}

} // namespace

int main(int argc, char** argv) {
    return morv::bench::runBenchmarksOrPng(argc, argv, writeScreens, [] { g_editor.reset(); },
                                           {{"calibration-step-vs-write-and-preview",
                                             {},
                                             [] { arrowStep(); },
                                             [] { floorStep(); },
                                             40}});
}
