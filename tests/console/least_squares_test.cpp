// The least-squares engine of FIT: convergence on clean data, the stops and
// what each leaves in the parameter set, weights, damping, group scaling,
// the inversion of the normal matrix and the data kinds of the groups.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "console/data/eos_kfit.hpp"
#include "eos/eos_data.hpp"
#include "eos/eos_datakind.hpp"
#include "eos/eos_use.hpp"
#include "model_sets.hpp"
#include "numerics/fortran_format.hpp"

namespace {

using tarn_eos::eos_type;

constexpr double v0_true = 40.0;
constexpr double k0_true = 160.0;
constexpr double kp_true = 4.5;

const std::string converged_small_shift = "Least Squares converged, indicated by small shift/esd";
const std::string converged_no_decrease =
    "Least Squares converged, indicated by no decrease in wChi2";
const std::string diverging = "Least Squares exited because diverging:  wChi2 increased to ";
const std::string singular =
    "Least-squares exited because LS matrix is singular: the data cannot determine all the "
    "refined parameters (two may be correlated); refine fewer parameters";
const std::string non_pd =
    "Least-squares exited because LS matrix non-pd, check your parameter values or refine "
    "fewer parameters";

// Birch (1947) third-order pressure at V.
double bm3_pressure(double v, double v0 = v0_true, double k0 = k0_true, double kp = kp_true) {
  const double x = std::cbrt(v0 / v);
  return 1.5 * k0 * (std::pow(x, 7.0) - std::pow(x, 5.0)) * (1.0 + 0.75 * (kp - 4.0) * (x * x - 1.0));
}

// Deterministic noise in [-0.5, 0.5): a 32-bit linear congruential generator.
struct noise_source {
  std::uint32_t state = 2024u;
  double next() {
    state = 1664525u * state + 1013904223u;
    return static_cast<double>(state) / 4294967296.0 - 0.5;
  }
};

// The engine's arguments: n rows of P, T, V and esds, their kinds and groups.
struct fit_data {
  tarn::dmatrix<float> table;
  tarn::darray<int> kinds;
  tarn::darray<int> groups;
  tarn::darray<float> weights;
  int n() const { return table.rows(); }
};

// n BM3 data with V evenly from V0 down to 0.9 V0 at 298 K; with noisy, P
// carries noise within half its esd.
fit_data bm3_data(int n, float sigp = 0.01f, float sigv = 0.01f, bool noisy = false) {
  fit_data d{tarn::dmatrix<float>(n, 6), tarn::darray<int>(n, 0), tarn::darray<int>(n, 1),
             tarn::darray<float>(n)};
  noise_source noise;
  for (int i = 1; i <= n; ++i) {
    const double v = v0_true * (1.0 - 0.1 * (i - 1) / (n > 1 ? n - 1 : 1));
    const double dp = noisy ? sigp * noise.next() : 0.0;
    d.table(i, 1) = static_cast<float>(bm3_pressure(v) + dp);
    d.table(i, 2) = 298.0f;
    d.table(i, 3) = static_cast<float>(v);
    d.table(i, 4) = sigp;
    d.table(i, 6) = sigv;
  }
  return d;
}

// The BM3 set of the tests started about 5 % off, V0, K0 and K' refined,
// weighted by sigma(P).
eos_type start_set() {
  eos_type e = korvan_test::model_set("LS test", 2);
  e.params(1) = 42.0f;
  e.params(2) = 152.0f;
  e.params(3) = 4.7f;
  tarn_eos::set_eos_implied_values(e);
  for (int k = 1; k <= 3; ++k) e.iref(k) = 1;
  e.iwt(1) = 1;
  return e;
}

bool fit(fit_data& d, eos_type& e, float limit = 0.0f, float damping = 1.0f,
         bool continue_on_error = false, bool grouped = false) {
  return eos_kfit::least_squares_kfit(d.table, d.kinds, d.weights, d.n(), e, 0, limit, damping,
                                      continue_on_error, grouped ? &d.groups : nullptr);
}

// One cycle of a fit: a limit that any shift meets.
bool one_cycle(fit_data& d, eos_type& e, float damping = 1.0f) {
  return fit(d, e, 1.0e30f, damping);
}

// No NaN or infinity among the results that a fit writes.
bool all_finite(const eos_type& e) {
  for (int i = 1; i <= tarn_eos::n_eospar; ++i) {
    if (!std::isfinite(e.params(i)) || !std::isfinite(e.esd(i)) || !std::isfinite(e.shift(i)))
      return false;
    for (int j = 1; j <= tarn_eos::n_eospar; ++j)
      if (!std::isfinite(e.vcv(i, j))) return false;
  }
  return std::isfinite(e.wchi2) && std::isfinite(e.delpmax);
}

TEST(LeastSquares, CleanBm3FitConvergesToTheGeneratingValues) {
  const struct {
    const char* what;
    int iwt1, iwt3;
  } cases[] = {{"sigma(P)", 1, 0}, {"sigma(P) and sigma(V)", 1, 1}, {"sigma(V)", 0, 1}};
  const double truth[] = {v0_true, k0_true, kp_true};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fit_data d = bm3_data(25, 0.01f, 0.01f, true);
    eos_type e = start_set();
    e.iwt(1) = c.iwt1;
    e.iwt(3) = c.iwt3;
    const eos_type entry = e;
    ASSERT_TRUE(fit(d, e));
    EXPECT_TRUE(tarn_eos::err_eos);
    EXPECT_EQ(tarn_eos::err_eos_mess, converged_small_shift);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_GT(e.esd(k), 0.0f) << k;
      EXPECT_LE(std::fabs(e.params(k) - truth[k - 1]), e.esd(k)) << k;
    }
    // Implied K'' of the BM3 set follows the fitted K0 and K'.
    float kp = e.params(3);
    float kpp = 0.0f;
    tarn_eos::implied_moduli(2, 3, e.params(1), e.params(2), kp, kpp, e.params(5));
    EXPECT_FLOAT_EQ(e.params(4), kpp);
    // The covariances of the refined parameters only, the esds their roots.
    for (int i = 1; i <= tarn_eos::n_eospar; ++i) {
      EXPECT_FLOAT_EQ(e.esd(i), std::sqrt(e.vcv(i, i))) << i;
      for (int j = 1; j <= tarn_eos::n_eospar; ++j) {
        if (i <= 3 && j <= 3) {
          EXPECT_FLOAT_EQ(e.vcv(i, j), e.vcv(j, i));
        } else {
          EXPECT_EQ(e.vcv(i, j), 0.0f) << i << "," << j;
        }
      }
      if (i > 3) {
        EXPECT_EQ(e.shift(i), 0.0f) << i;
      }
    }
    EXPECT_EQ(e.imodel, entry.imodel);
    EXPECT_EQ(e.iuse, entry.iuse);

