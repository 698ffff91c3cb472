// End to end through a real print service: one private CUPS daemon for the whole program with
// two cups-pdf queues whose own paper is A4, one with and one without duplex, printed on
// through Qt and through Qt's own printer-setup dialog. Where the daemon cannot run here the
// cases are skipped and say why: not root (a developer's own account, which the skip policy
// tolerates), or packages missing or no mount namespace for the daemon's folders (which fail
// the program where every case must run).
#include "helpers/pdf_words.h"
#include "print/print_dialog.h"
#include "print/print_job.h"
#include "print/print_qt_backend.h"
#include "store/paths.h"
#include "support/pdf_printer.h"
#include "support/scripted_dialogs.h"
#include "support/skip_policy.h"
#include "support/temp_env.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <unistd.h>

using namespace morv;
using namespace morv::test;

namespace {

const QString kCupsd = QStringLiteral("/usr/sbin/cupsd");
const QString kLpadmin = QStringLiteral("/usr/sbin/lpadmin");
const QString kCupsPdfBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString kCupsPdfPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
const QString kStateDir = QStringLiteral("/run/cups");

// Where the daemon and its PDF writer keep their files. Debian confines both with AppArmor
// (/etc/apparmor.d/usr.sbin.cupsd: a profile for cupsd and one for the cups-pdf backend) to
// their usual folders, so the daemon runs in a mount namespace of its own in which each of
// these system folders is one of the test folder's: the profiles hold unchanged, every path
// the two use is one they allow, and the system's own print service is left alone.
struct FolderMount {
    QString folder; // in the test folder
    QString systemPath;
};
const FolderMount kFolderMounts[] = {
    // Settings, queues and their PPDs (cupsd: /etc/cups/** rw; cups-pdf: its settings and
    // the queue's PPD read).
    {"conf", "/etc/cups"},
    // Jobs and the filters' temporary files (cupsd: /var/spool/cups/** rw).
    {"spool", "/var/spool/cups"},
    {"cache", "/var/cache/cups"}, // cupsd: /var/cache/cups/** rwk
    // Certificates, the printcap and the socket the test reaches (cupsd: /run/cups/** rw).
    {"state", kStateDir},
    // The daemon's logs (cupsd: /var/log/cups/* rw) and the PDF writer's
    // (cups-pdf: /var/log/cups/cups-pdf*_log w).
    {"log", "/var/log/cups"},
    // The PDF writer's spool, output and Ghostscript's temporary files
    // (cups-pdf: /var/spool/cups-pdf/** rw).
    {"pdf", "/var/spool/cups-pdf"},
};
constexpr int kWaitMs = 60000;

// A duplex option as a PostScript printer declares it.
const char kDuplexOption[] = R"(
*OpenUI *Duplex/2-Sided Printing: PickOne
*OrderDependency: 20 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
)";

int runTool(const QString& program, const QStringList& args, QString* output = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(kWaitMs))
        return -1;
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// One print service for the whole test program: libcups keeps the first connection it makes
// for the life of the process, so a second daemon would never be reached. Each case finds
// its own jobs and files by what was there before it.
class CupsService final : public ::testing::Environment {
public:
    void SetUp() override {
        if (m_started || !m_skipReason.empty())
            return;
        m_skipReason = start();
        m_started = m_skipReason.empty();
    }

    // Runs once, after the last repetition of the cases.
    void TearDown() override { stop(); }

    // Why the service could not run here, or empty.
    const std::string& skipReason() const { return m_skipReason; }
    QString root() const { return m_dir.path(); }
    QString outDir() const { return root() + "/pdf/out"; }

