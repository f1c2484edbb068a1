// ISOCHOR: one isochor and its temperature range, families of isochors and
// the refusal of unbounded ones, sets without a P-V-T model, the cell-set
// entry checks, and the tables appended to the calc file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console/cells/eoscells.hpp"
#include "console/shell/console_io.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/tov_utilities.hpp"
#include "console_fixture.hpp"
#include "eos/eos_cell.hpp"
#include "eos/eos_cell_props.hpp"
#include "eos/eos_esd.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_volume.hpp"
#include "model_sets.hpp"
#include "numerics/fortran_format.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_test::count;
using korvan_test::has;
using korvan_test::keyboard_ended;
using korvan_test::model_set;
using korvan_test::split_lines;
using tarn_eos::eos_type;

// The unit of the calc file. Tests ask for its stream after a run and expect null, which shows
// that ISOCHOR closed the file on the way out.
constexpr int isochor_unit = 21;

// Whole header lines are compared only where the kind of table matters; tables_of matches just the
// part up to "Temp(", which volume, length, Kelvin and Celsius tables share.
const std::string volume_header =
    "        Pressure esd(P)  Temp(K)   Volume    alphax10^5  KT    alpha.KTx10^5";
const std::string length_header =
    "        Pressure esd(P)  Temp(K)   Length    alphax10^5  MT    alpha.MTx10^5";
const std::string too_small =
    "*****Tstep set too small, and will generate >200 T points per isochor";
// Matched together with the "<N>?" before it, so the refusal must follow straight after the
// question about changing the set.
const std::string no_pvt = "***** You must have parameters for a PVT EoS to calculate an Isochor!";
// ISOCHOR returns to this question after a finished calculation, so one occurrence in the screen
// text means that it ended without coming back.
const std::string family_question =
    "DO YOU WANT TO CALCULATE A FAMILY OF ISOCHORS (Y, N or Blank to exit)?";

// Splits on white space, so columns that run together would give fewer words; tests mostly check
// for 7 words before they index one.
std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// The rows of every table in the lines: a table starts after a line ending
// in the column header and ends at the first line that is not a row.
std::vector<std::vector<std::string>> tables_of(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> tables;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Stopping at "Temp(" leaves out the scale letter and the Volume or Length column, which
    // differ between tables.
    if (!has(lines[i], "        Pressure esd(P)  Temp(")) continue;
    tables.emplace_back();
    // Moves the outer index on, so rows are not scanned again. Five leading blanks mark a row, and
    // a header has them too; tables must therefore be separated by a line that lacks them.
    for (++i; i < lines.size() && lines[i].rfind("     ", 0) == 0; ++i)
      tables.back().push_back(lines[i]);
  }
  return tables;
}

// Drives ISOCHOR as a user would: a test types all answers beforehand, runs the command, then
// reads tables back from the screen text and the calc file. Numbers in the rows are checked
// against direct library calls, so the expected values follow the model set. The typed lines must
// match the questions in order, because one question too many ends the keyboard and makes run
// return false.
class Isochors : public korvan_test::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // Files are typed as bare names, so they land here and file() finds them under the same
    // directory.
    dir_ = enter_work_dir("isochors");
  }

  // Runs ISOCHOR; false when it asked for more lines than were typed.
  static bool run(eos_type& e, tarn_eos::eos_cell_type* cell = nullptr,
                  const tarn_eos::axis_type* axis = nullptr) {
    // The exception of an exhausted keyboard becomes a plain false, so ASSERT_TRUE(run(...)) also
    // proves that no unexpected question was asked.
    try {
      eoscells::run_isochor(e, cell, axis);
      return true;
    } catch (const keyboard_ended&) {
      return false;
    }
  }
  std::string file(const std::string& name) const { return korvan_test::read_all(dir_ / name); }

  fs::path dir_;
};

// The answers for one isochor from P = 0, T = 298 with the given range
// answers: no change to the set, no family, no file, then the end.
std::vector<std::string> single_answers(const std::vector<std::string>& ranges) {
  // The order is fixed: element 3 is the start temperature, which the Celsius case overwrites.
  // Several ranges are typed one after another, for cases where the first is refused and asked
  // again.
  std::vector<std::string> lines{"N", "N", "0", "298"};
  lines.insert(lines.end(), ranges.begin(), ranges.end());
  lines.insert(lines.end(), {"N", ""});
  return lines;
}

