#pragma once
// A test program's side of the record of its run (tests/support/run_record.h): its start, the
// begin and end of each case, and its main's verdict.
#include <gtest/gtest.h>

#include <string_view>

namespace morv::test {

class RunRecorder {
public:
    // The record the verdict's runner handed down, or none (a program started by hand). It is
    // taken out of the environment, and closed for the programs this one starts, so that no
    // other test program writes into it.
    static RunRecorder fromEnvironment();

    // Appends one event; nothing without a record.
    void write(std::string_view event, std::string_view value) const;

    // A listener that writes the begin and the end of every case (GoogleTest owns it once
    // appended).
    ::testing::TestEventListener* caseListener() const;

private:
    explicit RunRecorder(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

} // namespace morv::test
