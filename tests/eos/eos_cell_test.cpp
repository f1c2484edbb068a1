/*
 * Tests how a cell's crystal system, its loaded volume and axis equations and its angle record
 * together decide what can be calculated. Sets are built by a helper that ends in set_cell_types,
 * which fills the codes, axis count, input list, common set and part flags that the tests read. A
 * test that alters a cell in between calls set_cell_types again before checking those results.
 * Sufficiency is judged separately by eos_cell_loaded_check, which reports through the global
 * warning flag and text, so the order of calls matters wherever that state is read.
 */
#include "eos/eos_cell.hpp"

#include <gtest/gtest.h>

#include <string>

#include "eos/eos.hpp"
#include "cell_sets.hpp"
#include "eos_sets.hpp"

namespace {

using tarn_eos::eos_cell_type;

// The lettered cell, with an angle record when asked.
eos_cell_type cell_with(const std::string& system, const std::string& axes,
                        bool angles = false) {
  eos_cell_type cell = cell_sets::lettered_cell(system, axes);
  // The angle flag has to be in place before set_cell_types runs, because the result depends on
  // it: a triclinic cell gets n = 6 without an angle record and n = 3 with one.
  if (angles) cell.angle_eos.iangle = 1;
  tarn_eos::set_cell_types(cell);
  return cell;
}

// Joins the codes of V, a, b and c into one string, so a mismatch shows all four. In the tables 1
// marks a loaded set in use, 2 an axis that follows another by symmetry, 3 one calculated from the
// rest and 0 one that is not available: "3121" is V calculated, a loaded, b following a, c loaded.
std::string codes(const eos_cell_type& cell) {
  std::string s;
  for (int i = 0; i <= 3; ++i) s += std::to_string(cell.loaded(i));
  return s;
}

// Lowers the flag and plants a known text first, so a warning left by an earlier call cannot pass
// as this check's verdict. An empty result means the flag stayed down; the global text itself is
// not emptied.
std::string check_message(const eos_cell_type& cell) {
  tarn_eos::warn_eos = false;
  tarn_eos::warn_eos_mess = "earlier";
  tarn_eos::eos_cell_loaded_check(cell);
  return tarn_eos::warn_eos ? tarn_eos::warn_eos_mess : "";
}

// These verdicts are compared as whole strings, so a changed word or space in the library text
// fails the rows that use them.
constexpr const char* orth_short =
    "Orthorhombic crystal system, but not enough EoS loaded to do calculations";
constexpr const char* uni_short =
    "Uniaxial crystal system, but not enough EoS loaded to do calculations";
constexpr const char* too_many =
    "More than required EoS are loaded with angles: either delete angle polynomial or 1 EoS";
constexpr const char* tric_short =
    "Triclinic crystal system, but not enough EoS loaded to do calculations";

TEST(EosCell, FreshSetIsAnEmptyOrthorhombicSet) {
  eos_cell_type cell;
  tarn_eos::init_eos_cell_type(cell);
  EXPECT_EQ(cell.system, "ORTHORHOMBIC");
  EXPECT_EQ(cell.n, 3);
  EXPECT_EQ(cell.inputlist, "(a,b,c,V)");
  EXPECT_EQ(cell.unique, 0);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(cell.obtuse(i));
  for (int i = 0; i <= 6; ++i) {
    EXPECT_EQ(cell.loaded(i), 0);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(cell.cout(i)(j), 'N');
  }
  EXPECT_EQ(cell.common_eos.imodel, 1);
  EXPECT_EQ(cell.common_eos.itherm, 1);
  EXPECT_EQ(check_message(cell), orth_short);
}

// The codes of V, a, b, c after the rules of each crystal system, the title
// of the set that edge a (and b, c) then holds, and the check's verdict.
TEST(EosCell, CodesByCrystalSystem) {
  struct Case {
    const char* system;
    const char* axes;
    bool angles;
    const char* codes;
    const char* a_title;  // title of eos(1), eos(2), eos(3) after the copies
    const char* b_title;
    const char* c_title;
    const char* message;  // "" when the set is sufficient
  };
  // Orthorhombic cells need three of V, a, b, c, so "Vab" gives 1113 with c calculated, while "ab"
  // is short. An angle record makes a full "Vabc" one too many for monoclinic and triclinic cells,
  // yet the codes stay 1111: the surplus is reported by the check alone. In a cubic cell a lone b
  // is moved to a and copied on, hence "set b" three times.
  const Case cases[] = {
      {"Cubic", "a", false, "3122", "set a", "set a", "set a", ""},
      {"CUBIC", "b", false, "3122", "set b", "set b", "set b", ""},
      {"cubic", "c", false, "3122", "set c", "set c", "set c", ""},
      {"Cubic", "Vabc", false, "1333", "set b", "set b", "set c", ""},  // a takes b
      {"Cubic", "", false, "0000", "", "", "",
       "No eos loaded for cubic system, so no calculations possible"},
      {"Tetragonal", "ac", false, "3121", "set a", "set a", "set c", ""},
      {"Tetragonal", "Va", false, "1123", "set a", "set a", "", ""},
      {"Tetragonal", "Vb", false, "1123", "set b", "set b", "", ""},
      // V and c: a is calculated and b follows it, so the cell is complete.
      {"Tetragonal", "Vc", false, "1321", "", "", "set c", ""},
      {"Hexagonal", "Vc", false, "1321", "", "", "set c", ""},
      {"Trigonal", "Vc", false, "1321", "", "", "set c", ""},
      {"Tetragonal", "Vabc", false, "1121", "set a", "set a", "set c", ""},
      {"Tetragonal", "a", false, "0120", "set a", "set a", "", uni_short},
      {"Orthorhombic", "abc", false, "3111", "set a", "set b", "set c", ""},
      {"Orthorhombic", "Vac", false, "1131", "set a", "", "set c", ""},
      {"Orthorhombic", "Vab", false, "1113", "set a", "set b", "", ""},
      {"Orthorhombic", "Vabc", false, "1111", "set a", "set b", "set c", ""},
      {"Orthorhombic", "ab", false, "0110", "set a", "set b", "", orth_short},
      {"Monoclinic b-unique", "Vbc", true, "1311", "", "set b", "set c", ""},
      {"Monoclinic b-unique", "Vabc", true, "1111", "set a", "set b", "set c", too_many},
      {"Monoclinic b-unique", "Vabc", false, "1111", "set a", "set b", "set c", ""},
      {"Triclinic", "Vab", true, "1113", "set a", "set b", "", ""},
      {"Triclinic", "Vabc", true, "1111", "set a", "set b", "set c", too_many},
      {"Triclinic", "Va", true, "1100", "set a", "", "", tric_short},
      {"Isotropic", "V", false, "1333", "", "", "", ""},
      {"Isotropic", "abc", false, "0000", "set a", "set b", "set c",
       "No eos loaded for cubic system, so no calculations possible"},
      {"Amorphous", "Vabc", false, "1111", "set a", "set b", "set c",
       "Unrecognised Crystal System"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system) + " " + c.axes);
    const eos_cell_type cell = cell_with(c.system, c.axes, c.angles);
    EXPECT_EQ(codes(cell), c.codes);
    EXPECT_EQ(cell.eos(1).title, c.a_title);
    EXPECT_EQ(cell.eos(2).title, c.b_title);
    EXPECT_EQ(cell.eos(3).title, c.c_title);
    EXPECT_EQ(check_message(cell), c.message);
  }
}

