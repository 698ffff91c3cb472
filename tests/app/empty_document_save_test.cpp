// A document without students never takes the place of another file that holds data, whatever
// save the user chooses (Zapisz, Zapisz jako) and however the document came to hold no student:
// an empty file or a database without tables opened through Otwórz, a new document, a class
// whose every student was deleted. Its own file, as the program last read or wrote it, takes it:
// a class the user emptied herself is saved. Where nothing can be lost, the empty document is
// saved as before.
#include "main_window_fixture.h"
#include "main_window_widgets.h"

#include "app/document_check.h"
#include "platform/file_ops.h"
#include "support/permissions_bind.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>

namespace morv::test {
namespace {

const QList<Student> kClass = {
    {QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")},
    {QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2222")}};

// A database whose only table was dropped: larger than an empty file, holding no table.
void writeDatabaseWithoutTables(const QString& path) {
    writeDocument(path, {kClass[0]});
    sql::Db db(path, sql::Db::Mode::ReadWrite);
    db.execDML(QStringLiteral("DROP TABLE PESEL1111"));
}

class EmptyDocumentSaveTest : public MainWindowTest {
protected:
    // Plik → Zapisz jako, choosing path.
    void saveAsThroughMenu(const QString& path, std::initializer_list<MsgResult> answers = {}) {
        dialogs.fileAnswers.push_back(path);
        dialogs.answers.insert(dialogs.answers.end(), answers.begin(), answers.end());
        action("Zapiszjako1")->trigger();
    }
    // Deletes every student through the tree and Uczniowie → Usuń wybranego ucznia.
    void deleteEveryStudent() {
        while (treeView(*window)->topLevelItemCount() > 0) {
            click(node(0));
            dialogs.answers.push_back(MsgResult::Yes);
            action("Usuwybranegoucznia1")->trigger();
        }
    }
    // What the user is told when a save is refused, with the function named for Zapisz jako.
    static QString refusal(const QString& target, bool saveAs) {
        return (saveAs ? QStringLiteral("Funkcja: vFunZapiszNowyPlikSwiadectw()\n\n") : QString()) +
               QStringLiteral("Dokument nie zawiera żadnego ucznia, a wybrany plik\n") + target +
               QStringLiteral("\nzawiera dane. Zapis zastąpiłby go pustym plikiem.\n\nDane nie "
                              "zostały zapisane. Aby zachować pusty dokument, zapisz go pod nową "
                              "nazwą (Plik → Zapisz jako).");
    }
    // What the user is told when Zapisz would empty the document's own file, which another
    // program filled since it was opened or saved.
    static QString ownFileChanged(const QString& target) {
        return QStringLiteral("Dokument nie zawiera żadnego ucznia, a jego plik\n") + target +
               QStringLiteral("\nzostał zmieniony przez inny program od czasu jego otwarcia "
                              "lub ostatniego zapisu i zawiera dane. Zapis zastąpiłby go "
                              "pustym plikiem, a dane zapisane w nim przez inny program "
                              "zostałyby utracone.\n\nDane nie zostały zapisane. Aby zachować "
                              "pusty dokument, zapisz go pod nową nazwą (Plik → Zapisz "
                              "jako); aby zobaczyć dane zapisane przez inny program, otwórz "
                              "ten plik ponownie (Plik → Otwórz plik).");
    }
    void expectRefused(const QString& target, bool saveAs) {
        expectRefusedWith(refusal(target, saveAs));
    }
    void expectRefusedWith(const QString& text) {
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('\n').toStdString();
        EXPECT_EQ(dialogs.messages[0].text, text);
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Zapisz"));
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
    }

    static QStringList sortedNames(const QString& path) {
        ErrorStream es;
        StudentList students;
        EXPECT_TRUE(bFunGetStudentsList(es, path, students)) << es.text().toStdString();
        QStringList names;
        for (const StudentListEntry& s : students)
            names << s.name;
        names.sort();
        return names;
    }

    const QString classFile = env.path(QStringLiteral("klasa.sqmorv"));
};

// The ways a document comes to hold no student; each leaves the document open under the path
// it returns (empty for a new document).
struct EmptyDocument {
    const char* name;
    std::function<QString()> make;
};

TEST_F(EmptyDocumentSaveTest, ZapiszJakoNeverReplacesAFileHoldingDataWithAnEmptyDocument) {
    const EmptyDocument documents[] = {
        {"an empty file opened",
         [this] {
             const QString path = env.path(QStringLiteral("pusty.sqmorv"));
             writeFile(path, {});
             openThroughMenu(path);
             return path;
         }},
        {"a database without tables opened",
         [this] {
             const QString path = env.path(QStringLiteral("bez_tabel.sqmorv"));
             writeDatabaseWithoutTables(path);
             openThroughMenu(path);
             return path;
         }},
        {"a new document",
         [this] {
             action("Nowyplik1")->trigger();
             return QString();
         }},
        {"a class whose every student was deleted",
         [this] {
             const QString path = env.path(QStringLiteral("kopia.sqmorv"));
             QFile::remove(path);
             writeDocument(path, kClass);
             openThroughMenu(path);
             deleteEveryStudent();
             return path;
         }},
    };
    // What a save over the file could lose: students, another program's tables, other bytes.
    const QString otherDatabase = env.path(QStringLiteral("inny_program.sqmorv"));
    {
        sql::Db db(otherDatabase);
        db.execDML(QStringLiteral("CREATE TABLE zakladki (adres TEXT); "
                                  "INSERT INTO zakladki VALUES ('https://example.org')"));
    }
    const QString notes = env.path(QStringLiteral("notatki.sqmorv"));
    writeFile(notes, "zebranie rodziców we wtorek");
    writeDocument(classFile, kClass);
    const QString targets[] = {classFile, otherDatabase, notes};

    for (const EmptyDocument& document : documents) {
        for (const QString& target : targets) {
            SCOPED_TRACE(std::string(document.name) + " onto " + target.toStdString());
            window->session().setModified(false);
            const QString opened = document.make();
            ASSERT_EQ(treeView(*window)->topLevelItemCount(), 0);
            dialogs.messages.clear();
            const QByteArray before = readFile(target);

            saveAsThroughMenu(target);
            expectRefused(target, true);
            EXPECT_EQ(readFile(target), before);
            EXPECT_EQ(window->session().path(), opened);

            // Zapisz of a document without a file asks for a name: the same refusal.
            if (opened.isEmpty()) {
                dialogs.messages.clear();
                dialogs.fileAnswers.push_back(target);
                saveThroughMenu();
                expectRefused(target, true);
                EXPECT_EQ(readFile(target), before);
                EXPECT_TRUE(window->session().isModified());
            }
        }
    }
}

// A class whose every student the user deleted through the menu is saved over its own file by
// Zapisz, by the save Nowy offers and by the save closing offers, each once (no question comes
// back); the file then holds no student.
TEST_F(EmptyDocumentSaveTest, AClassTheUserEmptiedHerselfIsSavedOverItsOwnFile) {
    const auto holdsNoStudent = [](const QString& path) {
        sql::Db db(path, sql::Db::Mode::ReadOnly);
        return db.tableCount() == 0;
    };
    const auto emptiedClass = [&] {
        // New leaves the modified flag as it was: the class is opened unasked.
        window->session().setModified(false);
        writeDocument(classFile, kClass);
        openThroughMenu(classFile);
        ASSERT_EQ(treeView(*window)->topLevelItemCount(), kClass.size());
        deleteEveryStudent();
        ASSERT_TRUE(window->session().isModified());
        dialogs.messages.clear();
    };
    {
        SCOPED_TRACE("Zapisz");
        emptiedClass();
        action("Zapisz1")->trigger();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('\n').toStdString();
        EXPECT_FALSE(window->session().isModified());
        EXPECT_TRUE(holdsNoStudent(classFile));
        // Saved again as it stands now.
        saveThroughMenu();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('\n').toStdString();
    }
    {
        SCOPED_TRACE("Nowy plik");
        emptiedClass();
        dialogs.answers.push_back(MsgResult::Yes);
        action("Nowyplik1")->trigger();
        EXPECT_EQ(dialogs.messageTexts(),
                  QStringList{QStringLiteral("Czy chcesz zapisać zmiany ?")});
        EXPECT_EQ(window->session().path(), QString());
        EXPECT_TRUE(holdsNoStudent(classFile));
    }
    {
        SCOPED_TRACE("closing the window");
        emptiedClass();
        dialogs.answers.push_back(MsgResult::Yes);
        dialogs.answers.push_back(MsgResult::Yes);
        window->bCloseNoAsk = false;
        EXPECT_TRUE(window->close());
        EXPECT_EQ(dialogs.messageTexts(),
                  (QStringList{QStringLiteral("Czy chcesz zapisać zmiany ?"),
                               QStringLiteral("Czy na pewno chcesz zakończyć pracę ?")}));
        EXPECT_TRUE(holdsNoStudent(classFile));
    }
}

// Its own file changed since the program read or wrote it is another file: an emptied class over
// it, and an empty file opened that another program filled with students since, are refused.
TEST_F(EmptyDocumentSaveTest, ZapiszNeverEmptiesItsOwnFileChangedSince) {
    writeDocument(classFile, kClass);
    openThroughMenu(classFile);
    deleteEveryStudent();
    writeDocument(classFile, {{QStringLiteral("Kot"), QStringLiteral("Ola"), QStringLiteral("3")}});
    const QByteArray before = readFile(classFile);
    dialogs.messages.clear();
    saveThroughMenu();
    expectRefusedWith(ownFileChanged(classFile));
    EXPECT_EQ(readFile(classFile), before);
    EXPECT_TRUE(window->session().isModified());

    const QString empty = env.path(QStringLiteral("pusty.sqmorv"));
    writeFile(empty, {});
    window->session().setModified(false);
    openThroughMenu(empty);
    writeDocument(empty, kClass);
    const QByteArray filled = readFile(empty);
    dialogs.messages.clear();
    // Refused before the question whether to write over another program's changes.
    saveThroughMenu();
    expectRefusedWith(ownFileChanged(empty));
    EXPECT_EQ(readFile(empty), filled);
}

// The rule judges the document itself, its working copy, not the tree that shows it (a list
// that could not be read shows no student; nothing else changes the working copy unseen).
TEST_F(EmptyDocumentSaveTest, TheRuleJudgesTheWorkingCopyNotTheTree) {
    writeDocument(classFile, kClass);
    const QString empty = env.path(QStringLiteral("pusty.sqmorv"));
    writeFile(empty, {});
    openThroughMenu(empty);
    writeDocument(tmpPath(), {{QStringLiteral("Kot"), QStringLiteral("Ola"), QStringLiteral("3")}});
    saveAsThroughMenu(classFile, {MsgResult::Yes});
    EXPECT_EQ(dialogs.messages.size(), 1); // whether to replace the file
    EXPECT_EQ(readFile(classFile), readFile(tmpPath()));

    const QString copy = env.path(QStringLiteral("kopia.sqmorv"));
    writeDocument(copy, kClass);
    openThroughMenu(copy);
    ASSERT_EQ(treeView(*window)->topLevelItemCount(), kClass.size());
    {
        sql::Db db(tmpPath(), sql::Db::Mode::ReadWrite);
        db.execDML(QStringLiteral("DROP TABLE PESEL1111; DROP TABLE PESEL2222"));
    }
    const QByteArray before = readFile(classFile);
    dialogs.messages.clear();
    saveAsThroughMenu(classFile);
    expectRefused(classFile, true);
    EXPECT_EQ(readFile(classFile), before);
}

// Where the file holds nothing to lose (no file, an empty file, a database without tables),
// an empty document is saved as before; one holding students replaces a class file after the
// question.
TEST_F(EmptyDocumentSaveTest, AnEmptyDocumentIsSavedWhereNothingIsLost) {
    const QString empty = env.path(QStringLiteral("pusty.sqmorv"));
    writeFile(empty, {});
    openThroughMenu(empty);
    saveThroughMenu();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('\n').toStdString();
    EXPECT_FALSE(window->session().isModified());
    EXPECT_EQ(readFile(empty).size(), 0);

    const QString noTables = env.path(QStringLiteral("bez_tabel.sqmorv"));
    writeDatabaseWithoutTables(noTables);
    const QString fresh = env.path(QStringLiteral("nowy.sqmorv"));
    saveAsThroughMenu(noTables, {MsgResult::Yes});
    saveAsThroughMenu(fresh);
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{QStringLiteral("Wybrany plik już istnieje.\nCzy chcesz zastąpić "
                                         "istniejący plik ?")});
    EXPECT_EQ(readFile(noTables).size(), 0);
    EXPECT_EQ(readFile(fresh).size(), 0);
    EXPECT_EQ(window->session().path(), fresh);

    writeDocument(classFile, kClass);
    const QString other = env.path(QStringLiteral("inna_klasa.sqmorv"));
    writeDocument(other, {{QStringLiteral("Kot"), QStringLiteral("Ola"), QStringLiteral("3333")}});
    openThroughMenu(other);
    dialogs.messages.clear();
    saveAsThroughMenu(classFile, {MsgResult::Yes});
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(readFile(classFile), readFile(tmpPath()));
}

// A save target that cannot be read is never taken for an empty one: a class file without any
// rights (a real one, as root too) and a FIFO in a document's place are not replaced by an
// empty document.
TEST_F(EmptyDocumentSaveTest, ATargetThatCannotBeReadCountsAsHoldingStudents) {
    writeDocument(classFile, kClass);
    const QString fifo = env.path(QStringLiteral("potok.sqmorv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    action("Nowyplik1")->trigger();
    ASSERT_TRUE(QFile::setPermissions(classFile, QFileDevice::Permissions()));
    {
        PermissionsBind bind;
        ASSERT_TRUE(bind.binding());
        for (const QString& target : {classFile, fifo}) {
            SCOPED_TRACE(target.toStdString());
            dialogs.messages.clear();
            saveAsThroughMenu(target);
            expectRefused(target, true);
        }
    }
    QFile::setPermissions(classFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(sortedNames(classFile),
              (QStringList{QStringLiteral("Lis Ewa"), QStringLiteral("Nowak Jan")}));
    EXPECT_EQ(QFileInfo(fifo).isFile(), false);
    EXPECT_TRUE(fileops::pathExists(fifo));
}

// Plik → Otwórz plik kopii zapasowej, the backup chosen, "Zapisz dane z kopii" onto a class file
// and "Duplikat" answered Tak: a backup without students (the newest is often one, made of an
// empty working copy) is refused and the class stays byte for byte; one holding students
// restores as before.
TEST_F(EmptyDocumentSaveTest, AnEmptyBackupNeverReplacesAClass) {
    writeDocument(classFile, kClass);
    const QByteArray before = readFile(classFile);
    const QString zeroBytes = backupDir() + QStringLiteral("2014-03-07_090503.sqmorv");
    const QString noTables = backupDir() + QStringLiteral("2014-03-07_091003.sqmorv");
    const QString withStudents = backupDir() + QStringLiteral("2014-03-07_091503.sqmorv");
    writeFile(zeroBytes, {});
    writeDatabaseWithoutTables(noTables);
    writeDocument(withStudents,
                  {{QStringLiteral("Kot"), QStringLiteral("Ola"), QStringLiteral("3333")}});
    const auto restore = [&](const QString& backup) {
        dialogs.messages.clear();
        windows.backupChoice = backup;
        dialogs.fileAnswers.push_back(classFile);
        dialogs.answers.push_back(MsgResult::Yes);
        action("Otwrzplikkopiizapasowej1")->trigger();
    };
    for (const QString& backup : {zeroBytes, noTables}) {
        SCOPED_TRACE(backup.toStdString());
        restore(backup);
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('\n').toStdString();
        EXPECT_EQ(
            dialogs.messages[0].text,
            QStringLiteral("Funkcja: btnRecoverFromBackupFile()\n\nWybrana kopia zapasowa\n") +
                backup + QStringLiteral("\nnie zawiera żadnego ucznia, a wybrany plik\n") +
                classFile +
                QStringLiteral("\nzawiera dane. Zapis zastąpiłby go pustą kopią.\n\nDane nie "
                               "zostały zapisane. Wybierz inną kopię zapasową (starszą, "
                               "zawierającą uczniów) albo zapisz tę kopię pod nową nazwą."));
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Atrybuty"));
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
        EXPECT_EQ(readFile(classFile), before);
        dialogs.answers.clear();
    }
    restore(withStudents);
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{QStringLiteral("Plik o takiej nazwie już istnieje, czy chcesz nadpisać "
                                         "istniejący plik ?")});
    EXPECT_EQ(readFile(classFile), readFile(withStudents));
    // Onto a new name, an empty backup is saved: nothing is lost there.
    const QString fresh = env.path(QStringLiteral("z_kopii.sqmorv"));
    dialogs.messages.clear();
    windows.backupChoice = noTables;
    dialogs.fileAnswers.push_back(fresh);
    action("Otwrzplikkopiizapasowej1")->trigger();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('\n').toStdString();
    EXPECT_EQ(readFile(fresh), readFile(noTables));
}

} // namespace
} // namespace morv::test
