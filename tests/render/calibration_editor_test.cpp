// The calibration editor alone, with the renderer, its preview on the forms and the per-user
// calibration file: the object lists of its two modes, the arrow keys and buttons, what
// "Zastosuj" writes, the restore, bad files and bad input, and what a written row changes in
// the next print.
#include "datagen.h"
#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "platform/file_ops.h"
#include "render/calibration_editor.h"
#include "render/calibration_preview.h"
#include "render/render_document.h"
#include "store/calib_store.h"
#include "store/installed_files.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "support/calibration_steps.h"
#include "support/key_press.h"
#include "support/recording_preview.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace morv::test {
namespace {

using render::TFKalibracja;

class CalibrationEditorTest : public ::testing::Test {
protected:
    CalibrationEditorTest() {
        ErrorStream es;
        EXPECT_TRUE(bFunCheckDirFiles(es)) << es.text().toStdString();
        calibPath = strFunGetCalibFilePath(es, false);
        installedPath = strFunGetCalibFilePath(es, true);
        ctx.view = &view;
        render::vFunGraphicCreatePages(ctx);
        ctx.selectedName = [this] { return editor.VariableComboBox->currentText(); };
    }
    ~CalibrationEditorTest() override { fileops::setFaultHook({}); }

    // Shows the editor as its menu commands do, in one mode, runs body in it and closes it
    // with "Zamknij".
    void inEditor(bool allObjects, const std::function<void(TFKalibracja&)>& body) {
        editor.bAllObjects = allObjects;
        ctx.formatting = true;
        editor.show(); // its FormShow
        body(editor);
        editor.CloseButtonClick();
        ctx.formatting = false;
    }

    void addTable(const QString& name, const CalibList& rows) {
        addCalibTable(calibPath, name, rows);
    }
    CalibList table(const QString& name) { return calibTable(calibPath, name); }

