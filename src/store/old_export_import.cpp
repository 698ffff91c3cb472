#include "store/old_export_import.h"

#include "platform/file_ops.h"
#include "store/record_table.h"
#include "store/sqlite_db.h"

#include <optional>

namespace morv {
namespace {

void setInfo(ImportProgress* p, const QString& text, qsizetype count) {
    if (!p)
        return;
    p->setInfo(text);
    p->setRange(int(qMin<qsizetype>(count, INT_MAX)));
}

std::function<void()> stepOf(ImportProgress* p) {
    if (!p)
        return {};
    return [p] { p->step(); };
}

// The working copy, opened when first written. One connection serves a whole import: a new
// connection per write parsed the schema of every table written so far again, which made the
// import of a large export slow down with each student.
class WorkingCopy {
public:
    explicit WorkingCopy(const QString& path) : m_path(path) {}
    sql::Db& db() {
        if (!m_db)
            m_db.emplace(m_path, sql::Db::Mode::OpenOrCreate);
        return *m_db;
    }

private:
    QString m_path;
    std::optional<sql::Db> m_db;
};

bool writeIdentity(ErrorStream& es, const QString& table, const CertDataList& rows,
                   WorkingCopy& target, ImportProgress* progress) {
    const QString logName = QStringLiteral("bFunWriteStudentDataToDB()");
    try {
        sql::Db& db = target.db();
        // A second student with the same PESEL fails here, before anything of it is written.
        createRecordTable(db, table);
        setInfo(progress, QStringLiteral("importuje dane ucznia..."), rows.size());
        sql::Transaction tx(db);
        try {
            insertRecords(db, table, rows, stepOf(progress));
        } catch (...) {
            // The identity rows written before a failure are kept; the failure reported is the
            // one that stopped the writing, not a failed commit after it.
            try {
                tx.commit();
            } catch (const sql::SqlError&) {
            }
            throw;
        }
        tx.commit();
        return true;
    } catch (const NoRowWritten& e) {
        // A memo run's row logs under the routine's bare name.
        const bool memo = rows[e.index].comp_name.contains(QStringLiteral("_DATA_MEMO"));
        failLogged(es, QStringLiteral("Błąd wpisu do bazy: \n") + e.statement,
                   memo ? QStringLiteral("bFunWriteStudentDataToDB") : logName);
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("SQLite exception: \n") + e.codeName(), logName);
    }
    return false;
}

bool writeBlocks(ErrorStream& es, const QString& table, const CertDataList& rows,
                 WorkingCopy& target, ImportProgress* progress) {
    const QString logName = QStringLiteral("bFunWriteCertDataToDB");
    try {
        setInfo(progress, QStringLiteral("importuje świadectwa dla ") + table, rows.size());
        sql::Db& db = target.db();
        sql::Transaction tx(db);
        insertRecords(db, table, rows, stepOf(progress));
        tx.commit();
        return true;
    } catch (const NoRowWritten& e) {
        failLogged(es, QStringLiteral("Błąd wpisu do bazy: \n") + e.statement, logName);
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("SQLite exception: \n") + e.codeName(), logName);
    }
    return false;
}

bool importStudent(ErrorStream& es, const OldExportStudent& student, WorkingCopy& target,
                   ImportProgress* progress) {
    return writeIdentity(es, student.tableName, student.identity, target, progress) &&
           writeBlocks(es, student.tableName, student.blocks, target, progress);
}

} // namespace

bool bFunImportDataFromFile(ErrorStream& es, const QString& workingCopyPath,
                            const QString& exportPath, ImportProgress* progress, bool* replaced) {
    const QString logName = QStringLiteral("bFunImportDataFromFile");
    if (replaced)
        *replaced = false;
    if (!fileops::fileExists(exportPath)) {
        failLogged(es, QStringLiteral("Plik źródłowy nie istnieje: \n") + exportPath, logName);
        return false;
    }
    // The whole export is read and checked before the working copy is touched.
    QByteArray bytes;
    if (const int rc = fileops::readFile(exportPath, bytes, kMaxOldExportBytes)) {
        const QString detail = rc == EFBIG ? QStringLiteral("\nPlik jest za duży (ponad %1 MB).")
                                                 .arg(kMaxOldExportBytes / (1024 * 1024))
                                           : QStringLiteral("\nKod błędu: ") + QString::number(rc);
        failLogged(es, QStringLiteral("Błąd odczytu pliku źródłowego: \n") + exportPath + detail,
                   logName);
        return false;
    }
    // A first reading checks the whole file and counts its students before anything is
    // deleted; the second writes them one at a time, so only one student is held in memory.
    qsizetype students = 0;
    QString fault = readOldExport(bytes, [&students](OldExportStudent&) {
        ++students;
        return true;
    });
    // An export without a student would replace the open document's students with nothing.
    if (fault.isEmpty() && students == 0)
        fault = QStringLiteral("Plik nie zawiera danych żadnego ucznia (brak wiersza %1).")
                    .arg(QStringLiteral("<DANE SWIADECTW DLA:"));
    if (!fault.isEmpty()) {
        failLogged(es,
                   QStringLiteral("Plik źródłowy nie jest poprawnym plikiem eksportu danych: \n") +
                       exportPath + QLatin1Char('\n') + fault,
                   logName);
        return false;
    }
    // Companion journals go too: a stale journal must never meet the new database.
    if (fileops::removeDatabaseFiles(workingCopyPath) != 0) {
        failLogged(es, QStringLiteral("Błąd kasowania pliku: \n") + workingCopyPath, logName);
        return false;
    }
    if (replaced)
        *replaced = true;
    bool written = true;
    WorkingCopy target(workingCopyPath);
    readOldExport(bytes, [&](OldExportStudent& student) {
        written = importStudent(es, student, target, progress);
        return written;
    });
    return written;
}

bool bFunWriteStudentDataToDB(ErrorStream& es, const QString& table, const CertDataList& rows,
                              const QString& workingCopyPath, ImportProgress* progress) {
    WorkingCopy target(workingCopyPath);
    return writeIdentity(es, table, rows, target, progress);
}

} // namespace morv
