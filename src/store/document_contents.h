#pragma once
// What a file chosen as a document holds, as far as a save over it could lose it.
#include <QString>

namespace morv {

// Whether a save over the file at path could lose data: a regular file that is neither empty
// nor an SQLite database without tables. A file with tables (students or another program's),
// bytes that are no database and anything that cannot be opened and read (no right to, a FIFO,
// a device) all hold data; nothing at all and a folder hold none (a copy over those creates or
// fails, it loses nothing).
// The file is read as one from outside is: opened without waiting and read through that
// descriptor, without its journal, and none of its own SQL runs.
bool holdsData(const QString& path);

} // namespace morv
