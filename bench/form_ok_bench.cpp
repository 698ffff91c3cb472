// A form's OK in a document of full students (every stored field of every form filled, each
// student written by the program's own save), 10, 100, 1,000 and 5,000 students:
// - the OK until the student is saved and the tree brought up to date and painted, and its
//   parts: the store's table replace (through the connection kept as the program keeps it, and
//   through a connection of its own) and the tree's update;
// - against their floor: the same student's table dropped, created and filled with the same
//   rows in one bare SQLite transaction on a connection kept open, as durable as the store's
//   commit (synchronous=EXTRA), on a copy of the same working copy ("ratio form_ok_<N>",
//   "ratio ok_store_part_<N>");
// - the first OK after the session's first open of the document against the second ("ratio
//   first_ok_after_session_open_<N>"): a new process opens the document through "Otwórz plik"
//   (its working copy then new on disk), a student's certificate is clicked, the user's pause
//   (MORV_BENCH_PAUSE_MS, 2,000 ms from the open unless set: choosing the form, typing), then
//   two OKs; five processes;
// - the same after the document is opened again in a process that has it open ("ratio
//   first_ok_<N>"), five rounds.
// Ratios are of medians (of the interleaved rounds, or of the processes and rounds): a stall
// that only some rounds meet is not hidden by the fastest one. Each first-OK round prints when
// the working copy was all on disk and both OKs.
//   MORV_BENCH_LARGEST=1000   leaves out the 5,000-student document.
//   form_ok_bench --child <n> one process of the session's first open; prints
//                             "session first <ms> second <ms> ondisk <ms or -1>"
#include "bench_ratio.h"
#include "median.h"
#include "offscreen.h"
#include "open_document.h"

#include "app/student_io.h"
#include "forms/document_form.h"
#include "platform/cp1250.h"
#include "platform/file_ops.h"
#include "store/document_connection.h"
#include "store/document_store.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "support/page_cache.h"

#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <vector>

namespace {

using namespace morv;
using namespace morv::bench;

constexpr int kStudent = 7; // the student whose OK is measured

forms::DocumentForm& certificateForm(OpenDocument& doc) {
    return doc.windows.forms().form(forms::FormId::Klasa1a);
}

// The OK as the user presses it, until the tree is painted.
bool pressOk(OpenDocument& doc) {
    const int before = doc.treePaints.paints;
    certificateForm(doc).OKButtonClick();
    return waitForPaint(doc.treePaints, before);
}

// The same table replace at its floor: a bare SQLite connection kept open to a copy of the
// working copy, the same durability as the store's connections, the rows already in the
// file's encoding.
class FloorReplace {
public:
    FloorReplace(const QString& path, const QString& table, const CertDataList& rows)
        : m_table(sql::quoteIdentifier(table).toUtf8()) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 60000);
        sqlite3_exec(m_db, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
        for (const CertDataRecord& r : rows)
            m_rows.push_back(
                {cp1250::encode(r.id), cp1250::encode(r.comp_name), cp1250::encode(r.value)});
    }
    ~FloorReplace() { sqlite3_close(m_db); }
    FloorReplace(const FloorReplace&) = delete;
    FloorReplace& operator=(const FloorReplace&) = delete;

