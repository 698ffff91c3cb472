// The print dialog offscreen with a recording printing system: printers and duplex, the
// printer-setup dialog, printing from the dialog, the margin presets in ustawienia.sqset and
// the arrow buttons.
#include "helpers/fake_print.h"
#include "print/print_dialog.h"
#include "print/print_job.h"
#include "store/margin_store.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

using namespace morv;
using namespace morv::test;

namespace {

const QStringList kInstalledPresets{"A4 pionowo - cała kartka", "A3 poziomo - świadectwo złożone",
                                    "A4 poziomo - cała kartka"};

// Takes the URLs the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

class PrintDialog : public ::testing::Test {
protected:
    PrintDialog() {
        QDir().mkpath(env.userDir());
        QFile::copy(installedSettings(), userSettings());
        QFile::setPermissions(userSettings(), QFile::ReadOwner | QFile::WriteOwner);
        backend.printers = {"Biuro", "Duplex-1", "Duplex-2"};
        backend.defaultPrinter = "Biuro";
        backend.duplexPrinters = {"Duplex-1", "Duplex-2"};
    }

    QString installedSettings() const { return env.programDir() + "/" + kSettingsFileName; }
    QString userSettings() const { return env.userDir() + "/" + kSettingsFileName; }

    template <class T> T* w(const char* name) {
        T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void choose(const char* combo, int index) {
        auto* c = w<QComboBox>(combo);
        c->setCurrentIndex(index);
        Q_EMIT c->activated(index);
    }
    void click(const char* button) { w<QAbstractButton>(button)->click(); }
    // The twelve edge fields, page by page: left, top, right, bottom.
    QStringList edges() {
        QStringList out;
        for (const char* page : {"1", "2", "3"})
            for (const char* edge : {"Lewy", "Gorny", "Prawy", "Dolny"})
                out << dialog
                           .findChild<QLineEdit*>(QStringLiteral("Strona%1%2Edit").arg(page, edge))
                           ->text();
        return out;
    }
    QStringList presetNames() {
        QStringList out;
        auto* c = w<QComboBox>("MarginesyComboBox");
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    MarginPresetList storedPresets() {
        MarginPresetList list;
        ErrorStream e;
        EXPECT_TRUE(bFunMarginReadData(e, userSettings(), list)) << e.text().toStdString();
        return list;
    }

    TempEnv env{true};
    ScriptedDialogs dialogs;
    PrintLog log{&dialogs};
    FakePrintBackend backend{log};
    FakePageSource pages{log};
    ErrorStream es;
    TFDrukuj dialog{backend, pages, es};
};

QStringList wholeSheet(int width, int height) {
    QStringList out;
    for (int page = 0; page < 3; ++page)
        out << "0"
            << "0" << QString::number(width) << QString::number(height);
    return out;
}

} // namespace

TEST_F(PrintDialog, ShowingListsPrintersAndAppliesTheFirstPreset) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Drukowanie"));
    EXPECT_EQ(edges(), QStringList(12, "0"));
    dialog.move(3, 3);
    dialog.FormShow();
    ASSERT_NE(dialog.screen(), nullptr);
    EXPECT_EQ(dialog.geometry().center(), dialog.screen()->availableGeometry().center());
    auto* printers = w<QComboBox>("DrukarkiComboBox");
    EXPECT_EQ(printers->count(), 3);
    EXPECT_EQ(printers->currentText(), QStringLiteral("Biuro"));
    EXPECT_EQ(presetNames(), kInstalledPresets);
    EXPECT_EQ(edges(), wholeSheet(210, 297));
    EXPECT_EQ(w<QComboBox>("PageSizeComboBox")->currentText(), QStringLiteral("A4"));
    EXPECT_EQ(w<QComboBox>("PageOrientationComboBox")->currentText(), QStringLiteral("pionowy"));
    EXPECT_FALSE(w<QComboBox>("PageSizeComboBox")->isVisibleTo(&dialog));

    choose("MarginesyComboBox", 1);
    // A folded A3 certificate: page 1 on the right half of the front, pages 2 and 3 side by
    // side on the back.
    EXPECT_EQ(edges(), QStringList({"210", "0", "420", "297", "0", "0", "210", "297", "210", "0",
                                    "420", "297"}));
    EXPECT_EQ(w<QComboBox>("PageSizeComboBox")->currentText(), QStringLiteral("A3"));
    EXPECT_EQ(w<QComboBox>("PageOrientationComboBox")->currentText(), QStringLiteral("poziomy"));

