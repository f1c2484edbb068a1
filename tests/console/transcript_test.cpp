// korvan7c driven through its standard input: each case types the lines of
// tests/data/console/NAME.in and compares what the program shows after its
// banner with NAME.out.  The date and time shown are replaced by DATE and
// TIME, and the scratch directory of the run by $TMP.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console/console_fixture.hpp"
#include "eos/eos_file.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"
#include "support/test_support.hpp"

namespace fs = std::filesystem;
using korvan_test::read_all;
using korvan_test::write_all;

namespace {

using korvan_test::split_lines;

// The text from the first key on, up to the next occurrence of until after it.
std::string between(const std::string& text, const std::string& key, const std::string& until,
                    std::size_t from = 0) {
  const std::size_t a = text.find(key, from);
  if (a == std::string::npos) return {};
  const std::size_t b = text.find(until, a + key.size());
  return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

// A fitted Birch-Murnaghan set with esds, covariances, comments and scales,
// as the library writes it to a parameter file.
tarn_eos::eos_type fitted_bm3(const std::string& title) {
  tarn_eos::eos_type e;
  tarn_eos::init_eos_type(e);
  e.imodel = 2;
  e.iorder = 3;
  e.title = title;
  e.comment(1) = "First comment";
  e.comment(2) = "Second comment";
  e.pscale_name = "GPa";
  e.vscale_name = "A^3";
  tarn_eos::set_eos_names(e);
  tarn_eos::set_eos_use(e);
  e.params(1) = 100.0f;
  e.params(2) = 100.0f;
  e.params(3) = 4.0f;
  tarn_eos::set_eos_implied_values(e);
  e.esd(1) = 0.3f;
  e.esd(2) = 2.0f;
  e.esd(3) = 0.1f;
  e.vcv(1, 1) = 0.09f;
  e.vcv(2, 2) = 4.0f;
  e.vcv(3, 3) = 0.01f;
  e.vcv(1, 2) = e.vcv(2, 1) = 0.3f;
  e.vcv(2, 3) = e.vcv(3, 2) = -0.15f;
  return e;
}

void write_eos(const fs::path& path, const std::vector<tarn_eos::eos_type>& sets) {
  std::ofstream out(path);
  for (const auto& e : sets) tarn_eos::write_eos_file(e, out);
}

// A parameter file from its library title line on, without its save date:
// what a set written twice must share.
std::string set_lines(const std::string& file) {
  std::string text;
  bool started = false;
  for (const std::string& line : split_lines(file)) {
    started = started || line.find("Korvan parameter file") != std::string::npos;
    if (started && line.rfind("Savedate", 0) != 0) text += line + "\n";
  }
  return text;
}

// A scratch directory with a home (for the settings file) and a working
// directory, removed at the end.
class Korvan7c : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::path(::testing::TempDir()) /
            (std::string("korvan7c_") + info->name() + "_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(home());
    fs::create_directories(work());
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path home() const { return root_ / "home"; }
  fs::path work() const { return root_ / "work"; }

  // Runs the program in the working directory on the typed text; returns
  // its exit status, and its output in out.
  // args: words after the program's name on its command line.
  int run(const std::string& typed, std::string& out, const fs::path& cwd = {},
          const std::string& args = {}) {
    write_all(root_ / "typed.txt", typed);
    const fs::path dir = cwd.empty() ? work() : cwd;
    const std::string cmd = "cd '" + dir.string() + "' && HOME='" + home().string() + "' '" +
                            KORVAN7C + "'" + args + " < '" + (root_ / "typed.txt").string() + "' > '" +
                            (root_ / "shown.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    out = read_all(root_ / "shown.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The output without its 24-line banner, with the date, time and scratch
  // directory replaced.
  std::string normalised(const std::string& out) const {
    std::vector<std::string> lines = split_lines(out);
    std::string text;
    for (std::size_t i = 24; i < lines.size(); ++i) text += lines[i] + "\n";
    // A last line without its newline (a prompt at the end of input).
    if (!out.empty() && out.back() != '\n' && !text.empty()) text.pop_back();
    text = std::regex_replace(text, std::regex(R"(\d\d-[A-Z][a-z][a-z]-\d{4} \d\d:\d\d)"),
                              "DATE TIME");
    // The save date of a parameter set.
    text = std::regex_replace(text, std::regex(R"([ \d]\d-[A-Z]{3}-\d{4} at \d\d:\d\d)"),
                              "DATE at TIME");
    std::string scratch = root_.string();
    for (std::size_t at; (at = text.find(scratch)) != std::string::npos;)
      text.replace(at, scratch.size(), "$TMP");
    return text;
  }

  // Runs the case NAME and compares with its expected transcript.
  void expect_transcript(const std::string& name) {
    SCOPED_TRACE(name);
    const fs::path data = fs::path(KORVAN_TEST_DATA) / "console";
    std::string out;
    EXPECT_EQ(run(read_all(data / (name + ".in")), out), 0);
    EXPECT_EQ(normalised(out), read_all(data / (name + ".out")));
  }

  std::string settings() const { return read_all(home() / ".korvan7c"); }

  fs::path root_;
};

TEST_F(Korvan7c, ExitLeavesBannerPromptAndWorkingDirectory) {
  std::string out;
  ASSERT_EQ(run("EXIT\n", out), 0);
  const std::vector<std::string> lines = split_lines(out);
  ASSERT_GE(lines.size(), 26u);
  EXPECT_EQ(lines[0], std::string(119, '*'));
  EXPECT_EQ(lines[23], std::string(119, '*'));
  EXPECT_NE(lines[2].find(" KORVAN7c "), std::string::npos);
  EXPECT_EQ(lines[6].substr(0, 23), "*             Version: ");
  EXPECT_EQ(lines[6].substr(23, 5), " 7.60");
  EXPECT_EQ(lines[6].size(), 119u);
  EXPECT_EQ(lines[6].back(), '*');
  EXPECT_EQ(lines[18].substr(0, 49), "*        For more information see the help system");
  EXPECT_EQ(lines[25], "KORVAN-7.6>");
  const std::string ini = settings();
  EXPECT_EQ(ini.substr(0, 6 + work().string().size()), "WDIR  " + work().string());
  EXPECT_EQ(split_lines(ini)[0].size(), 255u);
}

TEST_F(Korvan7c, CommandPrefixesAndBuiltInWords) { expect_transcript("prefixes"); }

TEST_F(Korvan7c, HelpListsGroupsWithoutReservedCommands) { expect_transcript("help"); }

TEST_F(Korvan7c, SystemModeRunsShellLinesUntilProg) { expect_transcript("sys"); }

TEST_F(Korvan7c, ModeRoundsAndAsksAgainOutsideRange) { expect_transcript("mode"); }

// CELL on its first entry: the title, the two notices and the empty-set guard.
TEST_F(Korvan7c, CellFirstEntryHasNoEosToCalculateWith) { expect_transcript("cell_first"); }

// CONF after the BM3 fit: Kp (typed in lower case) against K0 at levels
// typed 0, 9 and abc, which are levels 1, 6 and 1; level 1 has 37 points.
TEST_F(Korvan7c, ConfAfterTheBm3FitWritesTheEllipses) {
  fs::copy_file(fs::path(KORVAN_TEST_DATA) / "console" / "bm3_pv.dat", work() / "bm3_pv.dat");
  const std::vector<std::string> fit = split_lines(read_all(fs::path(KORVAN_TEST_DATA) / "console" / "fit_bm3.in"));
  std::string typed;
  for (const auto& line : fit) {
    if (line.rfind("SAVE", 0) == 0) break;
    typed += line + "\n";
  }
  typed += "CONF\nkp\nK0\nell.vcv\n0\n9\nabc\n\nEXIT\n";
  std::string out;
  ASSERT_EQ(run(typed, out), 0);
  const std::string text = normalised(out);
  EXPECT_EQ(korvan_test::count(text, "     A total of    37 pairs of points calculated for ellipse\n"), 2)
      << text.substr(text.find("Confidence Ellipse"));
  EXPECT_EQ(korvan_test::count(text, "     and written to file ell.vcv\n"), 3);
  const std::string file = read_all(work() / "ell.vcv");
  EXPECT_EQ(korvan_test::count(file, "Coordinates for confidence ellipse at confidence level of  68.30%"), 2);
  EXPECT_EQ(korvan_test::count(file, "Coordinates for confidence ellipse at confidence level of  99.99%"), 1);
  EXPECT_NE(file.find("   X axis as Kp with variance = "), std::string::npos);
}

// The example macro fits the MgO P-V-T data of Dewaele et al. (2000) with
// BM3 and the Holland & Powell thermal pressure (V0 fixed at 74.71 A^3):
// the fit converges to K0 = 160.1(2.5) GPa, K' = 3.99(19) and
// alpha0 = 3.07(8) x 10^-5 /K, the values the README shows.
// Run as the README says: a first run from the repository root (here work)
// has saved it as the working directory; then CD examples, MACRO mgo_fit.
TEST_F(Korvan7c, ExampleMacroFitsTheMgOData) {
  const fs::path examples = fs::path(KORVAN_TEST_DATA).parent_path().parent_path() / "examples";
  fs::create_directories(work() / "examples");
  for (const char* name : {"MgO_PVT_Dewaele2000.dat", "mgo_fit.mcr"})
    fs::copy_file(examples / name, work() / "examples" / name);
  std::string out;
  ASSERT_EQ(run("EXIT\n", out), 0);
  ASSERT_EQ(run("CD examples\nMACRO mgo_fit\nEXIT\n", out), 0);
  const std::string text = normalised(out);
  EXPECT_NE(text.find("Least Squares converged, indicated by small shift/esd"), std::string::npos);
  const std::string final = between(text, "RESULTS AFTER FINAL REFINEMENT CYCLE", "INPUT <CR>");
  // The lines the README's quick start quotes, esds at the final parameters.
  for (const char* line :
       {" K0      1       160.09633         -0.00002          2.47470          -0.00\n",
        " Kp      1         3.99379          0.00004          0.18917           0.00\n",
        " alph0   1         3.06992         -0.00004          0.08285          -0.00\n",
        " W-CHI^2 =   2459 (AND ESD'S RESCALED BY W-CHI^2)\n"})
    EXPECT_NE(final.find(line), std::string::npos) << line << final;
  EXPECT_NE(text.find("***** Macro completed"), std::string::npos);
}

// The same model with the esds of P, T and V all in the weights and V0
// refined as well (the README's second quick-start fit, as in the
// graphical program's thermal walk-through): W-CHI^2 = 1.36,
// V0 = 74.617(22), K0 = 158.4(4.2), K' = 4.29(37), alpha0 = 3.15(15).
TEST_F(Korvan7c, ExampleMacroWithEveryEsdGivesTheReadmeFit) {
  const fs::path examples = fs::path(KORVAN_TEST_DATA).parent_path().parent_path() / "examples";
  fs::copy_file(examples / "MgO_PVT_Dewaele2000.dat", work() / "MgO_PVT_Dewaele2000.dat");
  std::string macro = read_all(examples / "mgo_fit.mcr");
  const std::size_t fit = macro.find("FIT\n");
  ASSERT_NE(fit, std::string::npos);
  // Refine V0, K0, K', alpha0 (not Th_E); the esds of P, T and V as weights.
  macro = macro.substr(0, fit) + "FIT\n\nN\nY\nY\nY\nY\nN\nY\nY\nY\n\nY\nN\nEND\n";
  write_all(work() / "mgo_all.mcr", macro);
  std::string out;
  ASSERT_EQ(run("MACRO mgo_all\nEXIT\n", out), 0);
  const std::string text = normalised(out);
  const std::string final = between(text, "RESULTS AFTER FINAL REFINEMENT CYCLE", "INPUT <CR>");
  for (const char* line :
       {" V0      1        74.61678         -0.00008          0.02179          -0.00\n",
        " K0      1       158.40375          0.00678          4.15970           0.00\n",
        " Kp      1         4.29147         -0.00029          0.36960          -0.00\n",
        " alph0   1         3.14617         -0.00009          0.15196          -0.00\n",
        " W-CHI^2 =   1.36 (AND ESD'S RESCALED BY W-CHI^2)\n"})
    EXPECT_NE(final.find(line), std::string::npos) << line << final;
  EXPECT_NE(text.find("***** Macro completed"), std::string::npos);
}

// The example of each sub-menu in examples/, run as the README says (CD
// examples, MACRO name), shows the values that the tests of that sub-menu
// check: IMPORT as ImportsTest and ImportsRead (V0 43.66, the Einstein
// temperature 531.1 K of forsterite), CELL as CellConsole.CalcGivesTheCubic...
// (the cell and compressibility at 1 GPa), STRAIN as the strain transcript,
// ISOMEKE as Isomeke.PincListsTheSixModels, HOSTINC as
// Hostinc.PincMatchesTheExactIsomekeModel and MPHASE as
// MphaseTest.MixpropsWritesReussPropertiesAtEachPressure.
TEST_F(Korvan7c, ExamplesOfTheSubMenusShowTheCheckedValues) {
  struct near_value {
    const char* start;  // of the line; the number follows its '=' or ':'
    double value, tolerance;
  };
  struct example_case {
    const char* macro;
    std::vector<std::string> lines;  // shown, each from the start of a line
    std::vector<near_value> near;
  };
  const example_case cases[] = {
      {"import_fo",
       {"    Title: Eos for solid phase=fo imported from Thermocalc database Version62",
        "      V0:  43.6600           :Reference pressure volume: units are cm^3/mol"},
       {{"    Th_E:", 531.1, 0.05}}},
      {"cell_cubic",
       {" a = 4.98368 b = 4.98368 c = 4.98368 alpha = 90.0000 beta = 90.0000 gamma = 90.0000 Vol= 123.780",
        " beta11= 3.20571 beta22= 3.20571 beta33= 3.20571 beta23= 0.00000 beta13= 0.00000 beta12= 0.00000"},
       {}},
      {"strain_cells",
       {"    1    2 0.00000   398.0(10)    0.00100       0.00000       0.00000",
        "    1    2 0.00000   398.0(10)    1.000(14)     0.00000       0.00000",
        "    1    2 0.00000   398.0(10)   0.00100   1.00000"},
       {}},
      {"isomeke_pinc",
       {"     At Tend =  298.0K, the isomeke foot pressure =    1.000",
        "     5:Exact            :   0.454  -0.196     1.01038     0.99112     51.807   0.454 150.000  90.000 0.00000"},
       {}},
      {"hostinc_pinc",
       {"      Pfoot =  1.0000", "    Pthermo =  0.6495"},
       {{"    dPrelax =", -0.1957, 5e-4}, {"       Pinc =", 0.4538, 5e-4}}},
      {"mphase_mix",
       {"       20.0000    66.667     4.444     0.000     4.556       0.500  0.500      0.500  0.500",
        "       19.7118    71.159"},
       {}},
  };
  const fs::path examples = fs::path(KORVAN_TEST_DATA).parent_path().parent_path() / "examples";
  fs::copy(examples, work() / "examples", fs::copy_options::recursive);
  std::string out;
  ASSERT_EQ(run("EXIT\n", out), 0);
  for (const example_case& c : cases) {
    SCOPED_TRACE(c.macro);
    ASSERT_EQ(run("CD examples\nMACRO " + std::string(c.macro) + "\nEXIT\n", out), 0);
    const std::string text = normalised(out);
    EXPECT_NE(text.find("***** Macro completed"), std::string::npos) << text;
    EXPECT_EQ(text.find("*****ERROR"), std::string::npos) << text;
    for (const std::string& line : c.lines) EXPECT_NE(text.find("\n" + line), std::string::npos) << line;
    for (const near_value& n : c.near) {
      SCOPED_TRACE(n.start);
      const std::size_t at = text.find(std::string("\n") + n.start);
      ASSERT_NE(at, std::string::npos) << text;
      const std::size_t from = at + 1 + std::string(n.start).size();
      EXPECT_NEAR(std::stod(text.substr(from, text.find('\n', from) - from)), n.value, n.tolerance);
    }
  }
}

// The whole fitting workflow on BM3 data (V0 100, K0 100, K' 4): READ, a
// starting set 0.5 %, 10 % and 12 % off, FIT with a log file refining all
// three with weights from the esds of P and V, UPDATE, SAVE and LOAD.  The
// saved file holds the fitted values.
TEST_F(Korvan7c, FitOfBm3DataConvergesAndTheSavedSetLoadsBack) {
  fs::copy_file(fs::path(KORVAN_TEST_DATA) / "console" / "bm3_pv.dat", work() / "bm3_pv.dat");
  expect_transcript("fit_bm3");
  // Every parameter table of the listing has the heading of 75 characters.
  int headings = 0;
  for (const std::string& line : split_lines(read_all(fs::path(KORVAN_TEST_DATA) / "console" / "fit_bm3.out")))
    if (line.rfind(" PARA REF", 0) == 0) {
      ++headings;
      EXPECT_EQ(line.size(), 75u);
      EXPECT_EQ(line.substr(64), "SHIFT/ERROR");
    }
  EXPECT_EQ(headings, 5);
  tarn_eos::eos_list_type saved;
  tarn_eos::read_multiple_eos_file((work() / "bm3_fit.eos").string(), saved);
  ASSERT_EQ(saved.n, 1);
  const tarn_eos::eos_type& e = saved.eos(1);
  EXPECT_NEAR(e.params(1), 100.0f, 0.002f);
  EXPECT_NEAR(e.params(2), 100.0f, 0.05f);
  EXPECT_NEAR(e.params(3), 4.0f, 0.01f);
  EXPECT_GT(e.esd(2), 0.0f);
  const std::string log = read_all(work() / "fit.log");
  EXPECT_NE(log.find("Least Squares converged, indicated by small shift/esd"), std::string::npos);
}

// READ of a six-volume file, a second file added as group 2, SORT PT with
// its 2 % bands, OMIT and USE, LIST CELL and a CLEAR answered with an empty
// line, which keeps the data.
TEST_F(Korvan7c, ReadAddsAFileAsAGroupThatSortOmitAndUseWorkOn) {
  for (const char* name : {"six_volumes.dat", "more_volumes.dat"})
    fs::copy_file(fs::path(KORVAN_TEST_DATA) / "console" / name, work() / name);
  expect_transcript("read_data");
}

// STRAIN on two orthorhombic cells 100 K apart: the menu's first entry
// keeps the system READ gave; CALC waits for STRAIN, gives the strain and
// thermal expansion along a, and is refused again after USE.
TEST_F(Korvan7c, StrainMenuComputesTensorsThatCalcUsesUntilTheDataChange) {
  fs::copy_file(fs::path(KORVAN_TEST_DATA) / "console" / "two_cells.dat",
                work() / "two_cells.dat");
  expect_transcript("strain");
}

TEST_F(Korvan7c, EndOfInputAtAPromptEndsAsExit) {
  std::string out;
  EXPECT_EQ(run("LOG\n", out), 0);
  EXPECT_EQ(normalised(out),
            "\nKORVAN-7.6>\n\nInput name for Log file (Blank to exit):\n");
  EXPECT_NE(settings().find("WDIR  " + work().string()), std::string::npos);
}

TEST_F(Korvan7c, EndOfInputAtThePasswordEndsAsExit) {
  std::string out;
  EXPECT_EQ(run("PRIV\n", out), 0);
  EXPECT_EQ(normalised(out), "\nKORVAN-7.6>Input password to access reserved commands:\n");
  EXPECT_NE(settings().find("WDIR  "), std::string::npos);
}

TEST_F(Korvan7c, CdMovesAndTheNextRunStartsThere) {
  fs::create_directories(work() / "sub" / "deeper");
  write_all(home() / "plain.txt", "");
  std::string out;
  ASSERT_EQ(run("CD sub\nCD deeper\nCD ..\nABCD " + (root_ / "home").string() +
                    "\nCD nowhere\nCD plain.txt\n",
                out),
            0);
  EXPECT_EQ(normalised(out),
            "\nKORVAN-7.6>\n    Current directory is now: $TMP/work/sub\n\n"
            "\nKORVAN-7.6>\n    Current directory is now: $TMP/work/sub/deeper\n\n"
            "\nKORVAN-7.6>\n    Current directory is now: $TMP/work/sub\n\n"
            "\nKORVAN-7.6>\n    Current directory is now: $TMP/home\n\n"
            "\nKORVAN-7.6>\n*****WARNING: CD command returned an error: cannot enter "
            "$TMP/home/nowhere: No such file or directory\n\n\n"
            "    Current directory is now: $TMP/home\n\n"
            "\nKORVAN-7.6>\n*****WARNING: CD command returned an error: cannot enter "
            "$TMP/home/plain.txt: Not a directory\n\n\n"
            "    Current directory is now: $TMP/home\n\n"
            "\nKORVAN-7.6>\n");
  // The next start, from the first directory, enters the stored one, says
  // so before the first prompt, and DIR lists it.
  write_all(home() / "marker.txt", "");
  ASSERT_EQ(run("DIR marker*\nEXIT\n", out), 0);
  EXPECT_EQ(normalised(out),
            "\n     Working directory is $TMP/home, kept from the last run (CD changes it)\n"
            "\nKORVAN-7.6>marker.txt\n\nKORVAN-7.6>");
  // Started there, it says nothing of it.
  ASSERT_EQ(run("EXIT\n", out, home()), 0);
  EXPECT_EQ(normalised(out), "\nKORVAN-7.6>");
}

// Started with arguments it says that it takes none and does nothing else:
// no banner, no settings file.
TEST_F(Korvan7c, ArgumentsAreRefusedWithAMessage) {
  for (const std::string args : {" MgO.dat", " -h", " EXIT X"}) {
    SCOPED_TRACE(args);
    std::string out;
    EXPECT_EQ(run("EXIT\n", out, {}, args), 2);
    EXPECT_EQ(out,
              "korvan7c takes no arguments: type its commands at its prompt, or pipe a script of "
              "them in (korvan7c < commands.txt)\n");
    EXPECT_FALSE(fs::exists(home() / ".korvan7c"));
  }
}

TEST_F(Korvan7c, DirTakesItsWordsAsArgumentsNeverAsShellText) {
  write_all(work() / "a1.dat", "");
  write_all(work() / "a2.dat", "");
  std::string out;
  ASSERT_EQ(run("DIR a*.dat;touch pwned $(touch pwned2) `touch pwned3`\nDIR a1.dat\nX\n", out), 0);
  EXPECT_FALSE(fs::exists(work() / "pwned"));
  EXPECT_FALSE(fs::exists(work() / "pwned2"));
  EXPECT_FALSE(fs::exists(work() / "pwned3"));
  const std::string text = normalised(out);
  EXPECT_NE(text.find("*****WARNING: LS command returned an error"), std::string::npos);
  EXPECT_NE(text.find("KORVAN-7.6>a1.dat\n"), std::string::npos);
}

TEST_F(Korvan7c, TscaleCelsiusPersistsToTheNextRun) {
  std::string out;
  ASSERT_EQ(run("TSCALE\nC\nEXIT\n", out), 0);
  EXPECT_EQ(normalised(out),
            "\nKORVAN-7.6>\n     The Temperature scale for console i/o is Kelvin\n"
            "Input choice of Tscale (K/C) <K>?\nKORVAN-7.6>");
  EXPECT_NE(settings().find("TSCA  C"), std::string::npos);
  // Started again: Celsius is announced; an empty answer returns to kelvin.
  ASSERT_EQ(run("TSCALE\n\nEXIT\n", out), 0);
  const std::vector<std::string> lines = split_lines(out);
  ASSERT_GE(lines.size(), 27u);
  EXPECT_EQ(lines[24], "");
  EXPECT_EQ(lines[25], "     The Temperature scale for console i/o is Celsius");
  EXPECT_NE(out.find("is Celsius\nInput choice of Tscale (K/C) <K>?"), std::string::npos);
  EXPECT_NE(settings().find("TSCA  K"), std::string::npos);
}

TEST_F(Korvan7c, PasswordHashInTheSettingsUnlocksReservedCommands) {
  // Made with: openssl passwd -6 -salt abcdefgh SECRET
  write_all(home() / ".korvan7c",
            "PRIV  $6$abcdefgh$A4dcffofF/HCYSLyq2lse/y05SwChke36IvwhEwDUS16hJMjjIJ/comK9ALyQBujkjujldMra/"
            "5JAupc2fF2w/\n");
  std::string out;
  ASSERT_EQ(run("DP\nPRIV\nguess\nDP\nPRIV\nsecret\nDP\nX\n", out), 0);
  EXPECT_EQ(normalised(out),
            "\nKORVAN-7.6>\nKORVAN-7.6>Input password to access reserved commands:"
            "\nKORVAN-7.6>\nKORVAN-7.6>Input password to access reserved commands:"
            "\nKORVAN-7.6>\nNot available without relinking: needs deriv routines in tarn_eos made "
            "public\n\nKORVAN-7.6>");
  // The settings line survives the rewrite at exit.
  EXPECT_NE(settings().find("PRIV  $6$abcdefgh$"), std::string::npos);
}

TEST_F(Korvan7c, LogTwiceAsksBeforeReplacingAndWritesOneBanner) {
  expect_transcript("log");
  const std::string log = read_all(work() / "run.log");
  // One banner: its first border line and its last.
  const std::string border = "\n" + std::string(119, '*') + "\n";
  const std::size_t first = log.find(border);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.find(border, first + 1), log.rfind(border));
  EXPECT_NE(log.find(" KORVAN7c "), std::string::npos);
  // Prompts and answers are logged as one line each; the screen-only
  // messages of the file opening are not, nor is the name prompt answered
  // while the log was closed.
  EXPECT_NE(log.find("\nKORVAN-7.6>LOG run\n"), std::string::npos);
  EXPECT_NE(log.find("\nDo you want to close this and open a new file (Y/N)?y\n"), std::string::npos);
  EXPECT_EQ(log.find("Input name for Log file"), std::string::npos);
  EXPECT_EQ(log.find("Successfully opened"), std::string::npos);
  EXPECT_NE(log.find(" KORVAN-7.6>EXIT\n"), std::string::npos);
}

// PRESSURE 2, order 3, V0 100, K0 100, K' 4: the implied BM3 K'' is
// -35/(9 K0) = -0.0389; the main menu lists the same set after EXIT.
TEST_F(Korvan7c, InputEosBuildsABm3SetThatTheMainMenuLists) {
  expect_transcript("input_bm3");
  std::string out;
  ASSERT_EQ(run(read_all(fs::path(KORVAN_TEST_DATA) / "console" / "input_bm3.in"), out), 0);
  const std::string text = normalised(out);
  const std::string in_editor = between(text, "INPUT EOS> ", "INPUT EOS>");
  const std::string in_main = between(text, "KORVAN-7.6> ", "KORVAN-7.6>");
  EXPECT_NE(in_editor.find("     Kpp: -0.0389 "), std::string::npos);
  // The main menu's listing is the editor's last one.
  const std::string listing = in_main.substr(in_main.find('\n'));
  ASSERT_GT(in_editor.size(), listing.size());
  EXPECT_EQ(in_editor.substr(in_editor.size() - listing.size()), listing);
}

// LINEAR gives L0 = V0^(1/3) and M = 3K with their esds propagated; VOLUME
// gives the volume set back.  A typed set has no esds.
TEST_F(Korvan7c, LinearAndVolumeConvertValuesWithTheirEsds) {
  write_eos(work() / "fitted.eos", {fitted_bm3("Fitted BM3")});
  std::string out;
  ASSERT_EQ(run("LOAD fitted\nINPUT\nLINEAR\nVOLUME\nEXIT\n"
                "INPUT\nCLEAR\nPRESSURE\n2\n3\n100\n100\n4\nLINEAR\nEXIT\nEXIT\n",
                out),
            0);
  const std::string text = normalised(out);
  const std::size_t at_linear = text.find("***** Eos type changed to linear");
  const std::size_t at_volume = text.find("***** Eos type changed to volume");
  ASSERT_NE(at_linear, std::string::npos);
  ASSERT_NE(at_volume, std::string::npos);
  const std::string linear = text.substr(at_linear, at_volume - at_linear);
  for (const char* line : {"    Class: Linear", "      L0:  4.642(5) ", "      M0:  300(6) ",
                           "      Mp:  12.0(3) ", "     Mpp: -0.1167 "})
    EXPECT_NE(linear.find(line), std::string::npos) << line;
  const std::string volume = between(text, "***** Eos type changed to volume", "INPUT EOS>");
  for (const char* line : {"    Class: Volume", "      V0:  100.0(3) ", "      K0:  100(2) ",
                           "      Kp:  4.00(10) "})
    EXPECT_NE(volume.find(line), std::string::npos) << line;
  const std::string typed =
      between(text, "***** Eos type changed to linear", "INPUT EOS>", at_volume);
  for (const char* line : {"      L0:  4.64159 ", "      M0:  300.000 ", "      Mp:  12.0000 "})
    EXPECT_NE(typed.find(line), std::string::npos) << line;
}

TEST_F(Korvan7c, LinearIsRefusedForAplAndThermalPressureSets) {
  // APL; HP thermal pressure (which needs a P-V model first: BM3).
  const struct {
    const char* what;
    std::string typed;
  } cases[] = {
      {"APL", "INPUT\nPRESSURE\n6\n3\n\n\n\n\nLINEAR\nEXIT\nEXIT\n"},
      {"HP thermal pressure",
       "INPUT\nPRESSURE\n2\n3\n\n\n\nTHERMAL\n6\n\n\n\n\n\n\n\n\n\nLINEAR\nEXIT\nEXIT\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out;
    ASSERT_EQ(run(c.typed, out), 0);
    const std::string text = normalised(out);
    EXPECT_NE(text.find("\n***** Linear is not allowed by the chosen EoS models\n"),
              std::string::npos);
    EXPECT_EQ(text.find("Eos type changed to linear"), std::string::npos);
    EXPECT_EQ(text.find("Class: Linear"), std::string::npos);
  }
}

// KILL after TITLE, DOCUMENT, PSCALE and PRESSURE: the set is listed once,
// as it was, and saved it gives the same file as before.
TEST_F(Korvan7c, KillRestoresEveryFieldAndListsTheSetOnce) {
  write_eos(work() / "fitted.eos", {fitted_bm3("Fitted BM3")});
  std::string out;
  ASSERT_EQ(run("LOAD fitted\nINPUT\nTITLE\nChanged title\nDOCUMENT\nA third comment\n\n"
                "PSCALE\nkbar\nPRESSURE\n3\n3\n200\n\n\nKILL\nSAVE copy\n\nEXIT\n",
                out),
            0);
  const std::string text = normalised(out);
  const std::string restored =
      between(text, "   Exiting the input commands without saving changes: original eos will be "
                    "restored",
              "Exiting from INPUT");
  ASSERT_FALSE(restored.empty());
  EXPECT_EQ(korvan_test::count(restored, "  EOS Information"), 1);
  for (const char* line : {"    Title: Fitted BM3", "  Comment: Second comment", "   Pscale: GPa",
                           "    Model: Birch-Murnaghan", "      V0:  100.0(3) "})
    EXPECT_NE(restored.find(line), std::string::npos) << line;
  EXPECT_EQ(restored.find("A third comment"), std::string::npos);
  // Before KILL the changes were in the set.
  EXPECT_NE(text.find("    Title: Changed title"), std::string::npos);
  EXPECT_NE(text.find("    Model: Vinet"), std::string::npos);
  EXPECT_EQ(set_lines(read_all(work() / "copy.eos")), set_lines(read_all(work() / "fitted.eos")));
}

// SAVE, then LOAD in a fresh run: the same listing.  A file of three sets
// lists three lines and the answer 3 loads the third.
TEST_F(Korvan7c, SavedSetsLoadBackInAFreshRun) {
  std::string out;
  ASSERT_EQ(run("INPUT\nPRESSURE\n2\n3\n100\n100\n4\nTITLE\nMy BM3\nEXIT\n"
                "SAVE bm3\n\nPARAMS\nEXIT\n",
                out),
            0);
  const std::string first = normalised(out);
  const std::string saved = between(first, "KORVAN-7.6> ", "KORVAN-7.6>",
                                    first.find("Eos parameters written to file bm3.eos"));
  ASSERT_NE(saved.find("    Title: My BM3"), std::string::npos);
  ASSERT_NE(saved.find("Eos Saved: "), std::string::npos);
  ASSERT_EQ(run("LOAD bm3\nPARAMS\nEXIT\n", out), 0);
  const std::string second = normalised(out);
  const std::string loaded =
      between(second, "KORVAN-7.6> ", "KORVAN-7.6>", second.find("KORVAN-7.6>", 2));
  EXPECT_EQ(loaded, saved);

  write_eos(work() / "three.eos", {fitted_bm3("Set one"), fitted_bm3("Set two"),
                                   fitted_bm3("Set three")});
  ASSERT_EQ(run("LOAD three\n3\nEXIT\n", out), 0);
  const std::string text = normalised(out);
  EXPECT_NE(text.find("\n    There are 3 EoS in the file:\n"
                      "     1: Set one:for V with P\n"
                      "     2: Set two:for V with P\n"
                      "     3: Set three:for V with P\n\n"
                      "        Input number of EoS to load, <CR> to exit without load:"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("    Title: Set three"), std::string::npos);
  EXPECT_EQ(text.find("    Title: Set one"), std::string::npos);
}

TEST_F(Korvan7c, MacroReplaysExactlyTheRecordedLines) {
  expect_transcript("macro");
  EXPECT_EQ(read_all(work() / "steps.mcr"), "TIME\nZZZ\nEND\n");
}

}  // namespace
