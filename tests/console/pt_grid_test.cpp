// PTGRID (one property on a grid of P and T) and PVFILE (the properties at
// the P-T points of a file).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console/data/eos_calcs.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/main_menu.hpp"
#include "console_fixture.hpp"
#include "eos/eos_calctable.hpp"
#include "eos/eos_checks.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_volume.hpp"
#include "model_sets.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_test::count;
using korvan_test::has;
using korvan_test::model_set;
using korvan_test::split_lines;
using tarn_eos::eos_type;

// The refusals of limits, each naming the condition that failed.
constexpr const char* not_numbers =
    "*****The limits must be numbers, separated by blanks or commas: try again";
constexpr const char* no_step = "*****The step must be above zero, try again";
constexpr const char* wide_step = "*****The step is larger than the range, try again";
constexpr const char* too_many_p =
    "*****Too many P steps to fit into the memory available, try a larger Pstep";
constexpr const char* too_many_t =
    "*****Too many T steps to fit into available space, try a larger Tstep";
// The limit tests loop over this list, so an accepted answer is checked against the five refusals,
// and a refused one must give its own message and none of the other four.
constexpr const char* refusals[] = {not_numbers, no_step, wide_step, too_many_p, too_many_t};
constexpr const char* grid_warning =
    "*****WARNING: The EoS is not valid at some PT conditions in the table. Values are set zero";
constexpr const char* file_warning =
    "*****WARNING: The EoS is not valid at some PT conditions in the input file. See output file "
    "for details";

// Each line gets a "\n" at its end, the last one too, so a pattern that ends in "\n" can pin the
// end of a line and count() can search the whole screen at once.
std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// A Birch-Murnaghan third-order set with the Berman thermal model.
eos_type grid_set() { return model_set("Grid garnet", 2, 1); }

// One grid as the screen shows it: the header lines and the values by
// pressure row and temperature column.
struct shown_grid {
  // Kept as raw, uncut text with the leading blanks, so that the tests can check the column
  // positions and not just the numbers.
  std::string title, scale, temperatures;
  std::vector<float> pressures;
  // values[i] belongs to pressures[i]. A row may hold fewer columns than the grid has
  // temperatures, as a wide line is cut.
  std::vector<std::vector<float>> values;
};

// The first grid on the screen: its title line, the two header lines, then
// a row of values per line with the pressure and ":" in columns 1 to 6.
shown_grid parse_grid(const std::vector<std::string>& lines) {
  shown_grid g;
  std::size_t k = 0;
  while (k < lines.size() && !has(lines[k], "Grid of ")) ++k;
  // The title at k needs four lines after it: two header lines, one line that is skipped, and the
  // first row at k + 4. If no title is found, k equals the line count, and the empty grid returned
  // here makes the size checks of the tests fail instead of reading past the end.
  if (k + 4 >= lines.size()) return g;
  g.title = lines[k];
  g.scale = lines[k + 1];
  g.temperatures = lines[k + 2];
  // A row is recognised by its first colon at index 5, right after the five characters of the
  // pressure. The first line without it ends the grid, so prompts and warnings below are not taken
  // for rows.
  for (k += 4; k < lines.size() && lines[k].find(':') == 5; ++k) {
    const std::string& line = lines[k];
    g.pressures.push_back(std::stof(line.substr(0, 5)));
    std::vector<float> row;
    // A column is nine characters wide, a separator and eight for the number. The first number
    // starts at 7, after the six of pressure and colon and one separator. A line of 24 characters
    // gives numbers at 7 and 16 (16 + 8 = 24) and then stops; a column cut short at the end of the
    // line is left out.
    for (std::size_t at = 7; at + 8 <= line.size(); at += 9)
      row.push_back(std::stof(line.substr(at, 8)));
    g.values.push_back(row);
  }
  return g;
}

// Runs the commands with scripted answers: type() queues what the user would enter, the command
// reads it, and screen_lines() returns what was printed. Files named through scratch() are removed
// after each test.
class PtGridTest : public korvan_test::ConsoleTest {
 protected:
  // Overriding replaces the base teardown, so it has to be called here by hand. A path that was
  // never created, or that is listed twice, does no harm: remove_all just removes nothing.
  void TearDown() override {
    for (const auto& p : made_) fs::remove_all(p);
    korvan_test::ConsoleTest::TearDown();
  }

  fs::path scratch(const std::string& name) {
    // Tests run side by side: each process has names of its own.
    const fs::path p =
        fs::path(::testing::TempDir()) / ("ptgrid_" + std::to_string(::getpid()) + "_" + name);
    // Only the name is made here, no file. Removing what is there clears leftovers of an earlier
    // process with the same number, and of the previous case when a test asks for the same name in
    // a loop.
    fs::remove_all(p);
    made_.push_back(p);
    return p;
  }

