// The kit's operating-system helpers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kit/os.hpp"

using namespace winkit;
namespace fs = std::filesystem;

namespace {

// A scratch folder of this process, removed afterwards; the current directory
// is restored.
struct OsFiles : ::testing::Test {
  // After SetUp this is an absolute path without symbolic links or a trailing slash, so tests can
  // append "/name" and compare whole paths as plain text.
  std::string dir;
  fs::path home;
  void SetUp() override {
    home = fs::current_path();
    dir = (fs::temp_directory_path() / ("gui_kit_base_tests." + std::to_string(::getpid()))).string();
    // Clears what an earlier process with the same id may have left; a missing folder is no error
    // here.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // canonical() needs an existing path, so it follows the creation. Without it, a temporary
    // folder reached through a symbolic link could make IOsDirName report a text different from
    // the expected one.
    dir = fs::canonical(dir).string();
    // The code is global and outlives a test, so each test of this fixture starts from 0.
    kit_system_error = 0;
  }
  void TearDown() override {
    // Comes before the removal because DirectoriesAndFiles ends inside the scratch folder; the
    // process must not be left in a deleted directory.
    fs::current_path(home);
    fs::remove_all(dir);
  }
};

// Returns the bytes unchanged. A file that cannot be opened gives an empty string, just like an
// empty file.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(OsHelpers, DateAndTimeTexts) {
  struct date_case { int y, m, d, format; char sep; const char* text; };
  const date_case dates[] = {{2021, 6, 9, 17, '-', "09-Jun-2021"},
                             {1999, 12, 31, 17, '-', "31-Dec-1999"},
                             {2024, 1, 1, 17, ' ', "01 Jan 2024"},
                             {2021, 6, 9, 1, '/', "09/06/2021"}};
  for (const auto& c : dates) {
    SCOPED_TRACE(c.text);
    std::string text;
    WDateToString(c.y, c.m, c.d, text, c.format, c.sep);
    EXPECT_EQ(text, c.text);
  }
  std::string text;
  WTimeToString(7, 5, 3, text);
  EXPECT_EQ(text, "07:05:03");
  WTimeToString(23, 59, 0, text);
  EXPECT_EQ(text, "23:59:00");
}

TEST(OsHelpers, TodayAndNowAreTheLocalCalendar) {
  // The start values lie outside the ranges accepted below, so a helper that writes nothing fails;
  // hours, minutes and seconds need -1 because 0 is valid for them.
  int y = 0, m = 0, d = 0, h = -1, mi = -1, s = -1;
  const std::time_t before = std::time(nullptr);
  IOsDate(y, m, d);
  IOsTime(h, mi, s);
  std::tm t{};
  localtime_r(&before, &t);
  EXPECT_EQ(y, t.tm_year + 1900);
  EXPECT_EQ(m, t.tm_mon + 1);
  EXPECT_GE(d, 1);
  EXPECT_LE(d, 31);
  EXPECT_GE(h, 0);
  EXPECT_LE(h, 23);
  EXPECT_GE(mi, 0);
  EXPECT_LE(mi, 59);
  EXPECT_GE(s, 0);
  // tm_sec may reach 60 in a leap second.
  EXPECT_LE(s, 60);
}

TEST_F(OsFiles, CommandPassesAPathWithBlanksAndQuotesAsOneArgument) {
  const std::string from = dir + "/plain.eos";
  // The temporary stream closes at the end of this statement, so the text is on disk before cp
  // reads it.
  std::ofstream(from) << "contents\n";
  const std::string odd = dir + "/my dir 'x' \"y\" $HOME;*";
  fs::create_directories(odd);
  const std::string to = odd + "/xtmp it's \"q\".eos";
  EXPECT_EQ(IOsCommand({"cp", from, to}, 2), 0);
  EXPECT_TRUE(IOsFileExists(to));
  EXPECT_EQ(read_file(to), "contents\n");
  // The program sees exactly one argument holding the whole text.
  const std::string out = dir + "/args";
  // After the script, sh takes "sh" as $0, the odd path as $1 and the output file as $2, so $# is
  // 2. printf repeats its format for each argument, giving "2|path|"; a path split at its blanks
  // would raise the count and shorten $1.
  EXPECT_EQ(IOsCommand({"/bin/sh", "-c", "printf '%s|' \"$#\" \"$1\" > \"$2\"", "sh", to, out}, 2), 0);
  EXPECT_EQ(read_file(out), "2|" + to + "|");
}

