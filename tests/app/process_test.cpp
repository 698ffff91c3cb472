// The built program as a process: one copy per user, and the document named on its command line.
#include "main_window_fixture.h"

#include "app/single_instance.h"
#include "platform/file_ops.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace morv::test {
namespace {

const QString kProgram = QStringLiteral(MORV_TEST_BIN_DIR "/morvaldin");

class ProgramProcessTest : public ::testing::Test {
protected:
    ProgramProcessTest() {
        QDir().mkpath(runtimeDir());
        QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~ProgramProcessTest() override {
        for (auto& p : processes)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
    }

    QString runtimeDir() const { return env.path(QStringLiteral("run")); }
    QString workingCopy() const { return env.userDir() + QStringLiteral("/data_tmp.tmp"); }

    // `variable` (when given) is set to 1 in the program's environment.
    QProcess& start(const QStringList& args, const QString& variable = {}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        if (!variable.isEmpty())
            e.insert(variable, QStringLiteral("1"));
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("MORVALDIN_DATA_ROOT"), env.root());
        e.insert(QStringLiteral("MORVALDIN_PROGRAM_DIR"), env.programDir());
        e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
        p->setProcessEnvironment(e);
        p->start(kProgram, args);
        EXPECT_TRUE(p->waitForStarted());
        processes.push_back(std::move(p));
        return *processes.back();
    }

    // The program started on `doc`, once its working copy holds it.
    QProcess& startOpened(const QString& doc) {
        QProcess& p = start({doc});
        EXPECT_TRUE(waitFor(p, [&] { return readFile(workingCopy()) == readFile(doc); }))
            << p.readAllStandardError().toStdString();
        return p;
    }
    // A second copy started while one runs: whether it ended, as it must, saying so.
    bool secondCopyRefused() {
        QProcess& second = start({});
        return second.waitForFinished(30000) && second.exitStatus() == QProcess::NormalExit &&
               QString::fromUtf8(second.readAllStandardError())
                   .contains(QStringLiteral("Kopia: Ten program jest już uruchomiony."));
    }