    // The weighted chi-square and the largest misfit, from the closed form
    // at the fitted values.
    double chi2 = 0.0;
    double delp = 0.0;
    for (int i = 1; i <= d.n(); ++i) {
      const double pc = bm3_pressure(d.table(i, 3), e.params(1), e.params(2), e.params(3));
      const double r = d.table(i, 1) - pc;
      chi2 += d.weights(i) * r * r;
      if (std::fabs(r) > std::fabs(delp)) delp = r;
      if (c.iwt3 == 0) {
        EXPECT_FLOAT_EQ(d.weights(i), 1.0f / (0.01f * 0.01f)) << i;
      }
    }
    chi2 /= d.n() - 3;
    EXPECT_NEAR(e.wchi2, chi2, 1.0e-2 * chi2);
    EXPECT_LT(e.wchi2, 1.0f);
    EXPECT_NEAR(e.delpmax, delp, 1.0e-4);
  }
}

// With unit weights the variances are scaled by the chi-square even below
// 1; with esd weights a chi-square below 1 leaves them as they are.
TEST(LeastSquares, UnitWeightEsdsFollowTheChiSquareBelowOne) {
  fit_data d = bm3_data(25, 0.01f, 0.01f, true);
  eos_type by_sigma = start_set();
  ASSERT_TRUE(fit(d, by_sigma));
  eos_type unit = start_set();
  unit.iwt(1) = 0;
  ASSERT_TRUE(fit(d, unit)) << tarn_eos::err_eos_mess;
  EXPECT_EQ(d.weights(1), 1.0f);
  ASSERT_LT(by_sigma.wchi2, 1.0f);
  EXPECT_NEAR(unit.wchi2, by_sigma.wchi2 * 0.01f * 0.01f, 1.0e-2 * unit.wchi2);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(unit.params(k), by_sigma.params(k), 1.0e-2 * by_sigma.esd(k));
    EXPECT_NEAR(unit.esd(k) / by_sigma.esd(k), std::sqrt(by_sigma.wchi2), 1.0e-2 * std::sqrt(by_sigma.wchi2));
  }
}

