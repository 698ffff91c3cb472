// The one opener of SQLite files from outside: what it reads of a file's schema through SQLite's
// own pragmas (names without case, computed columns, constraints, indexes on expressions), that
// a read-only connection writes nothing, that nothing is created where no file is, and that a
// statement that would run on and on is stopped. Every expression planted here fails when it
// runs (an integer overflow), so a read that ran one fails at once.
#include "store/outside_database.h"

#include "support/database_files.h"
#include "support/temp_env.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sqlite3.h>

namespace morv::test {
namespace {

const QString kOverflow = QStringLiteral("abs(-9223372036854775807 - 1)");

TEST(OutsideDatabaseTest, TheSchemaIsReadAsSqliteReadsIt) {
    TempEnv env;
    const QString path = env.path(QStringLiteral("obcy.sqmorv"));
    struct Case {
        const char* name;
        QString create;
        bool hasCheck;
        QStringList expressionIndexes;
        bool runs;
    };
    const Case cases[] = {
        {"plain",
         QStringLiteral("CREATE TABLE plain (ID TEXT, Comp_Name TEXT, VALUE TEXT)"),
         false,
         {},
         false},
        {"computed on read",
         QStringLiteral("CREATE TABLE computed_on_read (id TEXT, comp_name TEXT, "
                        "\"Value\" TEXT AS (%1) VIRTUAL)")
             .arg(kOverflow),
         false,
         {},
         true},
        {"computed and stored",
         QStringLiteral("CREATE TABLE computed_stored (id TEXT, x AS (length(id)) STORED)"),
         false,
         {},
         true},
        {"a check",
         QStringLiteral("CREATE TABLE a_check (x INTEGER CHECK (x > 0))"),
         true,
         {},
         true},
        {"a named check",
         QStringLiteral("CREATE TABLE a_named_check (x, CONSTRAINT k cHeCk (x <> 0))"),
         true,
         {},
         true},
        // The word only where SQLite would read it as the keyword.
        {"check in a name, a text, a comment",
         QStringLiteral(
             "CREATE TABLE check_in_names (checked INTEGER, \"check\" TEXT, [Check it] "
             "TEXT, `CHECK this` TEXT, note TEXT DEFAULT 'CHECK (0)' /* CHECK */ -- CHECK\n)"),
         false,
         {},
         false},
        {"an index on an expression",
         QStringLiteral("CREATE TABLE expression_index (x); CREATE INDEX e ON "
                        "expression_index(x, x * 2)"),
         false,
         {QStringLiteral("e")},
         true},
        {"a partial index",
         QStringLiteral("CREATE TABLE partial_index (x); CREATE INDEX p ON partial_index(x) WHERE "
                        "x > 0"),
         false,
         {QStringLiteral("p")},
         true},
        {"an index of columns",
         QStringLiteral("CREATE TABLE column_index (x, y); CREATE UNIQUE INDEX c ON "
                        "column_index(y, x)"),
         false,
         {},
         false},
    };
    QStringList running;
    for (const Case& c : cases) {
        runForeign(path, c.create);
        if (c.runs)
            running << c.create.section(QLatin1Char(' '), 2, 2);
    }
    sql::Db db = outside::open(path, outside::Access::Read);
    outside::SchemaReader reader(db);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = c.create.section(QLatin1Char(' '), 2, 2);
        // The name as another spelling of it: SQLite finds the table all the same.
        const outside::Table table = reader.table(name.toUpper());
        EXPECT_EQ(table.hasCheck, c.hasCheck);
        EXPECT_EQ(table.expressionIndexes, c.expressionIndexes);
        EXPECT_EQ(table.runsExpressions(), c.runs);
    }
    const outside::Table student = reader.table(QStringLiteral("computed_on_read"));
    ASSERT_TRUE(student.column(QStringLiteral("VALUE")));
    EXPECT_EQ(student.column(QStringLiteral("VALUE"))->name, QStringLiteral("Value"));
    EXPECT_EQ(student.column(QStringLiteral("VALUE"))->kind, outside::Column::Kind::ComputedOnRead);
    EXPECT_EQ(student.column(QStringLiteral("ID"))->kind, outside::Column::Kind::Plain);
    EXPECT_FALSE(student.column(QStringLiteral("valu")));
    EXPECT_EQ(reader.table(QStringLiteral("computed_stored")).column(QStringLiteral("X"))->kind,
              outside::Column::Kind::ComputedStored);
    EXPECT_EQ(outside::tablesRunningExpressions(db), running);
}

TEST(OutsideDatabaseTest, AReadWritesNothingAndNoFileIsEverCreated) {
    TempEnv env;
    const QString path = env.path(QStringLiteral("obcy.sqmorv"));
    runForeign(path, QStringLiteral("CREATE TABLE t (x); INSERT INTO t VALUES (1)"));
    {
        sql::Db db = outside::open(path, outside::Access::Read);
        try {
            db.execDML(QStringLiteral("DELETE FROM t"));
            ADD_FAILURE() << "written through a read-only connection";
        } catch (const sql::SqlError& e) {
            EXPECT_EQ(e.codeName(), QStringLiteral("SQLITE_READONLY"));
        }
    }
    {
        sql::Db db = outside::open(path, outside::Access::Write);
        EXPECT_EQ(db.execQuery(QStringLiteral("SELECT count(*) FROM t")).getInt(0), 1);
    }
    for (const outside::Access access : {outside::Access::Read, outside::Access::Write}) {
        const QString missing = env.path(QStringLiteral("brak.sqmorv"));
        EXPECT_THROW(outside::open(missing, access), sql::SqlError);
        EXPECT_FALSE(QFile::exists(missing));
    }
    // A file that is no database fails at the open.
    const QString text = env.path(QStringLiteral("tekst.sqmorv"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    try {
        outside::open(text, outside::Access::Read);
        ADD_FAILURE() << "a text file opened";
    } catch (const sql::SqlError& e) {
        EXPECT_EQ(e.codeName(), QStringLiteral("SQLITE_NOTADB"));
    }
}

// A statement that would never end is stopped by the bound, with the connection still usable;
// one of ordinary work over many rows is not.
TEST(OutsideDatabaseTest, AStatementThatRunsOnIsStopped) {
    TempEnv env;
    const QString path = env.path(QStringLiteral("obcy.sqmorv"));
    runForeign(path, QStringLiteral("CREATE TABLE t (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                                    "ALL SELECT i + 1 FROM n WHERE i < 20000) INSERT INTO t "
                                    "SELECT i FROM n"));
    sql::Db db = outside::open(path, outside::Access::Read);
    try {
        db.execQuery(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                    "FROM n) SELECT count(*) FROM n"));
        ADD_FAILURE() << "the statement ran to its end";
    } catch (const sql::SqlError& e) {
        EXPECT_EQ(e.codeName(), QStringLiteral("SQLITE_INTERRUPT"));
    }
    EXPECT_EQ(db.execQuery(QStringLiteral("SELECT count(*), sum(x) FROM t")).getInt(0), 20000);
    // The bound counts each statement's own steps: a statement run again and again is never
    // stopped for what it did before.
    sql::Stmt lookup = db.prepare(QStringLiteral("SELECT count(*) FROM t WHERE x > ?1"));
    for (int i = 0; i < 200; ++i) {
        lookup.bind(1, i);
        EXPECT_EQ(lookup.execQuery().getInt(0), 20000 - i);
        lookup.reset();
    }
}

} // namespace
} // namespace morv::test
