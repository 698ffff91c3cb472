/*
 * Tests how the store fills the per-user folder from the program folder. bFunCheckDirFiles reads
 * the dir_files table of the installed settings file and works through its rows in order, creating
 * each listed folder and copying each listed file the user does not have yet. bFunUpdateFiles
 * copies every file named in an installed update list over the user's copy and then deletes the
 * list. Each test builds the installed SQLite tables with the helpers below in a fresh
 * test::TempEnv, runs the function with the fixture's ErrorStream, and checks the files, the error
 * text and the last error log entry. fileops fault hooks make one step on one path fail with a
 * chosen errno.
 */
#include "store/installed_files.h"

#include "platform/file_ops.h"
#include "store/error_log.h"
#include "store/installed_schemas.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>
#include <vector>

using namespace morv;

namespace {

using Rows = std::vector<std::pair<QString, int>>;

// Creates the dir_files table in the database at path and inserts one row per entry, keeping the
// given order. Order matters because the check handles rows as stored, so a file listed before its
// folder fails. The second value is 1 for a folder and 0 for a file.
void writeDirFiles(const QString& path, const Rows& rows) {
    sql::Db db(path);
    schema::createTable(db, schema::kDirFiles);
    for (const auto& [value, isDir] : rows)
        db.prepare(QStringLiteral("INSERT INTO dir_files VALUES (?1, ?2)"))
            .bind(1, value)
            .bind(2, isDir)
            .execDML();
}

// Creates the update list table with one row per name. Each name is used as a path relative to
// both the program folder and the per-user folder.
void writeUpdateList(const QString& path, const QStringList& names) {
    sql::Db db(path);
    schema::createTable(db, schema::kUpdateList);
    for (const QString& name : names)
        db.prepare(QStringLiteral("INSERT INTO files VALUES (?1)")).bind(1, name).execDML();
}

// Reads the whole error log through the store and returns its last entry, or a default entry when
// the log is empty, so a check on fun or info fails instead of reading past the list.
LogEntry lastLogEntry() {
    ErrorStream es;
    LogList list;
    bFunSqlGetLogsData(es, list);
    return list.isEmpty() ? LogEntry{} : list.last();
}

// Each test gets its own test::TempEnv, whose program and per-user folders the two helpers join
// names onto. One ErrorStream is reused by every call in a test.
class InstalledFiles : public ::testing::Test {
protected:
    // Path of name in the program folder, where installed files are read.
    QString installed(const QString& name) const {
        return env.programDir() + QLatin1Char('/') + name;
    }
    // Path of name in the per-user folder, where copies are made.
    QString mine(const QString& name) const { return env.userDir() + QLatin1Char('/') + name; }

    test::TempEnv env;
    ErrorStream es;
};

} // namespace

// The five rows cover two folders to create, the settings file itself, a file the user already
// has, and a file inside a folder created earlier in the same run.
TEST_F(InstalledFiles, CheckDirFilesProvidesFoldersAndMissingFilesOnly) {
    writeDirFiles(installed(QStringLiteral("ustawienia.sqset")),
                  {{QStringLiteral("backup"), 1},
                   {QStringLiteral("grafika"), 1},
                   {QStringLiteral("ustawienia.sqset"), 0},
                   {QStringLiteral("morv_kalibracja.sqset"), 0},
                   {QStringLiteral("grafika/m_p.jpg"), 0}});
    test::writeFile(installed(QStringLiteral("morv_kalibracja.sqset")), "installed calibration");
    test::writeFile(installed(QStringLiteral("grafika/m_p.jpg")), "seal");
    test::writeFile(mine(QStringLiteral("morv_kalibracja.sqset")), "my calibration");

    // The second round finds everything in place and must still succeed and change nothing, so
    // repeated calls do no harm.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(bFunCheckDirFiles(es)) << es.text().toStdString();
        EXPECT_TRUE(fileops::dirExists(mine(QStringLiteral("backup"))));
        EXPECT_TRUE(fileops::dirExists(mine(QStringLiteral("grafika"))));
        // The settings file appears in its own table, so it is copied like any other file.
        EXPECT_EQ(test::readFile(mine(QStringLiteral("ustawienia.sqset"))),
                  test::readFile(installed(QStringLiteral("ustawienia.sqset"))));
        EXPECT_EQ(test::readFile(mine(QStringLiteral("grafika/m_p.jpg"))), QByteArray("seal"));
        // An existing per-user copy is never replaced, even when the installed one differs.
        EXPECT_EQ(test::readFile(mine(QStringLiteral("morv_kalibracja.sqset"))),
                  QByteArray("my calibration"));
        // es stays empty through both rounds, so neither round wrote any text.
        EXPECT_TRUE(es.isEmpty());
    }
}

