// Tests of the console: tov_utilities.
#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "console/shell/tov_utilities.hpp"
#include "numerics/text.hpp"
#include "support/test_support.hpp"

namespace {

using namespace tov_utilities;
using lines_t = std::vector<std::string>;

// Positions count from 1 and 0 means not found. In "Delete GROUP" the key "gr" matches the G at
// position 8, and a key longer than the text gives 0.
TEST(TovUtilities, IndexallSearchesWithoutCaseAtFullLengths) {
  struct row { const char* text; const char* key; int pos; };
  const row cases[] = {
      {"Delete GROUP", "gr", 8}, {"abc", "B", 2}, {"abc", "x", 0},
      {"abc ", "c ", 3},          // the key's trailing blank takes part
      {"abc", "c ", 0},  {"ab", "abc", 0},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(std::string(c.text) + "|" + c.key);
    EXPECT_EQ(indexall(c.text, c.key), c.pos);
  }
}

TEST(TovUtilities, StripFrontBlankAndLentrim) {
  std::string text = "   abc";
  int n = -1;
  // The leading blanks move to the end, so the string keeps its size, and n becomes the length of
  // what stands before them. Starting n at -1 shows that the call sets it.
  strip_front_blank(text, n);
  EXPECT_EQ(text, "abc   ");
  EXPECT_EQ(n, 3);
  text = "    ";
  strip_front_blank(text, n);
  EXPECT_EQ(text, "    ");
  EXPECT_EQ(n, 0);

  EXPECT_EQ(lentrim("abc\t  "), 3);
  // Trailing control characters count as blanks, but the leading blank counts in the length: blank
  // plus "a" gives 2.
  EXPECT_EQ(lentrim(" a\r\n\x01"), 2);
  EXPECT_EQ(lentrim("a\xe9"), 2);  // bytes above 127 are characters
  EXPECT_EQ(lentrim(" \t"), 0);
  EXPECT_EQ(lentrim(""), 0);
}

TEST(TovUtilities, StarsAndPatternFillTheCallersLength) {
  struct row { std::string got; const char* expected; };
  // The first argument of makestars is the number of stars, the second the width: 5 stars are cut
  // to 3, and 2 are padded to 5. The blank at the end of a fillstring pattern is repeated with it.
  const row cases[] = {
      {makestars(5, 3), "***"},      {makestars(2, 5), "**   "},
      {makestars(0, 3), "   "},      {makestars(-1, 2), "  "},
      {fillstring("-=", 5), "-=-=-"}, {fillstring("ab ", 7), "ab ab a"},
      {fillstring("ab ", 8), "ab ab ab"}, {fillstring("  ", 3), "   "},
      {fillstring("", 3), "   "},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.got, c.expected);
  }
}

struct num_case {
  const char* text;
  int keep;  // -1 absent, 0 false, 1 true
  // Counts the slots used, which include words when keep is false: "x 7" then gives 2 instead of
  // 1.
  int n;
  std::vector<float> values;
  std::vector<int> ivalues;
  std::vector<bool> isnum;
};

TEST(TovUtilities, NumFromTextExtractsTheNumbersOfALine) {
  // The integer is read from the text up to its first non-digit, not converted from the real:
  // "3e2" gives 300.0 but 3. A # ends the line, and a quoted text is one word, so "1 2" in quotes
  // yields no numbers.
  const num_case cases[] = {
      {"1, 2.5 (3) # 4", -1, 3, {1.0f, 2.5f, 3.0f, 0.0f}, {1, 2, 3, 0}, {true, true, true, false}},
      {"x 7", -1, 1, {7.0f, 0.0f, 0.0f, 0.0f}, {7, 0, 0, 0}, {true, false, false, false}},
      {"x 7", 0, 2, {0.0f, 7.0f, 0.0f, 0.0f}, {0, 7, 0, 0}, {false, true, false, false}},
      {"x 7", 1, 1, {7.0f, 0.0f, 0.0f, 0.0f}, {7, 0, 0, 0}, {true, false, false, false}},
      {"5.43(2)", -1, 2, {5.43f, 2.0f, 0.0f, 0.0f}, {5, 2, 0, 0}, {true, true, false, false}},
      {"1/-2\t3e2", -1, 3, {1.0f, -2.0f, 300.0f, 0.0f}, {1, -2, 3, 0}, {true, true, true, false}},
      {"\"1 2\" 3", -1, 1, {3.0f, 0.0f, 0.0f, 0.0f}, {3, 0, 0, 0}, {true, false, false, false}},
      {"#1 2", -1, 0, {0.0f, 0.0f, 0.0f, 0.0f}, {0, 0, 0, 0}, {false, false, false, false}},
      {"", -1, 0, {0.0f, 0.0f, 0.0f, 0.0f}, {0, 0, 0, 0}, {false, false, false, false}},
  };
  for (const num_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " keep " << c.keep);
    // The arrays start with 9 and true so that the expected zeros and false values prove that the
    // call clears the slots it doesn't fill.
    std::vector<float> values(4, 9.0f);
    std::vector<int> ivalues(4, 9);
    // A std::array because the view needs real bool storage, which std::vector<bool> does not
    // have.
    std::array<bool, 4> flags{true, true, true, true};
    tarn::aview<bool> isnum(flags);
    int n = -1;
    int ierr = -1;
    const bool keep = c.keep == 1;
    // A null pointer stands for the absent argument, which must act as keep true: both "x 7" rows
    // expect the word to be dropped.
    num_from_text(c.text, values, ivalues, n, ierr, c.keep < 0 ? nullptr : &keep, &isnum);
    EXPECT_EQ(n, c.n);
    EXPECT_EQ(ierr, 0);
    korvan_test::expect_floats(values, c.values);
    EXPECT_EQ(ivalues, c.ivalues);
    EXPECT_EQ(std::vector<bool>(flags.begin(), flags.end()), c.isnum);
  }
}

