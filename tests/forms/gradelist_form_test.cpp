// The parent-meeting grade list: its declared controls, the student's name, the template
// button, the calibration samples and its buttons.
#include "cert_support.h"

#include "forms/gradelist_description.h"
#include "forms/gradelist_form.h"
#include "forms/stored_widgets.h"
#include "store/paths.h"
#include "store/template_store.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace morv;
using namespace morv::test;

namespace {

// Section id of the grade list. Rows with any other id are ignored on load.
const QString kId = QStringLiteral("WYWIADOWKA MORVALDIN");

// Builds the full edit name from its short part: edit("Klasa") gives "ZMIENNA_Klasa_DATA_EDIT".
QString edit(const char* shortName) {
    return QStringLiteral("ZMIENNA_%1_DATA_EDIT").arg(QLatin1String(shortName));
}

// The grade list with the two forms it reads: the student-data dialog and the template dialog.
class GradeList : public ::testing::Test {
protected:
    // One registry serves every test in the suite and holds only the three forms the grade list
    // needs. Values set by one test stay for the next, which is why the tests fill or set what
    // they read first.
    static void SetUpTestSuite() {
        FormFactories factories{
            {QStringLiteral("TFDaneUcznia"), studentDialog()},
            {QStringLiteral("TFDaneSzkoly"),
             certificateFactories().at(QStringLiteral("TFDaneSzkoly"))},
            {QStringLiteral("TFWywiadowka"), makeGradeList},
        };
        s_forms = new FormRegistry(factories, FormRegistry::Catalogue::Skip);
    }
    static void TearDownTestSuite() {
        delete s_forms;
        s_forms = nullptr;
    }

    // as<> throws std::logic_error if the form built for that id is not of the requested class.
    TFWywiadowka& list() const { return s_forms->as<TFWywiadowka>(FormId::Wywiadowka); }
    TFDaneSzkoly& dialog() const { return s_forms->as<TFDaneSzkoly>(FormId::DaneSzkoly); }
    // The values are written straight into the student-data dialog, which is where the grade list
    // takes its name field from on load.
    void setStudent(const QString& first, const QString& surname) const {
        s_forms->studentForm().setText(student::kImie, first);
        s_forms->studentForm().setText(student::kNazwisko, surname);
    }
    // Labels are offered too, but setText refuses them, so only stored controls end up holding the
    // value.
    void fill(const QString& value) const {
        for (const FormControl& c : list().controls())
            list().setText(c.name, value);
    }

