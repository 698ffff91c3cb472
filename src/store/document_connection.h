#pragma once
// One connection to a document file kept open between calls (the working copy for a session):
// a new connection parses the schema of every student table again, which made each read and
// save of a large document slow. The file is checked to be the same one (device and inode) on
// every use, so a working copy that was deleted, replaced or created anew meanwhile is opened
// afresh instead of being read or written through a connection to the old file. A connection
// given up is closed on a thread of its own: the working copy an open replaced is freed when
// its last descriptor closes, which held the window for seconds for a large document.
#include "store/closing_thread.h"
#include "store/sqlite_db.h"

#include <QString>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include <sys/types.h>

namespace morv {

class DocumentConnection {
public:
    // `beforeClose` runs on the closing thread before each connection given up is closed.
    explicit DocumentConnection(std::function<void()> beforeClose = {});
    // Waits for an open under way; every connection is closed, and the closing thread ended,
    // before it returns.
    ~DocumentConnection();
    DocumentConnection(const DocumentConnection&) = delete;
    DocumentConnection& operator=(const DocumentConnection&) = delete;

    // The connection to the file now at `path`, opened (or opened again) when needed;
    // nullptr when no regular file is there (the connection is then closed). Throws
    // sql::SqlError when the file cannot be opened.
    sql::Db* use(const QString& path);
    // Opens the connection to the file now at `path` on a thread of its own, its schema read
    // there, for the next use() to take over: for a document of thousands of students the
    // open holds its caller for tens of milliseconds. Nothing is reported; a failed open is
    // tried again, and reported, by use(). `ended` runs once the open has ended, on the
    // opening thread; at once, on the caller's, when there is nothing to open (the connection
    // is open to that file, or no file is there: the connection is then given up). An open
    // still under way for an earlier call is not waited for: the closing thread waits for it
    // and closes what it opened.
    void openInBackground(const QString& path, std::function<void()> ended = {});
    // Whether an open started by openInBackground() is still under way (use() would wait).
    bool opening() const;
    // Gives the connection up (an open under way is waited for and given up as well); it is
    // closed on the closing thread.
    void close();
    bool isOpen() const { return m_db.isOpen(); }
    // Blocks until every connection given up so far is closed on the closing thread.
    void waitUntilClosed() { m_closing.waitUntilDone(); }

    // The number of the file's tables as the saves through this connection keep it, so that a
    // save need not count the tables of the whole file; it holds while the file's schema is
    // still at `schemaVersion`, which any other change of the schema moves on. Forgotten when
    // the connection closes or turns to another file.
    struct TableCount {
        qsizetype tables = 0;
        qint64 schemaVersion = 0;
    };
    std::optional<TableCount>& keptTableCount() { return m_tableCount; }

private:
    struct Opened {
        HeldFile held; // declared first, so that it is closed after the connection
        sql::Db db;
        QString path;
        dev_t device = 0;
        ino_t inode = 0;
    };
    // Takes over the connection opened in the background when it is to the file now at
    // `path`; else gives it up.
    void takeOpened(const QString& path);

    // Declared first, so that it ends last: every connection given up is closed by then.
    ClosingThread m_closing;
    std::future<Opened> m_opening;
    // Set by the open in the background once its work is done, before `ended` runs.
    std::shared_ptr<std::atomic<bool>> m_openEnded;
    sql::Db m_db;
    HeldFile m_held; // the file of m_db, closed after it
    QString m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::optional<TableCount> m_tableCount;
};

} // namespace morv
