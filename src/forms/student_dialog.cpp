/*
 * Builds and runs the student-data dialog. Nine stored controls are created through FormBuilder in
 * storage order, then placed in a caption/field grid whose screen and Tab order differ from that
 * order. FormShow takes a snapshot of the shown values and refills the town and province
 * suggestion lists. OKButtonClick records the typed places, validates the fields, checks whether a
 * table already exists for the PESEL, and hands the save to the form registry. reject restores the
 * snapshot and accept drops it, so a cancelled dialog leaves the controls as they were when shown.
 */
#include "forms/student_dialog.h"

#include "forms/control_names.h"
#include "forms/form_builder.h"
#include "forms/form_registry.h"
#include "forms/stored_widgets.h"
#include "forms/student_fields.h"
#include "platform/dialogs.h"
#include "store/document_store.h"
#include "store/paths.h"
#include "store/place_lists.h"

#include <QCollator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace morv::forms {
namespace {

// Used as the title of every validation warning raised through failCheck.
const QString kMissing = QStringLiteral("Brak danych");

// The town and province lists show their items in alphabetical order, letter case ignored.
QStringList sortedForList(QStringList items) {
    // A Polish-locale collator orders letters with diacritics by that locale's alphabet, not by
    // UTF-16 code unit.
    QCollator collator{QLocale(QLocale::Polish, QLocale::Poland)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable sort: items that compare equal when case is ignored, such as "Kraków" and "kraków",
    // keep their original relative order.
    std::stable_sort(items.begin(), items.end(), collator);
    return items;
}

// Copies the combo's current items in order; the list loaders receive this list as their starting
// list.
QStringList itemsOf(const StoredComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Accepts only ASCII digits and ASCII letters of either case, so a space, a hyphen or a letter
// such as 'ą' fails the PESEL check.
bool isPeselCharacter(QChar ch) {
    const char16_t c = ch.unicode();
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Only an ASCII a–z first character is raised, by subtracting the distance from 'a' to 'A' (32):
// "jan" becomes "Jan", while a leading "ł" or digit stays as typed. An empty text is left alone.
void capitaliseFirst(StoredLineEdit* edit) {
    QString text = edit->text();
    if (!text.isEmpty() && text[0] >= u'a' && text[0] <= u'z') {
        text[0] = QChar(text[0].unicode() - (u'a' - u'A'));
        edit->setText(text);
    }
}

} // namespace

TFDaneUcznia::TFDaneUcznia(const FormInfo& info) : DocumentForm(info) {
    // The stored rows follow this declaration order.
    FormBuilder b(*this);
    Imie_DATA_EDIT = b.edit(student::kImie, 48);
    UrodzonyDnia_DATA_EDIT = b.edit(student::kUrodzonyDnia, 46);
    Plec_DATA_COMBOBOX = b.listCombo(student::kPlec, {student::kFemale, student::kMale});
    UrodzonyRok_DATA_COMBOBOX =
        b.combo(student::kUrodzonyRok,
                {QStringLiteral("1996 r."), QStringLiteral("1997 r."), QStringLiteral("1998 r."),
                 QStringLiteral("1999 r."), QStringLiteral("2000 r."), QStringLiteral("2001 r."),
                 QStringLiteral("2002 r."), QStringLiteral("2003 r.")});
    UrodzonyMiasto_DATA_COMBOBOX = b.combo(student::kUrodzonyMiasto, {});
    UrodzonyWoj_DATA_COMBOBOX = b.combo(student::kUrodzonyWoj, {});
    NrDziennika_DATA_EDIT = b.edit(student::kNrDziennika, 48);
    Nazwisko_DATA_EDIT = b.edit(student::kNazwisko, 48);
    NrPesel_DATA_EDIT = b.edit(student::kNrPesel, 11);

    // On screen and in focus order: surname first, PESEL last, then OK and Anuluj.
    const std::pair<const char*, QWidget*> rows[] = {
        {"nazwisko", Nazwisko_DATA_EDIT},
        {"imię", Imie_DATA_EDIT},
        {"płeć", Plec_DATA_COMBOBOX},
        {"urodzony dnia", UrodzonyDnia_DATA_EDIT},
        {"urodzony w roku", UrodzonyRok_DATA_COMBOBOX},
        {"urodzony w (miasto)", UrodzonyMiasto_DATA_COMBOBOX},
        {"urodzony (województwo)", UrodzonyWoj_DATA_COMBOBOX},
        {"nr ucznia na świadectwie", NrDziennika_DATA_EDIT},
        {"numer PESEL", NrPesel_DATA_EDIT},
    };
    // One row per entry of rows: the caption goes in column 0 and the field in column 1, so the
    // rows array alone fixes the on-screen order.
    auto* grid = new QGridLayout;
    QWidget* previous = nullptr;
    int r = 0;
    for (const auto& [caption, field] : rows) {
        // The captions are narrow UTF-8 literals with Polish letters, so they must be decoded as
        // UTF-8.
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setTextFormat(Qt::PlainText);
        label->setBuddy(field);
        field->setMinimumWidth(260);
        grid->addWidget(label, r, 0);
        grid->addWidget(field, r, 1);
        // Each field is chained to the one before it, so Tab follows the rows array rather than
        // the order of creation.
        if (previous)
            setTabOrder(previous, field);
        previous = field;
        ++r;
    }
    auto* ok = makeButton(QStringLiteral("OK"), this, QStringLiteral("OKButton"));
    auto* cancel = makeButton(QStringLiteral("Anuluj"), this, QStringLiteral("AnulujButton"));
    // After the loop, previous holds the PESEL edit, so Tab goes from PESEL to OK and then to
    // Anuluj.
    setTabOrder(previous, ok);
    setTabOrder(ok, cancel);
    connect(ok, &QPushButton::clicked, this, &TFDaneUcznia::OKButtonClick);
    connect(cancel, &QPushButton::clicked, this, &TFDaneUcznia::AnulujButtonClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // SetFixedSize keeps the dialog at its layout's size hint and stops the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The three texts are read before the base class clears the controls, then written back through
// setStoredText. The editable combos therefore show them as typed, with no item chosen.
void TFDaneUcznia::vFunClearFormData() {
    const QString year = UrodzonyRok_DATA_COMBOBOX->currentText();
    const QString town = UrodzonyMiasto_DATA_COMBOBOX->currentText();
    const QString province = UrodzonyWoj_DATA_COMBOBOX->currentText();
    DocumentForm::vFunClearFormData();
    UrodzonyRok_DATA_COMBOBOX->setStoredText(year);
    UrodzonyMiasto_DATA_COMBOBOX->setStoredText(town);
    UrodzonyWoj_DATA_COMBOBOX->setStoredText(province);
}

void TFDaneUcznia::loadValue(const FormControl& control, const QString& value) {
    // Returning here keeps the raw stored value away from the base class's loading for this one
    // control.
    if (control.widget == Plec_DATA_COMBOBOX) {
        Plec_DATA_COMBOBOX->setStoredText(value == student::kMale ? student::kMale
                                                                  : student::kFemale);
        return;
    }
    DocumentForm::loadValue(control, value);
}

void TFDaneUcznia::FormShow() {
    // The snapshot is taken before the lists are replaced. replaceItems keeps the shown text, so
    // the snapshot matches what the user sees.
    m_shown = current();
    QStringList towns = itemsOf(UrodzonyMiasto_DATA_COMBOBOX);
    const bool townsRead = bFunStudentDataLoadCityList(m_es, towns);
    // The list is replaced and sorted even when reading failed, using whatever the loader left in
    // it; the error message comes afterwards.
    UrodzonyMiasto_DATA_COMBOBOX->replaceItems(sortedForList(towns));
    if (!townsRead)
        showError(QStringLiteral("Błąd podczas próby wczytania listy miast.\n") + m_es.text());
    QStringList provinces = itemsOf(UrodzonyWoj_DATA_COMBOBOX);
    const bool provincesRead = bFunStudentDataLoadProvinceList(m_es, provinces);
    UrodzonyWoj_DATA_COMBOBOX->replaceItems(sortedForList(provinces));
    if (!provincesRead)
        showError(QStringLiteral("Błąd podczas próby wczytania listy województw.\n") + m_es.text());
}

// Always returns false, so each check in checksPass can return its result directly after the
// warning and the focus move.
bool TFDaneUcznia::failCheck(const QString& message, QWidget* field) {
    showWarning(message, kMissing);
    field->setFocus();
    return false;
}

// The checks run top to bottom and the first failure ends them, so the user is sent to the topmost
// bad field.
bool TFDaneUcznia::checksPass() {
    if (Nazwisko_DATA_EDIT->text().isEmpty())
        return failCheck(QStringLiteral("Nazwisko ucznia jest wymagane"), Nazwisko_DATA_EDIT);
    if (Imie_DATA_EDIT->text().isEmpty())
        return failCheck(QStringLiteral("Imię ucznia jest wymagane"), Imie_DATA_EDIT);
    // currentIndex is -1 when no item is chosen, for example after restore puts back a snapshot
    // taken with nothing chosen.
    if (Plec_DATA_COMBOBOX->currentIndex() < 0)
        return failCheck(QStringLiteral("Płeć ucznia jest wymagana"), Plec_DATA_COMBOBOX);
    const QString pesel = NrPesel_DATA_EDIT->text();
    // Length is counted in UTF-16 units: "123" fails here, and "1234" goes on to the character
    // check.
    if (pesel.size() < 4)
        return failCheck(
            QStringLiteral("Numer PESEL jest wymagany, minimalna długość to cztery znaki."),
            NrPesel_DATA_EDIT);
    if (!std::all_of(pesel.begin(), pesel.end(), isPeselCharacter))
        return failCheck(
            QStringLiteral("Numer PESEL nie jest prawidłowy lub zawiera nie dozwolone znaki"),
            NrPesel_DATA_EDIT);
    return true;
}

void TFDaneUcznia::OKButtonClick() {
    // The places are remembered before any check; their outcome is not shown.
    bFunStudentDataAddCity(m_es, UrodzonyMiasto_DATA_COMBOBOX->currentText());
    bFunStudentDataAddProvince(m_es, UrodzonyWoj_DATA_COMBOBOX->currentText());
    if (!checksPass())
        return;
    // Capitalising comes only after every check passes, so a rejected form keeps the text exactly
    // as typed.
    capitaliseFirst(Imie_DATA_EDIT);
    capitaliseFirst(Nazwisko_DATA_EDIT);

    // The student's table name is "PESEL" followed by the typed number, e.g. "PESEL1234".
    const QString table = QStringLiteral("PESEL") + NrPesel_DATA_EDIT->text();
    const QString path = strFunGetTmpFilePath(m_es);
    // -1 means failure. An empty temporary-file path is treated the same way, without calling the
    // existence check.
    const int exists = path.isEmpty() ? -1 : iFunCheckIsStudentExists(m_es, path, table, true);
    if (exists < 0) {
        showError(QStringLiteral("Błąd zapisu danych.\n\n") + m_es.text());
        return;
    }
    // The overwrite question is skipped when editing and the table is the student's own. The
    // question defaults to No, and any answer other than Yes stops the save with the dialog still
    // open.
    if (exists == 1 && !(bEditMode && sameTableName(table, strStudentTable)) &&
        !askYesNoDefaultNo(
            QStringLiteral("Uczeń o tym numerze PESEL już istnieje, czy chcesz nadpisać "
                           "dane tego ucznia ?"),
            QStringLiteral("Zapis"), MsgIcon::Warning))
        return;
    // In edit mode the student's previous table goes in the same step as the new one is
    // written, so a failed save leaves it in place.
    FormRegistry* forms = registry();
    // Adding passes an empty table name. Without a registry, or when the save fails, the dialog
    // stays open.
    if (forms && forms->saveCurrentStudent(bEditMode ? strStudentTable : QString()))
        accept();
}

// Texts are collected in controls() order, together with the sex index, which can be -1.
TFDaneUcznia::Shown TFDaneUcznia::current() const {
    Shown s;
    for (const FormControl& c : controls())
        s.texts << c.text();
    s.sex = Plec_DATA_COMBOBOX->currentIndex();
    return s;
}

void TFDaneUcznia::restore(const Shown& shown) {
    // Stops at the shorter of the control list and the snapshot, and restores each text by control
    // name.
    for (std::size_t i = 0; i < controls().size() && i < std::size_t(shown.texts.size()); ++i)
        setText(controls()[i].name, shown.texts[qsizetype(i)]);
    // An index of -1 clears the sex choice again.
    Plec_DATA_COMBOBOX->setCurrentIndex(shown.sex);
}

void TFDaneUcznia::reject() {
    // The snapshot exists only between FormShow and the close. It is reset after restoring so that
    // a later close cannot apply it twice.
    if (m_shown)
        restore(*m_shown);
    m_shown.reset();
    DocumentForm::reject();
}

void TFDaneUcznia::accept() {
    // The snapshot is dropped without restoring, so the saved values stay in the controls.
    m_shown.reset();
    DocumentForm::accept();
}

} // namespace morv::forms
