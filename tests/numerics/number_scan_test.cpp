/*
 * Checks how a line of text is read into numbers: blank-separated reals with their integer parts,
 * values with bracketed deviations, and the total width of a format string. Each reader returns
 * its results through views and a count, and reports trouble in a shared error flag and message.
 * The number readers clear that state on entry, zero the views, then fill them from the left and
 * stop at the first bad word, so what was read before it stays usable. The count can exceed what
 * the views hold.
 */
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <cmath>
#include <string>
#include <vector>

#include "numerics/string_utilities.hpp"
#include "support/test_support.hpp"

namespace su = tarn_string_utilities;
using korvan_test::expect_floats;
using tarn::aview;

namespace {

// The closing blank belongs to the message, as the tables compare the whole string.
const std::string not_a_number = "The variable cannot be computed as a number in GETNUM ";
const std::string digit_limits = "Limits of digit variable exceeded in GETNUM";

}  // namespace

TEST(Getnum, ReadsTheBlankSeparatedNumbersOfALine) {
  struct Case {
    std::string line;
    int count;
    std::vector<float> reals;  // the first count elements; the rest stay 0
    std::vector<int> ints;
    std::string error;
  };
  // The integer is the part before the point with the exponent left out, so 1.5e2 gives 150 and 1,
  // and 2.5e-3 gives 0.0025 and 2. A second point is skipped (1.2.3 reads as 1.23), a bare
  // exponent mark adds nothing, and leading zeros do not count as digits. A plus sign is accepted
  // only in an exponent. After an error, count and values cover just the words before the bad one.
  const std::vector<Case> cases = {
      {"1.5e2 -7 .25", 3, {150, -7, 0.25f}, {1, -7, 0}, ""},
      {"1.0E+05", 1, {100000}, {1}, ""},
      {"12.75   -3.9 ", 2, {12.75f, -3.9f}, {12, -3}, ""},
      {"2.5e-3 1E 1.2.3 E5", 4, {0.0025f, 1, 1.23f, 0}, {2, 1, 1, 0}, ""},
      {"   ", 0, {}, {}, ""},
      {std::string(45, '0') + "1 0E50", 2, {1, 0}, {1, 0}, ""},
      {"+5", 0, {}, {}, not_a_number},
      {"5+", 0, {}, {}, not_a_number},
      {"3 4 x5", 2, {3, 4}, {3, 4}, not_a_number},
      {"1,2", 0, {}, {}, not_a_number},
      {"1\t2", 0, {}, {}, not_a_number},
      {"1-2", 0, {}, {}, digit_limits},
      {"--5", 0, {}, {}, digit_limits},
      {"7 2E1.5", 1, {7}, {7}, digit_limits},
      {"1E+-5", 0, {}, {}, digit_limits},
      {"1e5e3", 0, {}, {}, digit_limits},
      // Beyond the largest float: no value, and the reading stops there.
      {"2 1E39 3", 1, {2}, {2}, digit_limits},
      {"-4E38", 0, {}, {}, digit_limits},
      {"3.4028235E38 1E999", 1, {3.4028235e38f}, {3}, digit_limits},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Filled with -1 because the unused elements are expected to be 0: the reader has to clear the
    // full view, not only the elements it stores.
    std::vector<float> reals(6, -1.0f);
    std::vector<int> ints(6, -1);
    int count = -1;
    su::err_string = true;  // getnum clears the state itself
    su::getnum(c.line, aview<float>(reals), aview<int>(ints), count);
    EXPECT_EQ(count, c.count);
    std::vector<float> want_reals = c.reals;
    std::vector<int> want_ints = c.ints;
    want_reals.resize(6, 0.0f);
    want_ints.resize(6, 0);
    expect_floats(reals, want_reals);
    EXPECT_EQ(ints, want_ints);
    EXPECT_EQ(su::err_string, !c.error.empty());
    EXPECT_EQ(su::err_string_mess, c.error);
  }
}

