// The calibration editor with the program's real windows, renderer and per-user calibration
// file: the object lists of its two modes, the arrow keys and buttons, what "Zastosuj" writes,
// the restore, bad files and bad input, the state it leaves behind, and that the sample texts
// it puts into the forms never reach a student's table.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/student_dialog.h"
#include "app/student_tree_widget.h"
#include "datagen.h"
#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "main_window_widgets.h"
#include "platform/file_ops.h"
#include "render/calibration_editor.h"
#include "render/render_document.h"
#include "store/calib_store.h"
#include "store/installed_files.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "student_steps.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <ostream>

namespace morv {
// Rows compare field by field, so a whole table is compared before and after a write.
bool operator==(const CalibEntry& a, const CalibEntry& b) {
    // Every stored column takes part, down to each style flag, so comparing whole tables fails on
    // any changed column of any row. Both this and PrintTo sit in namespace morv so gtest finds
    // them by argument-dependent lookup.
    return a.name == b.name && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 &&
           a.font_name == b.font_name && a.font_size == b.font_size &&
           a.font_align == b.font_align && a.font_style_bold == b.font_style_bold &&
           a.font_style_italic == b.font_style_italic &&
           a.font_style_underline == b.font_style_underline &&
           a.font_style_strike == b.font_style_strike;
}
// A row as a failed comparison names it.
void PrintTo(const CalibEntry& e, std::ostream* os) {
    *os << e.name.toStdString() << " box " << e.x1 << ',' << e.y1 << ',' << e.x2 << ',' << e.y2
        << " font \"" << e.font_name.toStdString() << "\" " << e.font_size << " align "
        << e.font_align << " bold/italic/underline/strike " << e.font_style_bold
        << e.font_style_italic << e.font_style_underline << e.font_style_strike;
}
} // namespace morv

