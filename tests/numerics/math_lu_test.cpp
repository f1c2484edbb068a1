/*
 * Tests the LU decomposition and what is built on it: determinants, inversion and back
 * substitution, in single and double precision, plus the small vector tools. Tables pin the exact
 * factors, exchange records and singularity flags of small matrices, while seeded random matrices
 * are checked through identities such as A * inverse = I, L * U = row-exchanged A and det(AB) =
 * det(A) det(B). The decomposition overwrites its argument, so the tests keep the original matrix
 * beside the factors and measure residuals against the original. A set of factors has to be used
 * together with the exchange record from the same call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "numerics/math_general.hpp"
#include "support/test_data.hpp"
#include "support/test_support.hpp"

namespace mg = tarn_math_general;

namespace {

const float inf_f = std::numeric_limits<float>::infinity();
const float nan_f = std::numeric_limits<float>::quiet_NaN();

using korvan_test::from_rows;

// The determinant of the result is value^n, which lets the threshold tests place a determinant at
// a chosen magnitude while each pivot stays moderate. Elements off the diagonal keep the zero
// given by the sized constructor.
template <class T>
tarn::dmatrix<T> scaled_unit(int n, T value) {
  tarn::dmatrix<T> m(n, n);
  for (int i = 1; i <= n; ++i) m(i, i) = value;
  return m;
}

// Product in double precision.
template <class T>
tarn::dmatrix<double> product(const tarn::dmatrix<T>& a, const tarn::dmatrix<T>& b) {
  tarn::dmatrix<double> p(a.rows(), b.cols());
  for (int i = 1; i <= a.rows(); ++i)
    for (int j = 1; j <= b.cols(); ++j) {
      // Summing in double keeps the rounding of the check itself well below the single-precision
      // errors it has to measure.
      double s = 0.0;
      for (int k = 1; k <= a.cols(); ++k)
        s += static_cast<double>(a(i, k)) * static_cast<double>(b(k, j));
      p(i, j) = s;
    }
  return p;
}

// Returns the largest absolute element of p - I, so a single bound on it covers the whole residual
// of a matrix times its computed inverse. An empty matrix gives 0.
double max_deviation_from_unit(const tarn::dmatrix<double>& p) {
  double worst = 0.0;
  for (int i = 1; i <= p.rows(); ++i)
    for (int j = 1; j <= p.cols(); ++j)
      worst = std::max(worst, std::fabs(p(i, j) - (i == j ? 1.0 : 0.0)));
  return worst;
}

// Well-conditioned test matrices that still need pivoting: a diagonally
// dominant matrix with its rows shuffled and scaled by powers of two.
template <class T>
tarn::dmatrix<T> random_matrix(int n, std::mt19937& gen) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_int_distribution<int> e(-2, 2);
  // Adding n to the diagonal leaves it at n - 1 or more, while the other n - 1 elements of a row
  // have magnitude at most 1 each, so their sum cannot exceed it.
  tarn::dmatrix<T> base(n, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) base(i, j) = static_cast<T>(u(gen) + (i == j ? n : 0));
  std::vector<int> rows(static_cast<std::size_t>(n));
  std::iota(rows.begin(), rows.end(), 1);
  std::shuffle(rows.begin(), rows.end(), gen);
  tarn::dmatrix<T> m(n, n);
  for (int i = 1; i <= n; ++i) {
    // The factors run from 1/4 to 4. Powers of two change only the exponent, so scaling a row adds
    // no rounding in either precision, yet the largest raw element of a column is no longer a
    // reliable guide to the best pivot.
    const T scale = static_cast<T>(std::ldexp(1.0, e(gen)));
    for (int j = 1; j <= n; ++j) m(i, j) = base(rows[static_cast<std::size_t>(i - 1)], j) * scale;
  }
  return m;
}

}  // namespace

TEST(LuDecomposition, TwoByTwoPivotingExchangesAndSingularities) {
  // The factors share one matrix: multipliers of L below the diagonal, U on and above it. The sign
  // is that of the row exchanges, and record names for each column the one-based row it was
  // exchanged with. For a singular matrix the inversion is expected to hand back the matrix as the
  // decomposition left it, not an inverse.
  struct Case {
    const char* name;
    std::vector<std::vector<float>> a;
    std::vector<std::vector<float>> factors;
    float sign;
    bool singular;
    std::vector<int> record;
    float determinant;
    std::vector<std::vector<float>> inverse;  // what invert_matrix_sp returns
  };
  // In the tie case the multiplier is 6/4 = 1.5 and the second pivot 3 - 1.5 * 3 = -1.5, so the
  // determinant is 4 * -1.5 = -6. In the exchange case the zero in the corner forces a swap: the
  // record is {2, 2} and the sign turns to -1.
  const std::vector<Case> cases = {
      // Scaled candidates 4*(1/4) and 6*(1/6) tie: row 1 stays the pivot.
      {"tie",
       {{4, 3}, {6, 3}},
       {{4, 3}, {1.5f, -1.5f}},
       1.0f,
       false,
       {1, 2},
       -6.0f,
       {{-0.5f, 0.5f}, {1.0f, -2.0f / 3.0f}}},
      {"exchange",
       {{0, 1}, {1, 0}},
       {{1, 0}, {0, 1}},
       -1.0f,
       false,
       {2, 2},
       -1.0f,
       {{0, 1}, {1, 0}}},
      // Zero second pivot replaced by the tolerance.
      {"pivot",
       {{1, 2}, {2, 4}},
       {{1, 2}, {2, 1.0e-7f}},
       1.0f,
       true,
       {1, 2},
       0.0f,
       {{1, 2}, {2, 1.0e-7f}}},
      // A zero row: singular at the row-scale test, matrix unchanged.
      {"row scale", {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}, 1.0f, true, {1, 2}, 0.0f, {{0, 0}, {1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const tarn::dmatrix<float> a = from_rows(c.a);
    tarn::dmatrix<float> lu = a;
    // The outputs are preset to values the call must not leave behind: 7 is no sign, the flag is
    // the opposite of the expected one, and 0 is no one-based row. An output that is never written
    // therefore fails.
    float d = 7.0f;
    bool singular = !c.singular;
    std::vector<int> record(2, 0);
    mg::lu_decomp_sp(lu, d, singular, tarn::aview<int>(record));
    EXPECT_EQ(lu, from_rows(c.factors));
    EXPECT_EQ(d, c.sign);
    EXPECT_EQ(singular, c.singular);
    EXPECT_EQ(record, c.record);

    float det = 99.0f;
    mg::determinant_sp(a, 2, det);
    EXPECT_FLOAT_EQ(det, c.determinant);

    tarn::dmatrix<float> inv(2, 2, 99.0f);
    std::vector<int> inv_record(2, 0);
    singular = !c.singular;
    mg::invert_matrix_sp(a, inv, singular, tarn::aview<int>(inv_record));
    EXPECT_EQ(singular, c.singular);
    EXPECT_EQ(inv_record, c.record);
    const tarn::dmatrix<float> expected = from_rows(c.inverse);
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 2; ++j) EXPECT_FLOAT_EQ(inv(i, j), expected(i, j)) << i << "," << j;
  }
}

TEST(LuDecomposition, ARowOfTinyElementsIsSingularInSinglePrecisionOnly) {
  // The exact determinant is 1e-8 times that of {{1, 1, 1}, {1, 2, 3}, {4, 5, 7}}, which is -1 + 5
  // - 3 = 1. Double precision has to return this 1e-8, while single precision has to treat the
  // first row as zero.
  const std::vector<std::vector<double>> rows = {{1e-8, 1e-8, 1e-8}, {1, 2, 3}, {4, 5, 7}};
  const tarn::dmatrix<double> a = from_rows(rows);
  tarn::dmatrix<float> af(3, 3);
  std::transform(a.begin(), a.end(), af.begin(), [](double x) { return static_cast<float>(x); });

  float det_sp = 99.0f;
  mg::determinant_sp(af, 3, det_sp);
  EXPECT_EQ(det_sp, 0.0f);
  tarn::dmatrix<float> inv_sp(3, 3);
  bool singular = false;
  mg::invert_matrix_sp(af, inv_sp, singular);
  EXPECT_TRUE(singular);
  // The output equals the input because the matrix is rejected by its row scale, before any
  // elimination has changed it.
  EXPECT_EQ(inv_sp, af);

  double det_dp = 0.0;
  mg::determinant_dp(a, 3, det_dp);
  EXPECT_NEAR(det_dp, 1e-8, 1e-20);
  tarn::dmatrix<double> inv_dp(3, 3);
  singular = true;
  mg::invert_matrix_dp(a, inv_dp, singular);
  EXPECT_FALSE(singular);
  EXPECT_LT(max_deviation_from_unit(product(a, inv_dp)), 1e-12);
}

// Integer matrices with their rank and determinant in exact arithmetic
// (tests/data/numerics/lu_rank.txt), in double precision as given and scaled
// by 2^-60 and 2^60 (exact): every rank-deficient matrix is singular, with
// determinant 0 and a singular inversion; every matrix of full rank is not,
// and its determinant is the exact one.
TEST(LuDecomposition, DoublePrecisionFindsExactlySingularMatricesAtEveryScale) {
  const std::vector<std::string> lines = korvan_test::data_lines("numerics/lu_rank.txt");
  ASSERT_FALSE(lines.empty());
  // Each record is a header line with name, order, rank and determinant, followed by n lines of n
  // numbers. The body advances at past the header and the rows, so the loop header has no
  // increment.
  for (std::size_t at = 0; at < lines.size();) {
    std::istringstream head(lines[at++]);
    std::string name;
    int n = 0, rank = 0;
    double exact_det = 0.0;
    head >> name >> n >> rank >> exact_det;
    // Covers a header that does not parse and a record cut short at the end of the data, so the
    // row loop below cannot index past the last line.
    ASSERT_TRUE(head && n > 0 && at + static_cast<std::size_t>(n) <= lines.size()) << name;
    tarn::dmatrix<double> a0(n, n);
    for (int i = 1; i <= n; ++i) {
      const std::vector<double> row = korvan_test::numbers_of(lines[at++]);
      ASSERT_EQ(row.size(), static_cast<std::size_t>(n)) << name;
      for (int j = 1; j <= n; ++j) a0(i, j) = row[static_cast<std::size_t>(j - 1)];
    }
    const bool deficient = rank < n;
    for (const int ex : {-60, 0, 60}) {
      SCOPED_TRACE(testing::Message() << name << " times 2^" << ex);
      tarn::dmatrix<double> a = a0;
      for (double& x : a) x = std::ldexp(x, ex);
      tarn::dmatrix<double> lu = a;
      double sign = 0.0;
      bool singular = !deficient;
      mg::lu_decomp_dp(lu, sign, singular);
      EXPECT_EQ(singular, deficient);
      double det = 99.0;
      mg::determinant_dp(a, n, det);
      if (deficient) {
        EXPECT_EQ(det, 0.0);
      } else {
        // Scaling all n rows by 2^ex multiplies the determinant by 2^(ex * n), for n = 3 and ex =
        // 60 by 2^180. The tolerance is scaled in the same way and so stays relative.
        EXPECT_NEAR(det, std::ldexp(exact_det, ex * n),
                    1e-12 * std::ldexp(std::fabs(exact_det), ex * n));
      }
      // At 2^-60 a 3 x 3 matrix of determinant 1 has the determinant 2^-180, about 6.5e-55. That
      // lies far below the threshold near 1e-36, so the inversion would call it singular whatever
      // its rank.
      if (ex != 0) continue;  // the inversion's determinant threshold is absolute
      tarn::dmatrix<double> inv(n, n);
      singular = !deficient;
      mg::invert_matrix_dp(a, inv, singular);
      EXPECT_EQ(singular, deficient);
      if (!deficient) {
        EXPECT_LT(max_deviation_from_unit(product(a, inv)), 1e-10);
      }
    }
  }
}

TEST(LuDecomposition, AbsoluteDeterminantThresholdOfTheInversion) {
  // 0.001 * I13: every pivot passes, the determinant (1e-39) does not.
  const tarn::dmatrix<float> small = scaled_unit(13, 0.001f);
  tarn::dmatrix<float> inv(13, 13, 5.0f);
  bool singular = false;
  mg::invert_matrix_sp(small, inv, singular);
  EXPECT_TRUE(singular);
  // A diagonal matrix is its own factorization, so the factors left in the output are the input
  // again and the fill of 5 is gone.
  EXPECT_EQ(inv, small);

  // 1e10 * I9: the determinant overflows to +inf without a flag, and the
  // inverse is formed.
  const tarn::dmatrix<float> big = scaled_unit(9, 1.0e10f);
  float det = 0.0f;
  mg::determinant_sp(big, 9, det);
  // The exact value is 1e90, beyond the largest float of about 3.4e38.
  EXPECT_EQ(det, inf_f);
  tarn::dmatrix<float> big_inv(9, 9, 5.0f);
  singular = true;
  mg::invert_matrix_sp(big, big_inv, singular);
  EXPECT_FALSE(singular);
  for (int i = 1; i <= 9; ++i)
    for (int j = 1; j <= 9; ++j) EXPECT_FLOAT_EQ(big_inv(i, j), i == j ? 1.0e-10f : 0.0f);

  // The double member compares with the single-precision 1e-36 widened to
  // double (1.0000000359e-36): a determinant of 1.00000002e-36 is singular,
  // one of 1.0000001e-36 is not.
  struct Case {
    double det;
    bool singular;
  };
  for (const Case c : {Case{1.00000002e-36, true}, Case{1.0000001e-36, false}}) {
    SCOPED_TRACE(c.det);
    // The two pivots multiply back to c.det within a few units of 1e-16 relative. The smaller
    // value lies about 1.6e-8 from the threshold, so the rounding of the square root cannot move a
    // case to the other side.
    const tarn::dmatrix<double> a = scaled_unit(2, std::sqrt(c.det));
    tarn::dmatrix<double> b(2, 2);
    bool s = !c.singular;
    mg::invert_matrix_dp(a, b, s);
    EXPECT_EQ(s, c.singular);
  }
}

TEST(LuDecomposition, OrderZero) {
  const tarn::dmatrix<float> empty_f;
  const tarn::dmatrix<double> empty_d;
  const tarn::dmatrix<std::complex<float>> empty_c;
  const tarn::dmatrix<float> two = from_rows<float>({{1, 2}, {3, 4}});

  tarn::dmatrix<float> lu;
  float d = -1.0f;
  bool singular = true;
  mg::lu_decomp_sp(lu, d, singular);
  EXPECT_EQ(d, 1.0f);
  EXPECT_FALSE(singular);

  // The empty product gives 1, and a negative order counts as zero. The single-precision call
  // passes a 2 x 2 matrix, so the result has to follow from n and not from the size of the array.
  for (int n : {0, -1}) {
    SCOPED_TRACE(n);
    float det_sp = 0.0f;
    double det_dp = 0.0;
    float det_c = 0.0f;
    mg::determinant_sp(two, n, det_sp);
    mg::determinant_dp(empty_d, n, det_dp);
    mg::determinant_c(empty_c, n, det_c);
    EXPECT_EQ(det_sp, 1.0f);
    EXPECT_EQ(det_dp, 1.0);
    EXPECT_EQ(det_c, 1.0f);
  }

  tarn::dmatrix<float> untouched(2, 2, 8.0f);
  std::vector<int> record = {5, 5};
  singular = true;
  // The order comes from the empty input. Neither the larger output matrix nor the record may be
  // touched, but the flag still has to be cleared.
  mg::invert_matrix_sp(empty_f, untouched, singular, tarn::aview<int>(record));
  EXPECT_FALSE(singular);
  EXPECT_EQ(untouched, tarn::dmatrix<float>(2, 2, 8.0f));
  EXPECT_EQ(record, (std::vector<int>{5, 5}));
}

TEST(LuDecomposition, FactorsReproduceTheRowExchangedMatrix) {
  // Replaying the record on A gives L * U.
  std::mt19937 gen(11);
  for (int n : {1, 2, 3, 6, 10}) {
    SCOPED_TRACE(n);
    const tarn::dmatrix<double> a = random_matrix<double>(n, gen);
    tarn::dmatrix<double> lu = a;
    double d = 0.0;
    bool singular = true;
    std::vector<int> record(static_cast<std::size_t>(n));
    mg::lu_decomp_dp(lu, d, singular, tarn::aview<int>(record));
    ASSERT_FALSE(singular);
    tarn::dmatrix<double> pa = a;
    int exchanges = 0;
    // The exchanges have to be replayed in ascending order, because each entry refers to the rows
    // as the earlier exchanges left them. A record {3, 3, 3} first swaps rows 1 and 3, then rows 2
    // and 3, giving the order 3, 1, 2; two exchanges make the sign +1.
    for (int j = 1; j <= n; ++j) {
      const int p = record[static_cast<std::size_t>(j - 1)];
      if (p != j) {
        ++exchanges;
        for (int k = 1; k <= n; ++k) std::swap(pa(j, k), pa(p, k));
      }
    }
    EXPECT_EQ(d, exchanges % 2 == 0 ? 1.0 : -1.0);
    tarn::dmatrix<double> l(n, n), u(n, n);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        // Separates the packed factors. The diagonal belongs to U, and the ones on the diagonal of
        // L are not stored, so they are put in here.
        if (i > j)
          l(i, j) = lu(i, j);
        else
          u(i, j) = lu(i, j);
        if (i == j) l(i, j) = 1.0;
      }
    const tarn::dmatrix<double> prod = product(l, u);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j)
        EXPECT_NEAR(prod(i, j), pa(i, j), 1e-12 * 64.0 * n) << i << "," << j;
  }
}

TEST(LuDecomposition, BacksubSolvesLinearSystems) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n : {1, 2, 4, 7}) {
    SCOPED_TRACE(n);
    const tarn::dmatrix<double> a = random_matrix<double>(n, gen);
    tarn::dmatrix<float> af(n, n);
    std::transform(a.begin(), a.end(), af.begin(), [](double x) { return static_cast<float>(x); });
    std::vector<double> b(static_cast<std::size_t>(n));
    for (auto& x : b) x = u(gen);
    const std::vector<float> bf(b.begin(), b.end());

    tarn::dmatrix<double> lu = a;
    tarn::dmatrix<float> luf = af;
    std::vector<int> rec(static_cast<std::size_t>(n)), recf(static_cast<std::size_t>(n));
    double d = 0.0;
    float df = 0.0f;
    bool singular = true, singular_f = true;
    mg::lu_decomp_dp(lu, d, singular, tarn::aview<int>(rec));
    mg::lu_decomp_sp(luf, df, singular_f, tarn::aview<int>(recf));
    ASSERT_FALSE(singular);
    ASSERT_FALSE(singular_f);

    // Back substitution works in place: the vector enters as the right-hand side and leaves as the
    // solution, so b is copied to stay available for the residual.
    std::vector<double> x = b;
    mg::lu_backsub_dp(lu, rec, x);
    std::vector<float> xf = bf;
    mg::lu_backsub_sp(luf, recf, xf);
    for (int i = 1; i <= n; ++i) {
      // Both residuals multiply the original matrix by the solution in double, so an error in the
      // factors shows up here as well as one in the substitution.
      double ax = 0.0, axf = 0.0;
      for (int k = 1; k <= n; ++k) {
        ax += a(i, k) * x[static_cast<std::size_t>(k - 1)];
        axf += static_cast<double>(af(i, k)) *
               static_cast<double>(xf[static_cast<std::size_t>(k - 1)]);
      }
      EXPECT_NEAR(ax, b[static_cast<std::size_t>(i - 1)], 1e-13 * 64.0) << i;
      EXPECT_NEAR(axf, static_cast<double>(bf[static_cast<std::size_t>(i - 1)]), 1e-5 * 64.0) << i;
    }

    // An all-zero right-hand side stays zero; a unit vector gives a column
    // of the inverse.
    std::vector<float> zero(static_cast<std::size_t>(n), 0.0f);
    mg::lu_backsub_sp(luf, recf, zero);
    EXPECT_EQ(zero, std::vector<float>(static_cast<std::size_t>(n), 0.0f));
    for (int j = 1; j <= n; ++j) {
      std::vector<double> e(static_cast<std::size_t>(n), 0.0);
      e[static_cast<std::size_t>(j - 1)] = 1.0;
      // The factors and the record are only read by the substitution, so one decomposition serves
      // all n unit vectors. Multiplying the solution by A has to give the unit vector back.
      mg::lu_backsub_dp(lu, rec, e);
      for (int i = 1; i <= n; ++i) {
        double s = 0.0;
        for (int k = 1; k <= n; ++k) s += a(i, k) * e[static_cast<std::size_t>(k - 1)];
        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-13 * 64.0) << i << "," << j;
      }
    }
  }

  // A record element outside the block leaves the right-hand side alone.
  const tarn::dmatrix<float> eye = scaled_unit(2, 1.0f);
  std::vector<float> b = {3.0f, 4.0f};
  mg::lu_backsub_sp(eye, std::vector<int>{3, 2}, b);
  EXPECT_EQ(b, (std::vector<float>{3.0f, 4.0f}));
}

TEST(LuDecomposition, InverseAndDeterminantIdentities) {
  std::mt19937 gen(2024);
  for (int n : {1, 2, 3, 5, 8, 12}) {
    SCOPED_TRACE(n);
    const tarn::dmatrix<double> a = random_matrix<double>(n, gen);
    const tarn::dmatrix<double> b = random_matrix<double>(n, gen);
    tarn::dmatrix<float> af(n, n), bf(n, n);
    std::transform(a.begin(), a.end(), af.begin(), [](double x) { return static_cast<float>(x); });
    std::transform(b.begin(), b.end(), bf.begin(), [](double x) { return static_cast<float>(x); });

    tarn::dmatrix<double> inv(n, n);
    bool singular = true;
    mg::invert_matrix_dp(a, inv, singular);
    EXPECT_FALSE(singular);
    EXPECT_LT(max_deviation_from_unit(product(a, inv)), 1e-13);
    tarn::dmatrix<float> invf(n, n);
    singular = true;
    mg::invert_matrix_sp(af, invf, singular);
    EXPECT_FALSE(singular);
    EXPECT_LT(max_deviation_from_unit(product(af, invf)), 1e-5);

    const tarn::dmatrix<double> ab = product(a, b);
    double det_a = 0.0, det_b = 0.0, det_ab = 0.0;
    mg::determinant_dp(a, n, det_a);
    mg::determinant_dp(b, n, det_b);
    mg::determinant_dp(ab, n, det_ab);
    // Comparing the ratio with 1 makes the tolerance relative, which matters because the
    // determinants grow quickly with n: the unscaled base matrix has diagonal elements near n.
    EXPECT_NEAR(det_ab / (det_a * det_b), 1.0, 1e-12);
    tarn::dmatrix<float> abf(n, n);
    std::transform(ab.begin(), ab.end(), abf.begin(),
                   [](double x) { return static_cast<float>(x); });
    float fa = 0.0f, fb = 0.0f, fab = 0.0f;
    mg::determinant_sp(af, n, fa);
    mg::determinant_sp(bf, n, fb);
    mg::determinant_sp(abf, n, fab);
    // The product of the two float determinants is formed in double, where it can neither overflow
    // nor lose the digits of the factors. The looser bound allows for ab having been rounded to
    // float before its determinant was taken.
    EXPECT_NEAR(static_cast<double>(fab) / (static_cast<double>(fa) * fb), 1.0, 1e-4);
  }
}

TEST(LuDecomposition, DeterminantUsesTheLeadingBlock) {
  // A 3x3 block inside a 4x4 array whose outer elements are NaN.
  tarn::dmatrix<float> a(4, 4, nan_f);
  const std::vector<std::vector<float>> block = {{2, 0, 1}, {1, 3, 2}, {1, 1, 2}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      a(i, j) = block[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
  const tarn::dmatrix<float> before = a;
  float det = 0.0f;
  mg::determinant_sp(a, 3, det);
  EXPECT_FLOAT_EQ(det, 6.0f);
  for (int k = 0; k < a.size(); ++k) {
    const float x = a.v[static_cast<std::size_t>(k)], y = before.v[static_cast<std::size_t>(k)];
    // NaN compares unequal to itself, so the untouched frame needs the second condition; plain
    // equality would report it as changed.
    EXPECT_TRUE(x == y || (std::isnan(x) && std::isnan(y))) << k;
  }
}

TEST(LuDecomposition, ComplexDeterminantIsTheSquaredModulus) {
  using cf = std::complex<float>;
  const tarn::dmatrix<cf> one = from_rows<cf>({{cf(3, 4)}});
  float det = 0.0f;
  mg::determinant_c(one, 1, det);
  EXPECT_FLOAT_EQ(det, 25.0f);

  std::mt19937 gen(17);
  std::uniform_real_distribution<float> u(-2.0f, 2.0f);
  for (int trial = 0; trial < 5; ++trial) {
    SCOPED_TRACE(trial);
    tarn::dmatrix<cf> a(3, 3);
    for (auto& z : a) z = cf(u(gen), u(gen));
    // Cofactor expansion in double.
    auto z = [&](int i, int j) { return std::complex<double>(a(i, j)); };
    const std::complex<double> ref = z(1, 1) * (z(2, 2) * z(3, 3) - z(2, 3) * z(3, 2)) -
                                     z(1, 2) * (z(2, 1) * z(3, 3) - z(2, 3) * z(3, 1)) +
                                     z(1, 3) * (z(2, 1) * z(3, 2) - z(2, 2) * z(3, 1));
    mg::determinant_c(a, 3, det);
    // For a complex number std::norm is the squared modulus, matching the 3^2 + 4^2 = 25 expected
    // for the single element 3 + 4i.
    EXPECT_NEAR(det / std::norm(ref), 1.0, 1e-4);
  }
}

TEST(LuSmallTools, PositionOfTheLargestElement) {
  struct Case {
    std::vector<float> v;
    int expected;
  };
  // Positions are one-based and the first of equal maxima wins, so {1, 3, 3, 2} gives 2. NaN
  // elements are passed over wherever they stand, and 1 is the answer when there is nothing to
  // choose from: an empty vector or one of NaN alone.
  const std::vector<Case> cases = {
      {{1, 3, 3, 2}, 2},
      {{}, 1},
      {{-5}, 1},
      {{nan_f, -1, nan_f}, 2},
      {{nan_f, nan_f}, 1},
      {{-inf_f, -inf_f}, 1},
      {{-inf_f, -3, inf_f, inf_f}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(mg::imaxloc_sp(c.v), c.expected);
    const std::vector<double> vd(c.v.begin(), c.v.end());
    EXPECT_EQ(mg::imaxloc_dp(vd), c.expected);
  }
}

TEST(LuSmallTools, OuterProductAndVectorSwap) {
  const std::vector<float> a = {1, 2}, b = {3, 4, 5};
  // Element (i, j) is a(i) * b(j), so row 2 is 2 * {3, 4, 5}. An empty second vector gives a
  // matrix without elements.
  EXPECT_EQ(mg::outerprod_sp(a, b), from_rows<float>({{3, 4, 5}, {6, 8, 10}}));
  const std::vector<double> ad = {1, 2}, bd = {3, 4, 5};
  EXPECT_EQ(mg::outerprod_dp(ad, bd), from_rows<double>({{3, 4, 5}, {6, 8, 10}}));
  EXPECT_EQ(mg::outerprod_sp(a, std::vector<float>{}).size(), 0);

  std::vector<float> x = {1, 2, 3}, y = {4, 5, 6};
  mg::swap_spv(x, y);
  EXPECT_EQ(x, (std::vector<float>{4, 5, 6}));
  EXPECT_EQ(y, (std::vector<float>{1, 2, 3}));
  // With unequal lengths the exchange covers the common leading part: two elements change places
  // and the 9 in q stays where it was.
  std::vector<double> p = {1, 2}, q = {7, 8, 9};
  mg::swap_dpv(p, q);
  EXPECT_EQ(p, (std::vector<double>{7, 8}));
  EXPECT_EQ(q, (std::vector<double>{1, 2, 9}));
}
