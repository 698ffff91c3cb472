#pragma once
// Runs the registered benchmarks with the console report and then prints, for each pair
// (ours, reference), the line "ratio <name> <ours / reference>" of their real time per
// iteration.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace morv::bench {

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> realTime; // per iteration, in the run's time unit
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                realTime[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// pairs: {ratio name, {our benchmark's name, the reference's name}}
inline int runWithRatios(
    int argc, char** argv,
    const std::vector<std::pair<std::string, std::pair<std::string, std::string>>>& pairs) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [name, pair] : pairs) {
        const auto ours = reporter.realTime.find(pair.first);
        const auto ref = reporter.realTime.find(pair.second);
        if (ours != reporter.realTime.end() && ref != reporter.realTime.end() && ref->second > 0)
            std::printf("ratio %s %.3f\n", name.c_str(), ours->second / ref->second);
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace morv::bench
