/*
 * Checks how floats become text: a plain number fitted to a width, and a value with its standard
 * deviation in brackets, such as 5.4321(12). Results are compared character by character, blanks
 * included. The bracketed writer sets a shared error state but does not clear it, so tests that
 * check this state after writing reset it first. The last test passes the written text to the
 * reader and allows only for rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace su = tarn_string_utilities;
using tarn::aview;

namespace {
const float nan_f = std::numeric_limits<float>::quiet_NaN();
const float inf_f = std::numeric_limits<float>::infinity();
}  // namespace

TEST(Rformat, ChoosesFixedOrExponentFormToFitTheWidth) {
  struct Case {
    float value;
    int width;
    std::string field;
  };
  // The point counts towards the width: 999999 fills 7 characters as '999999.', while 1000000
  // would need 8 and so turns into '0.1E+07'. Width 2 still gives the 3 characters ' 5.', and
  // minus infinity prints as INF without its sign.
  const std::vector<Case> cases = {
      {5.0f, 10, " 5.0000000"},
      {123.456f, 10, " 123.45600"},
      {-0.25f, 10, " -0.250000"},
      {0.0f, 8, " 0.00000"},
      {1.5e12f, 10, "0.1500E+13"},
      {-2.0e9f, 10, "-0.200E+10"},
      {nan_f, 10, "       NaN"},
      {-inf_f, 10, "       INF"},
      {inf_f, 6, "   INF"},
      {9.9999f, 10, "  9.999900"},
      {10.0f, 10, " 10.000000"},
      {-0.0005f, 10, "-0.0005000"},
      {1.0e6f, 7, "0.1E+07"},
      {999999.0f, 7, "999999."},
      {-99999.0f, 7, "-99999."},
      {1.0e-20f, 10, " 0.0000000"},
      {5.0f, 2, " 5."},
      {5.0f, 3, " 5."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " width " + std::to_string(c.width));
    EXPECT_EQ(su::rformat(c.value, c.width), tarn::fit(c.field, 40));
  }
}

TEST(Rformat, WidthAboveFortyIsForty) {
  // Written out, -1.0e38 has 39 digits, a sign and a point, 41 characters in all, so even the
  // widest field needs the exponent form for it.
  for (float v : {1.0f, -123.5f, 3.0e38f, -1.0e38f}) {
    SCOPED_TRACE(v);
    const std::string wide = su::rformat(v, 41);
    EXPECT_EQ(wide, su::rformat(v, 40));
    EXPECT_EQ(wide.size(), 40u);
    EXPECT_EQ(wide.find('*'), std::string::npos);
  }
}

TEST(SetnumStd, WritesValueAndEsdInBrackets) {
  struct Case {
    float value;
    float esd;
    std::size_t length;  // declared length of the text, 0: as long as needed
    std::string text;
  };
  // Decimals are chosen so that the bracket holds 2 to 20: 0.0012 is 12 units of 0.0001, and 0.001
  // is written as 10, not 1. A zero, tiny, NaN or infinite esd leaves the value alone. Text too
  // long for its declared length becomes asterisks: ' 0.250(3)' needs 9 characters, so a length of
  // 8 gives stars.
  const std::vector<Case> cases = {
      {5.4321f, 0.0012f, 0, " 5.4321(12)"},
      {123.456f, 0.05f, 0, " 123.46(5)"},
      {-0.25f, 0.003f, 0, "-0.250(3)"},
      {7.0f, 0.019f, 0, " 7.000(19)"},
      {8.0f, 0.001f, 0, " 8.0000(10)"},
      {1234.4f, 25.0f, 0, " 1234(25)"},
      {2.5f, 0.0f, 0, " 2.50000"},
      {5.0f, 1.0e-9f, 0, " 5.00000"},
      {-3.0f, 0.0f, 0, "-3.0000"},
      {-12.5f, 0.25f, 0, "-12.5(3)"},
      {0.4f, 2.5f, 0, " 0(3)"},
      {42.1f, 1.96f, 0, " 42.1(20)"},
      {5.4321f, 0.0012f, 30, " 5.4321(12)                   "},
      {1234.4f, 25.0f, 10, " 1234(25) "},
      {-0.25f, 0.003f, 9, "-0.250(3)"},
      {0.25f, 0.003f, 8, "********"},
      {0.001234f, 0.000005f, 10, "**********"},
      {0.001234f, 0.000005f, 0, " 0.001234(5)"},
      {nan_f, 0.1f, 0, " NaN"},
      {inf_f, 0.1f, 10, " INF      "},
      {2.5f, nan_f, 0, " 2.50000"},
      {2.5f, inf_f, 0, " 2.50000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " (" + std::to_string(c.esd) + ")");
    su::init_err_string();
    std::string text(c.length, 'x');
    su::setnum_std(c.value, c.esd, text);
    EXPECT_EQ(text, c.text);
    EXPECT_FALSE(su::err_string);
  }
}

TEST(SetnumStd, NegativeEsdSetsTheErrorAndLeavesTheTextBlank) {
  for (float esd : {-0.5f, -inf_f}) {
    SCOPED_TRACE(esd);
    su::init_err_string();
    std::string text = "previous  text";
    su::setnum_std(1.0f, esd, text);
    // The text keeps its 14 characters, all blanked. Minus infinity is an error here, while plus
    // infinity counts as no esd.
    EXPECT_EQ(text, std::string(14, ' '));
    EXPECT_TRUE(su::err_string);
    EXPECT_EQ(su::err_string_mess,
              "A negative standard deviation was passed on SetNum_Std procedure!");
    // The routine does not clear the state: a later good call leaves it set.
    su::setnum_std(1.0f, 0.5f, text);
    EXPECT_TRUE(su::err_string);
  }
}

TEST(SetnumStd, TextReadsBackWithGetnumStd) {
  struct Case {
    float value, esd;
  };
  const std::vector<Case> cases = {
      {5.4321f, 0.0012f}, {123.456f, 0.05f},   {-0.25f, 0.003f},    {7.0f, 0.019f},
      {8.0f, 0.001f},     {1234.4f, 25.0f},    {1.23e-4f, 4.7e-6f}, {-98765.4f, 3.3f},
      {1.0f, 0.15f},      {42.1f, 1.96f},      {-0.9999f, 0.00049f},
  };
  for (const auto& c : cases) {
    std::string text;
    su::setnum_std(c.value, c.esd, text);
    SCOPED_TRACE(text);
    float v = 0.0f;
    float e = 0.0f;
    int count = 0;
    su::getnum_std(text, aview<float>(&v, 1), aview<float>(&e, 1), count);
    ASSERT_FALSE(su::err_string) << su::err_string_mess;
    ASSERT_EQ(count, 1);
    // The unit of the last decimal written.
    const std::size_t point = text.find('.');
    // In ' 5.4321(12)' the point is at index 2 and the bracket at 7, which gives 4 decimals and a
    // unit of 0.0001.
    const int decimals =
        point == std::string::npos ? 0 : static_cast<int>(text.find('(') - point - 1);
    const double unit = std::pow(10.0, -decimals);
    EXPECT_LE(std::fabs(v - double(c.value)), 0.5 * unit * (1 + 1e-4) + 1e-6 * std::fabs(c.value));
    EXPECT_LE(std::fabs(e - double(c.esd)), 0.5 * unit * (1 + 1e-4));
    const double digits = std::round(e / unit);
    EXPECT_NEAR(e / unit, digits, 1e-3);
    EXPECT_GE(digits, 2);
    // With no decimals left to drop, the bracket may exceed 20: an esd of 25.0 is written as 25.
    if (decimals > 0) {
      EXPECT_LE(digits, 20);
    }
  }
}