TEST(LeastSquares, AsManyDataAsRefinedParameters) {
  const std::string equal_message =
      "Least Squares converged, because number of refined parameters is equal | to the number "
      "of data points.  Esds and wchi2 are meaningless ";
  // Unit weights: chi-square 0 scales every esd to 0, so the first cycle
  // converges.
  {
    SCOPED_TRACE("unit weights");
    fit_data d = bm3_data(3);
    eos_type e = start_set();
    e.iwt(1) = 0;
    const eos_type entry = e;
    ASSERT_TRUE(fit(d, e));
    EXPECT_EQ(tarn_eos::err_eos_mess, equal_message);
    EXPECT_EQ(e.wchi2, 0.0f);
    for (int i = 1; i <= tarn_eos::n_eospar; ++i) {
      EXPECT_EQ(e.esd(i), 0.0f) << i;
      for (int j = 1; j <= tarn_eos::n_eospar; ++j) EXPECT_EQ(e.vcv(i, j), 0.0f);
    }
    // One cycle: the values are the entry values plus one shift.
    for (int k = 1; k <= 3; ++k) {
      EXPECT_NE(e.shift(k), 0.0f) << k;
      EXPECT_NEAR(e.params(k), entry.params(k) + e.shift(k), 1.0e-6f * std::fabs(e.params(k)));
    }
  }
  // Esd weights: the factor is 1, the cycles go on to the exact solution.
  {
    SCOPED_TRACE("sigma(P) weights");
    fit_data d = bm3_data(3);
    eos_type e = start_set();
    ASSERT_TRUE(fit(d, e));
    EXPECT_EQ(tarn_eos::err_eos_mess, equal_message);
    EXPECT_EQ(e.wchi2, 0.0f);
    const double truth[] = {v0_true, k0_true, kp_true};
    for (int k = 1; k <= 3; ++k) {
      EXPECT_GT(e.esd(k), 0.0f) << k;
      EXPECT_NEAR(e.params(k), truth[k - 1], 1.0e-3 * e.esd(k) + 1.0e-5 * truth[k - 1]) << k;
    }
  }
}

