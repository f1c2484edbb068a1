/*
 * Checks the file name and substring helpers through tables of cases, with expected values that
 * pin their edge behaviour. Blanks are the recurring theme: some helpers ignore trailing blanks of
 * their arguments, while others treat them as text. Positions are counted from 1, and replacement
 * works within the fixed length of the text it is given.
 */
#include "numerics/file_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace su = tarn_string_utilities;
using tarn::aview;

TEST(FileNames, NamePartsOfPaths) {
  struct Case {
    std::string name, base, dir, ext, ext_bare;
  };
  // Without a slash the directory is the whole name, while a slash in front gives an empty one.
  // The extension starts at the last dot of the whole path, even one in a folder name: "/a.b/c"
  // gives ".b/c". Trailing blanks stay in the parts.
  const std::vector<Case> cases = {
      {"/home/user/data.eos", "data.eos", "/home/user", ".eos", "eos"},
      {"data.eos", "data.eos", "data.eos", ".eos", "eos"},
      {"/data.eos", "data.eos", "", ".eos", "eos"},
      {"cell.dat", "cell.dat", "cell.dat", ".dat", "dat"},
      {"Makefile", "Makefile", "Makefile", "", ""},
      {"/a.b/c", "c", "/a.b", ".b/c", "b/c"},
      {"run/x.tar.gz  ", "x.tar.gz  ", "run", ".gz  ", "gz  "},
      {"dir/", "", "dir", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(su::get_basename(c.name, "/"), c.base);
    EXPECT_EQ(su::get_dirname(c.name), c.dir);
    EXPECT_EQ(su::get_extension(c.name), c.ext);
    EXPECT_EQ(su::get_extension(c.name, true), c.ext);
    EXPECT_EQ(su::get_extension(c.name, false), c.ext_bare);
  }
}

TEST(FileNames, BasenameTakesTheTrimmedSeparator) {
  struct Case {
    std::string name, separator, base;
  };
  const std::vector<Case> cases = {
      {"C:\\data\\quartz.eos", "\\", "quartz.eos"},
      {"/home/user/data.eos", "/   ", "data.eos"},
      {"a::b::c.eos", "::", "c.eos"},
      {"data.eos", "\\", "data.eos"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " | " + c.separator);
    EXPECT_EQ(su::get_basename(c.name, c.separator), c.base);
  }
}

TEST(FileNames, SubstringPositionsCountOverlappingMatches) {
  struct Case {
    std::string text, sub;
    std::vector<int> pos;
  };
  // Trailing blanks of both arguments are ignored: "a  " is searched as "a". A blank substring
  // thus becomes empty and matches at each character of the trimmed text, so "abc   " gives 1, 2,
  // 3 and an all-blank text gives nothing.
  const std::vector<Case> cases = {
      {"a,b,,c", ",", {2, 4, 5}}, {"aaaa", "aa", {1, 2, 3}}, {"a a a   ", "a  ", {1, 3, 5}},
      {"abcab", "abx", {}},       {"ab", "bc", {}},          {"abc   ", " ", {1, 2, 3}},
      {"    ", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " | " + c.sub);
    std::vector<int> pos(8, -7);
    int count = -1;
    su::get_substring_positions(c.text, c.sub, pos, count);
    ASSERT_EQ(count, static_cast<int>(c.pos.size()));
    for (int i = 0; i < count; ++i) EXPECT_EQ(pos[i], c.pos[i]);
    // The slot after the last match must still hold the filler -7. Eight slots leave room for it,
    // as the longest case has three matches.
    EXPECT_EQ(pos[c.pos.size()], -7);
  }
}

TEST(FileNames, SubstringPositionsStoreNoMoreThanTheArrayHolds) {
  struct Case {
    std::string text, sub;
    int count;
  };
  const std::vector<Case> cases = {{"aaaaaa", "a", 6}, {"abcdef", "", 6}, {"x,y,z,w", ",", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " | " + c.sub);
    std::vector<int> store(5, -7);
    int count = -1;
    // The view covers only two of the five elements, so a write past its end would show in
    // store[2] or store[3]. The count still reports all matches: for "x,y,z,w" positions 2 and 4
    // are stored and the count is 3.
    su::get_substring_positions(c.text, c.sub, aview<int>(store.data(), 2), count);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(store[0], c.sub == "," ? 2 : 1);
    EXPECT_EQ(store[1], c.sub == "," ? 4 : 2);
    EXPECT_EQ(store[2], -7);
    EXPECT_EQ(store[3], -7);
  }
  int count = -1;
  su::get_substring_positions("aaa", "a", aview<int>(), count);
  EXPECT_EQ(count, 3);
}

TEST(FileNames, StringCountSkipsPastEachOccurrence) {
  struct Case {
    std::string text, sub;
    int count;
  };
  // Matches do not overlap here: "aaaaa" holds "aa" at 1 and 3, and the last letter is left over.
  // An empty or blank substring counts 0, unlike in get_substring_positions.
  const std::vector<Case> cases = {
      {"abcabc", "bc", 2}, {"aaaa", "aa", 2}, {"aaaaa", "aa", 2}, {"abc", "x", 0},
      {"abc  ", "c  ", 1}, {"", "a", 0},      {"abc", "", 0},     {"a b c", "   ", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " | " + c.sub);
    EXPECT_EQ(su::string_count(c.text, c.sub), c.count);
  }
}

TEST(FileNames, SstringReplaceKeepsTheTextLength) {
  struct Case {
    std::string text, sub, repl, result;
  };
  // Each result is cut or padded with blanks to the length of the text. In the repeated search a
  // replacement can form a new match: "aabb" becomes "aab ", then "aa  ". Blanks in the substring
  // count here, so " " is searched as it stands.
  const std::vector<Case> cases = {
      // The replacement does not hold the substring: first occurrence again and again.
      {"x=1; y=2", "=", ":", "x:1; y:2"},
      {"aabb", "ab", "a", "aa  "},
      {"a-b-c    ", "-", " + ", "a + b + c"},
      {"a-b-c", "-", " + ", "a + b"},
      {"x=1", "#", ":", "x=1"},
      // Replacements that give the text back unchanged end the search.
      {"a b  ", " ", "", "ab   "},
      {"a  ", "a ", "a", "a  "},
      // The replacement holds the substring: one pass over the occurrences.
      {"x=1; y=2  ", "=", ":=", "x:=1; y:=2"},
      {"x=1; y=2", "=", ":=", "x:=1; y:"},
      {"a b c", "b", "bb", "abb c"},
      {"a b c", "b", "b ", "ab c "},
      {"aaa  ", "aa", "aaa", "aaaa "},  // occurrences taken without overlap
      {"x=1", "#", "##", "x=1"},
      // An empty substring changes nothing.
      {"x=1", "", ":", "x=1"},
      {"x=1", "", "", "x=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " | " + c.sub + " | " + c.repl);
    std::string text = c.text;
    // A non-empty start value shows that the call clears the warning even when nothing is
    // replaced.
    std::string warning = "old";
    su::sstring_replace(text, c.sub, c.repl, warning);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(warning, "");
  }
}

TEST(FileNames, SstringReplaceWarnsOfPiecesLongerThan1024) {
  const std::string ys(1100, 'y');
  std::string text = "x=" + ys + "=z";
  const std::size_t len = text.size();
  std::string warning;
  su::sstring_replace(text, "=", ":=", warning);
  EXPECT_EQ(warning, " => Warning! ... string too long to be fetch into the splitted_string");
  // The piece between the two separators is cut from 1100 to 1024 characters, which leaves 1030
  // characters to be padded back to the original 1104.
  std::string expected = "x:=" + std::string(1024, 'y') + ":=z";
  expected.resize(len, ' ');
  EXPECT_EQ(text, expected);

  // The warning follows the distance between the starts of two occurrences.
  for (const int gap : {1023, 1024}) {
    SCOPED_TRACE(gap);
    text = "x=" + std::string(static_cast<std::size_t>(gap), 'y') + "=z";
    su::sstring_replace(text, "=", ":=", warning);
    EXPECT_EQ(warning, gap == 1024 ? " => Warning! ... string too long to be fetch into the splitted_string"
                                   : "");
    EXPECT_EQ(text, "x:=" + std::string(static_cast<std::size_t>(gap), 'y') + ":");
  }

  // The same distance with the first method needs no pieces.
  text = "x=" + ys + "=z";
  // The warning still holds the message of the last loop pass, so the empty result shows that this
  // path clears it too.
  su::sstring_replace(text, "=", ":", warning);
  EXPECT_EQ(warning, "");
  EXPECT_EQ(text, "x:" + ys + ":z");
}
