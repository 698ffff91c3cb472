// Page rectangles: millimetres to printer pixels, the device rectangle, and the 1 mm steps of
// the arrow buttons with their refusals.
#include "print/margin_steps.h"
#include "print/print_length.h"
#include "print/print_page_source.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

using namespace morv;

// Each row converts as mm × 10 / 254 × dpi, truncated toward zero, so 1 mm at 600 dpi is 23.6 and
// gives 23, and −1 mm gives −23; results beyond the int range are held at INT_MAX or INT_MIN, as
// the last two rows expect.
TEST(PrintRect, MillimetresToPrinterPixels) {
    const struct {
        int mm, dpi, px;
    } cases[] = {
        {1, 600, 23},
        {-1, 600, -23},
        {0, 600, 0},
        {817, 254, 8169}, // floating point in the order mm x 10 / 254 x dpi, then truncated
        {210, 300, 2480},
        {297, 300, 3507},
        {210, 600, 4960},
        {297, 600, 7015},
        {420, 300, 4960},
        {420, 600, 9921},
        {INT_MAX, 1200, INT_MAX},
        {INT_MIN, 1200, INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toPrinterPixels(Millimetres{c.mm}, Dpi{c.dpi}), c.px)
            << c.mm << " mm at " << c.dpi;
}

// The expected rectangle holds left and top in pixels less the printer's offsets, then the right
// and bottom pixels less that shifted corner: in "offsets", 10 mm at 600 dpi is 236, less 100
// gives 136; 200 mm is 4724, less 136 gives 4588.
TEST(PrintRect, DeviceRectangles) {
    const struct {
        const char* what;
        MmRect rect;
        // The second Dpi converts top and bottom, as the second case shows: 20 mm at 1200 dpi
        // gives 944, and 287 mm gives 13559, less 944 is 12615.
        PrinterMetrics metrics;
        DeviceRect expected;
    } cases[] = {
        // The size is measured from the shifted corner, so it includes the offset.
        {"offsets",
         {{10}, {20}, {200}, {287}},
         {Dpi{600}, Dpi{600}, 100, 120},
         {136, 352, 4588, 6427}},
        {"vertical resolution for top and bottom",
         {{10}, {20}, {200}, {287}},
         {Dpi{600}, Dpi{1200}, 0, 0},
         {236, 944, 4488, 12615}},
        {"A4 portrait at 300 dpi",
         {{0}, {0}, {210}, {297}},
         {Dpi{300}, Dpi{300}, 0, 0},
         {0, 0, 2480, 3507}},
        {"A4 portrait at 600 dpi",
         {{0}, {0}, {210}, {297}},
         {Dpi{600}, Dpi{600}, 0, 0},
         {0, 0, 4960, 7015}},
        {"A3 landscape at 300 dpi",
         {{0}, {0}, {420}, {297}},
         {Dpi{300}, Dpi{300}, 0, 0},
         {0, 0, 4960, 3507}},
        {"A3 landscape at 600 dpi",
         {{5}, {5}, {415}, {292}},
         {Dpi{600}, Dpi{600}, 0, 0},
         {118, 118, 9685, 6779}},
        {"edges at the ends of the range",
         {{INT_MIN}, {INT_MIN}, {INT_MAX}, {INT_MAX}},
         {Dpi{600}, Dpi{600}, 100, 100},
         {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printDeviceRect(c.rect, c.metrics), c.expected) << c.what;
}

// Both portrait points map to (879, 1299) minus the input point, so (100, 200) lands at (779,
// 1099): the page is turned half a turn.
TEST(PrintRect, TurnOfTheSecondSide) {
    const QTransform portrait = printTurnTransform(QSize(885, 1314));
    EXPECT_EQ(portrait.map(QPointF(0, 0)), QPointF(879, 1299));
    EXPECT_EQ(portrait.map(QPointF(100, 200)), QPointF(779, 1099));
    // The landscape expectation is written from half the width, 725, and half the height, 465.
    const QTransform landscape = printTurnTransform(QSize(1450, 930));
    EXPECT_EQ(landscape.map(QPointF(0, 0)), QPointF(725 + 465 - 220, 725 + 465 + 200));
}

TEST(MarginSteps, EveryButtonOnceAndItsRefusals) {
    std::set<int> numbers;
    for (const MarginButton& b : marginButtons())
        numbers.insert(b.number);
    // A set of 24 numbers whose least is 1 and greatest is 24 holds every number from 1 to 24.
    EXPECT_EQ(numbers.size(), 24u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 24);

    // A number with no button yields a default-constructed MarginButton.
    auto button = [](int n) {
        for (const MarginButton& b : marginButtons())
            if (b.number == n)
                return b;
        return MarginButton{};
    };
    using R = std::optional<MmRect>;
    auto rect = [](int l, int t, int r, int b) { return MmRect{{l}, {t}, {r}, {b}}; };
    const MmRect base = rect(10, 20, 200, 287);
    // Buttons 1 and 3 move top and bottom together, and 2 and 4 move left and right; 9 widens by
    // moving left out and right out, 10 narrows, 11 and 12 do the same vertically. A watched edge
    // refuses the step when it already stands at exactly 1, while 0 and below still move.
    const struct {
        int number;
        MmRect from;
        R to;
    } cases[] = {
        {1, base, rect(10, 19, 200, 286)},
        {3, base, rect(10, 21, 200, 288)},
        {2, base, rect(9, 20, 199, 287)},
        {4, base, rect(11, 20, 201, 287)},
        {9, base, rect(9, 20, 201, 287)},
        {10, base, rect(11, 20, 199, 287)},
        {11, base, rect(10, 19, 200, 288)},
        {12, base, rect(10, 21, 200, 286)},
        {1, rect(10, 1, 200, 287), {}},                     // top at exactly 1: refused
        {1, rect(10, 0, 200, 287), rect(10, -1, 200, 286)}, // 0 and below still decrease
        {2, rect(5, 20, 1, 287), {}},                       // page 1 also watches the right edge
        {6, rect(5, 20, 1, 287), rect(4, 20, 0, 287)},      // page 2 does not
        {10, rect(10, 20, 1, 287), {}},
        {14, rect(10, 20, 1, 287), rect(11, 20, 0, 287)},
        {12, rect(10, 20, 200, 1), {}},
        {15, rect(10, 20, 200, 1), rect(10, 21, 200, 0)},
        {20, rect(10, 1, 200, 287), {}},
        {19, rect(1, 20, 200, 287), {}},
        {24, rect(10, 1, 200, 287), {}},
        {21, rect(1, 20, 200, 287), {}},
        {23, rect(10, 1, 200, 1), rect(10, 2, 200, 0)},
        // Edges at the ends of the int range stay there.
        {4, rect(INT_MAX, 0, INT_MAX, 10), rect(INT_MAX, 0, INT_MAX, 10)},
        {9, rect(INT_MIN, 0, INT_MAX, 10), rect(INT_MIN, 0, INT_MAX, 10)},
        {7, rect(0, INT_MAX - 1, 10, INT_MAX), rect(0, INT_MAX, 10, INT_MAX)},
    };
    for (const auto& c : cases) {
        const MarginButton b = button(c.number);
        // At the ends of the int range an edge is held rather than wrapped, so case 7 brings top
        // from INT_MAX − 1 to INT_MAX while bottom stays at INT_MAX.
        EXPECT_EQ(applyMarginStep(c.from, b.step, b.refusedAt), c.to) << "SpeedButton" << c.number;
    }
}
