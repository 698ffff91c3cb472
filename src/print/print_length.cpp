/*
 * Turns millimetre page rectangles into printer-pixel rectangles: each length is scaled in double
 * arithmetic, and each result, including every difference, is clamped to the int range instead of
 * wrapping.
 */
#include "print/print_length.h"

#include <climits>
#include <cmath>

namespace morv {
namespace {

int clampToInt(double v) {
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

// Subtracts in double before clamping, so INT_MIN minus 1 stops at INT_MIN instead of overflowing
// int.
int minus(int a, int b) {
    return clampToInt(static_cast<double>(a) - static_cast<double>(b));
}

} // namespace

int toPrinterPixels(Millimetres mm, Dpi dpi) {
    return clampToInt(
        std::trunc(static_cast<double>(mm.value) * 10.0 / 254.0 * static_cast<double>(dpi.value)));
}

DeviceRect printDeviceRect(const MmRect& rect, const PrinterMetrics& m) {
    DeviceRect d;
    d.x = minus(toPrinterPixels(rect.left, m.dpiX), m.offsetX);
    d.y = minus(toPrinterPixels(rect.top, m.dpiY), m.offsetY);
    d.width = minus(toPrinterPixels(rect.right, m.dpiX), d.x);
    d.height = minus(toPrinterPixels(rect.bottom, m.dpiY), d.y);
    return d;
}

} // namespace morv
