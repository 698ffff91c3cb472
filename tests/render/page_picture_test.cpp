/*
 * Tests the page recording layer: PageFont's point-to-pixel conversion and metrics, recording and
 * replay with PagePicture and PageCanvas, and the pass cycle of RenderContext.
 * vFunGraphicBeginPages opens a pass and canvases record into per-page pictures; graphicEndPages
 * stores them in pageMetafile, and only then do the stored pictures change. Replay through toImage
 * with a scale factor must put every operation at the same place on the paper at 96 dpi and at
 * printer resolutions. vFunGraphicShowPages draws the pictures over the preview images.
 */
#include "render_fixture.h"

#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>

using namespace morv;
using namespace morv::render;
using morv::test::calibRow;
using morv::test::inkBounds;
using morv::test::OpenPass;

TEST(PageFont, PointsBecomePixelsAtNinetySixDpi) {
    // Pixels are points times 96/72, rounded to the nearest: 12 gives 16, 10 gives 13.33 and so
    // 13, 11 gives 14.67 and so 15. A size of 0 still gives 1, a negative size counts by its
    // magnitude, and anything huge is capped at kMaxFontPixels.
    const std::pair<int, int> cases[] = {{12, 16},
                                         {10, 13},
                                         {11, 15},
                                         {14, 19},
                                         {8, 11},
                                         {1, 1},
                                         {0, 1},
                                         {-12, 16},
                                         {1000000, kMaxFontPixels},
                                         {std::numeric_limits<int>::min(), kMaxFontPixels}};
    for (const auto& [points, pixels] : cases)
        EXPECT_EQ(fontPixelSize(points), pixels) << points;
    const QFont f = PageFont{QStringLiteral("Liberation Serif"), 12}.toQFont();
    // The page font turns off kerning and hinting, which keeps glyph advances from being fitted to
    // the pixel grid at any one size.
    EXPECT_FALSE(f.kerning());
    EXPECT_EQ(f.hintingPreference(), QFont::PreferNoHinting);
}

TEST(PageFont, WidthsGrowLinearlyWithTheScale) {
    // What is measured at 96 dpi is what a 300-dpi printer gets, scaled.
    const QString text = QStringLiteral("Świadectwo ukończenia szkoły, bardzo dobry 5");
    for (const QString& family :
         {QStringLiteral("Liberation Serif"), QStringLiteral("Liberation Sans")}) {
        PageFont small{family, 12};
        QFont big = small.toQFont();
        big.setPixelSize(50); // 16 px x 3.125
        const qreal measured = PageFontMetrics(small).exactWidth(text);
        const qreal printed = QFontMetricsF(big).horizontalAdvance(text);
        // The ratio must be within 0.2% of 3.125.
        EXPECT_NEAR(printed / measured, 3.125, 3.125 * 0.002) << family.toStdString();
    }
}

