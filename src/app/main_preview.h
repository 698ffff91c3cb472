#pragma once
// The main window's preview as the renderer drives it: the three tabs "Strona 1" to
// "Strona 3", their scroll boxes and the images that show the pages drawn over the blank-form
// bitmaps. Each image keeps its bitmap and the pictures shown over it; its paint draws both,
// and only the part on screen, so a click in the student tree neither copies a bitmap of
// several megabytes nor draws what cannot be seen. The composite is made only when someone
// asks for the image itself (pageImage) to draw on it.
#include "render/render_context.h"

#include <QImage>
#include <QList>
#include <QObject>

#include <array>

class QLabel;
class QScrollArea;
class QTabWidget;

namespace morv {

class MainPreview final : public QObject, public render::PreviewView {
public:
    MainPreview(QTabWidget* pages, std::array<QScrollArea*, 3> scrollBoxes,
                std::array<QLabel*, 3> images);

    void setActivePage(int index) override;
    void setScrollPosition(int box, int y) override;
    QImage& pageImage(int index) override;
    void pageImageChanged(int index) override;
    void setExtraPagesVisible(bool visible) override;
    void setBackground(int index, QImage image) override;
    void showPicture(int index, const render::PagePicture& picture, const QRectF& target,
                     bool portrait) override;
    // Shows no page at all: the document whose pages were shown is gone.
    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Overlay {
        render::PagePicture picture;
        QRectF target;
        bool portrait = true;
    };
    struct Page {
        QImage image;            // the bitmap (or a composite made earlier)
        QList<Overlay> overlays; // drawn over it, in order
    };
    void flatten(int index);
    void paintPage(int index, const QRect& exposed);

    QTabWidget* m_pages;
    std::array<QScrollArea*, 3> m_scrollBoxes;
    std::array<QLabel*, 3> m_images;
    std::array<Page, 3> m_shown;
};

} // namespace morv
