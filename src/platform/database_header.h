#pragma once
// What SQLite's 100-byte file header says of a file before SQLite is given it: whether SQLite
// would take the file for a database at all, and whether the file is far larger than the
// database its header describes (then the rest is no part of any database, and copying it
// only costs time and disk).
#include <QByteArrayView>

namespace morv::fileops {

inline constexpr qsizetype kDatabaseHeaderBytes = 100;

// The largest file taken as a database whose header gives no valid size. SQLite has written a
// valid size at every commit since 3.7.0 (2010), so only a file of an older SQLite, or one made
// by hand, has none; SQLite then takes the database to be as large as the file, and nothing in
// the file bounds it. 4 GiB is more than twice a document of 5,000 students with every
// document filled in (about 1.6 GB), the largest a school makes.
inline constexpr qint64 kMaxUnsizedDatabaseBytes = qint64(4) << 30;

// 0 when a file of fileSize bytes that starts with `header` (its first bytes, at most
// kDatabaseHeaderBytes of them) can be an SQLite database: an empty file, or a header that
// SQLite accepts and a size at most twice what the header gives. kNotDatabase when SQLite would
// refuse the header; kDatabaseTooLarge when the file is more than twice as large as its header
// says, or, for a header that gives no valid size (no page count, or one written by another
// change than the file's last), larger than kMaxUnsizedDatabaseBytes.
int databaseHeaderRefusal(QByteArrayView header, qint64 fileSize);

} // namespace morv::fileops
