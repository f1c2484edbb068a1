// Tests of the settings file and the temperature scale.
#include "console/shell/console_settings.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/console_fixture.hpp"
#include "numerics/text.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_test::ConsoleTest;
using namespace tov_console;

// Returns the lines unchanged, padding included. A file that cannot be opened gives an empty list.
std::vector<std::string> file_lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A scratch HOME holding the settings file.
class ConsoleSettings : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    home_ = fs::path(::testing::TempDir()) / ("console_settings_" + std::to_string(getpid()));
    fs::create_directories(home_);
    // HOME ends in a slash here, which is the case where settings_path must not add another one.
    setenv("HOME", (home_.string() + "/").c_str(), 1);
  }
  void TearDown() override {
    // initparms is a global table, so settings loaded by one test would otherwise still be found
    // by the next.
    for (auto& line : initparms) line.clear();
    ConsoleTest::TearDown();
    fs::remove_all(home_);
  }
  // Writes the file directly, without the program's padding. The settings take effect only when
  // init_params loads them.
  void write_settings(const std::vector<std::string>& lines) {
    std::ofstream out(home_ / ".korvan7c");
    for (const auto& l : lines) out << l << "\n";
  }
  // The settings file's lines without their blank padding.
  std::vector<std::string> saved() {
    std::vector<std::string> lines = file_lines(home_ / ".korvan7c");
    for (auto& l : lines) {
      // Saved lines are padded with blanks to 255 characters. The length is checked before
      // trimming removes the evidence.
      EXPECT_EQ(l.size(), 255u);
      l = tarn::trim(l);
    }
    return lines;
  }
  fs::path home_;
};

TEST_F(ConsoleSettings, PathAddsASlashOnlyWhenNeeded) {
  EXPECT_EQ(settings_path(), home_.string() + "/.korvan7c");
  setenv("HOME", home_.string().c_str(), 1);
  EXPECT_EQ(settings_path(), home_.string() + "/.korvan7c");
  setenv("HOME", "", 1);
  EXPECT_EQ(settings_path(), "/.korvan7c");
}

