// Start-up: the single-instance rule, the start-up routine and the command-line document.
#include "crashed_save.h"
#include "main_window_fixture.h"
#include "main_window_widgets.h"

#include "app/single_instance.h"
#include "app/startup.h"
#include "platform/file_ops.h"
#include "store/settings_store.h"

#include <QCheckBox>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morv::test {
namespace {

using StartupTest = MainWindowTest;

TEST(SingleInstanceTest, ASecondCopyIsToldAndALockOfADeadCopyIsTakenOver) {
    TempEnv env;
    ScriptedDialogs dialogs;
    const QString lock = env.path(QStringLiteral("morv.lock"));
    {
        SingleInstance first(lock);
        EXPECT_FALSE(first.bFunIsAlreadyRunning());
        SingleInstance second(lock);
        EXPECT_TRUE(second.bFunIsAlreadyRunning());
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Ten program jest już uruchomiony."));
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Kopia"));
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Error);
    }
    SingleInstance afterEnd(lock);
    EXPECT_FALSE(afterEnd.bFunIsAlreadyRunning());
}

TEST(SingleInstanceTest, ALockLeftByACrashedCopyOrAnUnusableFolderDoesNotStopTheProgram) {
    TempEnv env;
    ScriptedDialogs dialogs;
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    const struct {
        const char* name;
        QByteArray lock;
    } cases[] = {
        {"a process that has ended",
         QByteArray::number(pid) + "\nmorvaldin\n" + QSysInfo::machineHostName().toUtf8() + "\n"},
        {"empty (a power cut before its write)", {}},
        {"garbled", QByteArray("\0\0\xffxyz\n", 7)},
    };
    const QString lock = env.path(QStringLiteral("morv.lock"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(lock, c.lock);
        SingleInstance crashed(lock);
        EXPECT_FALSE(crashed.bFunIsAlreadyRunning());
        // And it guards the run that took it over.
        SingleInstance second(lock);
        EXPECT_TRUE(second.bFunIsAlreadyRunning());
        dialogs.messages.clear();
    }

    SingleInstance noFolder(env.path(QStringLiteral("missing/folder/morv.lock")));
    EXPECT_FALSE(noFolder.bFunIsAlreadyRunning());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// The lock lies in the per-user folder, private to the user even under umask 000, so no other
// user can plant a file under its name (in the shared temporary folder anyone could).
TEST(SingleInstanceTest, TheLockLiesInThePrivatePerUserFolder) {
    const mode_t oldMask = ::umask(0);
    {
        TempEnv env;
        const QString lock = SingleInstance::defaultLockPath();
        EXPECT_EQ(QFileInfo(lock).absolutePath(), QFileInfo(env.userDir()).absoluteFilePath());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(env.userDir()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        ScriptedDialogs dialogs;
        SingleInstance first;
        EXPECT_FALSE(first.bFunIsAlreadyRunning());
        EXPECT_TRUE(fileops::fileExists(lock));
        SingleInstance second;
        EXPECT_TRUE(second.bFunIsAlreadyRunning());
        EXPECT_EQ(dialogs.messages.size(), 1);
    }
    ::umask(oldMask);
}

CertDataList studentRows(const QString& path) {
    ErrorStream es;
    CertDataList rows;
    EXPECT_TRUE(bFunLoadCertData(es, path, QStringLiteral("PESEL1"), rows))
        << es.text().toStdString();
    return rows;
}

TEST_F(StartupTest, StartUpSetsTheCaptionAndKeepsALeftoverWorkingCopyMendedInTheBackups) {
    writeDocument(tmpPath(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
    const CertDataList before = studentRows(tmpPath());
    killInsideAStudentSave(tmpPath());
    ASSERT_GT(QFileInfo(tmpPath() + QStringLiteral("-journal")).size(), 0);
    // A stale temporary copy of a killed save, and a file that only looks like one.
    writeFile(env.userDir() + QStringLiteral("/.data_tmp.tmp.Ab12Cd"), "PESEL 12345678901");
    writeFile(env.userDir() + QStringLiteral("/.notatki.txt.Ab12Cd"), "mine");
    window->session().setModified(true);
    window->bCloseNoAsk = true;
    vFunStartupInit(*window);
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Drukowanie świadectw dla Morvaldin, wersja: 1.6.0"));
    EXPECT_FALSE(window->session().isModified());
    EXPECT_FALSE(window->bCloseNoAsk);
    EXPECT_FALSE(fileops::pathExists(tmpPath()));
    EXPECT_FALSE(fileops::pathExists(tmpPath() + QStringLiteral("-journal")));
    EXPECT_FALSE(fileops::pathExists(env.userDir() + QStringLiteral("/.data_tmp.tmp.Ab12Cd")));
    EXPECT_TRUE(fileops::pathExists(env.userDir() + QStringLiteral("/.notatki.txt.Ab12Cd")));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    const QStringList backups =
        QDir(env.userDir() + QStringLiteral("/backup")).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(backups.size(), 1);
    const QString backup = env.userDir() + QStringLiteral("/backup/") + backups[0];
    {
        sql::Db db(backup, sql::Db::Mode::ReadOnly);
        sql::Query check = db.execQuery(QStringLiteral("PRAGMA integrity_check"));
        EXPECT_EQ(check.getString(0), QStringLiteral("ok"));
    }
    const CertDataList after = studentRows(backup);
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i].value, before[i].value) << i;
}

// A run that did not end properly (a crash, a power cut) leaves its working copy; the next
// start keeps it as a backup and, once the window stands, names that backup once. A leftover
// of a run that ended properly is backed up without a word.
TEST_F(StartupTest, TheBackupOfARunThatDidNotEndIsNamedOnce) {
    const auto leaveWorkingCopy = [&] {
        writeDocument(tmpPath(),
                      {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
    };
    const QString marker = tmpPath() + QStringLiteral(".end");
    leaveWorkingCopy();
    markEndedProperly(); // the last run ended properly
    EXPECT_TRUE(fileops::fileExists(marker));
    vFunStartupInit(*window);
    showCrashBackupNotice(*window);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(fileops::pathExists(marker));

    leaveWorkingCopy(); // this run ends without a word
    vFunStartupInit(*window);
    const QString backup = window->session().crashBackup();
    ASSERT_FALSE(backup.isEmpty());
    EXPECT_TRUE(fileops::fileExists(env.userDir() + QStringLiteral("/backup/") + backup));
    EXPECT_TRUE(dialogs.messages.isEmpty()); // not before the window stands
    showCrashBackupNotice(*window);
    showCrashBackupNotice(*window);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(backup))
        << dialogs.messages[0].text.toStdString();
    // Both steps, in order: the chooser saves the copy under a new name, which is then opened.
    const QString& notice = dialogs.messages[0].text;
    const qsizetype saveStep = notice.indexOf(QStringLiteral("Plik → Otwórz plik kopii zapasowej"));
    const qsizetype openStep = notice.indexOf(QStringLiteral("Plik → Otwórz plik."));
    EXPECT_GE(saveStep, 0) << notice.toStdString();
    EXPECT_GT(openStep, saveStep) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("zapisz ją pod nową nazwą")));
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Information);

    // Without a working copy (no document was open) nothing is noted and nothing reported.
    markEndedProperly();
    EXPECT_FALSE(fileops::pathExists(marker));
    vFunStartupInit(*window);
    showCrashBackupNotice(*window);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(StartupTest, TheNoticeIsShownOnceAndTheDisplayOptionsComeFromTheSettings) {
    ErrorStream es;
    ASSERT_TRUE(bFunSqlSettingWriteValue(es, kSettingImportAlert, 1));
    ASSERT_TRUE(bFunSqlSettingWriteValue(es, kSettingStrikeEmptyFields, 0));
    ASSERT_TRUE(bFunSqlSettingWriteValue(es, kSettingPrintWithoutDots, 1));
    ASSERT_TRUE(bFunSqlSettingWriteValue(es, kSettingClipText, 1));
    vFunStartupInit(*window);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("UWAGA !!!\n\nNastąpiła")));
    EXPECT_EQ(dialogs.messages[0].caption, QString());
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(wykreskujPusteCheckBox(*window)->isChecked());
    EXPECT_TRUE(printNoDotsCheckBox(*window)->isChecked());
    EXPECT_TRUE(cbWordWrap(*window)->isChecked());
    EXPECT_TRUE(render.calls.isEmpty());

    vFunStartupInit(*window);
    EXPECT_EQ(dialogs.messages.size(), 1);
    int alert = -1;
    ASSERT_TRUE(bFunSqlGetSettingsValue(es, kSettingImportAlert, alert));
    EXPECT_EQ(alert, 0);
}

