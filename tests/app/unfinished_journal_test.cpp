// A document beside which another program left the journal of an unfinished transaction (the
// program killed in it, or still holding it; a journal made to name a further file, to name a
// FIFO, to be a sparse 2 GB file or to claim a huge database): every way a document is opened
// (Otwórz, the command line) refuses it with a message that names the journal, at once, and
// nothing of the user's is changed, read as SQL or deleted; nothing is written into the per-user
// folder. A save over a file with such a journal beside it is refused the same way.
#include "main_window_fixture.h"
#include "main_window_widgets.h"

#include "app/document_check.h"
#include "app/startup.h"
#include "platform/file_ops.h"
#include "store/paths.h"
#include "support/database_files.h"
#include "support/permissions_bind.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <csignal>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
namespace morv::test {
namespace {

// A child process runs sql, which opens a transaction that spills changed pages into the main
// file before any commit, and then either dies at once or holds the transaction until it is
// killed: either way the journal beside the file holds what mends it.
class Writer {
public:
    enum class Ends { Killed, Holding };

    Writer(const QString& path, const QByteArray& sql, Ends ends) {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            sqlite3* db = nullptr;
            if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK ||
                sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                ::_exit(2);
            if (ends == Ends::Killed)
                ::_exit(0); // no commit, no close
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1)
                ::_exit(3);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        if (ends == Ends::Holding)
            m_ready = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (ends == Ends::Killed) {
            int status = 0;
            m_ready = ::waitpid(m_child, &status, 0) == m_child && WIFEXITED(status) &&
                      WEXITSTATUS(status) == 0;
            m_child = -1;
        }
    }
    ~Writer() {
        if (m_child <= 0)
            return;
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The transaction stands unfinished beside the file.
    bool ready() const { return m_ready; }

private:
    pid_t m_child = -1;
    bool m_ready = false;
};

// Two students, the first with many rows, so that a transaction spills pages into the file.
void writeCommittedClass(const QString& path) {
    writeDocument(path, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")},
                         {QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2222")}});
    sql::Db db(path);
    db.execDML(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<1500) "
        "INSERT INTO PESEL1111 SELECT 'KLASA I', 'Pole' || i, hex(randomblob(40)) FROM n"));
}

// The unfinished transaction: a student renamed, then a new student, in a cache so small that
// the renamed student's page reaches the main file.
const QByteArray kUnfinishedTransaction =
    "PRAGMA cache_size=2; BEGIN; "
    "UPDATE PESEL1111 SET value = 'Niezatwierdzony' WHERE comp_name = 'Nazwisko_DATA_EDIT'; "
    "CREATE TABLE PESEL9999 (id TEXT, comp_name TEXT, value TEXT); "
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000) "
    "INSERT INTO PESEL9999 SELECT 'KLASA I', 'Pole' || i, hex(randomblob(200)) FROM n;";

constexpr quint32 kPage = 4096;

// The same journal naming, at its end, the journal of a transaction over several databases:
// SQLite opens that file when it plays the journal back, and deletes it afterwards.
QByteArray namingAFile(const QByteArray& journal, const QString& named) {
    const QByteArray name = QFile::encodeName(named);
    QByteArray tail(4, '\0');
    qToBigEndian<quint32>(0x40000000 / kPage + 1, tail.data());
    tail += name;
    QByteArray numbers(8, '\0');
    qToBigEndian<quint32>(quint32(name.size()), numbers.data());
    quint32 sum = 0;
    for (const char c : name)
        sum += qint8(c);
    qToBigEndian<quint32>(sum, numbers.data() + 4);
    return journal + tail + numbers + journal.left(8);
}

// What a folder holds, but for the error log, into which every refusal is written.
QStringList entriesOf(const QString& dir) {
    QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.removeIf([](const QString& e) { return e.startsWith(QStringLiteral("logs.sqdb")); });
    entries.sort();
    return entries;
}

class UnfinishedJournalTest : public MainWindowTest {
protected:
    // The two ways a document arrives: Plik → Otwórz plik, and the command line of a start.
    struct Way {
        const char* name;
        std::function<void(UnfinishedJournalTest&, const QString&)> open;
    };
    static std::vector<Way> ways() {
        return {{"Otwórz",
                 [](UnfinishedJournalTest& t, const QString& doc) {
                     t.dialogs.fileAnswers.push_back(doc);
                     t.action("Otwrzplik1")->trigger();
                 }},
                {"the command line", [](UnfinishedJournalTest& t, const QString& doc) {
                     openCommandLineDocument(*t.window, doc);
                 }}};
    }

