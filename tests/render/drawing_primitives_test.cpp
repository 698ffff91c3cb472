/*
 * Tests for the text, justified-line, dot-line, frame and highlight drawing routines, checked only
 * through what they leave behind. Each test opens a fresh OpenPass, builds rows with calibRow,
 * calls one vFunGraphicDraw routine with the pass context and a page canvas, and then inspects the
 * recorded draw operations, the canvas's font and pen, the overflow notes in the context and the
 * view's active pages and scrolls. Context options (clipText, strikeEmpty, noDots, printMode,
 * formatting, selectedName) choose which operations come out. Because every case gets its own
 * pass, no state carries over between cases.
 */
#include "render_fixture.h"

#include <gtest/gtest.h>
#include <span>

using namespace morv;
using namespace morv::render;
using morv::test::calibRow;
using morv::test::OpenPass;

namespace {

// The object name used as both row name and drawn object in tests where the name itself does not
// matter.
const QString kName = QStringLiteral("ZMIENNA_Imie_DATA_EDIT");

// Keeps the matching operations in their drawing order and returns an empty list when none match,
// so tests can ignore the other kinds on the same page.
QList<DrawOp> opsOf(const QList<DrawOp>& ops, OpKind kind) {
    QList<DrawOp> out;
    for (const DrawOp& op : ops)
        if (op.kind == kind)
            out.append(op);
    return out;
}

} // namespace

// Alignment codes 0, 1 and 2 map to left, centre and right, and any other code, such as 7 or -1,
// falls back to centre. A 12-point row is expected to come out at a pixel size of 16.
TEST(DrawText, AlignmentFontAndPlacement) {
    const struct {
        int align;
        TextAlign expected;
    } cases[] = {{0, TextAlign::Left},
                 {1, TextAlign::Center},
                 {2, TextAlign::Right},
                 {7, TextAlign::Center},
                 {-1, TextAlign::Center}};
    for (const auto& c : cases) {
        OpenPass pass;
        CalibEntry row = calibRow(kName, 100, 200, 500, 260, 12, c.align);
        row.font_style_italic = 5; // any non-zero value is on
        vFunGraphicDrawText(pass.ctx, QStringLiteral("Żółw"), row, pass.canvas(), 1, kName);
        ASSERT_EQ(pass.ops().size(), 1) << c.align;
        const DrawOp& op = pass.ops()[0];
        EXPECT_EQ(op.kind, OpKind::Text);
        EXPECT_EQ(op.align, c.expected) << c.align;
        EXPECT_EQ(op.font.family, QStringLiteral("Liberation Serif"));
        EXPECT_EQ(op.font.pixelSize(), 16);
        EXPECT_TRUE(op.font.italic);
        EXPECT_FALSE(op.font.bold);
        // The descent ends a quarter of the point size above the box bottom: the box top moves.
        const PageFontMetrics m(op.font);
        // At 12 points the quarter is 3 pixels, so the rect keeps the box's left, right and bottom
        // (260) and starts its top at 260 minus the font height minus 3.
        EXPECT_EQ(op.rect, (GdiRect{100, 260 - m.height() - 3, 500, 260}));
        // The baseline sits one ascent below the moved top, not below the row's own top of 200.
        EXPECT_DOUBLE_EQ(op.origin.y(), op.rect.top + m.ascent());
        const qreal w = m.exactWidth(QStringLiteral("Żółw"));
        // Worked positions in the 100..500 box: left starts at 100, right ends at 500, and centre
        // starts at the midpoint 300 minus half the measured width.
        const qreal expectedX = c.expected == TextAlign::Left    ? 100.0
                                : c.expected == TextAlign::Right ? 500.0 - w
                                                                 : 300.0 - w / 2;
        EXPECT_NEAR(op.origin.x(), expectedX, 1e-9) << c.align;
        // The canvas keeps the font of the text drawn last.
        EXPECT_EQ(pass.canvas().font, op.font);
    }
}

// The text is far wider than its 30-pixel box. For each of the three alignments, the op's clip
// flag simply follows options.clipText.
TEST(DrawText, ClippedOnlyWhenKeepingTextInsideItsBox) {
    for (bool clip : {false, true}) {
        for (int align : {0, 1, 2}) {
            OpenPass pass;
            pass.ctx.options.clipText = clip;
            vFunGraphicDrawText(pass.ctx, QStringLiteral("tekst dłuższy niż jego pole"),
                                calibRow(kName, 100, 0, 130, 40, 12, align), pass.canvas(), 1,
                                kName);
            const QList<DrawOp> texts = opsOf(pass.ops(), OpKind::Text);
            ASSERT_EQ(texts.size(), 1);
            EXPECT_EQ(texts[0].clip, clip) << align;
        }
    }
}

