#include "support/skip_policy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace morv::test {

std::vector<SkippedCase> skippedCases() {
    std::vector<SkippedCase> skipped;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(j);
            const ::testing::TestResult& result = *info.result();
            if (!info.should_run() || !result.Skipped())
                continue;
            std::string reason;
            for (int k = 0; k < result.total_part_count(); ++k)
                if (result.GetTestPartResult(k).skipped())
                    reason = result.GetTestPartResult(k).message();
            skipped.push_back({std::string(suite.name()) + '.' + info.name(), reason});
        }
    }
    return skipped;
}

std::vector<SkippedCase> failingSkips(const std::vector<SkippedCase>& skipped) {
    std::vector<SkippedCase> failing;
    for (const SkippedCase& s : skipped)
        if (::geteuid() == 0 || s.reason != kNeedsRoot)
            failing.push_back(s);
    return failing;
}

bool skipsFail() {
    const char* ci = std::getenv("CI");
    const char* strict = std::getenv("MORV_FAIL_ON_SKIP");
    return (ci && std::strcmp(ci, "true") == 0) || (strict && std::strcmp(strict, "1") == 0);
}

} // namespace morv::test
