// What a test program makes of a run that checked less than it says: skipped cases, a filter or
// shard that left no case, cases the environment left out, fewer cases ended than chosen times
// the passes asked for, a global set-up that skipped. Where every case must run (CI) only a case
// that needs root, while not root, and a kernel that cannot tell are let pass as skipped, and a
// filter or shard handed down in the environment fails the run; elsewhere such a run is
// reported as skipped, never as a pass.
#include "support/skip_policy.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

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
        const Verdict v = judgeRun({3, 1, 3}, c.skipped, {c.everyCaseMustRun, c.asRoot, {}, {}});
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
    const Verdict strict = judgeRun({0, 1, 0}, {}, {true, true, filter, {}});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_NE(strict.report.find("FAILED: no case ran"), std::string::npos) << strict.report;
    EXPECT_NE(strict.report.find(filter), std::string::npos) << strict.report;
    EXPECT_EQ(judgeRun({0, 1, 0}, {}, {false, true, filter, {}}).exitCode, kSkipReturnCode);
    EXPECT_EQ(judgeRun({0, 1, 0}, {}, {true, false, {}, {}}).exitCode, 1);
}

// A filter or shard inherited from a runner or a shell leaves cases out while others pass:
// where every case must run the program fails however many ran, and names the variable.
TEST(SkipPolicy, CasesTheEnvironmentLeftOutFailWhereEveryCaseMustRun) {
    const std::string inherited = "GTEST_FILTER=\"-Lifecycle.*\"";
    const Verdict strict =
        judgeRun({40, 1, 40}, {}, {true, true, "filter \"-Lifecycle.*\"", inherited});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_NE(strict.report.find(inherited), std::string::npos) << strict.report;
    EXPECT_EQ(
        judgeRun({40, 1, 40}, {}, {false, true, "filter \"-Lifecycle.*\"", inherited}).exitCode, 0);
    // A filter chosen on the command line narrows nothing the developer did not ask for.
    EXPECT_EQ(judgeRun({40, 1, 40}, {}, {true, true, "filter \"Lifecycle.*\"", {}}).exitCode, 0);
}

// The cases that ended are counted against the cases chosen times the passes asked for: a
// pass that never came or was cut short checked nothing, whatever passed. A global set-up
// that skipped ran no case: its reason is every chosen case's, and judged as theirs.
TEST(SkipPolicy, FewerCasesEndedThanChosenTimesPassesFailWhereEveryCaseMustRun) {
    const SkippedCase setUpSkip{"Cups.Print (not run: the global set-up skipped)",
                                "cupsd not started: no mount namespace"};
    const SkippedCase setUpRootOnly{"Cups.Print (not run: the global set-up skipped)",
                                    kNeedsRootForCups};
    struct Case {
        const char* name;
        RunCount count;
        std::vector<SkippedCase> skipped;
        bool everyCaseMustRun;
        bool asRoot;
        int exitCode;
        const char* says;
    } cases[] = {
        {"every case of one pass", {4, 1, 4}, {}, true, true, 0, ""},
        {"every case of three passes", {4, 3, 12}, {}, true, true, 0, ""},
        {"no pass (a repeat of 0)", {4, 0, 0}, {}, true, true, 1, "no case ran"},
        {"no pass, not strict", {4, 0, 0}, {}, false, true, kSkipReturnCode, "no case ran"},
        {"a pass cut short", {4, 2, 7}, {}, true, true, 1, "7 case(s) ended of the 8"},
        {"a pass cut short, not strict", {4, 2, 7}, {}, false, true, kSkipReturnCode, "7 case"},
        {"a global set-up skipped", {1, 1, 0, true}, {setUpSkip}, true, true, 1, "mount"},
        {"a global set-up skipped, not strict",
         {1, 1, 0, true},
         {setUpSkip},
         false,
         true,
         kSkipReturnCode,
         "mount"},
        {"a global set-up that needs root, own account",
         {1, 1, 0, true},
         {setUpRootOnly},
         true,
         false,
         kSkipReturnCode,
         "needs root"},
        {"a global set-up that needs root, as root",
         {1, 1, 0, true},
         {setUpRootOnly},
         true,
         true,
         1,
         "needs root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Verdict v = judgeRun(c.count, c.skipped, {c.everyCaseMustRun, c.asRoot, {}, {}});
        EXPECT_EQ(v.exitCode, c.exitCode) << v.report;
        EXPECT_NE(v.report.find(c.says), std::string::npos) << v.report;
    }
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

// Runs program with the environment of this process less what would choose its cases or judge
// it, plus setEnv ("NAME=value").
ChildRun runProgram(const QString& program, const QStringList& args, const QStringList& setEnv) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys())
        if (name == QLatin1String("CI") || name == QLatin1String("MORV_FAIL_ON_SKIP") ||
            name.startsWith(QLatin1String("GTEST_")) ||
            name.startsWith(QLatin1String("TESTBRIDGE_")))
            env.remove(name);
    for (const QString& pair : setEnv)
        env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {-1, QStringLiteral("did not end")};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAll())};
}

