// FIT: the checks before the dialogue, the REFINE questions with their
// range headings, the volume-type scale check, the weighting dialogue, the
// expert settings, the data table, the answer to UPDATE (the set restored
// whole, the model choice kept whatever the answer), a further pass, the
// weights of large datasets and a real Birch-Murnaghan fit.
#include "console/data/fit_command.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "console/data/data_commands.hpp"
#include "console/data/eos_console.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/main_menu.hpp"
#include "dataset_fixture.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_use.hpp"
#include "model_sets.hpp"
#include "numerics/fortran_format.hpp"
#include "support/reference_fits.hpp"
#include "support/reference_sets.hpp"
#include "support/test_support.hpp"

namespace {

using eos_console::eosconsole;
using korvan_test::count;
using korvan_test::has;
using korvan_test::keyboard_ended;
using korvan_test::obs_row;
using tarn_eos::eos_type;

// Third-order Birch-Murnaghan pressure in double precision.
double bm3_pressure(double v, double v0, double k0, double kp) {
  const double x = std::cbrt(v0 / v);
  return 1.5 * k0 * (std::pow(x, 7) - std::pow(x, 5)) * (1.0 + 0.75 * (kp - 4.0) * (x * x - 1.0));
}

// n P-V data of V0 100, K0 100, K' 4, volumes 100 down to 80, without T;
// each datum carries the esds given.
std::vector<obs_row> pv_rows(int n, float sigp, float sigv) {
  std::vector<obs_row> rows;
  for (int i = 0; i < n; ++i) {
    obs_row r;
    const double v = 100.0 - 20.0 * i / (n - 1);
    r.v = static_cast<float>(v);
    r.p = static_cast<float>(bm3_pressure(r.v, 100.0, 100.0, 4.0));
    r.sigp = sigp;
    r.sigv = sigv;
    rows.push_back(r);
  }
  return rows;
}

// A third-order BM set (with a thermal model when itherm is not 0) in the
// units of the test data, starting from V0 100.5, K0 90, K' 4.5.
eos_type start_set(int itherm = 0) {
  eos_type e = korvan_test::model_set("Start", 2, itherm, false, 4.5f);
  e.vscale_name = "A^3";
  e.params(1) = 100.5f;
  e.params(2) = 90.0f;
  tarn_eos::set_eos_implied_values(e);
  tarn_eos::set_eos_use(e);
  return e;
}

// The names in the REFINE questions on the screen, in order.
std::vector<std::string> refine_names(const std::string& screen) {
  std::vector<std::string> names;
  const std::regex question(" {11}REFINE (.{5}) \\(Y/N\\)\\?");
  for (std::sregex_iterator it(screen.begin(), screen.end(), question), end; it != end; ++it)
    names.push_back((*it)[1]);
  return names;
}

class FitCommand : public korvan_test::DatasetTest {
 protected:
  void TearDown() override {
    tov_console::imode = 0;
    korvan_data::wt = {};
    DatasetTest::TearDown();
  }

  // The rows as the current dataset with its working arrays for V.
  static void use_data(const std::vector<obs_row>& rows) {
    load(rows);
    korvan_data::dat_to_pvt(1, "NOOUT");
  }

