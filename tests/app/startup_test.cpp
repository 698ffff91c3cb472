// Start-up: the single-instance rule, the start-up routine and the command-line document.
#include "crashed_save.h"
#include "main_window_fixture.h"
#include "main_window_widgets.h"

#include "app/single_instance.h"
#include "app/startup.h"
#include "platform/file_ops.h"
#include "store/settings_store.h"
#include "support/special_files.h"

#include <QCheckBox>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morv::test {
namespace {

using StartupTest = MainWindowTest;

// A folder of its own for the copies of one test, as the per-user folder is for the program.
QString lockFolder(const TempEnv& env) {
    const QString folder = env.path(QStringLiteral("dane"));
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder;
}

bool saidAlreadyRunning(const ScriptedDialogs& dialogs) {
    return dialogs.messages.size() == 1 &&
           dialogs.messages[0].text == QStringLiteral("Ten program jest już uruchomiony.") &&
           dialogs.messages[0].caption == QStringLiteral("Kopia") &&
           dialogs.messages[0].icon == MsgIcon::Error;
}

TEST(SingleInstanceTest, ASecondCopyIsToldAndALockOfADeadCopyIsTakenOver) {
    TempEnv env;
    ScriptedDialogs dialogs;
    const QString folder = lockFolder(env);
    {
        SingleInstance first(folder);
        EXPECT_FALSE(first.bFunIsAlreadyRunning());
        SingleInstance second(folder);
        EXPECT_TRUE(second.bFunIsAlreadyRunning());
        EXPECT_TRUE(saidAlreadyRunning(dialogs));
    }
    SingleInstance afterEnd(folder);
    EXPECT_FALSE(afterEnd.bFunIsAlreadyRunning());
}

TEST(SingleInstanceTest, ALockFileLeftByACrashedCopyDoesNotStopTheProgram) {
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
    const QString folder = lockFolder(env);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(SingleInstance::lockFilePath(folder), c.lock);
        SingleInstance crashed(folder);
        EXPECT_FALSE(crashed.bFunIsAlreadyRunning());
        // And it guards the run that took it over.
        SingleInstance second(folder);
        EXPECT_TRUE(second.bFunIsAlreadyRunning());
        EXPECT_TRUE(saidAlreadyRunning(dialogs));
        dialogs.messages.clear();
    }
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

// Whatever lies under the lock file's name, one copy runs and a second is told so; what was
// planted there stays as it was. The lock file is only what earlier versions lock: the folder
// itself is locked, which nothing in it can prevent. (The read-only cases bind a user other
// than root; root ignores the modes and simply takes the lock file too.)
TEST(SingleInstanceTest, NothingPlantedInTheFolderLetsASecondCopyRun) {
    TempEnv env;
    ScriptedDialogs dialogs;
    const QString elsewhere = env.path(QStringLiteral("inny.txt"));
    const QString nowhere = env.path(QStringLiteral("nie-ma.txt"));
    enum class Plant { Link, DanglingLink, Folder, ReadOnlyFile, Socket, ReadOnlyFolder, Unlisted };
    const struct {
        const char* name;
        Plant plant;
    } cases[] = {
        {"a link to another file", Plant::Link},
        {"a link to nothing", Plant::DanglingLink},
        {"a folder", Plant::Folder},
        {"a read-only lock file", Plant::ReadOnlyFile},
        {"a socket", Plant::Socket},
        {"a read-only folder without the lock file", Plant::ReadOnlyFolder},
        // Its lock file can be made and locked, the folder itself not opened for reading.
        {"a folder that cannot be listed", Plant::Unlisted},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = env.path(QStringLiteral("dane%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString lock = SingleInstance::lockFilePath(folder);
        writeFile(elsewhere, "notatki");
        std::unique_ptr<SocketFile> socket;
        switch (c.plant) {
        case Plant::Link:
            ASSERT_TRUE(QFile::link(elsewhere, lock));
            break;
        case Plant::DanglingLink:
            ASSERT_TRUE(QFile::link(nowhere, lock));
            break;
        case Plant::Folder:
            ASSERT_TRUE(QDir().mkdir(lock));
            break;
        case Plant::ReadOnlyFile:
            writeFile(lock, "123\n");
            ASSERT_TRUE(QFile::setPermissions(lock, QFile::ReadOwner));
            break;
        case Plant::Socket:
            socket = std::make_unique<SocketFile>(lock);
            break;
        case Plant::ReadOnlyFolder:
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
            break;
        case Plant::Unlisted:
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0300), 0);
            break;
        }
        {
            SingleInstance first(folder);
            EXPECT_FALSE(first.bFunIsAlreadyRunning());
            SingleInstance second(folder);
            EXPECT_TRUE(second.bFunIsAlreadyRunning());
            EXPECT_TRUE(saidAlreadyRunning(dialogs));
        }
        EXPECT_EQ(readFile(elsewhere), QByteArray("notatki"));
        EXPECT_FALSE(QFileInfo::exists(nowhere));
        if (c.plant == Plant::Link || c.plant == Plant::DanglingLink) {
            EXPECT_TRUE(QFileInfo(lock).isSymLink());
        }
        if (c.plant == Plant::Folder) {
            EXPECT_TRUE(QFileInfo(lock).isDir());
        }
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        dialogs.messages.clear();
    }
}

// What an earlier version of the program does at its start: it locks the lock file alone.
struct EarlierVersion {
    explicit EarlierVersion(const QString& lock)
        : fd(::open(QFile::encodeName(lock).constData(),
                    O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600)),
          runs(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {}
    ~EarlierVersion() {
        if (fd >= 0)
            ::close(fd);
    }
    EarlierVersion(const EarlierVersion&) = delete;
    EarlierVersion& operator=(const EarlierVersion&) = delete;
    int fd;
    bool runs; // it took the lock and goes on
};

// An earlier version of the program locks only the lock file. Running at the same time (an
// update that starts the new version while the old one is still open), the two keep each other
// out in either order.
TEST(SingleInstanceTest, AnEarlierVersionAndThisOneKeepEachOtherOut) {
    TempEnv env;
    ScriptedDialogs dialogs;
    const QString folder = lockFolder(env);
    const QString lock = SingleInstance::lockFilePath(folder);
    {
        const EarlierVersion earlier(lock);
        ASSERT_TRUE(earlier.runs);
        SingleInstance later(folder);
        EXPECT_TRUE(later.bFunIsAlreadyRunning());
        EXPECT_TRUE(saidAlreadyRunning(dialogs));
    }
    SingleInstance first(folder);
    EXPECT_FALSE(first.bFunIsAlreadyRunning());
    EXPECT_FALSE(EarlierVersion(lock).runs);
}

// Where no lock can be taken at all, a second copy could not be kept out: the program does not
// run and says which folder and file it could not lock, and why.
TEST(SingleInstanceTest, WithoutAnyLockTheProgramDoesNotRunAndSaysWhy) {
    TempEnv env;
    ScriptedDialogs dialogs;
    const QString reason =
        QStringLiteral("Nie można sprawdzić, czy ten program nie jest już uruchomiony. Program "
                       "nie zostanie uruchomiony, aby dwie jego kopie nie pracowały naraz na tych "
                       "samych danych.\n\n");
    const QString file = env.path(QStringLiteral("plik.txt"));
    writeFile(file, "to nie katalog");
    const struct {
        const char* name;
        QString folder;
        int code;
    } cases[] = {
        {"no such folder", env.path(QStringLiteral("nie-ma")), ENOENT},
        {"a file in place of the folder", file, ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SingleInstance copy(c.folder);
        EXPECT_TRUE(copy.bFunIsAlreadyRunning());
        ASSERT_EQ(dialogs.messages.size(), 1);
        const QString code = QString::number(c.code);
        EXPECT_EQ(dialogs.messages[0].text,
                  reason + QStringLiteral("Nie można zablokować katalogu:\n") + c.folder +
                      QStringLiteral("\nKod błędu: ") + code +
                      QStringLiteral("\n\nNie można zablokować pliku:\n") +
                      SingleInstance::lockFilePath(c.folder) + QStringLiteral("\nKod błędu: ") +
                      code);
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Błąd"));
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Error);
        dialogs.messages.clear();
    }

    // The per-user folder cannot even be made: a file stands where its parent belongs.
    const QString root = env.path(QStringLiteral("dane"));
    writeFile(root + QStringLiteral("/Kweron-Morvaldin"), "to nie katalog");
    const QByteArray oldRoot = qgetenv("MORVALDIN_DATA_ROOT");
    qputenv("MORVALDIN_DATA_ROOT", QFile::encodeName(root));
    SingleInstance program;
    EXPECT_TRUE(program.bFunIsAlreadyRunning());
    qputenv("MORVALDIN_DATA_ROOT", oldRoot);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              reason + QStringLiteral("Błąd podczas tworzenia katalogu:\n") + root +
                  QStringLiteral("/Kweron-Morvaldin\nKod błędu: ") + QString::number(EEXIST));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Błąd"));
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
    writeFile(env.userDir() + QStringLiteral("/.data_tmp.tmp.morvaldin-Ab12Cd"),
              "PESEL 12345678901");
    writeFile(env.userDir() + QStringLiteral("/.notatki.txt.Ab12Cd"), "mine");
    window->session().setModified(true);
    window->bCloseNoAsk = true;
    vFunStartupInit(*window);
    waitForLeftoverCheck();
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Drukowanie świadectw dla Morvaldin, wersja: 1.6.0"));
    EXPECT_FALSE(window->session().isModified());
    EXPECT_FALSE(window->bCloseNoAsk);
    EXPECT_FALSE(fileops::pathExists(tmpPath()));
    EXPECT_FALSE(fileops::pathExists(tmpPath() + QStringLiteral("-journal")));
    EXPECT_FALSE(
        fileops::pathExists(env.userDir() + QStringLiteral("/.data_tmp.tmp.morvaldin-Ab12Cd")));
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
    markEndedProperly(*window); // the last run ended properly
    EXPECT_TRUE(fileops::fileExists(marker));
    vFunStartupInit(*window);
    waitForLeftoverCheck();
    showCrashBackupNotice(*window);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(fileops::pathExists(marker));

    leaveWorkingCopy(); // this run ends without a word
    vFunStartupInit(*window);
    waitForLeftoverCheck();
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
    markEndedProperly(*window);
    EXPECT_FALSE(fileops::pathExists(marker));
    vFunStartupInit(*window);
    waitForLeftoverCheck();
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
    waitForLeftoverCheck();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("UWAGA !!!\n\nNastąpiła")));
    EXPECT_EQ(dialogs.messages[0].caption, QString());
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(wykreskujPusteCheckBox(*window)->isChecked());
    EXPECT_TRUE(printNoDotsCheckBox(*window)->isChecked());
    EXPECT_TRUE(cbWordWrap(*window)->isChecked());
    EXPECT_TRUE(render.calls.isEmpty());

    vFunStartupInit(*window);
    waitForLeftoverCheck();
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
    waitForLeftoverCheck();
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
