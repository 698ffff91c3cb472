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
#include "store/calib_import.h"
#include "store/calib_store.h"
#include "store/installed_files.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "student_steps.h"
#include "support/calibration_steps.h"
#include "support/key_press.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>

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

    void addTable(const QString& name, const CalibList& rows) {
        addCalibTable(calibPath, name, rows);
    }
    CalibList table(const QString& name) { return calibTable(calibPath, name); }

    TempEnv env{true};
    ScriptedDialogs dialogs;
    QString calibPath;
    QString installedPath;
    std::unique_ptr<ProgramWindows> windows;
};

const CalibList kThreeRows = {
    calibRow("GRAFIKA: ORZELEK", 10, 10, 90, 90),
    calibRow("STALY_DoKlasy_STR1_DATA_LABEL", 10, 100, 200, 120),
    calibRow("ZMIENNA_Klasa_STR1_DATA_EDIT", 100, 200, 300, 220),
};

TEST_F(CalibrationEditorTest, EachMenuCommandOpensTheEditorInItsModeWithItsCaption) {
    addTable(QStringLiteral("proba"), kThreeRows);
    inEditor(false, [&](TFKalibracja& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Formatowanie podstawowe"));
        chooseLayout(e, QStringLiteral("proba"));
        EXPECT_EQ(comboItems(e.VariableComboBox), QStringList{"ZMIENNA_Klasa_STR1_DATA_EDIT"});
    });
    inEditor(true, [&](TFKalibracja& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Formatowanie zaawansowane"));
        chooseLayout(e, QStringLiteral("proba"));
        EXPECT_EQ(comboItems(e.VariableComboBox),
                  QStringList({"GRAFIKA: ORZELEK", "STALY_DoKlasy_STR1_DATA_LABEL",
                               "ZMIENNA_Klasa_STR1_DATA_EDIT"}));
    });
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
}

// "Importuj ustawienia kalibracji" through its menu item on the real main window.
class CalibrationImportTest : public CalibrationEditorTest {
protected:
    void trigger(const char* item) {
        QAction* action = main().menuBar()->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
    void importFile(const QString& path) {
        dialogs.fileAnswers.push_back(path);
        trigger("Importujustawieniakalibracji1");
    }
    // A copy of the user's calibration, changed by sql (run on a connection of its own).
    QString alteredCopy(const QString& name, const QString& sql) {
        const QString path = env.path(name);
        EXPECT_EQ(fileops::copyFile(calibPath, path, false), 0);
        sql::Db db(path);
        db.execDML(sql);
        return path;
    }
    QString keptPath() const { return calibKeptBeforeImportPath(calibPath); }
};

TEST_F(CalibrationImportTest, AFileThatIsNoCalibrationIsRefusedAndTheUsersOwnStaysAsItWas) {
    // The user's own calibration, tuned: no longer the installed one.
    {
        sql::Db db(calibPath);
        db.execDML(QStringLiteral("UPDATE klasa1_3a SET x1 = x1 + 3"));
    }
    const QByteArray own = readFile(calibPath);
    ASSERT_NE(own, readFile(installedPath));

    struct Case {
        const char* what;
        std::function<QString()> make;
        const char* reason; // a part of the reason given
    };
    const Case cases[] = {
        {"a text file",
         [&] {
             writeFile(env.path("notatki.sqset"), "To jest zwykly tekst.\n");
             return env.path("notatki.sqset");
         },
         "SQLite"},
        {"an empty file",
         [&] {
             writeFile(env.path("pusty.sqset"), {});
             return env.path("pusty.sqset");
         },
         "pusty"},
        {"a document renamed",
         [&] {
             const QString path = env.path("uczniowie.sqset");
             sql::Db db(path);
             db.execDML(QStringLiteral("CREATE TABLE PESEL90010112345 (a TEXT, b TEXT, c TEXT)"));
             return path;
         },
         "Brak tablic"},
        {"a table without a column",
         [&] {
             return alteredCopy(QStringLiteral("bez_kolumny.sqset"),
                                QStringLiteral("ALTER TABLE klasa1_3a_wyr DROP COLUMN font_size"));
         },
         "klasa1_3a_wyr nie ma kolumny font_size"},
        {"a table missing",
         [&] {
             return alteredCopy(QStringLiteral("bez_tablicy.sqset"),
                                QStringLiteral("DROP TABLE klasa1_3a_wyr"));
         },
         "klasa1_3a_wyr"},
        {"a trigger",
         [&] {
             return alteredCopy(QStringLiteral("wyzwalacz.sqset"),
                                QStringLiteral("CREATE TRIGGER t AFTER UPDATE ON klasa1_3a "
                                               "BEGIN DELETE FROM klasa1_3a; END"));
         },
         "wyzwalacze"},
        {"a view",
         [&] {
             return alteredCopy(QStringLiteral("widok.sqset"),
                                QStringLiteral("CREATE VIEW v AS SELECT name FROM klasa1_3a"));
         },
         "widoki"},
        {"a FIFO",
         [&] {
             const QString path = env.path("kolejka.sqset");
             EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
             return path;
         },
         "zwykły plik"},
        {"a folder",
         [&] {
             EXPECT_TRUE(QDir().mkpath(env.path("folder.sqset")));
             return env.path("folder.sqset");
         },
         "zwykły plik"},
        {"a damaged calibration",
         [&] {
             const QString path = env.path("uszkodzony.sqset");
             QByteArray bytes = readFile(calibPath);
             for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 8192; ++i)
                 bytes[i] = char(0x5a);
             writeFile(path, bytes);
             return path;
         },
         "uszkodzony"},
        {"a calibration too large",
         [&] {
             return alteredCopy(
                 QStringLiteral("duzy.sqset"),
                 QStringLiteral("CREATE TABLE zapas (b BLOB); WITH RECURSIVE n(i) AS (SELECT 1 "
                                "UNION ALL SELECT i + 1 FROM n WHERE i < 17) INSERT INTO zapas "
                                "SELECT zeroblob(1048576) FROM n"));
         },
         "za duży"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString source = c.make();
        dialogs.messages.clear();
        importFile(source);
        ASSERT_EQ(dialogs.messages.size(), 1);
        const ShownMessage& shown = dialogs.messages[0];
        EXPECT_TRUE(shown.text.startsWith(
            QStringLiteral("Wybrany plik nie jest plikiem kalibracji:\n") + source))
            << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(QString::fromUtf8(c.reason))) << shown.text.toStdString();
        EXPECT_TRUE(
            shown.text.endsWith(QStringLiteral("Ustawienia kalibracji nie zostały zmienione.")));
        EXPECT_EQ(shown.icon, MsgIcon::Warning);
        EXPECT_EQ(readFile(calibPath), own);
        EXPECT_FALSE(fileops::pathExists(keptPath()));
    }
    // The editor still reads the user's own calibration.
    inEditor(false, [&](TFKalibracja& e) {
        EXPECT_EQ(e.TypRovedovuraComboBox->currentText(), "klasa1_3a");
    });
}

