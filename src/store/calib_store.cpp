/*
 * Reads and writes the rows of calibration tables in an SQLite file, either through routines that
 * open a connection for one call or through CalibConnection, which keeps one connection and one
 * prepared UPDATE per table. A load selects every column, looks up each column's index by name at
 * the first row and turns each row into a CalibEntry with rowAt. An update binds the entry's
 * twelve values to the statement built by updateStatement and matches rows by name. Every failure
 * goes into the ErrorStream and is logged under the routine's name, so both ways give the same
 * texts.
 */
#include "store/calib_store.h"

#include "platform/file_ops.h"
#include "store/paths.h"
#include "store/sql_text.h"
#include "store/sqlite_db.h"

#include <array>

namespace morv {
namespace {

const QString kLoadLog = QStringLiteral("bFunCalibLoadData()");
const QString kUpdateLog = QStringLiteral("bFunSqlCalibUpdateValue()");

// The placeholders ?1 to ?12 are bound by position from updateValues, so the SET order here and
// that list's order must change together; the name, ?12, is only the row key and is never written.
QString updateStatement(const QString& table) {
    return QStringLiteral("UPDATE ") + sql::quoteIdentifier(table) +
           QStringLiteral(
               " SET x1 = ?1, y1 = ?2, x2 = ?3, y2 = ?4, font_name = ?5, font_size = ?6, "
               "font_align = ?7, font_style_bold = ?8, font_style_italic = ?9, "
               "font_style_underline = ?10, font_style_strike = ?11 WHERE name = ?12");
}

// Kept as one list so that the failure text in updateRow shows exactly the values that were bound.
QList<sql::SqlValue> updateValues(const CalibEntry& entry) {
    return {entry.x1,
            entry.y1,
            entry.x2,
            entry.y2,
            entry.font_name,
            entry.font_size,
            entry.font_align,
            entry.font_style_bold,
            entry.font_style_italic,
            entry.font_style_underline,
            entry.font_style_strike,
            entry.name};
}

// The columns in the order rowAt reads them.
const std::array<QString, 12> kColumns = {
    QStringLiteral("name"),
    QStringLiteral("x1"),
    QStringLiteral("x2"),
    QStringLiteral("y1"),
    QStringLiteral("y2"),
    QStringLiteral("font_name"),
    QStringLiteral("font_size"),
    QStringLiteral("font_align"),
    QStringLiteral("font_style_bold"),
    QStringLiteral("font_style_italic"),
    QStringLiteral("font_style_underline"),
    QStringLiteral("font_style_strike"),
};

// at[i] is the result index of kColumns[i], so the table's own column order does not matter; the
// font name goes through cutTo with CalibEntry::kMaxFontName before it is stored.
CalibEntry rowAt(const sql::Query& q, const std::array<int, 12>& at) {
    CalibEntry e;
    e.name = q.getString(at[0]);
    e.x1 = q.getInt(at[1]);
    e.x2 = q.getInt(at[2]);
    e.y1 = q.getInt(at[3]);
    e.y2 = q.getInt(at[4]);
    e.font_name = cutTo(q.getString(at[5]), CalibEntry::kMaxFontName);
    e.font_size = q.getInt(at[6]);
    e.font_align = q.getInt(at[7]);
    e.font_style_bold = q.getInt(at[8]);
    e.font_style_italic = q.getInt(at[9]);
    e.font_style_underline = q.getInt(at[10]);
    e.font_style_strike = q.getInt(at[11]);
    return e;
}

// Steps 2 to 4 of a load on an open connection; throws sql::SqlError.
bool loadRows(ErrorStream& es, sql::Db& db, const QString& table, CalibList& list) {
    // Checked before the list is cleared, so a missing table leaves the caller's list untouched.
    if (!db.tableExists(table)) {
        failLogged(es, QStringLiteral("Tablica nie istnieje: \n") + table, kLoadLog);
        return false;
    }
    // From here on, a throw while stepping leaves only the rows appended so far.
    list.clear();
    sql::Query q = db.execQuery(QStringLiteral("SELECT * FROM ") + sql::quoteIdentifier(table));
    // Looked up once, at the first row: a table without rows reads whatever its columns.
    std::array<int, 12> at{};
    bool found = false;
    for (; !q.eof(); q.nextRow()) {
        if (!found) {
            for (size_t i = 0; i < kColumns.size(); ++i)
                at[i] = q.fieldIndex(kColumns[i]);
            found = true;
        }
        list.append(rowAt(q, at));
    }
    return true;
}

// Steps 2 and 3 of an update through a prepared statement; throws sql::SqlError.
bool updateRow(ErrorStream& es, sql::Stmt& st, const QString& table, const CalibEntry& entry,
               int* changed = nullptr) {
    const QList<sql::SqlValue> values = updateValues(entry);
    sql::bindAll(st, values);
    const int rows = st.execDML();
    if (changed)
        *changed = rows;
    // Zero rows means that no row has the entry's name; two rows with the same name are both
    // written, and that counts as success.
    if (rows == 0) {
        failLogged(es,
                   QStringLiteral("Błąd aktualizacji wpisu kalibracji.\n\n") +
                       sql::withValues(updateStatement(table), values),
                   kUpdateLog);
        return false;
    }
    return true;
}

} // namespace

bool bFunCalibLoadData(ErrorStream& es, const QString& calibPath, const QString& table,
                       CalibList& list) {
    // Checked first because opening for writing would create a missing file.
    if (!fileops::fileExists(calibPath)) {
        failLogged(es, QStringLiteral("Plik nie istnieje: \n") + calibPath, kLoadLog);
        return false;
    }
    try {
        // The connection closes when the scope ends, so each call opens the file again and reads
        // its schema again.
        sql::Db db(calibPath, sql::Db::Mode::ReadWrite);
        return loadRows(es, db, table, list);
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("SQLite exception: \n") + e.codeName(), kLoadLog);
        return false;
    }
}