namespace morv::test {
namespace {

using render::TFKalibracja;

// A key pressed and released in a widget, as the user types it.
void pressKey(QWidget* widget, int key) {
    // sendEvent delivers each event before it returns. The key's effect on the editor, including
    // any write to the file, is therefore done when pressKey returns.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// A table row with the given box, size and alignment in Liberation Serif; the style flags are left
// as CalibEntry sets them.
CalibEntry row(const char* name, int x1, int y1, int x2, int y2, int size = 12, int align = 0) {
    CalibEntry e;
    e.name = QString::fromUtf8(name);
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    e.font_name = QStringLiteral("Liberation Serif");
    e.font_size = size;
    e.font_align = align;
    return e;
}

class CalibrationEditorTest : public ::testing::Test {
protected:
    // env, the first member, has set up the temporary environment before this body runs. calibPath
    // is the per-user calibration file the editor writes. installedPath, from the same call with
    // true, is the installed copy that the restore copies back and that these tests only read.
    CalibrationEditorTest() {
        ErrorStream es;
        EXPECT_TRUE(bFunCheckDirFiles(es)) << es.text().toStdString();
        calibPath = strFunGetCalibFilePath(es, false);
        installedPath = strFunGetCalibFilePath(es, true);
        windows = std::make_unique<ProgramWindows>();
    }
    ~CalibrationEditorTest() override {
        // The fault hook is reset even when a test failed before resetting it. bCloseNoAsk is set
        // while the windows still exist, since the unique_ptr member is destroyed only after this
        // body.
        fileops::setFaultHook({});
        main().bCloseNoAsk = true;
    }

    TFGlowna& main() { return windows->FGlowna(); }

    // Opens the editor from its menu command, runs body in it and closes it with "Zamknij".
    void inEditor(bool allObjects, const std::function<void(TFKalibracja&)>& body) {
        // The handler is queued before the menu command, because the command opens the editor
        // modally and ScriptedDialogs hands it the next queued handler. show() is called here so
        // the editor's FormShow runs before body.
        dialogs.modalHandlers.push_back([this, body](QDialog& d) {
            auto& editor = dynamic_cast<TFKalibracja&>(d);
            // The formatting flag stays set while the editor is open; the student test checks it
            // is cleared after closing.
            EXPECT_TRUE(main().renderContext.formatting);
            editor.show(); // its FormShow
            body(editor);
            editor.CloseButtonClick();
            return editor.result();
        });
        // Advanced mode lists every object of a layout, while basic mode lists only the ZMIENNA_
        // variables, as the first test shows.
        if (allObjects)
            main().Ustawieniaczcionki1Click();
        else
            main().Formatowaniewiadectwapodstawowe1Click();
        // A handler left in the queue would mean the command opened no modal dialog.
        EXPECT_TRUE(dialogs.modalHandlers.empty());
    }

    static void choose(QComboBox* box, const QString& text) {
        // Exact, case-sensitive matching, so a layout name never selects another name that merely
        // contains it.
        const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
    }
    static void chooseLayout(TFKalibracja& e, const QString& table) {
        // The change handler is called here after the index is set, so the editor reloads the
        // objects of the chosen table.
        choose(e.TypRovedovuraComboBox, table);
        e.TypRovedovuraComboBoxChange();
    }
    static void chooseObject(TFKalibracja& e, const QString& name) {
        choose(e.VariableComboBox, name);
        e.VariableComboBoxChange();
    }
    static QStringList items(const QComboBox* box) {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    }
    static QStringList box(const TFKalibracja& e) {
        // The four coordinate edits as shown, in the order X1, Y1, X2, Y2.
        return {e.X1Edit->text(), e.Y1Edit->text(), e.X2Edit->text(), e.Y2Edit->text()};
    }

    void addTable(const QString& name, const CalibList& rows) {
        // Writes into the per-user file only; the Db exists just for this call.
        sql::Db db(calibPath);
        datagen::writeCalibrationTable(db, name, rows);
    }
    CalibList table(const QString& name) {
        // Reads back through the store rather than the editor, so a check sees what actually
        // reached the file.
        ErrorStream es;
        CalibList rows;
        EXPECT_TRUE(bFunCalibLoadData(es, calibPath, name, rows)) << es.text().toStdString();
        return rows;
    }
    QStringList messageTexts() const {
        QStringList texts;
        for (const ShownMessage& m : dialogs.messages)
            texts << m.text;
        return texts;
    }

    // Declared first, so it is set up before every other member and torn down after them.
    TempEnv env{true};
    ScriptedDialogs dialogs;
    QString calibPath;
    QString installedPath;
    std::unique_ptr<ProgramWindows> windows;
};

// One graphic, one label and one variable: basic mode lists only the last, advanced mode all
// three.
const CalibList kThreeRows = {
    row("GRAFIKA: ORZELEK", 10, 10, 90, 90),
    row("STALY_DoKlasy_STR1_DATA_LABEL", 10, 100, 200, 120),
    row("ZMIENNA_Klasa_STR1_DATA_EDIT", 100, 200, 300, 220),
};

TEST_F(CalibrationEditorTest, ListsTheLayoutsAndTheObjectsOfEachMode) {
    addTable(QStringLiteral("proba"), kThreeRows);
    inEditor(false, [&](TFKalibracja& e) {
        // The file's tables in its order, the first one chosen and shown.
        const QStringList layouts = items(e.TypRovedovuraComboBox);
        ASSERT_FALSE(layouts.isEmpty());
        // The installed tables come first and "proba", added by the test, comes last.
        EXPECT_EQ(layouts.first(), QStringLiteral("klasa1_3"));
        EXPECT_EQ(layouts.last(), QStringLiteral("proba"));
        EXPECT_EQ(e.TypRovedovuraComboBox->currentIndex(), 0);
        EXPECT_TRUE(e.VariableComboBox->currentText().contains(QLatin1String("ZMIENNA")));
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Formatowanie podstawowe"));
        // The font list holds every family the font database knows.
        EXPECT_EQ(e.FontsNameComboBox->count(), QFontDatabase::families().size());

        chooseLayout(e, QStringLiteral("proba"));
        EXPECT_EQ(items(e.VariableComboBox), QStringList{"ZMIENNA_Klasa_STR1_DATA_EDIT"});
        // Choosing "proba" shows its only variable and that row's box.
        EXPECT_EQ(box(e), QStringList({"100", "200", "300", "220"}));
    });
    inEditor(true, [&](TFKalibracja& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Formatowanie zaawansowane"));
        chooseLayout(e, QStringLiteral("proba"));
        EXPECT_EQ(items(e.VariableComboBox),
                  QStringList({"GRAFIKA: ORZELEK", "STALY_DoKlasy_STR1_DATA_LABEL",
                               "ZMIENNA_Klasa_STR1_DATA_EDIT"}));
        // In advanced mode the first object of "proba" is the emblem, so its box 10, 10, 90, 90 is
        // shown.
        EXPECT_EQ(box(e), QStringList({"10", "10", "90", "90"}));
    });
    // No message box of any kind appeared in either mode.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messageTexts().join('|').toStdString();
}

TEST_F(CalibrationEditorTest, ArrowKeysWriteEachStepButtonsOnlyTheEdits) {
    addTable(QStringLiteral("proba"), kThreeRows);
    inEditor(true, [&](TFKalibracja& e) {
        chooseLayout(e, QStringLiteral("proba"));
        chooseObject(e, QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT"));
        e.X1Edit->setFocus();
        // Each arrow press moves the box one pixel and writes at once: after three presses x1 goes
        // 100 → 103 and x2 300 → 303.
        for (int i = 0; i < 3; ++i)
            pressKey(e.X1Edit, Qt::Key_Right);
        // Exactly that row changed, by three pixels to the right.
        CalibList expected = kThreeRows;
        expected[2].x1 = 103;
        expected[2].x2 = 303;
        EXPECT_EQ(table(QStringLiteral("proba")), expected);
        EXPECT_EQ(box(e), QStringList({"103", "200", "303", "220"}));
        // The keys are handled without the focus leaving X1.
        EXPECT_EQ(e.focusWidget(), e.X1Edit);

        // A key that is no arrow writes nothing.
        pressKey(e.X1Edit, Qt::Key_Home);
        EXPECT_EQ(table(QStringLiteral("proba")), expected);

        // The buttons move the box in the edits only, until "Zastosuj".
        for (int i = 0; i < 3; ++i)
            e.RightSpeedButton->click();
        // Three steps right from 103 give 106 and 306, and one step down takes y1 200 → 201 and y2
        // 220 → 221, all in the edits only.
        e.DownSpeedButton->click();
        EXPECT_EQ(box(e), QStringList({"106", "201", "306", "221"}));
        EXPECT_EQ(table(QStringLiteral("proba")), expected);
        e.SaveButton->click();
        expected[2].x1 = 106;
        expected[2].x2 = 306;
        expected[2].y1 = 201;
        expected[2].y2 = 221;
        EXPECT_EQ(table(QStringLiteral("proba")), expected);
        // The installed copy is never written.
        EXPECT_NE(readFile(calibPath), readFile(installedPath));
    });
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messageTexts().join('|').toStdString();
}

TEST_F(CalibrationEditorTest, StoresSizeAlignmentAndStylesAsShownAndEveryRowOfADuplicatedName) {
    // A has size 1 and alignment 7; B appears twice with different boxes.
    CalibList rows = {
        row("ZMIENNA_A_DATA_EDIT", 1, 2, 3, 4, 1, 7),
        row("ZMIENNA_B_DATA_EDIT", 5, 6, 7, 8),
        row("ZMIENNA_B_DATA_EDIT", 50, 60, 70, 80),
    };
    addTable(QStringLiteral("proba"), rows);
    inEditor(false, [&](TFKalibracja& e) {
        chooseLayout(e, QStringLiteral("proba"));
        chooseObject(e, QStringLiteral("ZMIENNA_A_DATA_EDIT"));
        EXPECT_EQ(e.AdjustmentComboBox->currentIndex(), -1); // 7 is no alignment
        EXPECT_EQ(e.FontSizeEdit->text(), QStringLiteral("1"));
        // The size goes below 1 without a floor: 1 → 0 → -1.
        e.DownFontSizeSpeedButton->click();
        EXPECT_EQ(e.FontSizeEdit->text(), QStringLiteral("0"));
        e.DownFontSizeSpeedButton->click();
        EXPECT_EQ(e.FontSizeEdit->text(), QStringLiteral("-1"));
        e.KursywaCheckBox->setChecked(true);
        e.SaveButtonClick();
        CalibList expected = rows;
        expected[0].font_size = -1;
        // Stored as shown: the unselected alignment becomes -1 and the size stays -1.
        expected[0].font_align = -1;
        // Checking "Kursywa" stores 1 in the italic column; every other column of A stays as read.
        expected[0].font_style_italic = 1;
        EXPECT_EQ(table(QStringLiteral("proba")), expected);

        // A name twice: its first row is shown, and both rows take what is applied.
        chooseObject(e, QStringLiteral("ZMIENNA_B_DATA_EDIT"));
        // The first of B's two rows is the one shown.
        EXPECT_EQ(box(e), QStringList({"5", "6", "7", "8"}));
        e.AdjustmentComboBox->setCurrentIndex(2);
        e.X2Edit->setText(QStringLiteral("9"));
        e.SaveButtonClick();
        // Both B rows take the whole applied row. The second row's box 50, 60, 70, 80 becomes 5,
        // 6, 9, 8, with alignment 2.
        for (int i : {1, 2}) {
            expected[i] = rows[1];
            expected[i].x2 = 9;
            expected[i].font_align = 2;
        }
        EXPECT_EQ(table(QStringLiteral("proba")), expected);
    });
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messageTexts().join('|').toStdString();
}

// Every button, arrow key and field of the editor, each from the same table: it changes
// exactly its own column of the chosen row, by exactly its step, and nothing else; the arrow
// keys in "X1" write at once, everything else only with "Zastosuj". The chosen row stands
// between two others, every column holds a value of its own (a justified text, strike-out on
// and underline off), so a step in the wrong direction or column, a flag written into its
// neighbour's column or an alignment shown wrongly all change the stored table.
TEST_F(CalibrationEditorTest, EachControlChangesOnlyItsOwnColumnOfItsOwnRowByItsStep) {
    const QString layout = QStringLiteral("proba");
    // Alignment 3 is the justified text; bold and strike-out are switched on.
    CalibEntry middle = row("ZMIENNA_B_STR1_DATA_EDIT", 101, 202, 303, 404, 11, 3);
    middle.font_style_bold = 1;
    middle.font_style_strike = 1;
    const QString chosen = middle.name;
    const CalibList rows = {
        row("ZMIENNA_A_STR1_DATA_EDIT", 11, 22, 33, 44, 9, 1),
        middle,
        row("ZMIENNA_C_STR1_DATA_EDIT", 111, 222, 333, 444, 13, 2),
    };
    // A name typed into the combo's edit, so it need not be one of its items.
    const QString typedFont = QStringLiteral("Kweron Szkolna");

    // Typed as the user types: the field's text selected, then one key per character.
    const auto typeInto = [](QLineEdit* edit, const QString& text) {
        edit->setFocus();
        // Selecting all first makes the first typed character replace the field's old text.
        edit->selectAll();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(edit, &release);
        }
    };
    // Builds an action that presses one arrow key in X1, where arrows write at once.
    const auto arrowInX1 = [](int key) {
        return [key](TFKalibracja& e) {
            e.X1Edit->setFocus();
            pressKey(e.X1Edit, key);
        };
    };
    using Act = std::function<void(TFKalibracja&)>;
    using Change = std::function<void(CalibEntry&)>;
    // control names the case in the failure trace. writesAtOnce says whether the change reaches
    // the file without "Zastosuj". change applies the expected step to a copy of the chosen row.
    struct Case {
        const char* control;
        Act act;
        bool writesAtOnce;
        Change change;
    };
    const auto across = [](int step) -> Change {
        return [step](CalibEntry& r) {
            r.x1 += step;
            r.x2 += step;
        };
    };
    const auto down = [](int step) -> Change {
        return [step](CalibEntry& r) {
            r.y1 += step;
            r.y2 += step;
        };
    };
    const Change moveLeft = across(-1);
    const Change moveRight = across(+1);
    const Change moveUp = down(-1);
    const Change moveDown = down(+1);
    // The typed values are worked from the middle row: 108 = 101 + 7, 197 = 202 − 5, 312 = 303 +
    // 9, 401 = 404 − 3. The check boxes toggle, so bold and strike-out go from 1 to 0 and italic
    // and underline become 1.
    const Case cases[] = {
        {"Zastosuj alone", [](TFKalibracja&) {}, false, [](CalibEntry&) {}},
        {"LeftSpeedButton", [](TFKalibracja& e) { e.LeftSpeedButton->click(); }, false, moveLeft},
        {"RightSpeedButton", [](TFKalibracja& e) { e.RightSpeedButton->click(); }, false,
         moveRight},
        {"UpSpeedButton", [](TFKalibracja& e) { e.UpSpeedButton->click(); }, false, moveUp},
        {"DownSpeedButton", [](TFKalibracja& e) { e.DownSpeedButton->click(); }, false, moveDown},
        {"UpFontSizeSpeedButton", [](TFKalibracja& e) { e.UpFontSizeSpeedButton->click(); }, false,
         [](CalibEntry& r) { ++r.font_size; }},
        {"DownFontSizeSpeedButton", [](TFKalibracja& e) { e.DownFontSizeSpeedButton->click(); },
         false, [](CalibEntry& r) { --r.font_size; }},
        {"left arrow in X1", arrowInX1(Qt::Key_Left), true, moveLeft},
        {"right arrow in X1", arrowInX1(Qt::Key_Right), true, moveRight},
        {"up arrow in X1", arrowInX1(Qt::Key_Up), true, moveUp},
        {"down arrow in X1", arrowInX1(Qt::Key_Down), true, moveDown},
        {"X1Edit", [&](TFKalibracja& e) { typeInto(e.X1Edit, QStringLiteral("108")); }, false,
         [](CalibEntry& r) { r.x1 += 7; }},
        {"Y1Edit", [&](TFKalibracja& e) { typeInto(e.Y1Edit, QStringLiteral("197")); }, false,
         [](CalibEntry& r) { r.y1 -= 5; }},
        {"X2Edit", [&](TFKalibracja& e) { typeInto(e.X2Edit, QStringLiteral("312")); }, false,
         [](CalibEntry& r) { r.x2 += 9; }},
        {"Y2Edit", [&](TFKalibracja& e) { typeInto(e.Y2Edit, QStringLiteral("401")); }, false,
         [](CalibEntry& r) { r.y2 -= 3; }},
        {"FontsNameComboBox",
         [&](TFKalibracja& e) { typeInto(e.FontsNameComboBox->lineEdit(), typedFont); }, false,
         [&](CalibEntry& r) { r.font_name = typedFont; }},
        {"AdjustmentComboBox DO LEWEJ",
         [](TFKalibracja& e) { e.AdjustmentComboBox->setCurrentIndex(0); }, false,
         [](CalibEntry& r) { r.font_align = 0; }},
        {"AdjustmentComboBox DO ŚRODKA",
         [](TFKalibracja& e) { e.AdjustmentComboBox->setCurrentIndex(1); }, false,
         [](CalibEntry& r) { r.font_align = 1; }},
        {"AdjustmentComboBox DO PRAWEJ",
         [](TFKalibracja& e) { e.AdjustmentComboBox->setCurrentIndex(2); }, false,
         [](CalibEntry& r) { r.font_align = 2; }},
        {"PogrubienieCheckBox", [](TFKalibracja& e) { e.PogrubienieCheckBox->click(); }, false,
         [](CalibEntry& r) { r.font_style_bold = 0; }},
        {"KursywaCheckBox", [](TFKalibracja& e) { e.KursywaCheckBox->click(); }, false,
         [](CalibEntry& r) { r.font_style_italic = 1; }},
        {"PodkreslenieCheckBox", [](TFKalibracja& e) { e.PodkreslenieCheckBox->click(); }, false,
         [](CalibEntry& r) { r.font_style_underline = 1; }},
        {"PrzekreslenieCheckBox", [](TFKalibracja& e) { e.PrzekreslenieCheckBox->click(); }, false,
         [](CalibEntry& r) { r.font_style_strike = 0; }},
    };

    addTable(layout, rows);
    inEditor(false, [&](TFKalibracja& e) {
        chooseLayout(e, layout);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.control);
            // Each case starts from the same table, its rows read again and the row shown.
            {
                // Dropping and adding the table makes every case start from rows, and the reload
                // makes the editor read it again.
                sql::Db db(calibPath);
                db.execDML(QStringLiteral("DROP TABLE proba"));
            }
            addTable(layout, rows);
            ASSERT_TRUE(e.bFunCalibLoadCurrentType());
            // Choosing the row again puts the freshly read values into the edits, so one case's
            // edits never carry into the next.
            chooseObject(e, chosen);

            c.act(e);
            // A control that waits for "Zastosuj" must leave the file as it was until the button
            // is pressed.
            if (!c.writesAtOnce) {
                EXPECT_EQ(table(layout), rows) << "written before \"Zastosuj\"";
                e.SaveButton->click();
            }
            CalibList expected = rows;
            // Only the middle row may change; its neighbours must match rows exactly.
            c.change(expected[1]);
            EXPECT_EQ(table(layout), expected);
        }
    });
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messageTexts().join('|').toStdString();
}

TEST_F(CalibrationEditorTest, BadInputIsRefusedWithItsReasonAndWritesNothing) {
    addTable(QStringLiteral("proba"), kThreeRows);
    // This table holds the emblem and the label but no variable.
    addTable(QStringLiteral("bez_zmiennych"), {kThreeRows[0], kThreeRows[1]});
    inEditor(false, [&](TFKalibracja& e) {
        chooseLayout(e, QStringLiteral("proba"));
        const CalibList before = table(QStringLiteral("proba"));

        struct Case {
            QLineEdit* edit;
            const char* text;
        };
        // Letters, a decimal, an empty field and a number too big for an int are each refused with
        // one error saying the value is no integer, and the file stays as before. The edit gets
        // its good text back after each case.
        for (const Case& c : {Case{e.X1Edit, "abc"}, Case{e.Y2Edit, "12.5"}, Case{e.X2Edit, ""},
                              Case{e.Y1Edit, "99999999999"}}) {
            dialogs.messages.clear();
            const QString good = c.edit->text();
            c.edit->setText(QString::fromLatin1(c.text));
            e.SaveButtonClick();
            ASSERT_EQ(dialogs.messages.size(), 1) << c.text;
            EXPECT_TRUE(
                dialogs.messages[0].text.contains(QStringLiteral("nie jest liczbą całkowitą")))
                << dialogs.messages[0].text.toStdString();
            EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Error);
            EXPECT_EQ(table(QStringLiteral("proba")), before);
            c.edit->setText(good);
        }

        // A move stops at the edit that is no number; the step before it stays.
        dialogs.messages.clear();
        e.X2Edit->setText(QStringLiteral("x"));
        e.X1Edit->setFocus();
        pressKey(e.X1Edit, Qt::Key_Right);
        EXPECT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(e.X1Edit->text(), QStringLiteral("101"));
        EXPECT_EQ(table(QStringLiteral("proba")), before);
        // Back to the row's own 100 and 300, so the later saves change only the font name.
        e.X1Edit->setText(QStringLiteral("100"));
        e.X2Edit->setText(QStringLiteral("300"));

        // A font name longer than the file keeps is refused, never cut.
        dialogs.messages.clear();
        e.FontsNameComboBox->setEditText(QString(100, QLatin1Char('F')));
        e.SaveButtonClick();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("najwyżej 99 znaków")));
        EXPECT_EQ(table(QStringLiteral("proba")), before);
        e.FontsNameComboBox->setEditText(QString(99, QLatin1Char('F')));
        e.SaveButtonClick();
        // The chosen variable is the table's last row, so its font name shows the 99 characters
        // were stored uncut.
        EXPECT_EQ(table(QStringLiteral("proba")).last().font_name, QString(99, QLatin1Char('F')));

