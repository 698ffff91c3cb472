#pragma once
// A recording printing system for tests: every call of the print job, every page drawn or
// turned and every message shown land in one event log, in the order they happened.
#include "print/print_backend.h"
#include "print/print_page_source.h"
#include "support/qt_printers.h"
#include "support/scripted_dialogs.h"

#include <QImage>
#include <QPainter>
#include <deque>
#include <ostream>

namespace morv::test {

class PrintLog {
public:
    explicit PrintLog(const ScriptedDialogs* dialogs = nullptr) : m_dialogs(dialogs) {}
    void add(const QString& event);
    // The events so far, with the messages shown since the last event.
    QStringList events();

private:
    void syncMessages();
    const ScriptedDialogs* m_dialogs;
    qsizetype m_seenMessages = 0;
    QStringList m_events;
};

// "136,352 4588x6427"
QString describe(const DeviceRect& r);

// A job printer that fails the Nth start of a job or page (1-based; 0 never).
class FakePrintSession final : public PrintSession {
public:
    FakePrintSession(PrintLog& log, PrinterMetrics metrics) : m_log(log), m_metrics(metrics) {}
    ~FakePrintSession() override;

    int failStartDocAt = 0;
    int failStartPageAt = 0;
    int errorCode = 0;
    bool toFile = false;

    PrinterMetrics metrics() override { return m_metrics; }
    bool writesFile() const override { return toFile; }
    bool startDoc(const QString& jobName, int& errorCode) override;
    QPainter* startPage(int& errorCode) override;
    void endPage() override;
    void endDoc() override;
    void abortDoc() override;

private:
    PrintLog& m_log;
    PrinterMetrics m_metrics;
    int m_docs = 0;
    int m_pages = 0;
    QImage m_device{8, 8, QImage::Format_RGB32};
    QPainter m_painter;
};

class FakePrintBackend final : public PrintBackend {
public:
    explicit FakePrintBackend(PrintLog& log) : m_log(log) {}

    QStringList printers;
    QString defaultPrinter;
    QStringList duplexPrinters;
    PrinterMetrics printerMetrics{Dpi{600}, Dpi{600}, 0, 0};
    std::optional<PrinterOpenFailure> openFailure;
    int failStartDocAt = 0;
    int failStartPageAt = 0;
    int errorCode = 0;
    // Answers of the printer-setup dialog, in order; an empty one is a cancel. With none
    // left, the dialog is accepted unchanged when setupAcceptsUnchanged is set: it gives back
    // the paper, orientation and duplex it was opened with.
    std::deque<std::optional<PrinterSetupResult>> setupAnswers;
    bool setupAcceptsUnchanged = false;

    // What the last job asked for.
    QString openedPrinter;
    QString openedFile;
    std::optional<PrinterSettings> openedSettings;
    QStringList setupDialogPrinters;
    QList<PrinterSettings> setupDialogSettings; // what each setup dialog was opened with

    QStringList printerNames() override { return printers; }
    QString defaultPrinterName() override { return defaultPrinter; }
    bool canDuplex(const QString& printer) override { return duplexPrinters.contains(printer); }
    std::unique_ptr<PrintSession> openPrinter(const QString& printer,
                                              const PrinterSettings& settings,
                                              PrinterOpenFailure& failure) override;
    std::unique_ptr<PrintSession> openFile(const QString& path, const PrinterSettings& settings,
                                           PrinterOpenFailure& failure) override;
    std::optional<PrinterSetupResult> runSetupDialog(const QString& printer,
                                                     const PrinterSettings& current,
                                                     QWidget* parent) override;

private:
    std::unique_ptr<PrintSession> open(const PrinterSettings& settings,
                                       PrinterOpenFailure& failure);
    PrintLog& m_log;
};

// Pages that record where they are drawn and when they are turned.
class FakePageSource final : public PrintPageSource {
public:
    explicit FakePageSource(PrintLog& log) : m_log(log) {}
    void drawPage(int index, QPainter& painter, const QRectF& target) override;
    void rotatePage180(int index) override;
    TextOverflowList textOverflows() const override { return overflows; }

    TextOverflowList overflows; // the texts these pages hold that do not fit their boxes

private:
    PrintLog& m_log;
};

} // namespace morv::test
