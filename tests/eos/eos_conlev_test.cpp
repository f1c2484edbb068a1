#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "eos/eos.hpp"
#include "eos_sets.hpp"
#include "support/test_support.hpp"

namespace {

using tarn::dmatrix;
using tarn_eos::eos_type;

// A BM3 set with V0 = 40, K0 = 160 and the covariance of V0 and K0 given.
eos_type set_with_covariance(float vxx, float vyy, float vxy) {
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

struct ellipse {
  dmatrix<float> xy;
  int n = -1;
};

ellipse run(const eos_type& e, int level, int room = 101) {
  ellipse r;
  r.xy = dmatrix<float>(3, room, 9.0f);  // garbage that must be cleared
  tarn_eos::init_err_eos();
  tarn_eos::calc_conlev(e, 1, 2, level, r.xy, r.n);
  return r;
}

// (x y) C^-1 (x y)^T in double precision, for offsets from the centre.
double quadratic_form(double vxx, double vyy, double vxy, double dx, double dy) {
  const double det = vxx * vyy - vxy * vxy;
  return (vyy * dx * dx - 2.0 * vxy * dx * dy + vxx * dy * dy) / det;
}

TEST(EosConlev, PointCountsDependOnlyOnTheLevel) {
  const int expected[] = {37, 52, 58, 69, 77, 94};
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
      const double d = tarn_eos::delchi(level);
      const double half = std::sqrt(d * c.vxx);
      // The two ends: x0 -/+ sqrt(D Vxx), where the tangent is vertical and
      // y = y0 + (Vxy / Vxx) x.
      EXPECT_NEAR(r.xy(1, 1), 40.0 - half, 1e-5);
      EXPECT_NEAR(r.xy(1, r.n), 40.0 + half, 1e-5);
      EXPECT_NEAR(r.xy(2, 1), 160.0 - c.vxy / c.vxx * half, 1e-4);
      EXPECT_NEAR(r.xy(2, r.n), 160.0 + c.vxy / c.vxx * half, 1e-4);
      for (int i = 1; i <= r.n; ++i) {
        SCOPED_TRACE(i);
        if (i > 1) {
          EXPECT_GT(r.xy(1, i), r.xy(1, i - 1));
        }
        EXPECT_GE(r.xy(2, i), r.xy(3, i));
        const double dx = r.xy(1, i) - 40.0;
        for (int k : {2, 3})
          EXPECT_NEAR(quadratic_form(c.vxx, c.vyy, c.vxy, dx, r.xy(k, i) - 160.0), d, 2e-3 * d);
        if (c.vxy == 0.0f) {
          EXPECT_NEAR(r.xy(2, i) - 160.0, 160.0 - r.xy(3, i), 1e-4);
        }
      }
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
        if (i <= f.count) {
          EXPECT_NE(r.xy(k, i), 0.0f);
        } else {
          EXPECT_EQ(r.xy(k, i), 0.0f);
        }
      }
  }
}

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

TEST(EosConlev, PointLines) {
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
