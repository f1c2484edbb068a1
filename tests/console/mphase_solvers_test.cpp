// MPHASE solvers: the secant stepper and its five caller slots, the mixture
// pressure at V and T with either solver, PMIX and the isochors of MIXCHOR,
// on phases A and B checked against independent BM3 evaluations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "console/console_fixture.hpp"
#include "console/mphase_fixture.hpp"
#include "console/inclusions/mphase.hpp"
#include "eos/eos_init.hpp"
#include "support/test_support.hpp"

namespace {

using korvan_test::count;
using korvan_test::has;
using mphase_test::bm3;
using mphase_test::bm3_volume;
using mphase_test::MphaseTest;
using tarn_eos::eos_type;

// Works on the global MPHASE list and solver switch; each test fills the list for itself, and the
// switch is reset afterwards so that one test's choice of solver does not reach the next.
class MphaseSolvers : public MphaseTest {
 protected:
  void TearDown() override {
    mphase::oldpress = false;
    MphaseTest::TearDown();
  }
  // A and B with thermal model 1, alpha0 3e-5 and 6e-5, Tref 298 K.
  static void set_thermal_ab() {
    eos_type a = bm3("Phase A", 100.0f, 3.0f, 1);
    eos_type b = bm3("Phase B", 50.0f, 4.0f, 1);
    // The expansions are set once bm3 has built the sets with thermal model 1. The softer phase B
    // also expands more, so the two share the volume differently as temperature rises.
    a.params(10) = 3.0e-5f;
    b.params(10) = 6.0e-5f;
    set_list({a, b});
  }
};

TEST_F(MphaseSolvers, SecantStepsFindTheRootAndReleaseTheSlot) {
  // y = 3x - 2, sought y = 4 (x = 2), from x = 0 with a first step of 0.5.
  float x = 0.0f;
  bool converged = false;
  int n = 0;
  // Count 1 opens a search under the given name and later counts continue it. The caller works out
  // y afresh from the x that the previous call left.
  for (int count = 1; count <= 10 && !converged; ++count) {
    ASSERT_TRUE(mphase::solve_diffs(x, 3.0f * x - 2.0f, 4.0f, 1.0e-5f, converged, count, 0.5f,
                                    "linear"));
    n = count;
  }
  EXPECT_TRUE(converged);
  EXPECT_NEAR(x, 2.0f, 1.0e-5f);
  // From x = 0 (y = -2) the first step gives x = 0.5 (y = -0.5); the slope of 3 then leads to 0.5
  // + 4.5/3 = 2. A straight line is solved by one secant step, so the third call can already see y
  // = 4.
  EXPECT_LE(n, 4);
  // The slot is free again: five new searches can start.
  for (int i = 1; i <= 5; ++i) {
    float xi = 0.0f;
    // Each name is a separate search. With y at 0 and 1 sought none has converged, so all five
    // stay held.
    EXPECT_TRUE(mphase::solve_diffs(xi, 0.0f, 1.0f, 1e-4f, converged, 1, 1.0f,
                                    "held" + std::to_string(i)));
  }
  for (int i = 1; i <= 5; ++i) {
    float xi = 0.0f;
    // A call with count 0, and y already at the sought value, gives the slot back; slots left held
    // would make later searches fail to start.
    mphase::solve_diffs(xi, 0.0f, 0.0f, 1e-4f, converged, 0, 0.0f, "held" + std::to_string(i));
  }
}

TEST_F(MphaseSolvers, AStartWhileFiveSearchesAreHeldFailsThroughItsCaller) {
  set_ab();
  bool converged = false;
  for (int i = 1; i <= 5; ++i) {
    float x = 0.0f;
    ASSERT_TRUE(mphase::solve_diffs(x, 0.0f, 1.0f, 1e-4f, converged, 1, 1.0f,
                                    "held" + std::to_string(i)));
  }
  float x = 7.0f;
  EXPECT_FALSE(mphase::solve_diffs(x, 0.0f, 1.0f, 1e-4f, converged, 1, 1.0f, "sixth"));
  // A refused start must leave x as the caller had it, with no sign of convergence.
  EXPECT_EQ(x, 7.0f);
  EXPECT_FALSE(converged);
  // The old pressure solver reports through the library's error flag, the
  // temperature search through err_mphase.
  tarn_eos::init_err_eos();
  // The returned pressure is ignored because no search could start; what counts is the flag and
  // the message.
  mphase::calc_mpressure_old(298.0f, 19.0f);
  EXPECT_TRUE(tarn_eos::err_eos);
  EXPECT_EQ(tarn_eos::err_eos_mess, mphase::solve_diffs_full_message);
  mphase::err_mphase = false;
  mphase::calc_mtemperature(1.0f, 19.0f, 298.0f);
  EXPECT_TRUE(mphase::err_mphase);
  EXPECT_EQ(mphase::err_mphase_mess, mphase::solve_diffs_full_message);
  for (int i = 1; i <= 5; ++i)
    mphase::solve_diffs(x, 0.0f, 0.0f, 1e-4f, converged, 0, 0.0f, "held" + std::to_string(i));
  tarn_eos::init_err_eos();
  // With the slots free again the same solver works: 19.71181 is the volume of A and B together at
  // 1 GPa.
  EXPECT_NEAR(mphase::calc_mpressure_old(298.0f, 19.71181f), 1.0f, 2e-3f);
  EXPECT_FALSE(tarn_eos::err_eos);
}

TEST_F(MphaseSolvers, OldSolverToleranceFollowsTheStiffestPhaseAndTheVolume) {
  struct row {
    float k0a, k0b, v, tol;
  };
  const row rows[] = {
      {10.0f, 5.0f, 100.0f, 0.001f},
      {200.0f, 50.0f, 20.0f, 0.0002f},
      {100.0f, 50.0f, 0.05f, 1.0e-5f},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.v);
    // The tolerance is worked out from the phases in the list, so the list is filled first. A is
    // the stiffer phase in each row.
    set_list({bm3("A", r.k0a, 3.0f), bm3("B", r.k0b, 4.0f)});
    EXPECT_FLOAT_EQ(mphase::mpressure_tolerance(r.v), r.tol);
  }
}

