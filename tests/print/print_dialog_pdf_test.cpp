// The print dialog printing for real through Qt into PDF files: a file chosen in the setup
// dialog serves one job, a file that exists is replaced only after a question, and the copies
// chosen in the setup dialog are printed.
#include "helpers/pdf_words.h"
#include "print/print_dialog.h"
#include "print/print_qt_backend.h"
#include "store/paths.h"
#include "support/pdf_printer.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

#include <deque>

using namespace morv;
using namespace morv::test;

namespace {

// The setup dialog's answer: the printer or a file, the paper of a preset, and copies.
PrinterSetupResult setupAnswer(bool foldedA3, const QString& file, int copies) {
    PrinterSetupResult r;
    r.printer = file.isEmpty() ? QStringLiteral("PDF") : QString();
    r.orientationIndex = foldedA3 ? 0 : 1;
    r.paperIndex = foldedA3 ? 0 : 1;
    r.duplexIndex = 0;
    r.outputFile = file;
    r.copies = copies;
    return r;
}

class PrintDialogPdf : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pdfReadersInstalled())
            GTEST_SKIP() << "pdftotext/pdfinfo (poppler-utils) not installed: PDF output not "
                            "checked";
        QDir().mkpath(env.userDir());
        QDir().mkpath(printerDir());
        QFile::copy(env.programDir() + "/" + kSettingsFileName,
                    env.userDir() + "/" + kSettingsFileName);
        QFile::setPermissions(env.userDir() + "/" + kSettingsFileName,
                              QFile::ReadOwner | QFile::WriteOwner);
    }

    QString printerDir() const { return env.path(QStringLiteral("drukarka")); }
    QStringList printed() const { return QDir(printerDir()).entryList(QDir::Files, QDir::Name); }

    // Shows the dialog; inside it, the setup dialog is used when an answer is given, the
    // preset chosen, and Drukuj pressed.
    int printOnce(int pageCount, std::optional<PrinterSetupResult> setup = std::nullopt) {
        dialog.iPageCount = pageCount;
        dialogs.modalHandlers.push_back([this, pageCount, setup](QDialog& d) {
            // The folded A3 certificate for three pages, whole upright A4 for one.
            auto* presets = d.findChild<QComboBox*>(QStringLiteral("MarginesyComboBox"));
            presets->setCurrentIndex(pageCount == 3 ? 1 : 0);
            Q_EMIT presets->activated(presets->currentIndex());
            if (setup) {
                backend.setupAnswers.push_back(*setup);
                d.findChild<QPushButton*>(QStringLiteral("btnPrinterSettings"))->click();
            }
            d.findChild<QPushButton*>(QStringLiteral("DrukujButton"))->click();
            return d.result();
        });
        return dialog.execModal();
    }

    TempEnv env{true};
    ScriptedDialogs dialogs;
    PdfPrinter backend{printerDir()};
    WordPages pages{QSize(885, 1314), {"JEDEN", "DWA", "TRZY"}, QPointF(100, 300)};
    ErrorStream es;
    TFDrukuj dialog{backend, pages, es};
};

int wordsOnPage(const PdfInfo& pdf, int page) {
    int n = 0;
    for (const PdfWord& w : pdf.words)
        n += w.page == page ? 1 : 0;
    return n;
}

} // namespace

// After a job into a file the next showing prints on the printer and leaves the file alone.
TEST_F(PrintDialogPdf, AFileServesOneJobAndTheNextShowingPrintsOnThePrinter) {
    const QString file = env.path(QStringLiteral("świadectwo.pdf"));
    ASSERT_EQ(printOnce(3, setupAnswer(true, file, 1)), QDialog::Accepted);
    EXPECT_EQ(readPdf(file).pages, 2);
    EXPECT_TRUE(printed().isEmpty());
    const QByteArray certificate = readFile(file);

    ASSERT_EQ(printOnce(1), QDialog::Accepted);
    EXPECT_EQ(printed(), QStringList{"KWERON.pdf"});
    EXPECT_EQ(readPdf(printerDir() + "/KWERON.pdf").pages, 1);
    EXPECT_EQ(readFile(file), certificate);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialog.outputFile().isEmpty());
}

