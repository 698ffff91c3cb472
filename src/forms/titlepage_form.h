#pragma once
// The title page of the student record sheet, in the current edition (MEN-I/44b/2) and in the
// older one (MEN-I/44/2, page 1). Each is a scrolling picture of the blank page with the fields
// where the page prints them, and a strip with "Wczytaj szablon arkusza", "OK", "Anuluj" and,
// on the current page, "Wczytaj dane ze starego arkusza". The older page is never opened by
// the main window, yet it is stored with every student and feeds the current one.
#include "forms/document_form.h"
#include "forms/template_dialog_source.h"
#include "forms/titlepage_description.h"

class QHBoxLayout;
class QPushButton;

namespace morv::forms {

class TFDaneSzkoly;

class TitlePageForm : public DocumentForm, public SchoolDataSource {
    Q_OBJECT
public:
    TitlePageForm(const FormInfo& info, titlepage::Edition edition);

    // Empties the template dialog, reads the stored template into it (not shown) and takes its
    // nine school fields, empty ones included. When the template cannot be read the dialog has
    // said so and the page keeps its values.
    void WczytajSzablonButtonClick();
    // Puts the page's nine school fields into the template dialog; nothing else changes there.
    void vFunSchoolDataToTemplate() override;
    // Puts the calibration preview's sample text into every field (nothing is stored).
    void vFunFillCalibSample() override;
    // Placed 20 pixels below the top of the screen, 100 pixels shorter than it, at the page top.
    void FormShow() override;

    QPushButton* szablonButton() const { return m_szablon; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* anulujButton() const { return m_anuluj; }

protected:
    // Name, endings, birth day and year, the birth town while the page has none, and the
    // PESEL one character per box.
    void identityStep(const StudentIdentity& identity) override;
    TFDaneSzkoly* templateDialog() const;
    // The strip's layout, for a page's own buttons.
    QHBoxLayout* strip() const { return m_strip; }

private:
    void build(const QString& formClass, titlepage::Edition edition);

    QPushButton* m_szablon = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_anuluj = nullptr;
    QHBoxLayout* m_strip = nullptr;
};

// MEN-I/44b/2: opened by the main window's edit command.
class TFArkuszStr1b final : public TitlePageForm {
    Q_OBJECT
public:
    explicit TFArkuszStr1b(const FormInfo& info);

    // Takes over, without a question and empty values included, every field of the older page
    // except those the student data fills; the class field comes from "do klasy / na semestr".
    void LoadDataFromOldPageButtonClick();

    QPushButton* loadOldPageButton() const { return m_loadOld; }

private:
    QPushButton* m_loadOld = nullptr;
};

// MEN-I/44/2, page 1.
class TFArkuszStr1 final : public TitlePageForm {
    Q_OBJECT
public:
    explicit TFArkuszStr1(const FormInfo& info);
};

// The factories of the two pages for the form registry.
std::unique_ptr<DocumentForm> makeTitlePage(const FormInfo& info);
std::unique_ptr<DocumentForm> makeOlderTitlePage(const FormInfo& info);

} // namespace morv::forms
