#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "eos/eos.hpp"
#include "eos_reference.hpp"
#include "eos_sets.hpp"
#include "support/reference_fits.hpp"

using namespace tarn_eos;
using eos_sets::make_set;

namespace {

constexpr const char* warn_params = "Error calculating some derivatives in Least squares";
constexpr const char* warn_scales = "Error calculating some derivatives of scales in Least squares";

std::string label(const eos_sets::pv_model& m, int itherm, bool linear) {
  return std::string(m.name) + (linear ? " linear" : "") + " thermal " + std::to_string(itherm);
}

// The models with closed-form derivatives at every order they allow.
std::vector<eos_sets::pv_model> closed_form_models() {
  std::vector<eos_sets::pv_model> models;
  for (const auto& m : eos_sets::all_pv_models())
    if (m.imodel <= 5) models.push_back(m);
  return models;
}

// K' is fixed by the order-2 Vinet and Tait equations but still enters their
// pressure: its closed-form derivative is 0, the numerical one is not.
bool kp_fixed_by_order(const eos_type& e) {
  return e.iorder == 2 && (e.imodel == 3 || e.imodel == 5);
}

// The reference pressure in double precision as a function of V0, K0, K'
// and K'' (q(1..4), in the set's own units) at volume v and temperature t;
// V0 at T of the expansion models 1-3 is proportional to V0.
double reference_p(const eos_type& e, double v, double t, const double q[5]) {
  const double lin = e.linear ? 3.0 : 1.0;
  const double v0t = e.itherm >= 1 ? q[1] * eos_reference::reference_v0t(e, t) / e.params(1) : q[1];
  double x = v / v0t;
  if (e.linear) x = x * x * x;
  return eos_reference::reference_pressure(e.imodel, e.iorder, x, q[2] / lin, q[3] / lin,
                                           q[4] / lin, e.params(5), e.linear ? v0t * v0t * v0t : v0t);
}

// d reference_p / d q(j) by a five-point difference with a small step.
double reference_derivative(const eos_type& e, double v, double t, int j) {
  double q[5] = {0.0, e.params(1), e.params(2), e.params(3), e.params(4)};
  const double q0 = q[j];
  auto f = [&](double s) {
    q[j] = s;
    return reference_p(e, v, t, q);
  };
  return eos_reference::five_point(f, q0, 1.0e-4 * std::fmax(std::fabs(q0), 0.01));
}

// The five-point derivative of P at one step h, computed in the test from
// trial sets, for the behaviour of a single pass.
float one_pass(const eos_type& e, int j, float v, float t, float h) {
  float p[5];
  for (int k = -2; k <= 2; ++k) {
    eos_type trial = e;
    trial.params(j) += static_cast<float>(k) * h;
    p[k + 2] = get_pressure(v, t, trial);
  }
  return (8.0f * (p[3] - p[1]) + p[0] - p[4]) / (12.0f * h);
}

}  // namespace

