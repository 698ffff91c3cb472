/*
 * Tests writing and reading certificate data rows in the template file that
 * strFunGetTemplateFilePath prepares. school builds school-section rows from name and value pairs.
 * same compares two lists field by field in order, so a check fails on a lost, added or reordered
 * row as much as on a changed value.
 */
#include "store/template_store.h"

#include "file_size_limit.h"
#include "platform/file_ops.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "support/qt_printers.h"
#include "support/temp_env.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace morv;

namespace {

CertDataList school(std::initializer_list<std::pair<const char*, QString>> rows) {
    CertDataList list;
    for (const auto& [name, value] : rows)
        list.append(CertDataRecord{kSchoolDataSection, QString::fromUtf8(name), value});
    return list;
}

bool same(const CertDataList& a, const CertDataList& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].comp_name != b[i].comp_name || a[i].value != b[i].value)
            return false;
    return true;
}

} // namespace

TEST(TemplateStore, FirstStartWriteReplaceAndRead) {
    test::TempEnv env;
    ErrorStream es;
    const QString path = strFunGetTemplateFilePath(es);
    ASSERT_TRUE(fileops::fileExists(path));
    CertDataList read = school({{"x", QStringLiteral("stale")}});
    // Reading the fresh file succeeds with an empty table and replaces the stale row.
    ASSERT_TRUE(bFunSqlTemplateReadData(es, path, kSchoolDataTable, read));
    EXPECT_TRUE(read.isEmpty());

    const CertDataList first =
        school({{"Nazwa_DATA_EDIT", QStringLiteral("Zespół Szkół \"Mechanik\"")},
                {"Patron_DATA_EDIT", QStringLiteral("św. Jana O'Neila")}});
    ASSERT_TRUE(bFunSqlTemplateWriteData(es, path, kSchoolDataTable, first));
    ASSERT_TRUE(bFunSqlTemplateReadData(es, path, kSchoolDataTable, read));
    EXPECT_TRUE(same(read, first));
    EXPECT_EQ(first[1].value, QStringLiteral("św. Jana O'Neila"));

    const CertDataList second = school({{"Numer_DATA_EDIT", QStringLiteral("3")}});
    // A write replaces the whole table: only the second list is read back.
    ASSERT_TRUE(bFunSqlTemplateWriteData(es, path, kSchoolDataTable, second));
    ASSERT_TRUE(bFunSqlTemplateReadData(es, path, kSchoolDataTable, read));
    EXPECT_TRUE(same(read, second));

    // An empty write empties the table but keeps it.
    ASSERT_TRUE(bFunSqlTemplateWriteData(es, path, kSchoolDataTable, {}));
    ASSERT_TRUE(bFunSqlTemplateReadData(es, path, kSchoolDataTable, read));
    EXPECT_TRUE(read.isEmpty());
    sql::Db db(path);
    EXPECT_TRUE(db.tableExists(kSchoolDataTable));
    EXPECT_TRUE(es.isEmpty());
}

TEST(TemplateStore, FailedWriteKeepsThePreviousTemplate) {
    test::TempEnv env;
    ErrorStream es;
    const QString path = strFunGetTemplateFilePath(es);
    const CertDataList kept = school({{"A", QStringLiteral("1")}, {"B", QStringLiteral("2")}});
    ASSERT_TRUE(bFunSqlTemplateWriteData(es, path, kSchoolDataTable, kept));
    CertDataList big;
    // 3000 values of 500 characters need far more room than the limit of the current size plus
    // 8192 bytes set below.
    for (int i = 0; i < 3000; ++i)
        big.append(
            CertDataRecord{kSchoolDataSection, QStringLiteral("P%1").arg(i), QString(500, u'x')});
    {
        // The limit lives only in this scope, so the read further down runs without it.
        FileSizeLimit limit(QFileInfo(path).size() + 8192);
        EXPECT_FALSE(bFunSqlTemplateWriteData(es, path, kSchoolDataTable, big));
    }
    EXPECT_TRUE(es.text().startsWith(QStringLiteral("SqlException\nSQLITE_")))
        << es.text().toStdString();
    CertDataList read;
    ASSERT_TRUE(bFunSqlTemplateReadData(es, path, kSchoolDataTable, read));
    // The failed write left the earlier rows in place.
    EXPECT_TRUE(same(read, kept));
}

TEST(TemplateStore, Failures) {
    test::TempEnv env;
    ErrorStream es;
    const QString path = strFunGetTemplateFilePath(es);
    // Removed after the path routine created it, so both calls below meet a missing file.
    QFile::remove(path);
    CertDataList list = school({{"A", QStringLiteral("kept")}});
    EXPECT_FALSE(bFunSqlTemplateReadData(es, path, kSchoolDataTable, list));
    EXPECT_EQ(es.text(), QStringLiteral("Plik nie istnieje.\n") + path);
    // The failed read keeps the caller's list.
    EXPECT_EQ(list.size(), 1);
    EXPECT_FALSE(bFunSqlTemplateWriteData(es, path, kSchoolDataTable, list));
    EXPECT_EQ(es.text(), QStringLiteral("Plik nie istnieje.\n\n") + path);
    EXPECT_FALSE(fileops::pathExists(path));

    // A file that is not a database makes both calls fail with SQLITE_NOTADB instead of the
    // missing-file message.
    test::writeFile(path, "to nie jest baza");
    EXPECT_FALSE(bFunSqlTemplateWriteData(es, path, kSchoolDataTable, list));
    EXPECT_EQ(es.text(), QStringLiteral("SqlException\nSQLITE_NOTADB"));
    EXPECT_FALSE(bFunSqlTemplateReadData(es, path, kSchoolDataTable, list));
    EXPECT_EQ(es.text(), QStringLiteral("SqlException\nSQLITE_NOTADB"));
}
