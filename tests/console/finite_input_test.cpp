// Numbers typed at the console's prompts must be finite single-precision
// values: NaN, infinities and numbers beyond the largest float are invalid
// answers that are asked again, at every kind of number prompt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "console/console_fixture.hpp"
#include "console/data/eos_calcs.hpp"
#include "console/model_sets.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/eos_editors.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_use.hpp"
#include "support/test_support.hpp"

namespace {

using korvan_test::count;
using tarn_eos::eos_type;

const std::vector<std::string> refused = {"nan", "NaN", "inf", "-Inf", "1e999", "1e39"};
const std::vector<std::string> accepted = {"1e38", "-0", "3.5"};

// Birch-Murnaghan third order (V0 100, K0 100, K' 4) with a Berman
// expansion of 3e-5 /K.
eos_type pvt_set() {
  eos_type e = korvan_test::model_set("Finite input", 2, 1);
  e.params(1) = 100.0f;
  e.params(2) = 100.0f;
  e.params(3) = 4.0f;
  e.params(10) = 3.0e-5f;
  tarn_eos::set_eos_use(e);
  tarn_eos::set_eos_implied_values(e);
  return e;
}

class FiniteInput : public korvan_test::ConsoleTest {
 protected:
  // The screen text of a routine run on the typed lines; typed lines left
  // over are ignored, a routine asking for more fails the test.
  std::string run(const std::vector<std::string>& lines, const std::function<void()>& routine) {
    type(lines);
    tov_console::clear_input();
    try {
      routine();
    } catch (const korvan_test::keyboard_ended&) {
      ADD_FAILURE() << "asked for more answers";
    }
    return screen_text();
  }
};

// One number prompt: the lines typed for a point whose number is x, the
// lines that end the command after it, and what the screen shows when the
// valid point was taken.
struct number_prompt {
  const char* name;
  const char* prompt;  // a part of the prompt's text
  std::function<std::vector<std::string>(const std::string&)> point;
  std::vector<std::string> before, after;
  std::function<void()> routine;
  std::function<void(const std::string&)> valid_taken;
};

// Each prompt typed an invalid number, then a valid one: the invalid one is
// asked again (the prompt shows once more than for the valid one alone) and
// the valid one is taken.
TEST_F(FiniteInput, NonFiniteNumbersAreAskedAgainAtEveryPrompt) {
  eos_type set;
  float v1 = 0.0f, v2 = 0.0f;
  float low = 0.0f, high = 0.0f, step = 0.0f;
  const number_prompt prompts[] = {
      {"INPUT EOS parameter", "VALUE OF Kp",
       [](const std::string& x) { return std::vector<std::string>{x}; }, {"2", "3", "100", "100"}, {},
       [&] {
         tarn_eos::init_eos_type(set);
         tov_console::set_eos(set);
       },
       [&](const std::string&) { EXPECT_EQ(set.params(3), 3.5f); }},
      {"PCALC", "AND TEMPERATURE (K) (<cr> TO EXIT) :",
       [](const std::string& x) { return std::vector<std::string>{x + " 300"}; }, {"", "N"}, {""},
       [&] {
         set = pvt_set();
         korvan_data::get_press(set);
       },
       [](const std::string& shown) { EXPECT_EQ(count(shown, "PRESSURE AT volume=    3.50000"), 1) << shown; }},
      {"VCAL", " INPUT PRESSURE AND TEMPERATURE (K) (<cr> TO EXIT) :",
       [](const std::string& x) { return std::vector<std::string>{x + " 300"}; }, {""}, {""},
       [&] {
         set = pvt_set();
         korvan_data::run_get_volume(set);
       },
       [](const std::string& shown) { EXPECT_EQ(count(shown, " AT PRESSURE =    3.50"), 1) << shown; }},
      {"PTGRID", "INPUT PRESSURE LIMITS (MIN, optional), MAX AND STEP:",
       [](const std::string& x) { return std::vector<std::string>{"0 " + x + " 1.75"}; }, {"", "1"},
       {"300 400 100", "N", ""},
       [&] {
         set = pvt_set();
         korvan_data::run_ptgrid(set);
       },
       [](const std::string& shown) { EXPECT_EQ(count(shown, "\n 3.50:"), 1) << shown; }},
      // The prompt routines of every sub-menu (CELL, STRAIN, ISOMEKE,
      // HOSTINC, MPHASE): numbers and ranges.
      {"sub-menu numbers", "Input P and T:",
       [](const std::string& x) { return std::vector<std::string>{"1 " + x}; }, {}, {},
       [&] { tov_console::get_input_values("Input P and T:", v1, &v2); },
       [&](const std::string&) { EXPECT_EQ(v2, 3.5f); }},
      {"sub-menu range", "Input limits:",
       [](const std::string& x) { return std::vector<std::string>{"0 10 " + x}; }, {}, {},
       [&] { tov_console::get_input_range("Input limits:", low, high, &step); },
       [&](const std::string&) { EXPECT_EQ(step, 3.5f); }},
  };
  for (const number_prompt& p : prompts) {
    SCOPED_TRACE(p.name);
    auto typed = [&p](const std::vector<std::string>& numbers) {
      std::vector<std::string> lines = p.before;
      for (const std::string& x : numbers)
        for (const std::string& l : p.point(x)) lines.push_back(l);
      lines.insert(lines.end(), p.after.begin(), p.after.end());
      return lines;
    };
    const int asked = count(run(typed({"3.5"}), p.routine), p.prompt);
    ASSERT_GE(asked, 1);
    for (const std::string& x : refused) {
      SCOPED_TRACE(x);
      const std::string shown = run(typed({x, "3.5"}), p.routine);
      EXPECT_EQ(count(shown, p.prompt), asked + 1);
      p.valid_taken(shown);
      EXPECT_EQ(shown.find("NaN"), std::string::npos);
      EXPECT_EQ(shown.find("Infinity"), std::string::npos);
    }
  }
}

// The valid numbers of the table, read by both readers of typed numbers:
// the fixed field of ten characters (INPUT EOS) and the free form of the
// sub-menus' prompts, each taken at once.
TEST_F(FiniteInput, LargeNegativeZeroAndPlainNumbersAreTaken) {
  for (const std::string& x : accepted) {
    SCOPED_TRACE(x);
    const float expected = std::strtof(x.c_str(), nullptr);
    // An EoS parameter of 1e38 would be written to the EoS file as Inf,
    // which LOAD refuses: that prompt asks again, and takes 3.5.
    const bool file_holds = x != "1e38";
    std::vector<std::string> typed{"2", "3", "100", "100", x};
    if (!file_holds) typed.push_back("3.5");
    eos_type set;
    const std::string shown = run(typed, [&] {
      tarn_eos::init_eos_type(set);
      tov_console::set_eos(set);
    });
    EXPECT_EQ(count(shown, "VALUE OF Kp"), file_holds ? 1 : 2);
    EXPECT_EQ(count(shown, "*****That value cannot be held in the EoS file, try again"), file_holds ? 0 : 1);
    EXPECT_EQ(set.params(3), file_holds ? expected : 3.5f);
    float v1 = 0.0f, v2 = 0.0f;
    run({"1 " + x}, [&] { tov_console::get_input_values("Input P and T:", v1, &v2); });
    EXPECT_EQ(v2, expected);
    EXPECT_EQ(std::signbit(v2), std::signbit(expected));
  }
}

}  // namespace
