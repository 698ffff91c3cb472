/*
 * Tests the error log: the first entry creates the log file with owner-only permissions and a
 * single error table, timestamps are written in UTC whatever the local zone is, and entries read
 * back in order and unchanged. The reader's edge cases are covered too: a missing file, an empty
 * table, over-long or NULL fields, and a broken database whose own failure becomes a log entry.
 */
#include "store/error_log.h"

#include "platform/file_ops.h"
#include "store/installed_schemas.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "support/temp_env.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace morv;

namespace {

// The log sits in the temporary user folder, so each test starts with no log.
QString logPath(const test::TempEnv& env) {
    return env.userDir() + QStringLiteral("/logs.sqdb");
}

// The stream is thrown away after logging; only the log file keeps the text.
void writeLog(const QString& text, const QString& fun) {
    ErrorStream es;
    es << text;
    vFunSqlWriteLog(es, fun);
}

// Sets TZ for one scope (the local zone must not move the logged time).
class ScopedTimeZone {
public:
    // m_had tells an unset TZ apart from an empty one, so the destructor can restore the exact
    // state; tzset() makes the C library reread the zone after each change.
    explicit ScopedTimeZone(const char* tz)
        : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", tz);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        ::tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

} // namespace

TEST(ErrorLog, FirstEntryCreatesTheLogInUtc) {
    test::TempEnv env;           // the clock stands at 2014-03-07 09:05:03 UTC
    ScopedTimeZone tz("KIT-14"); // UTC+14: the local time is already in the evening
    EXPECT_FALSE(fileops::fileExists(logPath(env)));
    writeLog(QStringLiteral("Błąd"), QStringLiteral("bFunSaveCertData()"));
    ASSERT_TRUE(fileops::fileExists(logPath(env)));
    // ReadUser and WriteUser are Qt's bits for the current user, so no group or other access is
    // expected.
    EXPECT_EQ(QFile::permissions(logPath(env)),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    sql::Db db(logPath(env), sql::Db::Mode::ReadOnly);
    EXPECT_EQ(db.tableNames(), QStringList{QStringLiteral("error")});
    QStringList columns;
    for (sql::Query q = db.execQuery(QStringLiteral("PRAGMA table_info(error)")); !q.eof();
         q.nextRow())
        columns << q.getString(QStringLiteral("name")) + QLatin1Char(' ') +
                       q.getString(QStringLiteral("type"));
    EXPECT_EQ(columns, QStringList({QStringLiteral("datetime TEXT"), QStringLiteral("fun TEXT"),
                                    QStringLiteral("info TEXT")}));
    sql::Query q = db.execQuery(QStringLiteral("SELECT * FROM error"));
    ASSERT_FALSE(q.eof());
    // The expected text has no zero padding, so one-digit fields stay one digit, and it shows the
    // UTC time rather than the shifted local one.
    EXPECT_EQ(q.getString(QStringLiteral("datetime")), QStringLiteral("2014.3.7 9:5:3"));
    EXPECT_EQ(q.getString(QStringLiteral("fun")), QStringLiteral("bFunSaveCertData()"));
    EXPECT_EQ(q.getString(QStringLiteral("info")), QStringLiteral("Błąd"));
}

TEST(ErrorLog, EntriesReadBackUnchangedInOrder) {
    test::TempEnv env;
    // Backslashes, CR/LF, quotes, an apostrophe and ';--' must all survive the round trip byte for
    // byte.
    const QString texts[] = {
        QStringLiteral("Nie można otworzyć pliku 'C:\\dane.sqmorv'\n\nKod błędu: 5"),
        QStringLiteral("ŻÓŁTA ŻÓŁW źdźbło\r\n\"cudzysłów\" O'Neil;--"),
    };
    writeLog(texts[0], QStringLiteral("bFunA()"));
    writeLog(texts[1], QStringLiteral("bFunB"));

    ErrorStream es;
    // The list starts with one entry, which shows that the reader appends to what the caller
    // passes in.
    LogList list{LogEntry{QStringLiteral("x"), QStringLiteral("kept"), QString()}};
    ASSERT_TRUE(bFunSqlGetLogsData(es, list));
    ASSERT_EQ(list.size(), 3); // the reader appends, never empties
    EXPECT_EQ(list[0].fun, QStringLiteral("kept"));
    EXPECT_EQ(list[1].fun, QStringLiteral("bFunA()"));
    EXPECT_EQ(list[1].info, texts[0]);
    EXPECT_EQ(list[2].fun, QStringLiteral("bFunB"));
    EXPECT_EQ(list[2].info, texts[1]);
    EXPECT_EQ(list[2].datetime, QStringLiteral("2014.3.7 9:5:3"));
    EXPECT_TRUE(es.isEmpty());
}

TEST(ErrorLog, MissingOrEmptyLog) {
    test::TempEnv env;
    ErrorStream es;
    es << "before";
    LogList list;
    // A missing log reports failure, yet leaves the error stream untouched and does not create the
    // file.
    EXPECT_FALSE(bFunSqlGetLogsData(es, list));
    EXPECT_EQ(es.text(), QStringLiteral("before"));
    EXPECT_FALSE(fileops::fileExists(logPath(env)));

    {
        sql::Db db(logPath(env));
        schema::createTable(db, schema::kErrorLog);
    }
    EXPECT_TRUE(bFunSqlGetLogsData(es, list));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(es.text(), QStringLiteral("before"));
}

TEST(ErrorLog, ReaderCutsLongTexts) {
    test::TempEnv env;
    ErrorStream es;
    strFunGetMainDirPath(es);
    {
        sql::Db db(logPath(env));
        schema::createTable(db, schema::kErrorLog);
        // Each value is longer than the reader keeps: 30, 60 and 2000 characters are cut to 19, 49
        // and 1023.
        db.prepare(QStringLiteral("INSERT INTO error VALUES (?1, ?2, ?3)"))
            .bind(1, QString(30, QLatin1Char('1')))
            .bind(2, QString(60, QLatin1Char('f')))
            .bind(3, QString(2000, QLatin1Char('i')))
            .execDML();
        db.execDML(QStringLiteral("INSERT INTO error VALUES (NULL, NULL, NULL)"));
    }
    LogList list;
    ASSERT_TRUE(bFunSqlGetLogsData(es, list));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].datetime, QString(19, QLatin1Char('1')));
    EXPECT_EQ(list[0].fun, QString(49, QLatin1Char('f')));
    EXPECT_EQ(list[0].info, QString(1023, QLatin1Char('i')));
    // NULL columns read back as empty strings rather than failing the row.
    EXPECT_EQ(list[1].fun, QString());
}

TEST(ErrorLog, SqlFailureIsReportedAndLogged) {
    test::TempEnv env;
    ErrorStream es;
    strFunGetMainDirPath(es);
    {
        sql::Db db(logPath(env)); // a log database without its table
        db.execDML(QStringLiteral("CREATE TABLE other (x TEXT)"));
    }
    LogList list;
    es << "before";
    EXPECT_FALSE(bFunSqlGetLogsData(es, list));
    // The earlier "before" text is gone: on this failure the stream holds only the SQL message.
    EXPECT_EQ(es.text(), QStringLiteral("Sql exception: SQLITE_ERROR"));

    // The failure itself became the log's first entry.
    es.clear();
    // The failed read wrote its own entry into the log, creating the missing table, so the second
    // read succeeds.
    ASSERT_TRUE(bFunSqlGetLogsData(es, list));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].fun, QStringLiteral("bFunSqlGetLogsData()"));
    EXPECT_EQ(list[0].info, QStringLiteral("Sql exception: SQLITE_ERROR"));
}
