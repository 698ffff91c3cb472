// Files from outside with tens of thousands of small tables, the way the user meets them: a
// working copy that an earlier run left behind with them, met by the next start of the program,
// and a calibration file that carries them beside its own tables, imported from its menu. The
// schema of each is read once, so the window stands and the import ends as for any other file.
// No time is measured: the store's tests count SQLite's own steps to show that the schema is
// read in one pass.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "platform/file_ops.h"
#include "store/calib_import.h"
#include "store/installed_files.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "support/database_files.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QProcess>
#include <gtest/gtest.h>

namespace morv::test {
namespace {

// Adds `count` small tables named prefix0, prefix1, ... to the file, defined by `columns`, each
// holding one row of three one-letter texts, on pages of 512 bytes (as small as SQLite makes
// them). SQLite itself takes minutes to create tens of thousands of tables (each creation walks
// all the others), so the tables' pages are written here as SQLite lays them out and their
// definitions entered in one statement: the file is as SQLite would have made it, and its full
// check finds it sound.
void addSmallTables(const QString& path, int count, const QString& prefix, const QString& columns) {
    constexpr int kPage = 512;
    runForeign(path,
               QStringLiteral("PRAGMA page_size=%1; PRAGMA auto_vacuum=NONE; VACUUM").arg(kPage));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Append));
    const qint64 pages = file.size() / kPage;
    // A leaf page of a table: its header, the offset of its one cell, the cell at its end (the
    // size of the record, the row id, the record: its header and the three texts).
    const QByteArray cell("\x07\x01\x04\x0f\x0f\x0fxyz", 9);
    QByteArray page(kPage, '\0');
    const int at = kPage - int(cell.size());
    page[0] = char(0x0D);
    page[3] = 0;
    page[4] = 1; // one cell
    page[5] = char(at >> 8);
    page[6] = char(at & 0xff);
    page[8] = char(at >> 8);
    page[9] = char(at & 0xff);
    page.replace(at, cell.size(), cell);
    QByteArray all;
    all.reserve(qsizetype(count) * kPage);
    for (int i = 0; i < count; ++i)
        all += page;
    ASSERT_EQ(file.write(all), all.size());
    file.close();
    putHeaderField(path, 28, quint32(pages + count));
    runForeign(path, QStringLiteral("PRAGMA writable_schema=ON; WITH RECURSIVE n(i) AS (SELECT 0 "
                                    "UNION ALL SELECT i + 1 FROM n WHERE i < %1) INSERT INTO "
                                    "sqlite_master (type, name, tbl_name, rootpage, sql) SELECT "
                                    "'table', '%2' || i, '%2' || i, %3 + i, 'CREATE TABLE %2' || "
                                    "i || ' %4' FROM n; PRAGMA writable_schema=OFF")
                         .arg(count - 1)
                         .arg(prefix)
                         .arg(pages + 1)
                         .arg(columns));
}

// A run killed with a working copy of 40,000 small tables in the per-user folder: the next start
// paints its window (the program started to end after its first paint, as a timed start is), and
// the leftover is kept whole among the backups.
TEST(ManyTablesTest, AStartAfterALeftoverOf40000TablesReachesTheWindow) {
    TempEnv env{true};
    ASSERT_TRUE(QDir().mkpath(env.userDir()));
    QFile::setPermissions(env.userDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString leftover = env.userDir() + QStringLiteral("/data_tmp.tmp");
    runForeign(leftover, QStringLiteral("CREATE TABLE PESEL0 (id TEXT, comp_name TEXT, value "
                                        "TEXT); INSERT INTO PESEL0 VALUES ('DANE UCZNIA', "
                                        "'Nazwisko_DATA_EDIT', 'Nowak')"));
    addSmallTables(leftover, 40000, QStringLiteral("PESEL9001"),
                   QStringLiteral("(id TEXT, comp_name TEXT, value TEXT)"));
    const QByteArray left = readFile(leftover);

    QProcess program;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("MORVALDIN_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.insert(QStringLiteral("MORVALDIN_DATA_ROOT"), env.root());
    e.insert(QStringLiteral("MORVALDIN_PROGRAM_DIR"), env.programDir());
    const QString runtime = env.path(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    program.setProcessEnvironment(e);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(MORV_TEST_BIN_DIR "/morvaldin"), {});
    ASSERT_TRUE(program.waitForStarted()) << program.errorString().toStdString();
    // However long it takes: the test's own time limit is the judge.
    ASSERT_TRUE(program.waitForFinished(-1));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QByteArray said = program.readAllStandardOutput();
    EXPECT_TRUE(said.startsWith("painted ")) << said.toStdString();

    const QString backups = env.userDir() + QStringLiteral("/backup");
    const QStringList kept = QDir(backups).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
    EXPECT_EQ(readFile(backups + QLatin1Char('/') + kept[0]), left);
}

// "Importuj ustawienia kalibracji" of an export of the user's calibration to which another
// program added 25,000 tables: the calibration's own tables are imported, the others left out.
TEST(ManyTablesTest, ACalibrationWith25000ExtraTablesIsImportedThroughItsMenu) {
    TempEnv env{true};
    ScriptedDialogs dialogs;
    ErrorStream es;
    ASSERT_TRUE(bFunCheckDirFiles(es)) << es.text().toStdString();
    const QString calibPath = strFunGetCalibFilePath(es, false);
    {
        sql::Db db(calibPath);
        db.execDML(QStringLiteral("UPDATE klasa1_3a SET x1 = x1 + 3"));
    }
    QStringList own = sql::Db(calibPath, sql::Db::Mode::ReadOnly).tableNames();
    own.sort();
    const QString chosen = env.path(QStringLiteral("kalibracja.sqset"));
    ASSERT_EQ(fileops::copyFile(calibPath, chosen, false), 0);
    {
        sql::Db db(calibPath);
        db.execDML(QStringLiteral("UPDATE klasa1_3a SET x1 = x1 - 3"));
    }
    addSmallTables(chosen, 25000, QStringLiteral("d"), QStringLiteral("(a, b, c)"));
    // Within the size of a calibration file, so that it is read and not refused for its size.
    ASSERT_LT(QFileInfo(chosen).size(), kMaxCalibFileBytes);

    ProgramWindows windows;
    TFGlowna& main = windows.FGlowna();
    dialogs.fileAnswers.push_back(chosen);
    QAction* action =
        main.menuBar()->findChild<QAction*>(QStringLiteral("Importujustawieniakalibracji1"));
    ASSERT_TRUE(action);
    action->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Information)
        << dialogs.messages[0].text.toStdString();
    sql::Db imported(calibPath, sql::Db::Mode::ReadOnly);
    QStringList taken = imported.tableNames();
    taken.sort();
    EXPECT_EQ(taken, own);
    const QString moved = QStringLiteral("SELECT total(x1), count(*) FROM klasa1_3a");
    EXPECT_EQ(imported.execQuery(moved).getString(0),
              sql::Db(chosen, sql::Db::Mode::ReadOnly).execQuery(moved).getString(0));
    main.bCloseNoAsk = true;
}

} // namespace
} // namespace morv::test
