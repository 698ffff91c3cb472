#include "store/document_store.h"

#include "platform/file_ops.h"
#include "store/document_connection.h"
#include "store/earlier_names.h"
#include "store/outside_database.h"
#include "store/record_table.h"
#include "store/sqlite_db.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <optional>

namespace morv {
namespace {

const QString kSectionStudent = QStringLiteral("DANE UCZNIA");
const QString kSurnameControl = QStringLiteral("Nazwisko_DATA_EDIT");
const QString kFirstNameControl = QStringLiteral("Imie_DATA_EDIT");
const QString kColId = QStringLiteral("id");
const QString kColCompName = QStringLiteral("comp_name");
const QString kColValue = QStringLiteral("value");
const std::array<QString, 3> kStudentColumns = {kColId, kColCompName, kColValue};

QString missingFile(const QString& path) {
    return QStringLiteral("Plik nie istnieje: \n") + path;
}

// The first `value` of the student-data row of that control, or the empty text.
QString studentValue(sql::Stmt& st, const QString& control) {
    st.bind(1, kSectionStudent).bind(2, control);
    QString out;
    {
        sql::Query q = st.execQuery();
        if (!q.eof())
            out = q.getString(0);
    }
    st.reset();
    return out;
}

// The list entry of a student table read through its prepared two-column lookup.
StudentListEntry studentEntry(sql::Stmt& lookup, const QString& table) {
    const QString surname = studentValue(lookup, kSurnameControl);
    const QString firstName = studentValue(lookup, kFirstNameControl);
    return StudentListEntry{
        cutTo(surname + QLatin1Char(' ') + firstName, StudentListEntry::kMaxName), table};
}

sql::Stmt studentLookup(sql::Db& db, const QString& table) {
    return db.prepare(QStringLiteral("SELECT value FROM ") + sql::quoteIdentifier(table) +
                      QStringLiteral(" WHERE id = ?1 AND comp_name = ?2 LIMIT 1"));
}

// A table's columns by what reading them does. A computed (generated) column holds no value of
// its own: its expression, which came with the file, runs whenever the column is read, and a
// file from elsewhere can make it run for minutes on every row. This program never creates one.
// Names are as the table spells them; SQLite finds a column by its name without case.
struct TableColumns {
    QStringList plain;    // hold what was written into them
    QStringList stored;   // the plain ones and the computed ones whose values the rows keep
    QStringList computed; // of either kind
    QStringList computedOnRead;

