/*
 * Turns the print dialog's box indexes into printer settings, opens a session on a printer or a
 * PDF file through the backend, and prints pages 1 to 3 onto it. Every failure of opening,
 * starting a job or starting a page goes the same way: the stream is refilled with a message and
 * the system's error code, and that text is logged. printDocument picks one of three layouts: one
 * page per copy, both sides of each sheet in one job, or two jobs with a modal prompt to turn the
 * paper between them.
 */
#include "print/print_job.h"

#include "platform/dialogs.h"
#include "print/print_page_source.h"
#include "store/error_log.h"

#include <QPainter>

#include <algorithm>
#include <initializer_list>

namespace morv {
namespace {

const QString kTurnMessage = QStringLiteral(
    "Gdy zakończy się drukowanie pierwszej strony obróć kartkę w drukarce a następnie "
    "naciśnij OK");
const QString kTurnCaption = QStringLiteral("Druk");
const QString kStartDocFailed =
    QStringLiteral("Błąd otwarcia nowego dokumentu StartDoc()\nError code: ");
const QString kStartPageFailed =
    QStringLiteral("Błąd otwarcia nowej strony do druku StartPage()\nError code: ");
const QString kPrintLogName = QStringLiteral("DrukujButtonClick()");

// The stream is cleared first, so that after a failure it holds only this message and its code,
// which the caller can show.
void failWithCode(ErrorStream& es, const QString& text, int code, const QString& logName) {
    es.clear();
    es << text << code;
    vFunSqlWriteLog(es, logName);
}

// The start calls of a job, each reporting its failure; a page that does not start ends
// the job it belongs to.
class JobStarts {
public:
    JobStarts(ErrorStream& es, PrintSession& session) : m_es(es), m_session(session) {}

    bool startDoc(const QString& name) {
        int code = 0;
        if (!m_session.startDoc(name, code)) {
            failWithCode(m_es, kStartDocFailed, code, kPrintLogName);
            return false;
        }
        return true;
    }

