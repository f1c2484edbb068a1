#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "eos/eos.hpp"
#include "eos_sets.hpp"
#include "support/reference_fits.hpp"

using namespace tarn_eos;
using eos_sets::make_set;

namespace {

// A set of each kind the data-kind routines meet: volume and linear sets of
// every P-V model, an expansion model with a Grueneisen gamma (so that the
// adiabatic modulus differs from the isothermal one) and a Debye
// thermal-pressure model.
struct kind_set {
  std::string name;
  eos_type e;
};

std::vector<kind_set> kind_sets() {
  std::vector<kind_set> sets;
  for (const auto& m : eos_sets::all_pv_models()) {
    for (bool linear : {false, true}) {
      if (linear && m.imodel == 6) continue;  // no linear APL
      for (int itherm : {0, 2, 7}) {
        if (linear && itherm == 7) continue;
        eos_type e = make_set(m.imodel, m.iorder, itherm, linear);
        if (itherm == 2) e.params(18) = 1.2f;
        sets.push_back({std::string(m.name) + (linear ? " linear" : "") + " thermal " +
                            std::to_string(itherm),
                        e});
      }
    }
  }
  return sets;
}

eos_type with_transition(float ptr) {
  eos_type e = make_set(2, 3);
  e.itran = 1;
  init_eos_transition(e);
  e.params(21) = ptr;
  return e;
}

}  // namespace

TEST(EosDataKind, VolumeDataGiveThePressureOfTheVolume) {
  // Kind 0, and any kind outside 0..2, is get_pressure of the volume; the
  // volume is the property of kind 0, the default kind.
  const std::vector<kind_set> sets = {
      {"BM3", make_set(2, 3)}, {"Vinet3 linear Fei", make_set(3, 3, 2, true)}, {"BM3 MGD", make_set(2, 3, 7)}};
  for (const kind_set& s : sets) {
    for (int kind : {0, 5, -1, 3}) {
      SCOPED_TRACE(s.name + " kind " + std::to_string(kind));
      const float x = 0.93f * s.e.params(1);
      init_err_eos();
      EXPECT_EQ(get_pressure_x(x, 500.0f, s.e, kind), get_pressure(x, 500.0f, s.e));
      EXPECT_EQ(get_pressure_x(x, 500.0f, s.e, kind, 50.0f), get_pressure(x, 500.0f, s.e));
      EXPECT_FALSE(err_eos || warn_eos);
    }
    EXPECT_EQ(get_property_x(4.0f, 500.0f, s.e), get_volume(4.0f, 500.0f, s.e));
    EXPECT_EQ(get_property_x(4.0f, 500.0f, s.e, 0), get_volume(4.0f, 500.0f, s.e));
  }
}

TEST(EosDataKind, ModulusDataGiveBackTheirPressure) {
  // P -> K of kind 1 or 2 at P -> the pressure at which the set has that K,
  // from the estimate K0 + K' P or from a start pressure below or above.
  // The search stops within 0.001 K of the modulus.
  const float t = 600.0f;
  for (const kind_set& s : kind_sets()) {
    for (int kind : {1, 2}) {
      for (float p : {-2.0f, 0.0f, 3.0f, 15.0f, 60.0f}) {
        for (std::optional<float> start :
             {std::optional<float>(), std::optional<float>(0.0f), std::optional<float>(p + 8.0f),
              std::optional<float>(p - 8.0f)}) {
          SCOPED_TRACE(testing::Message() << s.name << " kind " << kind << " P " << p
                                          << " start " << (start ? *start : -999.0f));
          init_err_eos();
          const float k = get_property_x(p, t, s.e, kind);
          const float back = get_pressure_x(k, t, s.e, kind, start);
          EXPECT_NEAR(get_property_x(back, t, s.e, kind), k, 1.5e-3f * k);
          EXPECT_NEAR(back, p, 2.0e-3f * k);
          EXPECT_FALSE(err_eos || warn_eos) << err_eos_mess << warn_eos_mess;
        }
      }
    }
  }
}

// The pressure at a modulus to single precision: from a start near the
// answer (an observed pressure) the search returns the pressure at which
// BM3 has the modulus, found here by bisection in double precision, not a
// point within a rounding of its tolerance.
TEST(EosDataKind, ModulusSearchFindsThePressureToSinglePrecision) {
  eos_type e = make_set(2, 3);
  e.params(1) = 100.0f;
  set_eos_implied_values(e);
  for (double p : {0.5, 4.3, 10.0, 19.5}) {
    const double k = reference_fits::bm3_modulus(reference_fits::bm3_volume(p, 100.0, 160.0, 4.5),
                                                 100.0, 160.0, 4.5);
    for (double offset : {0.0, 0.03, -0.05, 0.5}) {
      SCOPED_TRACE(testing::Message() << "P " << p << " start offset " << offset);
      init_err_eos();
      const float found = get_pressure_k(static_cast<float>(k), e.tref, e, 1,
                                         static_cast<float>(p + offset));
      EXPECT_NEAR(found, reference_fits::bm3_pressure_at_modulus(
                             static_cast<double>(static_cast<float>(k)), 100.0, 160.0, 4.5),
                  2.0e-4);
      EXPECT_FALSE(err_eos || warn_eos) << err_eos_mess << warn_eos_mess;
    }
  }
}

