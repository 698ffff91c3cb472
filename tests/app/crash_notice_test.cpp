// The start after a crash, through the real start-up routine and the real main window: the notice
// that names the backup holding the work is part of putting it there, not of SQLite's check of
// it; what the user has not yet been told stays on disk until she has been, through kills at any
// moment and through the prunings of the backup folder; a journal that is not the program's is
// never played back; and the records folder of the program's temporaries is never followed
// elsewhere.
#include "crashed_save.h"
#include "held_step.h"
#include "main_window_fixture.h"
#include "shown_texts.h"

#include "app/startup.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "platform/temporary_files.h"
#include "store/backups.h"
#include "store/leftover_backup.h"
#include "store/unnamed_backups.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morv::test {
namespace {

QDateTime at(int day, int hour, int minute = 0) {
    return QDateTime(QDate(2014, 3, day), QTime(hour, minute), Qt::LocalTime);
}

const QString kCrashWords =
    QStringLiteral("Poprzednia praca z programem nie została poprawnie zakończona.\n"
                   "Niezapisane zmiany zachowano w kopii zapasowej:\n");

class CrashNoticeTest : public MainWindowTest {
protected:
    ~CrashNoticeTest() override {
        fileops::setFaultHook(nullptr);
        clock::setFixedUtc(std::nullopt);
    }
    void leaveWorkingCopy(const QString& surname = QStringLiteral("Nowak")) {
        writeDocument(tmpPath(), {{surname, QStringLiteral("Jan"), QStringLiteral("1")}});
    }
    void newRun() {
        window->bCloseNoAsk = true;
        window = std::make_unique<TFGlowna>();
        window->setShellWindows(&windows);
        window->setRenderService(&render);
    }
    static QString surnameIn(const QString& path) {
        ErrorStream es;
        StudentList list;
        if (!bFunGetStudentsList(es, path, list) || list.isEmpty())
            return {};
        return list.first().name;
    }
    QStringList namedBackups() const { return test::namedBackups(dialogs); }
    // Shows the window and waits for its first frame, as the program does before anything it
    // tells.
    void paintWindow() {
        struct FirstPaint : QObject {
            QWidget* window = nullptr;
            bool painted = false;
            bool eventFilter(QObject* receiver, QEvent* event) override {
                if (event->type() == QEvent::Paint && receiver->isWidgetType() &&
                    static_cast<QWidget*>(receiver)->window() == window)
                    painted = true;
                return false;
            }
        } paint;
        paint.window = window.get();
        qApp->installEventFilter(&paint);
        window->show();
        for (int i = 0; i < 200 && !paint.painted; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        qApp->removeEventFilter(&paint);
        ASSERT_TRUE(paint.painted);
    }
    // The run goes on for two hours: a timed backup every ten minutes, of a document the user
    // works on meanwhile.
    void twelveTimedBackups(const QDateTime& from) {
        for (int i = 1; i <= 12; ++i) {
            writeDocument(tmpPath(), {{QStringLiteral("Zielinska"), QStringLiteral("Ewa"),
                                       QString::number(i)}});
            clock::setFixedUtc(from.addSecs(qint64(i) * kBackupIntervalMs / 1000).toUTC());
            window->BackupTimerTimer();
            window->waitForTimedBackup();
        }
    }
};

// A leftover of a run that did not end (the working copy, one kept aside by an earlier start, or
// the torn file an earlier version kept with its journal left in the working copy's place): the
// window is painted and the notice naming its backup is shown while SQLite's check of it is held;
// only damage found by the check adds a message of its own, after the notice, naming the same
// backup.
TEST_F(CrashNoticeTest, TheNoticeNamesTheBackupWhileItsCheckIsHeldAndOnlyDamageFollows) {
    struct Case {
        const char* what;
        bool kept;
        bool damaged;
        bool orphanedJournal = false;
    };
    const Case cases[] = {
        {"sound working copy", false, false},
        {"damaged working copy", false, true},
        {"sound kept leftover of many pages", true, false},
        {"damaged kept leftover", true, true},
        {"an orphaned journal's torn file", true, false, true},
    };
    int day = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newRun();
        dialogs.messages.clear();
        const QDateTime when = at(++day, 9);
        const QString keptName = kKeptLeftoverPrefix + backupFileName(at(day, 8)).chopped(7);
        const QString kept =
            c.orphanedJournal
                ? env.userDir() + QLatin1Char('/') + keptName + QStringLiteral(".sqmorv")
                : env.userDir() + QLatin1Char('/') + keptName + QLatin1Char('/') + keptName +
                      QStringLiteral(".sqmorv");
        const QString file = c.kept ? kept : tmpPath();
        if (c.kept)
            QDir().mkpath(QFileInfo(kept).absolutePath());
        if (c.damaged) {
            writeFile(file, QByteArray(70000, 'Z'));
        } else if (c.orphanedJournal) {
            leaveWorkingCopy();
            killInsideALargeRewrite(tmpPath());
            ASSERT_TRUE(QFile::rename(tmpPath(), kept));
        } else if (c.kept) {
            writeClassOfManyPages(
                file, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
        } else {
            leaveWorkingCopy();
        }
        const QString name = c.kept ? backupFileName(at(day, 8)) : backupFileName(when);
        HeldStep held("leftover:check", backupDir() + name);
        fileops::setFaultHook(
            [&](const char* step, const QString& path) { return held.atStep(step, path); });
        clock::setFixedUtc(when.toUTC());
        vFunStartupInit(*window);
        EXPECT_FALSE(fileops::pathExists(file));
        EXPECT_FALSE(fileops::pathExists(tmpPath() + QStringLiteral("-journal")));
        ASSERT_TRUE(fileops::fileExists(backupDir() + name));
        EXPECT_EQ(unnamedBackups(), QStringList{name}); // on the record before the paint

        paintWindow();
        // The check starts once the window has been painted, on the window's next turn.
        while (!held.watchdogReleased() && !held.heldNow())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(held.waitUntilHeld()) << "the check did not start once the window stood";
        showCrashBackupNotice(*window); // right after the first paint, as the program does
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('|').toStdString();
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Information);
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Kopia zapasowa"));
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(
            c.kept ? QStringLiteral("Niezapisane zmiany z pliku zachowanego przy wcześniejszym "
                                    "uruchomieniu programu:\n") +
                         kept
                   : kCrashWords + name))
            << dialogs.messages[0].text.toStdString();
        EXPECT_TRUE(held.heldNow()) << "the notice waited for the check";
        EXPECT_TRUE(unnamedBackups().isEmpty()); // shown and closed: off the record

