/*
 * Judges a finished GoogleTest run by the cases that actually ended, not by RUN_ALL_TESTS's result
 * alone. CaseTally, as a listener, counts every case that ends and keeps each skipped one with its
 * reason. Once the run is over, skippedCases, runCount and rulesHere read that tally, the
 * UnitTest's results, the flags and the environment. judgeRun turns the three into an exit code of
 * 0, kSkipReturnCode or 1, with a report. They read the finished run's results, so they belong
 * after RUN_ALL_TESTS.
 */
#include "support/skip_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace morv::test {
namespace {

// An unset variable counts as not matching, and only an exact match counts, so CI=TRUE is not
// CI=true.
bool envIs(const char* name, const char* value) {
    const char* set = std::getenv(name);
    return set && std::strcmp(set, value) == 0;
}

// A skip that fails nothing even where every case must run: the page-cache reason always, and a
// needs-root reason only when not root. For example, "needs root to give a file another owner" is
// tolerated for a user but not under euid 0.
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

// Why a global set-up skipped the run's cases, or empty: its skip is the run's own result.
std::string setUpSkipReason() {
    // A skip in a global set-up lands on the ad hoc result rather than on any case; the message of
    // its first skipped part is returned.
    const ::testing::TestResult& result = ::testing::UnitTest::GetInstance()->ad_hoc_test_result();
    for (int k = 0; k < result.total_part_count(); ++k)
        if (result.GetTestPartResult(k).skipped())
            return result.GetTestPartResult(k).message();
    return {};
}

} // namespace

void CaseTally::OnTestEnd(const ::testing::TestInfo& info) {
    ++m_ended;
    const ::testing::TestResult& result = *info.result();
    if (!result.Skipped())
        return;
    // When a case has several skipped parts, the last one's message wins.
    std::string reason;
    for (int k = 0; k < result.total_part_count(); ++k)
        if (result.GetTestPartResult(k).skipped())
            reason = result.GetTestPartResult(k).message();
    const std::string name = std::string(info.test_suite_name()) + '.' + info.name();
    // With repeats, a case ends once per pass. It is kept once with its latest reason, so at
    // --gtest_repeat=3 a case that skips every pass appears once while m_ended grows by 3.
    const auto same = std::find_if(m_skipped.begin(), m_skipped.end(),
                                   [&](const SkippedCase& s) { return s.name == name; });
    if (same != m_skipped.end())
        same->reason = reason;
    else
        m_skipped.push_back({name, reason});
}

std::vector<SkippedCase> skippedCases(const CaseTally& tally) {
    const std::string setUp = setUpSkipReason();
    if (setUp.empty())
        return tally.skipped();
    std::vector<SkippedCase> skipped;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    // None of the chosen cases ran, so each one that should_run is listed with the set-up's
    // reason, and its name is marked so it is not taken for a case's own skip.
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j)
            if (suite.GetTestInfo(j)->should_run())
                skipped.push_back({std::string(suite.name()) + '.' + suite.GetTestInfo(j)->name() +
                                       " (not run: the global set-up skipped)",
                                   setUp});
    }
    return skipped;
}

RunCount runCount(const CaseTally& tally) {
    RunCount count;
    // This counts one pass; judgeRun multiplies it by the repeats.
    count.selected = ::testing::UnitTest::GetInstance()->test_to_run_count();
    count.repeats = ::testing::GTEST_FLAG(repeat);
    count.ended = tally.ended();
    count.setUpSkipped = !setUpSkipReason().empty();
    return count;
}

RunRules rulesHere() {
    RunRules rules;
    rules.everyCaseMustRun = envIs("CI", "true") || envIs("MORV_FAIL_ON_SKIP", "1");
    rules.asRoot = ::geteuid() == 0;
    const std::string filter = ::testing::GTEST_FLAG(filter);
    // "*" is GoogleTest's default filter, so anything else means the cases were chosen.
    if (filter != "*") {
        rules.selection = "filter \"" + filter + '"';
        // Without a filter on the command line GoogleTest takes GTEST_FILTER, or else
        // TESTBRIDGE_TEST_ONLY (Bazel's), from the environment. An empty one leaves no case to
        // run: GoogleTest 1.12 matches no name against it.
        const char* variable = std::getenv("GTEST_FILTER")           ? "GTEST_FILTER"
                               : std::getenv("TESTBRIDGE_TEST_ONLY") ? "TESTBRIDGE_TEST_ONLY"
                                                                     : nullptr;
        // The filter is blamed on the environment only when it equals that variable's value; a
        // different filter came from the command line and narrows nothing.
        if (variable && filter == std::getenv(variable))
            rules.narrowedBy = std::string(variable) + "=\"" + filter + '"';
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

Verdict judgeRun(const RunCount& count, const std::vector<SkippedCase>& skipped,
                 const RunRules& rules) {
    // This is checked first, so a narrowed run fails even when every case it chose passed.
    if (rules.everyCaseMustRun && !rules.narrowedBy.empty())
        return {1, "FAILED: the environment left cases out (" + rules.narrowedBy +
                       "), so they checked nothing; where every case must run (CI, "
                       "MORV_FAIL_ON_SKIP) it may not: unset it, as `./morv test` does\n"};
    const bool fails = rules.everyCaseMustRun;
    const std::string verdict = fails ? "FAILED" : "SKIPPED";
    // Nothing ended without a set-up skip, as when a filter matched nothing (selected 0) or
    // GTEST_REPEAT=0.
    if (!count.setUpSkipped && count.ended == 0) {
        std::string chosen = count.selected > 0 ? std::to_string(count.selected) + " case(s) chosen"
                             : rules.selection.empty()
                                 ? std::string("the program holds none")
                                 : "the cases were chosen by " + rules.selection;
        if (count.repeats != 1)
            chosen += ", " + std::to_string(count.repeats) + " pass(es) asked for";
        return {fails ? 1 : kSkipReturnCode,
                verdict + ": no case ran, so this program checked nothing (" + chosen + ")\n"};
    }
    // A pass cut short, or passes fewer than asked for: what did not end checked nothing.
    const long long asked = static_cast<long long>(count.selected) * count.repeats;
    // For example, 40 chosen over 3 passes asks for 120, so 95 ended is reported; long long keeps
    // the product from overflowing. Repeats of 0 or less skip this check.
    if (!count.setUpSkipped && count.repeats > 0 && count.ended < asked)
        return {fails ? 1 : kSkipReturnCode, verdict + ": " + std::to_string(count.ended) +
                                                 " case(s) ended of the " + std::to_string(asked) +
                                                 " asked for (" + std::to_string(count.selected) +
                                                 " chosen, " + std::to_string(count.repeats) +
                                                 " pass(es)), so the others checked nothing\n"};
    if (skipped.empty())
        return {0, {}};
    // When every skip is tolerated, the run still exits with kSkipReturnCode, never 0.
    const bool skipFails = fails && !failingSkips(skipped, rules.asRoot).empty();
    std::string report = std::string(skipFails ? "FAILED" : "SKIPPED") + ": " +
                         std::to_string(skipped.size()) +
                         " case(s) skipped, so they checked nothing:\n";
    for (const SkippedCase& s : skipped)
        report += "  " + s.name + ": " + s.reason + '\n';
    return {skipFails ? 1 : kSkipReturnCode, report};
}

} // namespace morv::test
