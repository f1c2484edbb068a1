/*
 * Builds equation-of-state records, runs their initialisers and checks what those reset, rename or
 * leave alone. init_eos_type starts a record from scratch. The block initialisers for thermal,
 * cross, transition, shear, oscillator and angle terms work on an existing record and read the
 * model number stored in it, so a test sets that number before the call. Where a test must tell
 * cleared fields from untouched ones, it first plants odd marker values and a covariance matrix
 * full of ones. Error and warning flags are global state, cleared with init_err_eos.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "eos/eos.hpp"

using namespace tarn_eos;

namespace {

// A set whose every variance and covariance is 1, to see which rows and
// columns an initialiser clears.
void fill_vcv(eos_type& eos) { eos.vcv.fill(1.0f); }

// The matrix is stored in full, so parameter i has a row and a column. Both are scanned, because
// clearing one alone would leave the matrix asymmetric.
bool row_and_column_cleared(const eos_type& eos, int i) {
  for (int j = 1; j <= n_eospar; ++j)
    if (eos.vcv(i, j) != 0.0f || eos.vcv(j, i) != 0.0f) return false;
  return true;
}

}  // namespace

TEST(EosRecord, DefaultSetAfterInitWithoutOptions) {
  eos_type eos;
  // Non-default values go in first, so the checks below prove that the initialiser resets a used
  // record and does not lean on construction.
  eos.title = "old";
  eos.params(7) = 5.0f;
  eos.vcv(3, 4) = 2.0f;
  init_eos_type(eos);

  EXPECT_EQ(eos.title, "");
  EXPECT_EQ(eos.pmodel, "None");
  EXPECT_EQ(eos.tmodel, "");
  EXPECT_EQ(eos.tranmodel, "");
  EXPECT_EQ(eos.shearmodel, "None");
  EXPECT_EQ(eos.crossmodel, "");
  EXPECT_EQ(eos.oscmodel(1), "None");
  EXPECT_EQ(eos.oscmodel(2), "None");
  EXPECT_EQ(eos.imodel, 0);
  EXPECT_EQ(eos.iorder, 3);
  EXPECT_FALSE(eos.linear);
  EXPECT_EQ(eos.tref, 298.0f);
  EXPECT_EQ(eos.stoich, 1.0f);
  EXPECT_EQ(eos.alphafactor, 100000.0f);
  EXPECT_EQ(eos.table.pmax, 1.0e6f);
  EXPECT_EQ(eos.table.tmax, 1.0e6f);
  EXPECT_FALSE(eos.tref_fixed || eos.pthermaleos || eos.osc_allowed);
  for (int k = 1; k <= 3; ++k) EXPECT_FALSE(eos.allowed_orders(k));

  for (int i = 1; i <= n_eospar; ++i) {
    SCOPED_TRACE(i);
    float expected = 0.0f;
    // The tests below overwrite one another in turn, and an index matching none of them must be 0.
    // Index 41, for example, falls through to 298, the same value as the default tref.
    if (i == 1 || i == 5 || i == 42 || i == 47 || i >= 50) expected = 1.0f;
    if (i == 2) expected = 10.0f;
    if (i == 3) expected = 4.0f;
    if (i == 30) expected = huge_sp;
    if (i == 41 || i == 46) expected = 298.0f;
    EXPECT_EQ(eos.params(i), expected);
    EXPECT_EQ(eos.iuse(i), i == 1 ? 1 : 0);
    EXPECT_EQ(eos.factor(i), 1.0f);
    EXPECT_EQ(eos.esd(i), 0.0f);
  }
  for (float v : eos.vcv) EXPECT_EQ(v, 0.0f);
  // Parameter 1 has no name while the P-V model is none; 50-59 are named.
  EXPECT_EQ(eos.parname(1), "");
  EXPECT_EQ(eos.parcomment(1), "");
  EXPECT_EQ(eos.parname(50), "");
  EXPECT_EQ(eos.parcomment(50), "Not used");
  EXPECT_EQ(eos.parname(51), "Sca 1");
  EXPECT_EQ(eos.parcomment(51), "Scale factor for data group 1");
  EXPECT_EQ(eos.parname(59), "Sca 9");
  EXPECT_EQ(eos.parcomment(59), "Scale factor for data group 9");
  // Every angle polynomial gives 90 degrees.
  for (int i = 1; i <= 3; ++i)
    for (int j = 0; j <= 3; ++j)
      for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(eos.angle_poly(i, j, k), j == 0 && k == 1 ? 90.0f : 0.0f);
}

TEST(EosRecord, LinearFlagComesFromTheFirstThreeLetters) {
  // Optional text keeps an absent argument apart from an empty string. The match ignores case and
  // looks at the front: "lint" passes on its first three letters, "alin" has them in the wrong
  // place and "li" is too short.
  const struct {
    std::optional<std::string> text;
    bool linear;
  } cases[] = {
      {"linear", true}, {"Lin", true}, {"LINEAR", true}, {"lint", true},
      {"alin", false},  {"li", false}, {"", false},      {std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.value_or("(absent)"));
    eos_type eos;
    if (c.text)
      init_eos_type(eos, *c.text);
    else
      init_eos_type(eos);
    EXPECT_EQ(eos.linear, c.linear);
  }
}

TEST(EosRecord, ThermalOptionOfInit) {
  // The two out-of-range options differ. 9 is turned into model 0 and still runs the thermal
  // initialisation, giving the name "None", while -2 skips it, so tmodel stays empty and parameter
  // 18 stays 0.
  const struct {
    int option;
    int itherm;
    const char* tmodel;
  } cases[] = {
      {0, 0, "None"}, {-2, 0, ""}, {9, 0, "None"}, {-1, -1, "PTV Table"}, {7, 7, "Mie-Gruneisen-Debye"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    eos_type eos;
    init_eos_type(eos, std::nullopt, c.option);
    EXPECT_EQ(eos.itherm, c.itherm);
    EXPECT_EQ(eos.tmodel, c.tmodel);
    // A thermal initialisation sets gamma0 to 1 and names parameter 1.
    const bool initialised = c.option != -2;
    EXPECT_EQ(eos.params(18), initialised ? 1.0f : 0.0f);
    EXPECT_EQ(eos.parname(1), initialised ? "V0" : "");
    EXPECT_EQ(eos.parcomment(1), initialised ? "Reference pressure volume: units as volume data" : "");
  }
}

TEST(EosRecord, ThermalBlockPerModel) {
  struct Case {
    int model;
    // Expected factors 10 to 12. A 7 means the model did not write that factor: model 1 sets the
    // first two to 1e5 and 1e8 and leaves the third at its marker.
    float f10, f11, f12;
    float tref;
    bool tref_fixed, pthermaleos, osc_allowed;
    // Expected parameters 11, 13 and 14, where 3 is the untouched marker. The 298 in p11 is not
    // copied from tref: model 5 ends with tref 0 and still has 298 here.
    float p11, p13, p14;
  };
  // Starting from a set whose factors are 7 and whose tref is 250, so that
  // values a model leaves alone show through.
  const Case cases[] = {
      {-1, 1e5f, 7.0f, 7.0f, 250.0f, false, false, false, 3.0f, 3.0f, 3.0f},
      {0, 1.0f, 1.0f, 1.0f, 298.0f, false, false, false, 0.0f, 0.0f, 0.0f},
      {1, 1e5f, 1e8f, 7.0f, 298.0f, false, false, false, 3.0f, 3.0f, 3.0f},
      {2, 1e5f, 1e8f, 1.0f, 298.0f, false, false, false, 3.0f, 3.0f, 3.0f},
      {3, 1e5f, 1e4f, 7.0f, 298.0f, false, false, false, 3.0f, 3.0f, 3.0f},
      {4, 1e5f, 1.0f, 7.0f, 298.0f, false, false, false, 298.0f, 3.0f, 3.0f},
      {5, 1e5f, 1.0f, 7.0f, 0.0f, true, false, false, 298.0f, 3.0f, 3.0f},
      {6, 1e5f, 1.0f, 7.0f, 298.0f, false, true, false, 298.0f, 1.0f, 1.0f},
      {7, 1.0f, 1.0f, 1.0f, 298.0f, false, true, true, 298.0f, 1.0f, 0.0f},
      {8, 1.0f, 1.0f, 1.0f, 298.0f, false, true, true, 298.0f, 1.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    eos_type eos;
    // The full initialisation has to precede the markers, since it would wipe them.
    // init_eos_thermal then runs alone on the marked record.
    init_eos_type(eos);
    eos.factor.fill(7.0f);
    eos.tref = 250.0f;
    for (int i = 8; i <= 19; ++i) eos.params(i) = 3.0f;
    fill_vcv(eos);
    eos.itherm = c.model;
    init_eos_thermal(eos);
    EXPECT_EQ(eos.factor(10), c.f10);
    EXPECT_EQ(eos.factor(11), c.f11);
    EXPECT_EQ(eos.factor(12), c.f12);
    EXPECT_EQ(eos.alphafactor, 100000.0f);
    EXPECT_EQ(eos.tref, c.tref);
    EXPECT_EQ(eos.tref_fixed, c.tref_fixed);
    EXPECT_EQ(eos.pthermaleos, c.pthermaleos);
    EXPECT_EQ(eos.osc_allowed, c.osc_allowed);
    EXPECT_EQ(eos.params(11), c.p11);
    EXPECT_EQ(eos.params(13), c.p13);
    EXPECT_EQ(eos.params(14), c.p14);
    EXPECT_EQ(eos.params(18), 1.0f);
    EXPECT_EQ(eos.params(19), 0.0f);
    // The cross terms are always reset; only model 0 clears the thermal
    // block itself.
    EXPECT_EQ(eos.params(8), 0.0f);
    EXPECT_TRUE(row_and_column_cleared(eos, 8));
    EXPECT_EQ(row_and_column_cleared(eos, 12), c.model == 0);
    // Parameters 1 and 2 lie outside the blocks being reset, so a surviving 1 shows that the
    // clearing stays within bounds.
    EXPECT_EQ(eos.vcv(1, 2), 1.0f);
    // Extra oscillators are reset unless the model allows them.
    EXPECT_EQ(row_and_column_cleared(eos, 40), !c.osc_allowed);
  }
}

TEST(EosRecord, SwitchingThermalModelsKeepsSharedValues) {
  eos_type eos;
  init_eos_type(eos, std::nullopt, 1);
  eos.params(10) = 3.0e-5f;
  // Changing itherm directly and rerunning only the thermal block keeps the expansion value. Going
  // through init_eos_type again would reset it to 0.
  eos.itherm = 2;
  init_eos_thermal(eos);
  EXPECT_EQ(eos.params(10), 3.0e-5f);

  // Salje low-T fixes Tref; switching to none leaves the flag as it was.
  eos.itherm = 5;
  init_eos_thermal(eos);
  EXPECT_TRUE(eos.tref_fixed);
  eos.itherm = 0;
  init_eos_thermal(eos);
  // The per-model table shows false for model 0 because its record started that way; here model 5
  // has raised the flag first.
  EXPECT_TRUE(eos.tref_fixed);
  EXPECT_EQ(eos.params(10), 0.0f);
}

TEST(EosRecord, CrossTermsAreRefusedByThermalPressureModels) {
  // Model 1 is the control that accepts cross terms. For 6, 7 and 8 the request is undone in the
  // record itself: icross goes back to 0.
  for (int therm : {1, 6, 7, 8}) {
    SCOPED_TRACE(therm);
    eos_type eos;
    init_eos_type(eos, std::nullopt, therm);
    eos.icross = 2;
    init_eos_cross(eos);
    EXPECT_EQ(eos.icross, therm >= 6 ? 0 : 2);
    EXPECT_EQ(eos.crossmodel, therm >= 6 ? "None" : "Hellfrich-Conn");
  }
  eos_type eos;
  init_eos_type(eos, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1);
  EXPECT_EQ(eos.icross, 1);
  EXPECT_EQ(eos.iuse(8), 1);
  EXPECT_EQ(eos.parname(8), "dK/dT");
}

TEST(EosRecord, TransitionBlockPerModel) {
  const struct {
    int model;
    // Expected parameters 20 to 27, with element 0 holding parameter 20. Model 4 is out of range
    // and must end up like model 0.
    std::vector<float> p20_27;
    const char* name;
  } cases[] = {
      {1, {1.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f}, "Landau P only"},
      {2, {1.0f, 800.0f, 100.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f}, "Landau T only"},
      {3, {1.0f, 800.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f}, "Landau PVT"},
      {0, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, "None"},
      {4, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, "None"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    eos_type eos;
    init_eos_type(eos);
    for (int i = 20; i <= 29; ++i) eos.params(i) = 9.0f;
    fill_vcv(eos);
    eos.itran = c.model;
    init_eos_transition(eos);
    EXPECT_EQ(eos.tranmodel, c.name);
    for (int i = 20; i <= 27; ++i) EXPECT_EQ(eos.params(i), c.p20_27[i - 20]) << i;
    const bool on = c.model >= 1 && c.model <= 3;
    EXPECT_EQ(eos.itran, on ? c.model : 0);
    // An active model leaves parameter 28 at its marker 9, whereas switching the transition off
    // zeroes it too.
    EXPECT_EQ(eos.params(28), on ? 9.0f : 0.0f);
    EXPECT_EQ(row_and_column_cleared(eos, 21), !on);
    // The file reader's factors (set_eos_factors) agree with these, 23 included.
    for (int i = 20; i <= 29; ++i)
      EXPECT_EQ(eos.factor(i), on && (i == 24 || i == 26) ? 1000.0f : 1.0f) << i;
    // A copy is refactored so that the factors written by init_eos_transition stay available. The
    // comparison covers the whole array, not just 20 to 29.
    eos_type refactored = eos;
    set_eos_factors(refactored);
    EXPECT_EQ(refactored.factor, eos.factor);
  }
}

TEST(EosRecord, ShearOscillatorAndAngleBlocks) {
  eos_type eos;
  init_eos_type(eos, std::nullopt, std::nullopt, std::nullopt, 1);
  EXPECT_EQ(eos.shearmodel, "Polynomial");
  EXPECT_EQ(eos.params(30), 100.0f);
  for (int i = 30; i <= 34; ++i) EXPECT_EQ(eos.iuse(i), 2);

  eos.params(31) = 0.5f;
  fill_vcv(eos);
  eos.ishear = 0;
  init_eos_shear(eos);
  // Turning shear off returns parameter 30 from 100 to the huge_sp default, unlike parameter 31,
  // whose value survives.
  EXPECT_EQ(eos.params(30), huge_sp);
  EXPECT_EQ(eos.params(31), 0.5f);  // kept, but cleared
  EXPECT_TRUE(row_and_column_cleared(eos, 31));
  EXPECT_EQ(eos.parname(30), "");

  // Oscillator 2 only; indices outside 0..2 become 0.
  eos.tref = 300.0f;
  // 3 is out of range, so oscillator 1 loses its model number and name although only oscillator 2
  // is being initialised. Its parameter 41 must keep the 5 set below.
  eos.iosc(1) = 3;
  eos.iosc(2) = 2;
  eos.params(41) = 5.0f;
  eos.params(45) = 0.2f;
  init_eos_osc(eos, 2);
  EXPECT_EQ(eos.iosc(1), 0);
  EXPECT_EQ(eos.oscmodel(1), "None");
  EXPECT_EQ(eos.oscmodel(2), "Einstein");
  EXPECT_EQ(eos.params(41), 5.0f);
  EXPECT_EQ(eos.params(45), 0.0f);
  // Taken from the record's current tref, which was changed to 300 above, and not from the default
  // 298.
  EXPECT_EQ(eos.params(46), 300.0f);
  EXPECT_EQ(eos.params(47), 1.0f);
  EXPECT_EQ(eos.parname(46), "Th_E");
  eos.iosc(2) = -1;
  init_eos_osc(eos, 7);  // names and use flags only
  EXPECT_EQ(eos.iosc(2), 0);
  EXPECT_EQ(eos.oscmodel(2), "None");

  for (int iangle : {-1, 0, 1, 2}) {
    eos.iangle = iangle;
    // Planted again on each pass because the previous call cleared it. The polynomials go back to
    // 90 degrees for a valid iangle of 1 as well.
    eos.angle_poly(2, 1, 3) = 4.0f;
    init_eos_angles(eos);
    EXPECT_EQ(eos.iangle, iangle == 1 ? 1 : 0);
    EXPECT_EQ(eos.angle_poly(2, 1, 3), 0.0f);
    EXPECT_EQ(eos.angle_poly(2, 0, 1), 90.0f);
  }
}

TEST(EosRecord, GroupScalesAreResetWithoutTouchingOtherParameters) {
  eos_type eos;
  init_eos_type(eos);
  // Both the value and the use flag are moved off their defaults, so each reset is visible
  // separately.
  for (int i = 50; i <= 59; ++i) {
    eos.params(i) = 2.0f;
    eos.iuse(i) = 1;
  }
  fill_vcv(eos);
  init_eos_groupscales(eos);
  for (int i = 50; i <= 59; ++i) {
    EXPECT_EQ(eos.params(i), 1.0f);
    EXPECT_EQ(eos.iuse(i), 0);
    EXPECT_TRUE(row_and_column_cleared(eos, i));
  }
  EXPECT_EQ(eos.vcv(1, 1), 1.0f);
}

TEST(EosRecord, CopyingASetCopiesItsTableAndInitReleasesIt) {
  eos_type eos;
  init_eos_type(eos);
  eos.table.np = 2;
  eos.table.nt = 3;
  eos.table.ptv = darray3<float>(2, 3, 3);
  eos.table.ptv(2, 3, 3) = 12.5f;
  eos_type backup = eos;
  // Altering the original after the copy shows that the backup owns its own table storage; shared
  // storage would give 0 instead of 12.5.
  eos.table.ptv(2, 3, 3) = 0.0f;
  EXPECT_EQ(backup.table.ptv(2, 3, 3), 12.5f);
  init_eos_type(backup);
  EXPECT_EQ(backup.table.np, 0);
  EXPECT_TRUE(backup.table.ptv.empty());
}

TEST(EosRecord, ListAllocation) {
  eos_list_type list;
  init_err_eos();
  allocate_eos_list(3, list);
  EXPECT_FALSE(err_eos);
  // Fatal assertions, so a wrong size ends the test before the entries are compared with a freshly
  // initialised record.
  ASSERT_EQ(list.n, 3);
  ASSERT_EQ(list.eos.size(), 3);
  eos_type fresh;
  init_eos_type(fresh);
  for (const auto& e : list.eos) EXPECT_EQ(e, fresh);

  // On the first pass the list still holds three entries, so a count of 0 must discard them. A
  // negative count is treated the same way.
  for (int n : {0, -4}) {
    allocate_eos_list(n, list);
    EXPECT_EQ(list.n, 0);
    EXPECT_TRUE(list.eos.empty());
  }
  // The loop left the list empty; it is refilled so that deallocation has something to release.
  allocate_eos_list(2, list);
  deallocate_eos_list(list);
  EXPECT_EQ(list.n, 0);
  EXPECT_TRUE(list.eos.empty());
}

TEST(EosRecord, ErrorStateIsClearedByInit) {
  // The message is longer than the 256 characters kept, so the last 44 are cut off.
  set_err_eos(std::string(300, 'x'));
  set_warn_eos("doubt");
  EXPECT_TRUE(err_eos);
  EXPECT_EQ(err_eos_mess.size(), 256u);
  init_err_eos();
  EXPECT_FALSE(err_eos || warn_eos);
  EXPECT_EQ(err_eos_mess, "");
  EXPECT_EQ(warn_eos_mess, "");
}
