// A document cut short, as a copy stopped midway or a full disk leaves it, is judged by the
// damage check through the check's own file layer, which reads the opened descriptor: a read
// past the end of the cut file is a short read (the rest of the page read as zeros), which
// SQLite takes as the end of the file, never as a failure of the disk.
#include "platform/file_ops.h"
#include "store/document_store.h"
#include "store/record_table.h"
#include "store/sqlite_db.h"
#include "support/temp_env.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace morv;

namespace {

constexpr int kPageSize = 4096;

// One student of many rows: the last page of the file is a page of the student's table, its
// rows packed up to the page's end.
void writeStudent(const QString& path) {
    sql::Db db(path);
    sql::Transaction tx(db);
    createRecordTable(db, QStringLiteral("PESEL1111"));
    sql::Stmt insert(db, QStringLiteral("INSERT INTO PESEL1111 VALUES ('KLASA 1', ?1, ?2)"));
    for (int i = 0; i < 400; ++i)
        insert.bind(1, QStringLiteral("Pole%1_DATA_EDIT").arg(i))
            .bind(2, QStringLiteral("wartość %1").arg(i))
            .execDML();
    tx.commit();
}

TEST(CutDocument, ADocumentCutShortByLessThanAPageIsNamedDamaged) {
    test::TempEnv env;
    const QString path = env.path(QStringLiteral("klasa.sqmorv"));
    writeStudent(path);
    const qint64 size = QFileInfo(path).size();
    ASSERT_EQ(size % kPageSize, 0);
    ASSERT_GT(size, 4 * kPageSize);
    EXPECT_EQ(documentDamage(path, std::nullopt, 10).verdict, DamageReport::Verdict::Sound);

    // Cut by a page less one byte, by half a page, by the rows at the last page's end.
    for (const qint64 cut : {qint64(kPageSize - 1), qint64(kPageSize / 2), qint64(700)}) {
        SCOPED_TRACE(cut);
        const QString copy = env.path(QStringLiteral("ucieta_%1.sqmorv").arg(cut));
        ASSERT_EQ(fileops::copyFile(path, copy, false), 0);
        ASSERT_TRUE(QFile::resize(copy, size - cut));
        const std::optional<fileops::FileIdentity> identity = fileops::fileIdentity(copy);
        const DamageReport report = documentDamage(copy, identity, 10);
        EXPECT_EQ(report.verdict, DamageReport::Verdict::Damaged)
            << report.findings.join('\n').toStdString();
    }
}

} // namespace
