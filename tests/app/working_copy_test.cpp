// The working copy as the program keeps it between an open and the saves of its students: an
// opened document reaches the disk without waiting for a save, and after every save the tree
// lists the tables the file holds, bringing only the saved student's node up to date.
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/startup.h"
#include "app/student_tree_widget.h"
#include "forms/document_form.h"
#include "main_window_fixture.h"
#include "main_window_widgets.h"
#include "platform/file_ops.h"
#include "store/settings_store.h"
#include "student_steps.h"
#include "support/page_cache.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>

namespace morv::test {
namespace {

using WorkingCopyTest = MainWindowTest;

// An opened document is copied without a flush, so the open returns at once; its write-back
// follows the copy on a thread of its own, handed the new file while it is still being written
// (under its temporary name), so that it ends soon after the open and the first save of a
// student need not write the whole copy out. Once it has ended, the working copy is the
// document byte for byte and, where the kernel counts a file's pages not yet on disk, all on
// disk.
TEST_F(WorkingCopyTest, AnOpenedDocumentIsWrittenBackWhileItIsCopied) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")},
                        {QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2222")}});
    {
        // Several pieces of the write-back (8 MiB each) and a part of one.
        sql::Db db(doc);
        db.execDML(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<24000) "
            "INSERT INTO PESEL1111 SELECT 'KLASA I', 'Pole' || i, hex(randomblob(400)) FROM n"));
    }
    struct WriteBacks {
        std::mutex mutex;
        QStringList paths;
        bool onOtherThread = true;
    };
    // Shared with the hook: a write-back may still begin after a failed assertion ends the case.
    const auto seen = std::make_shared<WriteBacks>();
    const std::thread::id testThread = std::this_thread::get_id();
    fileops::setFaultHook([seen, testThread](const char* step, const QString& path) {
        if (QByteArray(step) == "writeback") {
            std::lock_guard lock(seen->mutex);
            seen->paths << path;
            seen->onOtherThread &= std::this_thread::get_id() != testThread;
        }
        return 0;
    });
    open(doc);
    window->session().workingCopy().waitForWriteBack();
    fileops::setFaultHook(nullptr);
    ASSERT_EQ(rootLabels().size(), 2);
    {
        std::lock_guard lock(seen->mutex);
        ASSERT_EQ(seen->paths.size(), 1);
        const QFileInfo handed(seen->paths.first());
        EXPECT_EQ(handed.absolutePath(), QFileInfo(tmpPath()).absolutePath());
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^\\.data_tmp\\.tmp\\.morvaldin-[A-Za-z0-9]{6}$"))
                .match(handed.fileName())
                .hasMatch())
            << handed.fileName().toStdString();
        EXPECT_TRUE(seen->onOtherThread);
    }
    EXPECT_TRUE(readFile(tmpPath()) == readFile(doc));
    if (kernelCountsPages()) {
        EXPECT_EQ(pagesNotOnDisk(tmpPath()).value_or(0), 0u);
    }
}

// The program's windows over a document of three students.
class SavedStudentTree : public ::testing::Test {
protected:
    SavedStudentTree() {
        vFunStartupInit(main);
        ErrorStream es;
        EXPECT_TRUE(bFunSqlSettingWriteValue(es, kSettingCreateSchoolDataTemplate, 0));
        const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
        writeDocument(doc, {{QStringLiteral("Adamska"), QStringLiteral("Ala"), "1111"},
                            {QStringLiteral("Bednarz"), QStringLiteral("Bartek"), "2222"},
                            {QStringLiteral("Cichy"), QStringLiteral("Cezary"), "3333"}});
        dialogs.fileAnswers.push_back(doc);
        main.OtworzPlikToolButtonClick();
    }
    ~SavedStudentTree() override { main.bCloseNoAsk = true; }

    QTreeWidgetItem* studentNode(const QString& table) const {
        for (int i = 0; i < treeView(main)->topLevelItemCount(); ++i)
            if (treeView(main)->topLevelItem(i)->data(0, kTableRole).toString() == table)
                return treeView(main)->topLevelItem(i);
        return nullptr;
    }
    QStringList treeTables() const {
        QStringList out;
        for (int i = 0; i < treeView(main)->topLevelItemCount(); ++i)
            out << treeView(main)->topLevelItem(i)->data(0, kTableRole).toString();
        out.sort();
        return out;
    }
    QStringList fileTables() const {
        ErrorStream es;
        QStringList out;
        EXPECT_TRUE(bFunGetTableList(es, strFunGetTmpFilePath(es), out));
        out.sort();
        return out;
    }
    // The class-1 certificate of the student edited and confirmed with OK.
    void okOnCertificate(const QString& table) {
        QTreeWidgetItem* student = studentNode(table);
        ASSERT_NE(student, nullptr) << table.toStdString();
        treeView(main)->setCurrentItem(student->child(0));
        main.TreeViewClick();
        dialogs.modalHandlers.push_back([](QDialog& d) {
            auto& form = dynamic_cast<forms::DocumentForm&>(d);
            form.setText(QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT"),
                         QStringLiteral("pierwszej"));
            form.OKButtonClick();
            return form.result();
        });
        main.EdytujSwiadectwoToolButtonClick();
        EXPECT_TRUE(dialogs.modalHandlers.empty());
    }

