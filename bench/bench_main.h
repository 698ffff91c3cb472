#pragma once
// The main of a render benchmark: offscreen Qt, then either "--png=<folder>" (write the pictures
// the benchmark measures, to look at them) or the benchmarks themselves.
#include "bench_ratio.h"
#include "offscreen.h"

#include <QApplication>
#include <QString>
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>

namespace morv::bench {

// The benchmarks are followed by the "ratio" lines of `pairs` (bench_ratio.h).
inline int runBenchmarksOrPng(int argc, char** argv,
                              const std::function<bool(const QString& folder)>& writePng,
                              const std::function<void()>& cleanUp,
                              const std::vector<RatioPair>& pairs = {}) {
    drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--png=", 6) == 0) {
            const bool ok = writePng(QString::fromLocal8Bit(argv[i] + 6));
            cleanUp();
            return ok ? 0 : 1;
        }
    const int rc = runWithRatios(argc, argv, pairs);
    cleanUp();
    return rc;
}

} // namespace morv::bench
