#pragma once
// The 1 mm steps of the print dialog's arrow buttons: each moves or resizes one page
// rectangle, unless an edge it watches stands at exactly 1 mm.
#include "print/print_length.h"

#include <optional>
#include <span>

namespace morv {

enum class MarginStep { Up, Left, Down, Right, Wider, Narrower, Taller, Shorter };

// Edges whose value 1 refuses a step (a bit set).
enum MarginEdge : unsigned {
    kNoEdge = 0,
    kLeftEdge = 1,
    kTopEdge = 2,
    kRightEdge = 4,
    kBottomEdge = 8
};

struct MarginButton {
    int number; // SpeedButton<number>
    int page;   // 1, 2 or 3
    MarginStep step;
    unsigned refusedAt; // MarginEdge bits: the step does nothing when such an edge is 1
};

// The 24 arrow buttons of the print dialog.
std::span<const MarginButton> marginButtons();

// The rectangle after one step, or empty when refused. A move shifts both edges of an axis
// by 1 mm, a resize moves them apart or together (2 mm in all). An edge at 0 or below is
// still decreased; an edge at the end of the int range stays there.
std::optional<MmRect> applyMarginStep(const MmRect& rect, MarginStep step, unsigned refusedAt);

} // namespace morv
