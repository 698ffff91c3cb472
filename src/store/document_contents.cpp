#include "store/document_contents.h"

#include "platform/file_ops.h"
#include "store/sqlite_db.h"

#include <cerrno>
#include <limits>

namespace morv {

bool holdsData(const QString& path) {
    fileops::FileReader file;
    // What cannot be opened cannot be judged (no right to read it, another user's file, a FIFO or
    // a device, which the copy would replace): it is taken to hold data. Only nothing at all,
    // or a folder, which no copy replaces, holds none.
    if (const int rc = file.open(path, std::numeric_limits<qint64>::max()))
        return rc != ENOENT && rc != ENOTDIR && rc != EISDIR;
    if (file.identity().size == 0)
        return false;
    try {
        sql::Db db;
        db.openDescriptor(file.descriptor());
        return db.tableCount() > 0;
    } catch (const sql::SqlError&) {
        // Bytes that are no database, or a database whose schema cannot be read.
        return true;
    }
}

} // namespace morv
