// Damaged documents and what is no document at all, as the user meets them through Otwórz,
// the command line and Zapisz: what can still be read is shown and the damage named, the
// damage check judges only the file that was opened, and a special file never holds the window.
#include "held_step.h"
#include "main_window_fixture.h"
#include "main_window_widgets.h"

#include "app/document_check.h"
#include "app/startup.h"
#include "platform/file_ops.h"
#include "support/skip_policy.h"
#include "support/special_files.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

namespace morv::test {
namespace {

class DocumentDamageTest : public MainWindowTest {
protected:
    ~DocumentDamageTest() override { fileops::setFaultHook(nullptr); }

    // Plik → Otwórz plik, choosing path.
    void openThroughMenu(const QString& path) {
        dialogs.fileAnswers.push_back(path);
        action("Otwrzplik1")->trigger();
    }
    // The damage check runs on a thread of its own; its verdict reaches the window through
    // the event loop.
    void waitForDocumentCheck() {
        window->findChild<DocumentCheck*>(QStringLiteral("DocumentCheck"))->wait();
        QCoreApplication::processEvents();
    }
};

// A click of the left button on w as the window system delivers it: to its window, where a
// modal window refuses it.
void clickAsTheUser(QWidget* w) {
    const QPointF inWindow = w->mapTo(w->window(), QPointF(w->rect().center()));
    const QPointF global = w->mapToGlobal(QPointF(w->rect().center()));
    for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                        std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
        QMouseEvent event(type, inWindow, inWindow, global, Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(w->window()->windowHandle(), &event);
    }
}

const QList<Student> kClass = {
    {QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")},
    {QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2222")},
    {QStringLiteral("Kot"), QStringLiteral("Ola"), QStringLiteral("3333")}};

// A class whose students fill several pages each, table after table, their identity rows
// first (as every save writes them).
void writeClass(const QString& path) {
    sql::Db db(path);
    sql::Transaction tx(db);
    for (const Student& s : kClass) {
        const QString table = QStringLiteral("PESEL") + s.pesel;
        createRecordTable(db, table);
        sql::Stmt insert = db.prepare(QStringLiteral("INSERT INTO ") + sql::quoteIdentifier(table) +
                                      QStringLiteral(" VALUES (?1, ?2, ?3)"));
        const QString identity = QStringLiteral("DANE UCZNIA");
        insert.bind(1, identity)
            .bind(2, QStringLiteral("Imie_DATA_EDIT"))
            .bind(3, s.firstName)
            .execDML();
        insert.bind(1, identity)
            .bind(2, QStringLiteral("Nazwisko_DATA_EDIT"))
            .bind(3, s.surname)
            .execDML();
        for (int i = 0; i < 200; ++i)
            insert.bind(1, QStringLiteral("KLASA I"))
                .bind(2, QStringLiteral("Pole%1_DATA_EDIT").arg(i))
                .bind(3, QStringLiteral("ocena bardzo dobra %1 ").arg(i).repeated(3))
                .execDML();
    }
    tx.commit();
}

// 8 KiB of a table overwritten, from its first page on (its root: nothing of it reads) or
// from its fourth (the student's name still reads, the rest of the table does not).
void overwriteTable(const QString& path, const QString& table, int fromPage) {
    int root = 0;
    {
        sql::Db db(path, sql::Db::Mode::ReadOnly);
        sql::Stmt st =
            db.prepare(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?1"));
        st.bind(1, table);
        root = st.execQuery().getInt(0);
    }
    QByteArray bytes = readFile(path);
    const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
    const qsizetype at = qsizetype(root - 1 + fromPage) * pageSize;
    ASSERT_GT(root, 1);
    ASSERT_LE(at + 8192, bytes.size());
    for (int i = 0; i < 8192; ++i)
        bytes[at + i] = char(0xA5 ^ (i * 31));
    writeFile(path, bytes);
}

const QString kListFailure = QStringLiteral("Błąd podczas próby wczytania listy uczniów\n\n");
const QString kAdvice = QStringLiteral("\n\nCzęść danych może być nieczytelna. Zapis do tego pliku "
                                       "utrwaliłby uszkodzenie: zapisz dane pod inną nazwą (Zapisz "
                                       "jako).");
const QString kBackupHint =
    QStringLiteral("Plik jest uszkodzony i nie można z niego odczytać danych uczniów. Jego "
                   "wcześniejszy stan może być zachowany w kopii zapasowej: Plik → Otwórz plik "
                   "kopii zapasowej.");

QString changedOnDiskQuestion(const QString& doc) {
    return QStringLiteral("Plik\n") + doc +
           QStringLiteral("\nzostał zmieniony przez inny program od czasu jego otwarcia lub "
                          "ostatniego zapisu.\nCzy chcesz go nadpisać ? Zmiany zapisane w nim "
                          "przez inny program zostaną utracone.\n\nWybierz \"Nie\", aby zostawić "
                          "plik bez zmian i zapisać dane pod inną nazwą poleceniem \"Zapisz "
                          "jako\".");
}

// One damaged student among sound ones: the others open, the warning names the damaged
// table, and every save over the file asks first, No being the default.
TEST_F(DocumentDamageTest, ADamagedDocumentOpensTheStudentsWhoseTablesRead) {
    struct Case {
        const char* name;
        int fromPage;
        QStringList listed;
        QString named; // the damaged table as the warning names it
    };
    const Case cases[] = {
        {"nothing of the table reads",
         0,
         {QStringLiteral("Kot Ola"), QStringLiteral("Nowak Jan")},
         QStringLiteral("PESEL2222\nUczniów, których nazwisk nie można odczytać, nie ma na "
                        "liście.")},
        {"only the student's name reads",
         3,
         {QStringLiteral("Kot Ola"), QStringLiteral("Lis Ewa"), QStringLiteral("Nowak Jan")},
         QStringLiteral("PESEL2222 (Lis Ewa)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString doc = env.path(QString::fromLatin1(c.name) + QStringLiteral(".sqmorv"));
        writeClass(doc);
        overwriteTable(doc, QStringLiteral("PESEL2222"), c.fromPage);
        const QByteArray damaged = readFile(doc);
        dialogs.messages.clear();
        window->session().setModified(false);
        openThroughMenu(doc);
        waitForDocumentCheck();
        EXPECT_EQ(window->session().path(), doc);
        EXPECT_EQ(rootLabels(), c.listed);
        ASSERT_EQ(captions(), QStringList{QStringLiteral("Uwaga")})
            << dialogs.messageTexts().join('|').toStdString();
        const ShownMessage& warning = dialogs.messages[0];
        EXPECT_EQ(warning.icon, MsgIcon::Warning);
        EXPECT_TRUE(warning.text.startsWith(QStringLiteral("Uwaga\nPlik jest uszkodzony:\n") + doc +
                                            QStringLiteral("\n\n")))
            << warning.text.toStdString();
        EXPECT_TRUE(warning.text.endsWith(QStringLiteral("\n\nNie można odczytać danych uczniów z "
                                                         "tabel:\n") +
                                          c.named + kAdvice))
            << warning.text.toStdString();

        // Every save over the file asks; No writes nothing and keeps the work.
        for (int i = 0; i < 2; ++i) {
            saveThroughMenu({MsgResult::No});
            ASSERT_EQ(dialogs.messages.size(), 2 + i);
            const ShownMessage& question = dialogs.messages.last();
            EXPECT_EQ(question.caption, QStringLiteral("Zapisz"));
            EXPECT_EQ(question.buttons, MsgButtons::YesNoDefaultNo);
            EXPECT_EQ(question.icon, MsgIcon::Warning);
            EXPECT_EQ(question.text,
                      QStringLiteral("Plik\n") + doc +
                          QStringLiteral("\njest uszkodzony. Zapis do tego pliku utrwaliłby "
                                         "uszkodzenie: zapisz dane pod inną nazwą (Zapisz "
                                         "jako).\nCzy mimo to chcesz go nadpisać ?\n\nWybierz "
                                         "\"Nie\", aby zostawić plik bez zmian."));
            EXPECT_EQ(readFile(doc), damaged);
            EXPECT_TRUE(window->session().isModified());
        }
        // Yes writes, and the next save asks again: the file is still the damaged one.
        saveThroughMenu({MsgResult::Yes});
        EXPECT_FALSE(window->session().isModified());
        EXPECT_EQ(readFile(doc), readFile(tmpPath()));
        saveThroughMenu({MsgResult::No});
        EXPECT_EQ(dialogs.messages.size(), 5);
        EXPECT_TRUE(window->session().isModified());

        // Zapisz jako, as the warning advises, asks nothing of damage.
        const QString copy =
            env.path(QString::fromLatin1(c.name) + QStringLiteral(" kopia.sqmorv"));
        dialogs.fileAnswers.push_back(copy);
        action("Zapiszjako1")->trigger();
        EXPECT_EQ(window->session().path(), copy);
        saveThroughMenu();
        EXPECT_EQ(dialogs.messages.size(), 5);
        EXPECT_FALSE(window->session().isModified());
    }
}

// When nothing of the file can be read, the open fails and says where an earlier state of
// the file may be.
TEST_F(DocumentDamageTest, ADocumentOfWhichNothingReadsPointsToTheBackups) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> damage;
        QString text;
    };
    const Case cases[] = {
        {"every student table",
         [](const QString& path) {
             for (const Student& s : kClass)
                 overwriteTable(path, QStringLiteral("PESEL") + s.pesel, 0);
         },
         kListFailure + kBackupHint +
             QStringLiteral("\n\nUszkodzone tabele: PESEL1111, PESEL2222, PESEL3333")},
        {"the list of tables",
         [](const QString& path) {
             QByteArray bytes = readFile(path);
             for (int i = 100; i < 4096; ++i)
                 bytes[i] = char(0x5A);
             writeFile(path, bytes);
         },
         kListFailure + QStringLiteral("SQL exception: \nSQLITE_CORRUPT\n") + kBackupHint},
    };
    const QString sound = env.path(QStringLiteral("dobry.sqmorv"));
    writeDocument(sound, {kClass[0]});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString doc = env.path(QString::fromLatin1(c.name) + QStringLiteral(".sqmorv"));
        writeClass(doc);
        c.damage(doc);
        openThroughMenu(sound);
        waitForDocumentCheck();
        dialogs.messages.clear();
        openThroughMenu(doc);
        waitForDocumentCheck();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Błąd"));
        EXPECT_EQ(dialogs.messages[0].text, c.text);
        EXPECT_TRUE(window->session().path().isEmpty());
        EXPECT_EQ(treeView(*window)->topLevelItemCount(), 0);
        EXPECT_FALSE(fileops::pathExists(tmpPath()));
    }
}

// Another program replaces the document while its damage check runs: the check judges nothing
// (neither the file that is gone nor the new one), and Zapisz asks about the change. A check
// that meets an SQLite failure says that it could not check, unlike a file it could not open.
TEST_F(DocumentDamageTest, TheCheckJudgesOnlyTheFileThatWasOpened) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    const QString theirs = env.path(QStringLiteral("ich.sqmorv"));
    const auto replace = [&] {
        writeDocument(theirs, {kClass[2]});
        EXPECT_TRUE(QFile::remove(doc));
        EXPECT_TRUE(QFile::rename(theirs, doc));
    };
    struct Case {
        const char* name;
        const char* step;
        std::function<int()> atStep; // runs on the check's thread
        bool damaged;                // the opened file was damaged
        QString warning;             // the beginning of what the check says, if anything
        bool changed;                // Zapisz then asks about the change
    };
    const Case cases[] = {
        {"removed before the check opens it",
         "check:open",
         [&] {
             EXPECT_TRUE(QFile::remove(doc));
             return 0;
         },
         false,
         {},
         false},
        {"replaced before the check opens it",
         "check:open",
         [&] {
             replace();
             return 0;
         },
         false,
         {},
         true},
        {"a damaged file replaced by a sound one while checked",
         "check:read",
         [&] {
             replace();
             return 0;
         },
         true,
         {},
         true},
        {"a sound file replaced by a damaged one before the check opens it",
         "check:open",
         [&] {
             writeClass(theirs);
             overwriteTable(theirs, QStringLiteral("PESEL1111"), 3);
             EXPECT_TRUE(QFile::remove(doc));
             EXPECT_TRUE(QFile::rename(theirs, doc));
             return 0;
         },
         false,
         {},
         true},
        {"a read failure", "check:read", [] { return SQLITE_IOERR; }, false,
         QStringLiteral("Uwaga\nNie można sprawdzić, czy plik nie jest uszkodzony:\n") + doc +
             QStringLiteral("\n\nSQL exception: SQLITE_IOERR\n\nJeśli część danych okaże się "
                            "nieczytelna, zapisz dane pod inną nazwą (Zapisz jako)."),
         false},
        {"no memory", "check:read", [] { return SQLITE_NOMEM; }, false,
         QStringLiteral("Uwaga\nNie można sprawdzić, czy plik nie jest uszkodzony:\n") + doc +
             QStringLiteral("\n\nSQL exception: SQLITE_NOMEM"),
         false},
        {"cannot be opened", "check:open", [] { return SQLITE_CANTOPEN; }, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(doc);
        writeClass(doc);
        if (c.damaged)
            overwriteTable(doc, QStringLiteral("PESEL3333"), 3);
        window->session().setModified(false);
        dialogs.messages.clear();
        fileops::setFaultHook([&](const char* step, const QString& path) {
            return QByteArray(step) == c.step && path == doc ? c.atStep() : 0;
        });
        openThroughMenu(doc);
        waitForDocumentCheck();
        fileops::setFaultHook(nullptr);
        EXPECT_EQ(window->session().path(), doc);
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(dialogs.messages.isEmpty())
                << dialogs.messageTexts().join('|').toStdString();
        } else {
            ASSERT_EQ(captions(), QStringList{QStringLiteral("Uwaga")});
            EXPECT_TRUE(dialogs.messages[0].text.startsWith(c.warning))
                << dialogs.messages[0].text.toStdString();
        }
        dialogs.messages.clear();
        const QByteArray onDisk = fileops::fileExists(doc) ? readFile(doc) : QByteArray();
        if (c.changed) {
            saveThroughMenu({MsgResult::No});
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_EQ(dialogs.messages[0].text, changedOnDiskQuestion(doc));
            EXPECT_EQ(readFile(doc), onDisk);
            EXPECT_TRUE(window->session().isModified());
        } else if (!fileops::fileExists(doc)) {
            // Gone: Zapisz asks for a name, as for any file deleted meanwhile.
            dialogs.fileAnswers.push_back(std::nullopt);
            saveThroughMenu();
            EXPECT_TRUE(dialogs.messages.isEmpty());
            EXPECT_TRUE(window->session().isModified());
        } else {
            saveThroughMenu();
            EXPECT_TRUE(dialogs.messages.isEmpty())
                << dialogs.messageTexts().join('|').toStdString();
            EXPECT_FALSE(window->session().isModified());
        }
    }
}

// Otwórz of another document while the check of the first may still run: the first check's
// report reaches the window after the next open has started its own check. Taking that report
// never waits for the new check (on a large document the window would freeze for seconds);
// the new check reports itself when it ends.
TEST_F(DocumentDamageTest, TheReportOfAnEarlierCheckNeverWaitsForTheNextOnesCheck) {
    const QString first = env.path(QStringLiteral("pierwszy.sqmorv"));
    const QString second = env.path(QStringLiteral("drugi.sqmorv"));
    writeDocument(first, {kClass[0]});
    writeClass(second);
    overwriteTable(second, QStringLiteral("PESEL2222"), 3);
    // Queued after the window's own connection, so each report reaches it after the window.
    QStringList reported;
    QObject receiver;
    QObject::connect(window->findChild<DocumentCheck*>(QStringLiteral("DocumentCheck")),
                     &DocumentCheck::finished, &receiver,
                     [&](const QString& path) { reported << path; });
    HeldStep held("check:open", second);
    fileops::setFaultHook(
        [&](const char* step, const QString& path) { return held.atStep(step, path); });

    openThroughMenu(first);
    openThroughMenu(second); // no event is handled in between: the first report is on its way
    EXPECT_TRUE(held.waitUntilHeld());
    QCoreApplication::processEvents();
    EXPECT_EQ(reported, QStringList{first});
    EXPECT_FALSE(held.watchdogReleased()) << "the window waited for the held check";
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();

    held.release();
    waitForDocumentCheck();
    fileops::setFaultHook(nullptr);
    EXPECT_EQ(reported, (QStringList{first, second}));
    EXPECT_EQ(window->session().path(), second);
    ASSERT_EQ(captions(), QStringList{QStringLiteral("Uwaga")});
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        QStringLiteral("Uwaga\nPlik jest uszkodzony:\n") + second))
        << dialogs.messages[0].text.toStdString();
}

// Zapisz right after Otwórz, while the damage check of the file still runs (held here): the
// save waits for the verdict under the wait window with the window's events served (a timer
// armed before it fires, the user's click on the window is refused), and saves once the check
// has ended. A save over another file than the one being checked does not wait at all.
TEST_F(DocumentDamageTest, ZapiszWaitsForTheCheckServingTheWindowAndOnlyOverTheCheckedFile) {
    window->resize(1366, 768);
    window->show();
    QCoreApplication::processEvents();
    // A display option's box: the user's click on it changes it, unless refused.
    auto* option = window->findChild<QCheckBox*>(QStringLiteral("PrintNoDotsCheckBox"));
    ASSERT_TRUE(option->isVisible());
    clickAsTheUser(option);
    ASSERT_TRUE(option->isChecked()) << "the click does not reach the window";
    clickAsTheUser(option);
    const QList<Student> added = {
        {QStringLiteral("Zając"), QStringLiteral("Piotr"), QStringLiteral("4444")}};
    struct Case {
        const char* name;
        bool otherTarget; // Zapisz jako another file first: Zapisz then writes that one
    };
    for (const Case c : {Case{"over the checked file", false}, Case{"over another file", true}}) {
        SCOPED_TRACE(c.name);
        const QString doc = env.path(QString::fromLatin1(c.name) + QStringLiteral(".sqmorv"));
        const QString other = env.path(QString::fromLatin1(c.name) + QStringLiteral(" 2.sqmorv"));
        writeClass(doc);
        const QByteArray opened = readFile(doc);
        HeldStep held("check:open", doc);
        fileops::setFaultHook(
            [&](const char* step, const QString& path) { return held.atStep(step, path); });
        openThroughMenu(doc);
        ASSERT_TRUE(held.waitUntilHeld());
        writeDocument(tmpPath(), added); // the student the user added meanwhile
        QString target = doc;
        if (c.otherTarget) {
            dialogs.fileAnswers.push_back(other);
            action("Zapiszjako1")->trigger();
            ASSERT_EQ(window->session().path(), other);
            target = other;
        }
        dialogs.messages.clear();

        bool fired = false;
        bool waitShown = false;
        bool clickRefused = false;
        QObject scope; // the timer goes with this case
        QTimer::singleShot(0, &scope, [&] {
            fired = true;
            waitShown =
                windows.wait.isVisible() && QApplication::activeModalWidget() == &windows.wait;
            clickAsTheUser(option);
            clickRefused = !option->isChecked();
            option->setChecked(false);
            held.release();
        });
        saveThroughMenu();
        EXPECT_FALSE(held.watchdogReleased()) << "the window waited without serving its events";
        EXPECT_EQ(fired, !c.otherTarget);
        EXPECT_EQ(waitShown, !c.otherTarget);
        EXPECT_EQ(clickRefused, !c.otherTarget);
        EXPECT_FALSE(windows.wait.isVisible());
        // Shown next for a student's save, it must not take the whole program's input.
        EXPECT_EQ(windows.wait.windowModality(), Qt::NonModal);
        EXPECT_FALSE(window->session().isModified());
        EXPECT_EQ(readFile(target), readFile(tmpPath()));
        EXPECT_NE(readFile(target), opened);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
        held.release();
        waitForDocumentCheck();
        fileops::setFaultHook(nullptr);
    }
}

// A save removes the temporary copies that a killed save of this user left beside the
// document, never another user's (in a shared folder, theirs may be a save under way).
TEST_F(DocumentDamageTest, ASaveRemovesOnlyItsOwnUsersTemporaryCopies) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    writeDocument(doc, {kClass[0]});
    openThroughMenu(doc);
    waitForDocumentCheck();
    const QString mine = env.path(QStringLiteral(".klasa.sqmorv.morvaldin-a1B2c3"));
    const QString theirs = env.path(QStringLiteral(".klasa.sqmorv.morvaldin-Zz9Yy8"));
    writeFile(mine, "PESEL 12345678901");
    writeFile(theirs, "PESEL 10987654321");
    if (::chown(QFile::encodeName(theirs).constData(), ::geteuid() + 4242, ::getegid()) != 0)
        GTEST_SKIP() << kNeedsRoot;
    saveThroughMenu();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(fileops::pathExists(mine));
    EXPECT_EQ(readFile(theirs), QByteArray("PESEL 10987654321"));
}

