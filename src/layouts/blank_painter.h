#pragma once
// Paints the pre-printed blank of a layout's page: the frames, rules, tints, security print
// and small print that the official form already carries. Used for the preview backgrounds
// and for the pictures behind the forms' fields. Everything is drawn by code, in page pixels
// stretched onto the target, with fonts at the fixed 96 dpi of the page pictures.
#include "layouts/layout.h"

#include <QImage>
#include <QRectF>

#include <functional>

class QPainter;

namespace morv::layouts {

struct BlankOptions {
    // Also paint the layout's dotted lines (the official blank carries them under the fields).
    bool dottedLines = false;
    // When set, every text object is painted too, with the text this returns for it (an empty
    // text paints nothing): lets a designer see a whole page.
    std::function<QString(const LayoutObject&)> objectText;
    // Outline every printed object's box (design aid).
    bool objectOutlines = false;
    // Mark where the emblem and the seal are printed: a dashed box and a dashed ring.
    bool markPlaceholders = false;
};

// Paints page `page` of the layout into `target` of the painter's device, stretching the page
// onto it. Paints nothing on the page's background: the caller fills it.
void paintBlank(QPainter& painter, const Layout& layout, int page, const QRectF& target,
                const BlankOptions& options = {});

// A white picture of the given size with the blank of one page stretched onto it.
QImage blankImage(const Layout& layout, int page, const QSize& size,
                  const BlankOptions& options = {});

// The preview background of one page: the blank page, at one page pixel per picture pixel,
// inside the rectangle where the preview draws the page, on a grey surround.
QImage previewImage(const Layout& layout, int page);

// A preview background that belongs to no particular page: the paper with a thin frame inside
// its edge and nothing else, for page families that share one background and must not show
// another page's rules and texts under their values.
QImage neutralPreviewImage(Orientation orientation);
// The frame of the neutral page, inside the page rectangle.
QRect neutralPageFrame(Orientation orientation);

// Where the preview draws a page: left, top, right and bottom edge of the rectangle, and the
// size of the preview background that holds it with the same surround on every side.
QRect previewPageRect(Orientation orientation);
QSize previewImageSize(Orientation orientation);

// Draws one line of text into a box as the renderer places it: the text's lowest descent
// ends a quarter of the point size above the box bottom; alignment as in the calibration
// rows (justify spreads a text of five or more blanks over the box). Never clipped.
void drawBoxText(QPainter& painter, const Box& box, const QString& fontName, int fontSize,
                 int align, const TextStyle& style, const QString& text);

// The font of a calibration row: pixel size at 96 dpi, no kerning, no hinting.
QFont pageFont(const QString& fontName, int fontSize, const TextStyle& style);

} // namespace morv::layouts
