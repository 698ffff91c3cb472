// The student tree of a large document: reading the list and building the tree, and switching
// from one student to another (loading the student into every form and drawing the preview).
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/student_tree_widget.h"
#include "store/installed_files.h"
#include "store/sqlite_db.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace morv;

// Writes `count` students into a new document at `path`: one table per student, named "PESEL"
// followed by an eleven-digit number, each holding three 'DANE UCZNIA' rows for surname, first
// name and that number. All the tables are written in one transaction that is committed only at
// the end.
void writeStudents(const QString& path, int count) {
    sql::Db db(path);
    sql::Transaction tx(db);
    for (int i = 0; i < count; ++i) {
        // Adding i to 90000000000 gives each student a distinct eleven-digit number, e.g. i = 5
        // gives 90000000005.
        const QString pesel = QString::number(90000000000LL + i);
        const QString table = sql::quoteIdentifier(QStringLiteral("PESEL") + pesel);
        db.execDML(QStringLiteral("CREATE TABLE ") + table +
                   QStringLiteral(" (id TEXT, comp_name TEXT, value TEXT)"));
        sql::Stmt insert = db.prepare(QStringLiteral("INSERT INTO ") + table +
                                      QStringLiteral(" VALUES ('DANE UCZNIA', ?1, ?2)"));
        // The surname suffix (i * 7919) % count makes the surname order differ from the table
        // order. For count 100, i = 1 gives 19 and i = 2 gives 38. Because 7919 shares no factor
        // with 100 or 1000, each suffix occurs exactly once for those counts.
        insert.bind(1, QStringLiteral("Nazwisko_DATA_EDIT"))
            .bind(2, QStringLiteral("Źdźbło%1").arg((i * 7919) % count))
            .execDML();
        insert.bind(1, QStringLiteral("Imie_DATA_EDIT")).bind(2, QStringLiteral("Łucja")).execDML();
        insert.bind(1, QStringLiteral("NrPesel_DATA_EDIT")).bind(2, pesel).execDML();
    }
    tx.commit();
}

// Bundles a temporary environment, scripted dialogs and the program's windows, with a generated
// document of `students` students already opened in the main window. All members are built before
// the constructor body runs, so `env` can already give the document's path.
struct Document {
    explicit Document(int students) {
        ErrorStream es;
        bFunCheckDirFiles(es);
        path = env.path(QStringLiteral("bench.sqmorv"));
        writeStudents(path, students);
        // Opening the document here fills the student tree before any timed loop begins.
        window().bFunWczytajPlikSwiadectw(path);
    }
    TFGlowna& window() { return windows.FGlowna(); }

    test::TempEnv env{true};
    test::ScriptedDialogs dialogs;
    ProgramWindows windows;
    QString path;
};

void BM_ReloadStudentList(benchmark::State& state) {
    Document doc(static_cast<int>(state.range(0)));
    for (auto _ : state)
        doc.window().bFunReloadStudentList();
    // Each iteration handles every student of the document, so the report shows students per
    // second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReloadStudentList)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_BuildStudentTree(benchmark::State& state) {
    Document doc(static_cast<int>(state.range(0)));
    for (auto _ : state)
        doc.window().vFunBuildStudentTree();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildStudentTree)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SwitchStudent(benchmark::State& state) {
    // With 1000 students, (i * 37) % 1000 visits every top-level item once per 1000 steps, because
    // 37 and 1000 share no factor. For example, i = 0, 1, 2 give items 0, 37, 74. Each step
    // selects the first child of that student's item.
    Document doc(1000);
    QTreeWidget* tree = doc.window().TreeView;
    int i = 0;
    for (auto _ : state) {
        // A certificate of another student each time: load plus a preview drawing.
        tree->setCurrentItem(tree->topLevelItem((i++ * 37) % 1000)->child(0));
        // The click handler is called directly, after the current item has been set, as a click on
        // the tree would do.
        doc.window().TreeViewClick();
    }
}
BENCHMARK(BM_SwitchStudent)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Picks the offscreen platform unless the caller chose one. It must be set before QApplication
    // reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before benchmark::Initialize, so Qt takes out the options it recognizes before the
    // benchmark library parses the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
