/*
 * Keeps the program's error log in the per-user main folder. vFunSqlWriteLog opens the log file,
 * creates its table when missing and inserts one row of UTC time, routine name and stream text,
 * swallowing every failure. bFunSqlGetLogsData opens the same file read-only and appends every row
 * to a list.
 */
#include "store/error_log.h"

#include "platform/clock.h"
#include "platform/file_ops.h"
#include "store/installed_schemas.h"
#include "store/paths.h"
#include "store/sqlite_db.h"

#include <QDateTime>

namespace morv {

QString logTimestamp(const QDateTime& utc) {
    // Any input zone becomes UTC, and no field is zero-padded: 7 March 2014 09:05:03 UTC gives
    // "2014.3.7 9:5:3".
    const QDateTime t = utc.toUTC();
    const QDate d = t.date();
    const QTime h = t.time();
    return QStringLiteral("%1.%2.%3 %4:%5:%6")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(h.hour())
        .arg(h.minute())
        .arg(h.second());
}

void vFunSqlWriteLog(const ErrorStream& message, const QString& fun) {
    const QString dir = detail::resolveMainDir(nullptr, false);
    // Without a main folder the entry is dropped, with no message.
    if (dir.isEmpty())
        return;
    const QString path = dir + QLatin1Char('/') + kLogFileName;
    try {
        sql::Db db(path);
        // IF NOT EXISTS: two threads logging their first entry at once must both keep it.
        schema::createTableIfMissing(db, schema::kErrorLog);
        sql::Stmt st = db.prepare(
            QStringLiteral("INSERT INTO error (datetime, fun, info) VALUES (?1, ?2, ?3)"));
        st.bind(1, logTimestamp(clock::nowUtc())).bind(2, fun).bind(3, message.text());
        st.execDML();
    } catch (...) {
        // A failure while logging is never logged and never reaches the caller.
    }
}

// The kind is ignored, so every kind goes to the same table.
void vFunSqlWriteLog(const ErrorStream& message, const QString& fun, int) {
    vFunSqlWriteLog(message, fun);
}

bool bFunSqlGetLogsData(ErrorStream& es, LogList& list) {
    const QString dir = strFunGetMainDirPath(es);
    if (dir.isEmpty())
        return false;
    const QString path = dir + QLatin1Char('/') + kLogFileName;
    // A missing log fails here before the stream is touched.
    if (!fileops::fileExists(path))
        return false;
    try {
        sql::Db db(path, sql::Db::Mode::ReadOnly);
        sql::Query q = db.execQuery(QStringLiteral("SELECT * FROM error"));
        for (; !q.eof(); q.nextRow())
            list.append(
                LogEntry{cutTo(q.getString(QStringLiteral("datetime")), LogEntry::kMaxDatetime),
                         cutTo(q.getString(QStringLiteral("fun")), LogEntry::kMaxFun),
                         cutTo(q.getString(QStringLiteral("info")), LogEntry::kMaxInfo)});
        return true;
    } catch (const sql::SqlError& e) {
        // Rows appended before the exception stay in list; the failure itself is logged into this
        // same file.
        failLogged(es, QStringLiteral("Sql exception: ") + e.codeName(),
                   QStringLiteral("bFunSqlGetLogsData()"));
        return false;
    }
}

} // namespace morv