// grafika/m_p.jpg comes before the grafika row, so its copy runs while the per-user grafika folder
// does not exist yet and fails with ENOENT.
TEST_F(InstalledFiles, CheckDirFilesStopsAtAFileBeforeItsFolder) {
    writeDirFiles(installed(QStringLiteral("ustawienia.sqset")),
                  {{QStringLiteral("backup"), 1},
                   {QStringLiteral("grafika/m_p.jpg"), 0},
                   {QStringLiteral("grafika"), 1}});
    test::writeFile(installed(QStringLiteral("grafika/m_p.jpg")), "seal");

    EXPECT_FALSE(bFunCheckDirFiles(es));
    // The copy text names the source, the target and the errno of the failed copy.
    const QString text = QStringLiteral("Błąd podczas kopiowania pliku.\n\nZ: ") +
                         installed(QStringLiteral("grafika/m_p.jpg")) + QStringLiteral("\ndo: ") +
                         mine(QStringLiteral("grafika/m_p.jpg")) +
                         QStringLiteral("\n\n Kod błędu: ") + QString::number(ENOENT);
    EXPECT_EQ(es.text(), text);
    EXPECT_TRUE(fileops::dirExists(mine(QStringLiteral("backup")))); // done before the failure
    // The run stops at the first failure, so the later folder row is never reached.
    EXPECT_FALSE(fileops::pathExists(mine(QStringLiteral("grafika"))));
    // The log entry comes from the copy function, not from bFunCheckDirFiles.
    EXPECT_EQ(lastLogEntry().fun, QStringLiteral("bFunCopyFile()"));
}

TEST_F(InstalledFiles, CheckDirFilesFailures) {
    const QString settings = installed(QStringLiteral("ustawienia.sqset"));
    // With no installed settings file, the function fails before any SQL and names the missing
    // file.
    EXPECT_FALSE(bFunCheckDirFiles(es));
    EXPECT_EQ(es.text(), QStringLiteral("Plik nie istnieje:\n\n") + settings);
    EXPECT_EQ(lastLogEntry().info, es.text());
    EXPECT_EQ(lastLogEntry().fun, QStringLiteral("bFunCheckDirFiles()"));

    {
        // A database without dir_files makes the query fail. The Db closes at the end of the
        // block, before the check opens the file.
        sql::Db db(settings); // an installed settings file without dir_files
        db.execDML(QStringLiteral("CREATE TABLE settings (name TEXT)"));
    }
    EXPECT_FALSE(bFunCheckDirFiles(es));
    // The SQL text replaces the earlier missing-file text in es instead of being added to it.
    EXPECT_EQ(es.text(), QStringLiteral("SqlException:\n\nSQLITE_ERROR"));
    EXPECT_EQ(lastLogEntry().info, es.text());
    EXPECT_EQ(lastLogEntry().fun, QStringLiteral("bFunCheckDirFiles()"));
}

// With no update.sqset in the program folder there is nothing to do. The call succeeds and leaves
// es as it was, so text written before the call survives.
TEST_F(InstalledFiles, UpdateWithoutListDoesNothing) {
    es << "before";
    EXPECT_TRUE(bFunUpdateFiles(es));
    EXPECT_EQ(es.text(), QStringLiteral("before"));
}

// The list names a file to overwrite, a file missing from the program folder, and a file in a
// subfolder the user already has.
TEST_F(InstalledFiles, UpdateCopiesListedFilesAndDeletesTheList) {
    writeUpdateList(installed(QStringLiteral("update.sqset")),
                    {QStringLiteral("morv_kalibracja.sqset"), QStringLiteral("nie_ma.bin"),
                     QStringLiteral("grafika/orzel.emf")});
    test::writeFile(installed(QStringLiteral("morv_kalibracja.sqset")), "new calibration");
    test::writeFile(installed(QStringLiteral("grafika/orzel.emf")), "new emblem");
    test::writeFile(mine(QStringLiteral("morv_kalibracja.sqset")), "old calibration");
    test::writeFile(mine(QStringLiteral("grafika/orzel.emf")), "old emblem");

    EXPECT_TRUE(bFunUpdateFiles(es)) << es.text().toStdString();
    EXPECT_TRUE(es.isEmpty());
    EXPECT_EQ(test::readFile(mine(QStringLiteral("morv_kalibracja.sqset"))),
              QByteArray("new calibration"));
    EXPECT_EQ(test::readFile(mine(QStringLiteral("grafika/orzel.emf"))), QByteArray("new emblem"));
    // A listed file missing from the program folder is skipped without error and is not created
    // for the user.
    EXPECT_FALSE(fileops::pathExists(mine(QStringLiteral("nie_ma.bin"))));
    // The list is deleted after a successful run, so it is applied only once.
    EXPECT_FALSE(fileops::pathExists(installed(QStringLiteral("update.sqset"))));
}

