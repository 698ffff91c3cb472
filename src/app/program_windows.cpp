#include "app/program_windows.h"

#include "app/main_window.h"
#include "platform/dialogs.h"
#include "store/gui/backup_files_dialog.h"
#include "store/gui/sql_import_window.h"

namespace morv {

ProgramWindows::ProgramWindows() : m_main(std::make_unique<TFGlowna>()) {
    m_sqlImport = std::make_unique<TFSQLImport>();
    m_backupFiles = std::make_unique<TFBackupFiles>(m_main->strBackupPath, m_main->bBackupChosen);
    m_main->setShellWindows(this);
}

ProgramWindows::~ProgramWindows() {
    m_main->setShellWindows(nullptr);
}

bool ProgramWindows::showBackupChooser(QString& backupPath) {
    // The chooser writes the choice into the main window's members itself.
    m_main->bBackupChosen = false;
    dialogs().execModal(*m_backupFiles);
    backupPath = m_main->strBackupPath;
    return m_main->bBackupChosen;
}

ImportProgress* ProgramWindows::showImportProgress() {
    m_sqlImport->show();
    m_sqlImport->repaint();
    return m_sqlImport.get();
}

void ProgramWindows::hideImportProgress() {
    m_sqlImport->close();
}

} // namespace morv
