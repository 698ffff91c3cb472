#include "store/backups.h"

#include "store/record_table.h"
#include "store/sqlite_db.h"
#include "store/timed_backup.h"

#include "platform/clock.h"
#include "platform/file_ops.h"
#include "store/gui/backup_files_dialog.h"
#include "store/paths.h"
#include "support/qt_printers.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QDir>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace morv;

namespace {

struct BackupEnv {
    test::TempEnv env;
    QString dir;
    QString workingCopy;
    BackupEnv(bool withFolder = true, bool withWorkingCopy = true) {
        ErrorStream es;
        workingCopy = strFunGetTmpFilePath(es);
        dir = strFunGetBackupDirPath(es);
        if (withFolder)
            QDir().mkpath(dir);
        if (withWorkingCopy)
            setName(QStringLiteral("Nowak"));
    }
    ~BackupEnv() { fileops::setFaultHook(nullptr); }
    // The working copy holds one student whose surname is name.
    void setName(const QString& name) const {
        sql::Db db(workingCopy);
        db.execDML(QStringLiteral("DROP TABLE IF EXISTS PESEL1"));
        createRecordTable(db, QStringLiteral("PESEL1"));
        sql::Stmt insert(db, QStringLiteral("INSERT INTO PESEL1 VALUES ('DANE UCZNIA', "
                                            "'Nazwisko_DATA_EDIT', ?)"));
        insert.bind(1, name);
        insert.execDML();
    }
    static QString nameIn(const QString& backup) {
        sql::Db db(backup, sql::Db::Mode::ReadOnly);
        return db.execQuery(QStringLiteral("SELECT value FROM PESEL1")).getString(0);
    }
    QStringList entries() const {
        QStringList names =
            QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        return names;
    }
    // One tick of the timer at that time, the copy run to its end.
    void backupAt(const QDateTime& local) {
        clock::setFixedUtc(local.toUTC());
        TimedBackup backup;
        ASSERT_TRUE(backup.start());
        backup.waitForFinished();
    }
};

QDateTime at(int day, int hour, int minute = 0, int second = 0) {
    return QDateTime(QDate(2014, 3, day), QTime(hour, minute, second), Qt::LocalTime);
}

} // namespace

TEST(Backups, NameOfTheCopy) {
    EXPECT_EQ(backupFileName(at(7, 9, 5, 3)), QStringLiteral("2014-03-07_090503.sqmorv"));
    EXPECT_EQ(backupFileName(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))),
              QStringLiteral("2025-12-31_235959.sqmorv"));
}

TEST(Backups, CopiesTheWorkingCopyWhole) {
    BackupEnv b;
    b.backupAt(at(7, 9, 5, 3));
    EXPECT_EQ(b.entries(), QStringList{QStringLiteral("2014-03-07_090503.sqmorv")});
    EXPECT_EQ(b.nameIn(b.dir + QStringLiteral("2014-03-07_090503.sqmorv")),
              QStringLiteral("Nowak"));
    // A second copy within the same second (a clock set back) replaces nothing: it takes the
    // next free name, which sorts after the first.
    b.setName(QStringLiteral("Żółć"));
    b.backupAt(at(7, 9, 5, 3));
    b.backupAt(at(7, 9, 5, 3));
    EXPECT_EQ(b.entries(), (QStringList{QStringLiteral("2014-03-07_090503.sqmorv"),
                                        QStringLiteral("2014-03-07_090503_2.sqmorv"),
                                        QStringLiteral("2014-03-07_090503_3.sqmorv")}));
    EXPECT_EQ(b.nameIn(b.dir + QStringLiteral("2014-03-07_090503.sqmorv")),
              QStringLiteral("Nowak"));
    EXPECT_EQ(b.nameIn(b.dir + QStringLiteral("2014-03-07_090503_2.sqmorv")),
              QStringLiteral("Żółć"));
}

TEST(Backups, AFailedCopyLeavesTheOlderBackupWholeAndNoTemporary) {
    struct Case {
        const char* step;
        int error;
    };
    const Case cases[] = {{"fsync", ENOSPC}, {"fsync:after", EIO}, {"rename", EACCES}};
    for (const Case& c : cases) {
        BackupEnv b;
        test::writeFile(b.dir + QStringLiteral("2014-03-07_090000.sqmorv"), "old");
        fileops::setFaultHook([&](const char* step, const QString&) {
            return QByteArray(step) == c.step ? c.error : 0;
        });
        b.backupAt(at(7, 9)); // the same name: the old backup must stay whole
        fileops::setFaultHook(nullptr);
        EXPECT_EQ(b.entries(), QStringList{QStringLiteral("2014-03-07_090000.sqmorv")}) << c.step;
        EXPECT_EQ(test::readFile(b.dir + QStringLiteral("2014-03-07_090000.sqmorv")), "old");
        EXPECT_TRUE(QDir(b.env.userDir())
                        .entryList({QStringLiteral(".backup-*")}, QDir::Files | QDir::Hidden)
                        .isEmpty())
            << c.step;
    }
}

