// The record sheet's practical-training pages: their cells, the two-line limit of a cell
// however its text comes in, the stored rows of the lines and the calibration samples.
#include "cert_support.h"
#include "support/key_press.h"

#include "forms/stored_widgets.h"
#include "forms/training_form.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace morv;
using namespace morv::test;

namespace {

// The id that each page writes into every row it stores; the save test tells the two pages' rows
// apart by it.
const QString kCurrentId = QStringLiteral("ARKUSZ OCEN STR 8b MORVALDIN MEN-I/44b/2");
const QString kOlderId = QStringLiteral("ARKUSZ OCEN STR 8 MORVALDIN");
// A memo cell that both pages have, and the one the tests below type into, save, load and trim.
const QString kCell = QStringLiteral("ZMIENNA_NazwaIAdres3_DATA_MEMO");

// The registry is built once per suite, so the pages and their contents outlive each test; every
// test that fills a page clears it before it ends.
class TrainingPages : public ::testing::Test {
protected:
    // Three factories are registered: the student dialog and both training pages. The pages are
    // then reached through FormId in current() and older().
    static void SetUpTestSuite() {
        FormFactories factories{
            {QStringLiteral("TFDaneUcznia"), studentDialog()},
            {QStringLiteral("TFArkuszStr8b"), makeTrainingPage},
            {QStringLiteral("TFArkuszStr8"), makeOlderTrainingPage},
        };
        // The fixture owns this raw pointer, and TearDownTestSuite deletes it and resets it to
        // null.
        s_forms = new FormRegistry(factories, FormRegistry::Catalogue::Skip);
    }
    static void TearDownTestSuite() {
        delete s_forms;
        s_forms = nullptr;
    }

    // This goes through the registry's as<> cast, so the FormId and the type named here must
    // belong to the same page.
    TFArkuszStr8b& current() const { return s_forms->as<TFArkuszStr8b>(FormId::ArkuszStr8b); }
    TFArkuszStr8& older() const { return s_forms->as<TFArkuszStr8>(FormId::ArkuszStr8); }
    // The result of findControl is dereferenced unchecked, so the name must be one of the page's
    // controls.
    MemoEdit* cell(TrainingPageForm& form, const QString& name = kCell) const {
        return form.findControl(name)->memo();
    }