    static inline FormRegistry* s_forms = nullptr;
};

// The ASSERT aborts only this helper, not the calling test, and the caller goes on after a failed
// write.
void storeTemplate(const CertDataList& rows) {
    ErrorStream es;
    ASSERT_TRUE(
        bFunSqlTemplateWriteData(es, strFunGetTemplateFilePath(es), kSchoolDataTable, rows));
}

TEST_F(GradeList, DeclaresItsControlsInTheOrderAndKindsOfItsPage) {
    TFWywiadowka& f = list();
    EXPECT_EQ(storedNames(f), fixtureLines(QStringLiteral("TFWywiadowka.txt")));
    int edits = 0, combos = 0, memos = 0;
    QStringList labels;
    for (const FormControl& c : f.controls()) {
        // Each control is counted under the kind whose accessor is non-null. The totals must match
        // the form table's counts.
        edits += c.edit() != nullptr;
        combos += c.combo() != nullptr;
        memos += c.memo() != nullptr;
        if (c.label())
            labels << c.name + QLatin1Char('\t') + c.label()->text();
    }
    const FormInfo& info = formInfo(FormId::Wywiadowka);
    EXPECT_EQ(edits, info.edits);
    EXPECT_EQ(combos, info.combos);
    EXPECT_EQ(memos, info.memos);
    EXPECT_EQ(labels, fixtureLines(QStringLiteral("TFWywiadowka.labels.txt")));
    EXPECT_EQ(f.sectionId(), kId);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Wykaz ocen"));

    // Each field has its own typing limit, ranging here from 4 to 50 characters.
    const struct {
        const char* name;
        int limit;
    } limits[] = {{"ImieNazwisko", 50},       {"Klasa", 12},      {"RokSzkolny2", 4},
                  {"ZachowanieOcn", 35},      {"PropOcn27", 20},  {"JezykOpis2", 32},
                  {"Dodatkowy3", 38},         {"Dodatkowy4", 40}, {"DodatkowyOcn10", 35},
                  {"GodzOpuszczoneNieusp", 5}};
    for (const auto& l : limits)
        EXPECT_EQ(f.findControl(edit(l.name))->edit()->typingLimit(), l.limit) << l.name;
    // The semester combo is editable and offers two items, so a typed value outside the list, such
    // as "letni" in the load test, stays as typed.
    StoredComboBox* semestr = f.findControl(u"ZMIENNA_Semestr_DATA_COMBOBOX")->combo();
    EXPECT_TRUE(semestr->isEditable());
    EXPECT_EQ(semestr->typingLimit(), 20);
    ASSERT_EQ(semestr->count(), 2);
    EXPECT_EQ(semestr->itemText(0), QStringLiteral("pierwszy"));
    EXPECT_EQ(semestr->itemText(1), QStringLiteral("drugi"));
    // The name field is disabled and read-only, because its text is filled from the student-data
    // dialog.
    const StoredLineEdit* name = f.findControl(gradelist::kNameField)->edit();
    EXPECT_FALSE(name->isEnabled());
    EXPECT_TRUE(name->isReadOnly());

    EXPECT_EQ(f.szablonButton()->text(), QStringLiteral("Wczytaj dane z szablonu"));
    EXPECT_EQ(f.okButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(f.anulujButton()->text(), QStringLiteral("Anuluj"));
}

// The proposed grades are numbered out of row order; each stands on its subject's line.
TEST_F(GradeList, ProposedGradesStandOnTheLinesOfTheirSubjects) {
    // Each subject label pairs with its proposed-grade edit: they share the top edge, and the edit
    // starts right of the label's right edge.
    const struct {
        const char* label;
        int proposed;
    } rows[] = {{"Zachowanie", 1},  {"Wok", 8},     {"Historia", 6},   {"Wos", 7},
                {"PodstPrzed", 14}, {"Fizyka", 10}, {"Matematyka", 9}, {"EduDlaBezp", 17}};
    for (const auto& r : rows) {
        const FormControl* label =
            list().findControl(QStringLiteral("STALY_%1_DATA_LABEL").arg(QLatin1String(r.label)));
        const FormControl* proposed =
            list().findControl(QStringLiteral("ZMIENNA_PropOcn%1_DATA_EDIT").arg(r.proposed));
        ASSERT_TRUE(label && proposed) << r.label;
        EXPECT_EQ(label->box.y1, proposed->box.y1) << r.label;
        EXPECT_GT(proposed->box.x1, label->box.x2) << r.label;
    }
}

// Rows of the form's own id set its fields (a later row wins, a typed semester stays as typed);
// the name always comes from the student-data dialog, even when empty parts leave a blank.
TEST_F(GradeList, LoadsItsRowsAndTakesTheNameFromTheStudent) {
    // Every field starts as "old", so the fields expected to come back empty show that the load
    // clears a field that has no row.
    fill(QStringLiteral("old"));
    // The name is 48 plus 1 plus 52 characters, 101 in all. It is kept whole despite the field's
    // typing limit of 50.
    const QString longName(48, u'x');
    setStudent(longName, QStringLiteral("Kowalska-Nowakowska-Wiśniewska-Zielińska-Lewandowska"));
    // The stored name row is overridden by the student's name. Of the two PropOcn9 rows the later
    // one wins. The Klasa row carries a certificate id and is ignored, so Klasa is cleared. The
    // Brak control does not exist, and the save still gives 74 rows.
    list().vFunLoadFormData({
        {kId, gradelist::kNameField, QStringLiteral("stored name")},
        {kId, edit("PropOcn9"), QStringLiteral("dobry")},
        {kId, edit("PropOcn9"), QStringLiteral("bardzo dobry")},
        {kId, QStringLiteral("ZMIENNA_Semestr_DATA_COMBOBOX"), QStringLiteral("letni")},
        {QStringLiteral("KLASA 1 MORVALDIN MEN-I/27a/2"), edit("Klasa"), QStringLiteral("1a")},
        {kId, edit("Brak"), QStringLiteral("x")},
    });
    EXPECT_EQ(list().text(gradelist::kNameField),
              longName + QStringLiteral(" Kowalska-Nowakowska-Wiśniewska-Zielińska-Lewandowska"));
    CertDataList rows;
    EXPECT_TRUE(list().bFunSaveFormData(rows));
    ASSERT_EQ(rows.size(), 74);
    for (const CertDataRecord& r : rows) {
        EXPECT_EQ(r.id, kId);
        QString expected;
        if (r.comp_name == edit("PropOcn9"))
            expected = QStringLiteral("bardzo dobry");
        else if (r.comp_name == QStringLiteral("ZMIENNA_Semestr_DATA_COMBOBOX"))
            expected = QStringLiteral("letni");
        else if (r.comp_name == gradelist::kNameField)
            continue;
        EXPECT_EQ(r.value, expected) << r.comp_name.toStdString();
    }

    // An empty first name still leaves the joining blank, giving " Nowak".
    setStudent(QString(), QStringLiteral("Nowak"));
    // An empty row list still refreshes the name from the student.
    list().vFunLoadFormData({});
    EXPECT_EQ(list().text(gradelist::kNameField), QStringLiteral(" Nowak"));
}

// Fifteen fields come from the stored template, empty ones included and whole; the dialog is
// not emptied first; grades, semester and absences stay; an unreadable template changes
// nothing on the form.
TEST_F(GradeList, TemplateButtonCopiesFifteenFields) {
    TempEnv env;
    ScriptedDialogs dialogs;
    // Each pair maps a template control name to the grade list's control name. The two names
    // differ, as pairs 3 and 14 show.
    const QList<gradelist::TemplatePair>& pairs = gradelist::templatePairs();
    ASSERT_EQ(pairs.size(), 15);
    EXPECT_EQ(pairs[3].templateName, edit("JObcy1"));
    EXPECT_EQ(pairs[3].formName, edit("JezykOpis1"));
    EXPECT_EQ(pairs[14].templateName, edit("DodatkowyOpis10_STR2"));
    EXPECT_EQ(pairs[14].formName, edit("Dodatkowy10"));

    // Each value is "t:" plus the target name, so a copied value shows which pair it came through.
    CertDataList rows;
    for (const gradelist::TemplatePair& p : pairs)
        rows.append(
            {QStringLiteral("DANE SZKOLY"), p.templateName, QStringLiteral("t:") + p.formName});
    rows[0].value.clear();             // the class stored empty
    rows[5].value = QString(42, u'p'); // longer than the form's limit of 38
    rows.removeAt(2);                  // no row for the second school year
    storeTemplate(rows);
    // The template has no row for the second school year, so the dialog's own "2014" stays and is
    // copied. This shows the dialog is not emptied before the template is read.
    dialog().setText(edit("RokSzkolny2"), QStringLiteral("2014"));
    fill(QStringLiteral("old"));

    list().SzablonButtonClick();
    for (const gradelist::TemplatePair& p : pairs) {
        QString expected = QStringLiteral("t:") + p.formName;
        // Klasa copies the empty stored value instead of skipping it. Dodatkowy1 keeps all 42
        // characters despite its limit of 38. RokSzkolny2 takes the dialog's value.
        if (p.formName == edit("Klasa"))
            expected.clear();
        else if (p.formName == edit("Dodatkowy1"))
            expected = QString(42, u'p');
        else if (p.formName == edit("RokSzkolny2"))
            expected = QStringLiteral("2014");
        EXPECT_EQ(list().text(p.formName), expected) << p.formName.toStdString();
    }
    // Of the 74 stored fields, the 15 copied ones change, so 59 still read "old".
    int untouched = 0;
    for (const FormControl& c : list().controls())
        untouched += c.stored() && list().text(c.name) == QStringLiteral("old");
    EXPECT_EQ(untouched, 74 - 15);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // A template file that cannot be read: the dialog reports it, the form keeps its values.
    ErrorStream es;
    const QString path = strFunGetTemplateFilePath(es);
    // Putting a directory at the template's path makes the read fail.
    QFile::remove(path);
    QDir().mkpath(path);
    fill(QStringLiteral("old"));
    // After the failed read the form must still hold "old" everywhere, and one error message is
    // recorded.
    list().SzablonButtonClick();
    for (const FormControl& c : list().controls()) {
        if (c.stored()) {
            EXPECT_EQ(list().text(c.name), QStringLiteral("old")) << c.name.toStdString();
        }
    }
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(
        dialogs.messages[0].text.startsWith(QStringLiteral("Błąd podczas odczytu danych.")));
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Error);
}

// Every stored field gets a sample within its typing limit, however the form was filled.
TEST_F(GradeList, CalibrationSamplesFillEveryField) {
    // The fields are filled with user text first, so every check below shows that the sample
    // replaced it.
    fill(QStringLiteral("typed by the user"));
    list().vFunFillCalibSample();
    for (const FormControl& c : list().controls()) {
        if (!c.stored())
            continue;
        const QString text = list().text(c.name);
        EXPECT_FALSE(text.isEmpty()) << c.name.toStdString();
        EXPECT_NE(text, QStringLiteral("typed by the user")) << c.name.toStdString();
        const int limit = c.edit() ? c.edit()->typingLimit() : c.combo()->typingLimit();
        EXPECT_LE(text.size(), limit) << c.name.toStdString();
    }
    // Each entry is a field with the exact sample text it must show after calibration.
    const struct {
        const char* name;
        const char* sample;
    } samples[] = {
        {"ZMIENNA_Semestr_DATA_COMBOBOX", "pierwszy"},
        {"ZMIENNA_Dodatkowy10_DATA_EDIT", "dodatkowy10"},
        {"ZMIENNA_DodatkowyOcn10_DATA_EDIT", "dobry"},
        {"ZMIENNA_PropOcn27_DATA_EDIT", "prop. ocn 27"},
        {"ZMIENNA_ZachowanieOcn_DATA_EDIT", "dobre"},
        {"ZMIENNA_ImieNazwisko_DATA_EDIT", "imię i nazwisko"},
        {"ZMIENNA_JezykOpis2_DATA_EDIT", "niemiecki"},
        {"ZMIENNA_Spoznien_DATA_EDIT", "3"},
    };
    for (const auto& s : samples)
        EXPECT_EQ(list().text(QString::fromLatin1(s.name)), QString::fromUtf8(s.sample)) << s.name;
}

// OK saves the whole student and closes only when that succeeded; Anuluj closes unsaved.
TEST_F(GradeList, OkClosesOnlyAfterASuccessfulSave) {
    TFWywiadowka& f = list();
    // The saver counts its calls and returns whatever succeed holds at the time of each click.
    bool succeed = false;
    int saves = 0;
    s_forms->setStudentSaver([&](const QString&) {
        ++saves;
        return succeed;
    });
    f.show();
    // The save fails, so the dialog stays open after one call to the saver.
    f.okButton()->click();
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(f.isVisible());
    succeed = true;
    f.okButton()->click();
    EXPECT_EQ(saves, 2);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);

    // Anuluj closes with Rejected and does not call the saver.
    f.show();
    f.anulujButton()->click();
    EXPECT_EQ(saves, 2);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // The saver captures locals of this test by reference, and the registry is shared by the whole
    // suite, so the saver is removed before those locals go out of scope.
    s_forms->setStudentSaver({});
}

} // namespace
