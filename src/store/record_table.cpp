/*
 * Creates and fills the three-column record tables. Each table name passes through
 * sql::quoteIdentifier before it enters a statement, and every field is bound as CP1250-encoded
 * bytes.
 */
#include "store/record_table.h"

#include "platform/cp1250.h"
#include "store/sql_text.h"

namespace morv {

void createRecordTable(sql::Db& db, const QString& table) {
    db.execDML(QStringLiteral("CREATE TABLE ") + sql::quoteIdentifier(table) +
               QStringLiteral(" (id TEXT, comp_name TEXT, value TEXT)"));
}

void insertRecords(sql::Db& db, const QString& table, const CertDataList& records,
                   const std::function<void()>& afterRow) {
    const QString text = QStringLiteral("INSERT INTO ") + sql::quoteIdentifier(table) +
                         QStringLiteral(" (id, comp_name, value) VALUES (?1, ?2, ?3)");
    sql::Stmt insert = db.prepare(text);
    // One set of buffers for all rows: a student has thousands of them.
    QByteArray id, name, value;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const CertDataRecord& r = records[i];
        cp1250::encodeInto(r.id, id);
        cp1250::encodeInto(r.comp_name, name);
        cp1250::encodeInto(r.value, value);
        insert.bindBytes(1, id).bindBytes(2, name).bindBytes(3, value);
        // A zero change count becomes NoRowWritten, which carries the statement with this record's
        // values written in and its list position i, so the caller can say which record failed.
        if (insert.execDML() == 0)
            throw NoRowWritten{sql::withValues(text, {r.id, r.comp_name, r.value}), i};
        if (afterRow)
            afterRow();
    }
}

} // namespace morv