    QPainter* startPage() {
        int code = 0;
        QPainter* painter = m_session.startPage(code);
        if (!painter) {
            // printDocument asks for a page only after startDoc succeeded, so a document is open
            // here; it is aborted before the failure is logged.
            m_session.abortDoc();
            failWithCode(m_es, kStartPageFailed, code, kPrintLogName);
        }
        return painter;
    }

private:
    ErrorStream& m_es;
    PrintSession& m_session;
};

} // namespace

PrinterSettings printerSettingsFromBoxes(int orientationIndex, int paperIndex, int duplexIndex) {
    PrinterSettings s;
    // An index of -1 (no selection) or any other value leaves the default-constructed field, which
    // is the driver's own value.
    if (orientationIndex == 0)
        s.orientation = QPageLayout::Landscape;
    else if (orientationIndex == 1)
        s.orientation = QPageLayout::Portrait;
    if (paperIndex == 0)
        s.paper = QPageSize::A3;
    else if (paperIndex == 1)
        s.paper = QPageSize::A4;
    // For example, duplexIndex 0 or -1 gives DuplexMode::None, i.e. one-sided.
    s.duplex = duplexIndex == 1   ? DuplexMode::LongEdge
               : duplexIndex == 2 ? DuplexMode::ShortEdge
                                  : DuplexMode::None;
    return s;
}

namespace {

std::unique_ptr<PrintSession> reportOpenFailure(ErrorStream& es,
                                                const PrinterOpenFailure& failure) {
    QString text;
    // A step outside these three cases leaves the text empty, so only the code is written and
    // logged.
    switch (failure.step) {
    case PrinterOpenFailure::Step::Open:
        text = QStringLiteral("Błąd otwarcia ustawień drukarki: OpenPrinter()\nError code: ");
        break;
    case PrinterOpenFailure::Step::FetchSettings:
        text = QStringLiteral(
            "Błąd uzyskania aktualnych ustawień drukarki: DocumentProperties()\nError code: ");
        break;
    case PrinterOpenFailure::Step::MergeSettings:
        text = QStringLiteral(
            "Błąd zapisu zmienionych ustawień drukarki: DocumentProperties()\nError code: ");
        break;
    }
    failWithCode(es, text, failure.errorCode, QStringLiteral("bFunSetPrinterDocProp()"));
    return nullptr;
}

} // namespace

std::unique_ptr<PrintSession> bFunSetPrinterDocProp(ErrorStream& es, PrintBackend& backend,
                                                    const QString& printer,
                                                    const PrinterSettings& settings) {
    PrinterOpenFailure failure;
    std::unique_ptr<PrintSession> session = backend.openPrinter(printer, settings, failure);
    // reportOpenFailure always returns null, so the result is null exactly when the backend could
    // not open the printer.
    return session ? std::move(session) : reportOpenFailure(es, failure);
}

std::unique_ptr<PrintSession> openFileSession(ErrorStream& es, PrintBackend& backend,
                                              const QString& path,
                                              const PrinterSettings& settings) {
    PrinterOpenFailure failure;
    std::unique_ptr<PrintSession> session = backend.openFile(path, settings, failure);
    return session ? std::move(session) : reportOpenFailure(es, failure);
}

void bFunPrintDrawPage(QPainter& painter, const MmRect& rect, const PrinterMetrics& metrics,
                       PrintPageSource& pages, int index) {
    // The millimetre rectangle becomes device units through the session's metrics; save and
    // restore keep the page source's painter changes from reaching the next page drawn with the
    // same painter.
    const DeviceRect d = printDeviceRect(rect, metrics);
    painter.save();
    pages.drawPage(index, painter, QRectF(d.x, d.y, d.width, d.height));
    painter.restore();
}

bool printDocument(ErrorStream& es, PrintSession& session, PrintPageSource& pages,
                   const PrintJobRequest& request) {
    const PrinterMetrics metrics = session.metrics();
    JobStarts job(es, session);
    // A copy count of zero or less still prints one copy.
    const int copies = std::max(1, request.copies);
    // One printed page holding the given pages; the second side may be turned first, once.
    auto sheetSide = [&](std::initializer_list<int> indexes, bool turn) {
        QPainter* painter = job.startPage();
        if (!painter)
            return false;
        if (turn)
            for (int i : indexes)
                pages.rotatePage180(i);
        for (int i : indexes)
            bFunPrintDrawPage(*painter, request.rects[i], metrics, pages, i);
        session.endPage();
        return true;
    };
    // The given side of every copy.
    auto sheetSides = [&](std::initializer_list<int> indexes) {
        for (int copy = 0; copy < copies; ++copy)
            if (!sheetSide(indexes, false))
                return false;
        return true;
    };
    // Both sides of every sheet, copy after copy.
    auto sheets = [&](bool turn) {
        // Sheet by sheet: with copies 2 the job has four pages in the order 0, {1,2}, 0, {1,2}.
        for (int copy = 0; copy < copies; ++copy)
            if (!sheetSide({0}, false) || !sheetSide({1, 2}, turn && copy == 0))
                return false;
        return true;
    };

    // Any page count other than 3 is a single-sided job: with copies 3 it prints page 0 three
    // times.
    if (request.pageCount != 3) {
        if (!job.startDoc(kPrintJobName) || !sheetSides({0}))
            return false;
        session.endDoc();
        return true;
    }
    // A file has no sheet for a person to turn, so it takes the same single-job path as duplex.
    // Only a duplex job may rotate the second side.
    if (request.duplex || session.writesFile()) {
        // The turn belongs to duplex only; a file written for a manual turn is not turned.
        if (!job.startDoc(kPrintJobName) || !sheets(request.duplex && request.turnSecondSide))
            return false;
        session.endDoc();
        return true;
    }
    // Manual turn: the first job prints page 0 for every copy. If the second job fails to start,
    // the first job has already been printed.
    if (!job.startDoc(kPrintJobFirstSide) || !sheetSides({0}))
        return false;
    session.endDoc();
    // The modal message blocks until OK, giving time to turn the printed sheets before the second
    // job starts.
    dialogs().message(kTurnMessage, kTurnCaption, MsgIcon::None, MsgButtons::Ok);
    if (!job.startDoc(kPrintJobSecondSide) || !sheetSides({1, 2}))
        return false;
    session.endDoc();
    return true;
}

} // namespace morv