// Every text is measured against its box in the font it is drawn with, whether it is then
// clipped or runs over: one wider than the box is noted on its page (under the memo's name for
// a memo line) and, in the preview only, outlined in a colour nothing printed uses. A spread
// line fits while its words without the blanks fit. A new pass starts with no notes.
TEST(DrawText, TextsWiderThanTheirBoxesAreNotedAndOutlinedInThePreviewOnly) {
    const QString line = QStringLiteral("Laureatka Ogólnopolskiej Olimpiady Wiedzy");
    const QString spread = QStringLiteral("a bb ccc dd e ffff");
    const QString fourBlanks = QStringLiteral("a bb ccc dd e");
    const QString memo = QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO");
    PageFont font;
    font.family = QStringLiteral("Liberation Serif");
    font.pointSize = 12;
    // Measured in the same family and size that calibRow gives a 12-point row by default, so the
    // widths below match what the draw routine measures.
    const PageFontMetrics m(font);
    const int lineWidth = m.width(line);
    const int solidWidth = m.width(QStringLiteral("abbcccddeffff"));
    // The blanks make the spread line wider than its bare words, so the justified cases really
    // test the words-only rule.
    ASSERT_GT(m.width(spread), solidWidth);
    const struct {
        const char* name;
        QString text;
        int align;
        int boxWidth;
        bool clip;
        bool print;
        QString object;
        bool overflows;
    } cases[] = {
        {"fits exactly", line, 0, lineWidth, false, false, kName, false},
        {"fits exactly, kept inside its box", line, 0, lineWidth, true, false, kName, false},
        {"one pixel too wide, runs over", line, 0, lineWidth - 1, false, false, kName, true},
        {"one pixel too wide, clipped", line, 0, lineWidth - 1, true, false, kName, true},
        {"centred, too wide", line, 1, lineWidth - 1, false, false, kName, true},
        {"right-aligned, fits", line, 2, lineWidth, true, false, kName, false},
        {"memo line, too wide", line, 0, lineWidth - 1, true, false, memo, true},
        {"justified: the spread words fit", spread, 3, solidWidth, false, false, kName, false},
        {"justified: the words overlap", spread, 3, solidWidth - 1, true, false, kName, true},
        {"justified, four blanks: drawn left and measured whole", fourBlanks, 3,
         m.width(fourBlanks) - 1, true, false, kName, true},
        {"print render: noted, not outlined", line, 0, lineWidth - 1, false, true, kName, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPass pass;
        pass.ctx.options.clipText = c.clip;
        pass.ctx.printMode = c.print;
        // The box runs from 100 to 100 + boxWidth: a boxWidth equal to the measured width fits,
        // and one pixel less overflows.
        const CalibEntry row = calibRow(c.object, 100, 200, 100 + c.boxWidth, 240, 12, c.align);
        // Drawn on page 2, so any note must carry page 2 together with the object and the full
        // text.
        vFunGraphicDrawText(pass.ctx, c.text, row, pass.canvas(2), 2, c.object);
        const TextOverflowList expected =
            c.overflows ? TextOverflowList{{2, c.object, c.text}} : TextOverflowList{};
        EXPECT_EQ(pass.ctx.textOverflows, expected);
        const QList<DrawOp> outlines = opsOf(pass.ops(2), OpKind::Outline);
        // An outline appears only for an overflow outside print mode, and never more than one per
        // text.
        ASSERT_EQ(outlines.size(), c.overflows && !c.print ? 1 : 0);
        if (!outlines.isEmpty()) {
            EXPECT_EQ(outlines[0].color, kOverflowOutlineColor);
            // The outline uses the same adjusted rect as the text: the top is moved up from the
            // bottom of 240 by the height plus 3.
            EXPECT_EQ(outlines[0].rect,
                      (GdiRect{100, 240 - m.height() - 3, 100 + c.boxWidth, 240}));
            // After the outline is drawn in its own colour, the canvas pen is left black again.
            EXPECT_EQ(pass.canvas(2).penColor, QColor(0, 0, 0));
        }
        // Starting a new set of pages clears the notes gathered in the previous pass.
        vFunGraphicBeginPages(pass.ctx, true);
        EXPECT_TRUE(pass.ctx.textOverflows.isEmpty());
    }
}

// A page draws texts of many fonts one after the other: each is measured and placed by its own
// font, just as when it is the first text of a fresh page, whether the pages share the measured
// fonts between passes or each canvas measures anew. Spreading, dots and the overflow notes
// measure through the same canvas.
TEST(DrawText, EachTextIsPlacedByItsOwnFontAfterTextsOfOtherFonts) {
    const QString serif = QStringLiteral("Liberation Serif");
    const QString sans = QStringLiteral("Liberation Sans");
    const CalibEntry rows[] = {
        calibRow(kName, 100, 100, 600, 140, 8, 2, serif),
        calibRow(kName, 100, 200, 600, 260, 22, 2, sans),
        calibRow(kName, 100, 300, 600, 340, 12, 1, serif),
        calibRow(kName, 100, 400, 900, 440, 10, 3, sans), // spread over the box
        calibRow(kName, 100, 500, 600, 540, 8, 2, serif),
    };
    const QString text = QStringLiteral("Zespół Szkół Zawodowych nr 2 w Żninie");
    // Draws one page's rows in a single pass. When fonts are not shared, the font cache is dropped
    // and pages are begun anew, so each canvas has to measure for itself.
    const auto drawn = [&](std::span<const CalibEntry> page, bool sharedFonts) {
        OpenPass pass;
        if (!sharedFonts) {
            pass.ctx.fontCache.reset();
            vFunGraphicBeginPages(pass.ctx, true);
        }
        for (const CalibEntry& row : page)
            vFunGraphicDrawText(pass.ctx, text, row, pass.canvas(), 1, kName);
        return pass.ops();
    };
    // Each row drawn after texts of other fonts must match the same row drawn first on a fresh
    // pass, in font, rect and origin.
    for (bool sharedFonts : {true, false}) {
        const QList<DrawOp> together = drawn(rows, sharedFonts);
        QList<DrawOp> alone;
        for (const CalibEntry& row : rows)
            alone += drawn(std::span(&row, 1), sharedFonts);
        ASSERT_EQ(together.size(), alone.size()) << sharedFonts;
        for (qsizetype i = 0; i < alone.size(); ++i) {
            EXPECT_EQ(together[i].font, alone[i].font) << sharedFonts << " op " << i;
            EXPECT_EQ(together[i].rect, alone[i].rect) << sharedFonts << " op " << i;
            EXPECT_EQ(together[i].origin, alone[i].origin) << sharedFonts << " op " << i;
        }
    }
}

// An empty value with strikeEmpty draws a black 1-pixel line across the box from x1 to x2. For the
// box bottom of 300 the line sits at 290, or at 285 when noDots is set. Without strikeEmpty
// nothing is drawn.
TEST(DrawText, EmptyValueStrikeLine) {
    const struct {
        QString text;
        bool strike;
        bool noDots;
        int lineY; // 0: no line
    } cases[] = {
        {QString(), true, false, 290},         {QString(), true, true, 285},
        {QString(), false, false, 0},          {QString(), false, true, 0},
        {QStringLiteral(" "), true, false, 0}, // one blank is a value, drawn as text
    };
    for (const auto& c : cases) {
        OpenPass pass;
        pass.ctx.options.strikeEmpty = c.strike;
        pass.ctx.options.noDots = c.noDots;
        const PageFont before = pass.canvas().font;
        vFunGraphicDrawText(pass.ctx, c.text, calibRow(kName, 100, 250, 400, 300), pass.canvas(), 1,
                            kName);
        const QList<DrawOp> lines = opsOf(pass.ops(), OpKind::Line);
        if (c.lineY == 0) {
            EXPECT_TRUE(lines.isEmpty());
        } else {
            ASSERT_EQ(pass.ops().size(), 1);
            ASSERT_EQ(lines.size(), 1);
            EXPECT_EQ(lines[0].from, QPoint(100, c.lineY));
            EXPECT_EQ(lines[0].to, QPoint(400, c.lineY));
            EXPECT_EQ(lines[0].color, QColor(0, 0, 0));
            EXPECT_EQ(lines[0].penWidth, 1);
            EXPECT_EQ(pass.canvas().font, before); // no font is set for an empty value
        }
        // A single blank counts as a value, so it yields a text op and no line.
        EXPECT_EQ(opsOf(pass.ops(), OpKind::Text).size(), c.text.isEmpty() ? 0 : 1);
    }
}

// With alignment code 3, a text of four blanks is drawn as one left-aligned op across the whole
// box, still clipped as options say. Five or more blanks spread the words, each word and each
// blank getting its own op.
TEST(DrawJustified, FourBlanksLeftAlignedFiveBlanksSpread) {
    for (bool clip : {false, true}) {
        OpenPass pass;
        pass.ctx.options.clipText = clip;
        const CalibEntry row = calibRow(kName, 100, 0, 600, 40, 12, 3);
        vFunGraphicDrawText(pass.ctx, QStringLiteral("a bb ccc dd e"), row, pass.canvas(), 1,
                            kName);
        ASSERT_EQ(pass.ops().size(), 1);
        EXPECT_EQ(pass.ops()[0].align, TextAlign::Left);
        EXPECT_EQ(pass.ops()[0].clip, clip);
        EXPECT_EQ(pass.ops()[0].rect.left, 100);
        EXPECT_EQ(pass.ops()[0].rect.right, 600);

        OpenPass spread;
        spread.ctx.options.clipText = clip;
        const QString text = QStringLiteral("a bb ccc dd e ffff");
        vFunGraphicDrawText(spread.ctx, text, row, spread.canvas(), 1, kName);
        const QList<DrawOp>& ops = spread.ops();
        ASSERT_EQ(ops.size(), 11); // 6 words, 5 blanks
        PageCanvas& c = spread.canvas();
        // The spare room is the 500-pixel box minus the bare words. Every gap gets spare / 5, and
        // the last gap also takes spare % 5. For example, a spare of 103 gives gaps of 20 and a
        // last gap of 23.
        const int spare = 500 - c.textWidth(QStringLiteral("abbcccddeffff"));
        const int gap = spare / 5;
        const QStringList words = text.split(QLatin1Char(' '));
        for (int i = 0; i < 11; ++i) {
            EXPECT_FALSE(ops[i].clip) << i; // the spread line is never clipped
            EXPECT_EQ(ops[i].text, i % 2 ? QStringLiteral(" ") : words[i / 2]);
        }
        EXPECT_EQ(ops[0].rect.left, 100);
        EXPECT_EQ(ops[10].rect.right, 600);
        // The last word is aligned so it ends exactly on the box's right edge.
        EXPECT_EQ(ops[10].rect.left, 600 - c.textWidth(QStringLiteral("ffff")));
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(ops[2 * k + 2].rect.left - ops[2 * k].rect.right, gap) << k;
            EXPECT_EQ(ops[2 * k + 1].rect.width(), gap);
        }
        const int lastGap = ops[10].rect.left - ops[8].rect.right;
        EXPECT_EQ(lastGap, gap + spare % 5);
        EXPECT_GE(lastGap - gap, 0);
        EXPECT_LE(lastGap - gap, 4);
    }
}