TEST(LeastSquares, RefusalsBeforeTheCyclesLeaveTheRecordUnchanged) {
  const struct {
    const char* what;
    int n;
    int nref;
    const char* message;
  } cases[] = {
      {"no data", 0, 3, "No Data points are present in the LSQ routine. Please check it!"},
      {"nothing refined", 5, 0, "No parameters found to refine by LSQ procedure!"},
      {"fewer data than refined", 2, 3,
       "The number of data points is less than the number of your selected parameters to "
       "refine!! | Refinement is not possible"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fit_data d = bm3_data(5);
    eos_type e = start_set();
    for (int k = 1; k <= 3; ++k) e.iref(k) = k <= c.nref ? 1 : 0;
    e.wchi2 = 3.5f;
    e.esd(1) = 0.25f;
    const eos_type entry = e;
    EXPECT_FALSE(eos_kfit::least_squares_kfit(d.table, d.kinds, d.weights, c.n, e, 0, 0.0f, 1.0f,
                                              false));
    EXPECT_TRUE(tarn_eos::err_eos);
    EXPECT_EQ(tarn_eos::err_eos_mess, c.message);
    EXPECT_TRUE(e == entry);
  }
}

// A set without a P-V model is fitted as a Murnaghan set with K0 20; the
// record keeps imodel 0 and gets that K0.
TEST(LeastSquares, SetWithoutPvModelIsFittedAsMurnaghan) {
  fit_data d = bm3_data(10);
  for (int i = 1; i <= d.n(); ++i)  // Murnaghan (1944), V0 40, K0 20, K' 4
    d.table(i, 1) = static_cast<float>(20.0 / 4.0 * (std::pow(40.0 / d.table(i, 3), 4.0) - 1.0));
  eos_type e = korvan_test::model_set("No model", 0);
  e.params(1) = 41.0f;
  e.params(2) = 0.0f;
  e.params(3) = 4.0f;
  e.iref(1) = 1;
  e.iwt(1) = 1;
  const eos_type entry = e;
  ASSERT_TRUE(fit(d, e)) << tarn_eos::err_eos_mess;
  EXPECT_EQ(e.imodel, 0);
  EXPECT_EQ(e.params(2), 20.0f);
  EXPECT_EQ(e.iuse, entry.iuse);
  EXPECT_NEAR(e.params(1), 40.0f, 1.0e-4f);
}

TEST(LeastSquares, WeightTooSmallStopsInTheFirstCycleWithTheRecordAtEntry) {
  const struct {
    const char* what;
    int n, row;
    float sigp, sigv;  // the esds of that row
    int iwt1, iwt3;
    const char* message;
  } cases[] = {
      {"zero sigma(P)", 5, 3, 0.0f, 0.01f, 1, 0,
       "Input sigma(P) for data point 3   is too small or zero!"},
      {"negative sigma(P)", 20, 12, -0.01f, 0.01f, 1, 0,
       "Input sigma(P) for data point 12  is too small or zero!"},
      {"row above 999", 1000, 1000, 0.0f, 0.01f, 1, 0,
       "Input sigma(P) for data point *** is too small or zero!"},
      {"zero sigma(V) alone", 5, 2, 0.01f, 0.0f, 0, 1,
       "Recalculated sigma for data point 2   is too small or zero!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fit_data d = bm3_data(c.n);
    d.table(c.row, 4) = c.sigp;
    d.table(c.row, 6) = c.sigv;
    eos_type e = start_set();
    e.iwt(1) = c.iwt1;
    e.iwt(3) = c.iwt3;
    const eos_type entry = e;
    EXPECT_FALSE(fit(d, e));
    EXPECT_EQ(tarn_eos::err_eos_mess, c.message);
    EXPECT_TRUE(e == entry);
  }
}

// A datum of an unknown kind makes the library's derivatives fail.
TEST(LeastSquares, LibraryErrorStopsTheFitUnlessToldToContinue) {
  for (const bool go_on : {false, true}) {
    SCOPED_TRACE(go_on ? "continue" : "stop");
    fit_data d = bm3_data(10);
    d.kinds(4) = 3;
    eos_type e = start_set();
    const eos_type entry = e;
    EXPECT_EQ(fit(d, e, 0.0f, 1.0f, go_on), go_on);
    EXPECT_TRUE(tarn_eos::err_eos);
    if (go_on) {
      EXPECT_EQ(tarn_eos::err_eos_mess, converged_small_shift);
      EXPECT_NEAR(e.params(1), v0_true, 1.0e-4);
    } else {
      EXPECT_EQ(tarn_eos::err_eos_mess, "No type set for deriv_partial_p");
      EXPECT_TRUE(e == entry);
    }
  }
}

// Normal matrices that cannot be inverted, and NaN in a calculation, stop
// the first cycle: the record keeps its entry values and gets no NaN.
TEST(LeastSquares, SingularNormalMatrixOrNaNStopsWithTheRecordAtEntry) {
  const std::string nan_message =
      "Least-squares exited because a calculation gave NaN: check the data and the starting "
      "values of the refined parameters";
  enum class setup { v0_and_only_group, one_volume, unused_parameter, nan_pressure };
  const struct {
    const char* what;
    setup how;
    const std::string& message;
  } cases[] = {
      {"V0 and the scale factor of the only group", setup::v0_and_only_group, singular},
      {"all data at one volume", setup::one_volume, singular},
      {"a parameter no datum depends on", setup::unused_parameter, non_pd},
      {"a pressure that is NaN", setup::nan_pressure, nan_message},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fit_data d = bm3_data(20);
    eos_type e = start_set();
    bool grouped = false;
    switch (c.how) {
      case setup::v0_and_only_group:
        e.iref(2) = 0;
        e.iref(3) = 0;
        e.iuse(51) = 1;
        e.iref(51) = 1;
        grouped = true;
        break;
      case setup::one_volume:
        for (int i = 1; i <= d.n(); ++i) {
          d.table(i, 3) = 38.0f;
          d.table(i, 1) = static_cast<float>(bm3_pressure(38.0) + 0.001 * (i % 3));
        }
        break;
      case setup::unused_parameter:
        e.iref(10) = 1;  // alpha0 of a set without thermal model
        break;
      case setup::nan_pressure:
        d.table(7, 1) = std::nanf("");
        break;
    }
    const eos_type entry = e;
    EXPECT_FALSE(fit(d, e, 0.0f, 1.0f, false, grouped));
    EXPECT_TRUE(tarn_eos::err_eos);
    EXPECT_EQ(tarn_eos::err_eos_mess, c.message);
    EXPECT_TRUE(e == entry);
    EXPECT_TRUE(all_finite(e));
  }
}

// V0 alone against data that the fixed K' = -20 cannot follow: the
// Gauss-Newton shifts swing between two values of V0, so that the
// chi-square rises and falls in turn.
fit_data swinging_data(float sigp) { return bm3_data(20, sigp); }

eos_type swinging_set() {
  eos_type e = korvan_test::model_set("Swing", 2);
  e.params(3) = -20.0f;
  tarn_eos::set_eos_implied_values(e);
  e.iref(1) = 1;
  e.iwt(1) = 1;
  return e;
}

// The chi-squares of cycles 1..count (each of the parameters the cycle
// starts from) and the values after cycles 1..count-1, from fits of one
// cycle each, whose report is of the parameters they end with; the first is
// the chi-square of the entry parameters, weighted by sigma(P).
void cycle_by_cycle(float sigp, int count, std::vector<float>& chi2, std::vector<float>& v0) {
  fit_data d = swinging_data(sigp);
  eos_type e = swinging_set();
  double sum = 0.0;
  for (int i = 1; i <= d.n(); ++i) {
    const float r =
        tarn_eos::get_pressure_x(d.table(i, 3), d.table(i, 2), e, 0, d.table(i, 1)) - d.table(i, 1);
    sum += r * r / (d.table(i, 4) * d.table(i, 4));
  }
  chi2.push_back(static_cast<float>(sum / (d.n() - 1)));
  for (int c = 1; c < count; ++c) {
    ASSERT_TRUE(one_cycle(d, e));
    chi2.push_back(e.wchi2);
    v0.push_back(e.params(1));
  }
}

// Rises alternate with falls, and the count of cycles without decrease
// goes on across the falls: the fifth rise stops the fit.
TEST(LeastSquares, NoDecreaseCountIsNotResetByADecrease) {
  std::vector<float> chi2;
  std::vector<float> v0;
  cycle_by_cycle(100.0f, 6, chi2, v0);
  ASSERT_LT(chi2[1], 1.0f);  // a rise at or below 1 is no divergence
  for (std::size_t c = 2; c < chi2.size(); ++c) {
    SCOPED_TRACE(c + 1);
    const float ratio = chi2[c] / chi2[c - 1] - 1.0f;
    if (c % 2 == 0)
      ASSERT_LT(ratio, -0.1f);
    else
      ASSERT_GT(ratio, 0.1f);
  }
  fit_data d = swinging_data(100.0f);
  eos_type e = swinging_set();
  EXPECT_TRUE(fit(d, e, 1.0e-30f));
  EXPECT_EQ(tarn_eos::err_eos_mess, converged_no_decrease);
  // The fifth rise is no minimum: the cycles after it shorten their shifts
  // until none lowers the chi-square, and the fit ends at the minimum, below
  // the chi-square of every V0 within half an esd.
  auto chi_sum = [&](float v0) {
    eos_type s = e;
    s.params(1) = v0;
    tarn_eos::set_eos_implied_values(s);
    tarn_eos::init_err_eos();
    double sum = 0.0;
    for (int i = 1; i <= d.n(); ++i) {
      const double r =
          tarn_eos::get_pressure_x(d.table(i, 3), d.table(i, 2), s, 0, d.table(i, 1)) -
          d.table(i, 1);
      sum += r * r / (d.table(i, 4) * d.table(i, 4));
    }
    return sum;
  };
  const double at_fit = chi_sum(e.params(1));
  for (int k = -10; k <= 10; ++k) {
    if (k == 0) continue;
    SCOPED_TRACE(k);
    EXPECT_LE(at_fit, chi_sum(e.params(1) + 0.05f * k * e.esd(1)));
  }
}

// The chi-square rises in cycle 2 (and the entry wchi2 is far below that of
// cycle 1), yet the fit goes on; the rise of cycle 4 stops it, and the
// record keeps the values of the lowest chi-square reached, with their
// statistics, and the message says so.
TEST(LeastSquares, DivergenceIsTestedFromTheThirdCycle) {
  for (const float sigp : {1.0f, 0.1f}) {
    SCOPED_TRACE(sigp);
    std::vector<float> chi2;
    std::vector<float> v0;
    cycle_by_cycle(sigp, 4, chi2, v0);
    ASSERT_GT(chi2[0], 1.0f);
    ASSERT_GT(chi2[1], 1.01f * chi2[0]);
    ASSERT_LT(chi2[2], chi2[1]);
    ASSERT_GT(chi2[3], 1.01f * chi2[2]);

    fit_data d = swinging_data(sigp);
    eos_type e = swinging_set();
    e.wchi2 = 1.0e-6f;
    EXPECT_FALSE(fit(d, e, 1.0e-30f));
    const std::string& m = tarn_eos::err_eos_mess;
    ASSERT_EQ(m.substr(0, diverging.size()), diverging);
    const std::string value = m.substr(diverging.size(), 6);
    const std::string kept = " | the fit stopped at the parameters of its lowest wChi2, ";
    ASSERT_EQ(m.substr(diverging.size() + 6, kept.size()), kept);
    EXPECT_NEAR(std::stod(value), chi2[3], chi2[3] > 999.0f ? 1.0 : 0.01);
    EXPECT_EQ(value.find('.') == std::string::npos, chi2[3] > 999.0f);
    // The lowest of the chi-squares of cycles 1 to 4, each of the values
    // the cycle starts from (the entry values for cycle 1).
    std::size_t lowest = 0;
    for (std::size_t c = 1; c < 4; ++c)
      if (chi2[c] < chi2[lowest]) lowest = c;
    EXPECT_NEAR(e.params(1), lowest == 0 ? swinging_set().params(1) : v0[lowest - 1], 1.0e-5f);
    EXPECT_NEAR(e.wchi2, chi2[lowest], 1.0e-4f * chi2[lowest]);
    EXPECT_GT(e.esd(1), 0.0f);
    EXPECT_TRUE(eos_kfit::ls_final_report);
  }
}

// Damping applies part of each shift; the record keeps the whole shift.
TEST(LeastSquares, DampingAppliesPartOfTheShift) {
  const struct {
    float damping;
    float applied;
  } cases[] = {{1.0f, 1.0f}, {0.25f, 0.25f}, {0.0f, 1.0f}, {2.0f, 1.0f}};
  float full_shift = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damping);
    fit_data d = bm3_data(10);
    eos_type e = start_set();
    ASSERT_TRUE(one_cycle(d, e, c.damping));
    if (full_shift == 0.0f) full_shift = e.shift(1);
    EXPECT_FLOAT_EQ(e.shift(1), full_shift);
    EXPECT_NEAR(e.params(1), 42.0f + c.applied * full_shift, 1.0e-5f);
  }
}

