#include "support/skip_policy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace morv::test {
namespace {

bool envIs(const char* name, const char* value) {
    const char* set = std::getenv(name);
    return set && std::strcmp(set, value) == 0;
}

bool tolerated(const SkippedCase& s, bool asRoot) {
    if (s.reason == kNoPageCacheCount)
        return true;
    return !asRoot && s.reason.starts_with(kNeedsRootPrefix);
}

void append(std::string& list, const std::string& item) {
    if (!list.empty())
        list += ", ";
    list += item;
}

} // namespace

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

RunRules rulesHere() {
    RunRules rules;
    rules.everyCaseMustRun = envIs("CI", "true") || envIs("MORV_FAIL_ON_SKIP", "1");
    rules.asRoot = ::geteuid() == 0;
    const std::string filter = ::testing::GTEST_FLAG(filter);
    if (filter != "*") {
        rules.selection = "filter \"" + filter + '"';
        // GoogleTest takes the variable only when the command line names no filter; an empty
        // one is every case.
        const char* inherited = std::getenv("GTEST_FILTER");
        if (inherited && filter == inherited && !filter.empty())
            rules.narrowedBy = "GTEST_FILTER=\"" + filter + '"';
    }
    const char* shards = std::getenv("GTEST_TOTAL_SHARDS");
    const char* index = std::getenv("GTEST_SHARD_INDEX");
    if (shards || index) {
        const std::string shard = std::string("GTEST_SHARD_INDEX=") + (index ? index : "(unset)") +
                                  " of GTEST_TOTAL_SHARDS=" + (shards ? shards : "(unset)");
        append(rules.selection, "shard " + shard);
        // One shard of one is every case.
        if (!(envIs("GTEST_TOTAL_SHARDS", "1") && (!index || envIs("GTEST_SHARD_INDEX", "0"))))
            append(rules.narrowedBy, shard);
    }
    return rules;
}

std::vector<SkippedCase> failingSkips(const std::vector<SkippedCase>& skipped, bool asRoot) {
    std::vector<SkippedCase> failing;
    for (const SkippedCase& s : skipped)
        if (!tolerated(s, asRoot))
            failing.push_back(s);
    return failing;
}

Verdict judgeRun(int casesRun, const std::vector<SkippedCase>& skipped, const RunRules& rules) {
    if (rules.everyCaseMustRun && !rules.narrowedBy.empty())
        return {1, "FAILED: the environment left cases out (" + rules.narrowedBy +
                       "), so they checked nothing; where every case must run (CI, "
                       "MORV_FAIL_ON_SKIP) it may not: unset it, as `./morv test` does\n"};
    if (casesRun == 0) {
        const std::string chosen = rules.selection.empty()
                                       ? std::string("the program holds none")
                                       : "the cases were chosen by " + rules.selection;
        const bool fails = rules.everyCaseMustRun;
        return {fails ? 1 : kSkipReturnCode,
                std::string(fails ? "FAILED" : "SKIPPED") +
                    ": no case ran, so this program checked nothing (" + chosen + ")\n"};
    }
    if (skipped.empty())
        return {0, {}};
    const bool fails = rules.everyCaseMustRun && !failingSkips(skipped, rules.asRoot).empty();
    std::string report = std::string(fails ? "FAILED" : "SKIPPED") + ": " +
                         std::to_string(skipped.size()) +
                         " case(s) skipped, so they checked nothing:\n";
    for (const SkippedCase& s : skipped)
        report += "  " + s.name + ": " + s.reason + '\n';
    return {fails ? 1 : kSkipReturnCode, report};
}

} // namespace morv::test
