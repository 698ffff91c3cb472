#pragma once
// The floor of what the main window's preview does on screen: a plain widget of the size the
// preview shows of page 1 that paints that part of the blank-form bitmap and plays the page
// picture over it (only what can reach the part, as the preview does), painted at once.
#include "render/page_picture.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace morv::bench {

class FloorPage final : public QWidget {
public:
    // size: the part of the page the preview shows (its scroll box's viewport).
    explicit FloorPage(QSize size) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(size);
        show();
    }

    // Paints picture over background, stretched into target (image pixels), until painted.
    void paint(const QImage& background, const render::PagePicture& picture, const QRectF& target) {
        m_background = &background;
        m_picture = &picture;
        m_target = target;
        repaint();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!m_background || !m_picture)
            return;
        QPainter p(this);
        const QRect part = event->rect() & m_background->rect();
        if (!part.isEmpty())
            p.drawImage(part.topLeft(), *m_background, part);
        m_picture->play(p, m_target, QRectF(event->rect()));
    }

private:
    const QImage* m_background = nullptr;
    const render::PagePicture* m_picture = nullptr;
    QRectF m_target;
};

} // namespace morv::bench