    std::string errorLog() const {
        QFile f(root() + "/log/error_log");
        return f.open(QIODevice::ReadOnly) ? f.readAll().right(4000).toStdString() : std::string();
    }

private:
    std::string start() {
        if (geteuid() != 0)
            return kNeedsRootForCups;
        for (const QString& f : {kCupsd, kLpadmin, kCupsPdfBackend, kCupsPdfPpd})
            if (!QFileInfo::exists(f))
                return "cupsd not started: " + f.toStdString() +
                       " is missing (packages cups, printer-driver-cups-pdf)";
        if (!pdfReadersInstalled())
            return "pdfinfo/pdftotext (poppler-utils) missing: the PDF cannot be checked";
        if (runTool(QStringLiteral("unshare"), {"--mount", "--propagation", "private", "true"}) !=
            0)
            return "cupsd not started: no mount namespace (unshare --mount) to lay the test's "
                   "folders over the daemon's";
        // The daemon makes its state folder when it first starts, and this system's may never
        // have started: the folder is made as the daemon would make it.
        QDir().mkpath(kStateDir);
        for (const FolderMount& m : kFolderMounts)
            if (!QFileInfo(m.systemPath).isDir())
                return "cupsd not started: " + m.systemPath.toStdString() +
                       " is missing (packages cups-daemon, printer-driver-cups-pdf)";
        if (!m_dir.isValid())
            return "no temporary folder for cupsd";

        const QString root = m_dir.path();
        for (const FolderMount& m : kFolderMounts)
            QDir().mkpath(root + QLatin1Char('/') + m.folder);
        // The daemon's temporary folder must exist before it starts, as must the PDF writer's
        // output folder and Ghostscript's temporary one; the PDF writer makes its spool itself.
        for (const char* d : {"spool/tmp", "pdf/out", "pdf/tmp"})
            QDir().mkpath(root + QLatin1Char('/') + QLatin1String(d));
        const QString socket = root + "/state/cups.sock";
        const bool written =
            write(root + "/conf/cupsd.conf",
                  "Listen /run/cups/cups.sock\nLogLevel info\nBrowsing Off\nWebInterface No\n"
                  "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                  "</Location>\n<Policy default>\n  <Limit All>\n    Order allow,deny\n"
                  "    Allow all\n  </Limit>\n</Policy>\n") &&
            // Every path spelt out, so that none depends on how cupsd was built.
            write(root + "/conf/cups-files.conf",
                  "ServerRoot /etc/cups\nServerBin /usr/lib/cups\nRequestRoot /var/spool/cups\n"
                  "TempDir /var/spool/cups/tmp\nCacheDir /var/cache/cups\nStateDir /run/cups\n"
                  "Printcap /run/cups/printcap\nErrorLog /var/log/cups/error_log\n"
                  "AccessLog /var/log/cups/access_log\nPageLog /var/log/cups/page_log\n"
                  "User lp\nGroup lp\nSystemGroup root\n") &&
            write(root + "/conf/cups-pdf.conf",
                  "Out /var/spool/cups-pdf/out\nSpool /var/spool/cups-pdf/spool\n"
                  "AnonDirName /var/spool/cups-pdf/anon\nGSTmp /var/spool/cups-pdf/tmp\n"
                  "Log /var/log/cups\nLogType 1\nGrp root\n");
        QFile ppdFile(kCupsPdfPpd);
        if (!written || !ppdFile.open(QIODevice::ReadOnly) ||
            !write(root + "/duplex.ppd", ppdFile.readAll() + kDuplexOption))
            return "cupsd not started: its settings could not be written in " + root.toStdString();

        // A shell in a mount namespace of the daemon's own lays each test folder over its
        // system folder and then becomes the daemon, so the process stopped at the end is
        // cupsd itself. The folders come as the shell's arguments, never inside its script.
        QString script;
        QStringList args = {"--mount", "--propagation", "private", "/bin/sh", "-c", {}, "sh"};
        for (qsizetype i = 0; i < std::ssize(kFolderMounts); ++i) {
            script += QStringLiteral("mount --bind \"$%1\" %2 && ")
                          .arg(i + 1)
                          .arg(kFolderMounts[i].systemPath);
            args << root + QLatin1Char('/') + kFolderMounts[i].folder;
        }
        args[5] =
            script + "exec " + kCupsd + " -f -c /etc/cups/cupsd.conf -s /etc/cups/cups-files.conf";
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd.start(QStringLiteral("unshare"), args);
        if (!m_cupsd.waitForStarted(kWaitMs))
            return "cupsd could not start: " + m_cupsd.errorString().toStdString();
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(socket) && m_cupsd.state() == QProcess::Running &&
               clock.elapsed() < kWaitMs)
            QThread::msleep(50);
        if (!QFileInfo::exists(socket))
            return "cupsd could not start: " + m_cupsd.readAll().toStdString() + errorLog();

