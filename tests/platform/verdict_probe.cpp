// A small test program for the verdict's own test (skip_policy_test.cpp), never run as a test
// of its own: it is started again and again with what a CI runner or a shell may hand down,
// and each of its cases that runs writes its name into the file MORV_PROBE_RECORD names.
// MORV_PROBE_SET_UP_SKIP makes its global set-up skip with that reason; MORV_PROBE_END
// ("exit 0", "exit 77", "thread 0", "_exit 0", "quick_exit 0") makes the case Probe.Second end
// the whole process so, with that code. Built a second time with a main of its own
// (MORV_PROBE_OWN_MAIN), as a test file may bring one.
#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

void record(const char* name) {
    QFile file(qEnvironmentVariable("MORV_PROBE_RECORD"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append)) << name;
    file.write(QByteArray(name) + '\n');
}

class SetUpThatMaySkip final : public ::testing::Environment {
public:
    void SetUp() override {
        if (const char* reason = std::getenv("MORV_PROBE_SET_UP_SKIP"))
            GTEST_SKIP() << reason;
    }
};

[[maybe_unused]] ::testing::Environment* const setUp =
    ::testing::AddGlobalTestEnvironment(new SetUpThatMaySkip);

// Ends the process as MORV_PROBE_END says, if it says.
void endAsAsked() {
    const QList<QByteArray> how = qgetenv("MORV_PROBE_END").split(' ');
    if (how.size() != 2)
        return;
    const int code = how[1].toInt();
    if (how[0] == "exit")
        std::exit(code);
    if (how[0] == "thread")
        std::thread([code] { std::exit(code); }).join();
    if (how[0] == "_exit")
        ::_exit(code);
    if (how[0] == "quick_exit")
        std::quick_exit(code);
}

TEST(Probe, First) {
    record("Probe.First");
}
TEST(Probe, Second) {
    record("Probe.Second");
    endAsAsked();
}
TEST(Probe, Third) {
    record("Probe.Third");
}
TEST(ProbeOther, Fourth) {
    record("ProbeOther.Fourth");
}
TEST(Probe, DISABLED_Off) {
    record("Probe.DISABLED_Off");
}

} // namespace

#ifdef MORV_PROBE_OWN_MAIN
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
#endif
