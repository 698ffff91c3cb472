// Pages 2 to 7 of the older record sheet: their fields and printed texts, what they store, the
// line limit of the continuation pages' word-wrapping memos, the panel's transfer, column print
// and clear, the placing on narrow and wide screens, and the calibration samples.
#include "cert_support.h"
#include "support/key_press.h"
#include "support/temp_env.h"

#include "forms/memo_lines.h"
#include "forms/memo_snapshot.h"
#include "forms/older_sheet_description.h"
#include "forms/older_sheet_form.h"
#include "forms/sheet_column_print.h"
#include "forms/sheet_transfer.h"
#include "forms/stored_widgets.h"
#include "layouts/document_catalogue.h"
#include "layouts/layout_set.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace morv;
using namespace morv::test;

namespace {

struct TransferCall {
    QString certClass;
    int page, column;
    bool names;
    bool operator==(const TransferCall&) const = default;
};

class RecordingTransfer final : public SheetTransfer {
public:
    void vFunCopyCertToSheet(const QString& certClass, int page, int column, bool names) override {
        calls.push_back({certClass, page, column, names});
    }
    std::vector<TransferCall> calls;
};

class RecordingPrint final : public SheetColumnPrint {
public:
    void printSheetColumn(DocumentForm& page, int renderType) override {
        calls.push_back({&page, renderType});
    }
    std::vector<std::pair<DocumentForm*, int>> calls;
};

constexpr FormId kPages[] = {FormId::ArkuszStr2, FormId::ArkuszStr3, FormId::ArkuszStr4,
                             FormId::ArkuszStr5, FormId::ArkuszStr6, FormId::ArkuszStr7};

class OlderSheet : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        FormFactories factories = olderSheetFactories();
        factories.insert({QStringLiteral("TFDaneUcznia"), studentDialog()});
        s_forms = new FormRegistry(factories, FormRegistry::Catalogue::Skip);
        s_forms->setSheetTransfer(&s_transfer);
        s_forms->setSheetColumnPrint(&s_print);
    }
    static void TearDownTestSuite() {
        delete s_forms;
        s_forms = nullptr;
    }
    void TearDown() override {
        for (FormId id : kPages)
            page(id).vFunClearFormData();
        s_transfer.calls.clear();
        s_print.calls.clear();
    }

    static OlderSheetPage& page(FormId id) { return s_forms->as<OlderSheetPage>(id); }
    static OlderSheetPage& page(int n) { return page(kPages[n - 2]); }
    static MemoEdit* memo(OlderSheetPage& p, const QString& name) {
        return p.findControl(name)->memo();
    }

    static inline FormRegistry* s_forms = nullptr;
    static inline RecordingTransfer s_transfer;
    static inline RecordingPrint s_print;
};

void type(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        if (ch == QLatin1Char('\n'))
            press(w, Qt::Key_Return, QStringLiteral("\r"));
        else
            press(w, Qt::Key_A, QString(ch));
    }
}

QStringList numbered(const QString& stem, int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << stem + QString::number(i);
    return lines;
}

