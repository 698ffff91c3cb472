// Saving and loading the current student through every form.
#include "student_harness.h"

namespace morv::test {
namespace {

using StudentIoTest = StudentHarness;

TEST_F(StudentIoTest, SavingTwiceLeavesOneTableWithTheSameRows) {
    ErrorStream es;
    ASSERT_EQ(iFunCheckIsStudentExists(es, workingCopy(), "x", true), 0);
    dialog().setText(student::kNrPesel, QStringLiteral("12345678901"));
    int reloads = 0;
    io->setReloadStudentList([&] { ++reloads; });
    ASSERT_TRUE(io->bFunSaveCurrentStudent());
    const CertDataList first = rowsOf("PESEL12345678901");
    ASSERT_TRUE(io->bFunSaveCurrentStudent());
    const CertDataList second = rowsOf("PESEL12345678901");
    EXPECT_EQ(tables(), QStringList{"PESEL12345678901"});
    ASSERT_EQ(first.size(), second.size());
    for (int i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].comp_name, second[i].comp_name);
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(listCertData.size(), second.size());
}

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

TEST_F(StudentIoTest, ASaveWithoutAWorkingCopyFailsAndClosesTheWaitWindow) {
    dialog().setText(student::kNrPesel, QStringLiteral("1234"));
    EXPECT_FALSE(io->bFunSaveCurrentStudent());
    EXPECT_FALSE(wait.isVisible());
    ASSERT_EQ(scripted.messages.size(), 1);
    EXPECT_TRUE(scripted.messages[0].text.startsWith("Błąd zapisu danych.\n\nPlik nie istnieje"));
}

} // namespace
} // namespace morv::test