ChildRun runThisProgram(const QStringList& args, const QStringList& setEnv) {
    return runProgram(QCoreApplication::applicationFilePath(), args, setEnv);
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

// Each variable through which GoogleTest 1.12 takes from the environment which cases run or how
// often, handed to a small test program under CI: the program is red (a failure, which CTest
// counts as one, not a skip) and says why, or every one of its cases ran in every pass.
TEST(SkipPolicy, UnderCiEachVariableThatChoosesTheCasesIsRedOrEveryCaseRuns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString record = dir.filePath(QStringLiteral("ran.txt"));
    const QString flags = dir.filePath(QStringLiteral("flags.txt"));
    {
        QFile file(flags);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("--gtest_filter=Probe.First\n--gtest_repeat=0\n");
    }
    const QStringList every = {QStringLiteral("Probe.First"), QStringLiteral("Probe.Second"),
                               QStringLiteral("Probe.Third"), QStringLiteral("ProbeOther.Fourth")};
    struct Case {
        const char* what;
        QStringList set;
        int passes;       // the passes a run that is not red must have made
        const char* says; // what a red run must name; nullptr: red or every case ran
    } cases[] = {
        {"a filter", {"GTEST_FILTER=Probe.First"}, 1, "GTEST_FILTER=\"Probe.First\""},
        {"a negative filter", {"GTEST_FILTER=-Probe.First"}, 1, "GTEST_FILTER=\"-Probe.First\""},
        {"an empty filter", {"GTEST_FILTER="}, 1, "GTEST_FILTER=\"\""},
        {"Bazel's filter",
         {"TESTBRIDGE_TEST_ONLY=Probe.First"},
         1,
         "TESTBRIDGE_TEST_ONLY=\"Probe.First\""},
        {"Bazel's filter beside a universal one",
         {"TESTBRIDGE_TEST_ONLY=Probe.First", "GTEST_FILTER=*"},
         1,
         nullptr},
        {"a shard", {"GTEST_TOTAL_SHARDS=2", "GTEST_SHARD_INDEX=1"}, 1, "GTEST_SHARD_INDEX=1"},
        {"a shard index alone", {"GTEST_SHARD_INDEX=0"}, 1, "GTEST_TOTAL_SHARDS"},
        {"a number of shards alone", {"GTEST_TOTAL_SHARDS=2"}, 1, "GTEST_SHARD_INDEX"},
        {"no pass", {"GTEST_REPEAT=0"}, 0, "no case ran"},
        {"two passes", {"GTEST_REPEAT=2"}, 2, nullptr},
        {"disabled cases too", {"GTEST_ALSO_RUN_DISABLED_TESTS=1"}, 1, nullptr},
        {"a stop at the first failure", {"GTEST_FAIL_FAST=1"}, 1, nullptr},
        {"Bazel's stop at the first failure", {"TESTBRIDGE_TEST_RUNNER_FAIL_FAST=1"}, 1, nullptr},
        {"a file of flags, which only the command line reads",
         {"GTEST_FLAGFILE=" + flags},
         1,
         nullptr},
        {"a global set-up that skips",
         {"MORV_PROBE_SET_UP_SKIP=cupsd not started"},
         1,
         "cupsd not started"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(record);
        const ChildRun r = runProgram(
            QStringLiteral(MORV_VERDICT_PROBE), {},
            QStringList{QStringLiteral("CI=true"), QStringLiteral("MORV_PROBE_RECORD=") + record} +
                c.set);
        const bool red = r.exitCode != 0 && r.exitCode != kSkipReturnCode;
        QFile ran(record);
        const QList<QByteArray> lines =
            ran.open(QIODevice::ReadOnly) ? ran.readAll().split('\n') : QList<QByteArray>();
        const bool everyRan = std::all_of(every.cbegin(), every.cend(), [&](const QString& name) {
            return lines.count(name.toUtf8()) == c.passes;
        });
        if (c.says) {
            EXPECT_TRUE(red) << r.exitCode << '\n' << r.output.toStdString();
            EXPECT_TRUE(r.output.contains(QString::fromUtf8(c.says))) << r.output.toStdString();
        } else {
            EXPECT_TRUE(red || (r.exitCode == 0 && everyRan)) << r.exitCode << '\n'
                                                              << r.output.toStdString();
        }
    }

    // A global set-up that needs root skips as any case that does: let pass as skipped on a
    // developer's own account, red as root (CI).
    QFile::remove(record);
    const ChildRun r = runProgram(
        QStringLiteral(MORV_VERDICT_PROBE), {},
        {QStringLiteral("CI=true"), QStringLiteral("MORV_PROBE_RECORD=") + record,
         QStringLiteral("MORV_PROBE_SET_UP_SKIP=") + QString::fromLatin1(kNeedsRootForCups)});
    EXPECT_EQ(r.exitCode, ::geteuid() == 0 ? 1 : kSkipReturnCode) << r.output.toStdString();
    EXPECT_FALSE(QFile::exists(record));
}

} // namespace