// Names, order, kinds and captions as the fixtures list them; the panel as the pages show it.
TEST_F(OlderSheet, DeclareTheirFieldsLabelsAndPanel) {
    for (FormId id : kPages) {
        OlderSheetPage& p = page(id);
        const FormInfo& info = formInfo(id);
        SCOPED_TRACE(info.className.toStdString());
        EXPECT_EQ(storedNames(p), fixtureLines(info.className + QStringLiteral(".txt")));
        int edits = 0, memos = 0;
        QStringList labels;
        for (const FormControl& c : p.controls()) {
            EXPECT_FALSE(c.combo()) << c.name.toStdString();
            edits += c.edit() != nullptr;
            memos += c.memo() != nullptr;
            if (c.label())
                labels << c.name + QLatin1Char('\t') + c.label()->text();
        }
        EXPECT_EQ(edits, info.edits);
        EXPECT_EQ(memos, info.memos);
        EXPECT_EQ(labels, fixtureLines(info.className + QStringLiteral(".labels.txt")));
        EXPECT_EQ(p.windowTitle(), info.caption);
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Arkusz - strona %1").arg(p.pageNumber()));

        EXPECT_EQ(p.TypRovedovuraComboBox->count(), 2);
        EXPECT_EQ(p.TypRovedovuraComboBox->itemText(0), QStringLiteral("MEN-I/28/2"));
        EXPECT_EQ(p.TypRovedovuraComboBox->itemText(1), QStringLiteral("MEN-I/28-w/2"));
        for (QComboBox* list : {p.KolumnaComboBox, p.KolumnaDrukComboBox}) {
            EXPECT_FALSE(list->isEditable());
            ASSERT_EQ(list->count(), 4);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(list->itemText(i), QStringLiteral("Kolumna %1").arg(i + 1));
        }
        EXPECT_EQ(p.WczytajDaneDoArkuszaButton->text(),
                  QString::fromUtf8("Wczytaj dane z wybranego świadectwa"));
        EXPECT_EQ(p.PrzedmiotyCheckBox->text(), QString::fromUtf8("Wczytaj nazwy przedmiotów"));
        EXPECT_FALSE(p.PrzedmiotyCheckBox->isChecked());
        EXPECT_EQ(p.WyczyscArkuszButton->text(), QString::fromUtf8("Wyczyść arkusz"));
        EXPECT_EQ(p.DrukujWybranaKolumneButton->text(),
                  QString::fromUtf8("Drukuj wybraną kolumnę"));
        EXPECT_EQ(p.OKButton->text(), QStringLiteral("OK"));
        EXPECT_EQ(p.AnulujButton->text(), QStringLiteral("Anuluj"));
        for (QPushButton* b : p.findChildren<QPushButton*>())
            EXPECT_FALSE(b->autoDefault() || b->isDefault()) << b->text().toStdString();
        // Every field and printed text lies inside the landscape page; a memo spans the
        // printed rows of all the lines it may hold, from its first row to the row of its last.
        const layouts::Layout* layout =
            layouts::builtinLayouts().find(layouts::olderSheetTable(p.pageNumber(), 0));
        ASSERT_NE(layout, nullptr);
        for (const FormControl& c : p.controls()) {
            EXPECT_TRUE(c.box.isValid()) << c.name.toStdString();
            EXPECT_TRUE(
                QRect(0, 0, 1450, 930)
                    .contains(QRect(QPoint(c.box.x1, c.box.y1), QPoint(c.box.x2, c.box.y2))))
                << c.name.toStdString();
            if (!c.memo())
                continue;
            const int limit = p.memoLimit(c.name)->limit();
            const layouts::LayoutObject* first = layout->find(oldersheet::memoRowName(c.name, 1));
            const layouts::LayoutObject* last =
                layout->find(oldersheet::memoRowName(c.name, limit));
            ASSERT_TRUE(first && last) << c.name.toStdString();
            EXPECT_EQ(c.box,
                      (layouts::Box{first->box.x1, first->box.y1, last->box.x2, last->box.y2}))
                << c.name.toStdString();
        }
    }
}

