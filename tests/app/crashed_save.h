#pragma once
// A run killed inside a student save, for the tests of what the next start makes of it.
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morv::test {

// A child process runs sql, which opens a transaction, and dies without a commit or a close:
// the transaction's journal stays hot beside path.
inline void dieInsideATransaction(const QString& path, const QByteArray& sql) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
            ::_exit(2);
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        ::_exit(0); // no commit, no close: the journal stays hot
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A run killed inside a student save: the child process rewrites the student's table with a
// cache so small that changed pages reach the main file before the commit, then dies. What
// remains is a torn main file and the hot journal that mends it.
inline void killInsideAStudentSave(const QString& path) {
    dieInsideATransaction(
        path, "PRAGMA cache_size=2; BEGIN; DROP TABLE PESEL1; "
              "CREATE TABLE PESEL1 (id TEXT, comp_name TEXT, value TEXT); "
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000) "
              "INSERT INTO PESEL1 SELECT 'KLASA 1', 'Pole' || i, hex(randomblob(200)) "
              "FROM n;");
}

// A run killed while a save rewrote many rows of a student's table: the file first gets 3000
// rows committed, then the child replaces them with a cache so small that changed pages
// overwrite pages of the committed file before the commit, and dies. The main file alone is
// damaged (SQLite's check fails); only the hot journal mends it.
inline void killInsideALargeRewrite(const QString& path) {
    const char* const rows =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000) "
        "INSERT INTO PESEL1 SELECT '%s', 'Pole' || i, hex(randomblob(%d)) FROM n;";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        const QByteArray fill =
            QByteArray("BEGIN; ") + QString::asprintf(rows, "KLASA 1", 200).toLatin1() + "COMMIT;";
        EXPECT_EQ(sqlite3_exec(db, fill.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const QByteArray rewrite = QByteArray("PRAGMA cache_size=2; BEGIN; DELETE FROM PESEL1 WHERE "
                                          "id = 'KLASA 1'; ") +
                               QString::asprintf(rows, "KLASA 2", 150).toLatin1();
    dieInsideATransaction(path, rewrite);
}

} // namespace morv::test
