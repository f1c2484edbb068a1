// Tests of the console's number formatting and column writers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "console/shell/console_io.hpp"
#include "console/shell/tov_utilities.hpp"
#include "numerics/text.hpp"
#include "console_fixture.hpp"

namespace {

using tov_utilities::rform;
using tov_utilities::write_cols_fixed_width;
using tov_utilities::write_val;

constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();
constexpr float inf_f = std::numeric_limits<float>::infinity();

struct rform_case {
  float value;
  int width;
  const char* field;
};

TEST(ColumnWriters, RformSwitchesBetweenFixedAndExponentForms) {
  const rform_case cases[] = {
      {123.456f, 8, " 123.456"},
      {-0.5f, 8, " -.50000"},       // leading zero of a negative fraction dropped
      {0.0f, 8, " 0.00000"},        // zero counts as negative for the decimals
      {1.5e9f, 8, "0.15E+10"},
      {-1.5e9f, 8, " -.2E+10"},
      {1.0f, 10, " 1.0000000"},
      {9999999.0f, 8, "9999999."},  // at the limit: still fixed point
      {10000000.0f, 8, "0.10E+08"},
      {-1234567.0f, 8, " -.1E+07"},   // a negative value has one digit less
      {-1.5e9f, 6, "******"},         // E6.1: the decimals do not fall below 1
      {10.0f, 8, "10.00000"},         // 10 / 10 = 1 is no longer above 1
      {100.0f, 8, "100.0000"},
      {5.0e9f, 11, "5000000000."},   // the limit 10^10 - 1 needs 64 bits
      {-12.34f, 6, " -12.3"},
      {-0.004f, 6, " -.004"},
      {99.5f, 8, " 99.5000"},
      // Large finite values are numbers, not infinities.
      {3.0e7f, 8, "0.30E+08"},
      {16777216.0f, 10, " 16777216."},
      {-16777216.0f, 10, "-16777216."},
      {nan_f, 8, "NaN"},
      {inf_f, 8, "Inf"},
      {-inf_f, 8, "-Inf"},
  };
  for (const rform_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " width " << c.width);
    const std::string r = rform(c.value, c.width);
    EXPECT_EQ(r.size(), 255u);
    EXPECT_EQ(tarn::trim(r), tarn::trim(c.field));
    EXPECT_EQ(r.substr(0, std::string(c.field).size()), c.field);
  }
}

