// Time per call of the main tarn_eos calculations (pressure, volume, bulk
// modulus, thermal expansion, dK/dT, heat capacity) for each analytic P-V model,
// alone and with the Berman, HP thermal-pressure and Mie-Grueneisen-Debye
// thermal models.  Cases are named call/model/thermal, e.g.
// "get_volume/BM3/MGD".  The cases plain_newton/BM3 and plain_newton/Vinet3
// time a bare double-precision Newton solve of the same equations for
// comparison with get_volume.  With --benchmark_repetitions each case also
// reports the minimum over the repetitions ("_min"), the figure least
// disturbed by other work on the machine.  Every case is evaluated once
// before it is timed: a
// call that raises err_eos (or gives a non-finite value) is reported and not
// timed, and the program then exits non-zero.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "eos/eos.hpp"
#include "eos_sets.hpp"
#include "numerics/float_mode.hpp"
#include "statistics.hpp"

namespace {

using tarn_eos::eos_type;

// A state inside the range of every set: 5 GPa, 800 K.
constexpr float p_bench = 5.0f;
constexpr float t_bench = 800.0f;

struct thermal_model {
  int itherm;
  const char* name;
};

constexpr thermal_model thermal_models[] = {{0, "none"}, {1, "Berman"}, {6, "HP"}, {7, "MGD"}};

// A timed call.  x is the volume for the calls at volume, else the pressure.
struct eos_call {
  const char* name;
  bool at_volume;
  float (*call)(float x, float t, const eos_type& eos);
};

// get_volume also gives the volume at which the calls at volume are timed.
constexpr eos_call volume_call = {
    "get_volume", false,
    [](float p, float t, const eos_type& e) { return tarn_eos::get_volume(p, t, e); }};

const eos_call eos_calls[] = {
    {"get_pressure", true,
     [](float v, float t, const eos_type& e) { return tarn_eos::get_pressure(v, t, e); }},
    volume_call,
    {"k_cal", true, [](float v, float t, const eos_type& e) { return tarn_eos::k_cal(v, t, e); }},
    {"alpha_cal", false,
     [](float p, float t, const eos_type& e) { return tarn_eos::alpha_cal(p, t, e); }},
    {"dkdt_cal", false,
     [](float p, float t, const eos_type& e) { return tarn_eos::dkdt_cal(p, t, e); }},
    {"get_cp", false,
     [](float p, float t, const eos_type& e) { return tarn_eos::get_cp(p, t, e); }},
};

// Set by any case that could not be timed.
bool any_failed = false;

// One value of a call, from a clear error state; false (with the reason in
// why) when it raises err_eos or is not finite.
bool evaluate(const eos_call& c, float x, const eos_type& eos, float& value, std::string& why) {
  tarn_eos::init_err_eos();
  value = c.call(x, t_bench, eos);
  if (tarn_eos::err_eos) {
    why = std::string(c.name) + " sets err_eos: " + tarn_eos::err_eos_mess;
    return false;
  }
  if (!std::isfinite(value)) {
    why = std::string(c.name) + " gives a non-finite value";
    return false;
  }
  return true;
}

void run_case(benchmark::State& state, const eos_call& c, const eos_type& eos) {
  std::string why;
  float v = 0.0f;
  if (!evaluate(volume_call, p_bench, eos, v, why)) {
    any_failed = true;
    state.SkipWithError(why.c_str());
    return;
  }
  const float x = c.at_volume ? v : p_bench;
  float value = 0.0f;
  if (!evaluate(c, x, eos, value, why)) {
    any_failed = true;
    state.SkipWithError(why.c_str());
    return;
  }

  tarn_eos::init_err_eos();
  for (auto _ : state) benchmark::DoNotOptimize(c.call(x, t_bench, eos));
  if (tarn_eos::err_eos) {
    any_failed = true;
    state.SkipWithError("err_eos set during the timed loop");
    return;
  }
  state.counters["result"] = value;
}

// For comparison: a plain double-precision Newton solve of the BM3 or the
// Vinet equation of a set without thermal model, from the Murnaghan volume,
// with no bounds, no error state and no float rounding.  x = V/V0; returns V.
double plain_newton(int imodel, double v0, double k0, double kp, double p) {
  double x = std::pow(1.0 + kp * p / k0, -1.0 / kp);
  for (int n = 0; n < 50; ++n) {
    const double c = std::cbrt(x);
    double pr = 0.0;
    double dpdx = 0.0;
    if (imodel == 2) {  // Birch (1947): P = 1.5 K0 (c^-7 - c^-5) (1 + 0.75 (K' - 4)(c^-2 - 1))
      const double a = 0.75 * (kp - 4.0);
      const double u = 1.0 / (c * c);
      const double g = u * u * u / c - u * u / c;
      const double q = 1.0 + a * (u - 1.0);
      pr = 1.5 * k0 * g * q;
      dpdx = 1.5 * k0 * ((-7.0 / 3.0 * u + 5.0 / 3.0) * u * u * u * u * q -
                         2.0 / 3.0 * a * g * u / x);
    } else {  // Vinet et al. (1987)
      const double eta = 1.5 * (kp - 1.0);
      const double e = std::exp(eta * (1.0 - c));
      pr = 3.0 * k0 * (1.0 - c) / (c * c) * e;
      dpdx = 3.0 * k0 * e * (-(1.0 / (c * c)) - 2.0 * (1.0 - c) / (c * c * c) -
                             eta * (1.0 - c) / (c * c)) / (3.0 * c * c);
    }
    const double dx = (p - pr) / dpdx;
    x += dx;
    if (std::fabs(dx) < 1.0e-12) break;
  }
  return v0 * x;
}

void run_plain_newton(benchmark::State& state, int imodel) {
  const eos_type e = eos_sets::make_set(imodel, 3);
  const double v0 = e.params(1);
  const double k0 = e.params(2);
  const double kp = e.params(3);
  double p = p_bench;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(plain_newton(imodel, v0, k0, kp, p));
  }
  state.counters["result"] = plain_newton(imodel, v0, k0, kp, p_bench);
}

