// The graphical program's fitting engines without a display: the random
// number generator against an exact integer model, the annealing search and
// its cost functions, and the least-squares engine's fits, refusals, stops
// and cycle listing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "eos/eos_datafile.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"
#include "eos/eos_volume.hpp"
#include "fit/eos_anneal.hpp"
#include "fit/eos_kfit.hpp"
#include "independent_fit.hpp"
#include "support/reference_fits.hpp"
#include "support/reference_sets.hpp"
#include "shell/vexa_init.hpp"
#include "shell/vexa_parameters.hpp"

namespace {

using tarn_eos::eos_type;
namespace vp = vexa_parameters;
using independent_fit::bm3_pressure;
using independent_fit::dp_fit;
using independent_fit::independent_bm3_fit;

// The generator's state as the program starts, before any test draws.
const tarn::farray<float, 97> u_at_start = eos_anneal::u;
const float cc_at_start = eos_anneal::cc;
const float cd_at_start = eos_anneal::cd;
const float cm_at_start = eos_anneal::cm;
const int i97_at_start = eos_anneal::i97;
const int j97_at_start = eos_anneal::j97;

// RANMAR in exact integer arithmetic (every number of the generator is a
// multiple of 2^-24 below 1, so the single-precision form is exact): the
// draws times 2^24.
struct integer_ranmar {
  std::int64_t u[98] = {};
  std::int64_t c = 362436, cd = 7654321, cm = 16777213;
  int i = 97, j = 33;

