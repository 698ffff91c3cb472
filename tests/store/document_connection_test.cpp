// The session's kept connection opened ahead on a thread of its own: whatever happened to the
// file meanwhile, a read through it reads the file that is at the path when the read is made.
#include "store/document_connection.h"
#include "store/document_store.h"
#include "store/error_log.h"
#include "support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using namespace morv;

namespace {

CertDataList student(const QString& surname) {
    return {CertDataRecord{QStringLiteral("DANE_UCZNIA"), QStringLiteral("NazwiskoEdit"), surname}};
}

// A new document file holding one student of that surname.
void writeDocument(const QString& path, const QString& surname) {
    ErrorStream es;
    QFile::remove(path);
    ASSERT_EQ(iFunCheckIsStudentExists(es, path, QStringLiteral("PESEL1"), true), 0);
    ASSERT_TRUE(bFunSaveCertData(es, path, QStringLiteral("PESEL1"), student(surname), {}));
}

// What the user's file at path becomes meanwhile: the file at source in its place.
std::function<void()> replacedBy(const QString& path, const QString& source) {
    return [path, source] {
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::copy(source, path));
    };
}

QString surnameRead(DocumentConnection& connection, const QString& path, const QString& table) {
    ErrorStream es;
    CertDataList rows;
    if (!bFunLoadCertData(es, connection, path, table, rows) || rows.isEmpty())
        return QStringLiteral("<none>");
    return rows.first().value;
}

// The threads a connection closed its given-up connections on.
class Closers {
public:
    std::function<void()> recorder() {
        return [this] {
            const std::lock_guard lock(m_mutex);
            m_threads.push_back(std::this_thread::get_id());
        };
    }
    int count() const { return int(m_threads.size()); }
    void expectNoneOnThisThread() const {
        for (const std::thread::id closer : m_threads)
            EXPECT_NE(closer, std::this_thread::get_id());
    }

private:
    std::mutex m_mutex;
    std::vector<std::thread::id> m_threads;
};

// The descriptors of this process open on a file of that path (also one deleted since).
int descriptorsOn(const QString& path) {
    int count = 0;
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd"))
             .entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget().startsWith(path))
            ++count;
    return count;
}

TEST(KeptConnection, OpenedAheadReadsTheFileAtThePathWhenUsed) {
    test::TempEnv env;
    const QString path = env.path(QStringLiteral("data_tmp.tmp"));
    const QString other = env.path(QStringLiteral("inny.tmp"));
    writeDocument(other, QStringLiteral("Lis"));

    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        QString expected;
    };
    const Case cases[] = {
        {"nothing", [] {}, QStringLiteral("Nowak")},
        {"replaced by another file", replacedBy(path, other), QStringLiteral("Lis")},
        {"removed", [&] { ASSERT_TRUE(QFile::remove(path)); }, QStringLiteral("<none>")},
    };
    // At once, while the open may still run, and after it has had ample time to end.
    for (const auto pause : {std::chrono::milliseconds(0), std::chrono::milliseconds(300)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            writeDocument(path, QStringLiteral("Nowak"));
            DocumentConnection connection;
            connection.openInBackground(path);
            std::this_thread::sleep_for(pause);
            c.meanwhile();
            EXPECT_EQ(surnameRead(connection, path, QStringLiteral("PESEL1")), c.expected);
        }
    }

    // Opened ahead and then closed, or opened ahead twice: nothing is left open on the way.
    DocumentConnection connection;
    connection.openInBackground(path);
    connection.close();
    EXPECT_FALSE(connection.isOpen());
    connection.openInBackground(other);
    connection.openInBackground(other);
    EXPECT_EQ(surnameRead(connection, other, QStringLiteral("PESEL1")), QStringLiteral("Lis"));
    EXPECT_TRUE(connection.isOpen());
}