        held.release();
        waitForLeftoverCheck();
        fileops::setFaultHook(nullptr);
        EXPECT_FALSE(held.watchdogReleased());
        EXPECT_EQ(namedBackups(), (c.damaged ? QStringList{name, name} : QStringList{name}));
        if (!c.damaged) {
            EXPECT_FALSE(surnameIn(backupDir() + name).isEmpty());
        }
        ASSERT_EQ(dialogs.messages.size(), c.damaged ? 2 : 1);
        if (c.damaged) {
            const ShownMessage& damage = dialogs.messages[1];
            EXPECT_EQ(damage.icon, MsgIcon::Warning);
            EXPECT_TRUE(damage.text.contains(QStringLiteral("jest uszkodzony")))
                << damage.text.toStdString();
            EXPECT_TRUE(damage.text.endsWith(
                QStringLiteral(").\nZachowano go bez zmian w kopii zapasowej:\n") + name))
                << damage.text.toStdString();
        }
        window->hide();
    }
}

// A start killed at each moment of a start after a crash: before the leftover left its place
// (its name already recorded), before the paint, with the notice up, during the check. The next
// start names the backup that holds the work; until it has, twelve timed backups of that run do
// not prune it, with ten newer backups in the folder.
TEST_F(CrashNoticeTest, AStartKilledAtAnyMomentLeavesTheNextStartNamingTheBackup) {
    enum Moment { BeforeTheMove, BeforeThePaint, NoticeUp, DuringTheCheck };
    const char* const names[] = {"before the move", "before the paint", "with the notice up",
                                 "during the check"};
    for (const Moment moment : {BeforeTheMove, BeforeThePaint, NoticeUp, DuringTheCheck}) {
        SCOPED_TRACE(names[moment]);
        newRun();
        dialogs.messages.clear();
        QDir(backupDir()).removeRecursively();
        QDir().mkpath(backupDir());
        // Ten backups of other runs, all newer than the crash's.
        for (int i = 0; i < 10; ++i)
            writeFile(backupDir() + backupFileName(at(9, 10, i)), "inna");
        leaveWorkingCopy();
        const QString crashed = backupFileName(at(9, 9));
        const QString folder = backupDir();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            clock::setFixedUtc(at(9, 9).toUTC());
            fileops::setFaultHook([&](const char* step, const QString& path) {
                const QByteArray s(step);
                if (moment == BeforeTheMove && s == "rename" && path.startsWith(folder))
                    ::_exit(42);
                if (moment == DuringTheCheck && s == "leftover:check")
                    ::_exit(42);
                return 0;
            });
            struct Killed final : Dialogs {
                MsgResult message(const QString&, const QString&, MsgIcon, MsgButtons) override {
                    ::_exit(42);
                }
                std::optional<QString> openFile(const FileDialogRequest&) override { return {}; }
                std::optional<QString> saveFile(const FileDialogRequest&) override { return {}; }
                std::optional<QString> inputText(const QString&, const QString&,
                                                 const QString&) override {
                    return {};
                }
                int execModal(QDialog&) override { return 0; }
            } killed;
            setDialogs(&killed);
            vFunStartupInit(*window);
            if (moment == BeforeThePaint)
                ::_exit(42);
            if (moment == DuringTheCheck)
                waitForLeftoverCheck();
            showCrashBackupNotice(*window);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 42);
        if (moment != BeforeTheMove) {
            ASSERT_TRUE(fileops::fileExists(backupDir() + crashed));
        }

        // The next start; its window is not yet painted while the run works on for two hours.
        newRun();
        clock::setFixedUtc(at(10, 9).toUTC());
        vFunStartupInit(*window);
        waitForLeftoverCheck();
        const QStringList waiting = unnamedBackups();
        ASSERT_EQ(waiting.size(), 1) << waiting.join(' ').toStdString();
        twelveTimedBackups(at(10, 9));
        EXPECT_TRUE(fileops::fileExists(backupDir() + waiting[0]))
            << "pruned before it was named: " << backups().join(' ').toStdString();
        EXPECT_EQ(surnameIn(backupDir() + waiting[0]), QStringLiteral("Nowak Jan"));

        showCrashBackupNotice(*window);
        EXPECT_EQ(namedBackups(), waiting);
        ASSERT_FALSE(dialogs.messages.isEmpty());
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(kCrashWords))
            << dialogs.messages[0].text.toStdString();
        EXPECT_TRUE(unnamedBackups().isEmpty());

        // Named: the start after a run that ended properly has nothing to tell.
        dialogs.messages.clear();
        markEndedProperly(*window);
        newRun();
        vFunStartupInit(*window);
        waitForLeftoverCheck();
        showCrashBackupNotice(*window);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
    }
}

