#pragma once
// Every window of the program, created once at start-up in a fixed order (the main window
// first, so it is the application's main window) and kept until the program ends. It is also
// what the main window's commands use to reach the other windows.
#include "app/shell_windows.h"

#include <memory>

namespace morv {

class TFBackupFiles;
class TFGlowna;
class TFSQLImport;

class ProgramWindows final : public ShellWindows {
public:
    ProgramWindows();
    ~ProgramWindows() override;
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    TFGlowna& FGlowna() { return *m_main; }

    bool showBackupChooser(QString& backupPath) override;
    ImportProgress* showImportProgress() override;
    void hideImportProgress() override;

private:
    // Declared first, destroyed last: the other windows call into the main window.
    std::unique_ptr<TFGlowna> m_main;
    std::unique_ptr<TFSQLImport> m_sqlImport;
    std::unique_ptr<TFBackupFiles> m_backupFiles;
};

} // namespace morv