// The working copy an open replaced is freed when its last descriptor closes, which for a
// large document took seconds: whatever way the kept connection gives a file up, the caller's
// thread never closes it, and nothing is left open once the connection is gone.
TEST(KeptConnection, AConnectionGivenUpIsClosedOffTheCallersThread) {
    test::TempEnv env;
    const QString path = env.path(QStringLiteral("data_tmp.tmp"));
    const QString other = env.path(QStringLiteral("inny.tmp"));
    writeDocument(other, QStringLiteral("Lis"));
    const auto replace = replacedBy(path, other);

    struct Case {
        const char* name;
        std::function<void(DocumentConnection&)> giveUp;
        int closes; // at least: the connections given up and the one the end closes
    };
    const Case cases[] = {
        {"a read after the file was replaced",
         [&](DocumentConnection& c) {
             replace();
             EXPECT_EQ(surnameRead(c, path, QStringLiteral("PESEL1")), QStringLiteral("Lis"));
         },
         2},
        {"an open ahead after the file was replaced",
         [&](DocumentConnection& c) {
             replace();
             c.openInBackground(path);
             EXPECT_EQ(surnameRead(c, path, QStringLiteral("PESEL1")), QStringLiteral("Lis"));
         },
         2},
        {"an open ahead of a file replaced while it opens",
         [&](DocumentConnection& c) {
             c.close();
             c.openInBackground(path);
             replace();
             EXPECT_EQ(surnameRead(c, path, QStringLiteral("PESEL1")), QStringLiteral("Lis"));
         },
         2},
        {"a second open ahead while the first is under way",
         [&](DocumentConnection& c) {
             c.close();
             c.openInBackground(path);
             c.openInBackground(path);
             EXPECT_EQ(surnameRead(c, path, QStringLiteral("PESEL1")), QStringLiteral("Nowak"));
         },
         2},
        {"the file removed",
         [&](DocumentConnection& c) {
             ASSERT_TRUE(QFile::remove(path));
             EXPECT_EQ(surnameRead(c, path, QStringLiteral("PESEL1")), QStringLiteral("<none>"));
         },
         1},
        {"closed", [&](DocumentConnection& c) { c.close(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeDocument(path, QStringLiteral("Nowak"));
        Closers closers;
        {
            DocumentConnection connection(closers.recorder());
            EXPECT_EQ(surnameRead(connection, path, QStringLiteral("PESEL1")),
                      QStringLiteral("Nowak"));
            EXPECT_GT(descriptorsOn(path), 0);
            c.giveUp(connection);
        }
        EXPECT_GE(closers.count(), c.closes);
        EXPECT_EQ(descriptorsOn(path), 0);
        closers.expectNoneOnThisThread();
    }
}

} // namespace

// The open's student list is read through the kept connection, so that the schema it parses is
// the one the click that follows finds ready: the open ahead then has nothing left to open. A
// list read of a file replaced meanwhile reads the new file, and a list that fails leaves no
// read under way: the connection is given up, off the caller's thread.
TEST(KeptConnection, TheStudentListIsReadThroughTheKeptConnection) {
    test::TempEnv env;
    const QString path = env.path(QStringLiteral("data_tmp.tmp"));
    const QString other = env.path(QStringLiteral("inny.tmp"));
    const QString junk = env.path(QStringLiteral("smieci.tmp"));
    writeDocument(other, QStringLiteral("Lis"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }

    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        QString read; // the surname read after the list; empty: the list fails
    };
    const Case cases[] = {
        {"the same file", [] {}, QStringLiteral("Nowak")},
        {"replaced by another file", replacedBy(path, other), QStringLiteral("Lis")},
        {"replaced by a file that is no database", replacedBy(path, junk), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeDocument(path, QStringLiteral("Nowak"));
        Closers closers;
        {
            DocumentConnection connection(closers.recorder());
            EXPECT_EQ(surnameRead(connection, path, QStringLiteral("PESEL1")),
                      QStringLiteral("Nowak"));
            c.meanwhile();
            ErrorStream es;
            StudentList students;
            const bool listed = bFunGetStudentsList(es, connection, path, students);
            EXPECT_EQ(listed, !c.read.isEmpty());
            if (!listed) {
                EXPECT_FALSE(connection.isOpen());
                // Given up, it is closed on the closing thread: once that has done its work,
                // nothing of it is left open while the connection lives on.
                connection.waitUntilClosed();
                EXPECT_EQ(descriptorsOn(path), 0);
                continue;
            }
            ASSERT_EQ(students.size(), 1);
            EXPECT_EQ(students.first().table_name, QStringLiteral("PESEL1"));
            bool ended = false;
            connection.openInBackground(path, [&] { ended = true; });
            EXPECT_TRUE(ended);
            EXPECT_FALSE(connection.opening());
            EXPECT_EQ(surnameRead(connection, path, QStringLiteral("PESEL1")), c.read);
        }
        EXPECT_EQ(descriptorsOn(path), 0);
        closers.expectNoneOnThisThread();
    }
}

// A student read with the rows of the one read before it: every row is what its own table
// holds, in its order, whatever rows the two tables have more or less, and a row of the same
// names shares their strings.
TEST(KeptConnection, AStudentReadWithTheNamesOfAnEarlierOneReadsItsOwnRows) {
    test::TempEnv env;
    const QString path = env.path(QStringLiteral("data_tmp.tmp"));
    const auto row = [](const char16_t* id, const char16_t* name, const char16_t* value) {
        return CertDataRecord{QString::fromUtf16(id), QString::fromUtf16(name),
                              QString::fromUtf16(value)};
    };
    const CertDataList earlier = {
        row(u"DANE_UCZNIA", u"NazwiskoEdit", u"Nowak"),
        row(u"KLASA 1", u"UwagiMemo01", u"pierwsza linia"),
        row(u"KLASA 1", u"UwagiMemo02", u"druga linia"),
        row(u"KLASA 1", u"OcenaLacinaCombo", u"dobry"),
        row(u"KLASA 2", u"OcenaCombo", u"celujący"),
        row(u"KLASA 3", u"OcenaCombo", u"dostateczny"),
        row(u"KLASA 4", u"OcenaCombo", u"dobry"),
    };
    const CertDataList later = {
        row(u"DANE_UCZNIA", u"NazwiskoEdit", u"Lis"),
        row(u"KLASA 1", u"UwagiMemo01", u"jedna linia"),       // one memo line fewer
        row(u"KLASA 1", u"OcenaŁacinaCombo", u"bardzo dobry"), // "Ł", not "L"
        row(u"KLASA 1", u"UwagiMemo03", u""),                  // a row the earlier one lacks
        row(u"KLASA 3", u"OcenaCombo", u"dobry"),              // sections in another order
        row(u"KLASA 2", u"OcenaCombo", u"dopuszczający"),
        row(u"KLASA 4", u"OcenaCombo", u"dobry"),
        row(u"KLASA 5", u"OcenaCombo", u"celujący"), // past the earlier rows
    };
    ErrorStream es;
    ASSERT_EQ(iFunCheckIsStudentExists(es, path, QStringLiteral("PESEL1"), true), 0);
    ASSERT_TRUE(bFunSaveCertData(es, path, QStringLiteral("PESEL1"), earlier, {}));
    ASSERT_TRUE(bFunSaveCertData(es, path, QStringLiteral("PESEL2"), later, {}));

    DocumentConnection connection;
    CertDataList first, second;
    ASSERT_TRUE(bFunLoadCertData(es, connection, path, QStringLiteral("PESEL1"), first));
    ASSERT_TRUE(bFunLoadCertData(es, connection, path, QStringLiteral("PESEL2"), second, first));
    ASSERT_EQ(second.size(), later.size());
    for (qsizetype i = 0; i < later.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(second[i].id, later[i].id);
        EXPECT_EQ(second[i].comp_name, later[i].comp_name);
        EXPECT_EQ(second[i].value, later[i].value);
    }
    // The student's surname row and the last section met in the earlier order share the
    // earlier strings.
    EXPECT_EQ(second[0].comp_name.constData(), first[0].comp_name.constData());
    EXPECT_EQ(second[6].id.constData(), first[6].id.constData());
}

// After a damaged page SQLite cannot end the list's read: the connection it was read through is
// given up, so that the save that follows does not find a read still under way and fail.
TEST(KeptConnection, AStudentListThatMetDamageLeavesTheConnectionFitToSave) {
    test::TempEnv env;
    const QString path = env.path(QStringLiteral("data_tmp.tmp"));
    writeDocument(path, QStringLiteral("Nowak"));
    CertDataList rows;
    for (int i = 0; i < 200; ++i)
        rows.append(CertDataRecord{QStringLiteral("KLASA I"), QStringLiteral("Pole%1").arg(i),
                                   QStringLiteral("ocena bardzo dobra %1 ").arg(i).repeated(3)});
    ErrorStream es;
    ASSERT_EQ(iFunCheckIsStudentExists(es, path, QStringLiteral("PESEL2"), true), 0);
    ASSERT_TRUE(bFunSaveCertData(es, path, QStringLiteral("PESEL2"), rows, {}));
    // The root page of the second student's table overwritten: nothing of it reads.
    int root = 0;
    {
        sql::Db db(path, sql::Db::Mode::ReadOnly);
        sql::Stmt st =
            db.prepare(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?1"));
        st.bind(1, QStringLiteral("PESEL2"));
        root = st.execQuery().getInt(0);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
    ASSERT_GT(root, 1);
    ASSERT_TRUE(file.seek(qint64(root - 1) * pageSize));
    ASSERT_EQ(file.write(QByteArray(pageSize, char(0xA5))), pageSize);
    file.close();

    DocumentConnection connection;
    StudentList students;
    QStringList foreign;
    QStringList unreadable;
    ASSERT_TRUE(bFunGetStudentsList(es, connection, path, students, &foreign, &unreadable))
        << es.text().toStdString();
    ASSERT_EQ(unreadable, QStringList{QStringLiteral("PESEL2")});
    ASSERT_EQ(students.size(), 1);
    EXPECT_TRUE(replaceCertData(es, connection, path, QStringLiteral("PESEL1"),
                                student(QStringLiteral("Kowal")), {}))
        << es.text().toStdString();
    EXPECT_EQ(surnameRead(connection, path, QStringLiteral("PESEL1")), QStringLiteral("Kowal"));
}
