#pragma once
// Runs the registered benchmarks with the console report, then measures each (ours,
// reference) pair once more, interleaved round by round, and prints
// "ratio <name> <ours / reference>" from the median round of each. Interleaving keeps the two
// under the same load of a busy machine; the median, unlike the fastest round, keeps a stall
// that many rounds meet.
#include "median.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace morv::bench {

struct RatioPair {
    std::string name;
    std::function<void()> setup; // before every timed round, not timed (may be empty)
    std::function<void()> ours;
    std::function<void()> reference;
    int rounds = 40;
};

// One timed round of run, after setup (untimed); in seconds.
inline double timedRound(const std::function<void()>& setup, const std::function<void()>& run) {
    if (setup)
        setup();
    const auto start = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

// The median rounds of ours and of the reference, measured in turn.
inline std::pair<double, double> medianRounds(const std::function<void()>& setup,
                                              const std::function<void()>& ours,
                                              const std::function<void()>& reference, int rounds) {
    std::vector<double> o;
    std::vector<double> r;
    for (int i = 0; i < rounds; ++i) {
        o.push_back(timedRound(setup, ours));
        r.push_back(timedRound(setup, reference));
    }
    return {median(o), median(r)};
}

inline int runWithRatios(int argc, char** argv, const std::vector<RatioPair>& pairs) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const RatioPair& p : pairs) {
        const auto [ours, reference] = medianRounds(p.setup, p.ours, p.reference, p.rounds);
        std::printf("ratio %s %.3f\n", p.name.c_str(), ours / reference);
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace morv::bench
