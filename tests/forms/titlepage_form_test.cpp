// The two title pages of the record sheet: their fields, the identity step, the school data
// shared with the template dialog, the copy from the older page, the samples and the buttons.
#include "cert_support.h"

#include "forms/stored_widgets.h"
#include "forms/titlepage_form.h"
#include "store/paths.h"
#include "store/template_store.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace morv;
using namespace morv::test;

namespace {

// Section id for rows of the current page. The older page ignores a row carrying this id when it
// loads.
const QString kCurrentId = QStringLiteral("ARKUSZ OCEN STR 1b MORVALDIN MEN-I/44b/2");
const QString kOlderId = QStringLiteral("ARKUSZ OCEN STR 1 MORVALDIN");

// For example, edit("DoKlasy") gives ZMIENNA_DoKlasy_DATA_EDIT.
QString edit(const char* shortName) {
    return QStringLiteral("ZMIENNA_%1_DATA_EDIT").arg(QLatin1String(shortName));
}
// For example, pesel(7) gives ZMIENNA_NrPesel7_DATA_EDIT, one box of the number.
QString pesel(int n) {
    return QStringLiteral("ZMIENNA_NrPesel%1_DATA_EDIT").arg(n);
}

// The two pages with the forms they read: the student-data dialog and the template dialog.
class TitlePages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The registry is built once from four factories and lives across every test of the suite.
        // Each test therefore sets the texts it later checks instead of relying on a fresh form.
        FormFactories factories{
            {QStringLiteral("TFDaneUcznia"), studentDialog()},
            {QStringLiteral("TFDaneSzkoly"),
             certificateFactories().at(QStringLiteral("TFDaneSzkoly"))},
            {QStringLiteral("TFArkuszStr1b"), makeTitlePage},
            {QStringLiteral("TFArkuszStr1"), makeOlderTitlePage},
        };
        s_forms = new FormRegistry(factories, FormRegistry::Catalogue::Skip);
    }
    static void TearDownTestSuite() {
        // Deleting and nulling the registry keeps it from outliving this suite.
        delete s_forms;
        s_forms = nullptr;
    }

    // Each accessor looks its form up in the shared registry by FormId and casts it to the form's
    // class.
    TFArkuszStr1b& current() const { return s_forms->as<TFArkuszStr1b>(FormId::ArkuszStr1b); }
    TFArkuszStr1& older() const { return s_forms->as<TFArkuszStr1>(FormId::ArkuszStr1); }
    TFDaneSzkoly& dialog() const { return s_forms->as<TFDaneSzkoly>(FormId::DaneSzkoly); }
    // Sets every control to prefix plus its own name, so any later text shows both whether it
    // changed and which field it came from.
    static void fill(DocumentForm& form, const QString& prefix) {
        for (const FormControl& c : form.controls())
            form.setText(c.name, prefix + c.name);
    }
    // Writes the student fields that the identity step reads. The name and birth date are fixed,
    // while sex, PESEL and town vary per case.
    void setStudent(const QString& sex, const QString& peselText, const QString& town) const {
        DocumentForm& s = s_forms->studentForm();
        s.setText(student::kImie, QStringLiteral("Anna"));
        s.setText(student::kNazwisko, QStringLiteral("Kowalska"));
        s.setText(student::kPlec, sex);
        s.setText(student::kUrodzonyDnia, QStringLiteral("3 maja"));
        s.setText(student::kUrodzonyRok, QStringLiteral("1996 r."));
        s.setText(student::kUrodzonyMiasto, town);
        s.setText(student::kNrPesel, peselText);
    }

    // An inline static member needs no definition outside the class.
    static inline FormRegistry* s_forms = nullptr;
};

void storeTemplate(const CertDataList& rows) {
    ErrorStream es;
    ASSERT_TRUE(
        bFunSqlTemplateWriteData(es, strFunGetTemplateFilePath(es), kSchoolDataTable, rows));
}

