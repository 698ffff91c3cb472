#include "store/sqlite_db.h"

#include "platform/cp1250.h"
#include "store/descriptor_vfs.h"

#include <QFile>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace morv::sql {
namespace {

constexpr int kBusyTimeoutMs = 60000;

const char* const kNames[] = {
    "SQLITE_OK",       "SQLITE_ERROR",   "SQLITE_INTERNAL", "SQLITE_PERM",     "SQLITE_ABORT",
    "SQLITE_BUSY",     "SQLITE_LOCKED",  "SQLITE_NOMEM",    "SQLITE_READONLY", "SQLITE_INTERRUPT",
    "SQLITE_IOERR",    "SQLITE_CORRUPT", "SQLITE_NOTFOUND", "SQLITE_FULL",     "SQLITE_CANTOPEN",
    "SQLITE_PROTOCOL", "SQLITE_EMPTY",   "SQLITE_SCHEMA",   "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
    "SQLITE_MISMATCH", "SQLITE_MISUSE",  "SQLITE_NOLFS",    "SQLITE_AUTH",     "SQLITE_FORMAT",
    "SQLITE_RANGE",
};

[[noreturn]] void throwDb(sqlite3* db, int rc) {
    const QString msg =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw SqlError(rc & 0xff, msg);
}

[[noreturn]] void throwWrapper(const QString& msg) {
    throw SqlError(kWrapperError, msg);
}

QString columnText(sqlite3_stmt* stmt, int col) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    if (!bytes)
        return {};
    return cp1250::decode(bytes, sqlite3_column_bytes(stmt, col));
}

} // namespace

SqlError::SqlError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(code), m_message(message) {}

QString SqlError::codeName() const {
    return sql::codeName(m_code);
}

QString codeName(int code) {
    if (code == kWrapperError)
        return QStringLiteral("CPPSQLITE_ERROR");
    if (code >= 0 && code <= 25)
        return QString::fromLatin1(kNames[code]);
    // What a file that is no database at all gives: worth a name of its own in messages.
    if (code == 26)
        return QStringLiteral("SQLITE_NOTADB");
    if (code == 100)
        return QStringLiteral("SQLITE_ROW");
    if (code == 101)
        return QStringLiteral("SQLITE_DONE");
    return QStringLiteral("UNKNOWN_ERROR");
}

QString quoteIdentifier(const QString& name) {
    QString out = name;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// ---- Db ----

Db::~Db() {
    close();
}

void Db::open(const QString& path, Mode mode) {
    close();
    int flags = 0;
    switch (mode) {
    case Mode::OpenOrCreate:
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case Mode::ReadWrite:
        flags = SQLITE_OPEN_READWRITE;
        break;
    case Mode::ReadOnly:
        flags = SQLITE_OPEN_READONLY;
        break;
    }
    // SQLite takes an empty name for a private temporary database, which vanishes when closed:
    // whatever a routine wrote there would be lost while it reported success.
    if (path.isEmpty())
        throw SqlError(SQLITE_CANTOPEN, QStringLiteral("No database path"));
    const QByteArray nativePath = QFile::encodeName(path);
    if (mode == Mode::OpenOrCreate) {
        // A new database is private to its owner (the files hold PESEL numbers); SQLite
        // would create it readable by everyone, and gives its journals the database's mode.
        const int fd =
            ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    openNamed(nativePath, flags, nullptr, mode);
}

void Db::openDescriptor(int fd) {
    close();
    if (fd < 0)
        throw SqlError(SQLITE_CANTOPEN, QStringLiteral("No open file"));
    openNamed(descriptorDatabaseName(fd), SQLITE_OPEN_READONLY, descriptorVfs(), Mode::ReadOnly);
}

void Db::openNamed(const QByteArray& name, int flags, const char* vfs, Mode mode) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_FULLMUTEX, vfs);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close(db);
        throw SqlError(rc & 0xff, msg);
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    m_db = db;
    try {
        applyConnectionSettings(mode);
    } catch (...) {
        close();
        throw;
    }
}

