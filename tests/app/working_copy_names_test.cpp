// The working copy is known by the file it is, not by how its name is spelt: named through a
// symbolic link (to it or to its folder) or through "." and "..", Otwórz refuses it before
// anything is deleted, "Zapisz dane z kopii" refuses to write a backup over the unsaved work in
// it, and Zapisz jako onto it puts a crashed run's work nowhere else, so the commands that
// would delete that work still refuse. A working copy the user moved away herself holds that
// work no longer: the commands go on.
#include "main_window_widgets.h"
#include "unbacked_leftover.h"

#include "app/document_check.h"

#include <QAction>
#include <QDir>
#include <QFile>

#include <functional>

namespace morv::test {
namespace {

class WorkingCopyNamesTest : public UnbackedLeftoverFixture {
protected:
    // The other names of the working copy.
    QStringList otherNames() const {
        const QString linkToIt = env.path(QStringLiteral("skrot.sqmorv"));
        const QString linkToFolder = env.path(QStringLiteral("folder"));
        if (!QFileInfo(linkToIt).isSymLink()) {
            EXPECT_TRUE(QFile::link(tmpPath(), linkToIt));
        }
        if (!QFileInfo(linkToFolder).isSymLink()) {
            EXPECT_TRUE(QFile::link(env.userDir(), linkToFolder));
        }
        return {linkToIt, linkToFolder + QStringLiteral("/data_tmp.tmp"),
                backupDir() + QStringLiteral("../data_tmp.tmp"),
                env.userDir() + QStringLiteral("/./data_tmp.tmp")};
    }
};

// Otwórz of the working copy under another name is refused as the working copy itself: it is
// not deleted before it would be copied onto itself, and the refusal says so (EINVAL), not that
// a file vanished while it was copied.
TEST_F(WorkingCopyNamesTest, OtworzRefusesTheWorkingCopyUnderAnyName) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2")}});
    for (const QString& name : otherNames()) {
        SCOPED_TRACE(name.toStdString());
        window->session().setModified(false);
        openThroughMenu(doc);
        ASSERT_EQ(rootLabels(), QStringList{QStringLiteral("Lis Ewa")});
        dialogs.messages.clear();
        openThroughMenu(name);
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('\n').toStdString();
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Błąd kopiowania pliku\nz :") + name +
                                                QStringLiteral("\ndo :") + tmpPath() +
                                                QStringLiteral("\nKod błędu: 22\nDane świadectw "
                                                               "nie zostały wczytane."));
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Błąd"));
    }
}

// A backup restored onto the working copy under another name would replace the open class's
// unsaved work: refused, the work stays byte for byte.
TEST_F(WorkingCopyNamesTest, ARestoreNeverWritesOverTheWorkingCopyUnderAnyName) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2")}});
    const QString backup = backupDir() + QStringLiteral("2014-03-08_120000.sqmorv");
    writeDocument(backup, {{QStringLiteral("Kot"), QStringLiteral("Ola"), QStringLiteral("3")}});
    openThroughMenu(doc);
    // Unsaved work: a student added since the open.
    writeDocument(tmpPath(),
                  {{QStringLiteral("Wilk"), QStringLiteral("Adam"), QStringLiteral("4")}});
    window->session().setModified(true);
    const QByteArray work = readFile(tmpPath());
    for (const QString& name : otherNames()) {
        SCOPED_TRACE(name.toStdString());
        dialogs.messages.clear();
        windows.backupChoice = backup;
        dialogs.fileAnswers.push_back(name);
        dialogs.answers.assign(2, MsgResult::Yes);
        trigger("Otwrzplikkopiizapasowej1");
        dialogs.answers.clear();
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('\n').toStdString();
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Atrybuty"));
        EXPECT_TRUE(dialogs.messages[0].text.contains(
            QStringLiteral("Wybrany plik jest plikiem roboczym programu")))
            << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(readFile(tmpPath()), work);
    }
    EXPECT_TRUE(window->session().isModified());
}

// A crashed run's work that start-up could not back up: Zapisz jako onto the working copy under
// another name writes it where it was, so Nowy plik still refuses to delete it.
TEST_F(WorkingCopyNamesTest, ZapiszJakoOntoTheWorkingCopyUnderAnyNameSavesTheWorkNowhereElse) {
    startWithUnbackedLeftover();
    fileops::setFaultHook(nullptr); // the disk has room again; the work stays where it was
    for (const QString& name : otherNames()) {
        SCOPED_TRACE(name.toStdString());
        dialogs.messages.clear();
        dialogs.fileAnswers.push_back(name);
        dialogs.answers.push_back(MsgResult::Yes); // "Wybrany plik już istnieje."
        trigger("Zapiszjako1");
        EXPECT_TRUE(dialogs.answers.empty());
        dialogs.messages.clear();
        window->session().setModified(false);
        trigger("Nowyplik1");
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('\n').toStdString();
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Kopia zapasowa"));
        EXPECT_EQ(studentsIn(tmpPath()), QStringList{QStringLiteral("Nowak Jan")});
        EXPECT_EQ(rootLabels(), QStringList{QStringLiteral("Nowak Jan")});
    }
}

// The user moved the working copy away herself (to keep it): it no longer holds the work, so
// the commands go on, and the moved file stays as she put it.
TEST_F(WorkingCopyNamesTest, AWorkingCopyTheUserMovedAwayNoLongerBlocksTheCommands) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2")}});
    startWithUnbackedLeftover();
    fileops::setFaultHook(nullptr);
    const QString kept = env.path(QStringLiteral("zachowane.sqmorv"));
    const QByteArray work = readFile(tmpPath());
    ASSERT_TRUE(QFile::rename(tmpPath(), kept));
    dialogs.messages.clear();
    openThroughMenu(doc);
    for (const ShownMessage& m : dialogs.messages)
        EXPECT_NE(m.caption, QStringLiteral("Kopia zapasowa")) << m.text.toStdString();
    EXPECT_EQ(rootLabels(), QStringList{QStringLiteral("Lis Ewa")});
    EXPECT_EQ(window->session().path(), doc);
    EXPECT_EQ(readFile(kept), work);
}

} // namespace
} // namespace morv::test
