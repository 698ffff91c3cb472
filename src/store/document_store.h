#pragma once
// The document file: one table per student ("PESEL" + number), one row per stored field.
#include "platform/file_ops.h"
#include "store/error_stream.h"
#include "store/records.h"

#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>

namespace morv {

namespace sql {
class Query;
}
class DocumentConnection;

using ProgressCallback = std::function<void()>;

// 1 the table exists, 0 it does not, -1 failure. With createFile a missing file is created
// as an empty database first.
int iFunCheckIsStudentExists(ErrorStream& es, const QString& dbPath, const QString& table,
                             bool createFile);
// Creates the table and writes every record in one transaction; never writes into an
// existing table. progress is called once per written row (may be empty).
bool bFunSaveCertData(ErrorStream& es, const QString& dbPath, const QString& table,
                      const CertDataList& records, const ProgressCallback& progress);
// Replaces a student's table in one transaction: drops `table` (and `oldTable` when given
// and different, for a student whose PESEL changed), creates it anew and writes every record.
// A failure leaves the file exactly as it was. With ownedSections, the stored rows whose `id`
// is none of those sections (pages of a newer edition, sections no form here writes) are
// taken over from the student's previous table unchanged, after the records. With readBack,
// the saved student's list entry is read back after the save.
bool replaceCertData(ErrorStream& es, const QString& dbPath, const QString& table,
                     const CertDataList& records, const ProgressCallback& progress,
                     const QString& oldTable = {},
                     const std::optional<QStringList>& ownedSections = std::nullopt,
                     SavedStudentEntry* readBack = nullptr);
// Appends every row of the table to records (the list is not emptied). Only the columns `id`,
// `comp_name` and `value` are read; a computed one is read as a missing one.
bool bFunLoadCertData(ErrorStream& es, const QString& dbPath, const QString& table,
                      CertDataList& records);
// The replace and the load through a connection kept open for the session (the working
// copy's), used for the file now at dbPath or opened anew for it; texts, log names and results
// as above. After an SQLite failure the connection is closed (the next use opens it again).
bool replaceCertData(ErrorStream& es, DocumentConnection& connection, const QString& dbPath,
                     const QString& table, const CertDataList& records,
                     const ProgressCallback& progress, const QString& oldTable = {},
                     const std::optional<QStringList>& ownedSections = std::nullopt,
                     SavedStudentEntry* readBack = nullptr);
// `names`: the rows of an earlier read, whose section and control names the rows read share
// where they are the same (only memory is saved; what is read is the same).
bool bFunLoadCertData(ErrorStream& es, DocumentConnection& connection, const QString& dbPath,
                      const QString& table, CertDataList& records, const CertDataList& names = {});
bool bFunDeleteTable(ErrorStream& es, const QString& dbPath, const QString& table);
// Appends the names of the file's tables (objects of type 'table' only) in creation order.
bool bFunGetTableList(ErrorStream& es, const QString& dbPath, QStringList& names);
// Appends one entry per student table: "surname first-name" and the table name. Tables that
// are no student tables (without the columns `id`, `comp_name` and `value`, such as a search
// index or another program's data) are left alone; their names go to foreignTables. With
// unreadableTables, a table whose student rows cannot be read because the file is damaged there
// is left out and named in it, and the other students are still listed; without it, such a
// table fails the list. A table whose `id`, `comp_name` or `value` is a computed column (which
// this program never creates, and whose expression would run at every read) is never read: it
// is left out and named in unreadableTables, or without it in foreignTables.
bool bFunGetStudentsList(ErrorStream& es, const QString& dbPath, StudentList& students,
                         QStringList* foreignTables = nullptr,
                         QStringList* unreadableTables = nullptr);
// The same, read through the working copy's kept connection (opened for it when needed): the
// schema the list read parses is then the one the next read of a student finds ready. The
// connection is given up when the list fails or meets damage.
bool bFunGetStudentsList(ErrorStream& es, DocumentConnection& connection, const QString& dbPath,
                         StudentList& students, QStringList* foreignTables = nullptr,
                         QStringList* unreadableTables = nullptr);
// Why a damaged file gives no student, and where its earlier state may be.
QString damagedFileText();

// What the damage check of a document file came to.
struct DamageReport {
    enum class Verdict {
        // Nothing is known: the file could not be opened, was another file than the one asked
        // for (replaced or written since), or the check was told to stop.
        NotChecked,
        Sound,
        // findings: SQLite's report; unreadableTables: the tables that cannot be read whole.
        Damaged,
        // The check met an SQLite failure that says nothing of damage (a read error, no
        // memory, a lock held too long): findings name it.
        CheckFailed,
    };
    Verdict verdict = Verdict::NotChecked;
    QStringList findings;
    QStringList unreadableTables;
};

// Runs SQLite's quick consistency check over a document file (at most maxFindings lines of its
// report) and, when it finds damage, reads every table to name those that cannot be read whole.
// With `expected`, only that version of the file is checked: the file opened must have that
// identity, and the file at the path still have it when the check ends. The file is opened
// without waiting and read through that descriptor, so what is not a regular file (a FIFO put
// in its place) is never waited on, and nothing put in its place later is read. When *stop turns
// true the check ends early. The test hook is asked at "check:open" once the file is open, before
// SQLite is given it, and at "check:read" before it is read; a non-zero answer there is taken as
// that SQLite result code.
DamageReport documentDamage(const QString& dbPath,
                            const std::optional<fileops::FileIdentity>& expected = std::nullopt,
                            int maxFindings = 3, const std::atomic<bool>* stop = nullptr);
// SQLite's comparison of two table names (ASCII letters without case).
bool sameTableName(const QString& a, const QString& b);
// Reads one column of the current row of a query (NULL gives the empty text).
bool bFunGetValue(ErrorStream& es, const sql::Query& row, const QString& column, QString& out);

} // namespace morv
