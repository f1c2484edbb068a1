// PVCAL, TVCAL and the cell-set tables: the calc file and its head, the
// limits and their refusal, the tables per temperature or pressure, the
// rows that fail, and the heading of a cell-set table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <limits>
#include <string>
#include <vector>

#include "console/data/eos_calcs.hpp"
#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/main_menu.hpp"
#include "console/shell/tov_utilities.hpp"
#include "console_fixture.hpp"
#include "eos/eos_cell.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_sets.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_volume.hpp"
#include "eos/eos_report.hpp"
#include "eos/eos_use.hpp"
#include "model_sets.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_test::has;
using korvan_test::keyboard_ended;
using korvan_test::model_set;
using korvan_test::split_lines;
using tarn_eos::eos_type;

// Unit number the commands write their calc file on. The tests look it up with `unit_stream` after
// a command returns; a null stream there means that the command closed the file.
constexpr int calc_unit = 11;

// The refusals of limits, each naming the condition that failed.
const std::string no_step = "*****WARNING: The step must be above zero: no table was calculated";
// Also expected for a zero range: limits 5,5,1 leave a range of 0, and a step of 1 is larger than
// that.
const std::string wide_step = "*****WARNING: The step is larger than the range: no table was calculated";
// The limit is on steps, not rows: 0,1000,1 is accepted and gives 1001 rows, while 0,1001,1 is
// refused.
const std::string many_steps =
    "*****WARNING: The range has more than 1000 steps: no table was calculated";
// Expected when the answer holds no usable number: a word, a lone comma, or a NaN among the three
// values. The command then asks again instead of giving up.
const std::string not_numbers =
    "*****The limits must be numbers, separated by blanks or commas: try again";
// Goes with the three-number form, where a step of zero or below leads to a new question. With one
// number, or with two and a negative step, the command ends with `no_step` and no table.
const std::string step_again = "*****The step must be above zero, try again";
const std::string errors_warning =
    "*****WARNING: Some calculations generated errors: see file for details";

// Birch-Murnaghan third order in double precision: P(V), K(V) = -V dP/dV
// and V(P) by bisection.
struct bm3 {
  // Initialised by position as {V0, K0, K'}, so the order of these members must not change.
  double v0, k0, kp;
  double pressure(double v) const {
    // Linear compression (V0/V)^(1/3): 1 at V0, above 1 when compressed and below 1 when expanded.
    const double x = std::cbrt(v0 / v);
    // At V = V0 x is 1, the two powers cancel and P is 0. With K' = 4 the last factor is exactly
    // 1, so the set used here tests the first factor alone.
    return 1.5 * k0 * (std::pow(x, 7) - std::pow(x, 5)) * (1.0 + 0.75 * (kp - 4.0) * (x * x - 1.0));
  }
  // Works through x instead of V: since x varies as V^(-1/3), dx/dV = -x/(3V), and -V dP/dV
  // becomes (x/3) dP/dx. At V0 the bracket is 7 - 5 = 2, so K = 1/3 * 1.5 * K0 * 2 = K0, a quick
  // check after a change.
  double modulus(double v) const {
    const double x = std::cbrt(v0 / v);
    const double c = 0.75 * (kp - 4.0);
    // Product rule on the two factors of `pressure`: the derivative of the powers times the K'
    // factor, then the powers times 2cx, the derivative of that factor. A change to the formula in
    // `pressure` needs the same change here.
    const double dpdx = 1.5 * k0 *
                        ((7.0 * std::pow(x, 6) - 5.0 * std::pow(x, 4)) * (1.0 + c * (x * x - 1.0)) +
                         (std::pow(x, 7) - std::pow(x, 5)) * 2.0 * c * x);
    return x / 3.0 * dpdx;
  }
  // Needs a root between 0.5 and 1.5 V0 and a pressure that falls steadily with volume across that
  // bracket. A pressure above the target means that the volume is too small, so the lower end
  // moves up. The 200 halvings go far past double precision, so no tolerance is needed.
  double volume(double p) const {
    double lo = 0.5 * v0, hi = 1.5 * v0;
    for (int i = 0; i < 200; ++i) {
      const double mid = 0.5 * (lo + hi);
      (pressure(mid) > p ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  }
};

// A third-order BM set V0 100, K0 100, K' 4 without a thermal model.
eos_type bm3_set() {
  eos_type e = model_set("BM3", 2, 0, false, 4.0f);
  // V0 and K0 are written before the two library calls, so both work on the final parameters.
  e.params(1) = 100.0f;
  e.params(2) = 100.0f;
  tarn_eos::set_eos_implied_values(e);
  tarn_eos::set_eos_use(e);
  return e;
}

// Splits at runs of blanks, so a field keeps its index whatever the column widths are. An empty
// line gives an empty vector.
std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// The row lines of every table of a calc file, one block per table (a
// table ends at its first empty line).
std::vector<std::vector<std::string>> tables_of(const std::string& file) {
  // The heading line itself is not stored. A heading followed directly by an empty line still adds
  // a table, with no rows, so the number of blocks equals the number of headings found.
  std::vector<std::vector<std::string>> tables;
  const std::vector<std::string> lines = split_lines(file);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // `rfind(text, 0) == 0` tests for a prefix. The two headings differ in their leading blanks,
    // one or three, and both kinds of table must be recognised.
    if (lines[i].rfind(" Press   Temp", 0) != 0 && lines[i].rfind("   Press   Temp", 0) != 0)
      continue;
    tables.emplace_back();
    // The inner loop moves the shared index, so the rows are not scanned again for headings. It
    // stops on the empty line, which the outer increment then steps over.
    for (++i; i < lines.size() && !lines[i].empty(); ++i) tables.back().push_back(lines[i]);
  }
  return tables;
}

// Field k of a row (0 P, 1 T) as a number.
float field_of(const std::string& row, std::size_t k) { return std::stof(words_of(row).at(k)); }

// An error line of a row: P, T, " :   " and the library's message.
bool is_error_line(const std::string& row) {
  // At least four words are needed: P, T, the colon and one word of message. In a row of numbers
  // the third word is a value, so the test fails there.
  const std::vector<std::string> w = words_of(row);
  return w.size() > 3 && w[2] == ":" && row.find(" :   ") != std::string::npos;
}

// Shared set-up for the tests. A test names the calc file with `pending`, queues the answers with
// `type`, executes the command through `run`, then reads the screen and the file written in
// `dir_`.
class PvTables : public korvan_test::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    dir_ = enter_work_dir("pv_tables");
  }

  // Runs the command; false when it asked for more lines than were typed.
  static bool run(const std::function<void()>& command) {
    // Turns a command that waits for more input into a plain false, so ASSERT_TRUE reports an
    // unexpected question as a failure. Other exceptions pass through to the test framework.
    try {
      command();
      return true;
    } catch (const keyboard_ended&) {
      return false;
    }
  }

  std::string file(const std::string& name) const { return korvan_test::read_all(dir_ / name); }
  bool exists(const std::string& name) const { return fs::exists(dir_ / name); }

  // Work directory set in `SetUp`; `file` and `exists` resolve their names against it.
  fs::path dir_;
};