TEST_F(StartupTest, UnreadableDisplaySettingsLeaveTheBoxesAsBuilt) {
    {
        sql::Db db(env.userDir() + QStringLiteral("/ustawienia.sqset"));
        db.execDML(QStringLiteral("DROP TABLE settings"));
    }
    wykreskujPusteCheckBox(*window)->setChecked(true);
    vFunStartupInit(*window);
    EXPECT_TRUE(wykreskujPusteCheckBox(*window)->isChecked());
    EXPECT_FALSE(printNoDotsCheckBox(*window)->isChecked());
    EXPECT_FALSE(cbWordWrap(*window)->isChecked());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST(StartupFailureTest, MissingInstalledFilesEndTheProgramWithoutQuestions) {
    TempEnv env; // an empty program folder
    ScriptedDialogs dialogs;
    TFGlowna window;
    vFunStartupInit(window);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        QStringLiteral("Błąd podczas próby sprawdzenia wymaganych plików / katalogów.\n\n")));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Błąd"));
    EXPECT_TRUE(window.bCloseNoAsk);
    EXPECT_TRUE(window.windowTitle().isEmpty());
}

TEST_F(StartupTest, TheCommandLineDocumentIsOpenedWhenItIsAFile) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
    struct Case {
        QString argument;
        QString statusBefore;
        QString statusAfter;
        int students;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("x"), QStringLiteral("x"), 0},
        {QStringLiteral("C:abc"), QStringLiteral("x"), QStringLiteral("x"), 0}, // five characters
        {env.path(QStringLiteral("brak.sqmorv")), QStringLiteral("x"), QString(), 0},
        {QStringLiteral("\"") + doc + QStringLiteral("\""), QStringLiteral("x"), QString(), 0},
        {doc, QString(), doc, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        window->session().setPath(c.statusBefore);
        openCommandLineDocument(*window, c.argument);
        EXPECT_EQ(window->session().path(), c.statusAfter);
        EXPECT_EQ(treeView(*window)->topLevelItemCount(), c.students);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

} // namespace
} // namespace morv::test