TEST_F(MphaseSolvers, PmixGivesThePressureOfTheMixtureWithEitherSolver) {
  // V(A) + V(B) at 1 GPa, by bisection in double precision.
  const double v1 = bm3_volume(1.0, 10.0, 100.0) + bm3_volume(1.0, 10.0, 50.0);
  // Ties the volume typed below as text to the independent calculation.
  EXPECT_NEAR(v1, 19.71181, 1e-5);
  for (bool old : {false, true}) {
    SCOPED_TRACE(old);
    set_ab();
    mphase::oldpress = old;
    type({"19.71181", ""});
    mphase::run_pmix();
    EXPECT_TRUE(has(screen_text(), "             PRESSURE AT VOLUME   =   19.71181 IS   1.000\n"));
    // One phase: its own pressure, 2 GPa.
    set_list({bm3("Phase A", 100.0f, 3.0f)});
    const float va = static_cast<float>(bm3_volume(2.0, 10.0, 100.0));
    // Clears any error left by the PMIX run, so the single-phase solve starts with a clean flag.
    tarn_eos::init_err_eos();
    EXPECT_NEAR(mphase::calc_mpressure(298.0f, va), 2.0f, 2e-3f);
  }
}

// A volume the mixture cannot reach: either solver's failure is warned of
// and no pressure is printed as a result.
TEST_F(MphaseSolvers, PmixWarnsWhenTheSolveFailedAndEndsOnATinyVolume) {
  const std::pair<bool, const char*> cases[] = {
      {true, "*****WARNING: Convergence failure in calc_mpressure after 20 cycle limit"},
      {false, "*****WARNING: No solution found in calc_mvolume"}};
  for (const auto& [old, warning] : cases) {
    SCOPED_TRACE(old);
    set_ab();
    mphase::oldpress = old;
    // The mixture has a volume of 20 at zero pressure, so 100 is out of reach. The tiny 0.0005
    // ends the command, leaving 19.71181 unread, which is why it must not appear on the screen.
    type({"100", "0.0005", "19.71181"});
    mphase::run_pmix();
    const std::string shown = screen_text();
    EXPECT_FALSE(has(shown, "PRESSURE AT")) << shown;
    EXPECT_TRUE(has(shown, warning)) << shown;
    EXPECT_FALSE(has(shown, "19.71181"));
  }
}

