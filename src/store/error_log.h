#pragma once
// The error log: table `error` of "logs.sqdb" in the per-user folder.
#include "store/error_stream.h"
#include "store/records.h"

#include <QDateTime>

namespace morv {

// Appends one entry (UTC time, routine name, the stream's text). Never fails its caller:
// any failure inside drops the entry silently.
void vFunSqlWriteLog(const ErrorStream& message, const QString& fun);
// The form with a log kind that some callers pass; every kind goes to the one table `error`.
void vFunSqlWriteLog(const ErrorStream& message, const QString& fun, int kind);

// Appends one LogEntry per stored row to list (texts cut to the record's lengths). A missing
// log returns false and leaves the stream as it was; an SQLite failure keeps the entries read
// so far.
bool bFunSqlGetLogsData(ErrorStream& es, LogList& list);

// "2014.3.7 9:5:3": the log's time format, UTC, no leading zeros.
QString logTimestamp(const QDateTime& utc);

} // namespace morv
