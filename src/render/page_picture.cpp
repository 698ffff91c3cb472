#include "render/page_picture.h"

#include "render/emf_player.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <limits>

namespace morv::render {
namespace {

void playText(QPainter& p, const DrawOp& op) {
    p.setFont(op.font.toQFont());
    p.setPen(QPen(op.color));
    if (op.clip) {
        p.save();
        p.setClipRect(op.rect.toRectF(), Qt::IntersectClip);
        p.drawText(op.origin, op.text);
        p.restore();
    } else {
        p.drawText(op.origin, op.text);
    }
}

// One glyph run for all the dots: the glyphs of the text laid out once, repeated along the
// row. The pixels are those of drawing the text at each place in turn (the painter places
// the glyphs of a text at the same positions), without laying the text out again each time.
void playDots(QPainter& p, const DrawOp& op) {
    if (op.count <= 0)
        return;
    QTextLayout layout(op.text, op.font.toQFont());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    p.setPen(QPen(op.color));
    const qreal baseline = line.ascent();
    for (QGlyphRun run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        QList<quint32> allGlyphs;
        QList<QPointF> allPlaces;
        allGlyphs.reserve(glyphs.size() * op.count);
        allPlaces.reserve(glyphs.size() * op.count);
        for (int i = 0; i < op.count; ++i) {
            const qreal dx = qreal(i) * op.step;
            for (qsizetype g = 0; g < glyphs.size(); ++g) {
                allGlyphs.append(glyphs[g]);
                allPlaces.append(QPointF(places[g].x() + dx, places[g].y() - baseline));
            }
        }
        run.setGlyphIndexes(allGlyphs);
        run.setPositions(allPlaces);
        p.drawGlyphRun(op.origin, run);
    }
}

// A pen line covers the pixel row (or column) it names, from `from` up to `to`.
void playLine(QPainter& p, const DrawOp& op) {
    if (op.from == op.to)
        return;
    const bool horizontal = op.from.y() == op.to.y();
    const bool vertical = op.from.x() == op.to.x();
    const QPointF shift(horizontal ? 0.0 : 0.5, vertical ? 0.0 : 0.5);
    p.setPen(QPen(op.color, std::max(1, op.penWidth), Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(op.from) + shift, QPointF(op.to) + shift);
}

void playOutline(QPainter& p, const DrawOp& op) {
    const int l = std::min(op.rect.left, op.rect.right);
    const int r = std::max(op.rect.left, op.rect.right);
    const int t = std::min(op.rect.top, op.rect.bottom);
    const int b = std::max(op.rect.top, op.rect.bottom);
    const qreal w = std::max(1, op.penWidth);
    if (r - l <= 2 * w || b - t <= 2 * w) {
        p.fillRect(QRectF(l, t, r - l, b - t), op.color);
        return;
    }
    p.setPen(QPen(op.color, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(l + w / 2, t + w / 2, r - l - w, b - t - w));
}

// Whether anything the operation draws can fall inside r (page pixels). A text's ink lies
// within a band around its baseline, whatever its width: the band is kept generous (three
// font heights above, two below), since leaving out what shows would be wrong and drawing a
// text that does not show only costs time.
bool mayReach(const DrawOp& op, const QRectF& r) {
    switch (op.kind) {
    case OpKind::Text:
    case OpKind::Dots: {
        const qreal px = op.font.pixelSize();
        return op.origin.y() - 3 * px - 2 <= r.bottom() && op.origin.y() + 2 * px + 2 >= r.top();
    }
    case OpKind::Line: {
        const qreal w = std::max(1, op.penWidth) + 1;
        return QRectF(QPointF(op.from), QPointF(op.to))
            .normalized()
            .adjusted(-w, -w, w, w)
            .intersects(r);
    }
    case OpKind::Outline:
    case OpKind::Image:
    case OpKind::Vector: {
        const qreal w = std::max(1, op.penWidth) + 1;
        return op.rect.toRectF().normalized().adjusted(-w, -w, w, w).intersects(r);
    }
    case OpKind::Nested:
        return true;
    }
    return true;
}

} // namespace

void playOps(QPainter& p, const QList<DrawOp>& ops, const QRectF* within) {
    for (const DrawOp& op : ops) {
        if (within && !mayReach(op, *within))
            continue;
        switch (op.kind) {
        case OpKind::Text:
            playText(p, op);
            break;
        case OpKind::Dots:
            playDots(p, op);
            break;
        case OpKind::Line:
            playLine(p, op);
            break;
        case OpKind::Outline:
            playOutline(p, op);
            break;
        case OpKind::Image:
            if (!op.image.isNull())
                p.drawImage(op.rect.toRectF(), op.image);
            break;
        case OpKind::Vector:
            if (op.vector)
                op.vector->play(p, op.rect.toRectF());
            break;
        case OpKind::Nested:
            if (op.nested) {
                p.save();
                p.setTransform(op.transform, true);
                playOps(p, *op.nested);
                p.restore();
            }
            break;
        }
    }
}

void PagePicture::clear(QSize size) {
    m_ops.clear();
    if (size.isValid())
        m_size = size;
}

void PagePicture::play(QPainter& p, const QRectF& target) const {
    playStretched(p, target, nullptr);
}

void PagePicture::play(QPainter& p, const QRectF& target, const QRectF& visible) const {
    playStretched(p, target, &visible);
}

void PagePicture::playStretched(QPainter& p, const QRectF& target, const QRectF* visible) const {
    if (m_ops.isEmpty() || m_size.isEmpty())
        return;
    const qreal sx = target.width() / m_size.width();
    const qreal sy = target.height() / m_size.height();
    p.save();
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                     QPainter::SmoothPixmapTransform);
    p.translate(target.topLeft());
    p.scale(sx, sy);
    if (visible && sx != 0 && sy != 0) {
        // The visible part in page pixels.
        const QRectF within((visible->left() - target.left()) / sx,
                            (visible->top() - target.top()) / sy, visible->width() / sx,
                            visible->height() / sy);
        playOps(p, m_ops, &within);
    } else {
        playOps(p, m_ops);
    }
    p.restore();
}

QImage PagePicture::toImage(qreal scale, const QColor& background) const {
    const QSizeF out = QSizeF(m_size) * scale;
    QImage image(qCeil(out.width()), qCeil(out.height()), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(background);
    QPainter p(&image);
    play(p, QRectF(QPointF(0, 0), out));
    return image;
}

void PagePicture::transformContent(const QTransform& transform) {
    DrawOp op;
    op.kind = OpKind::Nested;
    op.nested = std::make_shared<const QList<DrawOp>>(std::move(m_ops));
    op.transform = transform;
    m_ops = {std::move(op)};
}

} // namespace morv::render
