// Runs a test program as every CTest test does, and judges the process from outside:
//     verdict_run <test program> [arguments]
// The program's main gives a verdict (tests/support/test_main.cpp) and writes it, with the
// begin and end of each case, into a record this runner hands it (tests/support/run_record.h).
// The program's exit code stands only when its record holds that verdict: a process that ended
// before its main gave one (a case that called exit, of any code and from any thread, or
// _exit), and a program whose main is its own (no record at all), is red, naming the last case
// that began. So 77, the code CTest takes for "skipped", is a skip only when the verdict says
// so, never an exit(77) in a case. A program killed by a signal is named, then this runner ends
// by the same signal, as CTest reports it.
#include "support/run_record.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace record = morv::test::run_record;

constexpr int kSkipReturnCode = 77; // CTest's SKIP_RETURN_CODE (cmake/MorvHelpers.cmake)

// What the record tells of the run of one process.
struct Run {
    bool started = false;
    std::optional<int> verdict;
    std::string lastBegun; // the last case that began
    bool lastEnded = false;
};

std::string readAll(int fd) {
    std::string text;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return text;
        text.append(buffer, size_t(n));
        at += n;
    }
}

Run readRun(const std::string& text, pid_t pid) {
    Run run;
    const std::string own = std::to_string(pid) + '\t';
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t newline = rest.find('\n');
        if (newline == std::string_view::npos)
            break; // a line cut short: the process ended while writing it
        std::string_view line = rest.substr(0, newline);
        rest.remove_prefix(newline + 1);
        if (!line.starts_with(own))
            continue;
        line.remove_prefix(own.size());
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            continue;
        const std::string_view event = line.substr(0, tab);
        const std::string_view value = line.substr(tab + 1);
        if (event == record::kStart) {
            run.started = true;
        } else if (event == record::kBegin) {
            run.lastBegun = value;
            run.lastEnded = false;
        } else if (event == record::kEnd) {
            run.lastEnded = value == run.lastBegun;
        } else if (event == record::kVerdict) {
            run.verdict = std::atoi(std::string(value).c_str());
        }
    }
    return run;
}

std::string howEnded(int status) {
    if (WIFSIGNALED(status))
        return "was killed by signal " + std::to_string(WTERMSIG(status));
    return "ended with exit code " + std::to_string(WEXITSTATUS(status));
}

// Why the process's end does not stand as its verdict, or empty when it does.
std::string fault(const Run& run, int status) {
    if (run.verdict) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == *run.verdict)
            return {};
        return "its main gave the verdict " + std::to_string(*run.verdict) + ", yet the process " +
               howEnded(status) + " (something ended it after the verdict)";
    }
    if (!run.started)
        return "the process " + howEnded(status) +
               " and wrote no record of its run: its main is not the test programs' main "
               "(tests/support/test_main.cpp, in the library morv_test_support), or the process "
               "ended before that main began, so nothing judged whether every case it chose ran";
    if (run.lastBegun.empty())
        return "the process " + howEnded(status) + " before its first case began";
    if (run.lastEnded)
        return "the process " + howEnded(status) + " after the case " + run.lastBegun +
               " ended, before its run ended: the cases after it checked nothing";
    return "the process " + howEnded(status) + " inside the case " + run.lastBegun +
           " (the last case that began), before its run ended: that case and the cases after it "
           "checked nothing";
}

[[noreturn]] void endAs(int status) {
    if (WIFSIGNALED(status)) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        std::signal(WTERMSIG(status), SIG_DFL);
        ::raise(WTERMSIG(status));
    }
    std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <test program> [arguments]\n", argv[0]);
        return 2;
    }
    // A file in memory alone: nothing is left behind however this runner ends.
    const int fd = ::memfd_create("morv-run-record", 0);
    if (fd < 0) {
        std::perror("verdict_run: memfd_create");
        return 2;
    }
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("verdict_run: fork");
        return 2;
    }
    if (child == 0) {
        // The test program goes when this runner goes (CTest ends it at its time limit).
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(2);
        ::setenv(record::kRecordFdVariable, std::to_string(fd).c_str(), 1);
        ::execv(argv[1], argv + 1);
        std::fprintf(stderr, "verdict_run: cannot start %s: %s\n", argv[1], std::strerror(errno));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) {
            std::perror("verdict_run: waitpid");
            return 2;
        }
    const std::string why = fault(readRun(readAll(fd), child), status);
    if (why.empty())
        endAs(status);
    std::fprintf(stderr, "\nFAILED: %s: %s\n", argv[1], why.c_str());
    std::fflush(stderr);
    if (WIFSIGNALED(status))
        endAs(status);
    // 0 and 77 (a pass, a skip) stand only as the verdict; another code is red as it is.
    const int code = WEXITSTATUS(status);
    return code == 0 || code == kSkipReturnCode ? 1 : code;
}
