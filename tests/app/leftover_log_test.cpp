// A working copy in WAL mode left by a run that was killed: what the run committed stands in the
// write-ahead log beside it, not yet in the file. The next start puts it into the file before the
// backup is made, so the backup file itself holds the killed run's last work.
#include "crashed_save.h"
#include "main_window_fixture.h"

#include "app/startup.h"
#include "platform/file_ops.h"

#include <QDir>
#include <QFileInfo>

namespace morv::test {
namespace {

using LeftoverLogTest = MainWindowTest;

TEST_F(LeftoverLogTest, AKilledRunsLogGoesIntoTheBackup) {
    writeDocument(tmpPath(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    dieInsideATransaction(
        tmpPath(), "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
                   "CREATE TABLE PESEL2222 (id TEXT, comp_name TEXT, value TEXT); "
                   "INSERT INTO PESEL2222 VALUES ('DANE UCZNIA', 'Nazwisko_DATA_EDIT', 'Lis');");
    ASSERT_GT(QFileInfo(tmpPath() + QStringLiteral("-wal")).size(), 32);

    vFunStartupInit(*window);
    waitForLeftoverCheck();
    showCrashBackupNotice(*window);

    EXPECT_FALSE(window->bCloseNoAsk);
    const QStringList made = backups().filter(QStringLiteral(".sqmorv"), Qt::CaseSensitive);
    ASSERT_FALSE(made.isEmpty());
    // The backup file alone, without anything beside it, holds the killed run's last work.
    const QString alone = env.path(QStringLiteral("sama_kopia.sqmorv"));
    ASSERT_EQ(fileops::copyFile(backupDir() + made[0], alone, false), 0);
    sql::Db db(alone);
    EXPECT_EQ(db.tableNames(),
              QStringList({QStringLiteral("PESEL1111"), QStringLiteral("PESEL2222")}));
    EXPECT_EQ(db.execQuery(QStringLiteral("SELECT value FROM PESEL2222")).getString(0),
              QStringLiteral("Lis"));
}

} // namespace
} // namespace morv::test
