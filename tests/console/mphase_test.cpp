// The MPHASE sub-menu: the phase list and its one-entry commands, the
// consistency check, solutions and volume fractions, the mixture volume,
// densities and Reuss moduli, the mixture tables and the composite EoS.
// Phases A (BM3 V0 10, K0 100, K' 4, density0 3) and B (V0 10, K0 50,
// K' 4, density0 4), in GPa, are checked against independent evaluations.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "console/console_fixture.hpp"
#include "console/mphase_fixture.hpp"
#include "console/inclusions/mphase.hpp"
#include "console/shell/console_reader.hpp"
#include "eos/eos_calctable.hpp"
#include "eos/eos_file.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"
#include "support/test_support.hpp"

namespace fs = std::filesystem;
using korvan_test::has;
using tarn_eos::eos_type;

namespace {

using mphase_test::bm3;
using mphase_test::bm3_volume;
using mphase_test::MphaseTest;

// ---- Phase list and one-entry commands -------------------------------------------

TEST_F(MphaseTest, FirstEntryWritesTheRemarksOnceAndTheBannerEachTime) {
  // One EXIT for each call of run_mphase; both are queued before the first call.
  type({"EXIT", "EXIT"});
  mphase::run_mphase();
  // Reading the screen also empties it. Without this read the first entry's remarks would still be
  // in the second text and the last check would fail.
  const std::string first = screen_text();
  EXPECT_TRUE(has(first, "Multiphase Calculations"));
  EXPECT_TRUE(has(first, "    Most commands in MPHASE can take an EoS number as argument\n"));
  EXPECT_TRUE(has(first, "         Remember that meaningful results depend on the P and V of all "
                         "EoS being in the same units!\n"));
  // n is the room in the list, not the number of phases in use, which is n_eos: the first entry
  // makes room for five.
  EXPECT_EQ(mphase::m_eos.n, 5);
  mphase::run_mphase();
  const std::string second = screen_text();
  EXPECT_TRUE(has(second, "Multiphase Calculations"));
  EXPECT_FALSE(has(second, "Most commands in MPHASE"));
}

// The editor opens at entry 1 without asking for a number, since there is nothing to choose from.
// An entry left without a model does not raise n_eos, and the command then falls back to its
// number prompt.
TEST_F(MphaseTest, InputOnAnEmptyListOpensTheEditorForEntryOne) {
  type({"EXIT", ""});
  mphase::execute_mphase(1);
  const std::string shown = screen_text();
  EXPECT_TRUE(has(shown, " 1>"));
  // Left without a model: nothing counted, and the number is asked for.
  EXPECT_EQ(mphase::n_eos, 0);
  EXPECT_TRUE(has(shown, "     Input EoS number, blank to exit, 0 for new:"));
}

// Entry 0 stands for a new one. With five sets in use the list has to grow, and what is kept
// beside it by entry number must survive the move: the stoichiometry, both directions of the
// membership tables and the name of the solution.
TEST_F(MphaseTest, GrowingTheListKeepsEntriesStoichiometriesAndSolutions) {
  std::vector<eos_type> sets;
  for (int i = 1; i <= 5; ++i) sets.push_back(bm3("Set " + std::to_string(i), 100.0f, 3.0f));
  set_list(sets);
  mphase::m_eos.eos(2).stoich = 0.4f;
  mphase::soln_name(1) = "Garnet";
  make_solution(1, {2, 3});
  pending("0");
  type({"EXIT"});
  mphase::execute_mphase(1);
  // The room has grown to 11 while n_eos stays at 5, because the new entry was left with EXIT
  // before it had a model.
  EXPECT_EQ(mphase::m_eos.n, 11);
  EXPECT_EQ(mphase::n_eos, 5);
  EXPECT_EQ(mphase::m_eos.eos(5).title, "Set 5");
  EXPECT_FLOAT_EQ(mphase::m_eos.eos(2).stoich, 0.4f);
  EXPECT_EQ(mphase::eos_to_soln(2), 1);
  EXPECT_EQ(mphase::eos_to_soln(3), 1);
  // soln_to_eos holds a 1 for membership, indexed by solution and then entry; it does not hold an
  // entry number. eos_to_soln is the inverse and does hold the solution's number.
  EXPECT_EQ(mphase::soln_to_eos(1, 2), 1);
  EXPECT_EQ(mphase::soln_to_eos(1, 3), 1);
  EXPECT_EQ(mphase::soln_name(1), "Garnet");
  // The per-phase tables must have as many rows as the list has room, or an entry above the old
  // size would index past their end.
  EXPECT_EQ(mphase::cout.nrow, 11);
  EXPECT_EQ(mphase::vfract.nrow, 11);
}

TEST_F(MphaseTest, LoadOfThreeSetsIntoFiveUsedEntriesAppendsThem) {
  std::vector<eos_type> sets;
  for (int i = 1; i <= 5; ++i) sets.push_back(bm3("Set " + std::to_string(i), 100.0f, 3.0f));
  set_list(sets);
  const fs::path file = scratch_ / "three.eos";
  {
    // The inner block closes the stream, and so flushes the three sets, before the load command
    // opens the same file.
    std::ofstream out(file);
    for (const char* t : {"Loaded 1", "Loaded 2", "Loaded 3"})
      tarn_eos::write_eos_file(bm3(t, 60.0f, 3.0f), out);
  }
  // The 0 asks for new entries, so the three sets go to entries 6 to 8 and the five in use are not
  // overwritten.
  type({"0", file.string(), ""});
  mphase::execute_mphase(2);
  EXPECT_EQ(mphase::m_eos.n, 13);
  EXPECT_EQ(mphase::n_eos, 8);
  EXPECT_EQ(mphase::m_eos.eos(6).title, "Loaded 1");
  EXPECT_EQ(mphase::m_eos.eos(8).title, "Loaded 3");
  EXPECT_EQ(mphase::m_eos.eos(5).title, "Set 5");
}

// n_eos is the number of the last used entry, not a count of filled ones. Clearing entry 2 of 3
// leaves it at 3; clearing entry 3 then brings it to 2, although entry 2 is itself an empty hole
// by then.
TEST_F(MphaseTest, ClearOfAMiddleEntryLeavesAHoleAndOfTheLastShortensTheList) {
  set_list({bm3("A", 100.0f, 3.0f), bm3("B", 50.0f, 4.0f), bm3("C", 70.0f, 4.0f)});
  make_solution(1, {2, 3});
  // The entry to be cleared is also the host, so that the clear has to reset ihost to 0, which
  // means no host.
  mphase::ihost = 2;
  pending("2");
  mphase::execute_mphase(5);
  EXPECT_EQ(mphase::n_eos, 3);
  EXPECT_EQ(mphase::ihost, 0);
  EXPECT_EQ(mphase::m_eos.eos(2).title, "EoS cleared by user: no parameters");
  EXPECT_EQ(mphase::m_eos.eos(2).stoich, 0.0f);
  EXPECT_EQ(mphase::eos_to_soln(2), 0);
  EXPECT_EQ(mphase::soln_to_eos(1, 2), 0);
  EXPECT_TRUE(has(screen_text(), "  All parameters and settings for EoS 2 have been deleted"));
  pending("3");
  mphase::execute_mphase(5);
  EXPECT_EQ(mphase::n_eos, 2);
}

TEST_F(MphaseTest, ClearAllAlsoEndsTheHostChoice) {
  set_ab();
  mphase::ihost = 2;
  pending("all");
  mphase::execute_mphase(5);
  EXPECT_EQ(mphase::n_eos, 0);
  EXPECT_EQ(mphase::ihost, 0);
  EXPECT_TRUE(has(screen_text(), "    There are no EoS loaded in MPHASE"));
  // A list loaded afterwards has no host.
  set_ab();
  // The new list has an entry 2 again, so a host number left over from the old list would look
  // valid and name a phase nobody chose.
  mphase::report_host();
  EXPECT_TRUE(has(screen_text(), "     No host phase has been selected"));
}

// The 7 is beyond the three entries and is asked again; the 2 is taken. Choosing a host sets its
// stoichiometry to 0, which keeps it out of the sums over the mixture.
TEST_F(MphaseTest, HostOutsideTheListIsRefusedAndAValidOneTakesNoPart) {
  set_list({bm3("A", 100.0f, 3.0f), bm3("B", 50.0f, 4.0f), bm3("C", 70.0f, 4.0f)});
  mphase::ihost = 1;
  type({"7", "2"});
  mphase::execute_mphase(27);
  const std::string shown = screen_text();
  EXPECT_TRUE(has(shown, "*****Invalid EoS number\n"));
  EXPECT_TRUE(has(shown, "     Selected host phase is: B"));
  EXPECT_EQ(mphase::ihost, 2);
  EXPECT_EQ(mphase::m_eos.eos(2).stoich, 0.0f);
}

// ---- Consistency check ------------------------------------------------------------

TEST_F(MphaseTest, CheckComparesPressureNamesWhole) {
  struct row {
    const char* p1;
    const char* p2;
    const char* v1;
    const char* v2;
    const char* expected;
  };
  // "bar" is part of "kbar" and "Pa" part of "GPa", so a search for one name inside the other
  // would wrongly pass these pairs. Case and leading blanks do not count, as " gpa" shows. Volume
  // names are compared less strictly: "A^3" and "A^3/cell" agree.
  const row rows[] = {
      {"GPa", "kbar", "A^3", "A^3", "*****Problem: The P scales in Eos  1 and  2 have different names"},
      {"bar", "kbar", "A^3", "A^3", "*****Problem: The P scales in Eos  1 and  2 have different names"},
      {"Pa", "GPa", "A^3", "A^3", "*****Problem: The P scales in Eos  1 and  2 have different names"},
      {"GPa", " gpa", "A^3", "A^3", "     All EoS are consistent"},
      {"GPa", "GPa", "A^3", "A^3/cell", "     All EoS are consistent"},
      {"GPa", "GPa", "A^3", "cm^3", "*****Problem: The V scales in Eos  1 and  2 have different names"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.p1) + " " + r.p2 + " " + r.v1 + " " + r.v2);
    // A fresh list for each row, so that no scale name or error from the row before carries over.
    set_ab();
    mphase::m_eos.eos(1).pscale_name = r.p1;
    mphase::m_eos.eos(2).pscale_name = r.p2;
    mphase::m_eos.eos(1).vscale_name = r.v1;
    mphase::m_eos.eos(2).vscale_name = r.v2;
    mphase::execute_mphase(15);
    EXPECT_TRUE(has(screen_text(), std::string(r.expected) + "\n"));
  }
}