// A run that ended properly but was killed inside a save of a later session leaves its journal
// beside a working copy marked as ended: the backup made of it is not announced as a crash's.
// One that SQLite then finds damaged is told as damaged, and stays through the run's prunings
// although it is on no record: the run keeps what its start made.
TEST_F(CrashNoticeTest, AProperlyEndedLeftoverIsNoCrashAndItsDamagedBackupStaysThroughTheRun) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        newRun();
        dialogs.messages.clear();
        QDir(backupDir()).removeRecursively();
        QDir().mkpath(backupDir());
        // Ten other files the user keeps in the folder, whose names sort above every backup.
        for (int i = 0; i < 10; ++i)
            writeFile(backupDir() + QStringLiteral("notatka%1.txt").arg(i), "inna");
        writeDocument(tmpPath(),
                      {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")},
                       {QStringLiteral("Kowal"), QStringLiteral("Ewa"), QStringLiteral("2")}});
        qint64 root = 0;
        qint64 pageSize = 0;
        {
            sql::Db db(tmpPath(), sql::Db::Mode::ReadOnly);
            root = db.execQuery(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = "
                                               "'PESEL2'"))
                       .getInt(0);
            pageSize = db.execQuery(QStringLiteral("PRAGMA page_size")).getInt(0);
        }
        killInsideALargeRewrite(tmpPath());
        writeFile(tmpPath() + QStringLiteral(".end"), QByteArray());
        if (damaged) {
            // The other student's page, which the journal does not mend, torn as by a failing
            // disk.
            QFile f(tmpPath());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek((root - 1) * pageSize));
            f.write(QByteArray(int(pageSize), '\x7f'));
        }
        clock::setFixedUtc(at(9, 9).toUTC());
        vFunStartupInit(*window);
        const QString name = backupFileName(at(9, 9));
        ASSERT_TRUE(fileops::fileExists(backupDir() + name));
        EXPECT_TRUE(unnamedBackups().isEmpty());
        waitForLeftoverCheck();
        showCrashBackupNotice(*window);
        if (!damaged) {
            EXPECT_TRUE(dialogs.messages.isEmpty())
                << dialogs.messageTexts().join('|').toStdString();
            continue;
        }
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('|').toStdString();
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
        EXPECT_EQ(namedBackups(), QStringList{name});
        twelveTimedBackups(at(9, 9));
        EXPECT_TRUE(fileops::fileExists(backupDir() + name)) << backups().join(' ').toStdString();
    }
}

