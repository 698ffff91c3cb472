#include "store/template_store.h"

#include "platform/file_ops.h"
#include "store/sql_text.h"
#include "store/sqlite_db.h"

namespace morv {
namespace {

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
        sql::Db db(templatePath, sql::Db::Mode::ReadWrite);
        sql::Transaction tx(db);
        if (db.tableExists(table)) {
            try {
                db.execDML(QStringLiteral("DROP TABLE ") + quoted);
            } catch (const sql::SqlError&) {
                throw Failure{QStringLiteral("Błąd podczas próby kasowania tablicy \"") + table +
                              QLatin1Char('"')};
            }
        }
        db.execDML(QStringLiteral("CREATE TABLE ") + quoted +
                   QStringLiteral(" (id TEXT, comp_name TEXT, value TEXT)"));
        const QString text = QStringLiteral("INSERT INTO ") + quoted +
                             QStringLiteral(" (id, comp_name, value) VALUES (?1, ?2, ?3)");
        sql::Stmt insert = db.prepare(text);
        for (const CertDataRecord& r : records) {
            insert.bind(1, r.id).bind(2, r.comp_name).bind(3, r.value);
            if (insert.execDML() == 0)
                throw Failure{QStringLiteral("Błąd zapisu danych.\n\n") +
                              sql::withValues(text, {r.id, r.comp_name, r.value})};
        }
        tx.commit();
        return true;
    } catch (const Failure& f) {
        failLogged(es, f.text, logName);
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