// An export imports; the calibration it replaced is kept and named, and importing that file
// undoes the import.
TEST_F(CalibrationImportTest, ARealExportImportsAndTheReplacedCalibrationIsKeptToUndoIt) {
    const QString exported = env.path("z_innego_komputera.sqset");
    {
        sql::Db db(calibPath);
        db.execDML(QStringLiteral("UPDATE wywiadowka SET y1 = y1 + 5, y2 = y2 + 5"));
    }
    dialogs.fileAnswers.push_back(exported);
    trigger("Eksportujustawieniakalibracji1");
    ASSERT_EQ(readFile(exported), readFile(calibPath));
    // The user's own calibration then goes its own way.
    {
        sql::Db db(calibPath);
        db.execDML(QStringLiteral("UPDATE klasa1_3a SET x1 = x1 - 2"));
    }
    const QByteArray own = readFile(calibPath);

    // A copy that fails after the check leaves the user's calibration whole and says why.
    fileops::setFaultHook([&](const char* step, const QString& path) {
        return QByteArray(step) == "rename" && path == calibPath ? EIO : 0;
    });
    importFile(exported);
    fileops::setFaultHook({});
    EXPECT_EQ(readFile(calibPath), own);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Atrybuty"));
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        QStringLiteral("Funkcja: ImportujPlikKalibracji()\n\nBłąd podczas próby kopiowania "
                       "pliku\nz\n") +
        exported))
        << dialogs.messages[0].text.toStdString();
    dialogs.messages.clear();

    importFile(exported);
    EXPECT_EQ(readFile(calibPath), readFile(exported));
    EXPECT_EQ(readFile(keptPath()), own);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Information);
    EXPECT_TRUE(dialogs.messages[0].text.endsWith(keptPath()))
        << dialogs.messages[0].text.toStdString();
    // The next preview reads the imported rows.
    EXPECT_EQ(table(QStringLiteral("wywiadowka")),
              calibTable(exported, QStringLiteral("wywiadowka")));

    // Importing the kept file brings the user's own calibration back.
    const QString undo = env.path("cofnij.sqset");
    ASSERT_EQ(fileops::copyFile(keptPath(), undo, false), 0);
    importFile(undo);
    EXPECT_EQ(readFile(calibPath), own);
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
