#pragma once
// The program's other windows as the main window drives them: the data forms that hold the
// current student, the student-data dialog, and the small windows opened from the menus.
// The main window knows them only through this interface, so its commands can be exercised
// with recording stand-ins.
#include <QString>

#include <optional>

class QWidget;

namespace morv {
class ImportProgress;
class TFWait;
} // namespace morv

namespace morv {

class ShellWindows {
public:
    virtual ~ShellWindows() = default;

    // New document: the 27 document forms in walk order, then the student-data dialog.
    virtual void clearFormsForNewDocument() = 0;
    // New student: the student-data dialog first, then the document forms in walk order; the
    // class-year certificates then get "ę" after their fixed text "promocj".
    virtual void clearFormsForNewStudent() = 0;
    // Loads a student's table into every form; false after a failure it has reported itself.
    virtual bool loadStudent(const QString& table) = 0;

    // The document form of a class ("TFKlasa1a" …), or nullptr when it does not exist.
    virtual QWidget* documentForm(const QString& formClass) = 0;
    // Shows that form modally (its OK saves the student, its cancel only closes).
    virtual void showDocumentForm(const QString& formClass) = 0;
    // Shows the student-data dialog modally; in edit mode for the student's table.
    virtual void showStudentDialog(bool editMode, const QString& studentTable) = 0;

    virtual void showSchoolTemplate() = 0;
    virtual void showAbout() = 0;
    virtual void showLogs() = 0;
    // The print dialog, shown after a print-mode drawing.
    virtual void showPrintDialog() = 0;
    // The calibration editor, offering every object (allObjects) or only the variables.
    virtual void showCalibrationEditor(bool allObjects, const QString& caption) = 0;

    // The backup chooser; the chosen file's full path when the user picked one.
    virtual std::optional<QString> showBackupChooser() = 0;
    // The import progress window, shown (not modally) while an old export is read; what the
    // import reports its progress to (nullptr: nowhere).
    virtual ImportProgress* showImportProgress() = 0;
    virtual void hideImportProgress() = 0;
    // The wait window, shown while a command waits for work on another thread.
    virtual TFWait& waitWindow() = 0;
};

} // namespace morv
