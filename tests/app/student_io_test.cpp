// Saving and loading the current student through every form.
#include "student_harness.h"

#include "platform/cp1250.h"
#include "platform/file_ops.h"
#include "store/record_table.h"
#include "store/working_copy.h"

namespace morv::test {
namespace {

using StudentIoTest = StudentHarness;

// Saving the same student twice must replace the table, not add a second one. The callback records
// the table name, the old name (empty here) and the table count, 1 both times.
TEST_F(StudentIoTest, SavingTwiceLeavesOneTableWithTheSameRows) {
    ErrorStream es;
    // This call must return 0 before any save. It prepares the working copy that the saves below
    // need; without one, the later test shows a save failing with a missing-file error.
    ASSERT_EQ(iFunCheckIsStudentExists(es, workingCopy(), "x", true), 0);
    dialog().setText(student::kNrPesel, QStringLiteral("12345678901"));
    QStringList saved;
    io->setStudentSaved([&](const SavedStudentEntry& entry, const QString& old) {
        saved << entry.entry.table_name + "|" + old + "|" + QString::number(entry.tableCount);
    });
    ASSERT_TRUE(io->bFunSaveCurrentStudent());
    const CertDataList first = rowsOf("PESEL12345678901");
    ASSERT_TRUE(io->bFunSaveCurrentStudent());
    const CertDataList second = rowsOf("PESEL12345678901");
    EXPECT_EQ(tables(), QStringList{"PESEL12345678901"});
    ASSERT_EQ(first.size(), second.size());
    for (int i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].comp_name, second[i].comp_name);
    EXPECT_EQ(saved, QStringList({"PESEL12345678901||1", "PESEL12345678901||1"}));
    // After the save, the shared row list holds as many rows as the table.
    EXPECT_EQ(listCertData.size(), second.size());
}

// A failed load must not touch any form, so the previous student's remark stays. The error names
// the missing table.
TEST_F(StudentIoTest, AFailedLoadTouchesNoFormAndSaysSo) {
    ErrorStream es;
    ASSERT_EQ(iFunCheckIsStudentExists(es, workingCopy(), "x", true), 0);
    cert().setText(kRemark, QStringLiteral("the student before"));
    EXPECT_FALSE(io->bFunLoadStudent(QStringLiteral("PESEL9")));
    EXPECT_EQ(cert().text(kRemark), "the student before");
    ASSERT_EQ(scripted.messages.size(), 1);
    EXPECT_EQ(scripted.messages[0].text,
              "Błąd podczas próby wczytania danych.\n\nTablica nie istnieje: \nPESEL9");
    EXPECT_EQ(scripted.messages[0].caption, "Błąd");
}

// With no working copy the save fails, the wait window is hidden again, and the message says the
// file does not exist.
TEST_F(StudentIoTest, ASaveWithoutAWorkingCopyFailsAndClosesTheWaitWindow) {
    dialog().setText(student::kNrPesel, QStringLiteral("1234"));
    EXPECT_FALSE(io->bFunSaveCurrentStudent());
    EXPECT_FALSE(wait.isVisible());
    ASSERT_EQ(scripted.messages.size(), 1);
    EXPECT_TRUE(scripted.messages[0].text.startsWith("Błąd zapisu danych.\n\nPlik nie istnieje"));
}

// Rows of sections no form owns, and a row with a NULL section, must be kept byte for byte. An
// owned section's rows are replaced by what its form holds.
TEST_F(StudentIoTest, RowsOfSectionsNoFormOwnsSurviveTheSaveByteForByte) {
    ErrorStream es;
    ASSERT_EQ(iFunCheckIsStudentExists(es, workingCopy(), "x", true), 0);
    const QString table = QStringLiteral("PESEL12345678901");
    const QByteArray newer = "ARKUSZ OCEN STR 9 NOWA EDYCJA";
    const QByteArray certSection = cp1250::encode(cert().sectionId());
    {
        sql::Db db(workingCopy());
        createRecordTable(db, table);
        sql::Stmt insert = db.prepare(QStringLiteral("INSERT INTO PESEL12345678901 VALUES "
                                                     "(?1, ?2, ?3)"));
        // One value holds raw non-ASCII bytes, a quote and a newline, so any re-encoding or
        // escaping during the save would change it.
        const QByteArray rows[][3] = {
            {"DANE UCZNIA", "NrPesel_DATA_EDIT", "12345678901"},
            {newer, "Uwagi_DATA_MEMO01", "O'Neil \x81\x98 \xb9\xea\n2"},
            {certSection, "Stare_STR1_DATA_EDIT", "replaced by the form's rows"},
            {newer, "Ocena_DATA_COMBOBOX", ""},
        };
        for (const auto& r : rows)
            insert.bindBytes(1, r[0]).bindBytes(2, r[1]).bindBytes(3, r[2]).execDML();
        // A row of no section at all is no form's either.
        db.execDML(QStringLiteral("INSERT INTO PESEL12345678901 VALUES (NULL, 'x', 'y')"));
    }
    const QStringList owned = forms->ownedSectionIds();
    ASSERT_TRUE(owned.contains(cert().sectionId()));
    ASSERT_FALSE(owned.contains(QString::fromLatin1(newer)));
    // The unowned rows are read as quote() text in rowid order, so the comparison covers their
    // exact bytes and their order.
    const auto unowned = [&] {
        sql::Db db(workingCopy(), sql::Db::Mode::ReadOnly);
        sql::Query q = db.execQuery(
            QStringLiteral("SELECT quote(id) || quote(comp_name) || quote(value) FROM ") + table +
            QStringLiteral(" WHERE id IS NULL OR id NOT IN ('") +
            owned.join(QStringLiteral("', '")) + QStringLiteral("') ORDER BY rowid"));
        QStringList out;
        for (; !q.eof(); q.nextRow())
            out << q.getString(0);
        return out;
    };
    const QStringList before = unowned();
    // Three unowned rows are expected: two from the newer section and the one with a NULL section.
    ASSERT_EQ(before.size(), 3);

    // The callback is set to an empty one; the save through OK must still work without it.
    io->setStudentSaved({});
    ASSERT_TRUE(io->bFunLoadStudent(table));
    cert().setText(kRemark, QStringLiteral("nowa uwaga"));
    cert().OKButtonClick();
    EXPECT_TRUE(scripted.messages.isEmpty());

    EXPECT_EQ(unowned(), before);
    CertDataList rows;
    ASSERT_TRUE(bFunLoadCertData(es, workingCopy(), table, rows));
    int stale = 0;
    for (const CertDataRecord& r : rows)
        stale += r.comp_name == QStringLiteral("Stare_STR1_DATA_EDIT");
    // The certificate section's old row is gone, replaced by the form's own rows.
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(forms->form(FormId::Klasa1a).text(kRemark), QStringLiteral("nowa uwaga"));
}

// The working copy is swapped for another file. Loads and saves must then use the new file, and
// once the file is deleted they must fail rather than reach the old one.
TEST_F(StudentIoTest, AWorkingCopyReplacedOrDeletedMeanwhileIsNeverWorkedOnThroughTheOldFile) {
    ErrorStream es;
    ASSERT_EQ(iFunCheckIsStudentExists(es, workingCopy(), "x", true), 0);
    dialog().setText(student::kNrPesel, QStringLiteral("1111"));
    cert().setText(kRemark, QStringLiteral("pierwszy"));
    ASSERT_TRUE(io->bFunSaveCurrentStudent());
    ASSERT_TRUE(io->bFunLoadStudent(QStringLiteral("PESEL1111")));

    // Another document is opened: its copy takes the working copy's place.
    const QString other = env.path(QStringLiteral("inny.sqmorv"));
    ASSERT_EQ(iFunCheckIsStudentExists(es, other, "x", true), 0);
    // The other file gets its own student table, with a number row and a certificate remark.
    ASSERT_TRUE(bFunSaveCertData(
        es, other, QStringLiteral("PESEL2222"),
        {{QStringLiteral("DANE UCZNIA"), student::kNrPesel, QStringLiteral("2222")},
         {cert().sectionId(), kRemark, QStringLiteral("drugi")}},
        {}));
    ASSERT_EQ(removeDatabaseFiles(workingCopy()), 0);
    ASSERT_EQ(fileops::copyToScratch(other, workingCopy()), 0);

    ASSERT_TRUE(io->bFunLoadStudent(QStringLiteral("PESEL2222")));
    EXPECT_EQ(cert().text(kRemark), QStringLiteral("drugi"));
    cert().setText(kRemark, QStringLiteral("poprawiony"));
    // Saved twice over its stored table through the same connection: nothing the first save
    // set aside stays behind to fail the second.
    ASSERT_TRUE(io->bFunSaveCurrentStudent());
    ASSERT_TRUE(io->bFunSaveCurrentStudent());
    // Only the one table remains, and it holds a single remark row with the edited value.
    EXPECT_EQ(tables(), QStringList{QStringLiteral("PESEL2222")});
    QStringList remarks;
    for (const CertDataRecord& r : rowsOf(QStringLiteral("PESEL2222")))
        if (r.comp_name == kRemark)
            remarks << r.value;
    EXPECT_EQ(remarks, QStringList{QStringLiteral("poprawiony")});
    EXPECT_TRUE(scripted.messages.isEmpty());

    // New document: no working copy, so no student can be read or saved.
    ASSERT_EQ(removeDatabaseFiles(workingCopy()), 0);
    EXPECT_FALSE(io->bFunLoadStudent(QStringLiteral("PESEL2222")));
    EXPECT_FALSE(io->bFunSaveCurrentStudent());
    ASSERT_EQ(scripted.messages.size(), 2);
    EXPECT_TRUE(scripted.messages[0].text.contains(QStringLiteral("Plik nie istnieje")));
    EXPECT_FALSE(fileops::pathExists(workingCopy()));
}

} // namespace
} // namespace morv::test
