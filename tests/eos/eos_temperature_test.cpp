#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "eos/eos.hpp"
#include "eos_sets.hpp"
#include "numerics/fortran_format.hpp"

using namespace tarn_eos;
using eos_sets::make_set;

namespace {

// An expansion set with its thermal parameters 10-12 (volume form) and its
// cross model; a linear set stores a third of each.
struct expansion_case {
  const char* name;
  int itherm;
  bool linear;
  float a0, a1, a2;
  int icross = 0;
  float p8 = 0.0f;
};

eos_type expansion_set(const expansion_case& c) {
  eos_type e = make_set(2, 3, c.itherm, c.linear);
  const float lin = c.linear ? 3.0f : 1.0f;
  e.params(10) = c.a0 / lin;
  e.params(11) = c.itherm == 4 || c.itherm == 5 ? c.a1 : c.a1 / lin;
  e.params(12) = c.a2 / lin;
  e.icross = c.icross;
  e.params(8) = c.p8;
  return e;
}

}  // namespace

TEST(EosTemperature, SetWithoutThermalModelIsAtTref) {
  eos_type e = make_set(2, 3);
  e.tref = 350.0f;
  for (float p : {0.0f, 5.0f}) {
    for (float v : {38.0f, 40.0f, 41.0f}) {
      init_err_eos();
      EXPECT_EQ(get_temperature(p, v, e), 350.0f);
      EXPECT_EQ(get_temperature_p0(v, e), 350.0f);
      EXPECT_FALSE(err_eos);
    }
  }
}

TEST(EosTemperature, BermanWithoutLinearTermIsLinearInVolume) {
  // T = Tref + (V/V0 - 1)/a0, outside [Tmin, Tmax] too, and for a negative a0.
  for (float a0 : {3.0e-5f, -2.0e-5f}) {
    const eos_type e = expansion_set({"Berman a1 = 0", 1, false, a0, 0.0f, 0.0f});
    for (float v : {40.1f, 40.6f, 39.9f}) {
      SCOPED_TRACE(testing::Message() << "a0 " << a0 << ", V " << v);
      init_err_eos();
      const double want = 298.0 + (v / 40.0 - 1.0) / a0;
      EXPECT_NEAR(get_temperature_p0(v, e, 0.0f, 400.0f), want, 2.4e-7 / std::fabs(a0));
      EXPECT_FALSE(err_eos);
    }
  }
}

TEST(EosTemperature, InversionOfTheExpansionModels) {
  // get_temperature_p0(get_v0_t(T1)) = T1.  The tolerance is that of a
  // volume known to 2 ulps (dT = 2.4e-7 V / (dV/dT); a length to 2 ulps for
  // a linear set), plus 1e-5 of T1 for the single-precision root formulae.
  const expansion_case cases[] = {
      {"Berman", 1, false, 3.0e-5f, 1.0e-8f, 0.0f},
      {"Berman linear", 1, true, 3.0e-5f, 1.0e-8f, 0.0f},
      {"Berman, alpha falling", 1, false, 4.0e-5f, -5.0e-9f, 0.0f},
      // three real roots of the cubic (trigonometric form)
      {"Fei", 2, false, 3.0e-5f, 1.0e-8f, -0.5f},
      {"Fei linear", 2, true, 3.0e-5f, 1.0e-8f, -0.5f},
      // one real root (Cardano)
      {"Fei, one real root", 2, false, -1.0e-5f, 2.0e-8f, 3.0f},
      {"Fei, a1 = 0", 2, false, 3.0e-5f, 0.0f, -0.5f},
      {"Fei, a1 = a2 = 0", 2, false, 3.0e-5f, 0.0f, 0.0f},
      {"Fei, a0 = a1 = 0", 2, false, 0.0f, 0.0f, -0.5f},
      {"modified HP1998", 3, false, 4.0e-5f, 1.0e-5f, 0.0f},
      {"modified HP1998 linear", 3, true, 4.0e-5f, 1.0e-5f, 0.0f},
      {"modified HP1998, a0 = 0", 3, false, 0.0f, -2.0e-4f, 0.0f},
      {"Kroll", 4, false, 3.0e-5f, 500.0f, 0.0f},
      {"Kroll linear", 4, true, 3.0e-5f, 500.0f, 0.0f},
      {"Kroll, delta_T", 4, false, 3.0e-5f, 500.0f, 0.0f, 2, 6.0f},
      {"Salje", 5, false, 2.0e-5f, 300.0f, 0.0f},
      {"Salje linear", 5, true, 2.0e-5f, 300.0f, 0.0f},
  };
  for (const auto& c : cases) {
    const eos_type e = expansion_set(c);
    for (float t1 : {200.0f, 298.0f, 450.0f, 900.0f, 1600.0f, 3000.0f}) {
      SCOPED_TRACE(testing::Message() << c.name << ", T1 " << t1);
      init_err_eos();
      const float v = get_v0_t(t1, e);
      const float t = get_temperature_p0(v, e);
      EXPECT_FALSE(err_eos) << err_eos_mess;
      auto volume = [&](float tt) {
        const double l = get_v0_t(tt, e);
        return e.linear ? l * l * l : l;
      };
      const double dvdt = std::fabs(volume(t1 + 1.0f) - volume(t1 - 1.0f)) / 2.0;
      const double rel = e.linear ? 7.2e-7 : 2.4e-7;  // 2 ulps of V, or of L cubed
      EXPECT_NEAR(t, t1, rel * volume(t1) / dvdt + 1.0e-5 * t1);
    }
  }
}

