// Tests of the console output: line splitting, destinations, warnings,
// titles, the banner and the log.
#include "console/shell/console_output.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/console_fixture.hpp"
#include "console/shell/tov_utilities.hpp"

namespace {

namespace fs = std::filesystem;
using korvan_test::ConsoleTest;
using korvan_test::read_all;
using namespace tov_console;

// Adds a scratch directory and a fixed screen width of 119 to the console fixture. The directory
// is not made current, so the tests name their files by full path.
class ConsoleOutput : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    dir_ = fs::path(::testing::TempDir()) / ("console_output_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // The width is a global of the program that the base fixture does not restore, so it is saved
    // here and put back in TearDown.
    saved_width_ = tov_utilities::screenw;
    tov_utilities::screenw = 119;
  }
  void TearDown() override {
    for (int unit : {21, 22}) close_unit(unit);
    ConsoleTest::TearDown();
    tov_utilities::screenw = saved_width_;
    fs::remove_all(dir_);
  }
  // Opens the log on a scratch file through the pending name.
  fs::path open_log(const std::string& name) {
    pending((dir_ / name).string());
    open_log_file();
    // Throws away the messages of opening the log, so that later checks see only their own output.
    screen_text();
    return dir_ / name;
  }
  fs::path dir_;
  int saved_width_ = 100;
};

// Each bar starts a new line, and a bar at the end gives an empty last line. Trailing blanks go
// and leading ones stay. A piece is cut at 255 characters: 250 blanks and ten letters keep five
// letters.
TEST_F(ConsoleOutput, BarsSplitLinesAndLongPiecesAreCut) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"A|B", "A\nB\n"},
      {"A|", "A\n\n"},
      {"|A", "\nA\n"},
      {"", "\n"},
      {"  lead  |  ", "  lead\n\n"},
      {std::string(300, 'x'), std::string(255, 'x') + "\n"},
      {std::string(250, ' ') + "abcdefghij", std::string(250, ' ') + "abcde\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    write_out(c.text);
    EXPECT_EQ(screen_text(), c.shown);
  }
}

// NOLOG wins when LOGONLY is given too. A UNIT word takes the line away from both screen and log,
// even when its number cannot be read or names a unit that is not open; then the line appears
// nowhere.
TEST_F(ConsoleOutput, ControlWordsChooseTheDestination) {
  const fs::path log = open_log("dest.log");
  ASSERT_TRUE(logfile.is_open);
  ASSERT_TRUE(open_unit(21, (dir_ / "unit21.txt").string(), std::ios::out));
  const struct {
    const char* control;
    bool screen, log, unit;
  } cases[] = {
      {"", true, true, false},           {"other", true, true, false},
      {"nolog", true, false, false},     {"LOGONLY", false, true, false},
      {"NOLOG LOGONLY", true, false, false}, {"UNIT=21 NOLOG", false, false, true},
      {"unit=21", false, false, true},   {"UNIT=x", false, false, false},
      {"UNIT=33", false, false, false},
  };
  // The log already holds text from its opening, so each case compares only what was added after
  // this size.
  std::size_t log_size = read_all(log).size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    write_out("line", c.control);
    // The unit's stream is flushed by hand, but the log is not: its line must be in the file when
    // write_out returns.
    unit_stream(21)->flush();
    EXPECT_EQ(screen_text(), c.screen ? "line\n" : "");
    const std::string now = read_all(log);
    EXPECT_EQ(now.substr(log_size), c.log ? "line\n" : "");
    log_size = now.size();
  }
  const std::string unit_lines = read_all(dir_ / "unit21.txt");
  // Two of the cases name unit 21, and each leaves one line.
  EXPECT_EQ(unit_lines, "line\nline\n");
}

TEST_F(ConsoleOutput, WarningPutsItsLineBetweenEmptyLines) {
  warning("x  ");
  EXPECT_EQ(screen_text(), "\n*****WARNING: x\n\n");
  // The empty lines go to the screen whatever the control.
  warning("to the log", "LOGONLY");
  EXPECT_EQ(screen_text(), "\n\n");
}

