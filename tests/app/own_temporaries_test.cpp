// The program removes only the files it made, and all of them. A save killed while it copies
// leaves its hidden copy beside the file the user chose, holding the students; a Zapisz jako
// onto a new name is never opened or saved by that name again, so the next start of the program
// removes that copy, as the record the save made first names it. What a record names is
// removed only while it still is the program's copy: a link put in its place, another user's
// file, and every file named like the user's own copies or another program's temporaries stay.
#include "main_window_fixture.h"

#include "platform/file_ops.h"
#include "platform/temporary_files.h"
#include "store/working_copy.h"
#include "support/skip_policy.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace morv::test {
namespace {

const QString kProgram = QStringLiteral(MORV_TEST_BIN_DIR "/morvaldin");

// A class large enough that its copy takes several writes.
void writeLargeClass(const QString& path) {
    writeClassOfManyPages(path,
                          {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")},
                           {QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2222")}});
}

class OwnTemporariesTest : public MainWindowTest {
protected:
    OwnTemporariesTest() {
        QDir().mkpath(runtimeDir());
        QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~OwnTemporariesTest() override { fileops::setFaultHook(nullptr); }

    QString runtimeDir() const { return env.path(QStringLiteral("run")); }
    QString recordFolder() const { return env.userDir() + QStringLiteral("/tymczasowe"); }
    QStringList records() const {
        return QDir(recordFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // The hidden copies of the program's naming of `name` in dir.
    static QStringList copiesOf(const QString& dir, const QString& name) {
        QStringList out;
        for (const QString& e : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                    QDir::NoDotAndDotDot))
            if (fileops::isTemporaryOf(e, name))
                out << e;
        return out;
    }

    // Plik → Zapisz jako onto target, in a child process killed before the nth time the save
    // takes that step on `on` (the target, or the record of its copy).
    void killSaveAs(const QString& target, const char* step, int nth,
                    const std::function<bool(const QString&)>& on) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int count = 0;
            fileops::setFaultHook([&](const char* s, const QString& path) {
                if (qstrcmp(s, step) == 0 && on(path) && ++count == nth)
                    ::_exit(42);
                return 0;
            });
            dialogs.fileAnswers.push_back(target);
            action("Zapiszjako1")->trigger();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 42) << "the save was not killed";
    }

    // The real program started on the same data root, until its window is painted.
    void startProgram() {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("MORVALDIN_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("MORVALDIN_DATA_ROOT"), env.root());
        e.insert(QStringLiteral("MORVALDIN_PROGRAM_DIR"), env.programDir());
        e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
        p.setProcessEnvironment(e);
        p.start(kProgram, {});
        ASSERT_TRUE(p.waitForStarted(30000));
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(p.readAllStandardOutput().startsWith("painted "))
            << p.readAllStandardError().toStdString();
    }
};

// What lies beside the new name that is no copy of the program's: the user's own copies and
// another program's temporary.
const char* const kUsersFiles[] = {".nowa.sqmorv.backup", ".nowa.sqmorv.kopia2",
                                   ".nowa.sqmorv.a1B2c3"};

TEST_F(OwnTemporariesTest, TheNextStartRemovesTheCopyOfAZapiszJakoKilledWhileItCopies) {
    writeLargeClass(tmpPath());
    const QByteArray saving = readFile(tmpPath());
    const QString dir = env.path(QStringLiteral("dokumenty"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString target = dir + QStringLiteral("/nowa.sqmorv");
    for (const char* name : kUsersFiles)
        writeFile(dir + QLatin1Char('/') + QLatin1String(name), "PESEL 12345678901");

    killSaveAs(target, "write", 2, [&](const QString& path) { return path == target; });
    EXPECT_FALSE(fileops::pathExists(target));
    const QStringList left = copiesOf(dir, QStringLiteral("nowa.sqmorv"));
    ASSERT_EQ(left.size(), 1);
    // The students copied so far, under a name the user never sees, and named in a record.
    EXPECT_TRUE(saving.startsWith(readFile(dir + QLatin1Char('/') + left[0])));
    EXPECT_EQ(records().size(), 1);

    startProgram();
    EXPECT_TRUE(copiesOf(dir, QStringLiteral("nowa.sqmorv")).isEmpty());
    EXPECT_TRUE(records().isEmpty());
    EXPECT_FALSE(fileops::pathExists(target));
    for (const char* name : kUsersFiles)
        EXPECT_EQ(readFile(dir + QLatin1Char('/') + QLatin1String(name)),
                  QByteArray("PESEL 12345678901"))
            << name;
}

// A record names a path, not a file: what stands there at the next start is removed only
// while it is the program's copy. A save killed while it wrote its record made no copy at all.
TEST_F(OwnTemporariesTest, TheNextStartRemovesNothingARecordNamesThatIsNoLongerTheProgramsCopy) {
    const QString dir = env.path(QStringLiteral("dokumenty"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString target = dir + QStringLiteral("/nowa.sqmorv");
    const QString usersFile = env.path(QStringLiteral("notatki.txt"));
    struct Case {
        const char* name;
        const char* step; // where the save is killed
        int nth;
        // What is done to the copy the save left: the file that then stands in its place.
        std::function<void(const QString& copy)> replace;
    };
    const Case cases[] = {
        {"killed while it writes the record", "record", 1, nullptr},
        {"its copy made a link to the user's file", "write", 2,
         [&](const QString& copy) {
             ASSERT_TRUE(QFile::remove(copy));
             ASSERT_TRUE(QFile::link(usersFile, copy));
         }},
        {"its copy made a folder", "write", 2,
         [&](const QString& copy) {
             ASSERT_TRUE(QFile::remove(copy));
             ASSERT_TRUE(QDir().mkdir(copy));
         }},
        {"its copy given a second name", "write", 2,
         [&](const QString& copy) {
             ASSERT_EQ(::link(QFile::encodeName(copy).constData(),
                              QFile::encodeName(dir + QStringLiteral("/druga_nazwa")).constData()),
                       0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each start backs the working copy up and removes it.
        removeDatabaseFiles(tmpPath());
        writeLargeClass(tmpPath());
        writeFile(usersFile, "moje notatki");
        killSaveAs(target, c.step, c.nth, [&](const QString& path) {
            return path == target || path.startsWith(recordFolder());
        });
        const QStringList left = copiesOf(dir, QStringLiteral("nowa.sqmorv"));
        if (c.replace) {
            ASSERT_EQ(left.size(), 1);
            c.replace(dir + QLatin1Char('/') + left[0]);
        } else {
            EXPECT_TRUE(left.isEmpty());
        }
        const QStringList before = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);

        startProgram();
        EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot),
                  before);
        EXPECT_EQ(readFile(usersFile), QByteArray("moje notatki"));
        EXPECT_TRUE(records().isEmpty());
        QDir(dir).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir));
    }
}

// In a shared folder a copy of the program's naming may be another user's save under way: the
// record of this user's killed save names a path that now holds their file, which stays.
TEST_F(OwnTemporariesTest, TheNextStartLeavesAnotherUsersFileWhereTheRecordedCopyWas) {
    MORV_SKIP_UNLESS_ROOT();
    writeLargeClass(tmpPath());
    const QString dir = env.path(QStringLiteral("wspolny"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString target = dir + QStringLiteral("/nowa.sqmorv");
    killSaveAs(target, "write", 2, [&](const QString& path) { return path == target; });
    const QStringList left = copiesOf(dir, QStringLiteral("nowa.sqmorv"));
    ASSERT_EQ(left.size(), 1);
    const QString copy = dir + QLatin1Char('/') + left[0];
    ASSERT_EQ(::chown(QFile::encodeName(copy).constData(), ::geteuid() + 4242, ::getegid()), 0);

    startProgram();
    EXPECT_TRUE(fileops::fileExists(copy));
    EXPECT_TRUE(records().isEmpty());
}

} // namespace
} // namespace morv::test
