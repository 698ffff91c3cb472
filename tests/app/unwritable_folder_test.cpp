// A per-user folder the program cannot write (its rights taken away, its disk mounted
// read-only): the real start-up says which folder and why and ends, as the single-instance
// lock's refusal does, before the user could type work that no save would keep. The folder is
// made unwritable through the file layer's check, so the test holds for root as well.
#include "main_window_fixture.h"

#include "app/startup.h"
#include "platform/file_ops.h"
#include "store/error_log.h"

#include <QDir>

#include <cerrno>
#include <memory>

namespace morv::test {
namespace {

class UnwritableFolderTest : public MainWindowTest {
protected:
    ~UnwritableFolderTest() override { fileops::setFaultHook(nullptr); }
};

TEST_F(UnwritableFolderTest, TheStartSaysWhichFolderAndWhyAndEnds) {
    const struct {
        const char* what;
        int error;
        QString why;
    } cases[] = {
        {"no right to write", EACCES,
         QStringLiteral("Brak prawa zapisu w katalogu danych programu:\n")},
        {"a read-only disk", EROFS,
         QStringLiteral("Katalog danych programu leży na dysku dostępnym tylko do odczytu:\n")},
    };
    const QString folder = env.userDir();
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
        bool asked = false;
        fileops::setFaultHook([&](const char* step, const QString& path) {
            if (QByteArray(step) != "access" || path != folder)
                return 0;
            asked = true;
            return c.error;
        });

        vFunStartupInit(*window);
        fileops::setFaultHook(nullptr);

        EXPECT_TRUE(asked);
        ASSERT_EQ(dialogs.messages.size(), 1);
        const ShownMessage& said = dialogs.messages[0];
        EXPECT_TRUE(said.text.startsWith(
            QStringLiteral("Błąd podczas próby sprawdzenia wymaganych plików / katalogów.\n\n") +
            c.why + folder + QStringLiteral("\nKod błędu: ") + QString::number(c.error) +
            QStringLiteral("\n\n")))
            << said.text.toStdString();
        EXPECT_TRUE(said.text.endsWith(QStringLiteral("Program nie zostanie uruchomiony.")))
            << said.text.toStdString();
        EXPECT_EQ(said.caption, QStringLiteral("Błąd"));
        EXPECT_EQ(said.icon, MsgIcon::Error);
        // The program ends asking nothing, and nothing of the folder was touched.
        EXPECT_TRUE(window->bCloseNoAsk);
        EXPECT_EQ(readFile(tmpPath()), work);
        EXPECT_TRUE(QDir(folder + QStringLiteral("/backup")).isEmpty());
        ErrorStream es;
        LogList log;
        ASSERT_TRUE(bFunSqlGetLogsData(es, log));
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.last().fun, QStringLiteral("bFunCheckDirFiles()"));
    }
}

} // namespace
} // namespace morv::test