TEST(EosCell, SufficientSetLeavesTheWarningTextAlone) {
  const eos_cell_type cell = cell_with("Orthorhombic", "Vabc");
  EXPECT_EQ(check_message(cell), "");
  EXPECT_EQ(tarn_eos::warn_eos_mess, "earlier");
  tarn_eos::err_eos = true;
  tarn_eos::eos_cell_loaded_check(cell);
  EXPECT_TRUE(tarn_eos::err_eos);  // the error state is not the check's
  // Puts the global error state back, so the flag raised by hand does not reach later tests.
  tarn_eos::init_err_eos();
}

TEST(EosCell, SystemDecidesTheAxesInUse) {
  struct Case {
    const char* system;
    bool angles;
    int n;
    const char* inputlist;
  };
  // No equations are loaded here, so n and the list come from the system and angle record alone.
  // Hexagonal keeps its list without "Ang" even with an angle record, and an empty system is
  // treated like an orthorhombic one.
  const Case cases[] = {
      {"Triclinic", false, 6, "(a,b,c,d100,d010,d001,V)"},
      {"triclinic", true, 3, "(a,b,c,V,Ang)"},
      {"Monoclinic", false, 3, "(a,b,c,V)"},
      {"Monoclinic", true, 3, "(a,b,c,V,Ang)"},
      {"isotropic", false, 0, "V"},
      {"Hexagonal", true, 3, "(a,b,c,V)"},
      {"", false, 3, "(a,b,c,V)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    const eos_cell_type cell = cell_with(c.system, "", c.angles);
    EXPECT_EQ(cell.n, c.n);
    EXPECT_EQ(cell.inputlist, c.inputlist);
  }
}

TEST(EosCell, TriclinicWithoutAnglesNeedsAllSevenAxes) {
  eos_cell_type cell = cell_with("Triclinic", "Vabc12");
  EXPECT_EQ(cell.loaded(4), 1);
  EXPECT_EQ(cell.loaded(5), 1);
  EXPECT_EQ(cell.loaded(6), 0);
  EXPECT_EQ(check_message(cell), tric_short);
  // The seventh set completes the cell, but its code becomes 1 only through the set_cell_types
  // call that follows.
  cell.eos(6) = eos_sets::make_set(2, 3, 0, true);
  tarn_eos::set_cell_types(cell);
  EXPECT_EQ(cell.loaded(6), 1);
  EXPECT_EQ(check_message(cell), "");
  // With an angle record the d-spacings are not in use.
  cell.angle_eos.iangle = 1;
  tarn_eos::set_cell_types(cell);
  EXPECT_EQ(cell.loaded(4), 0);
  EXPECT_EQ(check_message(cell), too_many);
}

TEST(EosCell, MonoclinicUniqueAxis) {
  struct Case {
    const char* system;
    const char* label;
    int before;
    int unique;
  };
  // A letter in unique_label wins over the one before the hyphen in the system text: "b-unique"
  // with label "c" gives 3. An unknown letter before the hyphen resets the axis to 0, whereas an
  // unknown label without a hyphen, or no hint at all, keeps the earlier value.
  const Case cases[] = {
      {"Monoclinic b-unique", "", 0, 2},      {"MONOCLINIC c-unique", "", 0, 3},
      {"Monoclinic A-unique", "", 2, 1}, {"Monoclinic x-unique", "", 2, 0},
      {"Monoclinic", "", 3, 3},        {"Monoclinic", "", 0, 0},
      {"Monoclinic b-unique", "c", 0, 3},     {"Monoclinic", "A", 0, 1},
      {"Monoclinic", "x", 2, 2},
      // The letter just before the hyphen is the c of the word.
      {"Monoclinic-b", "", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system) + " label '" + c.label + "'");
    eos_cell_type cell = cell_with(c.system, "Vabc");
    cell.unique_label = c.label;
    cell.unique = c.before;
    // cell_with has already run the rules once, so they are run again on the label and starting
    // axis just assigned.
    tarn_eos::set_cell_types(cell);
    EXPECT_EQ(cell.unique, c.unique);
    EXPECT_EQ(cell.unique_label, c.label);
    EXPECT_EQ(check_message(cell),
              c.unique == 0 ? "Monoclinic crystal system, but unique axis not defined" : "");
  }
  EXPECT_EQ(check_message(cell_with("Monoclinic b-unique", "Vab")),
            "Monoclinic crystal system, but not enough EoS loaded to do calculations");
}

