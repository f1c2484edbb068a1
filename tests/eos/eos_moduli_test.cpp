#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "eos/eos.hpp"
#include "eos_reference.hpp"
#include "eos_sets.hpp"

using namespace tarn_eos;
using eos_sets::make_set;
using namespace eos_reference;

namespace {

// Derivatives of the double-precision reference pressure P(V) of a set at
// Tref: P', P'' and P''' by central differences with step h.
struct derivatives {
  double d1, d2, d3;
};

derivatives reference_derivatives(const eos_type& e, double v) {
  const auto& p = e.params;
  const double h = 0.002 * v;
  auto pr = [&](int i) {
    return reference_pressure(e.imodel, e.iorder, (v + i * h) / p(1), p(2), p(3), p(4), p(5),
                              p(1));
  };
  const double d1 = (8.0 * (pr(1) - pr(-1)) - (pr(2) - pr(-2))) / (12.0 * h);
  const double d2 = (-pr(2) + 16.0 * pr(1) - 30.0 * pr(0) + 16.0 * pr(-1) - pr(-2)) / (12.0 * h * h);
  const double d3 = (pr(2) - 2.0 * pr(1) + 2.0 * pr(-1) - pr(-2)) / (2.0 * h * h * h);
  return {d1, d2, d3};
}

// K = -V P', K' = -1 - V P''/P' and K'' = dK'/dP from the reference pressure.
struct reference_moduli {
  double k, kp, kpp;
};

reference_moduli reference_moduli_at(const eos_type& e, double v) {
  const derivatives d = reference_derivatives(e, v);
  const double kp = -1.0 - v * d.d2 / d.d1;
  const double dkp_dv = -d.d2 / d.d1 - v * (d.d3 * d.d1 - d.d2 * d.d2) / (d.d1 * d.d1);
  return {-v * d.d1, kp, dkp_dv / d.d1};
}

std::string label(const char* name, int itherm) {
  return std::string(name) + " thermal " + std::to_string(itherm);
}

}  // namespace

TEST(EosModuli, EveryModelAgreesWithTheDerivativesOfItsPressure) {
  // K = -V dP/dV, K' = dK/dP and K'' = dK'/dP against differences of the
  // published pressure equation evaluated in double precision.
  for (const auto& m : eos_sets::all_pv_models()) {
    const eos_type e = make_set(m.imodel, m.iorder);
    for (float ratio : {0.75f, 0.85f, 0.95f, 1.0f, 1.04f}) {
      SCOPED_TRACE(std::string(m.name) + " at V/V0 = " + std::to_string(ratio));
      const float v = ratio * e.params(1);
      const reference_moduli want = reference_moduli_at(e, v);
      init_err_eos();
      EXPECT_NEAR(k_cal(v, e.tref, e), want.k, 2.0e-5 * want.k);
      EXPECT_NEAR(kp_cal(v, e.tref, e), want.kp, 2.0e-5 * std::fabs(want.kp));
      EXPECT_NEAR(kpp_cal(v, e.tref, e), want.kpp, 2.0e-3 * std::fabs(want.kpp) + 1.0e-4);
      EXPECT_FALSE(err_eos) << err_eos_mess;
    }
  }
}

TEST(EosModuli, ModuliAtV0AreTheParametersOfTheSet) {
  // K0, K' and the K'' that the model and order imply, in volume and linear
  // form; get_k and get_kp at P = 0 give the same.
  for (const auto& m : eos_sets::all_pv_models()) {
    for (bool linear : {false, true}) {
      if (linear && m.imodel == 6) continue;  // APL is not allowed for linear sets
      SCOPED_TRACE(std::string(m.name) + (linear ? " linear" : ""));
      const eos_type e = make_set(m.imodel, m.iorder, 0, linear);
      const auto& p = e.params;
      init_err_eos();
      EXPECT_NEAR(k_cal(p(1), e.tref, e), p(2), 2.0e-6 * p(2));
      EXPECT_NEAR(kp_cal(p(1), e.tref, e), p(3), 2.0e-5 * p(3));
      EXPECT_NEAR(get_k(0.0f, e.tref, e), p(2), 2.0e-6 * p(2));
      EXPECT_NEAR(get_kp(0.0f, e.tref, e), p(3), 2.0e-5 * p(3));
      // K'' from differences of K' with a pressure step of K/100, three
      // times larger in pressure for a linear set.
      if (m.imodel != 1 && m.imodel != 7) {  // Murnaghan and Kumar imply no K''
        EXPECT_NEAR(kpp_cal(p(1), e.tref, e), p(4), (linear ? 1.0e-2 : 2.0e-3) * std::fabs(p(4)));
      }
      EXPECT_FALSE(err_eos) << err_eos_mess;
    }
  }
}