TEST(OsHelpers, CommandReturnsTheExitStatus) {
  struct status_case { std::vector<std::string> argv; int status; };
  const status_case cases[] = {{{"true"}, 0},
                               {{"false"}, 1},
                               {{"/bin/sh", "-c", "exit 3"}, 3},
                               {{"/bin/sh", "-c", "kill -TERM $$"}, 128 + 15},
                               {{"/nonexistent/drelmo"}, 127},
                               {{}, 127}};
  for (const auto& c : cases) {
    // back() on an empty vector is undefined, hence the separate label for the empty command.
    SCOPED_TRACE(c.argv.empty() ? "(empty)" : c.argv.back());
    kit_system_error = 0;
    // A program ended by a signal reports 128 plus the signal number: SIGTERM is 15, so 143.
    EXPECT_EQ(IOsCommand(c.argv, 2), c.status);
    EXPECT_EQ(kit_system_error, c.status == 127 ? ENOENT : 0);
  }
  // Started without waiting: 0 when the program starts, 127 when it cannot.
  EXPECT_EQ(IOsCommand({"true"}, 1), 0);
  EXPECT_EQ(IOsCommand({"/nonexistent/drelmo"}, 1), 127);
}

TEST_F(OsFiles, DirectoriesAndFiles) {
  const std::string sub = dir + "/Korvan7 settings/deeper";
  EXPECT_FALSE(IOsDirExists(sub));
  IOsDirMake(sub + "/");
  EXPECT_EQ(kit_system_error, 0);
  EXPECT_TRUE(IOsDirExists(sub));
  EXPECT_TRUE(IOsDirExists(sub + "/"));
  EXPECT_FALSE(IOsFileExists(sub));

  IOsDirChange(sub + "/");
  EXPECT_EQ(kit_system_error, 0);
  std::string here;
  IOsDirName(here);
  // The directory was entered with a trailing slash, but its name comes back without one.
  EXPECT_EQ(here, sub);

  const std::string file = sub + "/xtmp.eos";
  EXPECT_FALSE(IOsFileExists(file));
  std::ofstream(file) << "x";
  EXPECT_TRUE(IOsFileExists(file));
  EXPECT_FALSE(IOsDirExists(file));
  IOsDeleteFile(file);
  EXPECT_EQ(kit_system_error, 0);
  EXPECT_FALSE(IOsFileExists(file));

  // Failures leave the system error code and change nothing.
  IOsDeleteFile(file);
  EXPECT_EQ(kit_system_error, ENOENT);
  // Reset so that the ENOENT of the failed deletion cannot satisfy the next check.
  kit_system_error = 0;
  IOsDirChange(dir + "/missing");
  EXPECT_EQ(kit_system_error, ENOENT);
  IOsDirName(here);
  EXPECT_EQ(here, sub);
  std::ofstream(file) << "x";
  kit_system_error = 0;
  // The parent is a regular file, so no directory can be made below it; the test accepts whichever
  // error code results.
  IOsDirMake(file + "/below");
  EXPECT_NE(kit_system_error, 0);
}

TEST(OsHelpers, EnvironmentVariable) {
  ::setenv("KORVAN_KIT_TEST_VAR", "/opt/korvan 7/", 1);
  std::string value = "old";
  IOsVariable("KORVAN_KIT_TEST_VAR", value);
  EXPECT_EQ(value, "/opt/korvan 7/");
  ::unsetenv("KORVAN_KIT_TEST_VAR");
  // The variable still holds the earlier path here, so an unset name has to empty it.
  IOsVariable("KORVAN_KIT_TEST_VAR", value);
  EXPECT_EQ(value, "");
}

TEST(OsHelpers, NextWordOfAText) {
  struct word_case { const char* text; const char* word; const char* rest; };
  const word_case cases[] = {{"google-chrome --new-window", "google-chrome", " --new-window"},
                             {"   lead  two", "lead", "  two"},
                             {"single", "single", ""},
                             {"    ", "", ""},
                             {"", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text, word = "x";
    // Drops leading blanks and moves the first word out, but keeps the blanks after it: "   lead
    // two" gives "lead" and leaves "  two".
    INextString(text, word);
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(text, c.rest);
  }
}

TEST(OsHelpers, IntegerOfAText) {
  // Blanks around the number are allowed, but the rest must be one whole integer that fits an int.
  // Anything else gives 0, which a caller cannot tell from a real zero.
  const std::pair<const char*, int> cases[] = {{"12", 12},      {"  -7 ", -7}, {"+3", 3},
                                               {"1.5", 0},      {"6-8", 0},    {"abc", 0},
                                               {"", 0},         {"   ", 0},    {"99999999999", 0},
                                               {"2147483647", 2147483647}};
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(IStringToInteger(text), value);
  }
}

TEST(OsHelpers, SortIntegerSortsTheFirstNElementsOnly) {
  tarn::darray<int> a(6);
  const int v[6] = {5, -1, 3, 3, 0, -9};
  // The kit's array counts from 1, the plain one from 0.
  for (int k = 1; k <= 6; ++k) a(k) = v[k - 1];
  WSortInteger(a, 4);
  const int want[6] = {-1, 3, 3, 5, 0, -9};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(a(k), want[k - 1]) << k;
  WSortInteger(a, 0);
  EXPECT_EQ(a(1), -1);
  WSortInteger(a, 99);  // no further than the array
  // The full sort now reaches the last two elements, giving -9, -1, 0, 3, 3, 5.
  EXPECT_EQ(a(1), -9);
  EXPECT_EQ(a(6), 5);
}
