/*
 * Checks the text that labels an equation-of-state set: the fixed name tables, and the set_*_names
 * functions that turn the model numbers of an eos_type into model names, parameter names and
 * descriptions. A test builds a set with volume_set, changes a model number or a flag, calls a
 * setter and reads the fields back. The setters work on different index ranges of the same parname
 * and parcomment arrays, so some tests plant "old" first to show what a call overwrites or leaves
 * alone. Strings are compared exactly, spelling and blanks included.
 */
#include <gtest/gtest.h>

#include <string>

#include "eos/eos.hpp"

using namespace tarn_eos;

namespace {

// The initialisation comes first because the model number has to land on a set that is already
// initialised. No names are filled in for the chosen model here; the caller does that with a
// setter.
eos_type volume_set(int imodel) {
  eos_type eos;
  init_eos_type(eos);
  eos.imodel = imodel;
  return eos;
}

// Every entry of a name table fits the table's width.
template <class Table>
void expect_width(const Table& table, std::size_t width) {
  // The width is an upper limit, so shorter and empty entries pass. A failure prints the entry and
  // the loop goes on to the rest.
  for (std::string_view name : table) EXPECT_LE(name.size(), width) << name;
}

}  // namespace

TEST(EosNames, TablesAreIndexedByModelNumber) {
  // The index is the model number itself, so this table has to start below zero.
  EXPECT_EQ(pmodel_names(-1), "PTV Table");
  EXPECT_EQ(pmodel_names(7), "Kumar");
  EXPECT_EQ(tmodel_names(8), "Einstein Oscillator");
  EXPECT_EQ(tranmodel_names(3), "Landau PVT");
  EXPECT_EQ(crossmodel_names(2), "Hellfrich-Conn");
  EXPECT_EQ(datatype_names(2), "Adiabatic moduli");
  EXPECT_EQ(data_names(18), "SIGGA");
  EXPECT_EQ(axislabel(6), "d001");
  EXPECT_EQ(celllabel(7), "Vol");
  EXPECT_EQ(delchi(6), 18.40f);
  // Some entries fill the width completely: "Birch-Murnaghan" has 15 characters, "Einstein
  // Oscillator" 19 and "SIGGA" 5.
  expect_width(pmodel_names, 15);
  expect_width(tmodel_names, 19);
  expect_width(tranmodel_names, 15);
  expect_width(datatype_names, 19);
  expect_width(data_names, 5);
  expect_width(celllabel, 5);
  expect_width(axislabel, 4);
}

TEST(EosNames, PressureVolumeNamesCarryTheUnits) {
  const struct {
    bool linear;
    const char* pscale;
    const char* vscale;
    const char* c1;
    const char* c2;
    const char* c4;
    const char* pscale_after;
  } cases[] = {
      {false, "", "", "Reference pressure volume: units as volume data",
       "Bulk modulus: same units as pressure data", "d2K/dP2: inverse pressure units", ""},
      {false, "  GPa", "A^3", "Reference pressure volume: units are A^3",
       "Bulk modulus: units are   GPa", "d2K/dP2: units are inverse   GPa", "GPa"},
      {true, "kbar", "A^3", "Reference pressure length: units are A^3",
       "Linear modulus: units are kbar", "d2M/dP2: units are inverse kbar", "kbar"},
      {true, "", "", "Reference pressure length: units as length data",
       "Linear modulus: same units as pressure data", "d2M/dP2: inverse pressure units", ""},
      // Descriptions are cut to 50 characters.
      {true, "", "ABCDEFGHIJKLMNO", "Reference pressure length: units are ABCDEFGHIJKLM",
       "Linear modulus: same units as pressure data", "d2M/dP2: inverse pressure units", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.c2);
    eos_type eos = volume_set(2);
    eos.linear = c.linear;
    eos.pscale_name = c.pscale;
    eos.vscale_name = c.vscale;
    eos.direction = "[1 1 0]";
    // The flag and both scale names must be in place before this call, as the descriptions are
    // built from them. In the last row the lead-in "Reference pressure length: units are " takes
    // 37 characters, which leaves 13 of the 15 letters within the limit of 50.
    set_eos_names(eos);
    EXPECT_EQ(eos.pmodel, "Birch-Murnaghan");
    EXPECT_EQ(eos.parname(1), c.linear ? "L0" : "V0");
    EXPECT_EQ(eos.parname(4), c.linear ? "Mpp" : "Kpp");
    EXPECT_EQ(eos.parcomment(1), c.c1);
    EXPECT_EQ(eos.parcomment(2), c.c2);
    EXPECT_EQ(eos.parcomment(3), c.linear ? "dM/dP: dimensionless" : "dK/dP: dimensionless");
    EXPECT_EQ(eos.parcomment(4), c.c4);
    // The stored scale loses its leading blanks, but the descriptions above still hold them: "
    // GPa" gives three blanks after "are".
    EXPECT_EQ(eos.pscale_name, c.pscale_after);
    EXPECT_EQ(eos.direction, c.linear ? "[1 1 0]" : "");  // kept only by a linear set
    EXPECT_EQ(eos.parname(5), "");
  }
}

