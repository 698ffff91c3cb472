/*
 * Reads the runner's descriptor from the environment and turns it into a recorder that appends
 * "pid, event, value" lines. A copy of that recorder is wrapped in a GoogleTest listener that
 * writes each case's start and end as Suite.Case. A recorder holding -1 writes nothing, so a
 * program started without the variable runs unchanged.
 */
#include "support/run_recorder.h"

#include "support/run_record.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace morv::test {
namespace {

class CaseRecord final : public ::testing::EmptyTestEventListener {
public:
    explicit CaseRecord(RunRecorder recorder) : m_recorder(recorder) {}
    void OnTestStart(const ::testing::TestInfo& info) override {
        m_recorder.write(run_record::kBegin, name(info));
    }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        m_recorder.write(run_record::kEnd, name(info));
    }

private:
    static std::string name(const ::testing::TestInfo& info) {
        return std::string(info.test_suite_name()) + '.' + info.name();
    }
    RunRecorder m_recorder;
};

} // namespace

RunRecorder RunRecorder::fromEnvironment() {
    const char* value = std::getenv(run_record::kRecordFdVariable);
    if (!value)
        return RunRecorder(-1);
    int fd = -1;
    const char* end = value + std::strlen(value);
    // The whole string must parse: "12x" leaves ptr short of end and is refused. An empty value
    // parses nothing, leaves fd at -1, and is refused by the check below.
    const bool number = std::from_chars(value, end, fd).ptr == end;
    ::unsetenv(run_record::kRecordFdVariable);
    // If FD_CLOEXEC cannot be set, the record is not used at all rather than risk programs this
    // one execs inheriting it.
    if (!number || fd < 0 || ::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0)
        return RunRecorder(-1);
    return RunRecorder(fd);
}

void RunRecorder::write(std::string_view event, std::string_view value) const {
    if (m_fd < 0)
        return;
    const std::string line =
        std::to_string(::getpid()) + '\t' + std::string(event) + '\t' + std::string(value) + '\n';
    // One append of a short line: whole, as the runner reads it.
    for (size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(m_fd, line.data() + done, line.size() - done);
        // A write interrupted by a signal is retried. Any other error, or a write of nothing,
        // drops the rest of the line without a word.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

::testing::TestEventListener* RunRecorder::caseListener() const {
    // The listener keeps its own copy of the recorder, which is only the fd, so it does not depend
    // on this object living on.
    return new CaseRecord(*this);
}

} // namespace morv::test
