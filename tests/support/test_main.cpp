// The main of every test program: a QApplication (offscreen under CTest) around GoogleTest.
//
// A case that skips itself (a tool missing, no root) ran no check, and neither did a case that
// never ended: a filter or shard left it out, a pass asked for never came (GTEST_REPEAT=0), a
// global set-up skipped. The verdict counts the cases that ended with a result, in a listener,
// against the cases chosen times the passes asked for. Where every case must run (CI, and
// `./morv test`, which set CI=true or MORV_FAIL_ON_SKIP=1) the program fails and names what was
// missing or what chose the cases, and so does one whose cases a filter or a shard in the
// environment narrowed; elsewhere it exits with the code CTest is told means "skipped", so a
// run that checked less than it says is never counted as a pass (tests/support/skip_policy.h).
//
// A case can end the whole process (an exit, from any thread) before this verdict is given; so
// the program also keeps a record of its run, each case's begin and end and the verdict, which
// the runner every CTest test goes through (tests/support/tools/verdict_run.cpp) reads when the
// process has ended: a process that ended without its verdict is red there, whatever its code.
#include "support/run_record.h"
#include "support/run_recorder.h"
#include "support/skip_policy.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const morv::test::RunRecorder record = morv::test::RunRecorder::fromEnvironment();
    record.write(morv::test::run_record::kStart, {});
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // GoogleTest's listeners own what they are given; the tally lives until the program ends.
    auto* tally = new morv::test::CaseTally;
    ::testing::UnitTest::GetInstance()->listeners().Append(tally);
    ::testing::UnitTest::GetInstance()->listeners().Append(record.caseListener());
    const int result = RUN_ALL_TESTS();
    if (result != 0 || ::testing::GTEST_FLAG(list_tests)) {
        record.write(morv::test::run_record::kVerdict, std::to_string(result));
        return result;
    }

    const morv::test::Verdict verdict = morv::test::judgeRun(
        morv::test::runCount(*tally), morv::test::skippedCases(*tally), morv::test::rulesHere());
    std::fputs(verdict.report.c_str(), stderr);
    record.write(morv::test::run_record::kVerdict, std::to_string(verdict.exitCode));
    return verdict.exitCode;
}
