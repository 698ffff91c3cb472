// One working session with the program's real windows, its installed data and its real
// renderer and print job: start, add a student, fill a certificate through the edit command,
// save the document under a new name, open it again, preview the certificate and print it
// into PDF files that are then read back.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/startup.h"
#include "app/student_tree_widget.h"
#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "forms/student_dialog.h"
#include "helpers/pdf_words.h"
#include "main_window_widgets.h"
#include "platform/file_ops.h"
#include "print/print_dialog.h"
#include "print/print_job.h"
#include "print/print_length.h"
#include "render/calibration_editor.h"
#include "student_steps.h"
#include "support/pdf_printer.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace morv::test {
namespace {

bool pageShows(const render::PagePicture& page, const QString& text) {
    for (const render::DrawOp& op : page.ops())
        if (op.kind == render::OpKind::Text && op.text == text)
            return true;
    return false;
}

TEST(EndToEnd, AStudentsCertificateIsFilledSavedReopenedPreviewedAndPrinted) {
    if (!pdfReadersInstalled())
        GTEST_SKIP() << "poppler-utils not installed: the printed PDF cannot be read back";
    TempEnv env{true};
    ScriptedDialogs dialogs;
    const QString printed = env.path(QStringLiteral("wydruki"));
    ASSERT_TRUE(QDir().mkpath(printed));
    ProgramWindows windows(std::make_unique<PdfPrinter>(printed));
    TFGlowna& main = windows.FGlowna();
    vFunStartupInit(main);
    ASSERT_FALSE(main.bCloseNoAsk);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // A new student through the student-data dialog.
    dialogs.modalHandlers.push_back(newStudent(QStringLiteral("Wiśniewska"),
                                               QStringLiteral("Zofia"), QStringLiteral("kobieta"),
                                               QStringLiteral("08231412345")));
    main.DodajUczniaToolButtonClick();
    ASSERT_EQ(treeView(main)->topLevelItemCount(), 1);
    QTreeWidgetItem* student = treeView(main)->topLevelItem(0);
    ASSERT_EQ(student->text(0), QStringLiteral("Wiśniewska Zofia"));

    // The class I certificate through the edit command: a few fields, then OK saves.
    const QString classOne = QStringLiteral("MEN-I/27a/2 świad. klasa I");
    ASSERT_EQ(student->child(0)->text(0), classOne);
    treeView(main)->setCurrentItem(student->child(0));
    main.TreeViewClick();
    const QString kClass = QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT");
    const QString kPolish = QStringLiteral("ZMIENNA_JPolskiOcn_STR2_DATA_COMBOBOX");
    const QString kAchievement = QStringLiteral("ZMIENNA_Szczegolne1_STR3_DATA_EDIT");
    dialogs.answers.push_back(MsgResult::No); // no school-data template yet
    dialogs.modalHandlers.push_back([&](QDialog& d) {
        auto& form = dynamic_cast<forms::DocumentForm&>(d);
        EXPECT_EQ(form.objectName(), QStringLiteral("FKlasa1a"));
        form.setText(kClass, QStringLiteral("pierwszej"));
        form.setText(kPolish, QStringLiteral("bardzo dobry"));
        form.setText(kAchievement, QStringLiteral("laureatka konkursu ortograficznego"));
        form.OKButtonClick();
        return form.result();
    });
    main.EdytujSwiadectwoToolButtonClick();
    EXPECT_TRUE(dialogs.modalHandlers.empty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Szablon"));
    dialogs.messages.clear();
    ASSERT_EQ(main.strFunGetTreeSelection(TFGlowna::TreeLevel::Document), classOne);

    // Save as: a name typed without an extension gets the documents' one.
    dialogs.fileAnswers.push_back(env.path(QStringLiteral("klasa1")));
    main.Zapiszjako1Click();
    const QString document = env.path(QStringLiteral("klasa1.sqmorv"));
    ASSERT_TRUE(fileops::fileExists(document));
    EXPECT_EQ(main.session().path(), document);
    EXPECT_EQ(main.findChild<QLabel*>(QStringLiteral("StatusBar"))->text(), document);

    // New empties everything (answering No to saving loses nothing: the file holds it all);
    // Open brings it back.
    dialogs.answers.push_back(MsgResult::No);
    main.NowyPlikToolButtonClick();
    ASSERT_EQ(treeView(main)->topLevelItemCount(), 0);
    forms::DocumentForm& klasa1a = windows.forms().form(forms::FormId::Klasa1a);
    EXPECT_TRUE(klasa1a.text(kClass).isEmpty());
    dialogs.answers.push_back(MsgResult::No);
    dialogs.fileAnswers.push_back(document);
    main.OtworzPlikToolButtonClick();
    ASSERT_EQ(treeView(main)->topLevelItemCount(), 1);
    EXPECT_EQ(main.session().path(), document);

    // Choosing the certificate loads the student and previews it over the blank form.
    treeView(main)->setCurrentItem(treeView(main)->topLevelItem(0)->child(0));
    main.TreeViewClick();
    EXPECT_EQ(klasa1a.text(kClass), QStringLiteral("pierwszej"));
    EXPECT_EQ(klasa1a.text(kPolish), QStringLiteral("bardzo dobry"));
    const auto& pages = main.renderContext.pageMetafile;
    const QString fullName = klasa1a.text(QStringLiteral("ZMIENNA_ImieNazwisko_STR1_DATA_EDIT"));
    EXPECT_TRUE(fullName.contains(QStringLiteral("Wiśniewska"))) << fullName.toStdString();
    EXPECT_TRUE(pageShows(pages[0], fullName));
    EXPECT_TRUE(pageShows(pages[1], QStringLiteral("bardzo dobry")));
    EXPECT_TRUE(pageShows(pages[2], QStringLiteral("laureatka konkursu ortograficznego")));
    EXPECT_FALSE(image1(main)->grab().isNull());
    EXPECT_TRUE(pageControl(main)->isTabVisible(1));
    EXPECT_TRUE(pageControl(main)->isTabVisible(2));
    for (const ShownMessage& m : dialogs.messages) // the two questions whether to save
        EXPECT_EQ(m.text, QStringLiteral("Czy chcesz zapisać zmiany ?"));

    // Print: the print dialog prints the three pages drawn for printing, page 1 on one side
    // of the sheet and pages 2 and 3 on the other, turned by hand between the two jobs.
    int pagesToPrint = 0;
    dialogs.modalHandlers.push_back([&](QDialog& d) {
        auto& print = dynamic_cast<TFDrukuj&>(d);
        pagesToPrint = print.iPageCount;
        EXPECT_TRUE(main.renderContext.printMode);
        // The folded certificate's preset: pages 2 and 3 side by side on the second side.
        auto* presets = print.findChild<QComboBox*>(QStringLiteral("MarginesyComboBox"));
        presets->setCurrentIndex(presets->findText(kFoldedCertificatePreset));
        print.MarginesyComboBoxChange();
        print.DrukujButtonClick();
        return print.result();
    });
    dialogs.messages.clear();
    main.DrukujToolButtonClick();
    EXPECT_TRUE(dialogs.modalHandlers.empty());
    EXPECT_EQ(pagesToPrint, 3);
    EXPECT_FALSE(main.renderContext.printMode);
    for (const ShownMessage& m : dialogs.messages)
        EXPECT_EQ(m.caption, QStringLiteral("Druk")) << m.text.toStdString();

    const QString firstSide = printed + QStringLiteral("/KWERON 1.pdf");
    const QString secondSide = printed + QStringLiteral("/KWERON 2.pdf");
    ASSERT_EQ(pdfPages(firstSide), 1);
    ASSERT_EQ(pdfPages(secondSide), 1);
    const QString front = pdfText(firstSide).simplified();
    const QString back = pdfText(secondSide).simplified();
    EXPECT_TRUE(front.contains(fullName)) << front.toStdString();
    EXPECT_TRUE(front.contains(QStringLiteral("pierwszej")));
    EXPECT_TRUE(back.contains(QStringLiteral("bardzo dobry"))) << back.toStdString();
    EXPECT_TRUE(back.contains(QStringLiteral("laureatka konkursu ortograficznego")));

    main.bCloseNoAsk = true;
}

// The record sheet's class pages from the tree: each is filled through the edit command, and
// choosing it again previews the stored values on its own page; printing writes them into a PDF.
TEST(EndToEnd, EachClassPageOfAStudentIsFilledPreviewedAndPrinted) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils not installed: the printed PDF cannot be read back";
    TempEnv env{true};
    ScriptedDialogs dialogs;
    const QString printed = env.path(QStringLiteral("wydruki"));
    ASSERT_TRUE(QDir().mkpath(printed));
    ProgramWindows windows(std::make_unique<PdfPrinter>(printed));
    TFGlowna& main = windows.FGlowna();
    vFunStartupInit(main);
    dialogs.modalHandlers.push_back(newStudent(QStringLiteral("Nowak"), QStringLiteral("Piotr"),
                                               QString::fromUtf8("mężczyzna"),
                                               QStringLiteral("97010112345")));
    main.DodajUczniaToolButtonClick();
    ASSERT_EQ(treeView(main)->topLevelItemCount(), 1);

    const struct {
        const char* kind;
        const char* form;
        const char* grade; // the grade of subject row 1 (column 2 on the class-4 page)
        const char* pageLabel;
    } pages[] = {
        {"MEN-I/44b/2 str. klasa 1", "FArkuszStr2b", "ZMIENNA_EduOcn1_DATA_COMBOBOX", "str. 2"},
        {"MEN-I/44b/2 str. klasa 2", "FArkuszStr3b", "ZMIENNA_EduOcn1_DATA_COMBOBOX", "str. 3"},
        {"MEN-I/44b/2 str. klasa 3", "FArkuszStr4b", "ZMIENNA_EduOcn1_DATA_COMBOBOX", "str. 4"},
        {"MEN-I/44b/2 str. klasa 4", "FArkuszStr5b", "ZMIENNA_EduOcn12_DATA_COMBOBOX", "str. 5"},
    };
    int year = 2012;
    for (const auto& p : pages) {
        SCOPED_TRACE(p.kind);
        // The form's OK rebuilds the tree: the node is looked up again after it.
        const auto node = [&main, &p] {
            return documentNode(treeView(main)->topLevelItem(0), QString::fromUtf8(p.kind));
        };
        ASSERT_NE(node(), nullptr);
        const QString schoolYear = QStringLiteral("%1/%2").arg(year).arg(year + 1);
        const QString subject = QStringLiteral("język polski %1").arg(year++);
        dialogs.modalHandlers.push_back([&](QDialog& d) {
            auto& form = dynamic_cast<forms::DocumentForm&>(d);
            EXPECT_EQ(form.objectName(), QString::fromLatin1(p.form));
            form.setText(QStringLiteral("ZMIENNA_Rok1_DATA_EDIT"), schoolYear);
            form.setText(QStringLiteral("ZMIENNA_EduOpis1_DATA_EDIT"), subject);
            form.setText(QString::fromLatin1(p.grade), QStringLiteral("celujący"));
            form.setText(QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO"),
                         QStringLiteral("finalista olimpiady\nI miejsce w turnieju"));
            form.OKButtonClick();
            return form.result();
        });
        treeView(main)->setCurrentItem(node());
        main.TreeViewClick();
        dialogs.answers.push_back(MsgResult::No); // no school-data template yet
        main.EdytujSwiadectwoToolButtonClick();
        ASSERT_TRUE(dialogs.modalHandlers.empty());

        treeView(main)->setCurrentItem(node());
        main.TreeViewClick();
        const render::PagePicture& page = main.renderContext.pageMetafile[0];
        for (const QString& value :
             {schoolYear, subject, QStringLiteral("celujący"),
              QStringLiteral("I miejsce w turnieju"), QString::fromLatin1(p.pageLabel)})
            EXPECT_TRUE(pageShows(page, value)) << value.toStdString();
        EXPECT_FALSE(pageControl(main)->isTabVisible(1));

        const QStringList before = QDir(printed).entryList({QStringLiteral("*.pdf")});
        dialogs.modalHandlers.push_back([&](QDialog& d) {
            auto& print = dynamic_cast<TFDrukuj&>(d);
            EXPECT_EQ(print.iPageCount, 1);
            print.DrukujButtonClick();
            return print.result();
        });
        main.DrukujToolButtonClick();
        ASSERT_TRUE(dialogs.modalHandlers.empty());
        QStringList after =
            QDir(printed).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        for (const QString& old : before)
            after.removeAll(old);
        ASSERT_EQ(after.size(), 1);
        const QString text = pdfText(printed + QLatin1Char('/') + after.first()).simplified();
        for (const QString& value : {schoolYear, subject, QStringLiteral("celujący")})
            EXPECT_TRUE(text.contains(value)) << text.toStdString();
        QFile::remove(printed + QLatin1Char('/') + after.first());
    }
    main.bCloseNoAsk = true;
}

// Fitting the print to a school's blanks through the menu: the calibration editor opens from
// "Ustawienia", ten arrow steps in "X1" move the grade list's class to the right, and the next
// print, made without choosing anything again, shows exactly that text moved by ten page
// pixels and every other text where it was.
TEST(EndToEnd, TenArrowStepsInTheCalibrationEditorMoveOnePrintedText) {
    if (!pdfReadersInstalled())
        GTEST_SKIP() << "poppler-utils not installed: the printed PDF cannot be read back";
    TempEnv env{true};
    ScriptedDialogs dialogs;
    const QString printed = env.path(QStringLiteral("wydruki"));
    ASSERT_TRUE(QDir().mkpath(printed));
    ProgramWindows windows(std::make_unique<PdfPrinter>(printed));
    TFGlowna& main = windows.FGlowna();
    vFunStartupInit(main);
    const auto menu = [&main](const char* item) {
        QAction* action = main.menuBar()->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    };

    dialogs.modalHandlers.push_back(newStudent(QStringLiteral("Kowalczyk"), QStringLiteral("Marta"),
                                               QStringLiteral("kobieta"),
                                               QStringLiteral("05222512345")));
    menu("Dodajnowegoucznia1");
    ASSERT_EQ(treeView(main)->topLevelItemCount(), 1);
    const QString gradeList = QStringLiteral("wywiadówka");
    const QString table = QStringLiteral("PESEL05222512345");
    const QString classText = QStringLiteral("IVc");
    treeView(main)->setCurrentItem(documentNode(treeView(main)->topLevelItem(0), gradeList));
    main.TreeViewClick();
    dialogs.answers.push_back(MsgResult::No); // no school-data template yet
    dialogs.modalHandlers.push_back([&](QDialog& d) {
        auto& form = dynamic_cast<forms::DocumentForm&>(d);
        form.setText(QStringLiteral("ZMIENNA_Klasa_DATA_EDIT"), classText);
        form.OKButtonClick();
        return form.result();
    });
    menu("Edytujwybraneswiadectwo1");
    ASSERT_TRUE(dialogs.modalHandlers.empty());
    dialogs.messages.clear();

    // Prints the chosen document on one upright A4 page into a PDF and reads its words back.
    MmRect pageRect{};
    const auto print = [&]() -> PdfInfo {
        dialogs.modalHandlers.push_back([&](QDialog& d) {
            auto& dialog = dynamic_cast<TFDrukuj&>(d);
            auto* presets = dialog.findChild<QComboBox*>(QStringLiteral("MarginesyComboBox"));
            presets->setCurrentIndex(presets->findText(QStringLiteral("A4 pionowo - cała kartka")));
            dialog.MarginesyComboBoxChange();
            pageRect = dialog.pageRect(1);
            dialog.DrukujButtonClick();
            return dialog.result();
        });
        menu("Drukujwybraneswiadectwo1");
        EXPECT_TRUE(dialogs.modalHandlers.empty());
        const QString file = printed + QStringLiteral("/KWERON.pdf");
        PdfInfo pdf = readPdf(file);
        QFile::remove(file);
        return pdf;
    };
    const PdfInfo before = print();
    ASSERT_EQ(before.pages, 1);

    dialogs.modalHandlers.push_back([&](QDialog& d) {
        auto& editor = dynamic_cast<render::TFKalibracja&>(d);
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Formatowanie podstawowe"));
        editor.show();
        // Chosen in the lists as the user chooses.
        const auto choose = [](QComboBox* box, const QString& text) {
            const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
            ASSERT_GE(index, 0) << text.toStdString();
            box->setCurrentIndex(index);
            Q_EMIT box->activated(index);
        };
        choose(editor.TypRovedovuraComboBox, QStringLiteral("wywiadowka"));
        choose(editor.VariableComboBox, QStringLiteral("ZMIENNA_Klasa_DATA_EDIT"));
        editor.X1Edit->setFocus();
        for (int step = 0; step < 10; ++step) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            QCoreApplication::sendEvent(editor.X1Edit, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
            QCoreApplication::sendEvent(editor.X1Edit, &release);
        }
        editor.CloseButton->click();
        return editor.result();
    });
    menu("Formatowaniewiadectwapodstawowe1");
    ASSERT_TRUE(dialogs.modalHandlers.empty());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.last().text.toStdString();

    // The grade list is chosen again and previewed with the student's own values.
    EXPECT_EQ(main.selectedTable(), table);
    EXPECT_EQ(main.strFunGetTreeSelection(TFGlowna::TreeLevel::Document), gradeList);
    EXPECT_TRUE(pageShows(main.renderContext.pageMetafile[0], classText));
    EXPECT_FALSE(image1(main)->grab().isNull());

    const PdfInfo after = print();
    ASSERT_EQ(after.pages, 1);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.last().text.toStdString();

    // One page pixel on the sheet: the page's width in millimetres over its width in pixels,
    // as the printer's pixels round the page rectangle.
    const int dpi = 150;
    const DeviceRect device = printDeviceRect(pageRect, {Dpi{dpi}, Dpi{dpi}, 0, 0});
    const double mmPerPixel =
        device.width * 25.4 / dpi / main.renderContext.pageMetafile[0].size().width();
    ASSERT_EQ(after.words.size(), before.words.size());
    int moved = 0;
    for (const PdfWord& old : before.words) {
        SCOPED_TRACE(old.text.toStdString());
        const QPointF shift(old.text == classText ? 10 * mmPerPixel : 0, 0);
        bool found = false;
        for (const PdfWord& now : after.words)
            found = found || (now.text == old.text &&
                              std::abs(now.boxMm.left() - old.boxMm.left() - shift.x()) < 0.05 &&
                              std::abs(now.boxMm.right() - old.boxMm.right() - shift.x()) < 0.05 &&
                              std::abs(now.boxMm.top() - old.boxMm.top()) < 0.05 &&
                              std::abs(now.boxMm.bottom() - old.boxMm.bottom()) < 0.05);
        EXPECT_TRUE(found) << old.boxMm.left() << " " << old.boxMm.top();
        moved += old.text == classText;
    }
    EXPECT_EQ(moved, 1);
    main.bCloseNoAsk = true;
}

} // namespace
} // namespace morv::test