        // No variables: the list is empty and "Zastosuj" finds no row of the empty name.
        dialogs.messages.clear();
        chooseLayout(e, QStringLiteral("bez_zmiennych"));
        EXPECT_EQ(e.VariableComboBox->count(), 0);
        const QStringList shown = box(e);
        e.SaveButtonClick();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(
            QStringLiteral("Błąd podczas próby zapisania danych kalibracji.\n\n")));
        // A failed save leaves the shown edits untouched.
        EXPECT_EQ(box(e), shown);
    });
}

// The restore is asked three times: "No", "Yes" with a failing copy, and "Yes".
TEST_F(CalibrationEditorTest, RestorePutsTheInstalledFileBackOnlyOnYesAndShowsAFailure) {
    inEditor(true, [&](TFKalibracja& e) {
        chooseLayout(e, QStringLiteral("klasa1_3a"));
        e.X1Edit->setFocus();
        // One arrow press writes at once, so the user file now differs from the installed one.
        pressKey(e.X1Edit, Qt::Key_Down);
        const QByteArray changed = readFile(calibPath);
        ASSERT_NE(changed, readFile(installedPath));
        const QStringList moved = box(e);

        // "No" answers the confirmation, so the file and the chosen layout stay as they were.
        dialogs.answers.push_back(MsgResult::No);
        e.PrzywrocUstawieniaButtonClick();
        EXPECT_EQ(dialogs.messages.last().text,
                  QStringLiteral("Czy na pewno chcesz przywrócić oryginalne ustawienia ?"));
        EXPECT_EQ(dialogs.messages.last().icon, MsgIcon::None);
        EXPECT_EQ(dialogs.messages.last().buttons, MsgButtons::YesNoDefaultNo); // Enter keeps it
        EXPECT_EQ(readFile(calibPath), changed);
        EXPECT_EQ(e.TypRovedovuraComboBox->currentText(), QStringLiteral("klasa1_3a"));

        // A copy that fails leaves the user's file whole and says why.
        fileops::setFaultHook([&](const char* step, const QString&) {
            // Only the step the hook names "rename" fails, with EACCES; every other step gets 0
            // and proceeds.
            return QByteArray(step) == "rename" ? EACCES : 0;
        });
        dialogs.answers.push_back(MsgResult::Yes);
        e.PrzywrocUstawieniaButtonClick();
        // The hook is cleared at once so the next restore runs without a fault.
        fileops::setFaultHook({});
        EXPECT_EQ(readFile(calibPath), changed);
        EXPECT_TRUE(dialogs.messages.last().text.startsWith(
            QStringLiteral("Błąd podczas próby przywrócenia oryginalnego pliku kalibracji.\n"
                           "Źródło: ") +
            installedPath + QStringLiteral("\nCel: ") + calibPath))
            << dialogs.messages.last().text.toStdString();
        EXPECT_EQ(dialogs.messages.last().icon, MsgIcon::Error);

        dialogs.answers.push_back(MsgResult::Yes);
        e.PrzywrocUstawieniaButtonClick();
        // With no fault, "Yes" makes the user file byte for byte the installed one.
        EXPECT_EQ(readFile(calibPath), readFile(installedPath));
        // The layout is read again: the object shows its installed box.
        EXPECT_EQ(e.TypRovedovuraComboBox->currentText(), QStringLiteral("klasa1_3a"));
        EXPECT_NE(box(e), moved);
    });
}

