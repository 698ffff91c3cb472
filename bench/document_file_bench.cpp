// The document-file commands on documents of full students: open (with the list read and the
// tree built), save, the timed backup (and a form's OK while it copies), and the import of an
// old text export of 1,000 students.
// Reference pairs print "ratio" lines: open against a plain file copy plus one SQL list of the
// tables, save against a plain file copy made as durable as the save (written aside, flushed to
// disk, renamed over the file, the folder flushed), and the import against its floor: the same
// rows, already read and encoded, written one transaction per student through the same
// connection settings (so with the same durability).
//   MORV_BENCH_LARGEST=1000  leaves out the 5,000-student document.
#include "bench_ratio.h"
#include "median.h"
#include "offscreen.h"
#include "open_document.h"

#include "forms/document_form.h"
#include "platform/clock.h"
#include "platform/cp1250.h"
#include "platform/file_ops.h"
#include "store/backups.h"
#include "store/old_export_parser.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "store/working_copy.h"

#include <sqlite3.h>

#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using namespace morv;
using namespace morv::bench;

QString fileOf(int students) {
    return realisticDocument(students, sizes());
}

// Open: the document copied into the working copy, the student list read, the tree built and
// painted.
void BM_OpenDocument(benchmark::State& state) {
    OpenDocument& doc = documentOf(int(state.range(0)));
    const QString file = fileOf(int(state.range(0)));
    for (auto _ : state) {
        const int before = doc.treePaints.paints;
        if (!doc.open(file))
            state.SkipWithError("open failed");
        waitForPaint(doc.treePaints, before);
    }
}

void plainCopyAndList(const QString& from, const QString& to) {
    std::filesystem::copy_file(from.toStdString(), to.toStdString(),
                               std::filesystem::copy_options::overwrite_existing);
    sql::Db db(to, sql::Db::Mode::ReadOnly);
    benchmark::DoNotOptimize(db.tableNames().size());
}

void BM_OpenReferenceCopyAndList(benchmark::State& state) {
    OpenDocument& doc = documentOf(int(state.range(0)));
    const QString file = fileOf(int(state.range(0)));
    const QString target = doc.env.path(QStringLiteral("reference.sqmorv"));
    for (auto _ : state)
        plainCopyAndList(file, target);
}

// The floor of a save: the working copy's bytes copied by the kernel into a file beside the
// target, flushed, renamed over the target and the folder flushed, so the copy is on disk as
// the save's is.
void durableCopy(const QString& from, const QString& to) {
    const std::string target = to.toStdString();
    const std::string aside = target + ".copy";
    std::filesystem::copy_file(from.toStdString(), aside,
                               std::filesystem::copy_options::overwrite_existing);
    const int file = ::open(aside.c_str(), O_RDWR | O_CLOEXEC);
    ::fsync(file);
    ::close(file);
    std::filesystem::rename(aside, target);
    const int dir = ::open(std::filesystem::path(target).parent_path().c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
}

// The working copy, which a save copies onto the document's file.
QString workingCopy() {
    ErrorStream es;
    return strFunGetTmpFilePath(es);
}

void BM_SaveReferenceDurableCopy(benchmark::State& state) {
    OpenDocument& doc = documentOf(int(state.range(0)));
    const QString target = doc.env.path(QStringLiteral("copy.sqmorv"));
    for (auto _ : state)
        durableCopy(workingCopy(), target);
}

// Save of an open document onto its file (written aside, flushed to disk and renamed).
void BM_SaveDocument(benchmark::State& state) {
    OpenDocument& doc = documentOf(int(state.range(0)));
    const QString target = doc.env.path(QStringLiteral("saved.sqmorv"));
    doc.main().session().setPath(target);
    for (auto _ : state)
        if (!doc.main().bFunZapiszIstniejacyPlikSwiadectw())
            state.SkipWithError("save failed");
}

// The timed backup as the window lives through it: from the timer's tick until the backup file
// stands complete under its name, serving the message loop all the while. "blocked_ms" is the
// longest time the message loop was not served (the window could not even repaint).
void BM_TimedBackup(benchmark::State& state) {
    OpenDocument& doc = documentOf(int(state.range(0)));
    ErrorStream es;
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 3), Qt::LocalTime);
    clock::setFixedUtc(when.toUTC());
    const QString backup = strFunGetBackupDirPath(es) + backupFileName(when);
    double blocked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(backup);
        settle();
        state.ResumeTiming();
        QElapsedTimer total;
        total.start();
        qint64 last = 0;
        QTimer::singleShot(0, &doc.main(), [&] { doc.main().BackupTimerTimer(); });
        while (!QFileInfo::exists(backup) && total.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const qint64 now = total.nsecsElapsed();
            blocked = std::max(blocked, double(now - last) / 1e6);
            last = now;
        }
        if (!QFileInfo::exists(backup)) {
            state.SkipWithError("no backup was made");
            break;
        }
        state.PauseTiming();
        doc.main().waitForTimedBackup(); // the pruning after the copy, before the next tick
        state.ResumeTiming();
    }
    state.counters["blocked_ms"] = blocked;
    clock::setFixedUtc(std::nullopt);
}

