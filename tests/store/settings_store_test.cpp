/*
 * Tests reading and writing named integer and text values in the settings table of the user
 * settings file. userSettings creates the file, with or without the table. rowsOf counts the rows
 * of one name through a bound parameter, so tests can check how many rows a write leaves as well
 * as the value read back.
 */
#include "store/settings_store.h"

#include "platform/file_ops.h"
#include "store/installed_schemas.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "support/qt_printers.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

using namespace morv;

namespace {

QString userSettings(bool withTable = true) {
    ErrorStream es;
    const QString path = strFunGetSettingsFilePath(es, false);
    sql::Db db(path);
    if (withTable)
        schema::createTable(db, schema::kSettings);
    return path;
}

int rowsOf(const QString& path, const QString& key) {
    sql::Db db(path);
    sql::Stmt st = db.prepare(QStringLiteral("SELECT count(*) FROM settings WHERE name = ?1"));
    st.bind(1, key);
    return st.execQuery().getInt(0);
}

} // namespace

TEST(SettingsStore, WriteInsertsThenUpdatesAndReadsBack) {
    test::TempEnv env;
    const QString path = userSettings();
    ErrorStream es;
    int n = 7;
    EXPECT_TRUE(bFunSqlGetSettingsValue(es, kSettingClipText, n));
    EXPECT_EQ(n, 0); // no row reads as 0
    // Three writes to one name must leave one row, updated in place.
    ASSERT_TRUE(bFunSqlSettingWriteValue(es, kSettingClipText, 1));
    ASSERT_TRUE(bFunSqlSettingWriteValue(es, kSettingClipText, 0));
    ASSERT_TRUE(bFunSqlSettingWriteValue(es, kSettingClipText, 1));
    EXPECT_EQ(rowsOf(path, kSettingClipText), 1);
    EXPECT_TRUE(bFunSqlGetSettingsValue(es, kSettingClipText, n));
    EXPECT_EQ(n, 1);

    const QString text = QStringLiteral("Szkoła im. 'Orląt'");
    // The single quote is passed as is; the store must handle it without help from the caller.
    ASSERT_TRUE(bFunSqlSettingWriteValue(es, QStringLiteral("nazwa"), text));
    QString out = QStringLiteral("x");
    EXPECT_TRUE(bFunSqlGetSettingsValue(es, QStringLiteral("nazwa"), out));
    EXPECT_EQ(out, text);
    // A text row holds NULL in int_value: read as a number it gives 0.
    n = 5;
    EXPECT_TRUE(bFunSqlGetSettingsValue(es, QStringLiteral("nazwa"), n));
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(bFunSqlGetSettingsValue(es, QStringLiteral("brak"), out));
    EXPECT_EQ(out, QString());
    EXPECT_TRUE(es.isEmpty());
}

TEST(SettingsStore, DuplicateKeyReadsFirstAndWritesAll) {
    test::TempEnv env;
    const QString path = userSettings();
    {
        // Two rows with one name are planted directly, bypassing the store.
        sql::Db db(path);
        db.execDML(
            QStringLiteral("INSERT INTO settings (name, int_value) VALUES ('k', 3), ('k', 4)"));
    }
    ErrorStream es;
    int n = 0;
    EXPECT_TRUE(bFunSqlGetSettingsValue(es, QStringLiteral("k"), n));
    // Reading takes the first matching row.
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(bFunSqlSettingWriteValue(es, QStringLiteral("k"), 9));
    sql::Db db(path);
    // The write updates every row with the name: 9 + 9 gives 18, where updating one row would give
    // 9 + 4 = 13.
    EXPECT_EQ(db.execQuery(QStringLiteral("SELECT sum(int_value) FROM settings")).getInt(0), 18);
}

TEST(SettingsStore, Failures) {
    test::TempEnv env;
    ErrorStream es;
    const QString path = strFunGetSettingsFilePath(es, false);
    int n = 42;
    QString text = QStringLiteral("kept");
    // Without a file each call fails with its own message text, leaves its output unchanged and
    // creates nothing.
    EXPECT_FALSE(bFunSqlGetSettingsValue(es, kSettingImportAlert, n));
    EXPECT_EQ(es.text(), QStringLiteral("Plik nie istnieje:\n") + path);
    EXPECT_FALSE(bFunSqlGetSettingsValue(es, kSettingImportAlert, text));
    EXPECT_FALSE(bFunSqlSettingWriteValue(es, kSettingImportAlert, 0));
    EXPECT_EQ(es.text(), QStringLiteral("Plik nie istnieje.\n\n") + path);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_FALSE(fileops::pathExists(path));

    userSettings(false); // a file without the table
    // With the file but no table, the int read and the text write report SQLITE_ERROR in different
    // wordings.
    EXPECT_FALSE(bFunSqlGetSettingsValue(es, kSettingImportAlert, n));
    EXPECT_EQ(es.text(), QStringLiteral("SqlException:\n\nSQLITE_ERROR"));
    EXPECT_FALSE(bFunSqlSettingWriteValue(es, kSettingImportAlert, QStringLiteral("a")));
    EXPECT_EQ(es.text(), QStringLiteral("SQLite exception: SQLITE_ERROR"));
    EXPECT_EQ(n, 42);
}
