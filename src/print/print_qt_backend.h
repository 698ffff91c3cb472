#pragma once
// The printing system through Qt: the installed printers of the system's print service, a
// QPrinter per job (the driver's defaults plus the dialog's paper, orientation and duplex),
// drawn on from the paper edge with no printer margins, and QPrintDialog as the
// printer-setup dialog.
#include "print/print_backend.h"

#include <QPrinter>

namespace morv {

class QtPrintBackend final : public PrintBackend {
public:
    QtPrintBackend();
    ~QtPrintBackend() override;

    QStringList printerNames() override;
    QString defaultPrinterName() override;
    bool canDuplex(const QString& printer) override;
    std::unique_ptr<PrintSession> openPrinter(const QString& printer,
                                              const PrinterSettings& settings,
                                              PrinterOpenFailure& failure) override;
    std::unique_ptr<PrintSession> openFile(const QString& path, const PrinterSettings& settings,
                                           PrinterOpenFailure& failure) override;
    std::optional<PrinterSetupResult> runSetupDialog(const QString& printer,
                                                     const PrinterSettings& current,
                                                     QWidget* parent) override;

    // A job printer that writes each job into "<outputDir>/<job name>.pdf" at the given
    // resolution instead of printing.
    static std::unique_ptr<PrintSession>
    openPdfSession(const QString& outputDir, const PrinterSettings& settings, int resolution);

private:
    // The program's printer object: keeps what the setup dialog chose for the whole run; made
    // when the setup dialog is first shown.
    std::unique_ptr<QPrinter> m_setupPrinter;
};

// Reads what a setup dialog left on a printer into the print dialog's box indexes: portrait
// and landscape, A3 and A4, one-sided and the two duplex modes; other values stay empty.
PrinterSetupResult setupResultFromPrinter(const QPrinter& printer, bool duplexAvailable);

// Applies a job's settings to a printer: the page is drawn from the paper edge.
void applyPrinterSettings(QPrinter& printer, const PrinterSettings& settings);

} // namespace morv
