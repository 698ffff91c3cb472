#include "store/calib_import.h"

#include "platform/file_ops.h"
#include "platform/temporary_files.h"
#include "store/installed_schemas.h"
#include "store/outside_database.h"
#include "store/paths.h"
#include "store/records.h"
#include "store/space_text.h"
#include "store/sqlite_db.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace morv {
namespace {

using Outcome = CalibImportResult::Outcome;

// The longest names a calibration row holds: what the program's record of a row keeps whole.
constexpr qsizetype kMaxName = 255;
constexpr qsizetype kMaxFontName = CalibEntry::kMaxFontName;

// The calibration columns in the order the installed definition lists them: the object's name,
// x1, y1, x2, y2, the font name, then six whole numbers (font size, alignment, four flags).
constexpr int kColumnCount = 12;
constexpr int kNameColumn = 0;
constexpr int kFontNameColumn = 5;
constexpr int kAlignColumn = 7;

const QStringList& calibColumns() {
    static const QStringList names = [] {
        QStringList list;
        const QString columns = QString::fromLatin1(schema::kCalibColumns)
                                    .remove(QLatin1Char('('))
                                    .remove(QLatin1Char(')'));
        for (const QString& column : columns.split(QLatin1Char(','), Qt::SkipEmptyParts))
            list << column.trimmed().section(QLatin1Char(' '), 0, 0);
        Q_ASSERT(list.size() == kColumnCount);
        return list;
    }();
    return names;
}

// One stored value as the calibration holds it: none, a text or a whole number.
using Value = std::variant<std::monostate, QString, int>;
using Row = std::array<Value, kColumnCount>;

struct Table {
    QString name;
    QList<Row> rows;
};

CalibImportResult refused(const QString& why) {
    return {Outcome::Refused, why, {}, false};
}

CalibImportResult failed(Outcome outcome, const QString& code) {
    return {outcome, {}, code, false};
}

CalibImportResult failed(Outcome outcome, int rc) {
    return failed(outcome, copyErrorCode(rc));
}

// A temporary file of the import, removed when the import leaves it behind.
struct Temporary {
    QString path;
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (!path.isEmpty())
            fileops::removeFile(path);
    }
};

// A file in WAL mode keeps what it last wrote in a "-wal" file beside it, which the private
// copy does not hold: the copy would lack tables or rows, or hold older ones.
std::optional<QString> journalRefusal(const QString& copy) {
    fileops::FileReader reader;
    if (reader.open(copy, kMaxCalibFileBytes) != 0)
        return std::nullopt; // SQLite reports it
    char header[20] = {};
    if (reader.read(header, sizeof header) != qint64(sizeof header))
        return std::nullopt;
    // Bytes 18 and 19: the versions for writing and reading, 1 for a rollback journal, 2 for
    // WAL.
    if (header[18] == 2 || header[19] == 2)
        return QStringLiteral(
            "Plik jest zapisany w trybie WAL: część jego danych może leżeć w osobnym pliku "
            "obok niego.");
    return std::nullopt;
}

QString list(const QStringList& names) {
    return names.mid(0, 5).join(QStringLiteral(", "));
}

// The integer columns hold whole numbers within 32 bits or nothing, the alignment 0 to 3;
// the object's name is text, the font name text or nothing. Gives, after the twelve values,
// one column per value: 1 when it is of its kind.
QString rowsQuery(const QString& table) {
    const QStringList& columns = calibColumns();
    QStringList fits;
    for (int i = 0; i < kColumnCount; ++i) {
        const QString c = columns[i];
        if (i == kNameColumn)
            fits << QStringLiteral("typeof(%1) = 'text'").arg(c);
        else if (i == kFontNameColumn)
            fits << QStringLiteral("typeof(%1) IN ('text', 'null')").arg(c);
        else if (i == kAlignColumn)
            fits << QStringLiteral("(typeof(%1) = 'null' OR (typeof(%1) = 'integer' AND %1 "
                                   "BETWEEN 0 AND 3))")
                        .arg(c);
        else
            fits << QStringLiteral("(typeof(%1) = 'null' OR (typeof(%1) = 'integer' AND %1 "
                                   "BETWEEN -2147483648 AND 2147483647))")
                        .arg(c);
    }
    // Read from the table itself in its stored order, never through one of the file's indexes
    // (which may disagree with the table, or compute expressions); one row past the bound
    // shows that the table holds more than a calibration can use.
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(", ") +
           fits.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           sql::quoteIdentifier(table) + QStringLiteral(" NOT INDEXED LIMIT ?1");
}

