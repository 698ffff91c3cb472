// The main window with the program's real windows: the student-data dialog, the data forms and
// the student save and load behind them.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/student_io.h"
#include "app/student_tree_widget.h"
#include "forms/document_form.h"
#include "forms/form_registry.h"
#include "forms/student_dialog.h"
#include "main_window_fixture.h"
#include "main_window_widgets.h"
#include "platform/file_ops.h"
#include "platform/idle_steps.h"
#include "store/installed_files.h"
#include "store/sqlite_db.h"
#include "student_steps.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace morv::test {
namespace {

class ProgramWindowsTest : public ::testing::Test {
protected:
    ProgramWindowsTest() {
        ErrorStream es;
        EXPECT_TRUE(bFunCheckDirFiles(es)) << es.text().toStdString();
        windows = std::make_unique<ProgramWindows>();
    }
    ~ProgramWindowsTest() override { main().bCloseNoAsk = true; }

    TFGlowna& main() { return windows->FGlowna(); }
    forms::DocumentForm& studentForm() { return windows->forms().studentForm(); }
    QTreeWidgetItem* node(int student, int child = -1) {
        QTreeWidgetItem* root = treeView(main())->topLevelItem(student);
        return child < 0 ? root : root->child(child);
    }
    void click(QTreeWidgetItem* item) {
        treeView(main())->setCurrentItem(item);
        main().TreeViewClick();
    }

