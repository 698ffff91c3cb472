#pragma once
// A page picture: a recorded list of drawing operations in page pixels (layouts/page_geometry.h)
// that replays through QPainter into any rectangle: the preview, a PDF, a printer page or an
// image. A PageCanvas (render/page_canvas.h) records one drawing pass into it.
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

} // namespace morv::render