    // This stays null until SetUpTestSuite runs; every accessor above depends on that order.
    static inline FormRegistry* s_forms = nullptr;
};

// For each page this compares the stored control names and the label texts with fixture files, and
// the counts of edits, combos and memos with formInfo for its id.
TEST_F(TrainingPages, DeclareTheirCellsRowByRow) {
    const struct {
        TrainingPageForm& form;
        FormId id;
        const char* name;
        const char* caption;
    } pages[] = {{current(), FormId::ArkuszStr8b, "TFArkuszStr8b", "MEN-I/44b/2 praktyka zawodowa"},
                 {older(), FormId::ArkuszStr8, "TFArkuszStr8", "Arkusz - strona 8"}};
    // SCOPED_TRACE tags every failure inside the loop with the page's class name, because both
    // pages run the same checks.
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        const QString name = QString::fromLatin1(p.name);
        EXPECT_EQ(storedNames(p.form), fixtureLines(name + QStringLiteral(".txt")));
        // Each bool is added as 0 or 1, so a control counts once for each kind of widget it holds.
        int edits = 0, combos = 0, memos = 0;
        QStringList labels;
        for (const FormControl& c : p.form.controls()) {
            edits += c.edit() != nullptr;
            combos += c.combo() != nullptr;
            if (c.memo()) {
                ++memos;
                // Every memo must have wrapping off and no vertical scroll bar.
                EXPECT_EQ(c.memo()->lineWrapMode(), QPlainTextEdit::NoWrap);
                EXPECT_EQ(c.memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            }
            // Each label line is "name<TAB>caption" in control order, matching the layout of the
            // .labels.txt fixture.
            if (c.label())
                labels << c.name + QLatin1Char('\t') + c.label()->text();
        }
        const FormInfo& info = formInfo(p.id);
        EXPECT_EQ(edits, info.edits);
        EXPECT_EQ(combos, info.combos);
        EXPECT_EQ(memos, info.memos);
        EXPECT_EQ(labels, fixtureLines(name + QStringLiteral(".labels.txt")));
        EXPECT_EQ(p.form.windowTitle(), QString::fromLatin1(p.caption));
        EXPECT_EQ(p.form.okButton()->text(), QStringLiteral("OK"));
        EXPECT_EQ(p.form.anulujButton()->text(), QStringLiteral("Anuluj"));
    }
}

// A cell never keeps a third line: not when typed, pasted, appended at load or set by code.
TEST_F(TrainingPages, CellsKeepAtMostTwoLines) {
    // The page is shared with the other tests, so the test starts by clearing it.
    TrainingPageForm& f = current();
    f.vFunClearFormData();
    MemoEdit* m = cell(f);
    QStringList many;
    // Twenty-five lines are far past the limit, so any path that kept a third line would show it.
    for (int i = 1; i <= 25; ++i)
        many << QStringLiteral("line %1").arg(i);

    // Pasting goes through the real system clipboard, so the cap must also hold for text inserted
    // by paste().
    QApplication::clipboard()->setText(many.join(QLatin1Char('\n')));
    m->paste();
    EXPECT_EQ(m->lines(), (QStringList{"line 1", "line 2"}));

    // The same text set from code is cut to its first two lines as well.
    f.setText(kCell, many.join(QLatin1Char('\n')));
    EXPECT_EQ(f.lines(kCell), (QStringList{"line 1", "line 2"}));
    // Appending to a cell that is already full leaves it unchanged rather than pushing out a line.
    f.appendLine(kCell, QStringLiteral("line 3"));
    EXPECT_EQ(f.lines(kCell), (QStringList{"line 1", "line 2"}));

    // Enter starts the second line of a cell with one line and nothing in a full cell.
    f.clearMemo(kCell);
    // The memo takes focus before the simulated key presses are sent to it.
    m->setFocus();
    press(m, Qt::Key_A, QStringLiteral("a"));
    press(m, Qt::Key_Return, QStringLiteral("\r"));
    press(m, Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(m->lines(), (QStringList{"a", "b"}));
    // In a cell that already has two lines, this second Return adds nothing, so "c" joins the
    // second line and the text is "a\nbc".
    press(m, Qt::Key_Return, QStringLiteral("\r"));
    press(m, Qt::Key_C, QStringLiteral("c"));
    EXPECT_EQ(m->text(), QStringLiteral("a\nbc"));

    // The page's own trim keeps any count asked for.
    f.setText(kCell, QStringLiteral("1\n2"));
    // The static trim takes the count as an argument; with 1, "1\n2" becomes just "1".
    TrainingPageForm::vFunTrimMemoLines(*m, 1);
    EXPECT_EQ(m->lines(), QStringList{"1"});
    // The page is cleared so the next test starts from empty cells.
    f.vFunClearFormData();
}

// Each line is a row under the cell's name and its two-digit number; an empty cell has none;
// a cell stored with more rows loads as its first two; the two pages keep their own values.
TEST_F(TrainingPages, StoreEachLineAsARowOfItsOwnPage) {
    // Both pages are cleared first, because values left by earlier tests would add rows.
    current().vFunClearFormData();
    older().vFunClearFormData();
    current().setText(kCell, QStringLiteral("Zakład Mechaniczny\nul. Długa 5, Kraków"));
    older().setText(kCell, QStringLiteral("Warsztaty szkolne"));

    CertDataList rows;
    // Both pages append to one list, so the current page's rows come first, followed by the older
    // page's rows.
    EXPECT_TRUE(current().bFunSaveFormData(rows));
    EXPECT_TRUE(older().bFunSaveFormData(rows));
    // The exact size check also shows that every empty cell contributed no row at all.
    const CertDataList expected = {
        {kCurrentId, kCell + QStringLiteral("01"), QString::fromUtf8("Zakład Mechaniczny")},
        {kCurrentId, kCell + QStringLiteral("02"), QString::fromUtf8("ul. Długa 5, Kraków")},
        {kOlderId, kCell + QStringLiteral("01"), QStringLiteral("Warsztaty szkolne")},
    };
    // ASSERT stops the test here, so the indexing below never runs past either list.
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id, expected[i].id);
        EXPECT_EQ(rows[i].comp_name, expected[i].comp_name);
        EXPECT_EQ(rows[i].value, expected[i].value);
    }

