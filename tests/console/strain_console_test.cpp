// Tests of the STRAIN sub-menu: entry, the data check, the reference datum,
// strain and property tensors with their esds, CALC, LIST and CRYST.
#include <cmath>
#include <string>
#include <vector>

#include "console/cells/strain_console.hpp"
#include "console/dataset_fixture.hpp"
#include "crystal/crystal_strain.hpp"
#include "support/test_support.hpp"

namespace {

using korvan_test::count;
using korvan_test::has;
using korvan_test::obs_row;
using tarn_crystal_metrics::strain_tensor_type;

// The tests compare this text and the two below with the captured screen character for character,
// so the leading blanks, the number of asterisks and the punctuation must follow the menu's own
// wording.
constexpr const char* no_tensors =
    "*****No strain tensors are available: calculate them from the cells with the STRAIN command";
constexpr const char* use_flag_0 = "***** This cell has use flag set 0: choose another cell!";
constexpr const char* out_of_range =
    "     Choice of reference cell was out of data range, reset to the first datum";

// Drives the STRAIN code in two ways: through the whole menu with run_menu(), or by calling one
// command directly, mostly after strain() has filled the tensors. The menu keeps its state in
// namespace variables that outlive a test, so the fixture puts them back to their starting values
// before and after each one.
class StrainConsole : public korvan_test::DatasetTest {
 protected:
  void SetUp() override {
    DatasetTest::SetUp();
    reset_strain();
  }
  void TearDown() override {
    reset_strain();
    DatasetTest::TearDown();
  }
  // Also called inside the case loops of several tests, so that no tensor, strain type or kept
  // reference of one case reaches the next. A new state variable of the menu that can influence a
  // result needs a line here too.
  static void reset_strain() {
    using namespace strain_console;
    // Makes the next run_strain() behave as a first entry, with its extra blank line and the
    // naming of an unknown crystal system.
    firstcall = true;
    // The qualification is needed: inside the class, plain "tensor" finds the fixture's own
    // function tensor(), because class scope is searched before the names a using-directive brings
    // in.
    strain_console::tensor = {};
    strains_cell = false;
    // With the type reset like this, answering N in the strain-type dialogue gives finite Eulerian
    // strain, which the first case of StrainAndPropertyOfAPairOfCells relies on.
    istype = 1;
    strain_type.clear();
    icart = 1;
    // Zero stands for incremental strains, each cell against the one before it; a positive value
    // is the number of the reference datum, counted from 1.
    irefcell = 0;
  }
  // Runs the menu on the typed lines (the last should leave it).
  std::string run_menu(const std::vector<std::string>& lines) {
    type(lines);
    try {
      // If the menu asks for more lines than were typed, the exception becomes an ordinary test
      // failure, and the screen text is still returned for the checks that follow.
      strain_console::run_strain();
    } catch (const korvan_test::keyboard_ended&) {
      ADD_FAILURE() << "input ended inside the menu";
    }
    return screen_text();
  }
  // STRAIN with the reference datum and the answers of the strain-type
  // dialogue; the tensors computed.
  std::string strain(const std::vector<std::string>& lines) {
    // The first line answers the reference prompt. Then N keeps the strain type, or Y is followed
    // by E or L and by F or I. The triclinic and monoclinic systems ask one more question, which
    // the tests answer with an empty line. The data must pass the data check, as a false result is
    // counted as a failure.
    type(lines);
    try {
      EXPECT_TRUE(strain_console::run_cells_to_strains());
    } catch (const korvan_test::keyboard_ended&) {
      ADD_FAILURE() << "input ended inside STRAIN";
    }
    return screen_text();
  }
  // k is the number of the datum, from 1. A tensor with ref_index 0 holds no strain: its datum is
  // the reference, is omitted, or has no usable predecessor.
  static const strain_tensor_type& tensor(int k) { return strain_console::tensor.tensors(k); }
  static void orthorhombic(const std::vector<obs_row>& rows) {
    load(rows);
    // This system takes no further answer after the strain type, so {"1", "N"} is a complete
    // dialogue.
    eos_console::dat.system = "Orthorhombic";
  }
};

// The cubic-looking pair of Must show 2: a 10.000 at 298 K and 10.010 at
// 398 K, T esds 1 K, at P 0.
std::vector<obs_row> heated_pair(float siga = 0.0f) {
  // Only a differs between the two cells, so e11 is the one strain component that is not zero.
  obs_row r0{.p = 0.0f, .t = 298.0f, .sigt = 1.0f, .a = 10.0f, .b = 10.0f, .c = 10.0f,
             .siga = siga};
  // The copy gives both cells the same esd of a, so both contribute to the esd of the strain:
  // 0.001 / 10 * sqrt(2) is about 1.41e-4.
  obs_row r1 = r0;
  r1.t = 398.0f;
  r1.a = 10.01f;
  return {r0, r1};
}

TEST_F(StrainConsole, FirstEntryShowsTheBlankLineAndASecondEntryDoesNot) {
  tov_console::priv = true;
  const std::string first = run_menu({"EOS", "EXIT"});
  const std::string title_and_warning =
      "Strain Tensor Calculations";
  ASSERT_TRUE(has(first, title_and_warning));
  // The search starts at the title, so that whatever was printed ahead of it cannot satisfy the
  // check on blank lines.
  const std::string after_title = first.substr(first.find(title_and_warning));
  const std::string warning_line =
      "*****WARNING: All shear strain values are the tensor values, not the Voigt vector values!";
  // After the title line: its closing blank line, the set-up's blank line
  // and the warning's own blank line.
  EXPECT_TRUE(has(after_title, "*\n\n\n\n" + warning_line + "\n")) << after_title;
  // The EOS command has to give a line for the volume and for each axis even though nothing is
  // loaded.
  for (const char* axis : {"  V   :  No eos loaded", "  a   :  No eos loaded",
                           "  b   :  No eos loaded", "  c   :  No eos loaded"})
    EXPECT_TRUE(has(first, std::string(axis) + "\n")) << axis;
  EXPECT_FALSE(has(first, "d100"));
  EXPECT_EQ(eos_console::dat.system, "Triclinic");

  // No reset_strain() in between: the second run must find the state the first one left, or it
  // would count as a first entry again.
  const std::string second = run_menu({"EXIT"});
  const std::string after = second.substr(second.find(title_and_warning));
  // The asterisk that ends the title line fixes the count: exactly three newlines may follow it
  // here, against four on the first entry.
  EXPECT_TRUE(has(after, "*\n\n\n" + warning_line + "\n")) << after;
  EXPECT_FALSE(has(after, "*\n\n\n\n" + warning_line));
}

// The first entry names a system only where the data have none it knows.
TEST_F(StrainConsole, FirstEntryKeepsARecognisedSystem) {
  struct Case {
    const char* system;
    const char* after;
  };
  const Case cases[] = {{"Orthorhombic", "Orthorhombic"},
                        {"", "Triclinic"},
                        {"Rhubarb", "Triclinic"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    // Each case must be a first entry of its own; without the reset only the first pass of the
    // loop would test the naming of the system.
    reset_strain();
    load(heated_pair());
    eos_console::dat.system = c.system;
    run_menu({"EXIT"});
    EXPECT_EQ(eos_console::dat.system, c.after);
  }
}

// CALC is tried three times: before any tensors exist, after STRAIN, and after USE ALL has made
// the tensors out of date. The first and last are refused; the middle one takes the direction a,
// and the empty line ends its prompt.
TEST_F(StrainConsole, CalcNeedsTensorsOfTheCurrentData) {
  orthorhombic(heated_pair());
  const std::string text =
      run_menu({"CALC", "STRAIN", "1", "N", "CALC", "a", "", "USE", "ALL", "CALC", "EXIT"});
  EXPECT_EQ(count(text, no_tensors), 2);
  // Position of the second refusal. The table head must appear before it, which shows that the
  // CALC in the middle did give results.
  const std::size_t between = text.find(no_tensors, text.find(no_tensors) + 1);
  EXPECT_TRUE(has(text.substr(0, between), "  Nref Ncell Pcell     Tcell      strain      property"));
}

// Must show 2: strain kinds, property tensors and their esds of one pair of
// cells, and the choice between thermal expansion and compressibility.
TEST_F(StrainConsole, StrainAndPropertyOfAPairOfCells) {
  // The expected values can be checked by hand. Finite Eulerian: (1 - (10/10.01)^2) / 2 =
  // 0.0009985. Infinitesimal Lagrangian: 10.01/10 - 1 = 0.001, which over 100 K gives 1.0 x 10^-5
  // per K.
  struct Case {
    const char* name;
    std::vector<obs_row> rows;
    std::vector<std::string> type_answers;
    float e11, e11_esd, a11, a11_esd;
    const char* property;
  };
  // This pair differs in pressure and not in temperature, so the property must be compressibility.
  // The edge shrinks by 0.001 over 1 GPa, and the sign is turned to give +1.0 x 10^-3.
  obs_row p0{.p = 0.0f, .t = 298.0f, .a = 10.0f, .b = 10.0f, .c = 10.0f};
  obs_row p1 = p0;
  p1.p = 1.0f;
  p1.a = 9.99f;
  const Case cases[] = {
      {"finite Eulerian", heated_pair(), {"N"}, 0.0009985f, 0.0f, 0.9985f, 0.0141f,
       "Thermal expansion x 10^5"},
      {"infinitesimal Lagrangian", heated_pair(), {"Y", "L", "I"}, 0.0010000f, 0.0f, 1.0000f,
       0.0141f, "Thermal expansion x 10^5"},
      {"a esds", heated_pair(0.001f), {"Y", "L", "I"}, 0.0010000f, 1.415e-4f, 1.0000f, 0.142f,
       "Thermal expansion x 10^5"},
      {"compression", {p0, p1}, {"Y", "L", "I"}, -0.0010000f, 0.0f, 1.0000f, 0.0f,
       "Compressibility x 10^3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_strain();
    orthorhombic(c.rows);
    std::vector<std::string> lines{"1"};
    lines.insert(lines.end(), c.type_answers.begin(), c.type_answers.end());
    strain(lines);
    const strain_tensor_type& t = tensor(2);
    EXPECT_EQ(tensor(1).ref_index, 0);
    EXPECT_EQ(t.ref_index, 1);
    // Each figure to half a unit of its last digit as printed.
    EXPECT_NEAR(t.eij(1, 1), c.e11, 5e-8f);
    EXPECT_NEAR(t.eij(2, 2), 0.0f, 5e-8f);
    EXPECT_NEAR(t.eij(3, 3), 0.0f, 5e-8f);
    EXPECT_NEAR(t.eij_esd(1, 1), c.e11_esd, 5e-8f);
    EXPECT_EQ(t.property_name, c.property);
    EXPECT_NEAR(t.property(1, 1), c.a11, 5e-5f);
    // The temperature esds alone give sqrt(1 + 1) / 100 = 1.41 % of the value, hence 0.0141. With
    // esds on a as well, 0.1415 and 0.0141 add in quadrature to 0.142.
    EXPECT_NEAR(t.property_esd(1, 1), c.a11_esd, 5e-4f);
  }
}

// The perturbation esds of every kind against first-order propagation of the
// edge esds (evaluated here in double precision from the typed values), for
// both ways of perturbing: all edges of a cell at once (orthorhombic) and one
// parameter at a time with principal values (monoclinic).
TEST_F(StrainConsole, StrainEsdsMatchFirstOrderPropagation) {
  // The same numbers as in the two rows below, repeated in double precision; a change to one must
  // be made in both.
  const double x0[3] = {10.0, 8.0, 6.0};
  const double s0[3] = {0.001, 0.002, 0.0005};
  const double x1[3] = {10.01, 7.99, 6.003};
  const double s1[3] = {0.002, 0.001, 0.001};
  obs_row r0{.p = 0.0f, .t = 298.0f, .sigt = 1.0f, .a = 10.0f, .b = 8.0f, .c = 6.0f,
             .siga = 0.001f, .sigb = 0.002f, .sigc = 0.0005f};
  obs_row r1{.p = 0.0f, .t = 398.0f, .sigt = 1.0f, .a = 10.01f, .b = 7.99f, .c = 6.003f,
             .siga = 0.002f, .sigb = 0.001f, .sigc = 0.001f};
  // The derivatives of each kind with respect to the initial and final edge.
  struct Kind {
    const char* frame;
    const char* size;
    double (*d0)(double, double);
    double (*d1)(double, double);
  };
  // With a the initial and b the final edge, the strains differentiated are (1 - (a/b)^2) / 2 for
  // E F, 1 - a/b for E I, ((b/a)^2 - 1) / 2 for L F and b/a - 1 for L I.
  const Kind kinds[] = {
      {"E", "F", [](double a, double b) { return -a / (b * b); },
       [](double a, double b) { return a * a / (b * b * b); }},
      {"E", "I", [](double, double b) { return -1.0 / b; },
       [](double a, double b) { return a / (b * b); }},
      {"L", "F", [](double a, double b) { return -b * b / (a * a * a); },
       [](double a, double b) { return b / (a * a); }},
      {"L", "I", [](double a, double b) { return -b / (a * a); },
       [](double a, double) { return 1.0 / a; }},
  };
  for (const char* system : {"Orthorhombic", "Monoclinic"}) {
    for (const Kind& k : kinds) {
      SCOPED_TRACE(testing::Message() << system << " " << k.frame << k.size);
      const bool mono = std::string(system) == "Monoclinic";
      reset_strain();
      load({r0, r1});
      eos_console::dat.system = system;
      std::vector<std::string> lines{"1", "Y", k.frame, k.size};
      if (mono) lines.push_back("");
      strain(lines);
      const strain_tensor_type& t = tensor(2);
      for (int i = 1; i <= 3; ++i) {
        const double d0 = k.d0(x0[i - 1], x1[i - 1]) * s0[i - 1];
        const double d1 = k.d1(x0[i - 1], x1[i - 1]) * s1[i - 1];
        const double esd = std::sqrt(d0 * d0 + d1 * d1);
        EXPECT_NEAR(t.eij_esd(i, i), esd, 2e-4 * esd) << "axis " << i;
        // Only edges change, so the principal axes lie along them and the i-th principal esd must
        // equal that of axis i. The strains, about 0.001, -0.00125 and 0.0005, are not in order of
        // size, so sorting the principal values would break this check.
        if (mono) {
          EXPECT_NEAR(t.eigen_esd(i), esd, 2e-4 * esd) << "axis " << i;
        }
      }
    }
  }
}

TEST_F(StrainConsole, CalcAlongTheAAxis) {
  orthorhombic(heated_pair());
  strain({"1", "Y", "L", "I"});
  // strain() runs the computation outside the menu, so the test itself marks the tensors as
  // available before calling CALC directly.
  strain_console::strains_cell = true;
  type({"a", ""});
  strain_console::run_calc_strain_direction();
  const std::string text = screen_text();
  EXPECT_TRUE(has(text, "The strain tensors are Lagrangian")) << text;
  // 398.0(10) is 398.0 with an esd of 1.0, the figure in brackets counting units of the last
  // digit.
  EXPECT_TRUE(has(text, "    1    2 0.00000   398.0(10)   0.00100   1.00000\n")) << text;
  // Halfway between two equal perpendicular edges, the direction cosines are 1/sqrt(2) each, so
  // the strain is 0.001 / 2 = 0.0005.
  EXPECT_NEAR(strain_console::calc_tensor2_dir(tensor(2).eij, {{1.0f, 1.0f, 0.0f}}, 'H',
                                               tensor(2).cell0),
              0.0005f, 1e-7f);
}

// Five data with datum 3 omitted, incremental and against datum 2.
TEST_F(StrainConsole, IncrementalAndReferenceStrainsSkipOmittedData) {
  std::vector<obs_row> rows;
  for (int i = 0; i < 5; ++i)
    rows.push_back({.p = 0.0f, .t = 300.0f + 50.0f * i, .sigt = 1.0f, .use = i == 2 ? 0 : 1,
                    .a = 10.0f + 0.01f * i, .b = 10.0f, .c = 10.0f});
  orthorhombic(rows);
  strain({"0", "N"});
  // Datum 1 has no predecessor and datum 3 is omitted. Datum 4 gets no strain either: the
  // incremental mode does not reach back over the gap to datum 2. Datum 5 starts again from 4.
  const int refs[] = {0, 1, 0, 0, 4};
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(tensor(k).ref_index, refs[k - 1]);
    if (refs[k - 1] != 0) {
      EXPECT_EQ(tensor(k).cell_index, k);
    }
  }
  strain({"2", "N"});
  // Against a fixed reference the gap does not matter: data 4 and 5 both refer to datum 2, and
  // only the reference itself and the omitted datum stay at 0.
  const int from2[] = {2, 0, 0, 2, 2};
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(tensor(k).ref_index, from2[k - 1]);
  }
}

TEST_F(StrainConsole, ReferencePromptRoundsAndRefuses) {
  std::vector<obs_row> rows;
  for (int i = 0; i < 5; ++i)
    rows.push_back({.p = 0.0f, .t = 300.0f + 50.0f * i, .sigt = 1.0f, .use = i == 1 ? 0 : 1,
                    .a = 10.0f + 0.01f * i, .b = 10.0f, .c = 10.0f});
  orthorhombic(rows);
  struct Case {
    std::vector<std::string> answers;
    int irefcell;
    const char* message;
  };
  // 2.5 rounds up to 3 and -0.4 rounds to 0, the incremental mode. 6 lies beyond the five data and
  // 2 is omitted, so these two bring the prompt back and the next answer is used.
  const Case cases[] = {{{"2.5", "N"}, 3, nullptr},
                        {{"-0.4", "N"}, 0, nullptr},
                        {{"6", "1", "N"}, 1, "***** Invalid value, try again!"},
                        {{"2", "4", "N"}, 4, use_flag_0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    // Every case starts from the same kept reference, not from the one the previous case chose.
    strain_console::irefcell = 1;
    const std::string text = strain(c.answers);
    EXPECT_EQ(strain_console::irefcell, c.irefcell);
    if (c.message) {
      EXPECT_EQ(count(text, c.message), 1) << text;
    }
  }
}

// A kept reference is checked against the data as they are now.
TEST_F(StrainConsole, KeptReferenceIsCheckedBeforeComputing) {
  std::vector<obs_row> rows;
  for (int i = 0; i < 3; ++i)
    rows.push_back({.p = 0.0f, .t = 300.0f + 50.0f * i, .sigt = 1.0f, .a = 10.0f + 0.01f * i,
                    .b = 10.0f, .c = 10.0f});
  orthorhombic(rows);
  // Beyond the three data loaded. The empty answer keeps the stored reference, so the range check
  // has to catch it and fall back to datum 1.
  strain_console::irefcell = 5;
  std::string text = strain({"", "N"});
  EXPECT_EQ(count(text, out_of_range), 1);
  EXPECT_EQ(strain_console::irefcell, 1);
  EXPECT_EQ(tensor(1).ref_index, 0);
  EXPECT_EQ(tensor(3).ref_index, 1);

  // The use flag is cleared after the first computation. Datum 2 is now in range but not usable,
  // so the empty answer is refused and 3 has to be typed.
  eos_console::dat.eosd(2).iuse = 0;
  strain_console::irefcell = 2;
  text = strain({"", "3", "N"});
  EXPECT_EQ(count(text, use_flag_0), 1);
  EXPECT_EQ(strain_console::irefcell, 3);
  EXPECT_EQ(tensor(1).ref_index, 3);
  EXPECT_EQ(tensor(2).ref_index, 0);
}

// Without P and T esds the fall-backs 0.001 GPa and 3 K weigh the steps.
TEST_F(StrainConsole, PropertyFollowsTheLargerStepInItsEsds) {
  struct Case {
    float dp, dt;
    const char* name;
  };
  // Both temperature steps are 20/3 = 6.7 esds. A pressure step of 0.01 is 10 esds and wins; one
  // of 0.005 is only 5 esds and loses.
  const Case cases[] = {{0.01f, 20.0f, "Compressibility x 10^3"},
                        {0.005f, 20.0f, "Thermal expansion x 10^5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dp);
    strain_tensor_type t;
    t.pressure = {0.0f, c.dp};
    t.temperature = {300.0f, 300.0f + c.dt};
    t.pressure_esd = {0.0f, 0.0f};
    t.temperature_esd = {0.0f, 0.0f};
    t.eij.fill(0.0f);
    t.eij_esd.fill(0.0f);
    t.eij(1, 1) = 0.001f;
    strain_console::calc_strains_to_property(t);
    EXPECT_EQ(t.property_name, c.name);
    // The fall-back esds serve only to choose the property; the esds given are zero, so the esd of
    // the result must stay zero.
    EXPECT_EQ(t.property_esd(1, 1), 0.0f);
  }
}

// The check joins its findings into one string, each closed by a vertical bar. Moduli are reported
// ahead of the missing system.
TEST_F(StrainConsole, DataCheckReportsEachProblemOnce) {
  struct Case {
    const char* name;
    const char* system;
    int moduli_datum;
    std::string message;
  };
  const std::string missing = "At least one cell parameter is missing from data point #  7|";
  const std::string moduli = "Moduli data present. Cannot calculate strains from moduli data|";
  const std::string no_system =
      "Crystal system not set or not recognised. Use CRYST command to set it|";
  const Case cases[] = {{"missing cells", "Orthorhombic", 0, missing},
                        {"moduli, no system", "", 2, moduli + no_system}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<obs_row> rows;
    for (int i = 1; i <= 10; ++i)
      rows.push_back({.p = 0.1f * i, .t = 300.0f, .a = 10.0f, .b = 11.0f, .c = 12.0f,
                      .kind = i == c.moduli_datum ? 1 : 0});
    load(rows);
    eos_console::dat.system = c.system;
    // The gaps are made after loading: datum 7 lacks an angle and datum 9 an edge. The message may
    // name only the first of them.
    if (c.moduli_datum == 0) {
      eos_console::dat.eosd(7).ang(3) = 0.0f;
      eos_console::dat.eosd(9).cell(1) = 0.0f;
    }
    std::string message;
    strain_console::check_data_strain(message);
    EXPECT_EQ(message, c.message);
    // Nothing is typed, so the refusal has to come before any prompt; a question here would end
    // the input and throw.
    type({});
    EXPECT_FALSE(strain_console::run_cells_to_strains());
    const std::string text = screen_text();
    // Two problems still share a single warning head.
    EXPECT_EQ(count(text, "*****WARNING: "), 1) << text;
    EXPECT_TRUE(has(text, "***** Fix these problems before running a strain calculation"));
  }
}

TEST_F(StrainConsole, ListOffersTheViewsOfTheSystem) {
  struct Case {
    const char* system;
    int options;
  };
  const Case cases[] = {{"Orthorhombic", 3}, {"Monoclinic b-unique", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    reset_strain();
    load(heated_pair());
    eos_console::dat.system = c.system;
    strain(c.options == 8 ? std::vector<std::string>{"1", "N", ""}
                          : std::vector<std::string>{"1", "N"});
    strain_console::strains_cell = true;
    // One view is chosen and 0 leaves the list; without the 0 the prompt would run out of input.
    type({c.options == 8 ? "7" : "2", "0"});
    strain_console::run_list_strain();
    const std::string text = screen_text();
    // The menu must number its views up to the expected count and no further: 3 where the axes are
    // fixed by symmetry, 8 where principal axes are listed as well.
    EXPECT_TRUE(has(text, "     " + std::to_string(c.options) + ": ")) << text;
    EXPECT_FALSE(has(text, "     " + std::to_string(c.options + 1) + ": "));
    if (c.options == 8) {
      EXPECT_TRUE(has(text, "<---- Evec 1 Angles to a*b*c*---->")) << text;
      EXPECT_FALSE(has(text, "Eigenvector directions"));
      EXPECT_FALSE(has(text, "Eigenvectors are derived"));
    } else {
      EXPECT_TRUE(has(text, "Calculated Strains from cell NREF to each cell in list"));
      EXPECT_TRUE(has(text, "     Strains are calculated relative to the cell #  1 at P =    0.000 T =298.0K"))
          << text;
    }
  }
}

// A series of three cells heated to 1098 and 2000 K (esds 1 K), of each
// crystal system, with an angle above 100 degrees where the system has one:
// every listing of LIST prints each value whole, no field is starred.
TEST_F(StrainConsole, ListingsOfHotSeriesOfEverySystemHaveNoStars) {
  struct Case {
    const char* system;
    float a, b, c, al, be, ga;
  };
  const Case cases[] = {
      {"Triclinic", 10.0f, 11.0f, 12.0f, 89.0f, 101.0f, 92.0f},
      {"Monoclinic b-unique", 10.0f, 11.0f, 12.0f, 90.0f, 105.5f, 90.0f},
      {"Orthorhombic", 10.0f, 11.0f, 12.0f, 90.0f, 90.0f, 90.0f},
      {"Tetragonal", 10.0f, 10.0f, 12.0f, 90.0f, 90.0f, 90.0f},
      {"Trigonal", 10.0f, 10.0f, 12.0f, 90.0f, 90.0f, 120.0f},
      {"Hexagonal", 10.0f, 10.0f, 12.0f, 90.0f, 90.0f, 120.0f},
      {"Cubic", 10.0f, 10.0f, 10.0f, 90.0f, 90.0f, 90.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    reset_strain();
    std::vector<obs_row> rows;
    const float temperatures[] = {298.0f, 1098.0f, 2000.0f};
    for (int k = 0; k < 3; ++k) {
      // Gives factors of 1, 1.004 and 1.008 for the three cells; b takes the square, so the
      // strains differ between axes.
      const float grow = 1.0f + 0.004f * static_cast<float>(k);
      obs_row r{.p = 0.0f, .t = temperatures[k], .sigt = 1.0f, .a = c.a * grow,
                .b = c.b * grow * grow, .c = c.c * grow, .al = c.al, .be = c.be, .ga = c.ga,
                .siga = 0.001f, .sigb = 0.001f, .sigc = 0.001f};
      rows.push_back(r);
    }
    load(rows);
    const std::string system = c.system;
    const bool oblique = system == "Triclinic" || system[0] == 'M';
    // Angle esds go only to angles the system leaves free: all three for triclinic, the second
    // alone for monoclinic, none for the others.
    for (int i = 1; i <= 3; ++i)
      for (int k = 1; k <= 3; ++k)
        eos_console::dat.eosd(i).sigang(k) =
            oblique && (k == 2 || system == "Triclinic") ? 0.17f : 0.0f;
    eos_console::dat.system = c.system;
    strain(oblique ? std::vector<std::string>{"1", "N", ""} : std::vector<std::string>{"1", "N"});
    strain_console::strains_cell = true;
    std::vector<std::string> choices;
    // Walks through every view the system offers in one call, then leaves with 0.
    for (int option = 1; option <= (oblique ? 8 : 3); ++option) choices.push_back(std::to_string(option));
    choices.push_back("0");
    type(choices);
    strain_console::run_list_strain();
    const std::string text = screen_text();
    int rows_seen = 0;
    for (const std::string& l : korvan_test::split_lines(text)) {
      // Messages, and the heads and notes that name a*, b*, c*.
      if (l.empty() || l[0] == '*' || has(l, "*****") || has(l, "a*")) continue;
      // A number too wide for its field is printed as asterisks, so once heads and messages are
      // passed over, any asterisk left is a lost value.
      EXPECT_EQ(l.find('*'), std::string::npos) << l;
      rows_seen += has(l, "2000.0(10)") ? 1 : 0;
    }
    // The cells, strains, properties (and eigenvalues) of the hottest cell.
    EXPECT_EQ(rows_seen, oblique ? 4 : 3) << text;
  }
}

TEST_F(StrainConsole, EsdsOfPrincipalAxesOnlyForObliqueSystems) {
  struct Case {
    const char* system;
    bool esds;
  };
  const Case cases[] = {{"Triclinic", true}, {"Orthorhombic", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    reset_strain();
    obs_row r0{.p = 0.0f, .t = 298.0f, .sigt = 1.0f, .a = 10.0f, .b = 11.0f, .c = 12.0f,
               .siga = 0.001f, .sigb = 0.001f, .sigc = 0.001f};
    obs_row r1 = r0;
    r1.t = 398.0f;
    r1.a = 10.01f;
    r1.b = 11.02f;
    r1.c = 12.005f;
    if (c.esds) {
      // Set after r1 was copied from r0, so both cells need their angles here. They differ
      // slightly, which turns the principal axes away from the cell edges.
      r0.al = 89.0f, r0.be = 91.0f, r0.ga = 92.0f;
      r1.al = 89.1f, r1.be = 91.05f, r1.ga = 92.02f;
    }
    load({r0, r1});
    for (int i = 1; i <= 2; ++i)
      for (int k = 1; k <= 3; ++k) eos_console::dat.eosd(i).sigang(k) = c.esds ? 0.01f : 0.0f;
    eos_console::dat.system = c.system;
    strain(c.esds ? std::vector<std::string>{"1", "N", ""} : std::vector<std::string>{"1", "N"});
    const strain_tensor_type& t = tensor(2);
    // Sums suffice because esds are not negative: a total of zero means that each is zero, while a
    // positive total shows only that at least one was computed.
    float eigen_esd = 0.0f, angle_esd = 0.0f;
    for (int k = 1; k <= 3; ++k) {
      eigen_esd += t.eigen_esd(k);
      for (int i = 1; i <= 3; ++i)
        angle_esd += t.cart_ang_esd(i, k) + t.cell_ang_esd(i, k) + t.rcell_ang_esd(i, k);
    }
    // Holds for both systems: the edge esds do reach the strain, so zeros for the principal axes
    // of the orthorhombic case are not due to missing input.
    EXPECT_GT(t.eij_esd(1, 1), 0.0f);
    if (c.esds) {
      EXPECT_GT(eigen_esd, 0.0f);
      EXPECT_GT(angle_esd, 0.0f);
    } else {
      EXPECT_EQ(eigen_esd, 0.0f);
      EXPECT_EQ(angle_esd, 0.0f);
    }
  }
}

TEST_F(StrainConsole, CrystToTheSameSystemInAnotherCaseChangesNothing) {
  load(heated_pair());
  eos_console::dat.system = "ORTHORHOMBIC";
  // A recognisable value: if CRYST listed or altered the cells in spite of the unchanged system,
  // 10.2 would show up on the screen or differ in the exact comparison at the end.
  eos_console::dat.eosd(2).cell(2) = 10.2f;
  type({"orthorhombic"});
  strain_console::run_cryst_strain();
  const std::string text = screen_text();
  EXPECT_FALSE(has(text, "And the cell parameters have been fixed")) << text;
  EXPECT_FALSE(has(text, "10.2")) << text;
  EXPECT_EQ(eos_console::dat.eosd(2).cell(2), 10.2f);
}

}  // namespace
