// Rendering a filled-in practical-training page of the current record sheet (the installed
// "arkusz_str8b" layout, type 44).
//   training_render_bench                 runs the benchmark
//   training_render_bench --png=<folder>  writes the filled page as the preview shows it (over
//                                         the installed background) into arkusz_str8b_page1.png
//                                         and the form as the screen shows it into
//                                         arkusz_str8b_form.png
#include "forms/form_registry.h"
#include "forms/training_form.h"
#include "render/render_document.h"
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
struct FilledTrainingPage {
    test::TempEnv env{true};
    test::ScriptedDialogs dialogs;
    ErrorStream errors;
    RenderContext ctx{errors};
    CalibList calib;
    int pageCount = 0;
    forms::TFArkuszStr8b form{forms::formInfo(forms::FormId::ArkuszStr8b)};

    FilledTrainingPage() {
        bFunCheckDirFiles(errors);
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
    bool render(RenderMode mode) {
        return vFunRenderDocument(ctx, {calib, pageCount}, &form, mode, 44, 1);
    }
};

std::unique_ptr<FilledTrainingPage> g_page;
FilledTrainingPage& trainingPage() {
    if (!g_page)
        g_page = std::make_unique<FilledTrainingPage>();
    return *g_page;
}

void BM_RenderFilledTrainingPage(benchmark::State& state) {
    FilledTrainingPage& g = trainingPage();
    for (auto _ : state) {
        if (!g.render(RenderMode::Print))
            state.SkipWithError("render failed");
        benchmark::DoNotOptimize(g.ctx.pageMetafile[0].ops().size());
    }
    state.counters["rows"] = double(g.calib.size());
    state.counters["ops"] = double(g.ctx.pageMetafile[0].ops().size());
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
    QDir().mkpath(folder);
    FilledTrainingPage& g = trainingPage();
    if (!g.render(RenderMode::Print))
        return false;
    ErrorStream es;
    QImage image =
        QImage(strFunGetMainDirPath(es) + QStringLiteral("/grafika/arkusz_pionowa_prw.bmp"))
            .convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return false;
    QPainter p(&image);
    g.ctx.pageMetafile[0].play(p, previewTarget(true));
    p.end();
    if (!image.save(folder + QStringLiteral("/arkusz_str8b_page1.png")))
        return false;
    g.form.resize(g.form.width(), 900);
    return g.form.grab().save(folder + QStringLiteral("/arkusz_str8b_form.png"));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--png=", 6) == 0) {
            const bool ok = writePage(QString::fromLocal8Bit(argv[i] + 6));
            g_page.reset();
            return ok ? 0 : 1;
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_page.reset();
    return 0;
}
