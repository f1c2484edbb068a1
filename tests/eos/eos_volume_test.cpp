#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "eos/eos.hpp"
#include "eos_sets.hpp"

using namespace tarn_eos;
using eos_sets::make_set;

namespace {

// Every combination of P-V model, order, thermal model and volume or linear
// set that the library allows (APL and the thermal-pressure models are not
// allowed for linear sets).
template <class F>
void for_every_set(F&& check) {
  for (const auto& m : eos_sets::all_pv_models()) {
    for (int itherm = 0; itherm <= 8; ++itherm) {
      for (bool linear : {false, true}) {
        if (linear && !linear_eos_allowed_i(m.imodel, itherm)) continue;
        SCOPED_TRACE(testing::Message() << m.name << " thermal " << itherm
                                        << (linear ? " linear" : ""));
        check(make_set(m.imodel, m.iorder, itherm, linear));
      }
    }
  }
}

}  // namespace

TEST(EosVolume, ReferenceStateOfEverySet) {
  for_every_set([](const eos_type& e) {
    init_err_eos();
    EXPECT_EQ(get_pressure(e.params(1), e.tref, e), 0.0f);
    EXPECT_EQ(get_volume(0.0f, e.tref, e), e.params(1));
    EXPECT_FALSE(err_eos) << err_eos_mess;
  });
}

TEST(EosVolume, VolumeOfThePressureOfAVolume) {
  for_every_set([](const eos_type& e) {
    const float v0 = e.params(1);
    for (float t : {e.tref, 900.0f}) {
      for (float ratio : {0.7f, 0.8f, 0.9f, 0.97f, 1.0f, 1.02f, 1.05f}) {
        // A linear set is sampled at the length whose cube has this ratio.
        const float v = e.linear ? std::cbrt(ratio) * v0 : ratio * v0;
        init_err_eos();
        const float p = get_pressure(v, t, e);
        const float back = get_volume(p, t, e);
        EXPECT_FALSE(err_eos) << err_eos_mess;
        // About 16 ulps: the rounding of two single-precision formulas.
        EXPECT_NEAR(back, v, 2.0e-6f * v) << "T = " << t << ", V/V0 = " << ratio << ", P = " << p;
      }
    }
  });
}