TEST(EosCell, CommonSetAndPartFlags) {
  eos_cell_type cell = cell_with("Orthorhombic", "Vabc");
  EXPECT_EQ(cell.common_eos.title, "set V");
  EXPECT_EQ(cell.common_eos.imodel, 1);
  EXPECT_EQ(cell.common_eos.itherm, 1);
  // A thermal-only edge and a P-V-only edge.
  cell.eos(1).imodel = 0;
  cell.eos(3).itherm = 0;
  // With neither a P-V nor a thermal model V no longer counts as loaded: its code turns to 3, and
  // the common set is taken from a, the first edge still loaded.
  cell.eos(0).imodel = 0;
  cell.eos(0).itherm = 0;
  tarn_eos::set_cell_types(cell);
  EXPECT_EQ(codes(cell), "3111");
  EXPECT_EQ(cell.common_eos.title, "set a");
  EXPECT_EQ(cell.common_eos.imodel, 0);
  // Edge a does have a thermal model, but c does not, so the common set drops it; a part survives
  // only if the loaded sets share it.
  EXPECT_EQ(cell.common_eos.itherm, 0);
  EXPECT_EQ(cell.common_eos.params, cell.eos(1).params);
  // The letters stand for P-V part, thermal part and both together, in the order V, a, b, c. V
  // stays "NNN" although it can be calculated.
  const std::string flags[] = {"NNN", "NYN", "YYY", "YNN"};
  for (int i = 0; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::string(cell.cout(i).begin(), cell.cout(i).end()), flags[i]);
  }
  // The system text travels to every set, cut to 20 characters.
  cell.system = "Orthorhombic with a long name";
  tarn_eos::set_cell_types(cell);
  // The first 20 characters end in the blank after "a"; the expected text has 19 because that
  // blank is not kept.
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(cell.eos(i).system, "Orthorhombic with a");
  EXPECT_EQ(cell.angle_eos.system, "Orthorhombic with a");
}

