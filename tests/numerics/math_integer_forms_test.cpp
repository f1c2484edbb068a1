/*
 * Checks the integer row echelon form and the Smith normal form against tables of worked results
 * and against algebraic identities on seeded random matrices. The helpers recompute by independent
 * means what the routines promise: 64-bit products confirm that the transformations applied to the
 * input give the returned form, and an exact determinant of 1 or -1 confirms that they can be
 * undone in integers. The random tests share one table of shapes and must pass the overflow guard
 * before a determinant is expanded, because the expansion does not check its own range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "numerics/math_general.hpp"
#include "support/test_support.hpp"

namespace mg = tarn_math_general;
using korvan_test::from_rows;
using tarn::dmatrix;
using Rows = std::vector<std::vector<int>>;

namespace {

// Sets the diagonal alone and relies on the sized constructor filling the matrix with zeros, as
// product does when it adds into c.
dmatrix<int> identity(int n) {
  dmatrix<int> e(n, n);
  for (int i = 1; i <= n; ++i) e(i, i) = 1;
  return e;
}

// Product in 64-bit integers.
dmatrix<long long> product(const dmatrix<long long>& a, const dmatrix<long long>& b) {
  dmatrix<long long> c(a.rows(), b.cols());
  for (int i = 1; i <= a.rows(); ++i)
    for (int j = 1; j <= b.cols(); ++j)
      for (int k = 1; k <= a.cols(); ++k) c(i, j) += a(i, k) * b(k, j);
  return c;
}

dmatrix<long long> widen(const dmatrix<int>& a) {
  dmatrix<long long> w(a.rows(), a.cols());
  std::copy(a.begin(), a.end(), w.begin());
  return w;
}

// Gives 0 for a matrix without elements. Entries must lie above the smallest int, whose absolute
// value does not fit in an int.
int max_magnitude(const dmatrix<int>& a) {
  int e = 0;
  for (int x : a) e = std::max(e, std::abs(x));
  return e;
}

// Exact determinant by the Leibniz expansion over all permutations; the
// caller keeps n! * max|a|^n below 2^62.
long long leibniz_det(const dmatrix<int>& a) {
  const int n = a.rows();
  std::vector<int> perm(static_cast<std::size_t>(n));
  // Starting from the sorted order lets next_permutation run through all n! arrangements and
  // return false after the last. For {{0, 1}, {-1, 2}} the orders 1 2 and 2 1 contribute 0 * 2 and
  // -(1 * -1), so the determinant is 1.
  std::iota(perm.begin(), perm.end(), 1);
  long long det = 0;
  do {
    int inversions = 0;
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j)
        if (perm[static_cast<std::size_t>(i)] > perm[static_cast<std::size_t>(j)]) ++inversions;
    long long term = inversions % 2 == 0 ? 1 : -1;
    for (int i = 1; i <= n; ++i) term *= a(i, perm[static_cast<std::size_t>(i - 1)]);
    det += term;
  } while (std::next_permutation(perm.begin(), perm.end()));
  return det;
}

// Whether n! * bound^n stays below 2^62, so that leibniz_det cannot overflow.
bool leibniz_safe(int n, int bound) {
  // Works with logarithms because the product itself could overflow; lgamma(n + 1) is ln(n!). For
  // n = 5 a bound of 2000 gives 120 * 3.2e16 = 3.84e18, below 2^62 = 4.61e18, while 2100 gives
  // about 4.9e18 and is refused. The max with 1 avoids log(0) for a zero matrix.
  return std::lgamma(n + 1.0) + n * std::log(std::max(bound, 1)) < 62.0 * std::log(2.0);
}

// The echelon shape: pivots strictly to the right of the pivot above and
// positive, zero rows last.
bool is_row_echelon(const dmatrix<int>& a) {
  // Column 0 lies before the first column, so the first pivot may stand anywhere. Entries above a
  // pivot are not examined: {{3, -5, -7}, {0, 1, -8}, {0, 0, 111}} counts as echelon.
  int previous = 0;
  bool zero_row_seen = false;
  for (int i = 1; i <= a.rows(); ++i) {
    int pivot = 0;
    for (int j = 1; j <= a.cols() && pivot == 0; ++j)
      if (a(i, j) != 0) pivot = j;
    if (pivot == 0) {
      zero_row_seen = true;
      continue;
    }
    if (zero_row_seen || pivot <= previous || a(i, pivot) <= 0) return false;
    previous = pivot;
  }
  return true;
}

// Entries in [-limit, limit]; the limit shrinks with the size, since the
// Smith passes let P and Q grow fast (to thousands from 5 x 5 entries of +-2).
struct Shape {
  int n, m, limit;
};
const std::vector<Shape> random_shapes = {
    {1, 1, 3}, {1, 4, 3}, {4, 1, 3}, {2, 2, 3}, {2, 3, 3}, {3, 2, 3}, {3, 3, 3},
    {2, 6, 3}, {6, 2, 3}, {3, 5, 3}, {5, 3, 3}, {4, 4, 2}, {4, 6, 2}, {5, 5, 1}};

// Every other matrix loses rank through a repeated or zeroed row.
dmatrix<int> random_matrix(std::mt19937& gen, Shape s, bool deficient) {
  std::uniform_int_distribution<int> entry(-s.limit, s.limit);
  dmatrix<int> a(s.n, s.m);
  for (int& x : a) x = entry(gen);
  // A matrix with one row has no second row to repeat, so it stays as drawn even when a deficient
  // one is asked for.
  if (deficient && s.n >= 2) {
    std::uniform_int_distribution<int> row(1, s.n);
    const int from = row(gen);
    const int to = row(gen);
    // Drawing the same row twice would make the copy a no-op and leave the rank alone, so that row
    // is zeroed instead.
    for (int j = 1; j <= s.m; ++j) a(to, j) = from == to ? 0 : a(from, j);
  }
  return a;
}

}  // namespace

TEST(RowEchelon, KnownMatricesWithTransformation) {
  struct Case {
    Rows m, m_out, t_out;
  };
  // Each t_out times m gives m_out. In the first case row 2 of T is {-1, 2}, and -1 * {2, 4} + 2 *
  // {1, 3} = {0, 2}.
  const std::vector<Case> cases = {
      {{{2, 4}, {1, 3}}, {{1, 3}, {0, 2}}, {{0, 1}, {-1, 2}}},
      {{{4, 6}, {6, 9}}, {{2, 3}, {0, 0}}, {{-1, 1}, {3, -2}}},
      // Column 2 is worked twice: 11 replaces the pivot 12, the remainder 1 then becomes the pivot.
      {{{-3, 5, 7}, {6, 2, 1}, {9, -4, 2}},
       {{3, -5, -7}, {0, 1, -8}, {0, 0, 111}},
       {{-1, 0, 0}, {-1, 1, -1}, {14, -11, 12}}},
      {{{0, 0, 3}, {0, 2, 1}}, {{0, 2, 1}, {0, 0, 3}}, {{0, 1}, {1, 0}}},
      {{{2, 3}, {4, 5}, {6, 7}}, {{2, 3}, {0, 1}, {0, 0}}, {{1, 0, 0}, {2, -1, 0}, {1, -2, 1}}},
      {{{-2}, {4}, {-7}}, {{1}, {0}, {0}}, {{3, 0, -1}, {2, 1, 0}, {-7, 0, 2}}},
      {{{0, -3, 4}}, {{0, 3, -4}}, {{-1}}},
      {{{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}, {{1, 0}, {0, 1}}},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "case " << k);
    const auto& c = cases[k];
    dmatrix<int> m = from_rows<int>(c.m);
    dmatrix<int> t = identity(m.rows());
    mg::rowechelonformt(m, t);
    EXPECT_EQ(m, from_rows<int>(c.m_out));
    EXPECT_EQ(t, from_rows<int>(c.t_out));
    // The variant without a transformation has to reach the same matrix from the same input.
    dmatrix<int> alone = from_rows<int>(c.m);
    mg::rowechelonformm(alone);
    EXPECT_EQ(alone, m);
  }
}

TEST(RowEchelon, TransformationStartsFromTheGivenT) {
  dmatrix<int> m = from_rows<int>({{2, 4}, {1, 3}});
  dmatrix<int> t = from_rows<int>({{5, 6}, {7, 8}});
  mg::rowechelonformt(m, t);
  EXPECT_EQ(m, from_rows<int>({{1, 3}, {0, 2}}));
  // The row operations multiply the given T from the left: {{0, 1}, {-1, 2}} from the identity
  // case, times {{5, 6}, {7, 8}}, has second row {-5 + 14, -6 + 16} = {9, 10}.
  EXPECT_EQ(t, from_rows<int>({{7, 8}, {9, 10}}));

  // No columns: nothing is done, T included.
  dmatrix<int> empty(2, 0);
  dmatrix<int> t2 = from_rows<int>({{5, 6}, {7, 8}});
  mg::rowechelonformt(empty, t2);
  EXPECT_EQ(t2, from_rows<int>({{5, 6}, {7, 8}}));
}

// Values beyond the int range wrap modulo 2^32 instead of overflowing.
TEST(RowEchelon, SmallestIntWrapsWithoutOverflow) {
  const int lo = std::numeric_limits<int>::min();
  dmatrix<int> m = from_rows<int>({{lo}, {1}});
  dmatrix<int> t = identity(2);
  mg::rowechelonformt(m, t);
  EXPECT_EQ(m, from_rows<int>({{1}, {0}}));
  // Row 2 cancels as 1 * (-2^31) + 2^31 * 1 = 0. With 2^31 stored as lo the sum is -2^32, which is
  // still 0 modulo 2^32.
  EXPECT_EQ(t, from_rows<int>({{0, 1}, {1, lo}}));  // exact value 2^31

  // -(-2^31) has no int: the negated pivot stays -2^31.
  dmatrix<int> row = from_rows<int>({{lo, 3}});
  dmatrix<int> t1 = identity(1);
  mg::rowechelonformt(row, t1);
  EXPECT_EQ(row, from_rows<int>({{lo, -3}}));
  EXPECT_EQ(t1, from_rows<int>({{-1}}));
}

TEST(RowEchelon, RandomMatricesGiveEchelonFormAndUnimodularT) {
  std::mt19937 gen(20240611u);
  // One generator runs through all shapes, so inserting or reordering a shape changes the matrices
  // drawn after it.
  for (const Shape s : random_shapes)
    for (int trial = 0; trial < 40; ++trial) {
      SCOPED_TRACE(testing::Message() << s.n << " x " << s.m << " trial " << trial);
      const dmatrix<int> m0 = random_matrix(gen, s, trial % 2 == 1);
      dmatrix<int> m = m0;
      dmatrix<int> t = identity(s.n);
      mg::rowechelonformt(m, t);
      EXPECT_TRUE(is_row_echelon(m));
      EXPECT_EQ(product(widen(t), widen(m0)), widen(m));
      // The determinant check is needed besides the product: T = 0 with m = 0 would satisfy both
      // expectations above. The assertion comes first because leibniz_det relies on this range.
      ASSERT_TRUE(leibniz_safe(s.n, max_magnitude(t)));
      EXPECT_EQ(std::abs(leibniz_det(t)), 1);
    }
}

TEST(SmithNormalForm, KnownMatrices) {
  // The expected matrices satisfy p * m * q = d. For {{6, 4}, {4, 6}}, p * m is {{2, -2}, {0,
  // 10}}, and q adds column 1 to column 2, leaving the diagonal 2, 10.
  struct Case {
    Rows m, d, p, q;
  };
  // A diagonal element need not divide the next one: {{2, 0}, {0, 3}} is expected back unchanged,
  // with p and q as identities.
  const std::vector<Case> cases = {
      {{{2, 4}, {1, 3}}, {{1, 0}, {0, 2}}, {{0, 1}, {-1, 2}}, {{1, -3}, {0, 1}}},
      {{{4, 6}, {6, 9}}, {{1, 0}, {0, 0}}, {{-1, 1}, {3, -2}}, {{-1, 3}, {1, -2}}},
      {{{6, 4}, {4, 6}}, {{2, 0}, {0, 10}}, {{1, -1}, {-2, 3}}, {{1, 1}, {0, 1}}},
      {{{1, 2, 3}, {4, 5, 6}},
       {{1, 0, 0}, {0, 3, 0}},
       {{1, 0}, {4, -1}},
       {{1, -2, 1}, {0, 1, -2}, {0, 0, 1}}},
      {{{2, 0}, {0, 3}}, {{2, 0}, {0, 3}}, {{1, 0}, {0, 1}}, {{1, 0}, {0, 1}}},
      {{{0, 6}, {4, 0}}, {{4, 0}, {0, 6}}, {{0, 1}, {1, 0}}, {{1, 0}, {0, 1}}},
      {{{-5}}, {{5}}, {{-1}}, {{1}}},
      {{{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}, {{1, 0}, {0, 1}}, {{1, 0}, {0, 1}}},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "case " << k);
    const auto& c = cases[k];
    const dmatrix<int> m = from_rows<int>(c.m);
    dmatrix<int> d, p, q;
    mg::smithnormalform(m, d, p, q);
    EXPECT_EQ(d, from_rows<int>(c.d));
    EXPECT_EQ(p, from_rows<int>(c.p));
    EXPECT_EQ(q, from_rows<int>(c.q));
    EXPECT_EQ(m, from_rows<int>(c.m));
  }
}

TEST(SmithNormalForm, RandomMatricesSatisfyPMQEqualsD) {
  std::mt19937 gen(7919u);
  for (const Shape s : random_shapes)
    for (int trial = 0; trial < 40; ++trial) {
      SCOPED_TRACE(testing::Message() << s.n << " x " << s.m << " trial " << trial);
      const dmatrix<int> m = random_matrix(gen, s, trial % 2 == 1);
      // The outputs start with wrong shapes and a fill of 99, so the routine has to resize them
      // and overwrite old contents. The size assertions below stop the test before a wrongly
      // shaped result is indexed.
      dmatrix<int> d(1, 1, 99), p(3, 1, 99), q(1, 2, 99);
      mg::smithnormalform(m, d, p, q);
      ASSERT_EQ(d.rows(), s.n);
      ASSERT_EQ(d.cols(), s.m);
      ASSERT_EQ(p.rows(), s.n);
      ASSERT_EQ(p.cols(), s.n);
      ASSERT_EQ(q.rows(), s.m);
      ASSERT_EQ(q.cols(), s.m);
      EXPECT_TRUE(mg::is_diagonal_matrix_i(d));
      for (int i = 1; i <= std::min(s.n, s.m); ++i) EXPECT_GE(d(i, i), 0);
      // Bounded entries: no 32-bit overflow on the way, and exact determinants.
      ASSERT_TRUE(leibniz_safe(s.n, max_magnitude(p)));
      ASSERT_TRUE(leibniz_safe(s.m, max_magnitude(q)));
      EXPECT_EQ(product(product(widen(p), widen(m)), widen(q)), widen(d));
      EXPECT_EQ(std::abs(leibniz_det(p)), 1);
      EXPECT_EQ(std::abs(leibniz_det(q)), 1);
    }
}
