// The statistics the benchmarks add to Google Benchmark's mean, median and
// standard deviation of repeated runs.
#pragma once

#include <algorithm>
#include <vector>

namespace korvan_bench {

// The smallest time of the repetitions of a case ("_min" with
// --benchmark_repetitions), the figure least disturbed by other work on the
// machine.
inline double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace korvan_bench