bool bFunSqlCalibUpdateValue(ErrorStream& es, const QString& calibPath, const QString& table,
                             const CalibEntry& entry) {
    if (!fileops::fileExists(calibPath)) {
        failLogged(es, QStringLiteral("Plik nie istnieje.\n") + calibPath, kUpdateLog);
        return false;
    }
    try {
        sql::Db db(calibPath, sql::Db::Mode::ReadWrite);
        // A table or column missing from the file makes the prepare throw, and that is reported by
        // SQLite's code name below.
        sql::Stmt st = db.prepare(updateStatement(table));
        return updateRow(es, st, table, entry);
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("SqlException\n") + e.codeName(), kUpdateLog);
        return false;
    }
}

bool bFunCalibLoadCertList(ErrorStream& es, QStringList& pickList) {
    pickList.clear();
    // An empty path returns false with the pick list already cleared.
    const QString path = strFunGetCalibFilePath(es, false);
    if (path.isEmpty())
        return false;
    // Opening would create a missing file, and an empty per-user calibration file would then
    // stand in for the installed one at every later start.
    if (!fileops::fileExists(path))
        return true;
    try {
        sql::Db db(path, sql::Db::Mode::ReadOnly);
        // Every table name in the file, including any that are not calibration tables.
        sql::Query q =
            db.execQuery(QStringLiteral("SELECT * FROM sqlite_master WHERE type='table'"));
        for (; !q.eof(); q.nextRow())
            pickList.append(q.getString(QStringLiteral("name")));
        return true;
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("Sql exception: ") + e.codeName(),
                   QStringLiteral("bFunCalibLoadCertList()"));
        return false;
    }
}

CalibConnection::CalibConnection() = default;
CalibConnection::~CalibConnection() {
    close();
}

bool CalibConnection::open(ErrorStream& es, const QString& calibPath, const QString& logName) {
    // Any earlier connection is closed first, so a failed open leaves the object closed with an
    // empty path.
    close();
    if (!fileops::fileExists(calibPath)) {
        failLogged(es, QStringLiteral("Plik nie istnieje: \n") + calibPath, logName);
        return false;
    }
    try {
        // m_path is set only after the connection exists, so isOpen and path agree.
        m_db = std::make_unique<sql::Db>(calibPath, sql::Db::Mode::ReadWrite);
        m_path = calibPath;
        return true;
    } catch (const sql::SqlError& e) {
        m_db.reset();
        failLogged(es, QStringLiteral("SQLite exception: \n") + e.codeName(), logName);
        return false;
    }
}

void CalibConnection::close() {
    m_updates.clear(); // the statements before their connection
    m_db.reset();
    m_path.clear();
}

bool CalibConnection::isOpen() const {
    return m_db != nullptr;
}

bool CalibConnection::load(ErrorStream& es, const QString& table, CalibList& list) {
    // When nothing is open, m_path is empty, because close and a failed open both clear it, and
    // the one-shot routine then fails its file check.
    if (!m_db)
        return bFunCalibLoadData(es, m_path, table, list);
    try {
        return loadRows(es, *m_db, table, list);
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("SQLite exception: \n") + e.codeName(), kLoadLog);
        return false;
    }
}

bool CalibConnection::update(ErrorStream& es, const QString& table, const CalibEntry& entry,
                             int* changed) {
    // Zeroed first, because neither the fallback nor a throw sets it.
    if (changed)
        *changed = 0;
    if (!m_db)
        return bFunSqlCalibUpdateValue(es, m_path, table, entry);
    try {
        // operator[] inserts an empty pointer for a new table; a failed prepare leaves that entry,
        // and the catch below removes it.
        std::shared_ptr<sql::Stmt>& st = m_updates[table];
        if (!st)
            st = std::make_shared<sql::Stmt>(*m_db, updateStatement(table));
        return updateRow(es, *st, table, entry, changed);
    } catch (const sql::SqlError& e) {
        m_updates.remove(table); // prepared again next time, against the schema then
        failLogged(es, QStringLiteral("SqlException\n") + e.codeName(), kUpdateLog);
        return false;
    }
}

} // namespace morv