TEST(LeastSquares, CycleLimitStopsASlowFit) {
  fit_data d = bm3_data(10);
  eos_type e = start_set();
  EXPECT_FALSE(fit(d, e, 0.0f, 0.01f));
  EXPECT_EQ(tarn_eos::err_eos_mess,
            "No convergence in Least-squares after maximum of cycles allowed");
  // Thirty cycles of 1 % of a shift each get only part of the way.
  EXPECT_LT(e.params(1), 42.0f);
  EXPECT_GT(e.params(1), 41.0f);
}

// Data of negative pressures drive K0 below 0; the check resets it, and the
// record keeps the reset value and the shift of that cycle.
TEST(LeastSquares, IllegalParametersStopWithTheCheckedValues) {
  fit_data d = bm3_data(10);
  for (int i = 1; i <= d.n(); ++i) d.table(i, 1) = -d.table(i, 1);
  eos_type e = start_set();
  e.iref(1) = 0;
  e.iref(3) = 0;
  EXPECT_FALSE(fit(d, e));
  EXPECT_EQ(tarn_eos::err_eos_mess,
            "Least Squares exited because parameters became illegal:  K0 was < 0. Not allowed! "
            "Reset to 10.0");
  EXPECT_EQ(e.params(2), 10.0f);
  EXPECT_LT(e.shift(2), -152.0f);
  // A fit that stopped carries no statistics.
  EXPECT_EQ(e.esd(2), 0.0f);
  EXPECT_EQ(e.wchi2, 0.0f);
}

