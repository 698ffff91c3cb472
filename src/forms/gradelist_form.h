#pragma once
// "Wykaz ocen": the one-page list of a student's semester grades handed to parents at a parent
// meeting. The form is a scrolling picture of the printed page with the fields and fixed texts
// where the page prints them, and a strip with "Wczytaj dane z szablonu", "OK" and "Anuluj".
// It is centred on the screen and cannot be resized.
#include "forms/document_form.h"

class QPushButton;

namespace morv::forms {

class TFDaneSzkoly;

class TFWywiadowka final : public DocumentForm {
    Q_OBJECT
public:
    explicit TFWywiadowka(const FormInfo& info, Build build = Build::AtOnce);

    // Takes the class, the school years, the two languages and the ten additional subjects
    // from the stored template (empty ones included, never cut to the typing limits). The
    // template dialog is not emptied first, so a field the template file has no row for brings
    // what the dialog holds. When the template cannot be read the dialog has said so and the
    // form keeps its values.
    void SzablonButtonClick();

    // Puts the calibration preview's sample text into every field (nothing is stored).
    void vFunFillCalibSample() override;

    QPushButton* szablonButton() const { return m_szablon; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* anulujButton() const { return m_anuluj; }

protected:
    // The name field shows the student-data dialog's first name and surname.
    void identityStep(const StudentIdentity& identity) override;
    void showEvent(QShowEvent* event) override;

private:
    // The page; its controls, the tab order and the strip follow in parts.
    void buildFrame(const QString& formClass);
    void buildStrip();
    TFDaneSzkoly* templateDialog() const;
    void fitToScreen();

    QPushButton* m_szablon = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_anuluj = nullptr;
};

// The factory of the grade list for the form registry.
std::unique_ptr<DocumentForm> makeGradeList(const FormInfo& info);

} // namespace morv::forms