TEST_F(InstalledFiles, UpdateFromReadOnlyProgramFolderIsAppliedOncePerUpdate) {
    const QString calib = QStringLiteral("morv_kalibracja.sqset");
    writeUpdateList(installed(QStringLiteral("update.sqset")), {calib});
    test::writeFile(installed(calib), "update 1");
    const QString programDir = env.programDir();
    // Only the access check on the program folder reports EACCES, as a read-only install would.
    // Every other step runs for real.
    fileops::setFaultHook([programDir](const char* step, const QString& path) {
        return QByteArray(step) == "access" && path == programDir ? EACCES : 0;
    });

    EXPECT_TRUE(bFunUpdateFiles(es)) << es.text().toStdString();
    EXPECT_EQ(test::readFile(mine(calib)), QByteArray("update 1"));
    // The list cannot be removed from a program folder treated as read-only, so it stays.
    EXPECT_TRUE(fileops::fileExists(installed(QStringLiteral("update.sqset"))));

    // The user recalibrates; the next start must not bring the update back over it.
    test::writeFile(mine(calib), "recalibrated");
    // Same list and same installed files, so nothing is copied over the user's newer file.
    EXPECT_TRUE(bFunUpdateFiles(es));
    EXPECT_EQ(test::readFile(mine(calib)), QByteArray("recalibrated"));

    // A later installer run with the same list but new files is a new update.
    test::writeFile(installed(calib), "update 2");
    EXPECT_TRUE(bFunUpdateFiles(es));
    EXPECT_EQ(test::readFile(mine(calib)), QByteArray("update 2"));
    // es is empty after all three calls, so neither skipping nor reapplying the update writes any
    // text.
    EXPECT_TRUE(es.isEmpty());
}

TEST_F(InstalledFiles, UpdateFailures) {
    const QString list = installed(QStringLiteral("update.sqset"));
    writeUpdateList(list, {QStringLiteral("a.sqset"), QStringLiteral("grafika/m_p.jpg")});
    test::writeFile(installed(QStringLiteral("a.sqset")), "new a");
    test::writeFile(installed(QStringLiteral("grafika/m_p.jpg")), "seal");

    // No per-user "grafika" folder: the second copy fails after the first was made.
    EXPECT_FALSE(bFunUpdateFiles(es));
    // Copies follow the list order, so a.sqset is already replaced when the grafika copy fails.
    // That first copy is not undone.
    const QString copyText = QStringLiteral("Błąd podczas próby kopiowania pliku\nz: ") +
                             installed(QStringLiteral("grafika/m_p.jpg")) +
                             QStringLiteral("\ndo: ") + mine(QStringLiteral("grafika/m_p.jpg")) +
                             QStringLiteral("\n\nError code: ") + QString::number(ENOENT);
    EXPECT_EQ(es.text(), copyText);
    EXPECT_EQ(test::readFile(mine(QStringLiteral("a.sqset"))), QByteArray("new a"));
    EXPECT_TRUE(fileops::fileExists(list)); // applied again at the next start
    EXPECT_EQ(lastLogEntry().fun, QStringLiteral("bFunUpdateFiles()"));
    EXPECT_EQ(lastLogEntry().info, copyText);

    // The list cannot be deleted.
    ASSERT_TRUE(fileops::createDir(mine(QStringLiteral("grafika"))) == 0);
    fileops::setFaultHook([list](const char* step, const QString& path) {
        return QByteArray(step) == "unlink" && path == list ? EBUSY : 0;
    });
    EXPECT_FALSE(bFunUpdateFiles(es));
    // The hook is cleared right after the call, so the checks and the removeFile below use real
    // file operations.
    fileops::setFaultHook(nullptr);
    EXPECT_EQ(es.text(), QStringLiteral("Błąd kasowania pliku\nz: ") + list +
                             QStringLiteral("\n\nError code: ") + QString::number(EBUSY));
    // The copies ran before the failed delete.
    EXPECT_EQ(test::readFile(mine(QStringLiteral("grafika/m_p.jpg"))), QByteArray("seal"));
    EXPECT_TRUE(fileops::fileExists(list));

    // A list without its table.
    fileops::removeFile(list);
    // The temporary Db is destroyed at the end of the statement, which closes the file before the
    // update opens it.
    sql::Db(list).execDML(QStringLiteral("CREATE TABLE other (name TEXT)"));
    EXPECT_FALSE(bFunUpdateFiles(es));
    // A list without its table fails with an SQL text worded unlike the copy and delete texts.
    EXPECT_EQ(es.text(), QStringLiteral("Sql exception: SQLITE_ERROR"));
}
