// What a failed copy tells the user, through the commands' menus: a file cut short by another
// program while it was copied is named as such; a disk that filled up while the copy was
// written gives what was free once the copy's own part went, and a later failure never gives an
// earlier copy's figures; and a folder beside the per-user folder, whose name only begins as
// that folder's, is no part of it: a copy there needs no reserve.
#include "unbacked_leftover.h"

#include "platform/file_ops.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <string_view>

namespace morv::test {
namespace {

using CopyFailureTextsTest = UnbackedLeftoverFixture;

// A class whose copy takes several reads and writes.
void writeClass(const QString& path) {
    writeClassOfManyPages(path, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), "1111"},
                                 {QStringLiteral("Lis"), QStringLiteral("Ewa"), "2222"}});
}

// Another program cuts the document short while Otwórz copies it: the refusal says what
// happened and what to do, and nothing of it is opened.
TEST_F(CopyFailureTextsTest, AFileCutShortWhileOpenedIsNamedAsSuch) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeClass(doc);
    int reads = 0;
    fileops::setFaultHook([&](const char* step, const QString& path) {
        if (std::string_view(step) == "read" && path == doc && ++reads == 2)
            QFile(doc).resize(QFileInfo(doc).size() / 2); // the other program
        return 0;
    });
    open(doc);
    fileops::setFaultHook(nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('\n').toStdString();
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Błąd kopiowania pliku\nz :") + doc + QStringLiteral("\ndo :") +
                  tmpPath() +
                  QStringLiteral("\nKod błędu: %1\nPlik został skrócony w trakcie kopiowania "
                                 "(zmienia go inny program). Spróbuj ponownie, gdy inny program "
                                 "skończy z nim pracę.\nDane świadectw nie zostały wczytane.")
                      .arg(fileops::kSourceEndedEarly));
    EXPECT_EQ(rootLabels(), QStringList());
}

// The disk holds room for the copy when Zapisz jako begins, then another program fills it:
// the write fails midway, and the refusal gives what is free once the copy's part is gone
// (here 300 KB the system reports, and the 128 KB written before the failure), not the figure
// from before the copy.
TEST_F(CopyFailureTextsTest, ADiskFilledWhileWrittenGivesWhatIsFreeOnceTheCopyIsGone) {
    const QString disk = env.path(QStringLiteral("pendrive"));
    ASSERT_TRUE(QDir().mkpath(disk));
    const QString target = disk + QStringLiteral("/klasa.sqmorv");
    writeClass(tmpPath());
    const qint64 size = QFileInfo(tmpPath()).size();
    ASSERT_GT(size, 2 * 65536); // a third write of 64 KiB, after two whole ones
    int spaceAsked = 0;
    int writes = 0;
    fileops::setFaultHook([&](const char* step, const QString& path) {
        const std::string_view s(step);
        if (s == "space" && path == disk)
            return ++spaceAsked == 1 ? int(10 * size) : 300 * 1024;
        if (s == "write" && path == target && ++writes == 3)
            return ENOSPC;
        return 0;
    });
    dialogs.fileAnswers.push_back(target);
    action("Zapiszjako1")->trigger();
    fileops::setFaultHook(nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('\n').toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(
        QStringLiteral("Kod błędu: %1\nBrak miejsca na dysku. Potrzeba %2 KB, wolne jest 428 KB.")
            .arg(ENOSPC)
            .arg((size + 1023) / 1024)))
        << dialogs.messages[0].text.toStdString();
    EXPECT_FALSE(fileops::pathExists(target));
    EXPECT_EQ(QDir(disk).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// Start-up could not back up a crashed run's work for want of room, and said so. A later save
// that fails for want of room where no copy of its own measured anything (the temporary copy
// not even made, or not flushed to the disk) says so without figures, never the start-up
// copy's.
TEST_F(CopyFailureTextsTest, ALaterFailureNeverGivesAnEarlierCopysFigures) {
    startWithUnbackedLeftover();
    ASSERT_EQ(dialogs.messages.size(), 1);
    ASSERT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Brak miejsca na dysku.")));
    const QString target = env.path(QStringLiteral("klasa.sqmorv"));
    for (const char* failing : {"open", "fsync"}) {
        SCOPED_TRACE(failing);
        fileops::setFaultHook([&](const char* step, const QString& path) {
            return std::string_view(step) == failing && path == target ? ENOSPC : 0;
        });
        dialogs.messages.clear();
        dialogs.fileAnswers.push_back(target);
        trigger("Zapiszjako1");
        fileops::setFaultHook(nullptr);
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('\n').toStdString();
        EXPECT_TRUE(dialogs.messages[0].text.contains(
            QStringLiteral("Kod błędu: %1\nBrak miejsca na dysku.\nZwolnij miejsce na dysku i "
                           "spróbuj ponownie.")
                .arg(ENOSPC)))
            << dialogs.messages[0].text.toStdString();
        EXPECT_FALSE(fileops::pathExists(target));
    }
}

// A folder beside the per-user folder named as it is with more after it: a file the user
// saves there needs room for itself alone (the reserve is the per-user folder's), so a disk
// with room for one and a half copies takes it.
TEST_F(CopyFailureTextsTest, AFolderBesideThePerUserFolderIsNotInsideIt) {
    const QString sibling = env.userDir() + QStringLiteral("-dokumenty");
    ASSERT_TRUE(QDir().mkpath(sibling));
    const QString target = sibling + QStringLiteral("/klasa.sqmorv");
    writeClass(tmpPath());
    const qint64 size = QFileInfo(tmpPath()).size();
    fileops::setFaultHook([&](const char* step, const QString& path) {
        return std::string_view(step) == "space" && path == sibling ? int(size + size / 2) : 0;
    });
    dialogs.fileAnswers.push_back(target);
    action("Zapiszjako1")->trigger();
    fileops::setFaultHook(nullptr);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('\n').toStdString();
    EXPECT_EQ(readFile(target), readFile(tmpPath()));
}

} // namespace
} // namespace morv::test