    bool run() {
        const auto exec = [&](const QByteArray& sql) {
            return sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        };
        bool ok = exec("BEGIN IMMEDIATE") && exec("DROP TABLE " + m_table) &&
                  exec("CREATE TABLE " + m_table + " (id TEXT, comp_name TEXT, value TEXT)");
        sqlite3_stmt* st = nullptr;
        const QByteArray insert = "INSERT INTO " + m_table + " VALUES (?1, ?2, ?3)";
        ok = ok && sqlite3_prepare_v2(m_db, insert.constData(), -1, &st, nullptr) == SQLITE_OK;
        for (const auto& r : m_rows) {
            if (!ok)
                break;
            for (int c = 0; c < 3; ++c)
                sqlite3_bind_text(st, c + 1, r[c].constData(), int(r[c].size()), SQLITE_STATIC);
            ok = sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        if (ok && exec("COMMIT"))
            return true;
        exec("ROLLBACK");
        return false;
    }

private:
    sqlite3* m_db = nullptr;
    QByteArray m_table;
    std::vector<std::array<QByteArray, 3>> m_rows;
};

// What the OK of one size writes, and two copies of the working copy made durable at once:
// one for the store's replace measured alone, one for the floor, so that no two connections
// change one file's schema (each would make the other parse the whole schema again).
struct OkWork {
    QString table;
    CertDataList rows;
    QStringList owned;
    QString storeCopy;
    QString floorCopy;
    DocumentConnection storeConnection;
    std::unique_ptr<FloorReplace> floor;
};

OkWork& okWork(int students) {
    // One document is open at a time, so the work of the size asked for before goes with it.
    static std::unique_ptr<OkWork> work;
    static int workStudents = 0;
    OpenDocument& doc = documentOf(students);
    if (work && workStudents == students)
        return *work;
    work = std::make_unique<OkWork>();
    workStudents = students;
    doc.clickDocument(kStudent);
    work->rows = doc.main().listCertData;
    work->table = doc.tree().topLevelItem(kStudent)->data(0, kTableRole).toString();
    work->owned = doc.windows.forms().ownedSectionIds();
    ErrorStream es;
    const QString tmp = strFunGetTmpFilePath(es);
    work->storeCopy = tmp + QStringLiteral(".store");
    work->floorCopy = tmp + QStringLiteral(".floor");
    if (fileops::copyFile(tmp, work->storeCopy, false) != 0 ||
        fileops::copyFile(tmp, work->floorCopy, false) != 0)
        std::abort();
    work->floor = std::make_unique<FloorReplace>(work->floorCopy, work->table, work->rows);
    return *work;
}

bool storeReplace(OkWork& work, bool kept) {
    ErrorStream es;
    SavedStudentEntry saved;
    return kept ? replaceCertData(es, work.storeConnection, work.storeCopy, work.table, work.rows,
                                  {}, {}, work.owned, &saved)
                : replaceCertData(es, work.storeCopy, work.table, work.rows, {}, {}, work.owned,
                                  &saved);
}

// A form's OK: the whole student saved, the student's entry read back, its node put in place
// in the tree, and the tree painted.
void BM_FormOkSavedAndTreeUpdated(benchmark::State& state) {
    OpenDocument& doc = documentOf(int(state.range(0)));
    doc.clickDocument(kStudent);
    for (auto _ : state)
        if (!pressOk(doc))
            state.SkipWithError("the tree was not painted");
}

// The OK's part after the save: the student's entry taken into the list and its node put in
// place, until the tree is painted.
void BM_OkPartTreeUpdated(benchmark::State& state) {
    OpenDocument& doc = documentOf(int(state.range(0)));
    doc.clickDocument(kStudent);
    TFGlowna& main = doc.main();
    SavedStudentEntry saved{main.session().students()[kStudent], main.session().students().size()};
    for (auto _ : state) {
        const int before = doc.treePaints.paints;
        main.updateSavedStudent(saved, QString());
        if (!waitForPaint(doc.treePaints, before))
            state.SkipWithError("the tree was not painted");
    }
}

// The store's part of the OK: the student's table replaced, through a connection kept open as
// the program keeps it ("Kept") and through a connection of its own for each save, which
// parses the schema of every student table again.
void replaceRows(benchmark::State& state, bool kept) {
    OkWork& work = okWork(int(state.range(0)));
    for (auto _ : state)
        if (!storeReplace(work, kept))
            state.SkipWithError("the student was not saved");
}
void BM_OkPartReplaceRowsKept(benchmark::State& state) {
    replaceRows(state, true);
}
void BM_OkPartReplaceRowsOwnConnection(benchmark::State& state) {
    replaceRows(state, false);
}

// The floor of both.
void BM_OkFloorBareDurableReplace(benchmark::State& state) {
    OkWork& work = okWork(int(state.range(0)));
    for (auto _ : state)
        if (!work.floor->run())
            state.SkipWithError("the bare replace failed");
}

// Median rounds, interleaved, as the other benchmarks' ratio lines.
void printRatio(const char* name, int students, const std::function<void()>& ours,
                const std::function<void()>& reference, int rounds = 30) {
    const auto [o, r] = medianRounds({}, ours, reference, rounds);
    std::printf("%s %d students: %.2f ms against %.2f ms\n", name, students, o * 1e3, r * 1e3);
    std::printf("ratio %s_%d %.3f\n", name, students, o / r);
    std::fflush(stdout);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int pauseMs() {
    return qEnvironmentVariableIsSet("MORV_BENCH_PAUSE_MS")
               ? qEnvironmentVariableIntValue("MORV_BENCH_PAUSE_MS")
               : 2000;
}

struct OkRound {
    double onDisk = -1; // seconds after the open when the working copy was all on disk
    double first = 0;   // seconds
    double second = 0;
};

// After an open that returned at `opened`: a click, the user's pause, then the first and the
// second OK.
OkRound okAfterOpen(OpenDocument& doc, std::chrono::steady_clock::time_point opened) {
    ErrorStream es;
    const QString tmp = strFunGetTmpFilePath(es);
    settle();
    doc.clickDocument(kStudent);
    // The pause, watching when the working copy is all on disk.
    OkRound round;
    while (secondsSince(opened) * 1e3 < pauseMs()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (round.onDisk < 0 && test::pagesNotOnDisk(tmp).value_or(1) == 0)
            round.onDisk = secondsSince(opened);
        QThread::msleep(5);
    }
    auto start = std::chrono::steady_clock::now();
    const bool first = pressOk(doc);
    round.first = secondsSince(start);
    start = std::chrono::steady_clock::now();
    const bool second = pressOk(doc);
    round.second = secondsSince(start);
    if (!first || !second)
        std::abort();
    return round;
}

QString onDiskText(double onDisk) {
    return onDisk < 0 ? QStringLiteral("not within the pause")
                      : QStringLiteral("after %1 ms").arg(onDisk * 1e3, 0, 'f', 0);
}

// The document opened anew in the process that has it open, a click, the user's pause, then
// the first and the second OK.
void printFirstOk(int students, int rounds = 5) {
    OpenDocument& doc = documentOf(students);
    const QString file = realisticDocument(students, sizes());
    std::vector<double> firsts;
    std::vector<double> seconds;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!doc.open(file))
            std::abort();
        const double open = secondsSince(start);
        const OkRound r = okAfterOpen(doc, std::chrono::steady_clock::now());
        firsts.push_back(r.first);
        seconds.push_back(r.second);
        std::printf("first-ok %d students round %d: open %.0f ms, on disk %s, first OK %.1f ms, "
                    "second OK %.1f ms\n",
                    students, i + 1, open * 1e3, qPrintable(onDiskText(r.onDisk)), r.first * 1e3,
                    r.second * 1e3);
        std::fflush(stdout);
    }
    std::printf("ratio first_ok_%d %.3f\n", students, median(firsts) / median(seconds));
    std::fflush(stdout);
}