TEST(ColumnWriters, WriteValUsesTheEditOfLetterWidthAndDecimals) {
  const struct {
    char letter;
    int width, decimals;
    float value;
    const char* field;
  } cases[] = {
      {'F', 8, 3, 1.5f, "   1.500"},
      {'F', 12, 10, 0.25f, "0.2500000000"},
      {'E', 12, 4, -1234.5f, " -0.1234E+04"},  // two-digit width in the edit
      {'F', 5, 2, 1234.5f, "*****"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const std::string r = write_val(c.letter, c.width, c.decimals, c.value);
    EXPECT_EQ(r.size(), 40u);
    EXPECT_EQ(r, tarn::fit(c.field, 40));
  }
}

TEST(ColumnWriters, PrintOptionLooksForPrintInTheFirst255Characters) {
  EXPECT_FALSE(tov_utilities::print_option(std::nullopt));
  EXPECT_FALSE(tov_utilities::print_option(""));
  EXPECT_TRUE(tov_utilities::print_option("noprint"));
  EXPECT_TRUE(tov_utilities::print_option("Print"));
  EXPECT_FALSE(tov_utilities::print_option("PRIN T"));
  EXPECT_TRUE(tov_utilities::print_option(std::string(250, ' ') + "PRINT"));
  EXPECT_FALSE(tov_utilities::print_option(std::string(251, ' ') + "PRINT"));
}

// Fw.d while the number leaves a blank before it; a number that fills the
// field or overflows it comes whole after one blank.
TEST(ColumnWriters, FApartKeepsEveryNumberWholeAndApart) {
  const struct {
    float value;
    int w, d;
    const char* text;
  } cases[] = {
      {974.998f, 9, 4, " 974.9980"},    {3189.915f, 9, 4, " 3189.9150"},
      {-16.983f, 6, 3, " -16.983"},     {0.000048f, 10, 6, "  0.000048"},
      {-0.5f, 10, 6, " -0.500000"},     {123456.0f, 9, 4, " 123456.0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tov_utilities::f_apart(c.value, c.w, c.d), c.text);
  }
}

TEST(ColumnWriters, WriteColsFixedWidthPlacesColumnsAndMarksTruncation) {
  const tarn::farray<float, 3> values = {1.5f, 2.25f, 3.0f};
  const tarn::farray<float, 3> esds = {0.2f, -0.05f, 0.0f};  // the esd's magnitude counts
  const struct {
    int n, width, length;
    const char* text;
  } cases[] = {
      {3, 10, 30, "   1.5(2)  Output truncated   "},
      {2, 10, 24, "   1.5(2)      2.25(5)  "},  // the second column ends at 24
      {3, 8, 30, "   1.5(2)    2.25(5)   3.00000"},  // a zero esd: the value alone
      {2, 7, 18, "   1.5(2)  *******"},     // a value(esd) wider than its column
      {0, 10, 12, "            "},
      {1, 10, 10, "Output tru"},                 // a text shorter than the marker
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(write_cols_fixed_width(values, esds, c.n, c.width, c.length), c.text);
  }
}

TEST(ColumnWriters, WriteMatrixInColsTakesTheSixComponentsInOrder) {
  tarn::fmatrix<float, 3, 3> m;
  tarn::fmatrix<float, 3, 3> e;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) m(i, j) = static_cast<float>(10 * i + j);
  m(1, 3) = nan_f;
  e(1, 2) = 0.3f;
  e(2, 3) = nan_f;
  const tarn::farray<float, 6> vec = tov_utilities::matrix_to_vector(m);
  EXPECT_EQ(vec(1), 11.0f);
  EXPECT_EQ(vec(4), 12.0f);
  EXPECT_EQ(vec(6), 23.0f);
  // 13 is NaN and the esd of 23 is NaN: both written as 0.
  EXPECT_EQ(tov_utilities::write_matrix_in_cols(m, e, true, 8, 60),
            "   11.0000   22.0000   33.0000   12.0(3)   0.00000   23.0000");
  EXPECT_EQ(tov_utilities::write_matrix_in_cols(m, e, false, 6, 50), std::string(50, ' '));
}

class ColumnWritersUnit : public korvan_test::ConsoleTest {};

TEST_F(ColumnWritersUnit, WriteColsAlignsEachColumnOnItsFirstDot) {
  tarn::dmatrix<std::string> cells(3, 2);
  cells(1, 1) = "1.5";
  cells(2, 1) = "12.25";
  cells(3, 1) = "abc";  // shifting by the largest '.' position would not fit
  cells(1, 2) = "x";
  cells(2, 2) = " yy";
  cells(3, 2) = "";
  const auto path = open_scratch("write_cols.txt");
  tov_utilities::write_cols(cells, 3, 2, 31);
  EXPECT_EQ(close_scratch(path), " 1.5  x\n12.25 yy\nabc\n\n");
}

TEST_F(ColumnWritersUnit, WriteColsShiftsCellsThatJustFitAndSizesColumnsByTheirCells) {
  // The longest cell has 4 characters: " 1.5" just fits; the middle column is
  // as wide as its own longest cell, not the declared length.
  tarn::dmatrix<std::string> cells(2, 3);
  cells(1, 1) = "1.5";
  cells(2, 1) = "12.2";
  cells(1, 2) = "x";
  cells(2, 2) = "yy";
  cells(1, 3) = "z";
  cells(2, 3) = "";
  const auto path = open_scratch("write_cols_fit.txt");
  tov_utilities::write_cols(cells, 2, 3, 31);
  EXPECT_EQ(close_scratch(path), " 1.5 x  z\n12.2 yy\n\n");
}

}  // namespace
