#pragma once
// For timing start-up from outside the program: with MORVALDIN_EXIT_AFTER_FIRST_PAINT set in
// the environment, the program prints "painted <peak resident MiB>" on its standard output once
// the main window's first frame is painted, and quits as if its message loop had ended.
// Set to "input", it quits only once its standard input has a line to read (or is closed), as if
// the user ended it then. Without the variable nothing is watched and nothing changes.
class QWidget;

namespace morv {

void armFirstPaintExit(QWidget& mainWindow);

} // namespace morv
