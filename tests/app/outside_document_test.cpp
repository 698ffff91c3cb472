// Documents made or changed by another program, as they arrive through Otwórz and the command
// line: expressions the file brings along never run, a file far larger than its database is
// refused before a byte of it is copied, and the damage check reads only the file that was
// opened, never waiting on what another program puts in its place.
#include "main_window_fixture.h"
#include "main_window_widgets.h"

#include "app/document_check.h"
#include "app/startup.h"
#include "platform/file_ops.h"
#include "store/document_connection.h"
#include "support/database_files.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morv::test {
namespace {

enum class Input { Otworz, CommandLine };

class OutsideDocumentTest : public MainWindowTest {
protected:
    ~OutsideDocumentTest() override { fileops::setFaultHook(nullptr); }

    // Plik → Otwórz plik choosing path, or the path named on the command line at start-up.
    void openBy(Input input, const QString& path) {
        if (input == Input::CommandLine) {
            openCommandLineDocument(*window, path);
            return;
        }
        dialogs.fileAnswers.push_back(path);
        QAction* open = window->findChild<QAction*>(QStringLiteral("Otwrzplik1"));
        ASSERT_TRUE(open);
        open->trigger();
    }
    // The damage check runs on a thread of its own; its verdict reaches the window through
    // the event loop.
    void waitForDocumentCheck() {
        window->findChild<DocumentCheck*>(QStringLiteral("DocumentCheck"))->wait();
        QCoreApplication::processEvents();
    }
};

const char* inputName(Input input) {
    return input == Input::Otworz ? "Otwórz" : "the command line";
}

// What a file far larger than its database is refused as (code 75).
const QString kTooLarge = QStringLiteral("\nPlik jest ponad dwa razy większy niż baza danych "
                                         "SQLite opisana w jego nagłówku, więc nie jest plikiem "
                                         "świadectw.");

const Student kNowak{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")};
const Student kLis{QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2222")};

// Lis's table with a column computed whenever it is read. Each expression fails when it runs
// here (an integer overflow; a value over the 4 MB this program's connections accept), so that
// reading it fails at once where it could have been made to run for minutes.
const QString kBesideTheStudent = QStringLiteral(
    "ALTER TABLE PESEL2222 ADD COLUMN ocena TEXT GENERATED ALWAYS AS (abs(-9223372036854775807 - 1 "
    "+ length(id) * 0)) VIRTUAL");
const QString kTheStudentsValue = QStringLiteral(
    "CREATE TABLE PESEL2222 (id TEXT, comp_name TEXT, value TEXT GENERATED ALWAYS AS "
    "(comp_name || hex(zeroblob(3000000))) VIRTUAL);"
    "INSERT INTO PESEL2222 (id, comp_name) VALUES ('DANE UCZNIA', 'Nazwisko_DATA_EDIT'), "
    "('DANE UCZNIA', 'Imie_DATA_EDIT')");

// The first 4 KiB of a file, without reading the gigabytes behind them.
QByteArray firstPage(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(4096) : QByteArray();
}

const QString kNotChecked = QStringLiteral(
    "\n\nTabele z kolumnami obliczanymi lub ograniczeniami, jakich program nie tworzy: PESEL2222");

TEST_F(OutsideDocumentTest, AColumnComputedByTheFileNeverRuns) {
    struct Case {
        const char* name;
        QList<Student> written; // by this program, before the other program's change
        QString planted;
        QStringList listed;
        QString caption;
        QString message; // all that the open and the check say
        bool opens;
        int lisRows; // the rows of Lis's table a read of the student gives
    };
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    const Case cases[] = {
        {"beside the student's columns",
         {kNowak, kLis},
         kBesideTheStudent,
         {QStringLiteral("Lis Ewa"), QStringLiteral("Nowak Jan")},
         QStringLiteral("Uwaga"),
         QStringLiteral("Uwaga\nNie można sprawdzić, czy plik nie jest uszkodzony:\n") + doc +
             kNotChecked +
             QStringLiteral("\n\nJeśli część danych okaże się nieczytelna, zapisz dane pod inną "
                            "nazwą (Zapisz jako)."),
         true,
         3},
        {"the student's own value",
         {kNowak},
         kTheStudentsValue,
         {QStringLiteral("Nowak Jan")},
         QStringLiteral("Uwaga"),
         QStringLiteral("Uwaga\nPlik jest uszkodzony:\n") + doc + kNotChecked +
             QStringLiteral("\n\nNie można odczytać danych uczniów z tabel:\nPESEL2222\nUczniów, "
                            "których nazwisk nie można odczytać, nie ma na liście.\n\nCzęść "
                            "danych może być nieczytelna. Zapis do tego pliku utrwaliłby "
                            "uszkodzenie: zapisz dane pod inną nazwą (Zapisz jako)."),
         true,
         2},
        {"the only student's value",
         {},
         kTheStudentsValue,
         {},
         QStringLiteral("Błąd"),
         QStringLiteral("Błąd podczas próby wczytania listy uczniów\n\n") + damagedFileText() +
             QStringLiteral("\n\nUszkodzone tabele: PESEL2222"),
         false,
         0},
    };
    for (const Case& c : cases) {
        for (const Input input : {Input::Otworz, Input::CommandLine}) {
            SCOPED_TRACE(std::string(c.name) + " through " + inputName(input));
            QFile::remove(doc);
            writeDocument(doc, c.written);
            runForeign(doc, c.planted);
            const QByteArray before = readFile(doc);
            window->session().setModified(false);
            dialogs.messages.clear();
            openBy(input, doc);
            waitForDocumentCheck();
            EXPECT_EQ(rootLabels(), c.listed);
            EXPECT_EQ(window->session().path(), c.opens ? doc : QString());
            ASSERT_EQ(captions(), QStringList{c.caption})
                << dialogs.messageTexts().join('|').toStdString();
            EXPECT_EQ(dialogs.messages[0].text, c.message);
            EXPECT_EQ(readFile(doc), before);
            if (!c.opens)
                continue;
            // The student is read as a click in the tree reads it, through the working copy's
            // kept connection: only its own three columns, a computed one as a missing one.
            ErrorStream es;
            DocumentConnection connection;
            CertDataList rows;
            EXPECT_TRUE(
                bFunLoadCertData(es, connection, tmpPath(), QStringLiteral("PESEL2222"), rows))
                << es.text().toStdString();
            ASSERT_EQ(rows.size(), c.lisRows);
            if (c.lisRows == 3) {
                EXPECT_TRUE(es.text().isEmpty()) << es.text().toStdString();
                EXPECT_EQ(rows[0].comp_name, QStringLiteral("Imie_DATA_EDIT"));
                EXPECT_EQ(rows[0].value, QStringLiteral("Ewa"));
            } else {
                EXPECT_EQ(es.text(), QStringLiteral("SQL exception: \nCPPSQLITE_ERROR"));
                EXPECT_EQ(rows[0].comp_name, QStringLiteral("Nazwisko_DATA_EDIT"));
                EXPECT_TRUE(rows[0].value.isEmpty());
            }
        }
    }
}

// A document grown far past the size its SQLite header gives (sparse: it takes no disk), or
// SQLite's first 16 bytes before a gigabyte of nothing, is refused before a byte of it is
// copied, with its reason, and stays as it was.
TEST_F(OutsideDocumentTest, AFileFarLargerThanItsDatabaseIsRefusedBeforeACopy) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        int code;
        QString reason;
    };
    const Case cases[] = {
        {"a document grown to 4 GB",
         [](const QString& path) {
             writeDocument(path, {kNowak});
             growSparse(path, qint64(4) << 30);
         },
         fileops::kDatabaseTooLarge, kTooLarge},
        // SQLite writes every page it counts: a file mostly of holes only looks that large.
        {"a gigabyte of holes, the header stating that size",
         [](const QString& path) {
             writeDocument(path, {kNowak});
             putHeaderField(path, 28, quint32((qint64(1) << 30) / 4096));
             growSparse(path, qint64(1) << 30);
         },
         fileops::kDatabaseTooLarge, kTooLarge},
        {"a gigabyte of holes, no page count in the header",
         [](const QString& path) {
             writeDocument(path, {kNowak});
             putHeaderField(path, 28, 0);
             growSparse(path, qint64(1) << 30);
         },
         fileops::kDatabaseTooLarge, kTooLarge},
        // Without a valid size SQLite takes the database to be the file: larger than any.
        {"8 GB, bytes 92-95 of the header differing from 24-27",
         [](const QString& path) {
             writeDocument(path, {kNowak});
             putHeaderField(path, 92, 1234);
             growSparse(path, qint64(8) << 30);
         },
         fileops::kDatabaseTooLarge, kTooLarge},
        {"SQLite's 16 bytes and a gigabyte of nothing",
         [](const QString& path) {
             writeFile(path, QByteArray("SQLite format 3\0", 16));
             growSparse(path, qint64(1) << 30);
         },
         fileops::kNotDatabase,
         QStringLiteral("\nPlik nie jest bazą danych SQLite, więc nie jest plikiem "
                        "świadectw.")},
    };
    const QString sound = env.path(QStringLiteral("dobry.sqmorv"));
    writeDocument(sound, {kLis});
    int copied = 0;
    fileops::setFaultHook([&](const char* step, const QString& path) {
        // Should the refusal go, the copy fails at its first write instead of writing gigabytes.
        if (QByteArray(step) != "write" || path != tmpPath())
            return 0;
        ++copied;
        return EIO;
    });
    for (const Case& c : cases) {
        for (const Input input : {Input::Otworz, Input::CommandLine}) {
            SCOPED_TRACE(std::string(c.name) + " through " + inputName(input));
            const QString doc = env.path(QStringLiteral("duzy.sqmorv"));
            QFile::remove(doc);
            c.make(doc);
            const qint64 size = QFileInfo(doc).size();
            const QByteArray head = firstPage(doc);
            if (input == Input::Otworz) {
                openBy(input, sound);
                waitForDocumentCheck();
            }
            dialogs.messages.clear();
            copied = 0;
            openBy(input, doc);
            ASSERT_EQ(captions(), QStringList{QStringLiteral("Błąd")})
                << dialogs.messageTexts().join('|').toStdString();
            EXPECT_EQ(dialogs.messages[0].text,
                      QStringLiteral("Błąd kopiowania pliku\nz :") + doc +
                          QStringLiteral("\ndo :") + tmpPath() + QStringLiteral("\nKod błędu: ") +
                          QString::number(c.code) + c.reason +
                          QStringLiteral("\nDane świadectw nie zostały wczytane."));
            EXPECT_EQ(copied, 0);
            EXPECT_NE(window->session().path(), doc);
            EXPECT_EQ(QFileInfo(doc).size(), size);
            EXPECT_EQ(firstPage(doc), head);
            QFile::remove(doc);
        }
    }
}

// The copy into the working copy never takes the last of the free space in the per-user folder,
// nor more than the document held when it was opened: one that another program keeps writing
// is refused at once instead of filling the disk. Either way the open is refused with its
// reason, nothing is left in the per-user folder and no document is open.
TEST_F(OutsideDocumentTest, TheCopyOfAnOpenedDocumentIsBoundedByFreeSpaceAndItsSizeWhenOpened) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    const QString sound = env.path(QStringLiteral("dobry.sqmorv"));
    writeDocument(sound, {kLis});
    struct Case {
        const char* name;
        std::function<int(const char* step, const QString& path)> hook;
        int code;
        std::function<QString()> reason;
    };
    const Case cases[] = {
        {"a disk all but full",
         [&](const char* step, const QString& path) {
             // Less than twice the document is free.
             return QByteArray(step) == "space" && path == env.userDir()
                        ? int(2 * QFileInfo(doc).size() - 1)
                        : 0;
         },
         ENOSPC,
         [&] {
             // What the copy needs (the document and as much free beside it) and what is free.
             const qint64 size = QFileInfo(doc).size();
             return QStringLiteral("\nBrak miejsca na dysku. Potrzeba %1 KB, wolne jest %2 KB.\n"
                                   "Zwolnij miejsce na dysku i spróbuj ponownie.")
                 .arg((2 * size + 1023) / 1024)
                 .arg((2 * size - 1) / 1024);
         }},
        {"a document still being written",
         [&](const char* step, const QString& path) {
             if (QByteArray(step) == "read" && path == doc) {
                 QFile more(doc);
                 EXPECT_TRUE(more.open(QIODevice::Append));
                 EXPECT_EQ(more.write(QByteArray(1 << 20, 'w')), 1 << 20);
             }
             return 0;
         },
         fileops::kDatabaseTooLarge, [] { return kTooLarge; }},
    };
    for (const Case& c : cases) {
        for (const Input input : {Input::Otworz, Input::CommandLine}) {
            SCOPED_TRACE(std::string(c.name) + " through " + inputName(input));
            QFile::remove(doc);
            writeDocument(doc, {kNowak});
            const QByteArray head = firstPage(doc);
            if (input == Input::Otworz) {
                openBy(input, sound);
                waitForDocumentCheck();
            }
            dialogs.messages.clear();
            fileops::setFaultHook(c.hook);
            openBy(input, doc);
            fileops::setFaultHook(nullptr);
            ASSERT_EQ(captions(), QStringList{QStringLiteral("Błąd")})
                << dialogs.messageTexts().join('|').toStdString();
            EXPECT_EQ(dialogs.messages[0].text,
                      QStringLiteral("Błąd kopiowania pliku\nz :") + doc +
                          QStringLiteral("\ndo :") + tmpPath() + QStringLiteral("\nKod błędu: ") +
                          QString::number(c.code) + c.reason() +
                          QStringLiteral("\nDane świadectw nie zostały wczytane."));
            EXPECT_NE(window->session().path(), doc);
            EXPECT_EQ(firstPage(doc), head);
            EXPECT_EQ(QDir(env.userDir())
                          .entryList({QStringLiteral("*data_tmp*")}, QDir::Files | QDir::Hidden),
                      QStringList());
        }
    }
    // With room, and left alone, it opens.
    QFile::remove(doc);
    writeDocument(doc, {kNowak});
    dialogs.messages.clear();
    openBy(Input::Otworz, doc);
    waitForDocumentCheck();
    EXPECT_EQ(window->session().path(), doc);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
}