    TempEnv env{true};
    ScriptedDialogs dialogs;
    QString calibPath;
    QString installedPath;
    ErrorStream errors;
    render::RenderContext ctx{errors};
    RecordingPreview view;
    CalibList drawnRows; // the rows of the layout the preview drew last
    forms::FormRegistry forms;
    render::CalibrationPreview preview{
        forms,
        [this](forms::DocumentForm& form, int renderType, int pages) {
            render::vFunRenderDocument(ctx, drawnRows, &form, RenderMode::Preview, renderType,
                                       pages);
        },
        [this](bool checked) { ctx.options.noDots = checked; }};
    TFKalibracja editor{ctx, preview, {}};
};

const CalibList kThreeRows = {
    calibRow("GRAFIKA: ORZELEK", 10, 10, 90, 90),
    calibRow("STALY_DoKlasy_STR1_DATA_LABEL", 10, 100, 200, 120),
    calibRow("ZMIENNA_Klasa_STR1_DATA_EDIT", 100, 200, 300, 220),
};

// A chosen row between two others, with a value of its own in every column (justified, bold
// and strike-out on), so that a change of any column or row shows in the stored table.
CalibList chosenBetweenTwo() {
    CalibEntry middle = calibRow("ZMIENNA_B_STR1_DATA_EDIT", 101, 202, 303, 404, 11, 3);
    middle.font_style_bold = 1;
    middle.font_style_strike = 1;
    return {
        calibRow("ZMIENNA_A_STR1_DATA_EDIT", 11, 22, 33, 44, 9, 1),
        middle,
        calibRow("ZMIENNA_C_STR1_DATA_EDIT", 111, 222, 333, 444, 13, 2),
    };
}

TEST_F(CalibrationEditorTest, ListsTheLayoutsAndTheObjectsOfEachMode) {
    addTable(QStringLiteral("proba"), kThreeRows);
    inEditor(false, [&](TFKalibracja& e) {
        // The tables of the documents in the student tree first, in the catalogue's order,
        // each before its dotless twin; then the file's others in its order. The first one is
        // chosen and shown.
        const QStringList layouts = comboItems(e.TypRovedovuraComboBox);
        const QStringList current = {
            "klasa1_3a",       "klasa1_3a_bk", "klasa1_3a_wyr",  "klasa1_3a_wyr_bk", "konieca",
            "konieca_bk",      "konieca_wyr",  "konieca_wyr_bk", "wywiadowka",       "arkusz_str1b",
            "arkusz_str2b_4b", "arkusz_str5b", "arkusz_str8b"};
        EXPECT_EQ(layouts.mid(0, current.size()), current);
        QStringList fileTables;
        ASSERT_TRUE(bFunCalibLoadCertList(errors, fileTables));
        QStringList others = fileTables;
        others.removeIf([&](const QString& t) { return current.contains(t); });
        EXPECT_EQ(layouts.mid(current.size()), others);
        EXPECT_EQ(others.first(), QStringLiteral("klasa1_3"));
        EXPECT_EQ(layouts.last(), QStringLiteral("proba"));
        EXPECT_EQ(e.TypRovedovuraComboBox->currentIndex(), 0);
        EXPECT_EQ(e.TypRovedovuraComboBox->currentText(), QStringLiteral("klasa1_3a"));
        EXPECT_TRUE(e.VariableComboBox->currentText().contains(QLatin1String("ZMIENNA")));
        EXPECT_EQ(e.FontsNameComboBox->count(), QFontDatabase::families().size());

        chooseLayout(e, QStringLiteral("proba"));
        EXPECT_EQ(comboItems(e.VariableComboBox), QStringList{"ZMIENNA_Klasa_STR1_DATA_EDIT"});
        EXPECT_EQ(shownBox(e), QStringList({"100", "200", "300", "220"}));
    });
    inEditor(true, [&](TFKalibracja& e) {
        chooseLayout(e, QStringLiteral("proba"));
        EXPECT_EQ(comboItems(e.VariableComboBox),
                  QStringList({"GRAFIKA: ORZELEK", "STALY_DoKlasy_STR1_DATA_LABEL",
                               "ZMIENNA_Klasa_STR1_DATA_EDIT"}));
        EXPECT_EQ(shownBox(e), QStringList({"10", "10", "90", "90"}));
    });
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
}

TEST_F(CalibrationEditorTest, ArrowKeysWriteEachStepButtonsOnlyTheEdits) {
    addTable(QStringLiteral("proba"), kThreeRows);
    inEditor(true, [&](TFKalibracja& e) {
        chooseLayout(e, QStringLiteral("proba"));
        chooseObject(e, QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT"));
        e.X1Edit->setFocus();
        for (int i = 0; i < 3; ++i)
            pressKey(e.X1Edit, Qt::Key_Right);
        // Exactly that row changed, by three pixels to the right.
        CalibList expected = kThreeRows;
        expected[2].x1 = 103;
        expected[2].x2 = 303;
        EXPECT_EQ(table(QStringLiteral("proba")), expected);
        EXPECT_EQ(shownBox(e), QStringList({"103", "200", "303", "220"}));
        EXPECT_EQ(e.focusWidget(), e.X1Edit);

        // A key that is no arrow writes nothing.
        pressKey(e.X1Edit, Qt::Key_Home);
        EXPECT_EQ(table(QStringLiteral("proba")), expected);

        // The buttons move the box in the edits only, until "Zastosuj".
        for (int i = 0; i < 3; ++i)
            e.RightSpeedButton->click();
        e.DownSpeedButton->click();
        EXPECT_EQ(shownBox(e), QStringList({"106", "201", "306", "221"}));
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
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
}

// Typed as the user types: the field's text selected, then one key per character.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &release);
    }
}

// The ways the user leaves the object shown: closing the editor three ways, or choosing the
// object or the layout above it in its list.
struct WayOut {
    const char* name;
    std::function<void(TFKalibracja&)> leave;
    bool closes;
};
const WayOut kWaysOut[] = {
    {"Zamknij", [](TFKalibracja& e) { e.CloseButton->click(); }, true},
    {"Escape", [](TFKalibracja& e) { pressKey(e.X1Edit, Qt::Key_Escape); }, true},
    {"window closed", [](TFKalibracja& e) { e.close(); }, true},
    {"another object", [](TFKalibracja& e) { pressKey(e.VariableComboBox, Qt::Key_Up); }, false},
    {"another layout", [](TFKalibracja& e) { pressKey(e.TypRovedovuraComboBox, Qt::Key_Up); },
     false},
};

// Whatever the controls hold that is not applied, every way of leaving the object asks the
// one question, with the editor's caption and Cancel for Enter: Yes writes the row as shown,
// No drops it, Cancel stays on the object with the changes still shown (a "Zastosuj" then
// writes them); with nothing changed nothing is asked. Every way is answered each way for one
// change; every change is answered Yes on closing and on choosing another object. The chosen
// row stands between two others and holds a value of its own in every column (justified,
// bold and strike-out on), so that each change is a change.
TEST_F(CalibrationEditorTest, EveryWayOfLeavingAnObjectAsksBeforeDroppingAnyChangeNotApplied) {
    const QString layout = QStringLiteral("proba");
    const CalibList rows = chosenBetweenTwo();
    const QString chosen = rows[1].name;
    const QString typedFont = QStringLiteral("Kweron Szkolna");
    struct Change {
        const char* name;
        std::function<void(TFKalibracja&)> act;
        std::function<void(CalibEntry&)> change; // none: nothing changed
    };
    const Change nothing = {"nothing", [](TFKalibracja&) {}, {}};
    const Change changes[] = {
        {"box moved",
         [](TFKalibracja& e) {
             e.RightSpeedButton->click();
             e.DownSpeedButton->click();
         },
         [](CalibEntry& r) {
             ++r.x1, ++r.x2;
             ++r.y1, ++r.y2;
         }},
        {"box widened", [](TFKalibracja& e) { typeInto(e.X2Edit, QStringLiteral("310")); },
         [](CalibEntry& r) { r.x2 = 310; }},
        {"font size", [](TFKalibracja& e) { e.UpFontSizeSpeedButton->click(); },
         [](CalibEntry& r) { ++r.font_size; }},
        {"font name",
         [&](TFKalibracja& e) { typeInto(e.FontsNameComboBox->lineEdit(), typedFont); },
         [&](CalibEntry& r) { r.font_name = typedFont; }},
        {"alignment", [](TFKalibracja& e) { e.AdjustmentComboBox->setCurrentIndex(0); },
         [](CalibEntry& r) { r.font_align = 0; }},
        {"bold off", [](TFKalibracja& e) { e.PogrubienieCheckBox->click(); },
         [](CalibEntry& r) { r.font_style_bold = 0; }},
        {"italic on", [](TFKalibracja& e) { e.KursywaCheckBox->click(); },
         [](CalibEntry& r) { r.font_style_italic = 1; }},
        {"underline on", [](TFKalibracja& e) { e.PodkreslenieCheckBox->click(); },
         [](CalibEntry& r) { r.font_style_underline = 1; }},
        {"strike-out off", [](TFKalibracja& e) { e.PrzekreslenieCheckBox->click(); },
         [](CalibEntry& r) { r.font_style_strike = 0; }},
    };
    const Change& bold = changes[5];
    const WayOut& zamknij = kWaysOut[0];
    const WayOut& otherObject = kWaysOut[3];
    struct Case {
        const Change& change;
        const WayOut& way;
        MsgResult answer;
    };
    std::vector<Case> cases;
    for (const WayOut& way : kWaysOut) {
        cases.push_back({nothing, way, MsgResult::Yes}); // not asked
        for (const MsgResult answer : {MsgResult::Yes, MsgResult::No, MsgResult::Cancel})
            cases.push_back({bold, way, answer});
    }
    for (const Change& change : changes)
        for (const WayOut* way : {&zamknij, &otherObject})
            cases.push_back({change, *way, MsgResult::Yes});

    const QString question = QStringLiteral("Zmiany obiektu \"%1\" nie zostały zastosowane."
                                            "\n\nCzy chcesz je zastosować ?")
                                 .arg(chosen);
    editor.setWindowTitle(QStringLiteral("Formatowanie podstawowe"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.change.name) + ", " + c.way.name + ", answer " +
                     std::to_string(int(c.answer)));
        {
            sql::Db db(calibPath);
            db.execDML(QStringLiteral("DROP TABLE IF EXISTS proba"));
        }
        addTable(layout, rows);
        dialogs.messages.clear();
        editor.show();
        chooseLayout(editor, layout);
        chooseObject(editor, chosen);
        const QString layoutAbove = editor.TypRovedovuraComboBox->itemText(
            editor.TypRovedovuraComboBox->currentIndex() - 1);

        c.change.act(editor);
        const bool asked = bool(c.change.change);
        if (asked)
            dialogs.answers.push_back(c.answer);
        c.way.leave(editor);

        CalibList changed = rows;
        if (asked)
            c.change.change(changed[1]);
        if (asked) {
            ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('|').toStdString();
            EXPECT_EQ(dialogs.messages[0].text, question);
            EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Formatowanie podstawowe"));
            EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::YesNoCancel);
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty())
                << dialogs.messageTexts().join('|').toStdString();
        }
        const bool stays = asked && c.answer == MsgResult::Cancel;
        EXPECT_EQ(table(layout), asked && c.answer == MsgResult::Yes ? changed : rows);
        EXPECT_EQ(editor.isVisible(), stays || !c.way.closes);
        if (stays) {
            // Back on the object shown, its changes still on screen.
            EXPECT_EQ(editor.TypRovedovuraComboBox->currentText(), layout);
            EXPECT_EQ(editor.VariableComboBox->currentText(), chosen);
            editor.SaveButton->click();
            EXPECT_EQ(table(layout), changed);
        } else if (&c.way == &otherObject) {
            EXPECT_EQ(editor.VariableComboBox->currentText(), rows[0].name);
            EXPECT_EQ(shownBox(editor), QStringList({"11", "22", "33", "44"}));
        } else if (!c.way.closes) {
            EXPECT_EQ(editor.TypRovedovuraComboBox->currentText(), layoutAbove);
        }
        if (editor.isVisible()) {
            dialogs.messages.clear();
            editor.CloseButton->click(); // nothing left to apply: nothing asked
            EXPECT_TRUE(dialogs.messages.isEmpty())
                << dialogs.messageTexts().join('|').toStdString();
            EXPECT_FALSE(editor.isVisible());
        }
    }
}