  // PTGRID on the set with the answers after the change question (kept
  // with an empty line); returns the screen lines.
  std::vector<std::string> ptgrid(eos_type& eos, std::vector<std::string> answers) {
    // The tests list only the answers from the property menu on; the empty one for the change
    // question goes in front here. The vector is a copy, so the caller's list keeps its contents.
    answers.insert(answers.begin(), "");
    type(answers);
    // A command that asks for more than was typed ends in this exception. Catching it turns a
    // wrong number of prompts into a test failure, and the screen up to that point is still
    // returned for the other checks.
    try {
      korvan_data::run_ptgrid(eos);
    } catch (const korvan_test::keyboard_ended&) {
      ADD_FAILURE() << "PTGRID asked for more answers";
    }
    return screen_lines();
  }

  // One unsaved grid of the property over the limits, then the end.
  std::vector<std::string> one_grid(eos_type& eos, const std::string& property,
                                    const std::string& plimits, const std::string& tlimits) {
    // "N" declines to save the grid, and the empty answer at the menu, which comes up again after
    // each grid, leaves the command.
    return ptgrid(eos, {property, plimits, tlimits, "N", ""});
  }

  // Whether a screen line ends with the text (a line written after a
  // prompt follows the prompt's text, as the answer is not echoed).
  static bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    // Only the end of a line is compared, so text in front of the match goes unnoticed. Where
    // leading blanks matter, as in the padded counts of PVFILE, they have to be part of the text
    // searched for.
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.ends_with(line); });
  }

  // Paths given out by scratch(), in order and with repeats; TearDown() removes them.
  std::vector<fs::path> made_;
};

// ---------------------------------------------------------------------------
// PTGRID: the limits

TEST_F(PtGridTest, BadLimitsAreRefusedAndAskedAgain) {
  const struct {
    const char* what;
    bool pressure;  // the pressure limits are refused, else the temperature limits
    std::string limits, message;
  } cases[] = {
      {"pressures not numbers", true, "0 ten 1", not_numbers},
      {"pressure NaN", true, "0,nan,1", not_numbers},
      {"pressure step 0", true, "10,0", no_step},
      {"negative pressure step", true, "10,-1", no_step},
      {"three pressures, step 0", true, "20 5 0", no_step},
      {"three pressures from 0, step 0", true, "0 10 0", no_step},
      {"three pressures, negative step", true, "0 10 -1", no_step},
      {"three temperatures, step 0", false, "300 400 0", no_step},
      {"pressure step above the range", true, "0,10,20", wide_step},
      {"pressures beyond the memory", true, "0 3e38 1", too_many_p},
      {"temperatures not numbers", false, "300 400 x", not_numbers},
      {"temperature step 0", false, "1300,0", no_step},
      {"negative temperature step", false, "1300,-10", no_step},
      {"temperature step above the range", false, "300,400,200", wide_step},
      {"100 temperature steps", false, "300,1300,10", too_many_t},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eos_type eos = grid_set();
    std::vector<std::string> answers = {"1", c.limits};
    // The refused limits must be followed by good ones for the same prompt. A bad pressure gives
    // 1, bad, 0,10,5, 300,400,100. For a bad temperature the good pressures are inserted before
    // it: 1, 0,10,5, bad, 300,400,100. Either way a refusal must repeat only its own question, or
    // the later answers would land on the wrong prompts.
    if (c.pressure) answers.insert(answers.end(), {"0,10,5", "300,400,100"});
    else answers.insert(answers.begin() + 1, "0,10,5"), answers.push_back("300,400,100");
    answers.insert(answers.end(), {"N", ""});
    const auto lines = ptgrid(eos, answers);
    // The named refusal must appear exactly once and the others not at all, so a limit refused for
    // the wrong reason fails as well. c.message is a std::string, so == compares the text and not
    // the pointers.
    for (const char* refusal : refusals)
      EXPECT_EQ(count(joined(lines), refusal), refusal == c.message ? 1 : 0) << refusal;
    // The limits typed again give the grid of 0, 5, 10 by 300, 400.
    const shown_grid g = parse_grid(lines);
    EXPECT_EQ(g.pressures, (std::vector<float>{0.0f, 5.0f, 10.0f}));
    EXPECT_EQ(g.temperatures, "      " "      300      400");
  }
}

