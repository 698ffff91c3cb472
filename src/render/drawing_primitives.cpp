/*
 * Draws calibrated objects onto a page canvas, each placed by its calibration row: texts in their
 * boxes (aligned, or spread when justified), dot leaders, frames, and the emblem or seal picture.
 * While formatting, the object whose name matches the selected one is outlined in red and the view
 * is switched to its page and scrolled toward it. Texts wider than their box are recorded in the
 * context and, outside print mode, outlined. Mark files are read from the graphics folder only in
 * print mode; each failure is logged and shown in an error dialog.
 */
#include "render/drawing_primitives.h"

#include "platform/dialogs.h"
#include "render/emf_player.h"
#include "render/jpeg_codec.h"
#include "store/error_log.h"
#include "store/paths.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace morv::render {
namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// The largest emblem or seal file we read; real ones are a few hundred kilobytes.
constexpr qint64 kMaxMarkFileBytes = 64 * 1024 * 1024;

// Saturates a 64-bit result into int range, so coordinate sums done in qint64 cannot wrap;
// 3000000000 becomes 2147483647.
int clampToInt(qint64 v) {
    return int(
        std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
// Computed in 64 bits before clamping; 900 gives 600, and -5 gives -3 because division truncates
// toward zero.
int twoThirds(int y) {
    return clampToInt(qint64(y) * 2 / 3);
}

// A context without a view skips page switching and scrolling.
void setActivePage(RenderContext& ctx, int index) {
    if (ctx.view)
        ctx.view->setActivePage(index);
}

void setScroll(RenderContext& ctx, int box, int y) {
    if (ctx.view)
        ctx.view->setScrollPosition(box, y);
}

// The pen is left black afterwards, whatever colour it had before.
void outlineRed(PageCanvas& canvas, const GdiRect& rect) {
    canvas.penColor = kRed;
    canvas.outline(rect);
    canvas.penColor = kBlack;
}

// Justified (3) is handled by callers before this; if it reaches here it, like any unknown value,
// is centred.
TextAlign alignOf(int fontAlign) {
    switch (fontAlign) {
    case 0:
        return TextAlign::Left;
    case 2:
        return TextAlign::Right;
    default:
        return TextAlign::Center; // 1, and every value outside 0..3
    }
}

// True when the text, in the canvas font, is wider than the box it is drawn in. A spread
// line (justified, five blanks or more) fits while its words without the blanks do: only
// then do they not overlap.
bool textOverflows(const PageCanvas& canvas, const GdiRect& rect, const QString& text,
                   int fontAlign) {
    qint64 width = canvas.textWidth(text);
    // "a b c d e f" has five blanks, so "abcdef" is measured instead.
    if (fontAlign == 3 && text.count(QLatin1Char(' ')) > 4) {
        QString solid = text;
        width = canvas.textWidth(solid.remove(QLatin1Char(' ')));
    }
    return width > qint64(rect.right) - rect.left;
}

// Measures a text just drawn against its box: one that does not fit is noted for the print
// question and outlined in the preview.
void noteOverflow(RenderContext& ctx, PageCanvas& canvas, const GdiRect& rect, const QString& text,
                  int fontAlign, int page, const QString& objectName) {
    if (!textOverflows(canvas, rect, text, fontAlign))
        return;
    // Recorded in print mode too; only the outline is limited to the preview.
    ctx.textOverflows.append({page, objectName, text});
    if (ctx.printMode)
        return;
    const QColor pen = canvas.penColor;
    canvas.penColor = kOverflowOutlineColor;
    canvas.outline(rect);
    canvas.penColor = pen;
}

void reportMarkFile(RenderContext& ctx, const QString& text) {
    // Cleared first so the log entry and dialog hold only this message.
    ctx.errorStream.clear();
    ctx.errorStream << text;
    vFunSqlWriteLog(ctx.errorStream, QStringLiteral("vFunGraphicDrawMark()"));
    dialogs().message(ctx.errorStream.text(), QStringLiteral("Bład"), MsgIcon::Error,
                      MsgButtons::Ok);
}

QByteArray readMarkFile(const QString& path, bool& ok) {
    ok = false;
    QFile f(path);
    // A file larger than the cap is refused before opening, giving empty bytes and ok false.
    if (f.size() > kMaxMarkFileBytes || !f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    // ok is set only after a read that ended without a file error.
    ok = f.error() == QFileDevice::NoError;
    return bytes;
}

} // namespace

// Any nonzero style flag counts as set.
PageFont pageFontOf(const CalibEntry& row) {
    PageFont font;
    font.family = row.font_name;
    font.pointSize = row.font_size;
    font.bold = row.font_style_bold != 0;
    font.italic = row.font_style_italic != 0;
    font.underline = row.font_style_underline != 0;
    font.strikeOut = row.font_style_strike != 0;
    return font;
}

// Only the style flags change; family and size stay as the canvas has them.
void vFunGraphicSetFontStyle(RenderContext&, PageCanvas& canvas, const CalibEntry& row) {
    canvas.font.bold = row.font_style_bold != 0;
    canvas.font.italic = row.font_style_italic != 0;
    canvas.font.underline = row.font_style_underline != 0;
    canvas.font.strikeOut = row.font_style_strike != 0;
}

void vFunGraphicDrawText(RenderContext& ctx, const QString& text, const CalibEntry& row,
                         PageCanvas& canvas, int page, const QString& objectName) {
    GdiRect rect = boxOf(row);
    if (!text.isEmpty()) {
        canvas.font = pageFontOf(row);
        // The text's lowest descent ends a quarter of the point size above the box bottom.
        rect.top = clampToInt(qint64(row.y2) - canvas.textHeight() - row.font_size / 4);
        const bool clip = ctx.options.clipText;
        // Justified text bypasses alignOf; its spread pieces are drawn unclipped.
        if (row.font_align == 3)
            vFunGraphicDrawJustified(ctx, canvas, rect, text);
        else
            canvas.drawText(rect, text, alignOf(row.font_align), clip);
        noteOverflow(ctx, canvas, rect, text, row.font_align, page, objectName);
    } else if (ctx.options.strikeEmpty) {
        const int y = clampToInt(qint64(row.y2) - (ctx.options.noDots ? 15 : 10));
        canvas.line(QPoint(row.x1, y), QPoint(row.x2, y));
    }

    // Matched by substring, unlike dots, frames and marks, which need the exact name.
    if (ctx.formatting && ctx.currentSelectedName().contains(objectName)) {
        // Pages are numbered from 1 here, from 0 in the view.
        setActivePage(ctx, page - 1);
        // For a box over 100 pixels high only a 20-pixel strip at its bottom is outlined and every
        // box scrolls to half of y2; an empty text leaves rect as the full box.
        if (qint64(rect.bottom) - rect.top > 100) {
            outlineRed(canvas, GdiRect{row.x1, clampToInt(qint64(row.y2) - 20), row.x2, row.y2});
            for (int box = 0; box < kPageCount; ++box)
                setScroll(ctx, box, row.y2 / 2);
        } else {
            outlineRed(canvas, rect);
            for (int box = 0; box < kPageCount; ++box)
                setScroll(ctx, box, twoThirds(row.y2));
        }
    }
}

void vFunGraphicDrawJustified(RenderContext& ctx, PageCanvas& canvas, const GdiRect& rect,
                              const QString& text) {
    const auto blanks = text.count(QLatin1Char(' '));
    // Up to four blanks the line is simply drawn left-aligned.
    if (blanks <= 4) {
        canvas.drawText(rect, text, TextAlign::Left, ctx.options.clipText);
        return;
    }
    QString solid = text;
    solid.remove(QLatin1Char(' '));
    const qint64 spare = qint64(rect.right) - rect.left - canvas.textWidth(solid);
    // A box 400 wide, words 300 wide and 5 blanks give a gap of 20.
    const int gap = clampToInt(spare / blanks); // truncates toward zero; negative when too wide

    const QStringList words = text.split(QLatin1Char(' ')); // blanks + 1 words, some empty
    qint64 x = rect.left;
    // Every word but the last is drawn, followed by a blank cell gap wide; empty words from
    // doubled blanks still get their gap.
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        const int w = canvas.textWidth(words[i]);
        canvas.drawText(GdiRect{clampToInt(x), rect.top, clampToInt(x + w), rect.bottom}, words[i],
                        TextAlign::Left, false);
        x += w;
        canvas.drawText(GdiRect{clampToInt(x), rect.top, clampToInt(x + gap), rect.bottom},
                        QStringLiteral(" "), TextAlign::Left, false);
        x += gap;
    }
    const QString& last = words.last();
    const int w = canvas.textWidth(last);
    // The last word is set flush against the right edge, so the line ends there even when the gap
    // was truncated.
    canvas.drawText(GdiRect{clampToInt(qint64(rect.right) - w), rect.top, rect.right, rect.bottom},
                    last, TextAlign::Left, false);
}

void vFunGraphicDrawDots(RenderContext& ctx, const CalibEntry& row, PageCanvas& canvas, int page,
                         const QString& objectName) {
    if (ctx.formatting && ctx.currentSelectedName() == objectName) {
        setActivePage(ctx, page - 1);
        // The outline is a 5-pixel strip just below y2, where the dots sit.
        outlineRed(canvas, GdiRect{row.x1, row.y2, row.x2, clampToInt(qint64(row.y2) + 5)});
        setScroll(ctx, 0, twoThirds(row.y2));
        setScroll(ctx, 1, twoThirds(row.y2));
    }
    // Dots are always plain 14-point; only the size is put back afterwards.
    canvas.font.bold = canvas.font.italic = canvas.font.underline = canvas.font.strikeOut = false;
    const int savedSize = canvas.font.pointSize;
    canvas.font.pointSize = 14;
    // Dots far outside the page can never be seen; a damaged box must not make millions.
    const qint64 width = canvas.size().width();
    const qint64 from = std::max<qint64>(row.x1, -width);
    // first stays on the 6-pixel grid that starts at x1: page width 1000 and x1 -5000 give from
    // -1000 and first -998.
    const qint64 first = row.x1 + ((from - row.x1 + 5) / 6) * 6;
    const qint64 to = std::min<qint64>(row.x2, 2 * width);
    const int y = clampToInt(qint64(row.y2) - 14);
    if (first < to)
        canvas.textOutRepeated(int(first), y, QStringLiteral("."), int((to - first + 5) / 6), 6);
    canvas.font.pointSize = savedSize;
}

void vFunGraphicDrawFrame(RenderContext& ctx, PageCanvas& canvas, const CalibEntry& row) {
    const int savedWidth = canvas.penWidth;
    // Frames are drawn 1 pixel wide; the canvas width is restored after.
    canvas.penWidth = 1;
    if (ctx.formatting && ctx.currentSelectedName() == row.name)
        outlineRed(canvas, boxOf(row));
    else
        canvas.outline(boxOf(row));
    canvas.penWidth = savedWidth;
}

void vFunGraphicDrawMark(RenderContext& ctx, MarkKind kind, const CalibEntry& row,
                         PageCanvas& canvas, const QString& objectName) {
    // Outlining and scrolling happen in preview; the picture itself is drawn only when printing.
    if (ctx.formatting && ctx.currentSelectedName() == objectName) {
        outlineRed(canvas, boxOf(row));
        setActivePage(ctx, 0);
        setScroll(ctx, 0, row.y2 / 2);
    }
    if (!ctx.printMode)
        return;

    const QString name =
        kind == MarkKind::Emblem ? QStringLiteral("orzel.emf") : QStringLiteral("m_p.jpg");
    // Errors from locating the main folder are discarded here; an empty result is reported below
    // as a missing file.
    ErrorStream quiet;
    const QString mainDir = strFunGetMainDirPath(quiet);
    const QString relative = kGraphicsDirName + QLatin1Char('/') + name;
    // Without a per-user folder there is no file to read, and never one under "/".
    const QString path = mainDir.isEmpty() ? relative : mainDir + QLatin1Char('/') + relative;
    if (mainDir.isEmpty() || !QFileInfo(path).isFile()) {
        reportMarkFile(ctx, QStringLiteral("Plik nie istnieje.\n\n") + path);
        return;
    }
    bool read = false;
    const QByteArray bytes = readMarkFile(path, read);
    // A read, parse or decode failure all fall through to the single unreadable-file message.
    if (read) {
        if (kind == MarkKind::Emblem) {
            if (auto picture = parseEmf(bytes)) {
                canvas.stretchVector(boxOf(row),
                                     std::make_shared<const EmfPicture>(std::move(*picture)));
                return;
            }
        } else {
            const QImage seal = decodeJpeg(bytes);
            if (!seal.isNull()) {
                canvas.stretchImage(boxOf(row), seal);
                return;
            }
        }
    }
    reportMarkFile(ctx, QStringLiteral("Nie można odczytać pliku.\n\n") + path);
}

} // namespace morv::render