TEST(Backups, NothingWithoutWorkingCopyOrFolder) {
    {
        BackupEnv b(true, false);
        for (int h = 0; h < 11; ++h)
            test::writeFile(b.dir + backupFileName(at(1, h)), "x");
        b.backupAt(at(7, 9));
        EXPECT_EQ(b.entries().size(), 11); // no copy, so no pruning either
    }
    {
        BackupEnv b(false, true);
        b.backupAt(at(7, 9));
        EXPECT_FALSE(QDir(b.dir).exists());
    }
}

TEST(Backups, KeepsTheTenGreatestNames) {
    struct Case {
        int existing;
        QStringList extra; // foreign entries (a file, a folder)
        int backupsLeft;
        int entriesLeft;
        int day = 1; // of the backups already there
    };
    const Case cases[] = {
        {9, {}, 10, 10},  // exactly ten after the copy: nothing deleted
        {11, {}, 10, 10}, // twelve: the two oldest go
        {12, {QStringLiteral("notes.txt")}, 9, 10},
        // A folder sorting last is counted, cannot be deleted and stays.
        {12, {QStringLiteral("notes.txt"), QStringLiteral("0_folder")}, 9, 11},
        // The clock is behind: eleven names sort above the new one, which stays all the same,
        // and the smallest two of the others go.
        {11, {}, 10, 10, 20},
    };
    for (const Case& c : cases) {
        BackupEnv b;
        for (int h = 0; h < c.existing; ++h)
            test::writeFile(b.dir + backupFileName(at(c.day, h)), "x");
        for (const QString& e : c.extra) {
            if (e.endsWith(QStringLiteral("folder")))
                QDir().mkpath(b.dir + e);
            else
                test::writeFile(b.dir + e, "x");
        }
        b.backupAt(at(7, 9));
        const QStringList left = b.entries();
        EXPECT_EQ(left.size(), c.entriesLeft) << c.existing;
        for (const QString& e : c.extra)
            EXPECT_TRUE(left.contains(e)) << e.toStdString();
        EXPECT_TRUE(left.contains(QStringLiteral("2014-03-07_090000.sqmorv")));
        EXPECT_EQ(left.size() - c.extra.size(), c.backupsLeft);
        // The deleted ones are always the oldest.
        for (int h = 0; h < c.existing + 1 - c.backupsLeft; ++h)
            EXPECT_FALSE(left.contains(backupFileName(at(c.day, h))));
    }
}

// With the clock set back, backups of other runs named by a later time never push this run's
// out: every tick keeps the run's earlier backups, and the later names go, smallest first. A
// name that is no backup's keeps its place above them all.
TEST(Backups, LaterNamesOfOtherRunsNeverPushThisRunsBackupsOut) {
    BackupEnv b;
    for (int h = 0; h < 10; ++h)
        test::writeFile(b.dir + backupFileName(at(20, h)), "x");
    test::writeFile(b.dir + QStringLiteral("notes.txt"), "x");
    clock::setFixedUtc(at(7, 9).toUTC());
    TimedBackup run;
    QStringList ours;
    for (int tick = 0; tick < 3; ++tick) {
        clock::setFixedUtc(at(7, 9, 10 * tick).toUTC());
        ASSERT_TRUE(run.start());
        run.waitForFinished();
        ours << backupFileName(at(7, 9, 10 * tick));
        const QStringList left = b.entries();
        EXPECT_EQ(left.size(), 10) << tick;
        EXPECT_TRUE(left.contains(QStringLiteral("notes.txt"))) << tick;
        for (const QString& mine : ours)
            EXPECT_TRUE(left.contains(mine)) << tick << mine.toStdString();
        // Ten names of day 20 and notes.txt: with the run's backups, the smallest names go.
        for (int h = 0; h < tick + 2; ++h)
            EXPECT_FALSE(left.contains(backupFileName(at(20, h)))) << tick << h;
    }
}

