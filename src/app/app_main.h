#pragma once

namespace morv {

// Starts the program: the application object, the dialogs and the main window; returns the
// process exit code.
int runApplication(int argc, char** argv);

} // namespace morv
