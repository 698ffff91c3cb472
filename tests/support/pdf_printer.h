#pragma once
// A printer for tests that writes every job into a PDF file named after the job, and the
// readers that get the pages and the text of such a file back (poppler-utils).
#include "print/print_backend.h"
#include "print/print_qt_backend.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <deque>

namespace morv::test {

// One printer, "PDF", whose jobs land in outputDir as "<job name>.pdf"; the print-to-file
// choice writes Qt's own PDF file; the setup dialog gives the queued answers (none: cancelled).
class PdfPrinter final : public PrintBackend {
public:
    explicit PdfPrinter(QString outputDir) : m_dir(std::move(outputDir)) {}

    std::deque<PrinterSetupResult> setupAnswers;

    QStringList printerNames() override { return {QStringLiteral("PDF")}; }
    QString defaultPrinterName() override { return QStringLiteral("PDF"); }
    bool canDuplex(const QString&) override { return false; }
    std::unique_ptr<PrintSession> openPrinter(const QString&, const PrinterSettings& settings,
                                              PrinterOpenFailure&) override {
        return QtPrintBackend::openPdfSession(m_dir, settings, 150);
    }
    std::unique_ptr<PrintSession> openFile(const QString& path, const PrinterSettings& settings,
                                           PrinterOpenFailure& failure) override {
        return m_qt.openFile(path, settings, failure);
    }
    std::optional<PrinterSetupResult> runSetupDialog(const QString&, const PrinterSettings&,
                                                     QWidget*) override {
        if (setupAnswers.empty())
            return std::nullopt;
        PrinterSetupResult r = setupAnswers.front();
        setupAnswers.pop_front();
        return r;
    }

private:
    QString m_dir;
    QtPrintBackend m_qt;
};

inline bool pdfReadersInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

inline QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPages(const QString& path) {
    for (const QString& line : runTool(QStringLiteral("pdfinfo"), {path}).split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

inline QString pdfText(const QString& path) {
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

} // namespace morv::test
