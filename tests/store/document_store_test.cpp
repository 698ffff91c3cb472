/*
 * Exercises the document store, in which each student is one table of ordered rows (id, comp_name,
 * value), named by the caller. Save only creates new tables, and replace swaps a student's table
 * in a single step. Load appends rows to the caller's list, and the student list joins surname and
 * first name. The tests also cover deletion, the error texts and log entries of each call, and the
 * damage check. The helpers build rows, a file holding an empty database, and writable copies of
 * prepared fixtures, so that every test works on files of its own.
 */
#include "store/document_store.h"

#include "file_size_limit.h"
#include "platform/file_ops.h"
#include "store/error_log.h"
#include "store/sqlite_db.h"
#include "support/qt_printers.h"
#include "support/temp_env.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace morv;

namespace {

CertDataRecord rec(const QString& id, const QString& name, const QString& value) {
    return CertDataRecord{id, name, value};
}

// Surname row first, then first name. The student list shows these joined by a space, e.g. "Nowak"
// and "Jan" give "Nowak Jan".
CertDataList student(const QString& surname, const QString& firstName) {
    return {rec(QStringLiteral("DANE UCZNIA"), QStringLiteral("Nazwisko_DATA_EDIT"), surname),
            rec(QStringLiteral("DANE UCZNIA"), QStringLiteral("Imie_DATA_EDIT"), firstName)};
}

// Compares row by row in order, so the same rows in another order count as different.
bool sameRecords(const CertDataList& a, const CertDataList& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].comp_name != b[i].comp_name || a[i].value != b[i].value)
            return false;
    return true;
}

// Opening and closing an sql::Db leaves a database file at the path. Save and the other calls fail
// on a missing file, so most tests need this.
QString emptyDb(const test::TempEnv& env, const QString& name = QStringLiteral("doc.sqmorv")) {
    const QString path = env.path(name);
    sql::Db create(path);
    return path;
}

// Copies a prepared file out of the fixture directory, so that a test may change its copy freely.
QString fixture(const test::TempEnv& env, const QString& name) {
    const QString path = env.path(name);
    test::writeFile(path, test::readFile(QStringLiteral(MORV_TEST_FIXTURES "/store/") + name));
    return path;
}

// A failed load is reported through EXPECT but still returns whatever rows were read, so the
// calling test goes on.
CertDataList load(const QString& path, const QString& table) {
    ErrorStream es;
    CertDataList out;
    EXPECT_TRUE(bFunLoadCertData(es, path, table, out)) << es.text().toStdString();
    return out;
}

QStringList tables(const QString& path) {
    ErrorStream es;
    QStringList names;
    EXPECT_TRUE(bFunGetTableList(es, path, names)) << es.text().toStdString();
    return names;
}

// Each row holds 500 'ż'. The 3000 rows used below come to 1.5 million characters, far past the
// 8192 bytes of headroom the size limit allows, so the write must fail partway.
CertDataList bigList(int rows) {
    CertDataList list;
    for (int i = 0; i < rows; ++i)
        list.append(rec(QStringLiteral("SEKCJA"), QStringLiteral("Pole%1_DATA_EDIT").arg(i),
                        QString(500, QChar(u'ż'))));
    return list;
}

} // namespace