// A leading blank splits off an empty first word, so there are again six words and 11 ops. The
// 60-pixel box is narrower than the words, so the gap goes negative, yet the last word still ends
// at 160.
TEST(DrawJustified, TooWideOverlapsAndLeadingBlankMakesAnEmptyWord) {
    OpenPass pass;
    vFunGraphicDrawText(pass.ctx, QStringLiteral(" słowo słowo słowo słowo słowo"),
                        calibRow(kName, 100, 0, 160, 40, 12, 3), pass.canvas(), 1, kName);
    const QList<DrawOp> ops = opsOf(pass.ops(), OpKind::Text);
    ASSERT_EQ(ops.size(), 11);
    EXPECT_EQ(ops[0].text, QString());
    EXPECT_LT(ops[1].rect.width(), 0);              // a negative gap
    EXPECT_LT(ops[4].rect.left, ops[2].rect.right); // so the words overlap
    EXPECT_EQ(ops[10].rect.right, 160);
}

// The expected counts match rounding the width up to whole 6-pixel steps: 6 pixels give 1 dot, 7
// give 2, 300 give 50, and a zero or negative width gives none. The bold 9-point sans text drawn
// first sets the canvas font, so the dots inherit its family but use 14-point plain.
TEST(DrawDots, OneDotEverySixPixelsInFourteenPointPlain) {
    const struct {
        int x1, x2, dots;
    } cases[] = {{100, 106, 1}, {100, 107, 2}, {100, 100, 0}, {100, 90, 0}, {100, 400, 50}};
    for (const auto& c : cases) {
        OpenPass pass;
        CalibEntry text = calibRow(kName, 0, 0, 50, 40, 9, 0, QStringLiteral("Liberation Sans"));
        text.font_style_bold = 1;
        vFunGraphicDrawText(pass.ctx, QStringLiteral("x"), text, pass.canvas(), 1, kName);
        vFunGraphicDrawDots(pass.ctx,
                            calibRow(QStringLiteral("A_LINIA_Z_KROPEK"), c.x1, 200, c.x2, 300),
                            pass.canvas(), 1, QStringLiteral("A_LINIA_Z_KROPEK"));
        // One operation draws the whole line: "." from (x1, y2 - 14), every 6 pixels.
        const QList<DrawOp> dots = pass.ops().mid(1);
        ASSERT_EQ(dots.size(), c.dots > 0 ? 1 : 0) << c.x2;
        if (c.dots > 0) {
            EXPECT_EQ(dots[0].kind, OpKind::Dots);
            EXPECT_EQ(dots[0].text, QStringLiteral("."));
            EXPECT_EQ(dots[0].count, c.dots);
            EXPECT_EQ(dots[0].step, 6);
            EXPECT_EQ(dots[0].rect.left, c.x1);
            // The row's bottom of 300 minus 14 gives the dots' top of 286.
            EXPECT_EQ(dots[0].rect.top, 286);
            EXPECT_FALSE(dots[0].clip);
            EXPECT_EQ(dots[0].font.pointSize, 14);
            EXPECT_FALSE(dots[0].font.bold);
            EXPECT_EQ(dots[0].font.family, QStringLiteral("Liberation Sans")); // inherited
        }
        // After the dots the canvas is back at the earlier 9 points, but bold is not restored.
        EXPECT_EQ(pass.canvas().font.pointSize, 9); // size back, style stays plain
        EXPECT_FALSE(pass.canvas().font.bold);
    }
}

