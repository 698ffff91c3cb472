// What a test program makes of a run that checked less than it says: skipped cases, a filter or
// shard that left no case, cases the environment left out, fewer cases ended than chosen times
// the passes asked for, a global set-up that skipped. Where every case must run (CI) only a case
// that needs root, while not root, and a kernel that cannot tell are let pass as skipped, and a
// filter or shard handed down in the environment fails the run; elsewhere such a run is
// reported as skipped, never as a pass. And under the runner every CTest test goes through, a
// process that ended before its main gave its verdict, or whose main is its own, is red.
#include "support/skip_policy.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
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
    int exitCode; // -1: killed by a signal, or did not end
    QString output;
};

struct ProgramRun {
    QString program;
    QStringList args;
    QStringList setEnv; // "NAME=value"
};

// Runs the programs side by side, each with the environment of this process less what would
// choose its cases or judge it, plus its setEnv, and gives how each ended, in order. The runs
// share nothing, and a loaded machine runs them at once.
std::vector<ChildRun> runPrograms(const std::vector<ProgramRun>& runs) {
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    for (const QString& name : base.keys())
        if (name == QLatin1String("CI") || name == QLatin1String("MORV_FAIL_ON_SKIP") ||
            name.startsWith(QLatin1String("GTEST_")) ||
            name.startsWith(QLatin1String("TESTBRIDGE_")))
            base.remove(name);
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const ProgramRun& run : runs) {
        QProcessEnvironment env = base;
        for (const QString& pair : run.setEnv)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        auto& p = processes.emplace_back(std::make_unique<QProcess>());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(run.program, run.args);
    }
    std::vector<ChildRun> ends;
    QDeadlineTimer deadline(std::chrono::minutes(2));
    for (auto& p : processes) {
        if (!p->waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
            p->kill();
            p->waitForFinished();
            ends.push_back({-1, QStringLiteral("did not end: ") + p->readAll()});
            continue;
        }
        ends.push_back({p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                        QString::fromLocal8Bit(p->readAll())});
    }
    return ends;
}

ProgramRun thisProgram(const QStringList& args, const QStringList& setEnv) {
    return {QCoreApplication::applicationFilePath(), args, setEnv};
}

// What a run of this program or the probe must end with, and what its output must say.
struct Expected {
    const char* what;
    ProgramRun run;
    int exitCode;
    QString says; // empty: nothing in particular
};

void expectEnds(const std::vector<Expected>& expected) {
    std::vector<ProgramRun> runs;
    for (const Expected& e : expected)
        runs.push_back(e.run);
    const std::vector<ChildRun> ends = runPrograms(runs);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].what);
        EXPECT_EQ(ends[i].exitCode, expected[i].exitCode) << ends[i].output.toStdString();
        EXPECT_TRUE(ends[i].output.contains(expected[i].says)) << ends[i].output.toStdString();
    }
}