// An empty page still stores every edit; a grade row goes to exactly its row and column.
TEST_F(OlderSheet, StoreEveryEditAndRouteGradesByRowAndColumn) {
    for (FormId id : kPages) {
        CertDataList rows;
        EXPECT_TRUE(page(id).bFunSaveFormData(rows));
        const FormInfo& info = formInfo(id);
        ASSERT_EQ(rows.size(), info.edits) << info.className.toStdString(); // no memo row
        const QStringList names = fixtureLines(info.className + QStringLiteral(".txt"));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].id, info.sectionId);
            EXPECT_EQ(rows[i].comp_name, names[i]);
            EXPECT_TRUE(rows[i].value.isEmpty());
        }
    }

    OlderSheetPage& p2 = page(2);
    const QString id = formInfo(FormId::ArkuszStr2).sectionId;
    p2.setText(u"ZMIENNA_Klasa3_DATA_EDIT", QStringLiteral("stale"));
    const CertDataList rows = {
        {id, QStringLiteral("ZMIENNA_EduOcn111_DATA_EDIT"), QStringLiteral("row 11 col 1")},
        {id, QStringLiteral("ZMIENNA_EduOcn11_DATA_EDIT"), QStringLiteral("row 1 col 1")},
        {id, QStringLiteral("ZMIENNA_eduocn284_DATA_EDIT"), QStringLiteral("row 28 col 4")},
        {formInfo(FormId::ArkuszStr4).sectionId, QStringLiteral("ZMIENNA_EduOcn12_DATA_EDIT"),
         QStringLiteral("other page")},
    };
    p2.vFunLoadFormData(rows);
    EXPECT_EQ(p2.text(u"ZMIENNA_EduOcn111_DATA_EDIT"), QStringLiteral("row 11 col 1"));
    EXPECT_EQ(p2.text(u"ZMIENNA_EduOcn11_DATA_EDIT"), QStringLiteral("row 1 col 1"));
    EXPECT_EQ(p2.text(u"ZMIENNA_EduOcn284_DATA_EDIT"), QStringLiteral("row 28 col 4"));
    EXPECT_TRUE(p2.text(u"ZMIENNA_EduOcn12_DATA_EDIT").isEmpty());
    EXPECT_TRUE(p2.text(u"ZMIENNA_Klasa3_DATA_EDIT").isEmpty()); // the load cleared it first
    // The heading named like a field is printed text, never a stored row.
    EXPECT_EQ(p2.caption(u"ZMIENNA_ObowiazkoweZajEdu_DATA_LABEL"),
              QString::fromUtf8("Obowiązkowe zajęcia edukacyjne"));
}

// What a continuation memo stores are the lines it displays at its fixed width and font; a
// reload gives the same lines, one row each, whether or not the page was ever shown.
TEST_F(OlderSheet, WrappedMemosStoreTheLinesTheyDisplay) {
    const QString name = QStringLiteral("ZMIENNA_Szczegolne2_DATA_MEMO");
    const QString longLine = QString::fromUtf8(
        "laureat olimpiady przedmiotowej z języka polskiego na szczeblu wojewódzkim w roku");
    const QString word(60, QLatin1Char('x')); // one word wider than the memo
    const struct {
        const char* what;
        QString text;
        int rows;
    } cases[] = {
        {"empty", QString(), 0},
        {"three short lines", QStringLiteral("a\nb\nc"), 3},
        {"an empty line inside counts, an empty last line does not", QStringLiteral("a\n\nb\n"), 3},
        {"a long line wraps at word boundaries", longLine, 2},
        {"a word wider than the memo breaks inside", word, 2},
    };
    OlderSheetPage& hidden = page(3);
    OlderSheetPage& shown = page(5);
    shown.show();
    QApplication::processEvents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hidden.vFunClearFormData();
        shown.vFunClearFormData();
        hidden.setText(name, c.text);
        shown.setText(name, c.text);
        const QStringList lines = hidden.lines(name);
        EXPECT_EQ(shown.lines(name), lines);
        if (QString(c.what).startsWith(QLatin1String("a long"))) {
            EXPECT_GE(lines.size(), c.rows);
            EXPECT_LE(lines.size(), 3);
            EXPECT_EQ(lines.join(QLatin1Char(' ')), longLine);
        } else {
            EXPECT_EQ(lines.size(), c.rows);
        }
        if (c.rows == 2 && !QString(c.what).startsWith(QLatin1String("a long"))) {
            EXPECT_EQ(lines.join(QString()), word);
        }
        // What the memo shows on screen: as many lines as it counts.
        MemoEdit* m = memo(shown, name);
        int displayed = 0;
        for (QTextBlock b = m->document()->begin(); b.isValid(); b = b.next()) {
            m->document()->documentLayout()->blockBoundingRect(b); // laid out now
            displayed += b.layout()->lineCount();
        }
        // The text ends with a break, after which the memo shows an empty line it never counts.
        if (!c.text.isEmpty()) {
            EXPECT_EQ(displayed - 1, lines.size());
        }

        CertDataList rows;
        hidden.bFunSaveFormData(rows);
        QStringList stored;
        for (const CertDataRecord& r : rows)
            if (r.comp_name.startsWith(name)) {
                EXPECT_EQ(r.comp_name, name + QStringLiteral("%1").arg(stored.size() + 1, 2, 10,
                                                                       QLatin1Char('0')));
                stored << r.value;
            }
        EXPECT_EQ(stored, lines);
        hidden.vFunLoadFormData(rows);
        EXPECT_EQ(hidden.lines(name), lines);
        EXPECT_EQ(memo(hidden, name)->text(), memo::textOf(lines)); // one row, one line
    }
    shown.hide();
}