    // The table's own spelling of that plain column; empty when it has none.
    QString plainNamed(const QString& name) const {
        for (const QString& column : plain)
            if (outside::sameName(column, name))
                return column;
        return {};
    }
    bool computes(const QString& name) const {
        return std::any_of(computed.begin(), computed.end(),
                           [&](const QString& c) { return outside::sameName(c, name); });
    }
};

TableColumns columnsOf(outside::SchemaReader& reader, const QString& table) {
    using Kind = outside::Column::Kind;
    TableColumns columns;
    for (const outside::Column& column : reader.columns(table)) {
        if (column.kind == Kind::Plain)
            columns.plain << column.name;
        if (column.kind == Kind::Plain || column.kind == Kind::ComputedStored)
            columns.stored << column.name;
        if (column.computed())
            columns.computed << column.name;
        if (column.kind == Kind::ComputedOnRead)
            columns.computedOnRead << column.name;
    }
    return columns;
}

// Whether one of the columns a student is read from is computed: reading the student would
// run the file's expression, so such a table is taken for a damaged one and never read.
bool computesStudentColumn(const TableColumns& columns) {
    return std::any_of(kStudentColumns.begin(), kStudentColumns.end(),
                       [&](const QString& c) { return columns.computes(c); });
}

// The named columns as a select list, or a constant when there are none (a row still counts).
QString selectList(const QStringList& columns) {
    QStringList quoted;
    for (const QString& column : columns)
        quoted << sql::quoteIdentifier(column);
    return quoted.isEmpty() ? QStringLiteral("NULL") : quoted.join(QStringLiteral(", "));
}

void failMissingTableListFile(ErrorStream& es, const QString& dbPath) {
    failLogged(es, QStringLiteral("Plik nie istnieje: \n:") + dbPath,
               QStringLiteral("bFunGetTableList"));
}

bool tableListFileExists(ErrorStream& es, const QString& dbPath) {
    if (fileops::fileExists(dbPath))
        return true;
    failMissingTableListFile(es, dbPath);
    return false;
}

// The tables of a damaged file that cannot be read whole: every row and stored column of each
// is read (its overflow pages too); a computed column is not, having nothing stored to read.
// A table of a module this SQLite lacks is not damaged.
QStringList tablesThatCannotBeRead(sql::Db& db, const std::function<bool()>& stopped) {
    QStringList unreadable;
    outside::SchemaReader columns(db);
    for (const QString& table : db.tableNames()) {
        if (stopped())
            break;
        try {
            sql::Query q = db.execQuery(QStringLiteral("SELECT ") +
                                        selectList(columnsOf(columns, table).stored) +
                                        QStringLiteral(" FROM ") + sql::quoteIdentifier(table));
            for (; !q.eof(); q.nextRow())
                for (int column = 0; column < q.numFields(); ++column)
                    q.getString(column);
        } catch (const sql::SqlError& e) {
            if (e.code() == SQLITE_CORRUPT || e.code() == SQLITE_NOTADB || e.code() == SQLITE_IOERR)
                unreadable << table;
            else if (e.code() != SQLITE_ERROR)
                throw;
        }
    }
    return unreadable;
}

bool isDamage(const sql::SqlError& e) {
    return e.code() == SQLITE_CORRUPT || e.code() == SQLITE_NOTADB;
}

// SQLite's quick consistency check of the file (at most maxFindings lines of its report) and,
// when it finds damage, the tables that cannot be read whole. Throws sql::SqlError for a
// failure that says nothing of damage.
DamageReport quickCheck(sql::Db& db, int maxFindings, const std::function<bool()>& stopped) {
    DamageReport report;
    try {
        sql::Query q = db.execQuery(QStringLiteral("PRAGMA quick_check(%1)").arg(maxFindings));
        for (; !q.eof(); q.nextRow())
            report.findings << q.getString(0);
    } catch (const sql::SqlError& e) {
        // Damage bad enough to stop the check is damage all the same.
        if (!isDamage(e))
            throw;
        report.findings = {QStringLiteral("SQL exception: ") + e.codeName()};
    }
    if (report.findings == QStringList{QStringLiteral("ok")}) {
        report.findings.clear();
        report.verdict = DamageReport::Verdict::Sound;
    } else {
        report.verdict = DamageReport::Verdict::Damaged;
        // Naming the damaged tables is what it can be: the verdict stands without it.
        try {
            report.unreadableTables = tablesThatCannotBeRead(db, stopped);
        } catch (const sql::SqlError&) {
        }
    }
    return report;
}

enum class ExistingTable { Refuse, Replace };

// Sets the rows of `source` whose section is none of `owned` aside in a temporary table of
// this connection; returns false when there is nothing to keep, and then creates no table:
// most students have no such rows, and their saves need not write one.
bool setUnownedRowsAside(sql::Db& db, const QString& source, const QStringList& owned) {
    // A table whose student columns are computed was never read as a student: nothing of it
    // is kept, and its expressions never run.
    {
        outside::SchemaReader columns(db);
        if (computesStudentColumn(columnsOf(columns, source)))
            return false;
    }
    QStringList marks;
    for (qsizetype i = 0; i < owned.size(); ++i)
        marks.append(QStringLiteral("?%1").arg(i + 1));
    QString where = QStringLiteral("id IS NULL");
    if (!owned.isEmpty())
        where +=
            QStringLiteral(" OR id NOT IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    const QString rows = QStringLiteral("SELECT id, comp_name, value FROM ") +
                         sql::quoteIdentifier(source) + QStringLiteral(" WHERE ") + where;
    const auto prepared = [&](const QString& statement) {
        sql::Stmt st = db.prepare(statement);
        for (qsizetype i = 0; i < owned.size(); ++i)
            st.bind(int(i + 1), owned[i]);
        return st;
    };
    if (prepared(rows + QStringLiteral(" LIMIT 1")).execQuery().eof())
        return false;
    prepared(QStringLiteral("CREATE TEMP TABLE morv_kept AS ") + rows).execDML();
    return true;
}

// The version of the file's schema, which every change of a table moves on (also one made by
// another connection).
qint64 schemaVersion(sql::Db& db) {
    sql::Query q = db.execQuery(QStringLiteral("PRAGMA schema_version"));
    return q.eof() ? -1 : q.getInt(0);
}

// What a save reads back, and the table count its connection keeps (none for a connection of
// its own).
struct ReadBack {
    SavedStudentEntry* entry = nullptr;
    std::optional<DocumentConnection::TableCount>* kept = nullptr;
};

// Read through the writing connection, whose schema is current: a new connection would parse
// the schema of every table of the file again. The file's tables are counted only when the
// connection keeps no count that still holds: `counted` is the count the save itself came to,
// true while the schema stands at `version` (no other connection has changed it since).
void readBackEntry(sql::Db& db, const QString& table, qsizetype counted, qint64 version,
                   const ReadBack& readBack) {
    SavedStudentEntry& out = *readBack.entry;
    try {
        const qint64 now = schemaVersion(db);
        out.tableCount = counted >= 0 && now == version ? counted : db.tableCount();
        if (readBack.kept)
            *readBack.kept = DocumentConnection::TableCount{out.tableCount, now};
        sql::Stmt lookup = studentLookup(db, table);
        out.entry = studentEntry(lookup, table);
    } catch (const sql::SqlError&) {
        out.tableCount = -1;
        if (readBack.kept)
            readBack.kept->reset();
    }
}

// Writes a student's table in one transaction on an open connection. Refuse: an existing
// table of that name is a failure and is never written into. Replace: the table (and
// oldTable, for a student whose PESEL changed) is dropped in the same transaction, so a
// failure leaves the file as it was. Throws sql::SqlError and NoRowWritten.
bool writeStudentTableOn(ErrorStream& es, sql::Db& db, const QString& table,
                         const CertDataList& records, const ProgressCallback& progress,
                         ExistingTable existing, const QString& oldTable, const QString& logName,
                         const std::optional<QStringList>& ownedSections,
                         const ReadBack& readBack) {
    if (existing == ExistingTable::Refuse && db.tableExists(table)) {
        failLogged(es, QStringLiteral("Tablica już istnieje: ") + table, logName);
        return false;
    }
    sql::Transaction tx(db);
    // The count kept from the last save, while no other change of the schema came between,
    // and the tables this save drops and creates.
    std::optional<qsizetype> keptTables;
    if (readBack.entry && readBack.kept && *readBack.kept &&
        (*readBack.kept)->schemaVersion == schemaVersion(db))
        keptTables = (*readBack.kept)->tables;
    qsizetype tablesAdded = 0;
    bool keptRows = false;
    if (existing == ExistingTable::Replace && ownedSections) {
        // The student's stored rows are in the table being replaced, or in the old one
        // when the PESEL changed.
        const QString source = !oldTable.isEmpty() && db.tableExists(oldTable) ? oldTable : table;
        if (db.tableExists(source))
            keptRows = setUnownedRowsAside(db, source, *ownedSections);
    }
    if (existing == ExistingTable::Replace) {
        // Only a table the existence test found is dropped, so the drop can never reach
        // another student's table.
        if (db.tableExists(table)) {
            db.execDML(QStringLiteral("DROP TABLE ") + sql::quoteIdentifier(table));
            --tablesAdded;
        }
        if (!oldTable.isEmpty() && !sameTableName(oldTable, table) && db.tableExists(oldTable)) {
            db.execDML(QStringLiteral("DROP TABLE ") + sql::quoteIdentifier(oldTable));
            --tablesAdded;
        }
    }
    createRecordTable(db, table);
    ++tablesAdded;
    insertRecords(db, table, records, progress);
    if (keptRows) {
        db.execDML(QStringLiteral("INSERT INTO ") + sql::quoteIdentifier(table) +
                   QStringLiteral(" SELECT id, comp_name, value FROM temp.morv_kept"));
        // A connection kept open must not carry the rows set aside into the next save.
        db.execDML(QStringLiteral("DROP TABLE temp.morv_kept"));
    }
    // The schema's version with this save's changes: the count holds while it stays so.
    const qint64 version = keptTables ? schemaVersion(db) : -1;
    tx.commit();
    if (readBack.entry)
        readBackEntry(db, table, keptTables ? *keptTables + tablesAdded : -1, version, readBack);
    return true;
}

// The write with the store's failure texts. `connect` gives the connection to write through
// (nullptr: the file is missing) and `drop` is told when the connection met an SQLite failure.
bool writeStudentTable(ErrorStream& es, const QString& dbPath, const QString& table,
                       const CertDataList& records, const ProgressCallback& progress,
                       ExistingTable existing, const QString& oldTable, const QString& logName,
                       const std::function<sql::Db*()>& connect, const std::function<void()>& drop,
                       const std::optional<QStringList>& ownedSections = std::nullopt,
                       const ReadBack& readBack = {}) {
    if (!fileops::fileExists(dbPath)) {
        failLogged(es, missingFile(dbPath), logName);
        return false;
    }
    try {
        sql::Db* db = connect();
        if (!db) {
            failLogged(es, missingFile(dbPath), logName);
            return false;
        }
        return writeStudentTableOn(es, *db, table, records, progress, existing, oldTable, logName,
                                   ownedSections, readBack);
    } catch (const NoRowWritten& e) {
        failQuiet(es, QStringLiteral("Błąd dodania wpisu do bazy:\n") + e.statement);
    } catch (const sql::SqlError& e) {
        failQuiet(es, QStringLiteral("SQLite exception: ") + e.codeName());
    }
    drop();
    return false;
}

// Reads every row of the table into records; the columns are looked up once, and a column
// the table lacks is reported once (on the first row), not once per row. Only the three
// columns are read, and a computed one counts as lacking: the others a file brings along,
// and any computed one, would run the file's own expressions at the read.
bool loadCertDataOn(ErrorStream& es, sql::Db& db, const QString& table, CertDataList& records,
                    const CertDataList& names) {
    if (!db.tableExists(table)) {
        failLogged(es, QStringLiteral("Tablica nie istnieje: \n") + table,
                   QStringLiteral("bFunLoadCertData"));
        return false;
    }
    // The three columns as the table spells them (SQLite finds "ID" for id), in their order.
    QStringList readable;
    QList<int> at;
    {
        outside::SchemaReader reader(db);
        const TableColumns columns = columnsOf(reader, table);
        for (const QString& column : kStudentColumns) {
            const QString spelled = columns.plainNamed(column);
            at << (spelled.isEmpty() ? -1 : int(readable.size()));
            if (!spelled.isEmpty())
                readable << spelled;
        }
    }
    sql::Query q = db.execQuery(QStringLiteral("SELECT ") + selectList(readable) +
                                QStringLiteral(" FROM ") + sql::quoteIdentifier(table));
    const int id = at[0];
    const int name = at[1];
    const int value = at[2];
    const auto read = [&](int index, const QString& columnName, bool first, QString& out) {
        if (index >= 0)
            out = q.getString(index);
        else if (first)
            bFunGetValue(es, q, columnName, out);
    };
    EarlierNames earlier(names);
    bool first = true;
    for (; !q.eof(); q.nextRow()) {
        CertDataRecord r;
        if (const CertDataRecord* same = earlier.match(q, id, name)) {
            r.id = same->id;
            r.comp_name = same->comp_name;
        } else {
            read(id, kColId, first, r.id);
            read(name, kColCompName, first, r.comp_name);
        }
        read(value, kColValue, first, r.value);
        r.value = cutTo(r.value, CertDataRecord::kMaxValue);
        records.append(std::move(r));
        first = false;
    }
    return true;
}

bool loadCertData(ErrorStream& es, const QString& dbPath, const QString& table,
                  CertDataList& records, const std::function<sql::Db*()>& connect,
                  const std::function<void()>& drop, const CertDataList& names = {}) {
    if (!fileops::fileExists(dbPath)) {
        failLogged(es, missingFile(dbPath), QStringLiteral("bFunLoadCertData"));
        return false;
    }
    try {
        sql::Db* db = connect();
        if (!db) {
            failLogged(es, missingFile(dbPath), QStringLiteral("bFunLoadCertData"));
            return false;
        }
        return loadCertDataOn(es, *db, table, records, names);
    } catch (const sql::SqlError& e) {
        drop();
        failLogged(es, QStringLiteral("SQL exception: \n") + e.codeName(),
                   QStringLiteral("bFunLoadCertData()"));
        return false;
    }
}

// A connection of its own for one call, closed when the call returns.
struct OwnConnection {
    explicit OwnConnection(const QString& path) : path(path) {}
    sql::Db* operator()() {
        db = outside::open(path, outside::Access::Write);
        return &db;
    }
    QString path;
    sql::Db db;
};

} // namespace

bool sameTableName(const QString& a, const QString& b) {
    return outside::sameName(a, b);
}

int iFunCheckIsStudentExists(ErrorStream& es, const QString& dbPath, const QString& table,
                             bool createFile) {
    const QString logName = QStringLiteral("iFunCheckIsStudentExists");
    try {
        if (!fileops::fileExists(dbPath) && createFile) {
            sql::Db create(dbPath, sql::Db::Mode::OpenOrCreate);
        }
        if (!fileops::fileExists(dbPath)) {
            failLogged(es, missingFile(dbPath), logName);
            return -1;
        }
        // Read-write, as every connection to the working copy: a journal a failed save left
        // beside it is played back, where a read-only connection would refuse to read it.
        sql::Db db = outside::open(dbPath, outside::Access::Write);
        return db.tableExists(table) ? 1 : 0;
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("SQLite exception: \n") + e.codeName(), logName);
        return -1;
    }
}

bool bFunSaveCertData(ErrorStream& es, const QString& dbPath, const QString& table,
                      const CertDataList& records, const ProgressCallback& progress) {
    OwnConnection own(dbPath);
    return writeStudentTable(es, dbPath, table, records, progress, ExistingTable::Refuse, {},
                             QStringLiteral("bFunSaveCertData()"), std::ref(own), [] {});
}

bool replaceCertData(ErrorStream& es, const QString& dbPath, const QString& table,
                     const CertDataList& records, const ProgressCallback& progress,
                     const QString& oldTable, const std::optional<QStringList>& ownedSections,
                     SavedStudentEntry* readBack) {
    OwnConnection own(dbPath);
    return writeStudentTable(
        es, dbPath, table, records, progress, ExistingTable::Replace, oldTable,
        QStringLiteral("replaceCertData()"), std::ref(own), [] {}, ownedSections,
        ReadBack{readBack, nullptr});
}

bool replaceCertData(ErrorStream& es, DocumentConnection& connection, const QString& dbPath,
                     const QString& table, const CertDataList& records,
                     const ProgressCallback& progress, const QString& oldTable,
                     const std::optional<QStringList>& ownedSections, SavedStudentEntry* readBack) {
    return writeStudentTable(
        es, dbPath, table, records, progress, ExistingTable::Replace, oldTable,
        QStringLiteral("replaceCertData()"), [&] { return connection.use(dbPath); },
        [&] { connection.close(); }, ownedSections,
        ReadBack{readBack, &connection.keptTableCount()});
}

bool bFunLoadCertData(ErrorStream& es, const QString& dbPath, const QString& table,
                      CertDataList& records) {
    OwnConnection own(dbPath);
    return loadCertData(es, dbPath, table, records, std::ref(own), [] {});
}

bool bFunLoadCertData(ErrorStream& es, DocumentConnection& connection, const QString& dbPath,
                      const QString& table, CertDataList& records, const CertDataList& names) {
    return loadCertData(
        es, dbPath, table, records, [&] { return connection.use(dbPath); },
        [&] { connection.close(); }, names);
}

bool bFunDeleteTable(ErrorStream& es, const QString& dbPath, const QString& table) {
    if (!fileops::fileExists(dbPath)) {
        failLogged(es, missingFile(dbPath), QStringLiteral("bFunDeleteTable"));
        return false;
    }
    try {
        sql::Db db = outside::open(dbPath, outside::Access::Write);
        if (db.tableExists(table))
            db.execDML(QStringLiteral("DROP TABLE ") + sql::quoteIdentifier(table));
        return true;
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("SQL exception: \n") + e.codeName(),
                   QStringLiteral("bFunDeleteTable()"));
        return false;
    }
}

