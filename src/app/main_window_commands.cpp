// The main window's commands on the selected document, the calibration editor, the help
// menu and the display options of the tool bar.
#include "app/main_window.h"
#include "app/manual.h"
#include "app/update/update_dialog.h"
#include "app/update/update_service.h"
#include "forms/document_form.h"
#include "layouts/document_catalogue.h"
#include "platform/dialogs.h"
#include "platform/link_failure.h"
#include "store/settings_store.h"

#include <QCheckBox>
#include <QTimer>

namespace morv {

void TFGlowna::EdytujSwiadectwoToolButtonClick() {
    int createTemplate = 0;
    if (!bFunSqlGetSettingsValue(ErrorStream, kSettingCreateSchoolDataTemplate, createTemplate)) {
        showError(QStringLiteral("Błąd uzyskania zmiennej z pliku ustawień"));
        return;
    }
    if (createTemplate != 0 &&
        askYesNo(QStringLiteral("Szablon danych szkoły nie został jeszcze utworzony.\nCzy chcesz "
                                "utworzyć szablon teraz ?"),
                 QStringLiteral("Szablon")))
        m_windows->showSchoolTemplate();
    m_session.setModified(true);
    strSelStudent = strFunGetTreeSelection(TreeLevel::Student);
    strSelDocument = strFunGetTreeSelection(TreeLevel::Document);
    m_selTable = selectedTable();
    const auto kind = layouts::findDocumentKind(strSelDocument);
    if (!kind) {
        showWarning(QStringLiteral("Nie wybrano świadectwa z listy"),
                    QStringLiteral("Brak wyboru"));
        return;
    }
    m_windows->showDocumentForm(kind->form->formClass);
    // The form's OK rebuilt the tree and its cancel left unsaved values in the forms: select
    // the same document of the same student again, which reloads it from the working copy.
    selectNode(m_selTable, strSelDocument);
}

void TFGlowna::DrukujToolButtonClick() {
    const auto kind = layouts::findDocumentKind(strFunGetTreeSelection(TreeLevel::Document));
    if (!kind) {
        showWarning(QStringLiteral("Zaznacz świadectwo które chciesz wydrukować"),
                    QStringLiteral("Brak wyboru"));
        return;
    }
    // What is printed is what the forms hold: the student of the last selection or edit.
    if (m_render->vFunRenderDocument(m_windows->documentForm(kind->form->formClass),
                                     RenderMode::Print, kind->type->renderType, kind->type->pages))
        m_windows->showPrintDialog();
    renderContext.printMode = false;
}

void TFGlowna::printSheetColumn(forms::DocumentForm& page, int renderType) {
    renderContext.printMode = true;
    if (m_render->vFunRenderDocument(&page, RenderMode::Print, renderType, 1))
        m_windows->showPrintDialog();
}

void TFGlowna::openCalibrationEditor(bool allObjects, const QString& caption) {
    const QString student = selectedTable();
    const QString document = strFunGetTreeSelection(TreeLevel::Document);
    renderContext.formatting = true;
    m_windows->showCalibrationEditor(allObjects, caption);
    renderContext.formatting = false;
    bFunReloadStudentList();
    // The reload left nothing selected and the editor left sample texts in the forms. The
    // student and the document chosen before are chosen again, which loads the student's own
    // values and shows the document, so the next print is of what was chosen. When they
    // cannot be chosen again, no form may keep the samples: whatever is edited, transferred or
    // saved next must work on a student's own values.
    selectNode(student, document);
    if (selectedTable().isEmpty())
        refillFormsWithStudent(QString());
}

void TFGlowna::Formatowaniewiadectwapodstawowe1Click() {
    openCalibrationEditor(false, QStringLiteral("Formatowanie podstawowe"));
}

void TFGlowna::Ustawieniaczcionki1Click() {
    openCalibrationEditor(true, QStringLiteral("Formatowanie zaawansowane"));
}

void TFGlowna::Szablondanychszkoy1Click() {
    m_windows->showSchoolTemplate();
}

void TFGlowna::Oprogramie1Click() {
    m_windows->showAbout();
}

void TFGlowna::Logiprogramu1Click() {
    m_windows->showLogs();
}

void TFGlowna::openLink(const QUrl& url) {
    if (!openUrl(url))
        showWarning(linkFailureText(url), QStringLiteral("Uwaga"));
}

void TFGlowna::Instrukcjaobsugi1Click() {
    openLink(manualUrl());
}

void TFGlowna::KontaktButtonClick() {
    openLink(contactUrl());
}

void TFGlowna::StronaDomowa1Click() {
    openLink(homeUrl());
}

void TFGlowna::storeDisplayOption(const QString& key, bool checked) {
    // A failed write keeps the new state on screen for this run only.
    bFunSqlSettingWriteValue(ErrorStream, key, checked ? 1 : 0);
    TreeViewClick();
}

void TFGlowna::WykreskujPusteCheckBoxClick(bool checked) {
    storeDisplayOption(kSettingStrikeEmptyFields, checked);
}

void TFGlowna::PrintNoDotsCheckBoxClick(bool checked) {
    storeDisplayOption(kSettingPrintWithoutDots, checked);
}

void TFGlowna::cbWordWrapClick(bool checked) {
    storeDisplayOption(kSettingClipText, checked);
}

// --- the main window's update commands ---

void TFGlowna::Sprawdczyjestnowawersja1Click() {
    m_update->startVersionCheck(false);
}

void TFGlowna::startUpdateTimer() {
    AktualizacjaTimer->start();
}

void TFGlowna::AktualizacjaTimerTimer() {
    AktualizacjaTimer->stop();
    TFAktualizacja& dialog = m_update->FAktualizacja();
    dialogs().execModal(dialog);
    if (dialog.closeProgram())
        bCloseNoAsk = true;
    if (bCloseNoAsk)
        close();
}

} // namespace morv