// "obiekt" as Polish agrees it with a number: 1 obiekt, 2–4 obiekty (and 22–24, 32–34 …, but
// not 12–14), otherwise obiektów.
QString objectsAfter(qsizetype count) {
    if (count == 1)
        return QStringLiteral("obiekt");
    const qsizetype units = count % 10;
    const qsizetype tens = count % 100;
    if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        return QStringLiteral("obiekty");
    return QStringLiteral("obiektów");
}

// The rows of a table in stored order, each value checked; a refusal when one is not what the
// calibration holds, or when there are more than maxRows.
std::optional<QString> readRows(sql::Db& db, Table& table, qsizetype maxRows) {
    const QStringList& columns = calibColumns();
    sql::Stmt query = db.prepare(rowsQuery(table.name));
    query.bind(1, qint64(maxRows) + 1);
    for (sql::Query q = query.execQuery(); !q.eof(); q.nextRow()) {
        const qsizetype number = table.rows.size() + 1;
        if (number > maxRows)
            return QStringLiteral("Tablica %1 ma więcej wierszy niż %2, a program drukuje na tym "
                                  "wzorze najwyżej %2 %3.")
                .arg(table.name)
                .arg(maxRows)
                .arg(objectsAfter(maxRows));
        Row row;
        for (int i = 0; i < kColumnCount; ++i) {
            if (q.getInt(kColumnCount + i) != 1) {
                if (i == kNameColumn)
                    return QStringLiteral("Tablica %1: obiekt w wierszu %2 nie ma nazwy.")
                        .arg(table.name)
                        .arg(number);
                return QStringLiteral("Tablica %1, obiekt %2: kolumna %3 ma wartość, której "
                                      "plik kalibracji nie może mieć.")
                    .arg(table.name, q.getString(kNameColumn), columns[i]);
            }
            if (i == kNameColumn || i == kFontNameColumn) {
                if (i == kFontNameColumn && q.isNull(columns[i]))
                    continue;
                const QString text = q.getString(i);
                if (i == kNameColumn && (text.isEmpty() || text.size() > kMaxName))
                    return QStringLiteral("Tablica %1: nazwa obiektu w wierszu %2 jest pusta "
                                          "albo dłuższa niż %3 znaków.")
                        .arg(table.name)
                        .arg(number)
                        .arg(kMaxName);
                if (i == kFontNameColumn && text.size() > kMaxFontName)
                    return QStringLiteral("Tablica %1, obiekt %2: nazwa czcionki jest dłuższa "
                                          "niż %3 znaków.")
                        .arg(table.name, q.getString(kNameColumn))
                        .arg(kMaxFontName);
                row[size_t(i)] = text;
            } else if (!q.isNull(columns[i])) {
                row[size_t(i)] = q.getInt(i);
            }
        }
        table.rows.append(row);
    }
    return std::nullopt;
}

// The installed calibration: its tables with the number of their rows (one per object the
// layout prints), and the objects of the tables that must be complete.
struct Installed {
    QSet<QString> tables;
    QHash<QString, qsizetype> rows;
    QHash<QString, QStringList> names;

    // The most rows a calibration can use in that table: one per object its layout prints (a
    // table the program requires but does not install: as many as the largest layout).
    qsizetype maxRows(const QString& table) const {
        if (const auto found = rows.constFind(table); found != rows.cend())
            return *found;
        qsizetype most = 0;
        for (const qsizetype n : rows)
            most = qMax(most, n);
        return most;
    }
};

// Reads the installed calibration; false with the error code when it cannot be read.
bool readInstalled(const QString& path, const CalibImportRules& rules, Installed& installed,
                   QString& code) {
    if (!fileops::fileExists(path)) {
        code = QString::number(ENOENT);
        return false;
    }
    try {
        sql::Db db(path, sql::Db::Mode::ReadOnly);
        for (const QString& table : db.tableNames()) {
            installed.tables.insert(table);
            installed.rows[table] =
                db.execQuery(QStringLiteral("SELECT count(*) FROM ") + sql::quoteIdentifier(table))
                    .getInt(0);
        }
        for (const QString& table : rules.completeTables) {
            if (!installed.tables.contains(table))
                continue;
            QStringList& names = installed.names[table];
            for (sql::Query q = db.execQuery(QStringLiteral("SELECT name FROM ") +
                                             sql::quoteIdentifier(table));
                 !q.eof(); q.nextRow())
                names << q.getString(0);
        }
        return true;
    } catch (const sql::SqlError& e) {
        code = e.codeName();
        return false;
    }
}