TEST(EosModuli, ThermalModelsAgreeWithTheDerivativesOfThePressure) {
  // At 900 K, with every thermal model: K = -V dP/dV and K' = dK/dP, by
  // differences of the library's own pressure and modulus at that temperature.
  const float t = 900.0f;
  for (int itherm = 1; itherm <= 8; ++itherm) {
    for (const auto& m : eos_sets::all_pv_models()) {
      SCOPED_TRACE(label(m.name, itherm));
      const eos_type e = make_set(m.imodel, m.iorder, itherm);
      for (float ratio : {0.8f, 0.95f, 1.03f}) {
        const double v = ratio * e.params(1);
        const double h = 0.005 * v;
        init_err_eos();
        auto pressure = [&](double w) { return get_pressure(static_cast<float>(w), t, e); };
        auto modulus = [&](double w) { return k_cal(static_cast<float>(w), t, e); };
        const double dpdv = five_point(pressure, v, h);
        const double k = k_cal(static_cast<float>(v), t, e);
        EXPECT_NEAR(k, -v * dpdv, 1.0e-4 * k) << "V/V0 = " << ratio;
        EXPECT_NEAR(kp_cal(static_cast<float>(v), t, e), five_point(modulus, v, h) / dpdv, 2.0e-3)
            << "V/V0 = " << ratio;
        // K'' = dK'/dP along the isotherm.
        const float p = get_pressure(static_cast<float>(v), t, e);
        auto kprime = [&](double q) { return get_kp(static_cast<float>(q), t, e); };
        EXPECT_NEAR(kpp_cal(static_cast<float>(v), t, e), five_point(kprime, p, 1.0), 2.0e-3)
            << "V/V0 = " << ratio;
        EXPECT_FALSE(err_eos) << err_eos_mess;
      }
    }
  }
}

TEST(EosModuli, LinearSetGivesThreeTimesTheVolumeModulus) {
  for (const auto& m : eos_sets::all_pv_models()) {
    if (m.imodel == 6) continue;
    for (int itherm : {0, 1, 4}) {
      SCOPED_TRACE(label(m.name, itherm));
      const eos_type lin = make_set(m.imodel, m.iorder, itherm, true);
      eos_type vol = make_set(m.imodel, m.iorder, itherm, false);
      vol.params(1) = 125.0f;  // L0 = 5
      for (int i = 10; i <= 12; ++i) vol.params(i) = 3.0f * lin.params(i);
      vol.params(11) = itherm == 1 ? 3.0f * lin.params(11) : lin.params(11);
      const float t = 700.0f;
      const float l = 4.8f;
      const float v = l * l * l;
      init_err_eos();
      EXPECT_NEAR(k_cal(l, t, lin), 3.0f * k_cal(v, t, vol), 2.0e-5 * k_cal(l, t, lin));
      EXPECT_NEAR(kp_cal(l, t, lin), 3.0f * kp_cal(v, t, vol), 1.0e-4 * kp_cal(l, t, lin));
      EXPECT_FALSE(err_eos) << err_eos_mess;
    }
  }
}

TEST(EosModuli, TransitionsFollowTheDerivativesOfThePressure) {
  // Landau P only (Ptr = 5), T only (Ttr = 800) and PVT (Ttr = 800 + P),
  // with a spontaneous strain on both sides of the transition: K = -V dP/dV
  // and K' = dK/dP wherever the stencil stays within one phase.
  const struct {
    int itran;
    float p, t;
  } cases[] = {{1, 2.0f, 300.0f}, {1, 8.0f, 300.0f},   {2, 3.0f, 700.0f},
               {2, 3.0f, 900.0f}, {3, 20.0f, 790.0f}, {3, 4.0f, 850.0f}};
  for (float indicator : {1.0f, -1.0f}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "model " << c.itran << " P " << c.p << " T " << c.t
                                      << " indicator " << indicator);
      eos_type e = make_set(2, 3);
      e.itran = c.itran;
      init_eos_transition(e);
      e.params(20) = indicator;
      // A spontaneous strain mainly in the low-symmetry phase (per GPa or K),
      // of the sign that keeps the volume falling with pressure across a
      // pressure-driven transition.
      const bool in_p = c.itran == 1;
      e.params(24) = in_p ? 0.01f * indicator : 0.002f;  // aL, betaL
      e.params(25) = 0.5f;
      e.params(26) = in_p ? 0.001f : 1.0e-5f;  // aH, betaH
      e.params(27) = 1.2f;
      if (c.itran == 3) e.params(23) = 0.01f;  // Ttr = 800 + P + 0.01 P^2
      // Differences over pressure: the volume solver is exact to float
      // rounding, while the pressure of a transition set is converged only
      // to 1e-4 GPa.
      init_err_eos();
      const double h = 0.25;
      auto volume = [&](double p) { return get_volume(static_cast<float>(p), c.t, e); };
      auto modulus = [&](double p) {
        return k_cal(get_volume(static_cast<float>(p), c.t, e), c.t, e, static_cast<float>(p));
      };
      const float v = get_volume(c.p, c.t, e);
      const double k = k_cal(v, c.t, e);
      EXPECT_NEAR(k, -v / five_point(volume, c.p, h), 1.0e-3 * k);
      EXPECT_NEAR(kp_cal(v, c.t, e), five_point(modulus, c.p, h), 2.0e-2);
      EXPECT_FALSE(err_eos) << err_eos_mess;
    }
  }
}

