// Recording a page of ~300 text objects and replaying it at printer resolution.
//   render_replay_bench                 runs the benchmarks
//   render_replay_bench --png=<folder>  writes sample pictures to look at (page, emblem, seal)
#include "offscreen.h"
#include "render/drawing_primitives.h"
#include "render/emf_player.h"
#include "render/jpeg_codec.h"
#include "support/calib_rows.h"
#include "support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QtMath>
#include <benchmark/benchmark.h>

#include <cstring>

using namespace morv;
using namespace morv::render;
using morv::test::calibRow;

namespace {

// About 300 texts in a grid, in the four alignments, as a filled-in record sheet has them.
void recordTextPage(RenderContext& ctx) {
    // Each recording starts a fresh set of pages, and page 1's canvas takes every text; the replay
    // benchmarks call this once, and BM_RecordTextPage calls it again on the same context each
    // iteration.
    vFunGraphicBeginPages(ctx, true);
    PageCanvas& c = *ctx.canvas(1);
    int n = 0;
    // There are 60 rows of 5 boxes, 300 texts in all. Boxes are 160 wide at a 170 step, so the
    // last column spans 710–870. Rows are 20 tall at a 21 step, so the last row spans 1279–1299,
    // inside the 885 × 1314 page that the replays scale.
    for (int r = 0; r < 60; ++r) {
        for (int col = 0; col < 5; ++col, ++n) {
            const int x = 30 + col * 170;
            const int y = 40 + r * 21;
            // The last argument, n % 4, cycles 0, 1, 2, 3 along the grid, so neighbouring boxes
            // get different alignments.
            const CalibEntry e =
                calibRow("ZMIENNA_Pole_DATA_EDIT", x, y, x + 160, y + 20, 10, n % 4);
            vFunGraphicDrawText(ctx, QStringLiteral("bardzo dobry %1 Żółć i gęś").arg(n), e, c, 1,
                                e.name);
        }
    }
    graphicEndPages(ctx);
}

// A page with every primitive, to look at.
void recordSamplePage(RenderContext& ctx) {
    vFunGraphicBeginPages(ctx, true);
    PageCanvas& c = *ctx.canvas(1);
    const char* names[] = {"do lewej", "do środka", "do prawej"};
    // Three framed boxes take alignments 0, 1 and 2, stacked at y 60, 110 and 160, 40 tall each.
    for (int a = 0; a < 3; ++a) {
        const CalibEntry e = calibRow("T", 100, 60 + a * 50, 700, 100 + a * 50, 14, a);
        vFunGraphicDrawFrame(ctx, c, e);
        vFunGraphicDrawText(ctx, QString::fromUtf8(names[a]), e, c, 1, e.name);
    }
    // Alignment 3 is tried twice, once with a long text and once with a shorter one, each in its
    // own frame.
    const CalibEntry j5 = calibRow("J", 100, 210, 700, 250, 14, 3);
    vFunGraphicDrawFrame(ctx, c, j5);
    vFunGraphicDrawText(ctx, QStringLiteral("tekst rozłożony na całą szerokość pola"), j5, c, 1,
                        j5.name);
    const CalibEntry j4 = calibRow("J", 100, 260, 700, 300, 14, 3);
    vFunGraphicDrawFrame(ctx, c, j4);
    vFunGraphicDrawText(ctx, QStringLiteral("cztery odstępy są do lewej"), j4, c, 1, j4.name);
    // A frame with an empty string shows what an empty field draws.
    const CalibEntry empty = calibRow("E", 100, 310, 700, 350, 12, 0);
    vFunGraphicDrawFrame(ctx, c, empty);
    vFunGraphicDrawText(ctx, QString(), empty, c, 1, empty.name);
    CalibEntry styled = calibRow("S", 100, 360, 700, 400, 16, 0, "Liberation Sans");
    styled.font_style_bold = styled.font_style_underline = 1;
    vFunGraphicDrawText(ctx, QStringLiteral("pogrubiony i podkreślony"), styled, c, 1, styled.name);
    // Size 0 and alignment 0 here; the row is drawn only as dots.
    vFunGraphicDrawDots(ctx, calibRow("D_LINIA_Z_KROPEK", 100, 400, 700, 440, 0, 0), c, 1, "D");
    // The clip option lives on the context, so it is switched on just for the narrow box and off
    // again. The box at 400–550 then shows text running past its edge.
    ctx.options.clipText = true;
    const CalibEntry narrow = calibRow("N", 100, 450, 250, 490, 14, 0);
    vFunGraphicDrawFrame(ctx, c, narrow);
    vFunGraphicDrawText(ctx, QStringLiteral("przycięty do pola tekst"), narrow, c, 1, narrow.name);
    ctx.options.clipText = false;
    const CalibEntry loose = calibRow("L", 400, 450, 550, 490, 14, 0);
    vFunGraphicDrawFrame(ctx, c, loose);
    vFunGraphicDrawText(ctx, QStringLiteral("wychodzi poza pole tekst"), loose, c, 1, loose.name);
    // selectedName returns the same name as the row, so this one text is drawn as the selected row
    // of a calibration. Both settings are undone before the marks.
    ctx.formatting = true;
    ctx.selectedName = [] { return QStringLiteral("WYBRANY"); };
    vFunGraphicDrawText(ctx, QStringLiteral("wybrany w kalibracji"),
                        calibRow("WYBRANY", 100, 510, 700, 550, 14, 1), c, 1,
                        QStringLiteral("WYBRANY"));
    ctx.formatting = false;
    // printMode stays on for the rest of the page, through both marks.
    ctx.printMode = true;
    vFunGraphicDrawMark(ctx, MarkKind::Emblem,
                        calibRow("GRAFIKA: ORZELEK", 100, 600, 400, 900, 0, 0), c,
                        "GRAFIKA: ORZELEK");
    vFunGraphicDrawMark(ctx, MarkKind::Seal,
                        calibRow("GRAFIKA: PIECZATKA", 450, 600, 750, 900, 0, 0), c,
                        "GRAFIKA: PIECZATKA");
    graphicEndPages(ctx);
}

void BM_RecordTextPage(benchmark::State& state) {
    ErrorStream es;
    RenderContext ctx(es);
    for (auto _ : state) {
        recordTextPage(ctx);
        benchmark::DoNotOptimize(ctx.pageMetafile[0].ops().size());
    }
}
BENCHMARK(BM_RecordTextPage)->Unit(benchmark::kMillisecond);

void BM_ReplayTextPage300dpi(benchmark::State& state) {
    ErrorStream es;
    RenderContext ctx(es);
    recordTextPage(ctx);
    // 300 / 96 = 3.125, so the image is ceil(2765.6) × ceil(4106.25) = 2766 × 4107 pixels. At 4
    // bytes each that is about 45 MB.
    const qreal scale = 300.0 / 96.0;
    // One printer-sized image, cleared each time: the figure is the drawing, not the paging-in
    // of 45 MB of fresh memory.
    QImage image(qCeil(885 * scale), qCeil(1314 * scale), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Clearing each round means every play draws onto a blank page, not over the last one.
        image.fill(Qt::white);
        QPainter p(&image);
        ctx.pageMetafile[0].play(p, QRectF(0, 0, 885 * scale, 1314 * scale));
        // The painter is ended inside the timed loop, so the measured time includes finishing the
        // drawing.
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["ops"] = double(ctx.pageMetafile[0].ops().size());
}
BENCHMARK(BM_ReplayTextPage300dpi)->Unit(benchmark::kMillisecond);

// The preview: the same page at one image pixel per page pixel.
void BM_ReplayTextPagePreview(benchmark::State& state) {
    ErrorStream es;
    RenderContext ctx(es);
    recordTextPage(ctx);
    for (auto _ : state) {
        // Unlike the 300 dpi case, a new image is made on each iteration.
        const QImage image = ctx.pageMetafile[0].toImage(1.0);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ReplayTextPagePreview)->Unit(benchmark::kMillisecond);

bool writePictures(const QString& folder) {
    QDir().mkpath(folder);
    const QString share = QStringLiteral(MORV_TEST_SHARE_DIR) + QStringLiteral("/grafika/");
    // The two graphics are placed in the temporary user folder before the page with its emblem and
    // seal is recorded.
    test::TempEnv env;
    for (const char* name : {"orzel.emf", "m_p.jpg"})
        test::writeFile(env.userDir() + QStringLiteral("/grafika/") + QLatin1String(name),
                        test::readFile(share + QLatin1String(name)));
    ErrorStream es;
    RenderContext ctx(es);
    recordSamplePage(ctx);
    // Each later save is written `save(...) && ok`, so it still runs after an earlier failure, and
    // ok ends false if any failed.
    bool ok = ctx.pageMetafile[0].toImage(1.0).save(folder + QStringLiteral("/sample_page.png"));
    {
        // The same page on A4 paper through the PDF engine, edge to edge.
        QPdfWriter pdf(folder + QStringLiteral("/sample_page.pdf"));
        // With zero margins and the target set to the writer's full width and height, the page
        // covers the A4 sheet. The painter ends at the close of the block. The PDF's result does
        // not change ok.
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(1200);
        QPainter p(&pdf);
        ctx.pageMetafile[0].play(p, QRectF(QPointF(0, 0), QSizeF(pdf.width(), pdf.height())));
    }

    // If the file does not parse, emblem.png is skipped and ok is left as it was.
    if (const auto emblem = parseEmf(test::readFile(share + QStringLiteral("orzel.emf")))) {
        QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        emblem->play(p, QRectF(0, 0, 600, 600));
        p.end();
        ok = image.save(folder + QStringLiteral("/emblem.png")) && ok;
    }
    // A failed decode leaves an image that does not save, which turns ok false.
    ok = decodeJpeg(test::readFile(share + QStringLiteral("m_p.jpg")))
             .save(folder + QStringLiteral("/seal.png")) &&
         ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // This is called before the application object exists.
    morv::bench::drawOffscreenUnlessTold();
    QGuiApplication app(argc, argv);
    // The first --png= argument is handled before benchmark::Initialize sees the arguments. It
    // returns 0 or 1 without running any benchmark.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--png=", 6) == 0)
            return writePictures(QString::fromLocal8Bit(argv[i] + 6)) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
