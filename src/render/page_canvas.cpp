/*
 * Records drawing calls on a page as a list of DrawOp values instead of painting. Each call copies
 * the current font or pen settings into its op, so later changes to those settings leave earlier
 * ops alone. Text calls work out a baseline origin from font metrics fetched through metrics(),
 * which reuses the last result until the font changes. The destructor moves the collected ops and
 * the size into the target picture.
 */
#include "render/page_canvas.h"

namespace morv::render {

PageCanvas::PageCanvas(PagePicture& target, QSize size, PageFontCache* fonts)
    : m_target(target), m_size(size), m_fonts(fonts) {}

// Only here does the target change, so the canvas must be gone before the picture is read.
PageCanvas::~PageCanvas() {
    m_target.m_size = m_size;
    m_target.m_ops = std::move(m_ops);
}

const PageFontMetrics& PageCanvas::metrics() const {
    // Metrics come from the shared cache when one was given; otherwise they are built for this
    // font alone.
    if (!m_metrics || !(m_metricsFont == font)) {
        m_metrics = m_fonts ? m_fonts->metrics(font) : std::make_shared<PageFontMetrics>(font);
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
        // Centring uses the fractional width: for left 10, right 110 and width 40, x is (10 + 110
        // − 40) / 2 = 40.
        x = align == TextAlign::Right ? rect.right - w : (qreal(rect.left) + rect.right - w) / 2;
    }
    // The origin lies on the baseline, one ascent below the rectangle's top.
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

void PageCanvas::textOutRepeated(int x, int y, const QString& text, int count, int step) {
    if (count <= 0)
        return;
    const PageFontMetrics& m = metrics();
    DrawOp op;
    op.kind = OpKind::Dots;
    // The right edge is the end of the last copy: x 0, count 3, step 10 and width 6 give 26.
    const qint64 right = qint64(x) + qint64(count - 1) * step + m.width(text);
    const qint64 bottom = qint64(y) + m.height();
    op.rect = GdiRect{x, y, int(std::min<qint64>(right, std::numeric_limits<int>::max())),
                      int(std::min<qint64>(bottom, std::numeric_limits<int>::max()))};
    op.text = text;
    op.font = font;
    op.origin = QPointF(x, qreal(y) + m.ascent());
    op.count = count;
    op.step = step;
    m_ops.append(std::move(op));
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
