#pragma once
// What a test program does with cases that skipped themselves, and with a run that ran fewer
// cases than it chose, or none.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace morv::test {

// CTest's SKIP_RETURN_CODE of every test program (tests/CMakeLists.txt names the same number).
inline constexpr int kSkipReturnCode = 77;

// The reasons of cases that need root. A developer's own account cannot run them whatever is
// installed, so outside root they are reported as skipped and fail nothing; as root (CI) they
// run. Every such reason starts with kNeedsRootPrefix.
inline constexpr const char* kNeedsRootPrefix = "needs root";
inline constexpr const char* kNeedsRoot = "needs root to give a file another owner";
inline constexpr const char* kNeedsRootForCups =
    "needs root to start a print service: the cups-pdf backend runs only under a cupsd started "
    "as root";
// The reason of a case that sees what of a file waits for the disk: a file system without a
// disk (the build folder on a tmpfs) never writes a page, whatever is installed, so the skip
// fails nothing even where every case must run.
inline constexpr const char* kNoPageCacheCount =
    "the system does not tell what of a file waits for the disk (a file system on a disk)";

// Skips the current case unless the test runs as root.
#define MORV_SKIP_UNLESS_ROOT()                                                                    \
    do {                                                                                           \
        if (::geteuid() != 0)                                                                      \
            GTEST_SKIP() << ::morv::test::kNeedsRoot;                                              \
    } while (0)

struct SkippedCase {
    std::string name;   // Suite.Case
    std::string reason; // the message given to GTEST_SKIP
};

// Counts, over every pass of the run, the cases that ended with a result (passed, failed or
// skipped) and keeps those that skipped. A case that never ended (no pass ran it) is in none.
class CaseTally : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& info) override;

    int ended() const { return m_ended; }
    const std::vector<SkippedCase>& skipped() const { return m_skipped; }

private:
    int m_ended = 0;
    std::vector<SkippedCase> m_skipped; // each case once, with the reason it last gave
};

// The skipped cases of the finished run: those the tally kept and, when a global set-up (an
// Environment) skipped, every case the run chose, with that set-up's reason: none of them ran.
std::vector<SkippedCase> skippedCases(const CaseTally& tally);

// How many cases the run was asked for and how many ended.
struct RunCount {
    int selected = 0;          // the cases the filter and the shard left, in one pass
    int repeats = 1;           // the passes asked for (GTEST_REPEAT, --gtest_repeat)
    int ended = 0;             // cases that ended with a result, over every pass
    bool setUpSkipped = false; // a global set-up skipped, so no case ran
};

// The count of this process's finished run.
RunCount runCount(const CaseTally& tally);

// How a run is judged.
struct RunRules {
    bool everyCaseMustRun = false; // CI=true or MORV_FAIL_ON_SKIP=1
    bool asRoot = false;
    std::string selection; // what chose the cases: the filter and the shard, or empty
    // What of the environment left cases out (a GTEST_FILTER or TESTBRIDGE_TEST_ONLY, a
    // shard), or empty. A variable a runner or a shell hands down unseen; a filter given on
    // the command line is chosen.
    std::string narrowedBy;
};

// The rules of this process: its environment, its flags and its user.
RunRules rulesHere();

// The skips that fail the program where every case must run: all but those of a reason that
// needs root while not root, and those of a kernel that cannot tell.
std::vector<SkippedCase> failingSkips(const std::vector<SkippedCase>& skipped, bool asRoot);

struct Verdict {
    int exitCode = 0;   // 0, kSkipReturnCode, or 1
    std::string report; // for the log; empty when every case ran
};

// The exit of a program whose cases all passed or skipped. Where every case must run, a run
// whose cases the environment narrowed fails, however many ran, and names what narrowed it. A
// run in which fewer cases ended than it chose times the passes asked for (none at all, a pass
// cut short), or whose cases skipped, checked less than it says: it fails where every case
// must run (a tolerated skip aside), and is reported as skipped elsewhere, never as a pass.
Verdict judgeRun(const RunCount& count, const std::vector<SkippedCase>& skipped,
                 const RunRules& rules);

} // namespace morv::test
