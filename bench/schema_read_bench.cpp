// The schema step of the gate for SQLite files from outside (which of a file's tables would run
// expressions of the file's own when read or checked), on a document of 5,000 full students
// saved through the program's forms, against its floor: one scan of the file's schema table,
// reading every table's name and definition, through SQLite alone.
//   "ratio schema_step_5000"        a fresh connection each round on both sides, as the gate
//                                   opens every such file (SQLite parses the schema at the first
//                                   statement, on both sides);
//   "ratio schema_step_5000_opened" the step alone on a connection already open, against the
//                                   scan alone on one.
#include "bench_ratio.h"
#include "offscreen.h"
#include "realistic_document.h"
#include "store/outside_database.h"

#include <QApplication>
#include <QFile>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

using namespace morv;

namespace {

constexpr int kStudents = 5000;

const QString& document() {
    static const QString path = bench::realisticDocument(kStudents);
    return path;
}

void gateStep(sql::Db& db) {
    if (!outside::tablesRunningExpressions(db).isEmpty()) {
        std::fprintf(stderr, "a table of the document runs expressions\n");
        std::abort();
    }
}

void gateFresh() {
    sql::Db db = outside::open(document(), outside::Access::Read);
    gateStep(db);
}

// Every table's name and definition, read once from the schema table.
void oneScan(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master WHERE type = 'table'", -1, &st,
                       nullptr);
    int tables = 0;
    size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++tables;
        bytes += size_t(sqlite3_column_bytes(st, 0)) + size_t(sqlite3_column_bytes(st, 1));
        benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
        benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
    if (tables < kStudents)
        std::abort();
}

sqlite3* openRaw() {
    static const QByteArray native = QFile::encodeName(document());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::abort();
    return db;
}

void scanFresh() {
    sqlite3* db = openRaw();
    oneScan(db);
    sqlite3_close(db);
}

void BM_GateSchemaStep(benchmark::State& state) {
    for (auto _ : state)
        gateFresh();
}

void BM_OneScanOfTheSchema(benchmark::State& state) {
    for (auto _ : state)
        scanFresh();
}

// The same on connections already open, with their schema read.
void BM_GateSchemaStepOpened(benchmark::State& state) {
    sql::Db db = outside::open(document(), outside::Access::Read);
    for (auto _ : state)
        gateStep(db);
}

void BM_OneScanOfTheSchemaOpened(benchmark::State& state) {
    sqlite3* db = openRaw();
    oneScan(db);
    for (auto _ : state)
        oneScan(db);
    sqlite3_close(db);
}

BENCHMARK(BM_GateSchemaStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneScanOfTheSchema)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GateSchemaStepOpened)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneScanOfTheSchemaOpened)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    morv::bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv); // the document is generated through the program's forms
    document();
    // The connections of the second pair, open with their schema read.
    sql::Db gateDb = outside::open(document(), outside::Access::Read);
    sqlite3* rawDb = openRaw();
    oneScan(rawDb);
    const int rc = bench::runWithRatios(
        argc, argv,
        {{"schema_step_5000", {}, gateFresh, scanFresh, 25},
         {"schema_step_5000_opened", {}, [&] { gateStep(gateDb); }, [&] { oneScan(rawDb); }, 25}});
    sqlite3_close(rawDb);
    return rc;
}
