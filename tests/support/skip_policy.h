#pragma once
// What a test program does with cases that skipped themselves.
#include <string>
#include <unistd.h>
#include <vector>

// Skips the current case unless the test runs as root.
#define MORV_SKIP_UNLESS_ROOT()                                                                    \
    do {                                                                                           \
        if (::geteuid() != 0)                                                                      \
            GTEST_SKIP() << ::morv::test::kNeedsRoot;                                              \
    } while (0)

namespace morv::test {

// CTest's SKIP_RETURN_CODE of every test program (tests/CMakeLists.txt names the same number).
inline constexpr int kSkipReturnCode = 77;

struct SkippedCase {
    std::string name;   // Suite.Case
    std::string reason; // the message given to GTEST_SKIP
};

// The cases of the finished run that skipped.
std::vector<SkippedCase> skippedCases();

// True where every case must run: CI=true or MORV_FAIL_ON_SKIP=1.
bool skipsFail();

// The reason of a case that needs root (another file owner): a developer's own account cannot
// run it whatever is installed, so outside root it is reported as skipped and fails nothing;
// as root (CI) it runs.
inline constexpr const char* kNeedsRoot = "needs root to give a file another owner";

// The skips that fail the program where every case must run: all but kNeedsRoot while not root.
std::vector<SkippedCase> failingSkips(const std::vector<SkippedCase>& skipped);

} // namespace morv::test
