#pragma once
// An SQLite file layer that reads a database through a descriptor already open, so that what
// SQLite reads is the file that was opened and checked, whatever stands under its name by then.
#include <QByteArray>

namespace morv::sql {

// The name of the file layer, to be given to sqlite3_open_v2 (registered on the first call),
// and the database name that stands for descriptor fd under it. The database is read-only and
// taken as unchanging: it is read without locks, journal or write-ahead log, as the copy made
// of it at opening was.
const char* descriptorVfs();
QByteArray descriptorDatabaseName(int fd);

} // namespace morv::sql
