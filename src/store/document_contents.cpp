#include "store/document_contents.h"

#include "platform/file_ops.h"
#include "store/sqlite_db.h"

#include <limits>

namespace morv {

bool holdsData(const QString& path) {
    if (!fileops::fileExists(path))
        return false;
    fileops::FileReader file;
    // What cannot be opened cannot be judged: it is taken to hold data.
    if (file.open(path, std::numeric_limits<qint64>::max()) != 0)
        return true;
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