// Typing or pasting past the limit is undone with the caret where it was; text set by the
// program is never undone, however many lines it brings.
TEST_F(OlderSheet, MemoLimitBindsTypingOnly) {
    OlderSheetPage& p = page(7);
    const QString exams = QStringLiteral("ZMIENNA_Egzaminy3_DATA_MEMO");
    const QString resolution = QStringLiteral("ZMIENNA_Uchwala2_DATA_MEMO");
    EXPECT_EQ(p.memoLimit(exams)->limit(), 7);
    EXPECT_EQ(p.memoLimit(resolution)->limit(), 5);
    EXPECT_EQ(p.memoLimit(QStringLiteral("ZMIENNA_Szczegolne4_DATA_MEMO"))->limit(), 7);

    const struct {
        const QString& name;
        int limit;
    } memos[] = {{exams, 7}, {resolution, 5}};
    for (const auto& c : memos) {
        SCOPED_TRACE(c.name.toStdString());
        MemoEdit* m = memo(p, c.name);
        m->clearLines();
        m->setFocus();
        type(m, numbered(QStringLiteral("l"), c.limit).join(QLatin1Char('\n')));
        ASSERT_EQ(m->lines().size(), c.limit);
        // Enter at the end of the last line is taken: the empty last line does not count.
        type(m, QStringLiteral("\n"));
        const QString full = m->text();
        const int caret = m->textCursor().position();
        EXPECT_EQ(full, numbered(QStringLiteral("l"), c.limit).join(QLatin1Char('\n')) + '\n');
        // The first character on the extra line is undone, caret included.
        type(m, QStringLiteral("x"));
        EXPECT_EQ(m->text(), full);
        EXPECT_EQ(m->textCursor().position(), caret);
        // Typing inside a full memo that adds no line is taken.
        QTextCursor at = m->textCursor();
        at.setPosition(1);
        m->setTextCursor(at);
        type(m, QStringLiteral("y"));
        EXPECT_EQ(m->lines().first(), QStringLiteral("ly1"));
    }

    // A load, a sample, a transfer's lines: every line is kept and stored.
    MemoEdit* m = memo(p, resolution);
    const QStringList nine = numbered(QStringLiteral("row "), 9);
    p.setText(resolution, nine.join(QLatin1Char('\n')));
    EXPECT_EQ(p.lines(resolution), nine);
    m->clearLines();
    for (const QString& line : nine)
        m->appendLine(line);
    EXPECT_EQ(p.lines(resolution), nine);
    // Such a memo can still be corrected: removing a character is allowed, a new line is not.
    QTextCursor end = m->textCursor();
    end.movePosition(QTextCursor::End);
    m->setTextCursor(end);
    press(m, Qt::Key_Backspace, QStringLiteral("\b"));
    press(m, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(m->lines().size(), 9);
    EXPECT_EQ(m->lines().last(), QStringLiteral("row "));
    const QString before = m->text();
    type(m, QStringLiteral("\nz"));
    EXPECT_EQ(m->text(), before + QLatin1Char('\n')); // Enter taken, 'z' on a new line undone
}

// A change without a key (a context-menu paste) brings back the text noted at the last key or
// showing, which may be from before a clear; a noted caret past the text's end is clamped.
TEST_F(OlderSheet, PasteWithoutAKeyRestoresTheLastNotedText) {
    OlderSheetPage& p = page(3);
    const QString name = QStringLiteral("ZMIENNA_Uchwala1_DATA_MEMO");
    MemoEdit* m = memo(p, name);
    p.setText(name, QStringLiteral("uchwala z dnia 20 czerwca 2008 r.\npromowany"));
    m->moveCursor(QTextCursor::End);
    p.setScreenMetrics([] { return ScreenMetrics{{0, 0, 1366, 768}, {0, 0, 1366, 740}}; });
    p.FormShow(); // notes the text, keeps the caret noted before (0)
    QTextCursor c = m->textCursor();
    c.setPosition(12);
    m->setTextCursor(c);
    press(m, Qt::Key_A, QStringLiteral("a")); // notes text and caret 12
    const QString noted = m->text();
    EXPECT_EQ(p.memoLimit(name)->snapshot().text, noted.left(12) + noted.mid(13));

    p.WyczyscArkuszButtonClick();
    EXPECT_TRUE(p.lines(name).isEmpty());
    EXPECT_EQ(p.memoLimit(name)->snapshot().caret, 12); // the clear leaves the note alone
    QApplication::clipboard()->setText(numbered(QStringLiteral("p"), 8).join(QLatin1Char('\n')));
    m->paste();
    EXPECT_EQ(m->text(), noted.left(12) + noted.mid(13));
    EXPECT_EQ(m->textCursor().position(), 12);

    // The noted caret lies past the end of the text the next showing notes: it is kept within.
    p.setText(name, QStringLiteral("a"));
    p.FormShow();
    m->clearLines();
    m->paste();
    EXPECT_EQ(m->text(), QStringLiteral("a\n"));
    EXPECT_EQ(m->textCursor().position(), 2);
}

// 1149 pixels re-lay the page; 1150 change only its top and height. The lists start at their
// first items; the names check box keeps its state.
TEST_F(OlderSheet, ShowingFitsTheScreen) {
    OlderSheetPage& p = page(4);
    const struct {
        int screenWidth;
        bool narrow;
    } cases[] = {{1149, true}, {1150, false}, {1366, false}, {1024, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screenWidth);
        const QRect before = p.geometry();
        const QPoint ok = p.OKButton->pos();
        p.setScreenMetrics([&] {
            return ScreenMetrics{{0, 0, c.screenWidth, 768}, {0, 0, c.screenWidth - 10, 728}};
        });
        p.KolumnaComboBox->setCurrentIndex(3);
        p.KolumnaDrukComboBox->setCurrentIndex(2);
        p.TypRovedovuraComboBox->setCurrentIndex(1);
        p.PrzedmiotyCheckBox->setChecked(true);
        p.FormShow();
        EXPECT_EQ(p.geometry().top(), 20);
        EXPECT_EQ(p.geometry().height(), 668);
        if (c.narrow) {
            EXPECT_EQ(p.geometry().width(), c.screenWidth - 10 - 100);
            EXPECT_EQ(p.geometry().left(), 50);
            EXPECT_EQ(p.AnulujButton->x(), p.geometry().width() - 100);
            EXPECT_EQ(p.OKButton->x(), p.geometry().width() - 180);
            EXPECT_LE(p.WczytajDaneDoArkuszaButton->geometry().right(), p.OKButton->x());
            EXPECT_LE(p.PrzedmiotyCheckBox->geometry().right(), p.OKButton->x());
        } else {
            EXPECT_EQ(p.geometry().width(), before.width());
            EXPECT_EQ(p.geometry().left(), before.left());
            EXPECT_EQ(p.OKButton->pos(), ok);
            EXPECT_LE(p.geometry().width(), 1150); // fits every screen left as it is
        }
        EXPECT_EQ(p.KolumnaComboBox->currentIndex(), 0);
        EXPECT_EQ(p.KolumnaDrukComboBox->currentIndex(), 0);
        EXPECT_EQ(p.TypRovedovuraComboBox->currentIndex(), 0);
        EXPECT_TRUE(p.PrzedmiotyCheckBox->isChecked());
    }
    p.PrzedmiotyCheckBox->setChecked(false);
}

// The transfer takes the chosen certificate's results into the chosen column of this page.
TEST_F(OlderSheet, TransferAsksTheChosenCertificateForTheChosenColumn) {
    const struct {
        int page, certificate, column;
        bool names;
        TransferCall call;
    } cases[] = {
        {2, 0, 0, false, {QStringLiteral("TFKoniec"), 2, 1, false}},
        {6, 1, 1, false, {QStringLiteral("TFKoniecwyr"), 6, 2, false}},
        {5, 0, 3, true, {QStringLiteral("TFKoniec"), 5, 4, true}},
        {7, 1, 2, true, {QStringLiteral("TFKoniecwyr"), 7, 3, true}},
    };
    for (const auto& c : cases) {
        OlderSheetPage& p = page(c.page);
        p.TypRovedovuraComboBox->setCurrentIndex(c.certificate);
        p.KolumnaComboBox->setCurrentIndex(c.column);
        p.PrzedmiotyCheckBox->setChecked(c.names);
        p.WczytajDaneDoArkuszaButton->click();
        p.PrzedmiotyCheckBox->setChecked(false);
    }
    ASSERT_EQ(s_transfer.calls.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(s_transfer.calls[i], cases[i].call) << i;
    // Nothing is asked of a program without its transfers.
    s_forms->setSheetTransfer(nullptr);
    page(3).WczytajDaneDoArkuszaButtonClick();
    s_forms->setSheetTransfer(&s_transfer);
    EXPECT_EQ(s_transfer.calls.size(), std::size(cases));
}

// The column print draws the page's current texts with the column's render type; "Wyczyść
// arkusz" empties every field and memo without a question.
TEST_F(OlderSheet, ColumnPrintAndClear) {
    const struct {
        int page, index, type;
    } cases[] = {{2, 0, 11}, {2, 3, 14}, {3, 0, 16}, {4, 2, 23}, {5, 3, 29},
                 {6, 0, 31}, {7, 0, 36}, {7, 3, 39}, {4, -1, 20}};
    for (const auto& c : cases) {
        page(c.page).KolumnaDrukComboBox->setCurrentIndex(c.index);
        page(c.page).DrukujWybranaKolumneButtonClick();
    }
    ASSERT_EQ(s_print.calls.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(s_print.calls[i].first, &page(cases[i].page)) << i;
        EXPECT_EQ(s_print.calls[i].second, cases[i].type) << i;
    }

    OlderSheetPage& p = page(5);
    p.vFunFillCalibSample();
    p.WyczyscArkuszButton->click();
    for (const FormControl& c : p.controls())
        if (c.stored()) {
            EXPECT_TRUE(c.text().isEmpty()) << c.name.toStdString();
        }
    EXPECT_EQ(p.caption(u"STALY_Strona_DATA_LABEL"), QStringLiteral("str. 5"));
}

// Every stored field gets its sample; memos get exactly their sample lines; a second fill
// gives the same; pages 4 and 6, and pages 3, 5 and 7, end alike.
TEST_F(OlderSheet, CalibrationSamplesFillEveryField) {
    page(3).setText(u"ZMIENNA_Egzaminy1_DATA_MEMO", numbered(QStringLiteral("e"), 8).join('\n'));
    for (int run = 0; run < 2; ++run)
        for (FormId id : kPages)
            page(id).vFunFillCalibSample();
    for (FormId id : kPages)
        for (const FormControl& c : page(id).controls())
            if (c.stored()) {
                EXPECT_FALSE(c.text().isEmpty()) << c.name.toStdString();
            }
    const struct {
        int page;
        const char* name;
        QStringList expected;
    } samples[] = {
        {2, "ZMIENNA_RokSzkolny1_DATA_EDIT", {"rok 1"}},
        {2, "ZMIENNA_NrDziennika2_DATA_EDIT", {"nr dziennika 2"}},
        {4, "ZMIENNA_WynKlasyfikacji3_DATA_EDIT", {"wyn. klasyfikacji 3"}},
        {6, "ZMIENNA_Religia4_DATA_EDIT", {"religia 4"}},
        {2, "ZMIENNA_EduOpis28_DATA_EDIT", {"edu. opis 28"}},
        {2, "ZMIENNA_EduOcn11_DATA_EDIT", {"edu. ocn 11"}},
        {2, "ZMIENNA_EduOcn111_DATA_EDIT", {"edu. ocn 111"}},
        {6, "ZMIENNA_EduOcn104_DATA_EDIT", {"edu. ocn 104"}},
        {3, "ZMIENNA_EduOpis29_DATA_EDIT", {"edu 29 opis"}},
        {5, "ZMIENNA_EduOcn394_DATA_EDIT", {"edu 394 ocn"}},
        {7, "ZMIENNA_DodEduOpis1_DATA_EDIT", {"dod. edu. opis 1"}},
        {3, "ZMIENNA_DodEduOcn23_DATA_EDIT", {"dod. edu. ocn 23"}},
        {3, "ZMIENNA_OpuszczoneOgolem1_DATA_EDIT", {"opuszczone ogolem 1"}},
        {5, "ZMIENNA_OpuszczoneNieusp4_DATA_EDIT", {"opuszczone nieusp. 4"}},
        {3,
         "ZMIENNA_Egzaminy1_DATA_MEMO",
         {"egzaminy 1 linia 0", "egzaminy 1 linia 1", "egzaminy 1 linia 2", "egzaminy 1 linia 3",
          "egzaminy 1 linia 4", "egzaminy 1 linia 5", "egzaminy 1 linia 6"}},
        {7,
         "ZMIENNA_Uchwala4_DATA_MEMO",
         {"uchwala 4 linia 0", "uchwala 4 linia 1", "uchwala 4 linia 2", "uchwala 4 linia 3",
          "uchwala 4 linia 4"}},
    };
    for (const auto& s : samples) {
        const QString name = QString::fromLatin1(s.name);
        const FormControl* c = page(s.page).findControl(name);
        ASSERT_TRUE(c) << s.name;
        EXPECT_EQ(c->memo() ? c->memo()->lines() : QStringList{c->text()}, s.expected) << s.name;
    }
    EXPECT_EQ(page(5).lines(u"ZMIENNA_Szczegolne4_DATA_MEMO").last(),
              QStringLiteral("szczegolne 4 linia 6"));
    for (const auto& [a, b] : {std::pair{4, 6}, std::pair{3, 5}, std::pair{3, 7}}) {
        CertDataList ra, rb;
        page(a).bFunSaveFormData(ra);
        page(b).bFunSaveFormData(rb);
        ASSERT_EQ(ra.size(), rb.size());
        for (qsizetype i = 0; i < ra.size(); ++i)
            EXPECT_EQ(ra[i].value, rb[i].value) << ra[i].comp_name.toStdString();
    }
    EXPECT_EQ(page(2).caption(u"ZMIENNA_ObowiazkoweZajEdu_DATA_LABEL"),
              QString::fromUtf8("Obowiązkowe zajęcia edukacyjne"));
}

} // namespace

namespace {

// Pictures of pages 2 and 3 filled with their samples, as a 1366 x 768 screen shows them, in
// $MORV_SCREENSHOT_DIR when that is set (else a temporary folder), to be looked at.
TEST_F(OlderSheet, PicturesOfTheFilledPages) {
    TempEnv env;
    const QByteArray target = qgetenv("MORV_SCREENSHOT_DIR");
    const QString dir =
        target.isEmpty() ? env.path(QStringLiteral("shots")) : QString::fromLocal8Bit(target);
    ASSERT_TRUE(QDir().mkpath(dir));
    for (int n : {2, 3}) {
        OlderSheetPage& p = page(n);
        p.vFunFillCalibSample();
        p.setScreenMetrics([] { return ScreenMetrics{{0, 0, 1366, 768}, {0, 0, 1366, 738}}; });
        p.show();
        QApplication::processEvents();
        EXPECT_LE(p.width(), 1366);
        EXPECT_LE(p.height(), 768);
        EXPECT_TRUE(p.grab().save(dir + QStringLiteral("/TFArkuszStr%1_okno.png").arg(n)));
        EXPECT_TRUE(
            p.page(1)->grab().save(dir + QStringLiteral("/TFArkuszStr%1_strona.png").arg(n)));
        p.hide();
    }
}

} // namespace
