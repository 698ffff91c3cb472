// The main of every test program: a QApplication (offscreen under CTest) around GoogleTest.
//
// A case that skips itself (a tool missing, no root) ran no check, and neither did a program
// whose filter or shard left it no case. Where every case must run (CI, and `./morv test`, which
// set CI=true or MORV_FAIL_ON_SKIP=1) the program fails and names what was missing or what
// chose the cases, and so does one whose cases a GTEST_FILTER or a shard in the environment
// narrowed; elsewhere it exits with the code CTest is told means "skipped", so a run that
// checked nothing is never counted as a pass (tests/support/skip_policy.h).
#include "support/skip_policy.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (result != 0 || ::testing::GTEST_FLAG(list_tests))
        return result;

    const morv::test::Verdict verdict =
        morv::test::judgeRun(::testing::UnitTest::GetInstance()->test_to_run_count(),
                             morv::test::skippedCases(), morv::test::rulesHere());
    std::fputs(verdict.report.c_str(), stderr);
    return verdict.exitCode;
}