TEST(SkipPolicyRuns, ATestProgramThatRanNoCaseOrSkippedOneFailsUnderCi) {
    // A negative filter or a shard that leaves some cases to run: red under CI, naming it; a
    // pass elsewhere. The cases that start programs are left out of the runs, which would
    // start them again.
    const QString others = QStringLiteral("-SkipPolicyRuns.*");
    const QStringList decided = {QStringLiteral("--gtest_filter=SkipPolicy.ASkip*:SkipPolicy.ARun*:"
                                                "SkipPolicy.Cases*")};
    // A case skipped for a tool missing.
    const QStringList probe = {QStringLiteral("--gtest_also_run_disabled_tests"),
                               QStringLiteral("--gtest_filter=SkipPolicy.DISABLED_Probe")};
    const QString toolMissing = QStringLiteral("MORV_PROBE_SKIP_REASON=pdftotext is not installed");
    expectEnds({
        // An inherited filter that matches nothing.
        {"a filter of no case", thisProgram({}, {"CI=true", "GTEST_FILTER=Nothing.*"}), 1,
         QStringLiteral("GTEST_FILTER=\"Nothing.*\"")},
        {"a filter of no case, MORV_FAIL_ON_SKIP",
         thisProgram({}, {"MORV_FAIL_ON_SKIP=1", "GTEST_FILTER=Nothing.*"}),
         1,
         {}},
        {"a filter of no case, not strict",
         thisProgram({}, {"GTEST_FILTER=Nothing.*"}),
         kSkipReturnCode,
         {}},
        // Shards beyond the cases: the shard that got none says so.
        {"a shard of no case",
         thisProgram({}, {"CI=true", "GTEST_FILTER=SkipPolicy.ASkip*", "GTEST_TOTAL_SHARDS=2",
                          "GTEST_SHARD_INDEX=1"}),
         1, QStringLiteral("GTEST_SHARD_INDEX=1")},
        {"a negative filter", thisProgram({}, {"CI=true", "GTEST_FILTER=" + others}), 1,
         "GTEST_FILTER=\"" + others + '"'},
        {"a negative filter, not strict", thisProgram({}, {"GTEST_FILTER=" + others}), 0, {}},
        {"a shard of some cases",
         thisProgram(decided,
                     {"MORV_FAIL_ON_SKIP=1", "GTEST_TOTAL_SHARDS=2", "GTEST_SHARD_INDEX=0"}),
         1, QStringLiteral("GTEST_SHARD_INDEX=0 of GTEST_TOTAL_SHARDS=2")},
        // A filter given on the command line is the developer's choice, and one shard of one
        // is every case.
        {"a filter chosen, one shard of one",
         thisProgram(decided, {"CI=true", "GTEST_TOTAL_SHARDS=1", "GTEST_SHARD_INDEX=0"}),
         0,
         {}},
        {"a tool missing", thisProgram(probe, {"CI=true", toolMissing}), 1,
         QStringLiteral("SkipPolicy.DISABLED_Probe: pdftotext")},
        {"a tool missing, not strict", thisProgram(probe, {toolMissing}), kSkipReturnCode, {}},
    });
}

// Each variable through which GoogleTest 1.12 takes from the environment which cases run or how
// often, handed to a small test program under CI: the program is red (a failure, which CTest
// counts as one, not a skip) and says why, or every one of its cases ran in every pass.
TEST(SkipPolicyRuns, UnderCiEachVariableThatChoosesTheCasesIsRedOrEveryCaseRuns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString record = dir.filePath(QStringLiteral("ran%1.txt"));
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
    // Each run writes the cases it ran into a file of its own.
    std::vector<ProgramRun> runs;
    for (size_t i = 0; i < std::size(cases); ++i)
        runs.push_back({QStringLiteral(MORV_VERDICT_PROBE),
                        {},
                        QStringList{QStringLiteral("CI=true"),
                                    QStringLiteral("MORV_PROBE_RECORD=") + record.arg(i)} +
                            cases[i].set});
    const std::vector<ChildRun> ends = runPrograms(runs);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const ChildRun& r = ends[i];
        SCOPED_TRACE(c.what);
        const bool red = r.exitCode != 0 && r.exitCode != kSkipReturnCode;
        QFile ran(record.arg(i));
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
    const QString rootRecord = record.arg(QStringLiteral("root"));
    const ChildRun r =
        runPrograms({{QStringLiteral(MORV_VERDICT_PROBE),
                      {},
                      {QStringLiteral("CI=true"), QStringLiteral("MORV_PROBE_RECORD=") + rootRecord,
                       QStringLiteral("MORV_PROBE_SET_UP_SKIP=") +
                           QString::fromLatin1(kNeedsRootForCups)}}})[0];
    EXPECT_EQ(r.exitCode, ::geteuid() == 0 ? 1 : kSkipReturnCode) << r.output.toStdString();
    EXPECT_FALSE(QFile::exists(rootRecord));
}

