#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "eos/eos.hpp"
#include "eos_reference.hpp"
#include "eos_sets.hpp"

using namespace tarn_eos;
using eos_sets::make_set;
using eos_sets::with_oscillators;
using namespace eos_reference;

TEST(EosExpansion, ExpansionAtZeroPressureFollowsTheReferenceVolume) {
  // alpha = d ln V0(T) / dT of the published expansion models.
  for (int itherm = 1; itherm <= 5; ++itherm) {
    for (bool linear : {false, true}) {
      const eos_type e = make_set(2, 3, itherm, linear);
      for (float t : {350.0f, 700.0f, 1200.0f}) {
        SCOPED_TRACE(testing::Message() << "thermal " << itherm << (linear ? " linear" : "")
                                        << " T " << t);
        eos_type vol = e;
        vol.linear = false;
        if (linear) {  // the volume equivalent: V0 = L0^3 and 3x the expansion terms
          vol.params(1) = 125.0f;
          for (int i = 10; i <= 12; ++i) vol.params(i) *= 3.0f;
          if (itherm == 4 || itherm == 5) vol.params(11) = e.params(11);
          vol.params(3) /= 3.0f;
        }
        auto v0t = [&](double tk) { return std::log(reference_v0t(vol, tk)); };
        const double want = five_point(v0t, t, 0.5) / (linear ? 3.0 : 1.0);
        init_err_eos();
        // The default step is up to 80 K, which limits the accuracy where
        // alpha bends most (Fei at low T).
        EXPECT_NEAR(alpha_cal(0.0f, t, e), want, 5.0e-3 * std::fabs(want));
        EXPECT_FALSE(err_eos) << err_eos_mess;
      }
    }
  }
}

TEST(EosExpansion, ExpansionTimesModulusIsTheThermalPressureCoefficient) {
  // alpha K = (dP/dT) at constant V for every thermal model, from the
  // numerical alpha of the expansion models or gamma Cv / (K V) of the
  // oscillator models, against differences of the pressure at fixed volume.
  // The oscillator models with a transition model (without strain) take the
  // numerical alpha with its trial-temperature step.
  for (int itherm = 1; itherm <= 10; ++itherm) {
    for (int imodel : {1, 2, 3, 5}) {
      eos_type e = make_set(imodel, 3, itherm > 8 ? itherm - 2 : itherm);
      if (itherm > 8) {
        e.itran = 2;
        init_eos_transition(e);
      }
      for (float p : {0.0f, 10.0f}) {
        for (float t : {500.0f, 1000.0f}) {
          SCOPED_TRACE(testing::Message() << "model " << imodel << " thermal " << e.itherm
                                          << " transition " << e.itran << " P " << p << " T "
                                          << t);
          init_err_eos();
          const float v = get_volume(p, t, e);
          auto pressure = [&](double tk) { return get_pressure(v, static_cast<float>(tk), e); };
          const double want = five_point(pressure, t, 10.0);
          EXPECT_NEAR(alpha_cal(p, t, e) * k_cal(v, t, e, p), want, 3.0e-3 * std::fabs(want));
          EXPECT_FALSE(err_eos) << err_eos_mess;
        }
      }
    }
  }
}

