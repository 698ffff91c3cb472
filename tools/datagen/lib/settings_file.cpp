/*
 * Writes the installed settings database inside one transaction: the dir_files rows, the numeric
 * setting defaults and, through writeSettingsLists, the city, province and margin lists. Any
 * sql::SqlError thrown while writing is caught and turned into a message that starts with the
 * path.
 */
#include "datagen.h"

#include "store/installed_schemas.h"
#include "store/sqlite_db.h"

#include <utility>

namespace morv::datagen {
namespace {

// Defaults of the number settings.
const std::pair<const char*, int> kSettingDefaults[] = {
    {"strike_empty_fields", 1}, {"print_without_dots", 0},          {"word_wrap", 1},
    {"import_alert", 0},        {"create_school_data_template", 1},
};

} // namespace

bool writeSettingsFile(const QString& path, QString& error) {
    try {
        sql::Db db(path);
        sql::Transaction tx(db);
        schema::createTable(db, schema::kDirFiles);
        // One prepared statement is bound and executed once per row, with isDir stored as 1 or 0.
        sql::Stmt dir = db.prepare(QStringLiteral("INSERT INTO dir_files VALUES (?1, ?2)"));
        for (const DirFileRow& row : dirFileRows())
            dir.bind(1, row.value).bind(2, row.isDir ? 1 : 0).execDML();

        schema::createTable(db, schema::kSettings);
        sql::Stmt set =
            db.prepare(QStringLiteral("INSERT INTO settings (name, int_value) VALUES (?1, ?2)"));
        for (const auto& [name, value] : kSettingDefaults)
            set.bind(1, QString::fromLatin1(name)).bind(2, value).execDML();
        // The lists go into the same database and transaction, before the single commit.
        writeSettingsLists(db);
        tx.commit();
        return true;
    } catch (const sql::SqlError& e) {
        error = QStringLiteral("%1: %2 %3").arg(path, e.codeName(), e.message());
        return false;
    }
}

} // namespace morv::datagen
