/*
 * Reads and writes one named setting at a time in the settings table of the per-user settings
 * file. A value is a variant of text or number, and the alternative it holds picks the column:
 * text_value for text, int_value for a number. The public overloads only wrap their argument in
 * that variant and unwrap the result. Each call finds the file, refuses a missing one, and opens a
 * read-write connection of its own for its statements.
 */
#include "store/settings_store.h"

#include "platform/file_ops.h"
#include "store/paths.h"
#include "store/sqlite_db.h"

#include <variant>

namespace morv {
namespace {

using Value = std::variant<QString, int>;

QString columnOf(const Value& v) {
    return std::holds_alternative<QString>(v) ? QStringLiteral("text_value")
                                              : QStringLiteral("int_value");
}

void bindValue(sql::Stmt& st, int index, const Value& v) {
    if (const auto* text = std::get_if<QString>(&v))
        st.bind(index, *text);
    else
        st.bind(index, std::get<int>(v));
}

bool writeValue(ErrorStream& es, const QString& key, const Value& value) {
    const QString path = strFunGetSettingsFilePath(es, false);
    if (path.isEmpty())
        return false;
    if (!fileops::fileExists(path)) {
        failLogged(es, QStringLiteral("Plik nie istnieje.\n\n") + path,
                   QStringLiteral("bFunSqlSettingWriteValue()"));
        return false;
    }
    try {
        sql::Db db(path, sql::Db::Mode::ReadWrite);
        const QString column = columnOf(value);
        // The update runs first and the insert only when no row matched, so every row of the key
        // gets the value. For example, writing 1 under word_wrap with no such row: the update
        // changes 0 rows, and the insert adds a row holding only name and int_value.
        sql::Stmt update = db.prepare(QStringLiteral("UPDATE settings SET ") + column +
                                      QStringLiteral(" = ?1 WHERE name = ?2"));
        bindValue(update, 1, value);
        update.bind(2, key);
        if (update.execDML() > 0)
            return true;
        sql::Stmt insert = db.prepare(QStringLiteral("INSERT INTO settings (name, ") + column +
                                      QStringLiteral(") VALUES (?1, ?2)"));
        insert.bind(1, key);
        bindValue(insert, 2, value);
        // A zero count here returns false without writing anything to es.
        return insert.execDML() > 0;
    } catch (const sql::SqlError& e) {
        failQuiet(es, QStringLiteral("SQLite exception: ") + e.codeName());
        return false;
    }
}

bool readValue(ErrorStream& es, const QString& key, Value& value) {
    const QString logName = QStringLiteral("bFunSqlGetSettingsValue()");
    const QString path = strFunGetSettingsFilePath(es, false);
    if (path.isEmpty())
        return false;
    if (!fileops::fileExists(path)) {
        failLogged(es, QStringLiteral("Plik nie istnieje:\n") + path, logName);
        return false;
    }
    try {
        sql::Db db(path, sql::Db::Mode::ReadWrite);
        // Every column is selected, but only the one chosen by the variant is read, and only from
        // the first row found.
        sql::Stmt st = db.prepare(QStringLiteral("SELECT * FROM settings WHERE name = ?1"));
        st.bind(1, key);
        sql::Query q = st.execQuery();
        const QString column = columnOf(value);
        // The variant's alternative decides both the column and the type read. A key with no row
        // still succeeds, giving "" or 0.
        if (std::holds_alternative<QString>(value))
            value = q.eof() ? QString() : q.getString(column);
        else
            value = q.eof() ? 0 : q.getInt(column);
        return true;
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("SqlException:\n\n") + e.codeName(), logName);
        return false;
    }
}

} // namespace

bool bFunSqlSettingWriteValue(ErrorStream& es, const QString& key, const QString& value) {
    return writeValue(es, key, Value(value));
}

bool bFunSqlSettingWriteValue(ErrorStream& es, const QString& key, int value) {
    return writeValue(es, key, Value(value));
}

bool bFunSqlGetSettingsValue(ErrorStream& es, const QString& key, QString& value) {
    // Starting with an empty QString makes readValue use text_value; value is assigned only after
    // success, so a failed read leaves it as it was.
    Value v{QString()};
    if (!readValue(es, key, v))
        return false;
    value = std::get<QString>(v);
    return true;
}

bool bFunSqlGetSettingsValue(ErrorStream& es, const QString& key, int& value) {
    Value v{0};
    if (!readValue(es, key, v))
        return false;
    value = std::get<int>(v);
    return true;
}

} // namespace morv
