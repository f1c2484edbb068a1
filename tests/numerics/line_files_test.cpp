/*
 * Exercises the table of file units, the counting and reading of text files, and keyword lookup in
 * lines already held in memory. The file tests write small files into a fresh temporary directory
 * and read them back by name; the lookup tests pass arrays of lines with a 1-based line range and
 * check where the search left its start. Units and the error state are global to the process, so
 * the unit test releases what it connected, and several tests set the error state before a call.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "numerics/channels.hpp"
#include "numerics/string_utilities.hpp"
#include "support/test_support.hpp"

namespace su = tarn_string_utilities;
using korvan_test::expect_floats;
namespace fs = std::filesystem;
using tarn::aview;
using tarn::darray;

// The first expected value holds only if nothing in the process has a unit connected yet: 7 is the
// bottom of the range that ends at 499.
TEST(Channels, GetLogunitHandsOutTheLowestFreeUnit) {
  int unit = 0;
  su::get_logunit(unit);
  EXPECT_EQ(unit, 7);

  ASSERT_TRUE(tarn::connect_unit(7, "run.log"));
  // Trailing blanks in a file name do not count: connected as "run.mcr  ", the file is found below
  // as "run.mcr".
  ASSERT_TRUE(tarn::connect_unit(8, "run.mcr  "));
  su::get_logunit(unit);
  EXPECT_EQ(unit, 9);
  EXPECT_EQ(tarn::unit_of_file("run.mcr"), 8);
  EXPECT_FALSE(tarn::connect_unit(8, "other.txt"));  // unit taken
  EXPECT_FALSE(tarn::connect_unit(9, "run.log"));    // file already connected
  EXPECT_FALSE(tarn::connect_unit(6, "other.txt"));  // below the range

  // Unit 8 stays connected here, so getting 7 back shows that a gap is reused instead of the unit
  // after the highest one.
  tarn::disconnect_unit(7);
  su::get_logunit(unit);
  EXPECT_EQ(unit, 7);
  EXPECT_EQ(tarn::unit_of_file("run.log"), -1);

  // Unit 8 is still held from above, so units 9 to 499 and then 7 fill the table, and the next
  // request has to give -1.
  for (int u = 9; u <= 499; ++u) ASSERT_TRUE(tarn::connect_unit(u, std::to_string(u) + ".txt"));
  ASSERT_TRUE(tarn::connect_unit(7, "run.log"));
  su::get_logunit(unit);
  EXPECT_EQ(unit, -1);
  // Empties the whole table again, so that later tests in the same process can count on free
  // units.
  for (int u = 7; u <= 499; ++u) tarn::disconnect_unit(u);
  su::get_logunit(unit);
  EXPECT_EQ(unit, 7);
}

// Gives each test its own directory, so files of the same name in different tests cannot meet.
class LineFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, which is why the template sits in a writable
    // string and dir_ is set only after the call.
    std::string name = (fs::temp_directory_path() / "korvan_lines_XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir_ = name;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing out of the teardown.
    fs::remove_all(dir_, ec);
  }
  // Writes the bytes as they stand and returns the file's name.
  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    // Binary mode keeps "\r\n" and a missing last newline as given. The unnamed stream closes at
    // the end of this statement, so the bytes are in the file before its name is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  fs::path dir_;
};

// The stop text is matched without regard to case and after the line's leading blanks, but its own
// leading blank counts: "end" stops at the third line and gives 2, while " end" matches nothing
// and gives 4. A blank stop text matches at once and gives 0.
TEST_F(LineFiles, NumberLinesCountsLinesOrLinesBeforeTheStopText) {
  struct Case {
    std::string bytes;
    std::optional<std::string> stop;
    int count;
  };
  // These two lines lie on either side of the reach of the stop search. END fills columns 251 to
  // 253 here and is found, giving 1; in the next string it fills columns 258 to 260 and is missed,
  // so all 3 lines count.
  const std::string end_at_252 = std::string(250, ' ') + "END\n";
  const std::string end_at_258 = std::string(257, ' ') + "END\n";
  const std::vector<Case> cases = {
      {"", std::nullopt, 0},
      {"a\nb\nc\n", std::nullopt, 3},
      {"a\nb\nc", std::nullopt, 3},
      {"a\r\n\r\n! comment\r\n", std::nullopt, 3},
      {"x\ny\n   END OF DATA\nz\n", "end", 2},
      {"x\ny\n   END OF DATA\nz\n", "End of data", 2},
      {"x\ny\n   END OF DATA\nz\n", " end", 4},
      {"x\ny\n   END OF DATA\nz\n", "end of data, really", 4},
      {"x\ny\n", "   ", 0},
      {"x\n" + end_at_252 + "y\n", "end", 1},
      {"x\n" + end_at_258 + "y\n", "end", 3},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(k);
    const std::string name = write("count.txt", c.bytes);
    int n = -1;
    if (c.stop)
      su::number_lines(name, n, *c.stop);
    else
      su::number_lines(name, n);
    EXPECT_EQ(n, c.count);
  }
}

// A caller cannot tell an unreadable file from an empty one by this result, since both give 0. A
// directory is tried as well because it exists but has no lines to read.
TEST_F(LineFiles, NumberLinesOfAFileThatCannotBeReadIsZeroWithoutError) {
  for (const std::string& name : {(dir_ / "missing.dat").string(), dir_.string()}) {
    SCOPED_TRACE(name);
    su::init_err_string();
    int n = -1;
    su::number_lines(name, n);
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(su::err_string);
  }
}

// The array takes the size asked for, whatever it held before: 4 lines asked from a file of 2 give
// two empty strings at the end, and 0 asked gives an empty array. With length 6, "first line"
// becomes "first ", keeping its blank.
TEST_F(LineFiles, ReadingLinesCutsEachLineToTheElementLength) {
  struct Case {
    std::string bytes;
    int asked;
    int line_len;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"first line\nsecond\nthird line here\nfourth\nfifth\n", 3, 6, {"first ", "second", "third "}},
      {"ab\r\n\r\ncd\r\n", 3, 255, {"ab", "", "cd"}},
      {"only\ntwo", 4, 255, {"only", "two", "", ""}},
      {"a\nb\n", 0, 255, {}},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(k);
    const std::string name = write("read.txt", c.bytes);
    su::err_string = true;  // reading_lines clears the state itself
    darray<std::string> lines(7, "junk");
    su::reading_lines(name, c.asked, lines, c.line_len);
    EXPECT_FALSE(su::err_string);
    EXPECT_EQ(lines.v, c.lines);
  }
}

TEST_F(LineFiles, ReadingLinesOfAFileThatCannotBeReadSetsTheError) {
  for (const std::string& name : {(dir_ / "missing.dat").string(), dir_.string()}) {
    SCOPED_TRACE(name);
    darray<std::string> lines;
    // The two blanks added to the name must be gone from the message, which joins "The file" and
    // the name without a space. The array still gets its 2 elements, both empty.
    su::reading_lines(name + "  ", 2, lines);
    EXPECT_TRUE(su::err_string);
    EXPECT_EQ(su::err_string_mess, "The file" + name + " does not exist ");
    EXPECT_EQ(lines.v, (std::vector<std::string>{"", ""}));
  }
}

TEST(KeywordLookup, ReadKeyStrFindsTheFirstLineHoldingTheKey) {
  struct Case {
    std::vector<std::string> lines;
    int first;
    int last;
    std::string keyword;
    char comment;
    std::string value;
    int first_after;
  };
  const std::vector<Case> cases = {
      {{"# TScale is ignored", "! note", "tscale   Celsius deg"}, 1, 3, "TScale", '#', "Celsius deg", 3},
      {{"# TScale K"}, 1, 1, "TScale", ' ', "K", 1},
      {{"  ! TScale K", "   TSCALE  Fahrenheit  "}, 1, 2, "tscale", ' ', "Fahrenheit", 2},
      {{"My Title text"}, 1, 1, "Title", ' ', "text", 1},
      {{"Title:  My Crystal Data"}, 1, 1, "Title", ' ', "My Crystal Data", 1},
      {{"x", "Title"}, 1, 2, "Title", ' ', "", 2},
      {{"Titles long", "Title: short", "Title"}, 1, 3, "Title", ' ', "long", 1},
      {{"Titles long", "Title: short", "Title"}, 1, 3, "Title ", ' ', "", 3},
      {{"Title a", "Title b"}, 2, 9, "Title", ' ', "b", 2},
      {{"Title a", "Title b"}, 3, 2, "Title", ' ', "", 3},
      {{"Title a", "Title b"}, 1, 2, "System", ' ', "", 1},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(k);
    // Starting from junk shows that a failed search empties the value.
    std::string value = "junk";
    int first = c.first;
    su::read_key_str(aview<const std::string>(c.lines), first, c.last, c.keyword, value, c.comment);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(first, c.first_after);
  }
}

// The range start moves only when the key is found and its numbers read well. "cell 5.1 x" keeps
// the count of 1 and the 5.1 but sets the error and leaves the start at 1. Note that 1.5E2 gives
// 150 as a real and 1 as an integer.
TEST(KeywordLookup, ReadKeyValueReadsTheNumbersAfterTheKey) {
  struct Case {
    std::string line;
    int count;
    std::vector<float> reals;
    std::vector<int> ints;
    bool error;
    int first_after;
    std::string rest;
  };
  const std::vector<Case> cases = {
      {"cell 5.1 5.2 7.3 90 90 120", 6, {5.1f, 5.2f, 7.3f, 90, 90, 120}, {5, 5, 7, 90, 90, 120}, false, 2,
       "5.1 5.2 7.3 90 90 120"},
      {"CELL 1.5E2", 1, {150, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, false, 2, "1.5e2"},
      {"cell 5.1 x", 1, {5.1f, 0, 0, 0, 0, 0}, {5, 0, 0, 0, 0, 0}, true, 1, "5.1 x"},
      {"volume 12", 0, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, false, 1, "unchanged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The first line holds the key behind a comment mark, so picking up 1 2 3 would show that
    // comments are not skipped.
    const std::vector<std::string> lines = {"! cell 1 2 3", c.line};
    std::vector<float> reals(6, -1.0f);
    std::vector<int> ints(6, -1);
    int count = -1;
    int first = 1;
    std::string rest = "unchanged";
    su::init_err_string();
    su::read_key_value(aview<const std::string>(lines), first, 2, "Cell", aview<float>(reals),
                       aview<int>(ints), count, ' ', &rest);
    EXPECT_EQ(count, c.count);
    expect_floats(reals, c.reals);
    EXPECT_EQ(ints, c.ints);
    EXPECT_EQ(su::err_string, c.error);
    EXPECT_EQ(first, c.first_after);
    EXPECT_EQ(rest, c.rest);
  }
}

// The digits in brackets count in the last decimal place of the value: 5.4321(12) has the
// deviation 0.0012 and 163.2(3) has 0.3. A plain 4 gets 0. Any failure leaves both arrays zero and
// the range start unmoved.
TEST(KeywordLookup, ReadKeyValuestdReadsValuesWithEsds) {
  struct Case {
    std::string line;
    int count;
    std::vector<float> values, esds;
    std::string error;
    int first_after;
  };
  const std::vector<Case> cases = {
      {"V0 5.4321(12) 163.2(3) 4", 3, {5.4321f, 163.2f, 4, 0}, {0.0012f, 0.3f, 0, 0}, "", 2},
      {"V0", 0, {0, 0, 0, 0}, {0, 0, 0, 0}, "Blank line", 1},
      {"v0 2.5(3", 0, {0, 0, 0, 0}, {0, 0, 0, 0}, "Wrong format using Standard values", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<std::string> lines = {"x", c.line};
    std::vector<float> values(4, -1.0f), esds(4, -1.0f);
    int count = -1;
    int first = 1;
    su::read_key_valuestd(aview<const std::string>(lines), first, 2, "V0", aview<float>(values),
                          aview<float>(esds), count);
    EXPECT_EQ(count, c.count);
    expect_floats(values, c.values);
    expect_floats(esds, c.esds);
    EXPECT_EQ(su::err_string_mess, c.error);
    EXPECT_EQ(first, c.first_after);
  }
}

// Text that is not a number sets the error but is still returned: "300.5 K" gives the whole text,
// a count of 1 and 300.5. A key with nothing after it is no error here, whereas read_key_valuestd
// reports a blank line.
TEST(KeywordLookup, ReadKeyStrvalKeepsTheTextAndReadsItsNumbers) {
  struct Case {
    std::string line;
    std::string value;
    int count;
    std::vector<float> reals;
    bool error;
  };
  const std::vector<Case> cases = {
      {"PScale 1.5 2.5", "1.5 2.5", 2, {1.5f, 2.5f, 0}, false},
      {"PScale 300.5 K", "300.5 K", 1, {300.5f, 0, 0}, true},
      {"PScale GPa", "GPa", 0, {0, 0, 0}, true},
      {"PScale", "", 0, {0, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<std::string> lines = {"x", c.line};
    std::vector<float> reals(3, -1.0f);
    std::vector<int> ints(3, -1);
    int count = -1;
    int first = 1;
    std::string value;
    su::init_err_string();
    su::read_key_strval(aview<const std::string>(lines), first, 2, "pscale", value,
                        aview<float>(reals), aview<int>(ints), count);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(count, c.count);
    expect_floats(reals, c.reals);
    EXPECT_EQ(su::err_string, c.error);
    EXPECT_EQ(first, 2);  // moved even when the numbers failed
  }
}
