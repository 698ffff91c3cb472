// Start-up's recovery of the working copy that an earlier run left behind, through the real
// start-up routine: the backup that keeps it, a leftover that cannot be backed up, and the
// temporary copies a killed run left in the per-user and backup folders.
#include "crashed_save.h"
#include "main_window_fixture.h"
#include "shown_texts.h"

#include "app/startup.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "store/backups.h"
#include "store/error_log.h"
#include "store/leftover_backup.h"
#include "support/skip_policy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morv::test {
namespace {

QDateTime at(int year, int day, int hour, int minute = 0) {
    return QDateTime(QDate(year, 3, day), QTime(hour, minute), Qt::LocalTime);
}

class RecoveryTest : public MainWindowTest {
protected:
    ~RecoveryTest() override {
        fileops::setFaultHook(nullptr);
        clock::setFixedUtc(std::nullopt);
    }
    // A run that crashed with one student in its working copy (no end marker).
    void leaveWorkingCopy(const QString& surname = QStringLiteral("Nowak")) {
        writeDocument(tmpPath(), {{surname, QStringLiteral("Jan"), QStringLiteral("1")}});
    }
    static QString surnameIn(const QString& path) {
        ErrorStream es;
        StudentList list;
        EXPECT_TRUE(bFunGetStudentsList(es, path, list)) << es.text().toStdString();
        return list.isEmpty() ? QString() : list.first().name;
    }
    // Starts the program at that time; gives the backup the crash notice names.
    QString startAt(const QDateTime& local) {
        clock::setFixedUtc(local.toUTC());
        vFunStartupInit(*window);
        waitForLeftoverCheck();
        const QString named = window->session().crashBackup();
        showCrashBackupNotice(*window); // once the window stands
        return named;
    }
    // The next start of the program: a new main window.
    void newRun() {
        window->bCloseNoAsk = true;
        window = std::make_unique<TFGlowna>();
        window->setShellWindows(&windows);
        window->setRenderService(&render);
    }
    // An empty backup folder, no working copy and no kept leftover.
    void clearFolders() {
        QDir(backupDir()).removeRecursively();
        QDir().mkpath(backupDir());
        const QStringList ours =
            QDir(env.userDir())
                .entryList({kKeptLeftoverPrefix + QStringLiteral("*"),
                            QLatin1Char('.') + kKeptLeftoverPrefix + QStringLiteral("*"),
                            QStringLiteral("data_tmp.tmp*")},
                           QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& f : ours) {
            const QString path = env.userDir() + QLatin1Char('/') + f;
            if (QFileInfo(path).isDir())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    }
    // Where a leftover kept aside at that time waits: its file in a folder of its own.
    QString keptAt(const QDateTime& local) const {
        const QString name = kKeptLeftoverPrefix + backupFileName(local).chopped(7);
        return env.userDir() + QLatin1Char('/') + name + QLatin1Char('/') + name +
               QStringLiteral(".sqmorv");
    }
    // The start-up's entries of the per-user folder that belong to a leftover.
    QStringList leftoverEntries() const {
        return QDir(env.userDir())
            .entryList({kKeptLeftoverPrefix + QStringLiteral("*"),
                        QLatin1Char('.') + kKeptLeftoverPrefix + QStringLiteral("*"),
                        QStringLiteral("data_tmp.tmp*")},
                       QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Whether SQLite finds the file sound.
    static bool isSound(const QString& path) {
        try {
            sql::Db db(path, sql::Db::Mode::ReadOnly);
            return db.execQuery(QStringLiteral("PRAGMA integrity_check")).getString(0) ==
                   QStringLiteral("ok");
        } catch (const sql::SqlError&) {
            return false;
        }
    }
    QStringList namedBackups() const { return test::namedBackups(dialogs); }
    // The step `failing` into the backup folder fails with error; with exdev set, the first
    // rename into it (the move) fails as across file systems.
    void failInBackupFolder(const char* failing, int error, bool exdev = false) {
        const QString dir = backupDir();
        auto renames = std::make_shared<int>(0);
        fileops::setFaultHook([=](const char* step, const QString& path) {
            if (!path.startsWith(dir))
                return 0;
            if (exdev && QByteArray(step) == "rename" && (*renames)++ == 0)
                return EXDEV;
            return QByteArray(step) == failing ? error : 0;
        });
    }
};

// A clock behind the names in the backup folder (a PC whose clock reset after a power cut)
// makes ten names sort above the new backup: it is kept all the same and the notice names it.
TEST_F(RecoveryTest, WithTheClockBehindTheNewBackupStaysAndTheNoticeNamesIt) {
    for (int h = 0; h < 10; ++h)
        writeFile(backupDir() + backupFileName(at(2031, 1, h)), "x");
    leaveWorkingCopy();
    const QString name = startAt(at(2014, 7, 9));
    EXPECT_EQ(name, backupFileName(at(2014, 7, 9)));
    ASSERT_TRUE(fileops::fileExists(backupDir() + name));
    EXPECT_EQ(surnameIn(backupDir() + name), QStringLiteral("Nowak Jan"));
    EXPECT_FALSE(fileops::pathExists(tmpPath()));
    const QStringList left = backups();
    EXPECT_EQ(left.size(), 10);
    EXPECT_FALSE(left.contains(backupFileName(at(2031, 1, 0)))); // the smallest other
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(name));

    // A name that meets an older backup's (the clock set back to that second) replaces nothing.
    QDir(backupDir()).removeRecursively();
    writeFile(backupDir() + backupFileName(at(2014, 7, 10)), "older");
    leaveWorkingCopy(QStringLiteral("Kowal"));
    const QString second = startAt(at(2014, 7, 10));
    EXPECT_EQ(readFile(backupDir() + backupFileName(at(2014, 7, 10))), "older");
    EXPECT_EQ(second, QStringLiteral("2014-03-07_100000_2.sqmorv"));
    EXPECT_EQ(surnameIn(backupDir() + second), QStringLiteral("Kowal Jan"));
}

// What start-up rescued outlives its own pruning and the run's first timed backup ten minutes
// later, and the notice names the backup that holds each piece of work: a leftover kept aside
// at an earlier start, the working copy of a run that crashed, or both, with 0, 9 or 10 names
// in the backup folder sorting after them, either before the timed backup (the first of which
// it meets) or in the future (a clock set back). No backup replaces another file.
TEST_F(RecoveryTest, WhatStartUpRescuedOutlivesTheRunsPruningsAndIsNamed) {
    enum Leftover { Kept, Crashed, Both };
    const char* const leftoverNames[] = {"kept leftover", "crashed working copy", "both"};
    const QDateTime start = at(2014, 7, 9);
    const QDateTime tick = start.addSecs(kBackupIntervalMs / 1000);
    const QString kept =
        env.userDir() + QLatin1Char('/') + kKeptLeftoverPrefix + backupFileName(at(2014, 6, 8));
    for (const Leftover leftover : {Kept, Crashed, Both}) {
        for (const int later : {0, 9, 10}) {
            for (const bool future : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << leftoverNames[leftover] << ", " << later << " later names"
                             << (future ? " in the future" : ""));
                clock::setFixedUtc(start.toUTC());
                newRun();
                clearFolders();
                dialogs.messages.clear();
                QStringList laterNames;
                for (int i = 0; i < later; ++i)
                    laterNames << backupFileName(future ? at(2031, 1, 0).addSecs(60 * i)
                                                        : tick.addSecs(-30 * i));
                for (const QString& n : laterNames)
                    writeFile(backupDir() + n, n.toUtf8());
                QStringList rescued;
                if (leftover != Crashed) {
                    writeDocument(kept, {{QStringLiteral("Kowal"), QStringLiteral("Anna"),
                                          QStringLiteral("2")}});
                    rescued << QStringLiteral("Kowal Anna");
                }
                if (leftover != Kept) {
                    leaveWorkingCopy();
                    rescued << QStringLiteral("Nowak Jan");
                }
                startAt(start);
                // The user opens a document and works on; the timer ticks ten minutes later.
                writeDocument(tmpPath(), {{QStringLiteral("Zielinska"), QStringLiteral("Ewa"),
                                           QStringLiteral("3")}});
                clock::setFixedUtc(tick.toUTC());
                window->BackupTimerTimer();
                window->waitForTimedBackup();

                const QStringList named = namedBackups();
                for (const QString& who : rescued) {
                    QStringList holding;
                    for (const QString& n : named)
                        if (fileops::fileExists(backupDir() + n) &&
                            surnameIn(backupDir() + n) == who)
                            holding << n;
                    EXPECT_EQ(holding.size(), 1)
                        << who.toStdString() << " in " << named.join(' ').toStdString() << "; left "
                        << backups().join(' ').toStdString();
                }
                EXPECT_FALSE(fileops::pathExists(kept));
                const QStringList left = backups();
                EXPECT_LE(left.size(), kBackupsKept) << left.join(' ').toStdString();
                // The timed backup took a name of its own, and every other file is as it was.
                const QString timed =
                    laterNames.contains(backupFileName(tick))
                        ? backupFileName(tick).replace(QStringLiteral(".sqmorv"),
                                                       QStringLiteral("_2.sqmorv"))
                        : backupFileName(tick);
                ASSERT_TRUE(left.contains(timed)) << left.join(' ').toStdString();
                EXPECT_EQ(surnameIn(backupDir() + timed), QStringLiteral("Zielinska Ewa"));
                for (const QString& n : laterNames) {
                    if (left.contains(n)) {
                        EXPECT_EQ(readFile(backupDir() + n), n.toUtf8());
                    }
                }
            }
        }
    }
}

// A kept leftover that cannot be read back (a disk error) is backed up as it stands and told as
// damaged. It is on no record of backups not yet named, yet neither the start's pruning among ten
// later backups nor the run's timed backups remove it: the run keeps what its start made.
TEST_F(RecoveryTest, AKeptLeftoversDamagedBackupOutlivesTheRunsPrunings) {
    for (int h = 0; h < 10; ++h)
        writeFile(backupDir() + backupFileName(at(2014, 8, h)), "x");
    const QString name = backupFileName(at(2014, 6, 8));
    const QString kept = kKeptLeftoverPrefix + name;
    writeDocument(env.userDir() + QLatin1Char('/') + kept,
                  {{QStringLiteral("Kowal"), QStringLiteral("Anna"), QStringLiteral("2")}});
    fileops::setFaultHook([kept](const char* step, const QString& path) {
        return QByteArray(step) == "leftover:repair" && path.endsWith(QLatin1Char('/') + kept) ? EIO
                                                                                               : 0;
    });
    startAt(at(2014, 9, 9));
    fileops::setFaultHook(nullptr);
    ASSERT_TRUE(fileops::fileExists(backupDir() + name)) << backups().join(' ').toStdString();
    EXPECT_EQ(surnameIn(backupDir() + name), QStringLiteral("Kowal Anna"));
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('|').toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("jest uszkodzony")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(namedBackups(), QStringList{name});

    for (int i = 1; i <= 12; ++i) {
        writeDocument(tmpPath(),
                      {{QStringLiteral("Zielinska"), QStringLiteral("Ewa"), QString::number(i)}});
        clock::setFixedUtc(at(2014, 9, 9).addSecs(qint64(i) * kBackupIntervalMs / 1000).toUTC());
        window->BackupTimerTimer();
        window->waitForTimedBackup();
    }
    EXPECT_TRUE(fileops::fileExists(backupDir() + name)) << backups().join(' ').toStdString();
}

// A leftover kept at an earlier start that reaches a backup folder on another file system by a
// copy is deleted once the copy stands, so the next start does not back it up again.
TEST_F(RecoveryTest, AKeptLeftoverCopiedIntoTheBackupsGoesAndIsNotBackedUpAgain) {
    const QString name = backupFileName(at(2014, 6, 8));
    const QString kept = env.userDir() + QLatin1Char('/') + kKeptLeftoverPrefix + name;
    writeDocument(kept, {{QStringLiteral("Kowal"), QStringLiteral("Anna"), QStringLiteral("2")}});
    failInBackupFolder("none", 0, true);
    startAt(at(2014, 7, 9));
    EXPECT_FALSE(fileops::pathExists(kept));
    EXPECT_EQ(backups(), QStringList{name});
    EXPECT_EQ(surnameIn(backupDir() + name), QStringLiteral("Kowal Anna"));
    EXPECT_EQ(namedBackups(), QStringList{name});

    dialogs.messages.clear();
    newRun();
    failInBackupFolder("none", 0, true);
    startAt(at(2014, 7, 10));
    EXPECT_EQ(backups(), QStringList{name});
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// A crash inside a student save leaves a torn working copy and the journal that mends it. When
// the journal cannot be played back, the file is no backup on its own: it is kept aside with its
// journal, and the next start that can play it keeps the mended file among the backups.
TEST_F(RecoveryTest, ALeftoverWhoseJournalCannotBePlayedBackIsKeptWithIt) {
    leaveWorkingCopy();
    killInsideAStudentSave(tmpPath());
    const QString journal = tmpPath() + QStringLiteral("-journal");
    ASSERT_GT(QFileInfo(journal).size(), 0);
    fileops::setFaultHook([](const char* step, const QString&) {
        return QByteArray(step) == "leftover:repair" ? EIO : 0;
    });
    EXPECT_TRUE(startAt(at(2014, 7, 9)).isEmpty());
    fileops::setFaultHook(nullptr);
    const QString kept = keptAt(at(2014, 7, 9));
    EXPECT_TRUE(fileops::fileExists(kept));
    EXPECT_GT(QFileInfo(kept + QStringLiteral("-journal")).size(), 0);
    EXPECT_FALSE(fileops::pathExists(tmpPath()));
    EXPECT_FALSE(fileops::pathExists(journal));
    EXPECT_TRUE(backups().isEmpty()) << backups().join(' ').toStdString();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(kept)) << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("dziennika zmian")));