TEST(DocumentStore, SaveAndLoadKeepValuesAndOrder) {
    test::TempEnv env;
    const QString path = emptyDb(env);
    const CertDataList records = {
        rec(QStringLiteral("DANE UCZNIA"), QStringLiteral("Nazwisko_DATA_EDIT"),
            QStringLiteral("O'Neil")),
        rec(QStringLiteral("DANE UCZNIA"), QStringLiteral("Imie_DATA_EDIT"),
            QStringLiteral("Łucja Żaneta")),
        rec(QStringLiteral("KLASA 1"), QStringLiteral("ZMIENNA_Uwagi_DATA_MEMO01"),
            QStringLiteral("pierwsza")),
        rec(QStringLiteral("KLASA 1"), QStringLiteral("ZMIENNA_Uwagi_DATA_MEMO02"), QString()),
        rec(QStringLiteral("KLASA 1"), QStringLiteral("ZMIENNA_Uwagi_DATA_MEMO03"),
            QStringLiteral("trzecia\r\n\"x\"")),
        rec(QStringLiteral("KLASA 1"), QStringLiteral("Dlugie_DATA_EDIT"),
            QString(2047, QChar(u'ą'))),
        rec(QStringLiteral("KLASA 1"), QStringLiteral("Dlugie_DATA_EDIT"),
            QStringLiteral("duplikat")),
    };
    ErrorStream es;
    int calls = 0;
    ASSERT_TRUE(
        bFunSaveCertData(es, path, QStringLiteral("PESEL90010112345"), records, [&] { ++calls; }));
    EXPECT_TRUE(es.isEmpty());
    // The callback runs once per saved record.
    EXPECT_EQ(calls, records.size());
    // Saving leaves the caller's records as they were, apostrophe included.
    EXPECT_EQ(records[0].value, QStringLiteral("O'Neil"));

    // The kept row is still there after the load (size + 1), so a load appends to the list.
    CertDataList loaded = {rec(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("kept"))};
    ASSERT_TRUE(bFunLoadCertData(es, path, QStringLiteral("PESEL90010112345"), loaded));
    ASSERT_EQ(loaded.size(), records.size() + 1); // appended, not emptied
    loaded.removeFirst();
    EXPECT_TRUE(sameRecords(loaded, records));
}

TEST(DocumentStore, EmptyListMakesAnEmptyStudent) {
    test::TempEnv env;
    const QString path = emptyDb(env);
    ErrorStream es;
    // An empty list still makes a table. The student's name is then " ": an empty surname and an
    // empty first name joined by a space.
    ASSERT_TRUE(bFunSaveCertData(es, path, QStringLiteral("PESEL1"), {}, {}));
    EXPECT_TRUE(load(path, QStringLiteral("PESEL1")).isEmpty());
    StudentList list;
    ASSERT_TRUE(bFunGetStudentsList(es, path, list));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].name, QStringLiteral(" "));
    EXPECT_EQ(list[0].table_name, QStringLiteral("PESEL1"));
}

TEST(DocumentStore, SaveNeverWritesIntoAnExistingTable) {
    test::TempEnv env;
    const QString path = emptyDb(env);
    ErrorStream es;
    ASSERT_TRUE(bFunSaveCertData(es, path, QStringLiteral("PESELABCD1"), student("A", "B"), {}));
    // Names that differ only in the case of ASCII letters are one table.
    for (const QString& name : {QStringLiteral("PESELABCD1"), QStringLiteral("PESELabcd1")}) {
        // The second save is refused, and the message repeats the name as it was asked for, in
        // whichever case.
        EXPECT_FALSE(bFunSaveCertData(es, path, name, student("X", "Y"), {}));
        EXPECT_EQ(es.text(), QStringLiteral("Tablica już istnieje: ") + name);
        EXPECT_EQ(iFunCheckIsStudentExists(es, path, name, false), 1);
    }
    // The refused saves left the first student's rows untouched.
    EXPECT_TRUE(sameRecords(load(path, QStringLiteral("PESELABCD1")), student("A", "B")));
}

TEST(DocumentStore, FailedSaveLeavesNoTable) {
    test::TempEnv env;
    const QString path = emptyDb(env);
    ErrorStream es;
    ASSERT_TRUE(bFunSaveCertData(es, path, QStringLiteral("PESEL1"), student("A", "B"), {}));
    {
        // FileSizeLimit caps the file's growth while it lives. Its scope ends before the checks,
        // so tables() reads the file without the cap.
        FileSizeLimit limit(QFileInfo(path).size() + 8192);
        EXPECT_FALSE(bFunSaveCertData(es, path, QStringLiteral("PESEL2"), bigList(3000), {}));
    }
    // A full disk or a failed write, as SQLite reports it.
    EXPECT_TRUE(es.text().startsWith(QStringLiteral("SQLite exception: SQLITE_")))
        << es.text().toStdString();
    // PESEL2 is absent: the failed save took its new table with it, not only the rows.
    EXPECT_EQ(tables(path), QStringList{QStringLiteral("PESEL1")});
}

