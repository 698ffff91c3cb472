// End to end through a real print service: a private CUPS daemon with cups-pdf queues, one
// with and one without duplex, printed on through Qt. Where the daemon cannot run here
// (not root, packages missing, no mount namespace for the PDF writer's settings) the test is
// skipped and says why.
#include "helpers/pdf_words.h"
#include "print/print_job.h"
#include "print/print_qt_backend.h"
#include "support/pdf_printer.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace morv;
using namespace morv::test;

namespace {

const QString kCupsd = QStringLiteral("/usr/sbin/cupsd");
const QString kLpadmin = QStringLiteral("/usr/sbin/lpadmin");
const QString kCupsPdfBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString kCupsPdfPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
const QString kCupsPdfConf = QStringLiteral("/etc/cups/cups-pdf.conf");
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

void write(const QString& path, const QByteArray& bytes, QFile::Permissions perms = {}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
    f.close();
    if (perms)
        f.setPermissions(perms);
}

class CupsPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "cupsd not started: the cups-pdf backend runs only under a cupsd "
                            "started as root, and this test does not run as root";
        for (const QString& f : {kCupsd, kLpadmin, kCupsPdfBackend, kCupsPdfPpd, kCupsPdfConf})
            if (!QFileInfo::exists(f))
                GTEST_SKIP() << "cupsd not started: " << f.toStdString()
                             << " is missing (packages cups, printer-driver-cups-pdf)";
        if (!pdfReadersInstalled())
            GTEST_SKIP() << "pdfinfo/pdftotext (poppler-utils) missing: the PDF cannot be checked";
        // cups-pdf reads its settings only from /etc/cups; a private mount namespace lays the
        // test's own settings over them so that every file stays in the test folder.
        if (runTool(QStringLiteral("unshare"), {"--mount", "--propagation", "private", "true"}) !=
            0)
            GTEST_SKIP() << "cupsd not started: no mount namespace to keep cups-pdf's output in "
                            "the test folder";

        ASSERT_TRUE(m_dir.isValid());
        const QString root = m_dir.path();
        QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther);
        for (const char* d :
             {"conf", "spool", "cache", "state", "tmp", "log", "out", "bin/backend"})
            QDir().mkpath(root + QLatin1Char('/') + QLatin1String(d));
        QFile::setPermissions(root + "/tmp", QFile::Permissions(0x7777));
        for (const char* d : {"filter", "cgi-bin", "daemon", "monitor", "notifier", "driver"})
            QFile::link(QStringLiteral("/usr/lib/cups/") + QLatin1String(d),
                        root + "/bin/" + QLatin1String(d));
        m_socket = root + "/cups.sock";
        write(root + "/conf/cupsd.conf",
              ("Listen " + m_socket +
               "\nLogLevel info\nBrowsing Off\nWebInterface No\n"
               "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
               "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
               "</Policy>\n")
                  .toUtf8());
        write(root + "/conf/cups-files.conf",
              ("ServerRoot " + root + "/conf\nServerBin " + root + "/bin\nRequestRoot " + root +
               "/spool\nCacheDir " + root + "/cache\nStateDir " + root + "/state\nTempDir " + root +
               "/tmp\nErrorLog " + root + "/log/error_log\nAccessLog " + root +
               "/log/access_log\nPageLog " + root +
               "/log/page_log\nUser lp\nGroup lp\nSystemGroup root\n")
                  .toUtf8());
        write(root + "/conf/cups-pdf.conf",
              ("Out " + root + "/out\nSpool " + root + "/cups-pdf-spool\nAnonDirName " + root +
               "/anon\nLog " + root + "/log\nLogType 1\nGrp root\n")
                  .toUtf8());
        write(root + "/bin/backend/cups-pdf",
              ("#!/bin/sh\nexec unshare --mount --propagation private /bin/sh -c "
               "'mount --bind \"$0\" " +
               kCupsPdfConf + " && exec " + kCupsPdfBackend + " \"$@\"' " + root +
               "/conf/cups-pdf.conf \"$@\"\n")
                  .toUtf8(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QByteArray ppd;
        {
            QFile f(kCupsPdfPpd);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            ppd = f.readAll();
        }
        write(root + "/duplex.ppd", ppd + kDuplexOption);

        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd.start(
            kCupsd, {"-f", "-c", root + "/conf/cupsd.conf", "-s", root + "/conf/cups-files.conf"});
        if (!m_cupsd.waitForStarted(kWaitMs))
            GTEST_SKIP() << "cupsd could not start: " << m_cupsd.errorString().toStdString();
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(m_socket) && m_cupsd.state() == QProcess::Running &&
               clock.elapsed() < kWaitMs)
            QThread::msleep(50);
        if (!QFileInfo::exists(m_socket))
            GTEST_SKIP() << "cupsd could not start: " << m_cupsd.readAll().toStdString()
                         << errorLog();

        qputenv("CUPS_SERVER", QFile::encodeName(m_socket));
        for (const auto& [queue, ppdPath] :
             {std::pair{QStringLiteral("morv-pdf"), kCupsPdfPpd},
              std::pair{QStringLiteral("morv-duplex"), root + "/duplex.ppd"}}) {
            QString out;
            ASSERT_EQ(
                runTool(kLpadmin,
                        {"-h", m_socket, "-p", queue, "-E", "-v", "cups-pdf:/", "-P", ppdPath},
                        &out),
                0)
                << out.toStdString() << errorLog();
        }
    }

    void TearDown() override {
        qunsetenv("CUPS_SERVER");
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(kWaitMs))
                m_cupsd.kill();
            m_cupsd.waitForFinished(kWaitMs);
        }
    }

    std::string errorLog() const {
        QFile f(m_dir.path() + "/log/error_log");
        return f.open(QIODevice::ReadOnly) ? f.readAll().right(4000).toStdString() : std::string();
    }

    // Waits until cups-pdf has written count PDF files.
    QStringList waitForPdfs(int count) {
        const QDir out(m_dir.path() + "/out");
        QElapsedTimer clock;
        clock.start();
        // cups-pdf creates each file before it has written it: wait until every one is whole.
        const auto complete = [&out, count] {
            const QStringList names = out.entryList({"*.pdf"}, QDir::Files);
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
        for (const QString& f : out.entryList({"*.pdf"}, QDir::Files, QDir::Name))
            paths << out.path() + QLatin1Char('/') + f;
        return paths;
    }

    // The job name and sides of every job the daemon took, in job order, read from its
    // job control files (IPP: a name, then a two-byte length and the value).
    QStringList jobs() const {
        QStringList result;
        const QDir spool(m_dir.path() + "/spool");
        for (const QString& f : spool.entryList({"c*"}, QDir::Files, QDir::Name)) {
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

    TempEnv env;
    ScriptedDialogs dialogs;
    QTemporaryDir m_dir{QStringLiteral("/tmp/morv-cups-XXXXXX")};
    QString m_socket;
    QProcess m_cupsd;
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