bool bFunGetTableList(ErrorStream& es, const QString& dbPath, QStringList& names) {
    if (!tableListFileExists(es, dbPath))
        return false;
    try {
        // Read-write, for a journal as above.
        sql::Db db = outside::open(dbPath, outside::Access::Write);
        names += db.tableNames();
        return true;
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("SQL exception: \n") + e.codeName(),
                   QStringLiteral("bFunGetTableList"));
        return false;
    }
}

namespace {

// The student list read through the connection `connect` gives (nullptr: the file is missing);
// `drop` is told when the read failed or met damage, so that no read is left under way on it.
bool readStudentsList(ErrorStream& es, const QString& dbPath,
                      const std::function<sql::Db*()>& connect, const std::function<void()>& drop,
                      StudentList& students, QStringList* foreignTables,
                      QStringList* unreadableTables) {
    const QString logName = QStringLiteral("bFunGetStudentsList");
    // The student list is built on the table-name list and fails as that does on a missing file.
    if (!tableListFileExists(es, dbPath))
        return false;
    try {
        sql::Db* connected = connect();
        if (!connected) {
            failMissingTableListFile(es, dbPath);
            return false;
        }
        sql::Db& db = *connected;
        // One read for the whole list: two queries per student, each taking and dropping the
        // file lock on its own, made the list of a large document slow. Closing the
        // connection ends the read on every path.
        db.execDML(QStringLiteral("BEGIN"));
        const QStringList tables = db.tableNames();
        outside::SchemaReader columns(db);
        bool damaged = false;
        for (const QString& table : tables) {
            std::optional<sql::Stmt> prepared;
            try {
                if (computesStudentColumn(columnsOf(columns, table))) {
                    // Its student cannot be read without running the file's expressions: the
                    // table is named as a damaged one, and left as it is.
                    if (QStringList* named = unreadableTables ? unreadableTables : foreignTables)
                        named->append(table);
                    continue;
                }
                prepared.emplace(studentLookup(db, table));
            } catch (const sql::SqlError& e) {
                // A table without the three columns (or of a module this SQLite lacks) holds
                // no student. Anything worse than that fails the list.
                if (e.code() != SQLITE_ERROR)
                    throw;
                if (foreignTables)
                    foreignTables->append(table);
                continue;
            }
            try {
                students.append(studentEntry(*prepared, table));
            } catch (const sql::SqlError& e) {
                // A damaged table must not hide the students whose tables still read.
                if (e.code() != SQLITE_CORRUPT || !unreadableTables)
                    throw;
                unreadableTables->append(table);
                damaged = true;
            }
        }
        // After a damaged page SQLite refuses to commit even a read: closing ends it then.
        if (damaged)
            drop();
        else
            db.execDML(QStringLiteral("COMMIT"));
        return true;
    } catch (const sql::SqlError& e) {
        drop();
        QString text = QStringLiteral("SQL exception: \n") + e.codeName();
        if (e.code() == SQLITE_NOTADB)
            text += QStringLiteral("\nPlik nie jest bazą danych SQLite, więc nie jest plikiem "
                                   "świadectw.");
        else if (e.code() == SQLITE_TOOBIG)
            text += QStringLiteral("\nPlik zawiera wartość dłuższą niż %1 MB, jakiej plik "
                                   "świadectw nigdy nie zawiera, więc nie jest plikiem świadectw.")
                        .arg(sql::kMaxValueBytes / (1024 * 1024));
        else if (e.code() == SQLITE_CORRUPT)
            text += QLatin1Char('\n') + damagedFileText();
        failLogged(es, text, logName);
        return false;
    }
}

} // namespace