TEST_F(PvTables, Bm3TableToTheNamedFile) {
  eos_type e = bm3_set();
  pending("bm3.cal");
  // "N" declines the editor that is offered before the calculation; the next answer gives the
  // limits. With the name already pending, no line is typed for it.
  type({"N", "0,10,1"});
  ASSERT_TRUE(run([&] { korvan_data::pvcal(e); })) << screen_text();
  const std::string screen = screen_text();
  EXPECT_TRUE(has(screen, "INPUT PRESSURE LIMITS (MIN, optional), MAX AND STEP:"));
  EXPECT_TRUE(has(screen, "\n    11 DATA WRITTEN TO FILE bm3.cal\n"));
  EXPECT_FALSE(has(screen, "Input name for"));
  EXPECT_FALSE(has(screen, errors_warning));
  EXPECT_EQ(tov_console::unit_stream(calc_unit), nullptr);  // closed

  const auto tables = tables_of(file("bm3.cal"));
  // One table, because the set has no thermal model and so no temperature is asked for. 0 to 10 by
  // 1 includes both ends, which makes 11 rows.
  ASSERT_EQ(tables.size(), 1u);
  const auto& rows = tables[0];
  ASSERT_EQ(rows.size(), 11u);
  const bm3 exact{100.0, 100.0, 4.0};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i]);
    const std::vector<std::string> w = words_of(rows[i]);
    ASSERT_GE(w.size(), 7u);
    EXPECT_FLOAT_EQ(std::stof(w[0]), static_cast<float>(i));
    EXPECT_EQ(w[1], "298.0");
    // V (column 3) and K (column 7) to one unit of the last digit printed.
    const double v = exact.volume(static_cast<double>(i));
    // The tolerance follows the printed precision. For "95.53890" the word has 8 characters and
    // the dot is at index 2, so 8 - 2 - 1 = 5 decimals and a unit of 1e-5. For "119.6" the same
    // steps give 0.1.
    for (const auto& [word, value] : {std::pair{w[2], v}, std::pair{w[6], exact.modulus(v)}}) {
      const std::size_t dot = word.find('.');
      ASSERT_NE(dot, std::string::npos);
      const double unit = std::pow(10.0, -static_cast<double>(word.size() - dot - 1));
      EXPECT_NEAR(std::stod(word), value, unit) << word;
    }
  }
  // Fixed texts guard the number of digits printed, which the numeric comparison above adapts to
  // and so cannot check.
  EXPECT_EQ(words_of(rows[0])[2], "100.0000");
  EXPECT_EQ(words_of(rows[5])[2], "95.53890");
  EXPECT_EQ(words_of(rows[5])[6], "119.6");
  // Checks the reference itself against known numbers, so that an error in `bm3` shows up as such
  // and not as a fault of the table.
  EXPECT_NEAR(exact.volume(5.0), 95.5389, 5.0e-5);
  EXPECT_NEAR(exact.modulus(exact.volume(5.0)), 119.5695, 5.0e-5);
}

