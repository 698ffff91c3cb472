#pragma once
// TFGlowna: the program's main window. It shows the open document (its DocumentSession) and
// owns the state the other parts share (the error stream, the record lists, the flags that
// steer closing, printing and calibration, the display options); its widgets are its own, found
// by their object names from outside. Its definitions are split by subject:
//   main_window.cpp            widgets, menus, tool bar, timers, closing, the mouse wheel
//   main_window_tree.cpp       the student tree, the selection and the student commands
//   main_window_lifecycle.cpp  new, open, save, import, backups, calibration file copies
//   main_window_commands.cpp   edit and print a document, calibration, help, display options,
//                              the update check and the update dialog's timer
#include "app/document_session.h"
#include "app/render_service.h"
#include "app/shell_windows.h"
#include "forms/sheet_column_print.h"
#include "platform/dialogs.h"
#include "platform/file_ops.h"
#include "render/render_context.h"
#include "store/error_stream.h"
#include "store/records.h"
#include "store/timed_backup.h"

#include <QMainWindow>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QScrollArea;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace morv {

class DocumentCheck;
struct DamageReport;

class MainPreview;
class StudentTreeWidget;
class UpdateService;

// The file dialogs' filters ("name|pattern", as the dialogs layer takes them).
inline const QString kDocumentFilter = QStringLiteral("Morvaldin(*.sqmorv)|*.sqmorv");
inline const QString kOldExportFilter = QStringLiteral("Morvaldin(*.morv)|*.morv");
inline const QString kCalibFilter = QStringLiteral("Kalibracja(*.sqset)|*.sqset");
inline const QString kDocumentExtension = QStringLiteral("sqmorv");

// What a file dialog keeps between its uses: the folder and the name last chosen (for the save
// dialog, the name last chosen for a document).
struct FileDialogState {
    QString directory;
    QString fileName;
};

class TFGlowna : public QMainWindow, public forms::SheetColumnPrint {
    Q_OBJECT
public:
    enum class TreeLevel { Student, Document };

    explicit TFGlowna(QWidget* parent = nullptr);
    ~TFGlowna() override;

    // The windows and the renderer the commands use; not owned. The program always sets both;
    // a window built without them (a test of its widgets alone) must run no command.
    void setShellWindows(ShellWindows* windows);
    void setRenderService(RenderService* render);
    RenderService& renderService() { return *m_render; }
    // The update check, its dialog and its server settings.
    UpdateService& updateService() { return *m_update; }
    // Opens the manual and the web pages (the desktop's handler unless a test replaces it).
    std::function<bool(const QUrl&)> openUrl;

    // --- shared state (read and set by other parts of the program) ---
    morv::ErrorStream ErrorStream;
    // The page pictures, the canvases of a drawing pass, the display options and the print
    // and calibration flags, as the renderer and the drawing routines reach them.
    render::RenderContext renderContext{ErrorStream};
    CertDataList listCertData;
    CalibList listCalib;
    // Set for a close that must not ask (start-up failed, the update is about to install).
    bool bCloseNoAsk = false;

    // The open document: its path (which the status bar shows), the modified flag, the
    // students, the crash-backup notices and the working-copy steps.
    DocumentSession& session() { return m_session; }
    TimedBackup& timedBackup() { return m_timedBackup; }
    const DocumentSession& session() const { return m_session; }

    // --- student tree (main_window_tree.cpp) ---
    bool bFunReloadStudentList();
    // After one student was saved (replacing `oldTable` when the PESEL changed): the list takes
    // the entry read back from the file and the tree is rebuilt.
    bool updateSavedStudent(const SavedStudentEntry& saved, const QString& oldTable);
    void vFunBuildStudentTree();
    QString strFunGetTreeSelection(TreeLevel level) const;
    // The table of the selected student (the node's own table), "" when nothing is selected.
    QString selectedTable() const;
    void vFunUpdateTreeMenu();
    // Puts a student's own values into every form (none chosen: empties them all), so no form
    // keeps values that are not that student's, such as the calibration's sample texts. False
    // when the student could not be read (reported; the forms are then emptied).
    bool refillFormsWithStudent(const QString& table);

