/*
 * Loads and extends the pick lists of town and province names kept in two tables of the per-user
 * settings file. Each public function passes its table and its log name to loadList or addName.
 * Both first find the file through settingsFile, then open a read-write connection of their own
 * for that one call. Any SQL failure is written to es under the caller's log name and turns into
 * false.
 */
#include "store/place_lists.h"

#include "platform/file_ops.h"
#include "store/paths.h"
#include "store/sqlite_db.h"

namespace morv {
namespace {

// The per-user settings file, or empty after a failure written to es.
QString settingsFile(ErrorStream& es, const QString& logName) {
    // An empty path means the per-user folder could not be resolved, and that failure was already
    // written to es while resolving it, so nothing more is logged here.
    const QString path = strFunGetSettingsFilePath(es, false);
    if (path.isEmpty())
        return {};
    if (!fileops::fileExists(path)) {
        failLogged(es, QStringLiteral("Plik nie istnieje.\n") + path, logName);
        return {};
    }
    return path;
}

bool loadList(ErrorStream& es, const QString& table, const QString& logName,
              QStringList& pickList) {
    const QString path = settingsFile(es, logName);
    if (path.isEmpty())
        return false;
    try {
        sql::Db db(path, sql::Db::Mode::ReadWrite);
        // The table name is joined into the statement text as it stands; only the two constants
        // kCity and kProvince are ever passed in.
        sql::Query q = db.execQuery(QStringLiteral("SELECT name FROM ") + table +
                                    QStringLiteral(" ORDER BY name"));
        pickList.clear(); // only once the query has started
        for (; !q.eof(); q.nextRow())
            pickList.append(q.getString(QStringLiteral("name")));
        return true;
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("Sql exception: ") + e.codeName(), logName);
        return false;
    }
}

bool addName(ErrorStream& es, const QString& table, const QString& logName, const QString& name) {
    const QString path = settingsFile(es, logName);
    if (path.isEmpty())
        return false;
    try {
        sql::Db db(path, sql::Db::Mode::ReadWrite);
        // Setting name to itself changes no data, but its row count says whether a row already
        // holds exactly this name. A count above zero ends the call with no insert. For example, a
        // second add of "Kraków" matches the first row, gets 1 back and returns true.
        sql::Stmt update = db.prepare(QStringLiteral("UPDATE ") + table +
                                      QStringLiteral(" SET name = ?1 WHERE name = ?1"));
        update.bind(1, name);
        if (update.execDML() > 0)
            return true;
        sql::Stmt insert = db.prepare(QStringLiteral("INSERT INTO ") + table +
                                      QStringLiteral(" (name) VALUES (?1)"));
        insert.bind(1, name);
        insert.execDML();
        return true;
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("Sql exception: ") + e.codeName(), logName);
        return false;
    }
}

// These strings enter the statements unquoted, as the table names.
const QString kCity = QStringLiteral("city");
const QString kProvince = QStringLiteral("province");

} // namespace

bool bFunStudentDataLoadCityList(ErrorStream& es, QStringList& pickList) {
    return loadList(es, kCity, QStringLiteral("bFunStudentDataLoadCityList()"), pickList);
}

bool bFunStudentDataLoadProvinceList(ErrorStream& es, QStringList& pickList) {
    return loadList(es, kProvince, QStringLiteral("bFunStudentDataLoadProvinceList()"), pickList);
}

bool bFunStudentDataAddCity(ErrorStream& es, const QString& name) {
    return addName(es, kCity, QStringLiteral("bFunStudentDataAddCity()"), name);
}

bool bFunStudentDataAddProvince(ErrorStream& es, const QString& name) {
    return addName(es, kProvince, QStringLiteral("bFunStudentDataAddProvince()"), name);
}

} // namespace morv
