// Tests of the console writers of cells, matrices, tensors and isolines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/shell/console_io.hpp"
#include "console/shell/console_writers.hpp"
#include "console_fixture.hpp"
#include "support/test_support.hpp"

namespace {

using lines = std::vector<std::string>;

// Each test prints through tov_console and then compares the captured text. Reading the screen
// also takes the text away, so a later screen_lines() in the same test holds only what was written
// since. The exact blanks matter, because the writers lay out fixed-width fields.
class ConsoleWriters : public korvan_test::ConsoleTest {};

TEST_F(ConsoleWriters, UnitCellAndCellRecordLines) {
  tov_console::write_unitcell({5.431f, 5.431f, 5.431f, 90.0f, 90.0f, 90.0f, 160.2f});
  EXPECT_EQ(screen_lines(),
            lines{" a= 5.43100 b= 5.43100 c= 5.43100 alpha= 90.0000 beta= 90.0000 gamma= 90.0000"
                  " Vol= 160.200"});

  // The volume here comes from the metric calculation, 5.431 cubed = 160.191, whereas the line
  // above it printed the 160.2 passed in as the seventh value.
  tarn_crystal_metrics::cell_metrics_type cell;
  tarn_crystal_metrics::set_crystal_cell({5.431f, 5.431f, 5.431f}, {90.0f, 90.0f, 90.0f}, cell);
  tov_console::write_unitcell_type(cell);
  // The last argument "r" selects the reciprocal cell: 1 / 5.431 = 0.18413, starred labels and no
  // volume.
  tov_console::write_unitcell_type(cell, "", "r");
  EXPECT_EQ(screen_lines(),
            (lines{" a = 5.43100 b = 5.43100 c = 5.43100 alpha = 90.0000 beta = 90.0000"
                   " gamma = 90.0000 Vol= 160.191",
                   " a*= 0.18413 b*= 0.18413 c*= 0.18413 alpha*= 90.0000 beta*= 90.0000"
                   " gamma*= 90.0000"}));
}

TEST_F(ConsoleWriters, TensorComponentsInVoigtOrderWithTheLabelInFourCharacters) {
  tarn::fmatrix<float, 3, 3> t;
  t(1, 1) = 0.01f;
  t(2, 2) = -0.02f;
  t(3, 3) = 0.03f;
  t(2, 3) = 0.004f;
  t(3, 2) = 9.0f;  // the lower triangle is not read
  t(1, 3) = -0.005f;
  t(1, 2) = 0.006f;
  // A label is fitted into four characters before the two indices: "strain" is cut to "stra",
  // while "e" in the next call is padded on the left. The diagonal comes first, then 23, 13 and
  // 12. A negative fraction drops its leading zero, so -0.02 prints as -.02000.
  tov_console::write_tensor2(t, "", "strain");
  tov_console::write_tensor2(t, "", "e");
  EXPECT_EQ(screen_lines(),
            (lines{" stra11= 0.01000 stra22= -.02000 stra33= 0.03000 stra23= 0.00400"
                   " stra13= -.00500 stra12= 0.00600",
                   "    e11= 0.01000    e22= -.02000    e33= 0.03000    e23= 0.00400"
                   "    e13= -.00500    e12= 0.00600"}));
}

TEST_F(ConsoleWriters, MatrixFieldsFromTheLargestElementOrFromTheControl) {
  tarn::fmatrix<float, 2, 3> m;
  m(1, 1) = 1.0f;
  m(2, 2) = 1.0f;
  m(2, 3) = -100.0f;  // the largest element is taken signed: 1 sets the decimals
  tarn::fmatrix<float, 2, 3> big;
  big(1, 1) = 12.5f;
  // With no usable format the fields are 10 wide with 7 decimals, and -100.0000000 needs 12
  // characters, so asterisks fill the field. "F=8.0" and "F=x" give the same result as an empty
  // control. With 8.3, -100.000 fills its field exactly. The last, empty line is the blank one
  // written after the matrix.
  const struct {
    const char* control;
    lines shown;
  } cases[] = {
      {"", {"     ( 1.0000000 0.0000000 0.0000000)", "     ( 0.0000000 1.0000000**********)", ""}},
      {"f=8.3", {"     (   1.000   0.000   0.000)", "     (   0.000   1.000-100.000)", ""}},
      {"F=10.4 NOLOG", {"     (    1.0000    0.0000    0.0000)",
                        "     (    0.0000    1.0000 -100.0000)", ""}},
      {"F=8.0", {"     ( 1.0000000 0.0000000 0.0000000)", "     ( 0.0000000 1.0000000**********)", ""}},
      {"F=x", {"     ( 1.0000000 0.0000000 0.0000000)", "     ( 0.0000000 1.0000000**********)", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    tov_console::write_matrix(m, c.control);
    EXPECT_EQ(screen_lines(), c.shown);
  }
  // Two matrices side by side; the second's 12.5 sets the decimals of both.
  tov_console::write_matrix(m, "", big);
  EXPECT_EQ(screen_lines(), (lines{"     (  1.000000  0.000000  0.000000)     ( 12.500000  0.000000  0.000000)",
                                   "     (  0.000000  1.000000**********)     (  0.000000  0.000000  0.000000)",
                                   ""}));
}

TEST_F(ConsoleWriters, MatricesOfOtherShapesAreLeftOut) {
  const tarn::dmatrix<float> a = korvan_test::from_rows<float>({{1.0f, 2.0f}});
  const tarn::fmatrix<float, 2, 2> wrong;
  // The third matrix has the right shape, but it stands behind one of a different shape, so
  // printing stops after the first. The next call swaps the two, and the first 2 are printed.
  tov_console::write_matrix(a, "F=4.1", wrong, a);
  EXPECT_EQ(screen_lines(),
            (lines{"*****Input matrices to write_matrix different sizes..Only first will be printed",
                   "     ( 1.0 2.0)", ""}));
  tov_console::write_matrix(a, "F=4.1", a, wrong);
  EXPECT_EQ(screen_lines(),
            (lines{"*****Input matrices to write_matrix different sizes..Only first 2 will be printed",
                   "     ( 1.0 2.0)     ( 1.0 2.0)", ""}));
  // The same number of rows but not of columns.
  const tarn::dmatrix<float> three = korvan_test::from_rows<float>({{1.0f, 2.0f, 3.0f}});
  tov_console::write_matrix(a, "F=4.1", three);
  EXPECT_EQ(screen_lines(),
            (lines{"*****Input matrices to write_matrix different sizes..Only first will be printed",
                   "     ( 1.0 2.0)", ""}));
}

TEST_F(ConsoleWriters, SecondMatrixPartIsCutAt100Characters) {
  tarn::dmatrix<float> wide(1, 10);
  for (int j = 1; j <= 10; ++j) wide(1, j) = static_cast<float>(j);
  std::string part = "(";
  // Each number is padded to ten characters: seven blanks for one digit and ".0", six for two
  // digits. With its parentheses the part is 102 long, so the cut to 100 drops the final "0" and
  // ")" of the second matrix only.
  for (int j = 1; j <= 10; ++j) part += std::string(j < 10 ? 7 : 6, ' ') + std::to_string(j) + ".0";
  part += ")";
  tov_console::write_matrix(wide, "F=10.1", wide);
  EXPECT_EQ(screen_lines(), (lines{"     " + part + "     " + part.substr(0, 100), ""}));
}

TEST_F(ConsoleWriters, MatrixRowsGoToTheUnitOfTheControlAndTheBlankLineToTheScreen) {
  const tarn::dmatrix<float> a = korvan_test::from_rows<float>({{1.0f, 2.0f}});
  const auto path = open_scratch("write_matrix_unit.txt");
  // The unit in the control moves the rows alone; the closing blank line still reaches the screen,
  // which the last check relies on.
  tov_console::write_matrix(a, "F=4.1 unit=31");
  EXPECT_EQ(close_scratch(path), "     ( 1.0 2.0)\n");
  EXPECT_EQ(screen_lines(), lines{""});
}

TEST_F(ConsoleWriters, IsolineTableInTheUserScaleOnScreenOrUnit) {
  tarn::fmatrix<float, 2, 5> iso;
  // The columns are pressure, temperature in kelvin, two axes and their ratio, such as 4.7 / 4.75
  // = 0.989474.
  const float rows[2][5] = {{1.5f, 298.15f, 4.75f, 4.7f, 0.989474f}, {-0.25f, 1000.0f, 4.8f, 4.6f, 0.958333f}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 5; ++j) iso(i, j) = rows[i - 1][j - 1];
  const std::vector<std::string> notes = {"first  ", ""};
  tov_console::tscale = 'C';
  // Unit 6 is the screen. In Celsius 298.15 becomes 25.00 and 1000 becomes 726.85. Trailing blanks
  // of a note are trimmed, and an empty note leaves the line ending at the colon.
  tov_console::write_isoline(iso, 2, notes, 6, 'C');
  EXPECT_EQ(screen_lines(), (lines{"", " Pressure  Temp(C)  Axis1      Axis2     Ratio",
                                   "    1.500    25.00    4.7500    4.7000  0.989474 :  first",
                                   "   -0.250   726.85    4.8000    4.6000  0.958333 :"}));

  tov_console::tscale = 'K';
  const tarn::farray<std::string, 3> labels = {"a", "c", "a/c"};
  const auto path = open_scratch("write_isoline_unit.txt");
  // The row count of 1 holds back the second row although iso has two. The labels replace the
  // default axis names, and here the leading blank line goes to the unit as well, so the screen
  // stays empty.
  tov_console::write_isoline(iso, 1, notes, 31, 'K', &labels);
  EXPECT_EQ(close_scratch(path), "\n Pressure  Temp(K)    a        c        a/c\n"
                                 "    1.500   298.15    4.7500    4.7000  0.989474 :  first\n");
  EXPECT_EQ(screen_text(), "");
}

}  // namespace
