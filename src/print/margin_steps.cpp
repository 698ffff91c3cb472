/*
 * Holds the 24 arrow buttons of the print dialog, each with its number, page, step and refused
 * edges. The dialog finds a button by number through marginButtons and passes its page's
 * rectangle, step and edge bits to applyMarginStep. That function refuses when a watched edge is
 * exactly 1, and otherwise moves two edges by 1 mm each.
 */
#include "print/margin_steps.h"

#include <array>
#include <climits>

namespace morv {
namespace {

using enum MarginStep;

// The entries are not sorted by number; callers search the table by number, so the order carries
// no meaning.
constexpr std::array<MarginButton, 24> kButtons{{
    {1, 1, Up, kTopEdge},      {2, 1, Left, kLeftEdge | kRightEdge},
    {3, 1, Down, kNoEdge},     {4, 1, Right, kNoEdge},
    {5, 2, Up, kTopEdge},      {6, 2, Left, kLeftEdge},
    {7, 2, Down, kNoEdge},     {8, 2, Right, kNoEdge},
    {20, 3, Up, kTopEdge},     {19, 3, Left, kLeftEdge},
    {18, 3, Down, kNoEdge},    {17, 3, Right, kNoEdge},
    {9, 1, Wider, kLeftEdge},  {10, 1, Narrower, kRightEdge},
    {11, 1, Taller, kTopEdge}, {12, 1, Shorter, kBottomEdge},
    {13, 2, Wider, kLeftEdge}, {14, 2, Narrower, kNoEdge},
    {16, 2, Taller, kTopEdge}, {15, 2, Shorter, kNoEdge},
    {21, 3, Wider, kLeftEdge}, {22, 3, Narrower, kNoEdge},
    {24, 3, Taller, kTopEdge}, {23, 3, Shorter, kNoEdge},
}};

// Stops at the ends of the int range: INT_MAX plus 1 stays INT_MAX. Every call here passes a delta
// of 1 or -1.
Millimetres step(Millimetres edge, int delta) {
    if (delta > 0 && edge.value == INT_MAX)
        return edge;
    if (delta < 0 && edge.value == INT_MIN)
        return edge;
    return Millimetres{edge.value + delta};
}

} // namespace

std::span<const MarginButton> marginButtons() {
    return kButtons;
}

std::optional<MmRect> applyMarginStep(const MmRect& r, MarginStep kind, unsigned refusedAt) {
    // Only an edge of exactly 1 refuses. Up with kTopEdge on top 1 gives empty, while top 0 steps
    // on to -1.
    const bool refused = ((refusedAt & kLeftEdge) && r.left.value == 1) ||
                         ((refusedAt & kTopEdge) && r.top.value == 1) ||
                         ((refusedAt & kRightEdge) && r.right.value == 1) ||
                         ((refusedAt & kBottomEdge) && r.bottom.value == 1);
    if (refused)
        return std::nullopt;
    MmRect n = r;
    // Each case sets two edges; the other two keep the values copied from r.
    switch (kind) {
    case Up:
        n.top = step(r.top, -1), n.bottom = step(r.bottom, -1);
        break;
    case Down:
        n.top = step(r.top, 1), n.bottom = step(r.bottom, 1);
        break;
    case Left:
        n.left = step(r.left, -1), n.right = step(r.right, -1);
        break;
    case Right:
        n.left = step(r.left, 1), n.right = step(r.right, 1);
        break;
    case Wider:
        n.left = step(r.left, -1), n.right = step(r.right, 1);
        break;
    case Narrower:
        n.left = step(r.left, 1), n.right = step(r.right, -1);
        break;
    case Taller:
        n.top = step(r.top, -1), n.bottom = step(r.bottom, 1);
        break;
    case Shorter:
        n.top = step(r.top, 1), n.bottom = step(r.bottom, -1);
        break;
    }
    return n;
}

} // namespace morv
