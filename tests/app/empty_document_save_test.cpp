// A document without students never takes the place of a file that holds data, whatever save
// the user chooses (Zapisz, Zapisz jako) and however the document came to hold no student: an
// empty file or a database without tables opened through Otwórz, a new document, a class whose
// every student was deleted. Where nothing can be lost, the empty document is saved as before.
#include "main_window_fixture.h"
#include "main_window_widgets.h"

#include "app/document_check.h"
#include "platform/file_ops.h"

#include <QAction>
#include <QFile>

#include <functional>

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
    // Plik → Otwórz plik, choosing path; the damage check's verdict is let in.
    void openThroughMenu(const QString& path) {
        dialogs.fileAnswers.push_back(path);
        action("Otwrzplik1")->trigger();
        window->findChild<DocumentCheck*>(QStringLiteral("DocumentCheck"))->wait();
        QCoreApplication::processEvents();
    }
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
                              "zostały zapisane.");
    }
    void expectRefused(const QString& target, bool saveAs) {
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('\n').toStdString();
        EXPECT_EQ(dialogs.messages[0].text, refusal(target, saveAs));
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Zapisz"));
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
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

// Zapisz over the document's own file refuses the same way once that file holds students:
// the class whose every student was deleted, and an empty file opened that another program
// filled with students since.
TEST_F(EmptyDocumentSaveTest, ZapiszNeverEmptiesTheDocumentsOwnFileOfItsStudents) {
    writeDocument(classFile, kClass);
    openThroughMenu(classFile);
    const QByteArray before = readFile(classFile);
    deleteEveryStudent();
    dialogs.messages.clear();
    saveThroughMenu();
    expectRefused(classFile, false);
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
    expectRefused(empty, false);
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
    const QByteArray before = readFile(copy);
    dialogs.messages.clear();
    saveThroughMenu();
    expectRefused(copy, false);
    EXPECT_EQ(readFile(copy), before);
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

} // namespace
} // namespace morv::test
