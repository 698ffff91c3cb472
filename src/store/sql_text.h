#pragma once
// Values bound to numbered parameters, and the statement text with those values written in
// (for the failure messages that quote the statement that went wrong).
#include "store/sqlite_db.h"

#include <QList>
#include <variant>

namespace morv::sql {

using SqlValue = std::variant<QString, int>;

// Binds values[i] to parameter i + 1.
void bindAll(Stmt& st, const QList<SqlValue>& values);

// "... VALUES (?1, ?2)" with ?N replaced by values[N - 1] as an SQL literal.
QString withValues(const QString& sql, const QList<SqlValue>& values);

} // namespace morv::sql
