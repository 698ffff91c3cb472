#pragma once
// What the render benchmarks share: a per-user folder with the installed calibration and
// graphics, a render context, the benchmark loop of one render, and the picture of a rendered
// page over its preview background.
#include "forms/document_form.h"
#include "render/render_document.h"
#include "store/installed_files.h"
#include "store/paths.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace morv::bench {

struct RenderHarness {
    test::TempEnv env{true};
    test::ScriptedDialogs dialogs;
    ErrorStream errors;
    render::RenderContext ctx{errors};
    CalibList listCalib;

    RenderHarness() { bFunCheckDirFiles(errors); }

    bool render(forms::DocumentForm& form, RenderMode mode, int type, int pages) {
        return render::vFunRenderDocument(ctx, listCalib, &form, mode, type, pages).drawn;
    }
};

// The benchmark loop of a print render of one filled page.
template <typename Render>
void benchmarkPageRender(benchmark::State& state, RenderHarness& h, Render&& renderOnce) {
    for (auto _ : state) {
        if (!renderOnce())
            state.SkipWithError("render failed");
        benchmark::DoNotOptimize(h.ctx.pageMetafile[0].ops().size());
    }
    state.counters["rows"] = double(h.listCalib.size());
    state.counters["ops"] = double(h.ctx.pageMetafile[0].ops().size());
}

// Saves a page picture played over the installed preview background "grafika/<background>".
inline bool savePageOverBackground(const render::PagePicture& page, const QString& background,
                                   const QString& pngPath) {
    QDir().mkpath(QFileInfo(pngPath).absolutePath());
    ErrorStream es;
    QImage image = QImage(strFunGetMainDirPath(es) + QStringLiteral("/grafika/") + background)
                       .convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return false;
    QPainter p(&image);
    page.play(p, render::previewTarget(true));
    p.end();
    return image.save(pngPath);
}

} // namespace morv::bench
