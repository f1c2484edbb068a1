/*
 * Checks blank-padded text helpers against literal results, and upper_contains against a search of
 * the upper-cased copy. Trailing blanks count as padding in comparisons and lengths, while leading
 * blanks are significant.
 */
#include <gtest/gtest.h>

#include <string>

#include "numerics/text.hpp"

TEST(Text, FixedLengthHelpers) {
  struct Case {
    std::string in;
    // Used by fit and cut alone; the other expected values don't depend on it.
    int n;
    // fit gives exactly n characters, cut drops trailing blanks after shortening: "a c  " with n =
    // 4 gives "a c " and "a c".
    std::string fit, cut, trim, strip, adjustl, adjustr;
    int len_trim;
  };
  const Case cases[] = {
      {"  ab c ", 4, "  ab", "  ab", "  ab c", "ab c", "ab c   ", "   ab c", 6},
      {"  ab c ", 3, "  a", "  a", "  ab c", "ab c", "ab c   ", "   ab c", 6},
      {"abc", 5, "abc  ", "abc", "abc", "abc", "abc", "abc", 3},
      {"a c  ", 4, "a c ", "a c", "a c", "a c", "a c  ", "  a c", 3},
      {"    ", 2, "  ", "", "", "", "    ", "    ", 0},
      {"", 0, "", "", "", "", "", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.in + "'");
    EXPECT_EQ(tarn::fit(c.in, c.n), c.fit);
    EXPECT_EQ(tarn::cut(c.in, c.n), c.cut);
    EXPECT_EQ(tarn::trim(c.in), c.trim);
    EXPECT_EQ(tarn::strip(c.in), c.strip);
    EXPECT_EQ(tarn::adjustl(c.in), c.adjustl);
    EXPECT_EQ(tarn::adjustr(c.in), c.adjustr);
    EXPECT_EQ(tarn::len_trim(c.in), c.len_trim);
    // Length zero covers both the empty text and one of blanks only.
    EXPECT_EQ(tarn::is_blank(c.in), c.len_trim == 0);
  }
}

TEST(Text, ComparisonPadsWithBlanksAndCaseTouchesOnlyAscii) {
  EXPECT_TRUE(tarn::eq_trim("GPa", "GPa   "));
  EXPECT_FALSE(tarn::eq_trim(" GPa", "GPa"));
  EXPECT_FALSE(tarn::eq_trim("GPa", "gpa"));
  EXPECT_TRUE(tarn::eq_trim("", "   "));
  // The byte above 127 must pass through unchanged.
  EXPECT_EQ(tarn::upper("abc12xyZ \t\xe9"), "ABC12XYZ \t\xe9");
  EXPECT_EQ(tarn::lower("A^3 GPa\xc9"), "a^3 gpa\xc9");
}

// upper_contains answers as upper(s).find(part) does, for every part.
TEST(Text, UpperContainsAsTheUpperCasedText) {
  const char* texts[] = {"GPa", "  gpa ", "kbar", "KBar", "cm^3/mol", "CM3/MOL", "Gp a",
                         "", "   ", "\xe9gpa", "mol", "A^3"};
  // The part is matched as given, so "gpa" is never found, while "" is found even in an empty
  // text.
  const char* parts[] = {"GPA", "KBAR", "CM", "3", "MOL", "", "gpa", "GPa ", "\xe9G", "A^3"};
  for (const char* s : texts) {
    for (const char* part : parts) {
      SCOPED_TRACE(std::string("'") + s + "' '" + part + "'");
      EXPECT_EQ(tarn::upper_contains(s, part),
                tarn::upper(s).find(part) != std::string::npos);
    }
  }
}
