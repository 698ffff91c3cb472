#pragma once
// One printed page of a form on screen: the page picture scaled to a fixed width, inside its
// own scroll area, with the controls placed over it by their boxes in page pixels.
#include "layouts/page_geometry.h"

#include <QPixmap>
#include <QRect>
#include <QScrollArea>
#include <QSize>
#include <QWidget>
#include <functional>

namespace morv::forms {

class PageCanvas final : public QWidget {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter&, const QRect& canvas)>;

    PageCanvas(int page, QSize pagePixels, int width = layouts::kFormPictureWidth);

    int page() const { return m_page; }
    QSize pagePixels() const { return m_pagePixels; }
    double scale() const { return m_scale; }
    QRect mapBox(const layouts::Box& box) const;

    void setPicture(const QPixmap& picture); // drawn scaled over the whole canvas
    void setPainter(Painter painter);        // drawn after the picture
    // The scroll area that holds the canvas; the form puts it where it shows its pages.
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_page;
    QSize m_pagePixels;
    double m_scale;
    QPixmap m_picture;
    Painter m_painter;
    QScrollArea* m_scroll;
};

} // namespace morv::forms