// Checks the private copy and reads the tables to take from it, in the file's order; a
// refusal when it is no calibration this program can use. Throws sql::SqlError.
std::optional<QString> readCalibration(const QString& copy, const CalibImportRules& rules,
                                       const Installed& installed, QList<Table>& taken) {
    sql::Db db = outside::open(copy, outside::Access::Read);
    // A table or index under a name SQLite keeps for its own objects is never one of them
    // when SQLite did not make it: another program wrote it into the schema.
    QStringList foreign;
    for (sql::Query q = db.execQuery(QStringLiteral("SELECT type, name FROM sqlite_master"));
         !q.eof(); q.nextRow()) {
        const QString type = q.getString(0);
        const QString name = q.getString(1);
        const bool table = type == QStringLiteral("table");
        if ((!table && type != QStringLiteral("index")) ||
            outside::isPlantedSqliteName(name, table ? outside::ObjectType::Table
                                                     : outside::ObjectType::Index))
            foreign << type + QLatin1Char(' ') + name;
    }
    if (!foreign.isEmpty())
        return QStringLiteral("Plik zawiera obiekty, których plik kalibracji nie ma "
                              "(wyzwalacze, widoki, tabele lub indeksy o nazwach "
                              "zastrzeżonych dla SQLite): %1.")
            .arg(list(foreign));
    // Tables by their exact names, as the program reads them.
    const QStringList tables = db.tableNames();
    QStringList missing;
    for (const QString& table : rules.requiredTables)
        if (!tables.contains(table))
            missing << table;
    if (!missing.isEmpty())
        return QStringLiteral("Brak tablic kalibracji (%1), np.: %2.")
            .arg(missing.size())
            .arg(list(missing));
    // The schema of the tables to take, read before anything of them is: a column the program
    // reads must hold its values (one computed from the file's own expression would run it for
    // every row, and is no calibration of the user's).
    QList<outside::Table> toTake;
    outside::SchemaReader schema(db);
    for (const QString& name : tables) {
        // A table the program does not have (an older version's, one of the file's own) is
        // not taken.
        if (!installed.tables.contains(name) && !rules.requiredTables.contains(name))
            continue;
        outside::Table table = schema.table(name);
        for (const QString& column : calibColumns()) {
            const outside::Column* found = table.column(column);
            if (!found)
                return QStringLiteral("Tablica %1 nie ma kolumny %2.").arg(name, column);
            if (found->computed())
                return QStringLiteral("Tablica %1: kolumna %2 jest obliczana z wyrażenia "
                                      "zapisanego w pliku, a nie przechowuje wartości.")
                    .arg(name, column);
        }
        toTake.append(std::move(table));
    }
    // The full check (the quick one misses an index that disagrees with its table), of the
    // whole file when it runs nothing of the file's own; else of each table to take whose check
    // runs nothing, and the rest is left out: the other tables are not taken, and of a table
    // taken only the calibration's own columns are read.
    QStringList checked;
    if (outside::tablesRunningExpressions(db).isEmpty()) {
        checked << QString();
    } else {
        for (const outside::Table& table : std::as_const(toTake))
            if (!table.runsExpressions())
                checked << table.name;
    }
    for (const QString& table : std::as_const(checked)) {
        sql::Query check =
            db.execQuery(table.isEmpty() ? QStringLiteral("PRAGMA integrity_check")
                                         : QStringLiteral("PRAGMA integrity_check(") +
                                               sql::quoteIdentifier(table) + QLatin1Char(')'));
        if (check.eof() || check.getString(0) != QStringLiteral("ok"))
            return QStringLiteral("Plik jest uszkodzony.");
    }
    for (const outside::Table& defined : std::as_const(toTake)) {
        const QString& name = defined.name;
        Table table{name, {}};
        if (std::optional<QString> why = readRows(db, table, installed.maxRows(name)))
            return why;
        if (table.rows.isEmpty() && rules.requiredTables.contains(name))
            return QStringLiteral("Tablica %1 jest pusta.").arg(name);
        if (const auto objects = installed.names.constFind(name);
            objects != installed.names.cend()) {
            QSet<QString> present;
            for (const Row& row : std::as_const(table.rows))
                present.insert(std::get<QString>(row[size_t(kNameColumn)]));
            QStringList absent;
            for (const QString& object : *objects)
                if (!present.contains(object) && !absent.contains(object))
                    absent << object;
            if (!absent.isEmpty())
                return QStringLiteral("Tablica %1 nie ma obiektów drukowanych przez program "
                                      "(%2), np.: %3.")
                    .arg(name)
                    .arg(absent.size())
                    .arg(list(absent));
        }
        taken.append(std::move(table));
    }
    return std::nullopt;
}