    TempEnv env{true};
    ScriptedDialogs dialogs;
    ProgramWindows windows;
    TFGlowna& main = windows.FGlowna();
};

// The list is brought up to date from the save alone only while it still is the file's: the
// number of the file's tables, kept from save to save, must follow every other change of the
// file too (a student deleted, a whole file imported, a new document), or the tree would show
// students the file does not hold.
TEST_F(SavedStudentTree, AfterEverySaveTheTreeListsTheFilesStudentsAndKeepsTheOtherNodes) {
    // A node opened by the user stays so across the saves of other students.
    const auto openNode = [&](const QString& table) {
        QTreeWidgetItem* node = studentNode(table);
        node->setExpanded(true);
        return node;
    };
    const auto keptOpen = [&](QTreeWidgetItem* node, const QString& table) {
        return studentNode(table) == node && node->isExpanded();
    };
    QTreeWidgetItem* adamska = openNode(QStringLiteral("PESEL1111"));

    okOnCertificate(QStringLiteral("PESEL2222"));
    EXPECT_EQ(treeTables(), fileTables());
    EXPECT_TRUE(keptOpen(adamska, QStringLiteral("PESEL1111")));
    okOnCertificate(QStringLiteral("PESEL2222"));
    EXPECT_TRUE(keptOpen(adamska, QStringLiteral("PESEL1111")));

    // Adding a student saves through the kept connection, then reads the whole list again.
    dialogs.modalHandlers.push_back(newStudent(QStringLiteral("Dudek"), QStringLiteral("Daria"),
                                               QStringLiteral("kobieta"), "4444"));
    main.DodajUczniaToolButtonClick();
    EXPECT_EQ(treeTables(), fileTables());
    EXPECT_EQ(fileTables().size(), 4);
    adamska = openNode(QStringLiteral("PESEL1111"));
    okOnCertificate(QStringLiteral("PESEL4444"));
    EXPECT_EQ(treeTables(), fileTables());
    EXPECT_TRUE(keptOpen(adamska, QStringLiteral("PESEL1111")));

    // Deleting goes through a connection of its own and reads the whole list again.
    treeView(main)->setCurrentItem(studentNode(QStringLiteral("PESEL3333")));
    dialogs.answers.push_back(MsgResult::Yes);
    main.UsunUczniaToolButtonClick();
    EXPECT_EQ(fileTables(), (QStringList{"PESEL1111", "PESEL2222", "PESEL4444"}));
    adamska = openNode(QStringLiteral("PESEL1111"));
    okOnCertificate(QStringLiteral("PESEL2222"));
    EXPECT_EQ(treeTables(), fileTables());
    EXPECT_TRUE(keptOpen(adamska, QStringLiteral("PESEL1111")));

    // An import makes a new working copy of other students.
    const QString exported = env.path(QStringLiteral("stary.morv"));
    writeFile(exported, "<DANE SWIADECTW DLA: Lis Ewa>\n<DANE UCZNIA MORVALDIN>\n"
                        "<Nazwisko_DATA_EDIT>Lis\n<Imie_DATA_EDIT>Ewa\n"
                        "<NrPesel_DATA_EDIT>5555\n</DANE UCZNIA MORVALDIN>\n"
                        "</KONIEC DANYCH SWIADECTW>\n");
    dialogs.answers.push_back(MsgResult::No); // the changes above are not saved
    dialogs.fileAnswers.push_back(exported);
    main.Importuj1Click();
    okOnCertificate(QStringLiteral("PESEL5555"));
    EXPECT_EQ(fileTables(), QStringList{"PESEL5555"});
    EXPECT_EQ(treeTables(), fileTables());

    // A new document keeps the list it had, but its first student is all the tree shows.
    dialogs.answers.push_back(MsgResult::No);
    main.NowyPlikToolButtonClick();
    dialogs.modalHandlers.push_back(newStudent(QStringLiteral("Ekiert"), QStringLiteral("Ewa"),
                                               QStringLiteral("kobieta"), "6666"));
    main.DodajUczniaToolButtonClick();
    EXPECT_EQ(fileTables(), QStringList{"PESEL6666"});
    EXPECT_EQ(treeTables(), fileTables());
    EXPECT_FALSE(dialogs.messageCaptions().contains(QStringLiteral("Błąd")));
}

} // namespace
} // namespace morv::test
