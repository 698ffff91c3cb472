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

#include <iterator>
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

// A document of thousands of students among which some tables compute, in every spelling
// SQLite takes: exactly those are named, and the schema is read in work that grows with the
// tables and no faster. SQLite's own count of the steps its statements take (its progress
// handler, called at every step) measures that work: a scan of the schema per table takes some
// five steps per table for each table of the file, 15,000 a table here, past the bound.
TEST(OutsideDatabaseTest, TheSchemaOfThousandsOfTablesIsReadInOnePass) {
    TempEnv env;
    const QString path = env.path(QStringLiteral("szkola.sqmorv"));
    constexpr int kStudents = 3000;
    // One scan of the schema takes some ten steps a table; a read of a table's columns and
    // indexes, made for every table, takes some sixty more.
    constexpr qint64 kMostStepsPerTable = 40;
    struct Planted {
        const char* name;
        const char* definition; // after the name; a following statement may come after ';'
        bool runs;
    };
    const Planted planted[] = {
        {"generated", " (id TEXT, x TEXT GENERATED ALWAYS AS (upper(id)) VIRTUAL)", true},
        {"Bare_As", " (id TEXT, \"x\"as(id||'')STORED)", true},
        {"commented", " (id TEXT, x /* a note */ AS -- why\n (id))", true},
        {"added_later", " (id TEXT); ALTER TABLE added_later ADD COLUMN x AS (id || 'x')", true},
        {"checked", " (id TEXT, CHECK(id <> ''))", true},
        // A CHECK after an AS where no column is computed: the AS makes the table worth a look,
        // and the CHECK still counts.
        {"check_after_as", " (id TEXT DEFAULT (CAST(1 AS TEXT)), v TEXT CHECK (v <> ''))", true},
        {"expression_indexed", " (id TEXT); CREATE INDEX ei ON expression_indexed(lower(id))",
         true},
        {"partly_indexed", " (id TEXT); CREATE INDEX pi ON partly_indexed(id) WHERE id > 'a'",
         true},
        // AS where no column is computed, an index of a column, AS only in names and texts.
        {"cast_default", " (id TEXT DEFAULT (CAST(1 AS TEXT)), value TEXT)", false},
        {"column_indexed", " (id TEXT, value TEXT); CREATE INDEX ci ON column_indexed(value)",
         false},
        {"quoted_as", " (\"as\" TEXT, [AS b] TEXT, `As c` TEXT, v TEXT DEFAULT 'AS (1)')", false},
    };
    // The planted tables spread among the students, as another program might have added them.
    constexpr int kEvery = kStudents / int(std::size(planted));
    QString sql = QStringLiteral("BEGIN;");
    QStringList running;
    for (int i = 0; i < kStudents; ++i) {
        if (const int k = i / kEvery; i % kEvery == 0 && k < int(std::size(planted))) {
            sql += QStringLiteral("CREATE TABLE %1%2;")
                       .arg(QString::fromLatin1(planted[k].name),
                            QString::fromLatin1(planted[k].definition));
            if (planted[k].runs)
                running << QString::fromLatin1(planted[k].name);
        }
        sql += QStringLiteral("CREATE TABLE \"PESEL%1\" (id TEXT, comp_name TEXT, value TEXT);")
                   .arg(90010100000LL + i);
    }
    runForeign(path, sql + QStringLiteral("COMMIT;"));

    sql::Db db(path, sql::Db::Mode::ReadOnly);
    db.execQuery(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1")); // the schema loaded
    // Every step counted, and every step taken within the one read of the file.
    struct Steps {
        sqlite3* db;
        qint64 taken = 0;
        qint64 outsideTheRead = 0;
    } steps{db.handle()};
    sqlite3_progress_handler(
        db.handle(), 1,
        [](void* context) {
            auto* counted = static_cast<Steps*>(context);
            ++counted->taken;
            if (sqlite3_get_autocommit(counted->db))
                ++counted->outsideTheRead;
            return 0;
        },
        &steps);
    EXPECT_EQ(outside::tablesRunningExpressions(db), running);
    const qint64 tables = kStudents + qint64(std::size(planted));
    EXPECT_LE(steps.taken, kMostStepsPerTable * tables) << steps.taken / tables << " steps a table";
    // The BEGIN that starts the read takes its few steps before the read stands.
    EXPECT_LT(steps.outsideTheRead, 10);
    // The read ended with it: another connection may write the file at once.
    EXPECT_TRUE(sqlite3_get_autocommit(db.handle()));
    runForeign(path, QStringLiteral("CREATE TABLE later (x)"));
}

// Tables and indexes under the names SQLite keeps for its own objects: those SQLite makes
// (statistics, the counter of AUTOINCREMENT, the index of a UNIQUE constraint) are its own and
// judged as any table; any other, which only a program writing the schema itself can make, is
// named whatever it holds, before the tables whose check runs expressions, and in any case of
// letters. Listing keeps SQLite's own rule: no "sqlite_" table is listed.
TEST(OutsideDatabaseTest, ObjectsUnderSqlitesNamesAreJudged) {
    TempEnv env;
    const QString path = env.path(QStringLiteral("obcy.sqmorv"));
    runForeign(path,
               QStringLiteral(
                   "CREATE TABLE n (i INTEGER PRIMARY KEY AUTOINCREMENT, u TEXT UNIQUE); "
                   "INSERT INTO n (u) VALUES ('a'); ANALYZE; "
                   "CREATE TABLE liczone (x, y AS (x * 2)); "
                   "PRAGMA writable_schema=ON; "
                   "CREATE TABLE sqlite_zwykla (x); CREATE TABLE SQLite_Liczona (x, y AS (%1)); "
                   "CREATE TABLE sqlite_autoindex (x); CREATE TABLE sqlite_stat5 (x)")
                   .arg(kOverflow));
    // An index under such a name, on a table of the file's own.
    runForeign(path, QStringLiteral("CREATE INDEX k ON liczone (x); PRAGMA writable_schema=ON; "
                                    "UPDATE sqlite_master SET name = 'sqlite_k', sql = 'CREATE "
                                    "INDEX sqlite_k ON liczone (x)' WHERE name = 'k'"));
    using outside::ObjectType;
    for (const char* name : {"sqlite_sequence", "sqlite_stat1", "sqlite_stat4", "SQLITE_STAT2"})
        EXPECT_FALSE(outside::isPlantedSqliteName(QString::fromLatin1(name), ObjectType::Table))
            << name;
    for (const char* name : {"sqlite_autoindex_n_1", "SQLITE_AUTOINDEX_x"})
        EXPECT_FALSE(outside::isPlantedSqliteName(QString::fromLatin1(name), ObjectType::Index))
            << name;
    for (const char* name : {"sqlite_zz", "SQLite_zz", "sqlite_stat5", "sqlite_autoindex_n_1",
                             "sqlite_sequence2", "sqlite_"})
        EXPECT_TRUE(outside::isPlantedSqliteName(QString::fromLatin1(name), ObjectType::Table))
            << name;
    for (const char* name : {"sqlite_k", "sqlite_stat1", "sqlite_autoindex"})
        EXPECT_TRUE(outside::isPlantedSqliteName(QString::fromLatin1(name), ObjectType::Index))
            << name;
    EXPECT_FALSE(outside::isPlantedSqliteName(QStringLiteral("sqlitezz"), ObjectType::Table));

    sql::Db db = outside::open(path, outside::Access::Read);
    EXPECT_EQ(outside::tablesRunningExpressions(db),
              QStringList({QStringLiteral("sqlite_zwykla"), QStringLiteral("SQLite_Liczona"),
                           QStringLiteral("sqlite_autoindex"), QStringLiteral("sqlite_stat5"),
                           QStringLiteral("sqlite_k"), QStringLiteral("liczone")}));
    outside::SchemaReader reader(db);
    EXPECT_EQ(reader.tableNames(), QStringList({QStringLiteral("n"), QStringLiteral("liczone")}));
}

// The definitions of the tables are looked up by the names their rows give: SQLite itself
// refuses a schema whose rows name another table or index than their statements define, or
// another table for an index, so no file can hide a computed column or an index behind a
// harmless row.
TEST(OutsideDatabaseTest, ASchemaWhoseRowsMisnameWhatTheyDefineIsRefused) {
    TempEnv env;
    struct Case {
        const char* what;
        const char* rewrite; // run on the schema table of a file with tables a, b and index i
    };
    const Case cases[] = {
        {"two tables' definitions swapped",
         "UPDATE sqlite_master SET sql = CASE name WHEN 'a' THEN 'CREATE TABLE b (y AS (1))' "
         "ELSE 'CREATE TABLE a (x)' END WHERE name IN ('a', 'b')"},
        {"an index given to another table",
         "UPDATE sqlite_master SET tbl_name = 'b', sql = 'CREATE INDEX i ON a (x * 2)' WHERE "
         "name = 'i'"},
        {"an index entered as a table", "UPDATE sqlite_master SET type = 'table' WHERE name = 'i'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = env.path(QString::fromLatin1(c.what) + QStringLiteral(".sqmorv"));
        runForeign(path, QStringLiteral("CREATE TABLE a (x); CREATE TABLE b (y); CREATE INDEX i "
                                        "ON a (x); PRAGMA writable_schema=ON; ") +
                             QString::fromLatin1(c.rewrite));
        try {
            sql::Db db = outside::open(path, outside::Access::Read);
            ADD_FAILURE() << "opened, its tables running "
                          << outside::tablesRunningExpressions(db).join(' ').toStdString();
        } catch (const sql::SqlError& e) {
            EXPECT_EQ(e.codeName(), QStringLiteral("SQLITE_CORRUPT"));
        }
    }
}

} // namespace
} // namespace morv::test
