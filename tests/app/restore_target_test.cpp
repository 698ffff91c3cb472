// "Zapisz dane z kopii" writes a backup over a file the user names, with the open document's
// file among them: the backup never takes the open document's exceptions (an empty document may
// replace its own file unchanged since it was read; a backup never may), and it never becomes
// the file the document remembers, so Zapisz still asks before writing over the document's file
// that another program, or the restore itself, changed meanwhile.
#include "main_window_fixture.h"
#include "main_window_widgets.h"

#include "app/document_check.h"

#include <QAction>
#include <QFile>

namespace morv::test {
namespace {

const QList<Student> kClass = {
    {QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")},
    {QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2222")}};

class RestoreTargetTest : public MainWindowTest {
protected:
    // Plik → Otwórz plik kopii zapasowej, the backup chosen, "Zapisz dane z kopii" onto target
    // and Tak to every question.
    void restore(const QString& backup, const QString& target) {
        windows.backupChoice = backup;
        dialogs.fileAnswers.push_back(target);
        dialogs.answers.assign(2, MsgResult::Yes);
        action("Otwrzplikkopiizapasowej1")->trigger();
        dialogs.answers.clear();
    }

    const QString classFile = env.path(QStringLiteral("klasa.sqmorv"));
};

// The class is open and unchanged since it was read, so an empty document would be saved over
// it; an empty backup restored onto it is refused all the same, and the class stays byte for
// byte, open as it was.
TEST_F(RestoreTargetTest, AnEmptyBackupNeverReplacesTheOpenClassItsOwnFileIsNotTheBackups) {
    writeDocument(classFile, kClass);
    openThroughMenu(classFile);
    ASSERT_EQ(rootLabels().size(), 2);
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('\n').toStdString();
    const QByteArray before = readFile(classFile);
    const QByteArray work = readFile(tmpPath());
    const QString zeroBytes = backupDir() + QStringLiteral("2014-03-07_090503.sqmorv");
    const QString noTables = backupDir() + QStringLiteral("2014-03-07_091003.sqmorv");
    writeFile(zeroBytes, {});
    writeDocument(noTables, {kClass[0]});
    {
        sql::Db db(noTables, sql::Db::Mode::ReadWrite);
        db.execDML(QStringLiteral("DROP TABLE PESEL1111"));
    }
    for (const QString& backup : {zeroBytes, noTables}) {
        SCOPED_TRACE(backup.toStdString());
        dialogs.messages.clear();
        restore(backup, classFile);
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('\n').toStdString();
        // The refusal of an empty backup, as over a class that is not open.
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(
            QStringLiteral("Funkcja: btnRecoverFromBackupFile()\n\nWybrana kopia zapasowa\n") +
            backup + QStringLiteral("\nnie zawiera żadnego ucznia")))
            << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Atrybuty"));
        EXPECT_EQ(readFile(classFile), before);
        EXPECT_EQ(readFile(tmpPath()), work);
        EXPECT_EQ(rootLabels().size(), 2);
        EXPECT_EQ(window->session().path(), classFile);
    }
}

// A restore writes a file the document does not own, even where it writes the document's own
// file: afterwards Zapisz asks before writing over the document's file that another program
// changed (or that the restore itself replaced), and Nie keeps that file as it is.
TEST_F(RestoreTargetTest, AfterARestoreZapiszStillAsksBeforeOverwritingAChangedDocument) {
    const QString backup = backupDir() + QStringLiteral("2014-03-07_091503.sqmorv");
    writeDocument(backup, {{QStringLiteral("Kot"), QStringLiteral("Ola"), QStringLiteral("3333")}});
    const QString other = env.path(QStringLiteral("z_kopii.sqmorv"));
    struct Case {
        const char* name;
        QString target;                 // of the restore
        std::function<void()> changeIt; // what another program does to the document afterwards
    };
    const Case cases[] = {
        {"onto a new file, then another program saves the document", other,
         [&] {
             const QString theirs = env.path(QStringLiteral("ich.sqmorv"));
             writeDocument(theirs, {{QStringLiteral("Wilk"), QStringLiteral("Adam"),
                                     QStringLiteral("4444")}});
             ASSERT_TRUE(QFile::remove(classFile));
             ASSERT_TRUE(QFile::rename(theirs, classFile));
         }},
        {"onto the document's own file", classFile, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(other);
        QFile::remove(classFile);
        writeDocument(classFile, kClass);
        window->session().setModified(false);
        openThroughMenu(classFile);
        ASSERT_EQ(rootLabels().size(), 2);
        dialogs.messages.clear();
        restore(backup, c.target);
        EXPECT_EQ(readFile(c.target), readFile(backup));
        c.changeIt();
        const QByteArray changed = readFile(classFile);

        dialogs.messages.clear();
        window->session().setModified(true);
        dialogs.answers.push_back(MsgResult::No);
        action("Zapisz1")->trigger();
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('\n').toStdString();
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Zapisz"));
        EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::YesNoDefaultNo);
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(
            QStringLiteral("Plik\n") + classFile +
            QStringLiteral("\nzostał zmieniony przez inny program od czasu jego otwarcia lub "
                           "ostatniego zapisu.")))
            << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(readFile(classFile), changed);
        EXPECT_TRUE(window->session().isModified());
        EXPECT_EQ(window->session().path(), classFile);
        dialogs.answers.clear();
    }
}

} // namespace
} // namespace morv::test
