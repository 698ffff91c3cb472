// The document file's life cycle: new, open, save, save as, closing, backups as documents and
// the calibration file copies, with their questions, cancels and failures.
#include "main_window_fixture.h"
#include "main_window_widgets.h"

#include "app/document_check.h"

#include "platform/clock.h"
#include "platform/cp1250.h"
#include "platform/file_ops.h"
#include "store/working_copy.h"
#include "support/database_files.h"
#include "support/skip_policy.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenuBar>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace morv::test {
namespace {

using LifecycleTest = MainWindowTest;

// The question every command that would drop unsaved changes asks first; several tests compare
// dialogs.messages[0].text with it, so its wording is checked in one place.
const QString kSaveQuestion = QStringLiteral("Czy chcesz zapisać zmiany ?");

// Save with no path opens the dialog titled Zapisz, adds ".sqmorv" to a bare name, saves, and
// clears the modified flag. Nothing was loaded into the window, so the file written is empty, and
// the test then requires that zero-byte file to open without any message.
TEST_F(LifecycleTest, SaveWithoutPathAsksForNameAddsExtensionAndTheEmptyFileOpensAgain) {
    // The flag is set so that Save has something to write; the single queued file answer is used
    // by the one dialog Save opens.
    window->session().setModified(true);
    dialogs.fileAnswers.push_back(env.path(QStringLiteral("nowy")));
    window->Zapisz1Click();

    // Exactly one file request: Save asked for a name once and did not show a dialog before it.
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_EQ(dialogs.fileRequests[0].title, QStringLiteral("Zapisz"));
    EXPECT_EQ(dialogs.fileRequests[0].filter, QStringLiteral("Morvaldin(*.sqmorv)|*.sqmorv"));
    EXPECT_EQ(dialogs.fileRequests[0].fileName, QStringLiteral("nowy"));
    // The answer "nowy" becomes "nowy.sqmorv": the extension is added when the chosen name lacks
    // it.
    const QString saved = env.path(QStringLiteral("nowy.sqmorv"));
    EXPECT_EQ(window->session().path(), saved);
    EXPECT_FALSE(window->session().isModified());
    EXPECT_TRUE(fileops::fileExists(saved));
    EXPECT_EQ(readFile(saved).size(), 0);

    // Opening the empty file must add no message, keep it as the path and leave an empty tree:
    // zero bytes count as a document without students.
    open(saved);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(window->session().path(), saved);
    EXPECT_EQ(treeView(*window)->topLevelItemCount(), 0);
    // The dialog remembers the name last used.
    dialogs.fileAnswers.push_back(std::nullopt);
    window->Zapiszjako1Click();
    // The proposal carries the extension added at the earlier save, not the bare name typed then.
    EXPECT_EQ(dialogs.fileRequests.last().fileName, QStringLiteral("nowy.sqmorv"));
}

// With a path set, Save copies the working copy onto it and asks nothing. If that file is deleted
// in the meantime, Save falls back to asking for a name, and a cancel keeps the work marked
// unsaved.
TEST_F(LifecycleTest, SaveOverOpenFileAndOverAFileDeletedMeanwhile) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    open(doc);
    // The working copy is replaced by a different class, so the comparison after the save can only
    // pass if the working copy was copied over the opened file.
    writeDocument(tmpPath(),
                  {{QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2222")}});
    window->session().setModified(true);

    window->Zapisz1Click();
    EXPECT_FALSE(window->session().isModified());
    EXPECT_EQ(readFile(doc), readFile(tmpPath()));
    EXPECT_EQ(dialogs.fileRequests.size(), 1); // only the open dialog

    // The document file disappears while it is open; the next Save must notice this and not write
    // a new file silently at the old path.
    QFile::remove(doc);
    window->session().setModified(true);
    dialogs.fileAnswers.push_back(std::nullopt);
    window->Zapisz1Click(); // asks for a name; cancelled
    EXPECT_EQ(dialogs.fileRequests.size(), 2);
    EXPECT_EQ(dialogs.fileRequests.last().title, QStringLiteral("Zapisz"));
    EXPECT_TRUE(window->session().isModified());
}

// Save as onto a file that already exists asks whether to replace it, with No as the default. No
// leaves the file untouched; Yes replaces it and moves the path there, but the test expects the
// modified flag to stay set afterwards.
TEST_F(LifecycleTest, SaveAsOntoAnExistingFileAsksAndKeepsTheModifiedFlag) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    open(doc);
    writeDocument(tmpPath(),
                  {{QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2222")}});
    window->session().setModified(true);
    const QByteArray before = readFile(doc);

    // First round: the chosen name is the existing document and the answer is No. The function
    // reports false, and the file bytes must equal those read before.
    dialogs.fileAnswers.push_back(doc);
    dialogs.answers.push_back(MsgResult::No);
    EXPECT_FALSE(window->bFunZapiszNowyPlikSwiadectw());
    EXPECT_EQ(readFile(doc), before);

    // Second round, through the menu handler: Yes replaces the file with the working copy, and the
    // last message must be the replace question with its caption and default-No buttons.
    dialogs.fileAnswers.push_back(doc);
    dialogs.answers.push_back(MsgResult::Yes);
    window->Zapiszjako1Click();
    EXPECT_EQ(readFile(doc), readFile(tmpPath()));
    EXPECT_EQ(window->session().path(), doc);
    EXPECT_TRUE(window->session().isModified());
    EXPECT_EQ(dialogs.messages.last().text,
              QStringLiteral("Wybrany plik już istnieje.\nCzy chcesz zastąpić istniejący plik ?"));
    EXPECT_EQ(dialogs.messages.last().caption, QStringLiteral("Zapisz"));
    EXPECT_EQ(dialogs.messages.last().buttons, MsgButtons::YesNoDefaultNo);
}

// A save that fails partway through writing must leave the previous document bytes intact, keep
// the document marked modified, and report the error together with the space needed and the space
// free.
TEST_F(LifecycleTest, AFailedSaveLeavesTheFileWholeAndTheDocumentModified) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    open(doc);
    writeDocument(tmpPath(),
                  {{QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2222")}});
    const QByteArray before = readFile(doc);
    window->session().setModified(true);
    // The disk fills up while the copy is written (3 MB were free when it began).
    fileops::setFaultHook([&](const char* step, const QString& path) {
        if (QByteArray(step) == "space")
            return 3 << 20;
        // Only writes to the document fail, with ENOSPC; every other step, including work on the
        // working copy, runs normally.
        return QByteArray(step) == "write" && path == doc ? ENOSPC : 0;
    });

    window->Zapisz1Click();
    // The document must be byte-identical to before, so the failed write must not have truncated
    // or partly overwritten it.
    EXPECT_EQ(readFile(doc), before);
    EXPECT_TRUE(window->session().isModified());
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().caption, QStringLiteral("Błąd"));
    // The expected text names both paths and the errno, and gives the size needed in KB, rounded
    // up by (size + 1023) / 1024. For example, a 12,289-byte working copy needs (12,289 + 1,023) /
    // 1,024 = 13 KB.
    EXPECT_EQ(dialogs.messages.last().text,
              QStringLiteral("Błąd kopiowania pliku z\n") + tmpPath() + QStringLiteral("\ndo:\n") +
                  doc +
                  QStringLiteral("\nKod błędu: %1\nBrak miejsca na dysku. Potrzeba %2 KB, wolne "
                                 "jest 3,0 MB.\nZwolnij miejsce na dysku i spróbuj ponownie.\n\n"
                                 "Dane nie zostały zapisane.")
                      .arg(ENOSPC)
                      .arg((QFileInfo(tmpPath()).size() + 1023) / 1024));
}

// New with and without unsaved changes. A save that does not succeed stops New.
TEST_F(LifecycleTest, NewAsksToSaveAndStopsWhenTheSaveDoesNotHappen) {
    // One New command per row: modified is the state before New, answer is the reply to the save
    // question (none when no question is expected), and reset says whether New goes on and clears
    // the document.
    struct Case {
        const char* name;
        bool modified;
        std::optional<MsgResult> answer;
        bool chooseFile; // Yes leads to the save dialog (no file yet): choose or cancel
        bool reset;
    };
    // An unmodified document is never asked about. No discards the changes. Yes followed by a
    // cancelled dialog stops New. Yes followed by a chosen file saves, and then New goes on.
    const Case cases[] = {
        {"unmodified", false, std::nullopt, false, true},
        {"discard", true, MsgResult::No, false, true},
        {"save cancelled", true, MsgResult::Yes, false, false},
        {"saved", true, MsgResult::Yes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round rebuilds the working copy and reloads the tree, so a reset in the round
        // before cannot leak in. The empty path makes Yes lead to the save dialog.
        writeDocument(tmpPath(),
                      {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
        window->bFunReloadStudentList();
        window->session().setPath(QString());
        window->session().setModified(c.modified);
        // Clearing the recorded calls and messages lets each round inspect only what its own New
        // did.
        windows.calls.clear();
        dialogs.messages.clear();
        if (c.answer)
            dialogs.answers.push_back(*c.answer);
        // The target is named after the case, e.g. "saved.sqmorv", so files written by different
        // rounds cannot be mistaken for each other.
        const QString target = env.path(QStringLiteral("%1.sqmorv").arg(c.name));
        // A file answer is queued only after Yes, because only Yes opens the save dialog; nullopt
        // makes that dialog a cancel.
        if (c.answer == MsgResult::Yes)
            dialogs.fileAnswers.push_back(c.chooseFile ? std::optional<QString>(target)
                                                       : std::nullopt);

        window->NowyPlikToolButtonClick();

        if (c.answer) {
            ASSERT_FALSE(dialogs.messages.isEmpty());
            EXPECT_EQ(dialogs.messages[0].text, kSaveQuestion);
            EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Edycja"));
            EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Question);
        }
        // A reset deletes the working copy and empties the tree; a stopped New leaves the working
        // copy and its one student.
        EXPECT_EQ(fileops::fileExists(tmpPath()), !c.reset);
        EXPECT_EQ(treeView(*window)->topLevelItemCount(), c.reset ? 0 : 1);
        EXPECT_EQ(windows.calls.contains(QStringLiteral("clear document")), c.reset);
        if (c.chooseFile) {
            EXPECT_TRUE(fileops::fileExists(target));
            EXPECT_TRUE(window->session().isModified()); // only Save itself clears it
        }
        // The path is empty in every row: even in the "saved" row, New leaves an untitled document
        // after the save wrote the target.
        EXPECT_TRUE(window->session().path().isEmpty());
        // The working copy's database files are removed so that the next round's writeDocument
        // starts from nothing.
        removeDatabaseFiles(tmpPath());
    }
}

// New removes the working copy together with the "-journal" file beside it (the SQLite rollback
// journal naming). Only the journal's existence matters here, not its contents.
TEST_F(LifecycleTest, NewDeletesTheWorkingCopyWithItsJournal) {
    writeDocument(tmpPath(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    writeFile(tmpPath() + QStringLiteral("-journal"), "stale");
    window->NowyPlikToolButtonClick();
    EXPECT_FALSE(fileops::pathExists(tmpPath()));
    EXPECT_FALSE(fileops::pathExists(tmpPath() + QStringLiteral("-journal")));
}

// Every command that closes the document offers to save it first. Only No and a save that
// happened let the command go on: after Escape, a cancelled save dialog or a failed save, the
// imported class (which no file and no backup holds yet) stays open and modified.
TEST_F(LifecycleTest, ACommandGoesOnOnlyAfterNoOrASaveThatHappened) {
    // The export holds one student; importing it yields a modified document with no path that no
    // file holds yet.
    const QString exported = env.path(QStringLiteral("stary.morv"));
    writeOneStudentExport(exported);
    // Actions are looked up on the menu bar by object name. A name that is not found gives a null
    // pointer, so each name in the tables must match a real menu item.
    const auto trigger = [this](const char* item) {
        window->menuBar()->findChild<QAction*>(QString::fromLatin1(item))->trigger();
    };
    enum class Outcome { No, Saved, Cancelled, Failed, Escape };
    // item is the action's object name. caption is the caption of the save question, empty for
    // every command except New. wentOn is the trace entry that proves the command went past the
    // question.
    const struct {
        const char* item;
        const char* caption; // of the save question
        QString wentOn;      // what the command shows or does next
    } commands[] = {
        {"Nowyplik1", "Edycja", QStringLiteral("clear document")},
        {"Otwrzplik1", "", QStringLiteral("file Wczytaj plik")},
        {"Importuj1", "", QStringLiteral("file Import danych")},
        {"Koniec1", "", QStringLiteral("ask Czy na pewno chcesz zakończyć pracę ?")},
    };
    // Only No and a save that actually happened let the command go on; the other three outcomes
    // must leave everything as the import made it.
    const struct {
        const char* name;
        Outcome outcome;
        bool goesOn;
    } outcomes[] = {
        {"no", Outcome::No, true},
        {"saved", Outcome::Saved, true},
        {"save cancelled", Outcome::Cancelled, false},
        {"save failed", Outcome::Failed, false},
        {"escape", Outcome::Escape, false},
    };
    // Four commands times five outcomes gives 20 rounds, and each round starts with a fresh
    // import.
    for (const auto& command : commands)
        for (const auto& o : outcomes) {
            SCOPED_TRACE(std::string(command.item) + ", " + o.name);
            // The flag is cleared before the import, so the import itself must set it; that is
            // checked just after.
            window->session().setModified(false);
            dialogs.fileAnswers.push_back(exported);
            trigger("Importuj1");
            ASSERT_EQ(rootLabels(), QStringList{QStringLiteral("Lis Ewa")});
            ASSERT_TRUE(window->session().isModified());
            // The bytes are kept to prove, in the stopped rounds, that the working copy was not
            // touched.
            const QByteArray imported = readFile(tmpPath());
            dialogs.messages.clear();
            dialogs.fileRequests.clear();
            windows.calls.clear();

            // The name is unique for each pair; the enum values run from 0 (No) to 4 (Escape). For
            // example, Importuj1 with Failed writes "Importuj1_3.sqmorv".
            const QString target = env.path(
                QStringLiteral("%1_%2.sqmorv")
                    .arg(QString::fromLatin1(command.item), QString::number(int(o.outcome))));
            switch (o.outcome) {
            case Outcome::No:
                dialogs.answers.push_back(MsgResult::No);
                break;
            case Outcome::Saved:
                dialogs.answers.push_back(MsgResult::Yes);
                dialogs.fileAnswers.push_back(target);
                break;
            case Outcome::Cancelled:
                dialogs.answers.push_back(MsgResult::Yes);
                dialogs.fileAnswers.push_back(std::nullopt);
                break;
            case Outcome::Failed:
                dialogs.answers.push_back(MsgResult::Yes);
                dialogs.fileAnswers.push_back(target);
                // Writes to this round's target fail with ENOSPC. The hook captures target by
                // reference and is removed right after the command, before target goes out of
                // scope.
                fileops::setFaultHook([&](const char* step, const QString& path) {
                    return QByteArray(step) == "write" && path == target ? ENOSPC : 0;
                });
                break;
            case Outcome::Escape:
                // An Escape reply to the save question must count as cancelling, not as No.
                dialogs.answers.push_back(Answer::escape());
                break;
            }
            // When the command goes on, its next dialog needs one more answer: Open and Import get
            // a cancelled file dialog, and Quit gets No to the end question so the window stays
            // open for the next round.
            if (o.goesOn) {
                dialogs.fileAnswers.push_back(std::nullopt); // Open and Import: cancelled
                if (QByteArray(command.item) == "Koniec1")
                    dialogs.answers.push_back(MsgResult::No); // stays open for the next case
            }

            trigger(command.item);
            fileops::setFaultHook(nullptr);

            ASSERT_FALSE(dialogs.messages.isEmpty());
            EXPECT_EQ(dialogs.messages[0].text, kSaveQuestion);
            EXPECT_EQ(dialogs.messages[0].caption, QString::fromUtf8(command.caption));
            EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::YesNoEscapeCancels);
            // Every queued answer was used, so the command asked exactly the questions expected of
            // it, no more and no fewer.
            EXPECT_TRUE(dialogs.answers.empty());
            EXPECT_EQ(fileops::fileExists(target), o.outcome == Outcome::Saved);
            // The trace joins the window calls, every non-OK question after the save question, and
            // every file dialog other than Zapisz. For example, Open after No adds "file Wczytaj
            // plik". OK-only messages, such as the failed save's error, are left out.
            QStringList ran = windows.calls;
            for (const ShownMessage& m : dialogs.messages.mid(1))
                if (m.buttons != MsgButtons::Ok)
                    ran << QStringLiteral("ask ") + m.text;
            for (const FileDialogRequest& r : dialogs.fileRequests)
                if (r.title != QLatin1String("Zapisz"))
                    ran << QStringLiteral("file ") + r.title;
            EXPECT_EQ(ran.contains(command.wentOn), o.goesOn) << ran.join(u'|').toStdString();
            // In the stopped rounds the trace must be empty, and the tree, working copy, flag and
            // path must all be exactly as the import left them.
            if (!o.goesOn) {
                // Nothing else happened: the document is as the import left it.
                EXPECT_TRUE(ran.isEmpty()) << ran.join(u'|').toStdString();
                EXPECT_EQ(rootLabels(), QStringList{QStringLiteral("Lis Ewa")});
                EXPECT_EQ(readFile(tmpPath()), imported);
                EXPECT_TRUE(window->session().isModified());
                EXPECT_TRUE(window->session().path().isEmpty());
            }
            // Leftover answers are dropped, such as the file answer queued for New at the step
            // that prepares the next dialog, which New never uses.
            dialogs.fileAnswers.clear();
            dialogs.answers.clear();
        }
}

// Opening copies the document into the working copy and fills the tree. Opening a missing file
// reports ENOENT for the copy and leaves no path, no tree and no working copy.
TEST_F(LifecycleTest, OpenFillsTheTreeAndAFailedOpenLeavesNoDocument) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    open(doc);
    EXPECT_EQ(window->session().path(), doc);
    EXPECT_EQ(rootLabels(), QStringList{QStringLiteral("Nowak Jan")});
    EXPECT_EQ(readFile(tmpPath()), readFile(doc));

    // The earlier document is open when the missing file is opened; the test requires that nothing
    // of that earlier document survives the failure.
    const QString missing = env.path(QStringLiteral("brak.sqmorv"));
    open(missing);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Błąd"));
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(
        dialogs.messages[0].text,
        QStringLiteral("Błąd kopiowania pliku\nz :") + missing + QStringLiteral("\ndo :") +
            tmpPath() +
            QStringLiteral("\nKod błędu: %1\nDane świadectw nie zostały wczytane.").arg(ENOENT));
    EXPECT_TRUE(window->session().path().isEmpty());
    EXPECT_EQ(treeView(*window)->topLevelItemCount(), 0);
    EXPECT_FALSE(fileops::pathExists(tmpPath()));
}

// The user gives up the changes (No) and picks a file of which nothing can be read: what stays
// is no document, with nothing to save and no page of the old one on show, so no later command
// asks to save it and no save can write an empty file over the class's own file.
TEST_F(LifecycleTest, AFailedOpenAfterNoLeavesNothingToSave) {
    // The class's own file is read first so that the end of each round can prove it was never
    // overwritten.
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    const QByteArray before = readFile(doc);
    const QString foreign = env.path(QStringLiteral("obca.sqmorv"));
    // Three files that cannot be opened: one that is missing, one whose content is not SQLite, and
    // a SQLite database whose only table belongs to another program.
    runForeign(foreign, QStringLiteral("CREATE TABLE faktury (numer TEXT)"));
    const QString junk = env.path(QStringLiteral("tekst.sqmorv"));
    writeFile(junk, readFile(QStringLiteral(MORV_TEST_FIXTURES "/store/not_sqlite.sqmorv")));
    const QString cases[] = {env.path(QStringLiteral("brak.sqmorv")), junk, foreign};
    // The action is found on the window itself; the ASSERT stops the test before a null pointer is
    // used.
    QAction* openAction = window->findChild<QAction*>(QStringLiteral("Otwrzplik1"));
    ASSERT_TRUE(openAction);
    for (const QString& chosen : cases) {
        SCOPED_TRACE(chosen.toStdString());
        open(doc);
        ASSERT_EQ(rootLabels(), QStringList{QStringLiteral("Nowak Jan")});
        // A page of the student on show, and a change not saved.
        window->renderContext.view->setBackground(0, QImage(40, 60, QImage::Format_RGB32));
        window->renderContext.view->pageImageChanged(0);
        ASSERT_FALSE(image1(*window)->size().isEmpty());
        window->session().setModified(true);
        dialogs.messages.clear();

        // No to the save question, then the unreadable file: exactly two messages are expected,
        // the question (with an empty caption) and the error.
        dialogs.answers.push_back(MsgResult::No);
        dialogs.fileAnswers.push_back(chosen);
        openAction->trigger();
        ASSERT_EQ(captions(), (QStringList{QString(), QStringLiteral("Błąd")}));
        EXPECT_EQ(dialogs.messages[0].text, kSaveQuestion);
        // The flag is cleared: the changes were given up and the failed open left no document, so
        // nothing remains that needs saving.
        EXPECT_FALSE(window->session().isModified());
        EXPECT_TRUE(window->session().path().isEmpty());
        EXPECT_EQ(treeView(*window)->topLevelItemCount(), 0);
        EXPECT_TRUE(window->renderContext.view->pageImage(0).isNull());
        EXPECT_TRUE(image1(*window)->size().isEmpty());
        EXPECT_FALSE(fileops::pathExists(tmpPath()));

        // Nothing to save: New asks nothing.
        dialogs.messages.clear();
        window->findChild<QAction*>(QStringLiteral("Nowyplik1"))->trigger();
        EXPECT_TRUE(dialogs.messages.isEmpty());

        // Saving this empty document under the class's own name is refused before any question:
        // the class's file stays whole.
        dialogs.fileAnswers.push_back(doc);
        window->findChild<QAction*>(QStringLiteral("Zapisz1"))->trigger();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Zapisz"));
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
        EXPECT_TRUE(
            dialogs.messages[0].text.contains(QStringLiteral("Dane nie zostały zapisane.")));
        EXPECT_EQ(readFile(doc), before);
        EXPECT_TRUE(window->session().path().isEmpty());
        EXPECT_TRUE(dialogs.answers.empty());
        EXPECT_TRUE(dialogs.fileAnswers.empty());
    }
}

// Opening the working copy's own path must fail with one error and leave its bytes as they were.
TEST_F(LifecycleTest, OpeningTheWorkingCopyItselfKeepsIt) {
    writeDocument(tmpPath(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    const QByteArray before = readFile(tmpPath());
    EXPECT_FALSE(window->bFunWczytajPlikSwiadectw(tmpPath()));
    EXPECT_EQ(readFile(tmpPath()), before);
    EXPECT_EQ(captions(), QStringList{QStringLiteral("Błąd")});
}

// A read-only document is made owner-writable on open without any message. If that change is
// refused, a warning with the code is shown and the document still opens.
TEST_F(LifecycleTest, OpeningAReadOnlyDocumentMakesItWritableOrWarns) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    // With only ReadOwner set, every write bit is cleared.
    QFile::setPermissions(doc, QFile::ReadOwner);
    open(doc);
    EXPECT_TRUE(QFile::permissions(doc) & QFile::WriteOwner);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // When the mode cannot be changed (someone else's file) the file opens all the same.
    QFile::setPermissions(doc, QFile::ReadOwner);
    // Only a chmod on this document fails, with EPERM, which is the answer the system gives for a
    // file owned by another user.
    fileops::setFaultHook([&](const char* step, const QString& path) {
        return QByteArray(step) == "chmod" && path == doc ? EPERM : 0;
    });
    open(doc);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Uwaga"));
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Uwaga\nJeśli plik posiada atrybut \"tylko do odczytu\" zapis danych "
                             "nie będzie możliwy.\nKod: %1")
                  .arg(EPERM));
    EXPECT_EQ(window->session().path(), doc);
    EXPECT_EQ(treeView(*window)->topLevelItemCount(), 1);
}

TEST_F(LifecycleTest, ClosingAsksToSaveThenToEnd) {
    // noAsk sets bCloseNoAsk, which skips every question. answers are the queued replies, closes
    // is whether the close event must be accepted, and captions lists the shown messages in order.
    struct Case {
        const char* name;
        bool noAsk;
        bool modified;
        std::vector<MsgResult> answers;
        bool closes;
        QStringList captions;
    };
    // "modified, discard" shows both questions: No to saving, then Yes to ending. "save cancelled"
    // shows only the save question, because the end question never comes.
    const Case cases[] = {
        {"no questions", true, true, {}, true, {}},
        {"unmodified, yes", false, false, {MsgResult::Yes}, true, {QStringLiteral("Koniec")}},
        {"unmodified, no", false, false, {MsgResult::No}, false, {QStringLiteral("Koniec")}},
        // Yes to saving, the save dialog is cancelled: the window stays, nothing more is asked.
        {"modified, save cancelled", false, true, {MsgResult::Yes}, false, {QString()}},
        {"modified, discard",
         false,
         true,
         {MsgResult::No, MsgResult::Yes},
         true,
         {QString(), QStringLiteral("Koniec")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        window->bCloseNoAsk = c.noAsk;
        window->session().setModified(c.modified);
        for (MsgResult a : c.answers)
            dialogs.answers.push_back(a);
        // Only a modified document answered Yes opens the save dialog, so a cancelling file answer
        // is queued only then.
        if (c.modified && !c.answers.empty() && c.answers[0] == MsgResult::Yes)
            dialogs.fileAnswers.push_back(std::nullopt);
        // The close event is sent directly; whether it was accepted tells if the window would
        // close.
        QCloseEvent event;
        QCoreApplication::sendEvent(window.get(), &event);
        EXPECT_EQ(event.isAccepted(), c.closes);
        EXPECT_EQ(captions(), c.captions);
    }
    // After the last row, the final message is the question about ending work.
    EXPECT_EQ(dialogs.messages.last().text,
              QStringLiteral("Czy na pewno chcesz zakończyć pracę ?"));
}

// Import replaces the working copy with the export's students and leaves the document with no
// path. The earlier document's file keeps its bytes, and the window calls must come in the listed
// order.
TEST_F(LifecycleTest, ImportTurnsTheProgramIntoAnUnsavedDocumentOfTheExportsStudents) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    open(doc);
    const QByteArray before = readFile(doc);
    const QString exported = env.path(QStringLiteral("stary.morv"));
    writeOneStudentExport(exported);
    dialogs.fileAnswers.push_back(exported);
    windows.calls.clear();
    window->Importuj1Click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The forms hold the opened document's student no more.
    EXPECT_EQ(windows.calls,
              (QStringList{QStringLiteral("import shown"), QStringLiteral("import hidden"),
                           QStringLiteral("clear document")}));
    EXPECT_EQ(rootLabels(), QStringList{QStringLiteral("Lis Ewa")});
    EXPECT_TRUE(window->session().path().isEmpty());
    EXPECT_EQ(readFile(doc), before);

    // A file that cannot be imported is reported; the students stay as they were.
    dialogs.answers.push_back(MsgResult::No); // not saving the imported students
    dialogs.fileAnswers.push_back(env.path(QStringLiteral("brak.morv")));
    window->Importuj1Click();
    EXPECT_EQ(captions(), (QStringList{QString(), QStringLiteral("Błąd")}));
    EXPECT_EQ(rootLabels(), QStringList{QStringLiteral("Lis Ewa")});
}

// An export that fails half-way (its second student repeats the first one's PESEL) has already
// replaced the working copy: what was written is an unsaved document without a file, so the
// next Save asks for a name and never writes the half class over the file opened before.
TEST_F(LifecycleTest, AnImportThatFailsAfterReplacingTheStudentsLeavesAnUnsavedDocument) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    open(doc);
    const QByteArray before = readFile(doc);
    const QString exported = env.path(QStringLiteral("podwojny.morv"));
    // One export record in which %1 is the surname. Both records carry the same PESEL, so the
    // second one fails; the text is encoded in cp1250 before it is written.
    const QString student = QStringLiteral("<DANE SWIADECTW DLA: %1 Ewa>\n"
                                           "<DANE UCZNIA MORVALDIN>\n"
                                           "<Nazwisko_DATA_EDIT>%1\n"
                                           "<Imie_DATA_EDIT>Ewa\n"
                                           "<NrPesel_DATA_EDIT>2222\n"
                                           "</DANE UCZNIA MORVALDIN>\n"
                                           "</KONIEC DANYCH SWIADECTW>\n");
    writeFile(exported, cp1250::encode(student.arg(QStringLiteral("Lis")) +
                                       student.arg(QStringLiteral("Kot"))));

    dialogs.fileAnswers.push_back(exported);
    window->menuBar()->findChild<QAction*>(QStringLiteral("Importuj1"))->trigger();
    // The only message is the error, yet the tree shows the first student: the working copy had
    // already been replaced when the failure came.
    ASSERT_EQ(captions(), QStringList{QStringLiteral("Błąd")});
    EXPECT_TRUE(window->session().path().isEmpty());
    EXPECT_TRUE(window->session().isModified());
    EXPECT_EQ(rootLabels(), QStringList{QStringLiteral("Lis Ewa")});

    // Save now asks for a name because the path was cleared; cancelling it leaves the earlier file
    // whole and the work still marked modified.
    dialogs.fileAnswers.push_back(std::nullopt);
    window->menuBar()->findChild<QAction*>(QStringLiteral("Zapisz1"))->trigger();
    EXPECT_EQ(dialogs.fileRequests.last().title, QStringLiteral("Zapisz"));
    EXPECT_EQ(readFile(doc), before);
    EXPECT_TRUE(window->session().isModified());
}

// An imported class has no file yet: every command that closes it offers to save it first, and
// Yes keeps the class in the file chosen then.
TEST_F(LifecycleTest, EveryCommandThatClosesAnImportedClassOffersToSaveItFirst) {
    // Each command is run after a fresh import: Yes to saving with a chosen file, No to ending for
    // Koniec1, and a cancelled open dialog for Open and Import.
    const QString exported = env.path(QStringLiteral("stary.morv"));
    writeOneStudentExport(exported);
    const struct {
        const char* item;
        const char* caption;                // of the save question
        std::optional<MsgResult> endAnswer; // closing asks whether to end as well
    } cases[] = {
        {"Koniec1", "", MsgResult::No},
        {"Nowyplik1", "Edycja", std::nullopt},
        {"Otwrzplik1", "", std::nullopt},
        {"Importuj1", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        window->session().setModified(false); // as after a start or a save
        dialogs.fileAnswers.push_back(exported);
        window->menuBar()->findChild<QAction*>(QStringLiteral("Importuj1"))->trigger();
        ASSERT_EQ(rootLabels(), QStringList{QStringLiteral("Lis Ewa")});
        dialogs.messages.clear();

        const QString saved = env.path(QStringLiteral("%1.sqmorv").arg(c.item));
        dialogs.answers.push_back(MsgResult::Yes);
        dialogs.fileAnswers.push_back(saved);
        if (c.endAnswer)
            dialogs.answers.push_back(*c.endAnswer);
        // Queued for every command; New and Koniec1 never open this dialog, and the leftover is
        // cleared at the end of the round.
        dialogs.fileAnswers.push_back(std::nullopt); // Open and Import: their open dialog
        window->menuBar()->findChild<QAction*>(QString::fromLatin1(c.item))->trigger();

        ASSERT_FALSE(dialogs.messages.isEmpty());
        EXPECT_EQ(dialogs.messages[0].text, kSaveQuestion);
        EXPECT_EQ(dialogs.messages[0].caption, QString::fromUtf8(c.caption));
        EXPECT_TRUE(dialogs.answers.empty());
        // The saved file is read back apart from the window, and the error stream's text is
        // printed if that read fails.
        StudentList students;
        ErrorStream es;
        ASSERT_TRUE(bFunGetStudentsList(es, saved, students)) << es.text().toStdString();
        ASSERT_EQ(students.size(), 1);
        EXPECT_EQ(students[0].name, QStringLiteral("Lis Ewa"));
        dialogs.fileAnswers.clear();
    }
}

// The backup timer copies the working copy into the user's backup folder under a name taken from
// the current time; waitForTimedBackup waits for that copy before the file is read.
TEST_F(LifecycleTest, TheBackupTimerCopiesTheWorkingCopyWithoutHoldingTheWindow) {
    writeDocument(tmpPath(),
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    QDir().mkpath(env.userDir() + QStringLiteral("/backup"));
    // A fixed local time is turned into UTC and pinned, so the backup name, which spells the local
    // time as date_hourminutesecond, is known in advance in any time zone. Unpinning afterwards
    // gives later tests the real clock back.
    clock::setFixedUtc(QDateTime(QDate(2014, 3, 7), QTime(9, 5, 3), Qt::LocalTime).toUTC());
    window->BackupTimerTimer();
    window->waitForTimedBackup();
    clock::setFixedUtc(std::nullopt);
    EXPECT_EQ(readFile(env.userDir() + QStringLiteral("/backup/2014-03-07_090503.sqmorv")),
              readFile(tmpPath()));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// A backup is saved as a document without being opened. An existing target raises a Duplikat
// warning with No as the default: No keeps the target, Yes copies the backup over it. Neither
// leaves a path or a working copy behind.
TEST_F(LifecycleTest, ABackupIsSavedAsADocumentWithoutOpeningIt) {
    const QString backup = env.userDir() + QStringLiteral("/backup/2014-03-07_090503.sqmorv");
    writeDocument(backup,
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    const QString target = env.path(QStringLiteral("odzysk.sqmorv"));
    writeFile(target, "old");

    // The backup picker's answer comes from the fixture; a reset choice stands for picking
    // nothing.
    windows.backupChoice = backup;
    dialogs.fileAnswers.push_back(target);
    dialogs.answers.push_back(MsgResult::No);
    window->Otwrzplikkopiizapasowej1Click();
    EXPECT_EQ(readFile(target), QByteArray("old"));
    EXPECT_EQ(dialogs.messages.last().caption, QStringLiteral("Duplikat"));
    EXPECT_EQ(dialogs.messages.last().buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(dialogs.messages.last().icon, MsgIcon::Warning);

    dialogs.fileAnswers.push_back(target);
    dialogs.answers.push_back(MsgResult::Yes);
    window->Otwrzplikkopiizapasowej1Click();
    EXPECT_EQ(readFile(target), readFile(backup));
    EXPECT_EQ(dialogs.fileRequests.last().title, QStringLiteral("Zapisz dane z kopii"));
    EXPECT_TRUE(window->session().path().isEmpty());
    EXPECT_FALSE(fileops::pathExists(tmpPath()));

    // With no backup picked, no file dialog opens, so the count of file requests stays the same.
    windows.backupChoice.reset(); // nothing picked: no save dialog
    const auto requests = dialogs.fileRequests.size();
    window->Otwrzplikkopiizapasowej1Click();
    EXPECT_EQ(dialogs.fileRequests.size(), requests);
}

// The saves of a document propose the name last chosen for a document: a calibration export
// in between would otherwise have a backup saved as a document under the calibration's name.
TEST_F(LifecycleTest, DocumentSavesProposeTheLastDocumentNameNotTheCalibrations) {
    // Requests 0 to 3 come from, in order: Save as "klasa", the calibration export, the backup
    // save (cancelled) and Save as (cancelled). Both document dialogs must propose klasa.sqmorv,
    // while the folder follows the last save dialog of any kind.
    const QString backup = env.userDir() + QStringLiteral("/backup/2014-03-07_090503.sqmorv");
    writeDocument(backup,
                  {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    windows.backupChoice = backup;
    const auto trigger = [this](const char* item, std::optional<QString> answer) {
        dialogs.fileAnswers.push_back(std::move(answer));
        window->menuBar()->findChild<QAction*>(QString::fromLatin1(item))->trigger();
    };
    trigger("Zapiszjako1", env.path(QStringLiteral("klasa")));
    trigger("Eksportujustawieniakalibracji1", env.path(QStringLiteral("kalibracja")));
    ASSERT_TRUE(fileops::fileExists(env.path(QStringLiteral("kalibracja.sqset"))));
    trigger("Otwrzplikkopiizapasowej1", std::nullopt);
    trigger("Zapiszjako1", std::nullopt);

    ASSERT_EQ(dialogs.fileRequests.size(), 4);
    EXPECT_EQ(dialogs.fileRequests[2].title, QStringLiteral("Zapisz dane z kopii"));
    EXPECT_EQ(dialogs.fileRequests[2].fileName, QStringLiteral("klasa.sqmorv"));
    EXPECT_EQ(dialogs.fileRequests[3].title, QStringLiteral("Zapisz"));
    EXPECT_EQ(dialogs.fileRequests[3].fileName, QStringLiteral("klasa.sqmorv"));
    // The folder is the last one any save dialog used.
    EXPECT_EQ(dialogs.fileRequests[2].directory,
              QFileInfo(env.path(QStringLiteral("klasa"))).absolutePath());
}

TEST_F(LifecycleTest, CalibrationFileIsExportedAndImported) {
    // The calibration lives in the user folder. Export copies it byte for byte, proposes its base
    // name, and adds ".sqset" to the answer.
    const QString calib = env.userDir() + QStringLiteral("/morv_kalibracja.sqset");
    writeFile(calib, "calibration");

    dialogs.fileAnswers.push_back(env.path(QStringLiteral("kopia")));
    window->Eksportujustawieniakalibracji1Click();
    EXPECT_EQ(dialogs.fileRequests.last().title, QStringLiteral("Zapisz plik kalibracji"));
    EXPECT_EQ(dialogs.fileRequests.last().fileName, QStringLiteral("morv_kalibracja"));
    EXPECT_EQ(dialogs.fileRequests.last().filter, QStringLiteral("Kalibracja(*.sqset)|*.sqset"));
    EXPECT_EQ(readFile(env.path(QStringLiteral("kopia.sqset"))), QByteArray("calibration"));

    // A file that is no calibration, or none at all, is refused with its reason and replaces
    // nothing (a real calibration imports: tests/app/calibration_menu_test.cpp).
    writeFile(env.path(QStringLiteral("inna.sqset")), "other");
    dialogs.fileAnswers.push_back(env.path(QStringLiteral("inna.sqset")));
    window->Importujustawieniakalibracji1Click();
    EXPECT_EQ(dialogs.fileRequests.last().title, QStringLiteral("Wczytaj plik kalibracji"));
    EXPECT_TRUE(dialogs.fileRequests.last().fileName.isEmpty());
    EXPECT_EQ(readFile(calib), QByteArray("calibration"));

    // A missing file is refused with ENOENT in the text, under the import's own caption, and the
    // calibration is not changed.
    const QString noFile = env.path(QStringLiteral("brak.sqset"));
    dialogs.fileAnswers.push_back(noFile);
    window->Importujustawieniakalibracji1Click();
    EXPECT_EQ(readFile(calib), QByteArray("calibration"));
    EXPECT_EQ(dialogs.messages.last().caption, QStringLiteral("Wczytaj plik kalibracji"));
    EXPECT_EQ(dialogs.messages.last().text,
              QStringLiteral("Wybrany plik nie jest plikiem kalibracji:\n") + noFile +
                  QStringLiteral("\n\nNie można otworzyć pliku (kod błędu: %1).\n\nUstawienia "
                                 "kalibracji nie zostały zmienione.")
                      .arg(ENOENT));
}

// Every command that copies a file names both files, the error code and what became of the
// data, each in the wording and with the separators its users know.
TEST_F(LifecycleTest, AFailedCopyNamesBothFilesTheCodeAndTheOutcome) {
    // Three copying commands fail with ENOENT: a calibration export into a folder that does not
    // exist, a recovery from a backup that does not exist, and a Save as into a folder that does
    // not exist. Each shows one message captioned Atrybuty, built from the same pieces.
    const QString calib = env.userDir() + QStringLiteral("/morv_kalibracja.sqset");
    writeFile(calib, "calibration");
    const QString noFolder = env.path(QStringLiteral("brak/kopia.sqset"));
    const QString noBackup = env.path(QStringLiteral("brak_kopii.sqmorv"));
    const QString recovered = env.path(QStringLiteral("odzysk.sqmorv"));
    const QString noDocFolder = env.path(QStringLiteral("brak/klasa.sqmorv"));
    const QString copyFailed = QStringLiteral("Błąd podczas próby kopiowania pliku\nz\n");
    const QString notSaved = QStringLiteral("\nKod błędu: %1\n\nDane nie zostały zapisane.");
    const struct {
        const char* item;
        QString answer;
        QString text;
    } cases[] = {
        {"Eksportujustawieniakalibracji1", noFolder,
         QStringLiteral("Funkcja: EksportujPlikKalibracji()\n\n") + copyFailed + calib +
             QStringLiteral("\ndo\n") + noFolder + notSaved.arg(ENOENT)},
        {"Otwrzplikkopiizapasowej1", recovered,
         QStringLiteral("Funkcja: btnRecoverFromBackupFile()\n\n") + copyFailed + noBackup +
             QStringLiteral("\ndo\n") + recovered + notSaved.arg(ENOENT)},
        {"Zapiszjako1", noDocFolder,
         QStringLiteral("Funkcja: vFunZapiszNowyPlikSwiadectw()\n\n") + copyFailed + tmpPath() +
             QStringLiteral("\ndo\n") + noDocFolder + notSaved.arg(ENOENT)},
    };
    // Set once for all rounds; only the backup command reads it.
    windows.backupChoice = noBackup;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        dialogs.messages.clear();
        dialogs.fileAnswers.push_back(c.answer);
        window->menuBar()->findChild<QAction*>(QString::fromLatin1(c.item))->trigger();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Atrybuty"));
        EXPECT_EQ(dialogs.messages[0].text, c.text);
    }
}

// An export without any student header is refused with one message, and the working copy, tree and
// path stay as they were. Three inputs: zero bytes, fields without a header, and a header placed
// after a Ctrl-Z (0x1a) end-of-text byte, which the reader treats as the end.
TEST_F(LifecycleTest, AnExportWithoutStudentsIsRefusedAndTheOpenDocumentStaysAsItWas) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    open(doc);
    const QByteArray docBefore = readFile(doc);
    const QByteArray workingBefore = readFile(tmpPath());
    const QString exported = env.path(QStringLiteral("pusty.morv"));
    const QString noStudent =
        QStringLiteral("Plik źródłowy nie jest poprawnym plikiem eksportu danych: \n") + exported +
        QStringLiteral("\nPlik nie zawiera danych żadnego ucznia (brak wiersza <DANE SWIADECTW "
                       "DLA:).");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"zero bytes", {}},
        {"no student header", "<DANE UCZNIA MORVALDIN>\n<Nazwisko_DATA_EDIT>Lis\n"},
        {"only an end of text", "\x1a<DANE SWIADECTW DLA: Lis Ewa>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        writeFile(exported, c.bytes);
        dialogs.fileAnswers.push_back(exported);
        window->Importuj1Click();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, noStudent);
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Błąd"));
        EXPECT_EQ(readFile(tmpPath()), workingBefore);
        EXPECT_EQ(rootLabels(), QStringList{QStringLiteral("Nowak Jan")});
        EXPECT_EQ(window->session().path(), doc);
    }

    // The chain that used to empty the document: the refused import, then Save.
    window->session().setModified(true);
    window->Zapisz1Click();
    EXPECT_FALSE(window->session().isModified());
    EXPECT_EQ(readFile(doc), docBefore);
}

// The working copy is removed behind the program's back while the tree still shows students. Save
// as must refuse, name the missing working copy, never describe the data as a class without
// students, and not recreate the working copy.
TEST_F(LifecycleTest, SaveAsNeverWritesAnEmptyFileForStudentsWhoseWorkingCopyIsGone) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    open(doc);
    const QByteArray before = readFile(doc);
    // Something outside the program removed the working copy while the tree shows students.
    QFile::remove(tmpPath());
    dialogs.answers.push_back(MsgResult::Yes); // replace the existing file
    dialogs.fileAnswers.push_back(doc);
    EXPECT_FALSE(window->bFunZapiszNowyPlikSwiadectw());
    EXPECT_EQ(readFile(doc), before);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(
        dialogs.messages.last().text.contains(QStringLiteral("Dane nie zostały zapisane.")));
    // The refusal names the working copy that is gone, never a document without students.
    EXPECT_TRUE(dialogs.messages.last().text.contains(tmpPath()));
    for (const auto& message : dialogs.messages)
        EXPECT_FALSE(message.text.contains(QStringLiteral("nie zawiera żadnego ucznia")));
    EXPECT_FALSE(fileops::pathExists(tmpPath()));
}

// A save through a symbolic link writes into the real file and keeps the link a link. Once the
// file gets a second hard-linked name, the save is refused with EMLINK, both names keep the old
// bytes, and the work stays modified.
TEST_F(LifecycleTest, SaveWritesThroughASymbolicLinkAndRefusesToSplitAHardLinkedFile) {
    const QString real = env.path(QStringLiteral("dane/klasa.sqmorv"));
    ASSERT_TRUE(QDir().mkpath(env.path(QStringLiteral("dane"))));
    writeDocument(real, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    const QString link = env.path(QStringLiteral("skrot.sqmorv"));
    ASSERT_TRUE(QFile::link(real, link));
    open(link);
    writeDocument(tmpPath(), {{QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2")}});
    window->session().setModified(true);
    window->Zapisz1Click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(window->session().isModified());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(real), readFile(tmpPath()));

    // A second name of the same file: saving through one name must not leave the other old.
    const QString second = env.path(QStringLiteral("druga_nazwa.sqmorv"));
    // POSIX link makes a hard link, where QFile::link makes a symbolic one on Unix.
    ASSERT_EQ(::link(QFile::encodeName(real).constData(), QFile::encodeName(second).constData()),
              0);
    const QByteArray before = readFile(real);
    writeDocument(tmpPath(), {{QStringLiteral("Kot"), QStringLiteral("Ola"), QStringLiteral("3")}});
    window->session().setModified(true);
    window->Zapisz1Click();
    EXPECT_TRUE(window->session().isModified());
    EXPECT_EQ(readFile(real), before);
    EXPECT_EQ(readFile(second), before);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Błąd"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(
        QStringLiteral("Kod błędu: %1\nPlik ma kilka nazw (dowiązania twarde)").arg(EMLINK)));
}

// A successful save deletes leftover temporaries beside the document, named dot, document name,
// ".morvaldin-", then six characters. Names missing any of these parts must survive: no marker,
// another document, or no leading dot.
TEST_F(LifecycleTest, SaveRemovesTheTemporaryCopiesAKilledSaveLeftBesideTheDocument) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    open(doc);
    const QStringList stale = {QStringLiteral(".klasa.sqmorv.morvaldin-a1B2c3"),
                               QStringLiteral(".klasa.sqmorv.morvaldin-ZZZZZZ")};
    const QStringList others = {
        QStringLiteral(".klasa.sqmorv.abc"),
        QStringLiteral(".klasa.sqmorv.a1B2c3"), // another program's temporary
        QStringLiteral(".klasa.sqmorv.backup"), // the user's own copies
        QStringLiteral(".klasa.sqmorv.kopia2"),
        QStringLiteral(".inna.sqmorv.morvaldin-a1B2c3"), // another document's
        QStringLiteral("klasa.sqmorv.morvaldin-a1B2c3"),
        QStringLiteral("notatki.txt")};
    // The contents are irrelevant; only whether each name still exists after the save is checked.
    for (const QString& name : stale + others)
        writeFile(env.path(name), "PESEL 12345678901");
    window->Zapisz1Click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    for (const QString& name : stale)
        EXPECT_FALSE(fileops::pathExists(env.path(name))) << name.toStdString();
    for (const QString& name : others)
        EXPECT_TRUE(fileops::pathExists(env.path(name))) << name.toStdString();
}

// Content that is not SQLite is refused before anything is copied, with fileops::kNotDatabase as
// the code, and leaves no document. A zero-byte file, in contrast, opens as a document without
// students.
TEST_F(LifecycleTest, AFileThatIsNoDocumentIsAFailedOpen) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    const QString junk = env.path(QStringLiteral("tekst.sqmorv"));
    writeFile(junk, readFile(QStringLiteral(MORV_TEST_FIXTURES "/store/not_sqlite.sqmorv")));
    open(doc);
    open(junk);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Błąd"));
    // Refused before it is copied.
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Błąd kopiowania pliku\nz :") + junk + QStringLiteral("\ndo :") +
                  tmpPath() + QStringLiteral("\nKod błędu: %1\n").arg(fileops::kNotDatabase) +
                  QStringLiteral("Plik nie jest bazą danych SQLite, więc nie jest plikiem "
                                 "świadectw.\nDane świadectw nie zostały wczytane."));
    EXPECT_TRUE(window->session().path().isEmpty());
    EXPECT_EQ(treeView(*window)->topLevelItemCount(), 0);
    EXPECT_FALSE(fileops::pathExists(tmpPath()));

    // A zero-byte file is a document without students (Save as writes one so).
    const QString empty = env.path(QStringLiteral("pusty.sqmorv"));
    writeFile(empty, {});
    open(doc);
    dialogs.messages.clear();
    open(empty);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(window->session().path(), empty);
    EXPECT_EQ(treeView(*window)->topLevelItemCount(), 0);
}

// The database's size in its header grows by one page, and a page nothing refers to is added.
void addPageNothingRefersTo(const QString& path) {
    QByteArray bytes = readFile(path);
    const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
    const quint32 pages = bytes.size() / pageSize + 1;
    for (int i = 0; i < 4; ++i)
        bytes[28 + i] = char(pages >> (8 * (3 - i)));
    bytes.append(QByteArray(pageSize, '\0'));
    writeFile(path, bytes);
}

// The damage check of an opened document runs on a thread of its own; its verdict reaches the
// window through the event loop.
void waitForDocumentCheck(QWidget& window) {
    window.findChild<DocumentCheck*>(QStringLiteral("DocumentCheck"))->wait();
    QCoreApplication::processEvents();
}

// Files crafted to exhaust memory or to pass for documents are refused with one message each. A
// damaged but readable file opens with a warning, and no round may change the chosen file's bytes
// or let SQLite's peak memory reach 64 << 20 = 67,108,864 bytes.
TEST_F(LifecycleTest, HostileDocumentsAreRefusedAndADamagedOneIsNamedBeforeAnySave) {
    const QString listFailure = QStringLiteral("Błąd podczas próby wczytania listy uczniów\n\n");
    // A student column the file computes is never computed: its only table is named damaged.
    const QString computed =
        listFailure + damagedFileText() + QStringLiteral("\n\nUszkodzone tabele: PESEL1");
    struct Case {
        const char* name;
        std::function<void(const QString&)> write;
        QString caption; // of the one message shown
        QString text;    // its beginning
        bool opens;
    };
    const Case cases[] = {
        {"a column computed to 400 MB",
         [](const QString& path) {
             runForeign(path,
                        QStringLiteral("CREATE TABLE PESEL1 (id TEXT, comp_name TEXT, value TEXT "
                                       "GENERATED ALWAYS AS (zeroblob(400000000))); "
                                       "INSERT INTO PESEL1 (id, comp_name) VALUES ('DANE UCZNIA', "
                                       "'Nazwisko_DATA_EDIT')"));
         },
         QStringLiteral("Błąd"), computed, false},
        {"a searched column computed to 400 MB",
         [](const QString& path) {
             // The computed column here is id. hex() doubles the length, so 200,000,001 zero bytes
             // would become 400,000,002 characters.
             runForeign(
                 path, QStringLiteral("CREATE TABLE PESEL1 (n INTEGER, comp_name TEXT, value TEXT, "
                                      "id TEXT AS (hex(zeroblob(200000000 + n)))); "
                                      "INSERT INTO PESEL1 (n, comp_name, value) VALUES (1, "
                                      "'Nazwisko_DATA_EDIT', 'Nowak')"));
         },
         QStringLiteral("Błąd"), computed, false},
        {"another program's tables only",
         [](const QString& path) {
             runForeign(path, QStringLiteral("CREATE TABLE klienci (nazwa TEXT, adres TEXT); "
                                             "INSERT INTO klienci VALUES ('Nowak', 'Kraków'); "
                                             "CREATE INDEX klienci_nazwa ON klienci (nazwa)"));
         },
         QStringLiteral("Błąd"),
         listFailure + QStringLiteral("Żadna tabela pliku nie zawiera danych ucznia, więc nie "
                                      "jest to plik świadectw."),
         false},
        {"a damaged file that can still be read",
         [](const QString& path) {
             writeDocument(
                 path, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
             addPageNothingRefersTo(path);
         },
         QStringLiteral("Uwaga"), QStringLiteral("Uwaga\nPlik jest uszkodzony:\n"), true},
    };
    // A sound document is opened before each round, so every failed open replaces a real open
    // document.
    const QString sound = env.path(QStringLiteral("dobry.sqmorv"));
    writeDocument(sound, {{QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2222")}});
    for (const Case& c : cases) {
        const QString doc = env.path(QString::fromLatin1(c.name) + QStringLiteral(".sqmorv"));
        c.write(doc);
        const QByteArray before = readFile(doc);
        open(sound);
        dialogs.messages.clear();
        // Passing 1 resets SQLite's high-water mark of memory use; the later call with 0 reads the
        // peak reached since then without resetting it.
        sqlite3_memory_highwater(1);
        open(doc);
        waitForDocumentCheck(*window);
        // Nothing near the 400 MB the file asks for is ever taken.
        EXPECT_LT(sqlite3_memory_highwater(0), 64 << 20) << c.name;
        ASSERT_EQ(dialogs.messages.size(), 1) << c.name;
        EXPECT_EQ(dialogs.messages[0].caption, c.caption) << c.name;
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(c.text))
            << c.name << ": " << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(readFile(doc), before) << c.name;
        if (c.opens) {
            EXPECT_EQ(window->session().path(), doc) << c.name;
            EXPECT_EQ(rootLabels(), QStringList{QStringLiteral("Nowak Jan")}) << c.name;
            // The warning names the file followed by a blank line and ends by advising Save as,
            // because saving into this file would keep the damage.
            EXPECT_TRUE(dialogs.messages[0].text.contains(doc + QStringLiteral("\n\n")));
            EXPECT_TRUE(dialogs.messages[0].text.endsWith(
                QStringLiteral("Zapis do tego pliku utrwaliłby uszkodzenie: zapisz dane pod inną "
                               "nazwą (Zapisz jako).")));
        } else {
            EXPECT_TRUE(window->session().path().isEmpty()) << c.name;
            EXPECT_EQ(treeView(*window)->topLevelItemCount(), 0) << c.name;
            EXPECT_FALSE(fileops::pathExists(tmpPath())) << c.name;
        }
    }
    // A sound document opens without a word.
    dialogs.messages.clear();
    open(sound);
    waitForDocumentCheck(*window);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(rootLabels(), QStringList{QStringLiteral("Lis Ewa")});
}

// A save straight after the open waits for the damage check: the user hears of the damage
// once, before anything is written over the file, and every save over it asks first.
TEST_F(LifecycleTest, ASaveBeforeTheDamageCheckHasSpokenWaitsForItAndWritesNothing) {
    // A save made before the check's verdict has arrived waits for the check, shows the damage
    // warning, then asks before overwriting; No leaves the file intact and the work modified. The
    // verdict that arrives later is not shown a second time.
    const QString doc = env.path(QStringLiteral("uszkodzony.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    addPageNothingRefersTo(doc);
    const QByteArray before = readFile(doc);
    QAction* save = window->menuBar()->findChild<QAction*>(QStringLiteral("Zapisz1"));
    open(doc);
    window->session().setModified(true);
    dialogs.answers = {MsgResult::Ok, MsgResult::No}; // the warning, then the question
    save->trigger(); // no event is handled in between: the check's verdict is still on its way
    ASSERT_EQ(captions(), (QStringList{QStringLiteral("Uwaga"), QStringLiteral("Zapisz")}));
    EXPECT_TRUE(
        dialogs.messages[0].text.startsWith(QStringLiteral("Uwaga\nPlik jest uszkodzony:")));
    EXPECT_EQ(dialogs.messages[1].buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(readFile(doc), before);
    EXPECT_TRUE(window->session().isModified());

    waitForDocumentCheck(*window); // the verdict that arrives now was heard already
    dialogs.answers.push_back(MsgResult::Yes);
    save->trigger();
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("Uwaga"), QStringLiteral("Zapisz"),
                                       QStringLiteral("Zapisz")}));
    EXPECT_FALSE(window->session().isModified());
}

// The hook only records the paths that are fsynced and never injects a fault. Opening must copy
// without any fsync, while Save must fsync the document; the hook is reset at the end.
TEST_F(LifecycleTest, OpeningCopiesWithoutAFlushWhileSavingFlushes) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")}});
    QStringList synced;
    fileops::setFaultHook([&](const char* step, const QString& path) {
        if (QByteArray(step) == "fsync")
            synced << path;
        return 0;
    });
    open(doc);
    EXPECT_EQ(readFile(tmpPath()), readFile(doc));
    EXPECT_TRUE(synced.isEmpty()) << synced.join(' ').toStdString();
    window->Zapisz1Click();
    EXPECT_TRUE(synced.contains(doc));
    fileops::setFaultHook({});
}

// Another program (or another account in a shared folder) saves the document while it is
// open here: Save asks before overwriting, No keeps both that file and the work.
TEST_F(LifecycleTest, SaveAsksBeforeOverwritingAFileChangedByAnotherProgram) {
    // The file is changed by someone else in two ways: a new file renamed over it, and an in-place
    // SQLite write made 20 ms later. In both cases Save must ask before overwriting.
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a new file renamed over it",
         [&] {
             const QString theirs = env.path(QStringLiteral("ich.sqmorv"));
             writeDocument(theirs,
                           {{QStringLiteral("Kot"), QStringLiteral("Ola"), QStringLiteral("3")}});
             ASSERT_TRUE(QFile::remove(doc));
             ASSERT_TRUE(QFile::rename(theirs, doc));
         }},
        {"changed in place through SQLite, some time later",
         [&] {
             QThread::msleep(20); // past the file system's clock tick
             // The database is opened for writing and one row is added, changing the file in place
             // the way another program using SQLite would.
             sql::Db db(doc, sql::Db::Mode::ReadWrite);
             db.execDML(QStringLiteral("INSERT INTO PESEL1 VALUES ('DANE UCZNIA', "
                                       "'Uwagi_DATA_EDIT', 'dopisane')"));
         }},
    };
    QAction* save = window->findChild<QAction*>(QStringLiteral("Zapisz1"));
    QAction* saveAs = window->findChild<QAction*>(QStringLiteral("Zapiszjako1"));
    ASSERT_TRUE(save && saveAs);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(doc);
        writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
        // The flag is cleared before opening, so that no save question comes first.
        window->session().setModified(false);
        open(doc);
        // The damage check reads the file it opened: it has done so before the other program
        // comes (the check while the file changes has its own test).
        waitForDocumentCheck(*window);
        writeDocument(tmpPath(),
                      {{QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2")}});
        window->session().setModified(true);
        dialogs.messages.clear();
        c.change();
        const QByteArray theirs = readFile(doc);

        // No keeps the other program's bytes, the path and the modified flag; the one question has
        // No as its default.
        dialogs.answers.push_back(MsgResult::No);
        save->trigger();
        EXPECT_EQ(readFile(doc), theirs);
        EXPECT_TRUE(window->session().isModified());
        EXPECT_EQ(window->session().path(), doc);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Zapisz"));
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Question);
        EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::YesNoDefaultNo);
        EXPECT_EQ(dialogs.messages[0].text,
                  QStringLiteral("Plik\n") + doc +
                      QStringLiteral("\nzostał zmieniony przez inny program od czasu jego "
                                     "otwarcia lub ostatniego zapisu.\nCzy chcesz go nadpisać ? "
                                     "Zmiany zapisane w nim przez inny program zostaną "
                                     "utracone.\n\nWybierz \"Nie\", aby zostawić plik bez zmian "
                                     "i zapisać dane pod inną nazwą poleceniem \"Zapisz jako\"."));

        // The way out: the work goes under another name, their file stays.
        const QString mine = env.path(QStringLiteral("moja.sqmorv"));
        QFile::remove(mine);
        dialogs.fileAnswers.push_back(mine);
        saveAs->trigger();
        EXPECT_EQ(readFile(mine), readFile(tmpPath()));
        EXPECT_EQ(readFile(doc), theirs);
        EXPECT_EQ(dialogs.messages.size(), 1);

        // Their file opened and changed again: Yes overwrites it; the save is remembered, so
        // the next asks nothing.
        window->session().setModified(false);
        open(doc);
        waitForDocumentCheck(*window);
        c.change();
        dialogs.answers.push_back(MsgResult::Yes);
        window->session().setModified(true);
        save->trigger();
        EXPECT_EQ(readFile(doc), readFile(tmpPath()));
        EXPECT_FALSE(window->session().isModified());
        EXPECT_EQ(dialogs.messages.size(), 2);
        window->session().setModified(true);
        save->trigger();
        EXPECT_FALSE(window->session().isModified());
        EXPECT_EQ(dialogs.messages.size(), 2);
    }
}

// A shared document of another user in a group folder: the save keeps its owner and group
// (root may; others keep the group at least), and says something only when the access of the
// other users really changed.
TEST_F(LifecycleTest, SavingASharedDocumentKeepsItsOwnerAndGroupAndWarnsOnlyOfRealChanges) {
    // Changing the owner to another uid needs root, so the test is skipped otherwise.
    MORV_SKIP_UNLESS_ROOT();
    const QString doc = env.path(QStringLiteral("wspolny.sqmorv"));
    const QByteArray docPath = QFile::encodeName(doc);
    // uid and gid 1: the system's "daemon" user, a member of its own group.
    constexpr uid_t kOwner = 1;
    constexpr gid_t kGroup = 1;
    // mode is set on the file before it is opened. refused lists the ownership steps the hook
    // makes fail on top of chmod, owner and group are the expected results, and warned says
    // whether a message follows.
    struct Case {
        const char* name;
        mode_t mode;
        std::vector<QByteArray> refused; // the ownership steps the system refuses
        uid_t owner;
        gid_t group;
        bool warned;
    };
    // With 0660, uid 1 as a group member keeps read and write, so no warning. With 0640 it falls
    // back to the group's read only, so a warning. Losing the group with 0660 takes rw from the
    // group's members. With 0666 everyone already had rw, so losing the group changes nothing.
    const Case cases[] = {
        {"owner and group kept", 0660, {}, kOwner, kGroup, false},
        {"group kept, the owner a member with the same rights", 0660, {"chown"}, 0, kGroup, false},
        {"group kept, the owner loses writing", 0640, {"chown"}, 0, kGroup, true},
        {"group lost", 0660, {"chown", "chgrp"}, 0, 0, true},
        {"group lost, but it had no more than everyone", 0666, {"chown", "chgrp"}, 0, 0, false},
    };
    QAction* save = window->findChild<QAction*>(QStringLiteral("Zapisz1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fileops::setFaultHook(nullptr);
        QFile::remove(doc);
        writeDocument(doc, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1")}});
        ASSERT_EQ(::chown(docPath.constData(), kOwner, kGroup), 0);
        ASSERT_EQ(::chmod(docPath.constData(), c.mode), 0);
        // What the system answers a user who does not own the file.
        fileops::setFaultHook([&](const char* step, const QString&) {
            const QByteArray s(step);
            // chmod is refused in every row, as for a user who does not own the file; yet the mode
            // is still expected to match the case's mode after the save.
            if (s == "chmod")
                return EPERM;
            return std::find(c.refused.begin(), c.refused.end(), s) != c.refused.end() ? EPERM : 0;
        });
        dialogs.messages.clear();
        open(doc);
        writeDocument(tmpPath(),
                      {{QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2")}});
        window->session().setModified(true);
        save->trigger();
        EXPECT_FALSE(window->session().isModified());
        EXPECT_EQ(readFile(doc), readFile(tmpPath()));
        struct stat st {};
        ASSERT_EQ(::stat(docPath.constData(), &st), 0);
        EXPECT_EQ(st.st_uid, c.owner);
        EXPECT_EQ(st.st_gid, c.group);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits of st_mode.
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        if (!c.warned) {
            // gtest builds the streamed text only when the expectation fails, so the message at
            // index 0 is read only when one exists.
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages[0].text.toStdString();
            continue;
        }
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Uwaga"));
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(
            QStringLiteral("Dane zostały zapisane, ale plik\n") + doc +
            QStringLiteral("\nma teraz innego właściciela lub inną grupę")));
    }
    // The hook is cleared so that later tests run without refusals.
    fileops::setFaultHook(nullptr);
}

} // namespace
} // namespace morv::test