// "Yes" with a change that cannot be written keeps the object shown, with the editor open: the
// user asked for the change to be kept, and it was not.
TEST_F(CalibrationEditorTest, YesWithAChangeThatCannotBeWrittenStaysOnTheObject) {
    const QString layout = QStringLiteral("proba");
    const QString chosen = QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT");
    for (const WayOut& way : kWaysOut) {
        SCOPED_TRACE(way.name);
        {
            sql::Db db(calibPath);
            db.execDML(QStringLiteral("DROP TABLE IF EXISTS proba"));
        }
        addTable(layout, kThreeRows);
        dialogs.messages.clear();
        editor.bAllObjects = true;
        editor.show();
        chooseLayout(editor, layout);
        chooseObject(editor, chosen);
        editor.RightSpeedButton->click();
        editor.X2Edit->setText(QStringLiteral("x"));
        dialogs.answers.push_back(MsgResult::Yes);
        way.leave(editor);
        ASSERT_EQ(dialogs.messages.size(), 2);
        EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("nie jest liczbą całkowitą")));
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.TypRovedovuraComboBox->currentText(), layout);
        EXPECT_EQ(editor.VariableComboBox->currentText(), chosen);
        EXPECT_EQ(editor.X2Edit->text(), QStringLiteral("x"));
        EXPECT_EQ(table(layout), kThreeRows);
        dialogs.answers.push_back(MsgResult::No);
        editor.CloseButton->click();
        EXPECT_FALSE(editor.isVisible());
    }
}