TEST(EosCell, SettingTheTypesClearsTheErrorState) {
  eos_cell_type cell = cell_with("Cubic", "a");
  tarn_eos::set_err_eos("old");
  tarn_eos::set_warn_eos("old");
  // Earlier errors and warnings are lost here, so a verdict must be read after this call, not
  // before it.
  tarn_eos::set_cell_types(cell);
  EXPECT_FALSE(tarn_eos::err_eos);
  EXPECT_FALSE(tarn_eos::warn_eos);
}

TEST(EosCell, CheckAxis) {
  struct Case {
    const char* system;
    const char* axes;
    int ieos;
    bool state;
  };
  // An axis passes when its set is loaded, copied or calculated, as for V and b of a cubic cell
  // with only a. Index -2 needs a complete cell: "ab" fails and "abc" passes. Values outside the
  // known range fail.
  const Case cases[] = {
      {"Cubic", "a", 0, true},  {"Cubic", "a", 2, true},  {"Cubic", "a", 4, false},
      {"Orthorhombic", "ab", 1, true}, {"Orthorhombic", "ab", 3, false},
      {"Orthorhombic", "ab", -2, false}, {"Orthorhombic", "abc", -2, true},
      {"Cubic", "a", -1, false}, {"Cubic", "a", 7, false}, {"Cubic", "a", -3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system) + " " + c.axes + " " + std::to_string(c.ieos));
    eos_cell_type cell = cell_with(c.system, c.axes);
    tarn_eos::axis_type axis;
    axis.ieos = c.ieos;
    // Starting from the opposite of the expected answer makes the test fail if check_axis never
    // writes to state.
    bool state = !c.state;
    tarn_eos::check_axis(cell, axis, state);
    EXPECT_EQ(state, c.state);
  }
}

TEST(EosCell, IsotropicCell) {
  struct Case {
    const char* system;
    bool isotropic;
  };
  // The match ignores case and position, so leading blanks and "pseudo-cubic" are accepted, and
  // "isot" is enough.
  const Case cases[] = {{"cubic", true},       {"CUBIC", true},  {"Isotropic", true},
                        {"  isot", true},      {"pseudo-cubic", true}, {"tetragonal", false},
                        {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    eos_cell_type cell;
    cell.system = c.system;
    EXPECT_EQ(tarn_eos::isotropic_cell(cell), c.isotropic);
  }
}

TEST(EosCell, PrincipalEos) {
  struct Case {
    const char* system;
    int unique;
    int index;
    int result;
  };
  // Indices 4 to 6 are the d-spacings, which reduce to edge index - 3 only where plane normal and
  // edge are parallel. Hexagonal 6 gives 3 but 4 gives -2; monoclinic with unique axis 2 reduces
  // only 5, to 2. Triclinic keeps 5 as its own set, an unknown system gives 0, and indices such as
  // -3 or 7 give -1.
  const Case cases[] = {
      {"Cubic", 0, -2, -2},        {"Cubic", 0, 0, 0},          {"Cubic", 0, 3, 3},
      {"Cubic", 0, -1, -1},        {"Cubic", 0, -3, -1},        {"Cubic", 0, 7, -1},
      {"Cubic", 0, 4, 1},          {"Isotropic", 0, 5, 2},      {"Tetragonal", 0, 6, 3},
      {"Orthorhombic", 0, 5, 2},   {"Hexagonal", 0, 4, -2},     {"Trigonal", 0, 5, -2},
      {"Hexagonal", 0, 6, 3},      {"Monoclinic", 2, 5, 2},     {"Monoclinic", 2, 4, -2},
      {"Monoclinic", 2, 6, -2},    {"Triclinic", 0, 5, 5},      {"Amorphous", 0, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system) + " " + std::to_string(c.index));
    eos_cell_type cell;
    cell.system = c.system;
    cell.unique = c.unique;
    EXPECT_EQ(tarn_eos::principal_eos(cell, c.index), c.result);
  }
}

}  // namespace
