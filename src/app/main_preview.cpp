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
    : m_pages(pages), m_scrollBoxes(scrollBoxes), m_images(images) {
    // The tab is drawn before it is painted: the signal comes as the tab becomes current.
    QObject::connect(m_pages, &QTabWidget::currentChanged, m_pages,
                     [this](int index) { drawPending(index); });
}

void MainPreview::setActivePage(int index) {
    m_pages->setCurrentIndex(index);
}

void MainPreview::setScrollPosition(int box, int y) {
    if (box >= 0 && box < 3)
        m_scrollBoxes[std::size_t(box)]->verticalScrollBar()->setValue(y);
}

QImage& MainPreview::pageImage(int index) {
    index = std::clamp(index, 0, 2);
    drawPending(index);
    return m_composites[std::size_t(index)];
}

void MainPreview::setBackground(int index, QImage image) {
    if (index >= 0 && index < 3)
        m_composites[std::size_t(index)] = std::move(image); // a picture still pending waits
}

void MainPreview::showPicture(int index, const render::PagePicture& picture, const QRectF& target,
                              bool portrait) {
    if (index < 0 || index >= 3)
        return;
    m_pending[std::size_t(index)] = PendingPage{picture, target, portrait};
    if (index == m_pages->currentIndex())
        drawPending(index);
}

void MainPreview::drawPending(int index) {
    if (index < 0 || index >= 3 || !m_pending[std::size_t(index)])
        return;
    const PendingPage page = std::move(*m_pending[std::size_t(index)]);
    m_pending[std::size_t(index)].reset();
    render::vFunDrawOverPreviewImage(m_composites[std::size_t(index)], page.picture, page.target,
                                     page.portrait);
    pageImageChanged(index);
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