TEST(EosModuli, TransitionInTemperatureOnlyKeepsTheHighSymmetryModulus) {
  // The strain of a Landau T-only transition does not depend on pressure:
  // the modulus is that of the high-symmetry equation at Vh = V / (1 + es).
  eos_type e = make_set(3, 3);
  e.itran = 2;
  init_eos_transition(e);
  e.params(24) = 0.004f;
  e.params(25) = 0.5f;
  eos_type high = e;
  high.itran = 0;
  const float t = 500.0f;
  const float p = 6.0f;
  const float v = get_volume(p, t, e);
  const float es = get_transition_strain(p, t, e);
  ASSERT_GT(es, 0.0f);
  EXPECT_FLOAT_EQ(k_cal(v, t, e), k_cal(v / (1.0f + es), t, high));
  EXPECT_FLOAT_EQ(kp_cal(v, t, e), kp_cal(v / (1.0f + es), t, high));
}

TEST(EosModuli, SecondDerivativeKeepsItsStencilOffTheTransition) {
  // Murnaghan has K'' = 0 everywhere; with a Landau P transition the stencil
  // shrinks to a fifth of the distance to Ptr, so K'' on each side is that of
  // the equations of that side, not a jump across the transition.
  const eos_type murn = make_set(1, 3, 1);
  EXPECT_EQ(kpp_cal(35.0f, 800.0f, murn), 0.0f);

  eos_type e = make_set(1, 3);
  e.itran = 1;
  init_eos_transition(e);  // Ptr = 5, no strain: the Murnaghan K'' = 0 holds
  for (float p : {4.5f, 4.99f, 5.01f, 6.0f}) {
    SCOPED_TRACE(p);
    init_err_eos();
    EXPECT_NEAR(kpp_cal(get_volume(p, e.tref, e), e.tref, e), 0.0f, 1.0e-3f);
    EXPECT_FALSE(err_eos) << err_eos_mess;
  }
}

TEST(EosModuli, VolumeAtAGivenModulus) {
  for (const auto& m : eos_sets::all_pv_models()) {
    for (int itherm : {0, 1, 7}) {
      SCOPED_TRACE(label(m.name, itherm));
      const eos_type e = make_set(m.imodel, m.iorder, itherm);
      const float t = itherm == 0 ? e.tref : 800.0f;
      for (float k : {120.0f, 200.0f, 300.0f}) {
        init_err_eos();
        const float v = get_volume_k(k, t, e);
        EXPECT_NEAR(k_cal(v, t, e), k, 1.0e-3f * k) << "K = " << k;
        EXPECT_FALSE(err_eos) << err_eos_mess;
      }
    }
  }
  // The modulus at V0 is found at V0; one that no volume down to 0.001 V0
  // reaches gives 0.001 V0, and one below every modulus up to 2 V0 gives 2 V0.
  const eos_type e = make_set(2, 3);
  EXPECT_FLOAT_EQ(get_volume_k(e.params(2), e.tref, e), e.params(1));
  const eos_type murn = make_set(1, 3);
  EXPECT_FLOAT_EQ(get_volume_k(1.0e20f, murn.tref, murn), 0.001f * murn.params(1));
  EXPECT_FLOAT_EQ(get_volume_k(-1.0e9f, murn.tref, murn), 2.0f * murn.params(1));
}

