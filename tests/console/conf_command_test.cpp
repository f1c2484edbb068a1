// CONF: the confidence ellipses of two refined parameters, written to a file.
#include "console/shell/conf_command.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/tov_utilities.hpp"
#include "dataset_fixture.hpp"
#include "eos/eos_conlev.hpp"
#include "eos/eos_report.hpp"
#include "eos/eos_types.hpp"
#include "model_sets.hpp"
#include "numerics/arrays.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_test::count;
using korvan_test::has;
using korvan_test::keyboard_ended;
using korvan_test::split_lines;
using tov_console::run_conlev;

constexpr const char* not_recognised = "*****Parameter name not recognised or not refined";
constexpr const char* name_prompt = "Input name for file for Confidence ellipse (Blank to exit):";
constexpr const char* level_prompt =
    "     Input the confidence level for the plot (1-6) <cr> TO EXIT) :";
constexpr const char* calc_error =
    "*****Error in calculating confidence ellipse, the error message is:";
constexpr const char* zero_det = "Determinant value is zero in the Confidence ellipses calculation";
constexpr const char* heading = "Coordinates for confidence ellipse at confidence level of ";
constexpr const char* data_head =
    "Data points for plotting: first column is X with two columns with the two Y values at that X";

// Esds of V0, K0 and Kp after a fit, and their correlations.
constexpr float esd_v0 = 0.002f, esd_k0 = 0.05f, esd_kp = 0.01f;
constexpr float r_v0_k0 = -0.6f, r_v0_kp = 0.5f, r_k0_kp = -0.9f;

class ConfCommandTest : public korvan_test::DatasetTest {
 protected:
  void SetUp() override {
    korvan_test::DatasetTest::SetUp();
    saved_width_ = tov_utilities::screenw;
    tov_utilities::screenw = 119;
  }
  void TearDown() override {
    tov_console::close_unit(39);
    for (const auto& p : made_) fs::remove_all(p);
    tov_utilities::screenw = saved_width_;
    korvan_test::DatasetTest::TearDown();
  }

  // The console set as a fit of the parameters leaves it: a third-order
  // Birch-Murnaghan set, the refine flags and the covariances of V0, K0, Kp.
  static void fitted(const std::vector<int>& refined) {
    auto& e = eos_console::eosconsole;
    e = korvan_test::model_set("Conf garnet", 2);
    const float esd[4] = {0.0f, esd_v0, esd_k0, esd_kp};
    const float r[4][4] = {{0, 0, 0, 0},
                           {0, 1.0f, r_v0_k0, r_v0_kp},
                           {0, r_v0_k0, 1.0f, r_k0_kp},
                           {0, r_v0_kp, r_k0_kp, 1.0f}};
    for (int i = 1; i <= 3; ++i) {
      e.esd(i) = esd[i];
      for (int j = 1; j <= 3; ++j) e.vcv(i, j) = r[i][j] * esd[i] * esd[j];
    }
    for (int i : refined) e.iref(i) = 1;
  }

