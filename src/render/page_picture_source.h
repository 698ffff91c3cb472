#pragma once
// The print job's pages in the program: the three page pictures of the main window, as the
// last print render left them.
#include "print/print_page_source.h"
#include "render/page_picture.h"

#include <array>

namespace morv::render {

class PagePictureSource final : public PrintPageSource {
public:
    // overflows are the texts of these pictures that do not fit their boxes.
    PagePictureSource(std::array<PagePicture, 3>& pictures, const TextOverflowList& overflows)
        : m_pictures(pictures), m_overflows(overflows) {}

    void drawPage(int index, QPainter& painter, const QRectF& target) override;
    void rotatePage180(int index) override;
    TextOverflowList textOverflows() const override { return m_overflows; }

private:
    std::array<PagePicture, 3>& m_pictures;
    const TextOverflowList& m_overflows;
};

} // namespace morv::render
