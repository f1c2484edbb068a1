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
#include "support/test_support.hpp"

namespace fs = std::filesystem;
using korvan_test::read_all;
using korvan_test::write_all;

namespace {

using korvan_test::split_lines;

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
  int run(const std::string& typed, std::string& out, const fs::path& cwd = {}) {
    write_all(root_ / "typed.txt", typed);
    const fs::path dir = cwd.empty() ? work() : cwd;
    const std::string cmd = "cd '" + dir.string() + "' && HOME='" + home().string() + "' '" +
                            KORVAN7C + "' < '" + (root_ / "typed.txt").string() + "' > '" +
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
  std::string out;
  ASSERT_EQ(run("CD sub\nCD deeper\nCD ..\nABCD " + (root_ / "home").string() + "\nCD nowhere\n",
                out),
            0);
  EXPECT_EQ(normalised(out),
            "\nKORVAN-7.6>\n    Current directory is now: $TMP/work/sub\n\n"
            "\nKORVAN-7.6>\n    Current directory is now: $TMP/work/sub/deeper\n\n"
            "\nKORVAN-7.6>\n    Current directory is now: $TMP/work/sub\n\n"
            "\nKORVAN-7.6>\n    Current directory is now: $TMP/home\n\n"
            "\nKORVAN-7.6>\n*****WARNING: CD command returned an error\n\n\n"
            "    Current directory is now: $TMP/home\n\n"
            "\nKORVAN-7.6>\n");
  // The next start enters the stored directory: DIR lists it.
  write_all(home() / "marker.txt", "");
  ASSERT_EQ(run("DIR marker*\nEXIT\n", out), 0);
  EXPECT_EQ(normalised(out), "\nKORVAN-7.6>marker.txt\n\nKORVAN-7.6>");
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
            "\nKORVAN-7.6>\n     The command DP is not available yet in this version of Korvan\n"
            "\nKORVAN-7.6>");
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

TEST_F(Korvan7c, MacroReplaysExactlyTheRecordedLines) {
  expect_transcript("macro");
  EXPECT_EQ(read_all(work() / "steps.mcr"), "TIME\nZZZ\nEND\n");
}

}  // namespace