    // --- document file life cycle (main_window_lifecycle.cpp) ---
    void vFunNewDocument();
    bool bFunWczytajPlikSwiadectw(const QString& path);
    bool bFunZapiszIstniejacyPlikSwiadectw();
    bool bFunZapiszNowyPlikSwiadectw();
    // Blocks until a timed backup still being copied has finished.
    void waitForTimedBackup();

    // The display options as the renderer reads them. Setting one changes its check box on the
    // tool bar, which stores it and redraws the chosen document as the user's click does.
    bool strikeEmptyFields() const;
    bool printWithoutDots() const;
    bool clipText() const;
    void setStrikeEmptyFields(bool checked);
    void setPrintWithoutDots(bool checked);
    void setClipText(bool checked);
    // Opens the update dialog at the timer's next tick, once the update check has found a
    // newer version the user accepted.
    void startUpdateTimer();

    // "Drukuj wybraną kolumnę" of an older record-sheet page: the page as it stands, drawn for
    // printing as one page of the column's layout; the print dialog opens only after a drawing
    // that succeeded. The print flag stays set afterwards, as after every print of a column.
    void printSheetColumn(forms::DocumentForm& page, int renderType) override;

public Q_SLOTS:
    // student tree
    void TreeViewClick();
    void DodajUczniaToolButtonClick();
    void EdytujDaneUczniaToolButtonClick();
    void UsunUczniaToolButtonClick();
    // life cycle
    void NowyPlikToolButtonClick();
    void OtworzPlikToolButtonClick();
    void Zapisz1Click();
    void Zapiszjako1Click();
    void Koniec1Click();
    void Importuj1Click();
    void Otwrzplikkopiizapasowej1Click();
    void BackupTimerTimer();
    void Eksportujustawieniakalibracji1Click();
    void Importujustawieniakalibracji1Click();
    // commands
    void EdytujSwiadectwoToolButtonClick();
    void DrukujToolButtonClick();
    void Formatowaniewiadectwapodstawowe1Click();
    void Ustawieniaczcionki1Click();
    void Szablondanychszkoy1Click();
    void Oprogramie1Click();
    void Logiprogramu1Click();
    void Instrukcjaobsugi1Click();
    void KontaktButtonClick();
    void StronaDomowa1Click();
    // update check
    void Sprawdczyjestnowawersja1Click();
    void AktualizacjaTimerTimer();
    void WykreskujPusteCheckBoxClick(bool checked);
    void PrintNoDotsCheckBoxClick(bool checked);
    void cbWordWrapClick(bool checked);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The widgets, named as the program's windows and its tests find them.
    QToolBar* ToolBar1 = nullptr;
    QCheckBox* WykreskujPusteCheckBox = nullptr;
    QCheckBox* PrintNoDotsCheckBox = nullptr;
    QCheckBox* cbWordWrap = nullptr;
    QLabel* StatusBar = nullptr;
    StudentTreeWidget* TreeView = nullptr;
    QMenu* TreeViewPopupMenu = nullptr;
    QTabWidget* PageControl = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QScrollArea* ScrollBox2 = nullptr;
    QScrollArea* ScrollBox3 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QTimer* BackupTimer = nullptr;
    QTimer* AktualizacjaTimer = nullptr;
    FileDialogState OpenDialog;
    FileDialogState SaveDialog;
    QString strSelStudent; // the student and the document of the last edit command
    QString strSelDocument;

