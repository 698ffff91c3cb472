// The record sheet's class pages: their fields, limits and scales, the line limits of their
// memos however a text comes in, the stored rows of the three pages that share one design, the
// certificate choice that starts a transfer, the wheel, and the calibration samples.
#include "cert_support.h"
#include "support/key_press.h"

#include "forms/classpage_form.h"
#include "forms/control_names.h"
#include "forms/sheet_transfer.h"
#include "forms/stored_widgets.h"
#include "forms/typing_rules.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace morv;
using namespace morv::test;

namespace {

// Records what the pages ask of the certificates.
struct RecordingTransfer final : SheetTransfer {
    // One recorded request. The defaulted == lets whole call lists be compared in one expectation.
    struct Call {
        QString certClass;
        int page, column;
        bool names;
        friend bool operator==(const Call&, const Call&) = default;
    };
    // Requests in the order they came; each case clears the list before pressing the button.
    QList<Call> calls;
    // Records the arguments and copies nothing into any sheet.
    void vFunCopyCertToSheet(const QString& certClass, int page, int column, bool names) override {
        calls.append({certClass, page, column, names});
    }
};

// Every case gets forms of its own: the pages keep what no clearing resets (the certificate
// and column choices, the names check box, the size), so shared forms would pass on order alone.
class ClassPages : public ::testing::Test {
protected:
    // A fresh registry per case, holding the class-page factories plus the real student-data
    // dialog under TFDaneUcznia.
    void SetUp() override {
        FormFactories factories = classPageFactories();
        factories[QStringLiteral("TFDaneUcznia")] = studentDialog();
        m_forms = std::make_unique<FormRegistry>(factories, FormRegistry::Catalogue::Skip);
    }
    // Drops the forms before the next case builds its own, so no page state carries over.
    void TearDown() override { m_forms.reset(); }

