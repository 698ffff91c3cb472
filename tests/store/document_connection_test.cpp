// The session's kept connection opened ahead on a thread of its own: whatever happened to the
// file meanwhile, a read through it reads the file that is at the path when the read is made.
#include "store/document_connection.h"
#include "store/document_store.h"
#include "store/error_log.h"
#include "support/temp_env.h"

#include <QFile>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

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

QString surnameRead(DocumentConnection& connection, const QString& path, const QString& table) {
    ErrorStream es;
    CertDataList rows;
    if (!bFunLoadCertData(es, connection, path, table, rows) || rows.isEmpty())
        return QStringLiteral("<none>");
    return rows.first().value;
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
        {"replaced by another file",
         [&] {
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::copy(other, path));
         },
         QStringLiteral("Lis")},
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

} // namespace