bool bFunGetStudentsList(ErrorStream& es, const QString& dbPath, StudentList& students,
                         QStringList* foreignTables, QStringList* unreadableTables) {
    OwnConnection own(dbPath);
    return readStudentsList(
        es, dbPath, [&] { return own(); }, [&] { own.db.close(); }, students, foreignTables,
        unreadableTables);
}

bool bFunGetStudentsList(ErrorStream& es, DocumentConnection& connection, const QString& dbPath,
                         StudentList& students, QStringList* foreignTables,
                         QStringList* unreadableTables) {
    return readStudentsList(
        es, dbPath, [&] { return connection.use(dbPath); }, [&] { connection.close(); }, students,
        foreignTables, unreadableTables);
}

QString damagedFileText() {
    return QStringLiteral("Plik jest uszkodzony i nie można z niego odczytać danych uczniów. Jego "
                          "wcześniejszy stan może być zachowany w kopii zapasowej: Plik → Otwórz "
                          "plik kopii zapasowej.");
}

bool bFunGetValue(ErrorStream& es, const sql::Query& row, const QString& column, QString& out) {
    try {
        out = row.getString(column);
        return true;
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("SQL exception: \n") + e.codeName(),
                   QStringLiteral("bFunGetValue"));
        return false;
    }
}