    ClassPageForm& page(FormId id) { return m_forms->as<ClassPageForm>(id); }
    // The four record pages in page order 2 to 5. Save, clear and load run over them in this
    // order.
    QList<ClassPageForm*> pages() {
        return {&page(FormId::ArkuszStr2b), &page(FormId::ArkuszStr3b), &page(FormId::ArkuszStr4b),
                &page(FormId::ArkuszStr5b)};
    }
    std::unique_ptr<FormRegistry> m_forms;
};

QStringList numbered(const QString& prefix, int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << prefix + QString::number(i);
    return lines;
}

TEST_F(ClassPages, DeclareTheFieldsOfTheirTableInPageOrder) {
    const struct {
        FormId id;
        const char* pageLabel;
        QStringList choices;
    } cases[] = {
        {FormId::ArkuszStr2b, "str. 2", {"MEN-I/27a/2 Klasa 1", "MEN-I/27a/2 Klasa 1 z wyr."}},
        {FormId::ArkuszStr3b, "str. 3", {"MEN-I/27a/2 Klasa 2", "MEN-I/27a/2 Klasa 2 z wyr."}},
        {FormId::ArkuszStr4b, "str. 4", {"MEN-I/27a/2 Klasa 3", "MEN-I/27a/2 Klasa 3 z wyr."}},
        {FormId::ArkuszStr5b, "str. 5", {"MEN-I/28a/2 Koniec", "MEN-I/28a/2 Koniec wyr"}},
    };
    // The scales are read once and their sizes asserted here, so a changed scale fails at this
    // point rather than in every combo.
    const QStringList behaviour = cert::scaleItems(cert::Scale::Behaviour);
    const QStringList religion = cert::scaleItems(cert::Scale::Religion);
    const QStringList subject = cert::scaleItems(cert::Scale::Subject);
    ASSERT_EQ(behaviour.size(), 6);
    ASSERT_EQ(religion.size(), 10);
    ASSERT_EQ(subject.size(), 6);
    for (const auto& c : cases) {
        ClassPageForm& f = page(c.id);
        const FormInfo& info = formInfo(c.id);
        SCOPED_TRACE(info.className.toStdString());
        EXPECT_EQ(f.sectionId(), info.sectionId);
        EXPECT_EQ(f.windowTitle(), info.caption);
        // Compares the stored names, in walk order, with the fixture file. A missing fixture comes
        // back as a single placeholder line, so the comparison fails and names the file.
        EXPECT_EQ(storedNames(f), fixtureLines(info.className + ".txt"));
        QStringList labels;
        int edits = 0, combos = 0, memos = 0;
        for (const FormControl& ctl : f.controls()) {
            SCOPED_TRACE(ctl.name.toStdString());
            // Only edits whose names contain Rok, Klasa, NrDziennika or Opuszczone get the
            // 40-character typing limit; all other edits are unlimited.
            const bool countable = ctl.name.contains(QLatin1String("Rok")) ||
                                   ctl.name.contains(QLatin1String("Klasa")) ||
                                   ctl.name.contains(QLatin1String("NrDziennika")) ||
                                   ctl.name.contains(QLatin1String("Opuszczone"));
            if (StoredLineEdit* e = ctl.edit()) {
                ++edits;
                EXPECT_EQ(e->typingLimit(), countable ? 40 : kUnlimitedTyping);
            } else if (StoredComboBox* cb = ctl.combo()) {
                ++combos;
                // Every grade combo is editable with a 40-character limit. Its items come from the
                // behaviour scale for Zachowanie names, the religion scale for Religia names, and
                // the subject scale otherwise.
                EXPECT_TRUE(cb->isEditable());
                EXPECT_EQ(cb->typingLimit(), 40);
                QStringList items;
                for (int i = 0; i < cb->count(); ++i)
                    items << cb->itemText(i);
                EXPECT_EQ(items, ctl.name.contains(QLatin1String("Zachowanie")) ? behaviour
                                 : ctl.name.contains(QLatin1String("Religia"))  ? religion
                                                                                : subject);
            } else if (MemoEdit* m = ctl.memo()) {
                ++memos;
                EXPECT_EQ(m->lineWrapMode(), QPlainTextEdit::NoWrap);
            } else {
                // Any control that is not an edit, combo or memo is treated as a label and
                // recorded as its name, a tab and its text.
                labels << ctl.name + QLatin1Char('\t') + ctl.label()->text();
            }
        }
        EXPECT_EQ(labels, fixtureLines(info.className + ".labels.txt"));
        // The counts per kind must match the page's FormInfo.
        EXPECT_EQ(edits, info.edits);
        EXPECT_EQ(combos, info.combos);
        EXPECT_EQ(memos, info.memos);
        EXPECT_EQ(f.caption(u"STALY_Strona_DATA_LABEL"), QString::fromUtf8(c.pageLabel));

        QStringList items;
        for (int i = 0; i < f.certificateChoice()->count(); ++i)
            items << f.certificateChoice()->itemText(i);
        // Each page offers two certificates: the plain one and the one with distinction.
        EXPECT_EQ(items, c.choices);
        EXPECT_EQ(f.certificateChoice()->objectName(), QStringLiteral("SwiadectwoComboBox"));
        EXPECT_EQ(f.namesCheckBox()->text(), QString::fromUtf8("Wczytaj nazwy przedmiotów"));
        EXPECT_FALSE(f.namesCheckBox()->isChecked());
        EXPECT_EQ(f.loadButton()->text(), QString::fromUtf8("Wczytaj dane z wybranego świadectwa"));
        // None of the three buttons may be default or auto-default.
        for (QPushButton* b : {f.loadButton(), f.okButton(), f.anulujButton()}) {
            EXPECT_FALSE(b->isDefault());
            EXPECT_FALSE(b->autoDefault());
        }
        EXPECT_EQ(f.okButton()->text(), QStringLiteral("OK"));
        EXPECT_EQ(f.anulujButton()->text(), QStringLiteral("Anuluj"));
        // Only page 5 has a column choice; its first two items are kolumna 1 and kolumna 2.
        if (c.id == FormId::ArkuszStr5b) {
            ASSERT_NE(f.columnChoice(), nullptr);
            EXPECT_EQ(f.columnChoice()->itemText(0), QStringLiteral("kolumna 1"));
            EXPECT_EQ(f.columnChoice()->itemText(1), QStringLiteral("kolumna 2"));
        } else {
            EXPECT_EQ(f.columnChoice(), nullptr);
        }
    }
    // Row 1 of column 1 and row 11 of column 1 are two fields.
    ClassPageForm& four = page(FormId::ArkuszStr5b);
    four.setText(u"ZMIENNA_EduOcn11_DATA_COMBOBOX", QStringLiteral("dobry"));
    // EduOcn11 is a prefix of EduOcn111. The empty read shows that setting one field does not fill
    // the other.
    EXPECT_TRUE(four.text(u"ZMIENNA_EduOcn111_DATA_COMBOBOX").isEmpty());
}

// Every memo keeps at most its own number of lines, whether the lines are typed, pasted,
// loaded from stored rows, set or appended by code; a full memo refuses Enter; trimming one
// memo never touches another, not even the one whose limit it shares.
TEST_F(ClassPages, MemosKeepTheirLineLimitHoweverTextComesIn) {
    const struct {
        FormId id;
        const char* memo;
        int limit;
        const char* neighbour;
    } cases[] = {
        {FormId::ArkuszStr2b, "ZMIENNA_Szczegolne1_DATA_MEMO", 3, "ZMIENNA_DataUchwaly1_DATA_MEMO"},
        {FormId::ArkuszStr2b, "ZMIENNA_InfoOEgzaminach1_DATA_MEMO", 7,
         "ZMIENNA_InfoOEgazminach1_DATA_MEMO"},
        {FormId::ArkuszStr3b, "ZMIENNA_DataUchwaly1_DATA_MEMO", 5,
         "ZMIENNA_InfoOEgazminach1_DATA_MEMO"},
        {FormId::ArkuszStr4b, "ZMIENNA_InfoOEgazminach1_DATA_MEMO", 5,
         "ZMIENNA_DataUchwaly1_DATA_MEMO"},
        {FormId::ArkuszStr5b, "ZMIENNA_Szczegolne2_DATA_MEMO", 3, "ZMIENNA_Szczegolne1_DATA_MEMO"},
        {FormId::ArkuszStr5b, "ZMIENNA_InfoOEgzaminach2_DATA_MEMO", 7,
         "ZMIENNA_InfoOEgzaminach1_DATA_MEMO"},
        {FormId::ArkuszStr5b, "ZMIENNA_DataUchwaly2_DATA_MEMO", 5,
         "ZMIENNA_DataUchwaly1_DATA_MEMO"},
        {FormId::ArkuszStr5b, "ZMIENNA_InfoOEgazminach2_DATA_MEMO", 5,
         "ZMIENNA_DataUchwaly1_DATA_MEMO"},
    };
    // Some pages appear in more than one case, so each case ends by clearing its page.
    for (const auto& c : cases) {
        ClassPageForm& f = page(c.id);
        const QString name = QString::fromLatin1(c.memo);
        SCOPED_TRACE(name.toStdString());
        MemoEdit* m = f.findControl(name)->memo();
        const QStringList many = numbered(QStringLiteral("line "), c.limit + 2);
        const QStringList kept = many.mid(0, c.limit);
        const QString neighbour = QString::fromLatin1(c.neighbour);
        // The neighbour gets two lines up front; they are checked to be unchanged after all the
        // trimming below.
        f.setText(neighbour, QStringLiteral("n1\nn2"));

        // Pasted.
        f.clearMemo(name);
        // The clipboard holds the limit plus two lines, joined by newlines; pasting must keep only
        // the first limit lines.
        QApplication::clipboard()->setText(many.join(QLatin1Char('\n')));
        m->paste();
        EXPECT_EQ(m->lines(), kept);
        // Set by code, appended by code.
        f.setText(name, many.join(QLatin1Char('\n')));
        EXPECT_EQ(f.lines(name), kept);
        // Appending to a memo that is already full drops the new line.
        f.appendLine(name, QStringLiteral("one more"));
        EXPECT_EQ(f.lines(name), kept);
        // Loaded from stored rows.
        CertDataList rows;
        // Stored line names are numbered from 1. The neighbour's own two rows are added, so this
        // load does not blank it.
        for (int i = 0; i < many.size(); ++i)
            rows.append({f.sectionId(), memoLineName(name, i + 1), many[i]});
        rows.append({f.sectionId(), memoLineName(neighbour, 1), QStringLiteral("n1")});
        rows.append({f.sectionId(), memoLineName(neighbour, 2), QStringLiteral("n2")});
        f.vFunLoadFormData(rows);
        EXPECT_EQ(f.lines(name), kept);
        CertDataList saved;
        f.bFunSaveFormData(saved);
        EXPECT_TRUE(std::none_of(saved.begin(), saved.end(), [&](const CertDataRecord& r) {
            return r.comp_name == memoLineName(name, c.limit + 1);
        }));
        // Typed: Enter is refused in a full memo and starts a line in one with room.
        m->setPlainText(kept.mid(0, c.limit - 1).join(QLatin1Char('\n')));
        m->moveCursor(QTextCursor::End);
        press(m, Qt::Key_Return, QStringLiteral("\r"));
        press(m, Qt::Key_X, QStringLiteral("x"));
        EXPECT_EQ(m->lines().size(), c.limit);
        press(m, Qt::Key_Return, QStringLiteral("\r"));
        press(m, Qt::Key_Y, QStringLiteral("y"));
        EXPECT_EQ(m->lines().size(), c.limit);
        EXPECT_EQ(m->lines().last(), QStringLiteral("xy"));

        EXPECT_EQ(f.lines(neighbour), (QStringList{"n1", "n2"}));
        // The static trim cuts this memo alone down to one line.
        ClassPageForm::vFunTrimMemoLines(*m, 1);
        EXPECT_EQ(m->lines().size(), 1);
        f.vFunClearFormData();
    }
}

// The three pages of one design store their equal names under their own ids; a text set by
// code stays whole beyond the typing limit.
TEST_F(ClassPages, SharedNamesStayApartByPage) {
    // The same control names exist on several pages: the grade on pages 2, 3 and 5, and the class
    // edit on page 4.
    const QString grade = QStringLiteral("ZMIENNA_EduOcn12_DATA_COMBOBOX");
    const QString klasa = QStringLiteral("ZMIENNA_Klasa1_DATA_EDIT");
    // 60 characters is more than the 40-character typing limit of a Klasa edit; text set by code
    // must still stay whole.
    const QString longText = QString(60, QLatin1Char('k'));
    page(FormId::ArkuszStr2b).setText(grade, QStringLiteral("dobry"));
    page(FormId::ArkuszStr3b).setText(grade, QStringLiteral("celujący"));
    page(FormId::ArkuszStr4b).setText(klasa, longText);
    page(FormId::ArkuszStr5b).setText(grade, QStringLiteral("dostateczny")); // row 1, column 2

    CertDataList rows;
    // All four pages save into one list. Each row carries its page's id, so loading the whole list
    // into every page restores each page's own values only.
    for (ClassPageForm* p : pages())
        p->bFunSaveFormData(rows);
    for (ClassPageForm* p : pages())
        p->vFunClearFormData();
    for (ClassPageForm* p : pages())
        p->vFunLoadFormData(rows);
    EXPECT_EQ(page(FormId::ArkuszStr2b).text(grade), QStringLiteral("dobry"));
    EXPECT_EQ(page(FormId::ArkuszStr3b).text(grade), QString::fromUtf8("celujący"));
    EXPECT_TRUE(page(FormId::ArkuszStr4b).text(grade).isEmpty());
    EXPECT_EQ(page(FormId::ArkuszStr4b).text(klasa), longText);
    EXPECT_TRUE(page(FormId::ArkuszStr2b).text(klasa).isEmpty());
    EXPECT_EQ(page(FormId::ArkuszStr5b).text(grade), QStringLiteral("dostateczny"));
    EXPECT_EQ(rows.size(), 3 * (42 + 39) + (47 + 78));
}

// The button asks the chosen certificate, with the page's number, the column and the names
// flag; without a choice it only warns. Showing the page chooses the first items again.
TEST_F(ClassPages, TheChosenCertificateIsAskedForItsResults) {
    // The recorder is installed in the registry, so the load button reports to it instead of
    // copying.
    RecordingTransfer transfer;
    m_forms->setSheetTransfer(&transfer);
    // Captures message boxes instead of showing them, so the warning can be inspected.
    ScriptedDialogs dialogs;

    ClassPageForm& one = page(FormId::ArkuszStr2b);
    // Index -1 means no certificate is chosen; the button must warn once and ask nothing.
    one.certificateChoice()->setCurrentIndex(-1);
    one.WczytajDaneZRovedovuraButtonClick();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QString::fromUtf8("Aby wczytać dane proszę wybrać typ świadectwa."));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Brak Wyboru"));
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::Ok);
    EXPECT_TRUE(transfer.calls.isEmpty());

    using Call = RecordingTransfer::Call;
    // Choice 0 asks for the plain certificate and choice 1 for the wyr one, with the page's
    // number. The column is 1 on pages without a column choice, index + 1 on page 5, and 0 when
    // page 5 has no column chosen.
    const struct {
        FormId id;
        int choice;
        int column; // -1: no column choice on the page
        bool names;
        Call expected;
    } cases[] = {
        {FormId::ArkuszStr2b, 0, -1, false, {"TFKlasa1a", 2, 1, false}},
        {FormId::ArkuszStr2b, 1, -1, true, {"TFKlasa1awyr", 2, 1, true}},
        {FormId::ArkuszStr3b, 0, -1, true, {"TFKlasa2a", 3, 1, true}},
        {FormId::ArkuszStr3b, 1, -1, false, {"TFKlasa2awyr", 3, 1, false}},
        {FormId::ArkuszStr4b, 0, -1, false, {"TFKlasa3a", 4, 1, false}},
        {FormId::ArkuszStr4b, 1, -1, true, {"TFKlasa3awyr", 4, 1, true}},
        {FormId::ArkuszStr5b, 0, 0, true, {"TFKonieca", 5, 1, true}},
        {FormId::ArkuszStr5b, 1, 1, false, {"TFKoniecawyr", 5, 2, false}},
        {FormId::ArkuszStr5b, 1, -1, true, {"TFKoniecawyr", 5, 0, true}},
    };
    for (const auto& c : cases) {
        ClassPageForm& f = page(c.id);
        f.certificateChoice()->setCurrentIndex(c.choice);
        if (f.columnChoice())
            f.columnChoice()->setCurrentIndex(c.column);
        f.namesCheckBox()->setChecked(c.names);
        transfer.calls.clear();
        f.WczytajDaneZRovedovuraButtonClick();
        EXPECT_EQ(transfer.calls, QList<Call>{c.expected}) << c.expected.certClass.toStdString();
    }
    // Still exactly one message: every case with a choice passed without a warning.
    EXPECT_EQ(dialogs.messages.size(), 1);

    // Showing resets both choices and keeps the check box.
    ClassPageForm& four = page(FormId::ArkuszStr5b);
    four.certificateChoice()->setCurrentIndex(1);
    four.columnChoice()->setCurrentIndex(1);
    four.namesCheckBox()->setChecked(true);
    // FormShow puts both choices back to their first items and leaves the check box alone.
    four.FormShow();
    EXPECT_EQ(four.certificateChoice()->currentIndex(), 0);
    EXPECT_EQ(four.columnChoice()->currentIndex(), 0);
    EXPECT_TRUE(four.namesCheckBox()->isChecked());
    four.namesCheckBox()->setChecked(false);

    // Without an installed transfer the button does nothing.
    m_forms->setSheetTransfer(nullptr);
    one.certificateChoice()->setCurrentIndex(0);
    one.WczytajDaneZRovedovuraButtonClick();
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// The wheel over a grade scrolls the page and leaves the grade as it is, focused or not.
TEST_F(ClassPages, TheWheelScrollsThePageNotTheGrade) {
    ClassPageForm& f = page(FormId::ArkuszStr5b);
    f.resize(760, 500);
    QScrollBar* bar = f.page(1)->scrollArea()->verticalScrollBar();
    // Sets the range directly so the scroll amounts below are exact: the bar starts at 500 of
    // 1000.
    bar->setRange(0, 1000);
    bar->setValue(500);
    StoredComboBox* grade = f.findControl(u"ZMIENNA_EduOcn52_DATA_COMBOBOX")->combo();
    grade->setCurrentIndex(2);
    grade->setFocus();
    const QPointF at(5, 5);
    // One wheel notch up (120) is sent to the focused grade combo. The bar moves from 500 to 380,
    // and the combo's index must stay at 2.
    QWheelEvent wheel(at, grade->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grade, &wheel);
    EXPECT_EQ(bar->value(), 380);
    EXPECT_EQ(grade->currentIndex(), 2);
    // A delta of -240 scrolls down by 240, from 380 to 620.
    f.FormMouseWheel(-240);
    EXPECT_EQ(bar->value(), 620);
}

