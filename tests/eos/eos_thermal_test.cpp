#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "eos/eos.hpp"
#include "eos_reference.hpp"
#include "eos_sets.hpp"
#include "numerics/math_general.hpp"

using namespace tarn_eos;
using eos_sets::make_set;
using namespace eos_reference;

TEST(EosThermal, ReferenceVolumeOfTheExpansionModels) {
  for (int itherm = 1; itherm <= 5; ++itherm) {
    const eos_type e = make_set(2, 3, itherm);
    for (float t : {50.0f, 298.0f, 600.0f, 1200.0f}) {
      SCOPED_TRACE(testing::Message() << "thermal " << itherm << " at " << t << " K");
      init_err_eos();
      const double want = reference_v0t(e, t);
      // 1e-5 of the expansion itself, plus two ulps of V0.
      EXPECT_NEAR(get_v0_t(t, e), want, 1.0e-5 * std::fabs(want - e.params(1)) + 8.0e-6);
      EXPECT_FALSE(err_eos) << err_eos_mess;
    }
  }
}

TEST(EosThermal, ThermalPressureOfTheThermalPressureModels) {
  for (int itherm = 6; itherm <= 8; ++itherm) {
    const eos_type e = make_set(2, 3, itherm);
    for (float ratio : {0.9f, 1.0f, 1.04f}) {
      for (float t : {150.0f, 600.0f, 1500.0f}) {
        SCOPED_TRACE(testing::Message() << "thermal " << itherm << " at " << t << " K, V/V0 "
                                        << ratio);
        const float v = ratio * e.params(1);
        init_err_eos();
        const double want = reference_pthermal(e, v, t);
        EXPECT_NEAR(pthermal(v, t, e), want, 1.0e-5 * std::fabs(want));
        EXPECT_FALSE(err_eos) << err_eos_mess;
      }
    }
  }
}

TEST(EosThermal, PressureAtTemperature) {
  // Expansion models: the isothermal equation with V0, K0, K' at T;
  // thermal-pressure models: the equation at V0 plus the thermal pressure.
  const struct {
    int imodel, itherm, icross;
  } cases[] = {{2, 1, 0}, {2, 2, 0}, {2, 3, 0}, {2, 4, 0}, {2, 5, 0}, {2, 6, 0},
               {2, 7, 0}, {2, 8, 0}, {2, 1, 1}, {2, 1, 2}, {5, 3, 2}, {3, 7, 0}};
  for (const auto& c : cases) {
    eos_type e = make_set(c.imodel, 3, c.itherm);
    e.icross = c.icross;
    e.params(8) = c.icross == 1 ? -0.02f : 5.0f;
    e.params(9) = 1.5f;
    const auto& p = e.params;
    for (float t : {500.0f, 1100.0f}) {
      for (float ratio : {0.85f, 0.97f}) {
        SCOPED_TRACE(testing::Message() << "model " << c.imodel << ", thermal " << c.itherm
                                        << ", cross " << c.icross << ", T " << t << ", V/V0 "
                                        << ratio);
        const float v = ratio * p(1);
        double want = 0.0;
        if (c.itherm <= 5) {
          const double v0t = reference_v0t(e, t);
          double k0 = p(2);
          double kp = p(3);
          if (c.icross == 1) k0 += (t - e.tref) * p(8);
          if (c.icross == 2) {
            k0 *= std::pow(p(1) / v0t, p(8));
            kp *= std::pow(v0t / p(1), p(9));
          }
          want = reference_pressure(c.imodel, 3, v / v0t, k0, kp, 0.0, p(5), v0t);
        } else {
          want = reference_pressure(c.imodel, 3, double(v) / p(1), p(2), p(3), 0.0, p(5), p(1)) +
                 reference_pthermal(e, v, t);
        }
        init_err_eos();
        EXPECT_NEAR(get_pressure(v, t, e), want, 1.0e-5 * std::fabs(want) + 2.0e-5);
        EXPECT_FALSE(err_eos) << err_eos_mess;
      }
    }
  }
}