// A journal beside the leftover that names a super-journal is another program's: played back,
// SQLite would delete the file it names. The leftover is kept aside with it and named, at this
// start and the next; the named file stays byte for byte.
TEST_F(CrashNoticeTest, AJournalNamingASuperJournalIsNeverPlayedBack) {
    const QString named = env.path(QStringLiteral("praca.odt"));
    const QByteArray work("notatki do pracy\n");
    writeFile(named, work);
    leaveWorkingCopy();
    killInsideALargeRewrite(tmpPath());
    const QString journal = tmpPath() + QStringLiteral("-journal");
    ASSERT_GT(QFileInfo(journal).size(), 0);
    {
        // As SQLite ends the journal of a transaction over attached databases: the lock page's
        // number, the name, its length, its checksum (the sum of its bytes) and the magic.
        const QByteArray name = QFile::encodeName(named);
        QByteArray tail(4, '\0');
        qToBigEndian<quint32>(quint32(0x40000000 / 4096 + 1), tail.data());
        tail += name;
        quint32 sum = 0;
        for (const char c : name)
            sum += quint32(qint32(static_cast<signed char>(c)));
        QByteArray numbers(8, '\0');
        qToBigEndian<quint32>(quint32(name.size()), numbers.data());
        qToBigEndian<quint32>(sum, numbers.data() + 4);
        tail += numbers + QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
        QFile f(journal);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write(tail), tail.size());
    }
    const QByteArray journalBefore = readFile(journal);

    for (const int day : {9, 10}) {
        SCOPED_TRACE(day);
        newRun();
        dialogs.messages.clear();
        clock::setFixedUtc(at(day, 9).toUTC());
        vFunStartupInit(*window);
        waitForLeftoverCheck();
        showCrashBackupNotice(*window);
        const QString keptName = kKeptLeftoverPrefix + backupFileName(at(9, 9)).chopped(7);
        const QString kept = env.userDir() + QLatin1Char('/') + keptName + QLatin1Char('/') +
                             keptName + QStringLiteral(".sqmorv");
        EXPECT_EQ(readFile(named), work);
        EXPECT_TRUE(fileops::fileExists(kept));
        EXPECT_EQ(readFile(kept + QStringLiteral("-journal")), journalBefore);
        EXPECT_TRUE(backups().isEmpty()) << backups().join(' ').toStdString();
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('|').toStdString();
        EXPECT_TRUE(dialogs.messages[0].text.contains(kept))
            << dialogs.messages[0].text.toStdString();
        EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("wskazuje inny plik")));
    }
}

