// The ISOMEKE sub-menu and its engine: the gate, isomeke tables, inclusion
// pressures under the six relaxation models, entrapment isomekes from a
// measured pressure, the Guiraud-Powell volume balance, DELV, LOAD, and the
// reading of P-T answers and the bound on table sizes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console_fixture.hpp"
#include "console/inclusions/isomeke.hpp"
#include "console/inclusions/isomeke_console.hpp"
#include "console/isomeke_pair.hpp"
#include "console/model_sets.hpp"
#include "console/shell/console_reader.hpp"
#include "eos/eos_file.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_use.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/text.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_test::ConsoleTest;
using korvan_test::count;
using korvan_test::has;
using korvan_test::split_lines;
using tarn_eos::eos_type;

using korvan_test::host_set;
using korvan_test::inclusion_set;
using korvan_test::phase;

// The numbers of a line, read as blank-separated words (non-numbers skipped).
std::vector<double> numbers_of(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (std::string w; in >> w;) {
    try {
      std::size_t used = 0;
      const double x = std::stod(w, &used);
      if (used == w.size()) v.push_back(x);
    } catch (...) {
    }
  }
  return v;
}

class Isomeke : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    isomeke::eoshost = host_set();
    isomeke::eosinc = inclusion_set();
    isomeke::loadhost = isomeke::loadinc = true;
    isomeke::eosgo = false;
  }
  void TearDown() override {
    isomeke::loadhost = isomeke::loadinc = false;
    ConsoleTest::TearDown();
  }
  // Runs the routine on the typed answers and returns the screen text.
  std::string run(void (*routine)(), const std::vector<std::string>& answers) {
    type(answers);
    routine();
    return screen_text();
  }
  // The screen line that starts with the text (empty when none).
  static std::string line_starting(const std::string& text, const std::string& start) {
    for (const auto& l : split_lines(text))
      if (l.rfind(start, 0) == 0) return l;
    return {};
  }
  // The six rows of a relaxation-model table, model 0 first.
  static std::vector<std::string> model_rows(const std::string& text) {
    std::vector<std::string> rows;
    for (const auto& l : split_lines(text))
      if (l.size() > 25 && l.substr(0, 5) == "     " && l[6] == ':' && l[24] == ':')
        rows.push_back(l);
    return rows;
  }
};

// The gate: both sets must be loaded, with the same pressure scale
// (compared without regard to case).
TEST_F(Isomeke, GateNeedsBothSetsAndOneScale) {
  const struct {
    bool loaded;
    const char* host_scale;
    const char* inc_scale;
    std::vector<std::string> expected;
    bool runs;
  } cases[] = {
      {false, "GPa", "GPa", {"          ******You must load both EoS before using this command"}, false},
      {true, "GPa", "kbar", {"     *****No calculations can be performed because:",
                             "      Pressure scales of the two EoS are different"}, false},
      {true, "GPa", "gpa", {}, true},
      {true, "GPa", "", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.host_scale) + "/" + c.inc_scale);
    isomeke::loadinc = c.loaded;
    isomeke::eoshost.pscale_name = c.host_scale;
    isomeke::eosinc.pscale_name = c.inc_scale;
    type({""});
    try {
      isomeke_console::execute_isomeke(2);
    } catch (const korvan_test::keyboard_ended&) {
    }
    const std::string text = screen_text();
    for (const auto& line : c.expected) EXPECT_TRUE(has(text, line + "\n")) << text;
    EXPECT_EQ(has(text, " Do you want to calculate a family of isomekes"), c.runs) << text;
  }
}

// One isomeke through (1 GPa, 298 K) typed with a blank between P and T.
TEST_F(Isomeke, IsocalTracesOneIsomeke) {
  const std::string text = run(isomeke_console::run_calc_isomeke, {"N", "1 298", "298 798 250", "N"});
  EXPECT_TRUE(has(text, " Pressure     TempK  Vrel(host)   Vrel(inc)        status\n")) << text;
  EXPECT_TRUE(has(text, "    1.000   298.00     1.00000     1.00000  ok, start point\n")) << text;
  EXPECT_TRUE(has(text, "    1.421   548.00     1.00227     1.00227  ok\n")) << text;
  EXPECT_TRUE(has(text, "    1.852   798.00     1.00448     1.00448  ok\n")) << text;
}

