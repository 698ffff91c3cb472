#pragma once
// The certificate form: three tabs "Strona 1" to "Strona 3", each a scrolling picture of one
// page of the blank with the variables and fixed texts placed where the blank prints them,
// and a strip with "Załaduj szablon danych szkoły", "OK" and "Anuluj". Every certificate is
// this form built from its description (cert_description.h); the classes TFKlasa1a ... only
// choose theirs.
#include "forms/cert_description.h"
#include "forms/document_form.h"
#include "forms/template_dialog_source.h"

class QPushButton;
class QTabWidget;

namespace morv::forms {

class TFDaneSzkoly;

class CertificateForm : public DocumentForm, public SchoolDataSource {
    Q_OBJECT
public:
    CertificateForm(const FormInfo& info, const cert::Variant& variant,
                    Build build = Build::AtOnce);

    const cert::Variant& variant() const { return m_variant; }

    // Empties every variable, then gives each empty extended-scope remark one blank.
    void vFunClearFormData() override;
    // Every extended-scope remark whose text is empty gets one blank, which prints nothing but
    // counts as filled, so the option to strike empty fields never strikes it.
    void vFunBlankEmptyZakRoz();
    // Gives every stored variable its calibration sample text (cert_samples.h) without clearing
    // the form first. Calibration fills the class-1, school-leaving and older forms; the class-2
    // and class-3 forms print by the class-1 layouts and are never filled.
    void vFunFillCalibSample() override;

    // Copies the school fields into the template dialog (which stores nothing until its OK).
    void vFunSchoolDataToTemplate() override;

    // Handlers of the form's buttons.
    void OKButtonClick() override;
    void CancelButtonClick() { AnulujButtonClick(); }
    // Fills the school fields from the stored template. When the template cannot be read the
    // dialog has said so and the form keeps its values; a missing or empty template empties
    // the paired fields.
    void LoadSchoolDataButtonClick();
    // The form's height follows the screen: its height less 50 pixels.
    void FormShow() override;

    QTabWidget* pageControl() const { return m_tabs; }
    QPushButton* loadSchoolDataButton() const { return m_loadSchoolData; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void identityStep(const StudentIdentity& identity) override;
    // Loads as every form does; extended-scope remarks left empty by the rows get their blank.
    void loadFinished() override { vFunBlankEmptyZakRoz(); }

private:
    // The tabs and their pages; the fields, the fixed texts and the strip follow in parts.
    void buildFrame();
    // Tab order over the fields, and the button strip.
    void buildStrip();
    TFDaneSzkoly* templateDialog() const;

    const cert::Variant& m_variant;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_loadSchoolData = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The width of every certificate form.
int certificateFormWidth();

} // namespace morv::forms