TEST(EosExpansion, OscillatorsAddTheirHeatCapacityAndGamma) {
  // alpha K = dP/dT at constant V with the extra oscillators; the components
  // of Cv add up to the total; the thermal gamma is their Cv-weighted mean.
  for (int itherm : {7, 8}) {
    SCOPED_TRACE(itherm);
    const eos_type e = with_oscillators(itherm);
    const float p = 5.0f;
    const float t = 600.0f;
    init_err_eos();
    const float v = get_volume(p, t, e);
    auto pressure = [&](double tk) { return get_pressure(v, static_cast<float>(tk), e); };
    const double want = five_point(pressure, t, 10.0);
    EXPECT_NEAR(alpha_cal(p, t, e) * k_cal(v, t, e, p), want, 3.0e-3 * std::fabs(want));
    const float parts[3] = {get_cv(p, t, e, 0), get_cv(p, t, e, 1), get_cv(p, t, e, 2)};
    EXPECT_NEAR(parts[0] + parts[1] + parts[2], get_cv(p, t, e), 1.0e-5f * get_cv(p, t, e));
    EXPECT_GT(parts[1], 0.0f);
    EXPECT_GT(parts[2], 0.0f);
    double g = 0.0;
    for (int i = 0; i <= 2; ++i) g += parts[i] * get_grun_v(v, e, i);
    EXPECT_NEAR(get_grun_th(p, t, e), g / get_cv(p, t, e), 1.0e-5);
    EXPECT_FALSE(err_eos) << err_eos_mess;
  }
}

TEST(EosExpansion, HeatCapacityLimitsAndRatio) {
  const eos_type debye = make_set(2, 3, 7);
  const eos_type einstein = make_set(2, 3, 8);
  const float three_nr = 24.942f * 7.0f;
  // Both tend to the Dulong-Petit value 3nR at high T: 1 - x^2/20 for x = theta/T small.
  for (const eos_type* e : {&debye, &einstein}) {
    const float t = 12000.0f;
    const float x = get_debyet(get_volume(0.0f, t, *e), *e) / t;
    EXPECT_NEAR(get_cv(0.0f, t, *e), three_nr * (1.0f - x * x / 20.0f), 1.0e-4f * three_nr);
  }
  // At T = 0 and below thetaE / 20 the heat capacities vanish.
  EXPECT_EQ(get_cv(0.0f, 0.0f, debye), 0.0f);
  EXPECT_EQ(get_cv(0.0f, 20.0f, einstein), 0.0f);

  // Cp / Cv = 1 + alpha gamma T, for the oscillator models (K and V in SI
  // units) and for an expansion model with gamma0 (Cv from K alpha V / gamma).
  eos_type berman = make_set(2, 3, 1);
  berman.params(18) = 1.3f;
  for (const eos_type* e : {&debye, &einstein, static_cast<const eos_type*>(&berman)}) {
    for (float t : {300.0f, 1500.0f}) {
      SCOPED_TRACE(testing::Message() << "thermal " << e->itherm << " T " << t);
      const float p = 3.0f;
      init_err_eos();
      const float ratio = get_cp(p, t, *e) / get_cv(p, t, *e);
      EXPECT_NEAR(ratio, 1.0f + alpha_cal(p, t, *e) * get_grun_th(p, t, *e) * t, 2.0e-5f);
      EXPECT_GT(ratio, 1.0f);
      EXPECT_FALSE(err_eos) << err_eos_mess;
    }
  }
  // Without gamma0 an expansion model has no heat capacity.
  eos_type plain = make_set(2, 3, 1);
  plain.params(18) = 0.0f;
  EXPECT_EQ(get_cv(1.0f, 800.0f, plain), 0.0f);
  EXPECT_EQ(get_cp(1.0f, 800.0f, plain), 0.0f);
}