        qputenv("CUPS_SERVER", QFile::encodeName(socket));
        // The PDF queue's own paper is A4, as on a school's desktop.
        for (const auto& [queue, ppdPath] :
             {std::pair{QStringLiteral("morv-pdf"), kCupsPdfPpd},
              std::pair{QStringLiteral("morv-duplex"), root + "/duplex.ppd"}}) {
            QString out;
            if (runTool(kLpadmin,
                        {"-h", socket, "-p", queue, "-E", "-v", "cups-pdf:/", "-P", ppdPath, "-o",
                         "PageSize=A4"},
                        &out) != 0)
                return "lpadmin failed: " + out.toStdString() + errorLog();
        }
        return {};
    }

    void stop() {
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(kWaitMs))
                m_cupsd.kill();
            m_cupsd.waitForFinished(kWaitMs);
        }
    }

    static bool write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               f.write(bytes) == bytes.size() && f.flush();
    }

    // A short path: the test reaches the daemon's socket through it, and a socket's path holds
    // at most 107 bytes.
    QTemporaryDir m_dir{QStringLiteral("/tmp/morv-cups-XXXXXX")};
    QProcess m_cupsd;
    bool m_started = false;
    std::string m_skipReason;
};

CupsService* const cupsService =
    static_cast<CupsService*>(::testing::AddGlobalTestEnvironment(new CupsService));

class CupsPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cupsService->skipReason().empty())
            GTEST_SKIP() << cupsService->skipReason();
        // What earlier cases left: this case looks only at what it adds.
        m_jobsBefore = jobFiles();
        m_pdfsBefore = QDir(cupsService->outDir()).entryList({"*.pdf"}, QDir::Files);
    }

    // The installed settings (margin presets) as the user's own, as a start copies them.
    void installUserSettings() {
        QDir().mkpath(env.userDir());
        ASSERT_TRUE(QFile::copy(env.programDir() + "/" + kSettingsFileName,
                                env.userDir() + "/" + kSettingsFileName));
        QFile::setPermissions(env.userDir() + "/" + kSettingsFileName,
                              QFile::ReadOwner | QFile::WriteOwner);
    }

    std::string errorLog() const { return cupsService->errorLog(); }

    // The jobs' control files by their own names: cupsd writes one under a passing name
    // ("c00005.N") and renames it, so a job whose file was still passing when a case began is
    // still the earlier case's job, not one of the case's own.
    QStringList jobFiles() const {
        QStringList names;
        static const QRegularExpression job("^c[0-9]+$");
        for (const QString& f :
             QDir(cupsService->root() + "/spool").entryList({"c*"}, QDir::Files, QDir::Name)) {
            const QString name = f.section(QLatin1Char('.'), 0, 0);
            if (job.match(name).hasMatch() && !names.contains(name))
                names << name;
        }
        return names;
    }

    // Waits until cups-pdf has written count PDF files for this case.
    QStringList waitForPdfs(int count) {
        const QDir out(cupsService->outDir());
        const auto mine = [&out, this] {
            QStringList names = out.entryList({"*.pdf"}, QDir::Files, QDir::Name);
            names.removeIf([this](const QString& n) { return m_pdfsBefore.contains(n); });
            return names;
        };
        QElapsedTimer clock;
        clock.start();
        // cups-pdf creates each file before it has written it: wait until every one is whole.
        const auto complete = [&] {
            const QStringList names = mine();
            if (names.size() < count)
                return false;
            for (const QString& name : names) {
                QFile f(out.filePath(name));
                if (!f.open(QIODevice::ReadOnly) || !f.readAll().trimmed().endsWith("%%EOF"))
                    return false;
            }
            return true;
        };
        while (!complete() && clock.elapsed() < kWaitMs)
            QThread::msleep(100);
        QStringList paths;
        for (const QString& f : mine())
            paths << out.path() + QLatin1Char('/') + f;
        return paths;
    }

    // The job name and sides of every job of this case the daemon took, in job order, read
    // from its job control files (IPP: a name, then a two-byte length and the value).
    QStringList jobs() const {
        QStringList result;
        const QDir spool(cupsService->root() + "/spool");
        for (const QString& f : jobFiles()) {
            if (m_jobsBefore.contains(f))
                continue;
            QFile file(spool.filePath(f));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            result << ippValue(bytes, "job-name") + " / " + ippValue(bytes, "sides");
        }
        return result;
    }

    static QString ippValue(const QByteArray& bytes, const QByteArray& name) {
        const qsizetype at = bytes.indexOf(name);
        if (at < 0 || at + name.size() + 2 > bytes.size())
            return {};
        const qsizetype from = at + name.size() + 2;
        const int length = (uchar(bytes[from - 2]) << 8) | uchar(bytes[from - 1]);
        return QString::fromUtf8(bytes.mid(from, length));
    }

    QStringList waitForJobs(int count) const {
        QElapsedTimer clock;
        clock.start();
        QStringList j = jobs();
        // A control file is written some time after its job was taken.
        while ((j.size() < count || !j.filter(QRegularExpression("/ $")).isEmpty()) &&
               clock.elapsed() < kWaitMs) {
            QThread::msleep(100);
            j = jobs();
        }
        return j;
    }

    TempEnv env{true};
    ScriptedDialogs dialogs;
    QStringList m_jobsBefore;
    QStringList m_pdfsBefore;
};

