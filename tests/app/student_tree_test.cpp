// The student tree: order, shape, selection, and the add, edit and delete commands.
#include "main_window_fixture.h"
#include "main_window_widgets.h"

#include "app/student_order.h"
#include "layouts/document_catalogue.h"
#include "platform/file_ops.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>

namespace morv::test {
namespace {

using StudentTreeTest = MainWindowTest;

// Maps names through sortedStudentOrder and back: each name becomes a StudentList entry with an
// empty second field, and the returned positions index the input, so {"B", "A"} coming back as
// positions 1, 0 yields {"A", "B"}.
QStringList namesInOrder(const QStringList& names) {
    StudentList students;
    for (const QString& n : names)
        students.append({n, QString()});
    QStringList out;
    for (qsizetype i : sortedStudentOrder(students))
        out << names[i];
    return out;
}

// Each case fixes one order: Ą, Ł and Ż fold to A, L and Z, and lower case folds to capitals, so
// "Kożuch" ranks as KOZUCH after "Kozłowski" as KOZLOWSKI. "Łoś Jan" ranks equal to "Los Jan", and
// both of their input orders survive, which shows that ties keep file order.
TEST(StudentOrder, PolishLettersAndCaseSortAsPlainCapitalsAndTiesKeepFileOrder) {
    struct Case {
        QStringList input;
        QStringList expected;
    };
    const Case cases[] = {
        {{QStringLiteral("Żak Anna"), QStringLiteral("Zając Ewa"), QStringLiteral("Ąbel Jan")},
         {QStringLiteral("Ąbel Jan"), QStringLiteral("Zając Ewa"), QStringLiteral("Żak Anna")}},
        {{QStringLiteral("Łoś Jan"), QStringLiteral("Los Jan")},
         {QStringLiteral("Łoś Jan"), QStringLiteral("Los Jan")}},
        {{QStringLiteral("Los Jan"), QStringLiteral("Łoś Jan")},
         {QStringLiteral("Los Jan"), QStringLiteral("Łoś Jan")}},
        {{QStringLiteral("Zych Ola"), QStringLiteral("de Vries Ann"), QStringLiteral("Dab Ela")},
         {QStringLiteral("Dab Ela"), QStringLiteral("de Vries Ann"), QStringLiteral("Zych Ola")}},
        {{QStringLiteral("Kożuch Jan"), QStringLiteral("Kozłowski Jan")},
         {QStringLiteral("Kozłowski Jan"), QStringLiteral("Kożuch Jan")}},
        {{QStringLiteral("Łukasz"), QStringLiteral("Zenon"), QStringLiteral("Lukas")},
         {QStringLiteral("Lukas"), QStringLiteral("Łukasz"), QStringLiteral("Zenon")}},
        // Other accented letters keep their own bytes, above Z; a prefix sorts first.
        {{QStringLiteral("Émile"), QStringLiteral("Zoe"), QStringLiteral("Ann"),
          QStringLiteral(" ")},
         {QStringLiteral(" "), QStringLiteral("Ann"), QStringLiteral("Zoe"),
          QStringLiteral("Émile")}},
    };
    // The input joined with '|' names the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(namesInOrder(c.input), c.expected) << c.input.join(u'|').toStdString();
}

TEST_F(StudentTreeTest, EveryStudentHasTheFifteenDocumentsAndAnEmptyLastChild) {
    writeDocument(tmpPath(),
                  {{QStringLiteral("Żak"), QStringLiteral("Anna"), QStringLiteral("1")},
                   {QStringLiteral("Ąbel"), QStringLiteral("Jan"), QStringLiteral("2")}});
    // writeDocument writes into the working copy at tmpPath(), so the reload reads these two
    // students; the roots come back sorted, with Ą before Ż.
    ASSERT_TRUE(window->bFunReloadStudentList());
    EXPECT_EQ(rootLabels(), (QStringList{QStringLiteral("Ąbel Jan"), QStringLiteral("Żak Anna")}));
    // Each student gets sixteen labels: fifteen document kinds in a fixed order, then one empty
    // label.
    const QStringList expected = {
        QStringLiteral("MEN-I/27a/2 świad. klasa I"),
        QStringLiteral("MEN-I/27a-w/2 świad. klasa I wyr."),
        QStringLiteral("MEN-I/27a/2 świad. klasa II"),
        QStringLiteral("MEN-I/27a-w/2 świad. klasa II wyr."),
        QStringLiteral("MEN-I/27a/2 świad. klasa III"),
        QStringLiteral("MEN-I/27a-w/2 świad. klasa III wyr."),
        QStringLiteral("MEN-I/28a/2 świad. klasa IV"),
        QStringLiteral("MEN-I/28a-w/2 świad. klasa IV wyr."),
        QStringLiteral("wywiadówka"),
        QStringLiteral("MEN-I/44b/2 str. tytułowa"),
        QStringLiteral("MEN-I/44b/2 str. klasa 1"),
        QStringLiteral("MEN-I/44b/2 str. klasa 2"),
        QStringLiteral("MEN-I/44b/2 str. klasa 3"),
        QStringLiteral("MEN-I/44b/2 str. klasa 4"),
        QStringLiteral("MEN-I/44b/2 praktyka zawodowa"),
        QString(),
    };
    for (int s = 0; s < 2; ++s) {
        QStringList children;
        for (int c = 0; c < node(s)->childCount(); ++c)
            children << node(s, c)->text(0);
        EXPECT_EQ(children, expected);
    }
    // A reload leaves no node selected.
    EXPECT_TRUE(treeView(*window)->selectedItems().isEmpty());

    // The two kinds of the older edition are matched by the commands but never shown.
    EXPECT_EQ(
        layouts::findDocumentKind(QStringLiteral("MEN-I/27/2 świad. klasa III"))->form->formClass,
        QStringLiteral("TFKlasa3"));
    // An empty label, like the one on the last child, matches no document kind.
    EXPECT_FALSE(layouts::findDocumentKind(QString()));
}

// Both students are named "Nowak Jan"; the expected "load PESEL1" and "load PESEL2" show that each
// node carries its own table, named from the PESEL field given to writeDocument.
TEST_F(StudentTreeTest, SelectionLoadsTheNodesOwnStudentAndDrawsOnlyDocuments) {
    // Two students with the same name: each node loads its own table.
    writeDocument(tmpPath(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")},
                   {QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("2")}});
    ASSERT_TRUE(window->bFunReloadStudentList());
    QAction* editDoc =
        treeViewPopupMenu(*window)->findChild<QAction*>(QStringLiteral("EdytujWybraneSwiadectwo2"));
    QAction* editStudent =
        treeViewPopupMenu(*window)->findChild<QAction*>(QStringLiteral("EdytujDaneUcznia2"));

    // student and child pick the node to click, load is the single expected window-service call,
    // render holds the expected preview calls, and documentItems says whether the document edit
    // action is enabled.
    struct Case {
        int student;
        int child;
        QString load;
        QStringList render;
        bool documentItems;
    };
    // Children 0, 8 and 9 are the first certificate, "wywiadówka" and the title page from the
    // label list above; each of them draws one preview. Rows with child -1, and the empty child
    // 15, expect a load but no preview and no document commands.
    const Case cases[] = {
        {0, -1, QStringLiteral("load PESEL1"), {}, false},
        {1, -1, QStringLiteral("load PESEL2"), {}, false},
        {1, 0, QStringLiteral("load PESEL2"), {QStringLiteral("preview 4 3")}, true},
        {0, 9, QStringLiteral("load PESEL1"), {QStringLiteral("preview 41 1")}, true},
        {0, 8, QStringLiteral("load PESEL1"), {QStringLiteral("preview 8 1")}, true},
        {1, 15, QStringLiteral("load PESEL2"), {}, false}, // the empty last child
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load.toStdString() + " child " + std::to_string(c.child));
        // Clearing both fakes before each click makes the expectations apply to that click alone.
        windows.calls.clear();
        render.calls.clear();
        click(node(c.student, c.child));
        EXPECT_EQ(windows.calls, QStringList{c.load});
        EXPECT_EQ(render.calls, c.render);
        // Student editing stays enabled on every node; only document nodes enable the document
        // edit action.
        EXPECT_TRUE(editStudent->isEnabled());
        EXPECT_EQ(editDoc->isEnabled(), c.documentItems);
    }
}

TEST_F(StudentTreeTest, TheKeyboardSelectsAsAClickDoesAndTheProgramDoesNot) {
    writeDocument(tmpPath(),
                  {{QStringLiteral("Adamek"), QStringLiteral("Jan"), QStringLiteral("1")},
                   {QStringLiteral("Bielecki"), QStringLiteral("Jan"), QStringLiteral("2")}});
    ASSERT_TRUE(window->bFunReloadStudentList());
    // A current item set from code moves the selection without loading a student.
    treeView(*window)->setCurrentItem(node(0)); // by the program: nothing is loaded
    EXPECT_TRUE(windows.calls.isEmpty());
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Key_Down moves from Adamek, the first root, to Bielecki, the second, and loads his table
    // PESEL2, just as a click would.
    QCoreApplication::sendEvent(treeView(*window), &down);
    EXPECT_EQ(windows.calls, QStringList{QStringLiteral("load PESEL2")});
}

TEST_F(StudentTreeTest, AFailedLoadLeavesNoNodeSelected) {
    writeDocument(tmpPath(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
    ASSERT_TRUE(window->bFunReloadStudentList());
    // The fake window service now reports the load as failed.
    windows.loadResult = false;
    click(node(0, 0));
    EXPECT_TRUE(render.calls.isEmpty());
    // The failed load leaves no student selected, so the edit command that follows warns as if
    // nothing had been chosen.
    EXPECT_TRUE(window->strFunGetTreeSelection(TFGlowna::TreeLevel::Student).isEmpty());
    // Edit and print now find nothing to act on.
    window->EdytujDaneUczniaToolButtonClick();
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Nie wybrano ucznia z listy"));
}

TEST_F(StudentTreeTest, StudentCommandsMarkTheDocumentModifiedAndNeedASelection) {
    // Each command is called through a member pointer with no node clicked. The test expects one
    // warning about the missing choice, and the modified flag set all the same.
    struct Case {
        void (TFGlowna::*command)();
        const char* name;
    };
    const Case cases[] = {
        {&TFGlowna::EdytujDaneUczniaToolButtonClick, "edit"},
        {&TFGlowna::UsunUczniaToolButtonClick, "delete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the flag and the messages for each case shows that each command sets the flag
        // and warns on its own.
        window->session().setModified(false);
        dialogs.messages.clear();
        (window.get()->*c.command)();
        EXPECT_TRUE(window->session().isModified());
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Nie wybrano ucznia z listy"));
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Brak wyboru"));
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
    }

    window->session().setModified(false);
    windows.calls.clear();
    // Adding needs no selection: the command clears the student in the window service, then asks
    // it to add.
    window->DodajUczniaToolButtonClick();
    EXPECT_TRUE(window->session().isModified());
    EXPECT_EQ(windows.calls, (QStringList{QStringLiteral("clear student"), QStringLiteral("add")}));
}

TEST_F(StudentTreeTest, DeleteAsksAndRemovesOnlyTheSelectedNodesStudent) {
    writeDocument(tmpPath(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")},
                   {QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("2")}});
    ASSERT_TRUE(window->bFunReloadStudentList());

    // Deleting acts on the clicked node; between the two "Nowak Jan" nodes, only the table tells
    // them apart.
    click(node(1));
    dialogs.answers.push_back(MsgResult::No);
    window->UsunUczniaToolButtonClick();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.last().text,
              QStringLiteral("Czy na pewno chcesz skasować dane ucznia: \nNowak Jan"));
    EXPECT_EQ(dialogs.messages.last().caption, QStringLiteral("Usuń"));
    EXPECT_EQ(dialogs.messages.last().buttons, MsgButtons::YesNoDefaultNo); // Enter keeps him
    EXPECT_EQ(treeView(*window)->topLevelItemCount(), 2);
    // Even after No, the tree is rebuilt, so the selection is gone and node(1) has to be clicked
    // again.
    EXPECT_TRUE(treeView(*window)->selectedItems().isEmpty()); // rebuilt all the same

    click(node(1));
    dialogs.answers.push_back(MsgResult::Yes);
    window->UsunUczniaToolButtonClick();
    ASSERT_EQ(treeView(*window)->topLevelItemCount(), 1);
    // The remaining node holds PESEL1, so Yes removed the second student's table and not the first
    // one under the same name.
    EXPECT_EQ(node(0)->data(0, kTableRole).toString(), QStringLiteral("PESEL1"));
}

TEST_F(StudentTreeTest, AMissingWorkingCopyEmptiesTheTreeAndAnUnreadableOneIsReportedWhy) {
    writeDocument(tmpPath(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
    ASSERT_TRUE(window->bFunReloadStudentList());
    // With the working copy gone, the reload fails without a message and empties the tree.
    QFile::remove(tmpPath());
    EXPECT_FALSE(window->bFunReloadStudentList());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(treeView(*window)->topLevelItemCount(), 0);

    // 4096 bytes of 'x' are not an SQLite file; the reload fails, and the message carries the
    // SQLite error name and a plain explanation.
    writeFile(tmpPath(), QByteArray(4096, 'x'));
    EXPECT_FALSE(window->bFunReloadStudentList());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Błąd podczas próby wczytania listy uczniów\n\nSQL exception: \n"
                             "SQLITE_NOTADB\nPlik nie jest bazą danych SQLite, więc nie jest "
                             "plikiem świadectw."));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Błąd"));
}

TEST_F(StudentTreeTest, ADocumentWithAThousandStudentsOpens) {
    QList<Student> students;
    // Surnames count down, from Nazwisko999 at i = 0 to Nazwisko000 at i = 999, with PESEL 10000 +
    // i. Sorting puts i = 999 first, so node 0 is "Nazwisko000 Imię" with table PESEL10999.
    for (int i = 0; i < 1000; ++i)
        students.append({QStringLiteral("Nazwisko%1").arg(999 - i, 3, 10, QLatin1Char('0')),
                         QStringLiteral("Imię"), QString::number(10000 + i)});
    // This document is opened from its own file through open(), not written as the working copy.
    const QString doc = env.path(QStringLiteral("duzy.sqmorv"));
    writeDocument(doc, students);
    open(doc);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_EQ(treeView(*window)->topLevelItemCount(), 1000);
    EXPECT_EQ(node(0)->text(0), QStringLiteral("Nazwisko000 Imię"));
    EXPECT_EQ(node(0)->data(0, kTableRole).toString(), QStringLiteral("PESEL10999"));
    // The last of the thousand students still gets all sixteen children.
    EXPECT_EQ(node(999)->childCount(), 16);
}

} // namespace
} // namespace morv::test