TEST(EosDerivatives, ClosedFormsAgreeWithTheNumericalDerivatives) {
  // Entries 1-4 of the closed forms against the five-point derivatives of
  // the library's own pressure, for volume and linear sets without and with
  // each expansion model (there dP/dV0 carries the factor V0T / V0), below,
  // near and above V0, at Tref and at 700 K.  Left to other tests: K' of
  // the order-2 Vinet and Tait sets, dP/dK' with the Kroll expansion (its
  // V0T depends on K') and dP/dV0 with the Salje expansion (its V0T is not
  // proportional to V0); dP/dK'' of the Tait set, which the 0.01 step of the
  // numerical derivative does not resolve, is checked against the reference
  // equations below.
  for (const auto& m : closed_form_models()) {
    for (bool linear : {false, true}) {
      for (int itherm = 0; itherm <= 5; ++itherm) {
        const eos_type e = make_set(m.imodel, m.iorder, itherm, linear);
        for (float ratio : {0.85f, 0.95f, 1.03f}) {
          for (float t : {e.tref, 700.0f}) {
            SCOPED_TRACE(label(m, itherm, linear) + " V/V0 " + std::to_string(ratio) + " T " +
                         std::to_string(t));
            const float v = ratio * e.params(1);
            init_err_eos();
            const deriv_vector closed = deriv_partial_p_analytic(v, t, e);
            const deriv_vector num = deriv_partial_p_numeric(v, t, e, 0, "ALL");
            EXPECT_FALSE(err_eos) << err_eos_mess;
            for (int j = 1; j <= 4; ++j) {
              SCOPED_TRACE(j);
              if (j == 3 && kp_fixed_by_order(e)) {
                EXPECT_EQ(closed(j), 0.0f);
                continue;
              }
              if ((j == 3 && itherm == 4) || (j == 1 && itherm == 5)) continue;
              if (j == 4 && m.imodel == 5) continue;
              // The single-precision Tait pressure is rough at the 1e-6 level,
              // which its stencil derivatives resolve to a few 1e-3 only.
              const double rel = m.imodel == 5 ? 5.0e-3 : 1.0e-3;
              EXPECT_NEAR(closed(j), num(j), rel * std::fabs(num(j)) + 1.0e-4);
            }
            for (int j = 5; j <= n_eospar; ++j) EXPECT_EQ(closed(j), 0.0f);
          }
        }
      }
    }
  }
}

TEST(EosDerivatives, ClosedFormsAgreeWithTheReferenceEquations) {
  // dP/dV0, dP/dK0, dP/dK', dP/dK'' against double-precision differences of
  // the published equations: volume and linear sets at Tref, volume sets
  // with the expansion models 1-3 at 700 K.  Every set also with a K'' far
  // from the one its order implies, and with K'' = 0: where the order implies K'' the
  // pressure does not take the stored value (Tait takes -K'/K0, so that
  // dP/dK0 and dP/dK' of the third-order Tait equation include the change
  // of K''); at fourth order it is free and held while K0 and K' change.
  for (const auto& m : closed_form_models()) {
    for (bool linear : {false, true}) {
      for (int itherm : {0, 1, 2, 3}) {
        if (linear && itherm > 0) continue;
        for (int moved : {0, 1, 2}) {
          eos_type e = make_set(m.imodel, m.iorder, itherm, linear);
          if (moved == 1) e.params(4) = -0.1f * (linear ? 3.0f : 1.0f);
          if (moved == 2) e.params(4) = 0.0f;
          const float t = itherm == 0 ? e.tref : 700.0f;
          for (float ratio : {0.8f, 0.92f, 1.03f}) {
            SCOPED_TRACE(label(m, itherm, linear) + (moved == 1 ? " K'' -0.1" : "") +
                         (moved == 2 ? " K'' 0" : "") + " V/V0 " +
                         std::to_string(ratio));
            const float v = ratio * e.params(1);
            init_err_eos();
            const deriv_vector closed = deriv_partial_p_analytic(v, t, e);
            EXPECT_FALSE(err_eos) << err_eos_mess;
            for (int j = 1; j <= 4; ++j) {
              if (j == 3 && kp_fixed_by_order(e)) continue;
              SCOPED_TRACE(j);
              const double want = reference_derivative(e, v, t, j);
              EXPECT_NEAR(closed(j), want, 5.0e-4 * std::fabs(want) + 2.0e-4);
            }
          }
        }
      }
    }
  }
}

