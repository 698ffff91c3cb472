#pragma once
// A main window over a temporary data root, with scripted dialogs and recording stand-ins for
// the other windows and the renderer (the main window never runs a command without them).
#include "app/document_check.h"
#include "app/leftover_check.h"
#include "app/main_window.h"
#include "app/student_tree_widget.h"
#include "app/wait_window.h"
#include "main_window_widgets.h"
#include "platform/cp1250.h"
#include "store/document_store.h"
#include "store/installed_files.h"
#include "store/paths.h"
#include "store/record_table.h"
#include "store/sqlite_db.h"
#include "support/scripted_dialogs.h"
#include "support/temp_env.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace morv::test {

struct FakeWindows : ShellWindows {
    QStringList calls; // every call, in order ("load PESEL1", "form TFKlasa1a" …)
    bool loadResult = true;
    std::optional<QString> backupChoice;
    std::function<void()> onDocumentForm; // runs while a document form is "open"

    void clearFormsForNewDocument() override { calls << QStringLiteral("clear document"); }
    void clearFormsForNewStudent() override { calls << QStringLiteral("clear student"); }
    bool loadStudent(const QString& table) override {
        calls << QStringLiteral("load ") + table;
        return loadResult;
    }
    QWidget* documentForm(const QString&) override { return nullptr; }
    void showDocumentForm(const QString& formClass) override {
        calls << QStringLiteral("form ") + formClass;
        if (onDocumentForm)
            onDocumentForm();
    }
    void showStudentDialog(bool editMode, const QString& table) override {
        calls << (editMode ? QStringLiteral("edit ") + table : QStringLiteral("add"));
    }
    void showSchoolTemplate() override { calls << QStringLiteral("template"); }
    void showAbout() override { calls << QStringLiteral("about"); }
    void showLogs() override { calls << QStringLiteral("logs"); }
    void showPrintDialog() override { calls << QStringLiteral("print dialog"); }
    void showCalibrationEditor(bool all, const QString& caption) override {
        calls << QStringLiteral("calibration %1 ").arg(all) + caption;
    }
    std::optional<QString> showBackupChooser() override {
        calls << QStringLiteral("backups");
        return backupChoice;
    }
    ImportProgress* showImportProgress() override {
        calls << QStringLiteral("import shown");
        return nullptr;
    }
    void hideImportProgress() override { calls << QStringLiteral("import hidden"); }
    TFWait& waitWindow() override { return wait; }
    TFWait wait; // the program's own wait window
};

struct FakeRender : RenderService {
    QStringList calls; // "preview 4 3", "print 41 1"
    bool result = true;
    void vFunGraphicCreatePages(ErrorStream&) override {}
    bool vFunRenderDocument(QWidget*, RenderMode mode, int type, int pages) override {
        calls << QStringLiteral("%1 %2 %3")
                     .arg(mode == RenderMode::Preview ? QStringLiteral("preview")
                                                      : QStringLiteral("print"))
                     .arg(type)
                     .arg(pages);
        return result;
    }
};

struct Student {
    QString surname;
    QString firstName;
    QString pesel;
};

// Writes a document file with one table per student, in the given order (as the document store
// writes them, in one transaction).
inline void writeDocument(const QString& path, const QList<Student>& students) {
    sql::Db db(path);
    sql::Transaction tx(db);
    for (const Student& s : students) {
        const QString name = QStringLiteral("PESEL") + s.pesel;
        createRecordTable(db, name);
        const QString table = sql::quoteIdentifier(name);
        sql::Stmt insert = db.prepare(QStringLiteral("INSERT INTO ") + table +
                                      QStringLiteral(" VALUES ('DANE UCZNIA', ?1, ?2)"));
        insert.bind(1, QStringLiteral("Imie_DATA_EDIT")).bind(2, s.firstName).execDML();
        insert.bind(1, QStringLiteral("Nazwisko_DATA_EDIT")).bind(2, s.surname).execDML();
        insert.bind(1, QStringLiteral("NrPesel_DATA_EDIT")).bind(2, s.pesel).execDML();
    }
    tx.commit();
}