TEST_F(MphaseSolvers, MixchorTracesOneIsochorWithReussProperties) {
  set_thermal_ab();
  // The first N declines volume fractions, so there is one isochor, with rows from 300 to 600 K.
  type({"N", "1 300", "300 600 100", "N", ""});
  mphase::run_mix_isochors();
  const std::string shown = screen_text();
  EXPECT_EQ(count(shown, "      Piso Tiso(K)  Viso   alpha    Kt   alphaKt"), 1);
  EXPECT_EQ(count(shown, "\n                Results"), 1);
  // The Reuss values can be checked by hand. At 1 GPa the moduli are about 104 and 54 and the
  // volumes 9.90 and 9.81, so Kt = 19.71 / (9.90/104 + 9.81/54), about 71.2, and alpha is the
  // volume-weighted mean of 3 and 6, about 4.49. Their product over 100 K gives the rise of 0.32
  // GPa to the second row.
  const char* expected[] = {
      "     1.000   300   19.71    4.49   71.16",
      "     1.322   400   19.71    4.47   72.55",
      "     1.649   500   19.71    4.45   73.94",
      "     1.980   600   19.71    4.43   75.35",
  };
  for (const char* e : expected) {
    SCOPED_TRACE(e);
    EXPECT_TRUE(has(shown, std::string("\n") + e));
  }
  // The upper temperature is included, and nothing is listed beyond it.
  EXPECT_FALSE(has(shown, "   700 "));
}

TEST_F(MphaseSolvers, MixchorOverVolumeFractionsKeepsTheStoichiometries) {
  set_thermal_ab();
  make_solution(1, {1});
  make_solution(2, {2});
  // Values other than 1 make it visible if the fractions used during the run were left behind in
  // the list.
  mphase::m_eos.eos(1).stoich = 0.7f;
  mphase::m_eos.eos(2).stoich = 1.3f;
  // Fractions 0.2, 0.5 and 0.8 give three tables, each with a single row because the temperature
  // range starts and ends at 300 K.
  type({"Y", "0.2 0.8 0.3", "1 300", "300 300 100", "", ""});
  mphase::run_mix_isochors();
  const std::string shown = screen_text();
  EXPECT_EQ(count(shown, "      Piso Tiso(K)  Viso   alpha    Kt   alphaKt"), 3);
  EXPECT_EQ(count(shown, "\n     1.000   300"), 3);
  EXPECT_FLOAT_EQ(mphase::m_eos.eos(1).stoich, 0.7f);
  EXPECT_FLOAT_EQ(mphase::m_eos.eos(2).stoich, 1.3f);
}

TEST_F(MphaseSolvers, MixchorRefusesATemperatureStepThatMakesTooManyRows) {
  set_thermal_ab();
  // A step of 0.000001 over 300 K would need 300 million rows. The range is refused and asked for
  // again, and the second answer gives the one table.
  type({"N", "1 300", "300 600 0.000001", "300 400 100", "N", ""});
  mphase::run_mix_isochors();
  const std::string shown = screen_text();
  EXPECT_TRUE(has(shown, "points: use a larger step"));
  EXPECT_EQ(count(shown, "      Piso Tiso(K)"), 1);
}

}  // namespace