TEST_F(CalibrationEditorTest, StoresSizeAlignmentAndStylesAsShownAndEveryRowOfADuplicatedName) {
    CalibList rows = {
        calibRow("ZMIENNA_A_DATA_EDIT", 1, 2, 3, 4, 1, 7),
        calibRow("ZMIENNA_B_DATA_EDIT", 5, 6, 7, 8),
        calibRow("ZMIENNA_B_DATA_EDIT", 50, 60, 70, 80),
    };
    addTable(QStringLiteral("proba"), rows);
    inEditor(false, [&](TFKalibracja& e) {
        chooseLayout(e, QStringLiteral("proba"));
        chooseObject(e, QStringLiteral("ZMIENNA_A_DATA_EDIT"));
        EXPECT_EQ(e.AdjustmentComboBox->currentIndex(), -1); // 7 is no alignment
        EXPECT_EQ(e.FontSizeEdit->text(), QStringLiteral("1"));
        e.DownFontSizeSpeedButton->click();
        EXPECT_EQ(e.FontSizeEdit->text(), QStringLiteral("0"));
        e.DownFontSizeSpeedButton->click();
        EXPECT_EQ(e.FontSizeEdit->text(), QStringLiteral("-1"));
        e.KursywaCheckBox->setChecked(true);
        e.SaveButtonClick();
        CalibList expected = rows;
        expected[0].font_size = -1;
        expected[0].font_align = -1;
        expected[0].font_style_italic = 1;
        EXPECT_EQ(table(QStringLiteral("proba")), expected);

        // A name twice: its first row is shown, and both rows take what is applied.
        chooseObject(e, QStringLiteral("ZMIENNA_B_DATA_EDIT"));
        EXPECT_EQ(shownBox(e), QStringList({"5", "6", "7", "8"}));
        e.AdjustmentComboBox->setCurrentIndex(2);
        e.X2Edit->setText(QStringLiteral("9"));
        e.SaveButtonClick();
        for (int i : {1, 2}) {
            expected[i] = rows[1];
            expected[i].x2 = 9;
            expected[i].font_align = 2;
        }
        EXPECT_EQ(table(QStringLiteral("proba")), expected);
    });
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
}

