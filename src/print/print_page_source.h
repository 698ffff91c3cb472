#pragma once
// The pages a print job draws. The renderer's page pictures stand behind this in the
// program; the job only asks a page to paint itself stretched into a rectangle.
#include "print/text_overflow.h"

#include <QRectF>
#include <QSize>
#include <QTransform>

class QPainter;

namespace morv {

class PrintPageSource {
public:
    virtual ~PrintPageSource() = default;

    // Draws page index (0, 1, 2) stretched to fill target exactly (the proportions are not
    // kept), in the painter's current coordinates.
    virtual void drawPage(int index, QPainter& painter, const QRectF& target) = 0;
    // Replaces page index by its turn through printTurnTransform(); the turned page stays
    // until the pages are drawn anew.
    virtual void rotatePage180(int index) = 0;
    // The texts that do not fit their boxes on these pages, in the order they were drawn.
    virtual TextOverflowList textOverflows() const { return {}; }
};

// The half-turn of the second sheet side, in page pixels of a page of the given size: a
// point (x, y) lands at (W/2 + H/2 - 220 - x, W/2 + H/2 + 200 - y), halves truncated.
// For a portrait page of 885 x 1314 that is (879 - x, 1299 - y). Margin presets are tuned to
// this placement.
QTransform printTurnTransform(QSize pageSize);

} // namespace morv
