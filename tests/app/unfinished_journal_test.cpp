// A document in which another program's transaction is unfinished (the program killed in it, or
// still holding it), as the user opens it with Otwórz and saves it with Zapisz: the students
// shown are those last committed, also when the transaction grew the file far past the size its
// header gives, the open changes nothing of the user's file or journal, and after Zapisz no
// journal of the replaced file stands beside the new one.
#include "main_window_fixture.h"
#include "main_window_widgets.h"

#include "app/document_check.h"
#include "platform/file_ops.h"

#include <QAction>
#include <QFile>

#include <csignal>
#include <sqlite3.h>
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

// Two students, the first with many rows, so that the file is large enough for a small
// transaction to stay within twice its size.
void writeCommittedClass(const QString& path) {
    writeDocument(path, {{QStringLiteral("Nowak"), QStringLiteral("Jan"), QStringLiteral("1111")},
                         {QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("2222")}});
    sql::Db db(path);
    db.execDML(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<1500) "
        "INSERT INTO PESEL1111 SELECT 'KLASA I', 'Pole' || i, hex(randomblob(40)) FROM n"));
}

// The unfinished transaction: a student renamed, then a new student with `rows` rows, in a
// cache so small that the renamed student's page reaches the main file.
QByteArray unfinishedTransaction(int rows) {
    return QByteArray("PRAGMA cache_size=2; BEGIN; "
                      "UPDATE PESEL1111 SET value = 'Niezatwierdzony' "
                      "WHERE comp_name = 'Nazwisko_DATA_EDIT'; "
                      "CREATE TABLE PESEL9999 (id TEXT, comp_name TEXT, value TEXT); "
                      "INSERT INTO PESEL9999 VALUES ('DANE UCZNIA', 'Nazwisko_DATA_EDIT', 'Nowy'); "
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<") +
           QByteArray::number(rows) +
           ") INSERT INTO PESEL9999 SELECT 'KLASA I', 'Pole' || i, hex(randomblob(200)) FROM n;";
}

// The size the file's header gives, in bytes.
qint64 headerSize(const QByteArray& file) {
    const qint64 pageSize = (uchar(file[16]) << 8) | uchar(file[17]);
    const qint64 pages = (qint64(uchar(file[28])) << 24) | (uchar(file[29]) << 16) |
                         (uchar(file[30]) << 8) | uchar(file[31]);
    return pageSize * pages;
}

QStringList sortedStudents(const QString& path) {
    ErrorStream es;
    StudentList students;
    EXPECT_TRUE(bFunGetStudentsList(es, path, students)) << es.text().toStdString();
    QStringList names;
    for (const StudentListEntry& s : students)
        names << s.name;
    names.sort();
    return names;
}

struct Case {
    const char* name;
    int rows;           // of the new student in the unfinished transaction
    bool pastTwiceSize; // the file then stands past twice the size its header gives
    Writer::Ends writer;
};

const Case kCases[] = {
    {"killed writer", 40, false, Writer::Ends::Killed},
    {"killed writer, file grown", 3000, true, Writer::Ends::Killed},
    {"writer holding its transaction", 40, false, Writer::Ends::Holding},
    {"writer holding its transaction, file grown", 3000, true, Writer::Ends::Holding},
};

class UnfinishedJournalTest : public MainWindowTest {
protected:
    QAction* action(const char* name) const {
        QAction* found = window->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
};

TEST_F(UnfinishedJournalTest, OpenShowsTheCommittedStudentsAndZapiszLeavesNoJournalOfTheOldFile) {
    const QStringList committed = {QStringLiteral("Lis Ewa"), QStringLiteral("Nowak Jan")};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString doc = env.path(QStringLiteral("klasa_%1.sqmorv").arg(&c - kCases));
        const QString journal = doc + QStringLiteral("-journal");
        writeCommittedClass(doc);
        Writer writer(doc, unfinishedTransaction(c.rows), c.writer);
        ASSERT_TRUE(writer.ready());
        ASSERT_TRUE(fileops::hasUnfinishedJournal(doc));
        const QByteArray fileBefore = readFile(doc);
        const QByteArray journalBefore = readFile(journal);
        EXPECT_EQ(fileBefore.size() > 2 * headerSize(fileBefore), c.pastTwiceSize);

        dialogs.fileAnswers.push_back(doc);
        action("Otwrzplik1")->trigger();
        window->findChild<DocumentCheck*>(QStringLiteral("DocumentCheck"))->wait();
        QCoreApplication::processEvents();
        EXPECT_EQ(window->session().path(), doc);
        QStringList shown = rootLabels();
        shown.sort();
        EXPECT_EQ(shown, committed);
        EXPECT_EQ(sortedStudents(tmpPath()), committed);
        EXPECT_EQ(readFile(doc), fileBefore);
        EXPECT_EQ(readFile(journal), journalBefore);

        window->session().setModified(true);
        action("Zapisz1")->trigger();
        EXPECT_FALSE(window->session().isModified());
        EXPECT_FALSE(fileops::pathExists(journal));
        EXPECT_EQ(sortedStudents(doc), committed);
        EXPECT_EQ(captions(), QStringList()) << dialogs.messageTexts().join(u'\n').toStdString();
        dialogs.messages.clear();
    }
}

} // namespace
} // namespace morv::test
