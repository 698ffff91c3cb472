// Start-up: the single-instance rule, the start-up routine and the command-line document.
#include "main_window_fixture.h"

#include "app/single_instance.h"
#include "app/startup.h"
#include "platform/file_ops.h"
#include "store/settings_store.h"

#include <QCheckBox>

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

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
    // The lock of a process that has ended.
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    const QString lock = env.path(QStringLiteral("morv.lock"));
    writeFile(lock, QByteArray::number(pid) + "\nmorvaldin\n" +
                        QSysInfo::machineHostName().toUtf8() + "\n");
    SingleInstance crashed(lock);
    EXPECT_FALSE(crashed.bFunIsAlreadyRunning());

    SingleInstance noFolder(env.path(QStringLiteral("missing/folder/morv.lock")));
    EXPECT_FALSE(noFolder.bFunIsAlreadyRunning());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(StartupTest, StartUpSetsTheCaptionAndBacksUpThenDeletesALeftoverWorkingCopy) {
    writeDocument(tmpPath(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
    const QByteArray leftover = readFile(tmpPath());
    writeFile(tmpPath() + QStringLiteral("-journal"), "stale");
    window->bModified = true;
    window->bCloseNoAsk = true;
    vFunStartupInit(*window);
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Drukowanie świadectw dla Morvaldin, wersja: 1.6.0"));
    EXPECT_FALSE(window->bModified);
    EXPECT_FALSE(window->bCloseNoAsk);
    EXPECT_FALSE(fileops::pathExists(tmpPath()));
    EXPECT_FALSE(fileops::pathExists(tmpPath() + QStringLiteral("-journal")));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    const QStringList backups =
        QDir(env.userDir() + QStringLiteral("/backup")).entryList(QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(readFile(env.userDir() + QStringLiteral("/backup/") + backups[0]), leftover);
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
    vFunEndedProperly(); // the last run ended properly
    EXPECT_TRUE(fileops::fileExists(marker));
    vFunStartupInit(*window);
    vFunShowCrashBackupNotice(*window);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(fileops::pathExists(marker));

    leaveWorkingCopy(); // this run ends without a word
    vFunStartupInit(*window);
    const QString backup = window->strCrashBackup;
    ASSERT_FALSE(backup.isEmpty());
    EXPECT_TRUE(fileops::fileExists(env.userDir() + QStringLiteral("/backup/") + backup));
    EXPECT_TRUE(dialogs.messages.isEmpty()); // not before the window stands
    vFunShowCrashBackupNotice(*window);
    vFunShowCrashBackupNotice(*window);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(backup))
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(
        dialogs.messages[0].text.contains(QStringLiteral("Plik → Otwórz plik kopii zapasowej")));
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Information);

    // Without a working copy (no document was open) nothing is noted and nothing reported.
    vFunEndedProperly();
    EXPECT_FALSE(fileops::pathExists(marker));
    vFunStartupInit(*window);
    vFunShowCrashBackupNotice(*window);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(StartupTest, TheNoticeIsShownOnceAndTheDisplayOptionsComeFromTheSettings) {
    ErrorStream es;
    ASSERT_TRUE(bFunSqlSettingWriteValue(es, kSettingImportAlert, 1));
    ASSERT_TRUE(bFunSqlSettingWriteValue(es, kSettingStrikeEmptyFields, 0));
    ASSERT_TRUE(bFunSqlSettingWriteValue(es, kSettingPrintWithoutDots, 1));
    ASSERT_TRUE(bFunSqlSettingWriteValue(es, kSettingWordWrap, 1));
    vFunStartupInit(*window);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("UWAGA !!!\n\nNastąpiła")));
    EXPECT_EQ(dialogs.messages[0].caption, QString());
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(window->WykreskujPusteCheckBox->isChecked());
    EXPECT_TRUE(window->PrintNoDotsCheckBox->isChecked());
    EXPECT_TRUE(window->cbWordWrap->isChecked());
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
    window->WykreskujPusteCheckBox->setChecked(true);
    vFunStartupInit(*window);
    EXPECT_TRUE(window->WykreskujPusteCheckBox->isChecked());
    EXPECT_FALSE(window->PrintNoDotsCheckBox->isChecked());
    EXPECT_FALSE(window->cbWordWrap->isChecked());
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
        window->vFunSetStatusPath(c.statusBefore);
        vFunOpenCommandLineDocument(*window, c.argument);
        EXPECT_EQ(window->strStatusPath(), c.statusAfter);
        EXPECT_EQ(window->TreeView->topLevelItemCount(), c.students);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

} // namespace
} // namespace morv::test
