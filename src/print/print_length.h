#pragma once
// Lengths of the print path. Page rectangles are whole millimetres from the sheet's top left
// corner; the printer works in its own pixels. Each kind has its own type so that the two
// never travel as bare ints and get mixed up.
namespace morv {

// A whole number of millimetres.
struct Millimetres {
    int value = 0;
    bool operator==(const Millimetres&) const = default;
};

// Dots per inch of one printer axis.
struct Dpi {
    int value = 0;
};

// A page rectangle: absolute edges in whole millimetres from the sheet's top left corner.
struct MmRect {
    Millimetres left, top, right, bottom;
    bool operator==(const MmRect&) const = default;
};

// A rectangle on the printer page in printer pixels.
struct DeviceRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const DeviceRect&) const = default;
};

// What a page rectangle needs of a printer: its resolution per axis and the offset of the
// drawing origin from the paper edge, in printer pixels.
struct PrinterMetrics {
    Dpi dpiX, dpiY;
    int offsetX = 0, offsetY = 0;
};

// True when the two rectangles share an area (touching edges do not count).
inline bool rectsOverlap(const MmRect& a, const MmRect& b) {
    const auto maxOf = [](int x, int y) { return x > y ? x : y; };
    const auto minOf = [](int x, int y) { return x < y ? x : y; };
    return maxOf(a.left.value, b.left.value) < minOf(a.right.value, b.right.value) &&
           maxOf(a.top.value, b.top.value) < minOf(a.bottom.value, b.bottom.value);
}

// mm x 10 / 254 x dpi in floating point, truncated toward zero (1 mm at 600 dpi is 23,
// -1 mm is -23); results beyond the int range stop at its ends.
int toPrinterPixels(Millimetres mm, Dpi dpi);

// The device rectangle a page picture is stretched into: the corner is shifted back by the
// printer's offset and the size is measured from the shifted corner, so the right and
// bottom edges land the offset further out. Presets are tuned to this arithmetic.
DeviceRect printDeviceRect(const MmRect& rect, const PrinterMetrics& metrics);

} // namespace morv
