// The calibration editor opened from its menu commands among the program's real windows: the
// caption and the objects of each mode, the state it leaves behind, that the sample texts it
// puts into the forms never reach a student's table, and that a written step reaches the next
// print of the student's document. The editor's own controls are tested in tests/render.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/student_tree_widget.h"
#include "datagen.h"
#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "forms/student_dialog.h"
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
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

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
    CalibrationEditorTest() {
        ErrorStream es;
        EXPECT_TRUE(bFunCheckDirFiles(es)) << es.text().toStdString();
        calibPath = strFunGetCalibFilePath(es, false);
        installedPath = strFunGetCalibFilePath(es, true);
        windows = std::make_unique<ProgramWindows>();
    }
    ~CalibrationEditorTest() override {
        fileops::setFaultHook({});
        main().bCloseNoAsk = true;
    }

    TFGlowna& main() { return windows->FGlowna(); }

    // Opens the editor from its menu command, runs body in it and closes it with "Zamknij".
    void inEditor(bool allObjects, const std::function<void(TFKalibracja&)>& body) {
        dialogs.modalHandlers.push_back([this, body](QDialog& d) {
            auto& editor = dynamic_cast<TFKalibracja&>(d);
            EXPECT_TRUE(main().renderContext.formatting);
            editor.show(); // its FormShow
            body(editor);
            editor.CloseButtonClick();
            return editor.result();
        });
        if (allObjects)
            main().Ustawieniaczcionki1Click();
        else
            main().Formatowaniewiadectwapodstawowe1Click();
        EXPECT_TRUE(dialogs.modalHandlers.empty());
    }

    static void choose(QComboBox* box, const QString& text) {
        const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
    }
    static void chooseLayout(TFKalibracja& e, const QString& table) {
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
        return {e.X1Edit->text(), e.Y1Edit->text(), e.X2Edit->text(), e.Y2Edit->text()};
    }

    void addTable(const QString& name, const CalibList& rows) {
        sql::Db db(calibPath);
        datagen::writeCalibrationTable(db, name, rows);
    }
    CalibList table(const QString& name) {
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

    TempEnv env{true};
    ScriptedDialogs dialogs;
    QString calibPath;
    QString installedPath;
    std::unique_ptr<ProgramWindows> windows;
};

const CalibList kThreeRows = {
    row("GRAFIKA: ORZELEK", 10, 10, 90, 90),
    row("STALY_DoKlasy_STR1_DATA_LABEL", 10, 100, 200, 120),
    row("ZMIENNA_Klasa_STR1_DATA_EDIT", 100, 200, 300, 220),
};

TEST_F(CalibrationEditorTest, EachMenuCommandOpensTheEditorInItsModeWithItsCaption) {
    addTable(QStringLiteral("proba"), kThreeRows);
    inEditor(false, [&](TFKalibracja& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Formatowanie podstawowe"));
        chooseLayout(e, QStringLiteral("proba"));
        EXPECT_EQ(items(e.VariableComboBox), QStringList{"ZMIENNA_Klasa_STR1_DATA_EDIT"});
    });
    inEditor(true, [&](TFKalibracja& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Formatowanie zaawansowane"));
        chooseLayout(e, QStringLiteral("proba"));
        EXPECT_EQ(items(e.VariableComboBox),
                  QStringList({"GRAFIKA: ORZELEK", "STALY_DoKlasy_STR1_DATA_LABEL",
                               "ZMIENNA_Klasa_STR1_DATA_EDIT"}));
    });
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messageTexts().join('|').toStdString();
}

// The student-data dialog adds one student; its grade list then gets its own class.
class StudentCalibrationTest : public CalibrationEditorTest {
protected:
    StudentCalibrationTest() {
        dialogs.modalHandlers.push_back(newStudent(QStringLiteral("Nowak"), QStringLiteral("Anna"),
                                                   QStringLiteral("kobieta"),
                                                   QStringLiteral("90010112345")));
        main().DodajUczniaToolButtonClick();
        editGradeList(
            [](forms::DocumentForm& form) { form.setText(kClass, QStringLiteral("3 TI")); });
    }

    QTreeWidgetItem* documentNode(const QString& label) {
        return test::documentNode(treeView(main())->topLevelItem(0), label);
    }
    void click(QTreeWidgetItem* node) {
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

    static constexpr QStringView kClass = u"ZMIENNA_Klasa_DATA_EDIT";
};

TEST_F(StudentCalibrationTest, ClosingLeavesBlankPagesNoFlagARebuiltTreeAndTheStudentsOwnValues) {
    // The student chosen, no document: nothing is drawn when the choice comes back.
    click(treeView(main())->topLevelItem(0));
    QImage page3;
    QString sample;
    inEditor(false, [&](TFKalibracja& e) {
        sample = gradeList().text(kClass);
        // The chosen object is outlined on its page, drawn from the sample texts.
        chooseLayout(e, QStringLiteral("klasa1_3a"));
        EXPECT_FALSE(main().renderContext.pageMetafile[0].ops().isEmpty());
        page3 = main().renderContext.view->pageImage(2).copy();
    });
    EXPECT_NE(sample, QStringLiteral("3 TI"));
    EXPECT_FALSE(sample.isEmpty());
    EXPECT_FALSE(main().renderContext.formatting);

    // Pages 1 and 2 blank (white inside a thin black frame), page 3 as the editor left it.
    for (int index : {0, 1}) {
        const QImage& image = main().renderContext.view->pageImage(index);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(0, image.height() / 2), QColor(Qt::black));
    }
    EXPECT_EQ(main().renderContext.view->pageImage(2), page3);
    EXPECT_EQ(treeView(main())->topLevelItemCount(), 1);
    EXPECT_EQ(treeView(main())->selectedItems(),
              QList<QTreeWidgetItem*>{treeView(main())->topLevelItem(0)});

    // The forms hold the student again, not the samples.
    EXPECT_EQ(gradeList().text(kClass), QStringLiteral("3 TI"));

    // Editing and saving after the editor stores the student's own values.
    editGradeList([](forms::DocumentForm& form) {
        EXPECT_EQ(form.text(kClass), QStringLiteral("3 TI"));
        form.setText(u"ZMIENNA_RokSzkolny1_DATA_EDIT", QStringLiteral("2026"));
    });
    ASSERT_TRUE(windows->loadStudent(QStringLiteral("PESEL90010112345")));
    EXPECT_EQ(gradeList().text(kClass), QStringLiteral("3 TI"));
    EXPECT_EQ(gradeList().text(u"ZMIENNA_RokSzkolny1_DATA_EDIT"), QStringLiteral("2026"));
}

TEST_F(StudentCalibrationTest, AWrittenStepMovesTheObjectInTheNextPrint) {
    const QString name = QStringLiteral("ZMIENNA_Klasa_DATA_EDIT");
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
        pressKey(e.X1Edit, Qt::Key_Down);
        pressKey(e.X1Edit, Qt::Key_Down);
    });
    const std::optional<QPointF> after = printedAt();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->x(), before->x());
    EXPECT_EQ(after->y(), before->y() + 2);
}

} // namespace
} // namespace morv::test