    TempEnv env{true};
    ScriptedDialogs dialogs;
    std::unique_ptr<ProgramWindows> windows;
};

TEST_F(ProgramWindowsTest, AStudentIsAddedEditedThroughADocumentAndClearedByNew) {
    dialogs.modalHandlers.push_back([](QDialog& d) {
        EXPECT_FALSE(dynamic_cast<forms::TFDaneUcznia&>(d).bEditMode);
        return newStudent(QStringLiteral("kowalski"), QStringLiteral("jan"),
                          QStringLiteral("mężczyzna"), QStringLiteral("90010112345"))(d);
    });
    main().DodajUczniaToolButtonClick();
    ASSERT_EQ(treeView(main())->topLevelItemCount(), 1);
    EXPECT_EQ(node(0)->text(0), QStringLiteral("Kowalski Jan"));
    EXPECT_TRUE(main().session().isModified());
    // Forms that print "promocj" before this field start a new student with its ending.
    for (forms::FormId id : {forms::FormId::Klasa3, forms::FormId::Klasa1a, forms::FormId::Klasa2a,
                             forms::FormId::Klasa3a}) {
        const forms::DocumentForm& form = windows->forms().form(id);
        if (form.hasControl(u"ZMIENNA_PromocjiE_STR1_DATA_EDIT")) {
            EXPECT_EQ(form.text(u"ZMIENNA_PromocjiE_STR1_DATA_EDIT"), QStringLiteral("ę"));
        }
    }

    // A document's OK saves the student and the same document is selected again.
    click(node(0, 1));
    dialogs.answers.push_back(MsgResult::No); // no school-data template now
    dialogs.modalHandlers.push_back([](QDialog& d) {
        auto& form = dynamic_cast<forms::DocumentForm&>(d);
        EXPECT_EQ(form.objectName(), QStringLiteral("FKlasa1awyr"));
        form.OKButtonClick();
        return form.result();
    });
    main().EdytujSwiadectwoToolButtonClick();
    EXPECT_EQ(main().strFunGetTreeSelection(TFGlowna::TreeLevel::Document),
              QStringLiteral("MEN-I/27a-w/2 świad. klasa I wyr."));
    EXPECT_EQ(main().selectedTable(), QStringLiteral("PESEL90010112345"));
    EXPECT_EQ(studentForm().text(u"Nazwisko_DATA_EDIT"), QStringLiteral("Kowalski"));

    // New, discarding the changes: every form is cleared, the tree emptied.
    dialogs.answers.push_back(MsgResult::No);
    main().NowyPlikToolButtonClick();
    EXPECT_EQ(treeView(main())->topLevelItemCount(), 0);
    EXPECT_TRUE(studentForm().text(u"Nazwisko_DATA_EDIT").isEmpty());
    EXPECT_TRUE(studentForm().text(u"NrPesel_DATA_EDIT").isEmpty());
    EXPECT_FALSE(fileops::pathExists(env.userDir() + QStringLiteral("/data_tmp.tmp")));
    EXPECT_EQ(dialogs.messages.size(), 2);
}

// Each save brings only the saved student's entry up to date; the tree must still be exactly
// what a full read of the file gives, with equal names in the file's order.
TEST_F(ProgramWindowsTest, AfterEachSaveTheTreeIsWhatAFullReadOfTheFileShows) {
    const QString tmp = env.userDir() + QStringLiteral("/data_tmp.tmp");
    const QString nowak = QStringLiteral("Nowak");
    writeDocument(tmp, {{nowak, QStringLiteral("Anna"), QStringLiteral("1001")},
                        {nowak, QStringLiteral("Anna"), QStringLiteral("1002")},
                        {QStringLiteral("Zych"), QStringLiteral("Ola"), QStringLiteral("1003")}});
    ASSERT_TRUE(main().bFunReloadStudentList());
    const auto shown = [this] {
        QStringList out;
        for (int i = 0; i < treeView(main())->topLevelItemCount(); ++i)
            out << node(i)->text(0) + u'|' + node(i)->data(0, kTableRole).toString();
        return out;
    };
    // Every node, the documents under each student too.
    const auto everyNode = [this] {
        QStringList out;
        for (int i = 0; i < treeView(main())->topLevelItemCount(); ++i) {
            out << node(i)->text(0);
            for (int c = 0; c < node(i)->childCount(); ++c)
                out << u' ' + node(i, c)->text(0);
        }
        return out;
    };
    const auto expectFullRead = [&](const QStringList& expected) {
        EXPECT_EQ(shown(), expected);
        const QStringList nodes = everyNode();
        EXPECT_TRUE(treeView(main())->selectedItems().isEmpty());
        ASSERT_TRUE(main().bFunReloadStudentList());
        EXPECT_EQ(shown(), expected);
        EXPECT_EQ(everyNode(), nodes);
    };
    const auto okOnFirstDocument = [&](int student) {
        click(node(student, 0));
        windows->forms().form(forms::FormId::Klasa1a).OKButtonClick();
    };

    // The re-created table is the file's newest: it now follows its namesake. The other
    // students' nodes stay as they were, an opened one open.
    QTreeWidgetItem* zych = node(2);
    treeView(main())->expandItem(zych);
    okOnFirstDocument(0);
    EXPECT_EQ(node(2), zych);
    EXPECT_TRUE(zych->isExpanded());
    expectFullRead({"Nowak Anna|PESEL1002", "Nowak Anna|PESEL1001", "Zych Ola|PESEL1003"});

    // A new name under the same PESEL, whose Polish first letter sorts as its plain capital:
    // the student moves between the others.
    click(node(0));
    dialogs.modalHandlers.push_back(
        answerStudentDialog({{QStringLiteral("Nazwisko_DATA_EDIT"), QStringLiteral("Łada")},
                             {QStringLiteral("Plec_DATA_COMBOBOX"), QStringLiteral("kobieta")}}));
    main().EdytujDaneUczniaToolButtonClick();
    expectFullRead({"Łada Anna|PESEL1002", "Nowak Anna|PESEL1001", "Zych Ola|PESEL1003"});
    click(node(0));
    dialogs.modalHandlers.push_back(
        answerStudentDialog({{QStringLiteral("Nazwisko_DATA_EDIT"), QStringLiteral("Nowak")},
                             {QStringLiteral("Plec_DATA_COMBOBOX"), QStringLiteral("kobieta")}}));
    main().EdytujDaneUczniaToolButtonClick();
    expectFullRead({"Nowak Anna|PESEL1001", "Nowak Anna|PESEL1002", "Zych Ola|PESEL1003"});

    // A new PESEL and name: the old table's entry is gone.
    click(node(2));
    dialogs.modalHandlers.push_back(
        answerStudentDialog({{QStringLiteral("Nazwisko_DATA_EDIT"), QStringLiteral("Adamska")},
                             {QStringLiteral("Plec_DATA_COMBOBOX"), QStringLiteral("kobieta")},
                             {QStringLiteral("NrPesel_DATA_EDIT"), QStringLiteral("1004")}}));
    main().EdytujDaneUczniaToolButtonClick();
    expectFullRead({"Adamska Ola|PESEL1004", "Nowak Anna|PESEL1001", "Nowak Anna|PESEL1002"});

    // A table this save did not write (the file changed behind the list): the whole list is
    // read again.
    writeDocument(tmp, {{QStringLiteral("Bąk"), QStringLiteral("Ewa"), QStringLiteral("1005")}});
    okOnFirstDocument(0);
    expectFullRead({"Adamska Ola|PESEL1004", "Bąk Ewa|PESEL1005", "Nowak Anna|PESEL1001",
                    "Nowak Anna|PESEL1002"});
    for (const ShownMessage& m : dialogs.messages)
        ADD_FAILURE() << m.text.toStdString();
}

// What the user waits for at start-up is the main window: the data forms are created after its
// first paint, while the program waits for the user, and all of them exist soon after.
TEST_F(ProgramWindowsTest, TheMainWindowIsPaintedBeforeTheFormsAreCreated) {
    class FirstPaint final : public QObject {
    public:
        FirstPaint(QWidget* window, const forms::FormRegistry& forms)
            : m_window(window), m_forms(forms) {}
        qsizetype formsAtFirstPaint = -1;

    protected:
        bool eventFilter(QObject* receiver, QEvent* event) override {
            if (event->type() == QEvent::Paint && formsAtFirstPaint < 0 &&
                receiver->isWidgetType() && static_cast<QWidget*>(receiver)->window() == m_window)
                formsAtFirstPaint = m_forms.creationOrder().size();
            return false;
        }

    private:
        QWidget* m_window;
        const forms::FormRegistry& m_forms;
    } paint(&main(), windows->forms());
    QCoreApplication::instance()->installEventFilter(&paint);
    EXPECT_TRUE(windows->forms().creationOrder().isEmpty());
    main().resize(1366, 768);
    main().show();
    QElapsedTimer clock;
    clock.start();
    while (windows->forms().creationOrder().size() < forms::kFormCount && clock.elapsed() < 30000)
        QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&paint);
    EXPECT_EQ(paint.formsAtFirstPaint, 0);
    EXPECT_EQ(windows->forms().creationOrder().size(), forms::kFormCount);
    main().hide();
}

