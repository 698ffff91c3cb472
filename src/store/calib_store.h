#pragma once
// The calibration file "morv_kalibracja.sqset": one table per document layout, one row per
// drawn object (box in page pixels, font, alignment, style flags).
#include "store/error_stream.h"
#include "store/records.h"

#include <QStringList>

namespace morv {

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

} // namespace morv
