// The timed backups of a run that started with the clock behind (a PC whose clock reset after a
// power cut) and had it set right while it ran: the backups of earlier runs are named after the
// run's start but before now, and the pruning keeps the run's own backups and, of the others,
// the newest.
#include "platform/clock.h"
#include "store/backups.h"
#include "store/paths.h"
#include "store/record_table.h"
#include "store/sqlite_db.h"
#include "store/timed_backup.h"
#include "support/temp_env.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace morv;

namespace {

QDateTime at(int year, int month, int day, int hour, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

// The start's clock years behind (every earlier backup named after the start) or only days
// behind (the earlier backups named after the start are those of the last days before now):
// either way the newest of the earlier backups stay.
TEST(BackupClock, ARunStartedWithTheClockBehindKeepsItsBackupsAndTheNewestOfOthers) {
    const struct {
        const char* what;
        QDateTime start;
    } starts[] = {
        {"years behind", at(2000, 1, 1, 0)},
        {"days behind", at(2014, 3, 5, 18)},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.what);
        test::TempEnv env;
        ErrorStream es;
        const QString dir = strFunGetBackupDirPath(es);
        ASSERT_TRUE(QDir().mkpath(dir));
        {
            sql::Db db(strFunGetTmpFilePath(es));
            createRecordTable(db, QStringLiteral("PESEL1"));
        }
        // Ten backups of earlier runs, oldest first: two of one second ("_2", "_3", as a clock
        // set back at an earlier start numbers them), then one a day.
        QStringList earlier = {QStringLiteral("2014-02-27_120000_2.sqmorv"),
                               QStringLiteral("2014-02-27_120000_3.sqmorv")};
        for (int day = 1; day <= 8; ++day)
            earlier << backupFileName(at(2014, 3, day, 12));
        for (const QString& name : earlier)
            test::writeFile(dir + name, "x");

        clock::setFixedUtc(s.start.toUTC()); // the clock behind at the start
        TimedBackup run;
        QStringList ours;
        for (int tick = 1; tick <= 4; ++tick) {
            SCOPED_TRACE(tick);
            const QDateTime now = at(2014, 3, 9, 8, 10 * tick); // set right meanwhile
            clock::setFixedUtc(now.toUTC());
            ASSERT_TRUE(run.start());
            run.waitForFinished();
            ours << backupFileName(now);
            const QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
            EXPECT_EQ(left.size(), kBackupsKept);
            for (const QString& mine : ours)
                EXPECT_TRUE(left.contains(mine)) << mine.toStdString();
            // Of the earlier runs' backups, the oldest go first: the two of February, then the
            // first days of March.
            QStringList expected = earlier.mid(tick) + ours;
            expected.sort();
            EXPECT_EQ(left, expected);
        }
    }
}

} // namespace