// Another program puts a FIFO in the document's place once the damage check has opened it,
// before SQLite is given the file (and, should SQLite open the FIFO by its name, puts the
// document back before the check reads): the check reads only the document, never the FIFO,
// and the next open goes ahead.
TEST_F(OutsideDocumentTest, AFifoPutInTheDocumentsPlaceIsNeverOpenedByTheCheck) {
    const QString doc = env.path(QStringLiteral("klasa.sqmorv"));
    const QString aside = env.path(QStringLiteral("odlozony.sqmorv"));
    const QString next = env.path(QStringLiteral("nastepny.sqmorv"));
    writeDocument(next, {kLis});
    for (const Input input : {Input::Otworz, Input::CommandLine}) {
        SCOPED_TRACE(inputName(input));
        QFile::remove(doc);
        writeDocument(doc, {kNowak});
        int writer = -1; // the FIFO's writing end, held so that no open of it ever waits
        bool swappedBack = false;
        fileops::setFaultHook([&](const char* step, const QString& path) {
            if (path != doc)
                return 0;
            const QByteArray name = QFile::encodeName(doc);
            if (QByteArray(step) == "check:open") {
                EXPECT_EQ(::rename(name.constData(), QFile::encodeName(aside).constData()), 0);
                EXPECT_EQ(::mkfifo(name.constData(), 0600), 0);
                writer = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                EXPECT_GE(writer, 0);
                const QByteArray junk(4096, 'x');
                EXPECT_EQ(::write(writer, junk.constData(), junk.size()), junk.size());
            } else if (QByteArray(step) == "check:read") {
                EXPECT_EQ(::unlink(name.constData()), 0);
                EXPECT_EQ(::rename(QFile::encodeName(aside).constData(), name.constData()), 0);
                swappedBack = true;
            }
            return 0;
        });
        dialogs.messages.clear();
        openBy(input, doc);
        waitForDocumentCheck();
        fileops::setFaultHook(nullptr);
        EXPECT_GE(writer, 0);
        if (writer >= 0)
            ::close(writer);
        EXPECT_TRUE(swappedBack);
        if (!swappedBack) {
            QFile::remove(doc);
            EXPECT_TRUE(QFile::rename(aside, doc));
        }
        // The document the check read through its descriptor was the one opened, and sound.
        EXPECT_EQ(window->findChild<DocumentCheck*>(QStringLiteral("DocumentCheck"))
                      ->verdict(doc)
                      .verdict,
                  DamageReport::Verdict::Sound);
        EXPECT_EQ(window->session().path(), doc);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();

        // The next open stops no check that waits, and opens.
        window->session().setModified(false);
        openBy(Input::Otworz, next);
        waitForDocumentCheck();
        EXPECT_EQ(window->session().path(), next);
        EXPECT_EQ(rootLabels(), QStringList{QStringLiteral("Lis Ewa")});
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
    }
}

} // namespace
} // namespace morv::test
