#pragma once
// Every connection to an SQLite file that came from outside the program is opened here: a
// document the user opens (and the working copy made of it), a working copy an earlier run left
// behind, a calibration file being imported. Such a file may bring expressions of its own,
// which SQLite runs whenever it reads a computed column or checks a table: a computed column at
// every read of it, a CHECK constraint or a NOT NULL computed column at every check, an index on
// an expression or with a WHERE at every full check. This program never makes any of them. So
// the schema is read first, through SQLite's own pragmas and with names compared as SQLite
// compares them, and whoever reads or checks decides from it what may be read; and one
// statement may do only so much work, so that a path that misses the schema still cannot hold
// the window for long.
#include "store/sqlite_db.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

namespace morv::outside {

enum class Access {
    Read,  // opened read-only: nothing of the file can change
    Write, // opened read-write (a journal left beside the file is played back at the open)
};

// The most virtual-machine steps one statement of such a connection may take: a base, and so
// many more per page the file had when the connection was opened, since SQLite's check of a
// file reads every row of it (about 400 steps a page of the program's documents). A statement
// that goes further fails with SQLITE_INTERRUPT: the work a file can make one statement do, on
// the window's thread or any other, grows with the file the user chose and no faster. Far above
// what any read, save or check of the program's own documents and calibrations takes.
inline constexpr qint64 kStatementStepsBase = 20'000'000;
inline constexpr qint64 kStatementStepsPerPage = 2'000;

// Opens the existing file at path (it is never created), bounds the work of each statement and
// reads the file's schema, so that a file that is no database fails here. Throws sql::SqlError.
// A reader on a thread of its own passes stop: once it turns true, every statement of the
// connection ends (SQLITE_INTERRUPT) within a few thousand steps, from the first read of the
// schema on, and so does a wait for a lock another program holds.
sql::Db open(const QString& path, Access access, const std::atomic<bool>* stop = nullptr);
// Puts the same bound (and stop) on a connection opened otherwise (through a descriptor). Throws
// sql::SqlError when the file's size cannot be read.
void boundWork(sql::Db& db, const std::atomic<bool>* stop = nullptr);

// Whether name is one SQLite keeps for its own tables and indexes ("sqlite_…", without case) on
// an object SQLite never makes itself: any but the tables sqlite_sequence and sqlite_stat1 to
// sqlite_stat4 and the indexes sqlite_autoindex_…. Such an object came from another program
// writing the schema directly, and is refused wherever a file's schema is judged.
enum class ObjectType { Table, Index };
bool isPlantedSqliteName(const QString& name, ObjectType type);

// SQLite's comparison of names of tables and columns: equal ignoring the case of ASCII letters.
bool sameName(const QString& a, const QString& b);

// One column of a table as SQLite's table_xinfo gives it.
struct Column {
    enum class Kind {
        Plain,          // holds what was written into it
        Hidden,         // a virtual table's hidden column
        ComputedOnRead, // computed from its expression at every read (VIRTUAL)
        ComputedStored, // computed when its row is written, and stored
    };
    QString name;
    Kind kind = Kind::Plain;
    bool computed() const { return kind == Kind::ComputedOnRead || kind == Kind::ComputedStored; }
};

// A table's columns and what of the file's own a check of it would run.
struct Table {
    QString name;
    QList<Column> columns;
    bool hasCheck = false;         // a CHECK constraint
    QStringList expressionIndexes; // its indexes on an expression or with a WHERE

    // The column SQLite would find by that name; nullptr when it has none.
    const Column* column(const QString& name) const;
    // Whether a check of the table (quick_check or integrity_check, whole file or this table)
    // or a read of all its columns would run an expression that came with the file.
    bool runsExpressions() const;
};

// Reads tables through statements prepared once, and the definitions of all tables in one scan
// of the schema at the first table() or tableNames(), so that the schema of a file of thousands of
// tables is read in work that grows with the tables and no faster (a scan per table made a file of
// 40,000 small tables hold its reader for many minutes). What table() and tableNames() find
// of the definitions is the file as it was at the first of those calls. Each call throws
// sql::SqlError; SQLITE_ERROR for a table whose schema this SQLite cannot read (a module it lacks).
class SchemaReader {
public:
    explicit SchemaReader(sql::Db& db);
    // The columns only (what a read of rows needs to know).
    QList<Column> columns(const QString& table);
    // The columns, CHECK constraints and indexes.
    Table table(const QString& name);
    // The names of the file's tables in stored order, without SQLite's own "sqlite_" ones, from
    // the same one scan.
    QStringList tableNames();

private:
    // What the definition of a table says at a glance, by its name folded as SQLite compares
    // names.
    struct Declared {
        bool check = false;   // the keyword CHECK
        bool maybeAs = false; // the keyword AS, without which no column is computed
        bool indexed = false; // an index of it is defined
    };
    struct Definitions {
        QStringList names;   // the tables listed, without SQLite's own "sqlite_" ones
        QStringList all;     // every table, whatever its name
        QStringList planted; // tables and indexes under a name SQLite keeps for its own
        QHash<QString, Declared> tables;
    };
    const Definitions& definitions();
    // False when the definitions alone show that a check or read of the table runs nothing of
    // the file's own: no CHECK, no computed column, no index.
    bool mayRunExpressions(const QString& name);
    friend QStringList tablesRunningExpressions(sql::Db& db, const std::atomic<bool>* stop);

    sql::Db& m_db;
    sql::Stmt m_columns;
    sql::Stmt m_indexes;
    std::optional<Definitions> m_definitions; // read at the first use
};

// The names of the file's tables whose check or whole read would run the file's own
// expressions, whatever their names, after those of the tables and indexes that bear a name
// SQLite keeps for its own objects without being its own (isPlantedSqliteName): nothing of such
// a file may be checked whole. The schema is read in one pass, within one read of the file.
// A set stop ends it between tables (SQLITE_INTERRUPT).
QStringList tablesRunningExpressions(sql::Db& db, const std::atomic<bool>* stop = nullptr);

} // namespace morv::outside