TEST(EosTemperature, AtPressureFromTheVolumeOfThatTemperature) {
  // get_temperature(P, get_volume(P, T1)) = T1 to the precision that the
  // single-precision volume and pressure carry (0.1 K here), not only to the 1 K at
  // which the walk stops: its last bracket is bisected.  At P = 0 the
  // walk starts on the root; at the higher pressures the volume lies below
  // every V0(T) of most expansion sets, and the walk starts from Tref.
  const struct {
    int imodel, itherm;
    bool linear;
  } sets[] = {{2, 1, false}, {2, 2, false}, {2, 3, false}, {2, 4, false}, {2, 5, false},
              {2, 6, false}, {2, 7, false}, {3, 8, false}, {4, 1, true},  {3, 4, true}};
  for (const auto& s : sets) {
    const eos_type e = make_set(s.imodel, 3, s.itherm, s.linear);
    for (float p : {0.0f, 3.0f, 12.0f}) {
      for (float t1 : {450.0f, 1000.0f, 1700.0f}) {
        SCOPED_TRACE(testing::Message() << "model " << s.imodel << ", thermal " << s.itherm
                                        << (s.linear ? " linear" : "") << ", P " << p << ", T1 "
                                        << t1);
        init_err_eos();
        const float v = get_volume(p, t1, e);
        const float t = get_temperature(p, v, e);
        EXPECT_FALSE(err_eos) << err_eos_mess;
        EXPECT_NEAR(t, t1, 0.1f);
      }
    }
  }
}

TEST(EosTemperature, PressureThatNoTemperatureReaches) {
  // A Berman expansion with a falling alpha has its largest V0 at
  // Tref - a0/a1 = 3298 K: at V0 no temperature gives 20 GPa, and the walk
  // swings about that temperature until it gives up.
  const eos_type e = expansion_set({"Berman", 1, false, 3.0e-5f, -1.0e-8f, 0.0f});
  init_err_eos();
  const float t = get_temperature(20.0f, 40.0f, e);
  ASSERT_TRUE(err_eos);
  const std::string message = err_eos_mess;
  const std::string head = "No convergence in get_temperature after 10001 steps, dp= ";
  ASSERT_EQ(message.size(), head.size() + 10);
  EXPECT_EQ(message.substr(0, head.size()), head);
  EXPECT_NEAR(t, 3298.0f, 100.0f);
  // dp is that of the last temperature, in F10.4.
  init_err_eos();
  EXPECT_EQ(message.substr(head.size()), tarn::edit_f(20.0f - get_pressure(40.0f, t, e), 10, 4));
}

TEST(EosTemperature, WalkBeyondTheRangeOfTheThermalModel) {
  // The Kroll expansion of this set ends near 5340 K, where V0(T) grows
  // without bound: 600 GPa at V0 lies just below that limit, and the 100 K
  // steps from Tref pass it at 5398 K.  The walk stops there with the
  // message of the model.
  const eos_type e = make_set(2, 3, 4);
  init_err_eos();
  const float t = get_temperature(600.0f, 40.0f, e);
  EXPECT_EQ(err_eos_mess,
            "T exceeds valid limit for Kroll expansion in get_V0_T called from Get_Pressure");
  EXPECT_NEAR(t, 5398.0f, 1.0f);
}

