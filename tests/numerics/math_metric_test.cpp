/*
 * Checks norms and scalar products taken through a metric matrix, and the extraction of triangular
 * parts, for float and int input. Expected values come from hand-worked cells, a double-precision
 * sum or an element-by-element comparison. Matrices are indexed from 1 and vectors from 0, and a
 * brace list fills a matrix column by column.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/math_general.hpp"

namespace mg = tarn_math_general;

namespace {
// Direct metric tensor of a tetragonal cell a = b = 5, c = 7.
tarn::fmatrix<float, 3, 3> tetragonal_metric() {
  tarn::fmatrix<float, 3, 3> g{};
  g(1, 1) = 25.0f;
  g(2, 2) = 25.0f;
  g(3, 3) = 49.0f;
  return g;
}

// x' G y in double, as an independent check.
double metric_product_dp(const std::vector<float>& x, const std::vector<float>& y,
                         const tarn::fmatrix<float, 3, 3>& g) {
  // Both vectors are indexed one lower than the matrix, and x runs along the rows of g.
  double s = 0.0;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i)
      s += static_cast<double>(x[j - 1]) * g(j, i) * static_cast<double>(y[i - 1]);
  return s;
}
}  // namespace

TEST(MathMetric, NormOfALatticeDirection) {
  const auto g = tetragonal_metric();
  struct Case {
    std::vector<int> uvw;
    float expected;
  };
  // Each value is the root of 25u^2 + 25v^2 + 49w^2: for 1, 2, 3 that is 25 + 100 + 441 = 566, and
  // for 0, 0, -2 it is 196, giving 14.
  const std::vector<Case> cases = {
      {{1, 1, 0}, std::sqrt(50.0f)},
      {{0, 0, 0}, 0.0f},
      {{0, 0, -2}, 14.0f},
      {{1, 2, 3}, std::sqrt(566.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.uvw[0] << c.uvw[1] << c.uvw[2]);
    EXPECT_EQ(mg::norm_i(c.uvw, g), c.expected);
  }
  EXPECT_FLOAT_EQ(mg::norm_i(std::vector<int>{1, 1, 0}, g), 7.0710678f);
}

TEST(MathMetric, SizesThatDoNotFitGiveTheSmallestNormalFloat) {
  const float tiny = 1.1754944e-38f;
  // The mismatch result is positive and not zero, so it stays distinct from the true zero norm of
  // a null vector.
  EXPECT_EQ(mg::metric_size_mismatch, tiny);
  const std::vector<float> x3 = {1.0f, 2.0f, 3.0f};
  const std::vector<float> y2 = {1.0f, 2.0f};
  const std::vector<int> i3 = {1, 2, 3};
  const auto g3 = tetragonal_metric();
  const tarn::fmatrix<float, 2, 2> g2{{1.0f, 0.0f, 0.0f, 1.0f}};
  // Nine elements but not square: rejected rather than indexing x past its end.
  const tarn::fmatrix<float, 1, 9> row9{{1, 1, 1, 1, 1, 1, 1, 1, 1}};
  const tarn::fmatrix<float, 9, 1> col9{{1, 1, 1, 1, 1, 1, 1, 1, 1}};
  EXPECT_EQ(mg::norm_r(x3, g2), tiny);
  EXPECT_EQ(mg::norm_r(x3, row9), tiny);
  EXPECT_EQ(mg::norm_i(i3, col9), tiny);
  EXPECT_EQ(mg::scalar_r(x3, y2, g3), tiny);
  EXPECT_EQ(mg::scalar_r(y2, x3, g2), tiny);
  EXPECT_EQ(mg::scalar_i(i3, i3, row9), tiny);
  // An empty vector does fit a 0 x 0 matrix, so this is an empty sum and not a size mismatch.
  EXPECT_EQ(mg::norm_r(std::vector<float>{}, tarn::mview<const float>(nullptr, 0, 0)), 0.0f);
}

TEST(MathMetric, ScalarProductUsesRowsAgainstXAndColumnsAgainstY) {
  // Filled by columns, so g(2, 1) = 0.5 and g(1, 2) = 2. Here x'Gy is 19.625 but y'Gx is -6, so
  // swapped indices would show.
  tarn::fmatrix<float, 3, 3> g{{4.0f, 0.5f, -1.0f, 2.0f, 9.0f, 0.25f, 0.0f, -3.0f, 16.0f}};
  tarn::fmatrix<float, 3, 3> gt{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) gt(i, j) = g(j, i);
  const std::vector<float> x = {1.0f, -2.0f, 0.5f};
  const std::vector<float> y = {3.0f, 1.0f, 2.0f};
  const float xy = mg::scalar_r(x, y, g);
  EXPECT_FLOAT_EQ(xy, static_cast<float>(metric_product_dp(x, y, g)));
  EXPECT_FLOAT_EQ(xy, mg::scalar_r(y, x, gt));
  EXPECT_NE(xy, mg::scalar_r(y, x, g));  // G is not symmetric

  // The product of a vector with itself is its squared norm, here 166.25, even though g is not
  // symmetric.
  const std::vector<int> u = {2, -1, 3};
  const float n = mg::norm_i(u, g);
  EXPECT_FLOAT_EQ(mg::scalar_i(u, u, g), n * n);
}

TEST(MathMetric, NegativeQuadraticFormGivesNaN) {
  // For 1, 1 the form sums to -2, and its square root is NaN rather than the mismatch value.
  const tarn::fmatrix<float, 2, 2> g{{-1.0f, 0.0f, 0.0f, -1.0f}};
  EXPECT_TRUE(std::isnan(mg::norm_r(std::vector<float>{1.0f, 1.0f}, g)));
}

TEST(MathMetric, TriangularParts) {
  // 2 x 3 real matrix with n = 3: only the 2 x 2 leading block can be used.
  const tarn::fmatrix<float, 2, 3> a{{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}};
  // The result is still 3 x 3: row 3 has no source and stays zero, while 3, 5 and 6 lie above the
  // diagonal and are dropped.
  const auto lo = mg::lower_triangular_r(a, 3);
  ASSERT_EQ(lo.rows(), 3);
  ASSERT_EQ(lo.cols(), 3);
  const tarn::dmatrix<float> lo_expected = [] {
    tarn::dmatrix<float> t(3, 3);
    t(1, 1) = 1.0f;
    t(2, 1) = 2.0f;
    t(2, 2) = 4.0f;
    return t;
  }();
  EXPECT_EQ(lo, lo_expected);

  // 3 x 3 integer matrix with n = 2.
  tarn::fmatrix<int, 3, 3> b{};
  // The digits give the position, so 12 can only have come from row 1, column 2, and a transposed
  // copy would be noticed.
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) b(i, j) = 10 * i + j;
  const auto up = mg::upper_triangular_i(b, 2);
  ASSERT_EQ(up.rows(), 2);
  ASSERT_EQ(up.cols(), 2);
  EXPECT_EQ(up(1, 1), 11);
  EXPECT_EQ(up(1, 2), 12);
  EXPECT_EQ(up(2, 2), 22);
  EXPECT_EQ(up(2, 1), 0);

  const auto lo_i = mg::lower_triangular_i(b, 3);
  const auto up_r = mg::upper_triangular_r(a, 2);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) {
      SCOPED_TRACE(testing::Message() << i << "," << j);
      EXPECT_EQ(lo_i(i, j), j <= i ? b(i, j) : 0);
      // up_r is only 2 x 2 while the loops run to 3 for lo_i, so this keeps the indices inside it.
      if (i <= 2 && j <= 2) {
        EXPECT_EQ(up_r(i, j), i <= j ? a(i, j) : 0.0f);
      }
    }
  // A zero or negative order gives an empty matrix.
  EXPECT_EQ(mg::lower_triangular_i(b, 0).size(), 0);
  EXPECT_EQ(mg::upper_triangular_r(a, -1).size(), 0);
}