// Ticks of the timer on a fixed clock, run after run. Names after the current time (a clock
// once set ahead) rank below every real backup; within one second backups rank by their
// number ("_10" above "_2"), and a new one takes a number above all of its second, so the
// backup a tick has just made is never the one the next tick prunes.
TEST(Backups, FutureNamesAndNamesOfOneSecondNeverPushOutRealOrNewBackups) {
    const QString second = backupFileName(at(7, 9)); // 2014-03-07_090000.sqmorv
    const auto numbered = [&](int from, int to) {
        QStringList names;
        for (int n = from; n <= to; ++n)
            names << (n == 1 ? second : second.chopped(7) + QStringLiteral("_%1.sqmorv").arg(n));
        return names;
    };
    const auto hours = [](int day, int from, int to) {
        QStringList names;
        for (int h = from; h <= to; ++h)
            names << backupFileName(at(day, h));
        return names;
    };
    const QList<QDateTime> sameSecond12(12, at(7, 9));
    struct Case {
        const char* what;
        QStringList existing;
        QList<QList<QDateTime>> runs; // the ticks of each run, one run after the other
        QStringList left;
    };
    const Case cases[] = {
        {"a clock once set ahead: the earlier runs' backups stay, the future ones go first",
         hours(1, 0, 4) + hours(20, 0, 9),
         {{at(7, 9)}},
         hours(1, 0, 4) + hours(20, 6, 9) + QStringList{second}},
        {"later ticks push out the future names, then the oldest real ones",
         hours(1, 0, 8) + hours(20, 0, 2),
         {{at(7, 9), at(7, 9, 10), at(7, 9, 20)}},
         hours(1, 2, 8) +
             QStringList{second, backupFileName(at(7, 9, 10)), backupFileName(at(7, 9, 20))}},
        {"twenty-five ticks within one second",
         {},
         {QList<QDateTime>(25, at(7, 9))},
         numbered(16, 25)},
        {"two runs within one second",
         {},
         {sameSecond12, QList<QDateTime>(3, at(7, 9))},
         numbered(6, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackupEnv b;
        for (const QString& name : c.existing)
            test::writeFile(b.dir + name, "x");
        for (const QList<QDateTime>& ticks : c.runs) {
            clock::setFixedUtc(ticks.first().toUTC());
            TimedBackup run;
            QStringList made;
            for (const QDateTime& tick : ticks) {
                const QStringList before = b.entries();
                clock::setFixedUtc(tick.toUTC());
                ASSERT_TRUE(run.start());
                run.waitForFinished();
                QStringList added;
                for (const QString& e : b.entries())
                    if (!before.contains(e))
                        added << e;
                ASSERT_EQ(added.size(), 1) << added.join(' ').toStdString();
                made << added.first();
                // The backups of the run's last two ticks both stand.
                for (const QString& newest : made.mid(std::max<qsizetype>(made.size() - 2, 0)))
                    EXPECT_TRUE(b.entries().contains(newest)) << newest.toStdString();
                EXPECT_LE(b.entries().size(), kBackupsKept);
            }
        }
        QStringList expected = c.left;
        expected.sort();
        EXPECT_EQ(b.entries(), expected);
    }
    clock::setFixedUtc(std::nullopt);
}

TEST(BackupChooser, ListsPicksAndCancels) {
    BackupEnv b;
    test::ScriptedDialogs dialogs;
    test::writeFile(b.dir + QStringLiteral("2014-03-07_090503.sqmorv"), "x");
    test::writeFile(b.dir + QStringLiteral("2014-03-07_091503.sqmorv"), "x");
    TFBackupFiles dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Kopie bezpieczeństwa"));
    dlg.FormShow();
    ASSERT_EQ(dlg.lvFiles->topLevelItemCount(), 2);

    // Nothing selected: a warning, and the dialog stays open.
    dlg.setResult(-1);
    dlg.btnRecoverFromBackupFile->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Proszę wybrać plik"));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Brak wyboru"));
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(dlg.chosenPath());
    EXPECT_EQ(dlg.result(), -1);

    dlg.BitBtn2->click();
    EXPECT_FALSE(dlg.chosenPath());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);

    QTreeWidgetItem* item = dlg.lvFiles->topLevelItem(1);
    item->setSelected(true);
    dlg.btnRecoverFromBackupFile->click();
    ASSERT_TRUE(dlg.chosenPath());
    EXPECT_EQ(*dlg.chosenPath(), b.dir + item->text(0));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    // Refilling forgets the old rows, and showing again forgets the earlier choice.
    QDir(b.dir).removeRecursively();
    dlg.FormShow();
    EXPECT_EQ(dlg.lvFiles->topLevelItemCount(), 0);
    EXPECT_FALSE(dlg.chosenPath());
}
