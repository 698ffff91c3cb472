#include "render/page_picture.h"

#include "render/emf_player.h"

#include <QPainter>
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

} // namespace

void playOps(QPainter& p, const QList<DrawOp>& ops) {
    for (const DrawOp& op : ops) {
        switch (op.kind) {
        case OpKind::Text:
            playText(p, op);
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
    if (m_ops.isEmpty() || m_size.isEmpty())
        return;
    p.save();
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                     QPainter::SmoothPixmapTransform);
    p.translate(target.topLeft());
    p.scale(target.width() / m_size.width(), target.height() / m_size.height());
    playOps(p, m_ops);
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

PageCanvas::PageCanvas(PagePicture& target, QSize size) : m_target(target), m_size(size) {}

PageCanvas::~PageCanvas() {
    m_target.m_size = m_size;
    m_target.m_ops = std::move(m_ops);
}

const PageFontMetrics& PageCanvas::metrics() const {
    if (!m_metrics || !(m_metricsFont == font)) {
        m_metrics.emplace(font);
        m_metricsFont = font;
    }
    return *m_metrics;
}

void PageCanvas::drawText(const GdiRect& rect, const QString& text, TextAlign align, bool clip) {
    DrawOp op;
    op.kind = OpKind::Text;
    op.rect = rect;
    op.text = text;
    op.font = font;
    op.align = align;
    op.clip = clip;
    const PageFontMetrics& m = metrics();
    qreal x = rect.left;
    if (align != TextAlign::Left) {
        const qreal w = m.exactWidth(text);
        x = align == TextAlign::Right ? rect.right - w : (qreal(rect.left) + rect.right - w) / 2;
    }
    op.origin = QPointF(x, qreal(rect.top) + m.ascent());
    m_ops.append(std::move(op));
}

void PageCanvas::textOut(int x, int y, const QString& text) {
    // The rectangle the text covers, for whoever inspects the operation; it is not clipped.
    const qint64 right = qint64(x) + metrics().width(text);
    const qint64 bottom = qint64(y) + metrics().height();
    drawText(GdiRect{x, y, int(std::min<qint64>(right, std::numeric_limits<int>::max())),
                     int(std::min<qint64>(bottom, std::numeric_limits<int>::max()))},
             text, TextAlign::Left, false);
}

void PageCanvas::line(QPoint from, QPoint to) {
    DrawOp op;
    op.kind = OpKind::Line;
    op.from = from;
    op.to = to;
    op.color = penColor;
    op.penWidth = penWidth;
    m_ops.append(std::move(op));
}

void PageCanvas::outline(const GdiRect& rect) {
    DrawOp op;
    op.kind = OpKind::Outline;
    op.rect = rect;
    op.color = penColor;
    op.penWidth = penWidth;
    m_ops.append(std::move(op));
}

void PageCanvas::stretchImage(const GdiRect& rect, const QImage& image) {
    DrawOp op;
    op.kind = OpKind::Image;
    op.rect = rect;
    op.image = image;
    m_ops.append(std::move(op));
}

void PageCanvas::stretchVector(const GdiRect& rect, std::shared_ptr<const EmfPicture> picture) {
    DrawOp op;
    op.kind = OpKind::Vector;
    op.rect = rect;
    op.vector = std::move(picture);
    m_ops.append(std::move(op));
}

} // namespace morv::render