TEST_F(PvTables, FileStartsWithTheBannerAndTheReport) {
  eos_type e = bm3_set();
  pending("head.cal");
  type({"N", "0,1,1"});
  ASSERT_TRUE(run([&] { korvan_data::pvcal(e); }));
  const std::vector<std::string> lines = split_lines(file("head.cal"));

  // The same banner and report written to a scratch unit.
  const fs::path scratch = open_scratch("pv_tables_head.txt");
  // The banner goes first and the report second, in the order expected in the calc file. The unit
  // in the text must be the one passed to `unit_stream` below.
  tov_console::write_header("UNIT=31");
  // A fresh set, not `e`, so that nothing the command did to its argument can carry over into the
  // expected report.
  eos_type listed = bm3_set();
  tov_console::set_eos_use_console(listed);
  tarn_eos::write_info_eos(listed, tov_console::unit_stream(31));
  const std::vector<std::string> head = split_lines(close_scratch(scratch));
  // Guards the loop below: an empty or very short scratch file would otherwise match almost
  // anything.
  ASSERT_GT(head.size(), 30u);
  ASSERT_GT(lines.size(), head.size());
  for (std::size_t i = 0; i < head.size(); ++i) {
    SCOPED_TRACE(i);
    // The two banners are written at different moments, so their times may differ; on this line
    // the label alone is compared.
    if (has(head[i], "Current date and time: ")) {
      EXPECT_TRUE(has(lines[i], "Current date and time: "));
      continue;
    }
    EXPECT_EQ(lines[i], head[i]);
  }
  EXPECT_EQ(lines[0], std::string(static_cast<std::size_t>(tov_utilities::screenw), '*'));
  EXPECT_TRUE(has(file("head.cal"), "  EOS Information"));
}

TEST_F(PvTables, PressureLimits) {
  // A row gives the answers typed after "N" and what must follow. Two numbers are read as maximum
  // and step from 0: "20 5" gives 0, 5, 10, 15 and 20, five rows. Where a refusal leads to a new
  // question, the next answer is either good limits or an empty line that ends the command.
  const struct {
    const char* name;
    std::vector<std::string> answers;
    int rows;  // 0: refused
    float first, last;
    std::string message;  // a line of the screen
  } cases[] = {
      {"min, max, step", {"0,10,1"}, 11, 0.0f, 10.0f, ""},
      {"blank-separated", {"0 10 1"}, 11, 0.0f, 10.0f, ""},
      {"right-aligned fields", {"         0        10         1"}, 11, 0.0f, 10.0f, ""},
      {"max and step", {"10,1"}, 11, 0.0f, 10.0f, ""},
      {"max and step, blank-separated", {"10 1"}, 11, 0.0f, 10.0f, ""},
      {"high to low exchanged", {"10,0,1"}, 11, 0.0f, 10.0f, ""},
      {"unreadable asked again", {"abc", "2,4,1"}, 3, 2.0f, 4.0f, not_numbers},
      {"no number asked again", {",", "2 4 1"}, 3, 2.0f, 4.0f, not_numbers},
      {"NaN asked again", {"0 nan 1", "2 4 1"}, 3, 2.0f, 4.0f, not_numbers},
      {"1000 steps", {"0,1000,1"}, 1001, 0.0f, 1000.0f, ""},
      {"1001 steps", {"0,1001,1"}, 0, 0, 0, many_steps},
      {"one number", {"5"}, 0, 0, 0, no_step},
      {"negative step", {"10,-1"}, 0, 0, 0, no_step},
      {"step larger than the range", {"0,10,20"}, 0, 0, 0, wide_step},
      {"zero range", {"5,5,1"}, 0, 0, 0, wide_step},
      {"three numbers, step 0", {"20 5 0", ""}, 0, 0, 0, step_again},
      {"three numbers from 0, step 0", {"0 10 0", ""}, 0, 0, 0, step_again},
      {"three numbers, negative step", {"0 10 -1", ""}, 0, 0, 0, step_again},
      {"step 0 asked again", {"20 5 0", "20 5"}, 5, 0.0f, 20.0f, step_again},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new file name per case, so the rows read back cannot come from an earlier case.
    const std::string name = "limits" + std::to_string(++n) + ".cal";
    eos_type e = bm3_set();
    pending(name);
    std::vector<std::string> typed{"N"};
    typed.insert(typed.end(), c.answers.begin(), c.answers.end());
    type(typed);
    ASSERT_TRUE(run([&] { korvan_data::pvcal(e); }));
    // Every refusal text is counted on this screen: the expected one must appear once and the
    // others not at all. An empty `message` matches none of them, so an accepted entry must show
    // no refusal.
    const std::vector<std::string> screen = screen_lines();
    const auto tables = tables_of(file(name));
    EXPECT_EQ(tov_console::unit_stream(calc_unit), nullptr);
    // A line written after a prompt follows the prompt on its screen line.
    for (const std::string& refusal : {no_step, wide_step, many_steps, not_numbers, step_again})
      EXPECT_EQ(std::count_if(screen.begin(), screen.end(),
                              [&](const std::string& l) { return l.ends_with(refusal); }),
                refusal == c.message ? 1 : 0)
          << refusal;
    // Refused limits leave a file that holds the report but no table, because the head is written
    // whether or not a table follows.
    if (c.rows == 0) {
      EXPECT_TRUE(tables.empty());
      EXPECT_TRUE(has(file(name), "  EOS Information"));
      continue;
    }
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), static_cast<std::size_t>(c.rows));
    EXPECT_EQ(field_of(tables[0].front(), 0), c.first);
    EXPECT_EQ(field_of(tables[0].back(), 0), c.last);
  }
}

