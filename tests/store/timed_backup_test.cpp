#include "store/timed_backup.h"

#include "platform/clock.h"
#include "store/backups.h"
#include "store/paths.h"
#include "store/sqlite_db.h"
#include "support/temp_env.h"

#include <QDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace morv;

namespace {

QDateTime at(int day, int hour, int minute = 0) {
    return QDateTime(QDate(2014, 3, day), QTime(hour, minute), Qt::LocalTime);
}

struct TimedEnv {
    test::TempEnv env;
    QString mainDir, dir, workingCopy;
    TimedEnv() {
        ErrorStream es;
        mainDir = strFunGetMainDirPath(es);
        dir = strFunGetBackupDirPath(es);
        workingCopy = strFunGetTmpFilePath(es);
        QDir().mkpath(dir);
        sql::Db db(workingCopy);
        db.execDML(QStringLiteral("CREATE TABLE PESEL1 (id TEXT, comp_name TEXT, value TEXT);"
                                  "INSERT INTO PESEL1 VALUES ('DANE UCZNIA', 'Imie_DATA_EDIT', "
                                  "'Łucja')"));
    }
    ~TimedEnv() { clock::setFixedUtc(std::nullopt); }
    QString backupAt(const QDateTime& local) const { return dir + strFunBackupFileName(local); }
    // Leftovers of the copy: temporary files in the per-user folder.
    QStringList temporaries() const {
        return QDir(mainDir).entryList({QStringLiteral(".backup-*")}, QDir::Files | QDir::Hidden);
    }
};

} // namespace

TEST(TimedBackup, CopiesTheLastCommittedStateWhileASaveIsOpen) {
    TimedEnv t;
    const QByteArray committed = test::readFile(t.workingCopy);
    sql::Db writer(t.workingCopy, sql::Db::Mode::ReadWrite);
    {
        sql::Transaction save(writer);
        writer.execDML(QStringLiteral("DROP TABLE PESEL1; CREATE TABLE PESEL2 (id TEXT, "
                                      "comp_name TEXT, value TEXT)"));
        clock::setFixedUtc(at(7, 9).toUTC());
        TimedBackup backup;
        ASSERT_TRUE(backup.start());
        backup.waitForFinished();
        save.commit();
    }
    // The open save is not in the backup, and nothing of it is half there.
    EXPECT_EQ(test::readFile(t.backupAt(at(7, 9))), committed);
    sql::Db copy(t.backupAt(at(7, 9)), sql::Db::Mode::ReadOnly);
    EXPECT_EQ(copy.tableNames(), QStringList{QStringLiteral("PESEL1")});
    EXPECT_TRUE(t.temporaries().isEmpty());
}

TEST(TimedBackup, WaitsForACommitOneBackupPerTickAndPrunes) {
    TimedEnv t;
    for (int h = 0; h < 11; ++h)
        test::writeFile(t.backupAt(at(1, h)), "x");
    sql::Db writer(t.workingCopy, sql::Db::Mode::ReadWrite);
    writer.execDML(QStringLiteral("BEGIN EXCLUSIVE; DROP TABLE PESEL1; CREATE TABLE PESEL2 "
                                  "(id TEXT, comp_name TEXT, value TEXT)"));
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

    sql::Db copy(t.backupAt(at(7, 9)), sql::Db::Mode::ReadOnly);
    EXPECT_EQ(copy.tableNames(), QStringList{QStringLiteral("PESEL2")});
    EXPECT_FALSE(QFile::exists(t.backupAt(at(7, 9, 10))));
    // Twelve backups: the two oldest went.
    const QStringList left = QDir(t.dir).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left.size(), 10);
    EXPECT_FALSE(left.contains(strFunBackupFileName(at(1, 0))));
    EXPECT_FALSE(left.contains(strFunBackupFileName(at(1, 1))));
    EXPECT_TRUE(left.contains(strFunBackupFileName(at(7, 9))));
}

TEST(TimedBackup, FilesThatAreNoDatabaseAndFailures) {
    TimedEnv t;
    // A working copy that is no database is still copied whole.
    test::writeFile(t.workingCopy, "SQLite format 3");
    clock::setFixedUtc(at(7, 9).toUTC());
    TimedBackup backup;
    ASSERT_TRUE(backup.start());
    backup.waitForFinished();
    EXPECT_EQ(test::readFile(t.backupAt(at(7, 9))), "SQLite format 3");

    // A copy that cannot be put in place leaves no temporary file and no target.
    const QString nowhere = t.dir + QStringLiteral("missing/copy.sqmorv");
    EXPECT_NE(copyDatabaseSnapshot(t.workingCopy, nowhere, t.mainDir), 0);
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_TRUE(t.temporaries().isEmpty());

    // No working copy, or no backup folder: nothing is made.
    QFile::remove(t.workingCopy);
    clock::setFixedUtc(at(7, 10).toUTC());
    ASSERT_TRUE(backup.start());
    backup.waitForFinished();
    EXPECT_FALSE(QFile::exists(t.backupAt(at(7, 10))));
    test::writeFile(t.workingCopy, "x");
    QDir(t.dir).removeRecursively();
    ASSERT_TRUE(backup.start());
    backup.waitForFinished();
    EXPECT_FALSE(QDir(t.dir).exists());
}
