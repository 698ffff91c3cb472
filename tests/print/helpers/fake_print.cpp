/*
 * Records a fake print job in one shared PrintLog: the backend gives out sessions that carry its
 * failure settings, each session logs its job and page calls, and page sources log draws and
 * turns. Before each event is added or read, the log pulls in any messages the scripted dialogs
 * have shown since the last sync. This keeps messages in order with the print calls.
 */
#include "helpers/fake_print.h"

namespace morv::test {

void PrintLog::add(const QString& event) {
    syncMessages();
    m_events << event;
}

QStringList PrintLog::events() {
    syncMessages();
    return m_events;
}

// m_seenMessages is the index of the first message not yet logged, so repeated calls add each
// message once. With no dialogs, nothing is added.
void PrintLog::syncMessages() {
    if (!m_dialogs)
        return;
    for (; m_seenMessages < m_dialogs->messages.size(); ++m_seenMessages)
        m_events << QStringLiteral("message ") + m_dialogs->messages[m_seenMessages].caption;
}

QString describe(const DeviceRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x).arg(r.y).arg(r.width).arg(r.height);
}

// The painter is ended before "release" is logged, so it is not destroyed while still active on
// m_device.
FakePrintSession::~FakePrintSession() {
    if (m_painter.isActive())
        m_painter.end();
    m_log.add(QStringLiteral("release"));
}

bool FakePrintSession::startDoc(const QString& jobName, int& code) {
    // The counter is raised before the compare, so failStartDocAt 1 fails the first call. 0 never
    // matches because the count starts at 1. Counting goes on past a failure, so only that one
    // call fails.
    if (++m_docs == failStartDocAt) {
        m_log.add(QStringLiteral("startDoc ") + jobName + QStringLiteral(" failed"));
        code = errorCode;
        return false;
    }
    m_log.add(QStringLiteral("startDoc ") + jobName);
    return true;
}

QPainter* FakePrintSession::startPage(int& code) {
    if (++m_pages == failStartPageAt) {
        m_log.add(QStringLiteral("startPage failed"));
        code = errorCode;
        return nullptr;
    }
    m_log.add(QStringLiteral("startPage"));
    // The painter is begun on the first page that succeeds and stays active. Every later page gets
    // the same painter on the same 8x8 image.
    if (!m_painter.isActive())
        m_painter.begin(&m_device);
    return &m_painter;
}

void FakePrintSession::endPage() {
    m_log.add(QStringLiteral("endPage"));
}

void FakePrintSession::endDoc() {
    m_log.add(QStringLiteral("endDoc"));
}

void FakePrintSession::abortDoc() {
    m_log.add(QStringLiteral("abort"));
}

std::unique_ptr<PrintSession> FakePrintBackend::openPrinter(const QString& printer,
                                                            const PrinterSettings& settings,
                                                            PrinterOpenFailure& failure) {
    openedPrinter = printer;
    return open(settings, failure);
}

std::unique_ptr<PrintSession> FakePrintBackend::openFile(const QString& path,
                                                         const PrinterSettings& settings,
                                                         PrinterOpenFailure& failure) {
    openedFile = path;
    std::unique_ptr<PrintSession> session = open(settings, failure);
    // open only ever builds a FakePrintSession, so the cast holds. Setting toFile makes writesFile
    // report true.
    if (session)
        static_cast<FakePrintSession&>(*session).toFile = true;
    return session;
}

std::unique_ptr<PrintSession> FakePrintBackend::open(const PrinterSettings& settings,
                                                     PrinterOpenFailure& failure) {
    // The settings are recorded even when the open then fails.
    openedSettings = settings;
    if (openFailure) {
        failure = *openFailure;
        return nullptr;
    }
    auto session = std::make_unique<FakePrintSession>(m_log, printerMetrics);
    session->failStartDocAt = failStartDocAt;
    session->failStartPageAt = failStartPageAt;
    session->errorCode = errorCode;
    return session;
}

std::optional<PrinterSetupResult>
FakePrintBackend::runSetupDialog(const QString& printer, const PrinterSettings& current, QWidget*) {
    setupDialogPrinters << printer;
    setupDialogSettings << current;
    // Queued answers come first. An unchanged answer maps landscape to 0 and portrait to 1, A3 to
    // 0 and A4 to 1 (any other paper leaves paperIndex unset), and no duplex, long edge and short
    // edge to 0, 1 and 2.
    if (setupAnswers.empty() && setupAcceptsUnchanged) {
        PrinterSetupResult same;
        same.printer = printer;
        if (current.orientation)
            same.orientationIndex = *current.orientation == QPageLayout::Landscape ? 0 : 1;
        if (current.paper == QPageSize::A3)
            same.paperIndex = 0;
        else if (current.paper == QPageSize::A4)
            same.paperIndex = 1;
        same.duplexIndex = current.duplex == DuplexMode::LongEdge    ? 1
                           : current.duplex == DuplexMode::ShortEdge ? 2
                                                                     : 0;
        same.duplexAvailable = canDuplex(printer);
        same.copies = current.copies;
        return same;
    }
    if (setupAnswers.empty())
        return std::nullopt;
    // A queued nullopt is passed on as is, which is a cancel.
    auto answer = setupAnswers.front();
    setupAnswers.pop_front();
    return answer;
}

// The page number is index+1, so the log counts pages from 1. The target is rounded to whole
// pixels by toRect.
void FakePageSource::drawPage(int index, QPainter&, const QRectF& target) {
    const QRect r = target.toRect();
    m_log.add(QStringLiteral("draw %1 %2")
                  .arg(index + 1)
                  .arg(describe({r.x(), r.y(), r.width(), r.height()})));
}

void FakePageSource::rotatePage180(int index) {
    m_log.add(QStringLiteral("turn %1").arg(index + 1));
}

} // namespace morv::test