// Below 0 K there is no state: a start point of 1 GPa, -5 K is refused with
// the library's message and asked again; points of the curve below 0 K are
// the message in place of a row marked ok.  A refused answer leaves no
// pressure behind for the next one.
TEST_F(Isomeke, IsocalRefusesTemperaturesBelowZero) {
  const std::string no_state = "*****Error message from tarn eos is: T is less than zero K";
  std::string text = run(isomeke_console::run_calc_isomeke, {"N", "1 -5", "1 298", "-100 0 50", "N"});
  EXPECT_EQ(count(text, no_state), 1 + 2) << text;
  int rows_at_zero = 0;
  for (const auto& l : split_lines(text))
    if (l.size() > 18 && l.substr(9, 9) == "     0.00" && l.ends_with("  ok")) ++rows_at_zero;
  EXPECT_EQ(rows_at_zero, 1) << text;
  for (const auto& l : split_lines(text))
    if (has(l, " -100.00 ") || has(l, "  -50.00 ")) {
      EXPECT_TRUE(has(l, no_state)) << l;
    }
  EXPECT_FALSE(has(text, "NaN")) << text;

  text = run(isomeke_console::run_calc_isomeke, {"N", "5", ", 298", "298 798 250", "N"});
  EXPECT_EQ(count(text, "*****WARNING: Illegal value input, try again:"), 1) << text;
  EXPECT_TRUE(has(text, "    0.000   298.00     1.00000     1.00000  ok, start point\n")) << text;
}

// A family of isomekes from 0 to 1 by 0.5: three tables on the screen, and
// the same three appended to a calculation file after the banner.
TEST_F(Isomeke, IsocalFamilyToScreenAndFile) {
  const fs::path file = fs::path(::testing::TempDir()) / ("isocal_" + std::to_string(getpid()) + ".cal");
  fs::remove(file);
  const std::string text =
      run(isomeke_console::run_calc_isomeke, {"Y", "0 1 0.5", "298 798 250", "Y", file.string()});
  const std::string header = " Pressure     TempK  Vrel(host)   Vrel(inc)        status\n";
  EXPECT_EQ(count(text, header), 3) << text;
  const std::string saved = korvan_test::read_all(file);
  EXPECT_EQ(count(saved, header), 3) << saved;
  EXPECT_TRUE(has(saved, "  This file contains calculated P,T points on isomeke(s) of these two EoS"));
  EXPECT_TRUE(has(saved, "    1.000   298.00     1.00000     1.00000  ok, start point\n"));
  fs::remove(file);
}

// PINC at final conditions beside those of entrapment, at 120 GPa: the
// thermodynamic pressure in the inclusion (near 120 GPa, seven digits) is
// printed as the number the table's first row gives.
TEST_F(Isomeke, PincThermodynamicPressureIsPrintedInFull) {
  const std::string text =
      run(isomeke_console::run_calc_inclusion_p, {"120,300", "119,300", ""});
  const std::string label = "the thermodynamic pressure in the inclusion =";
  std::string shown;
  for (const auto& l : split_lines(text))
    if (has(l, label)) shown = l.substr(l.find(label) + label.size());
  ASSERT_FALSE(shown.empty()) << text;
  EXPECT_FALSE(has(shown, "*")) << shown;
  const std::vector<std::string> rows = model_rows(text);
  ASSERT_EQ(rows.size(), 6u) << text;
  EXPECT_NEAR(std::stod(shown), numbers_of(rows[0].substr(25))[0], 0.0011) << text;
  EXPECT_GE(std::stod(shown), 100.0) << text;
}

