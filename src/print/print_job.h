#pragma once
// The print job: page 1 on the first side of a sheet, pages 2 and 3 together on the second,
// in one duplex job or in two jobs with a manual turn of the sheet between them.
#include "print/print_backend.h"
#include "print/print_length.h"
#include "store/error_stream.h"

#include <array>
#include <memory>

class QPainter;

namespace morv {

class PrintPageSource;

inline const QString kPrintJobName = QStringLiteral("KWERON");
inline const QString kPrintJobFirstSide = QStringLiteral("KWERON 1");
inline const QString kPrintJobSecondSide = QStringLiteral("KWERON 2");

// The installed preset that puts pages 2 and 3 side by side on the second side of an A3 sheet.
inline const QString kFoldedCertificatePreset = QStringLiteral("A3 poziomo - świadectwo złożone");

struct PrintJobRequest {
    int pageCount = 1;           // 3 prints both sides of a sheet; anything else one page
    std::array<MmRect, 3> rects; // the page rectangles of pages 1, 2 and 3
    bool duplex = false;         // the duplex box is enabled and set to a duplex mode
    bool turnSecondSide = false; // the rotate box is enabled and ticked
    int copies = 1;              // each copy is drawn in full, in order, within the same jobs
};

// The printer settings of a job from the print dialog's boxes (selected index, -1 for none):
// orientation 0 landscape, 1 portrait; paper 0 A3, 1 A4; duplex 1 long edge, 2 short edge,
// anything else one-sided. An index without a meaning leaves the driver's own value.
PrinterSettings printerSettingsFromBoxes(int orientationIndex, int paperIndex, int duplexIndex);

// Configures the chosen printer for a job. On failure the stream holds the reason with the
// system's error code, it is logged, and the result is null.
std::unique_ptr<PrintSession> bFunSetPrinterDocProp(ErrorStream& es, PrintBackend& backend,
                                                    const QString& printer,
                                                    const PrinterSettings& settings);

// Draws page index stretched into its rectangle on the open page.
void bFunPrintDrawPage(QPainter& painter, const MmRect& rect, const PrinterMetrics& metrics,
                       PrintPageSource& pages, int index);

// Configures a job printer that writes into the PDF file at path; on failure as above.
std::unique_ptr<PrintSession> openFileSession(ErrorStream& es, PrintBackend& backend,
                                              const QString& path, const PrinterSettings& settings);

// Prints the pages on the configured printer. Into a file the three pages of a sheet go as one
// job of two pages whether or not duplex was asked for: a file has no sheet to turn by hand. A job
// or page that does not start ends the print (a started job is aborted): the stream holds the
// reason with the error code, it is logged, and the result is false. What was already sent stays
// sent. Copies follow each other within each job: with a turn by hand, the first job prints the
// first side of every sheet and the second job their second sides.
bool printDocument(ErrorStream& es, PrintSession& session, PrintPageSource& pages,
                   const PrintJobRequest& request);

} // namespace morv
