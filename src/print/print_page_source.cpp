/*
 * Builds the page-pixel half-turn for the second sheet side from the page size.
 */
#include "print/print_page_source.h"

namespace morv {

QTransform printTurnTransform(QSize pageSize) {
    const int halfW = pageSize.width() / 2;
    const int halfH = pageSize.height() / 2;
    return QTransform(-1, 0, 0, -1, halfW + halfH - 220, halfW + halfH + 200);
}

} // namespace morv
