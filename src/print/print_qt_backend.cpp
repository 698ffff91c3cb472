#include "print/print_qt_backend.h"

#include "platform/dialogs.h"
#include "print/setup_dialog_paper.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>

#include <algorithm>
#include <cerrno>

namespace morv {
namespace {

class QtPrintSession final : public PrintSession {
public:
    // pdfDir set: each job goes into "<pdfDir>/<job name>.pdf", standing in for a printer;
    // toFile: the user's own file, which the printer already names.
    QtPrintSession(std::unique_ptr<QPrinter> printer, QString pdfDir, bool toFile = false)
        : m_printer(std::move(printer)), m_pdfDir(std::move(pdfDir)), m_toFile(toFile) {}

    ~QtPrintSession() override {
        if (m_painter.isActive())
            abortDoc();
    }

    bool writesFile() const override { return m_toFile; }

    PrinterMetrics metrics() override {
        // The painter starts at the paper edge (full page), so there is no offset to take off.
        return PrinterMetrics{Dpi{m_printer->logicalDpiX()}, Dpi{m_printer->logicalDpiY()}, 0, 0};
    }

    bool startDoc(const QString& jobName, int& errorCode) override {
        m_printer->setDocName(jobName);
        if (!m_pdfDir.isEmpty())
            m_printer->setOutputFileName(m_pdfDir + QLatin1Char('/') + jobName +
                                         QStringLiteral(".pdf"));
        errno = 0;
        if (!m_painter.begin(m_printer.get())) {
            errorCode = errno;
            return false;
        }
        m_pagesStarted = 0;
        return true;
    }

    QPainter* startPage(int& errorCode) override {
        // Qt opens the first page with the job and each further one with newPage().
        if (m_pagesStarted > 0) {
            errno = 0;
            if (!m_printer->newPage()) {
                errorCode = errno;
                return nullptr;
            }
        }
        ++m_pagesStarted;
        return &m_painter;
    }

    void endPage() override {}

    void endDoc() override {
        if (m_painter.isActive())
            m_painter.end();
    }

    void abortDoc() override {
        m_printer->abort();
        if (m_painter.isActive())
            m_painter.end();
    }

private:
    std::unique_ptr<QPrinter> m_printer;
    QString m_pdfDir;
    bool m_toFile = false;
    QPainter m_painter;
    int m_pagesStarted = 0;
};

} // namespace

void applyPrinterSettings(QPrinter& printer, const PrinterSettings& settings) {
    printer.setFullPage(true);
    if (settings.paper)
        printer.setPageSize(QPageSize(*settings.paper));
    if (settings.orientation)
        printer.setPageOrientation(*settings.orientation);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    switch (settings.duplex) {
    case DuplexMode::None:
        printer.setDuplex(QPrinter::DuplexNone);
        break;
    case DuplexMode::LongEdge:
        printer.setDuplex(QPrinter::DuplexLongSide);
        break;
    case DuplexMode::ShortEdge:
        printer.setDuplex(QPrinter::DuplexShortSide);
        break;
    }
}

PrinterSetupResult setupResultFromPrinter(const QPrinter& printer, bool duplexAvailable) {
    PrinterSetupResult r;
    r.printer = printer.printerName();
    // "Print to File (PDF)": Qt keeps the file in the printer and names no printer.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        r.outputFile = printer.outputFileName();
    const QPageLayout layout = printer.pageLayout();
    r.orientationIndex = layout.orientation() == QPageLayout::Portrait ? 1 : 0;
    switch (layout.pageSize().id()) {
    case QPageSize::A3:
        r.paperIndex = 0;
        break;
    case QPageSize::A4:
        r.paperIndex = 1;
        break;
    default:
        break;
    }
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        r.duplexIndex = 0;
        break;
    case QPrinter::DuplexLongSide:
        r.duplexIndex = 1;
        break;
    case QPrinter::DuplexShortSide:
        r.duplexIndex = 2;
        break;
    default:
        break;
    }
    r.copies = std::max(1, printer.copyCount());
    r.duplexAvailable = duplexAvailable;
    return r;
}

QtPrintBackend::QtPrintBackend() = default;