// Every button, arrow key and field of the editor, each from the same table: it changes
// exactly its own column of the chosen row, by exactly its step, and nothing else; the arrow
// keys in "X1" write at once, everything else only with "Zastosuj". The chosen row stands
// between two others, every column holds a value of its own (a justified text, strike-out on
// and underline off), so a step in the wrong direction or column, a flag written into its
// neighbour's column or an alignment shown wrongly all change the stored table.
TEST_F(CalibrationEditorTest, EachControlChangesOnlyItsOwnColumnOfItsOwnRowByItsStep) {
    const QString layout = QStringLiteral("proba");
    const CalibList rows = chosenBetweenTwo();
    const QString chosen = rows[1].name;
    const QString typedFont = QStringLiteral("Kweron Szkolna");

    const auto arrowInX1 = [](int key) {
        return [key](TFKalibracja& e) {
            e.X1Edit->setFocus();
            pressKey(e.X1Edit, key);
        };
    };
    using Act = std::function<void(TFKalibracja&)>;
    using Change = std::function<void(CalibEntry&)>;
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
                sql::Db db(calibPath);
                db.execDML(QStringLiteral("DROP TABLE proba"));
            }
            addTable(layout, rows);
            ASSERT_TRUE(e.bFunCalibLoadCurrentType());
            chooseObject(e, chosen);

            c.act(e);
            if (!c.writesAtOnce) {
                EXPECT_EQ(table(layout), rows) << "written before \"Zastosuj\"";
                e.SaveButton->click();
            }
            CalibList expected = rows;
            c.change(expected[1]);
            EXPECT_EQ(table(layout), expected);
        }
    });
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
}

TEST_F(CalibrationEditorTest, BadInputIsRefusedWithItsReasonAndWritesNothing) {
    addTable(QStringLiteral("proba"), kThreeRows);
    addTable(QStringLiteral("bez_zmiennych"), {kThreeRows[0], kThreeRows[1]});
    inEditor(false, [&](TFKalibracja& e) {
        chooseLayout(e, QStringLiteral("proba"));
        const CalibList before = table(QStringLiteral("proba"));

        struct Case {
            QLineEdit* edit;
            const char* text;
        };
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
        EXPECT_EQ(table(QStringLiteral("proba")).last().font_name, QString(99, QLatin1Char('F')));

        // No variables: the list is empty and "Zastosuj" finds no row of the empty name.
        dialogs.messages.clear();
        chooseLayout(e, QStringLiteral("bez_zmiennych"));
        EXPECT_EQ(e.VariableComboBox->count(), 0);
        const QStringList shown = shownBox(e);
        e.SaveButtonClick();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(
            QStringLiteral("Błąd podczas próby zapisania danych kalibracji.\n\n")));
        EXPECT_EQ(shownBox(e), shown);
    });
}

TEST_F(CalibrationEditorTest, RestorePutsTheInstalledFileBackOnlyOnYesAndShowsAFailure) {
    inEditor(true, [&](TFKalibracja& e) {
        chooseLayout(e, QStringLiteral("klasa1_3a"));
        e.X1Edit->setFocus();
        pressKey(e.X1Edit, Qt::Key_Down);
        const QByteArray changed = readFile(calibPath);
        ASSERT_NE(changed, readFile(installedPath));
        const QStringList moved = shownBox(e);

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
            return QByteArray(step) == "rename" ? EACCES : 0;
        });
        dialogs.answers.push_back(MsgResult::Yes);
        e.PrzywrocUstawieniaButtonClick();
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
        EXPECT_EQ(readFile(calibPath), readFile(installedPath));
        // The layout is read again: the object shows its installed box.
        EXPECT_EQ(e.TypRovedovuraComboBox->currentText(), QStringLiteral("klasa1_3a"));
        EXPECT_NE(shownBox(e), moved);
    });
}

