#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "eos/eos.hpp"
#include "eos_reference.hpp"
#include "eos_sets.hpp"

using namespace tarn_eos;
using eos_sets::make_set;
using eos_sets::with_oscillators;
using namespace eos_reference;

namespace {

// Birch (1947) third-order pressure at V with its partial derivatives with
// respect to V, V0, K0 and K', in double; f is the Eulerian strain and
// g = 1 + 2f = (V0/V)^(2/3).
struct bm3_terms {
  double p, dp_dv, dp_dv0, dp_dk0, dp_dkp;
};

bm3_terms bm3(double v, double v0, double k0, double kp) {
  const double g = std::pow(v0 / v, 2.0 / 3.0);
  const double f = (g - 1.0) / 2.0;
  const double a = 1.5 * (kp - 4.0);
  const double g52 = std::pow(g, 2.5);
  const double poly = 1.0 + a * f;
  const double p = 3.0 * k0 * f * g52 * poly;
  const double dp_df = 3.0 * k0 * (g52 * poly + 5.0 * f * std::pow(g, 1.5) * poly + a * f * g52);
  // df/dV = -g / (3 V), df/dV0 = g / (3 V0)
  return {p, -dp_df * g / (3.0 * v), dp_df * g / (3.0 * v0), p / k0,
          3.0 * k0 * f * g52 * 1.5 * f};
}

// The Birch-Murnaghan volume at P by Newton's method, in double.
double bm3_volume(double p, double v0, double k0, double kp) {
  double v = v0;
  for (int n = 0; n < 100; ++n) {
    const bm3_terms b = bm3(v, v0, k0, kp);
    const double dv = (b.p - p) / b.dp_dv;
    v -= dv;
    if (std::fabs(dv) < 1.0e-15 * v) break;
  }
  return v;
}

// K = -V dP/dV at the volume of P.
double bm3_modulus(double p, double v0, double k0, double kp) {
  const double v = bm3_volume(p, v0, k0, kp);
  return -v * bm3(v, v0, k0, kp).dp_dv;
}

// sqrt(J C J^T) in double over the first n parameters.
double propagate(const std::vector<double>& jac, const eos_type& e, bool full = true) {
  double s = 0.0;
  const int n = static_cast<int>(jac.size());
  for (int l = 1; l <= n; ++l)
    for (int m = 1; m <= n; ++m)
      if (full || l == m) s += jac[l - 1] * e.vcv(l, m) * jac[m - 1];
  return std::sqrt(s);
}

// A Birch-Murnaghan third-order set with refined, correlated V0, K0 and K':
// esds 0.01, 1.5, 0.2 and correlations V0-K0 0.3, V0-K' -0.2, K0-K' -0.9
// (positive definite: the determinant of the correlations is 0.168).
eos_type correlated_bm3() {
  eos_type e = make_set(2, 3);
  const double sig[3] = {0.01, 1.5, 0.2};
  const double r[3][3] = {{1.0, 0.3, -0.2}, {0.3, 1.0, -0.9}, {-0.2, -0.9, 1.0}};
  for (int i = 1; i <= 3; ++i) {
    e.iref(i) = 1;
    for (int j = 1; j <= 3; ++j)
      e.vcv(i, j) = static_cast<float>(r[i - 1][j - 1] * sig[i - 1] * sig[j - 1]);
  }
  return e;
}

// Refines parameter i with esd sig (no covariances).
void refine(eos_type& e, int i, float sig) {
  e.iref(i) = 1;
  e.vcv(i, i) = sig * sig;
}

}  // namespace

