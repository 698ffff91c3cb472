#pragma once
// Runs the registered benchmarks with the console report, then measures each (ours,
// reference) pair once more, interleaved round by round, and prints
// "ratio <name> <ours / reference>" from the fastest round of each. Interleaving and the
// minimum keep the ratio steady on a busy machine, where other work only ever adds time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace morv::bench {

struct RatioPair {
    std::string name;
    std::function<void()> setup; // before every timed round, not timed (may be empty)
    std::function<void()> ours;
    std::function<void()> reference;
    int rounds = 40;
};

inline double fastestRound(const std::function<void()>& setup, const std::function<void()>& run,
                           double best) {
    if (setup)
        setup();
    const auto start = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return std::min(best, took.count());
}

inline int runWithRatios(int argc, char** argv, const std::vector<RatioPair>& pairs) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const RatioPair& p : pairs) {
        double ours = 1e30;
        double reference = 1e30;
        for (int i = 0; i < p.rounds; ++i) {
            ours = fastestRound(p.setup, p.ours, ours);
            reference = fastestRound(p.setup, p.reference, reference);
        }
        std::printf("ratio %s %.3f\n", p.name.c_str(), ours / reference);
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace morv::bench
