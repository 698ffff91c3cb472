// The preview of each layout family as the main window draws it after a click (the page
// pictures drawn over the blank-form bitmaps on the screen, until painted), against the print
// render of the same page painted the same way: the print's page 1 played over the same bitmap
// in a plain widget of the size the preview shows, until painted. One
// "ratio preview-vs-print-type<N>" line per family. The forms hold a full student of a
// generated document.
#include "bench_ratio.h"
#include "layouts/document_catalogue.h"
#include "offscreen.h"
#include "open_document.h"
#include "preview_floor.h"
#include "render/render_document.h"
#include "store/paths.h"

#include <QScrollArea>

#include <benchmark/benchmark.h>
#include <memory>
#include <set>

namespace {

using namespace morv;
using namespace morv::bench;

struct Family {
    int renderType;
    QString formClass;
    int pages;
};

std::vector<Family> families() {
    std::vector<Family> out;
    std::set<int> seen;
    for (const layouts::DocumentKind& k : layouts::documentKinds()) {
        if (k.type->hasLayout && seen.insert(k.type->renderType).second)
            out.push_back({k.type->renderType, k.form->formClass, k.type->pages});
    }
    return out;
}

// A preview until the page on screen is painted; a print render until its pictures stand.
bool renderOnce(const Family& f, RenderMode mode) {
    OpenDocument& doc = documentOf(10);
    TFGlowna& w = doc.main();
    const int before = doc.previewPaints.paints;
    const bool drawn = w.renderService().vFunRenderDocument(doc.windows.documentForm(f.formClass),
                                                            mode, f.renderType, f.pages);
    return drawn && (mode == RenderMode::Print || waitForPaint(doc.previewPaints, before));
}

// The print render of the family, then its page 1 painted over the preview's bitmap of that
// page in a plain widget of the preview's visible size.
std::unique_ptr<FloorPage>& floorPage() {
    static std::unique_ptr<FloorPage> page;
    return page;
}
bool printAndPaint(const Family& f) {
    std::unique_ptr<FloorPage>& page = floorPage();
    OpenDocument& doc = documentOf(10);
    TFGlowna& w = doc.main();
    if (!page)
        page = std::make_unique<FloorPage>(
            w.findChild<QScrollArea*>(QStringLiteral("ScrollBox1"))->viewport()->size());
    if (!renderOnce(f, RenderMode::Print))
        return false;
    QString first;
    for (const render::PreviewBackground& b : render::previewBackgrounds(f.renderType))
        if (b.index == 0)
            first = b.file;
    ErrorStream es;
    const QImage background = w.renderContext.backgrounds.image(
        strFunGetMainDirPath(es) + QStringLiteral("/grafika/") + first);
    page->paint(background, w.renderContext.pageMetafile[0],
                render::previewTarget(!layouts::isLandscapeType(f.renderType)));
    return true;
}

void BM_Render(benchmark::State& state, Family f, RenderMode mode) {
    if (!renderOnce(f, mode)) {
        state.SkipWithError("render failed (no layout of this type yet?)");
        return;
    }
    for (auto _ : state)
        renderOnce(f, mode);
}

} // namespace

int main(int argc, char** argv) {
    morv::bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    documentOf(10).clickDocument(3, 15); // the empty child: loads the student, draws nothing
    std::vector<RatioPair> pairs;
    for (const Family& f : families()) {
        for (RenderMode mode : {RenderMode::Preview, RenderMode::Print})
            benchmark::RegisterBenchmark(
                (std::string(mode == RenderMode::Preview ? "BM_Preview/type" : "BM_Print/type") +
                 std::to_string(f.renderType))
                    .c_str(),
                BM_Render, f, mode)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        if (renderOnce(f, RenderMode::Print))
            pairs.push_back({"preview-vs-print-type" + std::to_string(f.renderType),
                             {},
                             [f] { renderOnce(f, RenderMode::Preview); },
                             [f] { printAndPaint(f); },
                             20});
    }
    const int rc = runWithRatios(argc, argv, pairs);
    floorPage().reset();
    releaseDocument();
    return rc;
}