// Writes the tables into the new, empty file at path, defined as the installed ones are.
// Throws sql::SqlError.
void writeCalibration(const QString& path, const QList<Table>& tables) {
    sql::Db db(path, sql::Db::Mode::ReadWrite);
    // The file is a temporary one until renamed into place, and goes whole when this fails:
    // a journal on disk would only be one more file a kill could leave behind.
    db.execDML(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    sql::Transaction tx(db);
    QStringList marks;
    for (int i = 1; i <= kColumnCount; ++i)
        marks << QStringLiteral("?%1").arg(i);
    for (const Table& table : tables) {
        schema::createCalibTable(db, table.name);
        sql::Stmt insert = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(sql::quoteIdentifier(table.name),
                                               calibColumns().join(QStringLiteral(", ")),
                                               marks.join(QStringLiteral(", "))));
        for (const Row& row : table.rows) {
            for (int i = 0; i < kColumnCount; ++i) {
                const Value& value = row[size_t(i)];
                if (const QString* text = std::get_if<QString>(&value))
                    insert.bind(i + 1, *text);
                else if (const int* number = std::get_if<int>(&value))
                    insert.bind(i + 1, *number);
                else
                    insert.bindNull(i + 1);
            }
            insert.execDML();
        }
    }
    tx.commit();
}

// Puts the copy of the calibration being replaced at the kept name, replacing whatever stands
// there (a link included: it is never followed). previous receives what stood there, swapped
// out under the copy's temporary name, where the file system can swap names. 0 or the error
// code.
int keepReplaced(const QString& copy, const QString& kept, bool& previous) {
    previous = false;
    if (!fileops::pathExists(kept))
        return fileops::moveFile(copy, kept);
    if (fileops::dirExists(kept) && !QFileInfo(kept).isSymLink())
        return EISDIR;
    const int rc = fileops::exchangeFiles(copy, kept);
    if (rc == EINVAL)
        return fileops::moveFile(copy, kept);
    previous = rc == 0;
    return rc;
}

// Whether the two files hold the same bytes; false when either cannot be read whole.
bool sameContents(const QString& first, const QString& second) {
    constexpr qint64 kAnySize = std::numeric_limits<qint64>::max();
    fileops::FileReader a;
    fileops::FileReader b;
    if (a.open(first, kAnySize) != 0 || b.open(second, kAnySize) != 0 ||
        a.identity().size != b.identity().size)
        return false;
    std::vector<char> x(1 << 16);
    std::vector<char> y(x.size());
    for (;;) {
        const qint64 n = a.read(x.data(), qint64(x.size()));
        if (n < 0 || b.read(y.data(), n) != n)
            return false;
        if (n == 0)
            return true;
        if (!std::equal(x.begin(), x.begin() + n, y.begin()))
            return false;
    }
}

// A plain file, no link.
bool isPlainFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

} // namespace

void putBackKeptCalibration(const QString& calibPath) {
    const QString kept = calibKeptBeforeImportPath(calibPath);
    const QFileInfo keptInfo(kept);
    const QDir dir = keptInfo.absoluteDir();
    for (const QString& entry :
         dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString path = dir.filePath(entry);
        // Only while the kept name holds the calibration's bytes: after one temporary went
        // back, any other is a copy of the calibration that was never swapped in.
        if (fileops::isTemporaryOf(entry, keptInfo.fileName()) && isPlainFile(path) &&
            QFileInfo(path).ownerId() == ::geteuid() && isPlainFile(kept) &&
            sameContents(kept, calibPath))
            fileops::moveFile(path, kept);
    }
}

QString calibKeptBeforeImportPath(const QString& calibPath) {
    return QFileInfo(calibPath).absolutePath() + QLatin1Char('/') + kCalibKeptFileName;
}