    dialogs.messages.clear();
    newRun();
    startAt(at(2014, 7, 10));
    EXPECT_FALSE(fileops::pathExists(kept));
    EXPECT_FALSE(fileops::pathExists(kept + QStringLiteral("-journal")));
    EXPECT_FALSE(fileops::pathExists(QFileInfo(kept).absolutePath()));
    const QString backup = backupFileName(at(2014, 7, 9));
    ASSERT_EQ(backups(), QStringList{backup});
    {
        sql::Db db(backupDir() + backup, sql::Db::Mode::ReadOnly);
        EXPECT_EQ(db.execQuery(QStringLiteral("PRAGMA integrity_check")).getString(0),
                  QStringLiteral("ok"));
    }
    EXPECT_EQ(surnameIn(backupDir() + backup), QStringLiteral("Nowak Jan"));
    EXPECT_EQ(namedBackups(), QStringList{backup});
}

// The backup folder not writable, or the disk full: the leftover is kept beside the working
// copy, the user is told where and why, and the next start backs it up.
TEST_F(RecoveryTest, ALeftoverThatCannotBeBackedUpIsKeptAndTheUserToldWhereAndWhy) {
    struct Case {
        const char* what;
        const char* step;
        int error;
        bool exdev; // the backup folder on another file system
        QString reason;
    };
    const Case cases[] = {
        {"backup folder not writable", "rename", EACCES, false,
         QStringLiteral("Brak prawa zapisu w katalogu kopii zapasowych.")},
        {"disk full on another file system", "write", ENOSPC, true,
         QStringLiteral("Brak miejsca na dysku.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.messages.clear();
        QDir(backupDir()).removeRecursively();
        QDir().mkpath(backupDir());
        leaveWorkingCopy();
        failInBackupFolder(c.step, c.error, c.exdev);
        EXPECT_TRUE(startAt(at(2014, 7, 9)).isEmpty());
        fileops::setFaultHook(nullptr);

        const QString kept = keptAt(at(2014, 7, 9));
        ASSERT_TRUE(fileops::fileExists(kept));
        EXPECT_EQ(surnameIn(kept), QStringLiteral("Nowak Jan"));
        EXPECT_TRUE(backups().isEmpty()) << backups().join(' ').toStdString();
        ASSERT_EQ(dialogs.messages.size(), 1);
        const QString said = dialogs.messages[0].text;
        EXPECT_TRUE(said.contains(kept)) << said.toStdString();
        EXPECT_TRUE(said.contains(c.reason)) << said.toStdString();
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Kopia zapasowa"));
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
        ErrorStream es;
        LogList log;
        ASSERT_TRUE(bFunSqlGetLogsData(es, log));
        EXPECT_EQ(log.last().fun, QStringLiteral("backupLeftoverWorkingCopy()"));

        // The next start, with the folder usable again, keeps it among the backups and says
        // which backup holds it.
        dialogs.messages.clear();
        startAt(at(2014, 7, 10));
        EXPECT_FALSE(fileops::pathExists(kept));
        EXPECT_EQ(backups(), QStringList{backupFileName(at(2014, 7, 9))});
        EXPECT_EQ(surnameIn(backupDir() + backups().value(0)), QStringLiteral("Nowak Jan"));
        EXPECT_EQ(namedBackups(), QStringList{backupFileName(at(2014, 7, 9))});
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.contains(kept))
            << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Information);
    }

    // Not even a rename beside it works: the working copy stays where it is, undeleted.
    dialogs.messages.clear();
    QDir(backupDir()).removeRecursively();
    QDir().mkpath(backupDir());
    leaveWorkingCopy();
    fileops::setFaultHook(
        [](const char* step, const QString&) { return QByteArray(step) == "rename" ? EACCES : 0; });
    EXPECT_TRUE(startAt(at(2014, 7, 11)).isEmpty());
    fileops::setFaultHook(nullptr);
    EXPECT_EQ(surnameIn(tmpPath()), QStringLiteral("Nowak Jan"));
    EXPECT_TRUE(backups().isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(tmpPath()));
}