// Three broken files in turn, each with the editor opened afresh: a missing file, a file that is
// no database, and a table dropped after it was listed.
TEST_F(CalibrationEditorTest, AMissingForeignOrIncompleteFileIsReportedAndTheDialogStaysUsable) {
    const QString loadError =
        QStringLiteral("Błąd podczas próby wczytania zmiennych kalibracji.\n\n");
    // Missing: no layouts, the store's reason, and no file is created.
    ASSERT_EQ(fileops::removeFile(calibPath), 0);
    inEditor(false, [&](TFKalibracja& e) {
        // With the per-user file removed, the editor opens with an empty layout list.
        EXPECT_EQ(e.TypRovedovuraComboBox->count(), 0);
        ASSERT_FALSE(dialogs.messages.isEmpty());
        EXPECT_TRUE(dialogs.messages.last().text.startsWith(loadError + "Plik nie istnieje"))
            << dialogs.messages.last().text.toStdString();
        e.RightSpeedButton->click();
        // With no layout the move button still works on the edits, giving 1 after one step.
        EXPECT_EQ(e.X1Edit->text(), QStringLiteral("1"));
    });
    // Opening the editor on a missing file does not create it.
    EXPECT_FALSE(fileops::fileExists(calibPath));

    // Not a database.
    dialogs.messages.clear();
    // 4096 bytes of 'x' form no SQLite database; the message must carry a reason after its fixed
    // opening.
    writeFile(calibPath, QByteArray(4096, 'x'));
    inEditor(false, [&](TFKalibracja&) {
        ASSERT_FALSE(dialogs.messages.isEmpty());
        EXPECT_TRUE(dialogs.messages.last().text.startsWith(loadError));
        EXPECT_GT(dialogs.messages.last().text.size(), loadError.size());
    });

    // A table that went away after the list was read.
    ASSERT_EQ(fileops::copyFile(installedPath, calibPath, false), 0);
    // The installed copy is back in place, so the editor finds a full list of layouts.
    dialogs.messages.clear();
    inEditor(false, [&](TFKalibracja& e) {
        chooseLayout(e, QStringLiteral("wywiadowka"));
        const QStringList objects = items(e.VariableComboBox);
        {
            sql::Db db(calibPath);
            // The table goes away after the editor has listed it and shown its objects.
            db.execDML(QStringLiteral("DROP TABLE wywiadowka"));
        }
        e.TypRovedovuraComboBoxChange();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text,
                  loadError + QStringLiteral("Tablica nie istnieje: \nwywiadowka"));
        // A failed reload leaves the earlier object list in place.
        EXPECT_EQ(items(e.VariableComboBox), objects);
        chooseLayout(e, QStringLiteral("klasa1_3a"));
        // Switching to a table that exists adds no further message.
        EXPECT_EQ(dialogs.messages.size(), 1);
    });
}