TEST_F(ConsoleSettings, KeysAreTheFirstWordOfTheirLine) {
  // "! TSCA  K" is passed over because its first word is "!", so TSCA comes from the lower-case
  // line below it and gives C. PRIV has a key but no value, which counts as not found.
  write_settings({"WDIR  /data/tsca/wdir runs", "", "! TSCA  K", "tsca  C", "PRIV", "ABCD  x y  "});
  init_params();
  const struct {
    const char* key;
    const char* value;
    int status;
  } cases[] = {
      {"WDIR", "/data/tsca/wdir runs", 0}, {"wdir", "/data/tsca/wdir runs", 0},
      {"TSCA", "C", 0},                    {"PRIV", "", 1},
      {"ABCD", "x y", 0},                  {"NONE", "", 1},
      {"WDI", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Starts as "old" to show that a failed look-up empties the value and does not leave it alone.
    std::string value = "old";
    int status = -1;
    get_param(c.key, value, status);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(status, c.status);
  }
  init_tscale();
  EXPECT_EQ(tscale, 'C');
  EXPECT_EQ(screen_text(), "\n     The Temperature scale for console i/o is Celsius\n");
}

TEST_F(ConsoleSettings, SavingReplacesTheKeyLineAndRewritesTheFile) {
  write_settings({"", "KEEP  this one", "TSCA", "   ", "WDIR  /old"});
  init_params();
  // A known key keeps its place and a new one goes into a free line, with values trimmed. Blank
  // lines are dropped when the file is rewritten, so the five lines written above end up as KEEP,
  // TSCA, WDIR and then NEWK.
  save_param("WDIR", "  /new/place  ");
  save_param("TSCA", "C");  // the line without a value is replaced
  save_param("LONGER", "x");  // not four characters: not stored
  save_param("NEWK", "v");
  EXPECT_EQ(saved(), (std::vector<std::string>{"KEEP  this one", "TSCA  C", "WDIR  /new/place",
                                               "NEWK  v"}));
  std::string value;
  int status = 1;
  get_param("TSCA", value, status);
  EXPECT_EQ(value, "C");
}

TEST_F(ConsoleSettings, TwentyLinesAreKept) {
  std::vector<std::string> lines;
  // Gives the keys K101 to K125, four characters each as a key must have, five more than the table
  // holds.
  for (int i = 1; i <= 25; ++i) lines.push_back("K" + std::to_string(100 + i) + "  " + std::to_string(i));
  write_settings(lines);
  init_params();
  // The table counts from 1 while the vector of file lines counts from 0, so this entry is
  // kept[19] below.
  EXPECT_EQ(initparms[20], "K120  20");
  save_param("TSCA", "C");  // no free line: not stored; lines 21 to 25 stay as they were
  const std::vector<std::string> kept = file_lines(home_ / ".korvan7c");
  ASSERT_EQ(kept.size(), 25u);
  EXPECT_EQ(tarn::trim(kept[19]), "K120  20");
  // Compared without trimming: lines past the twentieth are carried over as they were, with no
  // padding added.
  EXPECT_EQ(kept[20], "K121  21");
  EXPECT_EQ(kept.back(), "K125  25");
}

TEST_F(ConsoleSettings, MissingFileIsCreatedAndGivesNoSettings) {
  init_params();
  EXPECT_TRUE(fs::exists(home_ / ".korvan7c"));
  std::string value;
  int status = 0;
  get_param("WDIR", value, status);
  EXPECT_EQ(status, 1);
  init_tscale();
  // Kelvin is used when no scale is stored, and it is taken up without the message that Celsius
  // gives.
  EXPECT_EQ(tscale, 'K');
  EXPECT_EQ(screen_text(), "");
}

// Keys ignore case but the stored scale letter does not, unlike the answer typed at the Tscale
// question.
TEST_F(ConsoleSettings, LowerCaseCelsiusLetterGivesKelvin) {
  write_settings({"TSCA  c"});
  init_params();
  init_tscale();
  EXPECT_EQ(tscale, 'K');
}

TEST_F(ConsoleSettings, TscaleAnswersAndStoresTheScale) {
  init_params();
  const struct {
    char before;
    const char* typed;
    char after;
    const char* shown_scale;
  } cases[] = {{'K', "c", 'C', "Kelvin"}, {'C', "", 'K', "Celsius"}, {'K', "x", 'K', "Kelvin"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    tscale = c.before;
    // "x" is no valid scale and is asked again, so this case needs a second answer. A blank line
    // takes the default K even when the scale was Celsius.
    if (std::string(c.typed) == "x") type({"x", "k"});
    else type({c.typed});
    run_tscale();
    EXPECT_EQ(tscale, c.after);
    const std::string shown = screen_text();
    // The scale shown is the one in force before the answer, not the one chosen.
    EXPECT_TRUE(shown.starts_with(std::string("\n     The Temperature scale for console i/o is ") +
                                  c.shown_scale + "\nInput choice of Tscale (K/C) <K>?"));
    // One line is expected after each pass, since the TSCA line is replaced and not added again.
    EXPECT_EQ(saved(), (std::vector<std::string>{std::string("TSCA  ") + c.after}));
  }
}

TEST_F(ConsoleSettings, OlderDirectoryStoreIsTheOnlyLine) {
  write_settings({"TSCA  C"});
  const fs::path start = fs::current_path();
  fs::current_path(home_);
  // Writes the current directory as the whole content of the file, with no key, so the TSCA
  // setting is lost.
  old_save_work_dir();
  EXPECT_EQ(file_lines(home_ / ".korvan7c"), (std::vector<std::string>{home_.string()}));
  // Moves away first, so that old_init_work_dir has to read the directory from the file to get
  // back to it.
  fs::current_path(start);
  old_init_work_dir();
  EXPECT_EQ(fs::current_path(), home_);
}

TEST_F(ConsoleSettings, TemperatureConversion) {
  // The offset is 273.15: going out, 300 becomes 26.85, and coming in, 25 becomes 298.15.
  // Direction words ignore case, "inout" converts as "in" does, and an unknown word returns the
  // value unchanged. In Kelvin nothing is converted.
  const struct {
    char scale;
    float t;
    const char* direction;
    float expected;
  } cases[] = {
      {'C', 300.0f, "out", 26.85f}, {'K', 300.0f, "out", 300.0f}, {'C', 25.0f, "IN", 298.15f},
      {'C', 25.0f, "inout", 298.15f}, {'C', 25.0f, "sideways", 25.0f}, {'K', 25.0f, "in", 25.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    tscale = c.scale;
    EXPECT_FLOAT_EQ(tconvert(c.t, c.direction), c.expected);
  }
}

TEST_F(ConsoleSettings, TemperatureRangeInTheUserScale) {
  tscale = 'C';
  float low = 1.0f, high = 1.0f, step = 0.0f;
  // Two numbers are asked again; a step below zero is refused.
  type({"500 300", "-300 100 -10", "-300 100 10"});
  // With a step pointer three numbers are needed. The third answer gives -300 + 273.15 = -26.85,
  // raised to 0, and 100 + 273.15 = 373.15. The step is a difference, so it stays 10 without the
  // offset.
  get_input_trange("Temperatures", low, high, &step);
  EXPECT_FLOAT_EQ(low, 0.0f);  // clamped: no negative kelvin
  EXPECT_FLOAT_EQ(high, 373.15f);
  EXPECT_FLOAT_EQ(step, 10.0f);
  EXPECT_EQ(screen_text(), "\nTemperatures(C):\nTemperatures(C):*****The step must be above zero, try "
                           "again\n\nTemperatures(C):");
  // Only the lower limit is kept from going below 0 K.
  type({"-500 -400"});
  // Without a step two numbers are enough. -500 becomes -226.85 and is raised to 0, while -400
  // becomes -126.85 and is kept, so the upper limit can end up below the lower one.
  get_input_trange("T", low, high);
  EXPECT_FLOAT_EQ(low, 0.0f);
  EXPECT_FLOAT_EQ(high, -126.85f);
  tscale = 'K';
  type({"400 300"});
  // Limits typed in falling order are swapped, so 400 300 gives 300 to 400.
  get_input_trange("T ", low, high);
  EXPECT_FLOAT_EQ(low, 300.0f);
  EXPECT_FLOAT_EQ(high, 400.0f);
}

}  // namespace
