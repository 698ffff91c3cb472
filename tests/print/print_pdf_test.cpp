// Printing for real through Qt into PDF files: the number of pages and jobs, the paper, and
// where a known object of a page lands on the sheet (checked with poppler's pdftotext).
#include "helpers/pdf_words.h"
#include "print/print_job.h"
#include "print/print_qt_backend.h"
#include "support/pdf_printer.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace morv;
using namespace morv::test;

namespace {

class PrintPdf : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pdfReadersInstalled())
            GTEST_SKIP()
                << "pdftotext/pdfinfo (poppler-utils) not installed: PDF output not checked";
    }
    QString outDir() {
        const QString dir = env.path(QStringLiteral("out"));
        QDir().mkpath(dir);
        return dir;
    }
    TempEnv env;
    ScriptedDialogs dialogs;
};

const MmRect kRect1{{10}, {20}, {200}, {287}};
const MmRect kRect2{{12}, {15}, {198}, {140}};
const MmRect kRect3{{12}, {150}, {198}, {280}};

} // namespace

TEST_F(PrintPdf, DuplexSheetWithTurnedSecondSide) {
    const PrinterSettings a4{QPageLayout::Portrait, QPageSize::A4, DuplexMode::LongEdge};
    WordPages pages(QSize(885, 1314), {"JEDEN", "DWA", "TRZY"}, QPointF(100, 300));
    ErrorStream es;
    {
        auto session = QtPrintBackend::openPdfSession(outDir(), a4, 600);
        ASSERT_TRUE(printDocument(es, *session, pages, {3, {kRect1, kRect2, kRect3}, true, true}))
            << es.text().toStdString();
    }
    const PdfInfo pdf = readPdf(outDir() + "/KWERON.pdf");
    EXPECT_EQ(pdf.pages, 2);
    EXPECT_EQ(pdf.title, QStringLiteral("KWERON"));
    EXPECT_NEAR(pdf.pageSizePt.width(), 595.28, 0.5);
    EXPECT_NEAR(pdf.pageSizePt.height(), 841.89, 0.5);
    pages.expectAt(pdf, 0, kRect1, 600, 1);
    pages.expectAt(pdf, 1, kRect2, 600, 2);
    pages.expectAt(pdf, 2, kRect3, 600, 2);
}

// Copies of a duplex sheet with the second side turned: the second side of every copy is
// turned alike, and every first side stays upright, into the printer's job and into a file.
TEST_F(PrintPdf, EveryCopysSecondSideIsTurnedAlike) {
    const PrinterSettings a4{QPageLayout::Portrait, QPageSize::A4, DuplexMode::LongEdge};
    QtPrintBackend backend;
    for (const int copies : {2, 3}) {
        for (const bool toFile : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << copies << " copies" << (toFile ? ", to a file" : ""));
            WordPages pages(QSize(885, 1314), {"JEDEN", "DWA", "TRZY"}, QPointF(100, 300));
            const QString file = outDir() + QStringLiteral("/kopie%1.pdf").arg(copies);
            ErrorStream es;
            {
                auto session = toFile ? openFileSession(es, backend, file, a4)
                                      : QtPrintBackend::openPdfSession(outDir(), a4, 600);
                ASSERT_NE(session, nullptr) << es.text().toStdString();
                PrintJobRequest request{3, {kRect1, kRect2, kRect3}, true, true, copies};
                ASSERT_TRUE(printDocument(es, *session, pages, request)) << es.text().toStdString();
            }
            const PdfInfo pdf = readPdf(toFile ? file : outDir() + "/KWERON.pdf");
            ASSERT_EQ(pdf.pages, 2 * copies);
            QList<int> firstSides, secondSides;
            for (int copy = 0; copy < copies; ++copy) {
                firstSides << 2 * copy + 1;
                secondSides << 2 * copy + 2;
            }
            const int dpi = toFile ? 1200 : 600;
            pages.expectOnPages(pdf, 0, kRect1, dpi, firstSides, false);
            pages.expectOnPages(pdf, 1, kRect2, dpi, secondSides, true);
            pages.expectOnPages(pdf, 2, kRect3, dpi, secondSides, true);
        }
    }
}