TEST(DocumentStore, ReplaceIsAllOrNothing) {
    test::TempEnv env;
    const QString path = emptyDb(env);
    ErrorStream es;
    ASSERT_TRUE(
        bFunSaveCertData(es, path, QStringLiteral("PESEL1"), student("Stary", "Uczeń"), {}));
    ASSERT_TRUE(bFunSaveCertData(es, path, QStringLiteral("PESEL2"), student("Inny", "Uczeń"), {}));

    // A failed write keeps both the table and the one under the student's previous PESEL.
    {
        // The replace would drop PESEL1 and create PESEL3. The limit makes the write fail partway.
        FileSizeLimit limit(QFileInfo(path).size() + 8192);
        EXPECT_FALSE(replaceCertData(es, path, QStringLiteral("PESEL3"), bigList(3000), {},
                                     QStringLiteral("PESEL1")));
    }
    // A full disk or a failed write, as SQLite reports it.
    EXPECT_TRUE(es.text().startsWith(QStringLiteral("SQLite exception: SQLITE_")))
        << es.text().toStdString();
    EXPECT_EQ(tables(path), (QStringList{QStringLiteral("PESEL1"), QStringLiteral("PESEL2")}));
    EXPECT_TRUE(sameRecords(load(path, QStringLiteral("PESEL1")), student("Stary", "Uczeń")));

    // Replacing in place.
    es.clear();
    ASSERT_TRUE(replaceCertData(es, path, QStringLiteral("PESEL1"), student("Nowy", "Uczeń"), {}));
    EXPECT_TRUE(sameRecords(load(path, QStringLiteral("PESEL1")), student("Nowy", "Uczeń")));
    // A changed PESEL drops the old table in the same step; other students stay.
    ASSERT_TRUE(replaceCertData(es, path, QStringLiteral("PESEL9"), student("Nowy", "Uczeń"), {},
                                QStringLiteral("PESEL1")));
    // PESEL9 is listed after PESEL2 because it was created later.
    EXPECT_EQ(tables(path), (QStringList{QStringLiteral("PESEL2"), QStringLiteral("PESEL9")}));
    // An old name equal ignoring case is the same table: it is replaced, not lost.
    ASSERT_TRUE(replaceCertData(es, path, QStringLiteral("PESELab9"), student("C", "D"), {},
                                QStringLiteral("PESELAB9")));
    // Replacing again with the case turned back reaches the same table, and only one spelling
    // remains in the list below.
    ASSERT_TRUE(replaceCertData(es, path, QStringLiteral("PESELAB9"), student("E", "F"), {},
                                QStringLiteral("PESELab9")));
    EXPECT_EQ(tables(path), (QStringList{QStringLiteral("PESEL2"), QStringLiteral("PESEL9"),
                                         QStringLiteral("PESELAB9")}));
    EXPECT_TRUE(es.isEmpty());
}

