// The least-squares steps shared by the two engines: the set-up, the
// covariance matrix from the inverse, the largest misfit, the pressure change
// for one esd, the recalculated variance, and the choice of the esd's text
// form in the line of a refined parameter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "eos/eos.hpp"
#include "eos/eos_ls_steps.hpp"
#include "eos_sets.hpp"

using namespace tarn_eos;

namespace {

TEST(EosLsSteps, SetUpTakesMurnaghanAndTheParametersFlaggedOne) {
  // K0 is replaced only when below the smallest normal float; a set with a
  // model is left alone.
  const struct {
    int imodel;
    float k0;
    int imodel_after;
    float k0_after;
  } cases[] = {{0, 0.0f, 1, 20.0f}, {0, 1.0e-39f, 1, 20.0f}, {0, 55.0f, 1, 55.0f},
               {2, 0.0f, 2, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.imodel << " " << c.k0);
    eos_type e = eos_sets::make_set(2, 3, 1);
    e.imodel = c.imodel;
    e.params(2) = c.k0;
    const auto iuse = e.iuse;
    ls_no_model_as_murnaghan(e);
    EXPECT_EQ(e.imodel, c.imodel_after);
    EXPECT_EQ(e.params(2), c.k0_after);
    for (int j = 1; j <= n_eospar; ++j)
      EXPECT_EQ(e.iuse(j), c.imodel == 0 && j >= 2 && j <= 5 ? 0 : iuse(j)) << j;
  }

  // Only a flag of exactly 1 refines; the values are widened exactly.
  eos_type e = eos_sets::make_set(2, 3, 1);
  e.iref.fill(0);
  e.iref(10) = 1;
  e.iref(1) = 1;
  e.iref(3) = 2;
  tarn::farray<int, n_eospar> refined{};
  tarn::farray<double, n_eospar> values{};
  ASSERT_EQ(ls_collect_refined(e, tarn::aview<int>(refined), tarn::aview<double>(values)), 2);
  EXPECT_EQ(refined(1), 1);
  EXPECT_EQ(refined(2), 10);
  EXPECT_EQ(values(1), static_cast<double>(e.params(1)));
  EXPECT_EQ(values(2), static_cast<double>(e.params(10)));
}

TEST(EosLsSteps, CovarianceGoesToTheRefinedParameters) {
  // Parameters 2 and 10 refined: C scaled by f lands at their rows and
  // columns, element for element (C need not be exactly symmetric), rounded
  // to single precision; every other element and esd is 0, stale values
  // included.
  eos_type e = eos_sets::make_set(2, 3);
  e.vcv(1, 1) = 7.0f;
  e.esd(1) = 7.0f;
  tarn::fmatrix<double, n_eospar, n_eospar> c{};
  c(1, 1) = 4.0;
  c(1, 2) = 0.1;
  c(2, 1) = 0.2;
  c(2, 2) = 1.0 / 3.0;
  const tarn::farray<int, n_eospar> refined = [] {
    tarn::farray<int, n_eospar> r{};
    r(1) = 2;
    r(2) = 10;
    return r;
  }();
  ls_set_vcv(e, tarn::mview<const double>(c), tarn::aview<const int>(refined), 2, 2.5);
  EXPECT_EQ(e.vcv(2, 2), 10.0f);
  EXPECT_EQ(e.vcv(2, 10), 0.25f);
  EXPECT_EQ(e.vcv(10, 2), 0.5f);
  EXPECT_EQ(e.vcv(10, 10), static_cast<float>(2.5 / 3.0));
  EXPECT_EQ(e.esd(2), std::sqrt(10.0f));
  EXPECT_EQ(e.esd(10), std::sqrt(static_cast<float>(2.5 / 3.0)));
  float others = 0.0f;
  for (int j = 1; j <= n_eospar; ++j) {
    for (int i = 1; i <= n_eospar; ++i)
      if ((i != 2 && i != 10) || (j != 2 && j != 10)) others += std::fabs(e.vcv(i, j));
    if (j != 2 && j != 10) others += std::fabs(e.esd(j));
  }
  EXPECT_EQ(others, 0.0f);
}

TEST(EosLsSteps, LargestMisfitKeepsSignAndFirstOfEquals) {
  // Every row at V0, where the set's pressure is 0: the misfits are the
  // observed pressures, and -0.5 comes before +0.5.
  const eos_type e = eos_sets::make_set(1, 3);
  ASSERT_EQ(get_pressure_x(e.params(1), 298.0f, e, 0, 0.0f), 0.0f);
  const float observed[] = {0.25f, -0.5f, 0.5f, 0.125f};
  const int n = 4;
  tarn::dmatrix<float> table(n, 6);
  tarn::darray<int> kinds(n);
  tarn::darray<float> pcalc(n);
  for (int i = 1; i <= n; ++i) {
    table(i, 1) = observed[i - 1];
    table(i, 2) = 298.0f;
    table(i, 3) = e.params(1);
    kinds(i) = 0;
    pcalc(i) = 0.0f;
  }
  EXPECT_EQ(ls_largest_misfit(table, kinds, n, e, pcalc), -0.5f);
  EXPECT_EQ(ls_largest_misfit(table, kinds, 1, e, pcalc), 0.25f);
  EXPECT_EQ(ls_largest_misfit(table, kinds, 0, e, pcalc), 0.0f);
}

TEST(EosLsSteps, SigmaChangeTooSmallIsTakenForThreeEsds) {
  // V0 = 1: an esd of V below half a unit in the last place gives no change
  // of V, three of them give one unit.
  eos_type e = eos_sets::make_set(1, 3);
  e.params(1) = 1.0f;
  const float x = 1.0f;
  const float pc = get_pressure_x(x, 298.0f, e, 0, 0.0f);
  const float next = std::nextafter(x, 2.0f);
  const float sx = 0.4f * (next - x);
  const float one_ulp = (get_pressure_x(next, 298.0f, e, 0, 0.0f) - pc) / 3.0f;
  ASSERT_LT(one_ulp, 0.0f);
  EXPECT_EQ(ls_sigma_change(x, 298.0f, sx, 0.0f, 0, e, 0.0f, pc, true), one_ulp);
  // A set without a thermal model: no change for an esd of T, even after
  // the second try.
  EXPECT_EQ(ls_sigma_change(x, 298.0f, sx, 5.0f, 0, e, 0.0f, pc, false), 0.0f);
}

TEST(EosLsSteps, RecalculatedVarianceAddsTheChosenSources) {
  // A set without a thermal model: an esd of T changes no pressure.
  eos_type e = eos_sets::make_set(2, 3);
  const float x = 38.0f;
  const float sp = 0.1f;
  const float sx = 0.02f;
  const float pc = get_pressure_x(x, 298.0f, e, 0, 0.0f);
  const float dpx = ls_sigma_change(x, 298.0f, sx, 10.0f, 0, e, pc, pc, true);
  ASSERT_GT(std::fabs(dpx), 0.01f);
  const struct {
    int iwt1, iwt2, iwt3;
    float expected;
  } cases[] = {
      {1, 0, 0, sp * sp}, {0, 1, 0, 0.0f}, {0, 0, 1, dpx * dpx}, {1, 1, 1, sp * sp + dpx * dpx},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.iwt1 << c.iwt2 << c.iwt3);
    e.iwt(1) = c.iwt1;
    e.iwt(2) = c.iwt2;
    e.iwt(3) = c.iwt3;
    EXPECT_EQ(ls_recalculated_variance(x, 298.0f, sp, 10.0f, sx, 0, e, pc, pc), c.expected);
  }
}

std::string marked(float, int) { return std::string(12, '#'); }

TEST(EosLsSteps, RefinedLineTakesTheEsdTextOnlyForLargeNumbers) {
  eos_type e = eos_sets::make_set(2, 3);
  e.iref(1) = 1;
  e.shift(1) = 0.5f;
  e.esd(1) = 0.25f;
  const std::string fixed = ls_refined_line(e, 1, marked);
  EXPECT_EQ(fixed.find('#'), std::string::npos) << fixed;
  e.params(1) = 12345.0f;
  const std::string large = ls_refined_line(e, 1, marked);
  // The esd's field holds the first 10 characters of its text; value and
  // shift are rformat's.
  EXPECT_EQ(large.substr(50, 10), "##########") << large;
  EXPECT_EQ(std::count(large.begin(), large.end(), '#'), 10) << large;
}

}  // namespace