const MmRect kRect1{{10}, {20}, {200}, {287}};
const MmRect kRect2{{12}, {15}, {198}, {140}};
const MmRect kRect3{{12}, {150}, {198}, {280}};

} // namespace

TEST_F(CupsPrinting, DuplexQueueAndManualTurnQueue) {
    QtPrintBackend backend;
    const QStringList printers = backend.printerNames();
    ASSERT_TRUE(printers.contains("morv-pdf")) << printers.join(", ").toStdString();
    ASSERT_TRUE(printers.contains("morv-duplex"));
    EXPECT_FALSE(backend.canDuplex("morv-pdf"));
    EXPECT_TRUE(backend.canDuplex("morv-duplex"));
    EXPECT_FALSE(backend.canDuplex("no-such-printer"));

    WordPages pages(QSize(885, 1314), {"JEDEN", "DWA", "TRZY"}, QPointF(100, 300));
    const struct {
        const char* printer;
        DuplexMode duplex;
    } prints[] = {{"morv-duplex", DuplexMode::LongEdge}, {"morv-pdf", DuplexMode::None}};
    for (const auto& p : prints) {
        ErrorStream es;
        auto session = bFunSetPrinterDocProp(es, backend, p.printer,
                                             {QPageLayout::Portrait, QPageSize::A4, p.duplex});
        ASSERT_NE(session, nullptr) << es.text().toStdString();
        ASSERT_TRUE(
            printDocument(es, *session, pages,
                          {3, {kRect1, kRect2, kRect3}, p.duplex != DuplexMode::None, false}))
            << es.text().toStdString();
    }
    EXPECT_EQ(dialogs.messages.size(), 1); // the turn of the sheet, on the second printer only

    EXPECT_EQ(waitForJobs(3), QStringList({"KWERON / two-sided-long-edge", "KWERON 1 / one-sided",
                                           "KWERON 2 / one-sided"}));
    // The PDF writer names its files by the job; the second sheet side holds two pages' words.
    const QStringList pdfs = waitForPdfs(3);
    ASSERT_EQ(pdfs.size(), 3) << errorLog();
    const struct {
        const char* prefix;
        int pages, words;
    } expected[] = {{"KWERON_1", 1, 1}, {"KWERON_2", 1, 2}, {"KWERON__", 2, 3}};
    for (const auto& e : expected) {
        const QStringList match = pdfs.filter(QRegularExpression(QStringLiteral("/") + e.prefix));
        ASSERT_EQ(match.size(), 1) << e.prefix << ": " << pdfs.join(", ").toStdString();
        const PdfInfo info = readPdf(match[0]);
        EXPECT_EQ(info.pages, e.pages) << e.prefix;
        EXPECT_EQ(info.words.size(), e.words) << e.prefix;
    }
}

