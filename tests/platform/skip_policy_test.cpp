// What a test program makes of a run that checked nothing: skipped cases, a filter or shard
// that left no case, and cases the environment left out. Where every case must run (CI) only a
// case that needs root, while not root, and a kernel that cannot tell are let pass as skipped,
// and a filter or shard handed down in the environment fails the run; elsewhere such a run is
// reported as skipped, never as a pass.
#include "support/skip_policy.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace morv::test;

namespace {

const SkippedCase kRootOnly{"Lifecycle.SharedFile", kNeedsRoot};
const SkippedCase kCupsRootOnly{"CupsPrinting.Duplex", kNeedsRootForCups};
const SkippedCase kOldKernel{"WriteBack.Flush", kNoPageCacheCount};
const SkippedCase kToolMissing{"EndToEnd.Print", "poppler-utils not installed"};

TEST(SkipPolicy, ASkipFailsWhereEveryCaseMustRunUnlessItsReasonCannotBeMendedHere) {
    struct Case {
        const char* name;
        std::vector<SkippedCase> skipped;
        bool everyCaseMustRun;
        bool asRoot;
        int exitCode;
    } cases[] = {
        {"nothing skipped", {}, true, true, 0},
        {"root-only case as root", {kRootOnly}, true, true, 1},
        {"root-only print case as root", {kCupsRootOnly}, true, true, 1},
        {"root-only case, own account", {kRootOnly}, true, false, kSkipReturnCode},
        {"root-only print case, own account", {kCupsRootOnly}, true, false, kSkipReturnCode},
        {"a tool missing", {kToolMissing}, true, false, 1},
        {"a tool missing beside a root-only case", {kRootOnly, kToolMissing}, true, false, 1},
        {"an older kernel, even as root", {kOldKernel}, true, true, kSkipReturnCode},
        {"a tool missing, not strict", {kToolMissing}, false, true, kSkipReturnCode},
        {"root-only case as root, not strict", {kRootOnly}, false, true, kSkipReturnCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Verdict v = judgeRun(3, c.skipped, {c.everyCaseMustRun, c.asRoot, {}, {}});
        EXPECT_EQ(v.exitCode, c.exitCode);
        // Every skipped case is named with its reason, whether the program fails or not.
        for (const SkippedCase& s : c.skipped)
            EXPECT_NE(v.report.find("  " + s.name + ": " + s.reason + '\n'), std::string::npos)
                << v.report;
        EXPECT_EQ(v.report.empty(), c.skipped.empty());
    }
}

TEST(SkipPolicy, ARunOfNoCaseFailsWhereEveryCaseMustRunAndNamesWhatChoseTheCases) {
    const std::string filter = "filter \"Nothing.*\"";
    const Verdict strict = judgeRun(0, {}, {true, true, filter, {}});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_NE(strict.report.find("FAILED: no case ran"), std::string::npos) << strict.report;
    EXPECT_NE(strict.report.find(filter), std::string::npos) << strict.report;
    EXPECT_EQ(judgeRun(0, {}, {false, true, filter, {}}).exitCode, kSkipReturnCode);
    EXPECT_EQ(judgeRun(0, {}, {true, false, {}, {}}).exitCode, 1);
}

// A filter or shard inherited from a runner or a shell leaves cases out while others pass:
// where every case must run the program fails however many ran, and names the variable.
TEST(SkipPolicy, CasesTheEnvironmentLeftOutFailWhereEveryCaseMustRun) {
    const std::string inherited = "GTEST_FILTER=\"-Lifecycle.*\"";
    const Verdict strict = judgeRun(40, {}, {true, true, "filter \"-Lifecycle.*\"", inherited});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_NE(strict.report.find(inherited), std::string::npos) << strict.report;
    EXPECT_EQ(judgeRun(40, {}, {false, true, "filter \"-Lifecycle.*\"", inherited}).exitCode, 0);
    // A filter chosen on the command line narrows nothing the developer did not ask for.
    EXPECT_EQ(judgeRun(40, {}, {true, true, "filter \"Lifecycle.*\"", {}}).exitCode, 0);
}

// The whole way through a test program's main: this program run again with what a CI runner or
// a developer's shell may hand down. The probe is disabled in an ordinary run.
TEST(SkipPolicy, DISABLED_Probe) {
    GTEST_SKIP() << qgetenv("MORV_PROBE_SKIP_REASON").toStdString();
}

struct ChildRun {
    int exitCode;
    QString output;
};

ChildRun runThisProgram(const QStringList& args, const QStringList& setEnv) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"CI", "MORV_FAIL_ON_SKIP", "GTEST_FILTER", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"})
        env.remove(QString::fromLatin1(name));
    for (const QString& pair : setEnv)
        env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), args);
    if (!p.waitForFinished(60000))
        return {-1, QStringLiteral("did not end")};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAll())};
}