// PINC for entrapment at 1 GPa, 298 K and the final conditions P 0, Tref.
TEST_F(Isomeke, PincListsTheSixModels) {
  const std::string text = run(isomeke_console::run_calc_inclusion_p, {"1,298", "", ""});
  EXPECT_TRUE(has(text, "     At Tend =  298.0K, the isomeke foot pressure =    1.000\n")) << text;
  EXPECT_TRUE(has(text, "the thermodynamic pressure in the inclusion =    0.650\n")) << text;
  EXPECT_TRUE(has(text, "     5:Exact            :   0.454  -0.196     1.01038     0.99112     "
                        "51.807   0.454 150.000  90.000 0.00000\n"))
      << text;
  const std::vector<std::string> rows = model_rows(text);
  ASSERT_EQ(rows.size(), 6u) << text;
  const double pinc[] = {0.650, 0.458, 0.458, 0.457, 0.449, 0.454};
  for (int m = 0; m <= 5; ++m) {
    SCOPED_TRACE(rows[m]);
    EXPECT_NEAR(numbers_of(rows[m].substr(25))[0], pinc[m], 0.0011);
  }
  EXPECT_EQ(rows[3].substr(100), "-0.56447");
  EXPECT_EQ(rows[4].substr(100), "-0.58824");
  EXPECT_TRUE(has(text, "                    The Vnow/Vtrap of the host =  1.00660\n"));
  EXPECT_TRUE(has(text, "           The Vfree/Vtrap of a free inc phase =  1.01943\n"));
}

// Host and inclusion the same phase: the inclusion always fits, so every
// model gives the final pressure.
TEST_F(Isomeke, PincOfIdenticalPhasesIsTheFinalPressure) {
  isomeke::eosinc = isomeke::eoshost;
  const std::string text = run(isomeke_console::run_calc_inclusion_p, {"1,298", "0.5 400", ""});
  const std::vector<std::string> rows = model_rows(text);
  ASSERT_EQ(rows.size(), 6u) << text;
  for (const auto& row : rows) {
    SCOPED_TRACE(row);
    EXPECT_NEAR(numbers_of(row.substr(25))[0], 0.5, 0.0011);
  }
}

// A host without shear model (the file's shear parameter 0, or the
// library's default) relaxes nothing: every model gives Pthermo, deltaP 0.
TEST_F(Isomeke, PincWithoutHostShearModelRelaxesNothing) {
  for (const float g : {0.0f, tarn_eos::huge_sp}) {
    SCOPED_TRACE(g);
    isomeke::eoshost = phase("Host", 150.0f, 2.0e-5f, false);
    isomeke::eoshost.params(30) = g;
    const std::string text = run(isomeke_console::run_calc_inclusion_p, {"1,298", "", ""});
    EXPECT_TRUE(has(text, "     No shear modulus set by user\n"));
    EXPECT_TRUE(has(text, "     A value that is effectively infinite will be used, so no relaxation!\n"));
    const std::vector<std::string> rows = model_rows(text);
    ASSERT_EQ(rows.size(), 6u) << text;
    for (const auto& row : rows) {
      SCOPED_TRACE(row);
      EXPECT_EQ(row.substr(25, 16), "   0.650   0.000");
    }
    EXPECT_TRUE(std::isfinite(isomeke_console::gp_residual(0.5f, 0.0f, 298.0f, 1.0f, 298.0f)));
  }
}

// PTRAP from an inclusion pressure of 0.45379 at P 0, Tref: the foot of
// each model, then the entrapment isomekes from 298 to 798 K.
TEST_F(Isomeke, PtrapGivesTheFootOfEachModel) {
  const std::string text = run(isomeke_console::run_calc_isomeke_from_inclusionp,
                               {"0.45379", "", "298 798 250", ""});
  const std::vector<std::string> rows = model_rows(text);
  ASSERT_EQ(rows.size(), 6u) << text;
  const double pfoot[] = {0.693, 0.990, 0.990, 0.994, 1.012, 1.000};
  for (int m = 0; m <= 5; ++m) {
    SCOPED_TRACE(rows[m]);
    const std::vector<double> v = numbers_of(rows[m].substr(25));
    EXPECT_NEAR(v[2], pfoot[m], 0.002);
  }
  const std::vector<double> zhang = numbers_of(rows[1].substr(25));
  EXPECT_NEAR(zhang[0], -0.189, 0.0011);
  EXPECT_NEAR(zhang[1], 0.643, 0.0011);
  EXPECT_EQ(numbers_of(rows[0].substr(25))[0], 0.0);
  EXPECT_EQ(numbers_of(rows[0].substr(25))[1], 0.454);
  // The isomeke table: three temperatures, each model at its foot at 298 K.
  const std::string first = line_starting(text, "       298");
  ASSERT_FALSE(first.empty()) << text;
  EXPECT_EQ(count(first, " ok"), 6) << first;
  EXPECT_FALSE(line_starting(text, "       798").empty()) << text;
}

