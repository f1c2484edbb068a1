// The point calculations PCALC, TCAL, VCAL, PTHERMAL and DP and their
// prompts: round trips between them, the prompts' repeats and ends, the
// result lines, and the reports of points and results that cannot be
// calculated.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/console_fixture.hpp"
#include "eos/eos_sets.hpp"
#include "console/data/eos_calcs.hpp"
#include "console/model_sets.hpp"
#include "console/shell/console_settings.hpp"
#include "eos/eos_checks.hpp"
#include "eos/eos_esd.hpp"
#include "numerics/fortran_read.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_use.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"
#include "support/test_support.hpp"

namespace {

using korvan_test::ConsoleTest;
using korvan_test::count;
using korvan_test::has;
using tarn_eos::eos_type;
using command_fn = std::function<void(eos_type&)>;

// Birch-Murnaghan third order, V0 100, K0 100, K' 4 (imodel 2; 0 for none),
// with a Berman expansion alpha = a0 when itherm is 1.
eos_type bm3_set(int imodel, int itherm, float a0 = 3.0e-5f) {
  eos_type e = korvan_test::model_set("BM3 test", imodel, itherm);
  e.params(1) = 100.0f;
  e.params(2) = 100.0f;
  e.params(3) = 4.0f;
  if (itherm != 0) {
    e.params(10) = a0;
    e.params(11) = 0.0f;
  }
  tarn_eos::set_eos_use(e);
  tarn_eos::set_eos_implied_values(e);
  return e;
}

// The same set's pressure and volume in double precision: P(V) of the
// third-order Birch-Murnaghan equation with K' = 4, and its inverse by
// bisection; V0 at T from the Berman expansion with constant alpha.
double bm3_pressure(double v, double v0) {
  const double x = std::cbrt(v0 / v);
  return 1.5 * 100.0 * (std::pow(x, 7) - std::pow(x, 5));
}
double bm3_volume(double p, double v0) {
  double lo = 0.5 * v0, hi = 2.0 * v0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (bm3_pressure(mid, v0) > p ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}
double berman_v0(double t_kelvin) { return 100.0 * (1.0 + 3.0e-5 * (t_kelvin - 298.0)); }

// The lines that contain the part, and the lines after the first one that
// contains the part.
std::vector<std::string> lines_with(const std::vector<std::string>& lines, const std::string& part) {
  std::vector<std::string> found;
  for (const auto& l : lines)
    if (has(l, part)) found.push_back(l);
  return found;
}
std::vector<std::string> lines_after(const std::vector<std::string>& lines,
                                     const std::string& part) {
  std::size_t i = 0;
  while (i < lines.size() && !has(lines[i], part)) ++i;
  return i < lines.size() ? std::vector<std::string>(lines.begin() + static_cast<long>(i) + 1,
                                                     lines.end())
                          : std::vector<std::string>{};
}

constexpr const char* change_question = "Do you want to change these EoS parameters";

class PointCalcs : public ConsoleTest {
 protected:
  // Runs the command on the set with the typed answers; the first answer
  // keeps the set at the question of start_input_eos.
  std::vector<std::string> run(const command_fn& command, eos_type& e,
                               std::vector<std::string> answers) {
    answers.insert(answers.begin(), "");
    type(answers);
    command(e);
    return screen_lines();
  }
  // The one line of the screen that contains the part.
  static std::string the_line(const std::vector<std::string>& lines, const std::string& part) {
    const auto found = lines_with(lines, part);
    EXPECT_EQ(found.size(), 1u) << part;
    return found.empty() ? std::string() : found.front();
  }
};

// VCAL gives V at P, T; PCALC at that printed V and T gives P back to its
// printed digits, and TCAL at P and that V gives T back to the degree.
TEST_F(PointCalcs, VcalPcalcTcalRoundTrip) {
  const struct {
    float p, t;  // t in the scale
    char scale;
  } cases[] = {{5.0f, 500.0f, 'K'}, {0.0f, 298.0f, 'K'},  {1.0f, 800.0f, 'K'},
               {2.5f, 300.0f, 'C'}, {10.0f, 25.0f, 'C'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(tarn::edit_f(c.p, 0, 1) + " " + tarn::edit_f(c.t, 0, 1) + c.scale);
    tov_console::tscale = c.scale;
    const std::string letter(1, c.scale);
    const std::string typed = tarn::edit_f(c.p, 0, 3) + " " + tarn::edit_f(c.t, 0, 2);
    eos_type e = bm3_set(2, 1);

    auto lines = run(korvan_data::run_get_volume, e, {typed, ""});
    const std::string vline = the_line(lines, " AT PRESSURE = ");
    const std::string head = "     VOLUME AT PRESSURE = " + tarn::edit_f(c.p, 8, 3) +
                             " AND TEMPERATURE = " + tarn::edit_f(c.t, 8, 2) + letter + " IS ";
    ASSERT_EQ(vline.size(), head.size() + 10);
    EXPECT_EQ(vline.substr(0, head.size()), head);
    const std::string vtext = vline.substr(head.size());
    const double t_kelvin = c.scale == 'C' ? c.t + 273.15 : c.t;
    EXPECT_NEAR(std::stod(vtext), bm3_volume(c.p, berman_v0(t_kelvin)), 2.0e-5);

    lines = run(korvan_data::get_press, e, {"N", vtext + " " + tarn::edit_f(c.t, 0, 2), ""});
    EXPECT_EQ(the_line(lines, "PRESSURE AT"),
              "             PRESSURE AT volume= " + vtext + " AND T = " + tarn::edit_f(c.t, 6, 1) +
                  letter + " IS " + tarn::edit_f(c.p, 9, 4));

    lines = run(korvan_data::get_temp, e, {tarn::edit_f(c.p, 0, 3) + " " + vtext, ""});
    const std::string tline = the_line(lines, "TEMPERATURE AT");
    const std::string thead = "             TEMPERATURE AT VOLUME   = " + vtext + " AND P = " +
                              tarn::edit_f(c.p, 8, 3) + " IS ";
    ASSERT_EQ(tline.size(), thead.size() + 5);
    EXPECT_EQ(tline.substr(0, thead.size()), thead);
    EXPECT_EQ(tline.back(), c.scale);
    EXPECT_EQ(std::stoi(tline.substr(thead.size(), 4)), std::lround(c.t));
  }
}

TEST_F(PointCalcs, CommandsNeedTheirModel) {
  const struct {
    const char* name;
    command_fn command;
    int imodel, itherm;
    std::vector<std::string> after;  // the lines after the question's line
  } cases[] = {
      {"TCAL without thermal model", korvan_data::get_temp, 2, 0,
       {"*****No thermal model loaded, no calculation possible", ""}},
      {"VCAL without P-V model", korvan_data::run_get_volume, 0, 1,
       {"*****No eos model loaded, no calculation possible", ""}},
      {"PCALC without P-V model", korvan_data::get_press, 0, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eos_type e = bm3_set(c.imodel, c.itherm);
    const auto lines = run(c.command, e, {});
    EXPECT_EQ(lines_after(lines, change_question), c.after);
  }
}

// With a thermal model PCALC reads a volume and a temperature: one number
// or a word is asked again, a volume below 0.001 ends the command.
TEST_F(PointCalcs, PcalcAsksAgainAndEndsOnSmallVolume) {
  const char* prompt = " INPUT volume AND TEMPERATURE (K) (<cr> TO EXIT) :";
  for (const std::string ending : {"0 300", "0.0009 500"}) {
    SCOPED_TRACE(ending);
    eos_type e = bm3_set(2, 1);
    // Had the command gone on, "96 300" would give a result and the
    // keyboard would run out.
    const auto lines = run(korvan_data::get_press, e, {"N", "95", "x 300", ending, "96 300"});
    EXPECT_EQ(lines_with(lines, prompt).size(), 3u);
    EXPECT_TRUE(lines_with(lines, "PRESSURE AT").empty());
  }
}

// Ratios are typed and shown, and the pressure is that of the ratio times
// the volume at Pref, Tref (here Pref = 2, so not V0).
TEST_F(PointCalcs, PcalcRatiosScaleTheVolumeAtPrefTref) {
  const struct {
    bool linear;
    const char* label;
  } cases[] = {{false, "V/V0"}, {true, "cell/cell0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    eos_type e = korvan_test::model_set("ratios", 2, 1, c.linear);
    e.pref = 2.0f;
    const float v00 = tarn_eos::get_volume(2.0f, e.tref, e);
    const std::string expected = tarn::edit_f(tarn_eos::get_pressure(0.95f * v00, 298.0f, e), 9, 4);
    ASSERT_NE(expected, tarn::edit_f(tarn_eos::get_pressure(0.95f * e.params(1), 298.0f, e), 9, 4));
    const auto lines = run(korvan_data::get_press, e, {"Y", "0.95 298", ""});
    EXPECT_EQ(lines_with(lines, std::string(" INPUT ") + c.label + " AND TEMPERATURE (K)").size(), 2u);
    EXPECT_EQ(the_line(lines, "PRESSURE AT"), std::string("             PRESSURE AT ") + c.label +
                                                  "=    0.95000 AND T =  298.0K IS " + expected);
  }
  // The volume set against the closed form: V(Pref) then P(0.95 V(Pref)).
  eos_type e = bm3_set(2, 1);
  e.pref = 2.0f;
  const auto lines = run(korvan_data::get_press, e, {"Y", "0.95 298", ""});
  const std::string line = the_line(lines, "PRESSURE AT");
  EXPECT_NEAR(std::stod(line.substr(line.size() - 9)),
              bm3_pressure(0.95 * bm3_volume(2.0, 100.0), 100.0), 1.0e-4);
}

// Without a thermal model the volume is one fixed field of ten characters;
// the uncertainty line follows only when the set has covariances.
TEST_F(PointCalcs, PcalcFixedFieldAndUncertaintyLine) {
  const std::string result = "             PRESSURE AT volume=   95.00000 IS " +
                             tarn::edit_f(bm3_pressure(95.0, 100.0), 7, 3);
  const struct {
    const char* answer;
    bool covariances;
  } cases[] = {{"95", false}, {" 95 ", false}, {"95,", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    eos_type e = bm3_set(2, 0);
    if (c.covariances) {
      e.vcv(1, 1) = 0.01f;
      e.vcv(2, 2) = 1.0f;
    }
    const auto lines = run(korvan_data::get_press, e, {"N", c.answer, ""});
    const auto after = lines_after(lines, " INPUT volume (<cr> TO EXIT) :");
    std::vector<std::string> expected = {result};
    if (c.covariances)
      expected.push_back(std::string(21, ' ') + "ESTIMATED UNCERTAINTY IN P = " +
                         tarn::edit_f(tarn_eos::get_pressure_esd(95.0f, 298.0f, e), 7, 3) +
                         " FROM ESD(PARAMS)");
    expected.push_back("");
    expected.push_back(" INPUT volume (<cr> TO EXIT) :");
    EXPECT_EQ(after, expected);
  }
}

// A prompt that reads one number in a fixed field refuses an answer of
// blank-separated numbers, which the field would read as one ("5 298" as
// 5298), and asks again; blanks around one number are accepted.  Files read
// through the same fixed-format reader still ignore the blanks.
TEST_F(PointCalcs, OneNumberPromptsRefuseSeveralNumbers) {
  const std::string refusal = "*****WARNING: One number is expected, try again:";
  const struct {
    command_fn command;
    std::vector<std::string> answers;
    std::string result;  // the line of the one number read
  } cases[] = {
      {korvan_data::run_get_volume, {"5 298", "5", ""},
       "     VOLUME AT PRESSURE =    5.000 AND TEMPERATURE =   298.00K IS "},
      {korvan_data::run_get_volume, {"1 000", " 5 ", ""},
       "     VOLUME AT PRESSURE =    5.000 AND TEMPERATURE =   298.00K IS "},
      // A comma ends the fixed field: "5,298" would read as 5, "1,5" as 1.
      {korvan_data::run_get_volume, {"5,298", "1,5", "5", ""},
       "     VOLUME AT PRESSURE =    5.000 AND TEMPERATURE =   298.00K IS "},
      {korvan_data::get_press, {"N", "95.0      12345", "9 5", "95", ""},
       "             PRESSURE AT volume=   95.00000 IS "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers[c.answers[0] == "N" ? 1 : 0]);
    eos_type e = bm3_set(2, 0);
    const auto lines = run(c.command, e, c.answers);
    const std::size_t refused = c.answers.size() - 2 - (c.answers[0] == "N" ? 1 : 0);
    EXPECT_EQ(lines_with(lines, refusal).size(), refused);
    const auto read = lines_with(lines, c.result);
    EXPECT_EQ(read.size(), 1u);
  }
  // Only one number was read, and at P = 5.
  eos_type e = bm3_set(2, 0);
  const auto lines = run(korvan_data::run_get_volume, e, {"5 298", " 5 ", ""});
  const std::string vline = the_line(lines, " AT PRESSURE = ");
  EXPECT_NEAR(std::stod(vline.substr(vline.size() - 10)), bm3_volume(5.0, 100.0), 2.0e-5);
  float value = 0.0f;
  EXPECT_EQ(tarn::fread("5 298", "(F10.0)", {&value}), tarn::read_status::ok);
  EXPECT_EQ(value, 5298.0f);
}

// "5 298" at VCAL's one-number prompt is refused once, by its own warning
// and no other, so that the blank line after it is an answer of its own
// and leaves VCAL as a first blank does.
TEST_F(PointCalcs, ABlankAfterARefusedAnswerLeavesVcal) {
  const std::string prompt = " INPUT PRESSURE (<cr> TO EXIT) :";
  for (const std::vector<std::string>& answers :
       {std::vector<std::string>{"5 298", ""}, std::vector<std::string>{""}}) {
    SCOPED_TRACE(answers.front());
    eos_type e = bm3_set(2, 0);
    std::string shown;
    for (const std::string& line : run(korvan_data::run_get_volume, e, answers)) shown += line + "\n";
    EXPECT_EQ(count(shown, "*****WARNING: One number is expected, try again:"),
              static_cast<int>(answers.size()) - 1)
        << shown;
    EXPECT_EQ(count(shown, "Illegal value input"), 0) << shown;
    EXPECT_EQ(count(shown, prompt), static_cast<int>(answers.size())) << shown;
  }
}

// A temperature at or below absolute zero is asked again, in input_vt and
// so in PCALC.
TEST_F(PointCalcs, InputVtAsksAgainBelowAbsoluteZero) {
  tov_console::tscale = 'C';
  const eos_type e = bm3_set(2, 1);
  const char* prompt = " INPUT VOLUME AND TEMPERATURE (C) (<cr> TO EXIT) :";
  for (const std::string cold : {"95 -300", "95 -273.15"}) {
    SCOPED_TRACE(cold);
    type({cold, "96 25"});
    float v = 0.0f, t = 0.0f;
    int status = -1;
    korvan_data::input_vt(e, "VOLUME  ", v, t, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(v, 96.0f);
    EXPECT_EQ(t, 25.0f + 273.15f);
    EXPECT_EQ(count(screen_text(), prompt), 2);
  }
  eos_type set = e;
  const auto lines = run(korvan_data::get_press, set, {"N", "96 -300", "96 25", ""});
  int prompts = 0;
  for (const auto& l : lines) prompts += count(l, " INPUT volume AND TEMPERATURE (C)");
  EXPECT_EQ(prompts, 3);
  EXPECT_TRUE(has(the_line(lines, "PRESSURE AT"), "AND T =   25.0C IS "));
}

// "1,5 300" at the P,T prompt is three numbers, not P = 1 and T = 5: it is
// refused and asked again.  A state the set refuses (no length of a linear
// set at -200 GPa) is named in the user's temperature scale, with its
// letter.
TEST_F(PointCalcs, PtPromptRefusesExtraNumbersAndNamesTheStateInTheUserScale) {
  const struct {
    char scale;
    std::vector<std::string> answers;
    std::string refusal;  // the warning of the first answer
    std::string message;  // the refusal of the state
  } cases[] = {
      {'K', {"1,5 300", "-200 300", ""}, "*****WARNING: Two numbers are expected, try again:",
       "*****EoS Error: Volume cannot be calculated at P,T = -200.0     300.0 K"},
      {'C', {"1,5 26.85", "-200 26.85", ""}, "*****WARNING: Two numbers are expected, try again:",
       "*****EoS Error: Volume cannot be calculated at P,T = -200.0      26.9 C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    tov_console::tscale = c.scale;
    eos_type e = eos_sets::make_set(2, 3, 1, true);
    const auto lines = run(korvan_data::run_get_volume, e, c.answers);
    tov_console::tscale = 'K';
    EXPECT_EQ(lines_with(lines, c.refusal).size(), 1u);
    std::string shown;
    for (const std::string& l : lines) shown += l + "\n";
    EXPECT_EQ(lines_with(lines, c.message).size(), 1u) << shown;
    EXPECT_TRUE(lines_with(lines, "VOLUME AT PRESSURE").empty()) << shown;
  }
}

// TCAL rounds the temperature to whole degrees in I4.  A set with only the
// Berman expansion gives T = Tref + (V/V0 - 1)/a0 exactly.
TEST_F(PointCalcs, TcalPrintsWholeDegrees) {
  const struct {
    const char* volume;
    char scale;
    const char* line;
  } cases[] = {
      {"100.0012", 'K', "             TEMPERATURE AT VOLUME   =  100.00120 AND P =    0.000 IS  298K"},
      {"100.0018", 'K', "             TEMPERATURE AT VOLUME   =  100.00180 AND P =    0.000 IS  299K"},
      {"100.0012", 'C', "             TEMPERATURE AT VOLUME   =  100.00120 AND P =    0.000 IS   25C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    tov_console::tscale = c.scale;
    eos_type e = bm3_set(0, 1);
    const auto lines = run(korvan_data::get_temp, e, {c.volume, ""});
    EXPECT_EQ(lines_after(lines, change_question),
              (std::vector<std::string>{" INPUT VOLUME (<cr> TO EXIT) :", c.line, "",
                                        " INPUT VOLUME (<cr> TO EXIT) :"}));
  }
}

// The cautions follow the result; with no expansion at all the P-V set has
// no temperature for the volume, and the caution follows the error report.
TEST_F(PointCalcs, TcalCautionsOnExpansion) {
  const std::string negative = "        Be careful: At this P and T the thermal expansion is negative";
  const std::string zero = "        Be careful: At this P and T the thermal expansion is zero";
  const std::string result = "             TEMPERATURE AT VOLUME   =   99";
  const struct {
    int imodel;
    float a0;
    const char* answer;
    std::string before;  // the start of the line before the caution
    std::string caution;
  } cases[] = {
      {2, -3.0e-5f, "1 99", result, negative},
      {0, -3.0e-5f, "99.9", result, negative},
      {0, 0.0f, "99.9", result, zero},
      {2, 0.0f, "1 99", "No convergence in get_temperature", zero},
      {2, 3.0e-5f, "1 99", result, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.imodel) + " " + c.answer + " " + tarn::edit_e(c.a0, 10, 2));
    eos_type e = bm3_set(c.imodel, 1, c.a0);
    const auto after = lines_after(run(korvan_data::get_temp, e, {c.answer, ""}), change_question);
    // ... the result or the report, the caution, a blank line, the prompt.
    const std::size_t at = c.caution.empty() ? 3 : 4;
    ASSERT_GE(after.size(), at);
    EXPECT_EQ(after[after.size() - 2], "");
    EXPECT_EQ(after[after.size() - at].rfind(c.before, 0), 0u) << after[after.size() - at];
    EXPECT_TRUE(c.caution.empty() || after[after.size() - 3] == c.caution);
    EXPECT_EQ(lines_with(after, "Be careful").size(), c.caution.empty() ? 0u : 1u);
  }
}

TEST_F(PointCalcs, PthermalOnlyWarnsWithoutThermalPressureModel) {
  eos_type e = bm3_set(2, 1);
  const auto lines = run(korvan_data::run_get_pthermal, e, {});
  EXPECT_EQ(lines_after(lines, change_question),
            (std::vector<std::string>{
                "*****WARNING: Eos is not a thermal-pressure EoS: these calculations cannot be "
                "performed",
                ""}));
  EXPECT_FALSE(has(lines.back(), " INPUT"));
}

// The thermal pressure of the Holland & Powell (2011) model added to the
// pressure of the volume at Tref gives back the typed pressure.
TEST_F(PointCalcs, PthermalTotalMatchesTypedPressure) {
  eos_type e = korvan_test::model_set("HP thermal pressure", 2, 6);
  e.params(10) = 3.0e-5f;
  e.params(11) = 500.0f;
  e.params(13) = 5.0f;
  tarn_eos::set_eos_use(e);
  tarn_eos::set_eos_implied_values(e);
  const auto lines = run(korvan_data::run_get_pthermal, e, {"5 800", ""});
  // The first result follows the prompt on its line.
  const std::string prompt = " INPUT PRESSURE AND TEMPERATURE (K) (<cr> TO EXIT) :";
  const float v = tarn_eos::get_volume(5.0f, 800.0f, e);
  EXPECT_EQ(the_line(lines, "Volume is = "),
            prompt + "               Volume is = " + tarn::edit_f(v, 8, 4));
  const auto after = lines_after(lines, "Volume is = ");
  ASSERT_EQ(after.size(), 11u);
  EXPECT_EQ(after[2], "               Gamma0/V0 = " + tarn::edit_f(e.params(18) / e.params(1), 8, 4));
  EXPECT_EQ(after[3], "");
  EXPECT_TRUE(has(after[4], "     Thermal Pressure is = "));
  EXPECT_EQ(after[6], "       Ptotal = Pref+Pth =   5.0000 <<<If this does not match the P that "
                      "you input, there is a problem");
}

// A pressure at which no volume can be found (far below the spinodal of
// BM3) is refused by the check VCAL makes; no line is built on a volume.
TEST_F(PointCalcs, PthermalReportsAVolumeThatCannotBeFound) {
  eos_type e = korvan_test::model_set("HP thermal pressure", 2, 6);
  e.params(10) = 3.0e-5f;
  e.params(11) = 500.0f;
  e.params(13) = 5.0f;
  tarn_eos::set_eos_use(e);
  tarn_eos::set_eos_implied_values(e);
  // The point is refused by the physical check that VCAL makes too.
  tarn_eos::init_err_eos();
  tarn_eos::physical_check(e, -100.0f, 800.0f);
  ASSERT_TRUE(tarn_eos::err_eos) << "the set must fail at this pressure";
  const std::string message = tarn::trim(tarn_eos::err_eos_mess);
  tarn_eos::init_err_eos();
  const auto lines = run(korvan_data::run_get_pthermal, e, {"-100 800", ""});
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  EXPECT_TRUE(has(text, "*****EoS Error: " + message)) << text;
  EXPECT_FALSE(has(text, "Volume is = "));
  EXPECT_FALSE(has(text, "Thermal Pressure is"));
}

// A state below 0 K is refused as VCAL refuses it, in either scale, and the
// next point is asked for.
TEST_F(PointCalcs, PthermalRefusesAStateBelowZeroKelvin) {
  const std::pair<char, const char*> cases[] = {{'K', "0 -26.85"}, {'C', "0 -300"}};
  for (const auto& [scale, typed] : cases) {
    SCOPED_TRACE(typed);
    tov_console::tscale = scale;
    eos_type e = korvan_test::model_set("HP thermal pressure", 2, 6);
    e.params(10) = 3.0e-5f;
    e.params(11) = 500.0f;
    e.params(13) = 5.0f;
    tarn_eos::set_eos_use(e);
    tarn_eos::set_eos_implied_values(e);
    const auto lines = run(korvan_data::run_get_pthermal, e, {typed, "0 300", ""});
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    EXPECT_TRUE(has(text, "*****EoS Error: T is less than zero K")) << text;
    // Only the second point, at 300 in the scale, gets its lines.
    int volumes = 0;
    for (const auto& l : lines) volumes += has(l, "Volume is = ") ? 1 : 0;
    EXPECT_EQ(volumes, 1) << text;
  }
  tov_console::tscale = 'K';
}

TEST_F(PointCalcs, DpSaysItIsNotAvailable) {
  korvan_data::get_derivs();
  EXPECT_EQ(screen_lines(),
            (std::vector<std::string>{
                "", "Not available without relinking: needs deriv routines in tarn_eos made public"}));
}

// PCALC with ratios needs the volume at Pref, Tref: when the library cannot
// find it the command reports the library's message and ends; without
// ratios it is not needed.
TEST_F(PointCalcs, PcalcRatiosRefusedWithoutReferenceVolume) {
  const struct {
    int imodel;
    float pref;
    const char* why;
  } cases[] = {{1, -30.0f, "Murnaghan below -K0/K'"}, {2, -50.0f, "BM3 below its spinodal"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    eos_type e = bm3_set(c.imodel, 1);
    e.pref = c.pref;
    tarn_eos::init_err_eos();
    (void)tarn_eos::get_volume(c.pref, e.tref, e);
    ASSERT_TRUE(tarn_eos::err_eos);
    const std::string message = "*****EoS Error: " + tarn::trim(tarn_eos::err_eos_mess);
    tarn_eos::init_err_eos();

    auto lines = run(korvan_data::get_press, e, {"Y", "0.95 298"});
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(has(lines.back(), "Do you want to input V/V(Pref,Tref) (Y/N) <N>?" + message))
        << lines.back();
    EXPECT_TRUE(lines_with(lines, " INPUT V/V0").empty());

    lines = run(korvan_data::get_press, e, {"N", "95 298", ""});
    EXPECT_TRUE(has(the_line(lines, "PRESSURE AT"), "PRESSURE AT volume=   95.00000 AND T =  298.0K IS "));
  }
}

// A result that is not a finite number is reported, never printed.  The
// prompts take finite numbers only, so the set carries the fault: a thermal
// expansion that is not a number.
TEST_F(PointCalcs, NonFiniteResultsAreReported) {
  const struct {
    const char* name;
    command_fn command;
    int imodel;
    std::vector<std::string> answers;
    std::vector<std::string> report;
    const char* result;  // the part of a result line
  } cases[] = {
      {"VCAL Murnaghan", korvan_data::run_get_volume, 1, {"5 300", ""},
       {"*****Error in calculating volume, the error message is:", "Volume calculated as not a number"},
       " AT PRESSURE = "},
      {"VCAL Tait", korvan_data::run_get_volume, 5, {"5 300", ""},
       {"*****Error in calculating volume, the error message is:", "Volume calculated as not a number"},
       " AT PRESSURE = "},
      {"PCALC", korvan_data::get_press, 2, {"N", "95 300", ""},
       {"*****EoS Error: Pressure calculated as not a number"}, "PRESSURE AT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eos_type e = bm3_set(c.imodel, 1, std::nanf(""));
    const auto lines = run(c.command, e, c.answers);
    for (const auto& r : c.report) EXPECT_EQ(lines_with(lines, r).size(), 1u) << r;
    EXPECT_TRUE(lines_with(lines, c.result).empty());
    // Only the listing of the set shows its faulty parameter.
    for (const auto& l : lines_with(lines, "NaN"))
      if (!has(l, "alph0:")) ADD_FAILURE() << l;
  }
}

}  // namespace
