#pragma once
// The printing system as the print dialog and the print job see it: the installed printers,
// their duplex capability, the printer-setup dialog, and a job printer configured with the
// dialog's paper, orientation and duplex. Production uses Qt's printing (print_qt_backend.h);
// tests use a recording fake.
#include "print/print_length.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <memory>
#include <optional>

class QPainter;
class QWidget;

namespace morv {

enum class DuplexMode {
    None,      // one-sided
    LongEdge,  // "Duplex pionowo": the sheet turns over its long edge
    ShortEdge, // "Duplex poziomo": the sheet turns over its short edge
};

// What a print job sets on the printer; everything else stays the driver's own default.
struct PrinterSettings {
    std::optional<QPageLayout::Orientation> orientation; // none: the driver's own
    std::optional<QPageSize::PageSizeId> paper;          // none: the driver's own
    DuplexMode duplex = DuplexMode::None;
    // Copies of the document: the job draws each copy itself, so that every printer and a
    // file get them alike; the printer is always asked for one.
    int copies = 1;
    bool operator==(const PrinterSettings&) const = default;
};

// The step of configuring a job printer that failed, with the system's error code.
struct PrinterOpenFailure {
    enum class Step { Open, FetchSettings, MergeSettings };
    Step step = Step::Open;
    int errorCode = 0;
};

// What the printer-setup dialog left on the program's printer, in the print dialog's terms;
// an empty optional leaves that box as it was.
struct PrinterSetupResult {
    QString printer;                     // the setup dialog may change the printer
    std::optional<int> orientationIndex; // 0 "poziomy", 1 "pionowy"
    std::optional<int> paperIndex;       // 0 "A3", 1 "A4"
    std::optional<int> duplexIndex;      // 0 "Wyłączony", 1 "Duplex pionowo", 2 "Duplex poziomo"
    bool duplexAvailable = false;
    QString outputFile; // set: the user chose to print into this PDF file, not onto a printer
    int copies = 1;     // the number of copies chosen
};

// One configured printer with its open device: jobs are started, drawn and ended on it, and
// it is measured on the same object. Releasing it ends (aborts) a job that is still open.
class PrintSession {
public:
    virtual ~PrintSession() = default;

    virtual PrinterMetrics metrics() = 0;
    // True when the pages go into a file rather than onto paper: there is no sheet to turn.
    virtual bool writesFile() const { return false; }
    // A failed start gives false (nullptr) and the system's error code.
    virtual bool startDoc(const QString& jobName, int& errorCode) = 0;
    virtual QPainter* startPage(int& errorCode) = 0;
    virtual void endPage() = 0;
    virtual void endDoc() = 0;
    // Ends a started job without completing it.
    virtual void abortDoc() = 0;
};

class PrintBackend {
public:
    virtual ~PrintBackend() = default;

    virtual QStringList printerNames() = 0;
    // The system's default printer, or empty when there is none.
    virtual QString defaultPrinterName() = 0;
    // False also when the printer cannot be asked.
    virtual bool canDuplex(const QString& printer) = 0;
    // A printer configured for a job, or nullptr with the failed step.
    virtual std::unique_ptr<PrintSession> openPrinter(const QString& printer,
                                                      const PrinterSettings& settings,
                                                      PrinterOpenFailure& failure) = 0;
    // A job printer that writes every page into one PDF file at path, or nullptr with the
    // failed step. A printing system without files refuses.
    virtual std::unique_ptr<PrintSession>
    openFile(const QString& path, const PrinterSettings& settings, PrinterOpenFailure& failure) {
        Q_UNUSED(path);
        Q_UNUSED(settings);
        failure = {PrinterOpenFailure::Step::Open, ENOSYS};
        return nullptr;
    }
    // Shows the printer-setup dialog for the given printer (never on a file), opening on the
    // paper, orientation, duplex and copies of current (the print dialog's boxes), so that
    // accepting it unchanged keeps them; empty when it was cancelled.
    virtual std::optional<PrinterSetupResult>
    runSetupDialog(const QString& printer, const PrinterSettings& current, QWidget* parent) = 0;
};

} // namespace morv