// After an open the working copy's connection is opened on a thread of its own, and a student
// is read through it once it is open. While the open is under way (here another program holds
// the file locked) the queue of work for the idle rounds runs empty: nothing takes a step every
// round to ask whether the open has ended. The end of the open is told on the window's thread.
TEST_F(ProgramWindowsTest, TheReadAheadWaitsForTheConnectionWithoutAStepEveryRound) {
    const QString document = env.path(QStringLiteral("szkola.sqmorv"));
    const QString tmp = env.userDir() + QStringLiteral("/data_tmp.tmp");
    writeDocument(document,
                  {{QStringLiteral("Nowak"), QStringLiteral("Anna"), QStringLiteral("1001")}});
    dialogs.fileAnswers.push_back(document);
    main().findChild<QAction*>(QStringLiteral("Otwrzplik1"))->trigger();
    ASSERT_EQ(main().session().path(), document);
    IdleSteps& idle = windows->forms().idleSteps();
    QElapsedTimer clock;
    clock.start();
    while ((!idle.idle() || windows->studentIo().openingWorkingCopy()) && clock.elapsed() < 30000)
        QCoreApplication::processEvents();

    // The working copy replaced, as an open replaces it, and locked by another program before
    // the open announces its path.
    ASSERT_TRUE(QFile::remove(tmp));
    ASSERT_TRUE(QFile::copy(document, tmp));
    sql::Db other(tmp, sql::Db::Mode::ReadWrite);
    other.execDML(QStringLiteral("BEGIN EXCLUSIVE"));
    main().session().setPath(document);
    int rounds = 0;
    for (; rounds < 100; ++rounds)
        QCoreApplication::processEvents();
    EXPECT_TRUE(windows->studentIo().openingWorkingCopy());
    EXPECT_TRUE(idle.idle());

    std::optional<std::thread::id> toldOn;
    windows->studentIo().openWorkingCopy([&] { toldOn = std::this_thread::get_id(); });
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(toldOn);
    other.execDML(QStringLiteral("COMMIT"));
    clock.restart();
    while (!toldOn && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(toldOn, std::this_thread::get_id());
}

} // namespace
} // namespace morv::test
