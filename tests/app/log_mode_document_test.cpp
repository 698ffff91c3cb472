// A document that another program left in WAL mode, its log written into it (as the sqlite3 tool
// leaves a file after "PRAGMA journal_mode=WAL"): it opens, and what the user adds to it goes into
// the document itself when saved, never into a log beside the working copy that no save copies.
#include "app/document_check.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/startup.h"
#include "main_window_fixture.h"
#include "main_window_widgets.h"
#include "platform/file_ops.h"
#include "student_steps.h"
#include "support/database_files.h"

#include <QFile>

namespace morv::test {
namespace {

TEST(LogModeDocumentTest, AStudentAddedToADocumentInWalModeIsSavedIntoIt) {
    TempEnv env{true};
    ScriptedDialogs dialogs;
    ProgramWindows windows;
    TFGlowna& main = windows.FGlowna();
    vFunStartupInit(main);
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    runForeign(doc, QStringLiteral("PRAGMA journal_mode=WAL"));
    ASSERT_FALSE(fileops::pathExists(doc + QStringLiteral("-wal")));
    dialogs.fileAnswers.push_back(doc);
    main.OtworzPlikToolButtonClick();
    main.findChild<DocumentCheck*>(QStringLiteral("DocumentCheck"))->wait();
    QCoreApplication::processEvents();
    ASSERT_EQ(treeView(main)->topLevelItemCount(), 1);

    dialogs.modalHandlers.push_back(newStudent(QStringLiteral("Lis"), QStringLiteral("Ewa"),
                                               QStringLiteral("kobieta"), QStringLiteral("2222")));
    main.DodajUczniaToolButtonClick();
    ASSERT_EQ(treeView(main)->topLevelItemCount(), 2);
    ErrorStream es;
    const QString tmp = strFunGetTmpFilePath(es);
    EXPECT_FALSE(fileops::pathExists(tmp + QStringLiteral("-wal")));
    main.session().setModified(true);
    main.findChild<QAction*>(QStringLiteral("Zapisz1"))->trigger();
    EXPECT_EQ(dialogs.messageTexts(), QStringList());
    EXPECT_FALSE(main.session().isModified());

    // The document file alone, without anything beside it, holds both students.
    const QString alone = env.path(QStringLiteral("sam_plik.sqmorv"));
    ASSERT_EQ(fileops::copyFile(doc, alone, false), 0);
    sql::Db db(alone);
    EXPECT_EQ(db.tableNames(),
              QStringList({QStringLiteral("PESEL1111"), QStringLiteral("PESEL2222")}));
    main.bCloseNoAsk = true;
}

} // namespace
} // namespace morv::test