TEST(EosDataKind, ModulusSearchReportsConvergenceFailure) {
  // A modulus far above the start: the steps never exceed the first one,
  // K0/100, so 101 cycles end 100 K0/100 = K0 above the start, which is
  // the best pressure seen.  A set with a transition adds the hint.
  const struct {
    const char* name;
    eos_type e;
    float start;
    const char* message;
  } cases[] = {
      {"BM3", make_set(2, 3), 0.0f, "Convergence failure in get_pressure_K"},
      {"BM3 with a transition at 5", with_transition(5.0f), 6.0f,
       "Convergence failure in get_pressure_K probably due to transition giving max in K"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    init_err_eos();
    const float k = get_property_x(300.0f, c.e.tref, c.e, 1);
    const float p = get_pressure_k(k, c.e.tref, c.e, 1, c.start);
    EXPECT_TRUE(warn_eos);
    EXPECT_EQ(warn_eos_mess, c.message);
    EXPECT_FALSE(err_eos);
    EXPECT_NEAR(p, c.start + c.e.params(2), 1.0e-3f * c.e.params(2));
    // Through get_pressure_x the same.
    init_err_eos();
    EXPECT_EQ(get_pressure_x(k, c.e.tref, c.e, 1, c.start), p);
    EXPECT_EQ(warn_eos_mess, c.message);
  }
}

TEST(EosDataKind, ModulusSearchNearATransition) {
  // Below Ptr = 20 the spontaneous strain softens the set towards the
  // transition, so K has a maximum (about 180.5 near 14 GPa) in the
  // low-pressure phase.  A step across the transition lands at 90 % of Ptr.
  eos_type e = with_transition(20.0f);
  e.params(24) = 0.005f;
  const float k10 = get_property_x(10.0f, e.tref, e, 1);
  const float k22 = get_property_x(22.0f, e.tref, e, 1);

  // From 21 GPa the modulus of 10 GPa is sought in the low-pressure phase;
  // at 18 GPa the secant step is small and upward and must not be replaced
  // by the previous large downward one, which would cross back and stall
  // at 18 GPa.  The nearer pressure with that modulus is found.
  init_err_eos();
  const float p = get_pressure_k(k10, e.tref, e, 1, 21.0f);
  EXPECT_NEAR(get_property_x(p, e.tref, e, 1), k10, 1.0e-3f * k10);
  EXPECT_GT(p, 16.0f);
  EXPECT_LT(p, 18.0f);
  EXPECT_FALSE(err_eos || warn_eos);

  // The modulus of 22 GPa from the low-pressure side lies above that
  // maximum: no convergence, with the transition hint.
  init_err_eos();
  const float best = get_pressure_k(k22, e.tref, e, 1, 19.0f);
  EXPECT_TRUE(warn_eos);
  EXPECT_EQ(warn_eos_mess,
            "Convergence failure in get_pressure_K probably due to transition giving max in K");
  EXPECT_LT(best, 18.0f);
  EXPECT_GT(get_property_x(best, e.tref, e, 1), get_property_x(18.0f, e.tref, e, 1));
}

TEST(EosDataKind, PropertiesByKind) {
  // Kind 1 is k_cal at the volume of (P, T); kind 2 exceeds it by
  // 1 + alpha gamma T with the volume expansion, which for a linear set is
  // three times alpha_cal.  The linear set behaves as its volume twin: the
  // ratio of the two moduli is a volume property.
  const float t = 700.0f;
  eos_type vol = make_set(2, 3, 1);
  eos_type lin = make_set(2, 3, 1, true);
  vol.params(18) = lin.params(18) = 1.3f;
  vol.params(1) = 125.0f;  // the cube of the linear set's length
  for (float p : {0.0f, 4.0f, 25.0f}) {
    SCOPED_TRACE(testing::Message() << "P " << p);
    init_err_eos();
    for (const eos_type* e : {&vol, &lin}) {
      const float v = get_volume(p, t, *e);
      EXPECT_EQ(get_property_x(p, t, *e, 1), k_cal(v, t, *e, p));
      const float alpha_v = (e->linear ? 3.0f : 1.0f) * alpha_cal(p, t, *e);
      const float ratio = get_property_x(p, t, *e, 2) / get_property_x(p, t, *e, 1);
      EXPECT_NEAR(ratio, 1.0f + alpha_v * get_grun_th(p, t, *e) * t, 1.0e-6f);
      EXPECT_GT(ratio, 1.01f);
    }
    const float ratio_v = get_property_x(p, t, vol, 2) / get_property_x(p, t, vol, 1);
    const float ratio_l = get_property_x(p, t, lin, 2) / get_property_x(p, t, lin, 1);
    EXPECT_NEAR(ratio_l, ratio_v, 2.0e-5f);
    EXPECT_NEAR(get_property_x(p, t, lin, 1), 3.0f * get_property_x(p, t, vol, 1),
                1.0e-4f * get_property_x(p, t, lin, 1));
    for (int kind : {3, -1, 9}) EXPECT_EQ(get_property_x(p, t, vol, kind), 0.0f);
    EXPECT_FALSE(err_eos || warn_eos);
  }
}

TEST(EosDataKind, ModulusSearchWithoutKPrimeStartsAtZeroPressure) {
  // The start estimate (K - K0)/K' has no value for K' = 0: the search
  // then starts at P = 0, as with a start pressure of 0.
  eos_type e = make_set(3, 3);
  e.params(3) = 0.0f;
  const float k = get_property_x(-1.0f, e.tref, e, 1);
  init_err_eos();
  const float p = get_pressure_k(k, e.tref, e, 1);
  EXPECT_TRUE(std::isfinite(p));
  EXPECT_EQ(p, get_pressure_k(k, e.tref, e, 1, 0.0f));
  EXPECT_NEAR(get_property_x(p, e.tref, e, 1), k, 1.0e-3f * k);
  EXPECT_FALSE(err_eos || warn_eos) << err_eos_mess << warn_eos_mess;
}