// Moving into a backup folder on another file system fails (EXDEV): the leftover is copied
// there instead. A leftover that SQLite cannot mend (no database) is kept as it stands and
// named as damaged, never as holding the work. In both the working copy goes only once its
// backup stands in the folder.
TEST_F(RecoveryTest, ACopyWhenTheMoveFailsAndADamagedLeftoverIsBackedUpAsItIs) {
    // Onto another file system.
    leaveWorkingCopy();
    failInBackupFolder("none", 0, true);
    startAt(at(2014, 7, 9));
    fileops::setFaultHook(nullptr);
    EXPECT_EQ(backups(), QStringList{backupFileName(at(2014, 7, 9))});
    EXPECT_EQ(surnameIn(backupDir() + backupFileName(at(2014, 7, 9))), QStringLiteral("Nowak Jan"));
    EXPECT_FALSE(fileops::pathExists(tmpPath()));

    // Not a database at all: named as the crash's backup, then as damaged.
    const QByteArray damaged(70000, 'Z');
    writeFile(tmpPath(), damaged);
    dialogs.messages.clear();
    const QString name = backupFileName(at(2014, 7, 10));
    EXPECT_EQ(startAt(at(2014, 7, 10)), name);
    EXPECT_EQ(readFile(backupDir() + name), damaged);
    EXPECT_FALSE(fileops::pathExists(tmpPath()));
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(dialogs.messages[1].icon, MsgIcon::Warning);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("jest uszkodzony")))
        << dialogs.messages[1].text.toStdString();
    EXPECT_EQ(namedBackups(), (QStringList{name, name}));
}

