#pragma once
// The record a test program keeps of its own run, for the verdict that judges the process from
// outside (tests/support/tools/verdict_run.cpp). A run that ends the process before its main
// gave its verdict (an exit in a case, from any thread, of any code) leaves a record without
// that verdict, and a program whose main is its own leaves none.
//
// The runner hands the program an open file in kRecordFdVariable; the program appends one line
// per event, "<pid>\t<event>\t<value>\n": kStart when its main starts, kBegin and kEnd with the
// name of each case (Suite.Case), and kVerdict with the exit code its main then returns. Only
// the lines of the runner's own child count: a process the program forks shares the file.
#include <string_view>

namespace morv::test::run_record {

inline constexpr const char* kRecordFdVariable = "MORV_RUN_RECORD_FD";
inline constexpr std::string_view kStart = "start";
inline constexpr std::string_view kBegin = "begin";
inline constexpr std::string_view kEnd = "end";
inline constexpr std::string_view kVerdict = "verdict";

} // namespace morv::test::run_record