    void buildWidgets();
    void buildMenus();
    void buildToolBar();
    void buildTreeMenu();
    void FormMouseWheel(int delta);
    void openCalibrationEditor(bool allObjects, const QString& caption);
    void storeDisplayOption(const QString& key, bool checked);
    // Opens the manual or a web page, and says so when nothing on the system could.
    void openLink(const QUrl& url);
    void selectNode(const QString& table, const QString& documentLabel);
    // Puts the saved student's node where a full build of the tree would, in place of the
    // nodes of the tables it replaced; the list already holds the student as its last entry.
    void replaceStudentNode(const StudentListEntry& student,
                            const std::function<bool(const QString&)>& replaced);
    QTreeWidgetItem* selectedNode() const;
    QString chooseSaveFile(const QString& title, const QString& filter, const QString& extension,
                           const QString& fileName);
    std::optional<QString> chooseOpenFile(const QString& title, const QString& filter,
                                          const QString& fileName);
    // Save as the Save command does: over the file of the path when it exists, else under a
    // name the user chooses. False when nothing was saved (failed or cancelled).
    bool saveDocument();
    // What a save offered before a command closes the document clears besides saving: Save
    // clears the modified flag, New's own save leaves it.
    enum class SaveClears { ModifiedFlag, Nothing };
    // Offers to save the changes before a command closes the document. True when the command
    // may go on: nothing changed, the user answered No, or the save succeeded.
    bool offerToSave(const QString& caption, MsgIcon icon, SaveClears clears);
    // After a save that replaced a file whose other users now have other access to it.
    void warnAccessChanged(const QString& file, const char* routine);
    // Before a command deletes or replaces the working copy: false, with the user told why,
    // while it holds work of an earlier run that is nowhere else.
    bool workingCopyMayGo(const char* routine);
    // Before a command writes another file under the name the user chose: true, with the user
    // told why in the command's wording, when that name is the working copy's; the command
    // then stops.
    bool refuseWorkingCopyAsTarget(const QString& source, const QString& target,
                                   const char* routine);
    // How a command words a save that did not happen: its files, the heading of its texts, its
    // log name, the caption of a refusal, whether it is Zapisz over the document's file (whose
    // failed copy is worded as such and shown with the error icon; the others' with the warning
    // icon under "Atrybuty"), and whether it restores a backup.
    struct SaveWording {
        QString source;
        QString target;
        const char* heading;
        const char* routine;
        QString refusalCaption;
        bool overDocumentFile;
        bool fromBackup;
    };
    // Tells the user why the one save of the working copy refused or failed, in the command's
    // wording; false when it saved.
    bool reportSaveFailure(const WorkingCopy::SaveResult& result, const SaveWording& how);
    // A save of the open document (its working copy, the students the tree shows) over target.
    WorkingCopy::SaveRequest documentSave(const QString& target);
    // Before a copy over a file that exists: whether the user lets it be replaced (the default
    // answer keeps it).
    bool mayReplaceExisting(const QString& caption);
    // Copies request's source over the file the user chose that is not the open document's
    // (a backup restored, the calibration exported): refused as every such save is, before
    // the question whether to replace an existing file (caption replaceCaption). The result
    // once written; nothing when refused, not confirmed or failed, the user told why.
    std::optional<WorkingCopy::SaveResult>
    copyOverChosenFile(const WorkingCopy::SaveRequest& request, const SaveWording& how,
                       const QString& replaceCaption);
    // Clears the preview and the forms of the student shown: the document they came from is
    // no longer the open one.
    void forgetShownStudent();

    void syncDisplayOptions();
    // --- damaged documents (main_window_damage.cpp) ---
    // Warns of the damage that the check of the document at path found, or that the check
    // could not run, unless the user has heard of it already; true when it warned.
    bool warnOfDocumentDamage(const QString& path);
    // The damaged tables that the check and the student list found.
    QStringList damagedTables(const DamageReport& report) const;
    // Before a save over target: false when the file was found damaged and the user chose not
    // to write over it.
    bool mayOverwriteDamagedFile(const QString& target);

    DocumentSession m_session;
    // The timed backups, copied off the GUI thread.
    TimedBackup m_timedBackup;
    // Looks each opened document over for damage off the GUI thread (a child of the window).
    DocumentCheck* m_documentCheck = nullptr;

    std::unique_ptr<MainPreview> m_preview;
    std::unique_ptr<UpdateService> m_update;
    ShellWindows* m_windows = nullptr;
    RenderService* m_render = nullptr;
    QString m_selTable; // the student table remembered by the edit-document command
    // The backup chosen in the backup chooser, the file that "Otwórz plik kopii zapasowej" reads.
    QString strBackupPath;
    bool bBackupChosen = false;
    QAction* m_popupEditStudent = nullptr;
    QAction* m_popupDeleteStudent = nullptr;
    QAction* m_popupEditDocument = nullptr;
    QAction* m_popupPrintDocument = nullptr;
    bool m_wheelFilterInstalled = false;
};

} // namespace morv