// A start killed at each step of keeping a leftover aside (its journal could not be played
// back then): the file and its journal reach their kept place together, the next start finishes
// what was begun, plays the journal back and names a backup that SQLite finds sound and that
// holds the work. No journal is deleted on the way.
TEST_F(RecoveryTest, AStartKilledWhileKeepingALeftoverAsideLosesNothing) {
    for (int killAt = 1;; ++killAt) {
        SCOPED_TRACE(killAt);
        clearFolders();
        dialogs.messages.clear();
        newRun();
        leaveWorkingCopy();
        killInsideALargeRewrite(tmpPath());
        ASSERT_GT(QFileInfo(tmpPath() + QStringLiteral("-journal")).size(), 0);
        const QString dir = env.userDir();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int steps = 0;
            clock::setFixedUtc(at(2014, 7, 9).toUTC());
            fileops::setFaultHook([&](const char* step, const QString& path) {
                const QByteArray s(step);
                if (s == "leftover:repair")
                    return EIO;
                if ((s == "mkdir" || s == "rename") && path.startsWith(dir) && ++steps == killAt)
                    ::_exit(42);
                return 0;
            });
            ErrorStream es;
            backupLeftoverWorkingCopy(es);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const bool killed = WEXITSTATUS(status) == 42;
        ASSERT_TRUE(killed || WEXITSTATUS(status) == 0);

        startAt(at(2014, 7, 10));
        const QStringList named = namedBackups();
        ASSERT_EQ(named.size(), 1) << dialogs.messageTexts().join('\n').toStdString();
        EXPECT_TRUE(isSound(backupDir() + named[0]));
        EXPECT_EQ(surnameIn(backupDir() + named[0]), QStringLiteral("Nowak Jan"));
        EXPECT_EQ(leftoverEntries(), QStringList()) << leftoverEntries().join(' ').toStdString();
        if (!killed)
            break;
    }
}

