#pragma once
// The median of a benchmark's repeated figures (the upper middle one of an even count; 0 when
// there are none).
#include <algorithm>
#include <vector>

namespace morv::bench {

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace morv::bench
