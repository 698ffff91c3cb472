#pragma once
// The program's other windows as the main window drives them: the data forms that hold the
// current student, the student-data dialog, and the small windows opened from the menus.
// The main window knows them only through this interface, so its commands can be exercised
// with recording stand-ins. The defaults do nothing (a window that is not there yet).
#include <QString>

class QWidget;

namespace morv {
class ImportProgress;
}

namespace morv {

class ShellWindows {
public:
    virtual ~ShellWindows() = default;

    // New document: the 27 document forms in walk order, then the student-data dialog.
    virtual void clearFormsForNewDocument() {}
    // New student: the student-data dialog first, then the document forms in walk order; the
    // class-year certificates then get "ę" after their fixed text "promocj".
    virtual void clearFormsForNewStudent() {}
    // Loads a student's table into every form; false after a failure it has reported itself.
    virtual bool loadStudent(const QString& table) { return true; }

    // The document form of a class ("TFKlasa1a" …), or nullptr when it does not exist.
    virtual QWidget* documentForm(const QString& formClass) { return nullptr; }
    // Shows that form modally (its OK saves the student, its cancel only closes).
    virtual void showDocumentForm(const QString& formClass) {}
    // Shows the student-data dialog modally; in edit mode for the student's table.
    virtual void showStudentDialog(bool editMode, const QString& studentTable) {}

    virtual void showSchoolTemplate() {}
    virtual void showAbout() {}
    virtual void showLogs() {}
    // The print dialog, shown after a print-mode drawing.
    virtual void showPrintDialog() {}
    // The calibration editor, offering every object (allObjects) or only the variables.
    virtual void showCalibrationEditor(bool allObjects, const QString& caption) {}

    // The backup chooser; true and the chosen file's full path when the user picked one.
    virtual bool showBackupChooser(QString& backupPath) { return false; }
    // The import progress window, shown (not modally) while an old export is read; what the
    // import reports its progress to (nullptr: nowhere).
    virtual ImportProgress* showImportProgress() { return nullptr; }
    virtual void hideImportProgress() {}
};

} // namespace morv
