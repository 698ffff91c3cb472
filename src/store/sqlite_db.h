#pragma once
// A small RAII layer over the SQLite C library. Texts cross it as QString and are stored as
// Windows-1250 bytes (the files of the program hold them so). Failures throw SqlError, whose
// codeName() is the name the program's messages show. Every connection is closed by its
// destructor, also when a routine leaves by an exception.
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace morv::sql {

// The program's own failures (not SQLite's): a missing column, a closed database.
inline constexpr int kWrapperError = 1000;

// The longest text, blob or row any connection accepts, in bytes. The program's own values are
// at most a few kilobytes; anything longer (read or computed) fails with SQLITE_TOOBIG.
inline constexpr int kMaxValueBytes = 4 * 1024 * 1024;

class SqlError : public std::runtime_error {
public:
    SqlError(int code, const QString& message);
    int code() const { return m_code; }
    // "SQLITE_ERROR", "SQLITE_BUSY", …, "SQLITE_NOTADB"; "CPPSQLITE_ERROR" for the wrapper's
    // own failures; "UNKNOWN_ERROR" for any other code.
    QString codeName() const;
    const QString& message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};

QString codeName(int code);

class Query;
class Stmt;

// Every connection refuses schema code with side effects, runs no trigger and reads no view
// of the file, and refuses values over kMaxValueBytes; one
// that may write (OpenOrCreate, ReadWrite) commits durably (synchronous=EXTRA: the folder is
// synced after the journal is removed).
class Db {
public:
    enum class Mode { OpenOrCreate, ReadWrite, ReadOnly };
    Db() = default;
    explicit Db(const QString& path, Mode mode = Mode::OpenOrCreate) { open(path, mode); }
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    // A connection opened on one thread can be handed to another (it is opened serialized);
    // never while a statement of it exists.
    Db(Db&& other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}
    Db& operator=(Db&& other) noexcept {
        if (this != &other) {
            close();
            m_db = std::exchange(other.m_db, nullptr);
        }
        return *this;
    }

    void open(const QString& path, Mode mode = Mode::OpenOrCreate);
    // Opens, read-only, the database that fd holds open (a regular file): SQLite reads that
    // very file, whatever has become of its name since, without locks, journal or log (as an
    // unchanging file). The descriptor is duplicated: fd may be closed once this returns.
    void openDescriptor(int fd);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Runs one or more statements without parameters; returns the rows changed by the last.
    int execDML(const QString& sql);
    Stmt prepare(const QString& sql);
    Query execQuery(const QString& sql);

    // Existence by SQLite's own rule: table names are equal ignoring ASCII letter case.
    bool tableExists(const QString& name);
    // Names of the objects of type 'table' (no indexes, views or triggers), in stored order,
    // without SQLite's own "sqlite_" tables.
    QStringList tableNames();
    // How many names tableNames() gives.
    int tableCount();

    sqlite3* handle() const { return m_db; }

private:
    void openNamed(const QByteArray& name, int flags, const char* vfs, Mode mode);
    void applyConnectionSettings(Mode mode);

    sqlite3* m_db = nullptr;
};

// A statement with bound parameters (1-based, as in SQLite).
class Stmt {
public:
    Stmt(Db& db, const QString& sql);
    ~Stmt();
    Stmt(Stmt&& other) noexcept;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt& operator=(Stmt&&) = delete;

    Stmt& bind(int index, const QString& text);
    // Windows-1250 bytes bound without a copy: they must stay unchanged until the statement
    // has run (execDML) or been reset.
    Stmt& bindBytes(int index, const QByteArray& bytes);
    Stmt& bind(int index, int value);
    Stmt& bind(int index, qint64 value);
    Stmt& bind(int index, double value);
    Stmt& bindNull(int index);
    // Runs the statement, resets it for the next use and returns the rows it changed.
    int execDML();
    Query execQuery();
    void reset();

private:
    friend class Query;
    Db* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// The rows of a query, read forward. Columns are read by their exact names.
class Query {
public:
    ~Query();
    Query(Query&& other) noexcept;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query& operator=(Query&&) = delete;

    bool eof() const { return m_eof; }
    void nextRow();

    int fieldIndex(const QString& name) const; // throws CPPSQLITE_ERROR when missing
    bool hasField(const QString& name) const;
    QString getString(const QString& name) const; // NULL -> ""
    int getInt(const QString& name) const;        // NULL -> 0
    double getDouble(const QString& name) const;  // NULL -> 0
    bool isNull(const QString& name) const;
    QString getString(int column) const;
    // Whether the column holds exactly text (nothing is allocated; NULL holds "").
    bool holds(int column, QStringView text) const;
    int getInt(int column) const;
    int numFields() const;

private:
    friend class Db;
    friend class Stmt;
    Query(Db& db, sqlite3_stmt* stmt, bool owns);
    void step();

    Db* m_db;
    sqlite3_stmt* m_stmt;
    bool m_owns;
    bool m_eof = false;
};

// Rolls back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Db& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Db& m_db;
    bool m_done = false;
};

// "name" -> "\"name\"" with inner quotes doubled: the only way a table name enters SQL.
QString quoteIdentifier(const QString& name);

} // namespace morv::sql
