#include "app/program_windows.h"

#include "app/about_box.h"
#include "app/document_render_service.h"
#include "app/log_viewer.h"
#include "app/main_window.h"
#include "app/student_io.h"
#include "app/wait_window.h"
#include "forms/cert_forms.h"
#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "forms/student_dialog.h"
#include "forms/template_dialog.h"
#include "layouts/document_catalogue.h"
#include "platform/dialogs.h"
#include "platform/idle_steps.h"
#include "print/print_dialog.h"
#include "print/print_qt_backend.h"
#include "render/calibration_editor.h"
#include "render/calibration_preview.h"
#include "render/page_picture_source.h"
#include "render/render_document.h"
#include "store/gui/backup_files_dialog.h"
#include "store/gui/sql_import_window.h"
#include "transfer/certificate_transfers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScreen>

#include <functional>
#include <set>

namespace morv {
namespace {

// Runs once, when a widget of one window is painted for the first time: what the user waits
// for at start-up is that window on screen, and the work that can wait comes after it.
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QWidget* window, std::function<void()> then)
        : QObject(window), m_window(window), m_then(std::move(then)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_then && receiver->isWidgetType() &&
            static_cast<QWidget*>(receiver)->window() == m_window) {
            qApp->removeEventFilter(this);
            std::exchange(m_then, nullptr)();
        }
        return false;
    }

private:
    QWidget* m_window;
    std::function<void()> m_then;
};

// The program's forms; the school-data template dialog reports into the main window's stream.
forms::FormFactories programFormFactories(ErrorStream& es) {
    forms::FormFactories factories;
    factories[QStringLiteral("TFDaneSzkoly")] = [&es](const forms::FormInfo& info) {
        auto dialog =
            std::make_unique<forms::TFDaneSzkoly>(info, forms::DocumentForm::Build::InParts);
        dialog->setErrorStream(&es);
        return dialog;
    };
    return factories;
}

} // namespace

ProgramWindows::ProgramWindows(std::unique_ptr<PrintBackend> printBackend)
    : m_main(std::make_unique<TFGlowna>()),
      m_forms(std::make_unique<forms::FormRegistry>(programFormFactories(m_main->ErrorStream))),
      m_transfers(std::make_unique<transfer::CertificateTransfers>(*m_forms)),
      m_printBackend(printBackend ? std::move(printBackend) : std::make_unique<QtPrintBackend>()),
      m_printPages(std::make_unique<render::PagePictureSource>(
          m_main->renderContext.pageMetafile, m_main->renderContext.textOverflows)),
      m_print(std::make_unique<TFDrukuj>(*m_printBackend, *m_printPages, m_main->ErrorStream)),
      m_wait(std::make_unique<TFWait>()), m_about(std::make_unique<TFOProgramie>()),
      m_logs(std::make_unique<TFLogi>()), m_sqlImport(std::make_unique<TFSQLImport>()),
      m_backupFiles(std::make_unique<TFBackupFiles>()) {
    m_forms->setSheetTransfer(m_transfers.get());
    m_studentIo =
        std::make_unique<StudentIo>(m_main->ErrorStream, m_main->listCertData, *m_forms, *m_wait);
    m_studentIo->setStudentSaved([this](const SavedStudentEntry& saved, const QString& oldTable) {
        m_main->updateSavedStudent(saved, oldTable);
    });
    m_render = std::make_unique<DocumentRenderService>(*m_main, *m_print);
    m_main->setRenderService(m_render.get());
    m_main->setShellWindows(this);
    // The open's student list parses the working copy's schema; read through the kept
    // connection, the connection is then open for the click that follows, which would
    // otherwise wait for a second parse on the opening thread.
    m_main->session().readThrough(&m_studentIo->workingCopy());
    // Every form exists before anything reaches it (the registry creates it then); the rest are
    // created while the program waits for the user, once the main window stands, and what the
    // first click on each document would wait for is made ready meanwhile.
    new AfterFirstPaint(m_main.get(), [this] {
        m_forms->createRemainingWhenIdle();
        prepareFirstClicks();
    });
    // What the first click on each document opened would wait for is made ready before it.
    m_documentOpened = QObject::connect(&m_main->session(), &DocumentSession::pathChanged,
                                        m_main.get(), [this] { prepareDocument(); });

    m_calibPreview = std::make_unique<render::CalibrationPreview>(
        *m_forms,
        [this](forms::DocumentForm& form, int renderType, int pages) {
            m_render->vFunRenderDocument(&form, RenderMode::Preview, renderType, pages);
        },
        [this](bool checked) { m_main->setPrintWithoutDots(checked); });
    m_calib = std::make_unique<render::TFKalibracja>(m_main->renderContext, *m_calibPreview,
                                                     [this] { m_main->bFunReloadStudentList(); });
    // While the editor is open, the drawing outlines the object chosen in it.
    m_main->renderContext.selectedName = [this] {
        return m_calib->VariableComboBox->currentText();
    };
    m_forms->setSheetColumnPrint(m_main.get());
}