    // Opens doc each way: refused with the one message naming journal, without waiting on
    // anything it names; the document, its journal and every other file given stay byte for
    // byte, and the per-user folder holds nothing of it.
    void expectRefusedEachWay(const QString& doc, const QString& journal,
                              const QStringList& untouched, bool unreadable = false) {
        for (const Way& way : ways()) {
            SCOPED_TRACE(way.name);
            QMap<QString, QByteArray> before;
            for (const QString& file : QStringList{doc} + untouched)
                before[file] = readFile(file);
            QFileInfo journalInfo(journal);
            const qint64 journalSize = journalInfo.size();
            const QStringList userFiles = entriesOf(env.userDir());
            dialogs.messages.clear();
            window->session().setModified(false);

            way.open(*this, doc);

            ASSERT_EQ(dialogs.messages.size(), 1)
                << dialogs.messageTexts().join('\n').toStdString();
            const ShownMessage& shown = dialogs.messages[0];
            EXPECT_EQ(shown.caption, QStringLiteral("Błąd"));
            EXPECT_EQ(shown.icon, MsgIcon::Error);
            EXPECT_TRUE(shown.text.contains(QStringLiteral("\n") + journal + QStringLiteral("\n")))
                << shown.text.toStdString();
            // A log holds changes that another program committed and has not yet written into
            // the file: nothing of them is undone.
            const bool log = journal.endsWith(QStringLiteral("-wal"));
            EXPECT_TRUE(shown.text.contains(
                unreadable ? QStringLiteral("którego nie można odczytać")
                : log      ? QStringLiteral("Inny program zapisał zmiany tego pliku w dzienniku "
                                                 "zapisu z wyprzedzeniem (WAL)")
                           : QStringLiteral("Inny program rozpoczął zmianę tego pliku i jej nie "
                                                 "dokończył")))
                << shown.text.toStdString();
            EXPECT_TRUE(shown.text.contains(
                log ? QStringLiteral("Program otworzy ten plik, gdy te zmiany zostaną przeniesione "
                                     "do pliku przez program, który je zapisał, lub przez "
                                     "narzędzie sqlite3")
                    : QStringLiteral("Program otworzy ten plik, gdy ta zmiana zostanie dokończona "
                                     "lub wycofana w programie, który ją rozpoczął")))
                << shown.text.toStdString();
            EXPECT_EQ(shown.text.contains(QStringLiteral("wycofana")), !log)
                << shown.text.toStdString();
            EXPECT_EQ(window->session().path(), QString());
            EXPECT_EQ(rootLabels(), QStringList());
            for (const QString& file : QStringList{doc} + untouched)
                EXPECT_EQ(readFile(file), before[file]) << file.toStdString();
            EXPECT_EQ(QFileInfo(journal).size(), journalSize);
            EXPECT_FALSE(fileops::pathExists(tmpPath()));
            EXPECT_EQ(entriesOf(env.userDir()), userFiles);
        }
    }