TEST(EosThermal, CrossTermsOfTheModulus) {
  // Cross model 1: dK/dT = -0.02 over 100 K lowers K0 by 2.
  eos_type e = make_set(2, 3, 1);
  e.icross = 1;
  e.params(8) = -0.02f;
  EXPECT_FLOAT_EQ(get_k0_t(398.0f, e), 158.0f);
  EXPECT_EQ(get_kp0_t(398.0f, e), 4.5f);

  // Cross model 2 (Anderson delta_T and delta'): K0 (V0/V0T)^dT, K' (V0T/V0)^d'.
  e.icross = 2;
  e.params(8) = 5.0f;
  e.params(9) = 2.0f;
  const double ratio = reference_v0t(e, 1000.0) / 40.0;
  EXPECT_NEAR(get_k0_t(1000.0f, e), 160.0 * std::pow(ratio, -5.0), 2.0e-4);
  EXPECT_NEAR(get_kp0_t(1000.0f, e), 4.5 * std::pow(ratio, 2.0), 2.0e-6);

  // A thermal-pressure model keeps K0 and K'.
  eos_type hp = make_set(2, 3, 6);
  hp.icross = 1;
  hp.params(8) = -0.02f;
  EXPECT_EQ(get_k0_t(1000.0f, hp), 160.0f);
}

TEST(EosThermal, ImpliedSecondDerivativeFollowsTemperature) {
  // BM3: K'' = -((K' - 4)(K' - 3) + 35/9) / K0 with K0 at T.
  eos_type e = make_set(2, 3, 1);
  e.icross = 1;
  e.params(8) = -0.02f;
  const float k0t = 160.0f - 0.02f * 500.0f;
  EXPECT_NEAR(get_kpp0_t(798.0f, e), -((0.5 * 1.5) + 35.0 / 9.0) / k0t, 1.0e-7);
  // A linear set gives M'' for its M0 and M' at T: M0 = 480 - 0.06 x 500.
  eos_type lin = make_set(2, 3, 1, true);
  lin.icross = 1;
  lin.params(8) = -0.06f;
  EXPECT_NEAR(get_kpp0_t(798.0f, lin), 3.0 * -((0.5 * 1.5) + 35.0 / 9.0) / 150.0, 2.0e-7);
  // At order 4, and without an expansion model, the stored K''.
  EXPECT_EQ(get_kpp0_t(798.0f, make_set(2, 4, 1)), -0.03f);
  EXPECT_EQ(get_kpp0_t(798.0f, make_set(2, 3, 7)), make_set(2, 3, 7).params(4));
}