TEST(EosDerivatives, NaturalStrainK0DerivativeTakesKppOnlyAtFourthOrder) {
  // P = 3 K0 J f (1 + m f + G f^2) of Poirier & Tarantola (1998), with
  // G = 1.5 (K' - 1 + K0 K'' + (K' - 2)^2) only at fourth order; so
  // dP/dK0 = 3 J (f + m f^2 + (G + 1.5 K0 K'') f^3) at fourth order and
  // 3 J (f + m f^2) below it, whatever the stored K''.
  for (int order : {2, 3, 4}) {
    for (bool linear : {false, true}) {
      for (float kpp : {-0.08f, 0.05f}) {
        SCOPED_TRACE(testing::Message() << "order " << order << (linear ? " linear" : "")
                                        << " K'' " << kpp);
        eos_type e = make_set(4, order, 0, linear);
        const double lin = linear ? 3.0 : 1.0;
        e.params(4) = static_cast<float>(kpp * lin);
        const float ratio = 0.8f;
        init_err_eos();
        const deriv_vector closed = deriv_partial_p_analytic(ratio * e.params(1), e.tref, e);

        const double x = linear ? std::pow(static_cast<double>(ratio), 3) : ratio;
        const double k0 = e.params(2) / lin;
        const double kp = e.params(3) / lin;
        const double kppv = e.params(4) / lin;
        const double f = -std::log(x) / 3.0;
        const double jr = 1.0 / x;
        const double mm = order >= 3 ? 1.5 * (kp - 2.0) : 0.0;
        const double g = order == 4 ? 1.5 * (kp - 1.0 + k0 * kppv + (kp - 2.0) * (kp - 2.0)) : 0.0;
        const double kterm = order == 4 ? g + 1.5 * k0 * kppv : 0.0;
        const double want = 3.0 * jr * (f + mm * f * f + kterm * f * f * f) / lin;
        EXPECT_NEAR(closed(2), want, 1.0e-5 * std::fabs(want));
        // The K0 K'' term the pressure lacks below fourth order is not small.
        EXPECT_GT(std::fabs(4.5 * jr * k0 * kppv * f * f * f / lin), 1.0e-2 * std::fabs(want));
      }
    }
  }
}

TEST(EosDerivatives, ExpansionModelsChainV0AtTemperature) {
  // dP/dV0 = dP/dV0T V0T / V0 for every expansion model, the closed forms
  // taking K0, K' and K'' at T without a chain factor.  That is exact where
  // V0T is proportional to V0 (Berman, Fei, HP, Kroll); the numerical
  // derivatives also follow what the closed forms leave out: the Kroll V0T
  // depends on K', and the Salje V0T = (V0^(1/3) + c)^3 has
  // dV0T/dV0 = (V0T / V0)^(2/3).
  const float t = 700.0f;
  for (int imodel : {1, 2, 3}) {
    for (float ratio : {0.85f, 1.03f}) {
      SCOPED_TRACE(testing::Message() << "model " << imodel << " V/V0 " << ratio);
      for (int itherm = 1; itherm <= 5; ++itherm) {
        SCOPED_TRACE(itherm);
        const eos_type e = make_set(imodel, 3, itherm);
        const float v = ratio * e.params(1);
        init_err_eos();
        const float v0t = get_v0_t(t, e);
        const deriv_vector closed = deriv_partial_p_analytic(v, t, e);
        // The same equation with V0 = V0T and no expansion.
        eos_type at_t = make_set(imodel, 3);
        at_t.params(1) = v0t;
        const deriv_vector plain = deriv_partial_p_analytic(v, t, at_t);
        EXPECT_NEAR(closed(1), plain(1) * v0t / e.params(1), 2.0e-6f * std::fabs(closed(1)));
        for (int j = 2; j <= 4; ++j) EXPECT_NEAR(closed(j), plain(j), 2.0e-6f * std::fabs(plain(j)) + 1.0e-7f);

        const deriv_vector num = deriv_partial_p_numeric(v, t, e, 0, "ALL");
        if (itherm == 4) {
          // dV0T/dK' of the Kroll expansion from the reference equation.
          auto v0t_of_kp = [&](double kp) {
            eos_type trial = e;
            trial.params(3) = static_cast<float>(kp);
            return eos_reference::reference_v0t(trial, t);
          };
          const double chain = plain(1) * eos_reference::five_point(v0t_of_kp, e.params(3), 0.05);
          const double tol = 2.0e-3 * std::fabs(chain) + 2.0e-4;
          EXPECT_NEAR(num(3) - closed(3), chain, tol);
          EXPECT_GT(std::fabs(chain), 20.0 * tol);
        } else if (itherm == 5) {
          const double factor = std::cbrt(e.params(1) / static_cast<double>(v0t));
          EXPECT_NEAR(num(1), closed(1) * factor, 2.0e-4 * std::fabs(closed(1)));
          EXPECT_GT(std::fabs(num(1) - closed(1)), 1.0e-3 * std::fabs(closed(1)));
        } else {
          EXPECT_NEAR(num(1), closed(1), 2.0e-4 * std::fabs(closed(1)));
        }
      }
    }
  }
}