// What is no regular file, or no database, is refused at once through Otwórz and the command
// line, with its reason, before a byte of it is copied; a FIFO never holds the window.
TEST_F(DocumentDamageTest, OnlyARegularDatabaseFileIsOpened) {
    std::unique_ptr<SocketFile> socket;
    const std::vector<SpecialFile> files = makeSpecialFiles(env, socket);
    const QString sound = env.path(QStringLiteral("dobry.sqmorv"));
    writeDocument(sound, {kClass[0]});
    const QString reasonDevice =
        QStringLiteral("\nTo nie jest zwykły plik, lecz urządzenie, potok (FIFO) lub gniazdo: "
                       "program odczytuje tylko zwykłe pliki.");
    const auto reason = [&](int code) {
        switch (code) {
        case EISDIR:
            return QStringLiteral("\nWybrana nazwa jest nazwą folderu, a nie pliku.");
        case fileops::kNotDatabase:
            return QStringLiteral("\nPlik nie jest bazą danych SQLite, więc nie jest plikiem "
                                  "świadectw.");
        default:
            return reasonDevice;
        }
    };
    int copied = 0;
    fileops::setFaultHook([&](const char* step, const QString& path) {
        copied += QByteArray(step) == "write" && path == tmpPath();
        return 0;
    });
    for (const SpecialFile& f : files) {
        for (const bool commandLine : {false, true}) {
            SCOPED_TRACE(std::string(f.name) +
                         (commandLine ? " on the command line" : " in Otwórz"));
            // The command line is read at start-up, with no document open; Otwórz replaces one.
            if (!commandLine) {
                openThroughMenu(sound);
                waitForDocumentCheck();
            }
            dialogs.messages.clear();
            copied = 0;
            if (commandLine)
                openCommandLineDocument(*window, f.path);
            else
                openThroughMenu(f.path);
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Błąd"));
            EXPECT_EQ(dialogs.messages[0].text,
                      QStringLiteral("Błąd kopiowania pliku\nz :") + f.path +
                          QStringLiteral("\ndo :") + tmpPath() + QStringLiteral("\nKod błędu: ") +
                          QString::number(f.refusal) + reason(f.refusal) +
                          QStringLiteral("\nDane świadectw nie zostały wczytane."));
            EXPECT_TRUE(window->session().path().isEmpty());
            EXPECT_EQ(treeView(*window)->topLevelItemCount(), 0);
            EXPECT_FALSE(fileops::pathExists(tmpPath()));
            EXPECT_EQ(copied, 0);
        }
    }
}

} // namespace
} // namespace morv::test