    // The printer chosen last is chosen again at the next showing; the arrows' changes and
    // the chosen preset are not kept, the first preset is applied again.
    choose("DrukarkiComboBox", 2);
    click("SpeedButton3");
    dialog.FormShow();
    EXPECT_EQ(printers->currentText(), QStringLiteral("Duplex-2"));
    EXPECT_EQ(edges(), wholeSheet(210, 297));
}

TEST_F(PrintDialog, DuplexFollowsThePrinter) {
    auto* duplex = w<QComboBox>("DuplexComboBox");
    auto* rotate = w<QCheckBox>("cbRotateSecondPage");
    EXPECT_EQ(duplex->currentIndex(), -1);
    dialog.FormShow();
    EXPECT_EQ(duplex->currentText(), QStringLiteral("Wyłączony"));
    EXPECT_FALSE(duplex->isEnabled());
    EXPECT_FALSE(rotate->isEnabled());

    choose("DrukarkiComboBox", 1);
    EXPECT_TRUE(duplex->isEnabled());
    EXPECT_TRUE(rotate->isEnabled());
    EXPECT_EQ(duplex->currentIndex(), 0);
    duplex->setCurrentIndex(2);
    rotate->setChecked(true);
    choose("DrukarkiComboBox", 2); // another duplex printer keeps both
    EXPECT_EQ(duplex->currentIndex(), 2);
    choose("DrukarkiComboBox", 0);
    EXPECT_EQ(duplex->currentIndex(), 0);
    EXPECT_FALSE(rotate->isEnabled());
    choose("DrukarkiComboBox", 1);
    EXPECT_TRUE(rotate->isChecked());
    EXPECT_EQ(duplex->currentIndex(), 0);
}

TEST_F(PrintDialog, PrinterSetupDialogResultsFillTheBoxes) {
    dialog.FormShow();
    auto* duplex = w<QComboBox>("DuplexComboBox");
    backend.setupAnswers.push_back(std::nullopt);
    click("btnPrinterSettings");
    EXPECT_EQ(backend.setupDialogPrinters, QStringList{"Biuro"});
    EXPECT_EQ(w<QComboBox>("PageOrientationComboBox")->currentIndex(), 1);

    // A paper other than A3 and A4 leaves the paper box; no duplex disables but keeps it.
    backend.setupAnswers.push_back(
        PrinterSetupResult{"Duplex-2", 0, std::nullopt, 2, false, {}, 1});
    click("btnPrinterSettings");
    EXPECT_EQ(w<QComboBox>("DrukarkiComboBox")->currentText(), QStringLiteral("Duplex-2"));
    EXPECT_EQ(w<QComboBox>("PageOrientationComboBox")->currentIndex(), 0);
    EXPECT_EQ(w<QComboBox>("PageSizeComboBox")->currentIndex(), 1);
    EXPECT_EQ(duplex->currentIndex(), 2);
    EXPECT_FALSE(duplex->isEnabled());
    EXPECT_FALSE(w<QCheckBox>("cbRotateSecondPage")->isEnabled());

    backend.setupAnswers.push_back(PrinterSetupResult{"Duplex-1", 1, 0, std::nullopt, true, {}, 1});
    click("btnPrinterSettings");
    EXPECT_EQ(w<QComboBox>("PageSizeComboBox")->currentIndex(), 0);
    EXPECT_EQ(duplex->currentIndex(), 2);
    EXPECT_TRUE(duplex->isEnabled());
}

TEST_F(PrintDialog, PrintsWithTheBoxesSettingsAndCloses) {
    // One page still carries the duplex chosen; a disabled duplex selection is written too.
    dialog.iPageCount = 1;
    dialogs.modalHandlers.push_back([this](QDialog& d) {
        choose("DrukarkiComboBox", 1);
        w<QComboBox>("DuplexComboBox")->setCurrentIndex(1);
        click("DrukujButton");
        return d.result();
    });
    EXPECT_EQ(dialog.execModal(), QDialog::Accepted);
    EXPECT_EQ(backend.openedPrinter, QStringLiteral("Duplex-1"));
    EXPECT_EQ(backend.openedSettings,
              PrinterSettings({QPageLayout::Portrait, QPageSize::A4, DuplexMode::LongEdge}));
    const QString sheet = QStringLiteral("draw 1 0,0 4960x7015"); // 210 x 297 mm at 600 dpi
    EXPECT_EQ(log.events(),
              QStringList({"startDoc KWERON", "startPage", sheet, "endPage", "endDoc", "release"}));
}

TEST_F(PrintDialog, ThreePagesWithoutDuplexTurnTheSheetByHand) {
    dialog.FormShow();
    dialog.iPageCount = 3;
    choose("DrukarkiComboBox", 1);
    w<QCheckBox>("cbRotateSecondPage")->setChecked(true); // plays no part without duplex
    dialogs.answers = {MsgResult::Yes}; // the whole-sheet preset: pages 2 and 3 overlap
    click("DrukujButton");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QString sheet = QStringLiteral("0,0 4960x7015");
    EXPECT_EQ(log.events(), QStringList({"message Drukowanie", "startDoc KWERON 1", "startPage",
                                         "draw 1 " + sheet, "endPage", "endDoc", "message Druk",
                                         "startDoc KWERON 2", "startPage", "draw 2 " + sheet,
                                         "draw 3 " + sheet, "endPage", "endDoc", "release"}));
}

// Pages 2 and 3 share the second side: with overlapping rectangles the user is asked first,
// Enter or No prints nothing and keeps the dialog open. Side-by-side pages and one-page
// documents print without a question.
TEST_F(PrintDialog, OverlappingSecondSidePagesAreQuestionedBeforeTheJob) {
    dialog.FormShow();
    dialog.iPageCount = 3;
    dialogs.answers = {MsgResult::No};
    click("DrukujButton");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(log.events(), QStringList({"message Drukowanie"}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    const ShownMessage& q = dialogs.messages[0];
    EXPECT_EQ(q.caption, QStringLiteral("Drukowanie"));
    EXPECT_EQ(q.icon, MsgIcon::Warning);
    EXPECT_EQ(q.buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_TRUE(q.text.contains(QStringLiteral("\"A3 poziomo - świadectwo złożone\"")))
        << q.text.toStdString();
    EXPECT_TRUE(kInstalledPresets.contains(kFoldedCertificatePreset));

    // Touching rectangles do not overlap; one page is never asked about.
    const struct {
        int pageCount;
        const char* preset;
    } quiet[] = {{3, "A3 poziomo - świadectwo złożone"}, {1, "A4 pionowo - cała kartka"}};
    for (const auto& c : quiet) {
        dialog.iPageCount = c.pageCount;
        auto* presets = w<QComboBox>("MarginesyComboBox");
        choose("MarginesyComboBox", presets->findText(QString::fromUtf8(c.preset)));
        dialog.setResult(QDialog::Rejected);
        const qsizetype before = dialogs.messages.size();
        click("DrukujButton");
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.preset;
        for (qsizetype i = before; i < dialogs.messages.size(); ++i)
            EXPECT_EQ(dialogs.messages[i].caption, QStringLiteral("Druk")) << c.preset;
    }
}

// "Print to File" in the setup dialog sends the job into that file and nowhere else, until a
// printer is chosen or the dialog shown again; a file has no sheet to turn, so both sides go
// as one job.
TEST_F(PrintDialog, PrintToFileGoesOnlyIntoTheChosenFile) {
    const QString file = env.path(QStringLiteral("świadectwo.pdf"));
    PrinterSetupResult toFile{QString(), 1, 0, 0, false, {}, 1};
    toFile.outputFile = file;
    dialog.FormShow();
    choose("DrukarkiComboBox", 1); // a duplex printer first
    backend.setupAnswers.push_back(toFile);
    click("btnPrinterSettings");
    auto* printers = w<QComboBox>("DrukarkiComboBox");
    EXPECT_EQ(printers->currentText(), QStringLiteral("Plik PDF: ") + file);
    EXPECT_FALSE(w<QComboBox>("DuplexComboBox")->isEnabled());
    EXPECT_EQ(dialog.outputFile(), file);

    dialog.iPageCount = 3;
    choose("MarginesyComboBox", 1); // the folded certificate: no overlap question
    click("DrukujButton");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(backend.openedFile, file);
    EXPECT_TRUE(backend.openedPrinter.isEmpty());
    const QStringList events = log.events();
    EXPECT_EQ(events.first(), QStringLiteral("startDoc KWERON"));
    EXPECT_EQ(events.filter(QStringLiteral("startDoc")).size(), 1);
    EXPECT_EQ(events.filter(QStringLiteral("startPage")).size(), 2);
    EXPECT_TRUE(events.filter(QStringLiteral("message")).isEmpty())
        << events.join(u'|').toStdString();

    // The file served that job: the next showing starts on the printer.
    backend.openedFile.clear();
    dialog.FormShow();
    EXPECT_TRUE(dialog.outputFile().isEmpty());
    EXPECT_EQ(printers->currentText(), QStringLiteral("Duplex-1"));
    EXPECT_EQ(printers->count(), 3);

    // Choosing a printer again drops a file chosen in the same showing.
    toFile.paperIndex = 1; // the first preset's A4
    backend.setupAnswers.push_back(toFile);
    click("btnPrinterSettings");
    EXPECT_EQ(dialog.outputFile(), file);
    choose("DrukarkiComboBox", 0);
    EXPECT_TRUE(dialog.outputFile().isEmpty());
    EXPECT_EQ(printers->count(), 3);
    dialog.iPageCount = 1;
    click("DrukujButton");
    EXPECT_EQ(backend.openedPrinter, QStringLiteral("Biuro"));
    EXPECT_TRUE(backend.openedFile.isEmpty());
}

// The setup dialog opens on the chosen preset's paper, orientation and duplex; accepted
// unchanged, it leaves them, so the folded certificate prints on A3 lying.
TEST_F(PrintDialog, TheSetupDialogAcceptedUnchangedKeepsThePresetsPaper) {
    dialog.FormShow();
    choose("DrukarkiComboBox", 1);
    choose("MarginesyComboBox", 1); // "A3 poziomo - świadectwo złożone"
    w<QComboBox>("DuplexComboBox")->setCurrentIndex(2);
    backend.setupAcceptsUnchanged = true;
    click("btnPrinterSettings");
    const PrinterSettings folded{QPageLayout::Landscape, QPageSize::A3, DuplexMode::ShortEdge};
    EXPECT_EQ(backend.setupDialogSettings, QList<PrinterSettings>{folded});
    EXPECT_EQ(w<QComboBox>("PageSizeComboBox")->currentText(), QStringLiteral("A3"));
    EXPECT_EQ(w<QComboBox>("PageOrientationComboBox")->currentText(), QStringLiteral("poziomy"));
    EXPECT_EQ(w<QComboBox>("DuplexComboBox")->currentIndex(), 2);

    dialog.iPageCount = 3;
    click("DrukujButton");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(backend.openedSettings, folded);
}

// Before any job, each page rectangle to be printed is held against the paper of the paper
// and orientation boxes: a rectangle off the sheet, or a paper the preset was not made for,
// asks (Enter or No prints nothing and keeps the dialog open); a preset on its own paper
// prints at once.
TEST_F(PrintDialog, OnlyAPresetOffTheChosenPaperIsQuestioned) {
    dialog.FormShow();
    const struct {
        int preset;      // 0 A4 upright, 1 the folded A3 certificate, 2 A4 lying
        int paper;       // 0 A3, 1 A4
        int orientation; // 0 lying, 1 upright
        bool asks;
    } cases[] = {
        {1, 0, 0, false}, {1, 0, 1, true}, {1, 1, 0, true}, {1, 1, 1, true},
        {0, 1, 1, false}, {0, 1, 0, true}, {0, 0, 1, true}, {0, 0, 0, true},
        {2, 1, 0, false}, {2, 1, 1, true}, {2, 0, 1, true}, {2, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.preset << " on " << c.paper << "/" << c.orientation);
        choose("MarginesyComboBox", c.preset);
        dialog.iPageCount = c.preset == 1 ? 3 : 1;
        backend.setupAnswers.push_back(
            PrinterSetupResult{"Biuro", c.orientation, c.paper, 0, false, {}, 1});
        click("btnPrinterSettings");
        dialogs.messages.clear();
        backend.openedSettings.reset();
        dialog.setResult(QDialog::Rejected);
        dialogs.answers = {MsgResult::No};
        click("DrukujButton");
        const bool asked = !dialogs.messages.isEmpty() &&
                           dialogs.messages[0].caption == QStringLiteral("Drukowanie");
        EXPECT_EQ(asked, c.asks);
        EXPECT_EQ(backend.openedSettings.has_value(), !c.asks);
        EXPECT_EQ(dialog.result(), c.asks ? QDialog::Rejected : QDialog::Accepted);
        dialogs.answers.clear();
    }

    // The folded certificate on upright A4 loses pages 1 and 3; Yes prints all the same.
    choose("MarginesyComboBox", 1);
    dialog.iPageCount = 3;
    backend.setupAnswers.push_back(PrinterSetupResult{"Biuro", 1, 1, 0, false, {}, 1});
    click("btnPrinterSettings");
    dialogs.messages.clear();
    dialogs.answers = {MsgResult::Yes};
    click("DrukujButton");
    ASSERT_FALSE(dialogs.messages.isEmpty());
    const ShownMessage& q = dialogs.messages[0];
    EXPECT_EQ(q.text,
              QStringLiteral("Ustawienia druku ( marginesy ) nie pasują do papieru A4 w układzie "
                             "pionowym: pola wydruku stron 1 i 3 wychodzą poza kartkę i te części "
                             "stron nie zostaną wydrukowane.\nPapier wybiera się w \"Ustawienia "
                             "druku\": \"Właściwości\", \"Rozmiar strony\"; albo wybierz "
                             "ustawienia marginesów do tego papieru.\n\nCzy mimo to chcesz "
                             "drukować ?"));
    EXPECT_EQ(q.icon, MsgIcon::Warning);
    EXPECT_EQ(q.buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(backend.openedSettings,
              PrinterSettings({QPageLayout::Portrait, QPageSize::A4, DuplexMode::None}));
}

// Every rectangle fits, but on a paper the preset was not made for: the question says so.
TEST_F(PrintDialog, APaperThePresetWasNotMadeForIsNamed) {
    dialog.FormShow(); // "A4 pionowo - cała kartka"
    backend.setupAnswers.push_back(PrinterSetupResult{"Biuro", 0, 0, 0, false, {}, 1});
    click("btnPrinterSettings");
    dialogs.answers = {MsgResult::No};
    click("DrukujButton");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Ustawienia druku ( marginesy ) są przygotowane do papieru A4 w "
                             "układzie pionowym, a wybrany jest papier A3 w układzie poziomym."
                             "\nPapier wybiera się w \"Ustawienia druku\": \"Właściwości\", "
                             "\"Rozmiar strony\"; albo wybierz ustawienia marginesów do tego "
                             "papieru.\n\nCzy mimo to chcesz drukować ?"));
    EXPECT_FALSE(backend.openedSettings.has_value());
}

// A preset's rectangles on the preset's own paper: asked only when a page lies off the sheet
// by more than 10 mm across or down, the parts off both edges counted together; pages 2 and 3
// only count in a three-page print.
TEST_F(PrintDialog, APageMoreThanTenMillimetresOffThePaperIsQuestioned) {
    const struct {
        const char* name;
        bool a4, portrait;
        int pageCount;
        MmRect page1, page3; // page 2 lies on the sheet
        bool asks;
    } cases[] = {
        {"A4 upright, whole sheet", true, true, 1, {{0}, {0}, {210}, {297}}, {}, false},
        {"10 mm off the left", true, true, 1, {{-10}, {0}, {200}, {297}}, {}, false},
        {"11 mm off the left", true, true, 1, {{-11}, {0}, {199}, {297}}, {}, true},
        {"10 mm off the right", true, true, 1, {{0}, {0}, {220}, {297}}, {}, false},
        {"11 mm off the right", true, true, 1, {{0}, {0}, {221}, {297}}, {}, true},
        {"10 mm off the top", true, true, 1, {{0}, {-10}, {210}, {287}}, {}, false},
        {"11 mm off the top", true, true, 1, {{0}, {-11}, {210}, {286}}, {}, true},
        {"10 mm off the bottom", true, true, 1, {{0}, {0}, {210}, {307}}, {}, false},
        {"11 mm off the bottom", true, true, 1, {{0}, {0}, {210}, {308}}, {}, true},
        {"5 mm off each side", true, true, 1, {{-5}, {0}, {215}, {297}}, {}, false},
        {"5 and 6 mm off the sides", true, true, 1, {{-5}, {0}, {216}, {297}}, {}, true},
        {"10 mm off each side", true, true, 1, {{-10}, {0}, {220}, {297}}, {}, true},
        {"10 mm off top and bottom", true, true, 1, {{0}, {-10}, {210}, {307}}, {}, true},
        {"A3 lying, 10 mm off the right", false, false, 1, {{0}, {0}, {430}, {297}}, {}, false},
        {"A3 lying, 11 mm off the right", false, false, 1, {{0}, {0}, {431}, {297}}, {}, true},
        {"A3 lying, 10 mm off top and bottom",
         false,
         false,
         1,
         {{0}, {-10}, {420}, {307}},
         {},
         true},
        {"page 3 off, three pages",
         true,
         true,
         3,
         {{0}, {0}, {210}, {297}},
         {{0}, {0}, {210}, {308}},
         true},
        {"page 3 off, one page",
         true,
         true,
         1,
         {{0}, {0}, {210}, {297}},
         {{0}, {0}, {210}, {308}},
         false},
    };
    int n = 0;
    for (const auto& c : cases) {
        MarginPreset p;
        p.name = QStringLiteral("próba %1").arg(++n);
        p.Page1X1 = c.page1.left.value, p.Page1Y1 = c.page1.top.value;
        p.Page1X2 = c.page1.right.value, p.Page1Y2 = c.page1.bottom.value;
        p.Page2X2 = 100, p.Page2Y2 = 100;
        p.Page3X1 = c.page3.left.value, p.Page3Y1 = c.page3.top.value;
        p.Page3X2 = c.page3.right.value, p.Page3Y2 = c.page3.bottom.value;
        p.A4 = c.a4 ? 1 : 0;
        p.Portrait = c.portrait ? 1 : 0;
        ErrorStream e;
        ASSERT_TRUE(bFunMarginWriteNewSettings(e, userSettings(), p)) << e.text().toStdString();
    }
    dialog.FormShow();
    n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* presets = w<QComboBox>("MarginesyComboBox");
        choose("MarginesyComboBox", presets->findText(QStringLiteral("próba %1").arg(++n)));
        dialog.iPageCount = c.pageCount;
        dialogs.messages.clear();
        if (c.asks)
            dialogs.answers = {MsgResult::No};
        backend.openedSettings.reset();
        dialog.setResult(QDialog::Rejected);
        click("DrukujButton");
        const bool asked = !dialogs.messages.isEmpty() &&
                           dialogs.messages[0].text.startsWith(
                               QStringLiteral("Ustawienia druku ( marginesy ) nie pasują"));
        EXPECT_EQ(asked, c.asks);
        EXPECT_EQ(backend.openedSettings.has_value(), !c.asks);
    }
}

// Rectangles that fit the sheet whichever way it lies: a paper other than the preset's, in
// size or only in orientation, chosen in the setup dialog, is questioned and named.
TEST_F(PrintDialog, APaperOtherThanThePresetsInSizeOrOrientationIsQuestioned) {
    MarginPreset small;
    small.name = QStringLiteral("mała");
    small.Page1X1 = 20, small.Page1Y1 = 20, small.Page1X2 = 180, small.Page1Y2 = 180;
    small.A4 = 1, small.Portrait = 1;
    ErrorStream e;
    ASSERT_TRUE(bFunMarginWriteNewSettings(e, userSettings(), small)) << e.text().toStdString();
    small.name = QStringLiteral("mała A3 pozioma");
    small.A4 = 0, small.Portrait = 0;
    ASSERT_TRUE(bFunMarginWriteNewSettings(e, userSettings(), small)) << e.text().toStdString();
    dialog.FormShow();
    dialog.iPageCount = 1;
    const struct {
        const char* preset;
        int orientation, paper; // as the setup dialog gives them: 0 lying, 1 upright; 0 A3, 1 A4
        const char* named;      // the paper the question names as chosen, or none asked
    } cases[] = {
        {"mała", 1, 1, nullptr},
        {"mała", 0, 1, "A4 w układzie poziomym"},
        {"mała", 1, 0, "A3 w układzie pionowym"},
        {"mała", 0, 0, "A3 w układzie poziomym"},
        {"mała A3 pozioma", 0, 0, nullptr},
        {"mała A3 pozioma", 1, 0, "A3 w układzie pionowym"},
        {"mała A3 pozioma", 0, 1, "A4 w układzie poziomym"},
    };
    for (const auto& c : cases) {
        const QString preset = QString::fromUtf8(c.preset);
        SCOPED_TRACE(testing::Message() << c.preset << " on " << c.orientation << "/" << c.paper);
        choose("MarginesyComboBox", w<QComboBox>("MarginesyComboBox")->findText(preset));
        backend.setupAnswers.push_back(
            PrinterSetupResult{"Biuro", c.orientation, c.paper, 0, false, {}, 1});
        click("btnPrinterSettings");
        dialogs.messages.clear();
        if (c.named)
            dialogs.answers = {MsgResult::No};
        backend.openedSettings.reset();
        dialog.setResult(QDialog::Rejected);
        click("DrukujButton");
        if (!c.named) {
            EXPECT_TRUE(dialogs.messages.isEmpty());
            EXPECT_TRUE(backend.openedSettings.has_value());
            continue;
        }
        ASSERT_EQ(dialogs.messages.size(), 1);
        const QString made = preset == QStringLiteral("mała")
                                 ? QStringLiteral("A4 w układzie pionowym")
                                 : QStringLiteral("A3 w układzie poziomym");
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(
            QStringLiteral("Ustawienia druku ( marginesy ) są przygotowane do papieru ") + made +
            QStringLiteral(", a wybrany jest papier ") + QString::fromUtf8(c.named) +
            QStringLiteral(".")))
            << dialogs.messages[0].text.toStdString();
        EXPECT_FALSE(backend.openedSettings.has_value());
    }
}

// A preset nudged onto a printer's blank by the arrow buttons, once or five times each way,
// still lies on its own paper: no paper question.
TEST_F(PrintDialog, NudgedPresetsPrintWithoutAPaperQuestion) {
    dialog.FormShow();
    dialog.iPageCount = 3; // every rectangle is held against the paper
    for (int preset = 0; preset < 3; ++preset) {
        for (int number = 1; number <= 24; ++number) {
            for (int times : {1, 5}) {
                SCOPED_TRACE(testing::Message()
                             << "preset " << preset << ", SpeedButton" << number << " x" << times);
                choose("MarginesyComboBox", preset);
                for (int i = 0; i < times; ++i)
                    click(QStringLiteral("SpeedButton%1").arg(number).toLatin1().constData());
                dialogs.messages.clear();
                // The paper question comes first; after it only the second-side question may
                // come (where pages 2 and 3 overlap: on the presets not made for the folded
                // certificate, and where a nudge moves one onto the other), answered No.
                dialogs.answers = {MsgResult::No};
                click("DrukujButton");
                for (const ShownMessage& m : dialogs.messages)
                    EXPECT_FALSE(
                        m.text.startsWith(QStringLiteral("Ustawienia druku ( marginesy )")))
                        << m.text.toStdString();
                if (dialogs.messages.isEmpty())
                    dialogs.answers.clear();
            }
        }
    }
}

// Texts wider than their boxes are named (their beginnings, once each, with their page) before
// any job starts; No prints nothing and keeps the dialog open.
TEST_F(PrintDialog, TextsThatDoNotFitAreNamedBeforeTheJob) {
    dialog.FormShow();
    const QString achievement = QStringLiteral(
        "Laureatka Ogólnopolskiej Olimpiady Wiedzy o Prawach Człowieka w roku szkolnym 2012/2013");
    pages.overflows = {{1, "ZMIENNA_Szczegolne1_DATA_MEMO", achievement},
                       {1, "ZMIENNA_Szczegolne2_DATA_MEMO", achievement},
                       {3, "ZMIENNA_Klasa_STR3_DATA_EDIT", QStringLiteral("czwartej")}};
    dialogs.answers = {MsgResult::No, MsgResult::Yes};
    click("DrukujButton");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(log.events(), QStringList({"message Drukowanie"}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    const ShownMessage& q = dialogs.messages[0];
    EXPECT_EQ(q.text, QStringLiteral("Te teksty nie mieszczą się w swoich polach: zostaną "
                                     "wydrukowane ucięte albo wyjdą poza swoje pola.\n\n"
                                     "strona 1: \"Laureatka Ogólnopolskiej Olimp...\"\n"
                                     "strona 3: \"czwartej\"\n\n"
                                     "Skróć je w formularzu albo popraw ich pola w kalibracji."
                                     "\n\nCzy mimo to chcesz drukować ?"));
    EXPECT_EQ(q.caption, QStringLiteral("Drukowanie"));
    EXPECT_EQ(q.icon, MsgIcon::Warning);
    EXPECT_EQ(q.buttons, MsgButtons::YesNoDefaultNo);
    click("DrukujButton");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Many: ten are named, and how many there are.
    pages.overflows.clear();
    for (int i = 1; i <= 12; ++i)
        pages.overflows.append(
            {1, QStringLiteral("P%1").arg(i), QStringLiteral("tekst %1").arg(i)});
    dialogs.answers = {MsgResult::No};
    dialogs.messages.clear();
    click("DrukujButton");
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString many = dialogs.messages[0].text;
    EXPECT_TRUE(many.contains(QStringLiteral("strona 1: \"tekst 10\"\n...\n( wszystkich takich "
                                             "tekstów: 12 )\n\n")))
        << many.toStdString();
    EXPECT_FALSE(many.contains(QStringLiteral("tekst 11")));
}

// The print goes into a file: the duplex boxes stay off, and a file is never turned, whatever
// the boxes held for the printer before.
TEST_F(PrintDialog, AFileTargetKeepsDuplexAndTheTurnOff) {
    dialog.FormShow();
    choose("DrukarkiComboBox", 1); // a duplex printer
    w<QComboBox>("DuplexComboBox")->setCurrentIndex(1);
    w<QCheckBox>("cbRotateSecondPage")->setChecked(true);
    PrinterSetupResult toFile{QString(), 0, 0, 1, false, {}, 1};
    toFile.outputFile = env.path(QStringLiteral("świadectwo.pdf"));
    dialog.iPageCount = 3;
    dialogs.modalHandlers.push_back([this, toFile](QDialog& d) {
        backend.setupAnswers.push_back(toFile);
        click("btnPrinterSettings");
        EXPECT_FALSE(w<QComboBox>("DuplexComboBox")->isEnabled());
        EXPECT_FALSE(w<QCheckBox>("cbRotateSecondPage")->isEnabled());
        choose("MarginesyComboBox", 1);
        click("DrukujButton");
        return d.result();
    });
    EXPECT_EQ(dialog.execModal(), QDialog::Accepted);
    EXPECT_EQ(backend.openedFile, toFile.outputFile);
    EXPECT_TRUE(log.events().filter(QStringLiteral("turn")).isEmpty())
        << log.events().join(u'|').toStdString();
}

TEST_F(PrintDialog, FailuresAreShownAndTheDialogStaysOpen) {
    dialog.FormShow();
    backend.openFailure = PrinterOpenFailure{PrinterOpenFailure::Step::Open, 19};
    click("DrukujButton");
    backend.openFailure.reset();
    backend.failStartPageAt = 1;
    backend.errorCode = 5;
    click("DrukujButton");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Błąd otwarcia ustawień drukarki: OpenPrinter()\nError code: 19"));
    EXPECT_EQ(dialogs.messages[1].text,
              QStringLiteral("Błąd otwarcia nowej strony do druku StartPage()\nError code: 5"));
    for (const ShownMessage& m : dialogs.messages) {
        EXPECT_EQ(m.caption, QStringLiteral("Błąd"));
        EXPECT_EQ(m.icon, MsgIcon::Error);
    }
    EXPECT_EQ(log.events(), QStringList({"message Błąd", "startDoc KWERON", "startPage failed",
                                         "abort", "release", "message Błąd"}));
}

TEST_F(PrintDialog, ArrowButtonsChangeOnlyTheFields) {
    dialog.FormShow();
    click("SpeedButton1"); // top 0 still goes up
    click("SpeedButton14");
    click("SpeedButton24");
    QStringList expected = wholeSheet(210, 297);
    expected[1] = "-1", expected[3] = "296";  // page 1 moved up
    expected[4] = "1", expected[6] = "209";   // page 2 narrower
    expected[9] = "-1", expected[11] = "298"; // page 3 taller
    EXPECT_EQ(edges(), expected);
    EXPECT_EQ(storedPresets().size(), kInstalledPresets.size());
    EXPECT_EQ(dialog.pageRect(1), (MmRect{{0}, {-1}, {210}, {296}}));
}

TEST_F(PrintDialog, SavingAPresetRoundTripsThroughTheSettingsFile) {
    dialog.FormShow();
    choose("MarginesyComboBox", 1); // A3 landscape
    click("SpeedButton1");
    click("SpeedButton13");
    dialogs.inputAnswers = {std::nullopt, QString("A4 pionowo - cała kartka"),
                            QString("a4 pionowo - cała kartka")};
    click("SaveNewSettingsButton"); // cancelled
    click("SaveNewSettingsButton"); // a name already there
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Ustawienia pod tą nazwą już istnieją"));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Duplikat"));
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
    const QStringList saved = edges();
    click("SaveNewSettingsButton"); // differs in letter case: a new preset

    const MarginPresetList stored = storedPresets();
    ASSERT_EQ(stored.size(), 4);
    const MarginPreset& p = stored.last();
    EXPECT_EQ(p.name, QStringLiteral("a4 pionowo - cała kartka"));
    EXPECT_EQ(QStringList({QString::number(p.Page1X1), QString::number(p.Page1Y1),
                           QString::number(p.Page1X2), QString::number(p.Page1Y2),
                           QString::number(p.Page2X1), QString::number(p.Page2Y1),
                           QString::number(p.Page2X2), QString::number(p.Page2Y2),
                           QString::number(p.Page3X1), QString::number(p.Page3Y1),
                           QString::number(p.Page3X2), QString::number(p.Page3Y2)}),
              saved);
    EXPECT_EQ(p.A4, 0);
    EXPECT_EQ(p.Portrait, 0);
    // The reload shows the first preset, not the new one.
    EXPECT_EQ(presetNames(), kInstalledPresets + QStringList{"a4 pionowo - cała kartka"});
    EXPECT_EQ(edges(), wholeSheet(210, 297));
    choose("MarginesyComboBox", 3);
    EXPECT_EQ(edges(), saved);
}

TEST_F(PrintDialog, PresetsOfOneNameAndIndexesOutsideTheBoxes) {
    {
        sql::Db db(userSettings());
        db.execDML("DELETE FROM margin");
        db.execDML("INSERT INTO margin VALUES ('X', 1,2,3,4, 5,6,7,8, 9,10,11,12, 1, 1)");
        db.execDML("INSERT INTO margin VALUES ('X', 2,2,3,4, 5,6,7,8, 9,10,11,12, 7, 2)");
    }
    dialog.FormShow();
    EXPECT_EQ(edges().first(), QStringLiteral("2")); // the later of two namesakes wins
    EXPECT_EQ(w<QComboBox>("PageSizeComboBox")->currentIndex(), -1);
    EXPECT_EQ(w<QComboBox>("PageOrientationComboBox")->currentIndex(), -1);
    click("DrukujButton");
    EXPECT_EQ(backend.openedSettings,
              PrinterSettings({std::nullopt, std::nullopt, DuplexMode::None}));
}

TEST_F(PrintDialog, DeletingAndRestoringPresets) {
    dialog.FormShow();
    dialogs.inputAnswers = {QString("Moje")};
    click("SaveNewSettingsButton");
    choose("MarginesyComboBox", 1);
    dialogs.answers = {MsgResult::No, MsgResult::Yes};
    click("DeleteSettingsButton");
    EXPECT_EQ(storedPresets().size(), 4);
    click("DeleteSettingsButton");
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[1].text,
              QStringLiteral(
                  "Czy na pewno chcesz skasować ustawienia: A3 poziomo - świadectwo złożone ?"));
    EXPECT_EQ(dialogs.messages[1].caption, QStringLiteral("Kasowanie"));
    EXPECT_EQ(dialogs.messages[1].icon, MsgIcon::Question);
    EXPECT_EQ(dialogs.messages[1].buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(presetNames(), QStringList({kInstalledPresets[0], kInstalledPresets[2], "Moje"}));

    // A restore that fails part-way leaves the user's presets as they were.
    const QString installed = installedSettings();
    QFile::rename(installed, installed + ".orig");
    {
        sql::Db db(installed);
        db.execDML("CREATE TABLE margin (name TEXT, Page1X1 INTEGER)");
        db.execDML("INSERT INTO margin VALUES ('bez kolumn', 1)");
    }
    dialogs.answers = {MsgResult::Yes};
    dialogs.messages.clear();
    click("ResetButton");
    ASSERT_EQ(dialogs.messages.size(), 2); // the question, then the failure
    EXPECT_EQ(dialogs.messages.last().text,
              QStringLiteral("Błąd podczas próby przywrócenia ustawień dmyślnych.\n\n"
                             "Sql exception: CPPSQLITE_ERROR"));
    EXPECT_EQ(dialogs.messages.last().caption, QStringLiteral("Błąd"));
    EXPECT_EQ(storedPresets().size(), 3);

    QFile::remove(installed);
    QFile::rename(installed + ".orig", installed);
    dialogs.answers = {MsgResult::No, MsgResult::Yes};
    click("ResetButton");
    EXPECT_EQ(storedPresets().size(), 3);
    dialogs.messages.clear();
    click("ResetButton");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.last().text,
              QStringLiteral("Czy na pewno chcesz przywrócić oryginalne ustawienia ?"));
    EXPECT_EQ(dialogs.messages.last().caption, QStringLiteral("Przywracanie"));
    EXPECT_EQ(dialogs.messages.last().buttons, MsgButtons::YesNoDefaultNo);
    QStringList stored;
    for (const MarginPreset& p : storedPresets())
        stored << p.name;
    EXPECT_EQ(stored, kInstalledPresets);
    EXPECT_EQ(presetNames(), kInstalledPresets);
}