DamageReport documentDamage(const QString& dbPath,
                            const std::optional<fileops::FileIdentity>& expected, int maxFindings,
                            const std::atomic<bool>* stop) {
    using Verdict = DamageReport::Verdict;
    const auto stopped = [stop] { return stop && stop->load(); };
    // Another program may replace or write the file while it is checked: what was read then
    // belongs to no one version of it, and says nothing of the document that was opened.
    const auto sameFile = [&] { return !expected || fileops::fileIdentity(dbPath) == expected; };
    const auto hook = [&](const char* step) {
        if (const int rc = fileops::checkFault(step, dbPath))
            throw sql::SqlError(rc, QString::fromLatin1(step));
    };
    DamageReport report;
    try {
        // Opened without waiting and judged on the descriptor, through which SQLite then reads
        // it: a FIFO put in the file's place would hold an open by name (and with it the next
        // open of a document and the end of the program) until some program wrote into it.
        fileops::FileReader file;
        if (file.open(dbPath, std::numeric_limits<qint64>::max()) != 0 ||
            (expected && file.identity() != *expected))
            return report;
        hook("check:open");
        sql::Db db;
        db.openDescriptor(file.descriptor());
        // The check runs on a thread of its own and ends when told to; without a stop flag
        // its statements are bounded as every other statement on a file from outside.
        if (!stop)
            outside::boundWork(db);
        else
            sqlite3_progress_handler(
                db.handle(), 1000,
                [](void* flag) {
                    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
                },
                const_cast<std::atomic<bool>*>(stop));
        hook("check:read");
        // SQLite's check computes such columns and constraints for every row, running
        // expressions that came with the file, for minutes if they were made to, while a save
        // waits for the verdict.
        // A schema the gate cannot read is not judged, and no check runs on it: the failure
        // is the verdict.
        const QStringList computing = outside::tablesRunningExpressions(db);
        if (!computing.isEmpty()) {
            report.findings = {QStringLiteral("Tabele z kolumnami obliczanymi lub ograniczeniami, "
                                              "jakich program nie tworzy: ") +
                               computing.join(QStringLiteral(", "))};
            report.verdict = Verdict::CheckFailed;
        } else {
            report = quickCheck(db, maxFindings, stopped);
        }
    } catch (const sql::SqlError& e) {
        report.findings = {QStringLiteral("SQL exception: ") + e.codeName()};
        // A file that cannot be opened (gone, or replaced by one that cannot be read) is not
        // damaged; any other failure says that the check could not be made.
        report.verdict = e.code() == SQLITE_CANTOPEN ? Verdict::NotChecked
                         : isDamage(e)               ? Verdict::Damaged
                                                     : Verdict::CheckFailed;
    }
    if (stopped() || !sameFile())
        return {};
    return report;
}

} // namespace morv
