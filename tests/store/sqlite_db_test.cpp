#include "store/sqlite_db.h"

#include "support/temp_env.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace morv;
using namespace morv::sql;

TEST(SqlErrorNames, StandardWrapperAndUnknown) {
    const std::pair<int, const char*> cases[] = {
        {0, "SQLITE_OK"},        {1, "SQLITE_ERROR"},
        {5, "SQLITE_BUSY"},      {8, "SQLITE_READONLY"},
        {14, "SQLITE_CANTOPEN"}, {25, "SQLITE_RANGE"},
        {26, "SQLITE_NOTADB"},   {100, "SQLITE_ROW"},
        {101, "SQLITE_DONE"},    {kWrapperError, "CPPSQLITE_ERROR"},
        {-1, "UNKNOWN_ERROR"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(codeName(code), QString::fromLatin1(name)) << code;
}

TEST(SqliteDb, TextIsStoredAsWindows1250Bytes) {
    test::TempEnv env;
    const QString path = env.path(QStringLiteral("t.db"));
    const QString value = QStringLiteral("Żółć 'x'\n\"y\"");
    {
        Db db(path);
        db.execDML(QStringLiteral("CREATE TABLE t (v TEXT)"));
        db.prepare(QStringLiteral("INSERT INTO t VALUES (?1)")).bind(1, value).execDML();
        Query q = db.execQuery(QStringLiteral("SELECT v FROM t"));
        EXPECT_EQ(q.getString(QStringLiteral("v")), value);
    }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "SELECT v FROM t", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const QByteArray bytes(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                           sqlite3_column_bytes(st, 0));
    EXPECT_EQ(bytes, QByteArray("\xAF\xF3\xB3\xE6 'x'\n\"y\""));
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

TEST(SqliteDb, MissingColumnNullsAndQuotedNames) {
    test::TempEnv env;
    Db db(env.path(QStringLiteral("t.db")));
    const QString odd = QStringLiteral("PESEL\"; DROP TABLE x; --");
    db.execDML(QStringLiteral("CREATE TABLE ") + quoteIdentifier(odd) +
               QStringLiteral(" (a TEXT, b INTEGER)"));
    db.execDML(QStringLiteral("INSERT INTO ") + quoteIdentifier(odd) +
               QStringLiteral(" VALUES (NULL, NULL)"));
    EXPECT_TRUE(db.tableExists(odd));
    EXPECT_TRUE(db.tableExists(odd.toLower())); // SQLite compares names ignoring ASCII case
    Query q = db.execQuery(QStringLiteral("SELECT * FROM ") + quoteIdentifier(odd));
    EXPECT_EQ(q.getString(QStringLiteral("a")), QString());
    EXPECT_EQ(q.getInt(QStringLiteral("b")), 0);
    try {
        q.getString(QStringLiteral("value"));
        FAIL() << "a missing column must throw";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.codeName(), QStringLiteral("CPPSQLITE_ERROR"));
    }
}

TEST(SqliteDb, TableExistenceFollowsOtherConnectionsAndCountsOnlyTablesOfTheFile) {
    test::TempEnv env;
    const QString path = env.path(QStringLiteral("t.db"));
    Db kept(path);
    kept.execDML(QStringLiteral("CREATE TABLE PESELab (v TEXT); CREATE VIEW widok AS SELECT 1"));
    EXPECT_TRUE(kept.tableExists(QStringLiteral("peselAB")));
    {
        Db other(path);
        other.execDML(QStringLiteral("DROP TABLE PESELab; CREATE TABLE PESELcd (v TEXT)"));
    }
    EXPECT_FALSE(kept.tableExists(QStringLiteral("PESELab")));
    EXPECT_TRUE(kept.tableExists(QStringLiteral("PESELCD")));
    EXPECT_FALSE(kept.tableExists(QStringLiteral("widok")));
    EXPECT_FALSE(kept.tableExists(QStringLiteral("sqlite_master")));
    EXPECT_EQ(kept.tableCount(), 1);
}

TEST(SqliteDb, TransactionRollsBackUnlessCommitted) {
    test::TempEnv env;
    Db db(env.path(QStringLiteral("t.db")));
    db.execDML(QStringLiteral("CREATE TABLE t (v TEXT)"));
    {
        Transaction tx(db);
        db.execDML(QStringLiteral("INSERT INTO t VALUES ('a')"));
    }
    EXPECT_TRUE(db.execQuery(QStringLiteral("SELECT * FROM t")).eof());
    {
        Transaction tx(db);
        db.execDML(QStringLiteral("INSERT INTO t VALUES ('b')"));
        tx.commit();
    }
    EXPECT_FALSE(db.execQuery(QStringLiteral("SELECT * FROM t")).eof());
}

TEST(SqliteDb, NotADatabaseFailsWithAName) {
    test::TempEnv env;
    const QString path = env.path(QStringLiteral("junk.sqmorv"));
    test::writeFile(path, QByteArray(4096, 'x'));
    try {
        Db db(path);
        db.tableNames();
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_EQ(e.codeName(), QStringLiteral("SQLITE_NOTADB"));
    }
}
