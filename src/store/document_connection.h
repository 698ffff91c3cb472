#pragma once
// One connection to a document file kept open between calls (the working copy for a session):
// a new connection parses the schema of every student table again, which made each read and
// save of a large document slow. The file is checked to be the same one (device and inode) on
// every use, so a working copy that was deleted, replaced or created anew meanwhile is opened
// afresh instead of being read or written through a connection to the old file.
#include "store/sqlite_db.h"

#include <QString>

#include <sys/types.h>

namespace morv {

class DocumentConnection {
public:
    DocumentConnection() = default;
    DocumentConnection(const DocumentConnection&) = delete;
    DocumentConnection& operator=(const DocumentConnection&) = delete;

    // The connection to the file now at `path`, opened (or opened again) when needed;
    // nullptr when no regular file is there (the connection is then closed). Throws
    // sql::SqlError when the file cannot be opened.
    sql::Db* use(const QString& path);
    void close();
    bool isOpen() const { return m_db.isOpen(); }

private:
    sql::Db m_db;
    QString m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

} // namespace morv
