#include "store/outside_database.h"

#include <QFile>

#include <limits>
#include <memory>
#include <sqlite3.h>
#include <string_view>

namespace morv::outside {
namespace {

// How often (in steps) the bound is looked at: often enough to stop a statement soon after it
// passes the bound, seldom enough to cost nothing.
constexpr int kStepsBetweenLooks = 10'000;

// A connection with a stop looks this often, so that a stop reaches a long read (the schema of
// tens of thousands of tables) at once, even on a loaded machine.
constexpr int kStepsBetweenStopLooks = 100;
// How long a connection with a stop waits for a lock another program holds, as long as the
// busy timeout of every other connection, and in how long slices, each ending with a look.
constexpr int kMostBusyWaitMs = 60000;
constexpr int kBusyWaitSliceMs = 10;

// The work of the statement running on a connection, in looks of the progress handler. It is
// the connection's own: made with the bound, deleted by SQLite when the connection closes.
struct StatementWork {
    qint64 looks = 0;
    qint64 maxLooks = std::numeric_limits<qint64>::max();
    const std::atomic<bool>* stop = nullptr;
};

// SQLite tells this when a statement starts a run (its count starts again from zero, so a
// lookup run once per student is bounded per run) and when the connection closes.
int countFromStart(unsigned event, void* context, void*, void*) {
    auto* work = static_cast<StatementWork*>(context);
    if (event == SQLITE_TRACE_STMT)
        work->looks = 0;
    else if (event == SQLITE_TRACE_CLOSE)
        const std::unique_ptr<StatementWork> freed(work); // the connection is gone
    return 0;
}

// SQLite asks this every kStepsBetweenLooks steps while a statement runs: a non-zero answer
// ends the statement with SQLITE_INTERRUPT.
int stopRunawayStatement(void* context) {
    auto* work = static_cast<StatementWork*>(context);
    if (work->stop && work->stop->load())
        return 1;
    return ++work->looks > work->maxLooks ? 1 : 0;
}

// SQLite asks this while another connection holds the lock a statement needs: it waits a slice
// and tries again, until the stop or the longest wait.
int waitUnlessStopped(void* context, int tries) {
    const auto* work = static_cast<const StatementWork*>(context);
    if ((work->stop && work->stop->load()) || qint64(tries) * kBusyWaitSliceMs >= kMostBusyWaitMs)
        return 0;
    sqlite3_sleep(kBusyWaitSliceMs);
    return work->stop && work->stop->load() ? 0 : 1;
}

bool isWordCharacter(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
               u == u'_' || u == u'$';
    return c.isLetterOrNumber();
}

// Whether a word is the keyword (given in small letters), as SQLite reads keywords: ASCII
// letters without case.
bool isKeyword(QStringView word, std::string_view keyword) {
    if (word.size() != qsizetype(keyword.size()))
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        char16_t c = word[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
        if (c != char16_t(keyword[size_t(i)]))
            return false;
    }
    return true;
}

// The keywords of a CREATE statement that tell whether a table may run expressions of its own:
// found outside texts, quoted names and comments, as words of their own (a column "checked", a
// text 'CHECK' or a name [as] is none).
struct Keywords {
    bool check = false;
    bool as = false;
};

Keywords keywordsOf(const QString& sql) {
    Keywords found;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    const auto skipQuoted = [&](QChar close) {
        for (++i; i < n; ++i) {
            if (sql[i] != close)
                continue;
            // A doubled quote stands for itself inside ('it''s', "a""b").
            if (close != QLatin1Char(']') && i + 1 < n && sql[i + 1] == close) {
                ++i;
                continue;
            }
            break;
        }
        ++i;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            skipQuoted(c);
        } else if (c == QLatin1Char('[')) {
            skipQuoted(QLatin1Char(']'));
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (isWordCharacter(c)) {
            const qsizetype start = i;
            while (i < n && isWordCharacter(sql[i]))
                ++i;
            const QStringView word = QStringView(sql).mid(start, i - start);
            found.check = found.check || isKeyword(word, "check");
            found.as = found.as || isKeyword(word, "as");
        } else {
            ++i;
        }
    }
    return found;
}

Column::Kind kindOf(int hidden) {
    switch (hidden) {
    case 1:
        return Column::Kind::Hidden;
    case 2:
        return Column::Kind::ComputedOnRead;
    case 3:
        return Column::Kind::ComputedStored;
    default:
        return Column::Kind::Plain;
    }
}

// A name as SQLite compares names (ASCII letters without case): the key of a lookup.
QString foldedName(const QString& name) {
    QString folded = name;
    for (QChar& c : folded)
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(char16_t(c.unicode() + 32));
    return folded;
}

// One read of the file for the statements run while it stands, when the connection is in no
// transaction yet (else the one it is in serves); ended on every path.
class ReadTransaction {
public:
    explicit ReadTransaction(sql::Db& db)
        : m_db(db.handle()), m_own(sqlite3_get_autocommit(m_db) != 0) {
        if (m_own)
            db.execDML(QStringLiteral("BEGIN"));
    }
    ~ReadTransaction() {
        // Nothing was written: ending the read can fail on nothing of the file's.
        if (m_own && sqlite3_get_autocommit(m_db) == 0)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    sqlite3* m_db;
    bool m_own;
};

} // namespace

sql::Db open(const QString& path, Access access, const std::atomic<bool>* stop) {
    // Opening an SQLite file by a name where none exists creates it: nothing from outside is
    // ever made here.
    if (!QFile::exists(path))
        throw sql::SqlError(SQLITE_CANTOPEN, QStringLiteral("No such file: ") + path);
    sql::Db db(path, access == Access::Read ? sql::Db::Mode::ReadOnly : sql::Db::Mode::ReadWrite);
    boundWork(db, stop);
    db.execQuery(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"));
    return db;
}

void boundWork(sql::Db& db, const std::atomic<bool>* stop) {
    // Handed to the connection, which frees it when it closes. The stop is in place before the
    // first statement: reading the file's size reads its whole schema.
    StatementWork* work = std::make_unique<StatementWork>().release();
    work->stop = stop;
    const int between = stop ? kStepsBetweenStopLooks : kStepsBetweenLooks;
    sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_CLOSE, countFromStart, work);
    sqlite3_progress_handler(db.handle(), between, stopRunawayStatement, work);
    if (stop)
        sqlite3_busy_handler(db.handle(), waitUnlessStopped, work);
    const qint64 pages = db.execQuery(QStringLiteral("PRAGMA page_count")).getInt(0);
    work->maxLooks = (kStatementStepsBase + kStatementStepsPerPage * pages) / between;
}

bool isPlantedSqliteName(const QString& name, ObjectType type) {
    const QString folded = foldedName(name);
    if (!folded.startsWith(QLatin1String("sqlite_")))
        return false;
    const QStringView rest = QStringView(folded).mid(7);
    if (type == ObjectType::Index)
        return !rest.startsWith(QLatin1String("autoindex_"));
    static const QStringList own = {QStringLiteral("sequence"), QStringLiteral("stat1"),
                                    QStringLiteral("stat2"), QStringLiteral("stat3"),
                                    QStringLiteral("stat4")};
    return !own.contains(rest);
}

bool sameName(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

const Column* Table::column(const QString& wanted) const {
    for (const Column& c : columns)
        if (sameName(c.name, wanted))
            return &c;
    return nullptr;
}

bool Table::runsExpressions() const {
    if (hasCheck || !expressionIndexes.isEmpty())
        return true;
    for (const Column& c : columns)
        if (c.computed())
            return true;
    return false;
}

SchemaReader::SchemaReader(sql::Db& db)
    : m_db(db),
      m_columns(db.prepare(QStringLiteral("SELECT name, hidden FROM pragma_table_xinfo(?1)"))),
      // An index on an expression has a key column numbered -2; one with a WHERE is partial.
      m_indexes(db.prepare(
          QStringLiteral("SELECT l.name FROM pragma_index_list(?1) AS l WHERE l.partial OR "
                         "EXISTS (SELECT 1 FROM pragma_index_xinfo(l.name) WHERE cid = -2)"))) {}

const SchemaReader::Definitions& SchemaReader::definitions() {
    if (m_definitions)
        return *m_definitions;
    Definitions read;
    // Every table is judged, whatever its name: SQLite loads a table named "sqlite_…" that
    // another program wrote into the schema like any other, and checks it. SQLite itself
    // refuses a schema whose rows name another table or index than their statements define, or
    // another table for an index.
    for (sql::Query q = m_db.execQuery(QStringLiteral(
             "SELECT type = 'index', name, tbl_name, sql FROM sqlite_master WHERE type IN "
             "('table', 'index')"));
         !q.eof(); q.nextRow()) {
        const QString name = q.getString(1);
        const bool index = q.getInt(0) != 0;
        if (isPlantedSqliteName(name, index ? ObjectType::Index : ObjectType::Table))
            read.planted << name;
        if (index) {
            read.tables[foldedName(q.getString(2))].indexed = true;
            continue;
        }
        const Keywords keywords = keywordsOf(q.getString(3));
        Declared& declared = read.tables[foldedName(name)];
        declared.check = declared.check || keywords.check;
        declared.maybeAs = declared.maybeAs || keywords.as;
        read.all << name;
        // Listing keeps SQLite's own rule for its names, as Db::tableNames() has it.
        if (!foldedName(name).startsWith(QLatin1String("sqlite_")))
            read.names << name;
    }
    return m_definitions.emplace(std::move(read));
}

bool SchemaReader::mayRunExpressions(const QString& name) {
    const Declared declared = definitions().tables.value(foldedName(name));
    return declared.check || declared.maybeAs || declared.indexed;
}

QStringList SchemaReader::tableNames() {
    return definitions().names;
}

QList<Column> SchemaReader::columns(const QString& table) {
    QList<Column> out;
    m_columns.bind(1, table);
    for (sql::Query q = m_columns.execQuery(); !q.eof(); q.nextRow())
        out.append(Column{q.getString(0), kindOf(q.getInt(1))});
    m_columns.reset();
    return out;
}

Table SchemaReader::table(const QString& name) {
    Table t{name, columns(name), definitions().tables.value(foldedName(name)).check, {}};
    m_indexes.bind(1, name);
    for (sql::Query q = m_indexes.execQuery(); !q.eof(); q.nextRow())
        t.expressionIndexes << q.getString(0);
    m_indexes.reset();
    return t;
}

QStringList tablesRunningExpressions(sql::Db& db, const std::atomic<bool>* stop) {
    // Outside a transaction every statement takes and drops the file's lock and looks whether
    // another connection changed the file: one read for all of them.
    const ReadTransaction read(db);
    SchemaReader reader(db);
    // A name SQLite keeps for its own objects, on an object it did not make, is no object of
    // any file of this program's, nor one that can be judged by what SQLite says of it.
    QStringList running = reader.definitions().planted;
    for (const QString& name : reader.definitions().all) {
        if (running.contains(name))
            continue;
        // A student's table of the program's own runs nothing: its definition shows it, and
        // no statement of thousands of them is needed to find that out.
        if (stop && stop->load())
            throw sql::SqlError(SQLITE_INTERRUPT, QStringLiteral("stopped"));
        if (!reader.mayRunExpressions(name))
            continue;
        try {
            if (reader.table(name).runsExpressions())
                running << name;
        } catch (const sql::SqlError& e) {
            // A table of a module this SQLite lacks can be neither read nor checked.
            if (e.code() != SQLITE_ERROR)
                throw;
        }
    }
    return running;
}

} // namespace morv::outside