TEST(TovUtilities, NumFromTextCountsNumbersBeyondItsArrays) {
  struct row { int nvalues, nivalues; };
  // Each array is the shorter one in turn. The count still runs to 5 and ierr becomes 1, while
  // index 2, the last slot of the shorter array, must hold its number.
  for (const row& r : {row{3, 5}, row{5, 3}}) {
    SCOPED_TRACE(testing::Message() << r.nvalues << ' ' << r.nivalues);
    std::vector<float> values(static_cast<std::size_t>(r.nvalues));
    std::vector<int> ivalues(static_cast<std::size_t>(r.nivalues));
    int n = 0;
    int ierr = 0;
    num_from_text("1 2 3 4 5", values, ivalues, n, ierr);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(values[2], 3.0f);
    EXPECT_EQ(ivalues[2], 3);
  }
}

TEST(TovUtilities, DatesAreDayMonthYear) {
  struct row { int day, mon, year; const char* text; };
  const row cases[] = {
      {5, 2, 2027, " 5-MAR-2027"}, {14, 11, 2026, "14-DEC-2026"}, {1, 0, 2000, " 1-JAN-2000"},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.text);
    std::tm date{};
    // std::tm counts months from 0 and years from 1900, so month 2 is MAR. A one-digit day gets a
    // leading blank, which keeps the text at 11 characters.
    date.tm_mday = c.day;
    date.tm_mon = c.mon;
    date.tm_year = c.year - 1900;
    EXPECT_EQ(date_from_tm(date), c.text);
  }
  // Today's stamp goes into the first 11 characters and keeps the rest.
  std::string header(15, 'x');
  date_tov(header);
  EXPECT_EQ(header.substr(0, 11), date_text());
  EXPECT_EQ(header.substr(11), "xxxx");
  EXPECT_EQ(header[2], '-');
  EXPECT_NE(month.find(header.substr(3, 3)), std::string::npos);
}

TEST(TovUtilities, FrontBlanksLabelsAndCharacters) {
  std::string text = "ab    ";
  add_front_blanks(text, 3);
  EXPECT_EQ(text, "   ab ");
  add_front_blanks(text, 2);  // 5 + 2 > 6: unchanged
  EXPECT_EQ(text, "   ab ");

  std::string label(6, 'z');
  // The label takes the text after the separator, with its leading blank, and is padded or cut to
  // its own 6 characters. Without a separator the old content is blanked.
  label_from_text("volume: V0 ", ':', label);
  EXPECT_EQ(label, " V0   ");
  label_from_text("key = a very long value", '=', label);
  EXPECT_EQ(label, " a ver");
  label_from_text("no separator", ':', label);
  EXPECT_EQ(label, "      ");

  text = "aAbA a ";
  replace_char(text, 'a', '*');
  EXPECT_EQ(text, "**b* * ");
}

