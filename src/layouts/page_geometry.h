#pragma once
// The page geometry every part of the program shares: the page in page pixels (origin top left,
// y down), boxes on it, the width of the forms' page pictures and the scale between page pixels
// and the sheet of paper. Layouts, forms, the renderer and the generator all take it from here.
#include <QRect>
#include <QSize>

namespace morv::layouts {

// The two pages, in page pixels: upright (the certificates, the grade list and the upright
// record-sheet pages) and lying (the older record sheet's pages 2 to 7).
inline constexpr QSize kPortraitPage{885, 1314};
inline constexpr QSize kLandscapePage{1450, 930};

inline constexpr QSize pageSize(bool portrait) {
    return portrait ? kPortraitPage : kLandscapePage;
}

// Where the preview draws a page on its image: from (74, 74), 883 x 1314 upright and 1314 x 883
// lying, with as wide a margin after it. The upright page is drawn 2 pixels narrower than it is
// and the lying one scaled down by unequal factors.
inline constexpr int kPreviewMargin = 74;
inline constexpr QRect previewPageRect(bool portrait) {
    return portrait ? QRect(kPreviewMargin, kPreviewMargin, 883, 1314)
                    : QRect(kPreviewMargin, kPreviewMargin, 1314, 883);
}

// The width of a form's page picture on screen; its height follows the page's proportions.
inline constexpr int kFormPictureWidth = 716;

// A page printed whole fills an A4 sheet, upright for a portrait page and lying for a landscape
// one. Page pixels are not square on it: a millimetre of a portrait page is 885 / 210 pixels
// across and 1314 / 297 pixels down. The layout files state this scale.
inline constexpr QSize kA4SheetMm{210, 297};
struct PixelsPerMm {
    double across = 0;
    double down = 0;
};
inline constexpr PixelsPerMm pixelsPerMm(bool portrait) {
    const QSize page = pageSize(portrait);
    const QSize sheet = portrait ? kA4SheetMm : kA4SheetMm.transposed();
    return {double(page.width()) / sheet.width(), double(page.height()) / sheet.height()};
}

// A box in page pixels, corners included as given.
struct Box {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool isValid() const { return x2 > x1 && y2 > y1; }
    friend bool operator==(const Box&, const Box&) = default;
};

} // namespace morv::layouts