TEST(EosNames, PressureVolumeModelEdgeCases) {
  eos_type apl = volume_set(6);
  set_eos_names(apl);
  // Model 6 uses entry 5, which model 2 leaves blank in the test above.
  EXPECT_EQ(apl.parname(5), "Z");
  EXPECT_EQ(apl.parcomment(5), "N(electrons) in V0");

  // Model 0 changes only the model name, and an index out of range is 0.
  for (int model : {0, 8, -2}) {
    // 8 and -2 lie one step outside the entries -1 and 7 read in the table test.
    eos_type eos = volume_set(model);
    // The blanks must survive: the trimming seen with model 2 does not happen for model 0.
    eos.pscale_name = "  GPa";
    eos.parname(2) = "old";
    set_eos_names(eos);
    EXPECT_EQ(eos.imodel, 0);
    EXPECT_EQ(eos.pmodel, "None");
    EXPECT_EQ(eos.parname(2), "old");
    EXPECT_EQ(eos.pscale_name, "  GPa");
  }
}

TEST(EosNames, ThermalNamesPerModel) {
  const struct {
    int model;
    int index;
    const char* name;
    const char* comment;
  } cases[] = {
      {1, 10, "alph0", "Constant of thermal expansion x10^5 K^-1"},
      {1, 11, "alph1", "Linear term thermal expansion x10^8 K^-2"},
      {2, 12, "alph2", "1/T^2 term thermal expansion, K"},
      {3, 11, "alph1", "Sqrt term of thermal expansion x10^4 K^-1/2"},
      {4, 3, "Kp", "dK/dP: dimensionless"},
      {4, 10, "alph0", "Constant of thermal expansion at Tref x10^5 K^-1"},
      {4, 11, "Th_E", "Einstein temperature in K"},
      {5, 10, "p1", "Approx 3x highT thermal expansion x10^5 K^-1"},
      {5, 11, "T_sat", "Saturation temperature in K"},
      {6, 11, "Th_E", "Einstein temperature in K"},
      {6, 13, "Natom", "Number of atoms per formula unit"},
      {6, 14, "qcomp", "Switch for q-compromise model, +1 for compromise"},
      {7, 11, "ThMGD", "Debye temperature in K"},
      {8, 11, "Th_E", "Einstein temperature in K"},
      {8, 18, "Gamm0", "Gruneisen parameter at Tref,Pref"},
      {0, 19, "q", "Gruneisen power law in V/V0"},
      {-1, 18, "Gamm0", "Gruneisen parameter at Tref,Pref"},
      {0, 12, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.model) + " " + std::to_string(c.index));
    eos_type eos = volume_set(0);
    // The old text lets the last row prove that thermal model 0 blanks entry 12, while the row for
    // model 2 proves that it is replaced.
    eos.parname(12) = "old";
    eos.parcomment(12) = "old";
    eos.itherm = c.model;
    set_thermal_names(eos);
    EXPECT_EQ(eos.tmodel, tmodel_names(c.model));
    EXPECT_EQ(eos.parname(c.index), c.name);
    EXPECT_EQ(eos.parcomment(c.index), c.comment);
    // imodel is 0 here, a value for which set_eos_names writes no parameter names, yet entry 1
    // must still read V0.
    EXPECT_EQ(eos.parname(1), "V0");
  }
  // Model -1 leaves the expansion block alone.
  eos_type eos = volume_set(0);
  eos.parname(10) = "old";
  eos.itherm = -1;
  set_thermal_names(eos);
  EXPECT_EQ(eos.parname(10), "old");
  // 9 is one past the last thermal model tested, 8. The setter corrects the stored number as well
  // as the name.
  eos.itherm = 9;
  set_thermal_names(eos);
  EXPECT_EQ(eos.itherm, 0);
  EXPECT_EQ(eos.tmodel, "None");
}

