#pragma once
// Runs the registered benchmarks with the console report, then measures each (ours,
// reference) pair once more, interleaved round by round, and prints
// "ratio <name> <ours / reference>" from the median round of each. Interleaving keeps the two
// under the same load of a busy machine; the median, unlike the fastest round, keeps a stall
// that many rounds meet. A pair may also compare the window thread's CPU time.
#include "median.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <time.h>

namespace morv::bench {

struct RatioPair {
    std::string name;
    std::function<void()> setup; // before every timed round, not timed (may be empty)
    std::function<void()> ours;
    std::function<void()> reference;
    int rounds = 40;
    // Also "ratio <name>-cpu": the window thread's CPU time of each side (medians), which other
    // processes of a busy machine do not lengthen.
    bool cpu = false;
};

// The CPU time the calling thread has used, in seconds.
inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// One round's wall and CPU time, in seconds.
struct RoundTimes {
    double wall = 0;
    double cpu = 0;
};

// One timed round of run, after setup (untimed).
inline RoundTimes timedRoundTimes(const std::function<void()>& setup,
                                  const std::function<void()>& run) {
    if (setup)
        setup();
    const double cpu = threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {took.count(), threadCpuSeconds() - cpu};
}
// The same, its wall time in seconds.
inline double timedRound(const std::function<void()>& setup, const std::function<void()>& run) {
    return timedRoundTimes(setup, run).wall;
}

// The medians of ours and of the reference, measured in turn.
struct MedianRounds {
    RoundTimes ours;
    RoundTimes reference;
};
inline MedianRounds medianRoundTimes(const std::function<void()>& setup,
                                     const std::function<void()>& ours,
                                     const std::function<void()>& reference, int rounds) {
    std::vector<double> o;
    std::vector<double> r;
    std::vector<double> oc;
    std::vector<double> rc;
    for (int i = 0; i < rounds; ++i) {
        const RoundTimes a = timedRoundTimes(setup, ours);
        const RoundTimes b = timedRoundTimes(setup, reference);
        o.push_back(a.wall);
        oc.push_back(a.cpu);
        r.push_back(b.wall);
        rc.push_back(b.cpu);
    }
    return {{median(o), median(oc)}, {median(r), median(rc)}};
}
// The median rounds (wall time) of ours and of the reference, measured in turn.
inline std::pair<double, double> medianRounds(const std::function<void()>& setup,
                                              const std::function<void()>& ours,
                                              const std::function<void()>& reference, int rounds) {
    const MedianRounds m = medianRoundTimes(setup, ours, reference, rounds);
    return {m.ours.wall, m.reference.wall};
}

inline int runWithRatios(int argc, char** argv, const std::vector<RatioPair>& pairs) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const RatioPair& p : pairs) {
        const MedianRounds m = medianRoundTimes(p.setup, p.ours, p.reference, p.rounds);
        std::printf("ratio %s %.3f\n", p.name.c_str(), m.ours.wall / m.reference.wall);
        if (p.cpu)
            std::printf("ratio %s-cpu %.3f\n", p.name.c_str(), m.ours.cpu / m.reference.cpu);
        std::fflush(stdout);
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace morv::bench
