#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "eos/eos.hpp"
#include "eos_sets.hpp"

using namespace tarn_eos;
using eos_sets::make_set;

namespace {

eos_type with_transition(int itran, int itherm = 0) {
  eos_type e = make_set(2, 3, itherm);
  e.itran = itran;
  init_eos_transition(e);
  return e;
}

}  // namespace

TEST(EosTransition, SideOfTheTransition) {
  // Landau P only with the defaults: high-symmetry phase from Ptr = 5 up.
  eos_type e = with_transition(1);
  const struct {
    float indicator, p;
    bool low;
  } cases[] = {{1.0f, 4.9f, true}, {1.0f, 5.0f, false}, {1.0f, 7.0f, false},
               {-1.0f, 4.9f, false}, {-1.0f, 5.0f, true}, {-1.0f, 8.0f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "indicator " << c.indicator << ", P " << c.p);
    e.params(20) = c.indicator;
    EXPECT_EQ(transition_phase(c.p, 300.0f, e), c.low);
    EXPECT_EQ(get_transition_strain(c.p, 300.0f, e), 0.0f);  // aL = aH = 0
  }
  EXPECT_EQ(get_transition_pressure(300.0f, e), 5.0f);
  EXPECT_EQ(get_transition_temperature(1.0f, e), 0.0f);

  // Landau T only and PVT: the low side lies below Ttr(P).
  eos_type t_only = with_transition(2);
  EXPECT_TRUE(transition_phase(0.0f, 799.0f, t_only));
  EXPECT_FALSE(transition_phase(0.0f, 800.0f, t_only));
  eos_type pvt = with_transition(3);  // Ttr = 800 + 1 P
  EXPECT_EQ(get_transition_temperature(10.0f, pvt), 810.0f);
  EXPECT_TRUE(transition_phase(10.0f, 805.0f, pvt));
  EXPECT_FALSE(transition_phase(0.0f, 805.0f, pvt));
  EXPECT_FALSE(transition_phase(0.0f, 100.0f, make_set(2, 3)));
}

TEST(EosTransition, TransitionPressureOfTheLandauPvtModel) {
  eos_type e = with_transition(3);
  const struct {
    float u, v, t;
    double p;
  } cases[] = {
      {2.0f, 0.0f, 900.0f, 50.0},             // v = 0: (T - Ttr0) / u
      {2.0f, 0.01f, 900.0f, (-2.0 + std::sqrt(4.0 + 4.0)) / 0.02},
      // A negative slope: the root near (T - Ttr0)/u, not the far one.
      {-10.0f, 0.01f, 750.0f, (10.0 - std::sqrt(100.0 - 2.0)) / 0.02},
      {-2.0f, 0.01f, 700.0f, 100.0},          // a double root
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "u " << c.u << ", v " << c.v << ", T " << c.t);
    e.params(22) = c.u;
    e.params(23) = c.v;
    init_err_eos();
    const float p = get_transition_pressure(c.t, e);
    EXPECT_NEAR(p, c.p, 2.0e-5 * std::fabs(c.p));
    EXPECT_NEAR(get_transition_temperature(p, e), c.t, 1.0e-3);
    EXPECT_FALSE(err_eos);
  }

  // No real root: u^2 + 4 v d < 0.
  e.params(22) = 1.0f;
  e.params(23) = -0.01f;
  init_err_eos();
  EXPECT_EQ(get_transition_pressure(1000.0f, e), 0.0f);
  EXPECT_EQ(err_eos_mess, "No real solution for Ptr at T = 1000.000K");
}

TEST(EosTransition, SpontaneousStrain) {
  eos_type e = with_transition(1);
  e.params(24) = 0.004f;  // aL
  e.params(25) = 0.5f;    // betaL
  e.params(26) = 0.001f;  // aH
  e.params(27) = 1.0f;    // betaH
  EXPECT_FLOAT_EQ(get_transition_strain(1.0f, 300.0f, e), 0.004f * 2.0f);
  EXPECT_FLOAT_EQ(get_transition_strain(8.0f, 300.0f, e), 0.001f * 3.0f);
  EXPECT_EQ(get_transition_strain(5.0f, 300.0f, e), 0.0f);
  eos_type t_only = with_transition(2);
  t_only.params(24) = 0.01f;
  EXPECT_FLOAT_EQ(get_transition_strain(0.0f, 700.0f, t_only), 0.01f * 10.0f);
}