// GPINC beside the exact model, and DELV of the two free phases.
TEST_F(Isomeke, GuiraudPowellAndDeltaV) {
  std::string text = run(isomeke_console::run_pinc_gp, {"1,298", "", ""});
  EXPECT_TRUE(has(text, "\n     Exact model Pinc =   0.4538   Pfoot =   1.0000    Pthermo =   0.6495\n"))
      << text;
  EXPECT_TRUE(has(text, "\n     G&P Pinc by linear =   0.4538\n")) << text;
  EXPECT_TRUE(has(text, "\n      G&P Pinc by spline =   0.4538\n")) << text;

  text = run(isomeke_console::run_calc_delv, {"1,298", "1 298", "151 298", "1 abc", "-1 298"});
  EXPECT_EQ(count(text, "    At  P =    1.000 and T =    298.0K deltaV=      1.2503\n"), 2) << text;
  EXPECT_TRUE(has(text, "     *****Pressure looks much too big, P > K0(host)!\n"));
  EXPECT_TRUE(has(text, "*****WARNING: Illegal value input, try again:\n"));
}

// Pairs split by a blank read as two numbers; a temperature step that
// would give more than 100000 points is refused and the range asked again.
TEST_F(Isomeke, PairsWithBlanksAndUnboundedTables) {
  std::string text = run(isomeke_console::run_calc_inclusion_p, {"1 298", "", ""});
  EXPECT_TRUE(has(text, "     At Tend =  298.0K, the isomeke foot pressure =    1.000\n")) << text;

  text = run(isomeke_console::run_calc_isomeke, {"N", "1 298", "298 1298 0.000001", "298 798 250", "N"});
  EXPECT_EQ(count(text, "     *****That step gives more than 100000 points: use a larger step\n"), 1)
      << text;
  EXPECT_TRUE(has(text, "    1.421   548.00     1.00227     1.00227  ok\n"));
  text = run(isomeke_console::run_calc_isomeke, {"Y", "0 1 1e-6", "298 798 250"});
  EXPECT_TRUE(has(text, "     *****That family has more than 100000 points: use larger steps\n"))
      << text;

  for (void (*command)() : {isomeke_console::run_calc_isomeke_from_inclusionp,
                            isomeke_console::run_ptrap_gp}) {
    text = run(command, {"0.45379", "", "298 1298 1e-6", "", ""});
    EXPECT_EQ(count(text, "     *****That step gives more than 100000 points: use a larger step\n"), 1)
        << text;
  }
}

// The engine's isomeke: limits typed high to low and a negative step are
// traced upwards; a point list too small is reported, not overrun.
TEST_F(Isomeke, CalcIsomekeOrdersItsRangeAndChecksItsTable) {
  float tmin = 798.0f, tmax = 298.0f, tstep = -250.0f;
  tarn::dmatrix<float> pt(5, 2);
  tarn::darray<std::string> status(5);
  int n = 0;
  isomeke::calc_isomeke(1.0f, 298.0f, tmin, tmax, tstep, pt, n, status);
  EXPECT_FALSE(isomeke::err_isomeke) << isomeke::err_isomeke_mess;
  ASSERT_EQ(n, 3);
  EXPECT_EQ(tmin, 298.0f);
  EXPECT_EQ(tstep, 250.0f);
  EXPECT_EQ(status(1), "ok, start point");
  EXPECT_NEAR(pt(2, 1), 1.421f, 0.0006f);
  EXPECT_EQ(pt(3, 2), 798.0f);

  tarn::dmatrix<float> small(2, 2);
  tarn::darray<std::string> few(2);
  isomeke::calc_isomeke(1.0f, 298.0f, tmin, tmax, tstep, small, n, few);
  EXPECT_TRUE(isomeke::err_isomeke);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(isomeke::err_isomeke_mess,
            " *****program error in calc_isomeke: pt 1st dimension is less than expected n output");
}

