/*
 * Tests the reader of the old text export and the import that writes its students into a working
 * copy. Parser tests build export bytes from Unicode text through cp, feed them to parseOldExport,
 * and compare parsed records as id, comp_name, value triples. One test streams the same bytes
 * through readOldExport in pieces as small as one byte. Import tests write an export file, run
 * bFunImportDataFromFile on a working copy in a fresh test::TempEnv, and read tables and rows back
 * through ImportEnv. Fault hooks and FileSizeLimit make reads and writes fail; the last test
 * drives the progress window directly.
 */
#include "store/old_export_import.h"

#include "file_size_limit.h"
#include "platform/cp1250.h"
#include "platform/file_ops.h"
#include "store/document_store.h"
#include "store/error_log.h"
#include "store/gui/sql_import_window.h"
#include "store/old_export_parser.h"
#include "store/sqlite_db.h"
#include "support/qt_printers.h"
#include "support/temp_env.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace morv;

namespace {

using Rows = QList<std::array<QString, 3>>;

// Turns records into triples, so whole lists compare with one EXPECT_EQ.
Rows rowsOf(const CertDataList& list) {
    Rows out;
    for (const CertDataRecord& r : list)
        out.append({r.id, r.comp_name, r.value});
    return out;
}

// Reads a file from the store fixtures folder as raw bytes, so the parser sees the bytes as stored
// on disk.
QByteArray fixtureBytes(const char* name) {
    return test::readFile(QStringLiteral(MORV_TEST_FIXTURES "/store/") + QLatin1String(name));
}

// Encodes text one character at a time through cp1250::fromUnicode into b. b is reset to '?' for
// each character, and the call's return value is ignored, so whatever b holds afterwards is the
// byte written.
QByteArray cp(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        unsigned char b = '?';
        cp1250::fromUnicode(c.unicode(), b);
        out.append(char(b));
    }
    return out;
}

// Id the parser gives every identity row.
const QString U = QStringLiteral("DANE UCZNIA");

// Records every call the import makes on its ImportProgress, so a test can compare the labels, the
// range set for each batch, and the total number of steps.
class RecordingProgress : public ImportProgress {
public:
    QStringList infos;
    QList<int> ranges;
    int steps = 0;
    void setInfo(const QString& text) override { infos << text; }
    void setRange(int count) override { ranges << count; }
    void step() override { ++steps; }
};

// Members are initialised in declaration order, so env must stay first for the two paths to
// resolve inside it.
struct ImportEnv {
    test::TempEnv env;
    QString workingCopy = env.path(QStringLiteral("data_tmp.tmp"));
    QString exportFile = env.path(QStringLiteral("eksport.morv"));

    // A working copy with one student, to see whether it survives.
    void makeWorkingCopy() {
        ErrorStream es;
        // With the last argument true the call creates the PESEL1 table; 0 is the result expected
        // for a student that is new.
        ASSERT_EQ(iFunCheckIsStudentExists(es, workingCopy, QStringLiteral("PESEL1"), true), 0);
        ASSERT_TRUE(bFunSaveCertData(
            es, workingCopy, QStringLiteral("PESEL1"),
            {CertDataRecord{U, QStringLiteral("Imie_DATA_EDIT"), QStringLiteral("Stary")}}, {}));
    }
    // Uses EXPECT rather than ASSERT, because gtest's ASSERT only works in functions returning
    // void.
    QStringList tables() {
        ErrorStream es;
        QStringList names;
        EXPECT_TRUE(bFunGetTableList(es, workingCopy, names)) << es.text().toStdString();
        return names;
    }
    Rows load(const QString& table) {
        ErrorStream es;
        CertDataList list;
        EXPECT_TRUE(bFunLoadCertData(es, workingCopy, table, list)) << es.text().toStdString();
        return rowsOf(list);
    }
};

} // namespace