  integer_ranmar(int ij, int kl) {
    int a = (ij / 177) % 177 + 2, b = ij % 177 + 2, k = (kl / 169) % 178 + 1, l = kl % 169;
    for (int ii = 1; ii <= 97; ++ii) {
      std::int64_t s = 0;
      for (int bit = 23; bit >= 0; --bit) {
        const int m = (((a * b) % 179) * k) % 179;
        a = b;
        b = k;
        k = m;
        l = (53 * l + 1) % 169;
        if ((l * m) % 64 >= 32) s += std::int64_t{1} << bit;
      }
      u[ii] = s;
    }
  }
  std::int64_t next() {
    std::int64_t uni = u[i] - u[j];
    if (uni < 0) uni += 16777216;
    u[i] = uni;
    if (--i == 0) i = 97;
    if (--j == 0) j = 97;
    c -= cd;
    if (c < 0) c += cm;
    uni -= c;
    if (uni < 0) uni += 16777216;
    return uni;
  }
};

std::int64_t draw24() {
  return static_cast<std::int64_t>(eos_anneal::ranmar() * 16777216.0f);
}

TEST(Ranmar, StartsAsSeeds1802And9373AndIgnoresSeedsOutOfRange) {
  EXPECT_EQ(cc_at_start, 0.021602869f);
  EXPECT_EQ(cd_at_start, 0.45623308f);
  EXPECT_EQ(cm_at_start, 0.9999998f);
  EXPECT_EQ(i97_at_start, 97);
  EXPECT_EQ(j97_at_start, 33);
  eos_anneal::rmarin(1802, 9373);
  EXPECT_EQ(eos_anneal::u, u_at_start);

  // Out-of-range seeds leave the state as it is, mid-sequence included.
  for (int k = 0; k < 5; ++k) eos_anneal::ranmar();
  const tarn::farray<float, 97> u = eos_anneal::u;
  const float cc = eos_anneal::cc;
  const int i97 = eos_anneal::i97;
  const struct {
    int ij, kl;
  } out_of_range[] = {{-1, 0}, {31329, 0}, {0, -1}, {0, 30082}};
  for (const auto& s : out_of_range) {
    SCOPED_TRACE(std::to_string(s.ij) + " " + std::to_string(s.kl));
    eos_anneal::rmarin(s.ij, s.kl);
    EXPECT_EQ(eos_anneal::u, u);
    EXPECT_EQ(eos_anneal::cc, cc);
    EXPECT_EQ(eos_anneal::i97, i97);
  }
}

TEST(Ranmar, GivesThePublishedDrawsAndTheExactSequence) {
  // Marsaglia & Zaman's check: seeds 1802 and 9373, draws 20001-20006.
  eos_anneal::rmarin(1802, 9373);
  for (int k = 0; k < 20000; ++k) eos_anneal::ranmar();
  const std::int64_t published[] = {6533892, 14220222, 7275067, 6172232, 8354498, 10633180};
  for (std::int64_t expected : published) EXPECT_EQ(draw24(), expected);

  // The seeds of the Volume page.
  eos_anneal::rmarin(1245, 3021);
  for (std::int64_t expected : {12993929, 4904385, 2612121}) EXPECT_EQ(draw24(), expected);

  // Every seed pair of the pages and the ends of the seed ranges.
  const struct {
    int ij, kl;
  } seeds[] = {{1245, 3021}, {6245, 3527}, {4863, 6104}, {8265, 2507},
               {2793, 8016}, {0, 0},       {31328, 30081}};
  for (const auto& s : seeds) {
    SCOPED_TRACE(std::to_string(s.ij) + " " + std::to_string(s.kl));
    integer_ranmar model(s.ij, s.kl);
    eos_anneal::rmarin(s.ij, s.kl);
    int mismatches = 0;
    for (int k = 0; k < 5000; ++k)
      if (draw24() != model.next()) ++mismatches;
    EXPECT_EQ(mismatches, 0);
  }
}

// ---- The annealing search ---------------------------------------------------

// The outputs of one sa call on a one-dimensional cost.
struct sa_run {
  float x = 0.0f, t = 0.0f, xopt = 0.0f, fopt = 0.0f, vm = 0.0f;
  int nacc = 0, nfcnev = 0, nobds = 0, ier = 0;
  int evaluations = 0;  // calls of the cost function
  bool eos_passed = true;  // every call saw the caller's set
  friend bool operator==(const sa_run&, const sa_run&) = default;
};

// (x - 3)^2 on [0, 10] from the start, with the settings of the default
// preset (or another evaluation limit), NEPS 4, VM 1, C 2 and the Volume
// page's seeds.
sa_run anneal_quadratic(float start, float t_ini, int maxevl = 0) {
  eos_anneal::sa_default_conditions();
  const vp::sa_conditions_type& s = vp::sa_cond;
  eos_type set;
  set.title = "passed through";
  sa_run r;
  eos_anneal::cost_function fcn = [&](int n, tarn::aview<const float> x, const eos_type& e,
                                      float& f) {
    ++r.evaluations;
    if (n != 1 || !(e == set)) r.eos_passed = false;
    f = (x(1) - 3.0f) * (x(1) - 3.0f);
  };
  tarn::farray<float, 1> x{{start}}, lb{{0.0f}}, ub{{10.0f}}, c{{2.0f}}, vm{{1.0f}}, xopt;
  r.t = t_ini;
  eos_anneal::sa(fcn, 1, x, set, false, s.T_red, s.Eps, s.Cycles, s.ThermCyc, 4,
                 maxevl > 0 ? maxevl : s.MaxEval, lb,
                 ub, c, 1, 1245, 3021, r.t, vm, xopt, r.fopt, r.nacc, r.nfcnev, r.nobds, r.ier);
  r.x = x(1);
  r.xopt = xopt(1);
  r.vm = vm(1);
  return r;
}

TEST(Annealing, QuadraticWithTheDefaultPresetEndsAtTheEvaluationLimit) {
  const sa_run r = anneal_quadratic(5.0f, 10.0f);
  // One stage takes 1500 evaluations, so the limit of 2000 falls in the
  // second, after one temperature reduction.
  EXPECT_EQ(r.ier, 1);
  EXPECT_EQ(r.nfcnev, 2000);
  EXPECT_EQ(r.evaluations, 2000);
  EXPECT_EQ(r.t, 8.5f);
  // An independent single-precision model of the search gives 2.99946.
  EXPECT_NEAR(r.xopt, 3.0f, 0.001f);
  EXPECT_NEAR(r.xopt, 2.99946f, 1.0e-5f);
  EXPECT_FLOAT_EQ(r.fopt, (r.xopt - 3.0f) * (r.xopt - 3.0f));
  EXPECT_GT(r.nacc, 0);
  EXPECT_LE(r.vm, 10.0f);
  EXPECT_TRUE(r.eos_passed);
  // Each call seeds the generator afresh.
  for (int k = 0; k < 7; ++k) eos_anneal::ranmar();
  EXPECT_EQ(anneal_quadratic(5.0f, 10.0f), r) << "a repeat call differs";
}

TEST(Annealing, EndsNormallyWhenTheLastStagesAgree) {
  // Without the limit the search ends at the end of a stage, the fourth at
  // the earliest, at its best point.
  const sa_run r = anneal_quadratic(5.0f, 10.0f, 1000000);
  EXPECT_EQ(r.ier, 0);
  EXPECT_EQ((r.nfcnev - 1) % 1500, 0);
  EXPECT_GE(r.nfcnev, 1 + 4 * 1500);
  EXPECT_LT(r.nfcnev, 1000000);
  EXPECT_EQ(r.x, r.xopt);
  EXPECT_NEAR(r.xopt, 3.0f, 0.01f);
  EXPECT_LE(r.fopt, 0.01f);
  EXPECT_LE(r.t, 10.0f * 0.85f * 0.85f * 0.85f);
}

TEST(Annealing, RefusesABadTemperatureOrStartWithoutEvaluating) {
  const struct {
    const char* what;
    float start, t;
    int ier;
  } cases[] = {
      {"T 0", 5.0f, 0.0f, 3},           {"T negative", 5.0f, -1.0f, 3},
      {"start above", 11.0f, 10.0f, 2}, {"start below", -0.5f, 10.0f, 2},
      {"start on a bound", 10.0f, 10.0f, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const sa_run r = anneal_quadratic(c.start, c.t);
    EXPECT_EQ(r.ier, c.ier);
    if (c.ier == 1) continue;
    EXPECT_EQ(r.evaluations, 0);
    EXPECT_EQ(r.nfcnev, 0);
    EXPECT_EQ(r.t, c.t);
    EXPECT_EQ(r.x, c.start);
  }
}

TEST(Annealing, PresetsWriteTheAnnealingSettings) {
  eos_anneal::sa_default_conditions();
  EXPECT_EQ(vp::sa_cond, (vp::sa_conditions_type{10.0f, 0.85f, 0.01f, 2000, 30, 50}));
  eos_anneal::sa_therm_conditions();
  EXPECT_EQ(vp::sa_cond, (vp::sa_conditions_type{10.0f, 0.85f, 0.05f, 1500, 30, 50}));
}

// ---- Parameter sets and data ----------------------------------------------------

// A set of P-V model imodel (Murnaghan 1, Birch-Murnaghan 2) of order 3 in
// GPa, with V0, K0 and K' refined and unit weights.
eos_type pv_set(int imodel, float v0, float k0, float kp, bool linear = false) {
  eos_type e;
  tarn_eos::init_eos_type(e, linear ? std::optional<std::string_view>("linear") : std::nullopt);
  e.pscale_name = "GPa";
  e.vscale_name = linear ? "A" : "A^3";
  e.imodel = imodel;
  e.iorder = 3;
  e.params(1) = v0;
  e.params(2) = k0;
  e.params(3) = kp;
  tarn_eos::set_eos_names(e);
  tarn_eos::set_eos_use(e);
  tarn_eos::set_eos_implied_values(e);
  for (int k = 1; k <= 3; ++k) e.iref(k) = 1;
  return e;
}

// Murnaghan (1944) volume at P, in double precision.
double murnaghan_volume(double p, double v0, double k0, double kp) {
  return v0 * std::pow(1.0 + kp * p / k0, -1.0 / kp);
}

// One observation of the GUI's dataset.
tarn_eos::eos_data_type observation(float p, float v, int group = 1, int use = 1) {
  tarn_eos::eos_data_type o;
  o.iuse = use;
  o.igrp(1) = group;
  o.p = p;
  o.t = 500.0f;
  o.v = v;
  return o;
}

void set_dataset(const std::vector<tarn_eos::eos_data_type>& obs) {
  vp::dat = tarn_eos::eos_data_list_type{};
  vp::dat.n = static_cast<int>(obs.size());
  vp::dat.eosd.resize(vp::dat.n);
  for (int i = 1; i <= vp::dat.n; ++i) vp::dat.eosd(i) = obs[static_cast<std::size_t>(i - 1)];
}

// The GUI state as at program start, with the first EoS tab of every page.
struct AnnealCost : ::testing::Test {
  void SetUp() override {
    vexa_init::initialize_main_variables();
    vp::neos_vol = vp::neos_a = vp::neos_b = vp::neos_c = vp::neos_d = 1;
  }
  void TearDown() override { vexa_init::initialize_main_variables(); }
};

TEST_F(AnnealCost, VolumeCostSumsTheMisfitsOfTheTabsGroup) {
  // Groups 1 and 2, one observation out of use; the tab fits group 2 (slot 2
  // of the Volume page), then all groups.
  set_dataset({observation(0.0f, 40.3f, 1), observation(2.0f, 39.6f, 2),
               observation(5.0f, 38.9f, 2), observation(8.0f, 30.0f, 2, 0),
               observation(10.0f, 37.6f, 1)});
  const eos_type e = pv_set(1, 1.0f, 1.0f, 1.0f);
  const tarn::farray<float, 3> x{{40.0f, 150.0f, 4.5f}};
  auto expected = [&](int group) {
    double f = 0.0;
    for (int i = 1; i <= vp::dat.n; ++i) {
      const auto& o = vp::dat.eosd(i);
      if (o.iuse == 0 || (group > 0 && o.igrp(1) != group)) continue;
      f += std::pow(o.v - murnaghan_volume(o.p, 40.0, 150.0, 4.5), 2);
    }
    return f;
  };
  const struct {
    const char* what;
    int tab, group;
  } cases[] = {{"group 2 on tab 2", 2, 2}, {"no group on tab 1", 1, 0}, {"group 1 on tab 3", 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vp::neos_vol = c.tab;
    vp::eos_grp(c.tab) = c.group;
    float f = -1.0f;
    eos_anneal::cost_volume(3, x, e, f);
    EXPECT_NEAR(f, expected(c.group), 1.0e-4 * expected(c.group) + 1.0e-6);
  }
}

TEST_F(AnnealCost, AFailingTrialCostsMoreThanAnyRealOne) {
  // Large cells: misfits far above 10000.  At P = -30 GPa the Murnaghan
  // volume exists only while K0/K' > 30.
  set_dataset({observation(0.0f, 1500.0f), observation(-30.0f, 1800.0f)});
  const eos_type e = pv_set(1, 1.0f, 1.0f, 1.0f);
  const tarn::farray<float, 3> real{{1000.0f, 200.0f, 4.0f}};
  const tarn::farray<float, 3> failing{{1000.0f, 100.0f, 4.0f}};
  for (int i = 1; i <= 2; ++i) vp::dat.eosd(i).cell.fill(vp::dat.eosd(i).v);
  for (auto cost : {eos_anneal::cost_volume, eos_anneal::cost_a, eos_anneal::cost_b,
                    eos_anneal::cost_c}) {
    float f_real = 0.0f, f_failing = 0.0f;
    cost(3, real, e, f_real);
    cost(3, failing, e, f_failing);
    EXPECT_GT(f_real, 10000.0f);
    EXPECT_LT(f_real, std::numeric_limits<float>::max());
    EXPECT_EQ(f_failing, std::numeric_limits<float>::max());
  }
}

TEST_F(AnnealCost, DirectionAndPlaneCostsUseEachObservationsCell) {
  // A linear set at zero pressure gives L0 whatever its moduli; the second
  // cell is hexagonal (gamma 120).
  tarn_eos::eos_data_type ortho = observation(0.0f, 0.0f);
  ortho.cell = {{3.0f, 4.0f, 5.0f}};
  ortho.ang = {{90.0f, 90.0f, 90.0f}};
  tarn_eos::eos_data_type hex = observation(0.0f, 0.0f);
  hex.cell = {{2.0f, 2.0f, 6.0f}};
  hex.ang = {{90.0f, 90.0f, 120.0f}};
  set_dataset({ortho, hex});
  const eos_type e = pv_set(1, 1.0f, 1.0f, 1.0f, true);
  const tarn::farray<float, 3> x{{4.0f, 300.0f, 12.0f}};
  const struct {
    const char* what;
    bool direction;
    std::vector<double> lengths;  // of the two cells
  } cases[] = {
      {"direction [110]", true, {5.0, 2.0}},
      {"plane (110)", false, {1.0 / std::sqrt(1.0 / 9.0 + 1.0 / 16.0), 1.0}},
  };
  vp::neos_d = 2;
  for (int i = 1; i <= 3; ++i) vp::uvw(i, 2) = i < 3 ? 1 : 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vp::uvw_dir(2) = c.direction;
    double expected = 0.0;
    for (double l : c.lengths) expected += (l - 4.0) * (l - 4.0);
    float f = -1.0f;
    eos_anneal::cost_d(3, x, e, f);
    EXPECT_NEAR(f, expected, 1.0e-4);
  }

  // An observation the library cannot calculate enlarges its own term only.
  vp::uvw_dir(2) = true;
  vp::dat.eosd(2).p = -1000.0f;
  eos_type trial = e;
  trial.params(1) = 4.0f;
  trial.params(2) = 300.0f;
  trial.params(3) = 12.0f;
  tarn_eos::init_err_eos();
  const float failed = tarn_eos::get_volume(-1000.0f, 298.0f, trial);
  ASSERT_TRUE(tarn_eos::err_eos);
  float f = -1.0f;
  eos_anneal::cost_d(3, x, e, f);
  double expected = 1.0 + std::pow(2.0 - 100.0 * failed, 2);
  EXPECT_NEAR(f, expected, 1.0e-6 * expected);

  vp::dat.eosd(1).p = -1000.0f;
  vp::dat.eosd(2).p = 0.0f;
  eos_anneal::cost_d(3, x, e, f);
  expected = std::pow(5.0 - 100.0 * failed, 2) + 4.0;
  EXPECT_NEAR(f, expected, 1.0e-6 * expected);
}

// ---- The least-squares engine -------------------------------------------------

// The engine's arguments: n rows of P, T, X, sigma(P), sigma(T), sigma(X).
struct fit_data {
  tarn::dmatrix<float> table;
  tarn::darray<int> kinds;
  tarn::darray<float> weights;
  explicit fit_data(int n) : table(n, 6), kinds(n, 0), weights(n) {}
  int n() const { return table.rows(); }
};

// n BM3 observations (V0 40, K0 160, K' 4.5) at 298 K, V from V0 down in
// steps of span V0, with a fixed pattern of misfits of size noise.
fit_data bm3_data(int n, double span, double noise, float sigp = 0.1f) {
  fit_data d(n);
  for (int i = 1; i <= n; ++i) {
    const float v = static_cast<float>(40.0 * (1.0 - span * i));
    d.table(i, 1) = static_cast<float>(bm3_pressure(v, 40.0, 160.0, 4.5) +
                                       noise * ((i * i * 37) % 11 - 5));
    d.table(i, 2) = 298.0f;
    d.table(i, 3) = v;
    d.table(i, 4) = sigp;
    d.table(i, 6) = 0.01f;
  }
  return d;
}

// Runs the engine with the listing on; keeps the listing lines that reach
// the fitting-information window and the chi-square of each listed cycle.
struct fit_run {
  std::vector<std::string> window;
  std::vector<float> chi2;
  std::string message;
};

fit_run run_fit(fit_data& d, eos_type& e, float limit = 0.0f, float shift_factor = 0.0f) {
  fit_run r;
  vp::nlogline = 0;
  vexa_init::kit_calls.write_output_console = [&](const std::string& line) {
    r.window.push_back(line);
    if (line.find("RESULTS FROM CYCLE") != std::string::npos)
      r.chi2.push_back(eos_kfit::ls_work.work.wchi2);
  };
  tarn_eos::init_err_eos();
  eos_kfit::least_squares_kfit(d.table, d.kinds, d.weights, d.n(), e, 1, limit, shift_factor,
                               false);
  vexa_init::kit_calls.write_output_console = nullptr;
  EXPECT_TRUE(tarn_eos::err_eos) << "every fit ends with err_eos set";
  r.message = tarn_eos::err_eos_mess;
  return r;
}

// No NaN or infinity among the results a fit writes.
bool all_finite(const eos_type& e) {
  for (int i = 1; i <= tarn_eos::n_eospar; ++i) {
    if (!std::isfinite(e.params(i)) || !std::isfinite(e.esd(i))) return false;
    for (int j = 1; j <= tarn_eos::n_eospar; ++j)
      if (!std::isfinite(e.vcv(i, j))) return false;
  }
  return true;
}

TEST(LeastSquares, MgoAt300KConvergesToTheIndependentFit) {
  tarn_eos::eos_data_list_type dat;
  tarn_eos::read_eos_datafile(KORVAN_TEST_DATA "/MgO_PVT_Dewaele2000.dat", dat);
  ASSERT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
  std::vector<int> rows;
  for (int i = 1; i <= dat.n; ++i)
    if (dat.eosd(i).t == 300.0f) rows.push_back(i);
  ASSERT_EQ(rows.size(), 20u);
  fit_data d(20);
  std::vector<double> v, p;
  for (int k = 1; k <= 20; ++k) {
    const tarn_eos::eos_data_type& o = dat.eosd(rows[static_cast<std::size_t>(k - 1)]);
    const float row[6] = {o.p, o.t, o.v, o.sigp, o.sigt, o.sigv};
    for (int c = 1; c <= 6; ++c) d.table(k, c) = row[c - 1];
    v.push_back(o.v);
    p.push_back(o.p);
  }
  eos_type e = pv_set(2, 74.7f, 160.0f, 4.0f);
  const fit_run r = run_fit(d, e);

  EXPECT_EQ(r.message, "Least Squares converged, indicated by small shift/esd");
  const dp_fit dp = independent_bm3_fit(v, p, 74.7, 160.0, 4.0);
  independent_fit::expect_mgo_300k_fit(e, dp);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FLOAT_EQ(e.vcv(k, k), e.esd(k) * e.esd(k));
  }
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(d.weights(i), 1.0f) << i;
  ASSERT_GE(r.window.size(), 2u);
  EXPECT_EQ(r.window[r.window.size() - 2], " W-CHI^2 =   0.39 (AND ESD'S RESCALED BY W-CHI^2)");
  EXPECT_EQ(r.window.back(), " MAXIMUM DELTA-PRESSURE =   1.13");
  // The buffer holds the same lines as the window.
  ASSERT_EQ(vp::nlogline, static_cast<int>(r.window.size()));
  for (int i = 1; i <= vp::nlogline; ++i)
    EXPECT_EQ(vp::wloglines(i), r.window[static_cast<std::size_t>(i - 1)]) << i;
}

// The seeded sets of the console's engine tests (tests/data/fits): from a
// start of chi-square above 10^6, beside the pole of the fourth-order Tait
// and with K'' refined, each fit converges at the minimum of the
// independent weighted least squares, with its esds.
TEST(LeastSquares, FitsSayConvergedOnlyAtTheIndependentMinimum) {
  struct fit_case {
    std::string name;
    reference_sets::dataset set;
    int imodel, iorder;
    std::vector<float> start;
    std::vector<double> near_minimum;
    bool must_converge;
  };
  std::vector<fit_case> cases = {{"poor start", reference_sets::make_poor_start(), 2, 3,
                                  {50.5f, 150.0f, 4.0f}, {50.0, 160.0, 4.5}, true}};
  for (const auto& [k0, set] : reference_sets::tait_pole_sets()) {
    const float fk0 = static_cast<float>(k0);
    cases.push_back({"Tait K0 " + std::to_string(k0), set, 5, 4,
                     {101.0f, 1.05f * fk0, 4.6f, -5.0f / fk0},
                     {100.0, static_cast<double>(k0), 5.0, -7.0 / k0}, true});
  }
  for (const auto& t4 : reference_sets::tait4_sets())
    cases.push_back({t4.data.file, t4.data, 5, 4, t4.start, {t4.start.begin(), t4.start.end()},
                     true});
  for (const fit_case& c : cases) {
    SCOPED_TRACE(c.name);
    reference_sets::engine_table t = reference_sets::read_tables({c.set.path()});
    eos_type e = reference_sets::start_set(c.imodel, c.iorder, c.start);
    e.iwt(3) = 1;
    tarn_eos::init_err_eos();
    eos_kfit::least_squares_kfit(t.table, t.kinds, t.weights, t.n(), e, 0, 0.0f, 1.0f, false);
    const std::string message = tarn_eos::err_eos_mess;
    const bool tait = c.imodel == 5;
    const reference_fits::wls_result r = reference_fits::weighted_fit(
        t.data,
        [tait](const reference_fits::datum& d, int, const std::vector<double>& a) {
          return tait ? reference_fits::tait_pressure(d.x, a[0], a[1], a[2], a[3])
                      : reference_fits::bm3_pressure(d.x, a[0], a[1], a[2]);
        },
        c.near_minimum, true);
    ASSERT_TRUE(r.converged);
    const bool converged = message.rfind("Least Squares converged", 0) == 0;
    if (c.must_converge) {
      EXPECT_TRUE(converged) << message;
    }
    if (!converged) continue;
    EXPECT_NEAR(e.wchi2, r.chi2, 0.01 * r.chi2) << message;
    for (std::size_t k = 0; k < c.start.size(); ++k) {
      SCOPED_TRACE("parameter " + std::to_string(k + 1));
      const int j = static_cast<int>(k) + 1;
      EXPECT_NEAR(e.params(j), r.value[k], 0.05 * r.esd[k]) << message;
      if (c.must_converge) {
        EXPECT_NEAR(e.esd(j), r.esd[k], 0.02 * r.esd[k]);
      }
    }
  }
}

TEST(LeastSquares, RefusalsLeaveTheSetAndTheFirstCycleChecksTheWeights) {
  const std::string too_few =
      "The number of data points is less than the number of your selected parameters to "
      "refine!!";
  const struct {
    const char* what;
    int n;
    int nref;          // V0, K0, K' first
    int iwt1, iwt3;    // weights by sigma(P), by sigma(V)
    int zero_row;      // row whose esd in zero_column is 0, or 0
    int zero_column;   // 4 sigma(P), 6 sigma(V)
    std::string message;  // empty: a fit that ends by converging
    bool untouched;
  } cases[] = {
      {"no data", 0, 3, 0, 0, 0, 4,
       "No Data points are present in the LSQ routine. Please check it!", true},
      {"nothing refined", 10, 0, 0, 0, 0, 4, "No parameters found to refine by LSQ procedure!",
       true},
      {"as many data as refined", 3, 3, 0, 0, 0, 4, too_few, true},
      {"one datum more than refined", 4, 3, 0, 0, 0, 4, "", false},
      {"sigma(P) 0 weighted", 10, 3, 1, 0, 8, 4,
       "Input sigma(P) for data point 8 is too small or zero!", true},
      {"sigma(P) 0 unit weights", 10, 3, 0, 0, 8, 4, "", false},
      {"sigma(V) 0 weighted by sigma(V)", 10, 3, 0, 1, 5, 6,
       "Recalculated sigma for data point 5 is too small or zero!", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fit_data d = bm3_data(c.n, 0.01, 0.01);
    if (c.zero_row > 0) d.table(c.zero_row, c.zero_column) = 0.0f;
    eos_type e = pv_set(2, 40.5f, 150.0f, 4.2f);
    for (int k = c.nref + 1; k <= 3; ++k) e.iref(k) = 0;
    e.iwt(1) = c.iwt1;
    e.iwt(3) = c.iwt3;
    const eos_type before = e;
    const fit_run r = run_fit(d, e);
    if (c.message.empty()) {
      EXPECT_EQ(r.message.rfind("Least Squares converged", 0), 0u) << r.message;
      EXPECT_NE(e.params(1), before.params(1));
      EXPECT_GT(e.esd(1), 0.0f);
      for (int i = 1; i <= c.n; ++i) EXPECT_EQ(d.weights(i), 1.0f) << i;
    } else {
      EXPECT_EQ(r.message, c.message);
    }
    if (c.untouched) {
      EXPECT_TRUE(e == before) << "the set changed";
    }
  }
}

TEST(LeastSquares, SingularMatrixStopsWithTheSetOfTheCycleStart) {
  const std::string problem =
      "Problem in Least-squares, check your parameter values or refine fewer parameters";
  const struct {
    const char* what;
    std::vector<float> volumes;
  } cases[] = {
      {"three observations at one volume", {38.0f, 38.0f, 38.0f}},
      {"a volume that is not a number", {39.0f, std::nanf(""), 37.0f, 36.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = static_cast<int>(c.volumes.size());
    fit_data d(n);
    for (int i = 1; i <= n; ++i) {
      d.table(i, 1) = static_cast<float>(i);
      d.table(i, 2) = 298.0f;
      d.table(i, 3) = c.volumes[static_cast<std::size_t>(i - 1)];
    }
    eos_type e = pv_set(2, 40.0f, 160.0f, 4.0f);
    e.iref(3) = 0;
    const eos_type before = e;
    const fit_run r = run_fit(d, e);
    EXPECT_EQ(r.message, problem);
    EXPECT_TRUE(e == before);
    EXPECT_TRUE(all_finite(e));
    EXPECT_TRUE(r.window.empty()) << "no cycle is listed";
  }
}

TEST(LeastSquares, RisesInTheFirstTwoCyclesAreNeverDivergence) {
  // From a poor start the first shift raises the chi-square sixteen-fold; the
  // set also carries the small chi-square of an earlier fit.
  fit_data d = bm3_data(10, 0.03, 0.01, 0.01f);
  eos_type e = pv_set(2, 40.5f, 100.0f, 8.0f);
  e.iwt(1) = 1;
  e.wchi2 = 0.5f;
  const fit_run r = run_fit(d, e);
  EXPECT_EQ(r.message, "Least Squares converged, indicated by small shift/esd");
  ASSERT_GE(r.chi2.size(), 3u);
  EXPECT_GT(r.chi2[0], 1.01f * 0.5f);
  EXPECT_GT(r.chi2[1], 1.01f * r.chi2[0]);
  EXPECT_NEAR(e.params(1), 40.0f, 0.01f);
  EXPECT_NEAR(e.params(2), 160.0f, 1.0f);
}

TEST(LeastSquares, FiveCyclesWithoutDecreaseStopTheFitCountedOverGaps) {
  // Over a narrow range the refinement alternates between two points: the
  // chi-square (below 1, so a rise is no divergence) rises and falls in turn.
  fit_data d = bm3_data(8, 0.005, 1.0e-4);
  eos_type e = pv_set(2, 40.05f, 155.0f, 4.4f);
  const fit_run r = run_fit(d, e, 1.0e-30f);
  EXPECT_EQ(r.message, "Least Squares converged, indicated by no decrease in wChi2");
  // The cycles of cycle 3 on whose chi-square fell by less than 0.1 %.
  std::vector<int> counted;
  for (std::size_t k = 2; k < r.chi2.size(); ++k)
    if (r.chi2[k] / r.chi2[k - 1] - 1.0f > -0.001f) counted.push_back(static_cast<int>(k + 1));
  ASSERT_EQ(counted.size(), 5u);
  EXPECT_EQ(counted.back(), static_cast<int>(r.chi2.size())) << "the fifth stops the fit";
  EXPECT_GT(counted.back() - counted.front(), 4) << "the counted cycles are not consecutive";
  for (float chi2 : r.chi2) EXPECT_LT(chi2, 1.0f);
}

TEST(LeastSquares, ASetWithoutPvModelIsFittedWithAMurnaghanTerm) {
  // Volumes at zero pressure from 300 to 1000 K of a thermal set; the
  // caller's set has no P-V model and K0 0.
  eos_type truth;
  tarn_eos::init_eos_type(truth, std::nullopt, 1);
  truth.pscale_name = "GPa";
  truth.vscale_name = "A^3";
  truth.imodel = 1;
  truth.params(1) = 40.0f;
  truth.params(2) = 20.0f;
  truth.params(10) = 3.0e-5f;
  tarn_eos::set_eos_names(truth);
  tarn_eos::set_eos_use(truth);
  fit_data d(8);
  for (int i = 1; i <= 8; ++i) {
    const float t = 300.0f + 100.0f * static_cast<float>(i - 1);
    d.table(i, 2) = t;
    d.table(i, 3) = tarn_eos::get_volume(0.0f, t, truth);
  }
  eos_type e = truth;
  e.imodel = 0;
  e.params(2) = 0.0f;
  e.params(1) = 39.8f;
  e.params(10) = 2.0e-5f;
  tarn_eos::set_eos_names(e);
  tarn_eos::set_eos_use(e);
  e.iref.fill(0);
  e.iref(1) = 1;
  e.iref(10) = 1;
  const tarn::farray<int, tarn_eos::n_eospar> iuse = e.iuse;
  const fit_run r = run_fit(d, e);
  EXPECT_EQ(r.message.rfind("Least Squares converged", 0), 0u) << r.message;
  EXPECT_EQ(e.imodel, 0);
  EXPECT_EQ(e.params(2), 20.0f);
  EXPECT_EQ(e.iuse, iuse);
  EXPECT_NEAR(e.params(1), 40.0f, 1.0e-3f);
  EXPECT_NEAR(e.params(10), 3.0e-5f, 1.0e-7f);
}

TEST(LeastSquares, InverseArrayInvertsOrGivesZeros) {
  const struct {
    const char* what;
    int n;
    std::vector<double> a;        // row by row
    std::vector<double> inverse;  // row by row; empty: all zeros
  } cases[] = {
      {"a general matrix", 2, {1, 2, 3, 4}, {-2, 1, 1.5, -0.5}},
      {"vanishing pivot", 3, {1, 2, 3, 2, 4, 5, 3, 5, 6}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tarn::dmatrix<double> a(c.n, c.n), inv(c.n, c.n, 7.0);
    for (int i = 1; i <= c.n; ++i)
      for (int j = 1; j <= c.n; ++j) a(i, j) = c.a[static_cast<std::size_t>((i - 1) * c.n + j - 1)];
    eos_kfit::inverse_array(inv, a, c.n);
    for (int i = 1; i <= c.n; ++i)
      for (int j = 1; j <= c.n; ++j) {
        const double expected =
            c.inverse.empty() ? 0.0 : c.inverse[static_cast<std::size_t>((i - 1) * c.n + j - 1)];
        EXPECT_NEAR(inv(i, j), expected, 1.0e-14) << i << "," << j;
      }
  }
}

// The listing lines that one wrt_ls_cycle call puts in the buffer.
std::vector<std::string> listing(int cycle, const eos_type& e) {
  vp::nlogline = 0;
  eos_kfit::wrt_ls_cycle(cycle, e);
  std::vector<std::string> lines;
  for (int i = 1; i <= vp::nlogline; ++i) lines.push_back(vp::wloglines(i));
  return lines;
}

TEST(LeastSquares, CycleListingShowsEachParameterInUse) {
  // A large V0 in the ten-character form beside fixed-point values; a fixed
  // and an implied parameter; weights by sigma(P) with a chi-square below 1.
  eos_type e = pv_set(2, 74.7f, 160.0f, 4.0f);
  e.params(1) = 12345.678f;
  e.shift(1) = -0.5f;
  e.esd(1) = 1.25f;
  e.params(2) = 164.13461f;
  e.shift(2) = 4.13461f;
  e.esd(2) = 9.07122f;
  e.iref(3) = 0;
  e.iuse(3) = 2;
  e.iwt(1) = 1;
  e.wchi2 = 0.41f;
  e.delpmax = -1.154f;
  const std::vector<std::string> pv_lines = {
      "\r\n",
      " RESULTS FROM CYCLE  7",
      " PARA REF          NEW            SHIFT            E.S.D.       SHIFT/ERROR",
      " V0      1       12345.678        -0.500000        1.2500000          -0.40",
      " K0      1       164.13461          4.13461          9.07122           0.46",
      " Kp      0         4.00000  [FIXED VALUE]",
      " Kpp     0        -0.02431  [IMPLIED VALUE]",
      " W-CHI^2 =   0.41 (ESD'S NOT RESCALED)",
      " MAXIMUM DELTA-PRESSURE =  -1.15",
  };
  EXPECT_EQ(listing(7, e), pv_lines);

  // A thermal set: values times their output factors, and the reference
  // temperature.
  eos_type t;
  tarn_eos::init_eos_type(t, std::nullopt, 1);
  t.imodel = 1;
  tarn_eos::set_eos_names(t);
  tarn_eos::set_eos_use(t);
  tarn_eos::set_eos_factors(t);
  t.params(1) = 40.0f;
  t.params(2) = 160.0f;
  t.params(10) = 3.0e-5f;
  t.iref(10) = 1;
  t.esd(10) = 2.5e-7f;
  t.shift(10) = 1.0e-8f;
  t.wchi2 = 1234.5f;
  t.delpmax = 0.25f;
  const std::vector<std::string> thermal_lines = {
      "\r\n",
      " RESULTS FROM CYCLE 12",
      " PARA REF          NEW            SHIFT            E.S.D.       SHIFT/ERROR",
      " V0      0        40.00000  [NOT REFINED]",
      " K0      0       160.00000  [NOT REFINED]",
      " Kp      0         4.00000  [NOT REFINED]",
      " alph0   1         3.00000          0.00100          0.02500           0.04",
      " alph1   0         0.00000  [NOT REFINED]",
      " Gamm0   0         1.00000  [FIXED VALUE]",
      " q       0         0.00000  [FIXED VALUE]",
      "  REFERENCE TEMPERATURE = 298.00",
      " W-CHI^2 =   1235 (AND ESD'S RESCALED BY W-CHI^2)",
      " MAXIMUM DELTA-PRESSURE =   0.25",
  };
  EXPECT_EQ(listing(12, t), thermal_lines);

  const struct {
    float wchi2;
    int iwt1;
    std::string line;
  } chi_lines[] = {
      {0.41f, 0, " W-CHI^2 =   0.41 (AND ESD'S RESCALED BY W-CHI^2)"},
      {3.5f, 1, " W-CHI^2 =   3.50 (AND ESD'S RESCALED BY W-CHI^2)"},
      {999.0f, 1, " W-CHI^2 = 999.00 (AND ESD'S RESCALED BY W-CHI^2)"},
      {999999.0f, 1, " W-CHI^2 = 999999 (AND ESD'S RESCALED BY W-CHI^2)"},
      {2.0e6f, 1, " W-CHI^2 > 10^6 (AND ESD'S RESCALED BY W-CHI^2)"},
  };
  for (const auto& c : chi_lines) {
    SCOPED_TRACE(c.line);
    e.wchi2 = c.wchi2;
    e.iwt(1) = c.iwt1;
    const std::vector<std::string> lines = listing(7, e);
    EXPECT_EQ(lines[lines.size() - 2], c.line);
  }
}

}  // namespace
