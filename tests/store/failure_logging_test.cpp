/*
 * Checks which store routines write an entry to the error log when they fail, and under which
 * function name. Each case runs one failing call on a missing file, a damaged file, a table with
 * too few columns or a broken export. It then compares the log's entry count before and after. For
 * logged cases, the new last entry must carry the expected name and the exact text of the call's
 * error stream.
 */
#include "store/calib_store.h"
#include "store/document_store.h"
#include "store/error_log.h"
#include "store/margin_store.h"
#include "store/old_export_import.h"
#include "store/paths.h"
#include "store/place_lists.h"
#include "store/settings_store.h"
#include "store/sqlite_db.h"
#include "store/template_store.h"
#include "support/qt_printers.h"
#include "support/temp_env.h"

#include <functional>
#include <gtest/gtest.h>

using namespace morv;

namespace {

// The return value is ignored, so a log that does not exist yet counts as zero entries.
LogList logEntries() {
    ErrorStream es;
    LogList list;
    bFunSqlGetLogsData(es, list);
    return list;
}

} // namespace

// Which failures reach the error log, and under which name: the log viewer shows these names,
// some with "()" and some without, and a few failures are never logged.
TEST(FailureLogging, NamesAndUnloggedFailures) {
    test::TempEnv env;
    ErrorStream setup;
    const QString missing = env.path(QStringLiteral("brak.sqset"));
    const QString junk = env.path(QStringLiteral("junk.sqset"));
    // 4096 bytes of 'x' do not form an SQLite database, so every open or query on this file fails.
    test::writeFile(junk, QByteArray(4096, 'x'));
    const QString settings = strFunGetSettingsFilePath(setup, false);
    const QString doc = env.path(QStringLiteral("doc.sqmorv"));
    {
        // The table has only two columns, so loading a record cannot find the other fields the
        // loader reads.
        sql::Db db(doc);
        db.execDML(QStringLiteral("CREATE TABLE PESEL1 (id TEXT, comp_name TEXT)"));
        db.execDML(QStringLiteral("INSERT INTO PESEL1 VALUES ('a', 'b')"));
    }
    const QString exportFile = env.path(QStringLiteral("dwa.morv"));
    // The export holds two student blocks with no data lines; importing them into doc makes the
    // per-student write fail.
    test::writeFile(exportFile, "<DANE SWIADECTW DLA: X>\n</DANE UCZNIA MORVALDIN>\n"
                                "</KONIEC DANYCH SWIADECTW>\n<DANE SWIADECTW DLA: Y>\n"
                                "</DANE UCZNIA MORVALDIN>\n</KONIEC DANYCH SWIADECTW>\n");
    const QString t = QStringLiteral("PESEL1");
    CertDataList records;
    CalibList calib;
    MarginPresetList presets;
    QStringList names;
    StudentList students;
    QString text;
    int number = 0;

    // fail must return false for the case to pass; a non-empty logName is the exact function name
    // the log must show.
    struct Case {
        const char* what;
        std::function<bool(ErrorStream&)> fail;
        QString logName; // empty: not logged
    };
    const Case cases[] = {
        {"check on a damaged file",
         [&](ErrorStream& es) { return iFunCheckIsStudentExists(es, junk, t, false) >= 0; },
         QStringLiteral("iFunCheckIsStudentExists")},
        {"save into a damaged file",
         [&](ErrorStream& es) { return bFunSaveCertData(es, junk, t, {}, {}); }, QString()},
        {"load from a damaged file",
         [&](ErrorStream& es) { return bFunLoadCertData(es, junk, t, records); },
         QStringLiteral("bFunLoadCertData()")},
        {"a column the table lacks",
         [&](ErrorStream& es) { return bFunLoadCertData(es, doc, t, records) && es.isEmpty(); },
         QStringLiteral("bFunGetValue")},
        {"drop in a damaged file", [&](ErrorStream& es) { return bFunDeleteTable(es, junk, t); },
         QStringLiteral("bFunDeleteTable()")},
        {"student list of a damaged file",
         [&](ErrorStream& es) { return bFunGetStudentsList(es, junk, students); },
         QStringLiteral("bFunGetStudentsList")},
        {"setting written, no file",
         [&](ErrorStream& es) { return bFunSqlSettingWriteValue(es, kSettingClipText, 1); },
         QStringLiteral("bFunSqlSettingWriteValue()")},
        {"setting read, no file",
         [&](ErrorStream& es) { return bFunSqlGetSettingsValue(es, kSettingClipText, number); },
         QStringLiteral("bFunSqlGetSettingsValue()")},
        {"towns, no file", [&](ErrorStream& es) { return bFunStudentDataLoadCityList(es, names); },
         QStringLiteral("bFunStudentDataLoadCityList()")},
        {"provinces, no file",
         [&](ErrorStream& es) { return bFunStudentDataLoadProvinceList(es, names); },
         QStringLiteral("bFunStudentDataLoadProvinceList()")},
        {"town added, no file", [&](ErrorStream& es) { return bFunStudentDataAddCity(es, text); },
         QStringLiteral("bFunStudentDataAddCity()")},
        {"province added, no file",
         [&](ErrorStream& es) { return bFunStudentDataAddProvince(es, text); },
         QStringLiteral("bFunStudentDataAddProvince()")},
        {"calibration load",
         [&](ErrorStream& es) { return bFunCalibLoadData(es, missing, t, calib); },
         QStringLiteral("bFunCalibLoadData()")},
        {"calibration update",
         [&](ErrorStream& es) { return bFunSqlCalibUpdateValue(es, missing, t, CalibEntry{}); },
         QStringLiteral("bFunSqlCalibUpdateValue()")},
        {"template write",
         [&](ErrorStream& es) { return bFunSqlTemplateWriteData(es, missing, t, {}); },
         QStringLiteral("bFunSqlTemplateWriteData()")},
        {"template read",
         [&](ErrorStream& es) { return bFunSqlTemplateReadData(es, missing, t, records); },
         QStringLiteral("bFunSqlTemplateReadData()")},
        {"presets read", [&](ErrorStream& es) { return bFunMarginReadData(es, missing, presets); },
         QStringLiteral("bFunMarginReadData()")},
        {"preset added",
         [&](ErrorStream& es) { return bFunMarginWriteNewSettings(es, missing, MarginPreset{}); },
         QStringLiteral("bFunMarginWriteNewSettings()")},
        {"preset deleted",
         [&](ErrorStream& es) { return bFunMarginDeleteSettings(es, missing, text); },
         QStringLiteral("bFunMarginDeleteSettings()")},
        {"presets restored",
         [&](ErrorStream& es) { return bFunMarginRestoreOriginal(es, missing, missing); },
         QStringLiteral("bFunMarginRestoreOriginal()")},
        {"import of a missing export",
         [&](ErrorStream& es) { return bFunImportDataFromFile(es, doc, missing); },
         QStringLiteral("bFunImportDataFromFile")},
        {"import of one PESEL twice",
         [&](ErrorStream& es) { return bFunImportDataFromFile(es, doc, exportFile); },
         QStringLiteral("bFunWriteStudentDataToDB()")},
    };
    for (const Case& c : cases) {
        // The count is taken again for every case, because each logged case adds one entry that
        // the following cases build on.
        const qsizetype before = logEntries().size();
        ErrorStream es;
        EXPECT_FALSE(c.fail(es)) << c.what;
        EXPECT_FALSE(es.isEmpty()) << c.what;
        const LogList log = logEntries();
        if (c.logName.isEmpty()) {
            EXPECT_EQ(log.size(), before) << c.what;
            continue;
        }
        ASSERT_EQ(log.size(), before + 1) << c.what;
        EXPECT_EQ(log.last().fun, c.logName) << c.what;
        // The logged info must equal the whole stream text, so a routine that adds more text after
        // logging would fail here.
        EXPECT_EQ(log.last().info, es.text()) << c.what;
    }

    // A settings file without its table: the failed write is not logged, the read is.
    sql::Db(settings).execDML(QStringLiteral("CREATE TABLE other (x TEXT)"));
    // The table is created in an existing settings file, so the write finds the file but not the
    // table it needs.
    const qsizetype before = logEntries().size();
    ErrorStream es;
    EXPECT_FALSE(bFunSqlSettingWriteValue(es, kSettingClipText, 1));
    EXPECT_EQ(logEntries().size(), before);
    EXPECT_FALSE(bFunSqlGetSettingsValue(es, kSettingClipText, number));
    // The new entry is the last one, because the reader returns entries in the order they were
    // written.
    EXPECT_EQ(logEntries().last().fun, QStringLiteral("bFunSqlGetSettingsValue()"));
}