// PVCAL with a thermal model: one table per temperature until an empty
// answer, the limits kept; unreadable or negative temperatures asked again.
TEST_F(PvTables, OneTablePerTemperature) {
  // `kelvin` lists the answers that must be accepted, converted to kelvin. In Celsius -273.15 is a
  // valid answer since it is 0 K, while -5 on the kelvin scale is refused.
  const struct {
    char scale;
    std::vector<std::string> temperatures;
    std::vector<float> kelvin;
  } cases[] = {
      {'K', {"300", "abc", "-5", "500", ""}, {300.0f, 500.0f}},
      {'C', {"26.85", "-273.15", ""}, {300.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    // The scale is console-wide state rather than an argument of the command, so it must be set
    // before the command starts.
    tov_console::tscale = c.scale;
    const std::string name = std::string("thermal_") + c.scale + ".cal";
    eos_type e = model_set("Berman", 2, 1);
    pending(name);
    std::vector<std::string> typed{"N", "0,2,1"};
    typed.insert(typed.end(), c.temperatures.begin(), c.temperatures.end());
    type(typed);
    ASSERT_TRUE(run([&] { korvan_data::pvcal(e); }));
    const std::string screen = screen_text();
    // One prompt is expected per typed answer, including refused ones and the closing empty line.
    // The kelvin case has five prompts but two tables.
    EXPECT_EQ(korvan_test::count(screen, " INPUT TEMPERATURE (" + std::string(1, c.scale) +
                                             ") (blank to exit):"),
              static_cast<int>(c.temperatures.size()));
    // The message comes once per table and counts that table's rows alone: 0 to 2 by 1 is 3.
    EXPECT_EQ(korvan_test::count(screen, "     3 DATA WRITTEN TO FILE " + name),
              static_cast<int>(c.kelvin.size()));
    const auto tables = tables_of(file(name));
    ASSERT_EQ(tables.size(), c.kelvin.size());
    for (std::size_t k = 0; k < tables.size(); ++k) {
      ASSERT_EQ(tables[k].size(), 3u);
      for (const std::string& row : tables[k]) {
        // The table shows temperatures in the chosen scale, so the expected kelvin value is
        // shifted back: 300 K must print near 26.85.
        const float shown = c.scale == 'C' ? c.kelvin[k] - 273.15f : c.kelvin[k];
        EXPECT_NEAR(field_of(row, 1), shown, 0.5f) << row;
      }
    }
  }
}

// TVCAL in Celsius, "500,10": from 0 K to 773.15 K (500 C) by 10 K; the
// library's rows run on to less than one step beyond the maximum.
TEST_F(PvTables, TemperatureLimitsInCelsius) {
  tov_console::tscale = 'C';
  eos_type e = model_set("alpha only", 0, 1);
  pending("celsius.cal");
  type({"N", "500,10"});
  ASSERT_TRUE(run([&] { korvan_data::tvcal(e); }));
  const auto tables = tables_of(file("celsius.cal"));
  ASSERT_EQ(tables.size(), 1u);
  const auto& rows = tables[0];
  ASSERT_FALSE(rows.empty());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i]);
    EXPECT_EQ(field_of(rows[i], 0), 0.0f);
    // The step runs on the kelvin scale from 0 K, so after adding 273.15 row i must lie at 10 * i.
    EXPECT_NEAR(field_of(rows[i], 1) + 273.15f, 10.0f * static_cast<float>(i), 0.5f);
  }
  // The maximum 773.15 K is not a multiple of the step. The bounds below leave 780 K as the one
  // possible last row, which is 79 rows counting the one at 0 K.
  const float last = 10.0f * static_cast<float>(rows.size() - 1);
  EXPECT_GE(last, 773.15f);
  EXPECT_LT(last, 773.15f + 10.0f);
  const std::string screen = screen_text();
  EXPECT_TRUE(has(screen, "INPUT TEMPERATURE LIMITS (MIN, optional), MAX AND STEP (C):"));
  EXPECT_TRUE(has(screen, tarn::edit_i(static_cast<int>(rows.size()), 6) +
                              " DATA WRITTEN TO FILE celsius.cal"));
}

// TVCAL in Celsius from -300 C: the error row of the state below 0 K gives
// its temperature in Celsius, as the other rows do.
TEST_F(PvTables, ErrorRowsInCelsius) {
  tov_console::tscale = 'C';
  eos_type e = model_set("alpha only", 0, 1);
  pending("below.cal");
  type({"N", "-300,100,100"});
  ASSERT_TRUE(run([&] { korvan_data::tvcal(e); }));
  const auto tables = tables_of(file("below.cal"));
  ASSERT_EQ(tables.size(), 1u);
  const auto& rows = tables[0];
  // The rows are -300, -200, -100, 0 and 100 C. The first is -26.85 K and must fail; the second is
  // 73.15 K and already valid.
  ASSERT_EQ(rows.size(), 5u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i]);
    EXPECT_NEAR(field_of(rows[i], 1), -300.0f + 100.0f * static_cast<float>(i), 0.05f);
    EXPECT_EQ(is_error_line(rows[i]), i == 0);
  }
  EXPECT_TRUE(has(rows[0], " :   T is less than zero K"));
}