TEST(OldExportParser, ReadsStudentsBlocksAndMemos) {
    const OldExportParse p = parseOldExport(fixtureBytes("two_students.morv"));
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ASSERT_EQ(p.students.size(), 2);
    const OldExportStudent& a = p.students[0];
    EXPECT_EQ(a.tableName, QStringLiteral("PESEL90010112345"));
    EXPECT_EQ(a.headerLine, 2);
    EXPECT_EQ(rowsOf(a.identity),
              (Rows{{U, QStringLiteral("Nazwisko_DATA_EDIT"), QStringLiteral("Kowalski")},
                    {U, QStringLiteral("Imie_DATA_EDIT"), QStringLiteral("Jan")},
                    {U, QStringLiteral("NrPesel_DATA_EDIT"), QStringLiteral("90010112345")},
                    {U, QStringLiteral("Uwagi_DATA_MEMO"), QStringLiteral("pierwsza\ndruga")},
                    {U, QStringLiteral("UrodzonyMiasto_DATA_COMBOBOX"), QStringLiteral("Łódź")}}));
    const QString k1 = QStringLiteral("KLASA 1"), k2 = QStringLiteral("KLASA 2"),
                  k3 = QStringLiteral("KLASA 3");
    // Memo lines are numbered within their block by field name. In KLASA 2 the B memo goes 01, 02
    // around the X field, and the A memo starts again at 01 in KLASA 3. Only the first '>' splits
    // name from value, so x>y<z stays whole.
    EXPECT_EQ(
        rowsOf(a.blocks),
        (Rows{{k1, QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT"), QStringLiteral("1a")},
              {k1, QStringLiteral("ZMIENNA_A_DATA_MEMO01"), QStringLiteral("a1")},
              {k1, QStringLiteral("ZMIENNA_A_DATA_MEMO02"), QStringLiteral("a2")},
              {k1, QStringLiteral("ZMIENNA_A_DATA_MEMO03"), QStringLiteral("a3")},
              {k2, QStringLiteral("ZMIENNA_B_DATA_MEMO01"), QStringLiteral("b1")},
              {k2, QStringLiteral("ZMIENNA_X_DATA_EDIT"), QStringLiteral("x>y<z")},
              {k2, QStringLiteral("ZMIENNA_B_DATA_MEMO02"), QStringLiteral("b2")},
              {k2, QStringLiteral("ZMIENNA_Pusty_DATA_EDIT"), QString()},
              {k3, QStringLiteral("ZMIENNA_A_DATA_MEMO01"), QStringLiteral("a-znowu")},
              {k3, QStringLiteral("ZMIENNA_Apostrof_DATA_EDIT"), QStringLiteral("O'Neil żółć")}}));
    // LF-only lines, the last PESEL entry wins, a lone CR stays in the value, and nothing
    // after Ctrl-Z is read.
    const OldExportStudent& b = p.students[1];
    EXPECT_EQ(b.tableName, QStringLiteral("PESEL92020254321"));
    EXPECT_EQ(rowsOf(b.blocks),
              (Rows{{QStringLiteral("WYWIADOWKA MORVALDIN"), QStringLiteral("Ocena_DATA_COMBOBOX"),
                     QStringLiteral("bardzo\rdobry")}}));
}

TEST(OldExportParser, EdgesOfTheFormat) {
    struct Case {
        const char* what;
        QString text;
        QStringList tables;
        Rows firstBlocks;
    };
    const QString head = QStringLiteral("<DANE SWIADECTW DLA: X>\n");
    const QString end = QStringLiteral("</KONIEC DANYCH SWIADECTW>\n");
    // A student with no PESEL entry gets the bare table name PESEL. The 3000-character value comes
    // back as 2047 characters.
    const Case cases[] = {
        {"no header at all", QStringLiteral("jakiś tekst\n<A>b\n"), {}, {}},
        {"identity block closed before it opens, no PESEL",
         head + QStringLiteral("</DANE UCZNIA MORVALDIN>\n<K>\n<a>1\n</K>\n") + end,
         {QStringLiteral("PESEL")},
         {{QStringLiteral("K"), QStringLiteral("a"), QStringLiteral("1")}}},
        {"block ids and names without '<'",
         head + QStringLiteral("</DANE UCZNIA MORVALDIN>\nK>\nname>v>w\n</K>\n") + end,
         {QStringLiteral("PESEL")},
         {{QStringLiteral("K"), QStringLiteral("name"), QStringLiteral("v>w")}}},
        {"a block line without '>' is skipped",
         head + QStringLiteral("</DANE UCZNIA MORVALDIN>\n<K\nbez znacznika\n<a>1\n</K>\n") + end,
         {QStringLiteral("PESEL")},
         {{QStringLiteral("K"), QStringLiteral("a"), QStringLiteral("1")}}},
        {"a value of 3000 characters is cut to the field",
         head + QStringLiteral("</DANE UCZNIA MORVALDIN>\n<K>\n<a>") + QString(3000, u'x') +
             QStringLiteral("\n</K>\n") + end,
         {QStringLiteral("PESEL")},
         {{QStringLiteral("K"), QStringLiteral("a"), QString(2047, u'x')}}},
    };
    // Every case parses; only the table names and the first student's blocks are compared.
    for (const Case& c : cases) {
        const OldExportParse p = parseOldExport(cp(c.text));
        ASSERT_TRUE(p.ok()) << c.what << ": " << p.error.toStdString();
        QStringList tables;
        for (const OldExportStudent& s : p.students)
            tables << s.tableName;
        EXPECT_EQ(tables, c.tables) << c.what;
        if (!p.students.isEmpty()) {
            EXPECT_EQ(rowsOf(p.students[0].blocks), c.firstBlocks) << c.what;
        }
    }
}

TEST(OldExportParser, MalformedFilesAreRefusedWithAReason) {
    // A complete minimal student of five lines, so lines appended after it are numbered from 6 in
    // the messages below.
    const QByteArray ok =
        cp(QStringLiteral("<DANE SWIADECTW DLA: X>\n<DANE UCZNIA MORVALDIN>\n<NrPesel_DATA_EDIT>1\n"
                          "</DANE UCZNIA MORVALDIN>\n</KONIEC DANYCH SWIADECTW>\n"));
    struct Case {
        const char* what;
        QByteArray bytes;
        QString error;
    };
    const Case cases[] = {
        {"truncated inside a block", fixtureBytes("truncated.morv"),
         QStringLiteral("Dane ucznia rozpoczęte w wierszu 9 nie są zakończone wierszem "
                        "</KONIEC DANYCH SWIADECTW>.")},
        {"next student before the end marker",
         cp(QStringLiteral("<DANE SWIADECTW DLA: X>\n<DANE UCZNIA MORVALDIN>\n")) + ok,
         QStringLiteral("Dane ucznia rozpoczęte w wierszu 1 nie są zakończone wierszem "
                        "</KONIEC DANYCH SWIADECTW>.")},
        {"a stray line where a block opens swallows the rest",
         cp(QStringLiteral("<DANE SWIADECTW DLA: X>\n</DANE UCZNIA MORVALDIN>\n\n"
                           "</KONIEC DANYCH SWIADECTW>\n")),
         QStringLiteral("Dane ucznia rozpoczęte w wierszu 1 nie są zakończone wierszem "
                        "</KONIEC DANYCH SWIADECTW>.")},
        {"NUL byte", ok + QByteArray("<a>b\0c\n", 7),
         QStringLiteral("Wiersz 6 zawiera niedozwolony znak (kod 0).")},
        {"over-long line", ok + "<a>" + QByteArray(kMaxOldExportLine, 'x') + "\n",
         QStringLiteral("Wiersz 6 jest za długi (ponad 65536 znaków).")},
        {"UTF-8 instead of Windows-1250", ok + QStringLiteral("<a>Łódź\n").toUtf8(),
         QStringLiteral("Plik jest zapisany w kodowaniu UTF-8, a nie Windows-1250.")},
        {"a student with more entries than any real one",
         ok + "<DANE SWIADECTW DLA: Y>\n</DANE UCZNIA MORVALDIN>\n<K>\n" +
             QByteArray("<a>1\n").repeated(kMaxOldExportStudentRows + 1) + "</K>\n",
         QStringLiteral("Dane ucznia rozpoczęte w wierszu 6 mają więcej niż 100000 wpisów.")},
        {"identity entries count with the blocks' entries",
         ok + "<DANE SWIADECTW DLA: Y>\n<DANE UCZNIA MORVALDIN>\n" +
             QByteArray("<a>1\n").repeated(kMaxOldExportStudentRows / 2) +
             "</DANE UCZNIA MORVALDIN>\n<K>\n" +
             QByteArray("<a>1\n").repeated(kMaxOldExportStudentRows / 2 + 1) + "</K>\n",
         QStringLiteral("Dane ucznia rozpoczęte w wierszu 6 mają więcej niż 100000 wpisów.")},
    };
    // A refusal gives no students at all, even for students that parsed before the fault.
    for (const Case& c : cases) {
        const OldExportParse p = parseOldExport(c.bytes);
        EXPECT_EQ(p.error, c.error) << c.what;
        EXPECT_TRUE(p.students.isEmpty()) << c.what;
    }
    // The same Łódź line in cp1250 is accepted, so the UTF-8 case is refused for its encoding, not
    // for its letters.
    EXPECT_TRUE(parseOldExport(ok + cp(QStringLiteral("<a>Łódź\n"))).ok());
}

TEST(OldExportParser, AFileReadInSmallPiecesReadsAsAWhole) {
    // The import reads the file a piece at a time: lines, CR LF pairs, Ctrl-Z and the UTF-8
    // sequences split between pieces read as they do from the whole text.
    const QByteArray head = cp(QStringLiteral("<DANE SWIADECTW DLA: X>\n<DANE UCZNIA MORVALDIN>\n"
                                              "<NrPesel_DATA_EDIT>1\n</DANE UCZNIA MORVALDIN>\n"));
    // The third text has a line of exactly kMaxOldExportLine bytes ended by CR LF, and the fourth
    // one byte over the limit with no end marker. The last has UTF-8 after a Ctrl-Z, which must
    // not be read.
    const QByteArray texts[] = {
        fixtureBytes("two_students.morv"),
        fixtureBytes("truncated.morv"),
        head + "<K>\r\n<a>" + QByteArray(kMaxOldExportLine, 'x') + "\r\n</K>\r\n" +
            cp(QStringLiteral("</KONIEC DANYCH SWIADECTW>\n")),
        head + "<K>\n<a>" + QByteArray(kMaxOldExportLine + 1, 'x') + "\n",
        head + QStringLiteral("<K>\n<a>Łódź\n</K>\n</KONIEC DANYCH SWIADECTW>\n").toUtf8(),
        head + "<K>\n<a>b\x1a" + QStringLiteral("Łódź").toUtf8(),
    };
    for (const QByteArray& text : texts) {
        const OldExportParse whole = parseOldExport(text);
        // Pieces of 1 and 3 bytes split CR LF pairs and multibyte sequences; 4096 splits the long
        // lines.
        for (const qint64 piece : {qint64(1), qint64(3), qint64(4096)}) {
            qsizetype pos = 0;
            // Hands out at most piece bytes per call and 0 once the text is used up. pos is
            // declared inside the loop, so each piece size starts from the beginning.
            const ByteReader read = [&](char* buffer, qint64 max) {
                const qint64 n = std::min({max, piece, qint64(text.size() - pos)});
                std::memcpy(buffer, text.constData() + pos, size_t(n));
                pos += n;
                return n;
            };
            QList<Rows> rows;
            // Each student the reader passes to the callback is collected in the order it arrives.
            const QString fault = readOldExport(read, [&](OldExportStudent& s) {
                rows.append(rowsOf(s.identity) + rowsOf(s.blocks));
                return true;
            });
            EXPECT_EQ(fault, whole.error) << piece << " " << text.left(60).toStdString();
            // The whole-text parse keeps no students after a fault, so rows are compared only for
            // texts that parse.
            if (!whole.ok())
                continue;
            QList<Rows> expected;
            for (const OldExportStudent& s : whole.students)
                expected.append(rowsOf(s.identity) + rowsOf(s.blocks));
            EXPECT_EQ(rows, expected) << piece;
        }
    }
}

TEST(OldExportImport, WritesEveryStudentIntoANewWorkingCopy) {
    ImportEnv e;
    e.makeWorkingCopy();
    // A stale journal beside the old working copy must not be taken up by the new one.
    test::writeFile(e.workingCopy + QStringLiteral("-journal"), "stale");
    test::writeFile(e.exportFile, fixtureBytes("two_students.morv"));
    ErrorStream es;
    RecordingProgress progress;
    ASSERT_TRUE(bFunImportDataFromFile(es, e.workingCopy, e.exportFile, &progress))
        << es.text().toStdString();
    EXPECT_TRUE(es.isEmpty());
    EXPECT_FALSE(fileops::pathExists(e.workingCopy + QStringLiteral("-journal")));
    EXPECT_EQ(e.tables(), (QStringList{QStringLiteral("PESEL90010112345"),
                                       QStringLiteral("PESEL92020254321")}));
    const Rows a = e.load(QStringLiteral("PESEL90010112345"));
    // 15 rows: the 5 identity rows and the 10 block rows of the first student.
    ASSERT_EQ(a.size(), 15);
    EXPECT_EQ(a[3], (std::array{U, QStringLiteral("Uwagi_DATA_MEMO"),
                                QStringLiteral("pierwsza\ndruga")}));
    EXPECT_EQ(a[14],
              (std::array{QStringLiteral("KLASA 3"), QStringLiteral("ZMIENNA_Apostrof_DATA_EDIT"),
                          QStringLiteral("O'Neil żółć")}));
    EXPECT_EQ(progress.infos,
              (QStringList{QStringLiteral("importuje dane ucznia..."),
                           QStringLiteral("importuje świadectwa dla PESEL90010112345"),
                           QStringLiteral("importuje dane ucznia..."),
                           QStringLiteral("importuje świadectwa dla PESEL92020254321")}));
    // One range per batch: 5 identity and 10 block rows for the first student, then 3 and 1 for
    // the second. The 19 steps are one per row.
    EXPECT_EQ(progress.ranges, (QList<int>{5, 10, 3, 1}));
    EXPECT_EQ(progress.steps, 19);

    ErrorStream list;
    StudentList students;
    ASSERT_TRUE(bFunGetStudentsList(list, e.workingCopy, students));
    // The list name puts the Nazwisko value before the Imie value.
    EXPECT_EQ(students[0].name, QStringLiteral("Kowalski Jan"));
}

// The import writes the export's bytes as they are, where a reading for texts decodes them: both
// must give the same rows, also for the letters above ASCII (the code page's undefined bytes
// too), cut values, memo runs and memo lines past 99.
TEST(OldExportImport, StoresTheRowsTheParserReads) {
    ImportEnv e;
    // The PESEL ends in a letter, and the surname is a run of 3000 bytes above ASCII, longer than
    // a value may hold.
    QByteArray text = cp(QStringLiteral("<DANE SWIADECTW DLA: Zażółć>\n<DANE UCZNIA MORVALDIN>\n"
                                        "<NrPesel_DATA_EDIT>8001011234ą\n<Nazwisko_DATA_EDIT>")) +
                      QByteArray(3000, char(0x81)) + "\n";
    for (int i = 0; i < 3; ++i)
        text += cp(QStringLiteral("<Uwagi_DATA_MEMO>linia %1 ").arg(i)) +
                QByteArray(2100, char(0xB9)) + "\n";
    text += cp(QStringLiteral("<Imię_DATA_EDIT>Łukasz\n</DANE UCZNIA MORVALDIN>\n"
                              "<KLASA ąę>\n<Ocena_DATA_EDIT>"));
    text += QByteArray(2500, char(0xFF)) + cp(QStringLiteral("\n<pusty_DATA_EDIT>\n"));
    // 105 lines of one memo in one block number from 01 past 99.
    for (int i = 0; i < 105; ++i)
        text += cp(QStringLiteral("<Wiersz_DATA_MEMO>wers %1 śćź\n").arg(i));
    text += cp(QStringLiteral("<Inny_DATA_MEMO>x\n<Wiersz_DATA_MEMO>znowu\n</KLASA ąę>\n"
                              "</KONIEC DANYCH SWIADECTW>\n"));
    test::writeFile(e.exportFile, text);
    const OldExportParse p = parseOldExport(text);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    ASSERT_EQ(p.students.size(), 1);
    const OldExportStudent& s = p.students[0];
    ErrorStream es;
    ASSERT_TRUE(bFunImportDataFromFile(es, e.workingCopy, e.exportFile)) << es.text().toStdString();
    EXPECT_EQ(e.tables(), QStringList{s.tableName});
    // Read past the cut that loading a student applies, to see every stored character.
    Rows stored;
    // Opened read-only with plain SQL and ordered by rowid, so rows come in insertion order.
    sql::Db db(e.workingCopy, sql::Db::Mode::ReadOnly);
    for (sql::Query q =
             db.execQuery(QStringLiteral("SELECT id, comp_name, value FROM ") +
                          sql::quoteIdentifier(s.tableName) + QStringLiteral(" ORDER BY rowid"));
         !q.eof(); q.nextRow())
        stored.append({q.getString(0), q.getString(1), q.getString(2)});
    const Rows read = rowsOf(s.identity + s.blocks);
    ASSERT_EQ(stored.size(), read.size());
    for (qsizetype i = 0; i < read.size(); ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(stored[i][c], read[i][c]) << "row " << i << " column " << c;
    // The blocks start with Ocena and pusty, so index 102 is the 101st Wiersz line, numbered 101
    // and not cut to two digits.
    EXPECT_EQ(rowsOf(s.blocks).at(102)[1], QStringLiteral("Wiersz_DATA_MEMO101"));
}

TEST(OldExportImport, DuplicatePeselStopsAfterTheFirstStudent) {
    ImportEnv e;
    test::writeFile(e.exportFile, fixtureBytes("duplicate_pesel.morv"));
    ErrorStream es;
    // The second student with the same PESEL makes the import fail. The first student's two rows
    // are kept, so students written earlier are not rolled back.
    EXPECT_FALSE(bFunImportDataFromFile(es, e.workingCopy, e.exportFile));
    EXPECT_EQ(es.text(), QStringLiteral("SQLite exception: \nSQLITE_ERROR"));
    EXPECT_EQ(e.tables(), QStringList{QStringLiteral("PESEL1234")});
    EXPECT_EQ(e.load(QStringLiteral("PESEL1234")).size(), 2);
}

TEST(OldExportImport, BadExportsLeaveTheWorkingCopy) {
    ImportEnv e;
    e.makeWorkingCopy();
    const QByteArray before = test::readFile(e.workingCopy);
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QString text;
    };
    // Each case builds on the state the previous case left. The read hook set for the unreadable
    // export is cleared by the next case's prepare.
    const Case cases[] = {
        {"missing export", [&] { QFile::remove(e.exportFile); },
         QStringLiteral("Plik źródłowy nie istnieje: \n") + e.exportFile},
        {"unreadable export",
         [&] {
             test::writeFile(e.exportFile, fixtureBytes("two_students.morv"));
             fileops::setFaultHook([](const char* step, const QString&) {
                 return QByteArray(step) == "read" ? EIO : 0;
             });
         },
         QStringLiteral("Błąd odczytu pliku źródłowego: \n") + e.exportFile +
             QStringLiteral("\nKod błędu: 5")},
        {"truncated export",
         [&] {
             fileops::setFaultHook(nullptr);
             test::writeFile(e.exportFile, fixtureBytes("truncated.morv"));
         },
         QStringLiteral("Plik źródłowy nie jest poprawnym plikiem eksportu danych: \n") +
             e.exportFile +
             QStringLiteral("\nDane ucznia rozpoczęte w wierszu 9 nie są zakończone wierszem "
                            "</KONIEC DANYCH SWIADECTW>.")},
        {"export without a student", [&] { test::writeFile(e.exportFile, "pusty eksport\r\n"); },
         QStringLiteral("Plik źródłowy nie jest poprawnym plikiem eksportu danych: \n") +
             e.exportFile +
             QStringLiteral("\nPlik nie zawiera danych żadnego ucznia (brak wiersza <DANE "
                            "SWIADECTW DLA:).")},
        {"export larger than any real one (refused before a byte is read)",
         [&] {
             // resize grows the file past kMaxOldExportBytes without writing data. The read hook
             // shows that the size is refused before any read happens.
             QFile f(e.exportFile);
             ASSERT_TRUE(f.resize(kMaxOldExportBytes + 1));
             fileops::setFaultHook([](const char* step, const QString&) {
                 return QByteArray(step) == "read" ? EIO : 0;
             });
         },
         QStringLiteral("Błąd odczytu pliku źródłowego: \n") + e.exportFile +
             QStringLiteral("\nPlik jest za duży (ponad 512 MB).")},
    };
    for (const Case& c : cases) {
        c.prepare();
        ErrorStream es;
        // replaced starts true, so the check shows the import set it to false.
        bool replaced = true;
        EXPECT_FALSE(bFunImportDataFromFile(es, e.workingCopy, e.exportFile, nullptr, &replaced))
            << c.what;
        EXPECT_FALSE(replaced) << c.what;
        EXPECT_EQ(es.text(), c.text) << c.what;
        // The working copy is byte for byte as it was before.
        EXPECT_EQ(test::readFile(e.workingCopy), before) << c.what;
    }
    // Clears the hook the last case left set.
    fileops::setFaultHook(nullptr);
}

TEST(OldExportImport, AStudentCutOffByAFailureLeavesNothingOfItself) {
    // A write fails while the second student's identity rows are written (a full disk): the
    // text names that failure, the student's table goes with its rows (no empty table stays),
    // and the student written before stays whole.
    ImportEnv e;
    QByteArray text = cp(QStringLiteral("<DANE SWIADECTW DLA: A>\n<DANE UCZNIA MORVALDIN>\n"
                                        "<NrPesel_DATA_EDIT>1\n</DANE UCZNIA MORVALDIN>\n<K>\n"
                                        "<a>1\n</K>\n</KONIEC DANYCH SWIADECTW>\n"
                                        "<DANE SWIADECTW DLA: B>\n<DANE UCZNIA MORVALDIN>\n"
                                        "<NrPesel_DATA_EDIT>2\n"));
    // 3000 values of kMaxValue characters each are far beyond the 64 KiB file limit, so a write
    // fails while the second student's identity rows go in.
    for (int i = 0; i < 3000; ++i)
        text += cp(QStringLiteral("<Pole%1_DATA_EDIT>").arg(i) +
                   QString(CertDataRecord::kMaxValue, QChar(u'ż')) + QLatin1Char('\n'));
    text += "</DANE UCZNIA MORVALDIN>\n</KONIEC DANYCH SWIADECTW>\n";
    test::writeFile(e.exportFile, text);
    ErrorStream es;
    {
        // The limit lasts only for the import; the scope ends it before the checks read the
        // working copy.
        FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(bFunImportDataFromFile(es, e.workingCopy, e.exportFile));
    }
    // The full-disk style failure reaches the text as SQLITE_IOERR.
    EXPECT_EQ(es.text(), QStringLiteral("SQLite exception: \nSQLITE_IOERR"));
    // Only PESEL1 remains; the table for the second student is removed along with its rows.
    EXPECT_EQ(e.tables(), QStringList{QStringLiteral("PESEL1")});
    EXPECT_EQ(e.load(QStringLiteral("PESEL1")).size(), 2);
    LogList log;
    ASSERT_TRUE(bFunSqlGetLogsData(es, log));
    // The log names the function that writes a student, the one that failed.
    EXPECT_EQ(log.last().fun, QStringLiteral("bFunWriteStudentDataToDB()"));
}

TEST(OldExportImport, NoWorkingCopyPathIsAFailure) {
    // An unresolved per-user folder gives an empty path, which must never be taken for SQLite's
    // private temporary database (gone when closed): the writer reports it cannot open it.
    ImportEnv e;
    test::writeFile(e.exportFile, "<DANE SWIADECTW DLA: X>\n<DANE UCZNIA MORVALDIN>\n"
                                  "<NrPesel_DATA_EDIT>1\n</DANE UCZNIA MORVALDIN>\n"
                                  "</KONIEC DANYCH SWIADECTW>\n");
    ErrorStream es;
    EXPECT_FALSE(bFunImportDataFromFile(es, QString(), e.exportFile));
    // The empty path fails to open instead of importing into a temporary database.
    EXPECT_EQ(es.text(), QStringLiteral("SQLite exception: \nSQLITE_CANTOPEN"));
}

TEST(OldExportImport, ProgressWindow) {
    TFSQLImport w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Import danych"));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Operacja:"));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    w.show();
    w.setInfo(QStringLiteral("importuje dane ucznia..."));
    w.setRange(3);
    w.step();
    // The first step sets the bar at once.
    EXPECT_EQ(w.ProgressBar->value(), 1);
    // The bar is set at most 25 times a second, and always at the end of the range.
    w.step();
    w.step();
    w.step();
    // Steps do not change the info label.
    EXPECT_EQ(w.InfoLabel->text(), QStringLiteral("importuje dane ucznia..."));
    EXPECT_EQ(w.ProgressBar->maximum(), 3);
    EXPECT_EQ(w.ProgressBar->value(), 3);
    w.close();
}