// The manual tells the user to leave the emblem or the seal out by giving its box no width in
// "Formatowanie zaawansowane": the printed page is then the page without that row at all.
TEST_F(CalibrationEditorTest, AnEmblemOrSealWhoseBoxHasNoWidthIsLeftOutOfThePrint) {
    forms::DocumentForm& certificate = windows->forms().form(forms::FormId::Klasa1a);
    // Renders page 1 of the Klasa1a form in print mode and returns its image; printMode is cleared
    // after each render.
    const auto printedPage1 = [&] {
        main().renderService().vFunRenderDocument(&certificate, RenderMode::Print, 4, 3);
        main().renderContext.printMode = false;
        return main().renderContext.pageMetafile[0].toImage(1.0);
    };
    const QString layout = QStringLiteral("klasa1_3a");
    const QStringList marks = {QStringLiteral("GRAFIKA: ORZELEK"),
                               QStringLiteral("GRAFIKA: PIECZATKA")};
    printNoDotsCheckBox(main())->setChecked(false);
    const QImage withMarks = printedPage1();

    inEditor(true, [&](TFKalibracja& e) {
        chooseLayout(e, layout);
        for (const QString& mark : marks) {
            chooseObject(e, mark);
            // Equal x1 and x2 give the box no width.
            e.X2Edit->setText(e.X1Edit->text());
            e.SaveButton->click();
        }
    });
    ASSERT_FALSE(printNoDotsCheckBox(main())->isChecked()); // the table above is printed
    const QImage emptied = printedPage1();

    {
        sql::Db db(calibPath);
        // The same marks removed from the layout outright, as the page to compare against.
        db.execDML(QStringLiteral("DELETE FROM klasa1_3a WHERE name LIKE 'GRAFIKA: %'"));
    }
    const QImage without = printedPage1();
    // The marks do print when present, so the equality below is not the chance of two empty
    // images.
    EXPECT_NE(withMarks, without);
    // A zero-width mark prints exactly as a missing one does.
    EXPECT_EQ(emptied, without);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messageTexts().join('|').toStdString();
}

