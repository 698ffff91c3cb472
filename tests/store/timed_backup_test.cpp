#include "store/timed_backup.h"

#include "platform/clock.h"
#include "platform/file_ops.h"
#include "store/backups.h"
#include "store/paths.h"
#include "store/record_table.h"
#include "store/sqlite_db.h"
#include "support/temp_env.h"

#include <QDir>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace morv;

namespace {

// Started again with MORV_SECOND_WRITER set, this test program is another process that
// writes one row into that database and ends at once: exit code 0 when it committed, 5 when
// the file was locked, 1 otherwise. MORV_SECOND_WRITER_WAIT is its busy timeout in ms.
const int gSecondWriter = [] {
    const QByteArray path = qgetenv("MORV_SECOND_WRITER");
    if (path.isEmpty())
        return 0;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        ::_exit(1);
    sqlite3_busy_timeout(db, qEnvironmentVariableIntValue("MORV_SECOND_WRITER_WAIT"));
    const int rc = sqlite3_exec(db,
                                "BEGIN IMMEDIATE; INSERT INTO PESEL1 VALUES ('DANE UCZNIA', "
                                "'Nazwisko_DATA_EDIT', 'Obca'); COMMIT",
                                nullptr, nullptr, nullptr);
    ::_exit(rc == SQLITE_OK ? 0 : rc == SQLITE_BUSY ? 5 : 1);
}();

int commitFromAnotherProcess(const QString& db, int waitMs) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.push_back("MORV_SECOND_WRITER=" + db.toStdString());
    env.push_back("MORV_SECOND_WRITER_WAIT=" + std::to_string(waitMs));
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char exe[] = "/proc/self/exe";
    char* argv[] = {exe, nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, exe, nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

QDateTime at(int day, int hour, int minute = 0) {
    return QDateTime(QDate(2014, 3, day), QTime(hour, minute), Qt::LocalTime);
}

struct TimedEnv {
    test::TempEnv env;
    QString mainDir, dir, workingCopy;
    explicit TimedEnv(int rows = 1) {
        ErrorStream es;
        mainDir = strFunGetMainDirPath(es);
        dir = strFunGetBackupDirPath(es);
        workingCopy = strFunGetTmpFilePath(es);
        QDir().mkpath(dir);
        sql::Db db(workingCopy);
        createRecordTable(db, QStringLiteral("PESEL1"));
        db.execDML(QStringLiteral("INSERT INTO PESEL1 VALUES ('DANE UCZNIA', 'Imie_DATA_EDIT', "
                                  "'Łucja')"));
        // Rows enough for many batches of the copy.
        if (rows > 1)
            db.execDML(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i+1 "
                                      "FROM n WHERE i<%1) INSERT INTO PESEL1 SELECT 'KLASA 1', "
                                      "'Pole' || i, hex(randomblob(500)) FROM n")
                           .arg(rows));
    }
    ~TimedEnv() {
        clock::setFixedUtc(std::nullopt);
        fileops::setFaultHook(nullptr);
    }
    QString backupAt(const QDateTime& local) const { return dir + backupFileName(local); }
    // Leftovers of the copy: temporary files in the per-user or the backup folder.
    QStringList temporaries() const {
        return QDir(mainDir).entryList({QStringLiteral(".backup-*")}, QDir::Files | QDir::Hidden) +
               QDir(dir).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    }
};

QStringList tableNames(const QString& path) {
    sql::Db db(path, sql::Db::Mode::ReadOnly);
    return db.tableNames();
}

// The rows of the student table that match the condition, in a backup SQLite finds sound.
int rowsOf(const QString& path, const QString& condition = QStringLiteral("1")) {
    sql::Db db(path, sql::Db::Mode::ReadOnly);
    EXPECT_EQ(db.execQuery(QStringLiteral("PRAGMA integrity_check")).getString(0),
              QStringLiteral("ok"));
    return db.execQuery(QStringLiteral("SELECT count(*) FROM PESEL1 WHERE ") + condition).getInt(0);
}

} // namespace

TEST(TimedBackup, CopiesTheLastCommittedStateWhileASaveIsOpen) {
    TimedEnv t;
    sql::Db writer(t.workingCopy, sql::Db::Mode::ReadWrite);
    {
        sql::Transaction save(writer);
        writer.execDML(QStringLiteral("DROP TABLE PESEL1"));
        createRecordTable(writer, QStringLiteral("PESEL2"));
        clock::setFixedUtc(at(7, 9).toUTC());
        TimedBackup backup;
        ASSERT_TRUE(backup.start());
        backup.waitForFinished();
        save.commit();
    }
    // The open save is not in the backup, and nothing of it is half there.
    EXPECT_EQ(tableNames(t.backupAt(at(7, 9))), QStringList{QStringLiteral("PESEL1")});
    EXPECT_EQ(rowsOf(t.backupAt(at(7, 9))), 1);
    EXPECT_TRUE(t.temporaries().isEmpty());
}