TEST_F(TitlePages, DeclareOnlyEditsInTheOrderOfTheirPages) {
    const struct {
        DocumentForm* form;
        FormId id;
        const char* fixture;
        QString sectionId;
        const char* caption;
    } pages[] = {
        {&current(), FormId::ArkuszStr1b, "TFArkuszStr1b.txt", kCurrentId,
         "MEN-I/44b/2 Arkusz ocen - strona tytułowa"},
        {&older(), FormId::ArkuszStr1, "TFArkuszStr1.txt", kOlderId, "Arkusz ocen"},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.fixture);
        // The stored names must equal the fixture's lines, in order.
        EXPECT_EQ(storedNames(*p.form), fixtureLines(QLatin1String(p.fixture)));
        int edits = 0, others = 0;
        for (const FormControl& c : p.form->controls()) {
            edits += c.edit() != nullptr;
            others += c.edit() == nullptr;
        }
        const FormInfo& info = formInfo(p.id);
        EXPECT_EQ(edits, info.edits);
        // One sum covers combos, memos and non-edit controls, so all three must be zero.
        EXPECT_EQ(info.combos + info.memos + others, 0);
        EXPECT_EQ(p.form->sectionId(), p.sectionId);
        EXPECT_EQ(p.form->windowTitle(), QString::fromUtf8(p.caption));
        for (const char* readOnly :
             {"ImieNazwisko", "UrodzonyA", "UrodzonyRok", "NrPesel11", "PrzyjetyA", "WpisanyA"}) {
            EXPECT_TRUE(p.form->findControl(edit(readOnly))->edit()->isReadOnly()) << readOnly;
        }
        EXPECT_FALSE(p.form->findControl(edit("UrodzonyMiasto"))->edit()->isReadOnly());
    }
    EXPECT_EQ(current().szablonButton()->text(), QStringLiteral("Wczytaj szablon arkusza"));
    EXPECT_EQ(current().loadOldPageButton()->text(),
              QStringLiteral("Wczytaj dane ze starego arkusza"));
    // The older page has three push buttons in total.
    EXPECT_EQ(older().findChildren<QPushButton*>().size(), 3);
}

