// A per-user folder the program cannot write (its rights taken away, its disk mounted
// read-only): the real start-up says which folder and why and ends, as the single-instance
// lock's refusal does, before the user could type work that no save would keep. The folder
// without write rights is real: the start runs in a child process that, as root, gives up for
// good the capabilities that pass a folder's rights. A read-only disk cannot be made without
// mounting one: it stands in through the file layer's check.
#include "main_window_fixture.h"

#include "app/startup.h"
#include "layouts/layout_set.h"
#include "platform/file_ops.h"
#include "store/error_log.h"
#include "support/permissions_bind.h"

#include <QDir>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morv::test {
namespace {

class UnwritableFolderTest : public MainWindowTest {
protected:
    UnwritableFolderTest() {
        // The forms' layouts are read on a thread of their own: a child forked while it reads
        // would wait for it for ever.
        layouts::builtinLayouts();
    }
    ~UnwritableFolderTest() override {
        fileops::setFaultHook(nullptr);
        ::chmod(QFile::encodeName(env.userDir()).constData(), 0700);
    }

    // Runs run in a child process that the folders' rights bind as they bind the user, root or
    // not; its checks fail the case. Gives whether it ended after checking everything.
    bool inChildBoundByRights(const std::function<void()>& run) {
        const pid_t child = ::fork();
        if (child < 0)
            return false;
        if (child == 0) {
            if (!PermissionsBind::dropForGood())
                ::_exit(2);
            const auto failures = [] {
                return ::testing::UnitTest::GetInstance()
                    ->current_test_info()
                    ->result()
                    ->total_part_count();
            };
            const int before = failures();
            run();
            ::_exit(failures() > before ? 1 : 0);
        }
        int status = 0;
        for (int waited = 0; ::waitpid(child, &status, WNOHANG) == 0; ++waited) {
            if (waited == 6000) { // a minute: a start that waits for ever
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                return false;
            }
            QThread::msleep(10);
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

TEST_F(UnwritableFolderTest, TheStartSaysWhichFolderAndWhyAndEnds) {
    const QString folder = env.userDir();
    const struct {
        const char* what;
        int error;
        QString why;
        bool seam; // the file layer's check stands in for what cannot be made here
    } cases[] = {
        {"no right to write", EACCES,
         QStringLiteral("Brak prawa zapisu w katalogu danych programu:\n"), false},
        {"a read-only disk", EROFS,
         QStringLiteral("Katalog danych programu leży na dysku dostępnym tylko do odczytu:\n"),
         true},
    };
    // A crashed run's work in the working copy: a start that ends here leaves it untouched.
    writeDocument(tmpPath(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
    const QByteArray work = readFile(tmpPath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->bCloseNoAsk = true;
        window = std::make_unique<TFGlowna>();
        window->setShellWindows(&windows);
        window->setRenderService(&render);
        dialogs.messages.clear();
        if (c.seam)
            fileops::setFaultHook([&](const char* step, const QString& path) {
                return QByteArray(step) == "access" && path == folder ? c.error : 0;
            });
        else
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);

        const auto start = [&] {
            vFunStartupInit(*window);
            ASSERT_EQ(dialogs.messages.size(), 1);
            const ShownMessage& said = dialogs.messages[0];
            EXPECT_TRUE(said.text.startsWith(
                QStringLiteral("Błąd podczas próby sprawdzenia wymaganych plików / "
                               "katalogów.\n\n") +
                c.why + folder + QStringLiteral("\nKod błędu: ") + QString::number(c.error) +
                QStringLiteral("\n\n")))
                << said.text.toStdString();
            EXPECT_TRUE(said.text.endsWith(QStringLiteral("Program nie zostanie uruchomiony.")))
                << said.text.toStdString();
            EXPECT_EQ(said.caption, QStringLiteral("Błąd"));
            EXPECT_EQ(said.icon, MsgIcon::Error);
            // The program ends asking nothing.
            EXPECT_TRUE(window->bCloseNoAsk);
        };
        EXPECT_TRUE(inChildBoundByRights(start)) << "the start, in a child process";
        fileops::setFaultHook(nullptr);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);

        // Nothing of the folder was touched.
        EXPECT_EQ(readFile(tmpPath()), work);
        EXPECT_TRUE(QDir(folder + QStringLiteral("/backup")).isEmpty());
        // Where the folder takes the log, the reason is logged as well.
        if (c.seam) {
            ErrorStream es;
            LogList log;
            ASSERT_TRUE(bFunSqlGetLogsData(es, log));
            ASSERT_FALSE(log.isEmpty());
            EXPECT_EQ(log.last().fun, QStringLiteral("bFunCheckDirFiles()"));
        }
    }
}

} // namespace
} // namespace morv::test
