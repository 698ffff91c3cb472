// A text too wide for its printed box, reached as the user reaches it: the school-leaving
// certificate's achievement line (up to 85 characters) is transferred whole into a memo line of
// the record sheet's class-4 page, whose box holds about 37. The preview outlines it, and the
// print command's dialog names it before any job starts; a page whose texts fit prints at once.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/startup.h"
#include "app/student_tree_widget.h"
#include "forms/classpage_form.h"
#include "main_window_widgets.h"
#include "render/drawing_primitives.h"
#include "student_steps.h"
#include "support/pdf_printer.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace morv::test {
namespace {

const QString kAchievement = QStringLiteral("Laureatka Ogólnopolskiej Olimpiady Wiedzy o Prawach "
                                            "Człowieka, etap centralny, 2013 r");
const QString kMemo = QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO");

bool hasOverflowOutline(const render::PagePicture& page) {
    for (const render::DrawOp& op : page.ops())
        if (op.kind == render::OpKind::Outline && op.color == render::kOverflowOutlineColor)
            return true;
    return false;
}

bool hasColour(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                return true;
    return false;
}

class OverflowPrint : public ::testing::Test {
protected:
    OverflowPrint() {
        QDir().mkpath(printed);
        vFunStartupInit(main);
        dialogs.modalHandlers.push_back(
            newStudent(QStringLiteral("Kowalska"), QStringLiteral("Anna"),
                       QStringLiteral("kobieta"), QStringLiteral("94021512345")));
        main.DodajUczniaToolButtonClick();
    }
    ~OverflowPrint() override { main.bCloseNoAsk = true; }

    // Selects the student's document of this label, as a click in the tree does.
    void select(const char* label) {
        QTreeWidgetItem* node =
            documentNode(treeView(main)->topLevelItem(0), QString::fromUtf8(label));
        ASSERT_NE(node, nullptr) << label;
        treeView(main)->setCurrentItem(node);
        main.TreeViewClick();
    }
    // Opens the selected document's form with the edit button, lets fill act on it, then OK.
    void edit(const std::function<void(forms::DocumentForm&)>& fill) {
        dialogs.answers.push_back(MsgResult::No); // no school-data template yet
        dialogs.modalHandlers.push_back([fill](QDialog& d) {
            auto& form = dynamic_cast<forms::DocumentForm&>(d);
            fill(form);
            form.OKButtonClick();
            return form.result();
        });
        main.findChild<QToolButton*>(QStringLiteral("EdytujSwiadectwoToolButton"))->click();
        EXPECT_TRUE(dialogs.modalHandlers.empty());
    }
    // The print button of the tool bar, and in its dialog "Drukuj"; the dialog's result.
    int print() {
        int result = -1;
        dialogs.modalHandlers.push_back([&result](QDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("DrukujButton"))->click();
            result = d.result();
            return result;
        });
        main.findChild<QToolButton*>(QStringLiteral("DrukujToolButton"))->click();
        EXPECT_TRUE(dialogs.modalHandlers.empty());
        return result;
    }
    QStringList pdfs() const { return QDir(printed).entryList({QStringLiteral("*.pdf")}); }

    TempEnv env{true};
    ScriptedDialogs dialogs;
    QString printed = env.path(QStringLiteral("wydruki"));
    ProgramWindows windows{std::make_unique<PdfPrinter>(printed)};
    TFGlowna& main = windows.FGlowna();
};

TEST_F(OverflowPrint, TheClassFourPageAfterATransferNamesTheCutLineBeforePrinting) {
    if (!pdfReadersInstalled() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "poppler-utils not installed: the printed PDF cannot be read back";
    ASSERT_EQ(kAchievement.size(), 85);
    select("MEN-I/28a/2 świad. klasa IV");
    edit([](forms::DocumentForm& form) {
        form.setText(QStringLiteral("ZMIENNA_Szczegolne1_STR3_DATA_EDIT"), kAchievement);
    });
    // The class-4 page takes the certificate's results into its first column.
    select("MEN-I/44b/2 str. klasa 4");
    edit([](forms::DocumentForm& form) {
        auto& page = dynamic_cast<forms::ClassPageForm&>(form);
        page.certificateChoice()->setCurrentIndex(0);
        page.columnChoice()->setCurrentIndex(0);
        page.loadButton()->click();
        EXPECT_EQ(page.lines(kMemo).value(0), kAchievement); // transferred whole
    });

    // The preview outlines the line, in the picture and on the screen.
    select("MEN-I/44b/2 str. klasa 4");
    EXPECT_EQ(main.renderContext.textOverflows, TextOverflowList({{1, kMemo, kAchievement}}));
    EXPECT_TRUE(hasOverflowOutline(main.renderContext.pageMetafile[0]));
    EXPECT_TRUE(hasColour(image1(main)->grab().toImage(), render::kOverflowOutlineColor.rgb()));

    // Printing names it and its page first; No prints nothing and keeps the dialog open.
    dialogs.messages.clear();
    dialogs.answers = {MsgResult::No};
    EXPECT_NE(print(), QDialog::Accepted);
    EXPECT_TRUE(pdfs().isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    const ShownMessage& q = dialogs.messages[0];
    EXPECT_EQ(q.caption, QStringLiteral("Drukowanie"));
    EXPECT_EQ(q.icon, MsgIcon::Warning);
    EXPECT_EQ(q.buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_TRUE(q.text.contains(QStringLiteral("strona 1: \"Laureatka Ogólnopolskiej Olimp...\"")))
        << q.text.toStdString();

    // Yes prints the page as it stands, and the outline never reaches the paper.
    for (bool clip : {false, true}) {
        SCOPED_TRACE(clip ? "clipped" : "running over");
        cbWordWrap(main)->setChecked(clip);
        dialogs.answers = {MsgResult::Yes};
        EXPECT_EQ(print(), QDialog::Accepted);
        ASSERT_EQ(pdfs(), QStringList{QStringLiteral("KWERON.pdf")});
        const QString pdf = printed + QStringLiteral("/KWERON.pdf");
        EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Laureatka")));
        EXPECT_FALSE(hasOverflowOutline(main.renderContext.pageMetafile[0]));
        runTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), pdf,
                 printed + QStringLiteral("/strona")});
        const QImage sheet(printed + QStringLiteral("/strona-1.png"));
        ASSERT_FALSE(sheet.isNull());
        EXPECT_FALSE(hasColour(sheet, render::kOverflowOutlineColor.rgb()));
        for (const QString& f : QDir(printed).entryList(QDir::Files))
            QFile::remove(printed + QLatin1Char('/') + f);
    }

    // A line that fits its box is printed without a question.
    select("MEN-I/44b/2 str. klasa 4");
    edit([](forms::DocumentForm& form) {
        form.setText(kMemo, QStringLiteral("Laureatka olimpiady"));
    });
    select("MEN-I/44b/2 str. klasa 4");
    EXPECT_TRUE(main.renderContext.textOverflows.isEmpty());
    EXPECT_FALSE(hasOverflowOutline(main.renderContext.pageMetafile[0]));
    dialogs.messages.clear();
    EXPECT_EQ(print(), QDialog::Accepted);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(pdfs(), QStringList{QStringLiteral("KWERON.pdf")});
}

} // namespace
} // namespace morv::test
