#include "store/calib_import.h"

#include "store/sql_text.h"
#include "store/sqlite_db.h"

#include "platform/file_ops.h"
#include "store/installed_schemas.h"

#include <QFileInfo>

#include <cerrno>

namespace morv {
namespace {

// The column names of every calibration table, as the installed file defines them.
QStringList calibColumns() {
    QStringList names;
    const QString columns = QString::fromLatin1(schema::kCalibColumns)
                                .remove(QLatin1Char('('))
                                .remove(QLatin1Char(')'));
    for (const QString& column : columns.split(QLatin1Char(','), Qt::SkipEmptyParts))
        names << column.trimmed().section(QLatin1Char(' '), 0, 0);
    return names;
}

// The file's kind and size from the opened descriptor (opened without blocking, so a FIFO or
// a device is seen before anything waits on it), and SQLite's header before SQLite opens it.
// Empty when it is a database file of sane size.
QString fileKindRefusal(const QString& path) {
    fileops::FileIdentity file;
    switch (const int rc = fileops::checkReadable(path, fileops::Source::Database, &file)) {
    case 0:
        break;
    case EISDIR:
    case fileops::kNotRegularFile:
        return QStringLiteral("To nie jest zwykły plik.");
    case fileops::kNotDatabase:
        return QStringLiteral("Plik nie jest bazą danych SQLite.");
    case fileops::kDatabaseTooLarge:
        return QStringLiteral("Plik jest ponad dwa razy większy niż baza danych SQLite opisana w "
                              "jego nagłówku.");
    default:
        return QStringLiteral("Nie można otworzyć pliku (kod błędu: %1).").arg(rc);
    }
    if (file.size == 0)
        return QStringLiteral("Plik jest pusty.");
    if (file.size > kMaxCalibFileBytes)
        return QStringLiteral("Plik jest za duży (%1 MB); plik kalibracji ma najwyżej %2 MB.")
            .arg(double(file.size) / (1024 * 1024), 0, 'f', 1)
            .arg(kMaxCalibFileBytes / (1024 * 1024));
    return {};
}

QString schemaRefusal(sql::Db& db, const QStringList& requiredTables) {
    {
        sql::Query check = db.execQuery(QStringLiteral("PRAGMA quick_check"));
        if (check.eof() || check.getString(0) != QStringLiteral("ok"))
            return QStringLiteral("Plik jest uszkodzony.");
    }
    QStringList foreign;
    for (sql::Query q =
             db.execQuery(QStringLiteral("SELECT type, name FROM sqlite_master WHERE type NOT IN "
                                         "('table', 'index')"));
         !q.eof(); q.nextRow())
        foreign << q.getString(0) + QLatin1Char(' ') + q.getString(1);
    if (!foreign.isEmpty())
        return QStringLiteral("Plik zawiera obiekty, których plik kalibracji nie ma "
                              "(wyzwalacze, widoki): %1.")
            .arg(foreign.mid(0, 5).join(QStringLiteral(", ")));
    // Tables by their exact names, as the program reads them.
    QStringList tables;
    for (sql::Query q =
             db.execQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
         !q.eof(); q.nextRow())
        tables << q.getString(0);
    QStringList missing;
    for (const QString& table : requiredTables)
        if (!tables.contains(table))
            missing << table;
    if (!missing.isEmpty())
        return QStringLiteral("Brak tablic kalibracji (%1), np.: %2.")
            .arg(missing.size())
            .arg(missing.mid(0, 5).join(QStringLiteral(", ")));
    const QStringList required = calibColumns();
    for (const QString& table : requiredTables) {
        QStringList columns;
        for (sql::Query q = db.execQuery(QStringLiteral("PRAGMA table_info(") +
                                         sql::quoteIdentifier(table) + QLatin1Char(')'));
             !q.eof(); q.nextRow())
            columns << q.getString(QStringLiteral("name"));
        for (const QString& column : required)
            if (!columns.contains(column))
                return QStringLiteral("Tablica %1 nie ma kolumny %2.").arg(table, column);
    }
    return {};
}

} // namespace

QString calibFileRefusal(const QString& path, const QStringList& requiredTables) {
    if (QString why = fileKindRefusal(path); !why.isEmpty())
        return why;
    try {
        sql::Db db(path, sql::Db::Mode::ReadOnly);
        return schemaRefusal(db, requiredTables);
    } catch (const sql::SqlError& e) {
        return QStringLiteral("Plik nie jest bazą danych SQLite albo jest uszkodzony (%1).")
            .arg(e.codeName());
    }
}

QString calibKeptBeforeImportPath(const QString& calibPath) {
    const QFileInfo info(calibPath);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
           QStringLiteral("_przed_importem.") + info.suffix();
}

} // namespace morv
