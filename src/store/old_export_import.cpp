#include "store/old_export_import.h"

#include "platform/cp1250.h"
#include "platform/file_ops.h"
#include "store/record_table.h"
#include "store/sql_text.h"
#include "store/sqlite_db.h"
#include "store/working_copy.h"

#include <QFileInfo>

#include <cerrno>
#include <climits>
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
class ImportedDocument {
public:
    explicit ImportedDocument(const QString& path) : m_path(path) {}
    sql::Db& db() {
        if (!m_db)
            m_db.emplace(m_path, sql::Db::Mode::OpenOrCreate);
        return *m_db;
    }

private:
    QString m_path;
    std::optional<sql::Db> m_db;
};

// The rows in list order through one statement, as insertRecords writes them, but bound as the
// export's bytes: the same bytes the decoded texts would encode back to.
void insertRows(sql::Db& db, const QString& table, const OldExportRows& rows,
                const std::function<void()>& afterRow) {
    const QString text = QStringLiteral("INSERT INTO ") + sql::quoteIdentifier(table) +
                         QStringLiteral(" (id, comp_name, value) VALUES (?1, ?2, ?3)");
    sql::Stmt insert = db.prepare(text);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const OldExportRow& r = rows[i];
        insert.bindBytes(1, r.id).bindBytes(2, r.comp_name).bindBytes(3, r.value);
        if (insert.execDML() == 0)
            throw NoRowWritten{
                sql::withValues(text, {cp1250::decode(r.id), cp1250::decode(r.comp_name),
                                       cp1250::decode(r.value)}),
                i};
        if (afterRow)
            afterRow();
    }
}

// One student: its table and every row of it in one transaction, so that a failure or an
// interruption anywhere leaves nothing of the student (no empty table either). The failure
// is named after the step that met it: the identity rows, or the certificate blocks.
bool importStudent(ErrorStream& es, const OldExportStudent& student, ImportedDocument& target,
                   ImportProgress* progress) {
    const QString identityLog = QStringLiteral("bFunWriteStudentDataToDB()");
    const QString blocksLog = QStringLiteral("bFunWriteCertDataToDB");
    bool inBlocks = false;
    try {
        sql::Db& db = target.db();
        sql::Transaction tx(db);
        // A second student with the same PESEL fails here, before anything of it is written.
        createRecordTable(db, student.tableName);
        setInfo(progress, QStringLiteral("importuje dane ucznia..."), student.identityBytes.size());
        insertRows(db, student.tableName, student.identityBytes, stepOf(progress));
        inBlocks = true;
        setInfo(progress, QStringLiteral("importuje świadectwa dla ") + student.tableName,
                student.blocksBytes.size());
        insertRows(db, student.tableName, student.blocksBytes, stepOf(progress));
        tx.commit();
        return true;
    } catch (const NoRowWritten& e) {
        // A memo run's identity row logs under the routine's bare name.
        const QString logName = inBlocks ? blocksLog
                                : student.identityBytes[e.index].comp_name.contains("_DATA_MEMO")
                                    ? QStringLiteral("bFunWriteStudentDataToDB")
                                    : identityLog;
        failLogged(es, QStringLiteral("Błąd wpisu do bazy: \n") + e.statement, logName);
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("SQLite exception: \n") + e.codeName(),
                   inBlocks ? blocksLog : identityLog);
    }
    return false;
}

QString readFailure(const QString& exportPath, int rc) {
    const QString detail = rc == EFBIG ? QStringLiteral("\nPlik jest za duży (ponad %1 MB).")
                                             .arg(kMaxOldExportBytes / (1024 * 1024))
                                       : QStringLiteral("\nKod błędu: ") + QString::number(rc);
    return QStringLiteral("Błąd odczytu pliku źródłowego: \n") + exportPath + detail;
}

QString formatFailure(const QString& exportPath, const QString& fault) {
    return QStringLiteral("Plik źródłowy nie jest poprawnym plikiem eksportu danych: \n") +
           exportPath + QLatin1Char('\n') + fault;
}

} // namespace

bool bFunImportDataFromFile(ErrorStream& es, const QString& workingCopyPath,
                            const QString& exportPath, ImportProgress* progress, bool* replaced) {
    const QString logName = QStringLiteral("bFunImportDataFromFile");
    if (replaced)
        *replaced = false;
    if (!fileops::fileExists(exportPath)) {
        // A name of something else than a file (a link followed to its end) is no missing file.
        failLogged(es,
                   QFileInfo::exists(exportPath)
                       ? QStringLiteral("Plik źródłowy nie jest zwykłym plikiem, lecz folderem, "
                                        "urządzeniem, potokiem (FIFO) lub gniazdem: \n") +
                             exportPath +
                             QStringLiteral("\nProgram importuje tylko zwykłe pliki eksportu "
                                            "danych.")
                       : QStringLiteral("Plik źródłowy nie istnieje: \n") + exportPath,
                   logName);
        return false;
    }
    fileops::FileReader file;
    if (const int rc = file.open(exportPath, kMaxOldExportBytes)) {
        failLogged(es, readFailure(exportPath, rc), logName);
        return false;
    }
    const ByteReader read = [&file](char* buffer, qint64 max) { return file.read(buffer, max); };
    // The first reading checks the whole file and counts its students before anything is
    // deleted; the second writes them one at a time, so only one student is held in memory.
    qsizetype students = 0;
    QString fault = readOldExport(
        read,
        [&students](OldExportStudent&) {
            ++students;
            return true;
        },
        true, OldExportKeep::None);
    if (file.error()) {
        failLogged(es, readFailure(exportPath, file.error()), logName);
        return false;
    }
    // An export without a student would replace the open document's students with nothing.
    if (fault.isEmpty() && students == 0)
        fault = QStringLiteral("Plik nie zawiera danych żadnego ucznia (brak wiersza %1).")
                    .arg(QStringLiteral("<DANE SWIADECTW DLA:"));
    if (!fault.isEmpty()) {
        failLogged(es, formatFailure(exportPath, fault), logName);
        return false;
    }
    if (const int rc = file.rewind()) {
        failLogged(es, readFailure(exportPath, rc), logName);
        return false;
    }
    // Companion journals go too: a stale journal must never meet the new database.
    if (removeDatabaseFiles(workingCopyPath) != 0) {
        failLogged(es, QStringLiteral("Błąd kasowania pliku: \n") + workingCopyPath, logName);
        return false;
    }
    if (replaced)
        *replaced = true;
    bool written = true;
    ImportedDocument target(workingCopyPath);
    fault = readOldExport(
        read,
        [&](OldExportStudent& student) {
            written = importStudent(es, student, target, progress);
            return written;
        },
        false, OldExportKeep::Bytes);
    if (!written)
        return false;
    // The file failed or changed between the two readings: the students read so far stay.
    if (file.error()) {
        failLogged(es, readFailure(exportPath, file.error()), logName);
        return false;
    }
    if (!fault.isEmpty()) {
        failLogged(es, formatFailure(exportPath, fault), logName);
        return false;
    }
    return true;
}

} // namespace morv