// One new process: the session's first open, then the OKs; prints
// "session first <ms> second <ms> ondisk <ms or -1>".
int runSessionChild(int students) {
    OpenDocument& doc = documentOf(students);
    const OkRound r = okAfterOpen(doc, std::chrono::steady_clock::now());
    std::printf("session first %.3f second %.3f ondisk %.3f\n", r.first * 1e3, r.second * 1e3,
                r.onDisk < 0 ? -1.0 : r.onDisk * 1e3);
    std::fflush(stdout);
    releaseDocument();
    return 0;
}

// The first OK after the session's first open of the document (a new process for each round)
// against the second.
void printSessionFirstOk(int students, int rounds = 5) {
    std::vector<double> firsts;
    std::vector<double> seconds;
    for (int i = 0; i < rounds; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QString::number(students)});
        child.waitForFinished(1800000);
        const QByteArray out = child.readAllStandardOutput();
        const char* line = std::strstr(out.constData(), "session first ");
        double first = 0, second = 0, onDisk = -1;
        if (!line || std::sscanf(line, "session first %lf second %lf ondisk %lf", &first, &second,
                                 &onDisk) != 3) {
            std::printf("session-first-ok %d students round %d failed\n", students, i + 1);
            continue;
        }
        firsts.push_back(first);
        seconds.push_back(second);
        std::printf("session-first-ok %d students round %d: on disk %s, first OK %.1f ms, "
                    "second OK %.1f ms\n",
                    students, i + 1, qPrintable(onDiskText(onDisk < 0 ? -1 : onDisk / 1e3)), first,
                    second);
        std::fflush(stdout);
    }
    if (!firsts.empty())
        std::printf("ratio first_ok_after_session_open_%d %.3f\n", students,
                    median(firsts) / median(seconds));
    std::fflush(stdout);
}

void registerAll() {
    registerPerSize({Named{"BM_FormOkSavedAndTreeUpdated", BM_FormOkSavedAndTreeUpdated},
                     {"BM_OkPartTreeUpdated", BM_OkPartTreeUpdated},
                     {"BM_OkPartReplaceRowsKept", BM_OkPartReplaceRowsKept},
                     {"BM_OkPartReplaceRowsOwnConnection", BM_OkPartReplaceRowsOwnConnection},
                     {"BM_OkFloorBareDurableReplace", BM_OkFloorBareDurableReplace}});
}

} // namespace

int main(int argc, char** argv) {
    morv::bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--child") == 0)
            return runSessionChild(std::atoi(argv[i + 1]));
    // Every document is generated before a child process would need it.
    realisticDocument(sizes().first(), sizes());
    for (int n : sizes())
        printSessionFirstOk(n);
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int n : sizes()) {
        OpenDocument& doc = documentOf(n);
        doc.clickDocument(kStudent);
        printRatio(
            "form_ok", n, [&] { pressOk(doc); }, [&] { okWork(n).floor->run(); });
        printRatio(
            "ok_store_part", n, [&] { storeReplace(okWork(n), true); },
            [&] { okWork(n).floor->run(); });
        printFirstOk(n);
    }
    releaseDocument();
    return 0;
}