TEST(DocumentStore, CheckExistsCreatesOnlyWhenAsked) {
    test::TempEnv env;
    const QString path = env.path(QStringLiteral("new.sqmorv"));
    ErrorStream es;
    // -1 means the file could not be used; without permission to create it, the file stays
    // missing.
    EXPECT_EQ(iFunCheckIsStudentExists(es, path, QStringLiteral("PESEL1"), false), -1);
    EXPECT_EQ(es.text(), QStringLiteral("Plik nie istnieje: \n") + path);
    EXPECT_FALSE(QFile::exists(path));
    es.clear();
    // 0 means the student is not there. With create set, the call makes the file, and it is left
    // empty (size 0) until something is written.
    EXPECT_EQ(iFunCheckIsStudentExists(es, path, QStringLiteral("PESEL1"), true), 0);
    EXPECT_TRUE(es.isEmpty());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST(DocumentStore, DeleteTable) {
    test::TempEnv env;
    const QString path = emptyDb(env);
    ErrorStream es;
    ASSERT_TRUE(bFunSaveCertData(es, path, QStringLiteral("PESEL1"), student("A", "B"), {}));
    // Deleting a table that does not exist still succeeds.
    EXPECT_TRUE(bFunDeleteTable(es, path, QStringLiteral("PESEL7")));
    EXPECT_TRUE(bFunDeleteTable(es, path, QStringLiteral("PESEL1")));
    EXPECT_TRUE(tables(path).isEmpty());
    EXPECT_TRUE(es.isEmpty());
    const QString missing = env.path(QStringLiteral("brak.sqmorv"));
    // A missing file makes delete fail, and it does not create the file.
    EXPECT_FALSE(bFunDeleteTable(es, missing, QStringLiteral("PESEL1")));
    EXPECT_EQ(es.text(), QStringLiteral("Plik nie istnieje: \n") + missing);
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(DocumentStore, StudentListInCreationOrderWithOnlyTables) {
    test::TempEnv env;
    const QString path = fixture(env, QStringLiteral("objects.sqmorv"));
    ErrorStream es;
    // The kept entry stays first, so the list appends. PESEL3 comes before PESEL1, so the order
    // does not follow the names.
    StudentList list = {StudentListEntry{QStringLiteral("kept"), QStringLiteral("PESEL0")}};
    ASSERT_TRUE(bFunGetStudentsList(es, path, list)) << es.text().toStdString();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[1].name, QStringLiteral("Nowak Anna"));
    EXPECT_EQ(list[1].table_name, QStringLiteral("PESEL3"));
    EXPECT_EQ(list[2].name, QStringLiteral(" Jan")); // no surname row
    EXPECT_EQ(list[2].table_name, QStringLiteral("PESEL1"));
}

TEST(DocumentStore, OddTableNamesAndLongTexts) {
    test::TempEnv env;
    const QString path = emptyDb(env);
    ErrorStream es;
    // A quote with a semicolon, a space and an apostrophe: each name must be quoted as an
    // identifier, and tables() returns each one unchanged.
    const QStringList names = {QStringLiteral("PESEL\"; DROP TABLE x; --"),
                               QStringLiteral("PESEL 12 34"), QStringLiteral("PESEL'1")};
    const QString longName(300, QChar(u'N'));
    for (const QString& name : names)
        ASSERT_TRUE(bFunSaveCertData(es, path, name, student(longName, QStringLiteral("I")), {}))
            << es.text().toStdString();
    EXPECT_EQ(tables(path), names);

    // A value far over the field size is stored whole and loads cut to the field.
    const QString huge(100000, QChar(u'ś'));
    ASSERT_TRUE(bFunSaveCertData(es, path, QStringLiteral("PESEL5"),
                                 {rec(QStringLiteral("A"), QStringLiteral("B"), huge)}, {}));
    const CertDataList loaded = load(path, QStringLiteral("PESEL5"));
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0].value, huge.left(CertDataRecord::kMaxValue));

    StudentList list;
    ASSERT_TRUE(bFunGetStudentsList(es, path, list));
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].table_name, names[0]);
    // A 300-character surname is cut to StudentListEntry::kMaxName in the list.
    EXPECT_EQ(list[0].name, longName.left(StudentListEntry::kMaxName));
    EXPECT_TRUE(bFunDeleteTable(es, path, names[0]));
    EXPECT_EQ(tables(path).size(), 3);
}

