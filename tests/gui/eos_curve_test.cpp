// EoS curves along the chart axes: values against an independent
// double-precision third-order Birch-Murnaghan evaluation, the axis keys,
// the curve table of a page's active EoS tabs, and a curve that crosses
// points where the library fails.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "eos/eos_init.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_types.hpp"
#include "eos/eos_use.hpp"
#include "console/model_sets.hpp"
#include "fit/vexa_plot.hpp"

namespace {

using namespace vexa_parameters;
namespace vp = vexa_plot;
using tarn_eos::eos_type;

// A P-V set of model imodel (1 Murnaghan, 2 Birch-Murnaghan) with V0, K0
// and K' at 298 K.
eos_type pv_set(int imodel, int iorder, float v0, float k0, float kp) {
  eos_type e;
  tarn_eos::init_eos_type(e);
  e.imodel = imodel;
  e.iorder = iorder;
  e.params(1) = v0;
  e.params(2) = k0;
  e.params(3) = kp;
  e.tref = 298.0f;
  e.pscale_name = "GPa";
  e.vscale_name = "A^3";
  tarn_eos::set_eos_names(e);
  tarn_eos::set_eos_use(e);
  return e;
}

// Birch (1947) third-order equation in double precision, V0 100, K0 100,
// K' 4 (so K'' and the third-order term vanish): pressure and bulk modulus
// at Eulerian strain f.
constexpr double v0 = 100.0, k0 = 100.0, kp0 = 4.0;
double bm_pressure(double f) {
  return 3.0 * k0 * f * std::pow(1.0 + 2.0 * f, 2.5) * (1.0 + 1.5 * (kp0 - 4.0) * f);
}
double bm_modulus(double f) {
  return k0 * std::pow(1.0 + 2.0 * f, 2.5) *
         (1.0 + (3.0 * kp0 - 5.0) * f + 13.5 * (kp0 - 4.0) * f * f);
}
double strain_at(double p) {
  double lo = 0.0, hi = 0.5;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (bm_pressure(mid) < p ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}
double volume_at_strain(double f) { return v0 * std::pow(1.0 + 2.0 * f, -1.5); }
// dK/dP = (dK/df) / (dP/df), central differences in f.
double modulus_slope(double f) {
  const double h = 1e-6;
  return (bm_modulus(f + h) - bm_modulus(f - h)) / (bm_pressure(f + h) - bm_pressure(f - h));
}

struct curve {
  std::vector<float> x, y;
};

curve evaluate(const eos_type& e, const std::string& xname, const std::string& yname, float xmin,
               float xmax, int n) {
  curve c{std::vector<float>(n), std::vector<float>(n)};
  vp::calc_eos_curve(e, e.tref, xname, yname, xmin, xmax, n, c.x, c.y);
  return c;
}

TEST(EosCurve, BirchMurnaghanValuesAgainstAnIndependentEvaluation) {
  const eos_type bm = pv_set(2, 3, 100.0f, 100.0f, 4.0f);
  const double f5 = strain_at(5.0);
  struct Case {
    const char* x;
    const char* y;
    float xmin, xmax;
    double expected;  // at the middle of three points
    double tolerance;
  };
  const std::vector<Case> cases = {
      {"Pressure", "Volume", 0.0f, 10.0f, volume_at_strain(f5), 2e-4},         // 95.539
      {"Pressure", "K", 0.0f, 10.0f, bm_modulus(f5), 2e-3},                    // 119.57
      {"Pressure", "Kp", 0.0f, 10.0f, modulus_slope(f5), 2e-4},                // 3.844
      {"Pressure", "Volume/Vo", 0.0f, 10.0f, volume_at_strain(f5) / v0, 2e-6},  // 0.95539
      {"Strain", "Pressure", 0.0f, 0.02f, bm_pressure(0.01), 1e-4},            // 3.1523
      {"Volume", "Pressure", 90.0f, 100.0f, bm_pressure(0.5 * (std::pow(100.0 / 95.0, 2.0 / 3.0) - 1.0)), 1e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " / " + c.y);
    const curve r = evaluate(bm, c.x, c.y, c.xmin, c.xmax, 3);
    EXPECT_EQ(r.x[0], c.xmin);
    EXPECT_EQ(r.x[2], c.xmax);
    EXPECT_NEAR(r.y[1], c.expected, c.tolerance);
  }
  // The printed values of the chart's read-out.
  EXPECT_NEAR(volume_at_strain(f5), 95.539, 5e-4);
  EXPECT_NEAR(bm_modulus(f5), 119.57, 5e-3);
  EXPECT_NEAR(modulus_slope(f5), 3.8374, 5e-5);
  EXPECT_NEAR(bm_pressure(0.01), 3.1523, 5e-5);
}

TEST(EosCurve, IdentitiesAndPairsWithoutACurve) {
  const eos_type bm = pv_set(2, 3, 100.0f, 100.0f, 4.0f);
  // With K' = 4 the normalised pressure is K0 everywhere, the point at zero
  // pressure (the set's own F) included.
  const curve norm = evaluate(bm, "Pressure", "Norm. Press.", 0.0f, 10.0f, 100);
  for (int i = 0; i < 100; ++i) EXPECT_NEAR(norm.y[i], 100.0f, 0.05f) << "point " << i + 1;
  const curve same = evaluate(bm, "Pressure", "Pressure", 0.0f, 10.0f, 100);
  EXPECT_EQ(same.x, same.y);
  EXPECT_NEAR(same.x[1], 10.0f / 99.0f, 1e-6f);
  for (const auto& [x, y] : std::vector<std::pair<const char*, const char*>>{
           {"Temperature", "Norm. Press."}, {"Pressure", "Cp"}, {"Pressure", "Cv"},
           {"Num. Data", "P(obs-calc)"}, {"Pressure", "P(obs-calc)"}, {"a", "Volume"},
           {"Volume", "a"}, {"a/ao", "Volume"}}) {
    SCOPED_TRACE(std::string(x) + " / " + y);
    const curve r = evaluate(bm, x, y, 0.0f, 10.0f, 20);
    EXPECT_EQ(r.y, std::vector<float>(20, 0.0f));
    EXPECT_EQ(r.x[19], 10.0f);
  }
  // Y "Volume" on X "Volume/Vo" is V0 times x.
  const curve ratio = evaluate(bm, "Volume/Vo", "Volume", 0.9f, 1.0f, 3);
  EXPECT_FLOAT_EQ(ratio.y[2], 100.0f);
  // Fewer than two points: nothing but zeros.
  const curve one = evaluate(bm, "Pressure", "Pressure", 1.0f, 2.0f, 1);
  EXPECT_EQ(one.x[0], 0.0f);
}

// Cp and Cv along temperature leave out the points where the console
// prints "none" for them: a Berman expansion alpha0 + alpha1 (T - Tref)
// with alpha0 -3e-5 and alpha1 1e-7 K^-2 is negative below Tref + 300 K,
// where a heat capacity from it would be negative; above, the curve is
// drawn, positive.
TEST(EosCurve, HeatCapacitiesLeaveOutPointsOfANegativeExpansion) {
  eos_type e = korvan_test::model_set("negative expansion below 598 K", 2, 1);
  e.params(10) = -3.0e-5f;
  e.params(11) = 1.0e-7f;
  e.params(18) = 1.5f;
  tarn_eos::set_eos_use(e);
  ASSERT_EQ(e.tref, 298.0f);
  for (const char* y : {"Cp", "Cv"}) {
    SCOPED_TRACE(y);
    const curve c = evaluate(e, "Temperature", y, 300.0f, 900.0f, 61);  // every 10 K
    for (int i = 0; i < 61; ++i) {
      SCOPED_TRACE(c.x[i]);
      if (c.x[i] < 590.0f) {
        EXPECT_TRUE(std::isnan(c.y[i])) << c.y[i];
      } else if (c.x[i] > 610.0f) {
        EXPECT_GT(c.y[i], 0.0f);
      }
    }
  }
}

TEST(EosCurve, AxisKeys) {
  const std::vector<std::pair<const char*, const char*>> keys = {
      {"Pressure", "PRE"}, {"  Temperature", "TEM"}, {"volume/vo", "V/V"},
      {"VOLUME/VO   ", "V/V"}, {"Volume/Vo x", "VOL"}, {"a", "A"}, {"a/ao", "A/A"},
      {"Kp", "KP"}, {"Mpp", "MPP"}, {"P(obs-calc)", "P(O"}, {"Num. Data", "NUM"}, {"", ""}};
  for (const auto& [text, key] : keys) EXPECT_EQ(vp::axis_key(text), key) << '"' << text << '"';
}

// The curve table of the Volume page with EoS 1 and 3 active.
TEST(EosCurve, CurveTableOfTheActiveTabs) {
  tarn_eos::allocate_eos_list(15, edat);
  edat.eos(1) = pv_set(2, 3, 100.0f, 100.0f, 4.0f);
  edat.eos(2) = pv_set(2, 3, 100.0f, 150.0f, 4.0f);
  edat.eos(3) = pv_set(2, 3, 110.0f, 120.0f, 5.0f);
  i_plot = 1;
  iactive_eosv = {{1, 0, 1}};
  c_axis_x = "Pressure";
  c_axis_y = "Volume";
  vp::calc_eos_ctab(10.0f, 0.0f);
  const auto xe_down = xe, ye_down = ye;
  vp::calc_eos_ctab(0.0f, 10.0f);
  EXPECT_EQ(xe, xe_down);
  EXPECT_EQ(ye, ye_down);
  EXPECT_EQ(npe, (farray<int, 3>{{100, 0, 100}}));
  for (int i = 1; i <= 100; ++i) {
    EXPECT_EQ(xe(i, 2), 0.0f);
    EXPECT_EQ(ye(i, 2), 0.0f);
  }
  EXPECT_EQ(xe(1, 1), 0.0f);
  EXPECT_FLOAT_EQ(xe(100, 3), 10.0f);
  EXPECT_FLOAT_EQ(ye(1, 3), 110.0f);
  EXPECT_LT(ye(100, 1), ye(1, 1));
  iactive_eosv.fill(0);
  i_plot = 0;
}

// Volumes of zero and below have no strain: those points fail, and every
// point after them still gets its own pressure.
TEST(EosCurve, AFailingPointDoesNotFlattenTheRest) {
  const eos_type bm = pv_set(2, 3, 100.0f, 100.0f, 4.0f);
  auto fresh_p = [&](float v) {
    tarn_eos::init_err_eos();
    return tarn_eos::get_pressure(v, 298.0f, bm);
  };
  // The fault the curve guards against: entered with the error flag set,
  // the library gives up at once.
  tarn_eos::init_err_eos();
  (void)tarn_eos::get_pressure(-10.0f, 298.0f, bm);
  ASSERT_TRUE(tarn_eos::err_eos);
  const float flagged = tarn_eos::get_pressure(95.0f, 298.0f, bm);
  ASSERT_NE(flagged, fresh_p(95.0f));

  const curve r = evaluate(bm, "Volume", "Pressure", -20.0f, 100.0f, 121);
  ASSERT_EQ(r.x[115], 95.0f);
  for (int i = 21; i < 121; ++i) EXPECT_EQ(r.y[i], fresh_p(r.x[i])) << "V " << r.x[i];
  EXPECT_GT(r.y[115], 5.0f);
  EXPECT_EQ(r.y[120], 0.0f);  // V0
  // The points that failed have no value: the chart cuts the curve there
  // instead of drawing it down to what the failing call returned.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(std::isnan(r.y[i])) << "V " << r.x[i] << " " << r.y[i];
}

// F against f on both sides of the reference: for a third-order
// Birch-Murnaghan set F = K0 (1 + 3/2 (K' - 4) f) (Birch 1947), also at the
// negative strains of negative pressures; at f = 0 (P = 0) the set's own F,
// K0.
TEST(EosCurve, NormalisedPressureAgainstStrainOnBothSides) {
  const eos_type bm = pv_set(2, 3, 100.0f, 160.0f, 5.0f);
  const curve r = evaluate(bm, "Strain", "Norm. Press.", -0.01f, 0.01f, 101);
  int negative = 0;
  for (int i = 0; i < 101; ++i) {
    SCOPED_TRACE(r.x[i]);
    if (r.x[i] < -1e-4f) ++negative;
    if (std::fabs(r.x[i]) < 1e-4f && std::isnan(r.y[i])) continue;  // F undefined at f = 0
    ASSERT_TRUE(std::isfinite(r.y[i]));
    EXPECT_NEAR(r.y[i], 160.0 * (1.0 + 1.5 * (5.0 - 4.0) * r.x[i]), 0.2);
  }
  EXPECT_EQ(negative, 50);
}

// A tab with neither a P-V nor a thermal model has no curve, though active.
TEST(EosCurve, AnActiveTabWithoutAModelHasNoCurve) {
  tarn_eos::allocate_eos_list(15, edat);
  edat.eos(1) = pv_set(2, 3, 100.0f, 100.0f, 4.0f);
  edat.eos(2) = pv_set(0, 3, 1.0f, 0.0f, 0.0f);
  i_plot = 1;
  iactive_eosv = {{1, 1, 0}};
  for (const char* y : {"Volume", "Volume/Vo"}) {
    SCOPED_TRACE(y);
    c_axis_x = "Pressure";
    c_axis_y = y;
    vp::calc_eos_ctab(0.0f, 10.0f);
    EXPECT_EQ(npe, (farray<int, 3>{{100, 0, 0}}));
  }
  iactive_eosv.fill(0);
  i_plot = 0;
}

}  // namespace
