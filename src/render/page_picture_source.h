#pragma once
// The print job's pages in the program: the three page pictures of the main window, as the
// last print render left them.
#include "render/page_picture.h"
#include "render/print_page_source.h"

#include <array>

namespace morv::render {

class PagePictureSource final : public PrintPageSource {
public:
    explicit PagePictureSource(std::array<PagePicture, 3>& pictures) : m_pictures(pictures) {}

    void drawPage(int index, QPainter& painter, const QRectF& target) override;
    void rotatePage180(int index) override;

private:
    std::array<PagePicture, 3>& m_pictures;
};

} // namespace morv::render