  // FIT on the typed lines; false when it asked for more than was typed.
  bool fit(const std::vector<std::string>& lines) {
    type(lines);
    try {
      korvan_data::run_kfit();
    } catch (const keyboard_ended&) {
      return false;
    }
    return true;
  }
};

TEST_F(FitCommand, ChecksEndTheCommandWithTheSetUnchanged) {
  const std::vector<obs_row> pv = {{1, 0, 99}, {2, 0, 98}, {3, 0, 97}};
  const std::vector<obs_row> pvt = {{1, 300, 99}, {2, 300, 98}, {3, 400, 97}};
  const std::vector<obs_row> tv = {{0, 300, 99}, {0, 400, 98}, {0, 500, 97}};
  const auto table_set = [] {
    eos_type e = start_set();
    e.imodel = -1;
    return e;
  };
  const auto thermal_only = [] {
    eos_type e = korvan_test::model_set("T only", 0, 1);
    e.vscale_name = "A^3";
    return e;
  };
  const auto other_vscale = [] {
    eos_type e = start_set();
    e.vscale_name = "cm^3/mol";
    return e;
  };
  const auto no_model = [] {
    eos_type e;
    tarn_eos::init_eos_type(e);
    e.vscale_name = "A^3";
    e.pscale_name = "GPa";
    return e;
  };
  const struct {
    const char* what;
    eos_type set;
    std::vector<obs_row> data;
    std::vector<std::string> typed;  // the log name, start_input_eos
    std::string tail;  // the end of the screen
  } cases[] = {
      {"PVT-table set", table_set(), pv, {},
       "\n You cannot fit an EoS model based on a PVT table\n"},
      {"no data", start_set(), {}, {}, "\n THERE ARE NO DATA LOADED - USE \"READ\"\n"},
      {"no data in use",
       start_set(),
       {{1, 0, 99, 0, 0, 0, 1, 0}, {2, 0, 98, 0, 0, 0, 1, 0}},
       {},
       " THERE ARE NO DATA WITH THEIR USE FLAGS SET\n"},
      {"scale names differ", other_vscale(), pv, {},
       "\n\n     Fix the problem before running Fit!\n"},
      {"P-V data, no P-V model", thermal_only(), pv, {"", ""},
       "? NO EOS MODEL LOADED FOR REFINEMENT !\n"},
      {"T-V data, no thermal model", start_set(), tv, {"", ""},
       "? NO THERMAL MODEL LOADED FOR REFINEMENT !\n"},
      {"P-T-V data, no model", no_model(), pvt, {"", "EXIT"},
       "\n NO EOS OR THERMAL MODEL LOADED FOR REFINEMENT !\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eosconsole = c.set;
    if (!c.data.empty()) use_data(c.data);
    ASSERT_TRUE(fit(c.typed));
    const std::string screen = screen_text();
    ASSERT_GE(screen.size(), c.tail.size());
    EXPECT_EQ(screen.substr(screen.size() - c.tail.size()), c.tail);
    EXPECT_EQ(eosconsole, c.set);
    eos_console::dat = {};
  }
}

TEST_F(FitCommand, CountLineNamesTheFittedQuantityAndItsDirection) {
  eosconsole = start_set();
  use_data({{1, 0, 99}, {2, 0, 98, 0, 0, 0, 1, 0}, {3, 0, 97}});
  eos_console::fitdat = "hkl";
  eos_console::fitvec = {{1.0f, -1.0f, 0.0f}};
  ASSERT_TRUE(fit({"", "", "n", "n", "n", "", "", ""}));
  EXPECT_EQ(screen_lines().front(),
            "       2 data for hkl =  1.0-1.0 0.0 will be used in least-squares");
  EXPECT_EQ(eos_console::ndatls, 2);
}

// Y and N answers (an empty or unknown one asked again) set the flags of the
// refinable parameters; headings stand before the first question of a
// range; the log keeps the questions with the whole names.
TEST_F(FitCommand, RefineQuestionsWithRangeHeadings) {
  eosconsole = start_set(1);
  use_data({{1, 300, 99}, {2, 350, 98, 0, 0, 0, 2}, {3, 400, 97, 0, 0, 0, 2}});
  const std::string log = (std::filesystem::path(::testing::TempDir()) /
                           ("fit_refine_" + std::to_string(::getpid()) + ".log"))
                              .string();
  std::filesystem::remove(log);
  ASSERT_TRUE(fit({log, "", "", "x", "n", "yes", "n", "Y", "N", "n", "y", "", "Y", ""}));
  tov_console::close_file(tov_console::logfile);
  const std::string screen = screen_text();
  EXPECT_TRUE(has(screen, "\n YOU SHOULD OPEN A LOG FILE FOR LEAST-SQUARES !\n"));
  EXPECT_TRUE(has(screen, "\n SELECT PARAMETERS TO REFINE IN LEAST-SQUARES FIT:\n"));
  EXPECT_EQ(refine_names(screen), (std::vector<std::string>{"V0   ", "V0   ", "V0   ", "K0   ",
                                                             "Kp   ", "alph0", "alph1", "Sca 1",
                                                             "Sca 2"}));
  EXPECT_TRUE(has(screen, "REFINE Kp    (Y/N)?     Parameters for thermal model\n"
                          "           REFINE alph0 (Y/N)?"));
  EXPECT_TRUE(has(screen, "REFINE alph1 (Y/N)?     Dataset scale factors\n"
                          "           REFINE Sca 1 (Y/N)?"));
  const std::string questions =
      screen.substr(screen.find("SELECT PARAMETERS"), screen.find("EQUATION FITTED") -
                                                          screen.find("SELECT PARAMETERS"));
  EXPECT_EQ(count(questions, "Parameters for thermal model"), 1);
  EXPECT_EQ(count(questions, "Dataset scale factors"), 1);
  EXPECT_FALSE(has(questions, "Parameters for phase transition"));
  for (int i = 1; i <= tarn_eos::n_eospar; ++i) {
    const bool refined = i == 2 || i == 10 || i == 52;
    EXPECT_EQ(eosconsole.iref(i), refined ? 1 : 0) << "parameter " << i;
  }
  const std::string logged = korvan_test::read_all(log);
  EXPECT_TRUE(has(logged, "\n           REFINE V0    (Y/N)?x\n"));
  EXPECT_TRUE(has(logged, "\n           REFINE Sca 2 (Y/N)?y\n"));
  std::filesystem::remove(log);
}

// V0 refined with every volume-type group scale: refused and asked again in
// default mode, a warning only in debug mode.
TEST_F(FitCommand, VolumeScalesWithV0RefusedInDefaultMode) {
  const std::string refused =
      "\n*****Refinement cannot be run with all Vtype scales and V0 refined: try again\n";
  const std::string unstable =
      "\n*****Refinement will be unstable with all Vtype scales and V0 refined\n";
  const struct {
    int mode;
    std::vector<std::string> typed;
    int selects;
    int scale1;
  } cases[] = {
      {0, {"", "", "y", "n", "n", "y", "y", "y", "n", "n", "n", "y", "", "Y", ""}, 2, 0},
      {2, {"", "", "y", "n", "n", "y", "y", "", "Y", ""}, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    tov_console::imode = c.mode;
    eosconsole = start_set();
    use_data({{1, 0, 99}, {2, 0, 98, 0, 0, 0, 2}, {3, 0, 97, 0, 0, 0, 2}});
    ASSERT_TRUE(fit(c.typed));
    const std::string screen = screen_text();
    EXPECT_EQ(count(screen, "SELECT PARAMETERS TO REFINE"), c.selects);
    EXPECT_EQ(has(screen, refused), c.mode == 0);
    EXPECT_EQ(has(screen, unstable), c.mode != 0);
    EXPECT_EQ(eosconsole.iref(1), 1);
    EXPECT_EQ(eosconsole.iref(51), c.scale1);
    EXPECT_EQ(eosconsole.iref(52), 1);
  }
}

TEST_F(FitCommand, RefinementFlagsProblemCountsVolumeGroupsOnly) {
  const struct {
    const char* what;
    std::vector<obs_row> data;
    std::vector<int> refined;
    bool problem;
  } cases[] = {
      {"V0 not refined", {{1, 0, 99}}, {51}, false},
      {"one group, scale fixed", {{1, 0, 99}}, {1}, false},
      {"one group, scale refined", {{1, 0, 99}}, {1, 51}, true},
      {"two groups, one scale", {{1, 0, 99}, {2, 0, 98, 0, 0, 0, 2}}, {1, 51}, false},
      {"modulus group unscaled",
       {{1, 0, 99}, {2, 0, 120, 0, 0, 0, 2, 1, 0, 0, 0, 90, 90, 90, 0, 0, 0, 1}},
       {1, 51},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    load(c.data);
    eosconsole.iref.fill(0);
    for (int i : c.refined) eosconsole.iref(i) = 1;
    EXPECT_EQ(korvan_data::refinement_flags_problem(), c.problem);
  }
}

// Questions only for quantities with esds; a quantity with some esds
// chosen alone is refused and the questions come again; its incomplete
// esds are warned of before the fit and after the report.
TEST_F(FitCommand, WeightingDialogue) {
  const std::string refusal =
      "\n*****WARNING: Weights requested for V which has some esds=0\n\n"
      "          You must select at least one other variable with complete esds for calculating "
      "weights: Try again!\n";
  const std::string incomplete =
      "\n*****WARNING:     V  has some esds=0: This may make weights and LS results invalid\n";
  const struct {
    const char* what;
    std::vector<obs_row> data;
    std::vector<std::string> answers;  // to the SIGMAS questions
    int schemes, p_questions, v_questions;
    std::string weighting_line;
    tarn::farray<int, 4> iwt;
  } cases[] = {
      {"no esds", {{1, 0, 99}, {2, 0, 98}}, {}, 0, 0, 0,
       "     EQUATION FITTED WITH UNIT WEIGHTS FOR ALL DATA", {}},
      {"some V esds chosen alone",
       {{1, 0, 99, 0.1f, 0, 0.05f}, {2, 0, 98, 0.1f, 0, 0}},
       {"n", "y", "", "y", "y"},
       2, 3, 2,
       "     EQUATION FITTED WITH WEIGHTS DERIVED FROM sigma(P), sigma(V),",
       {{1, 0, 1, 0}}},
      {"none chosen", {{1, 0, 99, 0.1f, 0, 0.05f}, {2, 0, 98, 0.1f, 0, 0}}, {"n", "n"}, 1, 1, 1,
       "     EQUATION FITTED WITH UNIT WEIGHTS FOR ALL DATA", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eosconsole = start_set();
    use_data(c.data);
    std::vector<std::string> typed = {"", "", "n", "n", "n"};
    typed.insert(typed.end(), c.answers.begin(), c.answers.end());
    typed.insert(typed.end(), {"", "Y", ""});
    ASSERT_TRUE(fit(typed));
    const std::string screen = screen_text();
    EXPECT_EQ(count(screen, "\n SELECT WEIGHTING SCHEME:\n"), c.schemes);
    EXPECT_FALSE(has(screen, "SIGMAS FOR T"));
    const bool refused = c.answers.size() > 2;
    EXPECT_EQ(has(screen, refusal), refused);
    EXPECT_EQ(count(screen, "     SIGMAS FOR P   PRESENT, USE IN WEIGHTS (Y/N)?"), c.p_questions);
    EXPECT_EQ(count(screen, "     SIGMAS FOR V   PRESENT, USE IN WEIGHTS (Y/N)?"), c.v_questions);
    EXPECT_TRUE(has(screen, "\n" + c.weighting_line + "\n"));
    EXPECT_EQ(count(screen, incomplete), refused ? 2 : 0);
    EXPECT_EQ(eosconsole.iwt, c.iwt);
  }
}

// Expert mode: fixed parameters become refinable, and the limit, damping
// and continue questions follow the weighting line.
TEST_F(FitCommand, ExpertModeAsksTheLeastSquaresSettings) {
  tov_console::imode = 1;
  eosconsole = start_set(1);
  use_data({{1, 300, 99}, {2, 350, 98}, {3, 400, 97}});
  ASSERT_TRUE(fit({"", "", "n", "n", "n", "n", "n", "n", "n", "-0.5", "", "", "", "Y", ""}));
  const std::string screen = screen_text();
  EXPECT_EQ(refine_names(screen), (std::vector<std::string>{"V0   ", "K0   ", "Kp   ", "alph0",
                                                             "alph1", "Gamm0", "q    "}));
  EXPECT_TRUE(has(screen,
                  "     EQUATION FITTED WITH UNIT WEIGHTS FOR ALL DATA\n\n\n"
                  "     Input the total shift/esd to allow at convergence:\n"
                  "     Input the damping factor for LS shifts (0-1):\n"
                  "     Do you want to allow LS to continue with tarn errors (Y/N) <Y>?\n\n\n"));
}

TEST_F(FitCommand, DefaultModeAsksNoSettings) {
  eosconsole = start_set();
  use_data({{1, 0, 99}, {2, 0, 98}, {3, 0, 97}});
  ASSERT_TRUE(fit({"", "", "n", "n", "n", "", "Y", ""}));
  const std::string screen = screen_text();
  EXPECT_FALSE(has(screen, "shift/esd to allow"));
  EXPECT_TRUE(has(screen, "     EQUATION FITTED WITH UNIT WEIGHTS FOR ALL DATA\n\n\n"));
}

// After a fit that did not converge (here: nothing refined) an empty answer
// restores the set as the pass found it, every field; a thermal set fitted
// to data without T keeps its thermal model whatever the answer.
TEST_F(FitCommand, UpdateAfterFailedFitDefaultsToRestoring) {
  const struct {
    const char* answer;
    bool restored;
  } cases[] = {{"", true}, {"N", true}, {"no", true}, {"Y", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    eos_type before = start_set(1);
    before.iref(2) = 1;
    before.iwt(3) = 1;
    eosconsole = before;
    use_data({{1, 0, 99, 0.1f}, {2, 0, 98, 0.1f}, {3, 0, 97, 0.1f}});
    ASSERT_TRUE(fit({"", "", "n", "n", "n", "y", "", c.answer, ""}));
    const std::string screen = screen_text();
    EXPECT_EQ(refine_names(screen), (std::vector<std::string>{"V0   ", "K0   ", "Kp   "}));
    EXPECT_TRUE(has(screen, "\n UPDATE EOS PARAMETERS (Y/N) <N>?"));
    if (c.restored) {
      EXPECT_EQ(eosconsole, before);
    } else {
      EXPECT_NE(eosconsole, before);
      EXPECT_EQ(eosconsole.iref, (tarn::farray<int, tarn_eos::n_eospar>{}));
      EXPECT_EQ(eosconsole.iwt, (tarn::farray<int, 4>{{1, 0, 0, 0}}));
      EXPECT_EQ(eosconsole.iuse(10), 0);
    }
    EXPECT_EQ(eosconsole.imodel, 2);
    EXPECT_EQ(eosconsole.itherm, 1);
    EXPECT_EQ(eosconsole.tmodel, before.tmodel);
    EXPECT_EQ(eosconsole.params(10), before.params(10));
  }
}

// Without a P column the fit has no P-V part: K0 not in use is raised to
// 10 and a K' below 1 becomes 4, kept with the update; the model choice
// comes back.
TEST_F(FitCommand, DataWithoutPressure) {
  const auto thermal_only = [] {
    eos_type e = korvan_test::model_set("T only", 0, 1);
    e.vscale_name = "A^3";
    e.params(2) = 0.0f;
    e.params(3) = 0.5f;
    return e;
  };
  const struct {
    const char* what;
    eos_type set;
    float k0, kp;
  } cases[] = {{"thermal set", thermal_only(), 10.0f, 4.0f},
               {"P-V and thermal set", start_set(1), 90.0f, 4.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eosconsole = c.set;
    use_data({{0, 300, 99}, {0, 400, 99.3f}, {0, 500, 99.6f}});
    ASSERT_TRUE(fit({"", "", "n", "n", "n", "", "Y", ""}));
    const std::string screen = screen_text();
    EXPECT_EQ(refine_names(screen), (std::vector<std::string>{"V0   ", "alph0", "alph1"}));
    EXPECT_EQ(eosconsole.imodel, c.set.imodel);
    EXPECT_EQ(eosconsole.itherm, 1);
    EXPECT_EQ(eosconsole.params(2), c.k0);
    EXPECT_EQ(eosconsole.params(3), c.kp);
  }
}

// Moduli data alone: V0 is not offered; adiabatic moduli make gamma0 and q
// refinable.
TEST_F(FitCommand, ModuliDataOnly) {
  const std::string slow =
      "\n*****Refinements involving moduli can be very slow******\n"
      "             ******Do not Worry******\n";
  const struct {
    const char* what;
    int kind, itherm;
    std::vector<std::string> names;
  } cases[] = {
      {"isothermal", 1, 0, {"K0   ", "Kp   "}},
      {"adiabatic", 2, 1, {"K0   ", "Kp   ", "alph0", "alph1", "Gamm0", "q    "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eosconsole = start_set(c.itherm);
    std::vector<obs_row> rows = {{1, 300, 104}, {2, 300, 108}, {3, 350, 111}};
    for (obs_row& r : rows) r.kind = c.kind;
    use_data(rows);
    std::vector<std::string> typed = {"", ""};
    typed.insert(typed.end(), c.names.size(), "n");
    typed.insert(typed.end(), {"", "Y", ""});
    ASSERT_TRUE(fit(typed));
    const std::string screen = screen_text();
    EXPECT_EQ(refine_names(screen), c.names);
    EXPECT_TRUE(has(screen, slow));
  }
}

// A second pass starts from the set the first one kept: N then restores
// the set as the second pass found it.
TEST_F(FitCommand, FurtherPassStartsFromTheKeptSet) {
  eosconsole = start_set();
  use_data({{1, 0, 99, 0.1f}, {2, 0, 98, 0.1f}, {3, 0, 97, 0.1f}});
  ASSERT_TRUE(fit({"", "", "n", "n", "n", "y", "", "Y", "Y",  //
                   "", "n", "n", "n", "n", "", "N", ""}));
  const std::string screen = screen_text();
  EXPECT_EQ(count(screen, "SELECT PARAMETERS TO REFINE"), 2);
  EXPECT_EQ(count(screen, "Do you want to change these EoS parameters"), 2);
  EXPECT_EQ(eosconsole.iwt, (tarn::farray<int, 4>{{1, 0, 0, 0}}));
}

// Working arrays that do not match the data in use stop the command before
// the fit, with the set as it was.
TEST_F(FitCommand, TableNotMatchingTheDataInUse) {
  const eos_type before = start_set();
  eosconsole = before;
  load({{1, 0, 99}, {2, 0, 98}});
  ASSERT_TRUE(fit({"", "", "n", "n", "n"}));
  const std::vector<std::string> lines = screen_lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Error in loading data to ls routines: ndat .ne. ndatls");
  EXPECT_EQ(lines.back(), "Report to the program author with your data");
  EXPECT_EQ(eosconsole, before);
}

// With a phase transition and sigma(V) chosen, the weights can come from
// the reference parameters: sigma(P) becomes sqrt(sigma(P)^2 +
// (K0/V0 sigma(V))^2), fixed from the first cycle.
TEST_F(FitCommand, ReferenceParameterWeights) {
  eos_type set = start_set();
  set.itran = 1;
  tarn_eos::init_eos_transition(set);
  tarn_eos::set_eos_use(set);
  eosconsole = set;
  use_data(pv_rows(11, 0.02f, 0.05f));
  // V0, K0, K' and the five transition parameters; sigma(P) and sigma(V);
  // the reference-parameter question asked again after an empty answer.
  ASSERT_TRUE(fit({"", "", "n", "y", "n", "n", "n", "n", "n", "n",  //
                   "y", "y", "", "y", "", "Y", ""}));
  const std::string screen = screen_text();
  EXPECT_TRUE(has(screen,
                  "\n\n     Because the model includes a phase transition, weights can be "
                  "calculated\n"
                  "     from esds either normally, or by using the reference parameters\n"
                  "     Use the reference parameters for calculating weights (Y/N)?     Use the "
                  "reference parameters for calculating weights (Y/N)?"
                  "     Reference parameters will be used to calculate weights from sig(V)\n"));
  EXPECT_EQ(eosconsole.iwt, (tarn::farray<int, 4>{{1, 0, 0, 0}}));
  const float d = 90.0f / 100.5f * 0.05f;
  const float sigma = std::sqrt(0.02f * 0.02f + d * d);
  ASSERT_EQ(korvan_data::wt.size(), 11);
  for (int i = 1; i <= 11; ++i) EXPECT_FLOAT_EQ(korvan_data::wt(i), 1.0f / (sigma * sigma)) << i;
}

// Birch-Murnaghan data V0 100, K0 100, K' 4 fitted from V0 100.5, K0 90,
// K' 4.5 with weights from the P and V esds.  After a converged fit an
// empty answer to UPDATE keeps the fitted set; N restores the set whole.
TEST_F(FitCommand, Bm3FitConverges) {
  const struct {
    const char* answer;
    bool kept;
  } cases[] = {{"Y", true}, {"", true}, {"N", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const eos_type before = start_set();
    eosconsole = before;
    use_data(pv_rows(21, 0.01f, 0.01f));
    ASSERT_TRUE(fit({"", "", "y", "y", "y", "y", "y", "", c.answer, ""}));
    const std::string screen = screen_text();
    EXPECT_TRUE(
        has(screen, "\n     EQUATION FITTED WITH WEIGHTS DERIVED FROM sigma(P), sigma(V),\n"));
    EXPECT_TRUE(has(screen, std::string(23, '*') + "MESSAGE FROM LEAST SQUARES" +
                                std::string(23, '*') + "\nLeast Squares converged"));
    EXPECT_TRUE(has(screen, "\n UPDATE EOS PARAMETERS (Y/N)?"));
    EXPECT_FALSE(has(screen, "UPDATE EOS PARAMETERS (Y/N) <N>?"));
    ASSERT_EQ(korvan_data::wt.size(), 21);
    for (int i = 1; i <= 21; ++i) EXPECT_GT(korvan_data::wt(i), 0.0f) << i;
    if (!c.kept) {
      EXPECT_EQ(eosconsole, before);
      continue;
    }
    EXPECT_NEAR(eosconsole.params(1), 100.0f, 0.002f);
    EXPECT_NEAR(eosconsole.params(2), 100.0f, 0.05f);
    EXPECT_NEAR(eosconsole.params(3), 4.0f, 0.01f);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(eosconsole.iref(i), 1);
      EXPECT_GT(eosconsole.esd(i), 0.0f);
    }
    EXPECT_EQ(eosconsole.iwt, (tarn::farray<int, 4>{{1, 0, 1, 0}}));
  }
}

// From a start whose chi-square is above 10^6 (tests/data/fits, a datum of
// sigmas 1e-5), FIT reports convergence only at the minimum: its final
// table shows W-CHI^2 of the minimum and shifts far below the esds.
TEST_F(FitCommand, PoorStartReportsConvergenceAtTheMinimum) {
  const reference_sets::engine_table t =
      reference_sets::read_tables({reference_sets::make_poor_start().path()});
  std::vector<obs_row> rows;
  for (const reference_fits::datum& d : t.data) {
    obs_row r;
    r.p = static_cast<float>(d.p);
    r.sigp = static_cast<float>(d.sigp);
    r.v = static_cast<float>(d.x);
    r.sigv = static_cast<float>(d.sigx);
    rows.push_back(r);
  }
  eos_type start = start_set();
  start.params(1) = 50.5f;
  start.params(2) = 150.0f;
  start.params(3) = 4.0f;
  tarn_eos::set_eos_implied_values(start);
  eosconsole = start;
  use_data(rows);
  ASSERT_TRUE(fit({"", "", "y", "y", "y", "y", "y", "", "Y", ""}));
  const std::string screen = screen_text();
  const std::size_t report = screen.find("RESULTS AFTER FINAL REFINEMENT CYCLE");
  ASSERT_NE(report, std::string::npos);
  EXPECT_TRUE(has(screen, std::string(23, '*') + "MESSAGE FROM LEAST SQUARES" +
                              std::string(23, '*') + "\nLeast Squares converged"));
  const reference_fits::wls_result r = reference_fits::weighted_fit(
      t.data,
      [](const reference_fits::datum& d, int, const std::vector<double>& a) {
        return reference_fits::bm3_pressure(d.x, a[0], a[1], a[2]);
      },
      {50.0, 160.0, 4.5}, true);
  ASSERT_TRUE(r.converged);
  const std::string chi2_line =
      " W-CHI^2 = " + tarn::edit_f(static_cast<float>(r.chi2), 6, 2) + " (ESD'S NOT RESCALED)";
  EXPECT_TRUE(has(screen.substr(report), chi2_line)) << screen.substr(report, 800);
  // Every SHIFT/ERROR of the final table is 0.00 (or -0.00).
  const std::regex ratio(" (V0|K0|Kp)   +1 .* +(-?[0-9]+\\.[0-9]{2})\n");
  int listed = 0;
  const std::string table = screen.substr(report, screen.find("W-CHI^2", report) - report);
  for (std::sregex_iterator it(table.begin(), table.end(), ratio), end; it != end; ++it, ++listed)
    EXPECT_EQ(std::fabs(std::stod((*it)[2])), 0.0) << (*it)[0];
  EXPECT_EQ(listed, 3) << table;
  for (int j = 1; j <= 3; ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(eosconsole.params(j), r.value[j - 1], 0.05 * r.esd[j - 1]);
  }
}

// The weights are kept for every datum of a large dataset, 0 for the data
// not in use, and the final report lists them all.
TEST_F(FitCommand, WeightsOfLargeDatasets) {
  for (int n : {1000, 10000}) {
    SCOPED_TRACE(n);
    eosconsole = start_set();
    std::vector<obs_row> rows = pv_rows(n, 0.0f, 0.0f);
    for (int i = 6; i < n; i += 7) rows[static_cast<std::size_t>(i)].use = 0;
    use_data(rows);
    ASSERT_TRUE(fit({"", "", "y", "y", "y", "", "Y", ""}));
    const std::vector<std::string> lines = screen_lines();
    ASSERT_EQ(korvan_data::wt.size(), n);
    for (int i = 1; i <= n; ++i)
      ASSERT_EQ(korvan_data::wt(i), i % 7 == 0 ? 0.0f : 1.0f) << "datum " << i;
    // The report's data listing ends each row with the datum's weight.
    int listed_used = 0, listed_omitted = 0;
    for (const std::string& line : lines) {
      if (line.ends_with("   1.0000000")) ++listed_used;
      if (line.ends_with("   0.0000000")) ++listed_omitted;
    }
    EXPECT_EQ(listed_used, n - n / 7);
    EXPECT_EQ(listed_omitted, n / 7);
    EXPECT_NEAR(eosconsole.params(1), 100.0f, 0.002f);
    EXPECT_EQ(eos_console::ndatls, n - n / 7);
  }
}

}  // namespace
