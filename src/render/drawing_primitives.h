#pragma once
// The six drawing routines: one calibrated object (a CalibEntry: its box in page pixels and
// its font) onto one page canvas of the open pass. They read the display options, the print
// and calibration flags and the chosen object of ctx at every call; while the calibration
// editor is open they outline the chosen object in red and bring it into view.
#include "render/render_context.h"
#include "store/records.h"

#include <QColor>
#include <QString>

namespace morv::render {

enum class MarkKind { Emblem = 0, Seal = 1 };

// The preview outlines a text wider than its box in this colour, which nothing printed uses;
// a print render notes such a text but draws no outline.
inline const QColor kOverflowOutlineColor{255, 0, 255};

// A value into its box, in the row's font and alignment; an empty value gets the strike line
// when that option is on. page (1..3) names the canvas's page for the highlight. A text wider
// than the box (measured in the row's font) is noted in ctx.textOverflows.
void vFunGraphicDrawText(RenderContext& ctx, const QString& text, const CalibEntry& row,
                         PageCanvas& canvas, int page, const QString& objectName);
// The font a row's text is drawn in: its name, size and four style flags.
PageFont pageFontOf(const CalibEntry& row);
// Sets the canvas font's style from the row's four flags; name, size and colour stay.
void vFunGraphicSetFontStyle(RenderContext& ctx, PageCanvas& canvas, const CalibEntry& row);
// A text spread over the rectangle's width (more than four blanks), else left-aligned.
void vFunGraphicDrawJustified(RenderContext& ctx, PageCanvas& canvas, const GdiRect& rect,
                              const QString& text);
// A dotted line along the bottom of the box: a dot every 6 pixels.
void vFunGraphicDrawDots(RenderContext& ctx, const CalibEntry& row, PageCanvas& canvas, int page,
                         const QString& objectName);
// The box as a one-pixel frame.
void vFunGraphicDrawFrame(RenderContext& ctx, PageCanvas& canvas, const CalibEntry& row);
// In a print render, the emblem (grafika/orzel.emf) or the seal (grafika/m_p.jpg) of the
// per-user folder stretched into the box. A missing or unreadable file is reported (message
// and log) and nothing is drawn.
void vFunGraphicDrawMark(RenderContext& ctx, MarkKind kind, const CalibEntry& row,
                         PageCanvas& canvas, const QString& objectName);

inline GdiRect boxOf(const CalibEntry& row) {
    return GdiRect{row.x1, row.y1, row.x2, row.y2};
}

} // namespace morv::render
