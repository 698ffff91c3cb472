/*
 * Binds a list of text-or-integer values to a statement's numbered parameters, and writes the same
 * values into the statement text for failure messages; ?N takes values[N - 1].
 */
#include "store/sql_text.h"

namespace morv::sql {

void bindAll(Stmt& st, const QList<SqlValue>& values) {
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (const auto* text = std::get_if<QString>(&values[i]))
            st.bind(int(i + 1), *text);
        else
            st.bind(int(i + 1), std::get<int>(values[i]));
    }
}

QString withValues(const QString& sql, const QList<SqlValue>& values) {
    QString out;
    out.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (sql[i] != QLatin1Char('?')) {
            out += sql[i];
            continue;
        }
        qsizetype j = i + 1;
        int index = 0;
        // Stops once index reaches 1000, so a long digit run cannot overflow; any digits left over
        // are copied as plain text.
        while (j < sql.size() && sql[j].isDigit() && index < 1000)
            index = index * 10 + sql[j++].digitValue();
        // A bare ?, a ?0, or an index past the list stays as written.
        if (index < 1 || index > values.size()) {
            out += sql[i];
            continue;
        }
        const SqlValue& v = values[index - 1];
        if (const auto* text = std::get_if<QString>(&v)) {
            QString quoted = *text;
            // Inner quotes doubled: it's becomes 'it''s'.
            quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
            out += QLatin1Char('\'') + quoted + QLatin1Char('\'');
        } else {
            out += QString::number(std::get<int>(v));
        }
        // The loop's ++i then lands on j, just past the digits.
        i = j - 1;
    }
    return out;
}

} // namespace morv::sql
