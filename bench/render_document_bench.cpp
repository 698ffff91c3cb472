// Rendering a filled-in three-page certificate (the installed "klasa1_3a" layout) and
// replaying its pages at printer resolution.
//   render_document_bench                 runs the benchmarks
//   render_document_bench --png=<folder>  writes the filled certificate's pages as the preview
//                                         shows them (over the blank-form bitmaps), with the
//                                         emblem and the seal of a print render
#include "bench_main.h"
#include "layouts/blank_painter.h"
#include "layouts/layout_set.h"
#include "render/render_document.h"
#include "store/installed_files.h"
#include "store/paths.h"
#include "support/form_fixtures.h"
#include "support/layout_forms.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QtMath>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

using namespace morv;
using namespace morv::render;

namespace {

// A per-user folder with the installed calibration and graphics, and a certificate form
// filled with readable sample values: grades in the grade lists, each field's name in the
// others, the fixed texts of the printed form.
struct FilledCertificate {
    test::TempEnv env{true};
    test::ScriptedDialogs dialogs;
    ErrorStream errors;
    RenderContext ctx{errors};
    CalibList listCalib;
    std::unique_ptr<forms::DocumentForm> form;

    FilledCertificate() {
        bFunCheckDirFiles(errors);
        QHash<QString, QString> captions;
        for (const auto& [name, text] : test::formLabels(QStringLiteral("TFKlasa1a")))
            captions.insert(name, text);
        const layouts::Layout* layout = layouts::builtinLayouts().find(QStringLiteral("klasa1_3a"));
        form = test::formForLayout(*layout, [&](const layouts::LayoutObject& o, int) {
            if (captions.contains(o.name))
                return captions.value(o.name);
            const QString sample = o.name.contains(QLatin1String("Ocn"))
                                       ? QStringLiteral("bardzo dobry")
                                       : test::shortObjectName(o.name);
            // Cut to what fits the box, as a user types a one-letter ending into its field.
            const QFontMetrics metrics(layouts::pageFont(o.fontName, o.fontSize, o.style));
            QString fitted = sample;
            while (fitted.size() > 1 && metrics.horizontalAdvance(fitted) > o.box.x2 - o.box.x1)
                fitted.chop(1);
            return fitted;
        });
    }
    bool render(RenderMode mode) {
        return vFunRenderDocument(ctx, listCalib, form.get(), mode, 4, 3).drawn;
    }
};

// Made on first use, released before the application object goes.
std::unique_ptr<FilledCertificate> g_certificate;
FilledCertificate& certificate() {
    if (!g_certificate)
        g_certificate = std::make_unique<FilledCertificate>();
    return *g_certificate;
}

void BM_RenderFilledCertificate(benchmark::State& state) {
    FilledCertificate& c = certificate();
    for (auto _ : state) {
        if (!c.render(RenderMode::Print))
            state.SkipWithError("render failed");
        benchmark::DoNotOptimize(c.ctx.pageMetafile[0].ops().size());
    }
    qsizetype ops = 0;
    for (const PagePicture& p : c.ctx.pageMetafile)
        ops += p.ops().size();
    state.counters["rows"] = double(c.listCalib.size());
    state.counters["ops"] = double(ops);
}
BENCHMARK(BM_RenderFilledCertificate)->Unit(benchmark::kMillisecond);

// The three pages replayed as a print job draws them, at 300 dpi (an A4 page each).
void BM_ReplayFilledCertificate300dpi(benchmark::State& state) {
    FilledCertificate& c = certificate();
    c.render(RenderMode::Print);
    const qreal scale = 300.0 / 96.0;
    const QRectF target(0, 0, 885 * scale, 1314 * scale);
    QImage image(qCeil(target.width()), qCeil(target.height()),
                 QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (const PagePicture& page : c.ctx.pageMetafile) {
            image.fill(Qt::white);
            QPainter p(&image);
            page.play(p, target);
            p.end();
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}
BENCHMARK(BM_ReplayFilledCertificate300dpi)->Unit(benchmark::kMillisecond);

bool writePages(const QString& folder) {
    QDir().mkpath(folder);
    FilledCertificate& c = certificate();
    if (!c.render(RenderMode::Print))
        return false;
    ErrorStream es;
    const QString grafika = strFunGetMainDirPath(es) + QStringLiteral("/grafika/");
    const char* backgrounds[] = {"sw_str1_prw.bmp", "sw_str2_prw.bmp", "sw_str3_prw.bmp"};
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        QImage image =
            QImage(grafika + QLatin1String(backgrounds[i])).convertToFormat(QImage::Format_RGB32);
        QPainter p(&image);
        c.ctx.pageMetafile[std::size_t(i)].play(p, previewTarget(true));
        p.end();
        ok = image.save(folder + QStringLiteral("/klasa1_3a_page%1.png").arg(i + 1)) && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return morv::bench::runBenchmarksOrPng(argc, argv, writePages, [] { g_certificate.reset(); });
}