// A folder in the making that never received the working copy is no leftover: it goes.
TEST_F(RecoveryTest, AnEmptyFolderInTheMakingIsNoLeftover) {
    clearFolders();
    newRun();
    ASSERT_TRUE(QDir().mkdir(env.userDir() + QLatin1Char('/') + QLatin1Char('.') +
                             kKeptLeftoverPrefix + QStringLiteral("2014-07-09_120000")));
    startAt(at(2014, 7, 10));
    EXPECT_EQ(leftoverEntries(), QStringList()) << leftoverEntries().join(' ').toStdString();
    EXPECT_EQ(namedBackups(), QStringList());
}

// Earlier versions moved a kept file first and its journal after it; a start killed between
// the two left the torn file kept and its journal in the working copy's place. The next start
// puts the journal back beside its file, and names the mended backup; a journal that is not a
// kept file's own is never played into it.
TEST_F(RecoveryTest, AJournalLeftBehindByAnEarlierVersionGoesBackToItsTornFile) {
    enum class Kept { Torn, TornJournalLost, Sound };
    struct Case {
        const char* what;
        Kept kept;
        QString heldWork; // empty: the backup is named as damaged, never as holding the work
    };
    const Case cases[] = {
        {"the kept file torn: its journal mends it", Kept::Torn, QStringLiteral("Nowak Jan")},
        {"the kept file sound: the journal is none of its own", Kept::Sound,
         QStringLiteral("Kowal Jan")},
        {"the torn file's journal lost: kept as it is, named, then told damaged",
         Kept::TornJournalLost, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearFolders();
        dialogs.messages.clear();
        newRun();
        const QString kept =
            env.userDir() + QLatin1Char('/') + kKeptLeftoverPrefix + backupFileName(at(2014, 7, 9));
        leaveWorkingCopy();
        killInsideALargeRewrite(tmpPath());
        const QString journal = tmpPath() + QStringLiteral("-journal");
        if (c.kept == Kept::Sound) {
            QFile::remove(tmpPath());
            writeDocument(kept,
                          {{QStringLiteral("Kowal"), QStringLiteral("Jan"), QStringLiteral("1")}});
        } else {
            ASSERT_TRUE(QFile::rename(tmpPath(), kept));
            ASSERT_FALSE(isSound(kept)); // as the earlier version's start left it
        }
        if (c.kept == Kept::TornJournalLost)
            QFile::remove(journal);
        const QByteArray keptBefore = readFile(kept);

        startAt(at(2014, 7, 10));
        const QString name = backupFileName(at(2014, 7, 9));
        const QString backup = backupDir() + name;
        EXPECT_EQ(leftoverEntries(), QStringList()) << leftoverEntries().join(' ').toStdString();
        if (c.heldWork.isEmpty()) {
            ASSERT_EQ(namedBackups(), (QStringList{name, name}))
                << dialogs.messageTexts().join('\n').toStdString();
            ASSERT_EQ(dialogs.messages.size(), 2);
            EXPECT_EQ(dialogs.messages[1].icon, MsgIcon::Warning);
            EXPECT_TRUE(
                dialogs.messages[1].text.contains(kept + QStringLiteral("\njest uszkodzony")))
                << dialogs.messages[1].text.toStdString();
            EXPECT_EQ(readFile(backup), keptBefore);
            continue;
        }
        ASSERT_EQ(namedBackups(), QStringList{name})
            << dialogs.messageTexts().join('\n').toStdString();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Information);
        EXPECT_TRUE(isSound(backup));
        EXPECT_EQ(surnameIn(backup), c.heldWork);
    }
}