// An old export of one student, Lis Ewa (PESEL 2222).
inline void writeOneStudentExport(const QString& path) {
    writeFile(path, cp1250::encode(QStringLiteral("<DANE SWIADECTW DLA: Lis Ewa>\n"
                                                  "<DANE UCZNIA MORVALDIN>\n"
                                                  "<Nazwisko_DATA_EDIT>Lis\n"
                                                  "<Imie_DATA_EDIT>Ewa\n"
                                                  "<NrPesel_DATA_EDIT>2222\n"
                                                  "</DANE UCZNIA MORVALDIN>\n"
                                                  "</KONIEC DANYCH SWIADECTW>\n")));
}

// A class whose first student, PESEL1111, fills enough pages that a copy of it takes several
// writes, so a copy can be stopped midway.
inline void writeClassOfManyPages(const QString& path, const QList<Student>& students) {
    writeDocument(path, students);
    sql::Db db(path, sql::Db::Mode::ReadWrite);
    sql::Transaction tx(db);
    sql::Stmt insert =
        db.prepare(QStringLiteral("INSERT INTO PESEL1111 VALUES ('KLASA I', ?1, ?2)"));
    for (int i = 0; i < 400; ++i)
        insert.bind(1, QStringLiteral("Pole%1_DATA_EDIT").arg(i))
            .bind(2, QString(300, QChar(u'ż')))
            .execDML();
    tx.commit();
}

// Waits for the check of a leftover's backup that start-up runs on a thread of its own, and
// lets its verdict reach the window.
inline void waitForLeftoverCheck(TFGlowna& window) {
    for (LeftoverCheck* check : window.findChildren<LeftoverCheck*>())
        check->wait();
    QCoreApplication::processEvents();
}

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() {
        ErrorStream es;
        EXPECT_TRUE(bFunCheckDirFiles(es)) << es.text().toStdString();
        window = std::make_unique<TFGlowna>();
        window->setShellWindows(&windows);
        window->setRenderService(&render);
        window->openUrl = [this](const QUrl& url) {
            openedUrls << url;
            return true;
        };
    }
    ~MainWindowTest() override {
        // Closing at the end of a test asks nothing.
        window->bCloseNoAsk = true;
    }

    QString tmpPath() const { return env.userDir() + QStringLiteral("/data_tmp.tmp"); }
    QStringList rootLabels() const {
        QStringList out;
        for (int i = 0; i < treeView(*window)->topLevelItemCount(); ++i)
            out << treeView(*window)->topLevelItem(i)->text(0);
        return out;
    }
    QTreeWidgetItem* node(int student, int child = -1) const {
        QTreeWidgetItem* root = treeView(*window)->topLevelItem(student);
        return child < 0 ? root : root->child(child);
    }
    // Selects a node as the user's click does.
    void click(QTreeWidgetItem* item) {
        treeView(*window)->setCurrentItem(item);
        window->TreeViewClick();
    }
    // Opens a document file through the open command.
    void open(const QString& path) {
        dialogs.fileAnswers.push_back(path);
        window->OtworzPlikToolButtonClick();
    }
    QStringList captions() const { return dialogs.messageCaptions(); }
    // A command of the main window's menus and tool bar, by its object name.
    QAction* action(const char* name) const {
        QAction* found = window->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Plik → Otwórz plik, choosing path; the damage check's verdict is let in.
    void openThroughMenu(const QString& path) {
        dialogs.fileAnswers.push_back(path);
        action("Otwrzplik1")->trigger();
        window->findChild<DocumentCheck*>(QStringLiteral("DocumentCheck"))->wait();
        QCoreApplication::processEvents();
    }
    // Plik → Zapisz of a modified document, answering the questions it asks.
    void saveThroughMenu(std::initializer_list<MsgResult> answers = {}) {
        window->session().setModified(true);
        dialogs.answers.insert(dialogs.answers.end(), answers.begin(), answers.end());
        action("Zapisz1")->trigger();
    }
    void waitForLeftoverCheck() { test::waitForLeftoverCheck(*window); }
    QString backupDir() const { return env.userDir() + QStringLiteral("/backup/"); }
    QStringList backups() const {
        return QDir(backupDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    TempEnv env{true};
    ScriptedDialogs dialogs;
    FakeWindows windows;
    FakeRender render;
    QList<QUrl> openedUrls;
    std::unique_ptr<TFGlowna> window;
};

} // namespace morv::test