TEST(EosNames, TransitionShearCrossAndOscillatorNames) {
  // One set goes through all the calls below, so each setter meets what the earlier ones left
  // behind.
  eos_type eos = volume_set(2);
  eos.itran = 3;
  set_transition_names(eos);
  EXPECT_EQ(eos.parname(21), "Ttr");
  EXPECT_EQ(eos.parcomment(21), "Transition temperature at P=0");
  EXPECT_EQ(eos.parcomment(23), "Ttr=Ttr0 + uP + vP^2: P^2 coeff");
  EXPECT_EQ(eos.parcomment(26), "Scaling parameter, high phase x10^3");
  eos.itran = 1;
  set_transition_names(eos);
  EXPECT_EQ(eos.parcomment(20), "Indicator = +1 if high P phase is high sym phase");
  // Model 3 was applied to this set just before, so entry 22 must be blank for model 1 whatever
  // the earlier call put there.
  EXPECT_EQ(eos.parname(22), "");
  eos.itran = -1;  // the table entry is never set by the transition names
  set_transition_names(eos);
  EXPECT_EQ(eos.itran, 0);
  EXPECT_EQ(eos.tranmodel, "None");
  EXPECT_EQ(eos.parname(24), "");

  eos.ishear = 1;
  set_shear_names(eos);
  EXPECT_EQ(eos.parname(32), "d2G/");
  EXPECT_EQ(eos.parcomment(34), "Temperature derivative of shear modulus");

  eos.icross = 1;
  // The flag turns the set linear, and entry 8 is then named with M. It stays on for the calls
  // that follow.
  eos.linear = true;
  set_cross_names(eos);
  EXPECT_EQ(eos.parname(8), "dM/dT");
  EXPECT_EQ(eos.parcomment(8), "dM/dT units are P units/K");
  eos.icross = 2;
  set_cross_names(eos);
  EXPECT_EQ(eos.parcomment(9), "delta_prime for Kprime power law, without units");

  // One call handles both oscillators separately: 1 gives Debye, while 3 is out of range and goes
  // back to 0 without disturbing the first.
  eos.iosc(1) = 1;
  eos.iosc(2) = 3;
  set_osc_names(eos);
  EXPECT_EQ(eos.oscmodel(1), "Debye");
  EXPECT_EQ(eos.parname(41), "ThD");
  EXPECT_EQ(eos.parcomment(41), "Debye Temperature in K");
  EXPECT_EQ(eos.parcomment(42), "Gruenesien mode gamma for this oscillator");
  EXPECT_EQ(eos.parcomment(43), "Gruneisen power law in V/V0  for this oscillator");
  EXPECT_EQ(eos.iosc(2), 0);
  EXPECT_EQ(eos.oscmodel(2), "None");
  EXPECT_EQ(eos.parname(46), "");
}