TEST(EosThermal, GuardsOfTheExpansionModels) {
  const struct {
    const char* what;
    int itherm;
    float kp;      // K' (or delta_T under cross model 2)
    int icross;
    float t;
    float alpha;   // params(10)
  } keeps_v0[] = {
      {"Kroll with K' = 1", 4, 1.0f, 0, 1500.0f, 3.0e-5f},
      {"Kroll with K' = 1, low T", 4, 1.0f, 0, 10.0f, 3.0e-5f},
      {"Kroll with K' = 1, 600 K", 4, 1.0f, 0, 600.0f, 3.0e-5f},
      {"Kroll with delta_T = 1", 4, 1.0f, 2, 1500.0f, 3.0e-5f},
      {"Salje below 0.001 thetaS", 5, 4.5f, 0, 0.2f, 2.0e-5f},
      {"no thermal model", 0, 4.5f, 0, 1500.0f, 0.0f},
      {"HP thermal pressure", 6, 4.5f, 0, 1500.0f, 3.0e-5f},
      {"MGD", 7, 4.5f, 0, 1500.0f, 0.0f},
      {"Einstein", 8, 4.5f, 0, 1500.0f, 0.0f},
  };
  for (const auto& c : keeps_v0) {
    SCOPED_TRACE(c.what);
    eos_type e = make_set(2, 3, c.itherm);
    e.icross = c.icross;
    if (c.icross == 2) e.params(8) = c.kp; else e.params(3) = c.kp;
    e.params(10) = c.alpha;
    init_err_eos();
    EXPECT_EQ(get_v0_t(c.t, e), 40.0f);
    EXPECT_FALSE(err_eos);
  }

  // Kroll at or below 0.05 thetaE uses only the Tref term.
  const eos_type kroll = make_set(2, 3, 4);
  {
    const double s = -3.0e-5 * 500.0 / xi0(500.0, 298.0) / std::expm1(500.0 / 298.0);
    const double want = 40.0 * (-4.5 + 5.5 * std::pow(1.0 - 4.5 * 6.5 / 5.5 * s, -1.0 / (4.5 * 6.5)));
    EXPECT_NEAR(get_v0_t(1.0f, kroll), want, 1.0e-5 * std::fabs(want - 40.0) + 8.0e-6);
    EXPECT_EQ(get_v0_t(25.0f, kroll), get_v0_t(1.0f, kroll));
  }

  // The temperature floors of Fei (1/T at 0.001 K) and of HP1998 (sqrt T).
  eos_type fei = make_set(2, 3, 2);
  fei.params(12) = -1.0e-4f;
  {
    const auto& p = fei.params;
    const double x = p(10) * -298.0 + 0.5 * p(11) * -298.0 * 298.0 - p(12) * (1000.0 - 1.0 / 298.0);
    EXPECT_NEAR(get_v0_t(0.0f, fei), 40.0 * std::exp(x), 4.0e-5);
  }
  const eos_type hp98 = make_set(2, 3, 3);
  EXPECT_NEAR(get_v0_t(0.0f, hp98), reference_v0t(hp98, 0.0), 8.0e-6);

  // Cross model 2 keeps K0 when V0/V0(T), and K' when V0(T)/V0, leaves
  // the window 0.001 .. huge.
  eos_type wide = make_set(2, 3, 1);
  wide.icross = 2;
  wide.params(8) = 5.0f;
  wide.params(9) = 2.0f;
  wide.params(11) = 0.0f;
  const float t = 298.0f + 1.0e4f;
  wide.params(10) = 1.0f;  // V0(T) = 40 (1 + dT)
  EXPECT_EQ(get_k0_t(t, wide), 160.0f);
  EXPECT_NE(get_kp0_t(t, wide), 4.5f);
  wide.params(10) = -0.9999e-4f;  // V0(T) = 40 x 1e-4
  EXPECT_NE(get_k0_t(t, wide), 160.0f);
  EXPECT_EQ(get_kp0_t(t, wide), 4.5f);

  // Beyond the range of the Kroll expansion.
  eos_type hot = kroll;
  hot.params(10) = 1.0e-4f;
  init_err_eos();
  EXPECT_EQ(get_v0_t(3000.0f, hot), 40.0f);
  EXPECT_EQ(err_eos_mess, "T exceeds valid limit for Kroll expansion in get_V0_T");

  // A linear Berman set at Tref gives L0; a table set gives 0.
  EXPECT_EQ(get_v0_t(298.0f, make_set(2, 3, 1, true)), 5.0f);
  eos_type table = make_set(2, 3);
  table.itherm = -1;
  EXPECT_EQ(get_v0_t(500.0f, table), 0.0f);
}