// Counterpart of the refusals above: (1290 - 300) / 10 = 99 temperature steps are still taken,
// while 300,1300,10 with its 100 steps is refused. Limits typed from high to low are put in order,
// not refused.
TEST_F(PtGridTest, LimitsAtTheirBoundsAreAccepted) {
  const struct {
    const char* what;
    std::string plimits, tlimits;
    // Number of pressure rows, one more than the steps: 0 to 1000 by 1 gives 1001.
    std::size_t np;
    std::string first_temperatures;
  } cases[] = {
      {"99 temperature steps", "0,10,5", "300,1290,10", 3, "      " "      300      310      320"},
      {"1000 pressure steps", "0,1000,1", "300,400,100", 1001, "      " "      300      400"},
      {"limits typed high to low", "10,0,5", "400,300,100", 3, "      " "      300      400"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eos_type eos = grid_set();
    const auto lines = one_grid(eos, "1", c.plimits, c.tlimits);
    for (const char* refusal : refusals) EXPECT_FALSE(has_line(lines, refusal)) << refusal;
    const shown_grid g = parse_grid(lines);
    EXPECT_EQ(g.pressures.size(), c.np);
    // Only the start of the header is compared, as the line with 100 temperatures is far longer
    // than the three columns listed.
    EXPECT_EQ(g.temperatures.substr(0, c.first_temperatures.size()), c.first_temperatures);
  }
}

// The numbers of an answer separated by blanks or commas, or in right-
// aligned fields of ten, give the same grid.
TEST_F(PtGridTest, LimitsAreReadAsTyped) {
  // Two numbers are the maximum and the step, starting at zero: "10 5" gives 0, 5, 10 like the
  // three-number forms.
  for (const std::string plimits : {"0 10 5", "0,10,5", "         0        10         5", "10 5"}) {
    SCOPED_TRACE(plimits);
    eos_type eos = grid_set();
    const shown_grid g = parse_grid(one_grid(eos, "1", plimits, "300 400 100"));
    EXPECT_EQ(g.pressures, (std::vector<float>{0.0f, 5.0f, 10.0f}));
    EXPECT_EQ(g.temperatures, "      " "      300      400");
  }
}

// As many pressures as asked; a step that divides the range up to the
// rounding of the typed numbers reaches the maximum, and no row lies past
// it: the rows that exact decimal arithmetic gives.
TEST_F(PtGridTest, PressureRowsReachTheMaximumAndNeverPassIt) {
  // The awkward cases come from float rounding. 9.9f / 0.1f is about 98.999995, so cutting it to a
  // whole number would give 98 steps and lose the row at 9.9. In "0 1 0.3" the step does not
  // divide the range: three steps fit, the last row is 0.9, and 1.2 must not appear.
  const struct {
    std::string plimits;
    std::size_t rows;
    float last;
  } cases[] = {
      {"0 9.9 0.1", 100, 9.9f}, {"0 0.9 0.3", 4, 0.9f}, {"0 1 0.1", 11, 1.0f},
      {"0 3 0.3", 11, 3.0f},    {"0 0.7 0.1", 8, 0.7f}, {"0 1 0.3", 4, 0.9f},
      {"0 1999 1", 2000, 1999.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plimits);
    eos_type eos = grid_set();
    const auto lines = one_grid(eos, "1", c.plimits, "300 400 100");
    const shown_grid g = parse_grid(lines);
    // Has to stop the test on a mismatch, because back() on an empty vector in the next check is
    // undefined.
    ASSERT_EQ(g.pressures.size(), c.rows);
    EXPECT_FLOAT_EQ(g.pressures.back(), c.last);
    for (const char* refusal : refusals) EXPECT_EQ(count(joined(lines), refusal), 0) << refusal;
  }
  // The same counts asked of the function directly, so that a failure here points to the counting
  // and not to the screen output or its parsing.
  EXPECT_EQ(korvan_data::range_count(0.0f, 9.9f, 0.1f), 100);
  EXPECT_EQ(korvan_data::range_count(0.0f, 0.9f, 0.3f), 4);
  // 99 times 0.1f rounds to about 9.9000006 in float, just above 9.9f at about 9.8999996. The
  // comparison is exact, so the last point has to be held at the maximum and not merely come close
  // to it.
  EXPECT_LE(korvan_data::range_points(0.0f, 9.9f, 0.1f)(100), 9.9f);
}

// With 99 steps the grid has 100 temperatures: the screen line is cut at
// 255 characters, the file line at 512 (56 full columns of 9 characters),
// and a warning says so for each.
TEST_F(PtGridTest, WideGridIsCutOnScreenAndInTheFile) {
  const fs::path file = scratch("wide.cal");
  eos_type eos = grid_set();
  const auto lines = ptgrid(eos, {"1", "0,10,5", "300,1290,10", "Y", file.string(), ""});
  // The screen line has 255 characters, six of them for the pressure: (255 - 6) / 9 = 27 whole
  // columns. For the file line (512 - 6) / 9 gives 56.
  EXPECT_EQ(count(joined(lines), "*****WARNING: The screen shows 27 of the 100 temperature columns\n"), 1);
  EXPECT_EQ(count(joined(lines), "*****WARNING: The file shows 56 of the 100 temperature columns\n"), 1);
  const shown_grid g = parse_grid(lines);
  // 6 + 27 x 9 = 249. The six characters left up to 255 are the blanks in front of 570 in the next
  // column, and they are trimmed away.
  EXPECT_EQ(g.temperatures.size(), 249u);  // 27 columns; the 28th starts with blanks
  // Column 27 starts at 6 + 26 x 9 = 240 and holds 300 + 26 x 10 = 560, which shows that the last
  // column on the screen is a whole one.
  EXPECT_EQ(g.temperatures.substr(240), "      560");
  const auto in_file = split_lines(korvan_test::read_all(file));
  const auto header = std::find_if(in_file.begin(), in_file.end(),
                                   [](const std::string& l) { return has(l, "Grid of Volume"); });
  // The checks below index from this iterator, header[2] being the temperatures and header[4] the
  // first row, so the test must stop if the title was not found.
  ASSERT_NE(header, in_file.end());
  EXPECT_EQ(header[2].size(), 510u);  // 6 + 56 x 9
  // Column 56 starts at 6 + 55 x 9 = 501 and holds 300 + 55 x 10 = 850.
  EXPECT_EQ(header[2].substr(501), "      850");
  EXPECT_EQ(header[3].size(), 510u);
  // A value row is given a range and not the exact 510, since characters 511 and 512 belong to
  // column 57 and may or may not be blank.
  EXPECT_LE(header[4].size(), 512u);
  EXPECT_GT(header[4].size(), 500u);
}

// ---------------------------------------------------------------------------
// PTGRID: the grid

TEST_F(PtGridTest, HeaderShowsTheTemperaturesInTheUserScale) {
  const struct {
    char scale;
    std::string tlimits, temperatures;
  } cases[] = {
      {'C', "25,125,50", "      " "       25       75      125"},
      {'K', "298.15,398.15,50", "      " "      298      348      398"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    // Set before the command runs, because the typed limits are taken in this scale as well as the
    // header: 25,125,50 in C is shown as 25, 75, 125 and not converted to kelvin.
    tov_console::tscale = c.scale;
    eos_type eos = grid_set();
    const auto lines = one_grid(eos, "1", "0,10,10", c.tlimits);
    const shown_grid g = parse_grid(lines);
    EXPECT_EQ(g.scale, std::string(35, ' ') + "Temperatures in " + c.scale);
    EXPECT_EQ(g.temperatures, c.temperatures);
  }
}

// Compares each printed number with a direct call of the library at the same P and T. The limits
// start at P = 0 and T = 298, the reference temperature, so the first value can also be checked
// against a number that does not come from the library.
TEST_F(PtGridTest, ValuesAreThoseOfTheLibraryAtEachPoint) {
  const struct {
    const char* what;
    std::string property, title;
    float density0, alphafactor;
    // These are the parameters of the set itself: V0 = 40, K0 = 160, and a thermal expansion of
    // 3e-5, shown as 3 with a factor of 1e5 and as 30 with 1e6.
    float at_reference;  // the value at P = 0, T = tref, known in closed form
  } cases[] = {
      {"volume", "1", "Grid of Volume values", 3.5f, 1.0e5f, 40.0f},
      {"density", "2", "Grid of Density values", 3.5f, 1.0e5f, 3.5f},
      {"density without a reference density", "2", "Grid of Density values", 0.0f, 1.0e5f, 0.0f},
      {"bulk modulus", "3", "Grid of K values", 3.5f, 1.0e5f, 160.0f},
      {"alpha", "4", "Grid of alpha values multiplied by 1x10^5", 3.5f, 1.0e5f, 3.0f},
      {"alpha by 1e6", "4", "Grid of alpha values multiplied by10x10^5", 3.5f, 1.0e6f, 30.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eos_type eos = grid_set();
    eos.density0 = c.density0;
    eos.alphafactor = c.alphafactor;
    const auto lines = one_grid(eos, c.property, "0,10,5", "298,498,100");
    const shown_grid g = parse_grid(lines);
    EXPECT_EQ(g.title, std::string(30, ' ') + c.title);
    ASSERT_EQ(g.values.size(), 3u);
    // The tolerance is relative above 1 and absolute below it: 0.004 for the volume 40, but still
    // 0.0001 for the density expected to be 0, where a purely relative one would allow nothing.
    EXPECT_NEAR(g.values[0][0], c.at_reference, 1e-4f * std::max(1.0f, c.at_reference));
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) {
        SCOPED_TRACE(i * 10 + j);
        const float p = 5.0f * static_cast<float>(i);
        const float t = 298.0f + 100.0f * static_cast<float>(j);
        const float v = tarn_eos::get_volume(p, t, eos);
        // Density scales with the inverse of the volume, density0 x V0 / V with V0 = 40. The
        // expected values follow the property number that was typed.
        const float expected = c.property == "1"   ? v
                               : c.property == "2" ? c.density0 * 40.0f / v
                               : c.property == "3" ? tarn_eos::k_cal(v, t, eos, p)
                                                   : c.alphafactor * tarn_eos::alpha_cal(p, t, eos);
        ASSERT_EQ(g.values[i].size(), 3u);
        EXPECT_NEAR(g.values[i][j], expected, 2e-4f * std::max(1.0f, std::fabs(expected)));
        // Without a reference density the result must be exactly zero, not just within the
        // tolerance. Such zeros are no failure, which is why the grid warning must stay away in
        // this case too.
        if (c.density0 == 0.0f) {
          EXPECT_EQ(g.values[i][j], 0.0f);
        }
      }
    }
    EXPECT_FALSE(has_line(lines, grid_warning));
  }
}

// At T = tref the volume column follows the third-order Birch-Murnaghan
// equation: P = 1.5 K0 (x^7 - x^5)(1 + 0.75 (K' - 4)(x^2 - 1)), x = (V0/V)^(1/3).
TEST_F(PtGridTest, VolumeAtReferenceTemperatureFollowsBirchMurnaghan) {
  eos_type eos = grid_set();
  const auto lines = one_grid(eos, "1", "0,20,5", "298,398,100");
  const shown_grid g = parse_grid(lines);
  ASSERT_EQ(g.values.size(), 5u);
  for (std::size_t i = 0; i < g.values.size(); ++i) {
    // Goes the opposite way to the command: from the printed volume back to the pressure of its
    // row, using only the equation and the set's constants 40, 160 and 4.5. An error in the
    // library's volume therefore cannot hide in the expected value.
    const double x = std::cbrt(40.0 / g.values[i][0]);
    // V = 40 gives x = 1 and P = 0, the first row. V = 38 gives x = 1.01724 and P of about 9.21.
    const double p = 1.5 * 160.0 * (std::pow(x, 7) - std::pow(x, 5)) *
                     (1.0 + 0.75 * (4.5 - 4.0) * (x * x - 1.0));
    // The printed volume is rounded, and near V = 40 an error of 0.01 in it moves P by about 0.04,
    // as K / V = 160 / 40 = 4.
    EXPECT_NEAR(p, g.pressures[i], 0.05);
  }
}

// Points the library cannot calculate are zero, never a plausible number,
// and the first failure's message (pressure outer, temperature inner) is
// shown.
TEST_F(PtGridTest, FailedPointsAreZeroWithTheFirstMessage) {
  const struct {
    const char* what;
    std::string plimits, tlimits;
    float first_p, first_t;  // the first point that fails
    // Index of the row or column that must be zero. The grid is 3 wide, so 99 matches nothing and
    // switches that half of the test off.
    std::size_t bad_row, bad_column;  // 99: none
  } cases[] = {
      {"negative temperature", "0,10,5", "-100,100,100", 0.0f, -100.0f, 99, 0},
      {"pressure beyond the valid range", "-20,0,10", "300,400,100", -20.0f, 300.0f, 0, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eos_type eos = grid_set();
    // The error flag and message are global in the library. Clearing them first makes sure that
    // what is read below comes from this check.
    tarn_eos::init_err_eos();
    tarn_eos::physical_check(eos, c.first_p, c.first_t);
    ASSERT_TRUE(tarn_eos::err_eos);
    // Copied before the command runs, since the grid uses the same global message.
    const std::string message = tarn::trim(tarn_eos::err_eos_mess);
    const auto lines = one_grid(eos, "1", c.plimits, c.tlimits);
    const shown_grid g = parse_grid(lines);
    ASSERT_EQ(g.values.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      ASSERT_FALSE(g.values[i].empty());
      for (std::size_t j = 0; j < g.values[i].size(); ++j) {
        SCOPED_TRACE(i * 10 + j);
        // Good points must exceed 30 because the volumes here lie near 40. A failure must neither
        // spread to its neighbours nor leave the previous value in its own place.
        if (i == c.bad_row || j == c.bad_column) EXPECT_EQ(g.values[i][j], 0.0f);
        else EXPECT_GT(g.values[i][j], 30.0f);
      }
    }
    // Several points fail, three in the first case and two in the second, yet the warning comes
    // once per grid. std::count compares whole lines, so it also has to stand on a line of its
    // own.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), grid_warning), 1);
    EXPECT_TRUE(has_line(lines, "*****Error message is: " + message));
  }
}

TEST_F(PtGridTest, NonFiniteValueIsZeroWithItsOwnMessage) {
  eos_type eos = grid_set();
  // The largest float is about 3.4e38, so 3.0e38 times the reference volume 40 overflows. The
  // library itself reports no error for these points; the grid has to notice the infinite result
  // and name the first point, P = 0 and T = 300.
  eos.density0 = 3.0e38f;
  const auto lines = one_grid(eos, "2", "0,10,5", "300,400,100");
  const shown_grid g = parse_grid(lines);
  for (const auto& row : g.values)
    for (float v : row) EXPECT_EQ(v, 0.0f);
  EXPECT_TRUE(has_line(lines, grid_warning));
  EXPECT_TRUE(has_line(lines,
                       "*****Error message is: The calculated value is not a finite number at "
                       "P,T = 0.0000000, 300.00000"));
}

TEST_F(PtGridTest, SetsWithoutBothModelsAreRefused) {
  const struct {
    int imodel, itherm;
    std::string message;
  } cases[] = {
      {2, 0, "*****Only a pressure model loaded, use PROPS or PVCAL"},
      {0, 1, "*****Only a thermal model loaded, use PROPS or TVCAL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    eos_type eos = model_set("Part", c.imodel, c.itherm);
    // Only the change question is answered. If the command went on to the menu it would run out of
    // answers and fail the test.
    const auto lines = ptgrid(eos, {});
    EXPECT_TRUE(lines.back().ends_with(c.message));
    EXPECT_FALSE(has(joined(lines), "Choose a property"));
  }
}

TEST_F(PtGridTest, MenuRefusesChoicesAboveFour) {
  eos_type eos = grid_set();
  // 5 is refused and the menu comes back. 4.4 is cut to 4 and gives the alpha grid, and 0.4 is cut
  // to 0, which ends the command like an empty answer. The menu is thus shown three times.
  const auto lines = ptgrid(eos, {"5", "4.4", "0,10,5", "300,400,100", "N", "0.4"});
  EXPECT_EQ(count(joined(lines), "*****Invalid input, try again"), 1);
  EXPECT_EQ(parse_grid(lines).title, std::string(30, ' ') + "Grid of alpha values multiplied by 1x10^5");
  EXPECT_EQ(count(joined(lines), "     Choose a property to calculate from the list:"), 3);
}

// ---------------------------------------------------------------------------
// PTGRID: saving

TEST_F(PtGridTest, TwoGridsOfOneCommandShareOneFileAndBanner) {
  const fs::path file = scratch("two.cal");
  eos_type eos = grid_set();
  // At the second save a file is already open. "Y" saves the grid, and the "N" after it declines a
  // new file, so the grid goes to the open one and no name is asked for.
  const auto lines = ptgrid(eos, {"1", "0,10,5", "300,400,100", "Y", file.string(),
                                  "3", "0,10,5", "300,400,100", "Y", "N", ""});
  EXPECT_EQ(count(joined(lines), "   Data table written to file"), 2);
  EXPECT_TRUE(has(joined(lines), "is already open"));

  const std::string text = korvan_test::read_all(file);
  EXPECT_EQ(count(text, "Current date and time: "), 1);
  EXPECT_EQ(count(text, "EOS Information"), 1);
  const std::size_t volume = text.find("Grid of Volume values");
  const std::size_t k = text.find("Grid of K values");
  ASSERT_NE(volume, std::string::npos);
  ASSERT_NE(k, std::string::npos);
  EXPECT_LT(volume, k);
  // Each grid: its lines as on the screen, trimmed, then four empty lines.
  const auto file_lines = split_lines(text);
  for (const char* title : {"Grid of Volume values", "Grid of K values"}) {
    SCOPED_TRACE(title);
    const auto at = std::find_if(file_lines.begin(), file_lines.end(),
                                 [&](const std::string& l) { return has(l, title); });
    ASSERT_LT(at + 11, file_lines.end());
    // With three pressures the rows are at[4] to at[6]. at[7] closes the grid with underscores as
    // long as at[3], and at[8] to at[11] are the empty lines.
    EXPECT_EQ(at[4].substr(0, 6), " 0.00:");
    EXPECT_EQ(at[7], std::string(at[3].size(), '_'));
    for (int e = 8; e <= 11; ++e) EXPECT_EQ(at[e], "");
  }
  // The output unit stays open between the grids of one command and must be closed when the
  // command ends.
  EXPECT_EQ(tov_console::unit_stream(11), nullptr);
}

TEST_F(PtGridTest, SecondSaveToANewFileLeavesTheFirstComplete) {
  const fs::path first = scratch("first.cal");
  const fs::path second = scratch("second.cal");
  eos_type eos = grid_set();
  // Here the second save answers "Y" to the question about a new file, so another name follows.
  // The first file must be closed with its grid complete, and the second must not repeat that
  // grid.
  ptgrid(eos, {"1", "0,10,5", "300,400,100", "Y", first.string(),
               "1", "0,10,5", "300,400,100", "Y", "Y", second.string(), ""});
  EXPECT_EQ(count(korvan_test::read_all(first), "Grid of Volume values"), 1);
  EXPECT_EQ(count(korvan_test::read_all(second), "Grid of Volume values"), 1);
}

// ---------------------------------------------------------------------------
// PVFILE

class PtGridPvfileTest : public PtGridTest {
 protected:
  // PVFILE on the set with the point file's text; the answers to "P then
  // T?" and to the scale.  Returns the screen lines; out is the output file.
  std::vector<std::string> pvfile(eos_type& eos, const std::string& points,
                                  const std::string& p_first, const std::string& scale,
                                  fs::path& out) {
    const fs::path in = scratch("points.dat");
    // Written after scratch(), which removes whatever has that name.
    korvan_test::write_all(in, points);
    out = scratch("points.cal");
    // Two empty answers come before the name of the point file; then follow the column order, the
    // temperature scale and the output file.
    type({"", "", in.string(), p_first, scale, out.string()});
    try {
      korvan_data::pvcal_list(eos);
    } catch (const korvan_test::keyboard_ended&) {
      ADD_FAILURE() << "PVFILE asked for more answers";
    }
    return screen_lines();
  }

  // The rows of the output file: what follows the calc-table header.
  static std::string rows_of(const fs::path& out, const eos_type& eos, const std::string& scale) {
    // The header is built by the library for the same set and scale, so the rows can be cut off
    // exactly behind it without fixing its wording here. The text "(no header)" equals no expected
    // rows, so an absent header fails the comparison visibly.
    std::ostringstream header;
    tarn_eos::write_calc_table_header(eos, header, scale);
    const std::string text = korvan_test::read_all(out);
    const std::size_t at = text.find(header.str());
    if (at == std::string::npos) return "(no header)";
    return text.substr(at + header.str().size());
  }

  // One expected row as the library formats it. T is given in kelvin even when the scale is C: the
  // point typed as 25 is passed as 298.15.
  static std::string row(float p, float t, const std::string& scale, const eos_type& eos) {
    std::string r;
    tarn_eos::calc_table_text(p, t, scale, eos, r);
    return tarn::trim(r) + "\n";
  }
};

TEST_F(PtGridPvfileTest, RowsFollowThePointsOfTheFile) {
  std::string twenty;
  // The points run from 1 310 to 20 500, each with its own P and T, so a row left out, repeated or
  // out of order changes the output.
  for (int i = 1; i <= 20; ++i) twenty += std::to_string(i) + " " + std::to_string(300 + 10 * i) + "\n";
  const struct {
    const char* what;
    std::string points, p_first, scale;
    std::vector<std::pair<float, float>> expected;  // P, T in kelvin
    int found;
  } cases[] = {
      {"P then T, stopping at a text line", "1 300\n2.5, 400 # comment\nend\n3 500\n", "Y", "K",
       {{1.0f, 300.0f}, {2.5f, 400.0f}}, 2},
      {"T then P", "300 1\n400 2\n", "N", "K", {{1.0f, 300.0f}, {2.0f, 400.0f}}, 2},
      {"Celsius", "1 25\n", "Y", "C", {{1.0f, 25.0f + 273.15f}}, 1},
      {"twenty points", twenty, "Y", "K", {}, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eos_type eos = grid_set();
    fs::path out;
    const auto lines = pvfile(eos, c.points, c.p_first, c.scale, out);
    std::string expected;
    // The twenty points are generated and not listed: their expected list is empty, and a count of
    // 20 selects this loop. The other cases use the list alone.
    if (c.found == 20)
      for (int i = 1; i <= 20; ++i)
        expected += row(static_cast<float>(i), static_cast<float>(300 + 10 * i), c.scale, eos);
    for (const auto& [p, t] : c.expected) expected += row(p, t, c.scale, eos);
    EXPECT_EQ(rows_of(out, eos, c.scale), expected);
    // The two counts are right-aligned in different widths, eight characters for the points found
    // and five for those calculated.
    const std::string n = tarn::edit_i(c.found, 8);
    EXPECT_TRUE(has_line(lines, n + " data points found in the file"));
    EXPECT_TRUE(has_line(lines, "         Eos data calculated for " + tarn::edit_i(c.found, 5) +
                                    " data points and written to file"));
    EXPECT_FALSE(has_line(lines, file_warning));
    EXPECT_EQ(tov_console::unit_stream(11), nullptr);
    // Both files, the points read and the table written, must be closed at the end; a unit left
    // open would carry over into the next command.
    EXPECT_EQ(tov_console::unit_stream(12), nullptr);
  }
}

// A file of 100,000 points: both counts printed in full.
TEST_F(PtGridPvfileTest, CountsOfLargeFilesArePrinted) {
  std::string points;
  // The number 100000 has six digits, one more than the five-character field used for the
  // calculated count in the test above, so that count must widen rather than lose digits.
  for (int i = 0; i < 100000; ++i) points += "1 300\n";
  eos_type eos = grid_set();
  fs::path out;
  const auto lines = pvfile(eos, points, "Y", "K", out);
  EXPECT_TRUE(has_line(lines, "  100000 data points found in the file"));
  EXPECT_TRUE(has_line(lines, "         Eos data calculated for 100000 data points and written to file"));
}

TEST_F(PtGridPvfileTest, HeaderLineFirstGivesNoPoints) {
  eos_type eos = grid_set();
  fs::path out;
  // Reading stops at the first line that does not start with numbers, so a header line on top
  // hides the good point below it. The output file is still made, with banner and table header but
  // no rows.
  const auto lines = pvfile(eos, "P T\n1 300\n", "Y", "K", out);
  EXPECT_TRUE(has_line(lines, "    No PT data points found in the file"));
  EXPECT_EQ(rows_of(out, eos, "K"), "");
  EXPECT_EQ(count(korvan_test::read_all(out), "Current date and time: "), 1);
}

// A point the set cannot give is an error line: P and T (kelvin) in
// six-character fields, " :   " and the library's message.
TEST_F(PtGridPvfileTest, PointOutsideTheModelGivesTheErrorLine) {
  const struct {
    const char* what;
    std::string points;
    float p, t;
    std::string fields;
    bool any_calculated;
  } cases[] = {
      {"negative temperature", "5 -10\n1 300\n", 5.0f, -10.0f, " 5.000  -10.00", true},
      {"the only point", "5 -10\n", 5.0f, -10.0f, " 5.000  -10.00", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eos_type eos = grid_set();
    tarn_eos::init_err_eos();
    // Takes the message from the library for the same point, so the test fixes the layout of the
    // error line and not the wording of the message.
    tarn_eos::physical_check(eos, c.p, c.t);
    ASSERT_TRUE(tarn_eos::err_eos);
    const std::string message = tarn::trim(tarn_eos::err_eos_mess);
    fs::path out;
    const auto lines = pvfile(eos, c.points, "Y", "K", out);
    std::string expected = c.fields + " :   " + message + "\n";
    // A failed point does not end the run: the next point of the file still gets its normal row
    // after the error line.
    if (c.any_calculated) expected += row(1.0f, 300.0f, "K", eos);
    EXPECT_EQ(rows_of(out, eos, "K"), expected);
    EXPECT_TRUE(has_line(lines, file_warning));
    // The warning about invalid points appears in both cases, but this line only when not a single
    // point could be calculated.
    EXPECT_EQ(has_line(lines, "     No PT points calculated"), !c.any_calculated);
  }
}

TEST_F(PtGridPvfileTest, SetWithoutPressureModelIsRefused) {
  eos_type eos = model_set("Thermal only", 0, 1);
  // One answer is enough, as the refusal must come before any file name is asked for.
  type({""});
  korvan_data::pvcal_list(eos);
  EXPECT_TRUE(
      screen_lines().back().ends_with("No Pressure Eos Model Loaded, No calculations possible"));
}

}  // namespace
