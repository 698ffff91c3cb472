// Saving one full student: the document store against the same inserts in one bare SQLite
// transaction.
#include "bench_ratio.h"
#include "platform/cp1250.h"
#include "store/document_store.h"
#include "store/sqlite_db.h"
#include "store_bench_data.h"

#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace morv;

namespace {

const CertDataList& student() {
    static const CertDataList list =
        bench::fullStudent(QStringLiteral("Wiśniewska"), QStringLiteral("Żaneta"));
    return list;
}

void freshFile(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    sql::Db create(path);
}

void BM_SaveCertData(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.sqmorv"));
    for (auto _ : state) {
        state.PauseTiming();
        freshFile(path);
        state.ResumeTiming();
        ErrorStream es;
        int steps = 0;
        if (!bFunSaveCertData(es, path, QStringLiteral("PESEL90010112345"), student(),
                              [&] { ++steps; }))
            state.SkipWithError(es.text().toStdString().c_str());
        benchmark::DoNotOptimize(steps);
    }
    state.SetItemsProcessed(state.iterations() * student().size());
}

void BM_BareSqliteInserts(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.sqmorv"));
    // The reference gets its texts already as Windows-1250 bytes.
    std::vector<std::array<QByteArray, 3>> rows;
    for (const CertDataRecord& r : student())
        rows.push_back(
            {cp1250::encode(r.id), cp1250::encode(r.comp_name), cp1250::encode(r.value)});
    const QByteArray native = QFile::encodeName(path);
    for (auto _ : state) {
        state.PauseTiming();
        freshFile(path);
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 60000);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "CREATE TABLE \"PESEL90010112345\" (id TEXT, comp_name TEXT, value TEXT)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            db, "INSERT INTO \"PESEL90010112345\" (id, comp_name, value) VALUES (?1, ?2, ?3)", -1,
            &st, nullptr);
        for (const auto& r : rows) {
            for (int c = 0; c < 3; ++c)
                sqlite3_bind_text(st, c + 1, r[c].constData(), int(r[c].size()), SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE)
                state.SkipWithError("insert failed");
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * rows.size());
}

BENCHMARK(BM_SaveCertData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSqliteInserts)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"store_save", {"BM_SaveCertData/real_time", "BM_BareSqliteInserts/real_time"}}});
}
