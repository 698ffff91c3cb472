// The main of every test program: a QApplication (offscreen under CTest) around GoogleTest.
//
// A case that skips itself (a tool missing, no root) ran no check. Where every test must run
// (CI, and `./morv test`, which set MORV_FAIL_ON_SKIP or CI=true) the program fails and names
// what was missing; elsewhere it exits with the code CTest is told means "skipped", so a skip is
// never counted as a pass.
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
    if (result != 0)
        return result;

    const std::vector<morv::test::SkippedCase> skipped = morv::test::skippedCases();
    if (skipped.empty())
        return 0;
    const bool mustRun = morv::test::skipsFail() && !morv::test::failingSkips(skipped).empty();
    std::fprintf(stderr, "%s: %zu case(s) skipped, so they checked nothing:\n",
                 mustRun ? "FAILED" : "SKIPPED", skipped.size());
    for (const auto& s : skipped)
        std::fprintf(stderr, "  %s: %s\n", s.name.c_str(), s.reason.c_str());
    return mustRun ? 1 : morv::test::kSkipReturnCode;
}