TEST(EosExpansion, ThermalGammaAtZeroTemperature) {
  // Where every heat capacity vanishes the mean is weighted by the Debye T^3
  // coefficients (1 - m1 - m2) / theta0^3 and m1 / theta1^3; with Einstein
  // modes only, the lowest Einstein temperature wins.
  const eos_type e = with_oscillators(7);
  const float v = get_volume(0.0f, 0.0f, e);
  const double t0 = get_debyet(v, e);
  const double t1 = get_debyet(v, e, 1);
  const double w0 = 0.7 / (t0 * t0 * t0);
  const double w1 = 0.2 / (t1 * t1 * t1);
  EXPECT_NEAR(get_grun_th(0.0f, 0.0f, e),
              (w0 * get_grun_v(v, e) + w1 * get_grun_v(v, e, 1)) / (w0 + w1), 1.0e-5);

  eos_type ein = make_set(2, 3, 8);  // thetaE 450
  ein.iosc(2) = 2;
  init_eos_osc(ein, 2);
  ein.params(45) = 0.3f;
  ein.params(47) = 0.7f;
  for (float theta : {300.0f, 600.0f}) {
    SCOPED_TRACE(theta);
    ein.params(46) = theta;
    const float w = get_volume(0.0f, 5.0f, ein);
    const int softest = get_debyet(w, ein, 2) < get_debyet(w, ein) ? 2 : 0;
    EXPECT_EQ(get_grun_th(0.0f, 5.0f, ein), get_grun_v(w, ein, softest));
    EXPECT_EQ(get_grun_th_old(0.0f, 5.0f, ein), get_grun_v(w, ein, softest));
  }
  // The older variant: the Debye weights at T = 0, the Cv-weighted mean
  // above.
  EXPECT_EQ(get_grun_th_old(0.0f, 0.0f, e), get_grun_th(0.0f, 0.0f, e));
  EXPECT_EQ(get_grun_th_old(0.0f, 600.0f, e), get_grun_th(0.0f, 600.0f, e));

  // Oscillators on a model that does not allow them take no part.
  eos_type berman = make_set(2, 3, 1);
  berman.params(18) = 1.3f;
  berman.iosc(1) = 1;
  EXPECT_EQ(get_grun_th(0.0f, 800.0f, berman), 1.3f);
}

TEST(EosExpansion, ExpansionIsZeroWhereTheModelHasNone) {
  const eos_type kroll = make_set(2, 3, 4);  // thetaE 500
  const eos_type salje = make_set(2, 3, 5);  // thetaS 300
  EXPECT_EQ(alpha_cal(0.0f, 0.04f * 500.0f, kroll), 0.0f);
  EXPECT_EQ(alpha_cal(0.0f, 0.04f * 300.0f, salje), 0.0f);
  EXPECT_EQ(alpha_cal(0.0f, 800.0f, make_set(2, 3)), 0.0f);
  EXPECT_GT(alpha_cal(0.0f, 0.3f * 500.0f, kroll), 0.0f);
}

TEST(EosExpansion, StencilStaysOnOneSideOfTheTransition) {
  // A Landau T-only transition at 800 K with a strain linear in T - Ttr in
  // the low-symmetry phase and none above: on each side alpha is that of the
  // side's own volume down to 2.1 K from Ttr (closer, the 1 K least step
  // reaches across).
  eos_type e = make_set(2, 3, 1);
  e.itran = 2;
  init_eos_transition(e);
  e.params(24) = 0.001f;
  e.params(25) = 1.0f;
  for (float t : {780.0f, 795.0f, 797.5f, 802.5f, 805.0f, 830.0f}) {
    SCOPED_TRACE(t);
    auto ln_v0t = [&](double tk) { return std::log(reference_v0t(e, tk)); };
    double want = five_point(ln_v0t, t, 0.5);
    if (t < 800.0f) {
      const double es = 0.001 * (800.0 - t);
      want += -0.001 / (1.0 + es);
    }
    init_err_eos();
    EXPECT_NEAR(alpha_cal(0.0f, t, e), want, 2.0e-3 * std::fabs(want));
    EXPECT_FALSE(err_eos) << err_eos_mess;
  }
}

