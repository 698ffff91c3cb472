// Creating every data form and walking a full student through them: the save walk (rows out
// of all forms), the load walk (rows into all forms) and a whole save into the working copy,
// and the start-up to a painted main window with every form created. The forms carry as many
// stored controls as the registry table declares for each of them. Where a benchmark takes an
// argument, 0 puts plain forms without controls in the place of the older record sheet's pages
// 2 to 7 (as before they were built) and 1 builds them.
#include "app/main_window.h"
#include "app/student_dialog.h"
#include "app/student_io.h"
#include "app/wait_window.h"
#include "forms/form_builder.h"
#include "forms/form_registry.h"
#include "forms/older_sheet_form.h"
#include "forms/student_fields.h"
#include "platform/dialogs.h"
#include "store/document_store.h"
#include "store/paths.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

using namespace morv;
using namespace morv::forms;

namespace {

const QStringList kScale = {QStringLiteral("celujący"),       QStringLiteral("bardzo dobry"),
                            QStringLiteral("dobry"),          QStringLiteral("dostateczny"),
                            QStringLiteral("dopuszczający"),  QStringLiteral("niedostateczny"),
                            QStringLiteral("zwolniony"),      QStringLiteral("zwolniona"),
                            QStringLiteral("wzorowe"),        QStringLiteral("bardzo dobre"),
                            QStringLiteral("dobre"),          QStringLiteral("poprawne"),
                            QStringLiteral("nieodpowiednie"), QStringLiteral("naganne")};

class SizedForm : public DocumentForm {
public:
    explicit SizedForm(const FormInfo& info) : DocumentForm(info) {
        FormBuilder b(*this);
        for (int i = 0; i < info.edits; ++i)
            b.edit(QStringLiteral("ZMIENNA_E%1_DATA_EDIT").arg(i), 43);
        for (int i = 0; i < info.combos; ++i)
            b.combo(QStringLiteral("ZMIENNA_C%1_DATA_COMBOBOX").arg(i), kScale, 31);
        for (int i = 0; i < info.memos; ++i)
            b.memo(QStringLiteral("ZMIENNA_M%1_DATA_MEMO").arg(i));
    }
};

FormFactories sizedFactories(bool withOlderPages = true) {
    FormFactories f = applicationFormFactories();
    if (!withOlderPages) {
        for (const auto& [name, factory] : olderSheetFactories())
            f[name] = [](const FormInfo& i) { return std::make_unique<DocumentForm>(i); };
    }
    for (const FormInfo& info : formTable()) {
        if (!f.count(info.className))
            f[info.className] = [](const FormInfo& i) { return std::make_unique<SizedForm>(i); };
    }
    return f;
}

// Every stored control of every form holds a text; every memo three lines.
void fillStudent(const FormRegistry& forms) {
    for (DocumentForm* f : forms.walk()) {
        for (const FormControl& c : f->controls()) {
            if (c.memo())
                f->setText(c.name, QStringLiteral("pierwsza linia\ndruga linia\ntrzecia linia"));
            else if (c.stored())
                f->setText(c.name, QStringLiteral("bardzo dobry"));
        }
    }
    forms.studentForm().setText(student::kNrPesel, QStringLiteral("12345678901"));
}

void BM_CreateAllForms(benchmark::State& state) {
    const FormFactories factories = sizedFactories(state.range(0) != 0);
    for (auto _ : state) {
        {
            FormRegistry forms(factories);
            benchmark::DoNotOptimize(&forms);
            // The message loop would serve the events the new widgets posted.
            QCoreApplication::sendPostedEvents();
        }
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateAllForms)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the user waits for at start-up: the main window and every form created, the main window
// shown and painted.
void BM_StartUpToPaintedWindow(benchmark::State& state) {
    test::TempEnv env;
    test::ScriptedDialogs dialogs;
    const FormFactories factories = sizedFactories(state.range(0) != 0);
    for (auto _ : state) {
        {
            TFGlowna main;
            main.bCloseNoAsk = true;
            FormRegistry forms(factories);
            main.show();
            QCoreApplication::processEvents();
            main.repaint();
            benchmark::DoNotOptimize(&forms);
        }
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToPaintedWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveWalk(benchmark::State& state) {
    FormRegistry forms(sizedFactories(state.range(0) != 0));
    fillStudent(forms);
    CertDataList rows;
    for (auto _ : state) {
        rows.clear();
        forms.collectStudent(rows);
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_SaveWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadWalk(benchmark::State& state) {
    FormRegistry forms(sizedFactories(state.range(0) != 0));
    fillStudent(forms);
    CertDataList rows;
    forms.collectStudent(rows);
    QCoreApplication::sendPostedEvents();
    for (auto _ : state) {
        forms.loadStudent(rows);
        QCoreApplication::sendPostedEvents();
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_LoadWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The save of a form's OK: the walk plus the one-transaction replace of the student's table.
void BM_SaveStudentToWorkingCopy(benchmark::State& state) {
    test::TempEnv env;
    test::ScriptedDialogs dialogs;
    FormRegistry forms(sizedFactories());
    fillStudent(forms);
    ErrorStream es;
    CertDataList list;
    TFWait wait;
    StudentIo io(es, list, forms, wait);
    iFunCheckIsStudentExists(es, strFunGetTmpFilePath(es), QStringLiteral("x"), true);
    for (auto _ : state) {
        if (!io.bFunSaveCurrentStudent())
            state.SkipWithError("save failed");
    }
    state.counters["rows"] = double(list.size());
}
BENCHMARK(BM_SaveStudentToWorkingCopy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS: %.1f MiB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