// A form's OK (the student saved, the tree rebuilt and painted) pressed while the timed backup
// copies the working copy, against the same OK without a backup, round by round. The counter
// "extra_ms" is how much longer the OK takes during a backup (medians), "extra_max_ms" the
// slowest OK during a backup against the median alone; the goal is at most 50 ms.
void BM_FormOkDuringTimedBackup(benchmark::State& state) {
    OpenDocument& doc = documentOf(int(state.range(0)));
    ErrorStream es;
    const QString userDir = strFunGetMainDirPath(es);
    clock::setFixedUtc(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3), Qt::LocalTime).toUTC());
    doc.clickDocument(7);
    forms::DocumentForm& form = doc.windows.forms().form(forms::FormId::Klasa1a);
    const auto pressOk = [&] {
        const int before = doc.treePaints.paints;
        QElapsedTimer t;
        t.start();
        form.OKButtonClick();
        waitForPaint(doc.treePaints, before);
        return double(t.nsecsElapsed()) / 1e6;
    };
    const auto copyUnderWay = [&] {
        return !QDir(userDir)
                    .entryList({QStringLiteral(".backup-*")}, QDir::Files | QDir::Hidden)
                    .isEmpty();
    };
    std::vector<double> alone, during;
    int missed = 0;
    for (auto _ : state) {
        alone.push_back(pressOk());
        doc.main().BackupTimerTimer();
        QElapsedTimer wait;
        wait.start();
        while (!copyUnderWay() && wait.elapsed() < 2000)
            ;
        missed += !copyUnderWay();
        during.push_back(pressOk());
        state.PauseTiming();
        doc.main().waitForTimedBackup();
        settle();
        state.ResumeTiming();
    }
    const double base = median(alone);
    state.counters["ok_ms"] = base;
    state.counters["ok_during_backup_ms"] = median(during);
    state.counters["extra_ms"] = median(during) - base;
    state.counters["extra_max_ms"] = *std::max_element(during.begin(), during.end()) - base;
    state.counters["copy_missed"] = missed; // rounds where the copy had ended before the OK
    clock::setFixedUtc(std::nullopt);
}

QString exportFileOf1000() {
    OpenDocument& doc = documentOf(1000);
    const QString exportFile = doc.env.path(QStringLiteral("eksport.morv"));
    if (!QFileInfo::exists(exportFile))
        test::writeFile(exportFile, oldExportOf(fileOf(1000), 1000));
    return exportFile;
}

// Before each import: no tree, no message, nothing to save; the file dialog will answer with the
// export. The import then runs as the user waits for it: the command, the progress window,
// both readings of the export, the writing and the tree built afterwards.
void prepareImport(OpenDocument& doc, const QString& exportFile) {
    doc.tree().clear();
    doc.dialogs.messages.clear();
    doc.main().session().setModified(false);
    doc.dialogs.fileAnswers.clear();
    doc.dialogs.fileAnswers.push_back(exportFile);
}

// One student's rows as the floor writes them: already encoded, table name and statement ready.
struct FloorStudent {
    QByteArray create;
    QByteArray insert;
    std::vector<std::array<QByteArray, 3>> rows;
};

std::vector<FloorStudent> floorRowsOf(const QString& exportFile) {
    std::vector<FloorStudent> out;
    readOldExport(test::readFile(exportFile), [&out](OldExportStudent& s) {
        FloorStudent f;
        const QString table = sql::quoteIdentifier(s.tableName);
        f.create = cp1250::encode(QStringLiteral("CREATE TABLE ") + table +
                                  QStringLiteral(" (id TEXT, comp_name TEXT, value TEXT)"));
        f.insert = cp1250::encode(QStringLiteral("INSERT INTO ") + table +
                                  QStringLiteral(" (id, comp_name, value) VALUES (?1, ?2, ?3)"));
        for (const CertDataList* list : {&s.identity, &s.blocks})
            for (const CertDataRecord& r : *list)
                f.rows.push_back(
                    {cp1250::encode(r.id), cp1250::encode(r.comp_name), cp1250::encode(r.value)});
        out.push_back(std::move(f));
        return true;
    });
    return out;
}