TEST(EosExpansion, TemperatureDerivativeOfTheModulus) {
  // A constant dK/dT of the linear cross model is returned at P = 0; below
  // 1 K it is the forward difference K(1 K) - K(0 K).
  eos_type e = make_set(2, 3, 1);
  e.icross = 1;
  e.params(8) = -0.025f;
  for (float t : {300.0f, 900.0f}) EXPECT_NEAR(dkdt_cal(0.0f, t, e), -0.025f, 2.0e-4f);
  EXPECT_EQ(dkdt_cal(2.0f, 0.5f, e), get_k(2.0f, 1.0f, e) - get_k(2.0f, 0.0f, e));

  // An oscillator model: against differences of K at the volume at P.
  const eos_type mgd = make_set(2, 3, 7);
  auto modulus = [&](double tk) { return get_k(4.0f, static_cast<float>(tk), mgd); };
  init_err_eos();
  EXPECT_NEAR(dkdt_cal(4.0f, 900.0f, mgd), five_point(modulus, 900.0, 20.0), 1.0e-4);
  EXPECT_FALSE(err_eos) << err_eos_mess;
}

TEST(EosExpansion, TrialTemperatureSearchEndsAndReports) {
  // No volume exists at a pressure far below -K0/K': the modulus is never
  // positive, and the search of the oscillator models stops with a report.
  const eos_type mgd = make_set(1, 3, 7);
  init_err_eos();
  (void)dkdt_cal(-100.0f, 600.0f, mgd);
  EXPECT_TRUE(err_eos);
  EXPECT_NE(err_eos_mess.find("No temperature step with a positive bulk modulus found in dKdT_cal"),
            std::string::npos)
      << err_eos_mess;
  // A report raised before is kept in front.
  init_err_eos();
  set_err_eos("earlier");
  (void)dkdt_cal(-100.0f, 600.0f, mgd);
  EXPECT_EQ(err_eos_mess.rfind("earlier And ", 0), 0u) << err_eos_mess;
}

TEST(EosExpansion, FlagsThatDoNotMatchTheModelDoNotRecurse) {
  // Oscillator flags on an expansion model (a record changed without its
  // use flags rebuilt): the model decides, alpha is numerical.
  eos_type e = make_set(2, 3, 1);
  e.params(18) = 1.3f;
  e.osc_allowed = true;
  e.iosc(1) = 2;
  const eos_type plain = [&] {
    eos_type c = make_set(2, 3, 1);
    c.params(18) = 1.3f;
    return c;
  }();
  EXPECT_EQ(alpha_cal(2.0f, 900.0f, e), alpha_cal(2.0f, 900.0f, plain));
  EXPECT_EQ(get_cp(2.0f, 900.0f, e), get_cp(2.0f, 900.0f, plain));
}

TEST(EosExpansion, ShearModulusPolynomial) {
  // G0 + (T - Tref) dG/dT + sum of G^(i) (P - Pref)^i over every coefficient held,
  // evaluated in double precision; a zero coefficient drops only its own term.
  struct Case {
    float p, t, g0, g1, g2, g3, gt;
  };
  const Case cases[] = {
      {10.0f, 398.0f, 80.0f, 1.5f, -0.02f, 0.0f, -0.01f},
      {10.0f, 398.0f, 80.0f, 1.5f, 0.0f, 0.001f, -0.01f},
      {100.0f, 3000.0f, 90.0f, 1.5f, 0.0f, 1e-3f, -0.01f},  // 1212.98
      {5.0f, 298.0f, 60.0f, 0.0f, 0.0f, 0.01f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "P " << c.p << " d2G/dP2 " << c.g2 << " d3G/dP3 " << c.g3);
    eos_type e = make_set(2, 3);
    e.ishear = 1;
    init_eos_shear(e);
    e.params(30) = c.g0;
    e.params(31) = c.g1;
    e.params(32) = c.g2;
    e.params(33) = c.g3;
    e.params(34) = c.gt;
    const double dp = double(c.p) - e.pref;
    const double want = double(c.g0) + (double(c.t) - e.tref) * c.gt + c.g1 * dp +
                        c.g2 * dp * dp + c.g3 * dp * dp * dp;
    EXPECT_NEAR(get_gpt(c.p, c.t, e), want, 2e-6 * std::fabs(want));
    e.ishear = 0;
    EXPECT_EQ(get_gpt(c.p, c.t, e), c.g0);
  }
}
