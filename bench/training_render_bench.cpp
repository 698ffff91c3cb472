// Rendering a filled-in practical-training page of the current record sheet (the installed
// "arkusz_str8b" layout, type 44).
//   training_render_bench                 runs the benchmark
//   training_render_bench --png=<folder>  writes the filled page as the preview shows it (over
//                                         the installed background) into arkusz_str8b_page1.png
//                                         and the form as the screen shows it into
//                                         arkusz_str8b_form.png
#include "bench_main.h"
#include "forms/form_registry.h"
#include "forms/training_form.h"
#include "render/render_document.h"
#include "render_bench_support.h"
#include "store/installed_files.h"
#include "store/paths.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

using namespace morv;
using namespace morv::render;

namespace {

// A per-user folder with the installed calibration and graphics, and the practical-training
// page of a student in the last year of a technical school.
struct FilledTrainingPage : morv::bench::RenderHarness {
    forms::TFArkuszStr8b form{forms::formInfo(forms::FormId::ArkuszStr8b)};

    FilledTrainingPage() {
        const char* rows[][6] = {
            {"2012/2013", "1 TM", "Warsztaty szkolne\nul. Szkolna 3, Kraków", "zajęcia\npraktyczne",
             "128", "dobry"},
            {"2013/2014", "2 TM", "Warsztaty szkolne\nul. Szkolna 3, Kraków", "zajęcia\npraktyczne",
             "160", "bardzo dobry"},
            {"2013/2014", "2 TM",
             "Zakład Mechaniczny \"Metalex\" Sp. z o.o.\nul. Długa 15, Wieliczka",
             "praktyka\nzawodowa", "140", "dobry"},
            {"2014/2015", "3 TM", "Fabryka Maszyn Rolniczych S.A.\nal. Pokoju 44, Kraków",
             "praktyka\nzawodowa", "140", "celujący"},
        };
        int r = 1;
        for (const auto& row : rows) {
            int c = 0;
            for (const QString& column : forms::training::columns())
                form.setText(forms::training::cellName(column, r), QString::fromUtf8(row[c++]));
            ++r;
        }
    }
    bool render(RenderMode mode) { return RenderHarness::render(form, mode, 44, 1); }
};

std::unique_ptr<FilledTrainingPage> g_page;
FilledTrainingPage& trainingPage() {
    if (!g_page)
        g_page = std::make_unique<FilledTrainingPage>();
    return *g_page;
}

void BM_RenderFilledTrainingPage(benchmark::State& state) {
    FilledTrainingPage& g = trainingPage();
    morv::bench::benchmarkPageRender(state, g, [&g] { return g.render(RenderMode::Print); });
}
BENCHMARK(BM_RenderFilledTrainingPage)->Unit(benchmark::kMillisecond);

// Creating a page: 132 cells over the page picture.
void BM_CreateTrainingPage(benchmark::State& state) {
    for (auto _ : state) {
        forms::TFArkuszStr8b form{forms::formInfo(forms::FormId::ArkuszStr8b)};
        benchmark::DoNotOptimize(form.controls().size());
    }
}
BENCHMARK(BM_CreateTrainingPage)->Unit(benchmark::kMillisecond);

bool writePage(const QString& folder) {
    FilledTrainingPage& g = trainingPage();
    if (!g.render(RenderMode::Print))
        return false;
    if (!morv::bench::savePageOverBackground(g.ctx.pageMetafile[0],
                                             QStringLiteral("arkusz_pionowa_prw.bmp"),
                                             folder + QStringLiteral("/arkusz_str8b_page1.png")))
        return false;
    g.form.resize(g.form.width(), 900);
    return g.form.grab().save(folder + QStringLiteral("/arkusz_str8b_form.png"));
}

} // namespace

int main(int argc, char** argv) {
    return morv::bench::runBenchmarksOrPng(argc, argv, writePage, [] { g_page.reset(); });
}