// Group 2 holds volumes 1 % too large, handed over divided by the entry
// scale factor 1.005: the refined factor becomes 1.01 and the table ends
// with the volumes divided by it.
TEST(LeastSquares, GroupScaleFactorScalesTheVolumesOfItsGroup) {
  fit_data d = bm3_data(20);
  std::vector<float> v_true(21);
  for (int i = 1; i <= d.n(); ++i) {
    v_true[i] = d.table(i, 3);
    d.groups(i) = i % 2 == 0 ? 2 : 1;
    if (d.groups(i) == 2) {
      d.table(i, 3) = 1.01f * v_true[i] / 1.005f;
      d.table(i, 6) = 0.01f / 1.005f;
    }
  }
  eos_type e = start_set();
  e.iuse(52) = 1;
  e.iref(52) = 1;
  e.params(52) = 1.005f;
  ASSERT_TRUE(fit(d, e, 0.0f, 1.0f, false, true)) << tarn_eos::err_eos_mess;
  EXPECT_NEAR(e.params(52), 1.01f, 1.0e-5f);
  EXPECT_GT(e.esd(52), 0.0f);
  EXPECT_NEAR(e.params(1), v0_true, 1.0e-3);
  for (int i = 1; i <= d.n(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(d.table(i, 3), v_true[i], 2.0e-5f * v_true[i]);
    if (d.groups(i) == 2) {
      EXPECT_NEAR(d.table(i, 6), 0.01f / 1.01f, 1.0e-7f);
    }
  }
}

TEST(LeastSquares, InverseArrayFollowsTheEliminationSteps) {
  const struct {
    const char* what;
    int size;  // of the matrix; its leading n x n block is inverted
    int n;
    std::vector<double> a;  // row by row
    std::vector<double> inverse;  // row by row; empty: all zeros
  } cases[] = {
      {"symmetric positive definite", 3, 3, {4, -2, 0, -2, 4, -2, 0, -2, 4},
       {0.375, 0.25, 0.125, 0.25, 0.5, 0.25, 0.125, 0.25, 0.375}},
      {"negative pivot", 2, 2, {1, 2, 3, 4}, {-2, 1, 1.5, -0.5}},
      {"leading block", 3, 2, {2, 1, 9, 1, 1, 9, 9, 9, 9}, {1, -1, -1, 2}},
      {"zero diagonal element", 2, 2, {0, 1, 1, 0}, {}},
      {"vanishing pivot", 3, 3, {1, 2, 3, 2, 4, 5, 3, 5, 6}, {}},
      {"pivot lost to rounding", 2, 2, {1, 1, 1, 1 + 1e-14}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tarn::dmatrix<double> a(c.size, c.size);
    for (int i = 1; i <= c.size; ++i)
      for (int j = 1; j <= c.size; ++j)
        a(i, j) = c.a[static_cast<std::size_t>((i - 1) * c.size + j - 1)];
    tarn::dmatrix<double> inv(c.size, c.size, 7.0);
    eos_kfit::inverse_array(inv, a, c.n);
    for (int i = 1; i <= c.n; ++i)
      for (int j = 1; j <= c.n; ++j) {
        const double expected =
            c.inverse.empty() ? 0.0 : c.inverse[static_cast<std::size_t>((i - 1) * c.n + j - 1)];
        EXPECT_NEAR(inv(i, j), expected, 1.0e-14) << i << "," << j;
      }
  }
}

TEST(LeastSquares, XtypesOfScaleTakesTheFirstDatumOfEachGroup) {
  struct datum {
    int group, kind, use;
  };
  const std::vector<datum> data = {{2, 1, 0}, {2, 0, 1}, {1, 0, 1}, {0, 2, 1},
                                   {12, 1, 1}, {5, 2, 1}, {1, 1, 1}};
  tarn_eos::eos_data_list_type dat;
  tarn_eos::allocate_eos_data_list(static_cast<int>(data.size()), dat);
  for (int i = 1; i <= dat.n; ++i) {
    dat.eosd(i).igrp(1) = data[static_cast<std::size_t>(i - 1)].group;
    dat.eosd(i).xtype = data[static_cast<std::size_t>(i - 1)].kind;
    dat.eosd(i).iuse = data[static_cast<std::size_t>(i - 1)].use;
  }
  tarn::farray<int, 9> xtypes;
  xtypes.fill(7);
  eos_kfit::xtypes_of_scale(xtypes, dat);
  const tarn::farray<int, 9> expected{{0, 1, -1, -1, 2, -1, -1, -1, -1}};
  EXPECT_EQ(xtypes, expected);

  tarn_eos::eos_data_list_type empty;
  eos_kfit::xtypes_of_scale(xtypes, empty);
  for (int g = 1; g <= 9; ++g) EXPECT_EQ(xtypes(g), -1) << g;
}

}  // namespace