// The sets stay in place while the cases that refer to them run.
std::deque<eos_type> sets;

void register_cases() {
  std::vector<eos_sets::pv_model> models;
  for (const auto& m : eos_sets::all_pv_models())
    if (m.iorder == 3) models.push_back(m);  // every model allows order 3

  for (const auto& th : thermal_models)
    for (const auto& m : models) sets.push_back(eos_sets::make_set(m.imodel, m.iorder, th.itherm));

  benchmark::RegisterBenchmark("plain_newton/BM3/none", run_plain_newton, 2)
      ->ComputeStatistics("min", korvan_bench::minimum);
  benchmark::RegisterBenchmark("plain_newton/Vinet3/none", run_plain_newton, 3)
      ->ComputeStatistics("min", korvan_bench::minimum);

  for (const auto& c : eos_calls) {
    auto set = sets.cbegin();
    for (const auto& th : thermal_models) {
      for (const auto& m : models) {
        const std::string name = std::string(c.name) + "/" + m.name + "/" + th.name;
        benchmark::RegisterBenchmark(name.c_str(), run_case, c, std::cref(*set))
            ->ComputeStatistics("min", korvan_bench::minimum);
        ++set;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  tarn::set_flush_to_zero();
  // A short minimum time per case keeps the whole run to seconds; it is
  // given as the first option (rather than per case, which would add it to
  // every name) so that --benchmark_min_time on the command line overrides it.
  std::string program = "eos_bench";
  std::string min_time = "--benchmark_min_time=0.02";
  std::vector<char*> args(argv, argv + argc);
  if (args.empty()) args.push_back(program.data());
  args.insert(args.begin() + 1, min_time.data());
  int nargs = static_cast<int>(args.size());
  benchmark::Initialize(&nargs, args.data());
  if (benchmark::ReportUnrecognizedArguments(nargs, args.data())) return 1;
  register_cases();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return any_failed ? 1 : 0;
}