TEST(TovUtilities, FindlineAndPrevlineMatchLineStarts) {
  const lines_t lines = {"  title x", "Data 1", "  data 2", "END"};
  struct row { bool back; int i1, i2; const char* key; int found; };
  const row cases[] = {
      {false, 1, 4, " data ", 2}, {false, 3, 4, "DATA", 3}, {false, 1, 4, "x", 0},
      {false, 0, 4, "data", 0},   {false, 1, 5, "data", 0}, {false, 3, 2, "data", 0},
      {true, 4, 1, "data", 3},    {true, 2, 1, "data", 2},  {true, 4, 1, "Title", 1},
      {true, 4, 0, "data", 0},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(testing::Message() << c.back << ' ' << c.i1 << ' ' << c.i2 << ' ' << c.key);
    EXPECT_EQ(c.back ? prevline(lines, c.i1, c.i2, c.key) : findline(lines, c.i1, c.i2, c.key),
              c.found);
  }
}

TEST(TovUtilities, NextblankPastTheEnd) {
  const lines_t lines = {"a", "", "b", "   ", "c"};
  struct row { int i, found; };
  // The search starts after line i. With no blank line left, the result is two past the larger of
  // i and the 5 lines: 4 gives 7, and 8 gives 10.
  for (const row& c : {row{0, 2}, row{2, 4}, row{4, 7}, row{5, 7}, row{8, 10}}) {
    SCOPED_TRACE(c.i);
    EXPECT_EQ(nextblank(lines, c.i), c.found);
  }
}

TEST(TovUtilities, CleanAndStripLineArrays) {
  lines_t lines = {"a\tb\r", "\xe9x"};
  clean_file(lines);
  EXPECT_EQ(lines, (lines_t{"a b ", "\xe9x"}));

  lines = {"one", "  ", "two", "", "three", ""};
  int n = 5;
  int flag = 7;
  // Kept lines move up, and the vacated ones are blanked at the length they had, so the old
  // "three" leaves five blanks. The sixth line lies beyond n.
  strip_blank_lines(lines, n, flag);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(lines, (lines_t{"one", "two", "three", "", "     ", ""}));

  lines = {"abc ! x", "no mark", "! all", "! beyond n"};
  flag = 7;
  // Text from the mark on is overwritten with blanks, which keeps each line's length: "abc ! x"
  // stays 7 characters long.
  strip_comments(lines, 3, "! ", flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(lines, (lines_t{"abc    ", "no mark", "     ", "! beyond n"}));
}

TEST(TovUtilities, ReplaceWordUpperCasesAndReplacesTheFirstOccurrence) {
  struct row { const char* old_word; const char* new_word; lines_t expected; };
  // Lines keep their length: "SET BULK ONE" would need 12 characters and loses its last, while
  // "xy" is padded to the 3 of "eos". The first three lines are upper-cased even without a match;
  // the fourth is beyond n.
  const row cases[] = {
      {"eos", "abc", {"SET ABC ONE", "ABC EOS", "NONE", "eos"}},
      {"eos", "xy", {"SET XY  ONE", "XY  EOS", "NONE", "eos"}},
      {"Eos", "bulk", {"SET BULK ON", "BULK EO", "NONE", "eos"}},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.new_word);
    lines_t lines = {"set eos one", "eos eos", "none", "eos"};
    replace_word(lines, 3, c.old_word, c.new_word);
    EXPECT_EQ(lines, c.expected);
  }
}

TEST(TovUtilities, CountKeyUsesTheTrimmedKey) {
  const lines_t lines = {"a Key", "KEY", "none", "key"};
  struct row { const char* key; int n, count; };
  // Only trailing blanks are trimmed from the key: " key" needs its leading blank and so matches
  // "a Key" alone.
  for (const row& c : {row{"key  ", 3, 2}, row{" key", 3, 1}, row{"key", 4, 3}, row{"x", 4, 0}}) {
    SCOPED_TRACE(c.key);
    int count = -1;
    count_key(lines, c.n, c.key, count);
    EXPECT_EQ(count, c.count);
  }
}

TEST(TovUtilities, FilenameAfterTheLastBackslash) {
  struct row { const char* path; const char* option; const char* name; };
  // Only the backslash separates directories, so "a/b/name.eos" stays whole. NOEXT is found in any
  // case within a longer option text and drops just the last extension, leaving "y.tar".
  const row cases[] = {
      {"dir\\name.eos", "NOEXT", "name"},
      {"name", "NOEXT", "name"},
      {"a/b/name.eos", "", "a/b/name.eos"},
      {"dir\\name.eos", "", "name.eos"},
      {"a.b\\name", "noext", "name"},  // the dot before the backslash is no extension
      {"c:\\x\\y.tar.gz", "save,NoExt", "y.tar"},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string name = filename(c.path, c.option);
    // The name comes back blank-padded to a fixed 255 characters, hence the trim before it is
    // compared.
    EXPECT_EQ(name.size(), 255u);
    EXPECT_EQ(tarn::trim(name), c.name);
  }
}

}  // namespace