// TVCAL: three numbers with a step of 0 or below are refused and asked
// again; the two-number form goes from 0 K.
TEST_F(PvTables, TemperatureStepOfZeroOrBelowIsAskedAgain) {
  // The order of the limits does not excuse a bad step: "500 300 0" and "300 500 0" are both
  // refused. "20 5" has no third number, so it means a maximum of 20 and a step of 5.
  const struct {
    std::vector<std::string> answers;
    std::vector<float> temperatures;  // empty: no table
  } cases[] = {
      {{"500 300 0", ""}, {}},
      {{"300 500 0", ""}, {}},
      {{"300 500 -100", "300 500 100"}, {300.0f, 400.0f, 500.0f}},
      {{"20 5"}, {0.0f, 5.0f, 10.0f, 15.0f, 20.0f}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers.front());
    eos_type e = model_set("alpha only", 0, 1);
    const std::string name = "tsteps" + std::to_string(++n) + ".cal";
    pending(name);
    std::vector<std::string> typed{"N"};
    typed.insert(typed.end(), c.answers.begin(), c.answers.end());
    type(typed);
    ASSERT_TRUE(run([&] { korvan_data::tvcal(e); }));
    const std::vector<std::string> screen = screen_lines();
    // A case with a second answer expects exactly one refusal; the two-number case must pass
    // without one.
    EXPECT_EQ(std::count_if(screen.begin(), screen.end(),
                            [&](const std::string& l) { return l.ends_with(step_again); }),
              c.answers.size() > 1 ? 1 : 0);
    const auto tables = tables_of(file(name));
    if (c.temperatures.empty()) {
      EXPECT_TRUE(tables.empty());
      continue;
    }
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), c.temperatures.size());
    for (std::size_t i = 0; i < c.temperatures.size(); ++i)
      EXPECT_EQ(field_of(tables[0][i], 1), c.temperatures[i]);
  }
}

// Without the second model a command writes one table and closes the file;
// with it, TVCAL asks for the pressure of each table.
TEST_F(PvTables, OneTableWithoutTheSecondModel) {
  // `held` is the index of the column that stays constant within a table: 1 (T) for PVCAL and 0
  // (P) for TVCAL. Without a second model it must show the default, 298 K or zero pressure.
  const struct {
    const char* name;
    eos_type eos;
    bool pv;
    std::vector<std::string> typed;
    std::size_t tables, rows;
    std::size_t held;  // the field of the held variable
    float value;
  } cases[] = {
      {"PVCAL without thermal model", bm3_set(), true, {"N", "0,4,2"}, 1, 3, 1, 298.0f},
      {"TVCAL without P-V model", model_set("alpha", 0, 1), false, {"N", "300,500,100"}, 1, 3, 0,
       0.0f},
      {"TVCAL with P-V model", model_set("Berman", 2, 1), false,
       {"N", "300,500,100", "2", "4", ""}, 2, 3, 0, 2.0f},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "one" + std::to_string(++n) + ".cal";
    eos_type e = c.eos;
    pending(name);
    type(c.typed);
    ASSERT_TRUE(run([&] { c.pv ? korvan_data::pvcal(e) : korvan_data::tvcal(e); }));
    EXPECT_EQ(tov_console::unit_stream(calc_unit), nullptr);
    const std::string screen = screen_text();
    // The pressure question must appear exactly when several tables are expected. The temperature
    // question must not appear in these cases, not even for PVCAL, whose set has no thermal model.
    EXPECT_EQ(has(screen, "INPUT PRESSURE (blank to exit):"), c.tables > 1);
    EXPECT_FALSE(has(screen, "INPUT TEMPERATURE (K) (blank to exit):"));
    const auto tables = tables_of(file(name));
    ASSERT_EQ(tables.size(), c.tables);
    EXPECT_EQ(tables[0].size(), c.rows);
    // Checks the first table alone, so in the two-table case the value is the first pressure
    // typed, 2.
    for (const std::string& row : tables[0]) EXPECT_EQ(field_of(row, c.held), c.value) << row;
  }
}

// The file name typed after the command survives the questions of
// start_input_eos; without one the name is asked for.
TEST_F(PvTables, FileName) {
  // "Y", "X" enters and leaves the editor, which must not lose the pending name. An empty
  // `pending` leaves no name, so the command has to ask, and an empty reply ends it.
  const struct {
    const char* name;
    const char* pending;
    std::vector<std::string> typed;
    const char* file;  // "" when no file is written
    bool prompted;
  } cases[] = {
      {"set kept", "kept.cal", {"N", "0,1,1"}, "kept.cal", false},
      {"editor entered and left", "edited.cal", {"Y", "X", "0,1,1"}, "edited.cal", false},
      {"default extension", "plain", {"N", "0,1,1"}, "plain.cal", false},
      {"asked for", "", {"N", "asked.cal", "0,1,1"}, "asked.cal", true},
      {"blank name", "", {"N", ""}, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eos_type e = bm3_set();
    pending(c.pending);
    type(c.typed);
    // Earlier cases leave their files in the same directory, so the blank-name case compares the
    // number of entries before and after instead of expecting an empty directory.
    const auto files_before = std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
    ASSERT_TRUE(run([&] { korvan_data::pvcal(e); }));
    const std::string screen = screen_text();
    EXPECT_EQ(has(screen, "Input name for file for calc eos (Blank to exit):"), c.prompted);
    if (*c.file == '\0') {
      EXPECT_FALSE(has(screen, "DATA WRITTEN"));
      EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()),
                files_before);
      continue;
    }
    EXPECT_TRUE(has(screen, "     2 DATA WRITTEN TO FILE " + std::string(c.file)));
    EXPECT_EQ(tables_of(file(c.file)).size(), 1u);
  }
}

