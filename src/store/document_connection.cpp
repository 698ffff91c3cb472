#include "store/document_connection.h"

#include "store/outside_database.h"

#include <QFile>

#include <optional>
#include <sys/stat.h>

namespace morv {
namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

// The identity of the regular file at path, or nothing.
std::optional<Identity> identityOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

} // namespace

DocumentConnection::DocumentConnection(std::function<void()> beforeClose)
    : m_closing(std::move(beforeClose)) {}

DocumentConnection::~DocumentConnection() {
    close();
}

void DocumentConnection::openInBackground(const QString& path, std::function<void()> ended) {
    // An open under way is left to end on the closing thread: waiting for it here would hold
    // the caller for as long as the open itself.
    if (opening()) {
        m_closing.run([earlier = std::make_shared<std::future<Opened>>(std::move(m_opening))] {
            earlier->get();
        });
        m_openEnded.reset();
    }
    takeOpened(path);
    const std::optional<Identity> now = identityOf(path);
    if (!now || (m_db.isOpen() && path == m_path && *now == Identity{m_device, m_inode})) {
        // A working copy deleted (a new document) is given up now, not at the next use.
        if (!now)
            close();
        if (ended)
            ended();
        return;
    }
    close();
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_openEnded = done;
    m_opening = std::async(std::launch::async, [path, now = *now, done, ended = std::move(ended)] {
        Opened opened;
        try {
            // The open reads the schema.
            opened.db = outside::open(path, outside::Access::Write);
            // Kept only when the file opened is the one looked at before the open.
            if (identityOf(path) == now) {
                opened.held = HeldFile(path, now.device, now.inode);
                opened.path = path;
                opened.device = now.device;
                opened.inode = now.inode;
            } else {
                opened.db.close();
            }
        } catch (const sql::SqlError&) {
            opened.db.close();
        }
        *done = true;
        if (ended)
            ended();
        return opened;
    });
}

bool DocumentConnection::opening() const {
    return m_opening.valid() && m_openEnded && !*m_openEnded;
}

void DocumentConnection::takeOpened(const QString& path) {
    if (!m_opening.valid())
        return;
    Opened opened = m_opening.get();
    m_openEnded.reset();
    if (!opened.db.isOpen() || opened.path != path) {
        m_closing.close(std::move(opened.db), std::move(opened.held));
        return;
    }
    m_closing.close(std::move(m_db), std::move(m_held));
    m_db = std::move(opened.db);
    m_held = std::move(opened.held);
    m_path = opened.path;
    m_device = opened.device;
    m_inode = opened.inode;
    m_tableCount.reset();
}

sql::Db* DocumentConnection::use(const QString& path) {
    takeOpened(path);
    std::optional<Identity> now = identityOf(path);
    if (!now) {
        close();
        return nullptr;
    }
    // While the connection is open its file cannot be freed, so its inode number cannot be
    // given to a new file: an equal identity is the same file.
    if (m_db.isOpen() && path == m_path && *now == Identity{m_device, m_inode})
        return &m_db;
    close();
    // The file is looked at before and after the open, so that the identity kept is that of
    // the file the connection holds even when it was replaced in between.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_db = outside::open(path, outside::Access::Write);
        const std::optional<Identity> opened = identityOf(path);
        if (opened && *opened == *now) {
            m_held = HeldFile(path, now->device, now->inode);
            m_path = path;
            m_device = now->device;
            m_inode = now->inode;
            return &m_db;
        }
        m_closing.close(std::move(m_db));
        now = opened;
        if (!now)
            return nullptr;
    }
    throw sql::SqlError(sql::kWrapperError, QStringLiteral("The file keeps changing: ") + path);
}

void DocumentConnection::close() {
    takeOpened(QString());
    // Never closed here: the file may be one deleted meanwhile (the working copy an open
    // replaced), whose blocks this close would free.
    m_closing.close(std::move(m_db), std::move(m_held));
    m_tableCount.reset();
    m_path.clear();
    m_device = 0;
    m_inode = 0;
}

} // namespace morv