// The folded certificate through the print dialog and Qt's own setup dialog on the A4 queue:
// accepted unchanged, with its page settings opened and confirmed, or with A4 picked there.
TEST_F(CupsPrinting, TheSetupDialogKeepsTheFoldedCertificatesA3OnAnA4Queue) {
    ASSERT_NO_FATAL_FAILURE(installUserSettings());
    QtPrintBackend backend;
    ASSERT_EQ(QPrinterInfo::printerInfo("morv-pdf").defaultPageSize().id(), QPageSize::A4);
    WordPages pages(QSize(885, 1314), {"JEDEN", "DWA", "TRZY"}, QPointF(100, 300));
    ErrorStream es;
    TFDrukuj dialog(backend, pages, es);
    dialog.iPageCount = 3;

    // A4 picked and then cancelled in the page settings is no paper chosen: Qt's page settings
    // fall back to the queue's own A4 on cancel, and the given A3 must stay all the same.
    enum class PageSettings { Untouched, Confirmed, A4Picked, A4PickedCancelled };
    const struct {
        PageSettings pageSettings;
        bool a3;
    } cases[] = {{PageSettings::Untouched, true},
                 {PageSettings::Confirmed, true},
                 {PageSettings::A4Picked, false},
                 {PageSettings::A4PickedCancelled, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pageSettings));
        dialogs.messages.clear();
        m_pdfsBefore = QDir(cupsService->outDir()).entryList({"*.pdf"}, QDir::Files);
        QString shownPaper;
        dialogs.modalHandlers.push_back([&](QDialog& d) {
            auto* printers = d.findChild<QComboBox*>(QStringLiteral("DrukarkiComboBox"));
            printers->setCurrentIndex(printers->findText(QStringLiteral("morv-pdf")));
            Q_EMIT printers->activated(printers->currentIndex());
            auto* presets = d.findChild<QComboBox*>(QStringLiteral("MarginesyComboBox"));
            presets->setCurrentIndex(presets->findText(kFoldedCertificatePreset));
            Q_EMIT presets->activated(presets->currentIndex());
            d.findChild<QAbstractButton*>(QStringLiteral("btnPrinterSettings"))->click();
            d.findChild<QAbstractButton*>(QStringLiteral("DrukujButton"))->click();
            return d.result();
        });
        dialogs.modalHandlers.push_back([&](QDialog& setup) {
            EXPECT_EQ(setup.objectName(), QStringLiteral("PrinterSetupDialog"));
            // Shown for real and answered from its own event loop, as the user would.
            QTimer::singleShot(0, &setup, [&] {
                if (c.pageSettings != PageSettings::Untouched) {
                    // Qt's page settings are a modal dialog of their own: answered once shown.
                    QTimer::singleShot(0, &setup, [&] {
                        for (QDialog* settings : setup.findChildren<QDialog*>()) {
                            if (!settings->isVisible())
                                continue;
                            auto* paper =
                                settings->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
                            if (paper) {
                                shownPaper = paper->currentText();
                                if (c.pageSettings == PageSettings::A4Picked ||
                                    c.pageSettings == PageSettings::A4PickedCancelled) {
                                    paper->setCurrentIndex(paper->findText(QStringLiteral("A4")));
                                    Q_EMIT paper->activated(paper->currentIndex());
                                }
                            }
                            if (c.pageSettings == PageSettings::A4PickedCancelled)
                                settings->reject();
                            else
                                settings->accept();
                        }
                    });
                    setup.findChild<QAbstractButton*>(QStringLiteral("properties"))->click();
                    EXPECT_EQ(shownPaper, QStringLiteral("A3"));
                }
                setup.accept();
            });
            return setup.exec();
        });
        dialogs.answers = {MsgResult::No};
        dialog.setResult(QDialog::Rejected);
        const int result = dialog.execModal();
        EXPECT_TRUE(dialogs.modalHandlers.empty());
        if (!c.a3) {
            // A4 picked by hand: the paper question names where the paper is chosen, and No
            // prints nothing.
            EXPECT_NE(result, QDialog::Accepted);
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(dialogs.messages[0].text.contains(
                QStringLiteral("\"Ustawienia druku\": \"Właściwości\", \"Rozmiar strony\"")))
                << dialogs.messages[0].text.toStdString();
            continue;
        }
        ASSERT_EQ(result, QDialog::Accepted);
        ASSERT_EQ(dialogs.messages.size(), 1); // the turn of the sheet only
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Druk"));
        const QStringList pdfs = waitForPdfs(2);
        ASSERT_EQ(pdfs.size(), 2) << errorLog();
        for (const QString& pdf : pdfs) {
            const PdfInfo info = readPdf(pdf);
            EXPECT_EQ(info.pages, 1) << pdf.toStdString();
            // A3 whichever way the print service lays the sheet.
            const QSizeF size = info.pageSizePt;
            EXPECT_NEAR(std::max(size.width(), size.height()), 1190.55, 1.0) << pdf.toStdString();
            EXPECT_NEAR(std::min(size.width(), size.height()), 841.89, 1.0) << pdf.toStdString();
        }
    }
    // Three sheets turned by hand; the print service has taken every job before the case ends.
    EXPECT_EQ(waitForJobs(6), QStringList({"KWERON 1 / one-sided", "KWERON 2 / one-sided",
                                           "KWERON 1 / one-sided", "KWERON 2 / one-sided",
                                           "KWERON 1 / one-sided", "KWERON 2 / one-sided"}));
}

