// A small test program for the verdict's own test (skip_policy_test.cpp), never run as a test
// of its own: it is started again and again with what a CI runner or a shell may hand down,
// and each of its cases that runs writes its name into the file MORV_PROBE_RECORD names.
// MORV_PROBE_SET_UP_SKIP makes its global set-up skip with that reason.
#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>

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

TEST(Probe, First) {
    record("Probe.First");
}
TEST(Probe, Second) {
    record("Probe.Second");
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