// The volume where the modulus vanishes (the spinodal): the secant stops
// once two moduli are equal instead of dividing 0 by 0, which gave a NaN
// volume; with a transition the pressure of that NaN volume then ran the
// transition loop out.  K'' of the Mie-Grueneisen sets, which brackets its
// steps by that volume, is then found beside a transition as without it.
TEST(EosModuli, VolumeWhereTheModulusVanishes) {
  for (int itherm : {0, 7, 8}) {
    for (int itran : {0, 1}) {
      SCOPED_TRACE(label("BM3", itherm) + (itran ? " with a Landau P transition" : ""));
      eos_type e = make_set(2, 3, itherm);
      if (itran) {
        e.itran = 1;
        e.params(20) = 1.0f;
        e.params(21) = 20.0f;
        e.params(24) = 1.0e-6f;
        e.params(25) = 0.5f;
      }
      init_err_eos();
      const float v = get_volume_k(0.0f, e.tref, e);
      EXPECT_FALSE(err_eos) << err_eos_mess;
      ASSERT_TRUE(std::isfinite(v));
      EXPECT_GT(v, e.params(1));
      EXPECT_LT(v, 2.0f * e.params(1));
      EXPECT_NEAR(k_cal(v, e.tref, e), 0.0f, 0.01f * e.params(2));
      init_err_eos();
      const float kpp = kpp_cal(get_volume(0.0f, e.tref, e), e.tref, e);
      EXPECT_FALSE(err_eos) << err_eos_mess;
      EXPECT_TRUE(std::isfinite(kpp));
    }
  }
}

// An error left set is passed on by each routine it goes through, which
// names itself once however often the error passes it.
TEST(EosModuli, AStaleErrorNamesEachCallerOnce) {
  const eos_type e = make_set(2, 3);
  init_err_eos();
  set_err_eos("earlier");
  (void)k_cal(e.params(1), e.tref, e);
  EXPECT_EQ(err_eos_mess, "earlier called from Get_Pressure called from Kcal");
  (void)k_cal(e.params(1), e.tref, e);
  (void)kp_cal(e.params(1), e.tref, e);
  (void)kp_cal(e.params(1), e.tref, e);
  EXPECT_EQ(err_eos_mess, "earlier called from Get_Pressure called from Kcal called from Kpcal");
  init_err_eos();
}

TEST(EosModuli, ReportsAndTheirEarlyValues) {
  const struct {
    int imodel;
    float v, p;
    bool given_p;
    const char* k_message;
    const char* kp_message;
    float kp_value;  // 0: the stored K'
  } cases[] = {
      // The Tait modulus vanishes at b P = -1.
      {5, 40.0f, -200.0f, true, "Pressure yields zero bulk modulus for Tait Eos",
       "Pressure yields infinite Kp for Tait Eos", 9999.0f},
      {9, 40.0f, 0.0f, true, "Invalid number for eos%imodel in K_cal",
       "Invalid number for eos%imodel in K_cal", 0.0f},
      {2, -1.0f, 0.0f, true,
       "Strain calculation called with invalid V/V0 =< 0: strain set zero called from Kcal",
       "Strain calculation called with invalid V/V0 =< 0: strain set zero called from Kpcal",
       0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k_message);
    eos_type e = make_set(c.imodel == 9 ? 2 : c.imodel, 3);
    e.imodel = c.imodel;
    const std::optional<float> p = c.given_p ? std::optional<float>(c.p) : std::nullopt;
    init_err_eos();
    EXPECT_EQ(k_cal(c.v, e.tref, e, p), e.params(2));
    EXPECT_TRUE(err_eos);
    EXPECT_EQ(err_eos_mess, c.k_message);
    init_err_eos();
    const float kp = kp_cal(c.v, e.tref, e, p);
    EXPECT_EQ(kp, c.kp_value != 0.0f ? c.kp_value : e.params(3));
    EXPECT_TRUE(err_eos);
    EXPECT_EQ(err_eos_mess, c.kp_message);
  }
  // A set without a P-V model returns K0 and K' without a report.
  eos_type none = make_set(2, 3);
  none.imodel = 0;
  init_err_eos();
  EXPECT_EQ(k_cal(30.0f, 900.0f, none), none.params(2));
  EXPECT_EQ(kp_cal(30.0f, 900.0f, none), none.params(3));
  EXPECT_FALSE(err_eos);
}