// Both fills give every field its sample; the memo limits keep 3 achievements and 5
// resolution lines; the pages of classes 2 and 3 have no fill and keep their values.
TEST_F(ClassPages, CalibrationSamplesNameEveryField) {
    // Only pages 2 and 5 have a sample fill. Page 3 gets a value that must survive, and page 2
    // gets one that the fill must overwrite.
    auto& two = m_forms->as<TFArkuszStr2b>(FormId::ArkuszStr2b);
    auto& five = m_forms->as<TFArkuszStr5b>(FormId::ArkuszStr5b);
    page(FormId::ArkuszStr3b).setText(u"ZMIENNA_Rok1_DATA_EDIT", QStringLiteral("2012"));
    two.setText(u"ZMIENNA_Rok1_DATA_EDIT", QStringLiteral("typed"));
    // Filling twice must give the same result as filling once; the memo lines below would show any
    // duplicates.
    for (int run = 0; run < 2; ++run) {
        two.vFunFillCalibSample();
        five.vFunFillCalibSample();
    }
    for (ClassPageForm* f : {static_cast<ClassPageForm*>(&two), static_cast<ClassPageForm*>(&five)})
        for (const FormControl& c : f->controls())
            if (c.stored()) {
                // After the fill, every stored control on both pages must have a non-empty text.
                EXPECT_FALSE(c.text().isEmpty()) << c.name.toStdString();
            }

    // Sample texts are compared exactly, including the leading space on the edu. opis fields.
    const struct {
        ClassPageForm& form;
        const char* name;
        const char* text;
    } texts[] = {
        {two, "ZMIENNA_Rok1_DATA_EDIT", "rok1"},
        {two, "ZMIENNA_NrDziennika1_DATA_EDIT", "nr dziennika1"},
        {two, "ZMIENNA_ZachowanieOcn1_DATA_COMBOBOX", "zachowanie1"},
        {two, "ZMIENNA_EduOpis7_DATA_EDIT", " edu. opis 7"},
        {two, "ZMIENNA_EduOcn7_DATA_COMBOBOX", "edu. ocn 7"},
        {two, "ZMIENNA_EduOcn33_DATA_COMBOBOX", "edu. ocn 33"},
        {two, "ZMIENNA_PrzedUzupOcn2_DATA_COMBOBOX", "przed. uzup. ocn 2"},
        {two, "ZMIENNA_DodEduOpis1_DATA_EDIT", "dod opis 1"},
        {two, "ZMIENNA_GodzOpuszczoneOgolem1_DATA_EDIT", "ogolem1"},
        {two, "ZMIENNA_OpuszczoneNieusp1_DATA_EDIT", "nieusp1"},
        {five, "ZMIENNA_Klasa2_DATA_EDIT", "klasa2"},
        {five, "ZMIENNA_ReligiaOcn2_DATA_COMBOBOX", "religia2"},
        {five, "ZMIENNA_EduOpis33_DATA_EDIT", " edu. opis 33"},
        {five, "ZMIENNA_EduOcn121_DATA_COMBOBOX", "edu. ocn 121"},
        {five, "ZMIENNA_EduOcn332_DATA_COMBOBOX", "edu. ocn 332"},
        {five, "ZMIENNA_PrzedUzupOcn21_DATA_COMBOBOX", "przed. uzup. ocn 21"},
        {five, "ZMIENNA_DodEduOcn12_DATA_COMBOBOX", "dod ocn 12"},
        {five, "ZMIENNA_GodzOpuszczoneOgolem2_DATA_EDIT", "ogolem 2"},
        {five, "ZMIENNA_OpuszczoneNieusp1_DATA_EDIT", "nieusp 1"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(t.form.text(QString::fromLatin1(t.name)), QString::fromLatin1(t.text)) << t.name;

    // Each memo sample fills exactly its limit: 3, 7 or 5 lines.
    const struct {
        ClassPageForm& form;
        const char* memo;
        QStringList lines;
    } memos[] = {
        {two, "ZMIENNA_Szczegolne1_DATA_MEMO", numbered("szczegolne1 linia", 3)},
        {two, "ZMIENNA_InfoOEgzaminach1_DATA_MEMO", numbered("egzaminy1 linia", 7)},
        {two, "ZMIENNA_DataUchwaly1_DATA_MEMO", numbered("uchawala1 linia", 5)},
        {two, "ZMIENNA_InfoOEgazminach1_DATA_MEMO", numbered("info. o egzam. linia ", 5)},
        {five, "ZMIENNA_Szczegolne2_DATA_MEMO", numbered("szczegolne2 linia", 3)},
        {five, "ZMIENNA_DataUchwaly1_DATA_MEMO", numbered("uchawala1 linia", 5)},
        {five, "ZMIENNA_InfoOEgzaminach2_DATA_MEMO", numbered("egzaminy2 linia", 7)},
        {five, "ZMIENNA_InfoOEgazminach2_DATA_MEMO", numbered("info. o egzam. 2 linia ", 5)},
    };
    for (const auto& m : memos)
        EXPECT_EQ(m.form.lines(QString::fromLatin1(m.memo)), m.lines) << m.memo;

    // The pages of classes 2 and 3 were not filled: page 3 keeps 2012 and page 4 stays empty.
    EXPECT_EQ(page(FormId::ArkuszStr3b).text(u"ZMIENNA_Rok1_DATA_EDIT"), QStringLiteral("2012"));
    EXPECT_TRUE(page(FormId::ArkuszStr4b).text(u"ZMIENNA_EduOpis7_DATA_EDIT").isEmpty());
}

} // namespace
