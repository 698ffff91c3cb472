#include "store/calib_store.h"

#include "platform/file_ops.h"
#include "store/paths.h"
#include "store/sql_text.h"
#include "store/sqlite_db.h"

namespace morv {

bool bFunCalibLoadData(ErrorStream& es, const QString& calibPath, const QString& table,
                       CalibList& list) {
    const QString logName = QStringLiteral("bFunCalibLoadData()");
    if (!fileops::fileExists(calibPath)) {
        failLogged(es, QStringLiteral("Plik nie istnieje: \n") + calibPath, logName);
        return false;
    }
    try {
        sql::Db db(calibPath, sql::Db::Mode::ReadWrite);
        if (!db.tableExists(table)) {
            db.close();
            failLogged(es, QStringLiteral("Tablica nie istnieje: \n") + table, logName);
            return false;
        }
        list.clear();
        sql::Query q = db.execQuery(QStringLiteral("SELECT * FROM ") + sql::quoteIdentifier(table));
        for (; !q.eof(); q.nextRow()) {
            CalibEntry e;
            e.name = q.getString(QStringLiteral("name"));
            e.x1 = q.getInt(QStringLiteral("x1"));
            e.x2 = q.getInt(QStringLiteral("x2"));
            e.y1 = q.getInt(QStringLiteral("y1"));
            e.y2 = q.getInt(QStringLiteral("y2"));
            e.font_name = cutTo(q.getString(QStringLiteral("font_name")), CalibEntry::kMaxFontName);
            e.font_size = q.getInt(QStringLiteral("font_size"));
            e.font_align = q.getInt(QStringLiteral("font_align"));
            e.font_style_bold = q.getInt(QStringLiteral("font_style_bold"));
            e.font_style_italic = q.getInt(QStringLiteral("font_style_italic"));
            e.font_style_underline = q.getInt(QStringLiteral("font_style_underline"));
            e.font_style_strike = q.getInt(QStringLiteral("font_style_strike"));
            list.append(e);
        }
        return true;
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("SQLite exception: \n") + e.codeName(), logName);
        return false;
    }
}

bool bFunSqlCalibUpdateValue(ErrorStream& es, const QString& calibPath, const QString& table,
                             const CalibEntry& entry) {
    const QString logName = QStringLiteral("bFunSqlCalibUpdateValue()");
    if (!fileops::fileExists(calibPath)) {
        failLogged(es, QStringLiteral("Plik nie istnieje.\n") + calibPath, logName);
        return false;
    }
    const QList<sql::SqlValue> values = {entry.x1,
                                         entry.y1,
                                         entry.x2,
                                         entry.y2,
                                         entry.font_name,
                                         entry.font_size,
                                         entry.font_align,
                                         entry.font_style_bold,
                                         entry.font_style_italic,
                                         entry.font_style_underline,
                                         entry.font_style_strike,
                                         entry.name};
    const QString update =
        QStringLiteral("UPDATE ") + sql::quoteIdentifier(table) +
        QStringLiteral(" SET x1 = ?1, y1 = ?2, x2 = ?3, y2 = ?4, font_name = ?5, font_size = ?6, "
                       "font_align = ?7, font_style_bold = ?8, font_style_italic = ?9, "
                       "font_style_underline = ?10, font_style_strike = ?11 WHERE name = ?12");
    try {
        sql::Db db(calibPath, sql::Db::Mode::ReadWrite);
        sql::Stmt st = db.prepare(update);
        sql::bindAll(st, values);
        if (st.execDML() == 0) {
            db.close();
            failLogged(es,
                       QStringLiteral("Błąd aktualizacji wpisu kalibracji.\n\n") +
                           sql::withValues(update, values),
                       logName);
            return false;
        }
        return true;
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("SqlException\n") + e.codeName(), logName);
        return false;
    }
}

bool bFunCalibLoadCertList(ErrorStream& es, QStringList& pickList) {
    pickList.clear();
    const QString path = strFunGetCalibFilePath(es, false);
    if (path.isEmpty())
        return false;
    // Opening would create a missing file, and an empty per-user calibration file would then
    // stand in for the installed one at every later start.
    if (!fileops::fileExists(path))
        return true;
    try {
        sql::Db db(path, sql::Db::Mode::ReadOnly);
        sql::Query q =
            db.execQuery(QStringLiteral("SELECT * FROM sqlite_master WHERE type='table'"));
        for (; !q.eof(); q.nextRow())
            pickList.append(q.getString(QStringLiteral("name")));
        return true;
    } catch (const sql::SqlError& e) {
        failLogged(es, QStringLiteral("Sql exception: ") + e.codeName(),
                   QStringLiteral("bFunCalibLoadCertList()"));
        return false;
    }
}

} // namespace morv
