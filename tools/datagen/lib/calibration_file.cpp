/*
 * Writes the built-in layouts' calibration rows into a SQLite file, with one table for each table
 * name a layout reports. All tables are filled inside one transaction, and the file is then
 * vacuumed. A layout set that failed to load, or any SqlError, is turned into an error text and a
 * false return.
 */
#include "datagen.h"

#include "layouts/layout_set.h"
#include "store/installed_schemas.h"
#include "store/sqlite_db.h"

namespace morv::datagen {

// Creates the table through the schema helper, then reuses one prepared insert for every row. The
// 12 placeholders follow the column order. An empty list leaves the table created but empty.
void writeCalibrationTable(sql::Db& db, const QString& table, const CalibList& rows) {
    schema::createCalibTable(db, table);
    sql::Stmt insert = db.prepare(
        QStringLiteral("INSERT INTO %1 VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)")
            .arg(sql::quoteIdentifier(table)));
    for (const CalibEntry& e : rows)
        insert.bind(1, e.name)
            .bind(2, e.x1)
            .bind(3, e.y1)
            .bind(4, e.x2)
            .bind(5, e.y2)
            .bind(6, e.font_name)
            .bind(7, e.font_size)
            .bind(8, e.font_align)
            .bind(9, e.font_style_bold)
            .bind(10, e.font_style_italic)
            .bind(11, e.font_style_underline)
            .bind(12, e.font_style_strike)
            .execDML();
}

// Only sql::SqlError is caught. Any other exception passes to the caller.
bool writeCalibrationFile(const QString& path, QString& error) {
    const layouts::LayoutSet& set = layouts::builtinLayouts();
    if (!set.ok()) {
        error = set.error();
        return false;
    }
    try {
        sql::Db db(path);
        {
            // The transaction sits in its own scope so that it has ended before VACUUM runs,
            // because SQLite refuses VACUUM inside an open transaction.
            sql::Transaction tx(db);
            // Tables in the order the calibration editor lists them: each layout, then its twin
            // and its columns.
            for (const layouts::Layout& layout : set.layouts())
                for (const QString& table : layout.tableNames())
                    writeCalibrationTable(db, table, layout.calibRowsFor(table));
            tx.commit();
        }
        // Rebuilt in one pass, the file's bytes depend on its contents alone.
        db.execDML(QStringLiteral("VACUUM"));
        return true;
    } catch (const sql::SqlError& e) {
        // The error reads "<path>: <code name> <message>".
        error = QStringLiteral("%1: %2 %3").arg(path, e.codeName(), e.message());
        return false;
    }
}

} // namespace morv::datagen
