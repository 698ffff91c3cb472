// The student-data dialog: checks, storing a new or edited student, cancel.
#include "store/place_lists.h"
#include "student_harness.h"
#include "support/permissions_bind.h"

#include <QFile>

namespace morv::test {
namespace {

const QString kMissing = QStringLiteral("Brak danych");

using StudentDialog = StudentHarness;

// Add mode goes through the harness: every form is cleared, the four fields are filled and OK is
// pressed. The result is Accepted only when the student was stored. The table name is "PESEL"
// followed by the typed number.
TEST_F(StudentDialog, AnAddedStudentIsStoredUnderItsPeselAndLoadsBackIntoEveryForm) {
    const int result = addStudent({"kowalski", "jan", "mężczyzna", "12345678901"});
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(scripted.messages.isEmpty());
    EXPECT_EQ(tables(), QStringList{"PESEL12345678901"});
    // The surname was typed in lower case and comes back with a capital first letter; the
    // capitalisation test below pins down that rule.
    EXPECT_EQ(dialog().Nazwisko_DATA_EDIT->text(), "Kowalski");
    // One row per stored control of every form, in walk order.
    CertDataList expected;
    // The expected row count comes from the forms' own collection, so the test does not fix how
    // many stored controls the forms have. The first stored row is the first-name field's.
    forms->collectStudent(expected);
    const CertDataList stored = rowsOf(QStringLiteral("PESEL12345678901"));
    ASSERT_EQ(stored.size(), expected.size());
    EXPECT_EQ(stored.first().comp_name, "Imie_DATA_EDIT");
    // When the save ends, the progress bar's value equals its maximum, both are the stored row
    // count, and the wait window is hidden again.
    EXPECT_EQ(wait.ProgressBar()->value(), int(stored.size()));
    EXPECT_EQ(wait.ProgressBar()->maximum(), int(stored.size()));
    EXPECT_FALSE(wait.isVisible());

    // A document form's OK stores the whole student again.
    cert().setText(kRemark, QStringLiteral("z wyróżnieniem"));
    // A memo with an empty middle line checks that blank lines survive storage: "a\n\nc" must load
    // back as three lines, not two.
    forms->form(FormId::ArkuszStr2b).setText(kMemo1, QStringLiteral("a\n\nc"));
    cert().OKButtonClick();
    EXPECT_EQ(cert().result(), QDialog::Accepted);

    // Every form is cleared first, so the values checked below can only have come from the stored
    // table.
    for (DocumentForm* f : forms->walk())
        f->vFunClearFormData();
    ASSERT_TRUE(io->bFunLoadStudent(QStringLiteral("PESEL12345678901")));
    EXPECT_EQ(dialog().Imie_DATA_EDIT->text(), "Jan");
    EXPECT_EQ(dialog().Plec_DATA_COMBOBOX->currentText(), "mężczyzna");
    EXPECT_EQ(cert().text(kRemark), "z wyróżnieniem");
    // Nothing set the certificate's name field directly. It must come from the student data as
    // first name then surname, "Jan Kowalski", while the ending field stays empty.
    EXPECT_EQ(cert().text(kName), "Jan Kowalski");
    EXPECT_EQ(cert().text(kEnding), "");
    EXPECT_EQ(forms->form(FormId::ArkuszStr2b).lines(kMemo1), QStringList({"a", "", "c"}));
}

// Two students are stored first. The edits then try a free number, a number that differs only in
// letter case, and a number another student already uses.
TEST_F(StudentDialog, EditingUnderAnotherPeselMovesTheStudentOrAsksBeforeReplacingAnother) {
    ASSERT_EQ(addStudent({"Nowak", "Anna", "kobieta", "1111"}), QDialog::Accepted);
    ASSERT_EQ(addStudent({"Lis", "Ewa", "kobieta", "abcd"}), QDialog::Accepted);

    // A free number: the student moves, no second table is left behind.
    EXPECT_EQ(editStudent("PESEL1111",
                          [](TFDaneUcznia& d) {
                              d.NrPesel_DATA_EDIT->setText(QStringLiteral("2222"));
                              d.OKButtonClick();
                          }),
              QDialog::Accepted);
    // The old PESEL1111 table is gone; only the moved student's table and the other student's
    // table remain.
    EXPECT_EQ(tables(), QStringList({"PESELabcd", "PESEL2222"}));

    // Only the letter case changed: the same table, saved without a question.
    EXPECT_EQ(editStudent("PESELabcd",
                          [](TFDaneUcznia& d) {
                              // Only the case differs from the student's own number. No question
                              // is asked, and the table now carries the new spelling, PESELABCD,
                              // as the next check shows.
                              d.NrPesel_DATA_EDIT->setText(QStringLiteral("ABCD"));
                              d.OKButtonClick();
                          }),
              QDialog::Accepted);
    EXPECT_TRUE(scripted.messages.isEmpty());
    EXPECT_EQ(tables(), QStringList({"PESEL2222", "PESELABCD"}));

    // Another student's number: asked; No stores nothing, Yes replaces that student.
    scripted.answers = {MsgResult::No, MsgResult::Yes};
    EXPECT_EQ(editStudent("PESELABCD",
                          [](TFDaneUcznia& d) {
                              d.NrPesel_DATA_EDIT->setText(QStringLiteral("2222"));
                              d.OKButtonClick();
                              EXPECT_TRUE(d.isVisible());
                              d.OKButtonClick();
                          }),
              QDialog::Accepted);
    ASSERT_EQ(scripted.messages.size(), 2);
    EXPECT_EQ(scripted.messages[0].text, "Uczeń o tym numerze PESEL już istnieje, czy chcesz "
                                         "nadpisać dane tego ucznia ?");
    EXPECT_EQ(scripted.messages[0].caption, "Zapis");
    EXPECT_EQ(scripted.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(scripted.messages[0].buttons, MsgButtons::YesNoDefaultNo);
    // After Yes, PESELABCD is gone and PESEL2222 holds Lis's data. In the stored order, row 8 has
    // the new number and row 7 the surname.
    EXPECT_EQ(tables(), QStringList{"PESEL2222"});
    EXPECT_EQ(rowsOf("PESEL2222")[8].value, "2222");
    EXPECT_EQ(rowsOf("PESEL2222")[7].value, "Lis");

    // Adding under an existing number asks every time.
    scripted.answers = {MsgResult::No};
    // Add mode asks too. The No answer leaves the dialog open, so the harness closes it as
    // Rejected, and the message count reaches three.
    EXPECT_EQ(addStudent({"Lis", "Ewa", "kobieta", "2222"}), QDialog::Rejected);
    EXPECT_EQ(scripted.messages.size(), 3);
}

// A save that fails must report the database error and leave the student's existing table and rows
// as they were.
TEST_F(StudentDialog, AFailedSaveLeavesThePreviousTableAndSaysSo) {
    ASSERT_EQ(addStudent({"Nowak", "Anna", "kobieta", "1111"}), QDialog::Accepted);
    const CertDataList before = rowsOf("PESEL1111");
    {
        // Something else of the new name makes creating the table fail.
        sql::Db db(workingCopy());
        // A view already holds the target name, so creating the PESEL2222 table fails with
        // SQLITE_ERROR. The block closes this connection before the dialog opens.
        db.execDML(QStringLiteral("CREATE VIEW PESEL2222 AS SELECT 1"));
    }
    EXPECT_EQ(editStudent("PESEL1111",
                          [](TFDaneUcznia& d) {
                              d.NrPesel_DATA_EDIT->setText(QStringLiteral("2222"));
                              d.OKButtonClick();
                              EXPECT_TRUE(d.isVisible());
                          }),
              QDialog::Rejected);
    ASSERT_EQ(scripted.messages.size(), 1);
    EXPECT_EQ(scripted.messages[0].text, "Błąd zapisu danych.\n\nSQLite exception: SQLITE_ERROR");
    EXPECT_EQ(scripted.messages[0].icon, MsgIcon::Error);
    EXPECT_FALSE(wait.isVisible());
    // The table list and the row count are both unchanged, so the failed move did not drop or
    // shorten the old table.
    EXPECT_EQ(tables(), QStringList{"PESEL1111"});
    EXPECT_EQ(rowsOf("PESEL1111").size(), before.size());

    // A working copy the program may not write, also where the test runs as root.
    {
        const PermissionsBind bind;
        // The rest of the block relies on the bind being in place. Only then does a read-only file
        // block writing for a root user as well.
        ASSERT_TRUE(bind.binding());
        QFile::setPermissions(workingCopy(), QFile::ReadOwner);
        EXPECT_EQ(editStudent("PESEL1111",
                              [](TFDaneUcznia& d) {
                                  d.NrPesel_DATA_EDIT->setText(QStringLiteral("3333"));
                                  d.OKButtonClick();
                              }),
                  QDialog::Rejected);
        ASSERT_EQ(scripted.messages.size(), 2);
        EXPECT_TRUE(scripted.messages.last().text.startsWith("Błąd zapisu danych.\n\n"));
        EXPECT_EQ(scripted.messages.last().icon, MsgIcon::Error);
        // Owner write is given back, so work on the file after this block is not refused.
        QFile::setPermissions(workingCopy(), QFile::ReadOwner | QFile::WriteOwner);
    }
    EXPECT_EQ(tables(), QStringList{"PESEL1111"});
}

// Cancel must put back the values shown when the dialog opened, discarding the typed number and
// the changed sex.
TEST_F(StudentDialog, CancelPutsBackTheValuesItShowed) {
    ASSERT_EQ(addStudent({"Nowak", "Anna", "kobieta", "1111"}), QDialog::Accepted);
    EXPECT_EQ(editStudent("PESEL1111",
                          [](TFDaneUcznia& d) {
                              d.NrPesel_DATA_EDIT->setText(QStringLiteral("9999"));
                              d.Plec_DATA_COMBOBOX->setCurrentIndex(1);
                              d.AnulujButtonClick();
                          }),
              QDialog::Rejected);
    EXPECT_EQ(dialog().NrPesel_DATA_EDIT->text(), "1111");
    EXPECT_EQ(dialog().Plec_DATA_COMBOBOX->currentText(), "kobieta");
    // A later document OK stores the student where it was.
    cert().OKButtonClick();
    EXPECT_EQ(tables(), QStringList{"PESEL1111"});
}

// Each case holds the four typed values, the expected warning text and the object name of the
// widget that should get focus.
struct CheckCase {
    StudentData input;
    QString message; // empty: every check passes
    QString focus;
};

class Checks : public StudentHarness, public ::testing::WithParamInterface<CheckCase> {};

// Each case fills all four fields and presses OK once. A failing case must leave the dialog open
// with exactly one warning, and focus must go to the field it names.
TEST_P(Checks, StopAtTheFirstMissingOrInvalidField) {
    const CheckCase& c = GetParam();
    showDialog([&](TFDaneUcznia& d) {
        fill(d, c.input);
        d.OKButtonClick();
        if (c.message.isEmpty()) {
            EXPECT_FALSE(d.isVisible());
            return;
        }
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(scripted.messages.size(), 1);
        EXPECT_EQ(scripted.messages[0].text, c.message);
        EXPECT_EQ(scripted.messages[0].caption, kMissing);
        EXPECT_EQ(scripted.messages[0].icon, MsgIcon::Warning);
        ASSERT_NE(d.focusWidget(), nullptr);
        EXPECT_EQ(d.focusWidget()->objectName(), c.focus);
    });
}

const QString kPeselShort =
    QStringLiteral("Numer PESEL jest wymagany, minimalna długość to cztery znaki.");
const QString kPeselBad =
    QStringLiteral("Numer PESEL nie jest prawidłowy lub zawiera nie dozwolone znaki");

// The cases trace the check order. All fields empty stops at the surname. A surname alone stops at
// the first name. A missing sex fails even with the valid "1234". "123" is under four characters.
// A space, a dash or a Polish letter makes the number invalid. A one-space surname with "ABCD"
// passes. Cases are named by index.
INSTANTIATE_TEST_SUITE_P(
    Cases, Checks,
    ::testing::Values(
        CheckCase{{"", "", "", ""}, "Nazwisko ucznia jest wymagane", "Nazwisko_DATA_EDIT"},
        CheckCase{{"Nowak", "", "", ""}, "Imię ucznia jest wymagane", "Imie_DATA_EDIT"},
        CheckCase{{"Nowak", "Anna", "", "1234"}, "Płeć ucznia jest wymagana", "Plec_DATA_COMBOBOX"},
        CheckCase{{"Nowak", "Anna", "kobieta", "123"}, kPeselShort, "NrPesel_DATA_EDIT"},
        CheckCase{{"Nowak", "Anna", "kobieta", "12 34"}, kPeselBad, "NrPesel_DATA_EDIT"},
        CheckCase{{"Nowak", "Anna", "kobieta", "1234-5678"}, kPeselBad, "NrPesel_DATA_EDIT"},
        CheckCase{{"Nowak", "Anna", "kobieta", "12ł4"}, kPeselBad, "NrPesel_DATA_EDIT"},
        CheckCase{{" ", "Anna", "kobieta", "ABCD"}, "", ""},
        CheckCase{{"Nowak", "Anna", "mężczyzna", "12345678901"}, "", ""}),
    [](const auto& info) { return std::to_string(info.index); });

// Only a plain Latin first letter is raised: "kowalski" and "van der berg" gain a capital.
// "łukasz", "é", the digit-led "1a" and "ŚWIĘTY" stay as typed. Each case gets a fresh number,
// PES1, PES2 and so on, so no overwrite question interrupts.
TEST_F(StudentDialog, CapitalisesOnlyALatinFirstLetter) {
    const std::pair<QString, QString> cases[] = {
        {"kowalski", "Kowalski"},         {"łukasz", "łukasz"}, {"1a", "1a"},
        {"van der berg", "Van der berg"}, {"ŚWIĘTY", "ŚWIĘTY"}, {"é", "é"}};
    int n = 0;
    for (const auto& [typed, stored] : cases) {
        ASSERT_EQ(addStudent({typed, typed, "kobieta", QStringLiteral("PES%1").arg(++n)}),
                  QDialog::Accepted);
        EXPECT_EQ(dialog().Nazwisko_DATA_EDIT->text(), stored);
        EXPECT_EQ(dialog().Imie_DATA_EDIT->text(), stored);
    }
}

// The sex loads by exact text. Only "mężczyzna" selects it; "Mężczyzna", an empty value and "x"
// all show "kobieta".
TEST_F(StudentDialog, LoadsTheSexByChoiceAndCarriesBirthYearTownAndProvinceOver) {
    const std::pair<QString, QString> sexes[] = {
        {"mężczyzna", "mężczyzna"}, {"Mężczyzna", "kobieta"}, {"", "kobieta"}, {"x", "kobieta"}};
    for (const auto& [stored, shown] : sexes) {
        dialog().vFunLoadFormData({row(kStudentSectionId, student::kPlec, stored)});
        EXPECT_EQ(dialog().Plec_DATA_COMBOBOX->currentText(), shown) << stored.toStdString();
    }
    dialog().vFunLoadFormData({});
    // With no row at all, the sex combobox keeps no choice.
    EXPECT_EQ(dialog().Plec_DATA_COMBOBOX->currentIndex(), -1); // no row: no choice

    for (const auto& [name, text] :
         std::initializer_list<std::pair<QString, QString>>{{student::kImie, "Anna"},
                                                            {student::kUrodzonyRok, "1997 r."},
                                                            {student::kUrodzonyMiasto, "Kraków"},
                                                            {student::kUrodzonyWoj, "małopolskie"}})
        dialog().setText(name, text);
    dialog().Plec_DATA_COMBOBOX->setCurrentIndex(0);
    // Clearing resets the first name and the sex but keeps the birth year, town and province, so
    // they carry over to the next student.
    dialog().vFunClearFormData();
    EXPECT_EQ(dialog().text(student::kImie), "");
    EXPECT_EQ(dialog().Plec_DATA_COMBOBOX->currentIndex(), -1);
    EXPECT_EQ(dialog().text(student::kUrodzonyRok), "1997 r.");
    EXPECT_EQ(dialog().text(student::kUrodzonyMiasto), "Kraków");
    EXPECT_EQ(dialog().text(student::kUrodzonyWoj), "małopolskie");
}

// Pressing OK stores the typed town and province in the place lists even though the missing
// surname stops the save.
TEST_F(StudentDialog, RemembersTypedPlacesEvenWhenACheckFails) {
    showDialog([](TFDaneUcznia& d) {
        d.UrodzonyMiasto_DATA_COMBOBOX->setStoredText(QStringLiteral("Żory"));
        d.UrodzonyWoj_DATA_COMBOBOX->setStoredText(QStringLiteral("śląskie"));
        d.OKButtonClick(); // no surname
    });
    ErrorStream es;
    // A city added separately shows up at index 0, ahead of "Żory", while the combobox's current
    // text remains "Żory".
    bFunStudentDataAddCity(es, QStringLiteral("Andrychów"));
    showDialog([](TFDaneUcznia& d) {
        EXPECT_EQ(d.UrodzonyMiasto_DATA_COMBOBOX->currentText(), "Żory"); // the text stays
        EXPECT_EQ(d.UrodzonyMiasto_DATA_COMBOBOX->itemText(0), "Andrychów");
        EXPECT_EQ(d.UrodzonyMiasto_DATA_COMBOBOX->itemText(1), "Żory");
        EXPECT_EQ(d.UrodzonyWoj_DATA_COMBOBOX->itemText(0), "śląskie");
    });
}

// With the settings file removed, both place lists fail to load and each gets its own error
// message, yet the dialog still opens.
TEST_F(StudentDialog, OpensEvenWhenThePlaceListsCannotBeRead) {
    ErrorStream es;
    QFile::remove(strFunGetSettingsFilePath(es, false));
    showDialog([](TFDaneUcznia& d) { EXPECT_TRUE(d.isVisible()); });
    ASSERT_EQ(scripted.messages.size(), 2);
    EXPECT_TRUE(
        scripted.messages[0].text.startsWith("Błąd podczas próby wczytania listy miast.\n"));
    EXPECT_TRUE(
        scripted.messages[1].text.startsWith("Błąd podczas próby wczytania listy województw.\n"));
    EXPECT_EQ(scripted.messages[1].icon, MsgIcon::Error);
}

} // namespace
} // namespace morv::test
