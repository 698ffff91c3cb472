// What the user reads when a command refuses or fails, through the command's own menu item: a
// document without students saved over its own file that another program has changed since, an
// import of something that is no plain file, and the log after a new document.
#include "main_window_fixture.h"
#include "main_window_widgets.h"
#include "shown_texts.h"

#include "app/document_check.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/startup.h"
#include "store/error_log.h"

#include <QAction>
#include <QFile>

#include <sys/stat.h>

namespace morv::test {
namespace {

using RefusalTextsTest = MainWindowTest;

// The document was opened without students; another program then wrote a student into its file.
// Zapisz would replace that with an empty file: refused, the file named as the document's own
// and as changed by another program, with what to do.
TEST_F(RefusalTextsTest, AnEmptyDocumentOverItsOwnFileChangedByAnotherProgram) {
    const QString doc = env.path(QStringLiteral("pusta.sqmorv"));
    writeFile(doc, QByteArray());
    open(doc);
    ASSERT_EQ(window->session().path(), doc);
    ASSERT_EQ(rootLabels(), QStringList());
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    const QByteArray changed = readFile(doc);
    dialogs.messages.clear();

    saveThroughMenu();

    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('|').toStdString();
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Dokument nie zawiera żadnego ucznia, a jego plik\n") + doc +
                  QStringLiteral("\nzostał zmieniony przez inny program od czasu jego otwarcia "
                                 "lub ostatniego zapisu i zawiera dane. Zapis zastąpiłby go "
                                 "pustym plikiem, a dane zapisane w nim przez inny program "
                                 "zostałyby utracone.\n\nDane nie zostały zapisane. Aby zachować "
                                 "pusty dokument, zapisz go pod nową nazwą (Plik → Zapisz "
                                 "jako); aby zobaczyć dane zapisane przez inny program, otwórz "
                                 "ten plik ponownie (Plik → Otwórz plik)."));
    EXPECT_EQ(readFile(doc), changed);
    EXPECT_TRUE(window->session().isModified());
}

// Plik → Importuj of a FIFO and of a device: named as no plain file, never as missing.
TEST_F(RefusalTextsTest, AnImportOfWhatIsNoPlainFileSaysSo) {
    const QString fifo = env.path(QStringLiteral("potok.morv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& source : {fifo, QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(source.toStdString());
        dialogs.messages.clear();
        dialogs.fileAnswers.push_back(source);
        action("Importuj1")->trigger();
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('|').toStdString();
        EXPECT_EQ(dialogs.messages[0].text,
                  QStringLiteral("Plik źródłowy nie jest zwykłym plikiem, lecz folderem, "
                                 "urządzeniem, potokiem (FIFO) lub gniazdem: \n") +
                      source +
                      QStringLiteral("\nProgram importuje tylko zwykłe pliki eksportu danych."));
    }
    // A name of nothing is still missing.
    const QString missing = env.path(QStringLiteral("brak.morv"));
    dialogs.messages.clear();
    dialogs.fileAnswers.push_back(missing);
    action("Importuj1")->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Plik źródłowy nie istnieje: \n") + missing);
}

// Plik → Nowy plik with a certificate on show, on the program's real forms and preview: the
// log, as Logi programu shows it, gains nothing (the working copy is gone on purpose).
TEST(RefusalTextsLogTest, ANewDocumentAfterACertificateWasShownLogsNothing) {
    TempEnv env{true};
    ScriptedDialogs dialogs;
    ProgramWindows windows;
    TFGlowna& main = windows.FGlowna();
    vFunStartupInit(main);
    vFunSqlWriteLog(ErrorStream() << "początek", QStringLiteral("test"));
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        dialogs.fileAnswers.push_back(doc);
        main.OtworzPlikToolButtonClick();
        main.findChild<DocumentCheck*>(QStringLiteral("DocumentCheck"))->wait();
        QCoreApplication::processEvents();
        QTreeWidget* tree = treeView(main);
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        ASSERT_GT(tree->topLevelItem(0)->childCount(), 0);
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        main.TreeViewClick();
        QCoreApplication::processEvents();
        const qsizetype logged = loggedTexts().size();
        dialogs.messages.clear();

        main.findChild<QAction*>(QStringLiteral("Nowyplik1"))->trigger();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();

        EXPECT_EQ(tree->topLevelItemCount(), 0);
        EXPECT_EQ(loggedTexts().mid(logged), QStringList());
        EXPECT_EQ(dialogs.messageTexts(), QStringList());
    }
    main.bCloseNoAsk = true;
}

} // namespace
} // namespace morv::test