// The student-data dialog adds one student; its grade list then gets its own class.
class StudentCalibrationTest : public CalibrationEditorTest {
protected:
    // A student added through the student dialog and given class "3 TI" in the grade list. This
    // lets the editor's sample texts be told apart from the student's own values.
    StudentCalibrationTest() {
        dialogs.modalHandlers.push_back(newStudent(QStringLiteral("Nowak"), QStringLiteral("Anna"),
                                                   QStringLiteral("kobieta"),
                                                   QStringLiteral("90010112345")));
        main().DodajUczniaToolButtonClick();
        editGradeList(
            [](forms::DocumentForm& form) { form.setText(kClass, QStringLiteral("3 TI")); });
    }

    // The named document under the one student's tree node.
    QTreeWidgetItem* documentNode(const QString& label) {
        return test::documentNode(treeView(main())->topLevelItem(0), label);
    }
    void click(QTreeWidgetItem* node) {
        // Selects the node, then calls the tree's click handler, as a user's click does.
        treeView(main())->setCurrentItem(node);
        main().TreeViewClick();
    }
    // Selects the grade list, opens it with the edit command, runs body and presses OK.
    void editGradeList(const std::function<void(forms::DocumentForm&)>& body) {
        click(documentNode(QStringLiteral("wywiadówka")));
        dialogs.answers.push_back(MsgResult::No); // no school-data template now
        dialogs.modalHandlers.push_back([body](QDialog& d) {
            auto& form = dynamic_cast<forms::DocumentForm&>(d);
            body(form);
            form.OKButtonClick();
            return form.result();
        });
        main().EdytujSwiadectwoToolButtonClick();
    }
    forms::DocumentForm& gradeList() { return windows->forms().form(forms::FormId::Wywiadowka); }