// "Print to File (PDF)" chosen in Qt's own setup dialog serves that one print. At the next
// showing the setup dialog opens on the printer and no longer offers the earlier job's file,
// even once that file has been moved away: "Print to File (PDF)" chosen again without a name
// does not lead back to that file, and accepted unchanged it prints on the queue.
TEST_F(CupsPrinting, TheSetupDialogNeverOffersTheEarlierJobsFileAgain) {
    ASSERT_NO_FATAL_FAILURE(installUserSettings());
    QtPrintBackend backend;
    WordPages pages(QSize(885, 1314), {"JEDEN"}, QPointF(100, 300));
    ErrorStream es;
    TFDrukuj dialog(backend, pages, es);
    dialog.iPageCount = 1;
    const QString file = env.path(QStringLiteral("świadectwo.pdf"));
    const auto choosePrinter = [](QDialog& d) {
        auto* printers = d.findChild<QComboBox*>(QStringLiteral("DrukarkiComboBox"));
        printers->setCurrentIndex(printers->findText(QStringLiteral("morv-pdf")));
        Q_EMIT printers->activated(printers->currentIndex());
    };
    const auto click = [](QDialog& d, const char* name) {
        d.findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
    };
    // What Qt's setup dialog shows when it opens: the printer entry and the file entry.
    QString shownPrinter, shownFile;
    const auto setupDialog = [&](const QString& typedFile, bool toFile) {
        return [&, typedFile, toFile](QDialog& setup) {
            EXPECT_EQ(setup.objectName(), QStringLiteral("PrinterSetupDialog"));
            // Shown for real and answered from its own event loop, as the user would.
            QTimer::singleShot(0, &setup, [&, typedFile, toFile] {
                auto* printers = setup.findChild<QComboBox*>(QStringLiteral("printers"));
                auto* fileName = setup.findChild<QLineEdit*>(QStringLiteral("filename"));
                EXPECT_NE(printers, nullptr);
                EXPECT_NE(fileName, nullptr);
                if (!printers || !fileName)
                    return setup.reject();
                shownPrinter = printers->currentText();
                shownFile = fileName->text();
                if (toFile) // "Print to File (PDF)" is the last entry
                    printers->setCurrentIndex(printers->count() - 1);
                if (!typedFile.isEmpty())
                    fileName->setText(typedFile);
                setup.accept();
            });
            return setup.exec();
        };
    };

    // The first print goes into the file.
    dialogs.modalHandlers.push_back([&](QDialog& d) {
        choosePrinter(d);
        click(d, "btnPrinterSettings");
        EXPECT_EQ(dialog.outputFile(), file);
        click(d, "DrukujButton");
        return d.result();
    });
    dialogs.modalHandlers.push_back(setupDialog(file, true));
    ASSERT_EQ(dialog.execModal(), QDialog::Accepted) << es.text().toStdString();
    EXPECT_EQ(readPdf(file).pages, 1);
    ASSERT_TRUE(QFile::remove(file)); // the user moved it away

    // The next showing: the setup dialog opens on the queue, and "Print to File (PDF)" chosen
    // there without typing a name leads to another file.
    dialogs.modalHandlers.push_back([&](QDialog& d) {
        click(d, "btnPrinterSettings");
        EXPECT_FALSE(dialog.outputFile().isEmpty());
        EXPECT_NE(dialog.outputFile(), file);
        click(d, "AnulujButton");
        return d.result();
    });
    dialogs.modalHandlers.push_back(setupDialog({}, true));
    EXPECT_NE(dialog.execModal(), QDialog::Accepted);
    EXPECT_EQ(shownPrinter, QStringLiteral("morv-pdf"));
    EXPECT_NE(shownFile, file);

    // And the one after: accepted unchanged, it prints on the queue.
    dialogs.modalHandlers.push_back([&](QDialog& d) {
        click(d, "btnPrinterSettings");
        EXPECT_TRUE(dialog.outputFile().isEmpty());
        click(d, "DrukujButton");
        return d.result();
    });
    dialogs.modalHandlers.push_back(setupDialog({}, false));
    ASSERT_EQ(dialog.execModal(), QDialog::Accepted) << es.text().toStdString();
    EXPECT_EQ(shownPrinter, QStringLiteral("morv-pdf"));
    EXPECT_NE(shownFile, file);
    EXPECT_EQ(waitForJobs(1), QStringList{"KWERON / one-sided"});
    EXPECT_TRUE(dialogs.modalHandlers.empty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
}