// The floor of the import: a new working copy opened as the import opens it, then per student
// one transaction that creates the table and inserts its rows through the C interface.
void floorImport(const std::vector<FloorStudent>& students, const QString& workingCopy) {
    removeDatabaseFiles(workingCopy);
    sql::Db db(workingCopy);
    sqlite3* h = db.handle();
    for (const FloorStudent& s : students) {
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(h, s.create.constData(), nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(h, s.insert.constData(), int(s.insert.size()), &insert, nullptr);
        for (const auto& row : s.rows) {
            for (int c = 0; c < 3; ++c)
                sqlite3_bind_text(insert, c + 1, row[size_t(c)].constData(),
                                  int(row[size_t(c)].size()), SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "floor import: %s\n", sqlite3_errmsg(h));
    }
}

// Import of the old text export of 1,000 students, with the tree built afterwards.
void BM_ImportOldExport1000(benchmark::State& state) {
    OpenDocument& doc = documentOf(1000);
    const QString exportFile = exportFileOf1000();
    for (auto _ : state) {
        state.PauseTiming();
        // A refused import leaves the tree as it was: it must not pass for a successful one.
        prepareImport(doc, exportFile);
        ::sync();
        state.ResumeTiming();
        doc.main().Importuj1Click();
        if (!doc.dialogs.messages.isEmpty()) {
            state.SkipWithError(
                doc.dialogs.messages.first().text.simplified().toStdString().c_str());
            break;
        }
        if (doc.tree().topLevelItemCount() != 1000) {
            state.SkipWithError("the tree does not show the 1,000 imported students");
            break;
        }
    }
    state.counters["export_MiB"] = double(QFileInfo(exportFile).size()) / 1048576.0;
}

void BM_ImportFloor1000(benchmark::State& state) {
    OpenDocument& doc = documentOf(1000);
    const std::vector<FloorStudent> rows = floorRowsOf(exportFileOf1000());
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
        floorImport(rows, doc.env.userDir() + QStringLiteral("/floor.tmp"));
    }
}

void registerAll() {
    registerPerSize({Named{"BM_OpenDocument", BM_OpenDocument},
                     {"BM_OpenReferenceCopyAndList", BM_OpenReferenceCopyAndList},
                     {"BM_SaveDocument", BM_SaveDocument},
                     {"BM_SaveReferenceDurableCopy", BM_SaveReferenceDurableCopy},
                     {"BM_TimedBackup", BM_TimedBackup},
                     {"BM_FormOkDuringTimedBackup", BM_FormOkDuringTimedBackup}});
    for (const Named& n : {Named{"BM_ImportOldExport1000", BM_ImportOldExport1000},
                           Named{"BM_ImportFloor1000", BM_ImportFloor1000}})
        benchmark::RegisterBenchmark(n.name, n.fn)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
}

} // namespace

int main(int argc, char** argv) {
    morv::bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    registerAll();
    std::vector<RatioPair> pairs;
    // Ratios on the 1,000-student document.
    if (sizes().contains(1000)) {
        pairs.push_back({"open-vs-copy-and-list-1000",
                         {},
                         [] { documentOf(1000).open(fileOf(1000)); },
                         [] {
                             plainCopyAndList(
                                 fileOf(1000),
                                 documentOf(1000).env.path(QStringLiteral("reference.sqmorv")));
                         },
                         5});
        pairs.push_back({"save-vs-durable-copy-1000",
                         [] {
                             documentOf(1000).main().session().setPath(
                                 documentOf(1000).env.path(QStringLiteral("saved.sqmorv")));
                         },
                         [] { documentOf(1000).main().bFunZapiszIstniejacyPlikSwiadectw(); },
                         [] {
                             durableCopy(workingCopy(),
                                         documentOf(1000).env.path(QStringLiteral("copy.sqmorv")));
                         },
                         5});
    }
    // The import of 1,000 full students against its floor.
    if (sizes().contains(1000)) {
        static std::vector<FloorStudent> floorRows;
        pairs.push_back({"import-vs-floor-1000",
                         [] {
                             if (floorRows.empty())
                                 floorRows = floorRowsOf(exportFileOf1000());
                             prepareImport(documentOf(1000), exportFileOf1000());
                             // Each side writes a file of some 300 MB: the one before must not
                             // be written back to the disk during the next one's time.
                             ::sync();
                         },
                         [] {
                             OpenDocument& doc = documentOf(1000);
                             doc.main().Importuj1Click();
                             if (!doc.dialogs.messages.isEmpty() ||
                                 doc.tree().topLevelItemCount() != 1000)
                                 std::fprintf(stderr, "import-vs-floor-1000: the import failed\n");
                         },
                         [] {
                             floorImport(floorRows, documentOf(1000).env.userDir() +
                                                        QStringLiteral("/floor.tmp"));
                         },
                         3});
    }
    const int rc = runWithRatios(argc, argv, pairs);
    releaseDocument();
    return rc;
}