    // The grade cell gets three stored rows, but only its first two may load; row 03 tests the
    // trimming at load.
    const QString grade = QStringLiteral("ZMIENNA_Ocena22_DATA_MEMO");
    rows.append({kCurrentId, grade + QStringLiteral("01"), QStringLiteral("bdb")});
    rows.append({kCurrentId, grade + QStringLiteral("02"), QStringLiteral("(5)")});
    rows.append({kCurrentId, grade + QStringLiteral("03"), QStringLiteral("lost")});
    rows.append({kCurrentId, QStringLiteral("ZMIENNA_Ocena23_DATA_MEMO01"), QStringLiteral("x")});
    // "old" has no stored row, and the check below expects it to be gone: loading replaces a
    // cell's text instead of keeping it.
    current().setText(QStringLiteral("ZMIENNA_Ocena1_DATA_MEMO"), QStringLiteral("old"));
    current().vFunLoadFormData(rows);
    // The older page is loaded from the same list and picks up only its own id's rows, so its
    // grade cell stays empty.
    older().vFunLoadFormData(rows);
    EXPECT_EQ(current().lines(kCell), (QStringList{QString::fromUtf8("Zakład Mechaniczny"),
                                                   QString::fromUtf8("ul. Długa 5, Kraków")}));
    EXPECT_EQ(current().lines(grade), (QStringList{"bdb", "(5)"}));
    EXPECT_TRUE(current().lines(QStringLiteral("ZMIENNA_Ocena1_DATA_MEMO")).isEmpty());
    EXPECT_EQ(older().lines(kCell), QStringList{"Warsztaty szkolne"});
    EXPECT_TRUE(older().lines(grade).isEmpty());

    // The save after loading gives 4 rows: two for kCell and two for the grade cell. So neither
    // the dropped third row nor the Ocena23 row comes back.
    CertDataList again;
    current().bFunSaveFormData(again);
    EXPECT_EQ(again.size(), 4);
    current().vFunClearFormData();
    older().vFunClearFormData();
}

// Every cell of both pages gets the same two sample lines, however many it held before.
TEST_F(TrainingPages, CalibrationSamplesGiveEveryCellTwoLines) {
    // kCell holds one typed line beforehand, and the samples run twice. Neither the earlier text
    // nor a repeated fill may leave a cell with anything but two lines.
    current().setText(kCell, QStringLiteral("typed"));
    for (int run = 0; run < 2; ++run) {
        current().vFunFillCalibSample();
        older().vFunFillCalibSample();
    }
    // Each memo of the current page is also looked up by name on the older page and must hold the
    // same two lines.
    for (const FormControl& c : current().controls()) {
        if (!c.memo())
            continue;
        EXPECT_EQ(c.memo()->lines().size(), 2) << c.name.toStdString();
        EXPECT_EQ(c.memo()->lines(), older().lines(c.name)) << c.name.toStdString();
    }
    // In each sample pair the cell's variable stem or a short word is followed by the cell's
    // number, then the line number 1 or 2.
    const struct {
        const char* cell;
        const char* first;
        const char* second;
    } samples[] = {
        {"ZMIENNA_RokSzkolny3_DATA_MEMO", "rok 31", "rok 32"},
        {"ZMIENNA_KlasaSemestr3_DATA_MEMO", "klasa 31", "klasa 32"},
        {"ZMIENNA_NazwaIAdres10_DATA_MEMO", "nazwa jednostki 101", "nazwa jednostki 102"},
        {"ZMIENNA_RodzajZajec1_DATA_MEMO", "zaj. 11", "zaj. 12"},
        {"ZMIENNA_LiczbaGodzin22_DATA_MEMO", "godz. 221", "godz. 222"},
        {"ZMIENNA_Ocena22_DATA_MEMO", "ocn 221", "ocn 222"},
    };
    for (const auto& s : samples)
        EXPECT_EQ(current().lines(QString::fromLatin1(s.cell)),
                  (QStringList{QString::fromLatin1(s.first), QString::fromLatin1(s.second)}))
            << s.cell;
    // The older page also has a fixed header label whose caption is checked here.
    EXPECT_EQ(older().caption(u"STALY_KlasaSemestrNaglowek2_DATA_LABEL"),
              QStringLiteral("semestr"));
    // The fill runs on shared pages, so both are cleared for the tests that follow.
    current().vFunClearFormData();
    older().vFunClearFormData();
}

} // namespace