TEST_F(Isochors, OneIsochorAndItsTemperatureSteps) {
  // Points are the whole steps in the range plus one. From 300 to 1300 a step of 10 gives 100
  // steps and 101 points; 5 gives 200 steps, so 201 points, and is refused; 5.1 gives 196 whole
  // steps, so 197 points, the last at 300 + 196 x 5.1 = 1299.6, short of the limit.
  const struct {
    const char* name;
    std::vector<std::string> ranges;
    int refusals;
    int points;
    float last_t;
    char scale = 'K';
    bool vcv = false;
  } cases[] = {
      {"step 10", {"300,1300,10"}, 0, 101, 1300.0f},
      {"limits high to low", {"1300,300,10"}, 0, 101, 1300.0f},
      {"step 5 is 200 steps", {"300,1300,5", "300,1300,5.1"}, 1, 197, 1299.6f},
      {"step 5.1", {"300,1300,5.1"}, 0, 197, 1299.6f},
      {"celsius", {"26.85,1026.85,10"}, 0, 101, 1026.85f, 'C'},
      {"esds from the covariance matrix", {"300,1300,10"}, 0, 101, 1300.0f, 'K', true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The scale is shared by the console and by tconvert in the checks below, so each case sets
    // it, or the Celsius case would leak into the next.
    tov_console::tscale = c.scale;
    eos_type e = model_set("x", 2, 1);
    // Diagonal terms are variances: esds of 0.01 on parameter 1 and 1 on parameter 2. Without them
    // the esd column must be zero.
    if (c.vcv) {
      e.vcv(1, 1) = 1.0e-4f;
      e.vcv(2, 2) = 1.0f;
    }
    std::vector<std::string> lines = single_answers(c.ranges);
    if (c.scale == 'C') lines[3] = "24.85";  // 298 K
    type(lines);
    ASSERT_TRUE(run(e));
    const std::string screen = screen_text();
    EXPECT_EQ(count(screen, too_small), c.refusals);
    EXPECT_TRUE(has(screen, std::string("Temp(") + c.scale + ")   Volume"));
    const auto tables = tables_of(split_lines(screen));
    ASSERT_EQ(tables.size(), 1u);
    const auto& rows = tables[0];
    ASSERT_EQ(static_cast<int>(rows.size()), c.points);
    // The start volume is that at P = 0, T = 298 K; every row lies on it.
    const float v = tarn_eos::get_volume(0.0f, 298.0f, e);
    // Every twelfth row is enough: 9 of 101 rows, 17 of 197.
    for (std::size_t i = 0; i < rows.size(); i += 12) {
      SCOPED_TRACE(rows[i]);
      const std::vector<std::string> w = words_of(rows[i]);
      ASSERT_EQ(w.size(), 7u);
      const float p = std::stof(w[0]);
      // Rows show the temperature in the user's scale, while the library calls below take Kelvin.
      const float t = tov_console::tconvert(std::stof(w[2]), "in");
      // Pressures and esds have three decimals, so the tolerance is just over half of the last
      // digit.
      EXPECT_NEAR(std::stof(w[1]), c.vcv ? tarn_eos::get_pressure_esd(v, t, e) : 0.0f, 0.0006f);
      EXPECT_NEAR(std::stof(w[3]), v, 1.0e-5f);
      // The pressure read back is already rounded, and that error passes into the volume; hence a
      // wider tolerance than for the printed volume above.
      EXPECT_NEAR(tarn_eos::get_volume(p, t, e), v, 2.0e-4f);
      const float alpha = tarn_eos::alpha_cal(p, t, e) * 1.0e5f;
      const float k = tarn_eos::k_cal(v, t, e, p);
      EXPECT_NEAR(std::stof(w[4]), alpha, 0.006f);
      EXPECT_NEAR(std::stof(w[5]), k, 0.006f);
      // The product can be large, so its tolerance is relative rather than absolute.
      EXPECT_NEAR(std::stof(w[6]), alpha * k, 2.0e-4f * alpha * k);
    }
    // The row checks would also pass if table and library both gave zero; this shows that the
    // covariance matrix had an effect.
    if (c.vcv) {
      EXPECT_GT(std::stof(words_of(rows.back())[1]), 0.01f);
    }
    // Holds for limits typed high to low as well: the table starts at the lower one.
    EXPECT_NEAR(tov_console::tconvert(std::stof(words_of(rows.front())[2]), "in"), 300.0f, 0.006f);
    EXPECT_NEAR(std::stof(words_of(rows.back())[2]), c.last_t, 0.01f);
    // The pressure rises along the isochor as the crystal is heated.
    EXPECT_GT(std::stof(words_of(rows.back())[0]), std::stof(words_of(rows.front())[0]));
  }
}

TEST_F(Isochors, StartPointFromTemperatureAndVolume) {
  // A blank pressure leads to a question for the volume. The -1 is refused with one message and
  // asked again, then 39.5 is taken.
  eos_type e = model_set("x", 2, 1);
  // T and V given (no P): the V typed is used; then the range.
  type({"N", "N", "", "298", "-1", "39.5", "300,400,50", "N", ""});
  ASSERT_TRUE(run(e));
  const std::string screen = screen_text();
  EXPECT_EQ(count(screen, "*****A valid volume value must be input"), 1);
  const auto tables = tables_of(split_lines(screen));
  ASSERT_EQ(tables.size(), 1u);
  ASSERT_EQ(tables[0].size(), 3u);
  // Compared as text: the typed volume itself must appear, not one recalculated from a pressure.
  EXPECT_EQ(words_of(tables[0][0])[3], "39.50000");
}

TEST_F(Isochors, LinearSetKeepsALength) {
  eos_type e = model_set("x", 2, 1, true);
  type(single_answers({"300,400,50"}));
  ASSERT_TRUE(run(e));
  const std::string screen = screen_text();
  EXPECT_EQ(count(screen, "\n" + length_header + "\n"), 1);
  const auto tables = tables_of(split_lines(screen));
  ASSERT_EQ(tables.size(), 1u);
  ASSERT_EQ(tables[0].size(), 3u);
  for (const auto& row : tables[0]) {
    SCOPED_TRACE(row);
    const std::vector<std::string> w = words_of(row);
    ASSERT_EQ(w.size(), 7u);
    // The kept quantity is a length, the same in all rows, and k_cal is given that length where a
    // volume set would pass its volume.
    EXPECT_EQ(w[3], "5.00000");
    EXPECT_NEAR(std::stof(w[5]), tarn_eos::k_cal(5.0f, std::stof(w[2]), e, std::stof(w[0])),
                0.006f);
    EXPECT_GT(std::stof(w[5]), 400.0f);  // the linear modulus, about 3 K
  }
}

TEST_F(Isochors, SetsWithoutPvtAreRefused) {
  const struct {
    const char* name;
    int imodel, itherm;
  } cases[] = {{"no thermal model", 2, 0}, {"no P-V model", 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eos_type e = model_set("x", c.imodel, c.itherm);
    // Only the set-change answer is typed, so any question after the refusal would run out of
    // lines and fail the next check.
    type({"N"});
    ASSERT_TRUE(run(e));
    const std::string screen = screen_text();
    EXPECT_TRUE(has(screen, "<N>?\n" + no_pvt + "\n"));
    EXPECT_FALSE(has(screen, family_question));
  }
}

TEST_F(Isochors, Families) {
  // In P the count is the range over the step, plus one: 0 to 49 by 1 gives 50, the most allowed,
  // and 0 to 5 by 0.1 gives 51. In V the typed number is rounded: 50.4 becomes 50 and runs, 50.5
  // becomes 51 and 1.4 becomes 1, both refused, and 0.4 becomes 0, which yields no table.
  const struct {
    const char* name;
    std::vector<std::string> answers;  // after the family question
    int isochors;                      // 0: refused, ISOCHOR ends
    std::string message;
  } cases[] = {
      {"steps in P of 1", {"1,5", "P", "1", "300,400,50"}, 5, ""},
      {"3 equal steps in V", {"1,5", "V", "3", "300,400,50"}, 3, ""},
      {"pressure step 0", {"1,5", "P", "0"}, 0, "*****The pressure step must be above zero"},
      {"negative pressure step", {"1,5", "P", "-1"}, 0,
       "*****The pressure step must be above zero"},
      {"empty pressure step", {"1,5", "P", ""}, 0, "*****The pressure step must be above zero"},
      {"51 isochors in P", {"0,5", "P", "0.1"}, 0,
       "*****Pressure step too small: no more than 50 isochors can be calculated"},
      {"50 isochors in P", {"0,49", "P", "1", "300,400,50"}, 50, ""},
      {"one isochor in V", {"1,5", "V", "1.4"}, 0,
       "*****The number of isochors must be from 2 to 50"},
      {"51 isochors in V", {"1,5", "V", "50.5"}, 0,
       "*****The number of isochors must be from 2 to 50"},
      {"a million isochors in V", {"1,5", "V", "1e6"}, 0,
       "*****The number of isochors must be from 2 to 50"},
      {"50 isochors in V", {"1,5", "V", "50.4", "300,400,50"}, 50, ""},
      {"no isochor in V", {"1,5", "V", "0.4"}, 0, ""},
      {"pressure limits not ascending", {"5,5"}, 0, ""},
      {"temperature minimum below 0 K", {"1,5", "P", "1", "-10,400,50"}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eos_type e = model_set("x", 2, 1);
    std::vector<std::string> lines{"N", "Y"};
    lines.insert(lines.end(), c.answers.begin(), c.answers.end());
    // Only a finished family asks about saving and then about another family. A refused one must
    // end by itself, so nothing more is typed.
    if (c.isochors > 0) lines.insert(lines.end(), {"N", ""});
    type(lines);
    ASSERT_TRUE(run(e));
    const std::string screen = screen_text();
    if (!c.message.empty()) {
      EXPECT_EQ(count(screen, c.message + "\n"), 1);
    }
    const auto tables = tables_of(split_lines(screen));
    ASSERT_EQ(static_cast<int>(tables.size()), c.isochors);
    if (c.isochors == 0) {
      EXPECT_EQ(count(screen, family_question), 1);
      continue;
    }
    for (const auto& rows : tables) EXPECT_EQ(rows.size(), 3u);
    // Start points: at Tmin = 300 K, the pressure (steps in P) or the volume
    // (steps in V) equally spaced.
    std::vector<float> p, v;
    for (const auto& rows : tables) {
      p.push_back(std::stof(words_of(rows[0])[0]));
      v.push_back(std::stof(words_of(rows[0])[3]));
      EXPECT_EQ(words_of(rows[0])[2], "300.00");
    }
    // The P cases that run both use a step of 1, so the index itself is the offset from the lower
    // limit.
    if (c.answers[1] == "P") {
      for (std::size_t i = 0; i < p.size(); ++i)
        EXPECT_NEAR(p[i], std::stof(c.answers[0]) + static_cast<float>(i), 0.002f);
    } else {
      EXPECT_NEAR(p.front(), 1.0f, 0.002f);
      EXPECT_NEAR(p.back(), 5.0f, 0.002f);
      // The V cases that run have 3 or 50 tables, so the divisor is never zero.
      const float dv = (v.back() - v.front()) / static_cast<float>(v.size() - 1);
      for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_NEAR(v[i], v.front() + static_cast<float>(i) * dv, 2.0e-5f);
      if (v.size() == 3) {
        // Pressure climbs faster as the volume shrinks. With ends at 1 and 5 the middle isochor
        // must start below 2.99, whereas equal steps in P would put it at 3.
        EXPECT_LT(p[1], 0.5f * (p[0] + p[2]) - 0.01f);  // not halfway in P
      }
    }
  }
}

TEST_F(Isochors, TablesAppendedToTheCalcFile) {
  const struct {
    const char* name;
    std::vector<std::string> answers;  // from the family question to the save answer
    std::string written;
  } cases[] = {
      {"one isochor",
       {"N", "0", "298", "300,1300,10", "Y", "one"},
       "One Isochor with 101 points written to fileone.cal"},
      {"a family", {"Y", "1,2", "P", "1", "300,400,50", "Y", "two.cal"},
       "    2 Isochors written to filetwo.cal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The set-change question comes once per run, so its answer stands outside the repeated block;
    // the final blank answers the family question.
    std::vector<std::string> lines{"N"};
    // The same table twice: the second is appended to the first.
    for (int k = 0; k < 2; ++k) lines.insert(lines.end(), c.answers.begin(), c.answers.end());
    lines.push_back("");
    eos_type e = model_set("x", 2, 1);
    type(lines);
    ASSERT_TRUE(run(e));
    const std::string screen = screen_text();
    EXPECT_EQ(tov_console::unit_stream(isochor_unit), nullptr);  // closed
    EXPECT_EQ(count(screen, "\n\n" + c.written + "\n\n"), 2);
    EXPECT_EQ(count(screen, "DO YOU WANT TO SAVE THESE RESULTS TO A FILE (Y/N) <N>?"), 2);
    // Takes the name from the expected message: "filetwo.cal" gives "two.cal", and "fileone.cal"
    // shows that the typed "one" gained its extension.
    const std::string name = words_of(c.written).back().substr(std::string("file").size());
    const std::string content = file(name);
    // Each save writes its own heading, so two of them prove appending; an overwritten file would
    // hold one.
    EXPECT_EQ(count(content, "  EOS Information"), 2);
    EXPECT_EQ(count(content,
                    "\n\n\n  This file contains calculated P,T points on isochor(s) of this EoS\n\n\n"),
              2);
    const std::vector<std::string> in_file = split_lines(content);
    EXPECT_EQ(in_file.front(), std::string(static_cast<std::size_t>(tov_utilities::screenw), '*'));
    // The rows in the file are those on the screen.
    const auto screen_tables = tables_of(split_lines(screen));
    const auto file_tables = tables_of(in_file);
    ASSERT_EQ(file_tables.size(), screen_tables.size());
    // Rows are compared as text, so number formats must agree too. The family case has four
    // tables, two isochors saved twice.
    EXPECT_EQ(file_tables, screen_tables);
  }
}

TEST_F(Isochors, NoFileNameEndsIsochor) {
  eos_type e = model_set("x", 2, 1);
  // The blank file name is the last line typed; another question would make run fail.
  type({"N", "N", "0", "298", "300,400,50", "Y", ""});
  ASSERT_TRUE(run(e));  // no further family question
  EXPECT_EQ(count(screen_text(), family_question), 1);
  EXPECT_EQ(tov_console::unit_stream(isochor_unit), nullptr);
}

TEST_F(Isochors, RowsWhereTheSetIsNotPhysical) {
  // Fei expansion with a2 0.2: alpha turns unphysical below 342 K.
  eos_type e = model_set("x", 2, 2);
  e.params(12) = 0.2f;
  tarn_eos::set_eos_use(e);
  type({"N", "N", "0", "298", "300,400,50", "Y", "fei", ""});
  ASSERT_TRUE(run(e));
  const auto screen = tables_of(split_lines(screen_text()));
  const auto in_file = tables_of(split_lines(file("fei.cal")));
  ASSERT_EQ(screen.size(), 1u);
  ASSERT_EQ(in_file.size(), 1u);
  ASSERT_EQ(screen[0].size(), 3u);
  ASSERT_EQ(in_file[0].size(), 3u);
  const std::string reason = " : Fei equation yields non-physical behaviour below T = ";
  // The 23 blanks cover the left margin of 5 and the pressure and esd columns of 9 each, which the
  // screen leaves empty in such a row.
  EXPECT_EQ(screen[0][0].rfind(std::string(23, ' ') + "   300.00" + reason, 0), 0u);
  const std::vector<std::string> w = words_of(in_file[0][0]);
  ASSERT_GT(w.size(), 4u);
  // The file does show the pressure and a zero esd. The expected pressure is taken from the row
  // itself, so this checks layout, not value.
  EXPECT_EQ(in_file[0][0].rfind("     " + tarn::edit_f(std::stof(w[0]), 9, 3) +
                                    "    0.000   300.00" + reason,
                                0),
            0u);
  // The rows at 350 and 400 K lie above the limit, so they are complete and the same in both
  // places.
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(words_of(screen[0][static_cast<std::size_t>(i)]).size(), 7u);
    EXPECT_EQ(in_file[0][static_cast<std::size_t>(i)], screen[0][static_cast<std::size_t>(i)]);
  }
}

TEST_F(Isochors, CellSets) {
  // V alone: slot V loaded; a, b and c (5 A each): V calculated from them.
  tarn_eos::eos_cell_type by_volume;
  tarn_eos::init_eos_cell_type(by_volume);
  by_volume.eos(0) = model_set("V", 2, 1);
  tarn_eos::set_cell_types(by_volume);
  tarn_eos::eos_cell_type by_axes;
  tarn_eos::init_eos_cell_type(by_axes);
  // Three axes of 5 give a volume of 125 and a [110] length of sqrt(25 + 25), the start values
  // expected below.
  for (int i = 1; i <= 3; ++i) by_axes.eos(i) = model_set("axis", 2, 1, true);
  tarn_eos::set_cell_types(by_axes);
  // Slot 0 was never filled; the volume cases rely on it being marked as calculated from the axes.
  ASSERT_EQ(by_axes.loaded(0), tarn_eos::axis_calculated);
  const struct {
    const char* name;
    tarn_eos::eos_cell_type* cell;
    int ieos;
    std::string message;  // empty: the calculation runs
    std::string header;
    float start;  // volume or length at P = 0, T = 298
    std::string description;  // in the calc file
  } cases[] = {
      {"illegal direction code", &by_volume, 7,
       "*****WARNING: Run isochor called with illegal value of axis%ieos =   7", "", 0.0f, ""},
      {"slot without eos", &by_volume, 1,
       "*****WARNING: Run isochor called with axis%ieos 0-6, but no eos loaded", "", 0.0f, ""},
      {"loaded volume slot", &by_volume, 0, "", volume_header, 40.0f,
       "\n  This file contains calculated P,T points on isochor(s) of this EoS\n"},
      {"volume calculated from the axes", &by_axes, 0, "", volume_header, 125.0f,
       "\n          *********Properties for axis V calculated from EoS of cell axes "
       "**********\n"},
      {"loaded axis", &by_axes, 1, "", length_header, 5.0f,
       "\n  This file contains calculated P,T points on isochor(s) of this EoS\n"},
      {"general direction [110]", &by_axes, -2, "", length_header, std::sqrt(50.0f),
       "\n          *********Properties for direction [1,1,0] calculated from EoS of cell axes "
       "**********\n"},
  };
  // Calc files are appended to, so each case needs its own name or the tables of earlier cases
  // would be counted again.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tarn_eos::axis_type axis;
    axis.ieos = c.ieos;
    // Code -2 stands for a general direction, which needs a vector; the other codes point to a
    // slot.
    if (c.ieos == -2) {
      axis.vector = {{1.0f, 1.0f, 0.0f}};
      axis.vtype = "U";
    }
    // A copy, because run takes the set by non-const reference and the cell is used by several
    // cases.
    eos_type common = c.cell->common_eos;
    const std::string name = "cell" + std::to_string(++n) + ".cal";
    // One "N" fewer than for a single set: with a cell the first question is already the one about
    // a family.
    type({"N", "0", "298", "300,400,50", "Y", name, ""});
    ASSERT_TRUE(run(common, c.cell, &axis));
    const std::string screen = screen_text();
    const auto tables = tables_of(split_lines(screen));
    if (!c.message.empty()) {
      EXPECT_EQ(count(screen, c.message + "\n"), 1);
      // A refused entry must stop before any table; the remaining typed answers play no part.
      EXPECT_TRUE(tables.empty());
      continue;
    }
    EXPECT_EQ(count(screen, c.header + "\n"), 1);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 3u);
    for (const auto& row : tables[0]) {
      SCOPED_TRACE(row);
      const std::vector<std::string> w = words_of(row);
      ASSERT_EQ(w.size(), 7u);
      EXPECT_EQ(w[1], "0.000");  // no esds for cell sets
      EXPECT_NEAR(std::stof(w[3]), c.start, 2.0e-5f * c.start);
      const float p = std::stof(w[0]);
      // The isochor starts at P = 0 and 298 K, so at 300 K and above the pressure must already be
      // positive.
      EXPECT_GT(p, 0.0f);
      // Goes back from the printed P and T to the volume or length, which checks the pressure
      // without trusting the printed size.
      EXPECT_NEAR(tarn_eos::get_volume_cell(p, std::stof(w[2]), *c.cell, axis), c.start,
                  1.0e-4f * c.start);
    }
    const std::string content = file(name);
    // The text tells whether the properties came from a loaded set or were calculated from the
    // axes.
    EXPECT_EQ(count(content, c.description), 1);
    EXPECT_EQ(tables_of(split_lines(content)), tables);
  }
}

}  // namespace
