// The print job on a recording printer: which jobs and pages, which rectangles, the turn of
// the second side, and how a job or page that does not start ends the print.
#include "helpers/fake_print.h"
#include "print/print_job.h"
#include "store/error_log.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

using namespace morv;
using namespace morv::test;

namespace {

// The first page's rectangle; in every case it is drawn alone on the first side of the sheet.
const MmRect kRect1{{10}, {20}, {200}, {287}};
// Pages 2 and 3 share the second side: in every passing case their draws follow a single
// startPage.
const MmRect kRect2{{12}, {15}, {198}, {140}};
const MmRect kRect3{{12}, {150}, {198}, {280}};
// Both the fake session and draw() use these metrics, so an expected draw event names the same
// device rectangle that the job computes from the millimetre one.
const PrinterMetrics kMetrics{Dpi{600}, Dpi{600}, 100, 120};

// Builds the event the recording session logs for drawing a page, for example "draw 2 " followed
// by kRect2 converted at kMetrics.
QString draw(int page, const MmRect& rect) {
    return QStringLiteral("draw %1 %2").arg(page).arg(describe(printDeviceRect(rect, kMetrics)));
}

// The expected error text is compared whole. The code 1804 appears here because each case gives
// the session that same errorCode.
const QString kStartDocText =
    QStringLiteral("Błąd otwarcia nowego dokumentu StartDoc()\nError code: 1804");
const QString kStartPageText =
    QStringLiteral("Błąd otwarcia nowej strony do druku StartPage()\nError code: 1804");

// One scenario: the request's inputs, the failures to inject, and the exact event log and error
// text expected.
struct JobCase {
    const char* name;
    int pageCount;
    bool duplex;
    bool turn;
    // 0 means startDoc never fails; n makes the n-th startDoc call fail. For example, 2 fails the
    // second job of the manual-turn path.
    int failDocAt;
    // Counted like failDocAt, but over startPage calls. A value of 2 hits the second side within
    // one duplex job, or the page of the second job on the manual-turn path.
    int failPageAt;
    QStringList events;
    QString error;       // empty when the print succeeds
    bool toFile = false; // the job goes into a file chosen in the setup dialog
};

} // namespace

TEST(PrintJob, CasesAndFailures) {
    const QString p1 = draw(1, kRect1), p2 = draw(2, kRect2), p3 = draw(3, kRect3);
    // On the manual-turn path the first job holds page 1 alone and is numbered "1". The turn
    // message comes only after endDoc, so a later failure leaves this part of the log as it is.
    const QStringList firstSide{"startDoc KWERON 1", "startPage", p1,
                                "endPage",           "endDoc",    "message Druk"};
    // With one page, neither duplex nor turn changes anything. Turning logs "turn 2" and "turn 3"
    // before any second-side draw. A failing startPage ends in abort, while a failing startDoc
    // ends at once.
    const JobCase cases[] = {
        {"one page, duplex chosen",
         1,
         true,
         true,
         0,
         0,
         {"startDoc KWERON", "startPage", p1, "endPage", "endDoc"},
         {}},
        {"three pages duplex",
         3,
         true,
         false,
         0,
         0,
         {"startDoc KWERON", "startPage", p1, "endPage", "startPage", p2, p3, "endPage", "endDoc"},
         {}},
        {"three pages duplex, second side turned",
         3,
         true,
         true,
         0,
         0,
         {"startDoc KWERON", "startPage", p1, "endPage", "startPage", "turn 2", "turn 3", p2, p3,
          "endPage", "endDoc"},
         {}},
        {"three pages, manual turn; the rotate box plays no part",
         3,
         false,
         true,
         0,
         0,
         firstSide + QStringList{"startDoc KWERON 2", "startPage", p2, p3, "endPage", "endDoc"},
         {}},
        {"one page: job does not start",
         1,
         false,
         false,
         1,
         0,
         {"startDoc KWERON failed"},
         kStartDocText},
        {"one page: page does not start, the job is aborted",
         1,
         false,
         false,
         0,
         1,
         {"startDoc KWERON", "startPage failed", "abort"},
         kStartPageText},
        {"duplex: first page does not start",
         3,
         true,
         true,
         0,
         1,
         {"startDoc KWERON", "startPage failed", "abort"},
         kStartPageText},
        {"duplex: second side does not start, nothing turned",
         3,
         true,
         true,
         0,
         2,
         {"startDoc KWERON", "startPage", p1, "endPage", "startPage failed", "abort"},
         kStartPageText},
        {"manual turn: first job does not start",
         3,
         false,
         false,
         1,
         0,
         {"startDoc KWERON 1 failed"},
         kStartDocText},
        {"manual turn: second job does not start, page 1 stays printed", 3, false, false, 2, 0,
         firstSide + QStringList{"startDoc KWERON 2 failed"}, kStartDocText},
        {"manual turn: second page does not start", 3, false, false, 0, 2,
         firstSide + QStringList{"startDoc KWERON 2", "startPage failed", "abort"}, kStartPageText},
        {"into a file: one job of both sides; the rotate box without duplex turns nothing",
         3,
         false,
         true,
         0,
         0,
         {"startDoc KWERON", "startPage", p1, "endPage", "startPage", p2, p3, "endPage", "endDoc"},
         {},
         true},
        {"into a file with duplex: the second side turned",
         3,
         true,
         true,
         0,
         0,
         QStringList{"startDoc KWERON", "startPage", p1, "endPage", "startPage", "turn 2", "turn 3",
                     p2, p3, "endPage", "endDoc"},
         {},
         true},
    };
    // Each case builds a new log, page source and session, so no event or error carries over from
    // one case to the next.
    for (const JobCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempEnv env;
        ScriptedDialogs dialogs;
        PrintLog log(&dialogs);
        FakePageSource pages(log);
        ErrorStream es;
        bool printed = false;
        {
            FakePrintSession session(log, kMetrics);
            session.failStartDocAt = c.failDocAt;
            session.failStartPageAt = c.failPageAt;
            session.errorCode = 1804;
            session.toFile = c.toFile;
            PrintJobRequest request{c.pageCount, {kRect1, kRect2, kRect3}, c.duplex, c.turn};
            printed = printDocument(es, session, pages, request);
        }
        EXPECT_EQ(log.events(), c.events + QStringList{"release"});
        // printDocument reports success exactly when the case expects no error text.
        EXPECT_EQ(printed, c.error.isEmpty());
        LogList entries;
        ErrorStream logEs;
        // The stored error log is read back. A successful print leaves it empty, and a failure
        // writes exactly one entry.
        bFunSqlGetLogsData(logEs, entries);
        if (c.error.isEmpty()) {
            EXPECT_TRUE(entries.isEmpty());
            continue;
        }
        EXPECT_EQ(es.text(), c.error);
        ASSERT_EQ(entries.size(), 1);
        // Failures of both the job and the page are logged under the same function name, with the
        // same text shown in the error stream.
        EXPECT_EQ(entries[0].fun, QStringLiteral("DrukujButtonClick()"));
        EXPECT_EQ(entries[0].info, c.error);
    }
}