    const QString docs = env.path(QStringLiteral("dokumenty"));
};

// Another program's transaction, killed in it or still holding it, as SQLite itself leaves it.
TEST_F(UnfinishedJournalTest, ADocumentInAnotherProgramsUnfinishedTransactionIsRefused) {
    for (const Writer::Ends ends : {Writer::Ends::Killed, Writer::Ends::Holding}) {
        SCOPED_TRACE(ends == Writer::Ends::Killed ? "killed writer" : "writer holding it");
        const QString doc = env.path(QStringLiteral("klasa_%1.sqmorv").arg(int(ends)));
        writeCommittedClass(doc);
        Writer writer(doc, kUnfinishedTransaction, ends);
        ASSERT_TRUE(writer.ready());
        const QString journal = doc + QStringLiteral("-journal");
        ASSERT_TRUE(fileops::fileExists(journal));
        expectRefusedEachWay(doc, journal, {journal});
    }
}

// Another program's changes committed into its write-ahead log and not yet written into the
// file: the file alone lacks them, and a new file put in its place would be paired with them.
const QByteArray kCommittedToTheLog =
    "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
    "CREATE TABLE PESEL9999 (id TEXT, comp_name TEXT, value TEXT); "
    "INSERT INTO PESEL9999 VALUES ('DANE UCZNIA', 'Nazwisko_DATA_EDIT', 'Nowa');";

TEST_F(UnfinishedJournalTest, ADocumentWithAnotherProgramsChangesInItsLogIsRefused) {
    const QString doc = env.path(QStringLiteral("dziennik.sqmorv"));
    writeCommittedClass(doc);
    Writer writer(doc, kCommittedToTheLog, Writer::Ends::Killed);
    ASSERT_TRUE(writer.ready());
    const QString log = doc + QStringLiteral("-wal");
    ASSERT_GT(QFileInfo(log).size(), 32);
    expectRefusedEachWay(doc, log, {log});
}

// Journals made to harm: one naming a file of the user (SQLite would delete it), one naming a
// FIFO (SQLite would wait on it for ever), a sparse 2 GB one (copying it would fill the disk),
// one claiming a database of 2^28 pages (the working copy would become a 1 TiB file).
TEST_F(UnfinishedJournalTest, AJournalMadeToHarmIsNeverFollowedWaitedOnOrCopied) {
    ASSERT_TRUE(QDir().mkpath(docs));
    const QString doc = docs + QStringLiteral("/klasa.sqmorv");
    writeCommittedClass(doc);
    const QByteArray first = readFile(doc).left(kPage);
    const QString journal = doc + QStringLiteral("-journal");
    const QString named = docs + QStringLiteral("/plan.sqlite");
    writeFile(named, "plan lekcji");
    const QString fifo = docs + QStringLiteral("/potok");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const quint32 pages = quint32(QFileInfo(doc).size() / kPage);
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"naming a file of the user",
         [&] { writeFile(journal, namingAFile(journalBytes(pages, first), named)); }},
        {"naming a file relative to the working folder",
         [&] {
             writeFile(journal, namingAFile(journalBytes(pages, first),
                                            QDir(QDir::currentPath()).relativeFilePath(named)));
         }},
        {"naming a FIFO",
         [&] { writeFile(journal, namingAFile(journalBytes(pages, first), fifo)); }},
        {"a sparse 2 GB journal",
         [&] {
             writeFile(journal, journalBytes(pages, first));
             growSparse(journal, qint64(2) << 30);
         }},
        {"a database of 2^28 pages before the transaction",
         [&] { writeFile(journal, journalBytes(quint32(1) << 28, first)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        expectRefusedEachWay(doc, journal, {named});
        EXPECT_TRUE(QFileInfo(fifo).exists());
        QFile::remove(journal);
    }
}

// A journal that cannot be read is named the same way, with why, never as a bare error code:
// one the user has no right to read (a real one, as root too), and a FIFO in its place.
TEST_F(UnfinishedJournalTest, AJournalThatCannotBeReadIsNamed) {
    ASSERT_TRUE(QDir().mkpath(docs));
    const QString doc = docs + QStringLiteral("/klasa.sqmorv");
    writeCommittedClass(doc);
    const QString journal = doc + QStringLiteral("-journal");

    writeFile(journal, journalBytes(2, readFile(doc)));
    ASSERT_TRUE(QFile::setPermissions(journal, QFileDevice::Permissions()));
    {
        PermissionsBind bind;
        ASSERT_TRUE(bind.binding());
        expectRefusedEachWay(doc, journal, {}, true);
        EXPECT_TRUE(dialogs.messages.value(0).text.contains(QStringLiteral("\nKod błędu: 13\n")))
            << dialogs.messages.value(0).text.toStdString();
    }
    QFile::setPermissions(journal, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(journal);

    ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
    expectRefusedEachWay(doc, journal, {}, true);
}

// Zapisz jako onto a class file, and Zapisz over the document's own file once another program
// began a transaction in it: refused, naming the journal; the file and its journal stay.
TEST_F(UnfinishedJournalTest, ASaveOverAFileWithAnotherProgramsJournalIsRefused) {
    const QString doc = env.path(QStringLiteral("nasza.sqmorv"));
    writeCommittedClass(doc);
    open(doc);
    window->findChild<DocumentCheck*>(QStringLiteral("DocumentCheck"))->wait();
    QCoreApplication::processEvents();
    ASSERT_EQ(rootLabels().size(), 2);

    const QString other = env.path(QStringLiteral("klasa.sqmorv"));
    writeCommittedClass(other);
    const auto expectRefused = [&](const QString& target, const std::function<void()>& save,
                                   const QByteArray& sql = kUnfinishedTransaction,
                                   const QString& suffix = QStringLiteral("-journal")) {
        Writer writer(target, sql, Writer::Ends::Killed);
        ASSERT_TRUE(writer.ready());
        const QString journal = target + suffix;
        const QByteArray file = readFile(target);
        const QByteArray journalBefore = readFile(journal);
        dialogs.messages.clear();
        save();
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('\n').toStdString();
        EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("\n") + journal +
                                                      QStringLiteral("\n")))
            << dialogs.messages[0].text.toStdString();
        EXPECT_TRUE(
            dialogs.messages[0].text.contains(QStringLiteral("Zapisz dane pod inną nazwą")));
        EXPECT_EQ(readFile(target), file);
        EXPECT_EQ(readFile(journal), journalBefore);
    };
    {
        SCOPED_TRACE("Zapisz jako onto another class");
        expectRefused(other, [&] {
            dialogs.fileAnswers.push_back(other);
            action("Zapiszjako1")->trigger();
        });
        EXPECT_EQ(window->session().path(), doc);
    }
    {
        SCOPED_TRACE("Zapisz jako onto a class with another program's changes in its log");
        const QString logged = env.path(QStringLiteral("dziennik.sqmorv"));
        writeCommittedClass(logged);
        expectRefused(
            logged,
            [&] {
                dialogs.fileAnswers.push_back(logged);
                action("Zapiszjako1")->trigger();
            },
            kCommittedToTheLog, QStringLiteral("-wal"));
        EXPECT_EQ(window->session().path(), doc);
    }
    {
        SCOPED_TRACE("Zapisz over its own file");
        expectRefused(doc, [&] { saveThroughMenu(); });
        EXPECT_TRUE(window->session().isModified());
    }
}

// What SQLite would not take for a journal hides no log: beside a document whose log holds
// another program's changes, a "-journal" that is a link to nothing, and one that holds no
// transaction (a journal kept after its commit, its header zeroed). Each is refused naming the
// log, when opened and as the target of Zapisz jako and of "Zapisz dane z kopii".
TEST_F(UnfinishedJournalTest, AJournalSqliteWouldNotFindHidesNoLog) {
    const QString doc = env.path(QStringLiteral("nasza.sqmorv"));
    writeCommittedClass(doc);
    const QString backup = env.path(QStringLiteral("kopia.sqmorv"));
    writeCommittedClass(backup);
    struct Case {
        const char* what;
        std::function<void(const QString&)> make; // the "-journal" at that path
    };
    const Case cases[] = {
        {"a link to nothing",
         [&](const QString& journal) {
             ASSERT_TRUE(QFile::link(env.path(QStringLiteral("nic")), journal));
         }},
        {"a journal without a transaction",
         [&](const QString& journal) { writeFile(journal, QByteArray(2 * kPage, '\0')); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = env.path(QStringLiteral("dziennik_%1.sqmorv").arg(++n));
        writeCommittedClass(target);
        Writer writer(target, kCommittedToTheLog, Writer::Ends::Killed);
        ASSERT_TRUE(writer.ready());
        const QString log = target + QStringLiteral("-wal");
        ASSERT_GT(QFileInfo(log).size(), 32);
        c.make(target + QStringLiteral("-journal"));
        window->session().setModified(false);
        action("Nowyplik1")->trigger(); // no document open, as a start leaves it

        expectRefusedEachWay(target, log, {log});

        open(doc);
        window->findChild<DocumentCheck*>(QStringLiteral("DocumentCheck"))->wait();
        QCoreApplication::processEvents();
        ASSERT_EQ(window->session().path(), doc);
        const QByteArray file = readFile(target);
        const QByteArray logged = readFile(log);
        const auto expectRefused = [&](const char* how, const std::function<void()>& save) {
            SCOPED_TRACE(how);
            dialogs.messages.clear();
            save();
            ASSERT_EQ(dialogs.messages.size(), 1)
                << dialogs.messageTexts().join('\n').toStdString();
            const QString& text = dialogs.messages[0].text;
            EXPECT_TRUE(text.contains(QStringLiteral("\n") + log + QStringLiteral("\n")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("ze zmianami, które inny program zapisał i "
                                                     "których nie przeniósł jeszcze do pliku")))
                << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("wycofana"))) << text.toStdString();
            EXPECT_EQ(readFile(target), file);
            EXPECT_EQ(readFile(log), logged);
        };
        expectRefused("Zapisz jako", [&] {
            dialogs.fileAnswers.push_back(target);
            action("Zapiszjako1")->trigger();
        });
        EXPECT_EQ(window->session().path(), doc);
        expectRefused("Zapisz dane z kopii", [&] {
            windows.backupChoice = backup;
            dialogs.fileAnswers.push_back(target);
            action("Otwrzplikkopiizapasowej1")->trigger();
        });
    }
}

// SQLite keeps the journal beside the file a link points to, not beside the link: a document
// opened through a link in another folder is refused for the journal beside the file itself.
TEST_F(UnfinishedJournalTest, TheJournalIsLookedForBesideTheFileALinkNames) {
    ASSERT_TRUE(QDir().mkpath(docs));
    const QString doc = docs + QStringLiteral("/klasa.sqmorv");
    writeCommittedClass(doc);
    Writer writer(doc, kUnfinishedTransaction, Writer::Ends::Killed);
    ASSERT_TRUE(writer.ready());
    const QString journal = QFileInfo(doc).canonicalFilePath() + QStringLiteral("-journal");
    ASSERT_TRUE(fileops::fileExists(journal));
    const QString link = env.path(QStringLiteral("skrot.sqmorv"));
    ASSERT_TRUE(QFile::link(doc, link));
    ASSERT_FALSE(fileops::pathExists(link + QStringLiteral("-journal")));
    expectRefusedEachWay(link, journal, {journal});
}

// A journal or a log that cannot be read (no right to read it, a real one, as root too) may hold
// what the file lacks: a document with such a log is refused, and so is a save over a file with
// such a journal, each naming it with the error code.
TEST_F(UnfinishedJournalTest, AJournalOrLogThatCannotBeReadRefusesWithItsCode) {
    const QString doc = env.path(QStringLiteral("nasza.sqmorv"));
    writeCommittedClass(doc);
    const QString logged = env.path(QStringLiteral("dziennik.sqmorv"));
    writeCommittedClass(logged);
    const QString log = logged + QStringLiteral("-wal");
    writeFile(log, QByteArray(4096, '\x01'));
    const QString other = env.path(QStringLiteral("klasa.sqmorv"));
    writeCommittedClass(other);
    const QString journal = other + QStringLiteral("-journal");
    writeFile(journal, journalBytes(2, readFile(other)));
    for (const QString& file : {log, journal})
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::Permissions()));
    {
        PermissionsBind bind;
        ASSERT_TRUE(bind.binding());
        expectRefusedEachWay(logged, log, {}, true);
        EXPECT_TRUE(dialogs.messages.value(0).text.contains(QStringLiteral("\nKod błędu: 13\n")))
            << dialogs.messages.value(0).text.toStdString();

        open(doc);
        window->findChild<DocumentCheck*>(QStringLiteral("DocumentCheck"))->wait();
        QCoreApplication::processEvents();
        ASSERT_EQ(window->session().path(), doc);
        const QByteArray before = readFile(other);
        dialogs.messages.clear();
        dialogs.fileAnswers.push_back(other);
        action("Zapiszjako1")->trigger();
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('\n').toStdString();
        const QString& text = dialogs.messages[0].text;
        EXPECT_TRUE(text.contains(QStringLiteral("\n") + journal + QStringLiteral("\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Dziennika nie można odczytać.\nKod błędu: 13")))
            << text.toStdString();
        EXPECT_EQ(readFile(other), before);
        EXPECT_EQ(window->session().path(), doc);
    }
    for (const QString& file : {log, journal})
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Ustawienia → Eksportuj ustawienia kalibracji over a file beside which another program left an
// unfinished journal, or a log with its changes: refused naming it, the file and the journal
// byte for byte as they were (SQLite would play them into the new calibration).
TEST_F(UnfinishedJournalTest, TheCalibrationExportRefusesAFileWithAnotherProgramsJournal) {
    ErrorStream es;
    ASSERT_TRUE(fileops::fileExists(strFunGetCalibFilePath(es, false)));
    struct Case {
        const char* what;
        QByteArray sql;
        QString suffix;
    };
    const Case cases[] = {
        {"an unfinished journal", kUnfinishedTransaction, QStringLiteral("-journal")},
        {"a log with another program's changes", kCommittedToTheLog, QStringLiteral("-wal")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = env.path(QStringLiteral("kalibracja_%1.sqset").arg(++n));
        writeCommittedClass(target);
        Writer writer(target, c.sql, Writer::Ends::Killed);
        ASSERT_TRUE(writer.ready());
        const QString journal = target + c.suffix;
        const QByteArray file = readFile(target);
        const QByteArray journalBefore = readFile(journal);
        ASSERT_FALSE(journalBefore.isEmpty());
        dialogs.messages.clear();
        dialogs.fileAnswers.push_back(target);
        action("Eksportujustawieniakalibracji1")->trigger();
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messageTexts().join('\n').toStdString();
        EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("\n") + journal +
                                                      QStringLiteral("\n")))
            << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(readFile(target), file);
        EXPECT_EQ(readFile(journal), journalBefore);
    }
}

} // namespace
} // namespace morv::test