TEST(EosDerivatives, ClosedFormsReplaceNumericalOnesOnlyForPlainVolumeSets) {
  // deriv_partial_p: entries 1-4 from the closed forms for a volume datum of
  // a set of models 1-5 without thermal pressure and transition, whose
  // moduli and V0 at T follow K0, K' and V0 as the closed forms assume;
  // every other entry, and every entry of the other sets and data,
  // numerical.
  eos_type transition = make_set(2, 3);
  transition.itran = 1;
  init_eos_transition(transition);
  eos_type anderson = make_set(2, 3, 1);
  anderson.icross = 2;
  init_eos_cross(anderson);
  anderson.params(8) = 4.0f;
  anderson.params(9) = 1.0f;
  eos_type linear_dkdt = make_set(2, 3, 1);
  linear_dkdt.icross = 1;
  init_eos_cross(linear_dkdt);
  linear_dkdt.params(8) = -0.02f;
  const struct {
    const char* name;
    eos_type e;
    int xtype;
    bool closed;
  } cases[] = {
      {"BM3", make_set(2, 3), 0, true},
      {"Murnaghan linear Fei", make_set(1, 3, 2, true), 0, true},
      {"Tait4 Berman", make_set(5, 4, 1), 0, true},
      {"Kumar", make_set(7, 3), 0, false},
      {"APL3", make_set(6, 3), 0, false},
      {"BM3 HP thermal pressure", make_set(2, 3, 6), 0, false},
      {"BM3 MGD thermal pressure", make_set(2, 3, 7), 0, false},
      {"BM3 with transition", transition, 0, false},
      {"BM3 Kroll", make_set(2, 3, 4), 0, false},
      {"Vinet3 Salje", make_set(3, 3, 5), 0, false},
      {"BM3 Berman with Anderson-Grueneisen cross term", anderson, 0, false},
      {"BM3 Berman with linear dK/dT", linear_dkdt, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const float t = 500.0f;
    const float v = 0.9f * c.e.params(1);
    init_err_eos();
    const deriv_vector closed = deriv_partial_p_analytic(v, t, c.e);
    const deriv_vector num = deriv_partial_p_numeric(v, t, c.e, c.xtype, "ALL");
    const deriv_vector td = deriv_partial_p(v, t, c.e, c.xtype, "ALL");
    EXPECT_FALSE(err_eos) << err_eos_mess;
    bool differ = false;
    for (int j = 1; j <= 4; ++j) {
      EXPECT_EQ(td(j), c.closed ? closed(j) : num(j)) << j;
      differ = differ || closed(j) != num(j);
    }
    EXPECT_TRUE(differ);  // the two sources can be told apart
    for (int j = 5; j <= n_eospar; ++j) EXPECT_EQ(td(j), num(j)) << j;
  }

  // A modulus datum of a plain set: numerical throughout.
  const eos_type bm3 = make_set(2, 3);
  const float k = get_property_x(5.0f, bm3.tref, bm3, 1);
  const deriv_vector num = deriv_partial_p_numeric(k, bm3.tref, bm3, 1, "all");
  const deriv_vector td = deriv_partial_p(k, bm3.tref, bm3, 1, "all");
  for (int j = 1; j <= n_eospar; ++j) EXPECT_EQ(td(j), num(j)) << j;

  // Without a mode only the refined parameters, closed forms included.
  eos_type refined = make_set(2, 4);
  refined.iref(2) = 1;
  refined.iref(3) = 1;
  const float v = 0.9f * refined.params(1);
  const deriv_vector closed = deriv_partial_p_analytic(v, refined.tref, refined);
  const deriv_vector some = deriv_partial_p(v, refined.tref, refined);
  EXPECT_EQ(some(1), 0.0f);
  EXPECT_EQ(some(2), closed(2));
  EXPECT_EQ(some(3), closed(3));
  EXPECT_EQ(some(4), 0.0f);
}

TEST(EosDerivatives, ModeTextSelectsTheParameters) {
  // Only the refined parameters (here K0) unless the upper-cased,
  // left-adjusted 10-character mode text contains ALL.
  eos_type e = make_set(2, 3, 1);
  e.iref(2) = 1;
  const struct {
    const char* mode;
    bool all;
  } cases[] = {{"ref", false}, {"", false},         {"all", true},          {"ALL", true},
               {"  All", true}, {"fit all", true}, {"        all", false}, {"REFINED", false}};
  const float v = 0.9f * e.params(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("mode '") + c.mode + "'");
    init_err_eos();
    const deriv_vector td = deriv_partial_p_numeric(v, 600.0f, e, 0, c.mode);
    EXPECT_FALSE(err_eos || warn_eos);
    EXPECT_NE(td(2), 0.0f);
    // V0, K' and the expansion coefficients act on P; the shear modulus does not.
    for (int j : {1, 3, 10, 11}) EXPECT_EQ(td(j) != 0.0f, c.all) << j;
    EXPECT_EQ(td(30), 0.0f);
  }
}