TEST(EosEsdProperties, VectorHoldsTheLibraryPropertiesAtPAndT) {
  // V, K, K', K'', dK/dT and alpha of eos_cal are those of the routines
  // that compute each of them, for volume and linear sets with and without
  // thermal models.
  struct sets {
    const char* name;
    eos_type e;
  };
  const std::vector<sets> table = {
      {"BM3", make_set(2, 3)},
      {"BM3 linear", make_set(2, 3, 0, true)},
      {"Vinet3 Berman", make_set(3, 3, 1)},
      {"Murnaghan Fei", make_set(1, 3, 2)},
      {"NS3 HP1998", make_set(4, 3, 3)},
      {"BM3 Kroll linear", make_set(2, 3, 4, true)},
      {"BM4 Salje linear", make_set(2, 4, 5, true)},
      {"Tait3 HP thermal pressure", make_set(5, 3, 6)},
      {"BM3 MGD with oscillators", with_oscillators(7)},
  };
  for (const auto& s : table) {
    for (float p : {0.0f, 4.0f, 12.0f}) {
      for (float t : {298.0f, 900.0f}) {
        SCOPED_TRACE(testing::Message() << s.name << " P " << p << " T " << t);
        init_err_eos();
        const property_vector props = eos_cal(p, t, s.e);
        EXPECT_FALSE(err_eos) << err_eos_mess;

        init_err_eos();
        const float v = get_volume(p, t, s.e);
        EXPECT_EQ(props(1), v);
        EXPECT_EQ(props(2), k_cal(v, t, s.e, p));
        EXPECT_EQ(props(3), kp_cal(v, t, s.e, p));
        kpp_searches_type searches;  // K'' at the pressure of the state, as eos_cal takes it
        EXPECT_EQ(props(4), kpp_cal(v, t, s.e, searches, p));
        EXPECT_EQ(props(5), dkdt_cal(p, t, s.e));
        EXPECT_EQ(props(6), alpha_cal(p, t, s.e));
        EXPECT_GT(props(1), 0.0f);
        EXPECT_GT(props(2), 0.0f);
        if (s.e.itherm != 0) {
          EXPECT_GT(props(6), 0.0f);
        }
      }
    }
  }
}

TEST(EosEsdProperties, SetThatFailsThePhysicalCheckGivesZeros) {
  // Needs the physical check: a negative temperature is reported by it and
  // every property is 0; the check's message stays.
  const eos_type e = make_set(2, 3, 1);
  init_err_eos();
  const property_vector props = eos_cal(1.0f, -10.0f, e);
  EXPECT_TRUE(err_eos);
  EXPECT_EQ(err_eos_mess, "T is less than zero K");
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(props(i), 0.0f) << i;
}

TEST(EosEsdPropagation, VolumeAndModulusEsdsFollowTheFullCovariance) {
  // First-order propagation sqrt(J C J^T) of the correlated V0, K0, K' of a
  // Birch-Murnaghan set.  dV/dtheta = -(dP/dtheta)/(dP/dV) at the volume of
  // P; dK/dtheta at constant P by differences of K(P) in double.  At P = 0
  // the esds are those of V0 and K0 themselves.
  const eos_type e = correlated_bm3();
  const double v0 = e.params(1);
  const double k0 = e.params(2);
  const double kp = e.params(3);
  for (float p : {0.0f, 3.0f, 10.0f, 30.0f}) {
    SCOPED_TRACE(testing::Message() << "P " << p);
    const double v = bm3_volume(p, v0, k0, kp);
    const bm3_terms b = bm3(v, v0, k0, kp);
    ASSERT_NEAR(b.p, reference_pressure(2, 3, v / v0, k0, kp, 0.0, 0.0, v0), 1.0e-9);
    const std::vector<double> jv = {-b.dp_dv0 / b.dp_dv, -b.dp_dk0 / b.dp_dv,
                                    -b.dp_dkp / b.dp_dv};
    const std::vector<double> jk = {
        five_point([&](double x) { return bm3_modulus(p, x, k0, kp); }, v0, 1.0e-4 * v0),
        five_point([&](double x) { return bm3_modulus(p, v0, x, kp); }, k0, 1.0e-4 * k0),
        five_point([&](double x) { return bm3_modulus(p, v0, k0, x); }, kp, 1.0e-4 * kp)};
    const double want_v = propagate(jv, e);
    const double want_k = propagate(jk, e);

    init_err_eos();
    const property_vector esd = eos_cal_esd(p, 298.0f, e);
    EXPECT_FALSE(err_eos) << err_eos_mess;
    EXPECT_NEAR(esd(1), want_v, 2.0e-3 * want_v);
    EXPECT_NEAR(esd(2), want_k, 2.0e-3 * want_k);
    if (p == 0.0f) {
      EXPECT_NEAR(esd(1), 0.01f, 1.0e-5f);
      EXPECT_NEAR(esd(2), 1.5f, 3.0e-3f);
    } else {
      // The covariances matter: without them the esds differ by far more
      // than the tolerance.
      EXPECT_GT(std::fabs(propagate(jv, e, false) - want_v), 0.02 * want_v);
      EXPECT_GT(std::fabs(propagate(jk, e, false) - want_k), 0.02 * want_k);
    }
  }
}

