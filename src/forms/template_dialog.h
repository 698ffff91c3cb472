#pragma once
// "Szablon danych": the school-data template. The school's data is typed here once (or taken
// over from a certificate or title page of the selected student) and stored in the template
// file; the document forms copy it from here with their own template buttons.
#include "forms/document_form.h"
#include "store/error_stream.h"

#include <QString>
#include <array>

class QComboBox;
class QFrame;
class QGridLayout;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace morv::forms {

// One item of the dialog's source list and the form it names.
struct TemplateSource {
    const char* item;
    const char* className;
};
inline constexpr std::array<TemplateSource, 14> kTemplateSources = {{
    {"MEN-I/27/2 klasa 3", "TFKlasa3"},
    {"MEN-I/27-w/2 klasa 3 wyr", "TFKlasa3wyr"},
    {"MEN-I/28/2 koniec", "TFKoniec"},
    {"MEN-I/28-w/2 koniec wyr.", "TFKoniecwyr"},
    {"MEN-I/44/2 arkusz str 1", "TFArkuszStr1"},
    {"MEN-I/27a/2 klasa 1", "TFKlasa1a"},
    {"MEN-I/27a-w/2 klasa 1 wyr.", "TFKlasa1awyr"},
    {"MEN-I/27a/2 klasa 2", "TFKlasa2a"},
    {"MEN-I/27a-w/2 klasa 2 wyr.", "TFKlasa2awyr"},
    {"MEN-I/27a/2 klasa 3", "TFKlasa3a"},
    {"MEN-I/27a-w/2 klasa 3 wyr.", "TFKlasa3awyr"},
    {"MEN-I/28a/2 koniec", "TFKonieca"},
    {"MEN-I/28a-w/2 koniec wyr.", "TFKoniecawyr"},
    {"MEN-I/44b/2 arkusz str 1", "TFArkuszStr1b"},
}};

class TFDaneSzkoly final : public DocumentForm {
    Q_OBJECT
public:
    explicit TFDaneSzkoly(const FormInfo& info, Build build = Build::AtOnce);

    // The stream into which the template store writes the reason of a failure; the main
    // window hands over its own. Without one the dialog keeps its own.
    void setErrorStream(ErrorStream* es) { m_es = es ? es : &m_ownStream; }

    // Empties every field.
    void vFunClearFormData() override;
    // Sets each field named by a row of the stored template (other names are skipped). A
    // missing template loads nothing and succeeds. A failure is shown and gives false.
    bool vFunLoadTemplate();
    // Stores every field as the new template and closes the dialog; a failure is shown, gives
    // false and leaves the dialog open with what was typed.
    bool vFunSaveTemplate();

    void FormShow() override;
    void OKButtonClick() override;
    void AnulujButtonClick() override;
    // The form chosen in the source list copies its school fields into this dialog.
    void LoadTemplateButtonClick();

    QComboBox* docTypeComboBox() const { return m_docType; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* loadTemplateButton() const { return m_loadTemplate; }

private:
    // After the fields, each a part: the two sheets in their tabs, the sheets' rows a few at a
    // time, and the button bar.
    void buildTabs();
    void buildSchoolBlock();
    void buildIssueAndLanguages();
    // The additional subjects first..last, with their numbers.
    void buildSubjects(int first, int last);
    void buildTitleHeading();
    void buildTitleSchool();
    void buildBar();
    QVBoxLayout* sheetLayout(std::size_t sheet) const;
    // The field of that name, at least `width` wide; the short ones (years, the "we" letter)
    // exactly that.
    QWidget* sizedField(const char* name, int width) const;
    // Sizes the dialog to its sheets within the screen's work area and centres it.
    void fitToScreen();

    ErrorStream m_ownStream;
    ErrorStream* m_es = &m_ownStream;
    QTabWidget* m_tabs = nullptr;
    std::array<QFrame*, 2> m_sheets{}; // the two tab sheets, inside their scroll areas
    QGridLayout* m_subjects = nullptr; // the additional subjects, in two columns
    QComboBox* m_docType = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_loadTemplate = nullptr;
};

} // namespace morv::forms
