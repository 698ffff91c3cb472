#pragma once
// What a file must be before it may replace the user's calibration: a file that is no
// calibration would make every preview and print fail, and the user's tuned calibration would be
// gone.
#include <QString>
#include <QStringList>

namespace morv {

// The largest calibration file taken; the installed one is under one megabyte.
inline constexpr qint64 kMaxCalibFileBytes = 16 * 1024 * 1024;

// Why the file at path cannot serve as the calibration file, in Polish for the user; empty
// when it can: a regular file of at most kMaxCalibFileBytes that SQLite's quick check finds
// sound, holding tables (and their indexes) only, among them every one of requiredTables with
// every calibration column. The file is only read, and never opened by SQLite unless it is a
// regular file (a FIFO would block the open for good).
QString calibFileRefusal(const QString& path, const QStringList& requiredTables);

// Where an import keeps the calibration it replaced, beside it in the per-user folder, so that
// importing that file undoes a wrong import.
QString calibKeptBeforeImportPath(const QString& calibPath);

} // namespace morv