TEST(EosEsdPropagation, NoRefinedParameterGivesZeroEsds) {
  // A full diagonal vcv without refinement flags propagates nothing.
  eos_type e = make_set(2, 3, 1);
  for (int i : {1, 2, 3, 10, 11}) e.vcv(i, i) = 0.01f * e.params(i) * e.params(i);
  e.vcv(1, 2) = e.vcv(2, 1) = 0.001f;
  init_err_eos();
  const farray<float, n_eospar> none = transform_esd(5.0f, 700.0f, e);
  const property_vector esd = eos_cal_esd(5.0f, 700.0f, e);
  for (int i = 1; i <= n_eospar; ++i) EXPECT_EQ(none(i), 0.0f) << i;
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(esd(i), 0.0f) << i;

  // The same matrix with the flags set gives esds of every property but
  // dK/dT, which without a cross term is 0 whatever the parameters.
  for (int i : {1, 2, 3, 10, 11}) e.iref(i) = 1;
  const property_vector refined = eos_cal_esd(5.0f, 700.0f, e);
  for (int i : {1, 2, 3, 4, 6}) EXPECT_GT(refined(i), 0.0f) << i;
  EXPECT_EQ(refined(5), 0.0f);
}

TEST(EosEsdPropagation, CovariancesOfUnrefinedParametersAreLeftOut) {
  // V0 and K0 refined; the expansion term 10 carries a variance and a
  // covariance with V0 but was not refined in the fit: the esds are those of
  // the matrix without its row and column 10.
  eos_type e = make_set(2, 3, 1);
  refine(e, 1, 0.01f);
  refine(e, 2, 1.5f);
  e.vcv(1, 2) = e.vcv(2, 1) = 0.006f;
  eos_type clean = e;
  e.vcv(10, 10) = 4.0e-12f;
  e.vcv(1, 10) = e.vcv(10, 1) = 1.5e-8f;
  init_err_eos();
  const farray<float, n_eospar> with_row = transform_esd(3.0f, 800.0f, e);
  const farray<float, n_eospar> without = transform_esd(3.0f, 800.0f, clean);
  EXPECT_FALSE(err_eos) << err_eos_mess;
  for (int i = 1; i <= n_eospar; ++i) EXPECT_EQ(with_row(i), without(i)) << i;
  EXPECT_GT(without(1), 0.0f);
}

TEST(EosEsdPropagation, OnlyParametersOneToTenEnter) {
  // A Berman set: the esd of the linear expansion term 11 and its
  // covariance with term 10 change nothing; the alpha esd at P = 0 is that
  // of the constant term 10, |d alpha / d a0| esd(a0), with alpha = d ln V0/dT
  // of the Berman (1988) V0(T) differentiated in double.
  eos_type e = make_set(2, 3, 1);
  const float t = 700.0f;
  refine(e, 10, 2.0e-6f);
  init_err_eos();
  const farray<float, n_eospar> base = transform_esd(0.0f, t, e);
  const property_vector base_esd = eos_cal_esd(0.0f, t, e);

  eos_type with11 = e;
  refine(with11, 11, 3.0e-9f);
  with11.vcv(10, 11) = with11.vcv(11, 10) = -0.5f * 2.0e-6f * 3.0e-9f;
  const farray<float, n_eospar> more = transform_esd(0.0f, t, with11);
  EXPECT_FALSE(err_eos) << err_eos_mess;
  for (int i = 1; i <= n_eospar; ++i) EXPECT_EQ(more(i), base(i)) << i;

  // Results sit at 1-5 and 10; the alpha esd is entry 10.
  for (int i = 6; i <= n_eospar; ++i) {
    if (i == 10) continue;
    EXPECT_EQ(base(i), 0.0f) << i;
  }
  EXPECT_EQ(base_esd(6), base(10));

  auto alpha = [&](double a0) {
    eos_type r = e;
    r.params(10) = static_cast<float>(a0);
    return five_point([&](double tk) { return std::log(reference_v0t(r, tk)); }, t, 0.5);
  };
  const double want = std::fabs(five_point(alpha, e.params(10), 1.0e-7)) * 2.0e-6;
  EXPECT_NEAR(base(10), want, 1.0e-2 * want);
  // V0(T) = V0 (1 + a0 (T - Tref) + ...): the volume esd is V0 (T - Tref) esd(a0).
  EXPECT_NEAR(base(1), 40.0 * (t - 298.0) * 2.0e-6, 1.0e-3 * base(1));
}