TEST_F(MphaseTest, CheckRefusesPhasesWithNoCommonPartOfTheEos) {
  eos_type pv = bm3("P-V only", 100.0f, 3.0f);
  eos_type vt;
  tarn_eos::init_eos_type(vt, std::nullopt, 1);
  vt.title = "Thermal only";
  vt.pscale_name = "GPa";
  vt.vscale_name = "A^3";
  // A volume and a thermal expansion but no P-V model: this set can give V only against T, the
  // other only against P, so no kind of calculation is open to both.
  vt.params(1) = 10.0f;
  vt.params(10) = 3.0e-5f;
  set_list({pv, vt});
  mphase::execute_mphase(15);
  const std::string shown = screen_text();
  EXPECT_TRUE(has(shown, "*****Problem: The EoS are not of consistent PVT forms\n"));
  EXPECT_TRUE(has(shown, "*****WARNING: EoS are not all consistent"));
  EXPECT_TRUE(mphase::err_mphase);
}

// ---- Solutions and volume fractions ------------------------------------------------

TEST_F(MphaseTest, SolutionListingShowsMoleFractionsWithinTheSolution) {
  set_list({bm3("Pyrope", 100.0f, 3.0f), bm3("Almandine", 50.0f, 4.0f)});
  // The listing divides by the total within the solution: 0.2 / (0.2 + 0.6) = 0.250 and 0.6 / 0.8
  // = 0.750. The stoichiometries themselves need not add up to 1.
  mphase::m_eos.eos(1).stoich = 0.2f;
  mphase::m_eos.eos(2).stoich = 0.6f;
  mphase::soln_name(1) = "Garnet";
  make_solution(1, {1, 2});
  mphase::list_solutions();
  const std::vector<std::string> lines = screen_lines();
  // An ASSERT, because the checks below index up to lines[5] and would read past the end of a
  // shorter screen.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[1], "     The defined solutions are:");
  EXPECT_EQ(lines[3], "     Solution 1: Garnet:                   Eos     Mole fn");
  EXPECT_EQ(lines[4], "          Pyrope                             1     0.250");
  EXPECT_EQ(lines[5], "          Almandine                          2     0.750");
}

