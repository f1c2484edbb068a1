#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "numerics/math_general.hpp"
#include "support/test_support.hpp"

namespace mg = tarn_math_general;

namespace {

using korvan_test::from_rows;

}  // namespace

TEST(GaussJordan, SmallMatricesAndTheirInverses) {
  struct Case {
    const char* name;
    std::vector<std::vector<float>> a;
    std::vector<std::vector<float>> inverse;
  };
  const std::vector<Case> cases = {
      // First pivot is element (1, 2).
      {"2x2", {{4, 7}, {2, 6}}, {{0.6f, -0.7f}, {-0.2f, 0.4f}}},
      // First pivot is element (4, 4): rows and columns 1 and 4 exchanged.
      {"unit",
       {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
       {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
      {"1x1", {{-4}}, {{-0.25f}}},
      {"permutation",
       {{0, 0, 2}, {0, 3, 0}, {5, 0, 0}},
       {{0, 0, 0.2f}, {0, 1 / 3.0f, 0}, {0.5f, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tarn::dmatrix<float> a = from_rows(c.a);
    mg::matinv(a, a.rows());
    const tarn::dmatrix<float> expected = from_rows(c.inverse);
    for (int i = 1; i <= a.rows(); ++i)
      for (int j = 1; j <= a.cols(); ++j)
        EXPECT_NEAR(a(i, j), expected(i, j), 1e-6f) << i << "," << j;
  }
}

TEST(GaussJordan, OrderZeroOrLessAndABlockInsideALargerArray) {
  tarn::dmatrix<float> a(5, 5);
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 5; ++i) a(i, j) = static_cast<float>(10 * i + j);
  const tarn::dmatrix<float> original = a;
  for (int n : {0, -3}) {
    mg::matinv(a, n);
    EXPECT_EQ(a, original);
  }

  const std::vector<std::vector<float>> block = {{2, 0, 1}, {1, 3, 2}, {1, 1, 2}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      a(i, j) = block[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
  mg::matinv(a, 3);
  for (int i = 1; i <= 5; ++i) {
    for (int j = 1; j <= 5; ++j) {
      if (i <= 3 && j <= 3) {
        double s = 0.0;  // (block * inverse)(i, j)
        for (int k = 1; k <= 3; ++k)
          s += static_cast<double>(
                   block[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(k - 1)]) *
               a(k, j);
        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-6) << i << "," << j;
      } else {
        EXPECT_EQ(a(i, j), original(i, j)) << i << "," << j;
      }
    }
  }
}

TEST(GaussJordan, UnitMatrixPivotsOnTheLastLargestElement) {
  // Every step pivots on (4, 4), the last of the equal largest elements; the
  // signed interchanges with row and column 4 leave their zeros negative (a
  // first-largest choice would give another pattern of signs).
  tarn::dmatrix<float> a(4, 4);
  for (int i = 1; i <= 4; ++i) a(i, i) = 1.0f;
  mg::matinv(a, 4);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      SCOPED_TRACE(testing::Message() << i << "," << j);
      EXPECT_EQ(a(i, j), i == j ? 1.0f : 0.0f);
      EXPECT_EQ(std::signbit(a(i, j)), i != j && (i == 4 || j == 4));
    }
}

TEST(GaussJordan, SingularMatrixGivesNonFiniteElements) {
  // After the first elimination the remaining element is 0.
  tarn::dmatrix<float> a = from_rows({{1, 2}, {2, 4}});
  mg::matinv(a, 2);
  EXPECT_TRUE(std::any_of(a.begin(), a.end(), [](float x) { return !std::isfinite(x); }));
}

TEST(GaussJordan, InverseTimesMatrixIsTheUnitMatrix) {
  std::mt19937 gen(31);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int n : {2, 3, 5, 8, 12}) {
    SCOPED_TRACE(n);
    // Diagonally dominant, so well conditioned; the full pivot search still
    // picks off-diagonal rows and columns as the elimination proceeds.
    tarn::dmatrix<float> a(n, n);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j)
        a(i, j) = u(gen) + (i == j ? 0.5f * static_cast<float>(n) : 0.0f);
    tarn::dmatrix<float> inv = a;
    mg::matinv(inv, n);
    double worst = 0.0;
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        double s = 0.0;
        for (int k = 1; k <= n; ++k) s += static_cast<double>(a(i, k)) * inv(k, j);
        worst = std::max(worst, std::fabs(s - (i == j ? 1.0 : 0.0)));
      }
    EXPECT_LT(worst, 1e-5);
  }
}