TEST(EosEsdPropagation, ZeroParameterIsSteppedByTheInverseOutputFactor) {
  // K' = 0 of a Birch-Murnaghan set is stepped by 1/factor(3): the volume
  // esd is that of the five-point difference with that step.  At 13 GPa V
  // is far enough from linear in K' that the step of 1 (the factor of K')
  // gives a derivative 0.36 % below the tangent, that of 0.5 one 0.02 %
  // below.
  struct step_case {
    float factor;
    double h;
  };
  const std::vector<step_case> table = {{1.0f, 1.0}, {2.0f, 0.5}};
  const float p = 13.0f;
  const float sig = 0.1f;
  for (const auto& c : table) {
    SCOPED_TRACE(testing::Message() << "factor " << c.factor);
    eos_type e = make_set(2, 3);
    e.params(3) = 0.0f;
    e.factor(3) = c.factor;
    refine(e, 3, sig);
    const double v0 = e.params(1);
    const double k0 = e.params(2);
    auto volume = [&](double kp) { return bm3_volume(p, v0, k0, kp); };
    const double want = std::fabs(five_point(volume, 0.0, c.h)) * sig;
    const double tangent = std::fabs(five_point(volume, 0.0, 1.0e-4)) * sig;

    init_err_eos();
    const property_vector esd = eos_cal_esd(p, 298.0f, e);
    EXPECT_FALSE(err_eos) << err_eos_mess;
    EXPECT_NEAR(esd(1), want, 3.0e-4 * want);
    if (c.h == 1.0) {
      EXPECT_GT(std::fabs(want - tangent), 3.0e-3 * tangent);
    }
  }

  // A zero expansion term is stepped by 1/factor(10) = 1e-5: the volume of
  // a Berman set at P = 0 is linear in it, with slope V0 (T - Tref).
  eos_type b = make_set(2, 3, 1);
  b.params(10) = 0.0f;
  refine(b, 10, 1.0e-6f);
  init_err_eos();
  const property_vector esd = eos_cal_esd(0.0f, 500.0f, b);
  EXPECT_NEAR(esd(1), 40.0 * 202.0 * 1.0e-6, 1.0e-3 * esd(1));
  EXPECT_GT(esd(6), 0.0f);
}

TEST(EosEsdPropagation, SaljeAlphaEsdIsOneThird) {
  // eos_cal_esd divides the propagated alpha esd by 3 for the Salje model
  // only; for Salje it is a third of |d alpha / dp10| esd(p10) with alpha
  // from the Salje et al. (1991) V0(T) differentiated in double.
  const float t = 500.0f;
  for (int itherm = 1; itherm <= 5; ++itherm) {
    SCOPED_TRACE(itherm);
    eos_type e = make_set(2, 3, itherm);
    const float sig = 0.05f * e.params(10);
    refine(e, 10, sig);
    init_err_eos();
    const farray<float, n_eospar> r = transform_esd(0.0f, t, e);
    const property_vector esd = eos_cal_esd(0.0f, t, e);
    EXPECT_GT(r(10), 0.0f);
    EXPECT_EQ(esd(6), itherm == 5 ? r(10) / 3.0f : r(10));
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(esd(i), r(i)) << i;

    if (itherm == 5) {
      auto alpha = [&](double p10) {
        eos_type s = e;
        s.params(10) = static_cast<float>(p10);
        return five_point([&](double tk) { return std::log(reference_v0t(s, tk)); }, t, 0.5);
      };
      const double want =
          std::fabs(five_point(alpha, e.params(10), 1.0e-3 * e.params(10))) * sig / 3.0;
      EXPECT_NEAR(esd(6), want, 1.0e-2 * want);
    }
  }
}