TEST(SkipPolicy, ATestProgramThatRanNoCaseOrSkippedOneFailsUnderCi) {
    // An inherited filter that matches nothing.
    ChildRun r = runThisProgram({}, {"CI=true", "GTEST_FILTER=Nothing.*"});
    EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("GTEST_FILTER=\"Nothing.*\"")))
        << r.output.toStdString();
    r = runThisProgram({}, {"MORV_FAIL_ON_SKIP=1", "GTEST_FILTER=Nothing.*"});
    EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
    r = runThisProgram({}, {"GTEST_FILTER=Nothing.*"});
    EXPECT_EQ(r.exitCode, kSkipReturnCode) << r.output.toStdString();

    // Shards beyond the cases: the shard that got none says so.
    r = runThisProgram({}, {"CI=true", "GTEST_FILTER=SkipPolicy.ASkip*", "GTEST_TOTAL_SHARDS=2",
                            "GTEST_SHARD_INDEX=1"});
    EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("GTEST_SHARD_INDEX=1"))) << r.output.toStdString();

    // A negative filter or a shard that leaves some cases to run: red under CI, naming it; a
    // pass elsewhere. This case itself is left out of the runs, which would start it again.
    const QString others = QStringLiteral("-SkipPolicy.ATestProgram*");
    r = runThisProgram({}, {"CI=true", "GTEST_FILTER=" + others});
    EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("GTEST_FILTER=\"" + others + '"')) << r.output.toStdString();
    r = runThisProgram({}, {"GTEST_FILTER=" + others});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    const QStringList decided = {QStringLiteral("--gtest_filter=SkipPolicy.ASkip*:SkipPolicy.ARun*:"
                                                "SkipPolicy.Cases*")};
    r = runThisProgram(decided,
                       {"MORV_FAIL_ON_SKIP=1", "GTEST_TOTAL_SHARDS=2", "GTEST_SHARD_INDEX=0"});
    EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("GTEST_SHARD_INDEX=0 of GTEST_TOTAL_SHARDS=2")))
        << r.output.toStdString();
    // A filter given on the command line is the developer's choice, and one shard of one is
    // every case.
    r = runThisProgram(decided, {"CI=true", "GTEST_TOTAL_SHARDS=1", "GTEST_SHARD_INDEX=0"});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();

    // A case skipped for a tool missing.
    const QStringList probe = {QStringLiteral("--gtest_also_run_disabled_tests"),
                               QStringLiteral("--gtest_filter=SkipPolicy.DISABLED_Probe")};
    r = runThisProgram(probe, {"CI=true", "MORV_PROBE_SKIP_REASON=pdftotext is not installed"});
    EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("SkipPolicy.DISABLED_Probe: pdftotext")))
        << r.output.toStdString();
    r = runThisProgram(probe, {"MORV_PROBE_SKIP_REASON=pdftotext is not installed"});
    EXPECT_EQ(r.exitCode, kSkipReturnCode) << r.output.toStdString();
}

} // namespace
