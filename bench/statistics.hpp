// The statistics the benchmarks add to Google Benchmark's mean, median and
// standard deviation of repeated runs.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace korvan_bench {

// The smallest time of the repetitions of a case ("_min" with
// --benchmark_repetitions), the figure least disturbed by other work on the
// machine.
inline double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The console report, keeping the least CPU time per point of each case
// over its repetitions, for a benchmark whose iterations each run
// points_per_iteration points.
class least_time_reporter : public benchmark::ConsoleReporter {
 public:
  explicit least_time_reporter(int points_per_iteration) : points_(points_per_iteration) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations) /
                             static_cast<double>(points_);
      auto [it, added] = least.emplace(run.run_name.function_name, seconds);
      if (!added) it->second = std::min(it->second, seconds);
    }
  }
  std::map<std::string, double> least;  // seconds a point, by case

 private:
  int points_;
};

}  // namespace korvan_bench
