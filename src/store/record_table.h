#pragma once
// Tables of CertDataRecord rows: three TEXT columns `id`, `comp_name` and `value`. The student
// tables of a document file (also as the old-export import writes them) and the school-data
// template tables all have this form.
#include "store/records.h"
#include "store/sqlite_db.h"

#include <functional>

namespace morv {

// Thrown by insertRecords when an insert reports that it wrote no row.
struct NoRowWritten {
    QString statement; // the insert with the record's values written in
    qsizetype index;   // the record's position in the list
};

// Creates the table; its name enters the statement quoted.
void createRecordTable(sql::Db& db, const QString& table);

// Inserts the records in list order through one statement and calls afterRow (may be empty)
// after each row written. Throws sql::SqlError, or NoRowWritten when an insert changes nothing.
void insertRecords(sql::Db& db, const QString& table, const CertDataList& records,
                   const std::function<void()>& afterRow);

} // namespace morv