TEST_F(PrintDialog, EmptyAndMissingPresetTables) {
    {
        sql::Db db(userSettings());
        db.execDML("DELETE FROM margin");
    }
    dialog.FormShow();
    EXPECT_TRUE(presetNames().isEmpty());
    EXPECT_EQ(w<QComboBox>("MarginesyComboBox")->currentIndex(), -1);
    EXPECT_EQ(edges(), QStringList(12, "0"));

    // Deleting with no preset asks about the empty name, reports and reloads.
    dialogs.answers = {MsgResult::Yes};
    click("DeleteSettingsButton");
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Czy na pewno chcesz skasować ustawienia:  ?"));
    EXPECT_EQ(dialogs.messages[1].text,
              QStringLiteral("Błąd podczas próby kasowania ustawień marginesów."));

    // The list cannot be read: the box keeps what it showed.
    dialogs.inputAnswers = {QString("Jedyne")};
    click("SaveNewSettingsButton");
    ASSERT_EQ(presetNames(), QStringList{"Jedyne"});
    QFile::remove(userSettings());
    dialog.FormShow();
    EXPECT_EQ(
        dialogs.messages.last().text,
        QStringLiteral("Błąd podczas próby uzyskania listy ustawień.\n\nPlik nie istnieje.\n") +
            userSettings());
    EXPECT_EQ(presetNames(), QStringList{"Jedyne"});
    EXPECT_TRUE(dialog.listMargins().isEmpty());
}

TEST_F(PrintDialog, HelpOpensTheManualOfTheUserFolder) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    click("PomocButton");
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toLocalFile(), env.userDir() + "/instrukcja.html");
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // Nothing on the system could open it: the click names the file instead of doing nothing.
    dialog.openUrl = [](const QUrl&) { return false; };
    click("PomocButton");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Nie można otworzyć pliku:\n") +
                                                    env.userDir() + "/instrukcja.html"));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Uwaga"));
}

#include "print_dialog_test.moc"
