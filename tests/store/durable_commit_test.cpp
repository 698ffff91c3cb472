// Every routine that writes the working copy, a document, the settings or the calibration
// commits durably: after the rollback journal is removed, its folder is synced, so that a power
// cut cannot bring the journal back and roll a reported save back. Seen through a VFS that
// records each journal removal and whether SQLite asked for the folder sync with it.
#include "store/calib_store.h"
#include "store/document_connection.h"
#include "store/document_store.h"
#include "store/installed_files.h"
#include "store/margin_store.h"
#include "store/old_export_import.h"
#include "store/paths.h"
#include "store/place_lists.h"
#include "store/settings_store.h"
#include "store/sqlite_db.h"
#include "store/template_store.h"
#include "support/temp_env.h"

#include <QFile>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace morv;

namespace {

// The system's VFS with the removal of files recorded: for each database, one entry per
// removed journal, true when the folder was to be synced after it.
class RecordingVfs {
public:
    RecordingVfs() {
        s_real = sqlite3_vfs_find(nullptr);
        m_vfs = *s_real;
        m_vfs.zName = "morv-recording";
        m_vfs.pNext = nullptr;
        m_vfs.xDelete = &RecordingVfs::remove;
        s_journals.clear();
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~RecordingVfs() {
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(s_real, 1);
    }
    RecordingVfs(const RecordingVfs&) = delete;
    RecordingVfs& operator=(const RecordingVfs&) = delete;

    QList<bool> journalsOf(const QString& dbPath) const { return s_journals.value(dbPath); }
    void clear() { s_journals.clear(); }

private:
    static int remove(sqlite3_vfs*, const char* path, int syncDir) {
        const QString name = QFile::decodeName(path);
        if (name.endsWith(QLatin1String("-journal")))
            s_journals[name.chopped(8)].append(syncDir != 0);
        return s_real->xDelete(s_real, path, syncDir);
    }

    sqlite3_vfs m_vfs{};
    static inline sqlite3_vfs* s_real = nullptr;
    static inline QMap<QString, QList<bool>> s_journals;
};

CertDataList student(const QString& surname) {
    return {
        {QStringLiteral("DANE UCZNIA"), QStringLiteral("Nazwisko_DATA_EDIT"), surname},
        {QStringLiteral("DANE UCZNIA"), QStringLiteral("Imie_DATA_EDIT"), QStringLiteral("Jan")}};
}

} // namespace

TEST(DurableCommit, EveryWritingRoutineSyncsTheFolderAfterItsJournalIsRemoved) {
    test::TempEnv env(true);
    ErrorStream es;
    ASSERT_TRUE(bFunCheckDirFiles(es)) << es.text().toStdString();
    const QString workingCopy = strFunGetTmpFilePath(es);
    const QString settings = strFunGetSettingsFilePath(es, false);
    const QString calibration = strFunGetCalibFilePath(es, false);
    const QString templates = strFunGetTemplateFilePath(es);
    const QString document = env.path(QStringLiteral("klasa.sqmorv"));
    ASSERT_EQ(iFunCheckIsStudentExists(es, workingCopy, QStringLiteral("PESEL1"), true), 0);
    ASSERT_EQ(iFunCheckIsStudentExists(es, document, QStringLiteral("PESEL1"), true), 0);
    CalibList calib;
    ASSERT_TRUE(bFunCalibLoadData(es, calibration, QStringLiteral("wywiadowka"), calib));
    ASSERT_FALSE(calib.isEmpty());
    const QString oldExport = env.path(QStringLiteral("stare.morv"));
    test::writeFile(oldExport,
                    test::readFile(QStringLiteral(MORV_TEST_FIXTURES "/store/two_students.morv")));
    DocumentConnection session;

    struct Case {
        const char* name;
        QString file;
        std::function<bool()> write;
    };
    const Case cases[] = {
        {"student saved into a document", document,
         [&] { return bFunSaveCertData(es, document, "PESEL2", student("Nowak"), {}); }},
        {"student replaced", workingCopy,
         [&] { return replaceCertData(es, workingCopy, "PESEL1", student("Lis"), {}); }},
        {"student replaced through the session's connection", workingCopy,
         [&] { return replaceCertData(es, session, workingCopy, "PESEL1", student("Kos"), {}); }},
        {"student deleted", document,
         [&] { return bFunDeleteTable(es, document, QStringLiteral("PESEL2")); }},
        {"setting", settings,
         [&] { return bFunSqlSettingWriteValue(es, QStringLiteral("nowe_ustawienie"), 7); }},
        // (A write that leaves the bytes as they were writes nothing, so the names are new.)
        {"city", settings,
         [&] { return bFunStudentDataAddCity(es, QStringLiteral("Nowa Wieś Górna")); }},
        {"margin preset", settings,
         [&] {
             MarginPreset preset;
             preset.name = QStringLiteral("Moja drukarka");
             return bFunMarginWriteNewSettings(es, settings, preset);
         }},
        {"calibration", calibration,
         [&] {
             CalibEntry moved = calib.first();
             moved.x1 += 1;
             return bFunSqlCalibUpdateValue(es, calibration, QStringLiteral("wywiadowka"), moved);
         }},
        {"school-data template", templates,
         [&] {
             return bFunSqlTemplateWriteData(es, templates, kSchoolDataTable, student("Szkoła"));
         }},
        {"old export imported", workingCopy,
         [&] { return bFunImportDataFromFile(es, workingCopy, oldExport); }},
    };
    RecordingVfs vfs;
    for (const Case& c : cases) {
        vfs.clear();
        es.clear();
        ASSERT_TRUE(c.write()) << c.name << ": " << es.text().toStdString();
        const QList<bool> journals = vfs.journalsOf(c.file);
        EXPECT_FALSE(journals.isEmpty()) << c.name << ": no journal was removed";
        EXPECT_FALSE(journals.contains(false)) << c.name << ": a journal went without a sync";
    }
}
