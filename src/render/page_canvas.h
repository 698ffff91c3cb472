#pragma once
// PageCanvas: one drawing pass on a page picture. The drawing routines draw on it as on a
// device context; closing the canvas (destroying it) replaces the picture's content with
// what the pass drew.
#include "render/page_picture.h"

#include <QColor>

#include <memory>

namespace morv::render {

class PageCanvas {
public:
    // Fonts are measured through `fonts` when given (kept between passes), else anew.
    PageCanvas(PagePicture& target, QSize size, PageFontCache* fonts = nullptr);
    ~PageCanvas();
    PageCanvas(const PageCanvas&) = delete;
    PageCanvas& operator=(const PageCanvas&) = delete;

    // The canvas state that drawing uses, as a fresh canvas has it: a plain 8-point font,
    // a solid black pen one pixel wide. Backgrounds are never filled.
    PageFont font;
    QColor penColor = Qt::black;
    int penWidth = 1;

    int textHeight() const { return metrics().height(); }
    int textAscent() const { return metrics().ascent(); }
    int textWidth(const QString& text) const { return metrics().width(text); }

    // One line of text in the canvas font, top-aligned in rect, never wrapped; clipped to
    // rect when clip is set.
    void drawText(const GdiRect& rect, const QString& text, TextAlign align, bool clip);
    // Text with its top left corner at (x, y), unclipped.
    void textOut(int x, int y, const QString& text);
    // The text `count` times, as textOut at (x, y), (x + step, y), (x + 2 step, y) ...
    void textOutRepeated(int x, int y, const QString& text, int count, int step);
    // A line with the pen from `from` up to, not including, `to`.
    void line(QPoint from, QPoint to);
    // The rectangle's frame with the pen, inside the rectangle; the inside is not filled.
    void outline(const GdiRect& rect);
    void stretchImage(const GdiRect& rect, const QImage& image);
    void stretchVector(const GdiRect& rect, std::shared_ptr<const EmfPicture> picture);

    const QList<DrawOp>& ops() const { return m_ops; }
    QSize size() const { return m_size; }

private:
    const PageFontMetrics& metrics() const;

    PagePicture& m_target;
    QSize m_size;
    QList<DrawOp> m_ops;
    PageFontCache* m_fonts;
    mutable std::shared_ptr<const PageFontMetrics> m_metrics;
    mutable PageFont m_metricsFont;
};

} // namespace morv::render
