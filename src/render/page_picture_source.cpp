/*
 * Hands the print job the three pictures it holds by reference, chosen by index. An index outside
 * 0..2 draws nothing and turns nothing.
 */
#include "render/page_picture_source.h"

namespace morv::render {

void PagePictureSource::drawPage(int index, QPainter& painter, const QRectF& target) {
    if (index >= 0 && index < int(m_pictures.size()))
        m_pictures[std::size_t(index)].play(painter, target);
}

void PagePictureSource::rotatePage180(int index) {
    if (index < 0 || index >= int(m_pictures.size()))
        return;
    PagePicture& picture = m_pictures[std::size_t(index)];
    // The content turns inside the page, and the picture keeps its size.
    picture.transformContent(printTurnTransform(picture.size()));
}

} // namespace morv::render
