// What the pages 2 to 7 of the older record sheet cost the user: the start-up (every form
// created, the main window shown and painted) and the save and load walks of a full student,
// each without the six pages (argument 0: plain forms without controls in their place, as
// before the pages were built) and with them (argument 1).
#include "app/main_window.h"
#include "app/student_dialog.h"
#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "forms/older_sheet_form.h"
#include "forms/student_fields.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace morv;
using namespace morv::forms;

namespace {

FormFactories factories(bool withOlderPages) {
    FormFactories f = applicationFormFactories();
    if (!withOlderPages) {
        for (const auto& [name, factory] : olderSheetFactories())
            f[name] = [](const FormInfo& i) { return std::make_unique<DocumentForm>(i); };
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

void BM_StartUpToPaintedWindow(benchmark::State& state) {
    test::TempEnv env;
    test::ScriptedDialogs dialogs;
    const FormFactories f = factories(state.range(0) != 0);
    for (auto _ : state) {
        {
            TFGlowna main;
            main.bCloseNoAsk = true;
            FormRegistry forms(f);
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
    test::ScriptedDialogs dialogs;
    FormRegistry forms(factories(state.range(0) != 0));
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
    test::ScriptedDialogs dialogs;
    FormRegistry forms(factories(state.range(0) != 0));
    fillStudent(forms);
    CertDataList rows;
    forms.collectStudent(rows);
    for (auto _ : state) {
        forms.loadStudent(rows);
        QCoreApplication::sendPostedEvents();
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_LoadWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