QtPrintBackend::~QtPrintBackend() = default;

QStringList QtPrintBackend::printerNames() {
    return QPrinterInfo::availablePrinterNames();
}

QString QtPrintBackend::defaultPrinterName() {
    return QPrinterInfo::defaultPrinterName();
}

bool QtPrintBackend::canDuplex(const QString& printer) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return false;
    const QList<QPrinter::DuplexMode> modes = info.supportedDuplexModes();
    return modes.contains(QPrinter::DuplexLongSide) || modes.contains(QPrinter::DuplexShortSide);
}

std::unique_ptr<PrintSession> QtPrintBackend::openPrinter(const QString& printer,
                                                          const PrinterSettings& settings,
                                                          PrinterOpenFailure& failure) {
    const QPrinterInfo info =
        printer.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(printer);
    if (info.isNull()) {
        failure = {PrinterOpenFailure::Step::Open, ENODEV};
        return nullptr;
    }
    auto job = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!job->isValid()) {
        failure = {PrinterOpenFailure::Step::Open, ENODEV};
        return nullptr;
    }
    applyPrinterSettings(*job, settings);
    return std::make_unique<QtPrintSession>(std::move(job), QString());
}

std::unique_ptr<PrintSession> QtPrintBackend::openFile(const QString& path,
                                                       const PrinterSettings& settings,
                                                       PrinterOpenFailure& failure) {
    if (path.isEmpty()) {
        failure = {PrinterOpenFailure::Step::Open, ENOENT};
        return nullptr;
    }
    auto job = std::make_unique<QPrinter>(QPrinter::HighResolution);
    job->setOutputFormat(QPrinter::PdfFormat);
    job->setOutputFileName(path);
    applyPrinterSettings(*job, settings);
    return std::make_unique<QtPrintSession>(std::move(job), QString(), true);
}

std::unique_ptr<PrintSession> QtPrintBackend::openPdfSession(const QString& outputDir,
                                                             const PrinterSettings& settings,
                                                             int resolution) {
    auto job = std::make_unique<QPrinter>(QPrinter::HighResolution);
    job->setOutputFormat(QPrinter::PdfFormat);
    job->setResolution(resolution);
    applyPrinterSettings(*job, settings);
    return std::make_unique<QtPrintSession>(std::move(job), outputDir);
}

std::optional<PrinterSetupResult> QtPrintBackend::runSetupDialog(const QString& printer,
                                                                 const PrinterSettings& current,
                                                                 QWidget* parent) {
    // The dialog opens on the printer, never on the file of an earlier job: that file served
    // one print, also where there is no printer and the dialog can only offer a file. The setup
    // printer keeps its other choices as long as the printer stays the same. It is made at the
    // first use: a printer object loads the system's print plugin, which start-up does not need.
    if (!m_setupPrinter)
        m_setupPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& setup = *m_setupPrinter;
    setup.setOutputFileName(QString());
    if (!printer.isEmpty()) {
        setup.setOutputFormat(QPrinter::NativeFormat);
        if (printer != setup.printerName())
            setup.setPrinterName(printer);
    }
    // The dialog opens on what the print dialog will print with (the chosen preset's paper),
    // not on Qt's defaults, which accepting it unchanged would bring back.
    if (current.paper)
        setup.setPageSize(QPageSize(*current.paper));
    if (current.orientation)
        setup.setPageOrientation(*current.orientation);
    setup.setDuplex(current.duplex == DuplexMode::LongEdge    ? QPrinter::DuplexLongSide
                    : current.duplex == DuplexMode::ShortEdge ? QPrinter::DuplexShortSide
                                                              : QPrinter::DuplexNone);
    setup.setCopyCount(current.copies);
    QPrintDialog dialog(&setup, parent);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
    const auto* paper = new SetupDialogPaper(dialog, current.paper);
    if (dialogs().execModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    // On a print queue Qt hands back the queue's default paper unless the user picked one in
    // the page settings: the given paper stays.
    if (current.paper && !paper->paperChosen())
        setup.setPageSize(QPageSize(*current.paper));
    return setupResultFromPrinter(setup, canDuplex(setup.printerName()));
}

} // namespace morv