CalibImportResult importCalibFile(const QString& chosen, const QString& calibPath,
                                  const QString& installedPath, const CalibImportRules& rules) {
    // The file is read once, through one descriptor, into a copy that nobody else can reach
    // (the per-user folder is the user's alone): what is checked is what is taken.
    Temporary source;
    fileops::FileIdentity file;
    switch (const int rc =
                fileops::copyToTemporary(chosen, calibPath, kMaxCalibFileBytes, source.path, &file,
                                         fileops::Source::Database)) {
    case 0:
        break;
    case EISDIR:
    case fileops::kNotRegularFile:
        return refused(QStringLiteral("To nie jest zwykły plik."));
    case fileops::kNotDatabase:
        return refused(QStringLiteral("Plik nie jest bazą danych SQLite."));
    case fileops::kDatabaseTooLarge:
        return refused(QStringLiteral("Plik jest ponad dwa razy większy niż baza danych SQLite "
                                      "opisana w jego nagłówku."));
    case EFBIG:
        return refused(
            QStringLiteral("Plik jest za duży (%1 MB); plik kalibracji ma najwyżej %2 MB.")
                .arg(double(qMax(file.size, kMaxCalibFileBytes + 1)) / (1024 * 1024), 0, 'f', 1)
                .arg(kMaxCalibFileBytes / (1024 * 1024)));
    default:
        // The file chosen could not even be opened (gone, not the user's to read); a failure
        // once it was open is one of the copy.
        if (file == fileops::FileIdentity{})
            return refused(QStringLiteral("Nie można otworzyć pliku (kod błędu: %1).").arg(rc));
        return failed(Outcome::CopyFailed, rc);
    }
    if (QFileInfo(source.path).size() == 0)
        return refused(QStringLiteral("Plik jest pusty."));
    if (std::optional<QString> why = journalRefusal(source.path))
        return refused(*why);

    Installed installed;
    QString code;
    if (!readInstalled(installedPath, rules, installed, code))
        return failed(Outcome::InstalledFailed, code);

    QList<Table> tables;
    try {
        if (std::optional<QString> why = readCalibration(source.path, rules, installed, tables))
            return refused(*why);
    } catch (const sql::SqlError& e) {
        if (e.code() == SQLITE_TOOBIG)
            return refused(QStringLiteral("Plik zawiera wartość dłuższą niż %1 MB.")
                               .arg(sql::kMaxValueBytes / (1024 * 1024)));
        // Only SQLite's own verdict on the file's header says that it is no database; any
        // other failure of the read or the check is told as what it is.
        switch (e.code()) {
        case SQLITE_NOTADB:
            return refused(QStringLiteral("Plik nie jest bazą danych SQLite."));
        case SQLITE_CORRUPT:
            return refused(QStringLiteral("Plik jest uszkodzony (%1).").arg(e.codeName()));
        case SQLITE_INTERRUPT:
            return refused(QStringLiteral("Odczyt i sprawdzenie pliku wymagałyby więcej pracy, "
                                          "niż wymaga jakikolwiek plik kalibracji (%1).")
                               .arg(e.codeName()));
        default:
            return refused(QStringLiteral("Nie można odczytać pliku ani sprawdzić, czy nie jest "
                                          "uszkodzony (%1).")
                               .arg(e.codeName()));
        }
    }
    fileops::removeFile(source.path);
    source.path.clear();

    // The new calibration: the installed definitions, the rows read.
    Temporary built;
    if (const int rc = fileops::createTemporary(calibPath, built.path))
        return failed(Outcome::CopyFailed, rc);
    try {
        writeCalibration(built.path, tables);
    } catch (const sql::SqlError& e) {
        return failed(Outcome::CopyFailed, e.codeName());
    }
    if (const int rc = fileops::syncFile(built.path))
        return failed(Outcome::CopyFailed, rc);

    // The calibration replaced is kept first: once the new one stands, it is the only copy.
    // A run stopped between the swap at the kept name and the rename below leaves the kept
    // name holding the calibration's bytes and the file kept before under a temporary name,
    // which the next start puts back (putBackKeptCalibration). A kept file that holds those
    // bytes already is kept as it stands: a copy of the calibration in the making beside it
    // would be taken for such a file.
    const QString kept = calibKeptBeforeImportPath(calibPath);
    const bool keeping = fileops::fileExists(calibPath);
    const bool keptExisted = fileops::pathExists(kept);
    Temporary replaced; // a copy of it, then what stood at the kept name before
    bool previous = false;
    if (keeping && !(isPlainFile(kept) && sameContents(kept, calibPath))) {
        if (const int rc = fileops::copyToTemporary(
                calibPath, kept, std::numeric_limits<qint64>::max(), replaced.path))
            return failed(Outcome::KeepFailed, rc);
        if (const int rc = keepReplaced(replaced.path, kept, previous))
            return failed(Outcome::KeepFailed, rc);
        if (!previous)
            replaced.path.clear(); // renamed to the kept name
    }
    if (const int rc = fileops::moveFile(built.path, calibPath)) {
        // The kept file is put back as it was: it may be the very calibration the user meant
        // to bring back.
        if (previous)
            fileops::exchangeFiles(replaced.path, kept);
        else if (keeping && !keptExisted)
            fileops::removeFile(kept);
        return failed(Outcome::CopyFailed, rc);
    }
    built.path.clear();
    return {Outcome::Imported, {}, {}, keeping};
}

} // namespace morv
