// Creating every data form of the program and walking a full student through them: the save
// walk (rows out of all forms) and the load walk (rows into all forms). Every stored control of
// every form holds a value, as in the documents of the click benchmarks.
#include "offscreen.h"
#include "realistic_document.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

using namespace morv;
using namespace morv::forms;

namespace {

void BM_CreateAllForms(benchmark::State& state) {
    for (auto _ : state) {
        {
            FormRegistry forms;
            benchmark::DoNotOptimize(&forms);
            // The message loop would serve the events the new widgets posted.
            QCoreApplication::sendPostedEvents();
        }
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateAllForms)->Unit(benchmark::kMillisecond);

void BM_SaveWalk(benchmark::State& state) {
    test::TempEnv env;
    test::ScriptedDialogs dialogs;
    FormRegistry forms;
    bench::fillRealisticStudent(forms, 1);
    CertDataList rows;
    for (auto _ : state) {
        rows.clear();
        forms.collectStudent(rows);
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_SaveWalk)->Unit(benchmark::kMillisecond);

void BM_LoadWalk(benchmark::State& state) {
    test::TempEnv env;
    test::ScriptedDialogs dialogs;
    FormRegistry forms;
    bench::fillRealisticStudent(forms, 1);
    CertDataList rows;
    forms.collectStudent(rows);
    QCoreApplication::sendPostedEvents();
    for (auto _ : state) {
        forms.loadStudent(rows);
        // Every form filled at once, as a save, a print or a transfer fills them (a click
        // fills two and leaves the others to the idle message loop).
        benchmark::DoNotOptimize(forms.walk().size());
        QCoreApplication::sendPostedEvents();
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_LoadWalk)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    morv::bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS: %.1f MiB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
