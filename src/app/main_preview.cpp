#include "app/main_preview.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>

namespace morv {
namespace {

// A page shown over a bitmap that was replaced this many times without a new bitmap keeps
// the older pictures in its image (a missing bitmap file leaves the previews piling up).
constexpr qsizetype kMaxOverlays = 2;

} // namespace

MainPreview::MainPreview(QTabWidget* pages, std::array<QScrollArea*, 3> scrollBoxes,
                         std::array<QLabel*, 3> images)
    : m_pages(pages), m_scrollBoxes(scrollBoxes), m_images(images) {
    for (QLabel* image : m_images)
        image->installEventFilter(this);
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
    flatten(index);
    return m_shown[std::size_t(index)].image;
}

void MainPreview::setBackground(int index, QImage image) {
    if (index < 0 || index >= 3)
        return;
    Page& page = m_shown[std::size_t(index)];
    page.image = std::move(image); // shared with the decoded bitmap: nothing is copied
    page.overlays.clear();
}

void MainPreview::showPicture(int index, const render::PagePicture& picture, const QRectF& target,
                              bool portrait) {
    if (index < 0 || index >= 3)
        return;
    Page& page = m_shown[std::size_t(index)];
    if (page.overlays.size() >= kMaxOverlays)
        flatten(index);
    page.overlays.append(Overlay{picture, target, portrait});
    if (page.image.isNull())
        flatten(index); // never given a bitmap: drawn onto a white sheet, as the image itself
    pageImageChanged(index);
}

void MainPreview::clear() {
    for (int i = 0; i < 3; ++i) {
        setBackground(i, QImage());
        pageImageChanged(i);
    }
}

void MainPreview::flatten(int index) {
    Page& page = m_shown[std::size_t(index)];
    for (const Overlay& o : std::as_const(page.overlays))
        render::drawOverPreviewImage(page.image, o.picture, o.target, o.portrait);
    page.overlays.clear();
}

void MainPreview::pageImageChanged(int index) {
    if (index < 0 || index >= 3)
        return;
    QLabel* image = m_images[std::size_t(index)];
    const QSize size = m_shown[std::size_t(index)].image.size();
    if (image->size() != size)
        image->resize(size); // the image sizes itself to its picture
    image->update();
}

void MainPreview::setExtraPagesVisible(bool visible) {
    // Showing a tab lays the whole tab widget out again and repaints it with its pages, even
    // when the tab already shows: most clicks keep the tabs as they are.
    for (int tab : {1, 2})
        if (m_pages->isTabVisible(tab) != visible)
            m_pages->setTabVisible(tab, visible);
}

bool MainPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        for (int i = 0; i < 3; ++i)
            if (watched == m_images[std::size_t(i)]) {
                paintPage(i, static_cast<QPaintEvent*>(event)->rect());
                return true;
            }
    }
    return QObject::eventFilter(watched, event);
}

void MainPreview::paintPage(int index, const QRect& exposed) {
    const Page& page = m_shown[std::size_t(index)];
    QPainter p(m_images[std::size_t(index)]);
    const QRect part = exposed & page.image.rect();
    if (!part.isEmpty())
        p.drawImage(part.topLeft(), page.image, part);
    for (const Overlay& o : page.overlays)
        o.picture.play(p, o.target, QRectF(exposed));
}

} // namespace morv
