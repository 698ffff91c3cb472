/*
 * Writes and reads the rows of one table of a template database. The writer drops and recreates
 * the table inside one transaction; the reader turns each row into a record. Both check first that
 * the file exists, report failures through failLogged with a message and the function's name, and
 * return false; an SqlError is shown only by its code name.
 */
#include "store/template_store.h"

#include "platform/file_ops.h"
#include "store/record_table.h"
#include "store/sqlite_db.h"

namespace morv {
namespace {

// Carries a ready message out of the inner catch, so a failed drop is reported by its own text
// rather than as a bare SqlError code.
struct Failure {
    QString text;
};

} // namespace

bool bFunSqlTemplateWriteData(ErrorStream& es, const QString& templatePath, const QString& table,
                              const CertDataList& records) {
    const QString logName = QStringLiteral("bFunSqlTemplateWriteData()");
    if (!fileops::fileExists(templatePath)) {
        failLogged(es, QStringLiteral("Plik nie istnieje.\n\n") + templatePath, logName);
        return false;
    }
    const QString quoted = sql::quoteIdentifier(table);
    try {
        // ReadWrite, not OpenOrCreate: a file removed after the existence check fails to open
        // instead of being created empty.
        sql::Db db(templatePath, sql::Db::Mode::ReadWrite);
        // Declared after db, so it is destroyed first: on any throw its destructor rolls back the
        // drop and the inserts before the connection closes.
        sql::Transaction tx(db);
        if (db.tableExists(table)) {
            try {
                db.execDML(QStringLiteral("DROP TABLE ") + quoted);
            } catch (const sql::SqlError&) {
                throw Failure{QStringLiteral("Błąd podczas próby kasowania tablicy \"") + table +
                              QLatin1Char('"')};
            }
        }
        createRecordTable(db, table);
        insertRecords(db, table, records, {});
        tx.commit();
        return true;
    } catch (const Failure& f) {
        failLogged(es, f.text, logName);
    } catch (const NoRowWritten& e) {
        failLogged(es, QStringLiteral("Błąd zapisu danych.\n\n") + e.statement, logName);
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("SqlException\n") + e.codeName(), logName);
    }
    return false;
}

bool bFunSqlTemplateReadData(ErrorStream& es, const QString& templatePath, const QString& table,
                             CertDataList& records) {
    const QString logName = QStringLiteral("bFunSqlTemplateReadData()");
    if (!fileops::fileExists(templatePath)) {
        failLogged(es, QStringLiteral("Plik nie istnieje.\n") + templatePath, logName);
        return false;
    }
    records.clear();
    try {
        sql::Db db(templatePath, sql::Db::Mode::ReadWrite);
        // A missing table counts as success and leaves records empty.
        if (!db.tableExists(table))
            return true;
        sql::Query q = db.execQuery(QStringLiteral("SELECT * FROM ") + sql::quoteIdentifier(table));
        for (; !q.eof(); q.nextRow())
            records.append(CertDataRecord{
                q.getString(QStringLiteral("id")), q.getString(QStringLiteral("comp_name")),
                cutTo(q.getString(QStringLiteral("value")), CertDataRecord::kMaxValue)});
        return true;
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("SqlException\n") + e.codeName(), logName);
        return false;
    }
}

} // namespace morv