// LOAD of a file with three sets answered H, H, blank: the second set is
// the host, no inclusion is loaded.
TEST_F(Isomeke, LoadAssignsSetsInFileOrder) {
  isomeke::loadhost = isomeke::loadinc = false;
  const fs::path file = fs::path(::testing::TempDir()) / ("three_" + std::to_string(getpid()) + ".eos");
  {
    std::ofstream out(file);
    for (const char* title : {"First set", "Second set", "Third set"}) {
      eos_type e = phase(title, 150.0f, 2.0e-5f, false);
      tarn_eos::write_eos_file(e, out);
    }
  }
  const std::string text = run(isomeke_console::load_eos_file_isomeke, {file.string(), "H", "h", ""});
  EXPECT_TRUE(has(text, "     The file contained  3 eos\n")) << text;
  EXPECT_EQ(count(text, "     The title on the Eos is: "), 3);
  EXPECT_TRUE(isomeke::loadhost);
  EXPECT_FALSE(isomeke::loadinc);
  EXPECT_EQ(tarn::trim(isomeke::eoshost.title), "Second set");
  fs::remove(file);
}

}  // namespace

namespace {

// korvan7c on the typed lines of tests/data/console/NAME.in, in a scratch
// directory of its own; what it shows after its 24-line banner.
std::string korvan7c_shows(const std::string& name) {
  const fs::path data = fs::path(KORVAN_TEST_DATA) / "console";
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("isomeke_" + name + "_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string cmd = "cd '" + dir.string() + "' && HOME='" + dir.string() + "' '" + KORVAN7C +
                          "' < '" + (data / (name + ".in")).string() + "' > shown.txt 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  const std::vector<std::string> lines = split_lines(korvan_test::read_all(dir / "shown.txt"));
  std::string text;
  for (std::size_t i = 24; i < lines.size(); ++i) text += lines[i] + "\n";
  fs::remove_all(dir);
  return text;
}

// The first entry shows the title and notice once; calculations wait for
// both sets; PARAMS lists two empty sets and the no-shear note; leaving and
// entering again goes straight to the prompt.
TEST(IsomekeMenu, FirstEntryGateAndParams) {
  EXPECT_EQ(korvan7c_shows("isomeke_menu"),
            korvan_test::read_all(fs::path(KORVAN_TEST_DATA) / "console" / "isomeke_menu.out"));
}

}  // namespace

namespace {

class IsomekeMore : public Isomeke {};

// GRIDP with the exact model over two pressures and two temperatures, and a
// grid too fine to hold.
TEST_F(IsomekeMore, GridpTabulatesOneModel) {
  std::string text = run(isomeke_console::run_calc_inclusion_pgrid,
                         {"1 298", "0 0.5 0.5", "298 398 100", "5", "N"});
  EXPECT_TRUE(has(text, "  and relaxation model Exact\n")) << text;
  EXPECT_TRUE(has(text, "            Pend    TendK Pinc Pend-Pinc   P*       Piso\n"));
  EXPECT_TRUE(has(text, "           0.000   298.0   0.454  -0.454   0.650   1.000\n")) << text;
  EXPECT_EQ(count(text, "   398.0   "), 2);
  text = run(isomeke_console::run_calc_inclusion_pgrid, {"1 298", "0 0.5 0.5", "298 1298 1e-6"});
  EXPECT_TRUE(has(text, "     *****That grid has more than 100000 points: use larger steps\n")) << text;
}

// GPTRAP with Tmin = Tmax = Tend: one row at the exact foot.
TEST_F(IsomekeMore, GptrapOneRowAtTheFoot) {
  const std::string text = run(isomeke_console::run_ptrap_gp, {"0.45379", "", "298 298 1", ""});
  // The foot search stops within 5e-4 of the measured pressure.
  const std::string exact = line_starting(text, "    Exact model Pinc =   0.4538   Pfoot =   ");
  ASSERT_FALSE(exact.empty()) << text;
  EXPECT_NEAR(numbers_of(exact)[1], 1.0, 0.0015);
  EXPECT_TRUE(has(text, "           With the G&P formula Pfoot =   1.0000\n"));
  const std::string row = line_starting(text, "       298  ");
  ASSERT_FALSE(row.empty()) << text;
  EXPECT_EQ(row.substr(18, 19), "  ok       1.0000  ");
  EXPECT_EQ(row.substr(row.size() - 40, 20), "  1.000000  1.000000");
}

// The host-or-inclusion question: an answer with neither letter asks again,
// an empty one ends.
TEST_F(IsomekeMore, RoleQuestionAsksAgain) {
  const std::string text = run(isomeke_console::run_save_isomeke_files, {"xyz", ""});
  EXPECT_EQ(count(text, "Type <H> to save host EoS  or <I> for inclusion EoS parameters <CR to exit>:"),
            2);
}

}  // namespace