// The identity step, after the stored rows: endings by the exact sex text, birth day and year,
// the town only into an empty field, and the PESEL one character a box, never past eleven.
TEST_F(TitlePages, LoadFillsTheStudentsIdentity) {
    // Each case gives the sex text, the PESEL text, an optional stored town row, the expected
    // ending and the expected town.
    const struct {
        const char* sex;
        const char* pesel;
        const char* storedTown; // nullptr: no row
        const char* ending;
        const char* town;
    } cases[] = {
        {"mężczyzna", "96050301234", nullptr, "y", "Katowice"},
        {"kobieta", "9605", "Katowicach", "a", "Katowicach"},
        {"", "", " ", "a", " "},
        {"Mężczyzna", "9605030123456", "", "a", "Katowice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sex);
        const QString peselText = QString::fromUtf8(c.pesel);
        setStudent(QString::fromUtf8(c.sex), peselText, QStringLiteral("Katowice"));
        // The stored name and PESEL box are replaced by the identity step, while the stored
        // DoKlasy must survive it.
        CertDataList rows = {{kCurrentId, edit("ImieNazwisko"), QStringLiteral("stored")},
                             {kCurrentId, pesel(7), QStringLiteral("x")},
                             {kCurrentId, edit("NrPesel12"), QStringLiteral("x")},
                             {kCurrentId, edit("DoKlasy"), QStringLiteral("pierwszej")}};
        if (c.storedTown)
            rows.append({kCurrentId, edit("UrodzonyMiasto"), QString::fromUtf8(c.storedTown)});
        current().vFunLoadFormData(rows);
        EXPECT_EQ(current().text(edit("ImieNazwisko")), QStringLiteral("Anna Kowalska"));
        // Only the exact "mężczyzna" gives "y". The capitalised and the empty sex both give "a".
        for (const char* e : {"UrodzonyA", "PrzyjetyA", "WpisanyA"})
            EXPECT_EQ(current().text(edit(e)), QLatin1String(c.ending)) << e;
        EXPECT_EQ(current().text(edit("UrodzonyDnia")), QStringLiteral("3 maja"));
        EXPECT_EQ(current().text(edit("UrodzonyRok")), QStringLiteral("1996 r."));
        // The student's town fills the field only when the stored one is absent or empty. A single
        // space counts as text and stays.
        EXPECT_EQ(current().text(edit("UrodzonyMiasto")), QString::fromUtf8(c.town));
        EXPECT_EQ(current().text(edit("DoKlasy")), QStringLiteral("pierwszej"));
        // mid gives one character per box or an empty text once the PESEL runs out: "9605" fills
        // boxes 1 to 4 and leaves 5 to 11 empty, and thirteen characters fill all eleven.
        for (int n = 1; n <= 11; ++n)
            EXPECT_EQ(current().text(pesel(n)), peselText.mid(n - 1, 1)) << n;
    }
    // The older page does the same from its own rows only.
    older().vFunLoadFormData({{kCurrentId, edit("UrodzonyMiasto"), QStringLiteral("Gliwicach")}});
    // The row carries the current page's id, so the older page ignores it and takes the student's
    // town.
    EXPECT_EQ(older().text(edit("UrodzonyMiasto")), QStringLiteral("Katowice"));
    // The last case left thirteen characters, 9605030123456. Its eleventh character, "4", goes to
    // box 11.
    EXPECT_EQ(older().text(pesel(11)), QStringLiteral("4")); // of the thirteen

    CertDataList saved;
    // Saving the older page gives 50 rows, the first carrying the older page's id.
    EXPECT_TRUE(older().bFunSaveFormData(saved));
    ASSERT_EQ(saved.size(), 50);
    EXPECT_EQ(saved[0].id, kOlderId);
}

// "Wczytaj szablon arkusza" empties the dialog, reads the stored template and takes the nine
// school fields, empty ones included; an unreadable template changes nothing on the page.
TEST_F(TitlePages, TemplateButtonTakesTheNineSchoolFields) {
    TempEnv env;
    ScriptedDialogs dialogs;
    const struct {
        const char* templ;
        const char* page;
    } pairs[] = {{"SzkolaNiepubliczna1", "SzkolaNiepublicznaProwadzonaPrzez"},
                 {"SzkolaNiepubliczna2", "SzkolaNiepPodNr"},
                 {"SzkolaNiepubliczna3", "UprawnieniaNadanePrzez1"},
                 {"SzkolaNiepubliczna4", "UprawnieniaNadanePrzez2"},
                 {"SzkolaNiepubliczna5", "DecyzjaNr"},
                 {"SzkolaNiepubliczna6", "DecyzjaZDnia"},
                 {"NazwaSzkoly1", "NazwaSzkoly1"},
                 {"NazwaSzkoly2", "NazwaSzkoly2"},
                 {"NazwaSzkoly3", "NazwaSzkoly3"}};
    // No stored template: the nine fields are emptied.
    fill(current(), QStringLiteral("old:"));
    // With no template file, each of the nine page fields is emptied and no message is raised.
    current().WczytajSzablonButtonClick();
    for (const auto& p : pairs)
        EXPECT_EQ(current().text(edit(p.page)), QString()) << p.page;
    EXPECT_TRUE(dialogs.messages.isEmpty());

    CertDataList rows;
    for (const auto& p : pairs)
        rows.append({QStringLiteral("DANE SZKOLY"), edit(p.templ),
                     QStringLiteral("t:") + QLatin1String(p.templ)});
    // Index 4 is SzkolaNiepubliczna5. Its page field must end empty rather than keep "old:" or
    // take the dialog's "stale".
    rows.removeAt(4); // no row for the decision's number
    storeTemplate(rows);
    dialog().setText(edit("SzkolaNiepubliczna5"), QStringLiteral("stale"));
    fill(current(), QStringLiteral("old:"));

    current().WczytajSzablonButtonClick();
    for (const auto& p : pairs) {
        const QString expected = QLatin1String(p.templ) == QLatin1String("SzkolaNiepubliczna5")
                                     ? QString()
                                     : QStringLiteral("t:") + QLatin1String(p.templ);
        EXPECT_EQ(current().text(edit(p.page)), expected) << p.page;
    }
    // WZawodzie is not among the nine fields, so it keeps its old text.
    EXPECT_EQ(current().text(edit("WZawodzie")), QStringLiteral("old:") + edit("WZawodzie"));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    ErrorStream es;
    const QString path = strFunGetTemplateFilePath(es);
    // Replaces the template file with a directory so that the read fails. The older page then
    // keeps its text and raises one error.
    QFile::remove(path);
    QDir().mkpath(path);
    fill(older(), QStringLiteral("old:"));
    older().WczytajSzablonButtonClick();
    EXPECT_EQ(older().text(edit("NazwaSzkoly1")), QStringLiteral("old:") + edit("NazwaSzkoly1"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Error);
}

// The template dialog's two title-page items read the page each names; the dialog's other
// fields keep their texts.
TEST_F(TitlePages, TemplateDialogTakesTheSchoolFieldsOfTheChosenPage) {
    // The two pages carry distinct prefixes, so every copied value names both its source page and
    // its source field.
    fill(current(), QStringLiteral("new:"));
    fill(older(), QStringLiteral("old:"));
    dialog().setText(edit("RokSzkolny1"), QStringLiteral("2015"));
    // The combo is found by its object name, and clicking the button follows the same path a
    // user's click would.
    auto* list = dialog().findChild<QComboBox*>(QStringLiteral("DocTypeComboBox"));
    ASSERT_NE(list, nullptr);
    QPushButton* button = dialog().loadTemplateButton();
    const struct {
        const char* item;
        const char* prefix;
    } items[] = {{"MEN-I/44b/2 arkusz str 1", "new:"}, {"MEN-I/44/2 arkusz str 1", "old:"}};
    for (const auto& i : items) {
        const int index = list->findText(QString::fromUtf8(i.item));
        ASSERT_GE(index, 0) << i.item;
        list->setCurrentIndex(index);
        button->click();
        // Dialog SzkolaNiepubliczna1 takes the page's SzkolaNiepublicznaProwadzonaPrzez, 6 takes
        // DecyzjaZDnia and NazwaSzkoly3 takes the field of the same name.
        EXPECT_EQ(dialog().text(edit("SzkolaNiepubliczna1")),
                  QLatin1String(i.prefix) + edit("SzkolaNiepublicznaProwadzonaPrzez"));
        EXPECT_EQ(dialog().text(edit("SzkolaNiepubliczna6")),
                  QLatin1String(i.prefix) + edit("DecyzjaZDnia"));
        EXPECT_EQ(dialog().text(edit("NazwaSzkoly3")),
                  QLatin1String(i.prefix) + edit("NazwaSzkoly3"));
        // RokSzkolny1 is not among the copied fields, so it keeps 2015.
        EXPECT_EQ(dialog().text(edit("RokSzkolny1")), QStringLiteral("2015"));
    }
}

// The current page takes 31 fields of the older page, empty ones included, the class from
// "do klasy / na semestr"; the student's fields and the place of birth stay.
TEST_F(TitlePages, CopyFromTheOlderPage) {
    fill(older(), QStringLiteral("old:"));
    // An empty KsiegaUczenNr on the older page shows that an empty value is copied over the "new:"
    // text.
    older().setText(edit("KsiegaUczenNr"), QString());
    fill(current(), QStringLiteral("new:"));
    current().LoadDataFromOldPageButtonClick();
    int copied = 0;
    for (const FormControl& c : current().controls()) {
        const QString value = current().text(c.name);
        // Copied fields show "old:" or, as KsiegaUczenNr does, an empty text. Exactly 31 may do
        // so.
        if (value.startsWith(QLatin1String("old:")) || value.isEmpty())
            ++copied;
    }
    EXPECT_EQ(copied, 31);
    // DoKlasy takes the older page's DoKlasyNaSemestr, not a field of the same name.
    EXPECT_EQ(current().text(edit("DoKlasy")), QStringLiteral("old:") + edit("DoKlasyNaSemestr"));
    EXPECT_EQ(current().text(edit("KsiegaUczenNr")), QString());
    for (const char* kept : {"ImieNazwisko", "UrodzonyA", "UrodzonyMiasto", "NrPesel1", "WpisanyA"})
        EXPECT_EQ(current().text(edit(kept)), QStringLiteral("new:") + edit(kept)) << kept;

    // After the older page is cleared, copying empties the school name, while the birth town,
    // which is never copied, keeps its "new:" text.
    older().vFunClearFormData();
    current().loadOldPageButton()->click();
    EXPECT_EQ(current().text(edit("NazwaSzkoly1")), QString());
    EXPECT_EQ(current().text(edit("UrodzonyMiasto")),
              QStringLiteral("new:") + edit("UrodzonyMiasto"));
}

TEST_F(TitlePages, CalibrationSamplesNameEveryField) {
    fill(older(), QStringLiteral("typed"));
    // Every field must be non-empty after the sample, whatever it held before.
    older().vFunFillCalibSample();
    for (const FormControl& c : older().controls())
        EXPECT_FALSE(older().text(c.name).isEmpty()) << c.name.toStdString();
    EXPECT_EQ(older().text(pesel(1)), QStringLiteral("0"));
    EXPECT_EQ(older().text(pesel(11)), QStringLiteral("0"));
    EXPECT_EQ(older().text(pesel(10)), QStringLiteral("9"));
    EXPECT_EQ(older().text(edit("DoKlasyNaSemestr")), QStringLiteral("pierwszej"));
    EXPECT_EQ(older().text(edit("UrodzonyMiasto")), QStringLiteral("katowicach"));
}

// Shown 20 pixels below the top of the screen, 100 pixels shorter than it; OK closes only
// after the student was saved.
TEST_F(TitlePages, ShowsBelowTheTopAndClosesOnASuccessfulSave) {
    TFArkuszStr1b& f = current();
    bool succeed = false;
    int saves = 0;
    // Replaces the student saver with a counter whose result the test toggles. It is reset to
    // empty at the end so that later tests see no counter.
    s_forms->setStudentSaver([&](const QString&) {
        ++saves;
        return succeed;
    });
    f.show();
    const QRect screen = f.screen()->geometry();
    EXPECT_EQ(f.y(), screen.y() + 20);
    EXPECT_EQ(f.height(), screen.height() - 100);
    // The first OK fails to save, so the form stays visible.
    f.okButton()->click();
    EXPECT_TRUE(f.isVisible());
    succeed = true;
    f.okButton()->click();
    // There is one save per click, and only the second, successful one hides the form.
    EXPECT_EQ(saves, 2);
    EXPECT_FALSE(f.isVisible());
    s_forms->setStudentSaver({});
}

} // namespace
