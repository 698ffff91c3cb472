#pragma once
// What SQLite's 100-byte file header says of a file before SQLite is given it: whether SQLite
// would take the file for a database at all, and whether the file is far larger than the
// database its header describes (then the rest is no part of any database, and copying it
// only costs time and disk).
#include <QByteArrayView>

namespace morv::fileops {

inline constexpr qsizetype kDatabaseHeaderBytes = 100;

// 0 when a file of fileSize bytes that starts with `header` (its first bytes, at most
// kDatabaseHeaderBytes of them) can be an SQLite database: an empty file, or a header that
// SQLite accepts and a size at most twice what the header gives. kNotDatabase when SQLite would
// refuse the header; kDatabaseTooLarge when the file is more than twice as large as its header
// says. A header that gives no valid size (written by an SQLite older than 3.7.0, which did not
// keep it) is taken at the file's size, as SQLite takes it.
int databaseHeaderRefusal(QByteArrayView header, qint64 fileSize);

} // namespace morv::fileops
