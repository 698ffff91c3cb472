#pragma once
// The tables of the SQLite files the program folder installs and the per-user folder keeps,
// each defined once: the data generator creates them from here, the store creates the ones it
// makes itself, and tests build files of the same form. A document's student tables and the
// school-data templates are record tables (store/record_table.h).
#include <QString>

namespace morv::sql {
class Db;
}

namespace morv::schema {

// A table by its name and its column list as the CREATE statement writes it.
struct Table {
    const char* name;
    const char* columns;
};

// The settings file "ustawienia.sqset": the per-user folder's folders and files to provide,
// the settings, the town and province lists of the student-data dialog and the print margin
// presets (three pages' rectangles, then paper and orientation).
inline constexpr Table kDirFiles{"dir_files", "(value TEXT, is_dir INTEGER)"};
inline constexpr Table kSettings{"settings", "(name TEXT, text_value TEXT, int_value INTEGER)"};
inline constexpr Table kCity{"city", "(name TEXT)"};
inline constexpr Table kProvince{"province", "(name TEXT)"};
inline constexpr Table kMargin{
    "margin", "(name TEXT, Page1X1 INTEGER, Page1Y1 INTEGER, Page1X2 INTEGER, Page1Y2 INTEGER, "
              "Page2X1 INTEGER, Page2Y1 INTEGER, Page2X2 INTEGER, Page2Y2 INTEGER, "
              "Page3X1 INTEGER, Page3Y1 INTEGER, Page3X2 INTEGER, Page3Y2 INTEGER, A4 INTEGER, "
              "Portrait INTEGER)"};

// The error log "logs.sqdb".
inline constexpr Table kErrorLog{"error", "(datetime TEXT, fun TEXT, info TEXT)"};

// The installer's update list "update.sqset": the files to copy over the per-user copies.
inline constexpr Table kUpdateList{"files", "(name TEXT)"};

// The calibration file "morv_kalibracja.sqset": one table per layout, all with these columns.
inline constexpr const char* kCalibColumns =
    "(name TEXT, x1 INTEGER, y1 INTEGER, x2 INTEGER, y2 INTEGER, font_name TEXT, "
    "font_size INTEGER, font_align INTEGER, font_style_bold INTEGER, font_style_italic INTEGER, "
    "font_style_underline INTEGER, font_style_strike INTEGER)";

// Creates the table; throws sql::SqlError, also when it exists already.
void createTable(sql::Db& db, const Table& table);
// Creates the table unless it exists; two connections may do so at once.
void createTableIfMissing(sql::Db& db, const Table& table);
// Creates a calibration table; its name enters the statement quoted.
void createCalibTable(sql::Db& db, const QString& name);

} // namespace morv::schema