// The record of backups not yet named is a file of the per-user folder, read as bytes from outside:
// only names of plain files of this user that stand in the backup folder are named, nothing
// that leads elsewhere, and a record of any size is read no further than the program writes one.
TEST_F(CrashNoticeTest, TheRecordNamesOnlyPlainFilesOfTheBackupFolder) {
    const QString real = backupFileName(at(9, 9));
    writeDocument(backupDir() + real,
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
    const QString outside = env.path(QStringLiteral("2014-03-09_100000.sqmorv"));
    writeFile(outside, "cudzy");
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(),
                        QFile::encodeName(backupDir() + QStringLiteral("2014-03-09_110000.sqmorv"))
                            .constData()),
              0);
    ASSERT_TRUE(QDir().mkdir(backupDir() + QStringLiteral("2014-03-09_120000.sqmorv")));
    const QByteArray planted = "../2014-03-09_100000.sqmorv\n" + QFile::encodeName(outside) +
                               "\n.\n..\n\n2014-03-09_110000.sqmorv\n2014-03-09_120000.sqmorv\n"
                               "2014-03-09_130000.sqmorv\n" +
                               QFile::encodeName(real) + "\n" + QByteArray(100000, 'x');
    writeFile(env.userDir() + QStringLiteral("/kopie_nienazwane"), planted);
    EXPECT_EQ(unnamedBackups(), QStringList());
    writeFile(env.userDir() + QStringLiteral("/kopie_nienazwane"),
              planted.left(planted.size() - 100001));
    EXPECT_EQ(unnamedBackups(), QStringList{real});

    vFunStartupInit(*window);
    showCrashBackupNotice(*window);
    EXPECT_EQ(namedBackups(), QStringList{real});
    EXPECT_TRUE(unnamedBackups().isEmpty());
    EXPECT_EQ(readFile(outside), QByteArray("cudzy"));
}

// The records folder of the program's temporaries is its own: one that is a link is neither
// listed nor emptied, and in its own folder only what the program writes there (one absolute path
// of a temporary with its mark, and its end, under the name its digest gives) is taken for a
// record. Everything else stays byte for byte.
TEST_F(CrashNoticeTest, TheRecordsFolderIsNeverFollowedAndOnlyRecordsGo) {
    const QString records = env.userDir() + QStringLiteral("/tymczasowe");
    const QString elsewhere = env.path(QStringLiteral("dokumenty"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString temporary = elsewhere + QStringLiteral("/.klasa.sqmorv.morvaldin-Ab12Cd");
    const QByteArray path = QFile::encodeName(temporary);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex());
    const QByteArray record = path + '\0';
    const QByteArray notes("notatki ucznia\n");

    // A link in the folder's place, to a folder that holds a record as the program writes it and
    // the user's own file.
    QDir(records).removeRecursively();
    writeFile(elsewhere + QLatin1Char('/') + digest + QStringLiteral(".rec"), record);
    writeFile(elsewhere + QStringLiteral("/notatki.rec"), notes);
    writeFile(temporary, "PESEL 12345678901");
    ASSERT_EQ(
        ::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(records).constData()),
        0);
    vFunStartupInit(*window);
    EXPECT_EQ(readFile(elsewhere + QStringLiteral("/notatki.rec")), notes);
    EXPECT_EQ(readFile(elsewhere + QLatin1Char('/') + digest + QStringLiteral(".rec")), record);
    EXPECT_TRUE(fileops::fileExists(temporary));

    // The program's own folder: its record goes with the temporary it names; a file that only
    // ends like a record, a record named by another digest and one naming no temporary stay.
    ASSERT_TRUE(QFile::remove(records));
    ASSERT_TRUE(QDir().mkpath(records));
    const QList<std::pair<QString, QByteArray>> others = {
        {QStringLiteral("/notatki.rec"), notes},
        {QStringLiteral("/") + QString(40, QLatin1Char('a')) + QStringLiteral(".rec"), record},
        {QStringLiteral("/") +
             QString::fromLatin1(
                 QCryptographicHash::hash(QByteArray("/home/notatki.txt"), QCryptographicHash::Sha1)
                     .toHex()) +
             QStringLiteral(".rec"),
         QByteArray("/home/notatki.txt", 18)},
    };
    for (const auto& [name, bytes] : others)
        writeFile(records + name, bytes);
    writeFile(records + QLatin1Char('/') + digest + QStringLiteral(".rec"), record);
    newRun();
    vFunStartupInit(*window);
    EXPECT_FALSE(fileops::pathExists(temporary));
    EXPECT_FALSE(fileops::pathExists(records + QLatin1Char('/') + digest + QStringLiteral(".rec")));
    for (const auto& [name, bytes] : others)
        EXPECT_EQ(readFile(records + name), bytes) << name.toStdString();
}

} // namespace
} // namespace morv::test
