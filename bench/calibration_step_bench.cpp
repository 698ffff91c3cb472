// One arrow-key step of the calibration editor on the installed "klasa1_3a" layout, as a user
// holding the key waits for it: the row written to the per-user calibration file, the table
// read again and the three pages drawn into the main window's preview, with the real windows.
//   calibration_step_bench                 runs the benchmark (report the median)
//   calibration_step_bench --png=<folder>  writes the main window with the editor beside it,
//                                          at 1366 x 768, to look at
#include "app/main_window.h"
#include "app/program_windows.h"
#include "bench_main.h"
#include "render/calibration_editor.h"
#include "store/installed_files.h"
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

    OpenEditor() {
        ErrorStream es;
        bFunCheckDirFiles(es);
        windows = std::make_unique<ProgramWindows>();
        windows->FGlowna().resize(1366, 768);
        windows->FGlowna().show();
        // As the menu command opens it, without waiting in a modal loop.
        windows->FGlowna().bFormatting = true;
        render::TFKalibracja& e = editor();
        e.bAllObjects = false;
        e.setWindowTitle(QStringLiteral("Formatowanie podstawowe"));
        e.show();
        choose(e.TypRovedovuraComboBox, QStringLiteral("klasa1_3a"));
        e.TypRovedovuraComboBoxChange();
        choose(e.VariableComboBox, QStringLiteral("ZMIENNA_ImieNazwisko_STR1_DATA_EDIT"));
        e.VariableComboBoxChange();
    }
    ~OpenEditor() { windows->FGlowna().bCloseNoAsk = true; }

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

void BM_CalibrationArrowStep(benchmark::State& state) {
    render::TFKalibracja& e = openEditor().editor();
    int key = Qt::Key_Right;
    for (auto _ : state) {
        e.X1EditKeyDown(key);
        // Back and forth, so the box stays where it was.
        key = key == Qt::Key_Right ? Qt::Key_Left : Qt::Key_Right;
    }
    if (!openEditor().dialogs.messages.isEmpty())
        state.SkipWithError("the editor reported a failure");
}
BENCHMARK(BM_CalibrationArrowStep)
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
    return morv::bench::runBenchmarksOrPng(argc, argv, writeScreens, [] { g_editor.reset(); });
}