TEST(DocumentStore, DamagedAndForeignFiles) {
    test::TempEnv env;
    ErrorStream es;
    const QString junk = fixture(env, QStringLiteral("not_sqlite.sqmorv"));
    // The bytes are kept so the end of the test can show that no failed call wrote to the file.
    const QByteArray before = test::readFile(junk);
    StudentList list;
    EXPECT_FALSE(bFunGetStudentsList(es, junk, list));
    // The list call alone adds a sentence saying the file is not an SQLite database.
    EXPECT_EQ(es.text(), QStringLiteral("SQL exception: \nSQLITE_NOTADB\nPlik nie jest bazą danych "
                                        "SQLite, więc nie jest plikiem świadectw."));
    CertDataList records;
    EXPECT_FALSE(bFunLoadCertData(es, junk, QStringLiteral("PESEL1"), records));
    EXPECT_FALSE(bFunSaveCertData(es, junk, QStringLiteral("PESEL1"), student("A", "B"), {}));
    // Each call words its failure in its own way: save without a line break, the existence check
    // with one.
    EXPECT_EQ(es.text(), QStringLiteral("SQLite exception: SQLITE_NOTADB"));
    EXPECT_FALSE(replaceCertData(es, junk, QStringLiteral("PESEL1"), student("A", "B"), {}));
    EXPECT_EQ(iFunCheckIsStudentExists(es, junk, QStringLiteral("PESEL1"), true), -1);
    EXPECT_EQ(es.text(), QStringLiteral("SQLite exception: \nSQLITE_NOTADB"));
    // None of the failed calls changed the junk file.
    EXPECT_EQ(test::readFile(junk), before);

    // A table without the value column holds no student: the list leaves it out and names
    // it; a load reports the column and keeps what it could read.
    const QString foreign = fixture(env, QStringLiteral("no_value_column.sqmorv"));
    es.clear();
    QStringList skipped;
    EXPECT_TRUE(bFunGetStudentsList(es, foreign, list, &skipped));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(skipped, QStringList{QStringLiteral("PESEL9")});
    EXPECT_TRUE(es.isEmpty());
    // The load returns true although it reports an error: the rows it read before the error are
    // kept.
    EXPECT_TRUE(bFunLoadCertData(es, foreign, QStringLiteral("PESEL9"), records));
    EXPECT_EQ(es.text(), QStringLiteral("SQL exception: \nCPPSQLITE_ERROR"));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].comp_name, QStringLiteral("Imie_DATA_EDIT"));
    // The second row was read, but its value came back empty.
    EXPECT_EQ(records[1].value, QString());
}

TEST(DocumentStore, ForeignTablesBesideTheStudentsAreLeftAlone) {
    test::TempEnv env;
    const QString path = emptyDb(env);
    ErrorStream es;
    ASSERT_TRUE(bFunSaveCertData(es, path, QStringLiteral("PESEL1"), student("Nowak", "Jan"), {}));
    {
        // The connection is scoped so that it closes before the store opens the file again.
        sql::Db db(path);
        // A search index (with the tables SQLite keeps for it) and a table of another kind.
        db.execDML(QStringLiteral("CREATE VIRTUAL TABLE notatki USING fts5(tresc); "
                                  "CREATE TABLE ustawienia (nazwa TEXT, wartosc INTEGER)"));
    }
    // A save still succeeds with foreign tables and the index's own tables present in the file.
    ASSERT_TRUE(bFunSaveCertData(es, path, QStringLiteral("PESEL2"), student("Lis", "Ewa"), {}));
    StudentList list;
    QStringList skipped;
    ASSERT_TRUE(bFunGetStudentsList(es, path, list, &skipped)) << es.text().toStdString();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name, QStringLiteral("Nowak Jan"));
    EXPECT_EQ(list[1].table_name, QStringLiteral("PESEL2"));
    EXPECT_TRUE(skipped.contains(QStringLiteral("notatki")));
    EXPECT_TRUE(skipped.contains(QStringLiteral("ustawienia")));
    // Student tables are never reported as skipped, and the skipped foreign tables stay in the
    // file.
    EXPECT_FALSE(skipped.contains(QStringLiteral("PESEL1")));
    EXPECT_TRUE(tables(path).contains(QStringLiteral("notatki")));
}