TEST(EosTemperature, NoSolutionAtZeroPressure) {
  const struct {
    const char* name;
    expansion_case set;
    float ratio;  // V/V0
    float tmax;
    const char* message;  // empty: Tref without a message
  } cases[] = {
      {"Berman root above Tmax", {"", 1, false, 3.0e-5f, 1.0e-8f, 0.0f}, 1.04f, 1000.0f,
       "No valid solution for temperature"},
      {"Berman below the smallest V0(T)", {"", 1, false, 3.0e-5f, 1.0e-8f, 0.0f}, 0.9f, 1.0e4f, ""},
      {"Fei one root, above Tmax", {"", 2, false, -1.0e-5f, 2.0e-8f, 3.0f}, 1.02f, 500.0f,
       "No valid solution for temperature"},
      {"Fei three roots, above Tmax", {"", 2, false, 3.0e-5f, 1.0e-8f, -0.5f}, 1.04f, 500.0f, ""},
      {"HP1998 below the smallest V0(T)", {"", 3, false, 4.0e-5f, 1.0e-5f, 0.0f}, 0.997f, 1.0e4f,
       "No valid solution for temperature"},
      {"HP1998 above Tmax", {"", 3, false, 4.0e-5f, 1.0e-5f, 0.0f}, 1.04f, 500.0f, ""},
      // V0(0 K) = 0.99572 V0.  Just below it Z = 1/(exp(thetaE/T) - 1) is a
      // small negative number (1 + 1/Z <= 0); far below, Z < -1 and T < 0.
      {"Kroll just below V0(0 K)", {"", 4, false, 3.0e-5f, 500.0f, 0.0f}, 0.9955f, 1.0e4f,
       "Temperature calculated as negative"},
      {"Kroll far below V0(0 K)", {"", 4, false, 3.0e-5f, 500.0f, 0.0f}, 0.97f, 1.0e4f,
       "No valid solution for temperature"},
      {"Kroll above Tmax", {"", 4, false, 3.0e-5f, 500.0f, 0.0f}, 1.02f, 500.0f,
       "No valid solution for temperature"},
      {"Salje below V0", {"", 5, false, 2.0e-5f, 300.0f, 0.0f}, 0.99f, 1.0e4f, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const eos_type e = expansion_set(c.set);
    init_err_eos();
    EXPECT_EQ(get_temperature_p0(c.ratio * 40.0f, e, 0.0f, c.tmax), e.tref);  // Salje: 0 K
    EXPECT_EQ(err_eos_mess, c.message);
    EXPECT_EQ(err_eos, *c.message != '\0');
    // Without a P-V model get_temperature returns the failed inversion
    // (it inverts over 0 to 1e4 K).
    if (c.tmax < 1.0e4f) continue;
    eos_type thermal_only = e;
    thermal_only.imodel = 0;
    init_err_eos();
    EXPECT_EQ(get_temperature(0.0f, c.ratio * 40.0f, thermal_only), e.tref);
    EXPECT_EQ(err_eos_mess, c.message);
  }
}

TEST(EosTemperature, ThermalPressureEstimateOfTheHpModel) {
  // The estimate inverts the Holland & Powell (2011) thermal pressure
  // a0 K0 (thetaE/xi0) [1/(exp(thetaE/T) - 1) - 1/(exp(thetaE/Tref) - 1)]
  // for the value given, here a thermal pressure of that temperature.
  const eos_type e = make_set(2, 3, 6);
  for (float t1 : {400.0f, 1200.0f}) {
    SCOPED_TRACE(t1);
    const float pth = pthermal(40.0f, t1, e);
    init_err_eos();
    EXPECT_NEAR(get_temperature_p0(pth, e), t1, 1.0e-5f * t1);
    // outside [Tmin, Tmax]: Tref, without a message
    EXPECT_EQ(get_temperature_p0(pth, e, 0.0f, 300.0f), 298.0f);
    EXPECT_FALSE(err_eos);
  }
  // The Mie-Grueneisen models have no estimate.
  EXPECT_EQ(get_temperature_p0(41.0f, make_set(2, 3, 7)), 298.0f);
}
