#pragma once
// The main window's preview as the renderer drives it: the three tabs "Strona 1" to
// "Strona 3", their scroll boxes and the images that show the pages drawn over the blank-form
// bitmaps. Each image keeps its composite between renders. Only the page on screen is drawn at
// once; the others are drawn when their tab is chosen (or their image is asked for), so a click
// in the student tree waits for one page, not three.
#include "render/render_context.h"

#include <QImage>

#include <array>
#include <optional>

class QLabel;
class QScrollArea;
class QTabWidget;

namespace morv {

class MainPreview final : public render::PreviewView {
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

private:
    struct PendingPage {
        render::PagePicture picture;
        QRectF target;
        bool portrait;
    };
    void drawPending(int index);

    QTabWidget* m_pages;
    std::array<QScrollArea*, 3> m_scrollBoxes;
    std::array<QLabel*, 3> m_images;
    std::array<QImage, 3> m_composites;
    std::array<std::optional<PendingPage>, 3> m_pending;
};

} // namespace morv