TEST_F(MphaseTest, CalcScalTurnsVolumeFractionsIntoMoleFractions) {
  eos_type a = bm3("A", 100.0f, 3.0f);
  eos_type b = bm3("B", 100.0f, 3.0f);
  b.params(1) = 20.0f;
  set_list({a, b});
  make_solution(1, {1});
  make_solution(2, {2});
  // Moles go as volume fraction over molar volume. At zero pressure the volumes are V0, 10 and 20,
  // so the amounts are 0.5 / 10 = 0.05 and 0.5 / 20 = 0.025; divided by their sum 0.075 they give
  // 2/3 and 1/3.
  tarn::farray<float, 3> vf{{0.5f, 0.5f, 0.0f}};
  tarn::farray<float, 3> xsoln;
  tarn::darray<float> xeos;
  ASSERT_TRUE(mphase::calc_scal(0.0f, 298.0f, vf, xsoln, xeos));
  EXPECT_NEAR(xsoln(1), 2.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(xsoln(2), 1.0f / 3.0f, 1e-6f);
  // xeos is per phase and xsoln per solution; they agree here only because each solution has a
  // single member.
  EXPECT_NEAR(xeos(1), 2.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(xeos(2), 1.0f / 3.0f, 1e-6f);
}

// A solution can be empty in two ways: its number is skipped, as with solutions 1 and 3 but no 2,
// or its members' stoichiometries add up to 0, which would make the division into mole fractions 0
// / 0. Both must be refused before anything is stored.
TEST_F(MphaseTest, SolutionsWithoutPhasesAreRefusedWithNothingChanged) {
  struct row {
    const char* name;
    std::vector<int> first, second;  // members of the solutions numbered 1 and 2 or 3
    int second_number;
    float stoich1;
  };
  const row rows[] = {
      {"gap in the numbering", {1}, {2}, 3, 1.0f},
      {"members of no total stoichiometry", {1, 3}, {2}, 2, 0.0f},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    eos_type a = bm3("A", 100.0f, 3.0f);
    a.vscale_name = "cm^3/mol";
    eos_type b = a, c = a;
    a.stoich = r.stoich1;
    c.stoich = r.stoich1;
    set_list({a, b, c});
    make_solution(1, r.first);
    make_solution(r.second_number, r.second);
    // The check stands first in the condition so that it runs for both rows; its result only has
    // to be true where the stoichiometries are not zero.
    ASSERT_TRUE(mphase::check_meos() || r.stoich1 == 0.0f);
    mphase::molarv = true;
    tarn::farray<float, 3> vf{{0.5f, 0.5f, 0.0f}};
    tarn::farray<float, 3> xsoln;
    tarn::darray<float> xeos;
    EXPECT_FALSE(mphase::calc_scal(0.0f, 298.0f, vf, xsoln, xeos));
    // A copy of the whole list, compared after the command. The answers include the Y that would
    // confirm a change, so the refusal has to hold even then.
    const tarn_eos::eos_list_type before = mphase::m_eos;
    type({"0.5", "", "Y"});
    mphase::run_scal();
    const std::string shown = screen_text();
    EXPECT_TRUE(has(shown, "     Some solutions have zero total phases: no calculation possible\n"));
    EXPECT_TRUE(mphase::m_eos.eos == before.eos);
    for (int j = 1; j <= 3; ++j) EXPECT_FALSE(std::isnan(mphase::m_eos.eos(j).stoich));
  }
}

TEST_F(MphaseTest, FractionColumnsHoldBlanksBetweenGroups) {
  set_ab();
  make_solution(1, {1});
  make_solution(2, {2});
  float v = 0.0f;
  // vfract_table takes no arguments and formats the fractions that calc_mvolume leaves behind, so
  // this call must come first. Equal volumes of 10 and equal stoichiometries give 0.500
  // throughout.
  mphase::calc_mvolume(0.0f, 298.0f, v);
  const std::string row = mphase::vfract_table();
  // A std::string can hold a NUL without ending there, and a terminal may not show it, so the gaps
  // between the groups are searched for one explicitly.
  EXPECT_EQ(row.find('\0'), std::string::npos);
  EXPECT_EQ(row, "  0.500  0.500      0.500  0.500      0.500  0.500");
  std::string head1, head2;
  mphase::vfract_table_header(head1, head2);
  EXPECT_EQ(head2, " Phase1 Phase2      Soln1  Soln2     Phase1 Phase2");
}

TEST_F(MphaseTest, SetvfSetsTheStoichiometriesForTheVolumeFractions) {
  eos_type a = bm3("A", 100.0f, 3.0f);
  eos_type b = bm3("B", 100.0f, 3.0f);
  a.vscale_name = b.vscale_name = "cm^3/mol";
  b.params(1) = 20.0f;
  set_list({a, b});
  make_solution(1, {1});
  make_solution(2, {2});
  ASSERT_TRUE(mphase::check_meos());
  // A fraction of 1 is refused, as it would leave nothing for the second solution. After 0.5 the
  // remainder is not asked for: solution 2 is given 1 - 0.5 = 0.500. With volumes 10 and 20 the
  // stoichiometries become 2/3 and 1/3, as in the calc_scal test.
  type({"1", "0.5", "", "Y"});
  mphase::run_scal();
  const std::string shown = screen_text();
  EXPECT_TRUE(has(shown, "*****Invalid input value\n"));
  EXPECT_TRUE(has(shown, "     Soln 2(                              ):0.500\n"));
  EXPECT_TRUE(has(shown, "     Phase 1 Soln 1  Molar Fraction =0.667\n"));
  EXPECT_NEAR(mphase::m_eos.eos(1).stoich, 2.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(mphase::m_eos.eos(2).stoich, 1.0f / 3.0f, 1e-6f);
}

TEST_F(MphaseTest, SolnDefinesMembersAndRefusesBadNumbers) {
  set_ab();
  // Each refusal asks again at the same level: solution 4 is beyond the three there are, entry 6
  // is not in the list, and 1.2 is above 1. The two valid pairs follow, then one blank ends the
  // members and one ends the command. The accepted mole fractions are stored as the
  // stoichiometries.
  type({"4", "1", "Olivine", "6 0.5", "1 1.2", "1 0.4", "2 0.6", "", ""});
  mphase::run_soln();
  const std::string shown = screen_text();
  EXPECT_TRUE(has(shown, "*****Invalid solution number\n"));
  EXPECT_TRUE(has(shown, "*****Invalid Eos number\n"));
  EXPECT_TRUE(has(shown, "*****Invalid mole fraction\n"));
  EXPECT_EQ(mphase::soln_name(1), "Olivine");
  EXPECT_EQ(mphase::eos_to_soln(1), 1);
  EXPECT_EQ(mphase::eos_to_soln(2), 1);
  EXPECT_FLOAT_EQ(mphase::m_eos.eos(1).stoich, 0.4f);
  EXPECT_FLOAT_EQ(mphase::m_eos.eos(2).stoich, 0.6f);
}

TEST_F(MphaseTest, SaveAllWritesEverySetAndNeverTakesTheWordAsAName) {
  set_ab();
  const fs::path file = scratch_ / "both.eos";
  // The word is the command's pending argument; the file name must still be asked for and comes
  // from the typed answer.
  pending("all");
  type({file.string()});
  mphase::execute_mphase(3);
  const std::string written = korvan_test::read_all(file);
  EXPECT_TRUE(has(written, "Phase A"));
  EXPECT_TRUE(has(written, "Phase B"));
  EXPECT_FALSE(fs::exists(scratch_ / "all.eos"));
}

// ---- Mixture arithmetic and tables --------------------------------------------------

TEST_F(MphaseTest, MixpropsWritesReussPropertiesAtEachPressure) {
  set_ab();
  type({"0", "1", ""});
  mphase::run_mixprops();
  const std::string shown = screen_text();
  // The volume is 10 + 10 = 20 and the Reuss modulus 20 / (10/100 + 10/50) = 66.667. The 4.444 is
  // K' at fixed volume fractions, K^2 times the sum of f K'/Ki^2 = 4444.4 * (0.0002 + 0.0008). The
  // 4.556 also counts the change of the fractions, as the softer phase shrinks faster.
  EXPECT_TRUE(has(shown, "       20.0000    66.667     4.444     0.000     4.556       0.500  0.500      0.500  0.500\n"));
  const double v1 = bm3_volume(1.0, 10.0, 100.0) + bm3_volume(1.0, 10.0, 50.0);
  // Ties the 19.7118 in the expected row below to the independent evaluation.
  EXPECT_NEAR(v1, 19.7118, 1e-4);
  EXPECT_TRUE(has(shown, "       19.7118    71.159"));
  // K'_true is the derivative of the Reuss modulus as the phases compress.
  const float h = 0.01f;
  // A central difference. Floats near 66.7 are about 8e-6 apart, which divided by 2h = 0.02 is an
  // error of about 4e-4 in the slope; the tolerance of 2e-3 leaves room for that.
  const float dk = (mphase::calc_mbulk_reuss(h, 298.0f) - mphase::calc_mbulk_reuss(-h, 298.0f)) /
                   (2.0f * h);
  EXPECT_NEAR(mphase::calc_mkptrue_reuss(0.0f, 298.0f), dk, 2e-3f);
  EXPECT_NEAR(mphase::calc_mkprime_reuss(0.0f, 298.0f), 40.0f / 9.0f, 1e-4f);
}

// A pressure where a phase has no state (-200 GPa, beyond K0/2 of both)
// or no volume (1e20) is listed as the tables list it: P, T and the
// library's message, never the row of another pressure.
TEST_F(MphaseTest, MixpropsMarksAFailedPointWithTheError) {
  set_ab();
  type({"-200", "1e20", "0", ""});
  mphase::run_mixprops();
  const std::string shown = screen_text();
  tarn_eos::init_err_eos();
  for (const float p : {-200.0f, 1.0e20f})
    EXPECT_EQ(korvan_test::count(shown, "\n" + tarn_eos::calc_error_line(p, 298.0f)), 1) << p << shown;
  // The valid point comes after the two failed ones: its row shows that the command went on, and
  // the count of one that no failed point repeated it.
  EXPECT_EQ(korvan_test::count(shown, "       20.0000    66.667"), 1) << shown;
  EXPECT_FALSE(has(shown, "NaN")) << shown;
}

TEST_F(MphaseTest, MixpropsScansVolumeFractionsAndRestoresTheStoichiometries) {
  eos_type a = bm3("A", 100.0f, 3.0f);
  eos_type b = bm3("B", 50.0f, 4.0f);
  a.vscale_name = b.vscale_name = "cm^3/mol";
  // Different from every fraction the scan visits, so that a stoichiometry left over from the scan
  // would show in the last checks.
  a.stoich = 0.3f;
  set_list({a, b});
  make_solution(1, {1});
  make_solution(2, {2});
  // Start, end and step of the scan. The typed limits lie just inside 0 and 1, yet the rows come
  // out at exactly 0, 0.25, 0.5, 0.75 and 1.
  type({"Y", "0.0005 0.9995 0.25", "0", "", ""});
  mphase::run_mixprops();
  const std::string shown = screen_text();
  EXPECT_TRUE(has(shown, "|     Molar volume is for 1 mole of the mixture") ||
              has(shown, "     Molar volume is for 1 mole of the mixture\n"));
  // Rows at fractions 0, 0.25, 0.5, 0.75 and 1 of solution 1.
  for (const char* f : {"   0.000  1.000", "   0.250  0.750", "   0.500  0.500", "   0.750  0.250",
                        "   1.000  0.000"}) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(has(shown, std::string(f) + "\n") || has(shown, std::string(f) + " "));
  }
  // The ends of the scan are the pure phases: at fraction 0 only B is left, with modulus 50, and
  // at fraction 1 only A, with 100.
  EXPECT_TRUE(has(shown, "       10.0000    50.000"));
  EXPECT_TRUE(has(shown, "       10.0000   100.000"));
  EXPECT_FLOAT_EQ(mphase::m_eos.eos(1).stoich, 0.3f);
  EXPECT_FLOAT_EQ(mphase::m_eos.eos(2).stoich, 1.0f);
}

TEST_F(MphaseTest, DelvGivesTheVolumeAndDensitiesOfAReaction) {
  // A negative stoichiometry marks a reactant, so the volume is that of A minus that of B: 9.9024
  // - 9.8094 = 0.0930.
  set_ab(1.0f, -1.0f);
  float v = 0.0f;
  float esd = 0.0f;
  mphase::calc_mvolume(1.0f, 298.0f, v, &esd);
  const double va = bm3_volume(1.0, 10.0, 100.0);
  const double vb = bm3_volume(1.0, 10.0, 50.0);
  EXPECT_NEAR(v, va - vb, 2e-5);
  EXPECT_NEAR(v, 0.0930, 1e-4);
  float rp = 0, ep = 0, rn = 0, en = 0;
  // No pressure or temperature is passed, so the densities rest on the phase volumes of the
  // calc_mvolume call before it. Mass is conserved on compression: density0 * V0 / V = 3 * 10 /
  // 9.9024 = 3.0296 for the product and 4 * 10 / 9.8094 = 4.0777 for the reactant.
  mphase::calc_mdensity(v, rp, ep, rn, en);
  EXPECT_NEAR(rp, 30.0 / va, 1e-4);
  EXPECT_NEAR(rp, 3.0296f, 1e-4f);
  EXPECT_NEAR(rn, 4.0777f, 1e-4f);
  EXPECT_NEAR(rp - rn, -1.0482f, 1e-4f);
  type({"1", ""});
  mphase::run_mix_vcals(true, false);
  const std::string shown = screen_text();
  EXPECT_TRUE(has(shown, "   1.000  298    0.0930    0.0000  3.030  0.000  4.078  0.000  -1.05  0.000\n"));
  // A reactant-only density keeps its place with blanks, never a NUL.
  mphase::m_eos.eos(1).density0 = 0.0f;
  type({"1", ""});
  mphase::run_mix_vcals(true, false);
  const std::string partial = screen_text();
  EXPECT_EQ(partial.find('\0'), std::string::npos);
  EXPECT_TRUE(has(partial, "   1.000  298    0.0930    0.0000                4.078  0.000\n"));
}

TEST_F(MphaseTest, VolumeCommandsRefuseAReaction) {
  const std::string refusal =
      "     Some stoichiometries less than zero: V calculation not possible, use delta-V\n";
  struct row {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*run)();
  };
  const row rows[] = {
      {"VOL", [] { mphase::run_mix_vcals(false, false); }},
      {"MIXVCAL", [] { mphase::run_mix_vcals(false, true); }},
      {"MIXPROPS", [] { mphase::run_mixprops(); }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    set_ab(1.0f, -1.0f);
    // Nothing has been typed, so the refusal has to come before the command's first prompt.
    r.run();
    EXPECT_TRUE(has(screen_text(), refusal));
  }
}

TEST_F(MphaseTest, MixvcalTabulatesAndAppendsToTheTableFile) {
  set_ab();
  const fs::path file = scratch_ / "mix.cal";
  // Start, end and step of the pressure, which give the two points counted below; then the yes to
  // a file, its name, and a blank to leave.
  type({"0 1 1", "Y", file.string(), ""});
  mphase::run_mix_vcals(false, true);
  const std::string shown = screen_text();
  EXPECT_TRUE(has(shown, "    0.000  298   20.0000    66.667     4.444     0.000     4.556       0.500  0.500      0.500  0.500\n"));
  EXPECT_TRUE(has(shown, "    1.000  298   19.7118    71.159"));
  EXPECT_TRUE(has(shown, "         2 PVT data points written to file "));
  const std::string written = korvan_test::read_all(file);
  EXPECT_TRUE(has(written, "     Output from MPHASE Utility in Korvan\n"));
  EXPECT_TRUE(has(written, "    The loaded EoS are:               Stoich Density0   PV    VT    PVT"));
  EXPECT_TRUE(has(written, "    1: Phase A                           1.000 3.000     Y     N     N"));
  EXPECT_TRUE(has(written, "    1.000  298   19.7118    71.159"));
}

// MIXVCAL onto a full disk: the failure in place of "written", and the
// file's earlier content kept.  The disk is a filled tmpfs where one can be
// mounted, and always a file-size limit at the kept file's size, which
// fails the writes beyond it with EFBIG.
TEST_F(MphaseTest, MixvcalOntoAFullDiskReportsTheFailure) {
  // A whole page of the file system, so that an appended row needs another.
  const std::string kept = std::string(4095, 'k') + "\n";
  for (const bool tmpfs : {true, false}) {
    SCOPED_TRACE(tmpfs ? "a full tmpfs" : "a file-size limit");
    const fs::path folder = scratch_ / (tmpfs ? "full" : "size_limit");
    // Filled only in the tmpfs pass. It is declared in the loop body so that the disk lasts until
    // the file has been read back, and ends with the pass.
    std::optional<korvan_test::full_disk> disk;
    if (tmpfs) {
      disk.emplace(folder);
      if (!disk->mounted()) continue;
    } else {
      fs::create_directories(folder);
    }
    const fs::path file = folder / "mix.cal";
    // The earlier content has to be written before the disk is filled, while there is still room
    // for it.
    korvan_test::write_all(file, kept);
    set_ab();
    const auto mixvcal = [&] {
      // Discards what is already on the screen, so that the returned text is that of this command
      // alone.
      screen_text();
      type({"0 1 1", "Y", file.string(), ""});
      mphase::run_mix_vcals(false, true);
      return screen_text();
    };
    std::string shown;
    if (tmpfs) {
      disk->fill();
      shown = mixvcal();
    } else {
      shown = korvan_test::with_file_size_limit(kept.size(), mixvcal);
    }
    EXPECT_FALSE(has(shown, "PVT data points written to file")) << shown;
    EXPECT_TRUE(has(shown, " There was an error writing data line #    1 to file " + file.string())) << shown;
    // Only the first kept.size() bytes are compared: a failed append may leave part of a row after
    // them, but must not touch what was there.
    EXPECT_EQ(korvan_test::read_all(file).substr(0, kept.size()), kept);
  }
}

// MIXVCAL: three numbers whose step is 0 or below are refused and asked
// again.
TEST_F(MphaseTest, MixvcalRefusesAStepOfZeroOrBelow) {
  for (const char* range : {"20 5 0", "0 10 0", "0 10 -1"}) {
    SCOPED_TRACE(range);
    set_ab();
    // The second range is accepted and gives the usual rows, which shows that the refused one left
    // nothing behind; N declines the table file.
    type({range, "0 1 1", "N", ""});
    mphase::run_mix_vcals(false, true);
    const std::string shown = screen_text();
    EXPECT_EQ(korvan_test::count(shown, "*****The step must be above zero, try again"), 1);
    EXPECT_TRUE(has(shown, "    1.000  298   19.7118    71.159"));
  }
}

// ---- Composite EoS --------------------------------------------------------------

TEST_F(MphaseTest, MixeosCombinesThePhasesAsReussOrVoigtBounds) {
  // Reuss averages compliances: K0 = 20 / (10/100 + 10/50) = 66.67, with expansion (2e-5 + 4e-5) /
  // 2. Voigt averages stiffnesses: K0 = (100 + 50) / 2 = 75, with the expansion weighted by K,
  // (100 * 2e-5 + 50 * 4e-5) / 150 = 2.667e-5. Its K'' is the mean of the third-order values
  // -35/(9 K0), -0.0389 and -0.0778.
  struct row {
    const char* answer;
    float k0, kp, kpp, p10;
    int order;
  };
  const row rows[] = {
      {"R", 200.0f / 3.0f, 40.0f / 9.0f, -1.0f, 3.0e-5f, 4},
      {"V", 75.0f, 4.0f, -0.0583333f, 2.6666667e-5f, 4},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.answer);
    eos_type a = bm3("Phase A", 100.0f, 3.0f, 1);
    eos_type b = bm3("Phase B", 50.0f, 4.0f, 1);
    a.params(10) = 2.0e-5f;
    b.params(10) = 4.0e-5f;
    set_list({a, b});
    type({r.answer, "Y"});
    mphase::run_mixeos();
    // The composite is added after the two phases; the ASSERT keeps the next lines from reading an
    // entry that was never made.
    ASSERT_EQ(mphase::n_eos, 3);
    const eos_type& m = mphase::m_eos.eos(3);
    EXPECT_FLOAT_EQ(m.params(1), 10.0f);
    EXPECT_NEAR(m.params(2), r.k0, 1e-3f);
    EXPECT_NEAR(m.params(3), r.kp, 1e-4f);
    // -1 in the table means that K'' is not checked for that row.
    if (r.kpp != -1.0f) {
      EXPECT_NEAR(m.params(4), r.kpp, 1e-4f);
    }
    EXPECT_NEAR(m.params(10), r.p10, 1e-10f);
    // Mass over volume: (3 * 10 + 4 * 10) / 20. The volume stays at 10 because it is the mean over
    // the phases, not their sum.
    EXPECT_FLOAT_EQ(m.density0, 3.5f);
    EXPECT_EQ(m.title, std::string("Composite ") + (r.answer[0] == 'R' ? "Reuss" : "Voigt") +
                           " bound EoS");
    EXPECT_EQ(m.iorder, r.order);
  }
}

// ---- The program --------------------------------------------------------------------

TEST(MphaseProgram, FirstEntryTranscript) {
  // The process number keeps test processes that run at the same time out of each other's folder.
  const fs::path root = fs::path(::testing::TempDir()) / ("mphase_run_" + std::to_string(getpid()));
  fs::create_directories(root / "home");
  const fs::path data = fs::path(KORVAN_TEST_DATA) / "console";
  // The program gets an empty home folder, so that nothing in the user's own can alter the
  // transcript. The quotes allow blanks in the paths.
  const std::string cmd = "cd '" + root.string() + "' && HOME='" + (root / "home").string() +
                          "' '" + KORVAN7C + "' < '" + (data / "mphase.in").string() + "' > '" +
                          (root / "shown.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::vector<std::string> lines =
      korvan_test::split_lines(korvan_test::read_all(root / "shown.txt"));
  std::string text;
  // The first 24 lines of output are not compared. An output shorter than that gives an empty text
  // instead of a read past the end.
  for (std::size_t i = 24; i < lines.size(); ++i) text += lines[i] + "\n";
  fs::remove_all(root);
  EXPECT_EQ(text, korvan_test::read_all(data / "mphase.out"));
}

}  // namespace
