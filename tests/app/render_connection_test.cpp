// The main window with the real renderer and print dialog: choosing a document previews it,
// and the print command renders for printing and opens the print dialog only after a render
// that succeeded.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/student_tree_widget.h"
#include "main_window_fixture.h"
#include "main_window_widgets.h"
#include "print/print_dialog.h"
#include "store/paths.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace morv::test {
namespace {

// A system without printers: the print dialog opens, but nothing could be printed.
class NoPrinters final : public PrintBackend {
public:
    QStringList printerNames() override { return {}; }
    QString defaultPrinterName() override { return {}; }
    bool canDuplex(const QString&) override { return false; }
    std::unique_ptr<PrintSession> openPrinter(const QString&, const PrinterSettings&,
                                              PrinterOpenFailure& failure) override {
        failure = {};
        return nullptr;
    }
    std::optional<PrinterSetupResult> runSetupDialog(const QString&, const PrinterSettings&,
                                                     QWidget*) override {
        return std::nullopt;
    }
};

class RenderConnection : public ::testing::Test {
protected:
    RenderConnection() {
        ErrorStream es;
        EXPECT_TRUE(bFunCheckDirFiles(es)) << es.text().toStdString();
        calibPath = strFunGetCalibFilePath(es, false);
        windows = std::make_unique<ProgramWindows>(std::make_unique<NoPrinters>());
        writeDocument(env.userDir() + QStringLiteral("/data_tmp.tmp"),
                      {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
        EXPECT_TRUE(main().bFunReloadStudentList());
    }
    ~RenderConnection() override { main().bCloseNoAsk = true; }

    TFGlowna& main() { return windows->FGlowna(); }
    // Selects the student's document child as a click does (0: class I certificate,
    // 8: the parent-meeting list).
    void choose(int child) {
        treeView(main())->setCurrentItem(treeView(main())->topLevelItem(0)->child(child));
        main().TreeViewClick();
    }
    // What a page's image shows on screen.
    static QImage shown(QLabel* image) {
        return image->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    bool tabsTwoAndThreeVisible() const {
        QTabWidget* tabs = pageControl(windows->FGlowna());
        EXPECT_EQ(tabs->isTabVisible(1), tabs->isTabVisible(2));
        return tabs->isTabVisible(1);
    }

    TempEnv env{true};
    ScriptedDialogs dialogs;
    QString calibPath;
    std::unique_ptr<ProgramWindows> windows;
};

TEST_F(RenderConnection, ChoosingADocumentPreviewsItOverItsBlankFormBitmaps) {
    choose(0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    const QImage blank(env.userDir() + QStringLiteral("/grafika/sw_str1_prw.bmp"));
    ASSERT_FALSE(blank.isNull());
    EXPECT_EQ(image1(main())->size(), blank.size());
    EXPECT_EQ(image3(main())->size(),
              QImage(env.userDir() + QStringLiteral("/grafika/sw_str3_prw.bmp")).size());
    EXPECT_TRUE(tabsTwoAndThreeVisible());
    EXPECT_FALSE(main().listCalib.isEmpty());
    EXPECT_FALSE(main().renderContext.printMode);

    choose(8);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(tabsTwoAndThreeVisible());
    ASSERT_FALSE(main().listCalib.isEmpty()); // the installed grade-list layout
    EXPECT_EQ(main().listCalib.first().name, QStringLiteral("STALY_ImieNazwisko_DATA_LABEL"));

    choose(0);
    EXPECT_TRUE(tabsTwoAndThreeVisible());
}

TEST_F(RenderConnection, APageOffScreenShowsTheLastDocumentChosenWhenItsTabIsChosen) {
    choose(0);
    choose(8); // a one-page list: pages 2 and 3 wait, hidden
    choose(2); // the class II certificate, page 1 on screen
    QImage expected(env.userDir() + QStringLiteral("/grafika/sw_str2_prw.bmp"));
    ASSERT_FALSE(expected.isNull());
    expected = expected.convertToFormat(QImage::Format_RGB32);
    render::drawOverPreviewImage(expected, main().renderContext.pageMetafile[1],
                                 render::previewTarget(true), true);
    pageControl(main())->setCurrentIndex(1);
    EXPECT_EQ(shown(image2(main())), expected);
}

TEST_F(RenderConnection, ThePaintDrawsOnlyWhatIsOnScreenAndJustWhatTheWholePageShows) {
    choose(0);
    QImage whole(env.userDir() + QStringLiteral("/grafika/sw_str1_prw.bmp"));
    ASSERT_FALSE(whole.isNull());
    whole = whole.convertToFormat(QImage::Format_RGB32);
    const render::PagePicture& page = main().renderContext.pageMetafile[0];
    render::drawOverPreviewImage(whole, page, render::previewTarget(true), true);
    EXPECT_EQ(shown(image1(main())), whole);

    // Strips whose edges cut through texts and dotted lines: a text whose baseline lies outside
    // a strip still shows the part of it that lies inside. The upper edge cuts just above the
    // baseline (the feet of the letters inside, the tops outside); the lower edge cuts a quarter,
    // a half and three quarters of the font's height above it (the tops of the letters inside,
    // the baseline below the strip).
    const QTransform toImage = QTransform::fromTranslate(74, 74).scale(883.0 / 885.0, 1.0);
    struct Text {
        int baseline;
        int pixels;
    };
    QList<Text> texts;
    for (const render::DrawOp& op : page.ops())
        if (op.kind == render::OpKind::Text || op.kind == render::OpKind::Dots)
            texts.append({int(toImage.map(op.origin).y()), op.font.pixelSize()});
    ASSERT_GT(texts.size(), 20);
    const int height = 37;
    const struct {
        const char* edge;
        std::function<int(const Text&)> top; // of the strip
    } cuts[] = {
        {"upper edge", [](const Text& t) { return t.baseline - 4; }},
        {"lower edge 1/4", [](const Text& t) { return t.baseline - t.pixels / 4 - height; }},
        {"lower edge 1/2", [](const Text& t) { return t.baseline - t.pixels / 2 - height; }},
        {"lower edge 3/4", [](const Text& t) { return t.baseline - t.pixels * 3 / 4 - height; }},
    };
    for (const auto& cut : cuts)
        for (int i = 0; i < texts.size(); i += texts.size() / 20) {
            const QRect strip(0, cut.top(texts[i]), whole.width(), height);
            QImage part(whole.size(), QImage::Format_RGB32);
            part.fill(Qt::green);
            image1(main())->render(&part, strip.topLeft(), QRegion(strip));
            EXPECT_EQ(part.copy(strip), whole.copy(strip)) << cut.edge << " " << strip.top();
        }
}

TEST_F(RenderConnection, PrintOpensThePrintDialogOnlyAfterASuccessfulPrintRender) {
    choose(2); // "MEN-I/27a/2 świad. klasa II"
    const QImage preview = shown(image1(main()));

    int pagesSeen = 0;
    bool printModeSeen = false;
    bool pagesDrawn = false;
    dialogs.modalHandlers.push_back([&](QDialog& d) {
        auto& print = dynamic_cast<TFDrukuj&>(d);
        pagesSeen = print.iPageCount;
        printModeSeen = main().renderContext.printMode;
        pagesDrawn = !main().renderContext.pageMetafile[0].isEmpty();
        return int(QDialog::Rejected);
    });
    main().DrukujToolButtonClick();
    EXPECT_TRUE(dialogs.modalHandlers.empty());
    EXPECT_EQ(pagesSeen, 3);
    EXPECT_TRUE(printModeSeen);
    EXPECT_TRUE(pagesDrawn);
    EXPECT_FALSE(main().renderContext.printMode);
    // The print drawing is not shown: the preview keeps the last preview.
    EXPECT_EQ(shown(image1(main())), preview);

    // No calibration: the render reports and no print dialog opens (none is scripted).
    ASSERT_TRUE(QFile::remove(calibPath));
    main().DrukujToolButtonClick();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        QStringLiteral("Błąd podczas próby wczytania danych kalibracji.")));
    EXPECT_FALSE(main().renderContext.printMode);
    EXPECT_EQ(windows->FDrukuj().iPageCount, 3);
}

TEST_F(RenderConnection, ToolButtonMenuAndPopupPrintAndTheOptionsReachTheDrawing) {
    // Nothing chosen: each of the three ways to print asks for a document.
    main().findChild<QToolButton*>(QStringLiteral("DrukujToolButton"))->click();
    main().findChild<QAction*>(QStringLiteral("Drukujwybraneswiadectwo1"))->trigger();
    main().findChild<QAction*>(QStringLiteral("DrukujWybraneSwiadectwo2"))->trigger();
    ASSERT_EQ(dialogs.messages.size(), 3);
    for (const ShownMessage& m : dialogs.messages)
        EXPECT_EQ(m.text, QStringLiteral("Zaznacz świadectwo które chciesz wydrukować"));

    // A click on an option redraws the chosen document with it: the dotless twin is read.
    const render::DisplayOptions& options = main().renderContext.options;
    choose(0);
    EXPECT_FALSE(options.noDots);
    printNoDotsCheckBox(main())->click();
    EXPECT_TRUE(options.noDots);
    ASSERT_FALSE(main().listCalib.isEmpty());
    for (const CalibEntry& e : main().listCalib)
        EXPECT_FALSE(e.name.contains(QStringLiteral("_LINIA_Z_KROPEK")));
    // A state set by the program reaches the drawing as well.
    EXPECT_TRUE(options.strikeEmpty);
    wykreskujPusteCheckBox(main())->setChecked(false);
    cbWordWrap(main())->setChecked(true);
    EXPECT_FALSE(options.strikeEmpty);
    EXPECT_TRUE(options.clipText);
}

} // namespace
} // namespace morv::test
