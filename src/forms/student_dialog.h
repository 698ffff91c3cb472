#pragma once
// The student-data dialog "Dane ucznia": the student's identity, stored under "DANE UCZNIA";
// its PESEL names the student's table. Shown modally to add a student or edit the selected one.
#include "forms/document_form.h"
#include "store/error_stream.h"

#include <QStringList>
#include <optional>

namespace morv::forms {

class StoredComboBox;
class StoredLineEdit;

class TFDaneUcznia final : public DocumentForm {
    Q_OBJECT
public:
    explicit TFDaneUcznia(const FormInfo& info);

    // Set by the caller before every showing: false to add a student, true to edit one.
    bool bEditMode = false;
    // The table of the student opened for editing (set by the edit command only).
    QString strStudentTable;

    // Keeps the birth year, town and province for the next student.
    void vFunClearFormData() override;
    // Refills the town and province lists; the texts shown stay.
    void FormShow() override;
    // Validates and stores the student; closes only when it was stored.
    void OKButtonClick() override;

    StoredLineEdit* Nazwisko_DATA_EDIT;
    StoredLineEdit* Imie_DATA_EDIT;
    StoredComboBox* Plec_DATA_COMBOBOX;
    StoredLineEdit* UrodzonyDnia_DATA_EDIT;
    StoredComboBox* UrodzonyRok_DATA_COMBOBOX;
    StoredComboBox* UrodzonyMiasto_DATA_COMBOBOX;
    StoredComboBox* UrodzonyWoj_DATA_COMBOBOX;
    StoredLineEdit* NrDziennika_DATA_EDIT;
    StoredLineEdit* NrPesel_DATA_EDIT;

public Q_SLOTS:
    // Closing without OK (Anuluj, Escape, the title bar) puts back the values the dialog
    // showed, so no later save stores what was cancelled.
    void reject() override;
    void accept() override;

protected:
    // The sex list is set by choice: exactly "mężczyzna" chooses it, anything else "kobieta".
    void loadValue(const FormControl& control, const QString& value) override;

private:
    struct Shown {
        QStringList texts; // of the nine controls in declaration order
        int sex = -1;
    };
    Shown current() const;
    void restore(const Shown& shown);
    bool failCheck(const QString& message, QWidget* field);
    bool checksPass();

    ErrorStream m_es;
    std::optional<Shown> m_shown;
};

} // namespace morv::forms
