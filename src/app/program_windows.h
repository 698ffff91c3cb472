#pragma once
// Every window of the program, created once at start-up in a fixed order (the main window
// first, so it is the application's main window) and kept until the program ends. It is also
// what the main window's commands use to reach the other windows.
#include "app/shell_windows.h"

#include <memory>

namespace morv {

class TFGlowna;

class ProgramWindows final : public ShellWindows {
public:
    ProgramWindows();
    ~ProgramWindows() override;
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    TFGlowna& FGlowna() { return *m_main; }

private:
    std::unique_ptr<TFGlowna> m_main; // destroyed last: the other windows call into it
};

} // namespace morv