// The text is followed by one blank, and the asterisks fill the width with the left run two
// shorter than the right. At width 119 a text of 30 takes 31 places, and the other 88 split into
// 43 and 45.
TEST_F(ConsoleOutput, TitlesAreCentredInAsterisks) {
  EXPECT_EQ(title_line("Confidence Ellipse Calculation"),
            std::string(43, '*') + "Confidence Ellipse Calculation " + std::string(45, '*'));
  EXPECT_EQ(title_line(""), std::string(119, '*'));
  const std::string wide(130, 'w');
  // A text wider than the screen is not cut; it gets the blank but no asterisks.
  EXPECT_EQ(title_line(wide), wide + " ");
  tov_utilities::screenw = 20;
  EXPECT_EQ(title_line(" ab"), "******* ab *********");
  announce("T");
  EXPECT_EQ(screen_text(), "\n********T **********\n\n");
}

TEST_F(ConsoleOutput, BannerBoxLayout) {
  tov_utilities::program_name = "KORVAN7c";
  tov_utilities::version_no = 7.6f;
  tov_utilities::version_date = "13-May-2021";
  tov_utilities::program_author = "Someone";
  tov_utilities::program_comment = {"first", "", "", "", "", "", "", "", "", "last"};
  write_header("WIDTH=40");
  const std::vector<std::string> lines = screen_lines();
  ASSERT_EQ(lines.size(), 24u);
  const std::string box = "*" + std::string(38, ' ') + "*";
  EXPECT_EQ(lines[0], std::string(40, '*'));
  EXPECT_EQ(lines[1], box);
  EXPECT_EQ(lines[2], "*              KORVAN7c                *");
  EXPECT_EQ(lines[4], "*             Authors: Someone         *");
  EXPECT_EQ(lines[5], "*        Version date: 13-May-2021     *");
  EXPECT_EQ(lines[6], "*             Version:  7.60           *");
  EXPECT_EQ(lines[9], "*        first                         *");
  EXPECT_EQ(lines[10], box);
  EXPECT_EQ(lines[18], "*        last                          *");
  ASSERT_EQ(lines[21].size(), 40u);
  // The clock changes from run to run, so only the fixed start, the length and the closing
  // asterisk are checked.
  EXPECT_EQ(lines[21].substr(0, 32), "*        Current date and time: ");
  EXPECT_EQ(lines[21].back(), '*');
  EXPECT_EQ(lines[23], std::string(40, '*'));
  // A long comment replaces the closing asterisk and is cut at the width.
  tov_utilities::program_comment[0] = std::string(60, 'c');
  write_header("WIDTH=40");
  // The asterisk and eight blanks take 9 of the 40 columns, which leaves 31 for the comment.
  EXPECT_EQ(screen_lines()[9], "*        " + std::string(31, 'c'));
  // Unreadable or unusable widths fall back to the screen width.
  const struct {
    const char* control;
    std::size_t width;
  } widths[] = {{"WIDTH=abc", 119}, {"WIDTH=5", 119}, {"", 119},     {"WIDTH=10", 119},
                {"WIDTH=11", 11},   {"WIDTH=255", 255}, {"WIDTH=256", 119}};
  for (const auto& c : widths) {
    SCOPED_TRACE(c.control);
    write_header(c.control);
    EXPECT_EQ(screen_lines()[0], std::string(c.width, '*'));
  }
}

// The second opening must add to the same file: the text written between survives, and the program
// name, which stands for the banner, is found once.
TEST_F(ConsoleOutput, LogTwiceWithTheSameFileWritesTheBannerOnce) {
  tov_utilities::program_name = "KORVAN7c";
  const fs::path log = open_log("twice.log");
  write_out("between");
  // The already-open question answered yes, and the same name typed again.
  type({"Y", log.string()});
  open_log_file();
  write_out("after");
  const std::string text = read_all(log);
  std::size_t banners = 0;
  // Moving on by one character after a match keeps find from returning the same place again.
  for (std::size_t at = 0; (at = text.find("KORVAN7c", at)) != std::string::npos; ++at) ++banners;
  EXPECT_EQ(banners, 1u);
  EXPECT_NE(text.find("between\n"), std::string::npos);
  EXPECT_NE(text.find("after\n"), std::string::npos);
  // The prompt and its answer are logged as one line (the log was open
  // when the answer to the question was read).
  EXPECT_NE(text.find("Do you want to close this and open a new file (Y/N)?Y\n"),
            std::string::npos);
}

}  // namespace