TEST(EosVolume, ClosedFormsAndTheirFailures) {
  const float k0 = 160.0f;
  const float kp = 4.5f;
  const struct {
    int imodel;
    float p;
    float v;  // expected volume
    const char* message;
  } cases[] = {
      // Murnaghan below -K0/K' keeps V0 and reports.
      {1, -k0 / kp - 1.0f, 40.0f, "Pressure < -K0/Kp: yields meaningless volumes for Murnaghhan EoS"},
      // Tait with P b < -0.999999: infinite volume.
      {5, -50.0f, 9999.0f, "Pressure yields infinite volume for Tait Eos"},
      // Kumar beyond -K0/(K'+1): the starting value.
      {7, -k0 / (kp + 1.0f) - 1.0f,
       40.0f * std::pow(1.0f - kp * (k0 / (kp + 1.0f) + 1.0f) / k0, -1.0f / kp),
       "Pressure < -K0/(Kp+1): yields meaningless volumes for Kumar EoS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const eos_type e = make_set(c.imodel, 3);
    init_err_eos();
    EXPECT_EQ(get_volume(c.p, e.tref, e), c.v);
    EXPECT_TRUE(err_eos);
    EXPECT_EQ(err_eos_mess, c.message);
  }

  // Murnaghan: V = V0 (1 + K' P / K0)^(-1/K') exactly, without a search.
  const eos_type e = make_set(1, 3);
  init_err_eos();
  EXPECT_NEAR(get_volume(10.0f, e.tref, e), 40.0 * std::pow(1.0 + 4.5 * 10.0 / 160.0, -1.0 / 4.5),
              2.0e-5);
  EXPECT_FALSE(err_eos);
}

TEST(EosVolume, SearchFailureReturnsTheStartingValue) {
  // The Vinet curve of the set has its greatest tension near -25 GPa, so
  // -40 GPa has no volume; the Murnaghan start is then V0 itself.
  const eos_type e = make_set(3, 3);
  init_err_eos();
  const float v = get_volume(-40.0f, e.tref, e);
  EXPECT_TRUE(err_eos);
  EXPECT_EQ(err_eos_mess, " *****No volume found in get_volume");
  EXPECT_EQ(v, 40.0f);
}

TEST(EosVolume, ErrorRaisedBeforeTheSearchIsKept) {
  // Left set by an earlier call and not cleared: still reported.
  eos_type e = make_set(2, 3);
  init_err_eos();
  set_err_eos("earlier");
  const float v = get_volume(10.0f, e.tref, e);
  EXPECT_TRUE(err_eos);
  EXPECT_EQ(err_eos_mess, "earlier");
  init_err_eos();
  EXPECT_EQ(get_volume(10.0f, e.tref, e), v);
  EXPECT_FALSE(err_eos);

  // A warning is kept the same way.
  init_err_eos();
  set_warn_eos("a warning");
  EXPECT_EQ(get_volume(10.0f, e.tref, e), v);
  EXPECT_TRUE(warn_eos);
  EXPECT_EQ(warn_eos_mess, "a warning");
  EXPECT_FALSE(err_eos);

  // The Kroll expansion beyond its range, raised by V0 at T (and again by
  // every pressure of the search, which therefore finds nothing).
  e = make_set(2, 3, 4);
  e.params(10) = 1.0e-4f;
  init_err_eos();
  get_volume(1.0f, 3000.0f, e);
  EXPECT_TRUE(err_eos);
  EXPECT_EQ(err_eos_mess,
            "T exceeds valid limit for Kroll expansion in get_V0_T And  *****No solution found in "
            "get_volume after 1000 cycles");
}

TEST(EosVolume, VolumeAtFiniteStrain) {
  for (int imodel : {2, 3, 4}) {
    for (int itherm : {0, 1, 7}) {
      for (bool linear : {false, true}) {
        if (linear && itherm == 7) continue;
        SCOPED_TRACE(testing::Message() << "model " << imodel << " thermal " << itherm
                                        << (linear ? " linear" : ""));
        const eos_type e = make_set(imodel, 3, itherm, linear);
        const float t = 800.0f;
        init_err_eos();
        const float v0t = get_volume(0.0f, t, e);
        for (float f : {-0.01f, 0.02f, 0.05f}) {
          const float v = get_volume_s(f, t, e);
          // strain() measures from V0 at T.
          EXPECT_NEAR(strain(v / v0t, e), f, 2.0e-6f);
        }
        EXPECT_FALSE(err_eos) << err_eos_mess;
      }
    }
  }
  const eos_type murnaghan = make_set(1, 3);
  EXPECT_EQ(get_volume_s(0.02f, 298.0f, murnaghan), 0.0f);
}

// A fourth-order Tait set of K0 80, K' 4 on both sides of and at
// 1 + K' + K0 K'' = 0 (K'' = -0.0625, exact in single precision), where the
// equation tends to V/V0 = 1 - (1 + K')/W ln(1 + b P) (Holland & Powell
// 2011, eq. 3 as c tends to 0): volume, pressure, K and K' against the
// published forms in long double, the limit form at the pole itself.
TEST(EosVolume, TaitBesideAndAtItsPole) {
  const float k0 = 80.0f;
  const float kp = 4.0f;
  for (const float kpp : {-0.0624f, -0.06249f, -0.0625f, -0.06251f, -0.0626f, -0.07f, -0.05f}) {
    eos_type e = make_set(5, 4, 0, false);
    e.params(1) = 100.0f;
    e.params(2) = k0;
    e.params(3) = kp;
    e.params(4) = kpp;
    using R = long double;
    const R q = 1.0L + R(kp) + R(k0) * R(kpp);
    const R w = R(kp) * R(kp) + R(kp) - R(k0) * R(kpp);
    const R b = R(kp) / R(k0) - R(kpp) / (1.0L + R(kp));
    auto ratio = [&](R p) {  // V/V0
      const R l = std::log(1.0L + b * p);
      if (q == 0.0L) return 1.0L - (1.0L + R(kp)) / w * l;
      const R a = (1.0L + R(kp)) / q;
      return 1.0L - a * (1.0L - std::pow(1.0L + b * p, -q / w));
    };
    for (const float p : {-2.0f, 1.0f, 10.0f, 60.0f}) {
      SCOPED_TRACE(testing::Message() << "K'' " << kpp << " P " << p);
      init_err_eos();
      const R x = ratio(p);
      const R c = q / w;
      const R a_kp = q == 0.0L ? 0.0L : (1.0L + R(kp)) / q;
      const R k = R(k0) * std::pow(1.0L + b * p, c + 1.0L) * x;
      const R kp_p = q == 0.0L
                         ? (1.0L + R(kp)) * (1.0L - (1.0L + R(kp)) / w * std::log(1.0L + b * p)) - 1.0L
                         : (1.0L + R(kp)) * (a_kp + (1.0L - a_kp) * std::pow(1.0L + b * p, c)) - 1.0L;
      const float v = get_volume(p, e.tref, e);
      EXPECT_NEAR(v, 100.0L * x, 1.0e-6 * 100.0L * x);
      const float vx = static_cast<float>(100.0L * x);
      // The pressure of a volume rounded to single precision; away from the
      // pole (|a| up to 20) the single-precision power of the published form
      // holds it to some 1e-5.
      const R tol_p = std::fabs(a_kp) > 20.0L || q == 0.0L ? 2.0e-6L : 3.0e-5L;
      EXPECT_NEAR(get_pressure(vx, e.tref, e), p, tol_p * (std::fabs(p) + 1.0f) * k / k0);
      EXPECT_NEAR(k_cal(vx, e.tref, e, p), k, 1.0e-6 * k);
      EXPECT_NEAR(kp_cal(vx, e.tref, e, p), kp_p, 1.0e-5);
      EXPECT_FALSE(err_eos) << err_eos_mess;
    }
  }
}