TEST(EosDerivatives, DataTypeOutsideTheRangeGivesAnError) {
  eos_type e = make_set(2, 3);
  e.iref(2) = 1;
  for (int xtype : {3, -1}) {
    SCOPED_TRACE(xtype);
    init_err_eos();
    set_warn_eos("earlier warning");
    const deriv_vector td = deriv_partial_p_numeric(36.0f, e.tref, e, xtype, "ALL");
    EXPECT_TRUE(err_eos);
    EXPECT_EQ(err_eos_mess, "No type set for deriv_partial_p");
    EXPECT_FALSE(warn_eos);  // cleared on entry
    EXPECT_EQ(td, deriv_vector{});
    init_err_eos();
    EXPECT_EQ(deriv_partial_p(36.0f, e.tref, e, xtype, "ALL"), deriv_vector{});
    EXPECT_EQ(err_eos_mess, "No type set for deriv_partial_p");
  }
  // A clean call clears an earlier warning.
  set_warn_eos("earlier warning");
  (void)deriv_partial_p_numeric(36.0f, e.tref, e);
  EXPECT_FALSE(warn_eos || err_eos);
}

TEST(EosDerivatives, StepOfAParameterAtZeroIsOneHundredthOverItsFactor) {
  // A Landau transition at Ttr = 0 K (parameter 21) and a datum at a
  // temperature tau just above it: P depends on Ttr only when a trial Ttr
  // exceeds tau.  The first pass reaches Ttr = 2 h, so its derivative is 0
  // (and the derivative ends there) for tau > 2 h and not 0 for tau < 2 h:
  // h = 0.01 for the output factor 1 and 1e-7 for 1e5.  A second pass
  // (step 2 h) would have reached tau in every case.
  eos_type base = make_set(2, 3);
  base.itran = 2;
  init_eos_transition(base);
  base.params(21) = 0.0f;
  base.params(24) = 0.01f;  // spontaneous strain of the low-temperature phase
  base.iref(21) = 1;
  const struct {
    float factor, tau;
    bool zero;
  } cases[] = {{1.0f, 0.019f, false},
               {1.0f, 0.021f, true},
               {1.0e5f, 1.9e-7f, false},
               {1.0e5f, 2.1e-7f, true}};
  const float v = 0.9f * base.params(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "factor " << c.factor << " T " << c.tau);
    eos_type e = base;
    e.factor(21) = c.factor;
    init_err_eos();
    const deriv_vector td = deriv_partial_p_numeric(v, c.tau, e);
    EXPECT_FALSE(err_eos || warn_eos);
    EXPECT_EQ(td(21) == 0.0f, c.zero) << td(21);
    const float h = 0.01f / c.factor;
    EXPECT_NE(one_pass(e, 21, v, c.tau, 2.0f * h), 0.0f);
    if (c.zero) {
      EXPECT_EQ(one_pass(e, 21, v, c.tau, h), 0.0f);
    }
  }
}