TEST_F(CalibrationEditorTest, AMissingForeignOrIncompleteFileIsReportedAndTheDialogStaysUsable) {
    const QString loadError =
        QStringLiteral("Błąd podczas próby wczytania zmiennych kalibracji.\n\n");
    // Missing: no layouts, the store's reason, and no file is created.
    ASSERT_EQ(fileops::removeFile(calibPath), 0);
    inEditor(false, [&](TFKalibracja& e) {
        EXPECT_EQ(e.TypRovedovuraComboBox->count(), 0);
        ASSERT_FALSE(dialogs.messages.isEmpty());
        EXPECT_TRUE(dialogs.messages.last().text.startsWith(loadError + "Plik nie istnieje"))
            << dialogs.messages.last().text.toStdString();
        e.RightSpeedButton->click();
        EXPECT_EQ(e.X1Edit->text(), QStringLiteral("1"));
    });
    EXPECT_FALSE(fileops::fileExists(calibPath));

    // Not a database.
    dialogs.messages.clear();
    writeFile(calibPath, QByteArray(4096, 'x'));
    inEditor(false, [&](TFKalibracja&) {
        ASSERT_FALSE(dialogs.messages.isEmpty());
        EXPECT_TRUE(dialogs.messages.last().text.startsWith(loadError));
        EXPECT_GT(dialogs.messages.last().text.size(), loadError.size());
    });

    // A table that went away after the list was read.
    ASSERT_EQ(fileops::copyFile(installedPath, calibPath, false), 0);
    dialogs.messages.clear();
    inEditor(false, [&](TFKalibracja& e) {
        chooseLayout(e, QStringLiteral("wywiadowka"));
        const QStringList objects = comboItems(e.VariableComboBox);
        {
            sql::Db db(calibPath);
            db.execDML(QStringLiteral("DROP TABLE wywiadowka"));
        }
        e.TypRovedovuraComboBoxChange();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text,
                  loadError + QStringLiteral("Tablica nie istnieje: \nwywiadowka"));
        EXPECT_EQ(comboItems(e.VariableComboBox), objects);
        chooseLayout(e, QStringLiteral("klasa1_3a"));
        EXPECT_EQ(dialogs.messages.size(), 1);
    });
}

// The manual tells the user to leave the emblem or the seal out by giving its box no width in
// "Formatowanie zaawansowane": the printed page is then the page without that row at all.
TEST_F(CalibrationEditorTest, AnEmblemOrSealWhoseBoxHasNoWidthIsLeftOutOfThePrint) {
    // Printed from a form of its own, which the editor's sample texts never reach.
    const forms::FormRegistry printed;
    const forms::DocumentForm& certificate = printed.form(forms::FormId::Klasa1a);
    const auto printedPage1 = [&] {
        CalibList rows;
        render::vFunRenderDocument(ctx, rows, &certificate, RenderMode::Print, 4, 3);
        ctx.printMode = false;
        return ctx.pageMetafile[0].toImage(1.0);
    };
    const QString layout = QStringLiteral("klasa1_3a");
    const QStringList marks = {QStringLiteral("GRAFIKA: ORZELEK"),
                               QStringLiteral("GRAFIKA: PIECZATKA")};
    ctx.options.noDots = false;
    const QImage withMarks = printedPage1();

    inEditor(true, [&](TFKalibracja& e) {
        chooseLayout(e, layout);
        for (const QString& mark : marks) {
            chooseObject(e, mark);
            e.X2Edit->setText(e.X1Edit->text());
            e.SaveButton->click();
        }
    });
    ASSERT_FALSE(ctx.options.noDots); // the table above is printed
    const QImage emptied = printedPage1();

    {
        sql::Db db(calibPath);
        db.execDML(QStringLiteral("DELETE FROM klasa1_3a WHERE name LIKE 'GRAFIKA: %'"));
    }
    const QImage without = printedPage1();
    EXPECT_NE(withMarks, without);
    EXPECT_EQ(emptied, without);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
}

} // namespace
} // namespace morv::test
