#pragma once
// A page picture: a recorded list of drawing operations in page pixels (layouts/page_geometry.h)
// that replays through QPainter into any rectangle: the preview, a PDF, a printer page or an
// image. A PageCanvas records one drawing pass; closing it (destroying
// it) replaces the picture's content with what the pass drew.
#include "layouts/page_geometry.h"
#include "render/draw_op.h"

#include <QList>
#include <QSize>

#include <memory>

class QPainter;

namespace morv::render {

class PagePicture {
public:
    QSize size() const { return m_size; }
    const QList<DrawOp>& ops() const { return m_ops; }
    bool isEmpty() const { return m_ops.isEmpty(); }
    void clear(QSize size = {});

    // Draws the whole picture stretched into target: the page's corners land on the target's
    // corners, the proportions are not kept. Nothing is cleared or filled underneath.
    void play(QPainter& painter, const QRectF& target) const;
    // The same, drawing only what can reach `visible` (in the painter's coordinates, like
    // target), such as the part of a page on screen; inside `visible` the pixels are those of
    // the whole picture drawn.
    void play(QPainter& painter, const QRectF& target, const QRectF& visible) const;
    // The picture drawn at scale (1.0 = one image pixel per page pixel) over background.
    QImage toImage(qreal scale, const QColor& background = Qt::white) const;
    // Replaces the content by the present content drawn through transform (page pixels to
    // page pixels); the size stays.
    void transformContent(const QTransform& transform);

private:
    friend class PageCanvas;
    void playStretched(QPainter& painter, const QRectF& target, const QRectF* visible) const;
    QSize m_size;
    QList<DrawOp> m_ops;
};

// Draws recorded operations with the painter's present transform (page pixels as units);
// with `within` (in page pixels), only those that can reach it.
void playOps(QPainter& painter, const QList<DrawOp>& ops, const QRectF* within = nullptr);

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