    // The grade list's class field.
    static constexpr QStringView kClass = u"ZMIENNA_Klasa_DATA_EDIT";
};

// The editor fills the forms with sample texts and draws pages; this test checks what remains once
// it closes.
TEST_F(StudentCalibrationTest, ClosingLeavesBlankPagesNoFlagARebuiltTreeAndTheStudentsOwnValues) {
    // The student chosen, no document: nothing is drawn when the choice comes back.
    click(treeView(main())->topLevelItem(0));
    QImage page3;
    QString sample;
    inEditor(false, [&](TFKalibracja& e) {
        // Read while the editor is open, when the grade list holds the editor's sample text.
        sample = gradeList().text(kClass);
        // The chosen object is outlined on its page, drawn from the sample texts.
        chooseLayout(e, QStringLiteral("klasa1_3a"));
        // Choosing a layout draws page 1 with something on it.
        EXPECT_FALSE(main().renderContext.pageMetafile[0].ops().isEmpty());
        page3 = main().renderContext.view->pageImage(2).copy();
    });
    // The sample is neither the student's class nor empty.
    EXPECT_NE(sample, QStringLiteral("3 TI"));
    EXPECT_FALSE(sample.isEmpty());
    // Closing the editor clears the formatting flag.
    EXPECT_FALSE(main().renderContext.formatting);

    // Pages 1 and 2 blank (white inside a thin black frame), page 3 as the editor left it.
    for (int index : {0, 1}) {
        const QImage& image = main().renderContext.view->pageImage(index);
        ASSERT_FALSE(image.isNull());
        // A white centre and a black left edge: an empty page inside its frame.
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(0, image.height() / 2), QColor(Qt::black));
    }
    // Page 3 is left as the editor drew it.
    EXPECT_EQ(main().renderContext.view->pageImage(2), page3);
    EXPECT_EQ(treeView(main())->topLevelItemCount(), 1);
    // The tree is rebuilt with the student's node as the only selection.
    EXPECT_EQ(treeView(main())->selectedItems(),
              QList<QTreeWidgetItem*>{treeView(main())->topLevelItem(0)});

    // The forms hold the student again, not the samples.
    EXPECT_EQ(gradeList().text(kClass), QStringLiteral("3 TI"));

    // Editing and saving after the editor stores the student's own values.
    editGradeList([](forms::DocumentForm& form) {
        EXPECT_EQ(form.text(kClass), QStringLiteral("3 TI"));
        form.setText(u"ZMIENNA_RokSzkolny1_DATA_EDIT", QStringLiteral("2026"));
    });
    // Loading the student from the store shows that both values were saved, not only kept in the
    // form.
    ASSERT_TRUE(windows->loadStudent(QStringLiteral("PESEL90010112345")));
    EXPECT_EQ(gradeList().text(kClass), QStringLiteral("3 TI"));
    EXPECT_EQ(gradeList().text(u"ZMIENNA_RokSzkolny1_DATA_EDIT"), QStringLiteral("2026"));
}