// Across a box about four billion pixels wide, the count is only required to land between 100 and
// 1000, not to equal width / 6.
TEST(DrawDots, DamagedBoxDoesNotFloodThePage) {
    OpenPass pass;
    vFunGraphicDrawDots(pass.ctx, calibRow(kName, -2000000000, 200, 2000000000, 300), pass.canvas(),
                        1, kName);
    ASSERT_EQ(pass.ops().size(), 1);
    EXPECT_LT(pass.ops()[0].count, 1000);
    EXPECT_GT(pass.ops()[0].count, 100);
}

// The frame is always a 1-pixel outline of the row's box. It is red only when formatting is on and
// the selected name equals the row name exactly, so "GRAFIKA: RAMKA 2" does not match. The canvas
// keeps its pen width of 3 and its black colour, and the frame never activates a page or scrolls.
TEST(DrawFrame, OnePixelFrameRedWhenChosenExactly) {
    const struct {
        bool formatting;
        QString selected;
        QColor colour;
    } cases[] = {
        {false, QStringLiteral("GRAFIKA: RAMKA"), QColor(0, 0, 0)},
        {true, QStringLiteral("GRAFIKA: RAMKA"), QColor(255, 0, 0)},
        {true, QStringLiteral("GRAFIKA: RAMKA 2"), QColor(0, 0, 0)},
    };
    for (const auto& c : cases) {
        OpenPass pass;
        pass.ctx.formatting = c.formatting;
        pass.ctx.selectedName = [&] { return c.selected; };
        pass.canvas().penWidth = 3;
        vFunGraphicDrawFrame(pass.ctx, pass.canvas(),
                             calibRow(QStringLiteral("GRAFIKA: RAMKA"), 10, 20, 300, 400));
        ASSERT_EQ(pass.ops().size(), 1);
        EXPECT_EQ(pass.ops()[0].kind, OpKind::Outline);
        EXPECT_EQ(pass.ops()[0].rect, (GdiRect{10, 20, 300, 400}));
        EXPECT_EQ(pass.ops()[0].penWidth, 1);
        EXPECT_EQ(pass.ops()[0].color, c.colour);
        EXPECT_EQ(pass.canvas().penWidth, 3);
        EXPECT_EQ(pass.canvas().penColor, QColor(0, 0, 0));
        EXPECT_TRUE(pass.view.activePages.isEmpty());
        EXPECT_TRUE(pass.view.scrolls.isEmpty());
    }
}

