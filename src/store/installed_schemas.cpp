/*
 * Builds each CREATE statement from a fixed head, a table name and its column list, and runs it on
 * the given database.
 */
#include "store/installed_schemas.h"

#include "store/sqlite_db.h"

namespace morv::schema {
namespace {

void create(sql::Db& db, const char* head, const QString& name, const char* columns) {
    // For kCity, createTable runs "CREATE TABLE city (name TEXT)".
    db.execDML(QLatin1StringView(head) + name + QLatin1Char(' ') + QLatin1StringView(columns));
}

} // namespace

void createTable(sql::Db& db, const Table& table) {
    create(db, "CREATE TABLE ", QLatin1StringView(table.name), table.columns);
}

void createTableIfMissing(sql::Db& db, const Table& table) {
    create(db, "CREATE TABLE IF NOT EXISTS ", QLatin1StringView(table.name), table.columns);
}

void createCalibTable(sql::Db& db, const QString& name) {
    // Only this name goes through sql::quoteIdentifier; the schema tables' fixed names enter as
    // they stand.
    create(db, "CREATE TABLE ", sql::quoteIdentifier(name), kCalibColumns);
}

} // namespace morv::schema
