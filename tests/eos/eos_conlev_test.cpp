/*
 * Checks the confidence ellipse of two fitted parameters: its points, its error reports and the
 * text written for plotting. The geometry tests put variances into a parameter set, have
 * calc_conlev fill a three-row matrix and a point count, and test the points against the quadratic
 * form of the inverse covariance matrix. The writer tests capture write_info_conlev and
 * write_data_conlev in a string stream. The error flag and message in tarn_eos are shared by all
 * tests, so init_err_eos has to run before a calculation whose error state is checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "eos/eos.hpp"
#include "eos_sets.hpp"
#include "support/test_support.hpp"

namespace {

using tarn::dmatrix;
using tarn_eos::eos_type;

// A BM3 set with V0 = 40, K0 = 160 and the covariance of V0 and K0 given.
eos_type set_with_covariance(float vxx, float vyy, float vxy) {
  // Both off-diagonal entries get the same value, since a covariance matrix is symmetric. A real
  // ellipse needs vxx * vyy > vxy * vxy; the failure cases break this on purpose.
  eos_type e = eos_sets::make_set(2, 3);
  e.vcv(1, 1) = vxx;
  e.vcv(2, 2) = vyy;
  e.vcv(1, 2) = vxy;
  e.vcv(2, 1) = vxy;
  return e;
}

// Variances of V0 and K0 and their covariance.
struct covariance {
  float vxx, vyy, vxy;
};

// Result of one calculation. Row 1 of xy holds x, row 2 the upper y and row 3 the lower y, with
// one column per point, counted from 1. The count starts at -1, which no test expects, so a count
// left unset shows up.
struct ellipse {
  dmatrix<float> xy;
  int n = -1;
};

ellipse run(const eos_type& e, int level, int room = 101) {
  ellipse r;
  r.xy = dmatrix<float>(3, room, 9.0f);  // garbage that must be cleared
  // Clears the shared error state, so that a failure seen afterwards comes from this call and not
  // from an earlier test.
  tarn_eos::init_err_eos();
  tarn_eos::calc_conlev(e, 1, 2, level, r.xy, r.n);
  return r;
}

// (x y) C^-1 (x y)^T in double precision, for offsets from the centre.
double quadratic_form(double vxx, double vyy, double vxy, double dx, double dy) {
  // The inverse of a 2x2 matrix swaps the variances, negates the covariance and divides by the
  // determinant, which must not be zero. With vxy = 0 this reduces to dx²/vxx + dy²/vyy: for vxx =
  // 0.04, dx = 0.2 and dy = 0 it gives 1.
  const double det = vxx * vyy - vxy * vxy;
  return (vyy * dx * dx - 2.0 * vxy * dx * dy + vxx * dy * dy) / det;
}

TEST(EosConlev, PointCountsDependOnlyOnTheLevel) {
  const int expected[] = {37, 52, 58, 69, 77, 94};
  // The cases differ in size, sign and correlation but all have a positive determinant. The last
  // is narrow: 0.0025 * 9 - 0.14² = 0.0029.
  const covariance cases[] = {{0.04f, 4.0f, 0.0f}, {0.04f, 4.0f, 0.2f}, {2.5e-3f, 9.0f, -0.14f}};
  for (const covariance& c : cases) {
    const eos_type e = set_with_covariance(c.vxx, c.vyy, c.vxy);
    for (int level = 1; level <= 6; ++level) {
      SCOPED_TRACE(testing::Message() << "vxy " << c.vxy << " level " << level);
      const ellipse r = run(e, level);
      EXPECT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
      EXPECT_EQ(r.n, expected[level - 1]);
    }
  }
}

TEST(EosConlev, PointsLieOnTheEllipseFromLeftToRight) {
  const covariance cases[] = {{0.04f, 4.0f, 0.0f}, {0.04f, 4.0f, 0.3f}, {0.04f, 4.0f, -0.39f}};
  for (const covariance& c : cases) {
    for (int level : {1, 4, 6}) {
      SCOPED_TRACE(testing::Message() << "vxy " << c.vxy << " level " << level);
      const eos_type e = set_with_covariance(c.vxx, c.vyy, c.vxy);
      const ellipse r = run(e, level);
      ASSERT_GT(r.n, 2);
      // Points on the ellipse are those whose quadratic form equals this value, so it sets both
      // the half-width in x and the target of the check on each point.
      const double d = tarn_eos::delchi(level);
      const double half = std::sqrt(d * c.vxx);
      // The two ends: x0 -/+ sqrt(D Vxx), where the tangent is vertical and
      // y = y0 + (Vxy / Vxx) x.
      EXPECT_NEAR(r.xy(1, 1), 40.0 - half, 1e-5);
      EXPECT_NEAR(r.xy(1, r.n), 40.0 + half, 1e-5);
      // For vxy = 0.3 the slope is 0.3 / 0.04 = 7.5, so the left end lies below 160 and the right
      // end above. A negative covariance turns this round.
      EXPECT_NEAR(r.xy(2, 1), 160.0 - c.vxy / c.vxx * half, 1e-4);
      EXPECT_NEAR(r.xy(2, r.n), 160.0 + c.vxy / c.vxx * half, 1e-4);
      for (int i = 1; i <= r.n; ++i) {
        SCOPED_TRACE(i);
        if (i > 1) {
          EXPECT_GT(r.xy(1, i), r.xy(1, i - 1));
        }
        // Equality is allowed because the two branches meet at the ends, where the tangent is
        // vertical.
        EXPECT_GE(r.xy(2, i), r.xy(3, i));
        const double dx = r.xy(1, i) - 40.0;
        for (int k : {2, 3})
          EXPECT_NEAR(quadratic_form(c.vxx, c.vyy, c.vxy, dx, r.xy(k, i) - 160.0), d, 2e-3 * d);
        // Without covariance the axes of the ellipse are parallel to x and y, so the two branches
        // mirror each other about y = 160.
        if (c.vxy == 0.0f) {
          EXPECT_NEAR(r.xy(2, i) - 160.0, 160.0 - r.xy(3, i), 1e-4);
        }
      }
      // Columns past the count must be zero. The matrix went in filled with 9, so this shows the
      // routine clears the unused ones.
      for (int i = r.n + 1; i <= 101; ++i) EXPECT_EQ(r.xy(1, i), 0.0f);
    }
  }
}

TEST(EosConlev, FailuresLeaveACountAndAMessage) {
  struct failure {
    const char* what;
    float vxx, vyy, vxy;
    int level;
    int room;
    int count;
    const char* message;
  };
  // Determinants behind the messages: a covariance of 0.4 gives 0.16 - 0.16 = 0, and 0.5 gives
  // 0.16 - 0.25 = -0.09, reported with the same text as zero. Two negative variances give 0.16 -
  // 0.01 = 0.15, which passes a determinant test, so they need a message of their own. Level 1
  // takes 37 points and level 6 takes 94, so rooms of 20 and 2 fill up and keep the points found
  // so far.
  const failure cases[] = {
      {"level 0", 0.04f, 4.0f, 0.1f, 0, 101, 0, "Confidence level is out of range"},
      {"level 7", 0.04f, 4.0f, 0.1f, 7, 101, 0, "Confidence level is out of range"},
      {"zero variance", 0.0f, 4.0f, 0.0f, 1, 101, 0,
       "Determinant value is zero in the Confidence ellipses calculation"},
      {"perfect correlation", 0.04f, 4.0f, 0.4f, 1, 101, 0,
       "Determinant value is zero in the Confidence ellipses calculation"},
      {"negative determinant", 0.04f, 4.0f, 0.5f, 1, 101, 0,
       "Determinant value is zero in the Confidence ellipses calculation"},
      {"negative variances", -0.04f, -4.0f, 0.1f, 1, 101, 0,
       "Variance-covariance matrix is not positive definite in the Confidence ellipses "
       "calculation"},
      {"room of 20", 0.04f, 4.0f, 0.1f, 1, 20, 20,
       "Number of points arrived to the limit for Confidence ellipses"},
      {"room of 2", 0.04f, 4.0f, 0.1f, 6, 2, 2,
       "Number of points arrived to the limit for Confidence ellipses"},
      {"no room", 0.04f, 4.0f, 0.1f, 1, 0, 0,
       "Number of points arrived to the limit for Confidence ellipses"},
  };
  for (const failure& f : cases) {
    SCOPED_TRACE(f.what);
    const ellipse r = run(set_with_covariance(f.vxx, f.vyy, f.vxy), f.level, f.room);
    EXPECT_TRUE(tarn_eos::err_eos);
    EXPECT_EQ(tarn_eos::err_eos_mess, f.message);
    EXPECT_EQ(r.n, f.count);
    for (int i = 1; i <= f.room; ++i)
      for (int k = 1; k <= 3; ++k) {
        // Kept points lie near x = 40 and y = 160, far from zero, so a zero here would mean a
        // column that was cleared or never filled.
        if (i <= f.count) {
          EXPECT_NE(r.xy(k, i), 0.0f);
        } else {
          EXPECT_EQ(r.xy(k, i), 0.0f);
        }
      }
  }
}

// With the same index twice, both variances and the covariance are all 4, so the determinant is 16
// - 16 = 0.
TEST(EosConlev, SameParameterTwiceIsSingular) {
  const eos_type e = set_with_covariance(0.04f, 4.0f, 0.1f);
  dmatrix<float> xy(3, 101);
  int n = -1;
  tarn_eos::init_err_eos();
  tarn_eos::calc_conlev(e, 2, 2, 1, xy, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(tarn_eos::err_eos_mess,
            "Determinant value is zero in the Confidence ellipses calculation");
}

TEST(EosConlev, ParameterNumbersOutsideTheSetAreRefused) {
  const eos_type e = set_with_covariance(0.04f, 4.0f, 0.1f);
  // Parameters count from 1, so 0 is just below the range and 60 is past its end. One pair has the
  // bad number in x, the other in y, so both arguments are tested.
  for (auto [ix, iy] : {std::pair{0, 2}, std::pair{1, 60}}) {
    dmatrix<float> xy(3, 101);
    int n = -1;
    tarn_eos::init_err_eos();
    tarn_eos::calc_conlev(e, ix, iy, 1, xy, n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(tarn_eos::err_eos_mess, "Parameter number is out of range for Confidence ellipses");
  }
}

TEST(EosConlev, AnEarlierErrorIsNotCleared) {
  const eos_type e = set_with_covariance(0.04f, 4.0f, 0.1f);
  dmatrix<float> xy(3, 101);
  int n = 0;
  tarn_eos::init_err_eos();
  tarn_eos::set_err_eos("earlier");
  // The calculation still runs to its full 37 points with an error pending, and success leaves the
  // flag and message alone. A caller must therefore reset the state first to learn whether this
  // call failed.
  tarn_eos::calc_conlev(e, 1, 2, 1, xy, n);
  EXPECT_EQ(n, 37);
  EXPECT_TRUE(tarn_eos::err_eos);
  EXPECT_EQ(tarn_eos::err_eos_mess, "earlier");
}

TEST(EosConlev, HeadingText) {
  eos_type e = set_with_covariance(4.0e-4f, 2.25f, -0.0123f);
  std::ostringstream out;
  tarn_eos::write_info_conlev(e, 1, 2, 5, &out);
  EXPECT_EQ(out.str(),
            "\n\nCoordinates for confidence ellipse at confidence level of  99.73%\n"
            "   X axis as V0 with variance =  0.0004000\n"
            "   Y axis as K0 with variance =  2.2500000\n"
            "   The covariance of the two variables =  -0.012300\n"
            "\n\nData points for plotting: first column is X with two columns with the two Y "
            "values at that X\n\n\n");
}

// The significant digits of a number as written: the digits of its
// mantissa from the first non-zero one on.
int significant(const std::string& token) {
  // Leading zeros don't count but later ones do: 0.169000E-11 has six digits and -0.0123 has
  // three. The exponent is cut off first. A plain zero yields 0, so it fails the callers' minimum
  // of four.
  int count = 0;
  for (const char ch : token.substr(0, token.find_first_of("Ee"))) {
    if (ch < '0' || ch > '9') continue;
    if (count > 0 || ch != '0') ++count;
  }
  return count;
}

// The numbers of the text after the marker on each line that has it.
std::vector<double> numbers_after(const std::string& text, const std::string& marker) {
  std::vector<double> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(marker);
    // Lines without the marker are skipped, so an empty result means the marker was not found or
    // nothing followed it. Callers check the size before using the first element.
    if (at == std::string::npos) continue;
    std::istringstream rest(line.substr(at + marker.size()));
    for (std::string token; rest >> token;) {
      EXPECT_GE(significant(token), 4) << token;
      found.push_back(std::stod(token));
    }
  }
  return found;
}

// V0 and alpha0 of an MgO fit (74.69(2) A^3, 3.15(13) x 10^-5 /K, correlation
// -0.6): the file keeps the small variance and covariance and every point
// with the digits that put it on the ellipse of the printed matrix.
TEST(EosConlev, SmallParameterKeepsItsDigitsInTheFile) {
  eos_type e = eos_sets::make_set(2, 3, 6);
  e.params(1) = 74.69f;
  e.params(10) = 3.15e-5f;
  // These give variances of 4.0e-4 and 1.69e-12 and a covariance of -0.6 * 0.02 * 1.3e-6 =
  // -1.56e-8. Seven fixed decimals would print the last two as zero. The determinant is only about
  // 4.3e-16 but still valid, so the calculation must not take it for singular.
  const float sv = 0.02f, sa = 1.3e-6f;
  e.vcv(1, 1) = sv * sv;
  e.vcv(10, 10) = sa * sa;
  e.vcv(1, 10) = e.vcv(10, 1) = -0.6f * sv * sa;
  const int level = 3;
  std::ostringstream out;
  tarn_eos::write_info_conlev(e, 1, 10, level, &out);
  ellipse r;
  r.xy = dmatrix<float>(3, 200, 0.0f);
  tarn_eos::init_err_eos();
  tarn_eos::calc_conlev(e, 1, 10, level, r.xy, r.n);
  ASSERT_FALSE(tarn_eos::err_eos) << tarn_eos::err_eos_mess;
  ASSERT_GT(r.n, 10);
  tarn_eos::write_data_conlev(r.xy, r.n, &out);
  const std::string text = out.str();

  const std::vector<double> vxx = numbers_after(text, "X axis as V0 with variance =");
  const std::vector<double> vyy = numbers_after(text, "Y axis as alph0 with variance =");
  const std::vector<double> vxy = numbers_after(text, "The covariance of the two variables =");
  ASSERT_EQ(vxx.size(), 1u);
  ASSERT_EQ(vyy.size(), 1u);
  ASSERT_EQ(vxy.size(), 1u);
  EXPECT_NEAR(vxx[0], 4.0e-4, 1e-9);
  EXPECT_NEAR(vyy[0], 1.69e-12, 1e-17);
  EXPECT_NEAR(vxy[0], -1.56e-8, 1e-13);
  // The exact text pins the exponent form with six mantissa digits, which the numeric comparisons
  // above would not notice.
  EXPECT_NE(text.find("alph0 with variance =  0.169000E-11\n"), std::string::npos) << text;
  EXPECT_NE(text.find("variables = -0.156000E-07\n"), std::string::npos) << text;

  // The point lines: three numbers each.
  std::vector<double> xy;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Heading lines for the axes also start with three spaces, but their letters rule them out. E
    // stays in the allowed set because small values are written with an exponent.
    if (line.rfind("   ", 0) != 0 || line.find_first_not_of(" 0123456789.E+-") != std::string::npos)
      continue;
    std::istringstream row(line);
    for (std::string token; row >> token;) {
      EXPECT_GE(significant(token), 4) << line;
      xy.push_back(std::stod(token));
    }
  }
  ASSERT_EQ(xy.size(), 3u * static_cast<std::size_t>(r.n));
  const double d = tarn_eos::delchi(level);
  // Each group of three is x, upper y and lower y. The form uses the matrix read back from the
  // text, so the file must be consistent by itself; the tolerance is wider than for the unprinted
  // points to leave room for rounding in both.
  for (std::size_t i = 0; i < xy.size(); i += 3) {
    SCOPED_TRACE(i / 3 + 1);
    const double dx = xy[i] - static_cast<double>(e.params(1));
    for (std::size_t k : {1u, 2u})
      EXPECT_NEAR(quadratic_form(vxx[0], vyy[0], vxy[0], dx, xy[i + k] - static_cast<double>(e.params(10))),
                  d, 5e-3 * d);
  }
}

TEST(EosConlev, PointLines) {
  // The inner lists are the matrix rows, while the output has one line per column: x and its two y
  // values. The value 1.0e12 is too large for the fixed layout and switches to an exponent, with a
  // mantissa below one: 0.1000E+13.
  const dmatrix<float> xy = korvan_test::from_rows<float>(
      {{39.5f, 40.0f, 1234.5f}, {160.25f, 162.0f, 1.0e12f}, {160.25f, 158.0f, -3.0f}});
  std::ostringstream out;
  tarn_eos::write_data_conlev(xy, 3, &out);
  EXPECT_EQ(out.str(),
            "    39.500000    160.25000    160.25000\n"
            "    40.000000    162.00000    158.00000\n"
            "    1234.5000   0.1000E+13    -3.000000\n");
  // A count beyond the list writes the points the list holds.
  std::ostringstream beyond;
  tarn_eos::write_data_conlev(xy, 5, &beyond);
  EXPECT_EQ(beyond.str(), out.str());
  std::ostringstream none;
  tarn_eos::write_data_conlev(xy, 0, &none);
  EXPECT_EQ(none.str(), "");
}

}  // namespace