// A case that ends the whole process, of any code and from any thread, ends the cases after it
// unseen: under the verdict's runner, which every CTest test goes through, such a process is red
// and the last case that began is named, whatever the code (77, CTest's "skipped", too), and so
// is a program whose main is its own, which gives no verdict. A run that ends as its verdict
// says stands: a pass, and the skips that are no fault of the machine.
TEST(SkipPolicyRuns, UnderTheRunnerAProcessThatEndsBeforeItsVerdictIsRed) {
    const QString runner = QStringLiteral(MORV_VERDICT_RUN);
    const QString probe = QStringLiteral(MORV_VERDICT_PROBE);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString record = QStringLiteral("MORV_PROBE_RECORD=") + dir.filePath("ran.txt");
    const auto underCi = [&](const QString& program, const QString& set) {
        QStringList env = {QStringLiteral("CI=true"), record};
        if (!set.isEmpty())
            env << set;
        return ProgramRun{runner, {program}, env};
    };
    const QString inSecond = QStringLiteral("inside the case Probe.Second (the last case that");
    const QString rootOnly =
        QStringLiteral("MORV_PROBE_SET_UP_SKIP=") + QString::fromLatin1(kNeedsRootForCups);
    expectEnds({
        {"a whole run", underCi(probe, {}), 0, {}},
        {"exit(0) in a case", underCi(probe, QStringLiteral("MORV_PROBE_END=exit 0")), 1, inSecond},
        {"exit(77) in a case", underCi(probe, QStringLiteral("MORV_PROBE_END=exit 77")), 1,
         inSecond},
        {"exit(0) from another thread", underCi(probe, QStringLiteral("MORV_PROBE_END=thread 0")),
         1, inSecond},
        {"exit(77) from another thread", underCi(probe, QStringLiteral("MORV_PROBE_END=thread 77")),
         1, inSecond},
        {"_exit(0) in a case", underCi(probe, QStringLiteral("MORV_PROBE_END=_exit 0")), 1,
         inSecond},
        {"quick_exit(77) in a case", underCi(probe, QStringLiteral("MORV_PROBE_END=quick_exit 77")),
         1, inSecond},
        {"exit(77) in a case, not strict",
         {runner, {probe}, {record, QStringLiteral("MORV_PROBE_END=exit 77")}},
         1,
         inSecond},
        {"a main of its own", underCi(QStringLiteral(MORV_VERDICT_PROBE_OWN_MAIN), {}), 1,
         QStringLiteral("wrote no record of its run")},
        {"a main of its own whose case skips",
         underCi(QStringLiteral(MORV_VERDICT_PROBE_OWN_MAIN),
                 QStringLiteral("MORV_PROBE_SET_UP_SKIP=tool missing")),
         1, QStringLiteral("wrote no record of its run")},
        {"a set-up that needs root", underCi(probe, rootOnly),
         ::geteuid() == 0 ? 1 : kSkipReturnCode, QStringLiteral("needs root")},
        {"a file system that cannot tell",
         underCi(probe, QStringLiteral("MORV_PROBE_SET_UP_SKIP=") +
                            QString::fromLatin1(kNoPageCacheCount)),
         kSkipReturnCode,
         {}},
    });
}