TEST(EosDerivatives, ParametersAtZeroThatEnterLinearly) {
  // K'' = 0 of a fourth-order Birch-Murnaghan set (factor 1):
  // dP/dK'' = 4.5 K0^2 f^3 (1 + 2f)^(5/2).  alpha0 = 0 of the HP thermal
  // pressure (factor 1e5): dP/dalpha0 = K0 theta / xi0 [1/(e^(theta/T) - 1)
  // - 1/(e^(theta/Tref) - 1)] (Holland & Powell 2011).
  eos_type bm4 = make_set(2, 4);
  bm4.params(4) = 0.0f;
  bm4.iref(4) = 1;
  const double x = 0.8;
  const double f = (std::pow(x, -2.0 / 3.0) - 1.0) / 2.0;
  const double k0 = bm4.params(2);
  const double want4 = 4.5 * k0 * k0 * f * f * f * std::pow(1.0 + 2.0 * f, 2.5);
  init_err_eos();
  const deriv_vector td4 = deriv_partial_p_numeric(0.8f * bm4.params(1), bm4.tref, bm4);
  EXPECT_NEAR(td4(4), want4, 1.0e-4 * want4);

  eos_type hp = make_set(2, 3, 6);
  hp.params(10) = 0.0f;
  hp.iref(10) = 1;
  ASSERT_EQ(hp.factor(10), 1.0e5f);
  eos_type unit = hp;
  unit.params(10) = 1.0f;
  const float t = 900.0f;
  const double want10 = eos_reference::reference_pthermal(unit, 36.0, t);
  const deriv_vector td10 = deriv_partial_p_numeric(36.0f, t, hp);
  EXPECT_NEAR(td10(10), want10, 1.0e-4 * std::fabs(want10));
  EXPECT_FALSE(err_eos || warn_eos);
}