TEST_F(PrintPdf, ManualTurnPrintsTwoJobs) {
    const PrinterSettings a4{QPageLayout::Portrait, QPageSize::A4, DuplexMode::None};
    WordPages pages(QSize(885, 1314), {"JEDEN", "DWA", "TRZY"}, QPointF(40, 1200));
    ErrorStream es;
    {
        auto session = QtPrintBackend::openPdfSession(outDir(), a4, 300);
        ASSERT_TRUE(printDocument(es, *session, pages, {3, {kRect1, kRect2, kRect3}, false, true}))
            << es.text().toStdString();
    }
    EXPECT_EQ(dialogs.messages.size(), 1);
    const PdfInfo first = readPdf(outDir() + "/KWERON 1.pdf");
    const PdfInfo second = readPdf(outDir() + "/KWERON 2.pdf");
    EXPECT_EQ(first.pages, 1);
    EXPECT_EQ(first.title, QStringLiteral("KWERON 1"));
    EXPECT_EQ(second.pages, 1);
    EXPECT_EQ(second.title, QStringLiteral("KWERON 2"));
    pages.expectAt(first, 0, kRect1, 300, 1);
    pages.expectAt(second, 1, kRect2, 300, 1);
    pages.expectAt(second, 2, kRect3, 300, 1);
}

// The user's own PDF file: both sides of the sheet land in that one file at their rectangles,
// by the duplex path and by the manual-turn path alike, and nothing asks to turn a sheet.
TEST_F(PrintPdf, PrintToFileWritesBothSidesIntoTheChosenFile) {
    const PrinterSettings a4{QPageLayout::Portrait, QPageSize::A4, DuplexMode::None};
    QtPrintBackend backend;
    for (const bool duplex : {false, true}) {
        WordPages pages(QSize(885, 1314), {"JEDEN", "DWA", "TRZY"}, QPointF(100, 300));
        const QString file = outDir() + (duplex ? "/dwustronnie.pdf" : "/ręcznie.pdf");
        ErrorStream es;
        {
            auto session = openFileSession(es, backend, file, a4);
            ASSERT_NE(session, nullptr) << es.text().toStdString();
            EXPECT_TRUE(session->writesFile());
            ASSERT_TRUE(
                printDocument(es, *session, pages, {3, {kRect1, kRect2, kRect3}, duplex, false}))
                << es.text().toStdString();
        }
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_EQ(QDir(outDir()).entryList(QDir::Files).filter("KWERON"), QStringList());
        const PdfInfo pdf = readPdf(file);
        EXPECT_EQ(pdf.pages, 2);
        EXPECT_NEAR(pdf.pageSizePt.width(), 595.28, 0.5);
        pages.expectAt(pdf, 0, kRect1, 1200, 1);
        pages.expectAt(pdf, 1, kRect2, 1200, 2);
        pages.expectAt(pdf, 2, kRect3, 1200, 2);
    }
}

// Qt's own setup dialog, run in a folder of its own (its print-to-file entry proposes
// "print.pdf" in the working folder, so it cannot ask about overwriting a file there) with the
// test's dialogs answering.
class PrintSetup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir::setCurrent(env.root())); }
    void TearDown() override { QDir::setCurrent(m_before); }

    TempEnv env;
    ScriptedDialogs dialogs;
    QtPrintBackend backend;

private:
    QString m_before = QDir::currentPath();
};

// What Qt's print dialog leaves on its printer when the user picks "Print to File (PDF)".
TEST_F(PrintSetup, AFileChosenInTheSetupDialogIsReadAsTheJobsTarget) {
    QPrinter printer(QPrinter::HighResolution);
    EXPECT_TRUE(setupResultFromPrinter(printer, false).outputFile.isEmpty());
    printer.setPrinterName(QString());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/tmp/świadectwo.pdf"));
    const PrinterSetupResult r = setupResultFromPrinter(printer, false);
    EXPECT_EQ(r.outputFile, QStringLiteral("/tmp/świadectwo.pdf"));
    EXPECT_TRUE(r.printer.isEmpty());
}