// The backup's own connection must never release the locks of a save running in the same
// process (closing any descriptor of the file would drop them all): while the save is open,
// another process can still not commit, before, during and after the copy.
TEST(TimedBackup, UnderAnOpenSaveAnotherProcessCannotCommit) {
    TimedEnv t(3000);
    sql::Db writer(t.workingCopy, sql::Db::Mode::ReadWrite);
    writer.execDML(QStringLiteral("BEGIN IMMEDIATE; UPDATE PESEL1 SET value = 'Nowa' WHERE "
                                  "id = 'DANE UCZNIA'"));
    int duringCopy = -2;
    fileops::setFaultHook([&](const char* step, const QString&) {
        if (QByteArray(step) == "backup:step" && duringCopy == -2)
            duringCopy = commitFromAnotherProcess(t.workingCopy, 0);
        return 0;
    });
    clock::setFixedUtc(at(7, 9).toUTC());
    TimedBackup backup;
    ASSERT_TRUE(backup.start());
    backup.waitForFinished();
    fileops::setFaultHook(nullptr);
    EXPECT_EQ(duringCopy, 5);
    EXPECT_EQ(commitFromAnotherProcess(t.workingCopy, 0), 5);
    writer.execDML(QStringLiteral("COMMIT"));
    // The copy holds the state before the save.
    ASSERT_TRUE(fileops::fileExists(t.backupAt(at(7, 9))));
    EXPECT_EQ(rowsOf(t.backupAt(at(7, 9))), 3000);
    EXPECT_EQ(rowsOf(t.backupAt(at(7, 9)), QStringLiteral("value = 'Nowa'")), 0);
    EXPECT_EQ(commitFromAnotherProcess(t.workingCopy, 0), 0);
}

// Between two batches of the copy no lock is held: another process commits at once, the copy
// starts again and holds that commit, whole.
TEST(TimedBackup, ACommitBetweenBatchesGoesThroughAndTheCopyStartsAgain) {
    TimedEnv t(3000);
    int steps = 0;
    int committed = -2;
    fileops::setFaultHook([&](const char* step, const QString&) {
        if (QByteArray(step) == "backup:step" && ++steps == 2)
            committed = commitFromAnotherProcess(t.workingCopy, 0);
        return 0;
    });
    clock::setFixedUtc(at(7, 9).toUTC());
    TimedBackup backup;
    ASSERT_TRUE(backup.start());
    backup.waitForFinished();
    fileops::setFaultHook(nullptr);
    EXPECT_EQ(committed, 0);
    EXPECT_EQ(rowsOf(t.backupAt(at(7, 9)), QStringLiteral("value = 'Obca'")), 1);
    EXPECT_TRUE(t.temporaries().isEmpty());
}

TEST(TimedBackup, WaitsForACommitOneBackupPerTickAndPrunes) {
    TimedEnv t;
    for (int h = 0; h < 11; ++h)
        test::writeFile(t.backupAt(at(1, h)), "x");
    sql::Db writer(t.workingCopy, sql::Db::Mode::ReadWrite);
    writer.execDML(QStringLiteral("BEGIN EXCLUSIVE; DROP TABLE PESEL1"));
    createRecordTable(writer, QStringLiteral("PESEL2"));
    clock::setFixedUtc(at(7, 9).toUTC());
    TimedBackup backup;
    ASSERT_TRUE(backup.start());
    // A commit is about to happen: the copy waits for it rather than copy a file being written.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(backup.isRunning());
    EXPECT_FALSE(QFile::exists(t.backupAt(at(7, 9))));
    clock::setFixedUtc(at(7, 9, 10).toUTC());
    EXPECT_FALSE(backup.start()); // the next tick finds it still running: no second copy
    writer.execDML(QStringLiteral("COMMIT"));
    backup.waitForFinished();
    EXPECT_FALSE(backup.isRunning());

    EXPECT_EQ(tableNames(t.backupAt(at(7, 9))), QStringList{QStringLiteral("PESEL2")});
    EXPECT_FALSE(QFile::exists(t.backupAt(at(7, 9, 10))));
    // Twelve backups: the two oldest went.
    const QStringList left = QDir(t.dir).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left.size(), 10);
    EXPECT_FALSE(left.contains(backupFileName(at(1, 0))));
    EXPECT_FALSE(left.contains(backupFileName(at(1, 1))));
    EXPECT_TRUE(left.contains(backupFileName(at(7, 9))));
}

