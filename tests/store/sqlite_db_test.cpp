/*
 * Tests the sql wrapper over SQLite: error code names, the stored text encoding, column access,
 * table lookup, transactions and refusal of non-database files. The last test plants schema
 * objects in files through plain SQLite calls. It then checks that opening those files with Db in
 * any mode runs none of those objects. runForeign plays the other program, and
 * ProbeOnEveryConnection installs a call-counting function on every connection opened while it
 * lives.
 */
#include "store/sqlite_db.h"

#include "support/temp_env.h"

#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

using namespace morv;
using namespace morv::sql;

TEST(SqlErrorNames, StandardWrapperAndUnknown) {
    // Known codes map to their SQLite names, the wrapper's own code to CPPSQLITE_ERROR and
    // anything else to UNKNOWN_ERROR.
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
    // Quotes and a newline are included to show they pass through a bound value unchanged.
    const QString value = QStringLiteral("Żółć 'x'\n\"y\"");
    {
        Db db(path);
        db.execDML(QStringLiteral("CREATE TABLE t (v TEXT)"));
        db.prepare(QStringLiteral("INSERT INTO t VALUES (?1)")).bind(1, value).execDML();
        Query q = db.execQuery(QStringLiteral("SELECT v FROM t"));
        EXPECT_EQ(q.getString(QStringLiteral("v")), value);
    }
    // A plain SQLite connection reads the stored bytes without the wrapper's conversion.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "SELECT v FROM t", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const QByteArray bytes(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                           sqlite3_column_bytes(st, 0));
    // Only the four letters are converted; the ASCII part is stored byte for byte.
    EXPECT_EQ(bytes, QByteArray("\xAF\xF3\xB3\xE6 'x'\n\"y\""));
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

TEST(SqliteDb, MissingColumnNullsAndQuotedNames) {
    test::TempEnv env;
    Db db(env.path(QStringLiteral("t.db")));
    // The name holds a double quote and statement separators; quoteIdentifier must keep it one
    // identifier so that each statement creates or fills one table.
    const QString odd = QStringLiteral("PESEL\"; DROP TABLE x; --");
    db.execDML(QStringLiteral("CREATE TABLE ") + quoteIdentifier(odd) +
               QStringLiteral(" (a TEXT, b INTEGER)"));
    db.execDML(QStringLiteral("INSERT INTO ") + quoteIdentifier(odd) +
               QStringLiteral(" VALUES (NULL, NULL)"));
    EXPECT_TRUE(db.tableExists(odd));
    EXPECT_TRUE(db.tableExists(odd.toLower())); // SQLite compares names ignoring ASCII case
    Query q = db.execQuery(QStringLiteral("SELECT * FROM ") + quoteIdentifier(odd));
    // NULL reads as an empty string and as 0.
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
    // This connection stays open while another one changes the schema.
    Db kept(path);
    kept.execDML(QStringLiteral("CREATE TABLE PESELab (v TEXT); CREATE VIEW widok AS SELECT 1"));
    EXPECT_TRUE(kept.tableExists(QStringLiteral("peselAB")));
    {
        Db other(path);
        other.execDML(QStringLiteral("DROP TABLE PESELab; CREATE TABLE PESELcd (v TEXT)"));
    }
    // tableExists sees the change made by the other connection, so its answer comes from the file
    // at each call.
    EXPECT_FALSE(kept.tableExists(QStringLiteral("PESELab")));
    EXPECT_TRUE(kept.tableExists(QStringLiteral("PESELCD")));
    // Views and the schema table itself are not tables; after the drop and create, the file holds
    // exactly one.
    EXPECT_FALSE(kept.tableExists(QStringLiteral("widok")));
    EXPECT_FALSE(kept.tableExists(QStringLiteral("sqlite_master")));
    EXPECT_EQ(kept.tableCount(), 1);
}

TEST(SqliteDb, TransactionRollsBackUnlessCommitted) {
    test::TempEnv env;
    Db db(env.path(QStringLiteral("t.db")));
    db.execDML(QStringLiteral("CREATE TABLE t (v TEXT)"));
    {
        // Leaving the scope without commit rolls the insert back.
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
    // 4096 bytes of text with no database header.
    test::writeFile(path, QByteArray(4096, 'x'));
    try {
        // The error may come from opening or from the first read, so both are inside the try.
        Db db(path);
        db.tableNames();
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_EQ(e.codeName(), QStringLiteral("SQLITE_NOTADB"));
    }
}

namespace {

// A function of the kind an application registers, with side effects SQLite cannot know of:
// given to every connection as it is opened, before any schema of a file is read, and
// counting its calls.
int gProbeCalls = 0;

// Passes its argument through unchanged; only the counter shows that it ran.
void probe(sqlite3_context* context, int, sqlite3_value** values) {
    ++gProbeCalls;
    sqlite3_result_value(context, values[0]);
}

// Registered as morv_probe on each connection, so the foreign setup can create schemas that name
// it and the program's connections would count any call.
int registerProbe(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
    return sqlite3_create_function(db, "morv_probe", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   probe, nullptr, nullptr);
}

struct ProbeOnEveryConnection {
    using Entry = void (*)();
    // sqlite3_auto_extension takes a void(*)() entry, hence the cast; the destructor removes the
    // same entry so later tests open connections without it.
    ProbeOnEveryConnection() { sqlite3_auto_extension(reinterpret_cast<Entry>(registerProbe)); }
    ~ProbeOnEveryConnection() {
        sqlite3_cancel_auto_extension(reinterpret_cast<Entry>(registerProbe));
    }
};

// Runs SQL on a file as another program (or a hand edit) would, without this program's
// settings; returns the first column of the last row, if any.
int runForeign(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // Stays -1 when the statement returns no rows; the callback writes each row in turn, so the
    // last row wins and a NULL reads as 0.
    int out = -1;
    EXPECT_EQ(sqlite3_exec(
                  db, sql,
                  [](void* result, int, char** values, char**) {
                      *static_cast<int*>(result) = values[0] ? std::atoi(values[0]) : 0;
                      return 0;
                  },
                  &out, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    return out;
}

} // namespace

// A file of ours can be edited by hand or come from another computer: what its schema brought
// along never runs. A trigger does not fire, a view is not read, and an expression of the schema
// calls no function that may have side effects. The program's own statements work as before.
TEST(SqliteDb, NothingAFileBroughtAlongRuns) {
    test::TempEnv env;
    const ProbeOnEveryConnection probeEverywhere;
    struct Case {
        const char* name;
        const char* schema;    // planted beside CREATE TABLE t (v TEXT) with rows 'a', 'b', 'c'
        const char* statement; // what the program runs then
        bool refused;          // opening the file or the statement fails (else both work)
    };
    const Case cases[] = {
        {"a trigger that empties the table",
         "CREATE TRIGGER wipe AFTER UPDATE ON t BEGIN DELETE FROM t; END", "UPDATE t SET v = v",
         false},
        {"a trigger that fills a table",
         "CREATE TABLE u (x); CREATE TRIGGER fill BEFORE INSERT ON t BEGIN INSERT INTO u WITH "
         "RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) SELECT x "
         "FROM c; END",
         "INSERT INTO t VALUES ('d')", false},
        {"a view", "CREATE VIEW w AS SELECT v FROM t", "SELECT * FROM w", true},
        {"a view calling fts3_tokenizer", "CREATE VIEW w AS SELECT fts3_tokenizer('simple') AS x",
         "SELECT * FROM w", true},
        {"a computed column calling a function",
         "CREATE TABLE g (v TEXT, x AS (morv_probe(v))); INSERT INTO g (v) VALUES ('a')",
         "SELECT x FROM g", true},
        {"a check calling a function", "CREATE TABLE g (v TEXT CHECK (morv_probe(v) IS NOT NULL))",
         "INSERT INTO g VALUES ('a')", true},
        {"a default calling a function", "CREATE TABLE g (v TEXT, w TEXT DEFAULT (morv_probe(1)))",
         "INSERT INTO g (v) VALUES ('a')", true},
        {"an index calling a function",
         "CREATE TABLE g (v TEXT); CREATE INDEX gi ON g (morv_probe(v))",
         "INSERT INTO g VALUES ('a')", true},
    };
    for (const Case& c : cases) {
        const QString path = env.path(QString::fromLatin1(c.name) + QStringLiteral(".sqset"));
        runForeign(path, "CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('a'), ('b'), ('c')");
        runForeign(path, c.schema);
        // A read-only connection (the damage check) is asked only to read.
        const bool reads = QByteArray(c.statement).startsWith("SELECT");
        // Every case runs in both writing modes, and reading statements also in ReadOnly.
        std::vector<Db::Mode> modes = {Db::Mode::ReadWrite, Db::Mode::OpenOrCreate};
        if (reads)
            modes.push_back(Db::Mode::ReadOnly);
        for (const Db::Mode mode : modes) {
            SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(int(mode)));
            // Reset per mode so that calls made while the foreign setup built the schema are not
            // counted.
            gProbeCalls = 0;
            bool refused = false;
            try {
                Db db(path, mode);
                // execDML is used for the SELECT statements too.
                db.execDML(QString::fromLatin1(c.statement));
            } catch (const SqlError&) {
                refused = true;
            }
            // refused records whether the open or the statement threw; in no case may the probe
            // have run.
            EXPECT_EQ(refused, c.refused);
            EXPECT_EQ(gProbeCalls, 0);
            // At least 3, not exactly: the insert case adds a row in each mode that allows it, and
            // the file is reused across modes.
            EXPECT_GE(runForeign(path, "SELECT count(*) FROM t"), 3);
            if (QByteArray(c.schema).contains("TABLE u")) {
                // The filling trigger would have put 100000 rows into u.
                EXPECT_EQ(runForeign(path, "SELECT count(*) FROM u"), 0);
            }
        }
    }
}
