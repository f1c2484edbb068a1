// MPHASE host-inclusion calculations: multiphase isomekes (MIXMEKE), the
// inclusion pressure from entrapment (PINC) and entrapment from a measured
// inclusion pressure (PTRAP), on a host and a one-phase inclusion whose
// values are those of the two-phase isomeke engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_fixture.hpp"
#include "console/model_sets.hpp"
#include "console/mphase_fixture.hpp"
#include "console/inclusions/mphase.hpp"
#include "eos/eos_init.hpp"
#include "support/test_support.hpp"

namespace {

using korvan_test::count;
using korvan_test::has;
using mphase_test::MphaseTest;
using tarn_eos::eos_type;

// BM3 with V0 100, K' 4, a Berman expansion alpha0, Tref 298 K, GPa; with
// shear true a shear model G0 = 90.
eos_type phase(const std::string& title, float k0, float alpha0, bool shear) {
  // model_set supplies order 3 and its own V0 40, K0 160 and K' 4.5; the values that matter to
  // these tests are overwritten below.
  eos_type e = korvan_test::model_set(title, 2, 1);
  e.params(1) = 100.0f;
  e.params(2) = k0;
  e.params(3) = 4.0f;
  e.params(10) = alpha0;
  e.params(11) = 0.0f;
  // G0 is written after init_eos_shear, so the 90 is what stands whatever the initialisation puts
  // there.
  if (shear) {
    e.ishear = 1;
    tarn_eos::init_eos_shear(e);
    e.params(30) = 90.0f;
  }
  // Both calls already ran inside model_set, but on the old parameters and before the shear model;
  // repeating them brings the use flags and implied values into line with the final set.
  tarn_eos::set_eos_use(e);
  tarn_eos::set_eos_implied_values(e);
  return e;
}

class MphaseInclusion : public MphaseTest {
 protected:
  void TearDown() override {
    // oldpress is a global that the MIXMEKE test leaves true, so it is put back before another
    // test runs.
    mphase::oldpress = false;
    MphaseTest::TearDown();
  }
  // The host as entry 1 (HOST 1), the inclusion as entry 2 (stoichiometry 1).
  static void set_pair(float k0_inclusion = 50.0f) {
    // The two phases differ in stiffness (150 against 50) and in expansion (2e-5 against 4e-5), so
    // their isomeke has a definite slope. The host alone gets the shear model.
    eos_type h = phase("Host", 150.0f, 2.0e-5f, true);
    eos_type i = phase("Inclusion", k0_inclusion, 4.0e-5f, false);
    h.stoich = 0.0f;
    i.stoich = 1.0f;
    set_list({h, i});
    // Set after set_list, which starts by running init_mphase.
    mphase::ihost = 1;
  }
};

TEST_F(MphaseInclusion, MixmekeTracesTheIsomekeThroughTheStartPoint) {
  for (bool old : {false, true}) {
    SCOPED_TRACE(old);
    set_pair();
    mphase::oldpress = old;
    // The range 298 to 798 in steps of 250 gives rows at 298, 548 and 798 K, the first being the
    // start point itself.
    type({"N", "1 298", "298 798 250", "N", ""});
    mphase::run_mix_isomekes();
    const std::string shown = screen_text();
    EXPECT_TRUE(has(shown, "\n   1.000     298 1.00000 1.00000  start point")) << shown;
    // Equal ratios are what makes this an isomeke. From 298 to 548 K the host expands by about
    // 0.0050 and loses 0.421/150 = 0.0028 to pressure, while the inclusion expands by 0.0100 and
    // loses about 0.0078; both end near 1.0022.
    EXPECT_TRUE(has(shown, "\n   1.421     548 1.00227 1.00227  ok")) << shown;
    EXPECT_TRUE(has(shown, "\n   1.852     798 1.00448 1.00448  ok")) << shown;
    EXPECT_EQ(mphase::m_eos.eos(1).stoich, 0.0f);
    EXPECT_EQ(mphase::m_eos.eos(2).stoich, 1.0f);
  }
}

TEST_F(MphaseInclusion, PincGivesThePressureOfTheModelWithFullIsotropicRelaxation) {
  set_pair();
  type({"1 298", "", ""});
  mphase::run_pinc_from_ptrap();
  const std::string shown = screen_text();
  // Entrapment is already at 298 K, so the foot is the entrapment pressure, 1.000. Relaxation
  // takes the inclusion from 0.650 to 0.457.
  EXPECT_TRUE(has(shown, "\n          0.457     0.650     1.000")) << shown;
  EXPECT_EQ(mphase::m_eos.eos(1).stoich, 0.0f);
  EXPECT_EQ(mphase::m_eos.eos(2).stoich, 1.0f);
}

TEST_F(MphaseInclusion, PtrapFindsTheFootAndTracesTheEntrapmentIsomeke) {
  set_pair();
  // This runs the PINC case backwards: 0.4566 is its 0.457 with one more digit, so the foot must
  // come back at 1 GPa.
  type({"0.4566", "", "298 798 250", ""});
  mphase::run_ptrap_from_pinc();
  const std::string shown = screen_text();
  // The foot search stops within 1e-4 of Pinc: the parts within 0.002.
  const struct {
    const char* label;
    double value;
  } parts[] = {{"         DeltaPrelax is ", -0.193},
               {"         The Pthermo is ", 0.650},
               {"           The Pfoot is ", 1.000}};
  for (const auto& part : parts) {
    SCOPED_TRACE(part.label);
    const std::size_t at = shown.find(std::string("\n") + part.label);
    ASSERT_NE(at, std::string::npos) << shown;
    const std::string line = shown.substr(at + 1, shown.find('\n', at + 1) - at - 1);
    EXPECT_EQ(line.substr(line.size() - 4), " GPa");
    // Each label is 24 characters long, so the number starts at offset 24. The parts also agree
    // with each other: 0.650 - 0.193 = 0.457.
    EXPECT_NEAR(std::stod(line.substr(24, 6)), part.value, 0.002);
  }
  EXPECT_TRUE(has(shown, "start point")) << shown;
  // The same row as MIXMEKE gives from 1 GPa and 298 K, since the foot found here is that start
  // point.
  EXPECT_TRUE(has(shown, "\n   1.852     798 1.00448 1.00448  ok")) << shown;
  EXPECT_EQ(mphase::m_eos.eos(1).stoich, 0.0f);
  EXPECT_EQ(mphase::m_eos.eos(2).stoich, 1.0f);
  EXPECT_EQ(mphase::m_eos.eos(1).title, "Host");
}

TEST_F(MphaseInclusion, WithoutAHostTheCommandsDoNothing) {
  struct row {
    const char* name;
    void (*command)();
  };
  const row rows[] = {{"PINC", mphase::run_pinc_from_ptrap},
                      {"PTRAP", mphase::run_ptrap_from_pinc},
                      {"MIXMEKE", mphase::run_mix_isomekes}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    set_pair();
    mphase::ihost = 0;
    // No answers are queued, so a command that went on to prompt would run out of keyboard input.
    type({});
    r.command();
    const std::string shown = screen_text();
    EXPECT_TRUE(has(shown, "     No Host phase selected, use HOST command\n"));
    EXPECT_FALSE(has(shown, "Input"));
  }
}

TEST_F(MphaseInclusion, EqualModuliAtEntrapmentWarnButTheRowStillComes) {
  // Host and inclusion both have K0 150 here and differ in expansion, which puts them inside the
  // 2% limit of the warning.
  set_pair(150.0f);
  type({"1 298", "", ""});
  mphase::run_pinc_from_ptrap();
  const std::string shown = screen_text();
  EXPECT_TRUE(has(shown,
                  "*****WARNING: Bulk moduli of host and inclusion differ by less than 2%  at "
                  "start P & T\n"));
  EXPECT_TRUE(has(shown, "       Therefore the isomekes may be strongly curved and even have two "
                         "Piso for each Tiso\n"));
  EXPECT_TRUE(has(shown, "       And the calculated Pfoot and Pinc may be unreliable\n"));
  const std::size_t after = shown.find("may be unreliable");
  // Only the text after the last warning line is searched, to show that output went on past the
  // warning.
  const std::string rest = shown.substr(after);
  EXPECT_TRUE(has(rest, "Pthermo") || has(rest, "     0.") || has(rest, "     1.")) << rest;
}

}  // namespace
