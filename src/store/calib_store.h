#pragma once
// The calibration file "morv_kalibracja.sqset": one table per document layout, one row per
// drawn object (box in page pixels, font, alignment, style flags).
#include "store/error_stream.h"
#include "store/records.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace morv {

namespace sql {
class Db;
class Stmt;
} // namespace sql

// Replaces the list's contents with the table's rows in stored order. A missing file or
// table leaves the list as it was; a failure while reading keeps the rows read so far.
bool bFunCalibLoadData(ErrorStream& es, const QString& calibPath, const QString& table,
                       CalibList& list);

// Writes the entry's box, font and style into every row of the table with the entry's name;
// fails when no row has it.
bool bFunSqlCalibUpdateValue(ErrorStream& es, const QString& calibPath, const QString& table,
                             const CalibEntry& entry);

// Replaces the pick list with the names of the tables of the per-user calibration file.
// A missing file gives an empty list and is never created.
bool bFunCalibLoadCertList(ErrorStream& es, QStringList& pickList);

// One connection to a calibration file that serves many reads and writes, with the same
// results and failure texts as the two routines above: the calibration editor writes a row at
// every arrow key, and a connection opened for each would read the file's schema every time.
class CalibConnection {
public:
    CalibConnection();
    ~CalibConnection();
    CalibConnection(const CalibConnection&) = delete;
    CalibConnection& operator=(const CalibConnection&) = delete;

    // Opens an existing file for reading and writing; false (the reason in the stream, logged
    // under logName) when it is missing or cannot be opened.
    bool open(ErrorStream& es, const QString& calibPath, const QString& logName);
    void close();
    bool isOpen() const;
    const QString& path() const { return m_path; }

    bool load(ErrorStream& es, const QString& table, CalibList& list);
    // changed, when given, receives how many rows the update changed.
    bool update(ErrorStream& es, const QString& table, const CalibEntry& entry,
                int* changed = nullptr);

private:
    QString m_path;
    std::unique_ptr<sql::Db> m_db;
    // The update of each table, prepared once.
    QHash<QString, std::shared_ptr<sql::Stmt>> m_updates;
};

} // namespace morv
