#pragma once
// Work that waits for the window: run once the window's first frame has been painted (after the
// rest of that frame, which is painted in the same pass), so that nothing holds the first frame
// back and what it shows has the program behind it.
#include <functional>

class QObject;
class QWidget;

namespace morv {

// Runs what on window's thread once a widget of window has been painted. The watch belongs to
// window (or to owner, when given) and goes with it; what never runs then.
void runAfterFirstPaint(QWidget& window, std::function<void()> what, QObject* owner = nullptr);

} // namespace morv
