// A working copy left by a crashed run that start-up could neither back up nor keep aside (the
// disk full, the backup folder on another file system) is the only place of that work. Through
// the real start-up and the commands of the real main window: every command that would delete
// or replace it says why not and stops, until a save has put the work into a document file.
#include "main_window_widgets.h"
#include "unbacked_leftover.h"

#include "app/startup.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "store/backups.h"
#include "store/leftover_backup.h"

#include <QAction>
#include <QDir>

#include <cerrno>
#include <functional>

namespace morv::test {
namespace {

class UnbackedLeftoverTest : public UnbackedLeftoverFixture {
protected:
    // Everything of the per-user folder that holds or kept a working copy.
    QStringList leftoverEntries() const {
        return QDir(env.userDir())
            .entryList({kKeptLeftoverPrefix + QStringLiteral("*"),
                        QLatin1Char('.') + kKeptLeftoverPrefix + QStringLiteral("*"),
                        QStringLiteral("data_tmp.tmp*")},
                       QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // The next start of the program: a new main window.
    void newRun() {
        window->bCloseNoAsk = true;
        window = std::make_unique<TFGlowna>();
        window->setShellWindows(&windows);
        window->setRenderService(&render);
    }
};

// Start-up says where the work stays and why; the window shows its student.
TEST_F(UnbackedLeftoverTest, StartUpSaysTheWorkStaysInTheWorkingCopyAndShowsIt) {
    startWithUnbackedLeftover();
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString said = dialogs.messages[0].text;
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Kopia zapasowa"));
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(said.contains(QStringLiteral("Brak miejsca na dysku."))) << said.toStdString();
    EXPECT_TRUE(
        said.contains(QStringLiteral("Plik pozostał na miejscu pliku roboczego:\n") + tmpPath()))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Plik → Zapisz jako"))) << said.toStdString();
    EXPECT_EQ(studentsIn(tmpPath()), QStringList{QStringLiteral("Nowak Jan")});
    EXPECT_EQ(rootLabels(), QStringList{QStringLiteral("Nowak Jan")});
    EXPECT_TRUE(window->session().path().isEmpty());
    EXPECT_TRUE(backups().isEmpty()) << backups().join(' ').toStdString();
    EXPECT_EQ(leftoverEntries(), QStringList{QStringLiteral("data_tmp.tmp")});
}

// Each command that would delete or replace the working copy, reached as the user reaches it,
// says why it cannot and stops: the work stays byte for byte, and no file dialog is shown in
// vain.
TEST_F(UnbackedLeftoverTest, EveryCommandThatWouldDeleteOrReplaceItSaysWhyAndStops) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2")}});
    const QString backup = backupDir() + QStringLiteral("2014-03-08_120000.sqmorv");
    writeDocument(backup, {{QStringLiteral("Kot"), QStringLiteral("Ola"), QStringLiteral("3")}});
    startWithUnbackedLeftover();
    const QByteArray work = readFile(tmpPath());

    const QString leftoverCaption = QStringLiteral("Kopia zapasowa");
    const QString copyCaption = QStringLiteral("Atrybuty");
    const struct {
        const char* what;
        std::function<void()> run;
        QString caption; // of the refusal
    } cases[] = {
        {"Nowy plik", [&] { trigger("Nowyplik1"); }, leftoverCaption},
        {"Nowy plik, No to the save question",
         [&] {
             window->session().setModified(true);
             dialogs.answers.push_back(MsgResult::No);
             trigger("Nowyplik1");
         },
         leftoverCaption},
        {"Otwórz plik", [&] { trigger("Otwrzplik1"); }, leftoverCaption},
        {"Otwórz plik, No to the save question",
         [&] {
             window->session().setModified(true);
             dialogs.answers.push_back(MsgResult::No);
             trigger("Otwrzplik1");
         },
         leftoverCaption},
        {"Importuj", [&] { trigger("Importuj1"); }, leftoverCaption},
        {"a document named on the command line", [&] { openCommandLineDocument(*window, doc); },
         leftoverCaption},
        {"Otwórz plik kopii zapasowej saved under the working copy's name",
         [&] {
             windows.backupChoice = backup;
             dialogs.fileAnswers.push_back(tmpPath());
             trigger("Otwrzplikkopiizapasowej1");
         },
         copyCaption},
        {"Eksportuj ustawienia kalibracji under the working copy's name",
         [&] {
             dialogs.fileAnswers.push_back(tmpPath());
             trigger("Eksportujustawieniakalibracji1");
         },
         copyCaption},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window->session().setModified(false);
        dialogs.messages.clear();
        dialogs.fileRequests.clear();
        c.run();
        ASSERT_FALSE(dialogs.messages.isEmpty());
        const ShownMessage& refusal = dialogs.messages.last();
        EXPECT_EQ(refusal.caption, c.caption);
        EXPECT_EQ(refusal.icon, MsgIcon::Warning);
        EXPECT_TRUE(refusal.text.contains(tmpPath())) << refusal.text.toStdString();
        EXPECT_TRUE(dialogs.answers.empty());
        EXPECT_TRUE(dialogs.fileAnswers.empty());
        // Only the commands that write a file the user names ask for one.
        EXPECT_EQ(dialogs.fileRequests.isEmpty(), c.caption == leftoverCaption);
        EXPECT_EQ(readFile(tmpPath()), work);
        EXPECT_EQ(leftoverEntries(), QStringList{QStringLiteral("data_tmp.tmp")});
        EXPECT_EQ(rootLabels(), QStringList{QStringLiteral("Nowak Jan")});
        EXPECT_TRUE(window->session().path().isEmpty());
    }
    EXPECT_EQ(studentsIn(backup), QStringList{QStringLiteral("Kot Ola")});
}

// Once a save has put the work into a document file, the commands go on; a save onto the
// working copy itself puts it nowhere else and changes nothing of that. The disk stays full
// (the document goes to another one).
TEST_F(UnbackedLeftoverTest, OnceSavedIntoADocumentFileTheCommandsGoOn) {
    const struct {
        const char* what;
        const char* file;
        bool ontoItselfFirst; // Zapisz jako onto the working copy, then Zapisz jako elsewhere
    } cases[] = {
        {"Zapisz jako, then Nowy plik", "zapisane.sqmorv", true},
        {"Nowy plik, Tak to its save question", "pytanie.sqmorv", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        newRun();
        dialogs.messages.clear();
        const QString saved = env.path(QString::fromLatin1(c.file));
        startWithUnbackedLeftover();
        dialogs.messages.clear();
        if (c.ontoItselfFirst) {
            dialogs.fileAnswers.push_back(tmpPath());
            dialogs.answers.push_back(MsgResult::Yes); // "Wybrany plik już istnieje."
            trigger("Zapiszjako1");
            dialogs.messages.clear();
            trigger("Nowyplik1");
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Kopia zapasowa"));
            EXPECT_EQ(studentsIn(tmpPath()), QStringList{QStringLiteral("Nowak Jan")});
            dialogs.messages.clear();
            dialogs.fileAnswers.push_back(saved);
            trigger("Zapiszjako1");
        } else {
            window->session().setModified(true);
            dialogs.answers.push_back(MsgResult::Yes);
            dialogs.fileAnswers.push_back(saved);
        }
        trigger("Nowyplik1");

        EXPECT_TRUE(dialogs.answers.empty());
        EXPECT_TRUE(dialogs.fileAnswers.empty());
        for (const ShownMessage& m : dialogs.messages)
            EXPECT_NE(m.caption, QStringLiteral("Kopia zapasowa")) << m.text.toStdString();
        EXPECT_EQ(studentsIn(saved), QStringList{QStringLiteral("Nowak Jan")});
        EXPECT_FALSE(fileops::pathExists(tmpPath()));
        EXPECT_EQ(treeView(*window)->topLevelItemCount(), 0);
        EXPECT_TRUE(window->session().path().isEmpty());
        fileops::setFaultHook(nullptr);
    }
}

// The next start that finds room keeps the leftover among the backups and names it, also
// after a run that ended properly; nothing of the earlier refusal remains.
TEST_F(UnbackedLeftoverTest, ANextStartWithRoomBacksItUpAndTheCommandsGoOn) {
    startWithUnbackedLeftover();
    fileops::setFaultHook(nullptr);
    markEndedProperly(*window); // the run ends as the program ends after its last window
    newRun();
    dialogs.messages.clear();
    clock::setFixedUtc(at(10, 10).toUTC());
    vFunStartupInit(*window);
    waitForLeftoverCheck();
    showCrashBackupNotice(*window);
    const QString name = backupFileName(at(10, 10));
    ASSERT_EQ(backups(), QStringList{name});
    EXPECT_EQ(studentsIn(backupDir() + name), QStringList{QStringLiteral("Nowak Jan")});
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(name));
    EXPECT_FALSE(fileops::pathExists(tmpPath()));

    dialogs.messages.clear();
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2")}});
    open(doc);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('\n').toStdString();
    EXPECT_EQ(rootLabels(), QStringList{QStringLiteral("Lis Ewa")});
}

} // namespace
} // namespace morv::test
