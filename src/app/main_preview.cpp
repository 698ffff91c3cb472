#include "app/main_preview.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>

namespace morv {

MainPreview::MainPreview(QTabWidget* pages, std::array<QScrollArea*, 3> scrollBoxes,
                         std::array<QLabel*, 3> images)
    : m_pages(pages), m_scrollBoxes(scrollBoxes), m_images(images) {}

void MainPreview::setActivePage(int index) {
    m_pages->setCurrentIndex(index);
}

void MainPreview::setScrollPosition(int box, int y) {
    if (box >= 0 && box < 3)
        m_scrollBoxes[std::size_t(box)]->verticalScrollBar()->setValue(y);
}

QImage& MainPreview::pageImage(int index) {
    return m_composites[std::size_t(std::clamp(index, 0, 2))];
}

void MainPreview::pageImageChanged(int index) {
    if (index < 0 || index >= 3)
        return;
    QLabel* image = m_images[std::size_t(index)];
    image->setPixmap(QPixmap::fromImage(m_composites[std::size_t(index)]));
    image->adjustSize(); // the image sizes itself to its picture
}

void MainPreview::setExtraPagesVisible(bool visible) {
    m_pages->setTabVisible(1, visible);
    m_pages->setTabVisible(2, visible);
}

} // namespace morv