  // A scratch path, removed after the test; named by process, so that test
  // programs running side by side never share one.
  fs::path scratch(const std::string& name) {
    const fs::path p =
        fs::path(::testing::TempDir()) / ("conf_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(p);
    made_.push_back(p);
    return p;
  }

  // Runs CONF on the typed lines; the screen lines.
  std::vector<std::string> run(const std::vector<std::string>& typed) {
    type(typed);
    EXPECT_NO_THROW(run_conlev());
    EXPECT_EQ(tov_console::unit_stream(39), nullptr) << "the ellipse file was left open";
    return screen_lines();
  }

  // The banner and the report of the console set, as the file should begin,
  // with the date line of the banner blanked.
  static std::string expected_head() {
    const fs::path p = open_scratch("conf_banner.txt");
    tov_console::write_header("UNIT=31");
    std::string head = close_scratch(p);
    std::ostringstream report;
    tarn_eos::write_info_eos(eos_console::eosconsole, &report);
    return without_date(head + report.str());
  }

  static std::string without_date(const std::string& text) {
    std::string out;
    for (const auto& l : split_lines(text))
      out += (has(l, "Current date and time: ") ? std::string("<date>") : l) + "\n";
    return out;
  }

  // The heading and points of one ellipse as the library writes them.
  static std::string section(int ix, int iy, int level) {
    std::ostringstream s;
    const auto& e = eos_console::eosconsole;
    tarn_eos::init_err_eos();
    tarn_eos::write_info_conlev(e, ix, iy, level, &s);
    tarn::dmatrix<float> points(3, 101);
    int n = 0;
    tarn_eos::calc_conlev(e, ix, iy, level, points, n);
    tarn_eos::write_data_conlev(points, n, &s);
    return s.str();
  }

  static bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static int count_lines(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }

  std::vector<fs::path> made_;
  int saved_width_ = 0;
};

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// The point lines of a file: three blanks, then three numbers.
int point_lines(const std::string& file) {
  int n = 0;
  for (const auto& l : split_lines(file)) {
    if (l.rfind("   ", 0) != 0) continue;
    std::istringstream in(l);
    float a, b, c;
    std::string rest;
    if (in >> a >> b >> c && !(in >> rest)) ++n;
  }
  return n;
}

TEST_F(ConfCommandTest, FewerThanTwoRefinedGivesTheMessageAndNoPrompt) {
  const std::string title_line = std::string(43, '*') + "Confidence Ellipse Calculation " +
                                 std::string(45, '*');
  struct Case {
    std::vector<int> refined;
    const char* message;
  };
  const Case cases[] = {
      {{}, "     No variables have been refined, you cannot run calculation of ellipses!"},
      {{2}, "     Only 1 variable has been refined, you cannot run calculation of ellipses!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    fitted(c.refined);
    EXPECT_EQ(run({}), (std::vector<std::string>{"", title_line, "", c.message}));
  }
}

TEST_F(ConfCommandTest, TwoRefinedAreNamedAndTheFileIsAskedAtOnce) {
  fitted({1, 2});
  // A name left over from the command line is not taken: the file prompt asks.
  pending(scratch("leftover.vcv").string());
  const auto lines = run({""});
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[3], " Only two variables have been refined: V0 and K0");
  EXPECT_EQ(lines[4], " and these will be used to contruct the confidence ellipse");
  EXPECT_FALSE(has_line(lines, "   The refined parameters were:"));
  EXPECT_EQ(lines.back(), name_prompt);
  EXPECT_FALSE(fs::exists(made_.back()));
}

TEST_F(ConfCommandTest, ParametersAreChosenByName) {
  struct Case {
    const char* what;
    std::vector<std::string> answers;  // for X and Y
    int ix, iy;                        // 0: the command ends without a file
    int refused;
  };
  const Case cases[] = {
      {"lower-case kp for X", {"kp", "V0"}, 3, 1, 0},
      {"first refined name in the text", {"use K0 and V0", "  Kp "}, 1, 3, 0},
      {"unknown names asked again", {"Vx", "K'", "K0", "T0", "kp"}, 2, 3, 3},
      {"empty X ends", {""}, 0, 0, 0},
      {"empty Y ends", {"V0", "Q", ""}, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fitted({1, 2, 3});
    const fs::path file = scratch("choice.vcv");
    std::vector<std::string> typed = c.answers;
    if (c.ix > 0) typed.insert(typed.end(), {file.string(), "1", ""});
    const auto lines = run(typed);
    EXPECT_TRUE(has_line(lines, "   The refined parameters were:"));
    EXPECT_TRUE(has_line(lines, "      V0,K0,Kp"));
    EXPECT_EQ(count(joined(lines), not_recognised), c.refused);
    if (c.ix == 0) {
      for (const auto& l : lines) EXPECT_FALSE(has(l, name_prompt));
      EXPECT_FALSE(fs::exists(file));
      continue;
    }
    const std::string content = korvan_test::read_all(file);
    EXPECT_TRUE(has(content, section(c.ix, c.iy, 1)));
    const auto& names = eos_console::eosconsole.parname;
    EXPECT_TRUE(has(content, "   X axis as " + names(c.ix) + " with variance = "));
    EXPECT_TRUE(has(content, "   Y axis as " + names(c.iy) + " with variance = "));
  }
}

TEST_F(ConfCommandTest, EachLevelAskedWritesItsEllipse) {
  fitted({1, 2, 3});
  // A stale library error does not spoil the first level.
  tarn_eos::set_err_eos("left over");
  const fs::path base = scratch("levels");
  const fs::path file = scratch("levels.vcv");
  const auto lines = run({"V0", "K0", base.string(), "0", "9", "abc", "3", ""});

  // The levels on offer, before every level prompt.
  const std::string offer =
      "     1:  68.30%    2:  90.00%    3:  95.40%    4:  99.00%    5:  99.73%    6:  99.99%";
  EXPECT_EQ(count_lines(lines, offer), 5);
  EXPECT_EQ(count_lines(lines, "     The confidence levels available are:"), 5);
  EXPECT_EQ(count_lines(lines, "     and written to file " + file.string()), 4);
  EXPECT_EQ(count(joined(lines), calc_error), 0);

  const std::string content = korvan_test::read_all(file);
  ASSERT_FALSE(content.empty());
  const std::string head = expected_head();
  const std::string want =
      head + without_date(section(1, 2, 1) + section(1, 2, 6) + section(1, 2, 1) + section(1, 2, 3));
  EXPECT_EQ(without_date(content), want);

  // The headings in the order asked: 0 gives level 1, 9 level 6, abc level 1.
  std::vector<std::string> levels;
  for (const auto& l : split_lines(content))
    if (l.rfind(heading, 0) == 0) levels.push_back(l.substr(std::string(heading).size()));
  EXPECT_EQ(levels, (std::vector<std::string>{" 68.30%", " 99.99%", " 68.30%", " 95.40%"}));

  // The points of level 1 alone, and the count the screen gives for them.
  const int n1 = point_lines(section(1, 2, 1));
  EXPECT_EQ(n1, 37);
  EXPECT_EQ(count_lines(lines, "     A total of    37 pairs of points calculated for ellipse"), 2);
  EXPECT_EQ(point_lines(content), 2 * n1 + point_lines(section(1, 2, 6)) +
                                      point_lines(section(1, 2, 3)));
}

TEST_F(ConfCommandTest, LeavingTheLevelPromptAtOnceLeavesBannerAndReport) {
  fitted({1, 2});
  const fs::path file = scratch("empty.vcv");
  const auto lines = run({file.string(), ""});
  EXPECT_EQ(lines.back(), level_prompt);
  const std::string content = korvan_test::read_all(file);
  EXPECT_TRUE(has(content, std::string(119, '*') + "\n"));
  EXPECT_EQ(without_date(content), expected_head());
  EXPECT_FALSE(has(content, heading));
}

TEST_F(ConfCommandTest, ZeroDeterminantIsReportedForEveryLevelAndTheLoopGoesOn) {
  fitted({1, 2, 3});
  const fs::path file = scratch("zero.vcv");
  const auto lines = run({"K0", "k0", file.string(), "1", "4", ""});
  EXPECT_EQ(count(joined(lines), calc_error), 2);
  EXPECT_EQ(count_lines(lines, zero_det), 2);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (has(lines[i], calc_error)) {
      EXPECT_EQ(lines[i + 1], zero_det);
    }
  for (const auto& l : lines) EXPECT_FALSE(has(l, "pairs of points"));

  // The headings stay in the file, without points.
  const std::string content = korvan_test::read_all(file);
  EXPECT_EQ(count(content, heading), 2);
  EXPECT_TRUE(has(content, "   X axis as K0 with variance = "));
  EXPECT_TRUE(has(content, "   Y axis as K0 with variance = "));
  EXPECT_TRUE(has(content, std::string(data_head) + "\n\n\n\n\n" + heading));
  EXPECT_EQ(point_lines(content), 0);
}

TEST_F(ConfCommandTest, AnExistingFileIsReplacedOnlyAfterConfirmation) {
  fitted({1, 2});
  const fs::path file = scratch("old.vcv");
  korvan_test::write_all(file, "old ellipse\n");
  // Refused: the name is asked again, and an empty name ends the command.
  run({file.string(), "", ""});
  EXPECT_EQ(korvan_test::read_all(file), "old ellipse\n");
  // Confirmed: the file is replaced.
  run({file.string(), "y", "2", ""});
  const std::string content = korvan_test::read_all(file);
  EXPECT_FALSE(has(content, "old ellipse"));
  EXPECT_TRUE(has(content, section(1, 2, 2)));
}

// CONF onto a full disk, over a file that was there: each level reports
// the failure in place of "written", and the old file is kept.  The disk is
// a filled tmpfs where one can be mounted, and always a file-size limit at
// the kept file's size, which fails the writes beyond it with EFBIG.
TEST_F(ConfCommandTest, FullDiskIsReportedInPlaceOfWritten) {
  for (const bool tmpfs : {true, false}) {
    SCOPED_TRACE(tmpfs ? "a full tmpfs" : "a file-size limit");
    fitted({1, 2});
    const fs::path folder = scratch(tmpfs ? "full_disk" : "size_limit");
    std::optional<korvan_test::full_disk> disk;
    if (tmpfs) {
      disk.emplace(folder);
      if (!disk->mounted()) continue;
    } else {
      fs::create_directories(folder);
    }
    const fs::path file = folder / "kept.vcv";
    const std::string kept = "old ellipse\n";
    korvan_test::write_all(file, kept);
    const std::vector<std::string> typed{file.string(), "y", "1", "2", ""};
    std::vector<std::string> lines;
    if (tmpfs) {
      disk->fill();
      lines = run(typed);
    } else {
      lines = split_lines(korvan_test::with_file_size_limit(kept.size(), [&] { return joined(run(typed)); }));
    }
    EXPECT_EQ(count_lines(lines, "     and written to file " + file.string()), 0) << joined(lines);
    EXPECT_EQ(count_lines(lines, "*****Error writing to file " + file.string() +
                                     ": the points were not saved"),
              2)
        << joined(lines);
    EXPECT_EQ(korvan_test::read_all(file), kept);
  }
}

}  // namespace
