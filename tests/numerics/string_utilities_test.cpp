/*
 * Checks the text helpers: case conversion, blank removal, splitting a line into words, finding
 * separators, cutting off an ending and comparing lists of texts. Many results keep a fixed length
 * and are padded with blanks, so the expected strings spell out their trailing blanks. Positions
 * are counted from 1, and results returned through a view are limited by its size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numerics/string_utilities.hpp"

namespace su = tarn_string_utilities;
using tarn::aview;

TEST(StringUtilities, CaseConversionTouchesOnlyAsciiLetters) {
  struct Case {
    std::string text, upper, lower;
  };
  // The characters @ [ ` { sit directly before and after the letter ranges in ASCII, so a range
  // test that is off by one would change them. Bytes above 127 must pass through unchanged.
  const std::vector<Case> cases = {
      {"abc12xyZ ", "ABC12XYZ ", "abc12xyz "},
      {"\xe9t\xc9 \t[`{@", "\xe9T\xc9 \t[`{@", "\xe9t\xc9 \t[`{@"},
      {"   ", "   ", "   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(su::u_case(c.text), c.upper);
    EXPECT_EQ(su::l_case(c.text), c.lower);
    std::string t = c.text;
    su::ucase(t);
    EXPECT_EQ(t, c.upper);
    su::lcase(t);
    EXPECT_EQ(t, su::l_case(c.upper));
  }
}

TEST(StringUtilities, PackStringRemovesBlanksOnly) {
  // The result is as long as the text without its trailing blanks: ' a b  c ' has 7 such
  // characters, so 'abc' is followed by 4 blanks. A blank text gives an empty one. Tabs are kept.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" a b  c ", "abc    "},
      {"    ", ""},
      {"a\tb c", "a\tbc "},
  };
  for (const auto& [text, packed] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(su::pack_string(text), packed);
  }
}

TEST(StringUtilities, CutstTakesTheFirstWordOffTheLine) {
  struct Case {
    std::string line;
    int capacity;
    std::string word;
    int word_len;
    std::string rest;
    int rest_len;
  };
  // The line keeps its length while the rest moves to the front: 19 characters become the 11 of
  // 'beta  gamma' plus 8 blanks. A capacity of -1 lets the word take the length it needs. With
  // capacity 3, 'abcdef' is cut to 'abc' but word_len still reports 6. A tab does not end a word.
  const std::vector<Case> cases = {
      {"  alpha beta  gamma", -1, "alpha", 5, "beta  gamma        ", 11},
      {"    ", 4, "    ", 0, "    ", 0},
      {"x", -1, "x", 1, " ", 0},
      {"abcdef gh", 3, "abc", 6, "gh       ", 2},
      {"a,b\tc d", -1, "a,b\tc", 5, "d      ", 1},
      {"  whole", -1, "whole", 5, "       ", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string line = c.line;
    std::string word = "junk";
    int word_len = -1;
    int rest_len = -1;
    su::cutst(line, &rest_len, &word, &word_len, c.capacity);
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(word_len, c.word_len);
    EXPECT_EQ(line, c.rest);
    EXPECT_EQ(rest_len, c.rest_len);
  }
}

TEST(StringUtilities, GetwordSplitsWordsAndQuotedWords) {
  struct Case {
    std::string line;
    int capacity;
    std::vector<std::string> words;
    std::string error;  // empty: no error
  };
  // A quote opens a quoted word only at the start of a word; inside one, as in ab"c, it is an
  // ordinary character. The closing quote ends the word even without a blank after it. Leading
  // blanks within quotes are kept, trailing ones dropped. An empty or blank quoted word stops the
  // reading without an error.
  const std::vector<Case> cases = {
      {"A \"b c\" d", 10, {"A", "b c", "d"}, ""},
      {"x \"abc", 10, {"x"}, "Non balanced quotes!"},
      {"one two three four five", 4, {"one", "two", "three", "four"},
       "Dimension of DIRE exceeded"},
      {"a \"\" b", 10, {"a"}, ""},
      {"a \"   \" b", 10, {"a"}, ""},
      {"ab\"c d\" e", 10, {"ab\"c", "d\"", "e"}, ""},
      {"\"ab\"cd  e", 10, {"ab", "cd", "e"}, ""},
      {"\"  x \" y", 10, {"  x", "y"}, ""},
      {"   ", 10, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    su::err_string = true;  // getword clears the state itself
    // Elements beyond the last word must keep this mark: getword does not clear them, unlike the
    // number readers.
    std::vector<std::string> words(static_cast<std::size_t>(c.capacity), "unset");
    int count = -1;
    su::getword(c.line, aview<std::string>(words), count);
    EXPECT_EQ(count, static_cast<int>(c.words.size()));
    std::vector<std::string> want = c.words;
    want.resize(words.size(), "unset");
    EXPECT_EQ(words, want);
    EXPECT_EQ(su::err_string, !c.error.empty());
    EXPECT_EQ(su::err_string_mess, c.error);
  }
}

TEST(StringUtilities, GetwordFitsWordsToTheElementLength) {
  std::vector<std::string> words(2);
  int count = 0;
  // With an element length of 4, the longer word is cut and the shorter one padded with a blank.
  su::getword("abcdef \"x y\"", aview<std::string>(words), count, 4);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(words[0], "abcd");
  EXPECT_EQ(words[1], "x y ");
}

TEST(StringUtilities, SeparatorPositionsSkipQuotedText) {
  struct Case {
    std::string line;
    char separator;
    int count;
    std::vector<int> positions;
  };
  // In a,"b,c",d the commas are at 2, 5 and 8, and the one at 5 is quoted. A quote that is never
  // closed hides all separators after it.
  const std::vector<Case> cases = {
      {"a,\"b,c\",d", ',', 2, {2, 8}},
      {"a,\"b,c", ',', 1, {2}},
      {"/home/user/data/x.dat", '/', 4, {1, 6, 11, 16}},
      {"a\tb\t\"\t\"", '\t', 2, {2, 4}},
      {"no separators  ", ',', 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<int> pos(10, 0);
    int count = -1;
    su::get_separator_pos(c.line, c.separator, aview<int>(pos), count);
    EXPECT_EQ(count, c.count);
    std::vector<int> want = c.positions;
    want.resize(pos.size(), 0);
    EXPECT_EQ(pos, want);
  }
}

TEST(StringUtilities, SeparatorPositionsAreStoredOnlyAsFarAsTheArrayReaches) {
  std::vector<int> buffer(5, -7);
  // Only three of the five elements are visible to the routine, yet it reports all 5 separators.
  aview<int> pos(buffer.data(), 3);
  int count = 0;
  su::get_separator_pos("1,2,3,4,5,6", ',', pos, count);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(buffer, (std::vector<int>{2, 4, 6, -7, -7}));
}

TEST(StringUtilities, StripStringCutsAtTheLastTail) {
  struct Case {
    std::string text, tail, result;
  };
  // Everything from the last occurrence of the tail onwards is blanked, including text after it
  // such as .bak. The result has the length of the text without trailing blanks. Trailing blanks
  // of the tail are ignored, and a blank tail removes nothing.
  const std::vector<Case> cases = {
      {"a.dat.dat", ".dat", "a.dat    "},
      {"run.dat.bak  ", ".dat", "run        "},
      {"name.eos  ", ".dat", "name.eos"},
      {"name.eos", "   ", "name.eos"},
      {"name.eos", ".eos  ", "name    "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + "|" + c.tail);
    EXPECT_EQ(su::strip_string(c.text, c.tail), c.result);
  }
}

TEST(StringUtilities, EqualSetsTextComparesOneWay) {
  struct Case {
    std::vector<std::string> first;
    int len1;
    std::vector<std::string> second;
    int len2;
    int n1, n2;
    bool equal;
  };
  // Each element of the first list must occur in the second, but not the reverse: {A, A} against
  // {A, B} is equal, {A, B} against {A, A} is not, as B is missing. Different counts or element
  // lengths make the lists unequal at once. Only the first n1 and n2 elements take part.
  const std::vector<Case> cases = {
      {{"A", "A"}, 5, {"A", "B"}, 5, 2, 2, true},
      {{"A", "B"}, 5, {"A", "A"}, 5, 2, 2, false},
      {{"B", "A"}, 5, {"A", "B"}, 5, 2, 2, true},
      {{"A", "B"}, 5, {"A", "B"}, 6, 2, 2, false},
      {{"A", "B"}, 5, {"A", "B"}, 5, 2, 1, false},
      {{"a"}, 5, {"A"}, 5, 1, 1, false},
      {{"A  "}, 5, {"A"}, 5, 1, 1, true},
      {{}, 5, {}, 5, 0, 0, true},
      {{"A", "X"}, 5, {"A", "Y"}, 5, 1, 1, true},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(k);
    EXPECT_EQ(su::equal_sets_text(aview<const std::string>(c.first), c.n1, c.len1,
                                  aview<const std::string>(c.second), c.n2, c.len2),
              c.equal);
  }
}
