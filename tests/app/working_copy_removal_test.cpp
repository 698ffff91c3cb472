// The working copy goes before its journal, never after it: a journal beside it may hold the
// undo of a change the copy holds half done, and a copy left without it would be read torn.
// Where the working copy itself cannot be removed (the command says why), its journal stays
// beside it. Reached through the commands that replace the working copy.
#include "main_window_fixture.h"

#include "platform/file_ops.h"
#include "store/working_copy.h"
#include "support/database_files.h"

#include <QAction>

#include <cerrno>
#include <functional>
#include <string_view>

namespace morv::test {
namespace {

using WorkingCopyRemovalTest = MainWindowTest;

TEST_F(WorkingCopyRemovalTest, AWorkingCopyThatCannotBeRemovedKeepsItsJournal) {
    const QString exported = env.path(QStringLiteral("uczen.morv"));
    writeOneStudentExport(exported);
    const struct {
        const char* item;
        std::function<void()> answer; // the files the command asks for
    } cases[] = {
        {"Nowyplik1", [] {}},
        {"Importuj1", [&] { dialogs.fileAnswers.push_back(exported); }},
    };
    const QString journal = tmpPath() + QStringLiteral("-journal");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        writeDocument(tmpPath(),
                      {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
        writeFile(journal, journalBytes(1, readFile(tmpPath()).left(4096)));
        const QByteArray copy = readFile(tmpPath());
        const QByteArray undo = readFile(journal);
        window->session().setModified(false);
        dialogs.messages.clear();
        c.answer();
        // Something holds the working copy's name (the folder's rights changed meanwhile).
        fileops::setFaultHook([&](const char* step, const QString& path) {
            return std::string_view(step) == "unlink" && path == tmpPath() ? EPERM : 0;
        });
        action(c.item)->trigger();
        fileops::setFaultHook(nullptr);
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('\n').toStdString();
        EXPECT_TRUE(dialogs.messages[0].text.contains(tmpPath()))
            << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(readFile(tmpPath()), copy);
        EXPECT_EQ(readFile(journal), undo);
        removeDatabaseFiles(tmpPath());
    }
}

} // namespace
} // namespace morv::test