// Start-up removes the temporary copies of this program that a killed run left (they hold
// whole documents): plain files of this user that carry the program's mark, in the per-user and
// the backup folders. Nothing else: neither a file named like the user's own copies or like
// another program's temporaries, nor another user's file.
TEST_F(RecoveryTest, StaleTemporariesOfOursGoAndNothingElse) {
    const QString user = env.userDir() + QLatin1Char('/');
    const QStringList ours = {
        user + QStringLiteral(".2014-07-09_100000.sqmorv.morvaldin-Ab12Cd"),
        user + QStringLiteral(".data_tmp.tmp.morvaldin-Xy34Zw"),
        user + QStringLiteral(".ustawienia.sqset.morvaldin-Qq11Ww"),
        user + QStringLiteral(".data_tmp.tmp.end.morvaldin-Ab12Cd"),
        user + QStringLiteral(".morv_kalibracja.sqset.morvaldin-Ab12Cd"),
        backupDir() + QStringLiteral(".2014-03-07_090000.sqmorv.morvaldin-Ab12Cd"),
    };
    const QStringList others = {
        user + QStringLiteral(".notatki.txt.Ab12Cd"),
        user + QStringLiteral(".morv_kalibracja.sqset.backup"),
        user + QStringLiteral(".morv_kalibracja.sqset.kopia2"),
        user + QStringLiteral(".morv_kalibracja.sqset.Ab12Cd"),
        user + QStringLiteral(".data_tmp.tmp.Xy34Zw"),
        user + QStringLiteral(".backup-Ab12Cd"),
        user + QStringLiteral(".data_tmp.tmp.morvaldin-Ab12C"),
        user + QStringLiteral("data_tmp.tmp.morvaldin-Ab12Cd"),
        backupDir() + QStringLiteral("2014-03-07_080000.sqmorv"),
        backupDir() + QStringLiteral(".2014-03-07_090000.sqmorv.Ab12Cd"),
        backupDir() + QStringLiteral(".notatki-Ab12Cd"),
    };
    for (const QString& f : ours + others)
        writeFile(f, "PESEL 12345678901");
    // A folder and a link with our naming are no copies of ours either.
    QDir().mkpath(user + QStringLiteral(".data_tmp.tmp.morvaldin-Dd44Ee"));
    const QString target = env.path(QStringLiteral("cudzy.txt"));
    writeFile(target, "x");
    const QString link = user + QStringLiteral(".data_tmp.tmp.morvaldin-Zz99Yy");
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
              0);

    startAt(at(2014, 7, 9));
    for (const QString& f : ours)
        EXPECT_FALSE(fileops::pathExists(f)) << f.toStdString();
    for (const QString& f : others)
        EXPECT_TRUE(fileops::fileExists(f)) << f.toStdString();
    EXPECT_TRUE(fileops::dirExists(user + QStringLiteral(".data_tmp.tmp.morvaldin-Dd44Ee")));
    EXPECT_TRUE(fileops::pathExists(link));
    EXPECT_TRUE(fileops::fileExists(target));
}

// A copy of our naming that another user owns (a shared backup folder) is theirs: it stays,
// while ours beside it goes.
TEST_F(RecoveryTest, AnotherUsersStaleTemporaryStays) {
    MORV_SKIP_UNLESS_ROOT();
    const QString ours = backupDir() + QStringLiteral(".2014-03-07_090000.sqmorv.morvaldin-Ab12Cd");
    const QString foreign =
        backupDir() + QStringLiteral(".2014-03-07_090000.sqmorv.morvaldin-Oo55Pp");
    writeFile(ours, "PESEL 12345678901");
    writeFile(foreign, "PESEL 12345678901");
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), ::geteuid() + 4242, ::getegid()), 0);

    startAt(at(2014, 7, 9));
    EXPECT_FALSE(fileops::pathExists(ours));
    EXPECT_TRUE(fileops::fileExists(foreign));
}

} // namespace
} // namespace morv::test