TEST(EosDerivatives, FailingPressureKeepsTheLastGoodDerivative) {
  // alpha0 of the Berman expansion at 698 K with a step of 1e-3 (factor 10):
  // the first pass spans V0T from 0.2 to 1.8 V0, the second reaches a
  // negative V0T, whose pressure fails.  The first pass's derivative stands,
  // computed here from the reference equations at the same step.  With
  // factor 1 the first pass fails already and the derivative is 0.  The
  // error is cleared and one warning is left; K0 is unaffected.
  const float t = 698.0f;
  eos_type e = make_set(2, 3, 1);
  e.iref(2) = 1;
  e.iref(10) = 1;
  const float v = 0.9f * e.params(1);
  init_err_eos();
  const float k0_derivative = deriv_partial_p_numeric(v, t, e)(2);

  const struct {
    float factor;
    bool first_pass;
  } cases[] = {{10.0f, true}, {1.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    e.factor(10) = c.factor;
    init_err_eos();
    const deriv_vector td = deriv_partial_p_numeric(v, t, e);
    EXPECT_FALSE(err_eos) << err_eos_mess;
    EXPECT_TRUE(warn_eos);
    EXPECT_EQ(warn_eos_mess, warn_params);
    EXPECT_EQ(td(2), k0_derivative);
    if (c.first_pass) {
      const double a0 = e.params(10);
      const double a1 = e.params(11);
      const double dt = t - e.tref;
      auto p = [&](double alpha0) {
        const double v0t = e.params(1) * (1.0 + alpha0 * dt + 0.5 * a1 * dt * dt);
        return eos_reference::reference_pressure(2, 3, v / v0t, e.params(2), e.params(3), 0.0, 0.0, v0t);
      };
      const double want = eos_reference::five_point(p, a0, 1.0e-3);
      EXPECT_NEAR(td(10), want, 1.0e-4 * std::fabs(want));
    } else {
      EXPECT_EQ(td(10), 0.0f);
    }
  }
}

TEST(EosDerivatives, GroupScaleDerivative) {
  // dP/ds of the observed volume X re-scaled to X s / (s + d): by hand
  // d/dd P(X s / (s + d)) at d = 0, in double from the reference equation.
  eos_type e = make_set(2, 3);
  e.params(51) = 1.02f;
  e.params(53) = 0.97f;
  e.iref(51) = 1;
  e.iref(53) = 1;
  const float x = 35.0f;
  const auto& p = e.params;
  for (int g : {1, 3}) {
    SCOPED_TRACE(g);
    const double s = p(50 + g);
    auto pressure = [&](double d) {
      return eos_reference::reference_pressure(2, 3, x * s / (s + d) / p(1), p(2), p(3), p(4), 0.0, p(1));
    };
    const double want = eos_reference::five_point(pressure, 0.0, 1.0e-4);
    init_err_eos();
    EXPECT_NEAR(deriv_partial_p_scales(x, e.tref, e, 0, g), want, 2.0e-4 * std::fabs(want));
    EXPECT_FALSE(err_eos || warn_eos);
  }
  // Group 0, group 10 and a group whose scale is not refined.
  for (int g : {0, 10, 2, -1}) EXPECT_EQ(deriv_partial_p_scales(x, e.tref, e, 0, g), 0.0f) << g;

  // Every pressure fails (V/V0 below 1e-5): 0, the error cleared, the warning left.
  init_err_eos();
  EXPECT_EQ(deriv_partial_p_scales(1.0e-5f, e.tref, e, 0, 1), 0.0f);
  EXPECT_FALSE(err_eos);
  EXPECT_TRUE(warn_eos);
  EXPECT_EQ(warn_eos_mess, warn_scales);
}

// The K'' derivative of a fourth-order Tait set beside the pole of its
// coefficient a (K'' = -(1 + K')/K0 = -0.0347 here, 0.0097 from
// K'' = -0.025): the derivative is the double-precision one of the closed
// form, where the ordinary step of 0.01 crossed the pole and gave NaN.
TEST(EosDerivatives, TaitKppStepStaysOffThePole) {
  // The start of a fit: V0 99, K0 150, K' 4.2, K'' -0.025.
  eos_type e = make_set(5, 4);
  e.params(1) = 99.0f;
  e.params(2) = 150.0f;
  e.params(3) = 4.2f;
  e.params(4) = -0.025f;
  set_eos_implied_values(e);
  e.iref.fill(0);
  for (int j = 1; j <= 4; ++j) e.iref(j) = 1;
  for (double v : {98.0, 92.0, 84.0, 75.0}) {
    SCOPED_TRACE(v);
    init_err_eos();
    const deriv_vector td = deriv_partial_p_numeric(static_cast<float>(v), e.tref, e, 0);
    EXPECT_FALSE(err_eos || warn_eos) << warn_eos_mess;
    const double h = 1e-7;
    const double exact = (reference_fits::tait_pressure(v, 99.0, 150.0, 4.2, -0.025 + h) -
                          reference_fits::tait_pressure(v, 99.0, 150.0, 4.2, -0.025 - h)) /
                         (2.0 * h);
    // Where P hardly depends on K'' (little compression) its rounding is
    // seen: 0.02 GPa per unit K''.
    EXPECT_NEAR(td(4), exact, 0.01 * std::fabs(exact) + 0.02);
  }
  // Far from the pole (K0 5: 1.075 from it) the derivative, of the pressure
  // in double precision, is that of the closed form in double precision.
  eos_type far = e;
  far.params(2) = 5.0f;
  init_err_eos();
  const deriv_vector td = deriv_partial_p_numeric(93.0f, far.tref, far, 0);
  const double h = 1e-7;
  const double kp = far.params(3);
  const double kpp = far.params(4);
  const double exact = (reference_fits::tait_pressure(93.0, 99.0, 5.0, kp, kpp + h) -
                        reference_fits::tait_pressure(93.0, 99.0, 5.0, kp, kpp - h)) /
                       (2.0 * h);
  EXPECT_NEAR(td(4), exact, 1.0e-5 * std::fabs(exact));
}

// A datum near a Landau transition: no stencil pressure of the derivative
// lies across Ptr, where the spontaneous strain has its kink, and dP/dV0 is
// the derivative of the datum's own phase (double precision, closed form).
TEST(EosDerivatives, TransitionDataKeepTheirSide) {
  eos_type e = make_set(2, 3);
  e.params(1) = 100.0f;
  e.itran = 1;
  init_eos_transition(e);
  e.params(20) = 1.0f;
  e.params(21) = 5.0f;
  e.params(24) = 2.0e-3f;
  e.params(25) = 0.5f;
  e.params(26) = 0.0f;
  e.params(27) = 0.5f;
  set_eos_names(e);
  set_eos_use(e);
  set_eos_implied_values(e);
  e.iref.fill(0);
  for (int j : {1, 2, 3, 24}) e.iref(j) = 1;
  const reference_fits::landau l{5.0, 2.0e-3, 0.5};
  for (double p : {4.83, 4.97, 5.2, 2.0}) {
    SCOPED_TRACE(p);
    const double v = l.volume(p, 100.0, 160.0, 4.5);
    init_err_eos();
    const deriv_vector td = deriv_partial_p_numeric(static_cast<float>(v), e.tref, e, 0);
    EXPECT_FALSE(err_eos || warn_eos) << warn_eos_mess;
    const double h = 1e-5;
    const double dv0 = (l.pressure(v, 100.0 + h, 160.0, 4.5, 2.0e-3) -
                        l.pressure(v, 100.0 - h, 160.0, 4.5, 2.0e-3)) /
                       (2.0 * h);
    EXPECT_NEAR(td(1), dv0, 0.01 * std::fabs(dv0));
    const double ha = 1e-8;
    const double dal = (l.pressure(v, 100.0, 160.0, 4.5, 2.0e-3 + ha) -
                        l.pressure(v, 100.0, 160.0, 4.5, 2.0e-3 - ha)) /
                       (2.0 * ha);
    EXPECT_NEAR(td(24), dal, 0.01 * std::fabs(dal) + 1e-6);
  }
}

// The pressure at a modulus is found by a search whose result carries the
// rounding of single precision; the passes of its stencil need not agree
// to 1e-4, and a doubling run on to 32 times the step gave dP/dK' of a
// BM3 modulus datum 15 % off.  Every derivative of such a datum is that of
// the closed form (double precision) to 1e-3, over the data of a fit.
TEST(EosDerivatives, ModulusDataTakeTheStepOfTheClosestPasses) {
  eos_type e = make_set(2, 3);
  e.params(1) = 100.0f;
  set_eos_implied_values(e);
  e.iref.fill(0);
  for (int j : {2, 3}) e.iref(j) = 1;
  const double v0 = 100.0;
  const double k0 = e.params(2);
  const double kp = e.params(3);
  for (double p = 0.5; p <= 19.6; p += 0.25) {
    SCOPED_TRACE(p);
    const double k =
        reference_fits::bm3_modulus(reference_fits::bm3_volume(p, v0, k0, kp), v0, k0, kp);
    init_err_eos();
    const deriv_vector td = deriv_partial_p_numeric(static_cast<float>(k), e.tref, e, 1);
    EXPECT_FALSE(err_eos || warn_eos) << warn_eos_mess;
    auto p_at = [&](double k0_, double kp_) {
      return reference_fits::bm3_pressure_at_modulus(k, v0, k0_, kp_);
    };
    const double dk0 = (p_at(k0 + 1e-4, kp) - p_at(k0 - 1e-4, kp)) / 2e-4;
    const double dkp = (p_at(k0, kp + 1e-6) - p_at(k0, kp - 1e-6)) / 2e-6;
    EXPECT_NEAR(td(2), dk0, 1e-3 * std::fabs(dk0));
    EXPECT_NEAR(td(3), dkp, 1e-3 * std::fabs(dkp));
  }
}
