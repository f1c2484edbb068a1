// Time per fit of the console's least-squares engine (least_squares_kfit) on
// synthetic P-V data of a third-order Birch-Murnaghan solid (V0 100, K0 100,
// K' 4): V evenly from 100 down to 90, P from the closed form, esds of 0.01
// on P and V and deterministic noise within half of each esd.  The fit
// starts about 5 % off (V0 105, K0 95, K' 4.2) and refines V0, K0 and K'
// with weights from sigma(P) and sigma(V), no listing.  Cases are named
// fit_bm3/<number of data>.  Every case is fitted once before it is timed:
// a fit that does not converge to the generating values within their esds
// is reported and not timed, and the program then exits non-zero.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "console/data/eos_kfit.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_types.hpp"
#include "eos/eos_use.hpp"
#include "numerics/float_mode.hpp"

namespace {

using tarn_eos::eos_type;

constexpr double v0_true = 100.0;
constexpr double k0_true = 100.0;
constexpr double kp_true = 4.0;
constexpr float sigma_p = 0.01f;
constexpr float sigma_v = 0.01f;

// Set by any case that could not be timed.
bool any_failed = false;

// Birch (1947) third-order pressure at V.
double bm3_pressure(double v) {
  const double x = std::cbrt(v0_true / v);
  const double x2 = x * x;
  return 1.5 * k0_true * (std::pow(x, 7.0) - std::pow(x, 5.0)) *
         (1.0 + 0.75 * (kp_true - 4.0) * (x2 - 1.0));
}

// Deterministic noise in [-0.5, 0.5), from a 32-bit linear congruential
// generator (Numerical Recipes constants).
struct noise_source {
  std::uint32_t state = 12345u;
  double next() {
    state = 1664525u * state + 1013904223u;
    return static_cast<double>(state) / 4294967296.0 - 0.5;
  }
};

struct fit_case {
  tarn::dmatrix<float> table;
  tarn::darray<int> kinds;
  eos_type start;
};

fit_case make_case(int n) {
  fit_case c;
  c.table = tarn::dmatrix<float>(n, 6);
  c.kinds = tarn::darray<int>(n, 0);
  noise_source noise;
  for (int i = 1; i <= n; ++i) {
    const double v = v0_true - 10.0 * (i - 1) / (n > 1 ? n - 1 : 1);
    const double p = bm3_pressure(v);
    c.table(i, 1) = static_cast<float>(p + sigma_p * noise.next());
    c.table(i, 2) = 298.0f;
    c.table(i, 3) = static_cast<float>(v + sigma_v * noise.next());
    c.table(i, 4) = sigma_p;
    c.table(i, 6) = sigma_v;
  }
  eos_type& e = c.start;
  tarn_eos::init_eos_type(e);
  e.title = "BM3 benchmark";
  e.pscale_name = "GPa";
  e.vscale_name = "A^3";
  e.imodel = 2;
  e.iorder = 3;
  tarn_eos::set_eos_names(e);
  tarn_eos::set_eos_use(e);
  e.params(1) = 105.0f;
  e.params(2) = 95.0f;
  e.params(3) = 4.2f;
  tarn_eos::set_eos_implied_values(e);
  for (int k = 1; k <= 3; ++k) e.iref(k) = 1;
  e.iwt(1) = 1;
  e.iwt(3) = 1;
  return c;
}

bool fit(fit_case& c, eos_type& result) {
  tarn::darray<float> weights(c.table.rows());
  result = c.start;
  return eos_kfit::least_squares_kfit(c.table, c.kinds, weights, c.table.rows(), result, 0,
                                      0.0f, 1.0f, false);
}

// Empty when the fit converged to V0, K0 and K' within their esds.
std::string check(fit_case& c) {
  eos_type e;
  if (!fit(c, e)) return "no convergence: " + tarn_eos::err_eos_mess;
  const double truth[] = {v0_true, k0_true, kp_true};
  const char* names[] = {"V0", "K0", "K'"};
  for (int k = 1; k <= 3; ++k) {
    if (!(std::fabs(e.params(k) - truth[k - 1]) <= e.esd(k)))
      return std::string(names[k - 1]) + " = " + std::to_string(e.params(k)) + " (" +
             std::to_string(e.esd(k)) + ") misses " + std::to_string(truth[k - 1]);
  }
  return {};
}

void run_fit(benchmark::State& state) {
  fit_case c = make_case(static_cast<int>(state.range(0)));
  const std::string why = check(c);
  if (!why.empty()) {
    any_failed = true;
    state.SkipWithError(why.c_str());
    return;
  }
  eos_type e;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fit(c, e));
    benchmark::ClobberMemory();
  }
  state.counters["V0"] = e.params(1);
  state.counters["K0"] = e.params(2);
  state.counters["Kp"] = e.params(3);
}

}  // namespace

int main(int argc, char** argv) {
  tarn::set_flush_to_zero();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RegisterBenchmark("fit_bm3", run_fit)
      ->Arg(1000)
      ->Arg(10000)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return any_failed ? 1 : 0;
}
