#include "app/program_windows.h"

#include "app/main_window.h"

namespace morv {

ProgramWindows::ProgramWindows() : m_main(std::make_unique<TFGlowna>()) {
    m_main->setShellWindows(this);
}

ProgramWindows::~ProgramWindows() {
    m_main->setShellWindows(nullptr);
}

} // namespace morv
