/*
 * Exercises the singular value decomposition in single and double precision, and the helpers that
 * go with it: the hypotenuse, matrix rank and linear dependence. The decomposition overwrites its
 * input with U, so the tests keep a copy of A and rebuild it as U diag(w) V^T, either through
 * svd_errors or by hand. Success and failure are read from the shared pair err_mathgen and
 * err_mathgen_mess, which the next library call may change, so they must be checked right after
 * the call under test. Several tests plant an old failure there first, to show that a good call
 * clears it. Matrix and vector indices start at 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numerics/math_general.hpp"
#include "support/test_support.hpp"

namespace mg = tarn_math_general;

namespace {

using korvan_test::from_rows;
using cf = std::complex<float>;

// Both texts are compared whole, so the leading and trailing blanks count.
const std::string dims_dp = " => Physical dimensions of arguments in SVDcmp_dp are not compatible ";
const std::string dims_sp = " => Physical dimensions of arguments in SVDcmp_sp are not compatible ";

// Two overloads under one name let the templates below pick the precision from the element type of
// their arguments.
void svdcmp(tarn::dmatrix<float>& a, tarn::darray<float>& w, tarn::dmatrix<float>& v) {
  mg::svdcmp_sp(a, w, v);
}
void svdcmp(tarn::dmatrix<double>& a, tarn::darray<double>& w, tarn::dmatrix<double>& v) {
  mg::svdcmp_dp(a, w, v);
}

// Largest deviations of one decomposition, relative to the largest |A|:
// U diag(w) V^T - A, U^T U - I (with fewer rows than columns: over the
// columns of non-zero w) and V^T V - I,
// all formed in double precision.
struct SvdErrors {
  // Each field holds the worst single element, not a sum or norm, so one bad entry is enough to
  // break a bound.
  double reconstruction = 0.0;
  double u_orthonormal = 0.0;
  double v_orthonormal = 0.0;
};

// Takes the untouched input a next to the outputs u (m x n), w (n) and v (n x n). The
// reconstruction error is divided by the largest |a|, so a needs a non-zero element; zero matrices
// are checked entry by entry in their own test.
template <class T>
SvdErrors svd_errors(const tarn::dmatrix<T>& a, const tarn::dmatrix<T>& u, const tarn::darray<T>& w,
                     const tarn::dmatrix<T>& v) {
  const int m = a.rows();
  const int n = a.cols();
  double amax = 0.0;
  double wmax = 0.0;
  for (const T x : a) amax = std::max(amax, std::fabs(static_cast<double>(x)));
  for (const T x : w) wmax = std::max(wmax, static_cast<double>(x));
  SvdErrors e;
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) {
      double s = 0.0;
      for (int k = 1; k <= n; ++k)
        s += static_cast<double>(u(i, k)) * static_cast<double>(w(k)) * static_cast<double>(v(j, k));
      e.reconstruction = std::max(e.reconstruction, std::fabs(s - a(i, j)) / amax);
    }
  // With m < n, U has more columns than its column length allows to be orthonormal: for 3 x 7 at
  // most three of the seven can be. Columns whose w is at or below a thousandth of the largest are
  // therefore left out. With m >= n every column counts, even one with w = 0.
  const auto significant = [&](int k) {
    return m >= n || static_cast<double>(w(k)) > 1.0e-3 * wmax;
  };
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      const double unit = i == j ? 1.0 : 0.0;
      double vv = 0.0;
      for (int k = 1; k <= n; ++k) vv += static_cast<double>(v(k, i)) * static_cast<double>(v(k, j));
      e.v_orthonormal = std::max(e.v_orthonormal, std::fabs(vv - unit));
      // V is square and must be orthonormal in all its columns, so its check stands before this
      // skip, which concerns U alone.
      if (!significant(i) || !significant(j)) continue;
      double uu = 0.0;
      for (int k = 1; k <= m; ++k) uu += static_cast<double>(u(k, i)) * static_cast<double>(u(k, j));
      e.u_orthonormal = std::max(e.u_orthonormal, std::fabs(uu - unit));
    }
  return e;
}

// Draws in double and narrows afterwards, so one generator serves both precisions. The elements
// lie in [-1, 1].
template <class T>
tarn::dmatrix<T> random_matrix(int m, int n, std::mt19937& gen) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  tarn::dmatrix<T> a(m, n);
  for (T& x : a) x = static_cast<T>(u(gen));
  return a;
}

template <class T>
void check_random_decompositions(double tolerance, unsigned seed) {
  struct Shape {
    int m, n;
  };
  // Tall, square and wide shapes, down to a single element and a single row or column.
  const std::vector<Shape> shapes = {{6, 4}, {9, 3}, {4, 1}, {1, 1}, {5, 5}, {12, 12},
                                     {3, 7}, {1, 4}, {2, 5}};
  std::mt19937 gen(seed);
  for (const Shape& s : shapes) {
    for (int trial = 0; trial < 3; ++trial) {
      SCOPED_TRACE(testing::Message() << s.m << " x " << s.n << " trial " << trial);
      const tarn::dmatrix<T> a = random_matrix<T>(s.m, s.n, gen);
      // The decomposition works in place: u goes in as A and comes out as U, while a stays as the
      // reference for svd_errors.
      tarn::dmatrix<T> u = a;
      tarn::darray<T> w(s.n);
      tarn::dmatrix<T> v(s.n, s.n);
      svdcmp(u, w, v);
      // A failed ASSERT returns from this helper, so the remaining shapes are not run after a
      // decomposition that reports an error.
      ASSERT_FALSE(mg::err_mathgen);
      int zeros = 0;
      double wmax = 0.0;
      for (const T x : w) wmax = std::max(wmax, static_cast<double>(x));
      for (const T x : w) {
        EXPECT_GE(x, T(0));
        // Rounding leaves tiny values rather than exact zeros, so a value counts as zero relative
        // to the largest one. A 3 x 7 matrix must show at least 7 - 3 = 4 of them; for m >= n the
        // bound is 0 and demands nothing.
        if (static_cast<double>(x) <= tolerance * wmax) ++zeros;
      }
      // Fewer rows than columns: at least n - m singular values vanish.
      EXPECT_GE(zeros, s.n - std::min(s.m, s.n));
      const SvdErrors e = svd_errors(a, u, w, v);
      EXPECT_LT(e.reconstruction, tolerance);
      EXPECT_LT(e.u_orthonormal, tolerance);
      EXPECT_LT(e.v_orthonormal, tolerance);
    }
  }
}

}  // namespace

// ---- pythag ------------------------------------------------------------------

TEST(SvdPythag, ExactValuesAndTheTinyBranch) {
  // The test programs flush subnormals to zero, as the suite's programs do,
  // so the tiny branch is seen with a subnormal second argument and the
  // branch order at the smallest normal number.
  const double td = std::numeric_limits<double>::min();
  const float tf = std::numeric_limits<float>::min();
  struct Case {
    double a, b, expected;
    float af, bf, expected_f;
  };
  // Each row holds a double case and its single precision counterpart. The large case needs
  // different numbers because 3e300 does not fit a float: there 3e30 plays the same part, its
  // square 9e60 being beyond the float range of about 3.4e38.
  const std::vector<Case> cases = {
      {3.0, 4.0, 5.0, 3.0f, 4.0f, 5.0f},
      {4.0, 3.0, 5.0, 4.0f, 3.0f, 5.0f},
      {-3.0, 4.0, 5.0, -3.0f, 4.0f, 5.0f},
      {0.0, 0.0, 0.0, 0.0f, 0.0f, 0.0f},
      {0.0, td / 4.0, 0.0, 0.0f, tf / 4.0f, 0.0f},
      {td, 0.0, td, tf, 0.0f, tf},
      {0.0, td, td, 0.0f, tf, tf},
      {3.0e300, 4.0e300, 5.0e300, 3.0e30f, 4.0e30f, 5.0e30f},  // no overflow of a^2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    // Double results must match to the last bit; the float comparison allows a few units in the
    // last place.
    EXPECT_EQ(mg::pythag_dp(c.a, c.b), c.expected);
    EXPECT_FLOAT_EQ(mg::pythag_sp(c.af, c.bf), c.expected_f);
  }
}

// ---- svdcmp ------------------------------------------------------------------

template <class T>
void check_signed_diagonal() {
  // An input that is already diagonal, with one negative entry, lets the factors be compared
  // exactly, without a tolerance.
  const tarn::dmatrix<T> a = from_rows<T>({{3, 0, 0}, {0, -5, 0}, {0, 0, 1}});
  tarn::dmatrix<T> u = a;
  tarn::darray<T> w(3);
  tarn::dmatrix<T> v(3, 3);
  // Leaves a failure in the shared state, so the two checks after the call show that success
  // resets both the flag and the message.
  mg::set_err_mathgen("earlier failure");
  svdcmp(u, w, v);
  EXPECT_FALSE(mg::err_mathgen);
  EXPECT_EQ(mg::err_mathgen_mess, "");
  // The values stay in the order of the diagonal; they are not sorted by size. The -5 appears as 5
  // because singular values are not negative.
  EXPECT_EQ(w, (tarn::darray<T>{3, 5, 1}));
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      SCOPED_TRACE(testing::Message() << i << " " << j);
      EXPECT_EQ(u(i, j), i == j ? T(-1) : T(0));
      // U is minus the identity, so V has to carry the signs: (-1)(3)(-1) = 3, (-1)(5)(1) = -5 and
      // (-1)(1)(-1) = 1 give back the diagonal.
      EXPECT_EQ(v(i, j), i != j ? T(0) : i == 2 ? T(1) : T(-1));
      T s = 0;
      for (int k = 1; k <= 3; ++k) s += u(i, k) * w(k) * v(j, k);
      EXPECT_EQ(s, a(i, j));
    }
}

TEST(SvdDecomposition, SignedDiagonalGivesPositiveValuesInPlaceExactly) {
  {
    SCOPED_TRACE("double");
    check_signed_diagonal<double>();
  }
  {
    SCOPED_TRACE("single");
    check_signed_diagonal<float>();
  }
}

TEST(SvdDecomposition, ThreeByTwoKeepsTheOrderOfConvergence) {
  // Singular values from the eigenvalues of A^T A = [[35, 44], [44, 56]].
  const double small = std::sqrt((91.0 - std::sqrt(8185.0)) / 2.0);
  // A^T A has trace 91 and determinant 35 * 56 - 44 * 44 = 24, so its eigenvalues are (91 ±
  // sqrt(91^2 - 4 * 24)) / 2 with 8281 - 96 = 8185 under the root. Their square roots are about
  // 0.5143 and 9.5255.
  const double large = std::sqrt((91.0 + std::sqrt(8185.0)) / 2.0);
  const tarn::dmatrix<double> a = from_rows<double>({{1, 2}, {3, 4}, {5, 6}});
  tarn::dmatrix<double> u = a;
  tarn::darray<double> w(2);
  tarn::dmatrix<double> v(2, 2);
  mg::svdcmp_dp(u, w, v);
  // The smaller value comes first. Code that needs descending values has to sort w itself,
  // together with the columns of U and V.
  EXPECT_NEAR(w(1), small, 1e-13);
  EXPECT_NEAR(w(2), large, 1e-13);
  // The literal values guard against a slip in the closed form above, which would otherwise be the
  // only reference.
  EXPECT_NEAR(w(1), 0.5143, 5e-5);
  EXPECT_NEAR(w(2), 9.5255, 5e-5);
  const SvdErrors e = svd_errors(a, u, w, v);
  EXPECT_LT(e.reconstruction, 1e-15);
  EXPECT_LT(e.u_orthonormal, 1e-15);
  EXPECT_LT(e.v_orthonormal, 1e-15);

  const tarn::dmatrix<float> af = from_rows<float>({{1, 2}, {3, 4}, {5, 6}});
  tarn::dmatrix<float> uf = af;
  tarn::darray<float> wf(2);
  tarn::dmatrix<float> vf(2, 2);
  mg::svdcmp_sp(uf, wf, vf);
  // The bounds are absolute, so the larger value, whose float spacing is wider, gets the wider
  // one.
  EXPECT_NEAR(wf(1), static_cast<float>(small), 2e-6f);
  EXPECT_NEAR(wf(2), static_cast<float>(large), 1e-5f);
}

TEST(SvdDecomposition, ZeroMatricesGiveUnitFactors) {
  struct Shape {
    int m, n;
  };
  for (const Shape s : {Shape{1, 1}, Shape{3, 3}, Shape{4, 2}, Shape{5, 1}}) {
    SCOPED_TRACE(testing::Message() << s.m << " x " << s.n);
    tarn::dmatrix<double> u(s.m, s.n);
    // w and v start at 7, so the zeros and the identity found below must have been written by the
    // call.
    tarn::darray<double> w(s.n, 7.0);
    tarn::dmatrix<double> v(s.n, s.n, 7.0);
    mg::svdcmp_dp(u, w, v);
    EXPECT_FALSE(mg::err_mathgen);
    for (int j = 1; j <= s.n; ++j) {
      EXPECT_EQ(w(j), 0.0);
      for (int i = 1; i <= s.m; ++i) EXPECT_EQ(u(i, j), i == j ? 1.0 : 0.0);
      for (int i = 1; i <= s.n; ++i) EXPECT_EQ(v(i, j), i == j ? 1.0 : 0.0);
    }
    const tarn::dmatrix<double> zero(s.m, s.n);
    int r = -1;
    // Rank counts the values strictly above the tolerance. With all w = 0, neither 0 nor 1 lets a
    // value through.
    for (const double tol : {0.0, 1.0}) {
      mg::rank_dp(zero, tol, r);
      EXPECT_EQ(r, 0);
    }
    // Since 0 > -1, a negative tolerance counts all n values, even for a zero matrix.
    mg::rank_dp(zero, -1.0, r);
    EXPECT_EQ(r, s.n);
    mg::rank_sp(tarn::dmatrix<float>(s.m, s.n), -1.0f, r);
    EXPECT_EQ(r, s.n);
  }
}

TEST(SvdDecomposition, NoColumnsChangesNothing) {
  // Three rows but no columns: n = 0 agrees with the empty w and v, so this is a valid call and
  // not a dimension error. It still has to clear the old failure.
  tarn::dmatrix<double> a(3, 0);
  tarn::darray<double> w;
  tarn::dmatrix<double> v;
  mg::set_err_mathgen("earlier failure");
  mg::svdcmp_dp(a, w, v);
  EXPECT_FALSE(mg::err_mathgen);
  EXPECT_EQ(a.rows(), 3);
  int r = -1;
  mg::rank_dp(a, -1.0, r);
  EXPECT_EQ(r, 0);
  EXPECT_FALSE(mg::err_mathgen);
  r = -1;
  mg::rank_sp(tarn::dmatrix<float>(0, 0), -1.0f, r);
  EXPECT_EQ(r, 0);
}

template <class T>
void check_dimension_messages(const std::string& message) {
  struct Case {
    int v_rows, v_cols, w_size;
  };
  // The input is 2 x 3, so n = 3: V must be exactly 3 x 3 and w exactly 3 long. Each case breaks
  // that in another way, and the larger sizes, 4 x 4 and 4, are refused just like the smaller
  // ones.
  const std::vector<Case> cases = {{3, 2, 3}, {2, 3, 3}, {4, 4, 3}, {3, 3, 2}, {3, 3, 4}};
  const tarn::dmatrix<T> a = from_rows<T>({{1, 2, 3}, {4, 5, 6}});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v_rows << " " << c.v_cols << " " << c.w_size);
    tarn::dmatrix<T> u = a;
    // The fill values 9 and 8 reveal any write to w or v. With the comparison of u against a, they
    // show that the shapes are checked before anything is changed.
    tarn::darray<T> w(c.w_size, T(9));
    tarn::dmatrix<T> v(c.v_rows, c.v_cols, T(8));
    svdcmp(u, w, v);
    EXPECT_TRUE(mg::err_mathgen);
    EXPECT_EQ(mg::err_mathgen_mess, message);
    EXPECT_EQ(u, a);
    EXPECT_EQ(w, tarn::darray<T>(c.w_size, T(9)));
    EXPECT_EQ(v, tarn::dmatrix<T>(c.v_rows, c.v_cols, T(8)));
  }
}

TEST(SvdDecomposition, ShapesThatDoNotFitLeaveEverythingAlone) {
  check_dimension_messages<double>(dims_dp);
  check_dimension_messages<float>(dims_sp);
}

TEST(SvdDecomposition, RandomMatricesDoubleReconstructAndAreOrthonormal) {
  // The tolerances follow the precision: machine epsilon is about 2.2e-16 for double and 1.2e-7
  // for float.
  check_random_decompositions<double>(1e-12, 20240611u);
}

TEST(SvdDecomposition, RandomMatricesSingleReconstructAndAreOrthonormal) {
  check_random_decompositions<float>(1e-5, 20240612u);
}

TEST(SvdDecomposition, OverflowingInputFailsToConverge) {
  const double inf_d = std::numeric_limits<double>::infinity();
  const float inf_f = std::numeric_limits<float>::infinity();
  // An infinite element.
  {
    tarn::dmatrix<double> a = from_rows<double>({{1, 2}, {3, 4}});
    a(2, 2) = inf_d;
    // svdcmp_dp overwrites a even when it fails, so the rank call below needs its own copy of the
    // input.
    const tarn::dmatrix<double> input = a;
    tarn::darray<double> w(2);
    tarn::dmatrix<double> v(2, 2);
    mg::svdcmp_dp(a, w, v);
    EXPECT_TRUE(mg::err_mathgen);
    EXPECT_EQ(mg::err_mathgen_mess, " => SVDcmp_dp: convergence not reached ! ");
    int r = -1;
    // The message that rank_dp leaves names SVDcmp_dp: the failure of the inner decomposition is
    // passed on unchanged.
    mg::rank_dp(input, -1.0, r);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(mg::err_mathgen);
    EXPECT_EQ(mg::err_mathgen_mess, " => SVDcmp_dp: convergence not reached ! ");
  }
  {
    // Some singular values stay finite (w(3) = 0) when the decomposition fails.
    const tarn::dmatrix<double> wide = from_rows<double>({{1, 4, 6}, {3, inf_d, 7}});
    // With tolerance -1 the finite w(3) = 0 would be counted, giving at least 1. The expected 0
    // shows that a failed decomposition overrides the count.
    int r = -1;
    mg::rank_dp(wide, -1.0, r);
    EXPECT_TRUE(mg::err_mathgen);
    EXPECT_EQ(r, 0);
  }
  tarn::dmatrix<float> af = from_rows<float>({{1, 2}, {3, inf_f}});
  int r = -1;
  mg::rank_sp(af, -1.0f, r);
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(mg::err_mathgen);
  EXPECT_EQ(mg::err_mathgen_mess, " => SVDcmp_sp: convergence not reached ! ");
}

// A well-conditioned matrix times 1e-300 or 1e300, or one with an element of
// 1e308 (whose squares underflow or overflow), is decomposed: its singular values
// are those of the matrix times the factor, from the 2 x 2 closed form.
TEST(SvdDecomposition, ScaledMatricesKeepTheirSingularValues) {
  struct Case {
    double a11, a12, a21, a22;
  };
  const std::vector<Case> cases = {
      {1e-300, 2e-300, 3e-300, 4e-300}, {3e-290, -1e-290, 2e-290, 5e-290},
      {1e300, 2e300, 3e300, 4e300},     {1.0, 1.0e308, 3.0, 4.0},
      {2e-200, 0.0, 1e-200, 3e-200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a11 << " " << c.a12 << " " << c.a21 << " " << c.a22);
    // Closed form on the matrix scaled to order 1 in the test: s1 s2 = |det|,
    // s1^2 + s2^2 = the sum of squares.
    const double k = std::max({std::fabs(c.a11), std::fabs(c.a12), std::fabs(c.a21), std::fabs(c.a22)});
    // Dividing by the largest element first keeps the squares in range: 1e-300 squared would
    // vanish and 1e300 squared would overflow.
    const double b11 = c.a11 / k, b12 = c.a12 / k, b21 = c.a21 / k, b22 = c.a22 / k;
    const double sq = b11 * b11 + b12 * b12 + b21 * b21 + b22 * b22;
    const double det = std::fabs(b11 * b22 - b12 * b21);
    // The squared singular values solve t^2 - sq t + det^2 = 0. When the two are nearly equal,
    // rounding can push the discriminant just below zero, hence the clamp.
    const double root = std::sqrt(std::max(0.0, sq * sq - 4.0 * det * det));
    const double s1 = std::sqrt((sq + root) / 2.0) * k;
    // Taking s2 as |det| / s1 avoids the cancellation in sq - root. For the 1e308 case sq and root
    // are both about 1 and their difference is lost, while det = 3e-308 times k = 1e308 gives s2 =
    // 3.
    const double s2 = (sq + root) > 0 ? det / std::sqrt((sq + root) / 2.0) * k : 0.0;
    tarn::dmatrix<double> a = from_rows<double>({{c.a11, c.a12}, {c.a21, c.a22}});
    tarn::darray<double> w(2);
    tarn::dmatrix<double> v(2, 2);
    mg::svdcmp_dp(a, w, v);
    ASSERT_FALSE(mg::err_mathgen) << mg::err_mathgen_mess;
    // The order of w is not fixed, so the larger and the smaller value are picked out before
    // comparing.
    const double big = std::max(w(1), w(2));
    const double small = std::min(w(1), w(2));
    EXPECT_NEAR(big, s1, 1e-4 * s1);
    EXPECT_NEAR(small, s2, 1e-4 * s1);
    // The check above is relative to s1 and says little about a small s2. A relative check on s2
    // itself is made only when the values are within a factor of 1000; the 1e308 case, with s2
    // near 3, is left out.
    if (s2 > 1e-3 * s1) {
      EXPECT_NEAR(small, s2, 1e-4 * s2);
    }
  }
  // An element that is not a number: the error state.
  tarn::dmatrix<double> a = from_rows<double>({{1, std::nan("")}, {3, 4}});
  tarn::darray<double> w(2);
  tarn::dmatrix<double> v(2, 2);
  mg::svdcmp_dp(a, w, v);
  EXPECT_TRUE(mg::err_mathgen);
}

TEST(SvdDecomposition, NonFiniteInputEndsWithinTheArrays) {
  // NaN norms of the bidiagonal form are passed over, so the split search
  // stops at the first column whatever the values; each call either
  // finishes or reports the convergence failure.
  const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), -1.0e308};
  for (const double x : specials)
    for (int pos = 1; pos <= 6; ++pos) {
      SCOPED_TRACE(testing::Message() << x << " at " << pos);
      tarn::dmatrix<double> a = from_rows<double>({{1, 2}, {3, 4}, {5, 7}});
      // Writes through the flat storage. All six positions are visited, so the storage order does
      // not matter.
      a.data()[pos - 1] = x;
      tarn::darray<double> w(2);
      tarn::dmatrix<double> v(2, 2);
      mg::svdcmp_dp(a, w, v);
      if (mg::err_mathgen) {
        EXPECT_EQ(mg::err_mathgen_mess, " => SVDcmp_dp: convergence not reached ! ");
        // The rank of a matrix whose decomposition fails is 0.
        tarn::dmatrix<double> input = from_rows<double>({{1, 2}, {3, 4}, {5, 7}});
        input.data()[pos - 1] = x;
        int r = -1;
        // The tolerance lies below any singular value, so a result of 0 can come only from the
        // failure and not from the count.
        mg::rank_dp(input, -1.0e300, r);
        EXPECT_EQ(r, 0);
      }
    }
}

// ---- rank ----------------------------------------------------------------------

TEST(SvdRank, AbsoluteStrictThreshold) {
  // Singular values 4, 2, 1 (exact on a diagonal).
  const tarn::dmatrix<double> d = from_rows<double>({{2, 0, 0}, {0, 0, 0}, {0, 4, 0}, {0, 0, 1}});
  // Rank 2, with a rounding residue as third singular value.
  const tarn::dmatrix<double> singular = from_rows<double>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  struct Case {
    const tarn::dmatrix<double>* a;
    double tol;
    int expected;
  };
  // The comparison is strict: for d, tolerance 1 drops the value 1 and gives 2, while the next
  // double below 1 keeps it and gives 3. The singular matrix has values of about 16.8, 1.07 and a
  // tiny residue, so tolerance 0 still reports 3 and 1e-10 is needed to see rank 2.
  const std::vector<Case> cases = {
      {&d, 0.0, 3},       {&d, 1.0, 2},   {&d, std::nextafter(1.0, 0.0), 3}, {&d, 2.0, 1},
      {&d, 4.0, 0},       {&d, -1.0, 3},  {&singular, 0.0, 3},               {&singular, 1e-10, 2},
      {&singular, 1.1, 1}, {&singular, 17.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a->rows() << " rows, tol " << c.tol);
    // Unlike svdcmp, rank must leave its argument as it was.
    const tarn::dmatrix<double> before = *c.a;
    int r = -1;
    mg::rank_dp(*c.a, c.tol, r);
    EXPECT_EQ(r, c.expected);
    EXPECT_EQ(*c.a, before);
    EXPECT_FALSE(mg::err_mathgen);
  }
  int r = -1;
  const tarn::dmatrix<float> df = from_rows<float>({{2, 0, 0}, {0, 0, 0}, {0, 4, 0}, {0, 0, 1}});
  mg::rank_sp(df, 2.0f, r);
  EXPECT_EQ(r, 1);
  mg::rank_sp(df, 1.5f, r);
  EXPECT_EQ(r, 2);
}

// ---- linear dependence ------------------------------------------------------

namespace {

const char* const dim_r = " Linear_DependentR: Error in dimension of input matrix or vector";
const char* const inc_r = " Linear_DependentR: input dimension of vector incompatible with matrix";

// na, nb and mb are the counts handed to the routine and may differ from the real sizes of a and
// b, which is how the dimension errors and the leading block case are made.
struct RealCase {
  const char* name;
  std::vector<float> a;
  int na;
  std::vector<std::vector<float>> b;  // rows of the array passed
  int nb, mb;
  bool expected;
  const char* message;  // nullptr: no error
};

// Tells whether a case can be repeated with integers. A value such as 2e-6 would become 0 as an
// int and turn an independent case into a dependent one.
bool integral(const RealCase& c) {
  const auto whole = [](float x) { return x == std::trunc(x); };
  bool ok = std::all_of(c.a.begin(), c.a.end(), whole);
  for (const auto& row : c.b) ok = ok && std::all_of(row.begin(), row.end(), whole);
  return ok;
}

// Copies the nested rows into a matrix; every row must have at least cols elements.
template <class T>
tarn::dmatrix<T> matrix_of(const std::vector<std::vector<float>>& rows, int cols) {
  tarn::dmatrix<T> m(static_cast<int>(rows.size()), cols);
  for (int i = 1; i <= m.rows(); ++i)
    for (int j = 1; j <= cols; ++j)
      m(i, j) = static_cast<T>(rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]);
  return m;
}

// Replaces the letter right after " Linear_Dependent", so the R messages also serve as the
// expected texts of the integer routine.
std::string renamed(const char* message, char variant) {
  std::string s = message;
  s[std::string(" Linear_Dependent").size()] = variant;
  return s;
}

}  // namespace

TEST(LinearDependent, RealAndIntegerCases) {
  const float s = 1.0e-7f;
  // The answer concerns a and the vectors of B as one set, so rows dependent among themselves give
  // true whatever a is. Vectors are rows when na fits mb and columns when it fits nb. The two "no
  // rows" cases place the zero threshold between 1e-7 and 2e-6. In the leading block case the
  // third row starts with 1, 2, 3 like a, so reading past nb = 2 would wrongly give true. Error
  // cases also return true.
  const std::vector<RealCase> cases = {
      {"independent rows", {1, 2, 3}, 3, {{1, 0, 0}, {0, 1, 0}}, 2, 3, false, nullptr},
      {"dependent rows", {1, 2, 0}, 3, {{1, 0, 0}, {0, 1, 0}}, 2, 3, true, nullptr},
      {"tiny vector off the span", {0, 0, s}, 3, {{1, 0, 0}, {0, 1, 0}}, 2, 3, true, nullptr},
      {"rows dependent among themselves", {0, 0, 1}, 3, {{1, 2, 3}, {2, 4, 6}}, 2, 3, true,
       nullptr},
      {"three vectors of length 2", {5, 7}, 2, {{1, 2}, {3, 4}}, 2, 2, true, nullptr},
      {"four columns of length 2", {5, 7}, 2, {{1, 2, 0}, {3, 4, 1}}, 2, 3, true, nullptr},
      {"no rows, a of length 2e-6", {2.0e-6f, 0, 0}, 3, {{0, 0, 0}}, 0, 3, false, nullptr},
      {"no rows, a of length 1e-7", {s, 0, 0}, 3, {{0, 0, 0}}, 0, 3, true, nullptr},
      {"no rows, zero a", {0, 0, 0}, 3, {{0, 0, 0}}, 0, 3, true, nullptr},
      {"independent columns", {0, 0, 1}, 3, {{1, 0}, {0, 1}, {0, 0}}, 3, 2, false, nullptr},
      {"dependent columns", {1, -1, 0}, 3, {{1, 0}, {0, 1}, {0, 0}}, 3, 2, true, nullptr},
      {"leading block of a larger array", {1, 2, 3, 99}, 3,
       {{1, 0, 0, 1}, {0, 1, 0, 2}, {1, 2, 3, 4}}, 2, 3, false, nullptr},
      {"na beyond a", {1, 2}, 3, {{1, 0, 0}, {0, 1, 0}}, 2, 3, true, dim_r},
      {"nb beyond B", {1, 2, 3}, 3, {{1, 0, 0}, {0, 1, 0}}, 3, 3, true, dim_r},
      {"mb beyond B", {1, 2, 3}, 3, {{1, 0}, {0, 1}}, 2, 3, true, dim_r},
      {"negative nb", {1, 2, 3}, 3, {{1, 0, 0}, {0, 1, 0}}, -1, 3, true, dim_r},
      {"na neither mb nor nb", {1, 2, 3}, 3, {{1, 2}}, 1, 2, true, inc_r},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int cols = c.b.empty() ? 0 : static_cast<int>(c.b[0].size());
    const tarn::dmatrix<float> b = matrix_of<float>(c.b, cols);
    mg::set_err_mathgen("earlier failure");
    // Starts as the opposite of the expected answer, so a call that never sets info fails.
    bool info = !c.expected;
    mg::linear_dependentr(c.a, c.na, b, c.nb, c.mb, info);
    EXPECT_EQ(info, c.expected);
    EXPECT_EQ(mg::err_mathgen, c.message != nullptr);
    EXPECT_EQ(mg::err_mathgen_mess, c.message != nullptr ? c.message : "");
    if (!integral(c)) continue;
    // Integer input behaves as the same values given as reals.
    std::vector<int> ai(c.a.begin(), c.a.end());
    info = !c.expected;
    mg::linear_dependenti(ai, c.na, matrix_of<int>(c.b, cols), c.nb, c.mb, info);
    EXPECT_EQ(info, c.expected);
    EXPECT_EQ(mg::err_mathgen_mess, c.message != nullptr ? renamed(c.message, 'I') : "");
  }
}

TEST(LinearDependent, IntegerInputMatchesRealOnRandomSets) {
  std::mt19937 gen(77u);
  std::uniform_int_distribution<int> value(-2, 2);
  std::uniform_int_distribution<int> extent(1, 5);
  int dependent = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const int nb = extent(gen);
    const int mb = extent(gen);
    // Even trials match a to the rows of B and odd trials to its columns, so both orientations are
    // covered and the counts are compatible.
    const int na = trial % 2 == 0 ? mb : nb;
    tarn::dmatrix<int> bi(nb, mb);
    std::vector<int> ai(static_cast<std::size_t>(na));
    for (int& x : bi) x = value(gen);
    for (int& x : ai) x = value(gen);
    tarn::dmatrix<float> br(nb, mb);
    std::copy(bi.begin(), bi.end(), br.begin());
    const std::vector<float> ar(ai.begin(), ai.end());
    SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << nb << " x " << mb);
    bool info_i = false;
    bool info_r = false;
    mg::linear_dependenti(ai, na, bi, nb, mb, info_i);
    // The next call overwrites the shared flag, so the integer result is saved first.
    const bool err_i = mg::err_mathgen;
    mg::linear_dependentr(ar, na, br, nb, mb, info_r);
    EXPECT_EQ(info_i, info_r);
    EXPECT_EQ(err_i, mg::err_mathgen);
    if (info_r) ++dependent;
  }
  // Both answers must occur, or the comparison would hold even for routines that return a
  // constant.
  EXPECT_GT(dependent, 0);
  EXPECT_LT(dependent, 300);
}

TEST(LinearDependent, ComplexCases) {
  const cf i1(0.0f, 1.0f);
  const std::vector<std::vector<cf>> rows = {{1.0f, 2.0f * i1, 0.0f}, {0.0f, 1.0f, 1.0f - i1}};
  const std::vector<cf> outside = {1.0f + i1, 2.0f, 3.0f * i1};
  const std::vector<cf> i_times_first = {i1, -2.0f, 0.0f};
  // Second entry: 2i + i * 1 = 3i. Third: i (1 - i) = 1 + i. No real factors produce this vector,
  // so it tests dependence over the complex numbers.
  const std::vector<cf> combination = {1.0f, 3.0f * i1, 1.0f + i1};  // first + i times second
  // Re a and Im a are both (0, 1, 0). A test that set them side by side as separate vectors would
  // find them equal and call a dependent, though it is independent of the unit vector.
  const std::vector<cf> equal_parts = {0.0f, 1.0f + i1, 0.0f};  // Re a = Im a
  tarn::dmatrix<cf> unit_col(3, 1);
  tarn::dmatrix<cf> unit_row(1, 3);
  unit_col(1, 1) = 1.0f;
  unit_row(1, 1) = 1.0f;
  const char* const dim_c = " Linear_DependentC: Error in dimension of input matrix or vector";
  const char* const inc_c = " Linear_DependentC: input dimension of vector incompatible with matrix";
  tarn::dmatrix<cf> by_rows(2, 3);
  tarn::dmatrix<cf> by_cols(3, 2);
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) {
      by_rows(r, c) = rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
      // A plain transpose without conjugation, so the columns of by_cols are the same vectors as
      // the rows of by_rows and the expected answers carry over.
      by_cols(c, r) = by_rows(r, c);
    }
  struct Case {
    const char* name;
    const std::vector<cf>* a;
    int na;
    const tarn::dmatrix<cf>* b;
    int nb, mb;
    bool expected;
    const char* message;
  };
  // The smaller counts select a leading part of the arrays: with na = 2 only the first two
  // elements of outside are used, and three or more vectors of length 2 are bound to be dependent.
  const std::vector<Case> cases = {
      {"rows, independent", &outside, 3, &by_rows, 2, 3, false, nullptr},
      {"rows, i times the first row", &i_times_first, 3, &by_rows, 2, 3, true, nullptr},
      {"rows, complex combination", &combination, 3, &by_rows, 2, 3, true, nullptr},
      {"columns, complex combination", &combination, 3, &by_cols, 3, 2, true, nullptr},
      {"columns, independent", &outside, 3, &by_cols, 3, 2, false, nullptr},
      {"columns, i times the first column", &i_times_first, 3, &by_cols, 3, 2, true, nullptr},
      {"columns, Re a = Im a off the span", &equal_parts, 3, &unit_col, 3, 1, false, nullptr},
      {"rows, Re a = Im a off the span", &equal_parts, 3, &unit_row, 1, 3, false, nullptr},
      {"mb beyond B", &outside, 3, &by_cols, 3, 3, true, dim_c},
      {"one row of length 3 plus a", &outside, 3, &by_rows, 1, 3, false, nullptr},
      {"two rows of length 2 (nb >= mb)", &outside, 2, &by_rows, 2, 2, true, nullptr},
      {"three columns of length 2 (mb >= nb)", &outside, 2, &by_rows, 2, 3, true, nullptr},
      {"na beyond a", &outside, 4, &by_rows, 2, 4, true, dim_c},
      {"na neither mb nor nb", &outside, 3, &by_rows, 1, 2, true, inc_c},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mg::set_err_mathgen("earlier failure");
    bool info = !c.expected;
    mg::linear_dependentc(*c.a, c.na, *c.b, c.nb, c.mb, info);
    EXPECT_EQ(info, c.expected);
    EXPECT_EQ(mg::err_mathgen, c.message != nullptr);
    EXPECT_EQ(mg::err_mathgen_mess, c.message != nullptr ? c.message : "");
  }
}

// A count far beyond the arrays gives the dimension message before any test
// matrix is sized from it.
TEST(LinearDependent, HugeCountsGiveTheDimensionMessage) {
  const std::vector<float> a = {1, 2, 3};
  const tarn::dmatrix<float> b(2, 3);
  // For the largest int even nb + 1, the number of vectors once a is added, cannot be represented,
  // so the count has to be refused before any arithmetic on it.
  for (const int nb : {1000000000, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(nb);
    bool info = false;
    mg::linear_dependentr(a, 3, b, nb, 3, info);
    EXPECT_TRUE(info);
    EXPECT_EQ(mg::err_mathgen_mess, dim_r);
  }
}
