// The per-user files edited by hand or by another program: a trigger or a view planted in any
// of them never runs, so the program starts and saves as before.
#include "main_window_fixture.h"
#include "main_window_widgets.h"

#include "app/startup.h"
#include "store/calib_store.h"
#include "store/error_log.h"
#include "store/margin_store.h"
#include "store/settings_store.h"
#include "store/template_store.h"

#include <QCheckBox>
#include <QFile>

#include <sqlite3.h>

namespace morv::test {
namespace {

using PlantedSchemaTest = MainWindowTest;

// Runs SQL on a file as another program would, without this program's settings.
void runForeign(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << path.toStdString() << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
}

QStringList tablesOf(const QString& path) {
    sql::Db db(path, sql::Db::Mode::ReadOnly);
    return db.tableNames();
}

int rowsOf(const QString& path, const QString& table) {
    sql::Db db(path, sql::Db::Mode::ReadOnly);
    return db.execQuery(QStringLiteral("SELECT count(*) FROM ") + sql::quoteIdentifier(table))
        .getInt(0);
}

// Beside every table of the file: triggers that empty it at any change, and a view of it.
void plantTriggersAndViews(const QString& path) {
    QString sql;
    for (const QString& table : tablesOf(path)) {
        const QString t = sql::quoteIdentifier(table);
        for (const char* event : {"INSERT", "UPDATE", "DELETE"})
            sql += QStringLiteral("CREATE TRIGGER \"wipe %1 %2\" AFTER %2 ON %3 BEGIN DELETE FROM "
                                  "%3; END;")
                       .arg(table, QString::fromLatin1(event), t);
        sql += QStringLiteral("CREATE VIEW \"view %1\" AS SELECT * FROM %2;").arg(table, t);
    }
    runForeign(path, sql);
}

TEST_F(PlantedSchemaTest, TriggersAndViewsInThePerUserFilesNeverRun) {
    ErrorStream es;
    const QString settings = strFunGetSettingsFilePath(es, false);
    const QString calibration = strFunGetCalibFilePath(es, false);
    const QString templates = strFunGetTemplateFilePath(es);
    const QString logs = env.userDir() + QStringLiteral("/logs.sqdb");
    const CertDataList school = {
        {kSchoolDataSection, QStringLiteral("Nazwa_DATA_EDIT"), QStringLiteral("Technikum nr 1")}};
    ASSERT_TRUE(bFunSqlTemplateWriteData(es, templates, kSchoolDataSection, school));
    vFunSqlWriteLog(ErrorStream() << "pierwszy wpis", QStringLiteral("test"));
    ASSERT_TRUE(bFunSqlSettingWriteValue(es, QStringLiteral("import_alert"), 1));
    const QStringList files = {settings, calibration, templates, logs};
    for (const QString& file : files)
        plantTriggersAndViews(file);
    // A trigger that refuses every change of the table the start-up writes: run, it would
    // stop that write at once and the notice would stay on, so the fault shows without waiting
    // (a trigger that never ended would hold the case until its time-out).
    runForeign(settings, QStringLiteral("CREATE TRIGGER stoj BEFORE UPDATE ON settings BEGIN "
                                        "SELECT RAISE(ABORT, 'wyzwalacz'); END"));
    std::map<QString, int> before;
    for (const QString& file : files)
        for (const QString& table : tablesOf(file))
            before[file + QLatin1Char('|') + table] = rowsOf(file, table);

    // The start reads and writes the settings (the one-time notice).
    vFunStartupInit(*window);
    EXPECT_FALSE(window->bCloseNoAsk);
    EXPECT_EQ(captions(), QStringList{QString()});
    int alert = -1;
    ASSERT_TRUE(bFunSqlGetSettingsValue(es, QStringLiteral("import_alert"), alert));
    EXPECT_EQ(alert, 0);

    // Saving: a display option, a margin preset, the calibration, the template, the log and a
    // student of the document.
    printNoDotsCheckBox(*window)->click();
    int noDots = 0;
    ASSERT_TRUE(bFunSqlGetSettingsValue(es, QStringLiteral("print_without_dots"), noDots));
    EXPECT_EQ(noDots, 1);
    MarginPreset preset;
    preset.name = QStringLiteral("Moja drukarka");
    EXPECT_TRUE(bFunMarginWriteNewSettings(es, settings, preset)) << es.text().toStdString();
    const QString layout = tablesOf(calibration).first();
    CalibList rows;
    ASSERT_TRUE(bFunCalibLoadData(es, calibration, layout, rows));
    ASSERT_FALSE(rows.isEmpty());
    rows[0].x1 += 1;
    EXPECT_TRUE(bFunSqlCalibUpdateValue(es, calibration, layout, rows[0]))
        << es.text().toStdString();
    EXPECT_TRUE(bFunSqlTemplateWriteData(es, templates, kSchoolDataSection, school));
    vFunSqlWriteLog(ErrorStream() << "drugi wpis", QStringLiteral("test"));
    writeDocument(tmpPath(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
    plantTriggersAndViews(tmpPath());
    ASSERT_TRUE(replaceCertData(es, tmpPath(), QStringLiteral("PESEL1"),
                                {{QStringLiteral("DANE UCZNIA"),
                                  QStringLiteral("Nazwisko_DATA_EDIT"), QStringLiteral("Lis")}},
                                {}))
        << es.text().toStdString();
    EXPECT_EQ(rowsOf(tmpPath(), QStringLiteral("PESEL1")), 1);

    // Nothing was emptied: every table holds at least what it held.
    for (const QString& file : files)
        for (const QString& table : tablesOf(file))
            EXPECT_GE(rowsOf(file, table), before[file + QLatin1Char('|') + table])
                << file.toStdString() << " " << table.toStdString();
    CalibList after;
    ASSERT_TRUE(bFunCalibLoadData(es, calibration, layout, after));
    ASSERT_EQ(after.size(), rows.size());
    EXPECT_EQ(after[0].x1, rows[0].x1);
    LogList log;
    ASSERT_TRUE(bFunSqlGetLogsData(es, log));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last().info, QStringLiteral("drugi wpis"));
}

} // namespace
} // namespace morv::test
