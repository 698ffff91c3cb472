// Saving one full student as a form's OK saves it: the student's table replaced in a document
// of 1,000 full students (every field of every form filled, each student written by the
// program's own save), by the document store, against its floor: the same table dropped,
// created and filled with the same rows in one bare SQLite transaction, with the store's
// connection settings (SQLite's own) and so the same durability.
#include "bench_ratio.h"
#include "forms/form_registry.h"
#include "offscreen.h"
#include "platform/cp1250.h"
#include "realistic_document.h"
#include "store/document_store.h"
#include "store/sqlite_db.h"
#include "store_bench_data.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <sqlite3.h>

using namespace morv;

namespace {

constexpr int kStudents = 1000;

struct Saved {
    QTemporaryDir dir{bench::tempTemplate()};
    QString path = dir.filePath(QStringLiteral("szkola.sqmorv"));
    QByteArray native = QFile::encodeName(path);
    QString table;                                // a student in the middle of the document
    CertDataList rows;                            // that student's rows, as the forms store them
    QStringList ownedSections;                    // the sections the forms write anew
    std::vector<std::array<QByteArray, 3>> bytes; // the rows as Windows-1250, for the floor

    Saved() {
        const QString document = bench::realisticDocument(kStudents);
        QFile::copy(document, path);
        ErrorStream es;
        StudentList students;
        bFunGetStudentsList(es, path, students);
        table = students.value(kStudents / 2).table_name;
        bFunLoadCertData(es, path, table, rows);
        test::ScriptedDialogs dialogs;
        ownedSections = forms::FormRegistry().ownedSectionIds();
        for (const CertDataRecord& r : std::as_const(rows))
            bytes.push_back(
                {cp1250::encode(r.id), cp1250::encode(r.comp_name), cp1250::encode(r.value)});
    }
};

Saved& saved() {
    static Saved s;
    return s;
}

bool saveOurs() {
    ErrorStream es;
    int steps = 0;
    SavedStudentEntry entry;
    return replaceCertData(
        es, saved().path, saved().table, saved().rows, [&] { ++steps; }, {}, saved().ownedSections,
        &entry);
}

bool saveBare() {
    const Saved& s = saved();
    const QByteArray quoted = sql::quoteIdentifier(s.table).toUtf8();
    sqlite3* db = nullptr;
    bool ok =
        sqlite3_open_v2(s.native.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db, 60000);
    ok = ok && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, ("DROP TABLE " + quoted).constData(), nullptr, nullptr, nullptr) ==
                   SQLITE_OK;
    ok = ok &&
         sqlite3_exec(
             db, ("CREATE TABLE " + quoted + " (id TEXT, comp_name TEXT, value TEXT)").constData(),
             nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db, ("INSERT INTO " + quoted + " (id, comp_name, value) VALUES (?1, ?2, ?3)").constData(),
        -1, &st, nullptr);
    for (const auto& r : s.bytes) {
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

void BM_ReplaceCertData(benchmark::State& state) {
    for (auto _ : state)
        if (!saveOurs())
            state.SkipWithError("save failed");
    state.SetItemsProcessed(state.iterations() * saved().rows.size());
}

void BM_BareSqliteReplace(benchmark::State& state) {
    for (auto _ : state)
        if (!saveBare())
            state.SkipWithError("insert failed");
    state.SetItemsProcessed(state.iterations() * saved().rows.size());
}

BENCHMARK(BM_ReplaceCertData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSqliteReplace)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    morv::bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv); // the document is generated through the program's forms
    saved();
    const int rc = bench::runWithRatios(
        argc, argv, {{"store_save", {}, [] { saveOurs(); }, [] { saveBare(); }, 20}});
    return rc;
}
