// The student list of a document of 1,000 full students (every field of every form filled,
// each student written by the program's own save) against its floor: one raw SQL pass in one
// read transaction that reads the same two names of every table.
#include "bench_ratio.h"
#include "offscreen.h"
#include "realistic_document.h"
#include "store/document_store.h"

#include <QApplication>
#include <QFile>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace morv;

namespace {

constexpr int kStudents = 1000;

const QString& document() {
    static const QString path = bench::realisticDocument(kStudents);
    return path;
}

bool listOurs() {
    ErrorStream es;
    StudentList list;
    const bool ok = bFunGetStudentsList(es, document(), list) && list.size() == kStudents;
    benchmark::DoNotOptimize(list);
    return ok;
}

void BM_GetStudentsList(benchmark::State& state) {
    for (auto _ : state)
        if (!listOurs())
            state.SkipWithError("list failed");
}

std::string columnText(sqlite3_stmt* st) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    return p ? std::string(p, size_t(sqlite3_column_bytes(st, 0))) : std::string();
}

bool listRaw() {
    static const QByteArray native = QFile::encodeName(document());
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 60000);
        // One read of the whole file, as the program's list makes it.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        std::vector<std::string> tables;
        sqlite3_stmt* names = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &names,
                           nullptr);
        while (sqlite3_step(names) == SQLITE_ROW)
            tables.push_back(columnText(names));
        sqlite3_finalize(names);
        std::vector<std::pair<std::string, std::string>> out;
        out.reserve(tables.size());
        for (const std::string& t : tables) {
            const std::string sql = "SELECT value FROM \"" + t +
                                    "\" WHERE id = 'DANE UCZNIA' AND comp_name = ?1 LIMIT 1";
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
            std::string both;
            for (const char* control : {"Nazwisko_DATA_EDIT", "Imie_DATA_EDIT"}) {
                sqlite3_bind_text(st, 1, control, -1, SQLITE_STATIC);
                if (sqlite3_step(st) == SQLITE_ROW)
                    both += columnText(st);
                both += ' ';
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            out.emplace_back(std::move(both), t);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        benchmark::DoNotOptimize(out);
        return out.size() == size_t(kStudents);
    }
}

void BM_RawSqlNames(benchmark::State& state) {
    for (auto _ : state)
        if (!listRaw())
            state.SkipWithError("raw list failed");
}

BENCHMARK(BM_GetStudentsList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawSqlNames)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    morv::bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv); // the document is generated through the program's forms
    document();
    return bench::runWithRatios(argc, argv,
                                {{"store_list", {}, [] { listOurs(); }, [] { listRaw(); }, 15}});
}