// A file that exists holds an earlier document: No (and Enter) writes nothing and keeps the
// dialog open, Yes replaces it.
TEST_F(PrintDialogPdf, AnExistingFileIsReplacedOnlyAfterYes) {
    const QString file = env.path(QStringLiteral("arkusz.pdf"));
    writeFile(file, "wcześniejszy dokument");
    dialogs.answers = {MsgResult::No};
    EXPECT_NE(printOnce(1, setupAnswer(false, file, 1)), QDialog::Accepted);
    ASSERT_EQ(dialogs.messages.size(), 1);
    const ShownMessage& q = dialogs.messages[0];
    EXPECT_EQ(q.caption, QStringLiteral("Drukowanie"));
    EXPECT_EQ(q.buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(q.icon, MsgIcon::Warning);
    EXPECT_EQ(q.text, QStringLiteral("Plik \"") + file +
                          QStringLiteral("\" już istnieje.\n\nCzy chcesz go zastąpić ?"));
    EXPECT_EQ(readFile(file), QByteArray("wcześniejszy dokument"));
    EXPECT_TRUE(printed().isEmpty());

    dialogs.answers = {MsgResult::Yes};
    EXPECT_EQ(printOnce(1, setupAnswer(false, file, 1)), QDialog::Accepted);
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(readPdf(file).pages, 1);
    EXPECT_TRUE(printed().isEmpty());
}

// The copies chosen in the setup dialog: every copy whole, in each job; the next showing
// prints one again.
TEST_F(PrintDialogPdf, TheCopiesChosenInTheSetupDialogArePrinted) {
    const struct {
        int pageCount, copies;
        bool toFile;
        QStringList jobs;  // files of the printer
        QList<int> sheets; // pages of each job's PDF, the file's last
    } cases[] = {
        {1, 2, false, {"KWERON.pdf"}, {2}},
        {3, 2, false, {"KWERON 1.pdf", "KWERON 2.pdf"}, {2, 2}},
        {3, 3, true, {}, {6}},
        {1, 1, false, {"KWERON.pdf"}, {1}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pageCount << " pages, " << c.copies << " copies");
        QDir(printerDir()).removeRecursively();
        QDir().mkpath(printerDir());
        const QString file = env.path(QStringLiteral("kopie%1.pdf").arg(++n));
        ASSERT_EQ(printOnce(c.pageCount,
                            setupAnswer(c.pageCount == 3, c.toFile ? file : QString(), c.copies)),
                  QDialog::Accepted);
        ASSERT_EQ(printed(), c.jobs);
        QStringList pdfs;
        for (const QString& job : c.jobs)
            pdfs << printerDir() + "/" + job;
        if (c.toFile)
            pdfs << file;
        for (qsizetype i = 0; i < pdfs.size(); ++i) {
            const PdfInfo pdf = readPdf(pdfs[i]);
            ASSERT_EQ(pdf.pages, c.sheets[i]) << pdfs[i].toStdString();
            // Page 1 alone on a first side, pages 2 and 3 together on a second.
            for (int page = 1; page <= pdf.pages; ++page) {
                const bool secondSide = c.pageCount == 3 && (c.toFile ? page % 2 == 0 : i == 1);
                EXPECT_EQ(wordsOnPage(pdf, page), secondSide ? 2 : 1) << page;
            }
        }
    }
    // A showing without the setup dialog prints one copy.
    QDir(printerDir()).removeRecursively();
    QDir().mkpath(printerDir());
    ASSERT_EQ(printOnce(1), QDialog::Accepted);
    EXPECT_EQ(readPdf(printerDir() + "/KWERON.pdf").pages, 1);
}