// A file chosen in Qt's own setup dialog serves one print: with no printer to open on, the next
// showing of the setup dialog does not offer that file again, and accepted unchanged it does
// not lead back to it.
TEST_F(PrintSetup, TheEarlierJobsFileIsNotOfferedAgainWithoutAPrinter) {
    const QString file = env.path(QStringLiteral("świadectwo.pdf"));
    const PrinterSettings given{QPageLayout::Portrait, QPageSize::A4, DuplexMode::None};
    QString shown;
    for (const bool first : {true, false}) {
        // Shown for real, so that Qt fills its printer entries, and answered from its own loop.
        dialogs.modalHandlers.push_back([&shown, &file, first](QDialog& d) {
            QTimer::singleShot(0, &d, [&shown, &file, first, &d] {
                auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
                auto* fileName = d.findChild<QLineEdit*>(QStringLiteral("filename"));
                EXPECT_NE(printers, nullptr);
                EXPECT_NE(fileName, nullptr);
                if (!printers || !fileName)
                    return d.reject();
                shown = fileName->text();
                if (first) { // "Print to File (PDF)", the last entry, into the file
                    printers->setCurrentIndex(printers->count() - 1);
                    fileName->setText(file);
                }
                d.accept();
            });
            return d.exec();
        });
        const std::optional<PrinterSetupResult> r =
            backend.runSetupDialog(QString(), given, nullptr);
        ASSERT_TRUE(r.has_value());
        if (first) {
            EXPECT_EQ(r->outputFile, file);
            continue;
        }
        EXPECT_NE(shown, file);
        EXPECT_NE(r->outputFile, file);
    }
}

// Qt's own setup dialog, accepted unchanged, gives back the paper, orientation and duplex it
// was opened with, not Qt's A4 portrait defaults.
TEST_F(PrintSetup, TheSetupDialogAcceptedUnchangedKeepsWhatItWasGiven) {
    const struct {
        PrinterSettings given;
        int orientation, paper;
    } cases[] = {{{QPageLayout::Landscape, QPageSize::A3, DuplexMode::None}, 0, 0},
                 {{QPageLayout::Portrait, QPageSize::A4, DuplexMode::None}, 1, 1},
                 {{QPageLayout::Landscape, QPageSize::A4, DuplexMode::None}, 0, 1}};
    for (const auto& c : cases) {
        dialogs.modalHandlers.push_back([](QDialog& d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("PrinterSetupDialog"));
            d.accept();
            return d.result();
        });
        const std::optional<PrinterSetupResult> r =
            backend.runSetupDialog(QString(), c.given, nullptr);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->orientationIndex, c.orientation);
        EXPECT_EQ(r->paperIndex, c.paper);
        EXPECT_EQ(r->duplexIndex, 0);
    }
}

// The copies box of Qt's setup dialog opens on the copies given and hands back what was
// chosen there.
TEST_F(PrintSetup, TheSetupDialogOpensOnTheCopiesGivenAndGivesBackTheChosenOnes) {
    for (const int chosen : {3, 1}) {
        int shown = 0;
        dialogs.modalHandlers.push_back([&shown, chosen](QDialog& d) {
            auto* copies = d.findChild<QSpinBox*>(QStringLiteral("copies"));
            EXPECT_NE(copies, nullptr);
            if (copies) {
                shown = copies->value();
                copies->setValue(chosen);
            }
            d.accept();
            return d.result();
        });
        PrinterSettings given{QPageLayout::Portrait, QPageSize::A4, DuplexMode::None, 1};
        const std::optional<PrinterSetupResult> r =
            backend.runSetupDialog(QString(), given, nullptr);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(r->copies, chosen);
    }
}

TEST_F(PrintPdf, OneLandscapePageOnA3) {
    const PrinterSettings a3{QPageLayout::Landscape, QPageSize::A3, DuplexMode::None};
    const MmRect rect{{15}, {10}, {405}, {287}};
    WordPages pages(QSize(1450, 930), {"ARKUSZ"}, QPointF(700, 450));
    ErrorStream es;
    {
        auto session = QtPrintBackend::openPdfSession(outDir(), a3, 600);
        ASSERT_TRUE(printDocument(es, *session, pages, {1, {rect, rect, rect}, false, false}));
    }
    const PdfInfo pdf = readPdf(outDir() + "/KWERON.pdf");
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_NEAR(pdf.pageSizePt.width(), 1190.55, 0.5);
    EXPECT_NEAR(pdf.pageSizePt.height(), 841.89, 0.5);
    pages.expectAt(pdf, 0, rect, 600, 1);
}
