// Saving one full student: the document store against the same inserts in one bare SQLite
// transaction.
#include "bench_ratio.h"
#include "platform/cp1250.h"
#include "store/document_store.h"
#include "store/sqlite_db.h"
#include "store_bench_data.h"

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <sqlite3.h>

using namespace morv;

namespace {

const QString kTable = QStringLiteral("PESEL90010112345");

const CertDataList& student() {
    static const CertDataList list =
        bench::fullStudent(QStringLiteral("Wiśniewska"), QStringLiteral("Żaneta"));
    return list;
}

// The reference gets its texts already as Windows-1250 bytes.
const std::vector<std::array<QByteArray, 3>>& studentBytes() {
    static const auto rows = [] {
        std::vector<std::array<QByteArray, 3>> out;
        for (const CertDataRecord& r : student())
            out.push_back(
                {cp1250::encode(r.id), cp1250::encode(r.comp_name), cp1250::encode(r.value)});
        return out;
    }();
    return rows;
}

struct Document {
    QTemporaryDir dir{bench::tempTemplate()};
    QString path = dir.filePath(QStringLiteral("doc.sqmorv"));
    QByteArray native = QFile::encodeName(path);

    void fresh() const {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        sql::Db create(path);
    }
};

const Document& document() {
    static const Document doc;
    return doc;
}

bool saveOurs() {
    ErrorStream es;
    int steps = 0;
    return bFunSaveCertData(es, document().path, kTable, student(), [&] { ++steps; });
}

bool saveBare() {
    const auto& rows = studentBytes();
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(document().native.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
              SQLITE_OK;
    sqlite3_busy_timeout(db, 60000);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE \"PESEL90010112345\" (id TEXT, comp_name TEXT, value TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO \"PESEL90010112345\" (id, comp_name, value) VALUES (?1, ?2, ?3)", -1, &st,
        nullptr);
    for (const auto& r : rows) {
        for (int c = 0; c < 3; ++c)
            sqlite3_bind_text(st, c + 1, r[c].constData(), int(r[c].size()), SQLITE_STATIC);
        ok = ok && sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

void BM_SaveCertData(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        document().fresh();
        state.ResumeTiming();
        if (!saveOurs())
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * student().size());
}

void BM_BareSqliteInserts(benchmark::State& state) {
    studentBytes();
    for (auto _ : state) {
        state.PauseTiming();
        document().fresh();
        state.ResumeTiming();
        if (!saveBare())
            state.SkipWithError("insert failed");
    }
    state.SetItemsProcessed(state.iterations() * student().size());
}

BENCHMARK(BM_SaveCertData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSqliteInserts)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    studentBytes();
    return bench::runWithRatios(
        argc, argv,
        {{"store_save", [] { document().fresh(); }, [] { saveOurs(); }, [] { saveBare(); }}});
}