// The same through CTest itself, with the exit code it is told means "skipped": an exit(77) in
// a case is a failure there, a skip the verdict gives is a skip.
TEST(SkipPolicyRuns, UnderTheRunnerCTestTakesNoExitOfACaseForASkip) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lines =
        QStringLiteral("add_test(exit_77 \"%1\" \"%2\")\n"
                       "set_tests_properties(exit_77 PROPERTIES SKIP_RETURN_CODE 77 ENVIRONMENT "
                       "\"CI=true;MORV_PROBE_RECORD=%3/a.txt;MORV_PROBE_END=exit 77\")\n"
                       "add_test(root_only \"%1\" \"%2\")\n"
                       "set_tests_properties(root_only PROPERTIES SKIP_RETURN_CODE 77 ENVIRONMENT "
                       "\"CI=true;MORV_PROBE_RECORD=%3/b.txt;MORV_PROBE_SET_UP_SKIP=%4\")\n")
            .arg(QStringLiteral(MORV_VERDICT_RUN), QStringLiteral(MORV_VERDICT_PROBE), dir.path(),
                 QString::fromLatin1(kNoPageCacheCount));
    QFile file(dir.filePath(QStringLiteral("CTestTestfile.cmake")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.toUtf8());
    file.close();
    const ChildRun r = runPrograms(
        {{QStringLiteral(MORV_CTEST_COMMAND), {QStringLiteral("--test-dir"), dir.path()}, {}}})[0];
    EXPECT_NE(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(
        r.output.contains(QRegularExpression(QStringLiteral("exit_77 \\.+\\*\\*\\*Failed"))))
        << r.output.toStdString();
    EXPECT_TRUE(
        r.output.contains(QRegularExpression(QStringLiteral("root_only \\.+\\*\\*\\*Skipped"))))
        << r.output.toStdString();
}

// The guard of the test tree names each source no target builds (one not named *_test.cpp, one
// in a folder the tree does not list) and each CTest test that runs without the verdict's
// runner.
TEST(SkipPolicyRuns, TheTreeGuardNamesASourceNoTargetBuildsAndATestNoVerdictJudges) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto put = [&](const QString& name, const QByteArray& text) {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(text);
    };
    for (const char* source :
         {"tests/app/built_test.cpp", "tests/app/helper.cpp", "tests/app/unbuilt_tests.cpp",
          "tests/newarea/new_test.cpp", "tests/support/built.cpp", "tests/fixtures/forms/data.cpp"})
        put(QString::fromLatin1(source), "int x;\n");
    put(QStringLiteral("built.txt"), "app/built_test.cpp\nsupport/built.cpp\n");
    const QString scripts = QFileInfo(QStringLiteral(MORV_CHECK_TEST_TREE)).path();
    put(QStringLiteral("build/CTestTestfile.cmake"),
        QStringLiteral("add_test(judged \"%1\" /bin/true)\n"
                       "add_test(bare /bin/true)\n"
                       "add_test(script \"%2\" -DX=1 -P \"%3/CheckTestParts.cmake\")\n"
                       "add_test(other_script \"%2\" -P /elsewhere/own.cmake)\n")
            .arg(QStringLiteral(MORV_VERDICT_RUN), QStringLiteral(MORV_CMAKE_COMMAND), scripts)
            .toUtf8());
    const ChildRun r = runPrograms(
        {{QStringLiteral(MORV_CMAKE_COMMAND),
          {"-DTESTS_DIR=" + dir.filePath("tests"), "-DBUILT=" + dir.filePath("built.txt"),
           "-DBUILD_DIR=" + dir.filePath("build"), QStringLiteral("-DCTEST=" MORV_CTEST_COMMAND),
           QStringLiteral("-DRUNNER=" MORV_VERDICT_RUN), "-DSCRIPTS_DIR=" + scripts,
           QStringLiteral("-P"), QStringLiteral(MORV_CHECK_TEST_TREE)},
          {}}})[0];
    EXPECT_NE(r.exitCode, 0) << r.output.toStdString();
    const QString out = r.output.simplified();
    for (const char* named :
         {"tests/app/helper.cpp is built by no target", "tests/app/unbuilt_tests.cpp is built",
          "tests/newarea/new_test.cpp is built", "the CTest test bare runs /bin/true",
          "the CTest test other_script runs"})
        EXPECT_TRUE(out.contains(QString::fromLatin1(named))) << named << '\n'
                                                              << r.output.toStdString();
    for (const char* passed :
         {"built_test.cpp", "support/built.cpp", "data.cpp", "test judged", "test script "})
        EXPECT_FALSE(out.contains(QString::fromLatin1(passed))) << passed << '\n'
                                                                << r.output.toStdString();
}

} // namespace
