/*
 * Shows one form page as a fixed-size widget whose scale is the chosen width over the page's
 * width. It maps layout boxes onto that scale and paints the picture, then an optional painter
 * over it.
 */
#include "forms/page_canvas.h"

#include <QPainter>
#include <cmath>

namespace morv::forms {

// A page 1450 wide shown at 1000 gets a scale of about 0.69 and a height of round(930 × 0.69) =
// 641; a zero page width keeps the scale at 1.
PageCanvas::PageCanvas(int page, QSize pagePixels, int width)
    : m_page(page), m_pagePixels(pagePixels),
      m_scale(pagePixels.width() > 0 ? double(width) / pagePixels.width() : 1.0),
      m_scroll(new QScrollArea) {
    setFixedSize(width, int(std::lround(pagePixels.height() * m_scale)));
    m_scroll->setWidget(this); // the scroll area owns the canvas
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

QRect PageCanvas::mapBox(const layouts::Box& box) const {
    const int left = int(std::lround(box.x1 * m_scale));
    const int top = int(std::lround(box.y1 * m_scale));
    const int right = int(std::lround(box.x2 * m_scale));
    const int bottom = int(std::lround(box.y2 * m_scale));
    // Edges are rounded separately so that boxes sharing an edge meet without a gap; QRect's
    // corner points are inclusive, hence the −1.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void PageCanvas::setPicture(const QPixmap& picture) {
    m_picture = picture;
    update();
}

void PageCanvas::setPainter(Painter painter) {
    m_painter = std::move(painter);
    update();
}

void PageCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_picture.isNull())
        p.drawPixmap(rect(), m_picture);
    if (m_painter)
        m_painter(p, rect());
}

} // namespace morv::forms