TEST(EosTransition, PressureAndVolumeOfTheActualPhase) {
  // The low-symmetry phase below 5 GPa is larger by es = 0.004 sqrt(5 - P),
  // for models solved by search (BM3) and in closed form (the others).
  for (int imodel : {1, 2, 5, 7}) {
    eos_type e = make_set(imodel, 3);
    e.itran = 1;
    init_eos_transition(e);
    e.params(24) = 0.004f;
    const eos_type plain = make_set(imodel, 3);
    for (float p : {0.0f, 2.0f, 4.5f, 6.0f}) {
      SCOPED_TRACE(testing::Message() << "model " << imodel << ", P " << p);
      init_err_eos();
      const float es = p < 5.0f ? 0.004f * std::sqrt(5.0f - p) : 0.0f;
      const float v = get_volume(p, 298.0f, e);
      EXPECT_NEAR(v, get_volume(p, 298.0f, plain) * (1.0f + es), 1.0e-5f);
      // The loop stops when a pass changes the pressure by less than 1e-4.
      EXPECT_NEAR(get_pressure(v, 298.0f, e), p, 2.0e-4f);
      EXPECT_FALSE(err_eos) << err_eos_mess;
    }
  }
}

TEST(EosTransition, PressureLoopGoesOnFromAFirstPressureOfZero) {
  // At V = V0 the high-symmetry equation gives 0, but the low-symmetry phase
  // of that volume is under about 1.4 GPa.
  eos_type e = with_transition(1);
  e.params(24) = 0.004f;
  init_err_eos();
  const float p = get_pressure(40.0f, 298.0f, e);
  EXPECT_GT(p, 1.0f);
  EXPECT_NEAR(get_volume(p, 298.0f, e), 40.0f, 2.0e-4f);
  EXPECT_FALSE(err_eos) << err_eos_mess;

  // With zero strain the loop ends in its second pass with the plain pressure.
  const eos_type high = with_transition(1);
  EXPECT_EQ(get_pressure(36.0f, 298.0f, high), get_pressure(36.0f, 298.0f, make_set(2, 3)));
  EXPECT_EQ(get_pressure(40.0f, 298.0f, high), 0.0f);
}

TEST(EosTransition, LinearSetHasALengthStrain) {
  eos_type lin = make_set(2, 3, 0, true);
  lin.itran = 1;
  init_eos_transition(lin);
  lin.params(24) = 0.002f;
  init_err_eos();
  const float l = get_volume(1.0f, 298.0f, lin);
  EXPECT_NEAR(l, get_volume(1.0f, 298.0f, make_set(2, 3, 0, true)) * (1.0f + 0.004f), 1.0e-6f);
  EXPECT_NEAR(get_pressure(l, 298.0f, lin), 1.0f, 2.0e-4f);
}

TEST(EosTransition, PvtModelWithoutTransitionPressureIsReportedWithTheFullResult) {
  eos_type e = with_transition(3);  // Ttr = 800 + P - 0.01 P^2 never reaches 900 K
  e.params(22) = 1.0f;
  e.params(23) = -0.01f;
  e.params(26) = 0.001f;            // aH: a strain in the high-temperature phase
  init_err_eos();
  const float p = get_pressure(38.0f, 900.0f, e);
  EXPECT_TRUE(err_eos);
  EXPECT_EQ(err_eos_mess, "No real solution for Ptr at T =  900.000K");
  init_err_eos();
  EXPECT_NEAR(get_volume(p, 900.0f, e), 38.0f, 2.0e-4f);
  EXPECT_FALSE(err_eos) << err_eos_mess;
}
