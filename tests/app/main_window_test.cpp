// The main window's components, menus and commands on the selected document.
#include "main_window_fixture.h"
#include "main_window_widgets.h"

#include "app/manual.h"
#include "app/update/update_service.h"
#include "platform/file_ops.h"
#include "store/paths.h"
#include "store/settings_store.h"
#include "store/working_copy.h"
#include "support/http_test_server.h"

#include <QFile>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

namespace morv::test {
namespace {

using MainWindowCommandsTest = MainWindowTest;

// Looks up each named object anywhere under the window with findChild and compares the class name
// its meta-object reports; that name carries the namespace, so the tree widget must be listed as
// morv::StudentTreeWidget and not by its bare class name.
TEST_F(MainWindowCommandsTest, ComponentsOtherPartsUseAreThereByName) {
    struct Named {
        const char* name;
        const char* className;
    };
    // Each entry pairs an object name that other code finds the component by with the class that
    // name must resolve to; a renamed object or a swapped widget type fails here.
    const Named named[] = {
        {"ToolBar1", "QToolBar"},
        {"StatusBar", "QLabel"},
        {"TreeView", "morv::StudentTreeWidget"},
        {"TreeViewPopupMenu", "QMenu"},
        {"PageControl", "QTabWidget"},
        {"ScrollBox1", "QScrollArea"},
        {"ScrollBox2", "QScrollArea"},
        {"ScrollBox3", "QScrollArea"},
        {"Image1", "QLabel"},
        {"Image2", "QLabel"},
        {"Image3", "QLabel"},
        {"BackupTimer", "QTimer"},
        {"AktualizacjaTimer", "QTimer"},
        {"WykreskujPusteCheckBox", "QCheckBox"},
        {"PrintNoDotsCheckBox", "QCheckBox"},
        {"cbWordWrap", "QCheckBox"},
        {"NowyPlikToolButton", "QToolButton"},
        {"OtworzPlikToolButton", "QToolButton"},
        {"SaveButton", "QToolButton"},
        {"ToolButton11", "QToolButton"},
        {"DodajUczniaToolButton", "QToolButton"},
        {"EdytujDaneUczniaToolButton", "QToolButton"},
        {"UsunUczniaToolButton", "QToolButton"},
        {"EdytujSwiadectwoToolButton", "QToolButton"},
        {"DrukujToolButton", "QToolButton"},
        {"PomocToolButton", "QToolButton"},
        {"KontaktButton", "QToolButton"},
    };
    for (const Named& n : named) {
        QObject* o = window->findChild<QObject*>(QString::fromLatin1(n.name));
        // ASSERT stops at the first missing name, so className() below is never read through a
        // null pointer.
        ASSERT_NE(o, nullptr) << n.name;
        EXPECT_STREQ(o->metaObject()->className(), n.className) << n.name;
    }
    // 600000 ms is ten minutes; the backup timer must already be running on a freshly built
    // window, with no document opened.
    EXPECT_EQ(backupTimer(*window)->interval(), 600000);
    EXPECT_TRUE(backupTimer(*window)->isActive());
    // The update timer has a one-second interval but is not started when the window is built.
    EXPECT_EQ(aktualizacjaTimer(*window)->interval(), 1000);
    EXPECT_FALSE(aktualizacjaTimer(*window)->isActive());
    EXPECT_EQ(window->findChild<QToolButton*>(QStringLiteral("SaveButton"))->toolTip(),
              QStringLiteral("Zapisz"));
    // The three display options as a fresh window shows them: only the striking of empty fields is
    // on.
    EXPECT_TRUE(wykreskujPusteCheckBox(*window)->isChecked());
    EXPECT_FALSE(printNoDotsCheckBox(*window)->isChecked());
    EXPECT_FALSE(cbWordWrap(*window)->isChecked());
    // Tab indices are zero-based and their labels one-based: index 0 reads "Strona 1", index 2
    // reads "Strona 3".
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pageControl(*window)->tabText(i), QStringLiteral("Strona %1").arg(i + 1));
}

// Flattens each top-level menu into one string, "title: item | item", with separators as "-", so
// an item that is added, moved or renamed shows up in a single readable diff.
TEST_F(MainWindowCommandsTest, MenusShowTheirItemsInOrder) {
    QStringList shown;
    for (QAction* top : window->menuBar()->actions()) {
        QStringList items;
        // Each top-level action of the menu bar is read as carrying a submenu whose actions keep
        // their insertion order.
        for (QAction* a : top->menu()->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        shown << top->text() + QStringLiteral(": ") + items.join(QStringLiteral(" | "));
    }
    EXPECT_EQ(shown, (QStringList{
                         QStringLiteral("Plik: Nowy plik | Otwórz plik | Otwórz plik kopii "
                                        "zapasowej | Importuj | - | Zapisz | Zapisz jako | - | "
                                        "Szablon danych szkoły | - | Koniec"),
                         QStringLiteral("Uczniowie: Dodaj nowego ucznia | Edytuj dane wybranego "
                                        "ucznia | Usuń wybranego ucznia"),
                         QStringLiteral("Świadectwa: Edytuj wybrane świadectwo / dokument | "
                                        "Drukuj wybrane świadectwo"),
                         QStringLiteral("Ustawienia: Formatowanie podstawowe ( tylko zmienne ) | "
                                        "Formatowanie zaawansowane ( wszystkie obiekty ) | - | "
                                        "Eksportuj ustawienia kalibracji | Importuj ustawienia "
                                        "kalibracji"),
                         QStringLiteral("Pomoc: O programie | Sprawdź czy jest nowa wersja | - | "
                                        "Instrukcja obsługi | - | Wyślij wiadomość | - | Logi "
                                        "programu | - | Strona domowa programu"),
                     }));
    // A menu item reaches its command: "Dodaj nowego ucznia" opens the student-data dialog.
    window->findChild<QAction*>(QStringLiteral("Dodajnowegoucznia1"))->trigger();
    // FakeWindows records "add" when the student dialog is shown with editMode false, so this
    // proves the menu item reached the add command.
    EXPECT_TRUE(windows.calls.contains(QStringLiteral("add")));
}

// Every menu item and every tool button, fired as the user fires it, runs its own command:
// each is told apart by what it opens, asks, draws, writes or sends, with one student and one
// of the student's documents chosen and an open document file.
TEST_F(MainWindowCommandsTest, EveryMenuItemAndToolButtonRunsItsCommand) {
    // With the school-template setting at 0, editing a document asks no template question, so the
    // edit cases below record only the form, the load and the preview.
    ErrorStream es;
    ASSERT_TRUE(bFunSqlSettingWriteValue(es, kSettingCreateSchoolDataTemplate, 0));
    // The version check's request is recorded in server.requests even though no answer comes back.
    HttpTestServer server; // answers nothing: the check asks it and stays silent
    window->updateService().settings.server = server.url();
    // Counts versionCheckHandled signals so the test can wait for the check, which finishes after
    // the trigger call returns.
    int checksHandled = 0;
    QObject::connect(&window->updateService(), &UpdateService::versionCheckHandled,
                     [&] { ++checksHandled; });
    const QString document = env.path(QStringLiteral("klasa.sqmorv"));
    // The request path the version check must ask the server for.
    const QString versionPath = QStringLiteral("/kweron/morvaldin/program/2014/morv_wersja.bin");

    // Formats an opened URL exactly as the loop below records it, so expected and recorded entries
    // compare as equal strings.
    const auto url = [](const QUrl& u) { return QStringLiteral("url ") + u.toString(); };
    // What FakeWindows records when the chosen student PESEL1 is loaded, and what FakeRender
    // records for a preview of the first document under that student.
    const QString chosen = QStringLiteral("load PESEL1");
    const QString preview = QStringLiteral("preview 4 3");
    const QString endQuestion = QStringLiteral("ask Czy na pewno chcesz zakończyć pracę ?");
    const QString deleteQuestion =
        QStringLiteral("ask Czy na pewno chcesz skasować dane ucznia: \nNowak Jan");
    // One row per command: which object fires it, whether it is a tool button or a menu item,
    // everything it must leave behind, and an answer for the one question it may ask.
    struct Case {
        const char* objectName;
        bool button; // a tool button, else a menu item
        QStringList ran;
        // When set, this answer is queued for the command's message box; No declines, so only the
        // question itself is recorded.
        std::optional<MsgResult> answer = std::nullopt;
    };
    // Rows follow the menus and then the tool bar in display order, because the name lists built
    // from them are compared in order with what the window shows.
    const Case cases[] = {
        {"Nowyplik1", false, {"clear document"}},
        {"Otwrzplik1", false, {"file Wczytaj plik"}},
        {"Otwrzplikkopiizapasowej1", false, {"backups"}},
        {"Importuj1", false, {"file Import danych"}},
        {"Zapisz1", false, {"written"}},
        {"Zapiszjako1", false, {"file Zapisz"}},
        {"Szablondanychszkoy1", false, {"template"}},
        {"Koniec1", false, {endQuestion}, MsgResult::No},
        {"Dodajnowegoucznia1", false, {"clear student", "add"}},
        {"Edytujdanewybranegoucznia1", false, {"edit PESEL1"}},
        {"Usuwybranegoucznia1", false, {deleteQuestion}, MsgResult::No},
        {"Edytujwybraneswiadectwo1", false, {"form TFKlasa1a", chosen, preview}},
        {"Drukujwybraneswiadectwo1", false, {"print dialog", "print 4 3"}},
        {"Formatowaniewiadectwapodstawowe1",
         false,
         {"calibration 0 Formatowanie podstawowe", chosen, preview}},
        {"Ustawieniaczcionki1",
         false,
         {"calibration 1 Formatowanie zaawansowane", chosen, preview}},
        {"Eksportujustawieniakalibracji1", false, {"file Zapisz plik kalibracji"}},
        {"Importujustawieniakalibracji1", false, {"file Wczytaj plik kalibracji"}},
        {"Oprogramie1", false, {"about"}},
        {"Sprawdczyjestnowawersja1", false, {"server " + versionPath}},
        {"Instrukcjaobsugi1", false, {url(manualUrl())}},
        {"Wylijwiadomo1", false, {url(contactUrl())}},
        {"Logiprogramu1", false, {"logs"}},
        {"StronaDomowa1", false, {url(homeUrl())}},
        {"NowyPlikToolButton", true, {"clear document"}},
        {"OtworzPlikToolButton", true, {"file Wczytaj plik"}},
        {"SaveButton", true, {"written"}},
        {"ToolButton11", true, {"template"}},
        {"DodajUczniaToolButton", true, {"clear student", "add"}},
        {"EdytujDaneUczniaToolButton", true, {"edit PESEL1"}},
        {"UsunUczniaToolButton", true, {deleteQuestion}, MsgResult::No},
        {"EdytujSwiadectwoToolButton", true, {"form TFKlasa1a", chosen, preview}},
        {"DrukujToolButton", true, {"print dialog", "print 4 3"}},
        {"PomocToolButton", true, {url(manualUrl())}},
        {"KontaktButton", true, {url(contactUrl())}},
    };

    // The table names every item of the menus and every button of the tool bar.
    QStringList inTable[2];
    // The bool indexes the array: false (0) collects menu items, true (1) collects tool buttons.
    for (const Case& c : cases)
        inTable[c.button] << QString::fromLatin1(c.objectName);
    QStringList shown[2];
    // Separators are skipped, since they carry no command and have no row in the table.
    for (QAction* top : window->menuBar()->actions())
        for (QAction* a : top->menu()->actions())
            if (!a->isSeparator())
                shown[false] << a->objectName();
    // Only tool-bar widgets that are QToolButtons count; for other widgets and separators
    // qobject_cast gives null.
    for (QAction* a : toolBar1(*window)->actions())
        if (auto* b = qobject_cast<QToolButton*>(toolBar1(*window)->widgetForAction(a)))
            shown[true] << b->objectName();
    // Equal lists prove the table names every item and every button, in order, so no command can
    // go untested.
    EXPECT_EQ(shown[false], inTable[false]);
    EXPECT_EQ(shown[true], inTable[true]);

    // Each case rebuilds the same starting state, so one command's effects never leak into the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objectName);
        const QString name = QString::fromLatin1(c.objectName);
        // The working copy is rebuilt from scratch with one student, Nowak Jan, PESEL 1.
        removeDatabaseFiles(tmpPath());
        writeDocument(tmpPath(),
                      {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
        // Rebuilds the tree from the new working copy before a node is clicked.
        ASSERT_TRUE(window->bFunReloadStudentList());
        // The document holds "stary"; any other content afterwards means the command wrote it,
        // which is detected below.
        writeFile(document, "stary");
        // The session points at the document and is unmodified; the Zapisz rows still expect
        // "written", so saving does not depend on the modified flag.
        window->session().setPath(document);
        window->session().setModified(false);
        // node(0, 0) is the first document under the only student, so every document command has a
        // selection to act on.
        click(node(0, 0));
        // Every recorder is emptied so ran holds only what this one command does.
        windows.calls.clear();
        render.calls.clear();
        dialogs.messages.clear();
        dialogs.fileRequests.clear();
        openedUrls.clear();
        server.requests.clear();
        if (c.answer)
            dialogs.answers.push_back(*c.answer);
        // A file dialog, if one is opened, is answered with cancel: its title is recorded but
        // nothing is read or written. If none opens, the queued answer is dropped below.
        dialogs.fileAnswers.push_back(std::nullopt); // a file dialog is cancelled
        const int checksBefore = checksHandled;

        // click() and trigger() fire the command the way a user's click does, through the signal
        // rather than by calling the slot.
        if (c.button) {
            auto* button = toolBar1(*window)->findChild<QToolButton*>(name);
            ASSERT_NE(button, nullptr);
            button->click();
        } else {
            auto* action = window->menuBar()->findChild<QAction*>(name);
            ASSERT_NE(action, nullptr);
            action->trigger();
        }
        // Only the version check runs asynchronously; without this wait server.requests could
        // still be empty when it is read.
        if (name == QLatin1String("Sprawdczyjestnowawersja1")) {
            ASSERT_TRUE(waitUntil([&] { return checksHandled > checksBefore; }));
        }

        // The entries are concatenated source by source (window calls, then renders, messages,
        // file dialogs, URLs, server requests, write), not in the order they happened, so expected
        // lists are written in that same order.
        QStringList ran = windows.calls + render.calls;
        for (const ShownMessage& m : dialogs.messages)
            ran << QStringLiteral("ask ") + m.text;
        for (const FileDialogRequest& r : dialogs.fileRequests)
            ran << QStringLiteral("file ") + r.title;
        for (const QUrl& u : openedUrls)
            ran << url(u);
        for (const HttpRequestSeen& r : server.requests)
            ran << QStringLiteral("server ") + r.path;
        // Detects a save by the changed content of the document file rather than by any call.
        if (readFile(document) != "stary")
            ran << QStringLiteral("written");
        EXPECT_EQ(ran, c.ran);
        // Every queued answer was used up, so the command asked exactly as many questions as the
        // row expects.
        EXPECT_TRUE(dialogs.answers.empty());
        // The cancel answer may have gone unused; it is dropped so it does not answer a file
        // dialog in the next case.
        dialogs.fileAnswers.clear();
    }
}

// Printing needs a document node; a student node alone gets a "Brak wyboru" message.
TEST_F(MainWindowCommandsTest, PrintDrawsInPrintModeThenOpensThePrintDialog) {
    writeDocument(tmpPath(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
    ASSERT_TRUE(window->bFunReloadStudentList());

    click(node(0));
    window->DrukujToolButtonClick();
    EXPECT_EQ(dialogs.messages.last().text,
              QStringLiteral("Zaznacz świadectwo które chciesz wydrukować"));
    EXPECT_EQ(dialogs.messages.last().caption, QStringLiteral("Brak wyboru"));

    // node(0, 6) is the seventh document under the student; it is drawn as "print 6 3".
    click(node(0, 6));
    render.calls.clear();
    windows.calls.clear();
    // printMode is raised beforehand, and the check below shows the command leaves it lowered once
    // it is done.
    window->renderContext.printMode = true; // as a renderer sets it
    window->DrukujToolButtonClick();
    EXPECT_EQ(render.calls, QStringList{QStringLiteral("print 6 3")});
    EXPECT_EQ(windows.calls, QStringList{QStringLiteral("print dialog")});
    EXPECT_FALSE(window->renderContext.printMode);
    // Printing does not mark the document modified.
    EXPECT_FALSE(window->session().isModified());

    // A drawing that failed opens no print dialog.
    render.result = false;
    windows.calls.clear();
    window->DrukujToolButtonClick();
    EXPECT_TRUE(windows.calls.isEmpty());
}

// Both students are labelled "Nowak Jan", so finding the node again by its text would land on the
// first one; PESEL2 proves the command finds it by its table.
TEST_F(MainWindowCommandsTest, EditingADocumentOffersTheTemplateThenReselectsTheSameNode) {
    // Two students of one name: the node of the second must come back, not the first.
    writeDocument(tmpPath(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")},
                   {QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("2")}});
    ASSERT_TRUE(window->bFunReloadStudentList());
    ErrorStream es;
    // With the template setting at 1 the command asks about the template first; the queued Yes
    // opens the template window before the form.
    ASSERT_TRUE(bFunSqlSettingWriteValue(es, kSettingCreateSchoolDataTemplate, 1));
    // The form's OK saves the student, which rebuilds the tree without a selection.
    windows.onDocumentForm = [&] { window->bFunReloadStudentList(); };

    // node(1, 2) is the third document under the second student.
    click(node(1, 2));
    windows.calls.clear();
    render.calls.clear();
    dialogs.answers.push_back(MsgResult::Yes);
    window->EdytujSwiadectwoToolButtonClick();
    EXPECT_EQ(dialogs.messages.last().text,
              QStringLiteral("Szablon danych szkoły nie został jeszcze utworzony.\nCzy chcesz "
                             "utworzyć szablon teraz ?"));
    EXPECT_EQ(dialogs.messages.last().caption, QStringLiteral("Szablon"));
    // The load comes after the form, because the form's reload (onDocumentForm) cleared the choice
    // that the command then restores.
    EXPECT_EQ(windows.calls,
              (QStringList{QStringLiteral("template"), QStringLiteral("form TFKlasa2a"),
                           QStringLiteral("load PESEL2")}));
    EXPECT_EQ(render.calls, QStringList{QStringLiteral("preview 4 3")});
    EXPECT_EQ(window->selectedTable(), QStringLiteral("PESEL2"));
    // The document-level selection text is the label of the restored document node.
    EXPECT_EQ(window->strFunGetTreeSelection(TFGlowna::TreeLevel::Document),
              QStringLiteral("MEN-I/27a/2 świad. klasa II"));
    // Editing a document leaves the session marked modified.
    EXPECT_TRUE(window->session().isModified());

    // Without the template question, and without a document selected.
    ASSERT_TRUE(bFunSqlSettingWriteValue(es, kSettingCreateSchoolDataTemplate, 0));
    // Only the student node is chosen, so the command reports that no document was chosen.
    click(node(0));
    window->session().setModified(false);
    dialogs.messages.clear();
    window->EdytujSwiadectwoToolButtonClick();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Nie wybrano świadectwa z listy"));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Brak wyboru"));
    // The modified flag was cleared at the start of this step and is set again, so it is raised
    // before the missing choice is found.
    EXPECT_TRUE(window->session().isModified());

    // A settings file that cannot be read stops the command before anything else.
    QFile::remove(env.userDir() + QStringLiteral("/ustawienia.sqset"));
    window->session().setModified(false);
    window->EdytujSwiadectwoToolButtonClick();
    EXPECT_EQ(dialogs.messages.last().text,
              QStringLiteral("Błąd uzyskania zmiennej z pliku ustawień"));
    EXPECT_EQ(dialogs.messages.last().caption, QStringLiteral("Błąd"));
    EXPECT_FALSE(window->session().isModified());
}

// node(0, 9) is the tenth document under the student, previewed as "preview 41 1".
TEST_F(MainWindowCommandsTest, EveryChangeOfADisplayOptionIsStoredAndRedrawsTheDocument) {
    writeDocument(tmpPath(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
    ASSERT_TRUE(window->bFunReloadStudentList());
    click(node(0, 9));
    render.calls.clear();
    ErrorStream es;
    struct Case {
        QCheckBox* box;
        // key refers to a shared setting-name constant that outlives the loop.
        const QString& key;
    };
    const Case cases[] = {
        {wykreskujPusteCheckBox(*window), kSettingStrikeEmptyFields},
        {printNoDotsCheckBox(*window), kSettingPrintWithoutDots},
        {cbWordWrap(*window), kSettingClipText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // Two clicks, then two states set by the program (the calibration preview sets
        // "Wyłącz kropki" itself): each change is stored and redraws the chosen document.
        for (int round = 0; round < 4; ++round) {
            if (round < 2)
                c.box->click();
            else
                c.box->setChecked(!c.box->isChecked());
            int stored = -1;
            ASSERT_TRUE(bFunSqlGetSettingsValue(es, c.key, stored));
            EXPECT_EQ(stored, c.box->isChecked() ? 1 : 0);
            EXPECT_EQ(render.calls, QStringList{QStringLiteral("preview 41 1")});
            render.calls.clear();
        }
        // Setting the state the box already has runs nothing.
        ASSERT_TRUE(bFunSqlSettingWriteValue(es, c.key, 7));
        // Qt emits no toggled signal when setChecked leaves the state unchanged, so nothing is
        // stored or drawn.
        c.box->setChecked(c.box->isChecked());
        int stored = -1;
        ASSERT_TRUE(bFunSqlGetSettingsValue(es, c.key, stored));
        EXPECT_EQ(stored, 7);
        EXPECT_TRUE(render.calls.isEmpty());
    }
}

// The editor opens from both items; when it closes, the student and the document chosen before
// are chosen again (the student's own values loaded, the document previewed), or, with none
// chosen, the forms are emptied of the editor's samples.
TEST_F(MainWindowCommandsTest, CalibrationKeepsTheChoiceMadeBeforeTheEditorOpened) {
    writeDocument(tmpPath(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")},
                   {QStringLiteral("Zych"), QStringLiteral("Ola"), QStringLiteral("2")}});
    ASSERT_TRUE(window->bFunReloadStudentList());
    // Records the editor call, notes whether formatting mode is on while the editor is open, then
    // reloads the tree as the editor's close does, which leaves nothing chosen.
    struct Recording : FakeWindows {
        TFGlowna* w = nullptr;
        bool formattingSeen = false;
        void showCalibrationEditor(bool all, const QString& caption) override {
            FakeWindows::showCalibrationEditor(all, caption);
            formattingSeen = w->renderContext.formatting;
            // The editor's close button rebuilds the tree, which chooses nothing.
            w->bFunReloadStudentList();
        }
    } recording;
    recording.w = window.get();
    // From here calls are read from recording rather than windows.
    window->setShellWindows(&recording);

    const QString basic = QStringLiteral("calibration 0 Formatowanie podstawowe");
    const QString advanced = QStringLiteral("calibration 1 Formatowanie zaawansowane");
    // Each row gives the menu item, the student and child indexes to choose (-1 for none or for
    // the student node), the expected window calls and the expected renders.
    const struct {
        const char* item;
        int student; // -1: nothing chosen
        int child;   // -1: the student's own node
        QStringList calls;
        QStringList drawn;
    } cases[] = {
        {"Formatowaniewiadectwapodstawowe1", 1, 8, {basic, "load PESEL2"}, {"preview 8 1"}},
        {"Ustawieniaczcionki1", 0, 2, {advanced, "load PESEL1"}, {"preview 4 3"}},
        {"Ustawieniaczcionki1", 1, -1, {advanced, "load PESEL2"}, {}},
        {"Formatowaniewiadectwapodstawowe1", -1, -1, {basic, "clear document"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        SCOPED_TRACE(c.student);
        // Both the selection and the current item are cleared, so no earlier row's choice carries
        // into this one.
        treeView(*window)->clearSelection();
        treeView(*window)->setCurrentItem(nullptr);
        QString label;
        if (c.student >= 0) {
            click(node(c.student, c.child));
            label = node(c.student, c.child)->text(0);
        }
        recording.calls.clear();
        recording.formattingSeen = false;
        render.calls.clear();
        window->menuBar()->findChild<QAction*>(QString::fromLatin1(c.item))->trigger();

        EXPECT_EQ(recording.calls, c.calls);
        EXPECT_EQ(render.calls, c.drawn);
        EXPECT_TRUE(recording.formattingSeen);
        // Formatting mode is on while the editor is open and off once it has closed.
        EXPECT_FALSE(window->renderContext.formatting);
        const QList<QTreeWidgetItem*> selected = treeView(*window)->selectedItems();
        if (c.student < 0) {
            EXPECT_TRUE(selected.isEmpty());
            continue;
        }
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected[0]->text(0), label);
        // Student index 0 maps to table PESEL1 and index 1 to PESEL2.
        EXPECT_EQ(window->selectedTable(), QStringLiteral("PESEL%1").arg(c.student + 1));
    }

    // A student who cannot be loaded again is not shown as chosen, and no form keeps the
    // samples.
    click(node(0, 2));
    recording.calls.clear();
    // With loadResult false the reload fails: the forms are emptied and nothing is shown as
    // chosen.
    recording.loadResult = false;
    window->menuBar()->findChild<QAction*>(QStringLiteral("Ustawieniaczcionki1"))->trigger();
    EXPECT_EQ(recording.calls, (QStringList{advanced, "load PESEL1", "clear document"}));
    EXPECT_TRUE(treeView(*window)->selectedItems().isEmpty());
}

TEST_F(MainWindowCommandsTest, HelpOpensTheManualAndTheWebPages) {
    window->findChild<QToolButton*>(QStringLiteral("PomocToolButton"))->click();
    window->KontaktButtonClick();
    window->StronaDomowa1Click();
    ASSERT_EQ(openedUrls.size(), 3);
    // The manual is opened as a local file from the program directory.
    EXPECT_EQ(openedUrls[0],
              QUrl::fromLocalFile(env.programDir() + QStringLiteral("/") + kManualFileName));
    // The contact page is checked by scheme, host, then path and query, so the test site's address
    // can vary while the page path stays fixed.
    const QUrl site(QStringLiteral(MORV_TEST_SITE_URL));
    EXPECT_EQ(openedUrls[1].scheme(), site.scheme());
    EXPECT_EQ(openedUrls[1].host(), site.host());
    EXPECT_EQ(openedUrls[1].toString(QUrl::RemoveScheme | QUrl::RemoveAuthority),
              QStringLiteral("/?strona=/kontakt/kontakt.php"));
    EXPECT_EQ(openedUrls[2], QUrl(QStringLiteral(MORV_TEST_HOME_URL)));
    // A topic given to manualUrl ends up as the URL fragment.
    EXPECT_EQ(manualUrl(QStringLiteral("drukowanie")).fragment(), QStringLiteral("drukowanie"));
}

// When nothing on the system opens the manual or a page, the user hears so, with the file or
// the address to open some other way.
TEST_F(MainWindowCommandsTest, ALinkNothingCouldOpenIsNamed) {
    // A false result means nothing on the system opened the link.
    window->openUrl = [this](const QUrl& url) {
        openedUrls << url;
        return false;
    };
    const QString manual = env.programDir() + QStringLiteral("/") + kManualFileName;
    // With the manual file present, the message blames a missing program rather than a missing
    // file.
    writeFile(manual, "<html></html>");
    const QString noProgram = QStringLiteral("\n\nW systemie nie ma programu, który otwiera ten "
                                             "plik, lub nie udało się go uruchomić.");
    const QString noBrowser = QStringLiteral("\n\nW systemie nie ma przeglądarki internetowej "
                                             "lub nie udało się jej uruchomić. Wpisz ten adres w "
                                             "przeglądarce.");
    const QString page = QStringLiteral("Nie można otworzyć strony:\n");
    const struct {
        const char* objectName;
        bool button;
        QString text;
    } cases[] = {
        {"Instrukcjaobsugi1", false,
         QStringLiteral("Nie można otworzyć pliku:\n") + manual + noProgram},
        {"PomocToolButton", true,
         QStringLiteral("Nie można otworzyć pliku:\n") + manual + noProgram},
        {"Wylijwiadomo1", false, page + contactUrl().toString() + noBrowser},
        {"KontaktButton", true, page + contactUrl().toString() + noBrowser},
        {"StronaDomowa1", false, page + homeUrl().toString() + noBrowser},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.objectName);
        dialogs.messages.clear();
        openedUrls.clear();
        const QString name = QString::fromLatin1(c.objectName);
        if (c.button)
            toolBar1(*window)->findChild<QToolButton*>(name)->click();
        else
            window->menuBar()->findChild<QAction*>(name)->trigger();
        // Each command tries to open its link once, then reports the failure once.
        EXPECT_EQ(openedUrls.size(), 1);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, c.text);
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Uwaga"));
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
    }

    // A manual that is not there is named as missing.
    dialogs.messages.clear();
    QFile::remove(manual);
    // With both copies gone, manualUrl names a file that does not exist, which gets the "Plik nie
    // istnieje." text instead of the no-program text.
    QFile::remove(manualUrl().toLocalFile()); // the per-user copy that stands in
    const QString missing = manualUrl().toLocalFile();
    ASSERT_FALSE(fileops::fileExists(missing));
    window->menuBar()->findChild<QAction*>(QStringLiteral("Instrukcjaobsugi1"))->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Nie można otworzyć pliku:\n") + missing +
                                            QStringLiteral("\n\nPlik nie istnieje."));

    // A page that opened says nothing.
    window->openUrl = [](const QUrl&) { return true; };
    dialogs.messages.clear();
    window->menuBar()->findChild<QAction*>(QStringLiteral("StronaDomowa1"))->trigger();
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(MainWindowCommandsTest, TheWheelScrollsAllThreePages) {
    window->resize(800, 600);
    window->show();
    QCoreApplication::processEvents();
    // Images taller than the view give every scroll area a vertical range to move through.
    for (QLabel* image : {image1(*window), image2(*window), image3(*window)})
        image->resize(800, 3000);
    // Each page is shown once, as the user does when switching tabs, so each has its range.
    for (int tab = 2; tab >= 0; --tab) {
        pageControl(*window)->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }
    for (QScrollArea* box : {scrollBox1(*window), scrollBox2(*window), scrollBox3(*window)}) {
        box->verticalScrollBar()->setValue(500);
        ASSERT_EQ(box->verticalScrollBar()->value(), 500);
    }

    const QPointF pos(10, 10);
    // One notch up (angleDelta 120) is sent to the top-level window at a point near its corner,
    // not to any scroll area, so the window itself must pass it on.
    QWheelEvent away(pos, pos, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window->windowHandle(), &away);
    // All three pages, hidden ones included, move up by 120, from 500 to 380.
    for (QScrollArea* box : {scrollBox1(*window), scrollBox2(*window), scrollBox3(*window)})
        EXPECT_EQ(box->verticalScrollBar()->value(), 380);
}

} // namespace
} // namespace morv::test
