// What a transfer does with the texts it moves, that every name of the transfer tables is a
// control of its form, and that nothing reaches the document until the page's OK.
#include "transfer_harness.h"

#include <algorithm>

#include "forms/sheet_transfer.h"
#include "store/records.h"
#include "transfer/transfer_plan.h"
#include "transfer/transfer_table.h"

namespace morv::test {
namespace {

const QString kJObcy1 = QStringLiteral("ZMIENNA_JObcyOpis1_STR2_DATA_EDIT");
const QString kWf = QStringLiteral("ZMIENNA_WfOcn_STR2_DATA_COMBOBOX");
const QString kFree14 = QStringLiteral("ZMIENNA_DodatkowyOcn14_STR2_DATA_COMBOBOX");
// Takes the line number 1 to 3 as its argument.
const QString kLine = QStringLiteral("ZMIENNA_Szczegolne%1_STR3_DATA_EDIT");

DocumentForm& form(const char* instance) {
    return *transferForms().forms.form(QString::fromLatin1(instance));
}

// Names default to on, so row names are written unless a test passes false.
void transfer(const char* certClass, int page, int column, bool names = true) {
    transferForms().forms.sheetTransfer()->vFunCopyCertToSheet(QString::fromLatin1(certClass), page,
                                                               column, names);
}

// One representative block of each family: (certificate, page, column, page form, the page
// control that gets the certificate's physical-education grade / free row 14 grade, the memo).
struct Family {
    const char* certClass;
    const char* cert;
    int page, column;
    const char* pageForm;
    const QString grade;  // page control receiving `source`
    const QString source; // certificate grade combo
    const QString memo;
};

// One case per family: current final certificate into column 2 of FArkuszStr5b, class-1
// certificate into its class page, and older final certificate into column 4 of FArkuszStr3. In
// the older case, free row 14 lands in page row 29, giving EduOcn294.
const Family kFamilies[] = {
    {"TFKonieca", "FKonieca", 5, 2, "FArkuszStr5b",
     QStringLiteral("ZMIENNA_EduOcn142_DATA_COMBOBOX"), kWf,
     QStringLiteral("ZMIENNA_Szczegolne2_DATA_MEMO")},
    {"TFKlasa1a", "FKlasa1a", 2, 1, "FArkuszStr2b",
     QStringLiteral("ZMIENNA_EduOcn14_DATA_COMBOBOX"), kWf,
     QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO")},
    {"TFKoniec", "FKoniec", 3, 4, "FArkuszStr3", QStringLiteral("ZMIENNA_EduOcn294_DATA_EDIT"),
     kFree14, QStringLiteral("ZMIENNA_Szczegolne4_DATA_MEMO")},
};

// The page grade is preset to "old" so that an empty source visibly overwrites it. Empty,
// trailing-space and 300-character texts must all arrive unchanged.
TEST(TransferValues, TextsPassWhole) {
    const QString cases[] = {QString(), QStringLiteral("uczestniczył "),
                             QStringLiteral("zwolniony"), QString(300, u'x')};
    for (const Family& f : kFamilies)
        for (const QString& value : cases) {
            form(f.cert).setText(f.source, value);
            form(f.pageForm).setText(f.grade, QStringLiteral("old"));
            transfer(f.certClass, f.page, f.column);
            EXPECT_EQ(form(f.pageForm).text(f.grade), value) << f.pageForm << " " << value.size();
        }
}

// "język " is 6 characters and the result is capped at 99. Length 0 gives 6, 36 gives 42, and 150
// is cut to 93 characters of language, giving 99. Both transfers must apply the same cap to row 2.
TEST(TransferValues, LanguageNameIsComposedWithinTheRowNameRoom) {
    struct {
        int length;
        int expected;
    } cases[] = {{0, 6}, {36, 42}, {93, 99}, {150, 99}};
    for (const auto& c : cases) {
        const QString language(c.length, u'a');
        EXPECT_EQ(transfer::composedLanguageName(language),
                  QStringLiteral("język ") + language.left(c.expected - 6));
        for (const char* cert : {"FKonieca", "FKlasa1a"})
            form(cert).setText(kJObcy1, language);
        transfer("TFKonieca", 5, 2);
        transfer("TFKlasa1a", 2, 1);
        for (const char* page : {"FArkuszStr5b", "FArkuszStr2b"}) {
            const QString row = form(page).text(QStringLiteral("ZMIENNA_EduOpis2_DATA_EDIT"));
            EXPECT_EQ(row.size(), c.expected) << page;
            EXPECT_TRUE(row.startsWith(QStringLiteral("język "))) << page;
        }
    }
}

// Empty lines are dropped and the order is kept. A line holding one space counts as filled. The
// memo is preset with two old lines so that an append instead of a replacement would fail.
TEST(TransferValues, AchievementsMemoHoldsTheFilledLinesOnly) {
    struct {
        QStringList certificate;
        QStringList memo;
    } cases[] = {
        {{"", "", ""}, {}},     {{"x", "", "z"}, {"x", "z"}},       {{"", "y", "z"}, {"y", "z"}},
        {{" ", "", ""}, {" "}}, {{"a", "b", "c"}, {"a", "b", "c"}},
    };
    for (const Family& f : kFamilies)
        for (const auto& c : cases) {
            for (int i = 0; i < 3; ++i)
                form(f.cert).setText(kLine.arg(i + 1), c.certificate[i]);
            form(f.pageForm).setText(f.memo, QStringLiteral("old 1\nold 2"));
            transfer(f.certClass, f.page, f.column, false);
            EXPECT_EQ(form(f.pageForm).lines(f.memo), c.memo) << f.pageForm;
        }
}

// Each line of 300 characters must be kept whole in the memo's text.
TEST(TransferValues, LongAchievementLinesOnAnOlderPageAreKeptWhole) {
    const QStringList lines{QString(300, u'a'), QString(300, u'b'), QString(300, u'c')};
    for (int i = 0; i < 3; ++i)
        form("FKoniec").setText(kLine.arg(i + 1), lines[i]);
    form("FArkuszStr5")
        .setText(QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO"), QStringLiteral("old"));
    transfer("TFKoniec", 5, 1);
    // The memo wraps them on screen; its text holds each line whole.
    EXPECT_EQ(
        memo::lines(form("FArkuszStr5").text(QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO"))),
        lines);
}

// The row name EduOpis16 (free row 1) is shared by both columns. The second transfer overwrites
// the name with "muzyka", while column 1 keeps its grade "dobry".
TEST(TransferValues, NamesAreSharedByTheColumns) {
    DocumentForm& cert = form("FKonieca");
    DocumentForm& page = form("FArkuszStr5b");
    const QString free1 = QStringLiteral("ZMIENNA_DodatkowyOpis1_STR2_DATA_EDIT");
    const QString freeGrade = QStringLiteral("ZMIENNA_DodatkowyOcn1_STR2_DATA_COMBOBOX");
    cert.setText(free1, QStringLiteral("rysunek"));
    cert.setText(freeGrade, QStringLiteral("dobry"));
    transfer("TFKonieca", 5, 1);
    cert.setText(free1, QStringLiteral("muzyka"));
    cert.setText(freeGrade, QStringLiteral("celujący"));
    transfer("TFKonieca", 5, 2);
    EXPECT_EQ(page.text(QStringLiteral("ZMIENNA_EduOpis16_DATA_EDIT")), QStringLiteral("muzyka"));
    EXPECT_EQ(page.text(QStringLiteral("ZMIENNA_EduOcn161_DATA_COMBOBOX")),
              QStringLiteral("dobry"));
    EXPECT_EQ(page.text(QStringLiteral("ZMIENNA_EduOcn162_DATA_COMBOBOX")),
              QStringLiteral("celujący"));
}

// The kind a control name promises by its suffix.
bool kindMatches(const FormControl& c, const QString& name) {
    // A name with any other suffix fails the check.
    if (name.endsWith(QLatin1String("_DATA_EDIT")))
        return c.kind == ControlKind::Edit;
    if (name.endsWith(QLatin1String("_DATA_COMBOBOX")))
        return c.kind == ControlKind::Combo;
    if (name.endsWith(QLatin1String("_DATA_MEMO")))
        return c.kind == ControlKind::Memo;
    return false;
}

void expectControl(const DocumentForm& f, const QString& name) {
    // The found control must carry exactly the name asked for and the kind its suffix promises.
    const FormControl* c = f.findControl(name);
    EXPECT_TRUE(c && c->name == name && kindMatches(*c, name))
        << f.objectName().toStdString() << " lacks " << name.toStdString();
}

// Every column of each block is planned with names on, so name writes are checked too. A block's
// column count is taken as at least 1. Writes with an empty source are checked on their target
// only.
TEST(TransferTables, EveryNameIsAControlOfItsFormOfTheRightKind) {
    FormRegistry& forms = transferForms().forms;
    for (const transfer::Method& m : transfer::transferMethods()) {
        const DocumentForm& cert = forms.form(findFormInfo(m.certClass)->id);
        for (const transfer::Block& b : m.blocks)
            for (int column = 1; column <= std::max(b.columns, 1); ++column)
                for (const transfer::Write& w : transfer::planBlock(b, column, true)) {
                    expectControl(forms.form(b.target), w.target);
                    if (!w.source.isEmpty())
                        expectControl(cert, w.source);
                }
    }
}

TEST(TransferStore, NothingIsStoredUntilThePagesOk) {
    FormRegistry& forms = transferForms().forms;
    int saves = 0;
    CertDataList stored;
    // Each save counts itself and collects the whole student, so the test can see what an OK would
    // store.
    forms.setStudentSaver([&](const QString&) {
        ++saves;
        stored.clear();
        forms.collectStudent(stored);
        return true;
    });
    form("FKonieca").setText(kWf, QStringLiteral("zwolniony"));
    DocumentForm& page = form("FArkuszStr5b");
    // Clearing the page control first means a stored "zwolniony" can only have come from the
    // transfer.
    page.setText(QStringLiteral("ZMIENNA_EduOcn141_DATA_COMBOBOX"), QString());
    transfer("TFKonieca", 5, 1);
    EXPECT_EQ(saves, 0);
    page.OKButtonClick();
    EXPECT_EQ(saves, 1);
    const auto row = std::find_if(stored.begin(), stored.end(), [](const CertDataRecord& r) {
        return r.comp_name == QLatin1String("ZMIENNA_EduOcn141_DATA_COMBOBOX");
    });
    ASSERT_NE(row, stored.end());
    EXPECT_EQ(row->value, QStringLiteral("zwolniony"));
    // Clears the saver so later tests in the shared registry do not call into this test's locals.
    forms.setStudentSaver({});
}

TEST(TransferStore, ReloadingTheStudentAfterAnulujBringsBackTheStoredValues) {
    FormRegistry& forms = transferForms().forms;
    seedAll(forms);
    CertDataList stored;
    // Collecting and then reloading makes the stored list and the forms agree before any transfer.
    forms.collectStudent(stored);
    forms.loadStudent(stored);
    const Snapshot before = snapshot(forms);
    transfer("TFKonieca", 5, 2);
    transfer("TFKoniec", 3, 1);
    // Guards against a vacuous pass: the two transfers must have changed something for the restore
    // to mean anything.
    ASSERT_FALSE(changed(before, snapshot(forms)).empty());
    form("FArkuszStr5b").AnulujButtonClick();
    forms.loadStudent(stored); // what the main window does when an edited form closes
    EXPECT_TRUE(changed(before, snapshot(forms)).empty());
}

} // namespace
} // namespace morv::test