void Db::applyConnectionSettings(Mode mode) {
    // A file may come from anywhere (a document from another computer, an imported
    // calibration, a hand-edited settings file): its schema must not run functions with side
    // effects, and no value it computes or holds may grow past what this program ever stores,
    // so that a hostile file is refused quickly and within little memory instead of filling
    // it. None of the program's files has a trigger or a view: one that a file brought along
    // could empty a table at the next update or loop for ever, so neither ever runs.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    if (mode == Mode::ReadOnly)
        return;
    // A commit removes the rollback journal; without a sync of the folder a power cut can
    // bring the journal back and roll a reported save back. EXTRA syncs the folder after the
    // removal. (Setting it reads the schema, so a file that is no database fails here.)
    execDML(QStringLiteral("PRAGMA synchronous=EXTRA"));
}

void Db::close() {
    if (m_db) {
        // Statements are owned by Stmt/Query objects that never outlive their Db.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

int Db::execDML(const QString& sql) {
    if (!m_db)
        throwWrapper(QStringLiteral("Database not open"));
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, cp1250::encode(sql).constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        throwDb(m_db, rc);
    return sqlite3_changes(m_db);
}

Stmt Db::prepare(const QString& sql) {
    return Stmt(*this, sql);
}

Query Db::execQuery(const QString& sql) {
    if (!m_db)
        throwWrapper(QStringLiteral("Database not open"));
    sqlite3_stmt* stmt = nullptr;
    const QByteArray bytes = cp1250::encode(sql);
    const int rc = sqlite3_prepare_v2(m_db, bytes.constData(), int(bytes.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        throwDb(m_db, rc);
    return Query(*this, stmt, true);
}

bool Db::tableExists(const QString& name) {
    // A table that exists is found in the connection's schema without reading all of
    // sqlite_master (a large document has thousands of tables). A one-row read first makes that
    // schema current, should another connection have changed the file. The built-in
    // "sqlite_" names and every name not found there take the full query.
    if (!m_db)
        throwWrapper(QStringLiteral("Database not open"));
    if (!name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
        execQuery(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"));
        if (sqlite3_table_column_metadata(m_db, "main", cp1250::encode(name).constData(), nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
    }
    Stmt st(*this,
            QStringLiteral("SELECT count(*) AS n FROM sqlite_master WHERE type='table' AND name=?1 "
                           "COLLATE NOCASE"));
    st.bind(1, name);
    Query q = st.execQuery();
    return !q.eof() && q.getInt(0) > 0;
}

QStringList Db::tableNames() {
    QStringList names;
    Query q = execQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name "
                                       "NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    for (; !q.eof(); q.nextRow())
        names << q.getString(0);
    return names;
}

int Db::tableCount() {
    Query q = execQuery(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND "
                                       "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    return q.getInt(0);
}

// ---- Stmt ----

Stmt::Stmt(Db& db, const QString& sql) : m_db(&db) {
    if (!db.handle())
        throwWrapper(QStringLiteral("Database not open"));
    const QByteArray bytes = cp1250::encode(sql);
    const int rc =
        sqlite3_prepare_v2(db.handle(), bytes.constData(), int(bytes.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        throwDb(db.handle(), rc);
}

Stmt::~Stmt() {
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Stmt::Stmt(Stmt&& other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt) {
    other.m_stmt = nullptr;
}

Stmt& Stmt::bind(int index, const QString& text) {
    const QByteArray bytes = cp1250::encode(text);
    const int rc =
        sqlite3_bind_text(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        throwDb(m_db->handle(), rc);
    return *this;
}

Stmt& Stmt::bindBytes(int index, const QByteArray& bytes) {
    const int rc =
        sqlite3_bind_text(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK)
        throwDb(m_db->handle(), rc);
    return *this;
}

Stmt& Stmt::bind(int index, int value) {
    const int rc = sqlite3_bind_int(m_stmt, index, value);
    if (rc != SQLITE_OK)
        throwDb(m_db->handle(), rc);
    return *this;
}

Stmt& Stmt::bind(int index, qint64 value) {
    const int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK)
        throwDb(m_db->handle(), rc);
    return *this;
}

Stmt& Stmt::bind(int index, double value) {
    const int rc = sqlite3_bind_double(m_stmt, index, value);
    if (rc != SQLITE_OK)
        throwDb(m_db->handle(), rc);
    return *this;
}

Stmt& Stmt::bindNull(int index) {
    const int rc = sqlite3_bind_null(m_stmt, index);
    if (rc != SQLITE_OK)
        throwDb(m_db->handle(), rc);
    return *this;
}

int Stmt::execDML() {
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        const int code = sqlite3_reset(m_stmt);
        throwDb(m_db->handle(), code != SQLITE_OK ? code : rc);
    }
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    return sqlite3_changes(m_db->handle());
}

Query Stmt::execQuery() {
    return Query(*m_db, m_stmt, false);
}

void Stmt::reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

// ---- Query ----

Query::Query(Db& db, sqlite3_stmt* stmt, bool owns) : m_db(&db), m_stmt(stmt), m_owns(owns) {
    try {
        step();
    } catch (...) {
        if (m_owns)
            sqlite3_finalize(m_stmt);
        else
            sqlite3_reset(m_stmt);
        m_stmt = nullptr;
        throw;
    }
}

Query::~Query() {
    if (!m_stmt)
        return;
    if (m_owns)
        sqlite3_finalize(m_stmt);
    else
        sqlite3_reset(m_stmt);
}

Query::Query(Query&& other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_owns(other.m_owns), m_eof(other.m_eof) {
    other.m_stmt = nullptr;
}

void Query::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_eof = false;
    } else if (rc == SQLITE_DONE) {
        m_eof = true;
    } else {
        const int code = sqlite3_reset(m_stmt);
        throwDb(m_db->handle(), code != SQLITE_OK ? code : rc);
    }
}

void Query::nextRow() {
    if (!m_eof)
        step();
}

int Query::numFields() const {
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

bool Query::hasField(const QString& name) const {
    const QByteArray want = cp1250::encode(name);
    for (int i = 0; i < numFields(); ++i)
        if (want == sqlite3_column_name(m_stmt, i))
            return true;
    return false;
}

int Query::fieldIndex(const QString& name) const {
    const QByteArray want = cp1250::encode(name);
    for (int i = 0; i < numFields(); ++i)
        if (want == sqlite3_column_name(m_stmt, i))
            return i;
    throwWrapper(QStringLiteral("Invalid field name requested: ") + name);
}

void checkRow(bool eof) {
    if (eof)
        throwWrapper(QStringLiteral("Query reached the end of its rows"));
}

QString Query::getString(int column) const {
    checkRow(m_eof);
    if (column < 0 || column >= numFields())
        throwWrapper(QStringLiteral("Invalid field index requested"));
    return columnText(m_stmt, column);
}

bool Query::holds(int column, QStringView text) const {
    checkRow(m_eof);
    if (column < 0 || column >= numFields())
        throwWrapper(QStringLiteral("Invalid field index requested"));
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return bytes ? cp1250::decodesTo(bytes, sqlite3_column_bytes(m_stmt, column), text)
                 : text.isEmpty();
}

int Query::getInt(int column) const {
    checkRow(m_eof);
    if (column < 0 || column >= numFields())
        throwWrapper(QStringLiteral("Invalid field index requested"));
    return sqlite3_column_int(m_stmt, column);
}

QString Query::getString(const QString& name) const {
    return getString(fieldIndex(name));
}
int Query::getInt(const QString& name) const {
    return getInt(fieldIndex(name));
}

double Query::getDouble(const QString& name) const {
    checkRow(m_eof);
    return sqlite3_column_double(m_stmt, fieldIndex(name));
}

bool Query::isNull(const QString& name) const {
    checkRow(m_eof);
    return sqlite3_column_type(m_stmt, fieldIndex(name)) == SQLITE_NULL;
}

// ---- Transaction ----

Transaction::Transaction(Db& db) : m_db(db) {
    m_db.execDML(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction() {
    if (!m_done && m_db.handle())
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    m_db.execDML(QStringLiteral("COMMIT"));
    m_done = true;
}

} // namespace morv::sql