// With three pages and no duplex, the manual-turn path asks once for the sheet to be turned, and
// the asserted text, icon and buttons are those of that single message.
TEST(PrintJob, TurnMessageTextAndKind) {
    ScriptedDialogs dialogs;
    PrintLog log;
    FakePageSource pages(log);
    FakePrintSession session(log, kMetrics);
    ErrorStream es;
    ASSERT_TRUE(printDocument(es, session, pages, {3, {kRect1, kRect2, kRect3}, false, false}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Gdy zakończy się drukowanie pierwszej strony obróć kartkę w drukarce "
                             "a następnie naciśnij OK"));
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::None);
    EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::Ok);
}

// Box indices map as follows: orientation 0 to Landscape and 1 to Portrait; paper 0 to A3 and 1 to
// A4; duplex 1 to LongEdge, 2 to ShortEdge and 0 to None.
TEST(PrinterSettings, FromTheDialogBoxes) {
    using O = QPageLayout::Orientation;
    const struct {
        int orientation, paper, duplex;
        std::optional<O> o;
        std::optional<QPageSize::PageSizeId> p;
        DuplexMode d;
    } cases[] = {
        {0, 0, 1, O::Landscape, QPageSize::A3, DuplexMode::LongEdge},
        {1, 1, 2, O::Portrait, QPageSize::A4, DuplexMode::ShortEdge},
        {-1, -1, 0, {}, {}, DuplexMode::None}, // nothing chosen: the driver's own values
        {2, 5, -1, {}, {}, DuplexMode::None},
    };
    for (const auto& c : cases) {
        const PrinterSettings s = printerSettingsFromBoxes(c.orientation, c.paper, c.duplex);
        EXPECT_EQ(s.orientation, c.o) << c.orientation;
        EXPECT_EQ(s.paper, c.p) << c.paper;
        EXPECT_EQ(s.duplex, c.d) << c.duplex;
    }
}

// Each step of opening the printer's settings fails with its own message built around error code
// 19. The call then returns nullptr and logs one entry under its own name.
TEST(PrinterSettings, FailedConfigurationTextsAndLog) {
    const struct {
        PrinterOpenFailure::Step step;
        const char* text;
    } cases[] = {
        {PrinterOpenFailure::Step::Open,
         "Błąd otwarcia ustawień drukarki: OpenPrinter()\nError code: 19"},
        {PrinterOpenFailure::Step::FetchSettings,
         "Błąd uzyskania aktualnych ustawień drukarki: DocumentProperties()\nError code: 19"},
        {PrinterOpenFailure::Step::MergeSettings,
         "Błąd zapisu zmienionych ustawień drukarki: DocumentProperties()\nError code: 19"},
    };
    for (const auto& c : cases) {
        TempEnv env;
        PrintLog log;
        FakePrintBackend backend(log);
        // Only the step given here fails. The backend's error code 19 appears in the text.
        backend.openFailure = PrinterOpenFailure{c.step, 19};
        ErrorStream es;
        EXPECT_EQ(bFunSetPrinterDocProp(es, backend, QStringLiteral("P"), {}), nullptr);
        EXPECT_EQ(es.text(), QString::fromUtf8(c.text));
        LogList entries;
        bFunSqlGetLogsData(es, entries);
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].fun, QStringLiteral("bFunSetPrinterDocProp()"));
    }
}