// Each value is the float nearest to its decimal text, to the last bit (a
// term-by-term sum is an ulp or two off, and a written file would then not
// read back to the digits it holds).
TEST(Getnum, ValuesAreCorrectlyRounded) {
  // 8.125 is exact in binary, while 0.1 has to be rounded. 1.2E-38 lies just above the smallest
  // normal float and is kept; 1E-40 lies below it and becomes 0.
  const struct {
    const char* word;
    float value;
  } cases[] = {
      {"8.125000", 8.125f},          {"289.059998", 289.059998f},
      {"0.1", 0.1f},                 {"-16.000001", -16.000001f},
      {"1234567.125", 1234567.125f}, {"98765.4321E-3", 98.7654321f},
      {"3.4028235E38", 3.4028235e38f}, {"1.2E-38", 1.2e-38f},
      {"1E-40", 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    float r = -1.0f;
    int i = 0;
    int count = 0;
    su::getnum(c.word, aview<float>(&r, 1), aview<int>(&i, 1), count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(r, c.value);
  }
}

TEST(Getnum, LoneSignGivesNegativeZero) {
  float r = 1.0f;
  int i = 1;
  int count = 0;
  su::getnum("-", aview<float>(&r, 1), aview<int>(&i, 1), count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(r, 0.0f);
  // Zero and negative zero compare equal, so only the sign bit tells them apart.
  EXPECT_TRUE(std::signbit(r));
  EXPECT_EQ(i, 0);
}

TEST(Getnum, IntegerPartsBeyond32BitsSaturate) {
  struct Case {
    std::string word;
    int integer;
    double real;
  };
  // 2147483648 is one more than INT_MAX and is held at that limit, while -2147483648 is INT_MIN
  // itself. The real part is unaffected and no error is raised, so a caller cannot learn of the
  // saturation from the error state.
  const std::vector<Case> cases = {
      {"2147483647", INT_MAX, 2147483647.0},
      {"2147483648", INT_MAX, 2147483648.0},
      {"-2147483648", INT_MIN, -2147483648.0},
      {"123456789012.5", INT_MAX, 123456789012.5},
      {"-99999999999999999999", INT_MIN, -1e20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    float r = 0.0f;
    int i = 0;
    int count = 0;
    su::getnum(c.word, aview<float>(&r, 1), aview<int>(&i, 1), count);
    EXPECT_FALSE(su::err_string);
    EXPECT_EQ(i, c.integer);
    // The comparison is relative because floats just below 2^31 are 128 apart: 2147483647 can only
    // be stored as 2147483648.
    EXPECT_NEAR(r / c.real, 1.0, 1e-6);
  }
}

TEST(Getnum, StoresNoMoreNumbersThanTheArraysHold) {
  std::vector<float> reals(5, -1.0f);
  std::vector<int> ints(5, -1);
  int count = 0;
  // The views cover 3 and 1 elements of longer buffers. All six numbers are still counted, so a
  // caller must not use the count as an index limit; the -1 elements behind the views show that
  // nothing was written there.
  su::getnum("1 2 3 4 5 6", aview<float>(reals.data(), 3), aview<int>(ints.data(), 1), count);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(reals, (std::vector<float>{1, 2, 3, -1, -1}));
  EXPECT_EQ(ints, (std::vector<int>{1, -1, -1, -1, -1}));
}

TEST(GetnumStd, ReadsValuesWithBracketedEsds) {
  struct Case {
    std::string line;
    int count;
    std::vector<float> values;  // the first elements; the rest stay 0
    std::vector<float> esds;
    std::string error;
  };
  // The esd is scaled by the number of characters after the point: (12) after 5.4321 means 12
  // units of 0.0001. An exponent is not applied to it, but its characters count, so 1.2E3(4) gives
  // 4 units of 0.001. Text between a closing bracket and the next blank is dropped. A value whose
  // bracket is empty or unreadable is still counted, with esd 0. A blank line is an error, a line
  // with only a comment is not.
  const std::vector<Case> cases = {
      {"5.4321(12)", 1, {5.4321f}, {0.0012f}, ""},
      {"7(2)", 1, {7}, {2}, ""},
      {"123(4) 0.25", 2, {123, 0.25f}, {4, 0}, ""},
      {"1.5(2) 3.25(15) ! comment", 2, {1.5f, 3.25f}, {0.2f, 0.15f}, ""},
      {"-0.250(3)  4.0(10)# more", 2, {-0.25f, 4}, {0.003f, 1}, ""},
      {"1.2E3(4)", 1, {1200}, {0.004f}, ""},
      {"1.5(2)x 3", 2, {1.5f, 3}, {0.2f, 0}, ""},
      {"# only a comment", 0, {}, {}, ""},
      {"   ", 0, {}, {}, "Blank line"},
      {"2.5(3", 0, {}, {}, "Wrong format using Standard values"},
      {"1(1) 2.5)3(", 1, {1}, {1}, "Wrong format using Standard values"},
      {"2.5)", 0, {}, {}, "Wrong format using Standard values"},
      {"2.5()", 1, {2.5f}, {0}, "Bad format"},
      {"1.0(2x)", 1, {1}, {0}, "Bad format"},
      {"(3)", 0, {}, {}, "Bad format"},
      {"x(3)", 0, {}, {}, "Bad format"},
      {"1.5 # 2.5 ! x", 1, {1.5f}, {0}, "Bad format"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<float> values(4, -1.0f), esds(4, -1.0f);
    int count = -1;
    su::err_string = true;  // getnum_std clears the state itself
    su::getnum_std(c.line, aview<float>(values), aview<float>(esds), count);
    EXPECT_EQ(count, c.count);
    std::vector<float> want_values = c.values;
    std::vector<float> want_esds = c.esds;
    want_values.resize(4, 0.0f);
    want_esds.resize(4, 0.0f);
    expect_floats(values, want_values);
    expect_floats(esds, want_esds);
    EXPECT_EQ(su::err_string, !c.error.empty());
    EXPECT_EQ(su::err_string_mess, c.error);
  }
}

TEST(GetnumStd, StoresNoMoreNumbersThanTheArraysHold) {
  std::vector<float> values(4, -1.0f), esds(4, -1.0f);
  int count = 0;
  // Each view sets its own limit: two values are stored but only one esd.
  su::getnum_std("1(1) 2(2) 3(3)", aview<float>(values.data(), 2), aview<float>(esds.data(), 1),
                 count);
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(su::err_string);
  EXPECT_EQ(values, (std::vector<float>{1, 2, -1, -1}));
  EXPECT_EQ(esds, (std::vector<float>{1, -1, -1, -1}));
}

TEST(NumcolFromNumfmt, AddsTheWidthsOfTheFields) {
  const std::string illegal = "Illegal format string passed to subroutine:  NumCol_from_NumFmt";
  // Repeat counts multiply the width: 2I5, F10.3, 3X and E12.4 give 10 + 10 + 3 + 12 = 35. Digits
  // after the point add nothing. One field of an unsupported kind makes the whole result 0, even
  // when the fields around it are valid.
  const std::vector<std::pair<std::string, int>> cases = {
      {"(2I5, F10.3, 3X, E12.4)", 35},
      {"(F8.3,2X,3I4)", 22},
      {"  (f8.3, 2x, 3i4)  ", 22},
      {"(I5)", 5},
      {"(10X,G14.6)", 24},
      {"(2F12.345678)", 24},
      {"(A10)", 0},
      {"(F10.0,A5,I5)", 0},
      {"(I)", 0},
      {"()", 0},
  };
  for (const auto& [format, width] : cases) {
    SCOPED_TRACE(format);
    su::init_err_string();
    int columns = -1;
    su::numcol_from_numfmt(format, columns);
    EXPECT_EQ(columns, width);
    // Width 0 doubles as the failure mark in this table, since the valid formats listed have a
    // positive width.
    EXPECT_EQ(su::err_string, width == 0);
    EXPECT_EQ(su::err_string_mess, width == 0 ? illegal : "");
  }
}

// A value below the smallest normal float is stored as zero (under
// denormals-are-zero a comparison with 0.0f cannot tell).
TEST(Getnum, SubnormalValuesAreStoredAsZero) {
  float r = -1.0f;
  int i = 0;
  int count = 0;
  su::getnum("1E-40", aview<float>(&r, 1), aview<int>(&i, 1), count);
  // Comparing the bits also rules out negative zero, whose sign bit is set.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(r), 0u);
}