TEST(PagePictures, ADottedLineDrawsTheSamePixelsAsItsDotsOneByOne) {
    // Where the page is played: as recorded, on the portrait and landscape previews, at 600 dpi.
    const qreal scales[] = {1.0, 883.0 / 885.0, 1314.0 / 1450.0, 600.0 / 96.0};
    for (const QString& family :
         {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Sans")})
        for (int points : {14, 11}) {
            PagePicture together;
            PagePicture oneByOne;
            const QSize size(420, 40);
            {
                PageCanvas line(together, size);
                line.font = PageFont{family, points};
                // Draws 67 dots starting at x 7, one every 6 pixels, as a single operation; the
                // loop below draws the same dots at 7 + 6i one at a time.
                line.textOutRepeated(7, 13, QStringLiteral("."), 67, 6);
                PageCanvas dots(oneByOne, size);
                dots.font = line.font;
                for (int i = 0; i < 67; ++i)
                    dots.textOut(7 + 6 * i, 13, QStringLiteral("."));
            }
            // The repeated text must be recorded as one operation, not expanded into 67.
            ASSERT_EQ(together.ops().size(), 1);
            for (qreal scale : scales) {
                const QImage expected = oneByOne.toImage(scale);
                // Ensures the dots are visible, so that comparing two blank images cannot pass.
                ASSERT_FALSE(inkBounds(expected).isNull());
                EXPECT_EQ(together.toImage(scale), expected) << family.toStdString() << scale;
            }
        }
}

TEST(PagePictures, PassLifecycle) {
    ErrorStream es;
    RenderContext ctx(es);
    vFunGraphicCreatePages(ctx);
    EXPECT_FALSE(ctx.passOpen());
    EXPECT_EQ(ctx.canvas(1), nullptr);

    vFunGraphicBeginPages(ctx, false);
    ASSERT_TRUE(ctx.passOpen());
    // Canvases are numbered from 1: canvas(2) draws into pageMetafile[1].
    ctx.canvas(2)->outline(GdiRect{1, 2, 3, 4});
    EXPECT_TRUE(ctx.pageMetafile[1].isEmpty()); // the picture changes only when the pass closes
    graphicEndPages(ctx);
    EXPECT_FALSE(ctx.passOpen());
    for (const PagePicture& p : ctx.pageMetafile)
        EXPECT_EQ(p.size(), QSize(1450, 930));
    EXPECT_TRUE(ctx.pageMetafile[0].isEmpty());
    EXPECT_EQ(ctx.pageMetafile[1].ops().size(), 1);

    // Every pass starts from empty pages.
    vFunGraphicBeginPages(ctx, true);
    // Only pages 1 to 3 exist, so 0 and 4 return null. Portrait pages are 885x1314.
    EXPECT_EQ(ctx.canvas(0), nullptr);
    EXPECT_EQ(ctx.canvas(4), nullptr);
    EXPECT_EQ(ctx.canvas(3)->size(), QSize(885, 1314));
    graphicEndPages(ctx);
    graphicEndPages(ctx); // closing a closed pass does nothing
    // Page 2 is empty after the second pass: the outline from the first pass is not carried over.
    EXPECT_TRUE(ctx.pageMetafile[1].isEmpty());
    EXPECT_EQ(ctx.pageMetafile[1].size(), QSize(885, 1314));
}

TEST(PagePictures, ReplayScalesLinearly) {
    // The same operations at 96 dpi and at 300 dpi land on the same places of the paper.
    OpenPass pass;
    vFunGraphicDrawFrame(pass.ctx, pass.canvas(),
                         calibRow(QStringLiteral("R"), 100, 100, 300, 160));
    graphicEndPages(pass.ctx);
    const qreal k = 300.0 / 96.0;
    const QRect frame96 = inkBounds(pass.ctx.pageMetafile[0].toImage(1.0));
    const QRect frame300 = inkBounds(pass.ctx.pageMetafile[0].toImage(k));
    // A frame from (100,100) to (300,160) inks pixels 100..299 and 100..159, so its right and
    // bottom edges are exclusive.
    EXPECT_EQ(frame96, QRect(QPoint(100, 100), QPoint(299, 159)));
    // At 300/96 = 3.125 the edges fall at 312.5, 937.5 and 500, and each must be within 1.5 pixels
    // of that.
    EXPECT_NEAR(frame300.left(), 100 * k, 1.5);
    EXPECT_NEAR(frame300.right() + 1, 300 * k, 1.5);
    EXPECT_NEAR(frame300.bottom() + 1, 160 * k, 1.5);

    for (int align : {0, 2}) {
        OpenPass text;
        vFunGraphicDrawText(text.ctx, QStringLiteral("Zespół Szkół Zawodowych nr 2 w Żninie"),
                            calibRow(QStringLiteral("T"), 100, 300, 700, 340, 12, align),
                            text.canvas(), 1, QStringLiteral("T"));
        graphicEndPages(text.ctx);
        const QRect t96 = inkBounds(text.ctx.pageMetafile[0].toImage(1.0));
        const QRect t300 = inkBounds(text.ctx.pageMetafile[0].toImage(k));
        ASSERT_FALSE(t96.isNull());
        // Align 0 puts the text's left edge at the box's left, and align 2 puts its right edge at
        // the box's right.
        if (align == 0)
            EXPECT_NEAR(t96.left(), 100, 2);
        else
            EXPECT_NEAR(t96.right(), 700, 2);
        // The glyphs must stay more than 3 pixels above the bottom of the box.
        EXPECT_LT(t96.bottom(), 340 - 3);
        // Glyph edges differ by anti-aliasing only: within one page pixel.
        EXPECT_NEAR(t300.left() / k, t96.left(), 1.0) << align;
        EXPECT_NEAR((t300.right() + 1) / k, t96.right() + 1, 1.0) << align;
        EXPECT_NEAR(t300.top() / k, t96.top(), 1.0) << align;
    }
}

TEST(PagePictures, ShowPagesDrawsOverThePreviewImages) {
    for (bool portrait : {true, false}) {
        OpenPass pass;
        vFunGraphicBeginPages(pass.ctx, portrait);
        const QSize page = layouts::pageSize(portrait);
        pass.canvas(1).outline(GdiRect{0, 0, page.width(), page.height()});
        // Page 2's image is an indexed bitmap; page 3's stays unloaded.
        QImage indexed(1100, 1500, QImage::Format_Indexed8);
        // A two-colour indexed image filled with index 1 is blue everywhere. After showing, blue
        // must remain outside the page area, for example at (20,20).
        indexed.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 255)});
        indexed.fill(1);
        pass.view.images[1] = indexed;
        pass.canvas(2).outline(GdiRect{0, 0, page.width(), page.height()});

        vFunGraphicShowPages(pass.ctx, portrait);
        EXPECT_FALSE(pass.ctx.passOpen());
        // All three preview images are reported as changed, including page 3, whose image was
        // never loaded.
        EXPECT_EQ(pass.view.changed, (QList<int>{0, 1, 2}));
        // The page is scaled into 883x1314 (or 1314x883) and placed 74 pixels in. The preview
        // image is 1031x1462 because 74 + 883 + 74 = 1031 and 74 + 1314 + 74 = 1462.
        const QRect target = portrait ? QRect(74, 74, 883, 1314) : QRect(74, 74, 1314, 883);
        const QImage& first = pass.view.images[0];
        EXPECT_EQ(first.size(), portrait ? QSize(1031, 1462) : QSize(1462, 1031));
        EXPECT_EQ(inkBounds(first), target);
        EXPECT_LT(qGray(pass.view.images[1].pixel(target.topLeft())), 10);
        EXPECT_EQ(pass.view.images[1].pixel(20, 20), qRgb(0, 0, 255)); // the bitmap shows through
        // Nothing was drawn on page 3, so its image has no ink.
        EXPECT_TRUE(inkBounds(pass.view.images[2]).isNull());
    }
}

TEST(PagePictures, TransformedContentDrawsTurned) {
    PagePicture picture;
    {
        PageCanvas canvas(picture, layouts::kPortraitPage);
        canvas.outline(GdiRect{10, 10, 20, 30});
    }
    QTransform turn;
    // Translating by the page size and turning 180 degrees maps each pixel span [x,x+1) to
    // [884-x,885-x). Columns 10..19 therefore land at 865..874 and rows 10..29 at 1284..1303.
    turn.translate(885, 1314);
    turn.rotate(180);
    picture.transformContent(turn);
    ASSERT_EQ(picture.ops().size(), 1);
    // The transformed content is wrapped in one nested operation instead of the outline itself
    // being rewritten.
    EXPECT_EQ(picture.ops()[0].kind, OpKind::Nested);
    EXPECT_EQ(inkBounds(picture.toImage(1.0)), QRect(QPoint(865, 1284), QPoint(874, 1303)));
}