// Each case starts with stale text in the stream. The failure must replace that text, and the last
// log entry must carry the call's log name and the same text. The list call logs under
// bFunGetTableList, and both table-list texts have a colon after the line break.
TEST(DocumentStore, FailureTextsAndLogNames) {
    test::TempEnv env;
    const QString missing = env.path(QStringLiteral("brak.sqmorv"));
    const QString path = emptyDb(env);
    struct Case {
        std::function<bool(ErrorStream&)> call;
        QString text;
        QString logName;
    };
    const QString t = QStringLiteral("PESEL1");
    CertDataList records;
    QStringList names;
    StudentList students;
    const Case cases[] = {
        {[&](ErrorStream& es) { return bFunSaveCertData(es, missing, t, {}, {}); },
         QStringLiteral("Plik nie istnieje: \n") + missing, QStringLiteral("bFunSaveCertData()")},
        {[&](ErrorStream& es) { return replaceCertData(es, missing, t, {}, {}); },
         QStringLiteral("Plik nie istnieje: \n") + missing, QStringLiteral("replaceCertData()")},
        {[&](ErrorStream& es) { return bFunLoadCertData(es, missing, t, records); },
         QStringLiteral("Plik nie istnieje: \n") + missing, QStringLiteral("bFunLoadCertData")},
        {[&](ErrorStream& es) { return bFunLoadCertData(es, path, t, records); },
         QStringLiteral("Tablica nie istnieje: \n") + t, QStringLiteral("bFunLoadCertData")},
        {[&](ErrorStream& es) { return bFunGetTableList(es, missing, names); },
         QStringLiteral("Plik nie istnieje: \n:") + missing, QStringLiteral("bFunGetTableList")},
        {[&](ErrorStream& es) { return bFunGetStudentsList(es, missing, students); },
         QStringLiteral("Plik nie istnieje: \n:") + missing, QStringLiteral("bFunGetTableList")},
        {[&](ErrorStream& es) { return iFunCheckIsStudentExists(es, missing, t, false) == 0; },
         QStringLiteral("Plik nie istnieje: \n") + missing,
         QStringLiteral("iFunCheckIsStudentExists")},
    };
    for (const Case& c : cases) {
        ErrorStream es;
        es << "stale text";
        EXPECT_FALSE(c.call(es)) << c.logName.toStdString();
        EXPECT_EQ(es.text(), c.text) << c.logName.toStdString();
        LogList log;
        ASSERT_TRUE(bFunSqlGetLogsData(es, log));
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.last().fun, c.logName);
        EXPECT_EQ(log.last().info, c.text);
    }
    // Every output collection is still empty after its failed call.
    EXPECT_TRUE(records.isEmpty() && names.isEmpty() && students.isEmpty());
}

// The damage check of an opened document: a page that nothing refers to is found, a sound file
// has nothing to say, and a check told to stop ends without a verdict (a new document is opened,
// or the program ends, while a large file is still being checked). A file that cannot be opened
// is not judged, nor is a file other than the one asked for.
TEST(DocumentStore, TheDamageCheckFindsAnUnusedPageAndStopsWhenAsked) {
    using Verdict = DamageReport::Verdict;
    test::TempEnv env;
    const QString path = emptyDb(env);
    ErrorStream es;
    ASSERT_TRUE(bFunSaveCertData(es, path, QStringLiteral("PESEL1"), bigList(200), {}));
    EXPECT_EQ(documentDamage(path).verdict, Verdict::Sound);
    EXPECT_TRUE(documentDamage(path).findings.isEmpty());

    QByteArray bytes = test::readFile(path);
    // The SQLite header stores the page size big-endian in bytes 16 and 17. Bytes 28 to 31 hold
    // the database size in pages. Setting that size to one more page and appending a zero page
    // adds a page that nothing refers to. For example, with 4096-byte pages a 10-page file gets a
    // header count of 11 and an 11th page of zeros.
    const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
    const quint32 pages = bytes.size() / pageSize + 1;
    for (int i = 0; i < 4; ++i)
        bytes[28 + i] = char(pages >> (8 * (3 - i)));
    bytes.append(QByteArray(pageSize, '\0'));
    test::writeFile(path, bytes);
    const DamageReport damaged = documentDamage(path);
    EXPECT_EQ(damaged.verdict, Verdict::Damaged);
    EXPECT_FALSE(damaged.findings.isEmpty());
    EXPECT_TRUE(damaged.unreadableTables.isEmpty()); // every table still reads
    // The identity is taken after the change, so it matches the file being checked, and the
    // verdict is still Damaged.
    const fileops::FileIdentity opened = *fileops::fileIdentity(path);
    EXPECT_EQ(documentDamage(path, opened).verdict, Verdict::Damaged);

    const std::atomic<bool> stop{true};
    // The stop flag is already set, so the check ends at once without a verdict.
    EXPECT_EQ(documentDamage(path, std::nullopt, 3, &stop).verdict, Verdict::NotChecked);
    EXPECT_EQ(documentDamage(env.path(QStringLiteral("brak.sqmorv"))).verdict, Verdict::NotChecked);
    // Written since it was opened: another version, not judged.
    fileops::FileIdentity other = opened;
    // A changed modification time marks another version of the file, so it is not judged.
    other.modifiedNs += 1;
    EXPECT_EQ(documentDamage(path, other).verdict, Verdict::NotChecked);
}