ProgramWindows::~ProgramWindows() {
    // The steps still queued reach the windows going now.
    idle().clear();
    QObject::disconnect(m_documentOpened);
    m_forms->setSheetTransfer(nullptr);
    m_main->setShellWindows(nullptr);
    m_main->setRenderService(nullptr);
    m_main->session().readThrough(nullptr);
}

IdleSteps& ProgramWindows::idle() const {
    return m_forms->idleSteps();
}

void ProgramWindows::prepareFirstClicks() {
    render::RenderContext& ctx = m_main->renderContext;
    QStringList files;
    std::set<int> types;
    for (const layouts::DocumentKind& kind : layouts::treeDocumentKinds()) {
        const int type = kind.type->renderType;
        if (!types.insert(type).second)
            continue;
        for (const render::PreviewBackground& background : render::previewBackgrounds(type))
            if (!files.contains(background.file))
                files.append(background.file);
        // A table per round, then each of its fonts loaded and measured in rounds of their
        // own.
        idle().add([this, &ctx, type] {
            for (const render::PageFont& font : render::prepareCalibration(ctx, type))
                for (const auto part :
                     {render::FontPreparation::Load, render::FontPreparation::MeasureCharacters})
                    idle().add([&ctx, font, part] { render::prepareFont(ctx, font, part); });
        });
    }
    // Bitmaps of several megabytes each: decoding one would hold the message loop for longer
    // than a frame.
    render::preparePreviewBackgrounds(ctx, files);
}

void ProgramWindows::prepareDocument() {
    // Started at once, not in an idle round of its own: a click soon after an open waits for
    // this open. The read waits for it without a step of its own meanwhile: a step queued
    // again every round kept the message loop spinning until the open ended.
    m_studentIo->openWorkingCopy([this] { idle().add([this] { readAhead(); }); });
}

void ProgramWindows::readAhead() {
    // A later open under way (another document opened meanwhile) reads ahead when it ends.
    const StudentList& students = m_main->session().students();
    if (!students.isEmpty())
        m_studentIo->readAhead(students.first().table_name);
}

forms::DocumentForm* ProgramWindows::formOfClass(const QString& formClass) const {
    const forms::FormInfo* info = forms::findFormInfo(formClass);
    return info ? &m_forms->form(info->id) : nullptr;
}

void ProgramWindows::clearFormsForNewDocument() {
    for (forms::DocumentForm* form : m_forms->walk().subspan(1))
        form->vFunClearFormData();
    m_forms->studentForm().vFunClearFormData();
}

void ProgramWindows::clearFormsForNewStudent() {
    for (forms::DocumentForm* form : m_forms->walk())
        form->vFunClearFormData();
    // Clearing the other forms never touches the certificates' promotion ending, so putting
    // the "ę" of a new student after the whole walk is the same as right after each clear.
    forms::putNewStudentPromotionEnding(*m_forms);
}

bool ProgramWindows::loadStudent(const QString& table) {
    return m_studentIo->bFunLoadStudent(table);
}

QWidget* ProgramWindows::documentForm(const QString& formClass) {
    return formOfClass(formClass);
}

void ProgramWindows::showDocumentForm(const QString& formClass) {
    if (forms::DocumentForm* form = formOfClass(formClass))
        dialogs().execModal(*form);
}

void ProgramWindows::showStudentDialog(bool editMode, const QString& studentTable) {
    auto& dialog = m_forms->as<forms::TFDaneUcznia>(forms::FormId::DaneUcznia);
    dialog.bEditMode = editMode;
    if (editMode)
        dialog.strStudentTable = studentTable;
    dialogs().execModal(dialog);
}

void ProgramWindows::showSchoolTemplate() {
    dialogs().execModal(m_forms->form(forms::FormId::DaneSzkoly));
}

void ProgramWindows::showAbout() {
    dialogs().execModal(*m_about);
}

void ProgramWindows::showLogs() {
    dialogs().execModal(*m_logs);
}

void ProgramWindows::showPrintDialog() {
    m_print->execModal();
}

void ProgramWindows::showCalibrationEditor(bool allObjects, const QString& caption) {
    m_calib->bAllObjects = allObjects;
    // At the screen's left edge, so the preview beside it stays in view; the height is where
    // the user left it.
    const QScreen* screen = m_main->screen();
    const int left = screen ? screen->availableGeometry().left() : 0;
    m_calib->move(left + 5, m_calib->y());
    m_calib->setWindowTitle(caption);
    dialogs().execModal(*m_calib);
}

std::optional<QString> ProgramWindows::showBackupChooser() {
    dialogs().execModal(*m_backupFiles);
    return m_backupFiles->chosenPath();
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