TEST_F(PvTables, CommandNeedsItsModel) {
  const struct {
    const char* name;
    eos_type eos;
    bool pv;
    const char* message;
  } cases[] = {
      {"PVCAL on a thermal-only set", model_set("alpha", 0, 1), true,
       "No Pressure Eos Model Loaded, No calculations possible"},
      {"TVCAL on a P-V set", bm3_set(), false, "No Thermal Model Loaded, No calculations possible"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eos_type e = c.eos;
    pending("never.cal");
    // Nothing is typed beyond the editor question, so the command must refuse before it asks for
    // limits; a later question would make `run` return false.
    type({"N"});
    ASSERT_TRUE(run([&] { c.pv ? korvan_data::pvcal(e) : korvan_data::tvcal(e); }));
    EXPECT_TRUE(has(screen_text(), std::string(c.message) + "\n"));
    // The pending name must not lead to a file when the set lacks the model the command needs.
    EXPECT_FALSE(exists("never.cal"));
  }
}

// Rows that fail are written as P, T, " :   " and the library's message, or
// followed by the library's warning line; the others as numbers; the screen
// says that some calculations failed.
TEST_F(PvTables, RowsWithErrors) {
  // The order is raised to 4 and the NaN is put in parameter 4 before `set_eos_use`. The failure
  // then comes from the values calculated and not from a refusal of the limits.
  eos_type tait = model_set("Tait K'' NaN", 5);  // every value not finite
  tait.iorder = 4;
  tait.params(1) = 100.0f;
  tait.params(2) = 100.0f;
  tait.params(4) = std::numeric_limits<float>::quiet_NaN();
  tarn_eos::set_eos_use(tait);
  eos_type tiny_v0 = bm3_set();  // no strain at any pressure
  // Changed after `bm3_set` has finished its library calls, so the implied values still belong to
  // V0 = 100 while the calculation meets the tiny V0.
  tiny_v0.params(1) = 1.0e-6f;
  // `rows` counts the points from the limits, not the lines in the file: -60 to 10 by 10 is 8
  // points, however many warning lines come between them.
  const struct {
    const char* name;
    eos_type eos;
    const char* limits;
    int rows;
    const char* message;  // of every failed row; "" when the messages differ
    bool some_good;       // rows without an error
  } cases[] = {
      {"beyond the physical range", bm3_set(), "-60,10,10", 8, "", true},
      {"values not finite", tait, "0,10,5", 3, "Values calculated as NaN or infinite at P,T = ",
       false},
      {"error in the row values", tiny_v0, "5,10,5", 2, "V0 is zero - No strain can be calculated!",
       false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "errors" + std::to_string(++n) + ".cal";
    eos_type e = c.eos;
    pending(name);
    type({"N", c.limits});
    ASSERT_TRUE(run([&] { korvan_data::pvcal(e); }));
    const std::vector<std::string> screen = screen_lines();
    EXPECT_NE(std::find(screen.begin(), screen.end(), errors_warning), screen.end());
    const auto tables = tables_of(file(name));
    ASSERT_EQ(tables.size(), 1u);
    int points = 0, failed = 0, good = 0;
    const std::vector<std::string>& lines = tables[0];
    // A warning line belongs to the row of numbers above it and is not a point of its own.
    const auto warning_line = [](const std::string& l) {
      return l.rfind("   *****WARNING:   ", 0) == 0;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& row = lines[i];
      SCOPED_TRACE(row);
      // "NaN" may appear in the text of an error line but never as a value in a row of numbers.
      EXPECT_FALSE(has(row, "NaN") && !has(row, " :   "));
      EXPECT_FALSE(has(row, "INF"));
      if (warning_line(row)) {
        EXPECT_TRUE(has(row, c.message));
        continue;
      }
      ++points;
      // A point fails in one of two ways: the row itself is an error line, or the line after it is
      // a warning. The bounds test keeps the last row from looking past the end.
      const bool marked =
          is_error_line(row) || (i + 1 < lines.size() && warning_line(lines[i + 1]));
      if (is_error_line(row)) {
        EXPECT_TRUE(has(row, c.message));
      } else {
        for (const std::string& w : words_of(row)) EXPECT_TRUE(std::isfinite(std::stof(w))) << w;
      }
      marked ? ++failed : ++good;
    }
    EXPECT_EQ(points, c.rows);
    EXPECT_GT(failed, 0);
    EXPECT_EQ(good > 0, c.some_good);
    // The count on the screen includes failed points and leaves out warning lines, so it must
    // equal `rows`.
    const std::string written = tarn::edit_i(c.rows, 6) + " DATA WRITTEN TO FILE " + name;
    EXPECT_NE(std::find(screen.begin(), screen.end(), written), screen.end());
  }
}

// A hot Mie-Grueneisen-Debye set (BM3 V0 43.67 cm^3/mol, K0 128 GPa, K'
// 4.6; Debye T 760 K, 7 atoms, gamma0 1.2, q 1.5) has no volume at P = 0
// and 4000 K.  Its rows from 10 GPa keep V, K and alpha, show a dash for
// V/V0T, f and NP, which rest on that volume, and give Ptherm and Cp as a
// clear calculation does (PROPS: Pth 18.0949, Cp 233.0972 at 10 GPa): the
// failed volume changes no other value.
TEST_F(PvTables, RowAfterAFailedZeroPressureVolume) {
  eos_type e = eos_sets::hot_mgd();
  // The library keeps its error state between calls, so it is cleared before a call whose outcome
  // matters, and again after the deliberate failure so that the command starts clean.
  tarn_eos::init_err_eos();
  (void)tarn_eos::get_volume(0.0f, 4000.0f, e);
  // Precondition of the whole test: if the set did have a volume at P = 0 and 4000 K, the rows
  // would carry no dashes or warnings and the checks below would be meaningless.
  ASSERT_TRUE(tarn_eos::err_eos) << "the set has a volume at P = 0, 4000 K";
  tarn_eos::init_err_eos();

  pending("hot.cal");
  type({"N", "10,20,5", "4000", ""});
  ASSERT_TRUE(run([&] { korvan_data::pvcal(e); }));
  const auto tables = tables_of(file("hot.cal"));
  ASSERT_EQ(tables.size(), 1u);
  ASSERT_EQ(tables[0].size(), 6u);  // three rows, each with its warning
  // Rows of numbers sit at even indices, each with its warning at the next odd one, hence the step
  // of 2.
  for (std::size_t i = 0; i < 6; i += 2) {
    const std::string& row = tables[0][i];
    SCOPED_TRACE(row);
    EXPECT_EQ(tables[0][i + 1], "   *****WARNING:    *****No volume found in get_volume");
    const std::vector<std::string> w = words_of(row);
    ASSERT_EQ(w.size(), 26u);
    // A dash stands as a word of its own, so a missing value does not shift the later fields and
    // the indices 20 and 24 below still hold.
    for (std::size_t k : {4u, 5u, 12u, 13u, 14u, 15u}) EXPECT_EQ(w[k], "-") << k;
    const float p = std::stof(w[0]);
    const float v = std::stof(w[2]);
    tarn_eos::init_err_eos();
    // The tolerances here are just over half a unit of the last printed digit: 6e-6 for five
    // decimals, 0.006 for two and 0.06 for one.
    EXPECT_NEAR(v, tarn_eos::get_volume(p, 4000.0f, e), 6.0e-6f);
    tarn_eos::init_err_eos();
    // Thermal pressure is the total pressure less the pressure of the same volume at the reference
    // temperature. It uses the printed volume, not the failed one at zero pressure.
    EXPECT_NEAR(std::stof(w[20]), p - tarn_eos::get_pressure(v, e.tref, e), 0.006f);
    tarn_eos::init_err_eos();
    EXPECT_NEAR(std::stof(w[24]), tarn_eos::get_cp(p, 4000.0f, e), 0.06f);
  }
  const std::vector<std::string> first = words_of(tables[0][0]);
  EXPECT_EQ(first[20], "18.09");
  EXPECT_EQ(first[24], "233.1");
}

// PVCAL of [1 0 1] of a monoclinic set whose edge c (linear BM3, M0 200,
// M' 15) has no length below its spinodal near -9.91 GPa: every row below
// it carries the error text in place of the numbers, the rows above it are
// numbers, and the console warns.
TEST_F(PvTables, DirectionTableWritesTheErrorOfRowsItCannotCalculate) {
  tarn_eos::eos_cell_type cell;
  tarn_eos::init_eos_cell_type(cell);
  cell.system = "Monoclinic B-unique";
  // Values for a, b and c in turn. The third edge is the softest and has the highest M', which
  // makes it the first to fail under tension.
  const float l0[] = {5.0f, 6.0f, 7.0f}, m0[] = {300.0f, 400.0f, 200.0f}, mp[] = {12.0f, 9.0f, 15.0f};
  for (int i = 1; i <= 3; ++i) {
    eos_type e = model_set("edge", 2, 0, true);
    e.params(1) = l0[i - 1];
    e.params(2) = m0[i - 1];
    e.params(3) = mp[i - 1];
    tarn_eos::set_eos_use(e);
    tarn_eos::set_eos_implied_values(e);
    cell.eos(i) = e;
  }
  cell.angle_eos.iangle = 1;
  tarn_eos::init_eos_angles(cell.angle_eos);
  // Constant terms of the angles: 90, 100 and 90 degrees, so beta is the oblique one. The two
  // coefficients that follow make beta vary, and they are written after `init_eos_angles`.
  for (int i = 1; i <= 3; ++i) cell.angle_eos.angle_poly(i, 0, 1) = i == 2 ? 100.0f : 90.0f;
  cell.angle_eos.angle_poly(2, 1, 1) = -0.5f;
  cell.angle_eos.angle_poly(2, 1, 2) = 0.01f;
  // Called once the edges and angles are complete, since it classifies what the cell holds.
  tarn_eos::set_cell_types(cell);
  tarn_eos::axis_type axis;
  // -2 selects a general direction given by `vector`, as in the general cases of CellSetTables,
  // instead of an edge by its number.
  axis.ieos = -2;
  axis.vtype = "U";
  axis.vector(1) = 1.0f;
  axis.vector(3) = 1.0f;
  pending("t1.cal");
  // `do_pvt_list` is called directly, without the editor question of PVCAL, so the limits are the
  // first line typed.
  type({"-20,0,1"});
  ASSERT_TRUE(run([&] { korvan_data::do_pvt_list(cell.common_eos, true, &cell, &axis); }));
  const auto tables = tables_of(file("t1.cal"));
  ASSERT_EQ(tables.size(), 1u);
  ASSERT_EQ(tables[0].size(), 21u);
  for (const std::string& row : tables[0]) {
    SCOPED_TRACE(row);
    const float p = field_of(row, 0);
    // With whole-number pressures the rows from -20 to -10 must fail and those from -9 to 0 must
    // not: 11 error lines and 10 rows of numbers.
    EXPECT_EQ(is_error_line(row), p < -9.91f);
  }
  const std::string shown = screen_text();
  EXPECT_TRUE(has(shown, "    21 DATA WRITTEN TO FILE t1.cal")) << shown;
  EXPECT_TRUE(has(shown, errors_warning)) << shown;
}

// The table of an axis, direction or plane of a cell set, headed by what
// was chosen.
TEST_F(PvTables, CellSetTables) {
  // Builds a cell with all three edges, or with a and b plus a volume set in slot 0, from which
  // the third edge can be derived. `set_cell_types` comes last, after the slots are filled.
  const auto cell_of = [](bool with_c, bool angles) {
    tarn_eos::eos_cell_type cell;
    tarn_eos::init_eos_cell_type(cell);
    cell.system = "Orthorhombic";
    for (int i = 1; i <= (with_c ? 3 : 2); ++i) cell.eos(i) = model_set("axis", 2, 0, true);
    if (!with_c) cell.eos(0) = model_set("volume", 2, 0);
    if (angles) {
      cell.angle_eos.iangle = 1;
      tarn_eos::init_eos_angles(cell.angle_eos);
    }
    tarn_eos::set_cell_types(cell);
    return cell;
  };
  const auto axis_of = [](int ieos, const char* vtype, float u, float v, float w) {
    tarn_eos::axis_type axis;
    axis.ieos = ieos;
    axis.vtype = vtype;
    axis.vector(1) = u;
    axis.vector(2) = v;
    axis.vector(3) = w;
    return axis;
  };
  const std::string tail = " calculated from EoS of cell axes **********";
  // `heading` is the full line below its indent and `head` a column title: "Volume" for the cell
  // volume, "Length" for directions and planes alike. A lower-case vector type prints two
  // decimals, as in [0.50,1.00,0.00], where the upper-case ones print integers.
  const struct {
    const char* name;
    bool with_c, angles;
    tarn_eos::axis_type axis;
    std::string heading;
    const char* head;
  } cases[] = {
      {"volume", true, false, axis_of(0, "U", 0, 0, 0),
       "*********Properties for the volume calculated from EoS of cell axes **********", "Volume"},
      {"volume with angles", true, true, axis_of(0, "U", 0, 0, 0),
       "*********Properties for the volume calculated from EoS of cell axes and angles **********",
       "Volume"},
      {"axis with its own set", true, false, axis_of(1, "U", 1, 0, 0),
       "*********Properties for direction [1,0,0]" + tail, "Length"},
      {"axis calculated from the others", false, false, axis_of(3, "U", 0, 0, 1),
       "*********Properties for axis c" + tail, "Length"},
      {"general direction", true, false, axis_of(-2, "U", 1, 1, 0),
       "*********Properties for direction [1,1,0]" + tail, "Length"},
      {"general plane", true, false, axis_of(-2, "H", 1, 1, 0),
       "*********Properties for d-spacing (1,1,0)" + tail, "Length"},
      {"fractional direction", true, false, axis_of(-2, "u", 0.5f, 1, 0),
       "*********Properties for direction [0.50,1.00,0.00]" + tail, "Length"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tarn_eos::eos_cell_type cell = cell_of(c.with_c, c.angles);
    // Confirms that c really is derived from the volume and the other two edges; otherwise the
    // case would test an edge with a set of its own.
    if (c.axis.ieos == 3) {
      ASSERT_EQ(cell.loaded(3), tarn_eos::axis_calculated);
    }
    const std::string name = "cell" + std::to_string(++n) + ".cal";
    pending(name);
    type({"0,2,1"});
    ASSERT_TRUE(run([&] { korvan_data::do_pvt_list(cell.common_eos, true, &cell, &c.axis); }));
    const std::vector<std::string> lines = split_lines(file(name));
    const auto at = std::find(lines.begin(), lines.end(), "          " + c.heading);
    ASSERT_NE(at, lines.end());
    // Ensures that two lines exist before the heading, which the next check reads with negative
    // offsets.
    ASSERT_GE(at - lines.begin(), 2);
    EXPECT_TRUE(at[-1].empty() && at[-2].empty() && at[1].empty() && at[2].empty());
    const auto tables = tables_of(file(name));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].size(), 3u);
    for (const std::string& row : tables[0]) EXPECT_FALSE(is_error_line(row)) << row;
    EXPECT_TRUE(has(file(name), c.head));
    EXPECT_TRUE(has(screen_text(), "     3 DATA WRITTEN TO FILE " + name));
  }
}

}  // namespace