TEST(EosThermal, ComponentsOfTheThermalPressure) {
  eos_type e = eos_sets::with_oscillators(7);
  const float v = 38.0f;
  const float t = 1100.0f;
  init_err_eos();
  const float total = pthermal(v, t, e);
  const float main = pthermal(v, t, e, 0);
  const float osc1 = pthermal(v, t, e, 1);
  const float osc2 = pthermal(v, t, e, 2);
  EXPECT_FLOAT_EQ(main + osc1 + osc2, total);
  EXPECT_FLOAT_EQ(pthermal_parts(1), osc1);

  // The main model keeps 1 - 0.2 - 0.1 of the modes.
  eos_type alone = make_set(2, 3, 7);
  EXPECT_NEAR(main, 0.7 * pthermal(v, t, alone), 1.0e-6 * std::fabs(main));
  // Oscillator 1: gamma1 = 1.1 (V/V0)^0.8, theta1 = 900 exp((1.1 - gamma1)/0.8).
  const double g1 = 1.1 * std::pow(v / 40.0, 0.8);
  const double th1 = 900.0 * std::exp((1.1 - g1) / 0.8);
  const double want1 = g1 / v * (debye_energy(t, th1, 7.0) - debye_energy(298.0, th1, 7.0)) * 0.2e-3;
  EXPECT_NEAR(osc1, want1, 1.0e-5 * want1);
  EXPECT_NEAR(get_grun_v(v, e, 1), g1, 1.0e-6);
  EXPECT_NEAR(get_debyet(v, e, 1), th1, 1.0e-3);
  // Oscillator 2, an Einstein oscillator with q = 0: theta2 = 300 (V0/V)^0.9.
  const double th2 = 300.0 * std::pow(40.0 / v, 0.9);
  const double want2 =
      0.9 / v * (einstein_energy(t, th2, 7.0) - einstein_energy(298.0, th2, 7.0)) * 0.1e-3;
  EXPECT_NEAR(osc2, want2, 1.0e-5 * want2);

  // The q-compromise of an oscillator: gamma1 scales as V/V0, theta1 stays.
  e.params(44) = 1.0f;
  EXPECT_FLOAT_EQ(get_grun_v(v, e, 1), 1.1f * v / 40.0f);
  EXPECT_EQ(get_debyet(v, e, 1), 900.0f);

  // Every component is 0 at Tref.
  EXPECT_EQ(pthermal(v, e.tref, e), 0.0f);
  EXPECT_EQ(pthermal_parts(0) + pthermal_parts(1) + pthermal_parts(2), 0.0f);
}

TEST(EosThermal, QCompromiseAndCharacteristicTemperature) {
  eos_type e = make_set(2, 3, 8);
  e.params(14) = 1.0f;  // q-compromise: gamma scales as V/V0
  EXPECT_FLOAT_EQ(get_grun_v(36.0f, e), 1.5f * 0.9f);
  EXPECT_EQ(get_debyet(36.0f, e), 450.0f);
  e.params(14) = 0.0f;
  e.params(19) = 0.0f;  // q = 0: theta = theta0 (V0/V)^gamma0
  EXPECT_NEAR(get_debyet(36.0f, e), 450.0 * std::pow(40.0 / 36.0, 1.5), 2.0e-4);
  EXPECT_EQ(get_grun_v(36.0f, e), 1.5f);
  // Without oscillators allowed the temperature is Tref; an absent oscillator has gamma 0.
  EXPECT_EQ(get_debyet(36.0f, make_set(2, 3, 6)), 298.0f);
  EXPECT_EQ(get_grun_v(36.0f, e, 2), 0.0f);
  EXPECT_EQ(get_debyet(36.0f, e, 2), 298.0f);
}

TEST(EosThermal, ThermalEnergies) {
  EXPECT_EQ(ethdebye(0.09f, 500.0f, 3.0f), 0.0f);
  EXPECT_EQ(etheinstein(0.09f, 500.0f, 3.0f), 0.0f);
  for (float t : {30.0f, 300.0f, 2000.0f}) {
    SCOPED_TRACE(t);
    const double d = debye_energy(t, 500.0, 3.0);
    const double s = einstein_energy(t, 500.0, 3.0);
    EXPECT_NEAR(ethdebye(t, 500.0f, 3.0f), d, 1.0e-5 * d);
    EXPECT_NEAR(etheinstein(t, 500.0f, 3.0f), s, 1.0e-5 * s);
  }
  // A Debye function that cannot be evaluated (argument below -2 pi).
  init_err_eos();
  ethdebye(300.0f, -3000.0f, 1.0f);
  EXPECT_TRUE(err_eos);
  EXPECT_FALSE(err_eos_mess.empty());
  tarn_math_general::init_err_mathgen();
}

TEST(EosThermal, ThermalPressurePredicate) {
  for (int it = -2; it <= 12; ++it) {
    SCOPED_TRACE(it);
    EXPECT_EQ(thermal_pressure_eos(it), it >= 6 && it <= 10);
  }
}