// The copy is written aside in the per-user folder (a temporary in the backup folder would be
// listed and pruned as a backup), flushed to disk, and only then renamed under its name.
TEST(TimedBackup, TheCopyIsWrittenAsideAndFlushedBeforeItIsRenamed) {
    TimedEnv t;
    QStringList steps;
    QStringList backupFolderAtRename;
    fileops::setFaultHook([&](const char* step, const QString& path) {
        const QByteArray s(step);
        if (s == "fsync" || s == "rename")
            steps << QString::fromLatin1(s) + QLatin1Char(' ') + QFileInfo(path).absolutePath();
        if (s == "rename")
            backupFolderAtRename = QDir(t.dir).entryList(QDir::AllEntries | QDir::Hidden |
                                                         QDir::System | QDir::NoDotAndDotDot);
        return 0;
    });
    clock::setFixedUtc(at(7, 9).toUTC());
    TimedBackup backup;
    ASSERT_TRUE(backup.start());
    backup.waitForFinished();
    fileops::setFaultHook(nullptr);
    const QString backupFolder = QFileInfo(t.backupAt(at(7, 9))).absolutePath();
    ASSERT_GE(steps.size(), 2);
    EXPECT_EQ(steps[0], QStringLiteral("fsync ") + QFileInfo(t.mainDir + "/x").absolutePath());
    EXPECT_EQ(steps[1], QStringLiteral("rename ") + backupFolder);
    EXPECT_TRUE(backupFolderAtRename.isEmpty()) << backupFolderAtRename.join(' ').toStdString();
    EXPECT_EQ(rowsOf(t.backupAt(at(7, 9))), 1);
}

// A backup folder on another file system: the rename fails (EXDEV) and the copy is put there
// by a copy of its own, whole, leaving no temporary file on either side.
TEST(TimedBackup, ABackupFolderOnAnotherFileSystemGetsACopy) {
    TimedEnv t;
    auto renames = std::make_shared<int>(0);
    fileops::setFaultHook([renames](const char* step, const QString&) {
        return QByteArray(step) == "rename" && (*renames)++ == 0 ? EXDEV : 0;
    });
    clock::setFixedUtc(at(7, 9).toUTC());
    TimedBackup backup;
    ASSERT_TRUE(backup.start());
    backup.waitForFinished();
    fileops::setFaultHook(nullptr);
    EXPECT_EQ(*renames, 2);
    EXPECT_EQ(rowsOf(t.backupAt(at(7, 9))), 1);
    EXPECT_TRUE(t.temporaries().isEmpty());
}

TEST(TimedBackup, FilesThatAreNoDatabaseAndFailures) {
    TimedEnv t;
    TimedBackup backup;
    // A working copy that SQLite cannot read gives no backup and leaves nothing behind.
    test::writeFile(t.workingCopy, "SQLite format 3 - to nie jest baza danych");
    clock::setFixedUtc(at(7, 9).toUTC());
    ASSERT_TRUE(backup.start());
    backup.waitForFinished();
    EXPECT_FALSE(QFile::exists(t.backupAt(at(7, 9))));
    EXPECT_TRUE(t.temporaries().isEmpty());

    // A copy that cannot be put in place leaves no temporary file and no target.
    { sql::Db fresh(t.workingCopy + QStringLiteral(".db")); }
    const QString nowhere = t.dir + QStringLiteral("missing/");
    QString placed;
    EXPECT_NE(copyDatabaseSnapshot(t.workingCopy + QStringLiteral(".db"), nowhere,
                                   QStringLiteral("copy.sqmorv"), t.mainDir, placed),
              0);
    EXPECT_TRUE(placed.isEmpty());
    EXPECT_FALSE(QFile::exists(nowhere + QStringLiteral("copy.sqmorv")));
    EXPECT_TRUE(t.temporaries().isEmpty());

    // No working copy, or no backup folder: nothing is made.
    QFile::remove(t.workingCopy);
    clock::setFixedUtc(at(7, 10).toUTC());
    ASSERT_TRUE(backup.start());
    backup.waitForFinished();
    EXPECT_FALSE(QFile::exists(t.backupAt(at(7, 10))));
    QFile::rename(t.workingCopy + QStringLiteral(".db"), t.workingCopy);
    QDir(t.dir).removeRecursively();
    ASSERT_TRUE(backup.start());
    backup.waitForFinished();
    EXPECT_FALSE(QDir(t.dir).exists());
}