// Selecting any line row of a memo (row 02 here) highlights every row of that memo, since the
// object passed is the memo's base name. The red outline takes the text op's rect for a value. For
// an empty value it takes the box from y1 down to 300, and for an empty box taller than 100 only
// the bottom 20-pixel strip.
TEST(Highlight, TextAndEmptyValuesOfTheChosenObject) {
    const QString memo = QStringLiteral("ZMIENNA_Uwagi_DATA_MEMO");
    const struct {
        QString text;
        int y1, y2;
        bool strip;
    } cases[] = {
        {QStringLiteral("linia"), 250, 300, false},
        {QString(), 250, 300, false},
        {QString(), 100, 300, true}, // taller than 100: only the bottom strip
    };
    for (const auto& c : cases) {
        OpenPass pass;
        pass.ctx.formatting = true;
        pass.ctx.selectedName = [&] { return memo + QStringLiteral("02"); }; // any line row
        vFunGraphicDrawText(pass.ctx, c.text, calibRow(memo + "01", 40, c.y1, 400, c.y2),
                            pass.canvas(2), 2, memo);
        const QList<DrawOp> outlines = opsOf(pass.ops(2), OpKind::Outline);
        ASSERT_EQ(outlines.size(), 1);
        EXPECT_EQ(outlines[0].color, QColor(255, 0, 0));
        const GdiRect first = pass.ops(2)[0].rect;
        const GdiRect expected = c.strip            ? GdiRect{40, 280, 400, 300}
                                 : c.text.isEmpty() ? GdiRect{40, c.y1, 400, 300}
                                                    : first;
        EXPECT_EQ(outlines[0].rect, expected);
        // Page 2 is reported as active page index 1.
        EXPECT_EQ(pass.view.activePages, QList<int>{1});
        const int y = c.strip ? 150 : 200;
        // These are the scroll positions the test expects for each view index. The strip case
        // scrolls to 150 and the others to 200.
        EXPECT_EQ(pass.view.scrolls, (QList<QPair<int, int>>{{0, y}, {1, y}, {2, y}}));
        EXPECT_EQ(pass.canvas(2).penColor, QColor(0, 0, 0));
    }
    // Another object, or no calibration editor: nothing lights up.
    for (bool formatting : {true, false}) {
        OpenPass pass;
        pass.ctx.formatting = formatting;
        pass.ctx.selectedName = [&] { return formatting ? QStringLiteral("INNY") : memo; };
        vFunGraphicDrawText(pass.ctx, QStringLiteral("x"), calibRow(memo, 0, 0, 50, 40),
                            pass.canvas(), 1, memo);
        EXPECT_TRUE(opsOf(pass.ops(), OpKind::Outline).isEmpty());
        EXPECT_TRUE(pass.view.scrolls.isEmpty());
    }
}

