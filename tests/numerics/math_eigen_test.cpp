/*
 * Checks the single-precision eigensolvers for real symmetric and complex Hermitian matrices, and
 * the reduction, QL and sorting steps they are built from. Fixed cases compare eigenvalues and
 * vectors with stated numbers; random, scaled, graded and degenerate matrices are judged by
 * reconstruction, residual and orthonormality sums formed in double, so that the rounding measured
 * belongs to the solver. Failure is reported through the library's shared flag and message, which
 * a test must read before its next solver call replaces them. The convergence tolerance is shared
 * state as well. Library matrices and arrays count from 1, while the std::vector and plain C
 * arrays beside them count from 0, hence the many i - 1 subscripts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "numerics/math_general.hpp"
#include "support/test_data.hpp"
#include "support/test_support.hpp"

namespace mg = tarn_math_general;
using cf = std::complex<float>;

namespace {

const float r2 = 0.70710678f;  // 1/sqrt(2)

using korvan_test::from_rows;

// Draws one number per element of the lower triangle and mirrors it, so the result is symmetric to
// the last bit. The generator is taken by reference: each call moves the caller's sequence on, and
// an extra draw changes the matrices that follow.
tarn::dmatrix<float> random_symmetric(int n, std::mt19937& gen) {
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  tarn::dmatrix<float> a(n, n);
  for (int j = 1; j <= n; ++j)
    for (int i = j; i <= n; ++i) a(i, j) = a(j, i) = u(gen);
  return a;
}

// The diagonal gets a zero imaginary part and each upper element is the conjugate of its lower
// partner, which makes the matrix exactly Hermitian, not just to rounding.
tarn::dmatrix<cf> random_hermitian(int n, std::mt19937& gen) {
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  tarn::dmatrix<cf> a(n, n);
  for (int j = 1; j <= n; ++j) {
    a(j, j) = cf(u(gen), 0.0f);
    for (int i = j + 1; i <= n; ++i) {
      a(i, j) = cf(u(gen), u(gen));
      a(j, i) = std::conj(a(i, j));
    }
  }
  return a;
}

// Restores ep_ss when a test changes it.
struct EpSsGuard {
  // Copied when the guard is constructed, so the guard has to be declared before the test first
  // changes the tolerance.
  double saved = mg::ep_ss;
  // Runs on an early return from an ASSERT as well as at the normal end, so a failing test does
  // not hand its tolerance to the tests after it.
  ~EpSsGuard() { mg::set_epsg_dp(saved); }
};

}  // namespace

// Values and vectors of the stated small cases; with V (tred2/tqli2) and
// without (tred1/tqli1) the eigenvalues must be the same.
TEST(SymmEigen, StatedCases) {
  // V is compared element by element, so the expected matrices fix the sign of each vector too,
  // not just its direction.
  struct Case {
    const char* name;
    int n;
    std::vector<std::vector<float>> a;  // rows; may be larger than n x n
    std::vector<float> e;               // expected eigenvalues
    std::vector<std::vector<float>> v;  // expected eigenvector matrix, by rows
  };
  // Column j of V belongs to e(j): for {{2,1},{1,2}} column 1 is (r2, r2), and 2*r2 + 1*r2 = 3*r2
  // gives the eigenvalue 3. In the upper-triangle case the 5 is ignored, which leaves the
  // identity; its columns come back exchanged because the sort takes the last of equal values.
  const std::vector<Case> cases = {
      {"2x2 off-diagonal 1", 2, {{2, 1}, {1, 2}}, {3, 1}, {{r2, r2}, {r2, -r2}}},
      {"order 1", 1, {{4.5f}}, {4.5f}, {{1}}},
      {"diagonal 1 3 2", 3, {{1, 0, 0}, {0, 3, 0}, {0, 0, 2}}, {3, 2, 1},
       {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
      {"upper triangle not read", 2, {{1, 5}, {0, 1}}, {1, 1}, {{0, 1}, {1, 0}}},
      {"leading block of a larger array", 3,
       {{1, 0, 0, 99}, {0, 3, 0, 99}, {0, 0, 2, 99}, {99, 99, 99, 99}}, {3, 2, 1},
       {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto a = from_rows(c.a);
    tarn::darray<float> e(c.n + 1, 7.0f);  // one element more than needed
    tarn::dmatrix<float> v(c.n, c.n, 9.0f);
    // Raises the error state on purpose, so that the check after the call shows that a successful
    // solve clears an earlier failure.
    mg::set_err_mathgen("earlier failure");
    mg::diagonalize_symm(a, c.n, e, v);
    EXPECT_FALSE(mg::err_mathgen);
    for (int i = 1; i <= c.n; ++i) {
      SCOPED_TRACE(i);
      EXPECT_FLOAT_EQ(e(i), c.e[i - 1]);
      for (int j = 1; j <= c.n; ++j) EXPECT_NEAR(v(i, j), c.v[i - 1][j - 1], 1e-6f) << j;
    }
    EXPECT_EQ(e(c.n + 1), 0.0f);  // the whole extent of E is cleared

    // The call without V takes a different path through the reduction and the QL iteration, yet
    // its values are compared with EXPECT_EQ: both paths must do the same arithmetic on the
    // eigenvalues.
    tarn::darray<float> e_only(c.n, 7.0f);
    mg::diagonalize_symm(a, c.n, e_only);
    for (int i = 1; i <= c.n; ++i) EXPECT_EQ(e_only(i), e(i)) << i;
  }
}

// On a dimension error E is zeroed over its whole extent, here 4 elements for orders 2 and 3,
// while V keeps what the caller had in it. The fill values 7 and 9 make both visible.
TEST(SymmEigen, MatrixSmallerThanTheOrderGivesTheDimensionMessage) {
  // Compared as a whole string, so the leading and trailing blanks are part of what callers see.
  const std::string symm_mess =
      " Diagonalize_SYMM: Error in dimension of input matrix: A(m,m) with m < n ";
  const std::string herm_mess =
      " Diagonalize_HERM: Error in dimension of input matrix: A(m,m) with m < n ";
  struct Case {
    int rows, cols, n;
  };
  // Both extents short, columns short, rows short, and a matrix with plenty of columns but one
  // row: either extent below n is enough to fail.
  const std::vector<Case> cases = {{2, 2, 3}, {3, 2, 3}, {2, 3, 3}, {1, 5, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << "x" << c.cols << " n=" << c.n);
    tarn::dmatrix<float> a(c.rows, c.cols, 1.0f);
    tarn::darray<float> e(4, 7.0f);
    tarn::dmatrix<float> v(3, 3, 9.0f);
    mg::diagonalize_symm(a, c.n, e, v);
    EXPECT_TRUE(mg::err_mathgen);
    EXPECT_EQ(mg::err_mathgen_mess, symm_mess);
    for (float x : e) EXPECT_EQ(x, 0.0f);
    for (float x : v) EXPECT_EQ(x, 9.0f);

    tarn::dmatrix<cf> ah(c.rows, c.cols, cf(1.0f, 0.0f));
    tarn::dmatrix<cf> vh(3, 3, cf(9.0f, 9.0f));
    // The symmetric call has just zeroed E. Without this refill the zero check below would pass
    // even if the Hermitian routine left E alone.
    e.fill(7.0f);
    mg::diagonalize_herm(ah, c.n, e, vh);
    EXPECT_TRUE(mg::err_mathgen);
    EXPECT_EQ(mg::err_mathgen_mess, herm_mess);
    for (float x : e) EXPECT_EQ(x, 0.0f);
    for (cf x : vh) EXPECT_EQ(x, cf(9.0f, 9.0f));
  }
  // An order below 1 computes nothing and is no error.
  tarn::dmatrix<float> a(2, 2, 1.0f);
  // The loop above ends with the error state set, so the check after the next call also shows that
  // order 0 clears it. E is still zeroed and V is left as it was.
  tarn::darray<float> e(2, 7.0f);
  tarn::dmatrix<float> v(2, 2, 9.0f);
  mg::diagonalize_symm(a, 0, e, v);
  EXPECT_FALSE(mg::err_mathgen);
  EXPECT_EQ(e, tarn::darray<float>(2, 0.0f));
  EXPECT_EQ(v, tarn::dmatrix<float>(2, 2, 9.0f));
}

// Without the sort the QL order stays, with the columns of V following it.
TEST(SymmEigen, NoSortKeepsTheOrderOfTheQlIteration) {
  // The iteration finds 1 before 3 here, the reverse of the sorted result, so the columns checked
  // are those of the sorted case exchanged.
  const auto a = from_rows({{2, 1}, {1, 2}});
  tarn::darray<float> e(2);
  tarn::dmatrix<float> v(2, 2);
  mg::diagonalize_symm(a, 2, e, v, true);
  EXPECT_FLOAT_EQ(e(1), 1.0f);
  EXPECT_FLOAT_EQ(e(2), 3.0f);
  EXPECT_NEAR(v(1, 1), r2, 1e-6f);
  EXPECT_NEAR(v(2, 1), -r2, 1e-6f);
  EXPECT_NEAR(v(1, 2), r2, 1e-6f);
  EXPECT_NEAR(v(2, 2), r2, 1e-6f);

  const auto d = from_rows({{1, 0, 0}, {0, 3, 0}, {0, 0, 2}});
  tarn::darray<float> ed(3);
  tarn::dmatrix<float> vd(3, 3);
  // std::nullopt stands in for V so that the no-sort flag behind it can be given. A diagonal
  // matrix needs no rotation, and its values therefore stay in the places 1, 3, 2.
  mg::diagonalize_symm(d, 3, ed, std::nullopt, true);
  EXPECT_EQ(ed, (tarn::darray<float>{1, 3, 2}));
  mg::diagonalize_symm(d, 3, ed, vd, true);
  EXPECT_EQ(ed, (tarn::darray<float>{1, 3, 2}));
  EXPECT_EQ(vd, from_rows({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
}

// The QL iteration's own order and rounding, to the last bit, for a 4x4 with
// entries k/7 (independent single-precision evaluation of the same steps).
TEST(SymmEigen, UnsortedResultOfAFixedMatrix) {
  // The entry formula is not symmetric in i and j, so it is evaluated for i >= j and mirrored. For
  // i = 2, j = 1 it gives 19 % 11 - 5 = 3, the element 3/7. The diagonal is -5, -2, 4, 2 over 7,
  // whose sum -1/7 is also the sum of the four expected eigenvalues.
  const int n = 4;
  tarn::dmatrix<float> a(n, n);
  for (int j = 1; j <= n; ++j)
    for (int i = j; i <= n; ++i)
      a(i, j) = a(j, i) = static_cast<float>((7 * i * j + i + 3 * j) % 11 - 5) / 7.0f;
  tarn::darray<float> e(n);
  mg::diagonalize_symm(a, n, e, std::nullopt, true);
  // Exact equality: reordering operations in the solver, or fusing a multiply and an add, can
  // change a last bit and fail here even though the result is just as accurate.
  EXPECT_EQ(e, (tarn::darray<float>{-1.02586329f, -0.888847768f, 0.603748739f, 1.16810536f}));
  mg::diagonalize_symm(a, n, e);
  EXPECT_EQ(e, (tarn::darray<float>{1.16810536f, 0.603748739f, -0.888847768f, -1.02586329f}));
}

// V diag(E) V^T = A, V^T V = I and E descending for random matrices; the
// upper triangle is never read, and the eigenvalues do not depend on whether
// vectors are asked for.
TEST(SymmEigen, RandomMatricesAreDecomposed) {
  std::mt19937 gen(20240611);
  std::uniform_real_distribution<float> junk(-50.0f, 50.0f);
  for (int n = 1; n <= 8; ++n) {
    for (int trial = 0; trial < 6; ++trial) {
      SCOPED_TRACE(testing::Message() << "n=" << n << " trial " << trial);
      const auto a = random_symmetric(n, gen);
      tarn::darray<float> e(n);
      tarn::dmatrix<float> v(n, n);
      mg::diagonalize_symm(a, n, e, v);
      ASSERT_FALSE(mg::err_mathgen) << mg::err_mathgen_mess;
      for (int i = 1; i < n; ++i) EXPECT_GE(e(i), e(i + 1)) << i;
      for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
          // rec is element (i, j) of V diag(E) V^T and dot the product of columns i and j of V.
          // Both are summed in double from float factors, which keeps the 2e-5 bounds about the
          // solver and not about this loop.
          double rec = 0.0, dot = 0.0;
          for (int k = 1; k <= n; ++k) {
            rec += static_cast<double>(v(i, k)) * e(k) * v(j, k);
            dot += static_cast<double>(v(k, i)) * v(k, j);
          }
          EXPECT_NEAR(rec, a(i, j), 2e-5) << i << "," << j;
          EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 2e-5) << i << "," << j;
        }
      }
      tarn::darray<float> e_only(n);
      mg::diagonalize_symm(a, n, e_only);
      EXPECT_EQ(e_only, e);

      auto upper_junk = a;
      // The junk reaches 50 while the true elements stay within 1, so a single read of the upper
      // triangle would shift the results far beyond rounding; the comparison below asks for
      // identical bits.
      for (int j = 2; j <= n; ++j)
        for (int i = 1; i < j; ++i) upper_junk(i, j) = junk(gen);
      tarn::darray<float> e_junk(n);
      tarn::dmatrix<float> v_junk(n, n);
      mg::diagonalize_symm(upper_junk, n, e_junk, v_junk);
      EXPECT_EQ(e_junk, e);
      EXPECT_EQ(v_junk, v);
    }
  }
}

TEST(HermEigen, RealDiagonalMatrix) {
  tarn::dmatrix<cf> a(3, 3);
  a(1, 1) = 1.0f;
  a(2, 2) = 3.0f;
  a(3, 3) = 2.0f;
  tarn::darray<float> e(3);
  tarn::dmatrix<cf> v(3, 3);
  mg::diagonalize_herm(a, 3, e, v);
  EXPECT_FALSE(mg::err_mathgen);
  EXPECT_EQ(e, (tarn::darray<float>{3, 2, 1}));
  // Entry 0 is padding so that the column number can be the index. Column 1 holds the eigenvalue
  // 3, which stood in row 2, column 2 holds 2 from row 3, and column 3 holds 1 from row 1.
  const int row_of[] = {0, 2, 3, 1};
  for (int j = 1; j <= 3; ++j) {
    for (int i = 1; i <= 3; ++i) {
      SCOPED_TRACE(testing::Message() << i << "," << j);
      if (i == row_of[j]) {
        // An eigenvector of a Hermitian matrix is fixed only up to a factor of modulus 1, so the
        // magnitude is tested and the phase is left open.
        EXPECT_FLOAT_EQ(std::abs(v(i, j)), 1.0f);
      } else {
        EXPECT_EQ(v(i, j), cf(0.0f, 0.0f));
      }
    }
  }
}

// A v = lambda v, V^H V = I and V diag(E) V^H = A for random Hermitian
// matrices; a real symmetric input gives the eigenvalues of diagonalize_symm.
TEST(HermEigen, RandomMatricesAreDecomposed) {
  std::mt19937 gen(777);
  for (int n = 1; n <= 6; ++n) {
    for (int trial = 0; trial < 5; ++trial) {
      SCOPED_TRACE(testing::Message() << "n=" << n << " trial " << trial);
      const auto a = random_hermitian(n, gen);
      tarn::darray<float> e(n);
      tarn::dmatrix<cf> v(n, n);
      mg::diagonalize_herm(a, n, e, v);
      ASSERT_FALSE(mg::err_mathgen) << mg::err_mathgen_mess;
      for (int i = 1; i < n; ++i) EXPECT_GE(e(i), e(i + 1)) << i;
      for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
          // For element (i, j), av is A V, rec is V diag(E) V^H and dot is V^H V. The conjugate
          // falls on the second factor in rec and on the first in dot; exchanging them would test
          // a different identity.
          std::complex<double> av = 0.0, rec = 0.0, dot = 0.0;
          for (int k = 1; k <= n; ++k) {
            const std::complex<double> vij(v(k, j)), vik(v(k, i));
            av += std::complex<double>(a(i, k)) * std::complex<double>(v(k, j));
            rec += std::complex<double>(v(i, k)) * static_cast<double>(e(k)) *
                   std::conj(std::complex<double>(v(j, k)));
            dot += std::conj(vik) * vij;
          }
          const std::complex<double> lv = static_cast<double>(e(j)) * std::complex<double>(v(i, j));
          EXPECT_NEAR(std::abs(av - lv), 0.0, 3e-5) << i << "," << j;
          EXPECT_NEAR(std::abs(rec - std::complex<double>(a(i, j))), 0.0, 3e-5) << i << "," << j;
          EXPECT_NEAR(std::abs(dot - (i == j ? 1.0 : 0.0)), 0.0, 3e-5) << i << "," << j;
        }
      }
      tarn::darray<float> e_only(n);
      mg::diagonalize_herm(a, n, e_only);
      EXPECT_EQ(e_only, e);
    }
  }
  // Drawn from the same generator after the loops above, so this matrix depends on how many
  // numbers they used. The two solvers are compared within 1e-5, not bit for bit.
  const auto s = random_symmetric(5, gen);
  tarn::dmatrix<cf> sc(5, 5);
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 5; ++i) sc(i, j) = s(i, j);
  tarn::darray<float> es(5), eh(5);
  mg::diagonalize_symm(s, 5, es);
  mg::diagonalize_herm(sc, 5, eh);
  for (int i = 1; i <= 5; ++i) EXPECT_NEAR(eh(i), es(i), 1e-5f) << i;
}

// Of equal largest values the last is taken; io = 1 moves the columns along.
// A NaN is never less than the pick, nor the pick less than a NaN, so each
// test against a NaN moves the pick on.
TEST(EigenBlocks, SortTakesTheLastOfEqualValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::vector<float> d;
    std::vector<float> sorted;
    std::vector<float> col_order;  // original column now in each place
  };
  // In {-1, 4, 0, 4, 2} the first pass picks the 4 in place 4 and exchanges it with place 1. The
  // later passes bring up column 2, then 5, then 3, which gives the column order 4, 2, 5, 3, 1.
  // With {1, NaN, 2} the first pass moves on to the NaN and then to the 2, the second on to the 1,
  // and the NaN ends last.
  const std::vector<Case> cases = {
      {{1, 2, 2}, {2, 2, 1}, {3, 2, 1}},
      {{5, 5}, {5, 5}, {2, 1}},
      {{3, 1, 2}, {3, 2, 1}, {1, 3, 2}},
      {{-1, 4, 0, 4, 2}, {4, 4, 2, 0, -1}, {4, 2, 5, 3, 1}},
      {{7}, {7}, {1}},
      {{1, nan, 2}, {2, 1, nan}, {3, 1, 2}},
  };
  // NaN compares unequal to itself, so the row with a NaN needs this test instead of EXPECT_EQ.
  const auto same = [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  for (const auto& c : cases) {
    const int n = static_cast<int>(c.d.size());
    SCOPED_TRACE(n);
    tarn::darray<float> d(n);
    tarn::dmatrix<float> v(n, n);
    for (int i = 1; i <= n; ++i) {
      d(i) = c.d[i - 1];
      // Each element carries its origin: 32 is column 3, row 2. After the sort this tells which
      // column moved where and that its rows stayed in order.
      for (int r = 1; r <= n; ++r) v(r, i) = static_cast<float>(10 * i + r);
    }
    const auto v0 = v;
    auto d0 = d;
    mg::eigsrt(d0, v, n, 0);
    EXPECT_EQ(v, v0);  // io = 0: the columns are not touched
    mg::eigsrt(d, v, n, 1);
    for (int i = 1; i <= n; ++i) {
      EXPECT_TRUE(same(d(i), c.sorted[i - 1])) << i << ": " << d(i);
      EXPECT_TRUE(same(d0(i), c.sorted[i - 1])) << i << ": " << d0(i);
      for (int r = 1; r <= n; ++r) EXPECT_EQ(v(r, i), 10 * c.col_order[i - 1] + r) << i << "," << r;
    }
  }
}

// tred2 gives Q with Q^T A Q = the tridiagonal (d, e), e(1) = 0 and e(i) at
// (i, i-1); tqli2 started from the identity gives the tridiagonal's vectors.
TEST(EigenBlocks, ReductionAndQlFollowTheirConventions) {
  std::mt19937 gen(4242);
  const int n = 5;
  const auto a = random_symmetric(n, gen);
  auto q = a;
  // E starts at 5 so that the zero expected in e(1) must have been written by tred2. q goes in as
  // A and comes back as the transformation, which is why a itself is kept for the check.
  tarn::darray<float> d(n), e(n, 5.0f);
  mg::tred2(q, n, d, e);
  EXPECT_EQ(e(1), 0.0f);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      // t is element (i, j) of Q^T A Q over the full matrix, so elements away from the three
      // diagonals are checked to be zero as well.
      double t = 0.0;
      for (int k = 1; k <= n; ++k)
        for (int l = 1; l <= n; ++l)
          t += static_cast<double>(q(k, i)) * a(k, l) * q(l, j);
      double expected = 0.0;
      if (i == j) expected = d(i);
      if (i == j + 1) expected = e(i);
      if (j == i + 1) expected = e(j);
      EXPECT_NEAR(t, expected, 1e-5) << i << "," << j;
    }
  }
  auto a1 = a;
  tarn::darray<float> d1(n), e1(n);
  // The variant without vectors must give the same tridiagonal bit for bit; this is what lets the
  // eigenvalues agree exactly with and without V.
  mg::tred1(a1, n, d1, e1);
  EXPECT_EQ(d1, d);
  EXPECT_EQ(e1, e);

  // Eigenvectors of the tridiagonal itself.
  tarn::dmatrix<float> z(n, n);
  // Setting just the diagonal relies on a new dmatrix starting at zero. tqli2 applies its
  // rotations to the matrix it is given, so an identity yields vectors of the tridiagonal rather
  // than of A.
  for (int i = 1; i <= n; ++i) z(i, i) = 1.0f;
  // tqli2 works in place and leaves the eigenvalues in dt, so the original d and e stay available
  // for the product below.
  auto dt = d, et = e;
  mg::tqli2(dt, et, n, z);
  EXPECT_FALSE(mg::err_mathgen);
  for (int k = 1; k <= n; ++k) {
    for (int i = 1; i <= n; ++i) {
      // Row i of the tridiagonal times column k of z. Since e(i) couples rows i-1 and i, the upper
      // neighbour is weighted with e(i) and the lower one with e(i+1); the first and last rows
      // lack one neighbour.
      double tz = static_cast<double>(d(i)) * z(i, k);
      if (i > 1) tz += static_cast<double>(e(i)) * z(i - 1, k);
      if (i < n) tz += static_cast<double>(e(i + 1)) * z(i + 1, k);
      EXPECT_NEAR(tz, static_cast<double>(dt(k)) * z(i, k), 1e-5) << i << "," << k;
    }
  }
  auto d2 = d, e2 = e;
  mg::tqli1(d2, e2, n);
  EXPECT_EQ(d2, dt);
}

// ep_ss drives the convergence test: a negative tolerance never lets an
// eigenvalue converge (200 iterations, then the message, the values still
// sorted and returned); a large one takes the matrix as diagonal at once.
TEST(EigenBlocks, ToleranceGovernsConvergence) {
  // Declared before any change of the tolerance, so the value in force on entry returns when the
  // test ends.
  EpSsGuard guard;
  const auto a = from_rows({{2, 1}, {1, 2}});
  tarn::darray<float> e(2);
  tarn::dmatrix<float> v(2, 2);

  mg::set_epsg_dp(-1.0);
  // The call without V reports from TQLI1 and the one with V, further down, from TQLI2, so the
  // message tells which iteration gave up.
  mg::diagonalize_symm(a, 2, e);
  EXPECT_TRUE(mg::err_mathgen);
  EXPECT_EQ(mg::err_mathgen_mess, " Too many iterations in TQLI1");
  EXPECT_FLOAT_EQ(e(1), 3.0f);
  EXPECT_FLOAT_EQ(e(2), 1.0f);
  mg::diagonalize_symm(a, 2, e, v);
  EXPECT_TRUE(mg::err_mathgen);
  EXPECT_EQ(mg::err_mathgen_mess, " Too many iterations in TQLI2");
  EXPECT_FLOAT_EQ(e(1), 3.0f);
  EXPECT_FLOAT_EQ(e(2), 1.0f);

  // The off-diagonal 1 now counts as zero, so the diagonal 2, 2 is returned unchanged instead of
  // 3, 1. The exchanged columns come from the sort, which takes the last of two equal values.
  mg::set_epsg_dp(1.5);
  mg::diagonalize_symm(a, 2, e, v);
  EXPECT_FALSE(mg::err_mathgen);
  EXPECT_EQ(e, (tarn::darray<float>{2, 2}));
  EXPECT_EQ(v, from_rows({{0, 1}, {1, 0}}));
}

namespace {

// Eigenvalues of a symmetric 3 x 3 matrix in double precision by the
// trigonometric closed form (Smith 1961), largest first.
std::vector<double> closed_form_eigenvalues(const double a[3][3]) {
  const double q = (a[0][0] + a[1][1] + a[2][2]) / 3.0;
  const double p1 = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
  const double p2 = (a[0][0] - q) * (a[0][0] - q) + (a[1][1] - q) * (a[1][1] - q) +
                    (a[2][2] - q) * (a[2][2] - q) + 2.0 * p1;
  const double p = std::sqrt(p2 / 6.0);
  double b[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) b[i][j] = (a[i][j] - (i == j ? q : 0.0)) / p;
  const double detb = b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) -
                      b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
                      b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]);
  // Rounding can carry the quotient just past 1 or -1, where acos would return NaN.
  const double r = std::max(-1.0, std::min(1.0, detb / 2.0));
  const double phi = std::acos(r) / 3.0;
  const double e1 = q + 2.0 * p * std::cos(phi);
  const double e3 = q + 2.0 * p * std::cos(phi + 2.0 * M_PI / 3.0);
  // The middle value follows from the trace: the three eigenvalues add up to 3 q.
  return {e1, 3.0 * q - e1 - e3, e3};
}

// Symmetric with three well separated positive eigenvalues, so the first reference value is also
// the largest in magnitude and can scale the tolerances.
const double base_matrix[3][3] = {{2.0, 1.0, 0.5}, {1.0, 2.0, 0.3}, {0.5, 0.3, 1.0}};

}  // namespace

// A fixed symmetric matrix times factors far from 1: the eigenvalues are
// those of the matrix times the factor (or the error state), never values
// of the zero tests or NaN; an element that is not a number sets the error.
TEST(SymmEigen, ScaledMatricesKeepTheirEigenvalues) {
  // The elements fit a float at each factor, but their squares need not: at 1e19 the 2 becomes
  // 2e19, whose square 4e38 is above the largest float, and at 1e-30 squares vanish. A solver that
  // squares elements without scaling them first would fail at these ends.
  for (double factor : {1e-30, 1e-16, 1e-13, 1e-12, 1e-8, 1.0, 1e12, 1e19, 1e20, 1e30}) {
    SCOPED_TRACE(factor);
    double scaled[3][3];
    tarn::dmatrix<float> a(3, 3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        a(i + 1, j + 1) = static_cast<float>(base_matrix[i][j] * factor);
        // Read back from the float, so that the reference belongs to the rounded matrix the solver
        // really receives and not to the exact product.
        scaled[i][j] = static_cast<double>(a(i + 1, j + 1));
      }
    const std::vector<double> ref = closed_form_eigenvalues(scaled);
    for (bool with_vectors : {false, true}) {
      SCOPED_TRACE(with_vectors);
      tarn::darray<float> e(3);
      tarn::dmatrix<float> v(3, 3);
      if (with_vectors)
        mg::diagonalize_symm(a, 3, e, v);
      else
        mg::diagonalize_symm(a, 3, e);
      // An error state is an accepted outcome in this loop, and its numbers are then not looked
      // at. The next loop demands success for five of the factors.
      if (mg::err_mathgen) continue;
      for (int i = 1; i <= 3; ++i)
        EXPECT_NEAR(e(i), ref[static_cast<std::size_t>(i - 1)], 1e-4 * std::fabs(ref[0])) << i;
      if (with_vectors) {
        // A v = e v, relative to the largest eigenvalue.
        for (int j = 1; j <= 3; ++j)
          for (int i = 1; i <= 3; ++i) {
            double av = 0.0;
            for (int k = 1; k <= 3; ++k) av += scaled[i - 1][k - 1] * v(k, j);
            EXPECT_NEAR(av, static_cast<double>(e(j)) * v(i, j), 1e-4 * std::fabs(ref[0]));
          }
      }
    }
  }
  // The Must-show factors are within reach: no error for them.
  for (double factor : {1e-13, 1e-12, 1e19, 1e20, 1e30}) {
    tarn::dmatrix<float> a(3, 3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) a(i + 1, j + 1) = static_cast<float>(base_matrix[i][j] * factor);
    tarn::darray<float> e(3);
    mg::diagonalize_symm(a, 3, e);
    EXPECT_FALSE(mg::err_mathgen) << factor;
  }
  for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
    tarn::dmatrix<float> a = from_rows<float>({{1, 0, 0}, {0, 2, 0}, {0, 0, 3}});
    // Set on both sides of the diagonal: the solver reads the lower triangle, so a value placed in
    // the upper one alone would go unnoticed.
    a(2, 3) = a(3, 2) = bad;
    tarn::darray<float> e(3);
    tarn::dmatrix<float> v(3, 3);
    mg::diagonalize_symm(a, 3, e, v);
    EXPECT_TRUE(mg::err_mathgen) << bad;
    mg::diagonalize_symm(a, 3, e);
    EXPECT_TRUE(mg::err_mathgen) << bad;
  }
}

// Matrices with a repeated eigenvalue: V is unitary and A V = V diag(e).
TEST(HermEigen, RepeatedEigenvaluesGiveAUnitaryV) {
  std::mt19937 gen(4242);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  // Random unitary matrix: Gram-Schmidt of random complex columns.
  auto random_unitary = [&](int n) {
    std::vector<std::vector<std::complex<double>>> q;
    while (static_cast<int>(q.size()) < n) {
      std::vector<std::complex<double>> x(static_cast<std::size_t>(n));
      for (auto& z : x) z = {u(gen), u(gen)};
      // Takes the projection on each finished column out of x in turn, with d formed from the
      // already reduced x. This keeps the new column orthogonal to rounding before it is
      // normalised and stored.
      for (const auto& p : q) {
        std::complex<double> d = 0.0;
        for (int i = 0; i < n; ++i) d += std::conj(p[i]) * x[i];
        for (int i = 0; i < n; ++i) x[i] -= d * p[i];
      }
      double len = 0.0;
      for (const auto& z : x) len += std::norm(z);
      len = std::sqrt(len);
      for (auto& z : x) z /= len;
      q.push_back(x);
    }
    return q;  // q[j] is column j
  };
  struct Case {
    const char* name;
    std::vector<double> diag;
    bool conjugate;
  };
  const std::vector<Case> cases = {
      {"identity 2", {1, 1}, false},          {"diag(2, 2, 5)", {2, 2, 5}, false},
      {"identity 3", {1, 1, 1}, false},       {"U diag(2, 2, 5) U^H", {2, 2, 5}, true},
      {"U diag(1, 1, 1, -3) U^H", {1, 1, 1, -3}, true},
      {"U diag(4, -1, 4, -1, 4) U^H", {4, -1, 4, -1, 4}, true},
      {"U diag(0.5, 0.5) U^H", {0.5, 0.5}, true},
  };
  for (const auto& c : cases) {
    // The plain diagonal cases are the same matrix each time, so one run is enough; the conjugated
    // ones draw a new unitary matrix in each of the four runs.
    for (int rep = 0; rep < (c.conjugate ? 4 : 1); ++rep) {
      SCOPED_TRACE(testing::Message() << c.name << " " << rep);
      const int n = static_cast<int>(c.diag.size());
      tarn::dmatrix<cf> a(n, n);
      std::vector<std::vector<std::complex<double>>> ad(n, std::vector<std::complex<double>>(n));
      const auto q = c.conjugate ? random_unitary(n) : std::vector<std::vector<std::complex<double>>>{};
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          std::complex<double> s = 0.0;
          if (c.conjugate) {
            // q[k] is column k, so q[k][i] is element (i, k) of U and the sum is element (i, j) of
            // U diag U^H.
            for (int k = 0; k < n; ++k) s += q[k][i] * c.diag[k] * std::conj(q[k][j]);
          } else if (i == j) {
            s = c.diag[i];
          }
          ad[i][j] = s;
        }
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) a(i + 1, j + 1) = cf(ad[i][j]);
      tarn::darray<float> e(n);
      tarn::dmatrix<cf> v(n, n);
      mg::diagonalize_herm(a, n, e, v);
      ASSERT_FALSE(mg::err_mathgen) << mg::err_mathgen_mess;
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
          // Within a repeated eigenvalue any orthonormal basis of its space is a correct answer,
          // so the columns cannot be compared with those of U. Unitarity and A v = e v are what a
          // correct V must satisfy.
          std::complex<double> dot = 0.0, av = 0.0;
          for (int k = 1; k <= n; ++k) {
            dot += std::conj(std::complex<double>(v(k, i))) * std::complex<double>(v(k, j));
            av += std::complex<double>(a(i, k)) * std::complex<double>(v(k, j));
          }
          EXPECT_NEAR(std::abs(dot - (i == j ? 1.0 : 0.0)), 0.0, 1e-5) << i << "," << j;
          EXPECT_NEAR(std::abs(av - static_cast<double>(e(j)) * std::complex<double>(v(i, j))), 0.0,
                      1e-4)
              << i << "," << j;
        }
      std::vector<double> sorted = c.diag;
      // Sorting through reverse iterators puts the largest first, the order in which the solver
      // returns E.
      std::sort(sorted.rbegin(), sorted.rend());
      for (int i = 1; i <= n; ++i) EXPECT_NEAR(e(i), sorted[static_cast<std::size_t>(i - 1)], 1e-5);
    }
  }
}

// Repeated eigenvalues at every scale: A = Q diag(lambda) Q^H x scale with a
// seeded random orthogonal (real) or unitary (complex) Q, for scales 1e-8 to
// 1e8 in half decades.  Every column of V satisfies A v = e v within 1e-5 of
// the largest element of A, V is orthonormal, and E holds the eigenvalues.
TEST(EigenDecomposition, RepeatedEigenvaluesAtEveryScale) {
  using cd = std::complex<double>;
  struct Case {
    const char* name;
    std::vector<double> lambda;
    bool complex;
  };
  const std::vector<Case> cases = {
      {"symmetric 6 x 6, (1, 1, 1, -3, -3, -3)", {1, 1, 1, -3, -3, -3}, false},
      {"symmetric 10 x 10, 1 and -3 five times each", {1, 1, 1, 1, 1, -3, -3, -3, -3, -3}, false},
      {"symmetric 3 x 3, (1, 1, -3)", {1, 1, -3}, false},
      {"Hermitian 10 x 10, 1 and -3 five times each", {1, 1, 1, 1, 1, -3, -3, -3, -3, -3}, true},
      {"Hermitian 3 x 3, (1, 1, -3)", {1, 1, -3}, true},
  };
  std::mt19937 gen(9090);
  std::normal_distribution<double> g(0.0, 1.0);
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.lambda.size());
    std::vector<double> sorted = c.lambda;
    std::sort(sorted.rbegin(), sorted.rend());
    for (int k = -16; k <= 16; ++k) {
      // Steps of half a decade: k = -16 gives 1e-8, k = 0 gives 1 and k = 1 about 3.16. With three
      // bases each, a case covers 33 * 3 = 99 matrices.
      const double scale = std::pow(10.0, k / 2.0);
      for (int rep = 0; rep < 3; ++rep) {
        SCOPED_TRACE(testing::Message() << c.name << ", scale " << scale << ", basis " << rep);
        // Columns q[j] of Q by Gram-Schmidt of random vectors.
        std::vector<std::vector<cd>> q;
        while (static_cast<int>(q.size()) < n) {
          std::vector<cd> x(static_cast<std::size_t>(n));
          // The real cases keep zero imaginary parts, so the same Gram-Schmidt code yields an
          // orthogonal Q for them and a unitary one otherwise.
          for (auto& z : x) z = {g(gen), c.complex ? g(gen) : 0.0};
          for (const auto& p : q) {
            cd d = 0.0;
            for (int i = 0; i < n; ++i) d += std::conj(p[i]) * x[i];
            for (int i = 0; i < n; ++i) x[i] -= d * p[i];
          }
          double len = 0.0;
          for (const auto& z : x) len += std::norm(z);
          for (auto& z : x) z /= std::sqrt(len);
          q.push_back(x);
        }
        // A in the precision of the routines, and its largest element.
        std::vector<std::vector<cd>> a(n, std::vector<cd>(n));
        double amax = 0.0;
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n; ++j) {
            cd s = 0.0;
            for (int l = 0; l < n; ++l) s += q[l][i] * c.lambda[l] * scale * std::conj(q[l][j]);
            // Rounded to float and widened again: the residual is then taken against the matrix
            // handed to the solver, and the rounding of the input is not charged to it.
            a[i][j] = c.complex ? cd(cf(s)) : cd(static_cast<float>(s.real()));
            amax = std::max(amax, std::abs(a[i][j]));
          }
        tarn::darray<float> e(n);
        // Both branches copy their vectors into this complex double form, so one set of checks
        // serves the symmetric and the Hermitian solver.
        std::vector<std::vector<cd>> v(n, std::vector<cd>(n));
        if (c.complex) {
          tarn::dmatrix<cf> af(n, n), vf(n, n);
          for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) af(i, j) = cf(a[i - 1][j - 1]);
          mg::diagonalize_herm(af, n, e, vf);
          for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) v[i - 1][j - 1] = cd(vf(i, j));
        } else {
          tarn::dmatrix<float> af(n, n), vf(n, n);
          for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) af(i, j) = static_cast<float>(a[i - 1][j - 1].real());
          mg::diagonalize_symm(af, n, e, vf);
          for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) v[i - 1][j - 1] = vf(i, j);
        }
        ASSERT_FALSE(mg::err_mathgen) << mg::err_mathgen_mess;
        double residual = 0.0, off_unit = 0.0, value_error = 0.0;
        for (int j = 0; j < n; ++j) {
          // Divided by the largest element of A, as the residual is, so a single bound of 1e-5
          // holds from scale 1e-8 to 1e8.
          value_error = std::max(value_error, std::fabs(e(j + 1) - sorted[j] * scale) / amax);
          double r = 0.0;
          for (int i = 0; i < n; ++i) {
            // Starts at -e v and adds A v row by row, so it ends as one component of the residual
            // vector.
            cd av = -static_cast<double>(e(j + 1)) * v[i][j];
            for (int l = 0; l < n; ++l) av += a[i][l] * v[l][j];
            r += std::norm(av);
          }
          residual = std::max(residual, std::sqrt(r) / amax);
          for (int l = 0; l < n; ++l) {
            cd dot = 0.0;
            for (int i = 0; i < n; ++i) dot += std::conj(v[i][j]) * v[i][l];
            off_unit = std::max(off_unit, std::abs(dot - (j == l ? 1.0 : 0.0)));
          }
        }
        EXPECT_LT(residual, 1e-5);
        EXPECT_LT(off_unit, 1e-5);
        EXPECT_LT(value_error, 1e-5);
      }
    }
  }
}

namespace {

// Seeded test matrices of order n in double precision: kind 0 uniform in
// [-1, 1], kind 1 graded (element (i, j) times g^((i + j) / n), g from 1e-3
// to 1e3), kind 2 Q diag(L) Q^T with Q a product of n Householder
// reflections and L of values 0, 1 and 2, some of them split by 1e-6.
std::vector<double> seeded_symmetric(int n, int kind, std::mt19937& gen) {
  // The matrix is stored row by row from index 0, unlike the library's matrices, and callers have
  // to use the same i * n + j layout.
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const auto at = [n](int i, int j) { return static_cast<std::size_t>(i * n + j); };
  std::vector<double> a(static_cast<std::size_t>(n * n));
  if (kind == 2) {
    std::vector<double> q(a.size(), 0.0);
    for (int i = 0; i < n; ++i) q[at(i, i)] = 1.0;
    for (int h = 0; h < n; ++h) {
      std::vector<double> v(static_cast<std::size_t>(n));
      double vv = 0.0;
      for (double& x : v) {
        x = u(gen);
        vv += x * x;
      }
      // Multiplies q from the right by I - 2 v v^T / (v^T v), one row at a time. Each factor is
      // orthogonal, so q stays orthogonal to rounding whatever v was drawn.
      for (int r = 0; r < n; ++r) {
        double dot = 0.0;
        for (int k = 0; k < n; ++k) dot += q[at(r, k)] * v[static_cast<std::size_t>(k)];
        for (int k = 0; k < n; ++k) q[at(r, k)] -= 2.0 * dot * v[static_cast<std::size_t>(k)] / vv;
      }
    }
    std::vector<double> l(static_cast<std::size_t>(n));
    // With orders up to 12 and three base values, repeats are frequent; about half the values are
    // moved by at most 1e-6, which gives clusters of nearly equal eigenvalues beside exactly equal
    // ones.
    for (double& x : l) x = static_cast<double>(gen() % 3) + (gen() % 2 == 0 ? 1e-6 * u(gen) : 0.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        double s = 0.0;
        for (int k = 0; k < n; ++k) s += q[at(i, k)] * l[static_cast<std::size_t>(k)] * q[at(j, k)];
        a[at(i, j)] = s;
      }
    // The products for (i, j) and (j, i) are rounded in a different order and may differ in the
    // last bits, so the lower triangle is copied over the upper to make the symmetry exact.
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < i; ++j) a[at(j, i)] = a[at(i, j)];
    return a;
  }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) a[at(i, j)] = a[at(j, i)] = u(gen);
  if (kind == 1) {
    // The weight depends on i + j alone and so preserves the symmetry. Its exponent runs from 0 to
    // (2n - 2)/n, which is below 2: for n = 10 and g = 1000 the last element is scaled by
    // 1000^1.8, about 2.5e5.
    const double g = std::pow(10.0, 3.0 * u(gen));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) a[at(i, j)] *= std::pow(g, (i + j) / static_cast<double>(n));
  }
  return a;
}

// max over k of |A v_k - e_k v_k| / ||A|| (Frobenius) and of |V^H V - I|,
// in double precision.
template <class T>
std::pair<double, double> residual_and_orthogonality(const tarn::dmatrix<T>& a,
                                                     const tarn::darray<float>& e,
                                                     const tarn::dmatrix<T>& v) {
  using cd = std::complex<double>;
  // The order comes from a, which has to be square; v must have the same order and e at least n
  // elements.
  const int n = a.rows();
  double norm = 0.0;
  // std::norm is the squared modulus, hence the square root after the loop. Dividing by this norm
  // makes the residual independent of the scale of A.
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) norm += std::norm(cd(a(i, j)));
  norm = std::sqrt(norm);
  double residual = 0.0, orthogonality = 0.0;
  for (int k = 1; k <= n; ++k) {
    double r = 0.0;
    for (int i = 1; i <= n; ++i) {
      cd s = 0.0;
      for (int j = 1; j <= n; ++j) s += cd(a(i, j)) * cd(v(j, k));
      r += std::norm(s - static_cast<double>(e(k)) * cd(v(i, k)));
    }
    residual = std::max(residual, std::sqrt(r) / norm);
    for (int l = 1; l <= n; ++l) {
      cd dot = 0.0;
      for (int i = 1; i <= n; ++i) dot += std::conj(cd(v(i, k))) * cd(v(i, l));
      orthogonality = std::max(orthogonality, std::abs(dot - (k == l ? 1.0 : 0.0)));
    }
  }
  return {residual, orthogonality};
}

}  // namespace

// 6,000 symmetric and 2,000 Hermitian seeded matrices of order 3 to 12,
// uniform, graded and of clustered spectrum, at scales from 1e-30 to 1e30:
// every eigenpair has a residual within 1e-5 of ||A||, V is orthonormal
// (unitary), and the eigenvalues descend.
TEST(EigenDecomposition, SeededMatricesAtEveryScaleGiveTrueEigenpairs) {
  std::mt19937 gen(102u);
  std::uniform_real_distribution<double> decade(-30.0, 30.0);
  int failures = 0;
  for (int t = 0; t < 8000 && failures < 5; ++t) {
    const bool hermitian = t >= 6000;
    // The order cycles through 3 to 12 and the kind changes after each full cycle, so thirty
    // successive matrices pair each order with each kind: t = 25 gives order 8 and kind 2.
    const int n = 3 + t % 10;
    const int kind = (t / 10) % 3;
    // A uniform exponent spreads the scales evenly over the decades. Grading adds a factor below
    // 1e6, so the elements stay below 1e36 and within the range of a float.
    const double scale = std::pow(10.0, decade(gen));
    const std::vector<double> re = seeded_symmetric(n, kind, gen);
    // Kind 2 stays real in the Hermitian case too, because adding an imaginary part would destroy
    // the clustered spectrum it was built to have.
    const std::vector<double> im =
        hermitian && kind != 2 ? seeded_symmetric(n, kind, gen) : std::vector<double>();
    SCOPED_TRACE(testing::Message() << (hermitian ? "Hermitian" : "symmetric") << " matrix " << t
                                    << ", n " << n << ", kind " << kind << ", scale " << scale);
    std::pair<double, double> check;
    tarn::darray<float> e(n);
    if (hermitian) {
      tarn::dmatrix<cf> a(n, n);
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
          // Index of the lower-triangle partner of (i, j), whichever side of the diagonal the
          // element is on. Taking the sign from the side and zero on the diagonal turns the
          // symmetric im into the imaginary part of a Hermitian matrix.
          const std::size_t lo =
              static_cast<std::size_t>((std::max(i, j) - 1) * n + std::min(i, j) - 1);
          const double imag = im.empty() || i == j ? 0.0 : (i > j ? im[lo] : -im[lo]);
          a(i, j) =
              cf(static_cast<float>(re[static_cast<std::size_t>((i - 1) * n + j - 1)] * scale),
                 static_cast<float>(imag * scale));
        }
      tarn::dmatrix<cf> v(n, n);
      mg::diagonalize_herm(a, n, e, v);
      check = residual_and_orthogonality(a, e, v);
    } else {
      tarn::dmatrix<float> a(n, n);
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
          a(i, j) = static_cast<float>(re[static_cast<std::size_t>((i - 1) * n + j - 1)] * scale);
      tarn::dmatrix<float> v(n, n);
      mg::diagonalize_symm(a, n, e, v);
      check = residual_and_orthogonality(a, e, v);
    }
    bool sorted = true;
    // A comparison with NaN is false, so a NaN among the eigenvalues also counts as unsorted.
    for (int i = 1; i < n; ++i) sorted = sorted && e(i) >= e(i + 1);
    if (mg::err_mathgen || !(check.first <= 1e-5) || !(check.second <= 1e-4) || !sorted) {
      ++failures;
      ADD_FAILURE() << "residual " << check.first << ", orthonormality " << check.second
                    << ", sorted " << sorted << ", error " << mg::err_mathgen << " "
                    << mg::err_mathgen_mess;
    }
  }
  EXPECT_EQ(failures, 0);
}

// Graded matrices with their eigenvalues by mpmath
// (tests/data/numerics/eigen_graded.txt): the eigenvalues within 1e-6 of
// ||A|| and every residual within 1e-5 of it.
TEST(EigenDecomposition, GradedMatricesMatchTheirReferenceEigenvalues) {
  const std::vector<std::string> lines = korvan_test::data_lines("numerics/eigen_graded.txt");
  ASSERT_FALSE(lines.empty());
  // There is no increment in the header: the body moves at past a line with kind and order, n
  // matrix rows and one line of eigenvalues, and so arrives at the next block.
  for (std::size_t at = 0; at < lines.size();) {
    SCOPED_TRACE(lines[at]);
    std::istringstream head(lines[at++]);
    char kind = ' ';
    int n = 0;
    head >> kind >> n;
    // Makes sure that n rows and the eigenvalue line are still there before they are indexed. An
    // ASSERT is needed, since going on after a bad header would read past the end of lines.
    ASSERT_TRUE(head && n > 0 && at + static_cast<std::size_t>(n) + 1 <= lines.size());
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < n; ++i) rows.push_back(korvan_test::numbers_of(lines[at++]));
    const std::vector<double> ref = korvan_test::numbers_of(lines[at++]);
    ASSERT_EQ(ref.size(), static_cast<std::size_t>(n));
    tarn::darray<float> e(n);
    std::pair<double, double> check;
    double norm = 0.0;
    if (kind == 'H') {
      tarn::dmatrix<cf> a(n, n);
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
          const auto& row = rows[static_cast<std::size_t>(i - 1)];
          // Hermitian rows hold real and imaginary parts in turn, 2n numbers in all: column 3 is
          // read from indices 4 and 5.
          a(i, j) = cf(static_cast<float>(row[static_cast<std::size_t>(2 * j - 2)]),
                       static_cast<float>(row[static_cast<std::size_t>(2 * j - 1)]));
          // Summed from the float elements, so the norm that scales the eigenvalue tolerance is
          // that of the matrix the solver was given.
          norm += std::norm(std::complex<double>(a(i, j)));
        }
      tarn::dmatrix<cf> v(n, n);
      mg::diagonalize_herm(a, n, e, v);
      check = residual_and_orthogonality(a, e, v);
    } else {
      tarn::dmatrix<float> a(n, n);
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
          a(i, j) = static_cast<float>(
              rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]);
          norm += static_cast<double>(a(i, j)) * a(i, j);
        }
      tarn::dmatrix<float> v(n, n);
      mg::diagonalize_symm(a, n, e, v);
      check = residual_and_orthogonality(a, e, v);
    }
    norm = std::sqrt(norm);
    ASSERT_FALSE(mg::err_mathgen) << mg::err_mathgen_mess;
    // Compared place by place, so the data file must list its eigenvalues in descending order, as
    // the solver returns them. The bound is relative to the norm, so small eigenvalues of a graded
    // matrix are checked to 1e-6 of ||A|| and not of their own size.
    for (int i = 1; i <= n; ++i)
      EXPECT_NEAR(e(i), ref[static_cast<std::size_t>(i - 1)], 1e-6 * norm) << i;
    EXPECT_LE(check.first, 1e-5);
    EXPECT_LE(check.second, 1e-4);
  }
}