TEST_F(StudentCalibrationTest, AWrittenStepMovesTheObjectInTheNextPrint) {
    const QString name = QStringLiteral("ZMIENNA_Klasa_DATA_EDIT");
    // Prints page 1 of the grade list and returns where the text "3 TI" starts, or nullopt when
    // that text is not printed.
    const auto printedAt = [&]() -> std::optional<QPointF> {
        click(documentNode(QStringLiteral("wywiadówka")));
        main().renderService().vFunRenderDocument(&gradeList(), RenderMode::Print, 8, 1);
        main().renderContext.printMode = false;
        for (const render::DrawOp& op : main().renderContext.pageMetafile[0].ops())
            if (op.kind == render::OpKind::Text && op.text == QStringLiteral("3 TI"))
                return op.origin;
        return std::nullopt;
    };
    const std::optional<QPointF> before = printedAt();
    ASSERT_TRUE(before);
    inEditor(false, [&](TFKalibracja& e) {
        chooseLayout(e, QStringLiteral("wywiadowka"));
        chooseObject(e, name);
        e.X1Edit->setFocus();
        // Two down presses in X1, each written to the file at once.
        pressKey(e.X1Edit, Qt::Key_Down);
        pressKey(e.X1Edit, Qt::Key_Down);
    });
    const std::optional<QPointF> after = printedAt();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->x(), before->x());
    // Two one-pixel steps down move the printed text two units down and not across.
    EXPECT_EQ(after->y(), before->y() + 2);
}

} // namespace
} // namespace morv::test
