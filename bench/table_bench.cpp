// Time per point of the console's tables: a PTGRID volume grid of 100
// pressures x 100 temperatures and a PVFILE of 10,000 rows (the same P-T
// points), through the routines the two commands use (ptgrid_values,
// pvfile_rows) without the console, for a Tait + Holland-Powell
// thermal-pressure set and a BM3 + Mie-Grueneisen-Debye set.  Beside them,
// get_volume of the same set over the same points.  Cases are named
// what/set; the counter per_point is the CPU time of one point (one grid
// value, one file row, one get_volume).  At the end the program prints each
// table's time per point as a multiple of get_volume of the same set in the
// same run (the least time per point over the repetitions of each case).
// A grid or file in which a point fails is reported and makes the program
// exit non-zero: its figure would time the refusal, not the calculation.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/data/eos_calcs.hpp"
#include "eos/eos.hpp"
#include "eos_sets.hpp"
#include "numerics/arrays.hpp"
#include "numerics/float_mode.hpp"
#include "numerics/fortran_format.hpp"
#include "statistics.hpp"

namespace {

using tarn_eos::eos_type;

// 0 to 49.5 GPa by 0.5 and 300 to 2280 K by 20: inside the valid range of
// both sets.
constexpr int n_p = 100;
constexpr int n_t = 100;
constexpr int n_points = n_p * n_t;

tarn::darray<float> pressures() {
  tarn::darray<float> p(n_p);
  for (int i = 1; i <= n_p; ++i) p(i) = 0.5f * static_cast<float>(i - 1);
  return p;
}

tarn::darray<float> temperatures() {
  tarn::darray<float> t(n_t);
  for (int j = 1; j <= n_t; ++j) t(j) = 300.0f + 20.0f * static_cast<float>(j - 1);
  return t;
}

// The lines of the PVFILE input: P then T, one point a line, pressure outer.
std::vector<std::string> point_lines() {
  const tarn::darray<float> p = pressures();
  const tarn::darray<float> t = temperatures();
  std::vector<std::string> lines;
  for (int i = 1; i <= n_p; ++i)
    for (int j = 1; j <= n_t; ++j)
      lines.push_back(tarn::fformat("(F6.1,F8.1)", {p(i), t(j)}));
  return lines;
}

struct bench_set {
  const char* name;
  eos_type eos;
};

std::vector<bench_set> bench_sets() {
  return {{"TaitHP", eos_sets::make_set(5, 3, 6)}, {"BM3MGD", eos_sets::make_set(2, 3, 7)}};
}

bool any_failed = false;

void per_point(benchmark::State& state) {
  state.counters["per_point"] = benchmark::Counter(
      n_points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void bm_get_volume(benchmark::State& state, const eos_type* eos) {
  const tarn::darray<float> p = pressures();
  const tarn::darray<float> t = temperatures();
  for (auto _ : state) {
    for (int i = 1; i <= n_p; ++i)
      for (int j = 1; j <= n_t; ++j) {
        tarn_eos::init_err_eos();
        benchmark::DoNotOptimize(tarn_eos::get_volume(p(i), t(j), *eos));
      }
  }
  per_point(state);
}

void bm_ptgrid(benchmark::State& state, const eos_type* eos) {
  const tarn::darray<float> p = pressures();
  const tarn::darray<float> t = temperatures();
  tarn::dmatrix<float> grid(n_p, n_t);
  std::string message;
  // Every point is calculated, before timing.
  if (korvan_data::ptgrid_values(1, *eos, p, t, grid, message)) {
    any_failed = true;
    state.SkipWithError(("a grid point fails: " + message).c_str());
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(korvan_data::ptgrid_values(1, *eos, p, t, grid, message));
    benchmark::ClobberMemory();
  }
  per_point(state);
}

void bm_pvfile(benchmark::State& state, const eos_type* eos) {
  const std::vector<std::string> lines = point_lines();
  // Every row is calculated, before timing.
  {
    std::ostringstream out;
    int found = 0;
    int calculated = 0;
    bool failed = false;
    korvan_data::pvfile_rows(lines, true, "K", *eos, out, found, calculated, failed);
    if (failed || calculated != n_points) {
      any_failed = true;
      state.SkipWithError("a file row fails");
      return;
    }
  }
  for (auto _ : state) {
    // The rows go to a file, as the command writes them.
    std::ofstream out("/dev/null");
    int found = 0;
    int calculated = 0;
    bool failed = false;
    korvan_data::pvfile_rows(lines, true, "K", *eos, out, found, calculated, failed);
    benchmark::DoNotOptimize(calculated);
  }
  per_point(state);
}

}  // namespace

int main(int argc, char** argv) {
  tarn::set_flush_to_zero();
  static const std::vector<bench_set> sets = bench_sets();
  for (const bench_set& s : sets) {
    const std::string name = s.name;
    benchmark::RegisterBenchmark(("get_volume/" + name).c_str(), bm_get_volume, &s.eos)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ptgrid_volume/" + name).c_str(), bm_ptgrid, &s.eos)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("pvfile/" + name).c_str(), bm_pvfile, &s.eos)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  korvan_bench::least_time_reporter reporter(n_points);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nTime per point as a multiple of get_volume of the same set:\n");
  for (const bench_set& s : sets) {
    const auto base = reporter.least.find("get_volume/" + std::string(s.name));
    if (base == reporter.least.end() || !(base->second > 0.0)) continue;
    for (const char* what : {"ptgrid_volume/", "pvfile/"}) {
      const auto it = reporter.least.find(what + std::string(s.name));
      if (it == reporter.least.end()) continue;
      std::printf("  %-22s %8.1f ns a point, %6.1f x get_volume (%.1f ns)\n", it->first.c_str(),
                  it->second * 1.0e9, it->second / base->second, base->second * 1.0e9);
    }
  }
  return any_failed ? 1 : 0;
}
