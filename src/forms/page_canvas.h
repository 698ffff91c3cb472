#pragma once
// One printed page of a form on screen: the page picture scaled to a fixed width, inside its
// own scroll area, with the controls placed over it by their boxes in page pixels.
#include <QPixmap>
#include <QRect>
#include <QScrollArea>
#include <QSize>
#include <QWidget>
#include <functional>

namespace morv::forms {

// A box in page pixels (885x1314 portrait, 1450x930 landscape), corners included as given.
struct PageBox {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool isValid() const { return x2 > x1 && y2 > y1; }
    friend bool operator==(const PageBox&, const PageBox&) = default;
};

inline constexpr QSize kPortraitPage{885, 1314};
inline constexpr QSize kLandscapePage{1450, 930};
inline constexpr int kFormPictureWidth = 716;

class PageCanvas final : public QWidget {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter&, const QRect& canvas)>;

    PageCanvas(int page, QSize pagePixels, int width = kFormPictureWidth);

    int page() const { return m_page; }
    QSize pagePixels() const { return m_pagePixels; }
    double scale() const { return m_scale; }
    QRect mapBox(const PageBox& box) const;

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