TEST(Highlight, DotsAndMarks) {
    OpenPass pass;
    pass.ctx.formatting = true;
    pass.ctx.selectedName = [] { return QStringLiteral("X_STR3_LINIA_Z_KROPEK"); };
    vFunGraphicDrawDots(pass.ctx,
                        calibRow(QStringLiteral("X_STR3_LINIA_Z_KROPEK"), 10, 200, 20, 300),
                        pass.canvas(3), 3, QStringLiteral("X_STR3_LINIA_Z_KROPEK"));
    ASSERT_EQ(opsOf(pass.ops(3), OpKind::Outline).size(), 1);
    // For a dot line the highlight is a 5-pixel strip just below the box, from 300 to 305.
    EXPECT_EQ(pass.ops(3)[0].rect, (GdiRect{10, 300, 20, 305}));
    EXPECT_EQ(pass.view.activePages, QList<int>{2});
    EXPECT_EQ(pass.view.scrolls, (QList<QPair<int, int>>{{0, 200}, {1, 200}}));

    // A mark in a preview: only the outline, whatever its file.
    OpenPass mark;
    mark.ctx.formatting = true;
    mark.ctx.selectedName = [] { return QStringLiteral("GRAFIKA: ORZELEK"); };
    vFunGraphicDrawMark(mark.ctx, MarkKind::Emblem,
                        calibRow(QStringLiteral("GRAFIKA: ORZELEK"), 300, 40, 500, 241),
                        mark.canvas(), QStringLiteral("GRAFIKA: ORZELEK"));
    ASSERT_EQ(mark.ops().size(), 1);
    EXPECT_EQ(mark.ops()[0].kind, OpKind::Outline);
    EXPECT_EQ(mark.ops()[0].rect, (GdiRect{300, 40, 500, 241}));
    EXPECT_EQ(mark.view.activePages, QList<int>{0});
    EXPECT_EQ(mark.view.scrolls, (QList<QPair<int, int>>{{0, 120}}));
}
