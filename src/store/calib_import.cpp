#include "store/calib_import.h"

#include "store/sql_text.h"
#include "store/sqlite_db.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morv {
namespace {

const QStringList kColumns = {
    QStringLiteral("name"),
    QStringLiteral("x1"),
    QStringLiteral("y1"),
    QStringLiteral("x2"),
    QStringLiteral("y2"),
    QStringLiteral("font_name"),
    QStringLiteral("font_size"),
    QStringLiteral("font_align"),
    QStringLiteral("font_style_bold"),
    QStringLiteral("font_style_italic"),
    QStringLiteral("font_style_underline"),
    QStringLiteral("font_style_strike"),
};

// The file's kind and size from the opened descriptor: opened without blocking, so a FIFO or
// a device is seen before anything waits on it. Empty when it is a regular file of sane size.
QString fileKindRefusal(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("Nie można otworzyć pliku (kod błędu: %1).").arg(errno);
    struct stat st {};
    const int rc = ::fstat(fd, &st);
    const int err = errno;
    ::close(fd);
    if (rc != 0)
        return QStringLiteral("Nie można odczytać pliku (kod błędu: %1).").arg(err);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("To nie jest zwykły plik.");
    if (st.st_size == 0)
        return QStringLiteral("Plik jest pusty.");
    if (st.st_size > kMaxCalibFileBytes)
        return QStringLiteral("Plik jest za duży (%1 MB); plik kalibracji ma najwyżej %2 MB.")
            .arg(double(st.st_size) / (1024 * 1024), 0, 'f', 1)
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
    for (const QString& table : requiredTables) {
        QStringList columns;
        for (sql::Query q = db.execQuery(QStringLiteral("PRAGMA table_info(") +
                                         sql::quoteIdentifier(table) + QLatin1Char(')'));
             !q.eof(); q.nextRow())
            columns << q.getString(QStringLiteral("name"));
        for (const QString& column : kColumns)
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