    // Waits (within a generous bound) until the condition holds or the process has ended.
    static bool waitFor(QProcess& p, const std::function<bool()>& condition) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            if (condition())
                return true;
            if (p.state() == QProcess::NotRunning)
                return condition();
            p.waitForFinished(50);
        }
        return condition();
    }

    TempEnv env{true};
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(ProgramProcessTest, ASecondCopyStopsWithTheMessageAndTheFirstOpensItsDocument) {
    const QString doc = env.path(QStringLiteral("klasa 1a.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});

    QProcess& first = startOpened(doc);
    ASSERT_EQ(first.state(), QProcess::Running);

    EXPECT_TRUE(secondCopyRefused());
    // The second copy ran none of the start-up: the first one's working copy is untouched.
    EXPECT_EQ(readFile(workingCopy()), readFile(doc));
    EXPECT_EQ(first.state(), QProcess::Running);

    // After the first copy ends (even without cleaning up), a new start runs and, starting,
    // clears the working copy the first one left.
    first.kill();
    first.waitForFinished();
    QProcess& third = start({});
    EXPECT_TRUE(waitFor(third, [&] { return !fileops::pathExists(workingCopy()); }));
    EXPECT_EQ(third.state(), QProcess::Running);
    // The killed copy did not end properly: once its window stands, the new start names the
    // backup that holds the work; it is no second copy.
    QString said;
    EXPECT_TRUE(waitFor(third, [&] {
        said += QString::fromUtf8(third.readAllStandardError());
        return said.contains(QStringLiteral("Kopia zapasowa"));
    })) << qPrintable(said);
    EXPECT_FALSE(said.contains(QStringLiteral("Ten program jest już uruchomiony")));
}

// A lock file left empty or garbled (a power cut between its creation and its write), or naming
// a process that has ended, never blocks a start; the copy that then runs still refuses a second.
TEST_F(ProgramProcessTest, ALockLeftDamagedOrByADeadCopyLetsTheProgramStartAndStillGuardsIt) {
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(gone.waitForStarted());
    const QByteArray deadPid = QByteArray::number(gone.processId());
    ASSERT_TRUE(gone.waitForFinished());
    const struct {
        const char* name;
        QByteArray lock;
    } cases[] = {
        {"empty", {}},
        {"garbled", QByteArray("\xff\x00\x13#!%", 6)},
        {"dead process", deadPid + "\nmorvaldin\nhost\n"},
    };
    const QString lock = SingleInstance::defaultLockPath();
    ASSERT_FALSE(lock.isEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(lock, c.lock);
        // A document of its own for each start, so the working copy tells this start's apart.
        const QString doc = env.path(QString::fromLatin1(c.name) + QStringLiteral(".sqmorv"));
        writeDocument(doc,
                      {{QString::fromLatin1(c.name), QStringLiteral("Jan"), QStringLiteral("1")}});
        QProcess& first = startOpened(doc);
        ASSERT_EQ(first.state(), QProcess::Running);

        EXPECT_TRUE(secondCopyRefused());
        EXPECT_EQ(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }
}

// Something planted under the lock file's name never lets two copies run: the second is
// refused as always, and the first one's working copy stays as it opened it (a second copy
// running would take it for a crashed run's, move it into the backups and delete it).
TEST_F(ProgramProcessTest, NothingPlantedUnderTheLockFilesNameLetsASecondCopyRun) {
    const QString lock = SingleInstance::defaultLockPath();
    ASSERT_FALSE(lock.isEmpty());
    const QString elsewhere = env.path(QStringLiteral("inny.txt"));
    writeFile(elsewhere, "notatki");
    const QString backups = env.userDir() + QStringLiteral("/backup");
    enum class Plant { Link, Folder, ReadOnlyFile };
    const struct {
        const char* name;
        Plant plant;
    } cases[] = {
        {"a link", Plant::Link},
        {"a folder", Plant::Folder},
        // An obstacle for any user but root, whom modes do not bind.
        {"a read-only lock file", Plant::ReadOnlyFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(lock);
        QDir().rmdir(lock);
        switch (c.plant) {
        case Plant::Link:
            ASSERT_TRUE(QFile::link(elsewhere, lock));
            break;
        case Plant::Folder:
            ASSERT_TRUE(QDir().mkdir(lock));
            break;
        case Plant::ReadOnlyFile:
            writeFile(lock, {});
            ASSERT_TRUE(QFile::setPermissions(lock, QFile::ReadOwner));
            break;
        }
        const QString doc = env.path(QString::fromLatin1(c.name) + QStringLiteral(".sqmorv"));
        writeDocument(doc,
                      {{QString::fromLatin1(c.name), QStringLiteral("Jan"), QStringLiteral("1")}});
        QProcess& first = startOpened(doc);
        ASSERT_EQ(first.state(), QProcess::Running);
        const QStringList backedUp = QDir(backups).entryList(QDir::Files);

        EXPECT_TRUE(secondCopyRefused());
        EXPECT_EQ(first.state(), QProcess::Running);
        EXPECT_EQ(readFile(workingCopy()), readFile(doc));
        EXPECT_EQ(QDir(backups).entryList(QDir::Files), backedUp);
        EXPECT_EQ(readFile(elsewhere), QByteArray("notatki"));
        first.kill();
        first.waitForFinished();
    }
}

TEST_F(ProgramProcessTest, TimedStartUpPaintsTheWindowWithItsDocumentOnceAndEndsProperly) {
    const QString doc = env.path(QStringLiteral("klasa 1a.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
    QProcess& timed = start({doc}, QStringLiteral("MORVALDIN_EXIT_AFTER_FIRST_PAINT"));
    ASSERT_TRUE(timed.waitForFinished(30000));
    EXPECT_EQ(timed.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(timed.exitCode(), 0);
    const QByteArray said = timed.readAllStandardOutput();
    EXPECT_TRUE(said.startsWith("painted ")) << said.toStdString();
    EXPECT_EQ(said.count("painted"), 1);
    // The document was open when the window was painted, and the run ended properly.
    EXPECT_EQ(readFile(workingCopy()), readFile(doc));
    EXPECT_TRUE(fileops::fileExists(workingCopy() + QStringLiteral(".end")));
}

} // namespace
} // namespace morv::test
