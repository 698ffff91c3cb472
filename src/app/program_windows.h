#pragma once
// Every window of the program, created once at start-up in a fixed order (the main window
// first, so it is the application's main window) and kept until the program ends. It is also
// what the main window's commands use to reach the other windows.
#include "app/shell_windows.h"
#include "print/print_backend.h"

#include <QObject>

#include <memory>

namespace morv {

namespace render {
class CalibrationPreview;
class PagePictureSource;
class TFKalibracja;
} // namespace render
namespace forms {
class DocumentForm;
class FormRegistry;
} // namespace forms
namespace transfer {
class CertificateTransfers;
}
class DocumentRenderService;
class IdleSteps;
class StudentIo;
class TFBackupFiles;
class TFDrukuj;
class TFGlowna;
class TFLogi;
class TFOProgramie;
class TFSQLImport;
class TFWait;

class ProgramWindows final : public ShellWindows {
public:
    // The print dialog prints through printBackend; none: the system's printers through Qt.
    explicit ProgramWindows(std::unique_ptr<PrintBackend> printBackend = nullptr);
    ~ProgramWindows() override;
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    TFGlowna& FGlowna() { return *m_main; }
    forms::FormRegistry& forms() { return *m_forms; }
    StudentIo& studentIo() { return *m_studentIo; }
    TFDrukuj& FDrukuj() { return *m_print; }
    render::TFKalibracja& FKalibracja() { return *m_calib; }
    render::CalibrationPreview& calibrationPreview() { return *m_calibPreview; }

    void clearFormsForNewDocument() override;
    void clearFormsForNewStudent() override;
    bool loadStudent(const QString& table) override;
    QWidget* documentForm(const QString& formClass) override;
    void showDocumentForm(const QString& formClass) override;
    void showStudentDialog(bool editMode, const QString& studentTable) override;
    void showSchoolTemplate() override;
    void showAbout() override;
    void showLogs() override;
    void showPrintDialog() override;
    void showCalibrationEditor(bool allObjects, const QString& caption) override;
    std::optional<QString> showBackupChooser() override;
    ImportProgress* showImportProgress() override;
    void hideImportProgress() override;
    TFWait& waitWindow() override { return *m_wait; }

private:
    forms::DocumentForm* formOfClass(const QString& formClass) const;
    // The program's one queue of work for the rounds while it waits for the user.
    IdleSteps& idle() const;
    // Prepares what the first click on each document of the tree would otherwise wait for: its
    // blank-form bitmaps decoded (on a thread of their own), its calibration table read and its
    // fonts loaded.
    void prepareFirstClicks();
    // For each document opened (every open changes the document path, the command line's
    // before the window shows): the working copy's connection opened, and once it is open a
    // student read through it, so that the first click finds the memory and the pages a
    // student's rows take.
    void prepareDocument();
    void readAhead();

    // Declared first, destroyed last: the other windows call into the main window.
    std::unique_ptr<TFGlowna> m_main;
    std::unique_ptr<forms::FormRegistry> m_forms;
    std::unique_ptr<transfer::CertificateTransfers> m_transfers;
    std::unique_ptr<PrintBackend> m_printBackend;
    std::unique_ptr<render::PagePictureSource> m_printPages;
    std::unique_ptr<TFDrukuj> m_print;
    std::unique_ptr<TFWait> m_wait;
    std::unique_ptr<TFOProgramie> m_about;
    std::unique_ptr<TFLogi> m_logs;
    std::unique_ptr<TFSQLImport> m_sqlImport;
    std::unique_ptr<TFBackupFiles> m_backupFiles;
    std::unique_ptr<StudentIo> m_studentIo;
    std::unique_ptr<DocumentRenderService> m_render;
    std::unique_ptr<render::CalibrationPreview> m_calibPreview;
    std::unique_ptr<render::TFKalibracja> m_calib;
    QMetaObject::Connection m_documentOpened;
};

} // namespace morv