TEST(EosModuli, DerivativeAtTheTransitionPressureIsOneSided) {
  // Exactly at Ptr the power law of the strain has no derivative; K' takes
  // the value at 1e-4 GPa from it, on the side of the phase at Ptr.
  eos_type e = make_set(2, 3);
  e.itran = 1;
  init_eos_transition(e);  // Ptr = 5
  e.params(24) = 0.01f;
  e.params(25) = 0.5f;
  e.params(26) = 0.0f;
  const float at = kp_cal(get_volume(5.0f, e.tref, e), e.tref, e, 5.0f);
  const float near = kp_cal(get_volume(5.001f, e.tref, e), e.tref, e, 5.001f);
  EXPECT_TRUE(std::isfinite(at));
  EXPECT_NEAR(at, near, 1.0e-2f);
}

TEST(EosModuli, VolumeAtModulusLeavesTheStateAsItFoundIt) {
  // Steps of 0.001 V0 that overshoot 0.001 V0 by rounding end at the bound
  // without evaluating a volume near zero; an earlier report is kept; V0
  // that leaves no range is refused.
  for (int imodel : {3, 4, 5, 7}) {
    SCOPED_TRACE(imodel);
    eos_type e = make_set(imodel, 3);
    e.params(1) = 1.0f;
    init_err_eos();
    EXPECT_FLOAT_EQ(get_volume_k(1.0e30f, e.tref, e), 0.001f);
    EXPECT_FALSE(err_eos) << err_eos_mess;
  }
  const eos_type e = make_set(2, 3);
  init_err_eos();
  set_err_eos("earlier");
  const float v = get_volume_k(200.0f, e.tref, e);
  EXPECT_EQ(err_eos_mess, "earlier");
  init_err_eos();
  EXPECT_NEAR(k_cal(v, e.tref, e), 200.0f, 0.2f);
  eos_type bad = make_set(2, 3);
  bad.params(1) = std::numeric_limits<float>::infinity();
  init_err_eos();
  EXPECT_EQ(get_volume_k(200.0f, bad.tref, bad), 0.0f);
  EXPECT_EQ(err_eos_mess, "Invalid V0 for get_volume_k");
}

TEST(EosModuli, LinearSetsWithAThermalPressure) {
  // Cell-edge sets with the HP, MGD and Einstein thermal pressures: at P = 0
  // and Tref M, M' and M'' are the set's (M'' that of the set without the
  // thermal model); at 1000 K M = -L dP/dL and M' = dM/dP by differences of
  // the library's own pressure and modulus.
  for (const char* name : {"BM3", "Vinet3", "NS3", "Kumar"}) {
    for (int itherm : {6, 7, 8}) {
      SCOPED_TRACE(label(name, itherm) + " linear");
      const std::vector<eos_sets::pv_model> models = eos_sets::all_pv_models();
      const auto m = *std::find_if(models.begin(), models.end(), [&](const eos_sets::pv_model& x) {
        return std::string(x.name) == name;
      });
      eos_type e = make_set(m.imodel, m.iorder, itherm, true);
      e.params(3) = 13.5f;
      set_eos_implied_values(e);
      eos_type plain = make_set(m.imodel, m.iorder, 0, true);
      plain.params(3) = 13.5f;
      set_eos_implied_values(plain);
      const auto& p = e.params;
      init_err_eos();
      const property_vector at_ref = eos_cal(0.0f, e.tref, e);
      EXPECT_NEAR(at_ref(2), p(2), 2.0e-6 * p(2));
      EXPECT_NEAR(at_ref(3), p(3), 2.0e-6 * p(3));
      const float kpp = kpp_cal(plain.params(1), plain.tref, plain);
      EXPECT_NEAR(at_ref(4), kpp, 1.0e-4 * std::fabs(kpp) + 1.0e-6);

      const float t = 1000.0f;
      for (float ratio : {0.95f, 1.0f}) {
        const double l = ratio * p(1);
        const double h = 0.002 * l;
        auto pressure = [&](double w) { return get_pressure(static_cast<float>(w), t, e); };
        auto modulus = [&](double w) { return k_cal(static_cast<float>(w), t, e); };
        const double dpdl = five_point(pressure, l, h);
        const double mod = k_cal(static_cast<float>(l), t, e);
        EXPECT_NEAR(mod, -l * dpdl, 2.0e-4 * mod) << "L/L0 = " << ratio;
        EXPECT_NEAR(kp_cal(static_cast<float>(l), t, e), five_point(modulus, l, h) / dpdl,
                    2.0e-3 * p(3))
            << "L/L0 = " << ratio;
      }
      EXPECT_FALSE(err_eos) << err_eos_mess;
    }
  }
}