TEST(EosEsdPropagation, FailedPerturbationStaysInTheErrorState) {
  // A Murnaghan set just above P = -K0/K': the sets with K0 lowered or K'
  // raised by the stencil are not valid there, those of V0 and the
  // expansion terms are.  The error of the invalid ones is not lost.
  eos_type e = make_set(1, 3, 1);
  for (int i : {1, 2, 3, 10, 11}) refine(e, i, 0.01f * e.params(i));
  init_err_eos();
  const farray<float, n_eospar> r = transform_esd(-35.2f, 298.0f, e);
  EXPECT_TRUE(err_eos);
  EXPECT_FALSE(err_eos_mess.empty());
  EXPECT_NE(r(1), 0.0f);
}

TEST(EosEsdPressure, ZeroCovarianceGivesZeroPressureEsd) {
  for (const eos_type& e : {make_set(2, 3), make_set(3, 3, 1), make_set(2, 3, 4, true)}) {
    SCOPED_TRACE(e.imodel * 10 + e.itherm);
    init_err_eos();
    EXPECT_EQ(get_pressure_esd(e.params(1) * 0.95f, 600.0f, e), 0.0f);
  }
}

TEST(EosEsdPressure, MatrixWithoutPositiveVarianceGivesZero) {
  // A matrix that is no covariance (a negative variance) gives a negative
  // propagated variance: the esd is 0, not NaN.
  eos_type e = make_set(2, 3);
  e.vcv(2, 2) = -4.0f;
  init_err_eos();
  EXPECT_EQ(get_pressure_esd(36.0f, 298.0f, e), 0.0f);
}

TEST(EosEsdPressure, PressureEsdFollowsTheFullCovariance) {
  // Needs the least-squares derivatives: sqrt(d C d^T) with d the closed-form
  // dP/dV0, dP/dK0, dP/dK' of Birch (1947) at fixed V.  The whole matrix
  // enters, whatever the refinement flags say.
  eos_type e = correlated_bm3();
  const double v0 = e.params(1);
  const double k0 = e.params(2);
  const double kp = e.params(3);
  for (float v : {30.0f, 36.0f, 39.0f, 40.0f, 41.0f}) {
    SCOPED_TRACE(testing::Message() << "V " << v);
    const bm3_terms b = bm3(v, v0, k0, kp);
    const std::vector<double> d = {b.dp_dv0, b.dp_dk0, b.dp_dkp};
    // The closed forms against differences of the reference pressure.
    auto pressure = [&](double x0, double xk, double xp) {
      return reference_pressure(2, 3, v / x0, xk, xp, 0.0, 0.0, x0);
    };
    ASSERT_NEAR(d[0], five_point([&](double x) { return pressure(x, k0, kp); }, v0, 1e-3), 1e-6);
    ASSERT_NEAR(d[1], five_point([&](double x) { return pressure(v0, x, kp); }, k0, 1e-2), 1e-8);
    ASSERT_NEAR(d[2], five_point([&](double x) { return pressure(v0, k0, x); }, kp, 1e-3), 1e-8);
    const double want = propagate(d, e);
    init_err_eos();
    EXPECT_NEAR(get_pressure_esd(v, 298.0f, e), want, 1.0e-4 * want + 1.0e-6);
    eos_type unflagged = e;
    unflagged.iref.fill(0);
    init_err_eos();
    EXPECT_NEAR(get_pressure_esd(v, 298.0f, unflagged), want, 1.0e-4 * want + 1.0e-6);
  }
}
