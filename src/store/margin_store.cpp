/*
 * Reads, adds, deletes and restores margin presets in the `margin` table of a settings database,
 * each call opening its own connection and reporting any failure through es under the routine's
 * name as log name. One list of integer columns drives reading a row into a record, building the
 * insert statement and binding its values, so column names, fields and parameter numbers stay in
 * step. Each public call first checks that the file exists and stops before any database is opened
 * when it does not.
 */
#include "store/margin_store.h"

#include "platform/file_ops.h"
#include "store/sqlite_db.h"

#include <array>

namespace morv {
namespace {

// The integer columns in stored order, each with its field of the record.
struct IntColumn {
    const char* name;
    int MarginPreset::*field;
};

// The order here fixes the parameter numbers: name is ?1, Page1X1 ?2 and so on up to Portrait ?15.
const std::array<IntColumn, 14> kIntColumns = {{
    {"Page1X1", &MarginPreset::Page1X1},
    {"Page1Y1", &MarginPreset::Page1Y1},
    {"Page1X2", &MarginPreset::Page1X2},
    {"Page1Y2", &MarginPreset::Page1Y2},
    {"Page2X1", &MarginPreset::Page2X1},
    {"Page2Y1", &MarginPreset::Page2Y1},
    {"Page2X2", &MarginPreset::Page2X2},
    {"Page2Y2", &MarginPreset::Page2Y2},
    {"Page3X1", &MarginPreset::Page3X1},
    {"Page3Y1", &MarginPreset::Page3Y1},
    {"Page3X2", &MarginPreset::Page3X2},
    {"Page3Y2", &MarginPreset::Page3Y2},
    {"A4", &MarginPreset::A4},
    {"Portrait", &MarginPreset::Portrait},
}};

MarginPreset presetFromRow(const sql::Query& q) {
    MarginPreset p;
    // Reading cuts a stored name to kMaxName; the restore below copies names uncut.
    p.name = cutTo(q.getString(QStringLiteral("name")), MarginPreset::kMaxName);
    for (const IntColumn& c : kIntColumns)
        p.*c.field = q.getInt(QString::fromLatin1(c.name));
    return p;
}

// Builds "INSERT INTO margin (name, Page1X1, …, Portrait) VALUES (?1, ?2, …, ?15)": at i = 0 the
// column Page1X1 gets ?2, because ?1 is taken by name.
QString insertSql() {
    QString columns = QStringLiteral("name");
    QString params = QStringLiteral("?1");
    for (size_t i = 0; i < kIntColumns.size(); ++i) {
        columns += QStringLiteral(", ") + QString::fromLatin1(kIntColumns[i].name);
        params += QStringLiteral(", ?") + QString::number(i + 2);
    }
    return QStringLiteral("INSERT INTO margin (") + columns + QStringLiteral(") VALUES (") +
           params + QLatin1Char(')');
}

// Uses the same i + 2 numbering as insertSql, so the statement it returns must be the one bound
// here.
void bindPreset(sql::Stmt& st, const MarginPreset& p) {
    st.bind(1, p.name);
    for (size_t i = 0; i < kIntColumns.size(); ++i)
        st.bind(int(i + 2), p.*kIntColumns[i].field);
}

// Logs the message with the path on its own line, e.g. "Plik nie istnieje.\n<path>".
bool checkFile(ErrorStream& es, const QString& path, const QString& logName) {
    if (fileops::fileExists(path))
        return true;
    failLogged(es, QStringLiteral("Plik nie istnieje.\n") + path, logName);
    return false;
}

} // namespace

bool bFunMarginReadData(ErrorStream& es, const QString& settingsPath, MarginPresetList& list) {
    const QString logName = QStringLiteral("bFunMarginReadData()");
    if (!checkFile(es, settingsPath, logName))
        return false;
    // Cleared only after the existence check; the rows appended before an SqlError stay in the
    // list.
    list.clear();
    try {
        sql::Db db(settingsPath, sql::Db::Mode::ReadWrite);
        sql::Query q = db.execQuery(QStringLiteral("SELECT * FROM margin"));
        for (; !q.eof(); q.nextRow())
            list.append(presetFromRow(q));
        return true;
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("SqlException\n") + e.codeName(), logName);
        return false;
    }
}

bool bFunMarginWriteNewSettings(ErrorStream& es, const QString& settingsPath,
                                const MarginPreset& preset) {
    const QString logName = QStringLiteral("bFunMarginWriteNewSettings()");
    if (!checkFile(es, settingsPath, logName))
        return false;
    try {
        sql::Db db(settingsPath, sql::Db::Mode::ReadWrite);
        sql::Stmt st = db.prepare(insertSql());
        bindPreset(st, preset);
        // Zero changed rows means the row was not added, which is reported as a failure even
        // without an SqlError.
        if (st.execDML() == 0) {
            db.close();
            failLogged(es, QStringLiteral("Bład podczas próby dodania wpisu."), logName);
            return false;
        }
        return true;
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("Sql exception: ") + e.codeName(), logName);
        return false;
    }
}

bool bFunMarginDeleteSettings(ErrorStream& es, const QString& settingsPath, const QString& name) {
    const QString logName = QStringLiteral("bFunMarginDeleteSettings()");
    if (!checkFile(es, settingsPath, logName))
        return false;
    try {
        sql::Db db(settingsPath, sql::Db::Mode::ReadWrite);
        sql::Stmt st = db.prepare(QStringLiteral("DELETE FROM margin WHERE name = ?1"));
        st.bind(1, name);
        // Zero deleted rows means no preset had that name, reported as a failure.
        if (st.execDML() == 0) {
            db.close();
            failLogged(es, QStringLiteral("Błąd podczas próby skasowania ustawień ") + name,
                       logName);
            return false;
        }
        return true;
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("SqlException\n") + e.codeName(), logName);
        return false;
    }
}

bool bFunMarginRestoreOriginal(ErrorStream& es, const QString& installedPath,
                               const QString& userPath) {
    const QString logName = QStringLiteral("bFunMarginRestoreOriginal()");
    // The installed file is checked first; when it is missing, the user file is not checked or
    // named.
    if (!checkFile(es, installedPath, logName) || !checkFile(es, userPath, logName))
        return false;
    try {
        // The installed file lives in the read-only program folder.
        sql::Db installed(installedPath, sql::Db::Mode::ReadOnly);
        sql::Db user(userPath, sql::Db::Mode::ReadWrite);
        // The delete and every insert are committed together at tx.commit(), which is reached only
        // after every installed row has been read and inserted.
        sql::Transaction tx(user);
        user.execDML(QStringLiteral("DELETE FROM margin"));
        // One prepared statement serves every row, bound again for each.
        sql::Stmt insert = user.prepare(insertSql());
        sql::Query q = installed.execQuery(QStringLiteral("SELECT * FROM margin"));
        for (; !q.eof(); q.nextRow()) {
            MarginPreset p;
            p.name = q.getString(QStringLiteral("name")); // copied whole, never cut
            for (const IntColumn& c : kIntColumns)
                p.*c.field = q.getInt(QString::fromLatin1(c.name));
            bindPreset(insert, p);
            insert.execDML();
        }
        tx.commit();
        return true;
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("Sql exception: ") + e.codeName(), logName);
        return false;
    }
}

} // namespace morv
