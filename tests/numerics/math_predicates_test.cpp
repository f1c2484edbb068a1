/*
 * Checks the numerical predicates and small searches of mg: closeness to zero and to whole
 * numbers, equality, collinearity, divisibility, norms, extremes, bisection, limits and reduction
 * by one. Larger tests walk a table of inputs with expected answers, and a SCOPED_TRACE names the
 * row that fails. Matrices are filled column by column and indexed from 1, and positions also
 * count from 1. The tolerances epss and ep_ss are shared mutable state, so the test that changes
 * them holds a ToleranceGuard to keep the others independent of run order.
 */
#include <gtest/gtest.h>

#include <complex>
#include <limits>
#include <optional>
#include <vector>

#include "numerics/math_general.hpp"
#include "support/test_support.hpp"

namespace mg = tarn_math_general;

namespace {
const float nan_f = std::numeric_limits<float>::quiet_NaN();
const float inf_f = std::numeric_limits<float>::infinity();

// Restores the default tolerances after a test that changes them.
struct ToleranceGuard {
  // The values put back are those read when the guard is built, so it has to be declared before
  // the first set_epsg call. Restoring in the destructor also covers a test left early by a failed
  // ASSERT.
  float sp = mg::epss;
  double dp = mg::ep_ss;
  ~ToleranceGuard() {
    mg::epss = sp;
    mg::ep_ss = dp;
  }
};

// Trial-division primality, independent of the table.
bool is_prime(int p) {
  if (p < 2) return false;
  for (int d = 2; d * d <= p; ++d)
    if (p % d == 0) return false;
  return true;
}
}  // namespace

TEST(MathPredicates, PrimesTableHoldsTheFirstThousandPrimes) {
  EXPECT_EQ(mg::primes(1), 2);
  EXPECT_EQ(mg::primes(2), 3);
  EXPECT_EQ(mg::primes(1000), 7919);
  int expected = 1;
  for (int i = 1; i <= 1000; ++i) {
    // Stepping at least once moves expected off the prime just matched: from 7 it tries 8, 9, 10
    // and stops at 11. Starting from 1 makes the first hit 2.
    do ++expected;
    while (!is_prime(expected));
    ASSERT_EQ(mg::primes(i), expected) << "position " << i;
  }
}

TEST(MathPredicates, NegligibleAndIntegralTests) {
  struct Case {
    float x;
    bool negligible, integral;
  };
  // The bound 1e-5 is inclusive and 1.01e-5 is already too large. NaN passes both tests, as
  // happens when a test rejects on greater-than, which is false for NaN. Whole numbers must also
  // fit an int: -2147483648 is accepted, 2147483648 and infinity are refused.
  const std::vector<Case> cases = {
      {1.0e-5f, true, true},    {-1.0e-5f, true, true},   {1.01e-5f, false, false},
      {nan_f, true, true},      {2.000009f, false, true}, {2.00002f, false, false},
      {2.5f, false, false},     {-2.5f, false, false},    {-3.000005f, false, true},
      {3.0e9f, false, false},   {-3.0e9f, false, false},  {-2147483648.0f, false, true},
      {2147483648.0f, false, false}, {inf_f, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(mg::negligibler(c.x), c.negligible);
    EXPECT_EQ(mg::zbelongn(c.x), c.integral);
  }
  EXPECT_TRUE(mg::negligiblec({3.0e-6f, 4.0e-6f}));
  // Either part alone lies below 1e-5, so a false answer requires that the two be combined before
  // the comparison.
  EXPECT_FALSE(mg::negligiblec({6.0e-6f, 8.0e-6f}));
}

TEST(MathPredicates, DoubleIntegralTestGoesThroughSinglePrecision) {
  struct Case {
    double x;
    bool integral;
  };
  // 16777217 is 2^24 + 1, which single precision rounds to 16777216, leaving a difference of 1.
  // Around 3.0 the tolerance accepts an excess of 0.5e-12 but not 2e-12. 2147483647.6 becomes
  // 2147483648 as a float, one past the largest int.
  const std::vector<Case> cases = {
      {16777216.0, true},  {16777217.0, false}, {3.0 + 0.5e-12, true},
      {3.0 + 2.0e-12, false}, {-7.5, false},    {3.0e9, false},
      {-2147483648.0, true},  {2147483647.6, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(mg::zbelongn_dp(c.x), c.integral);
  }
}

TEST(MathPredicates, IntegralTestsOverArrays) {
  EXPECT_TRUE(mg::zbelongv(std::vector<float>{}));
  EXPECT_TRUE(mg::zbelongv(std::vector<float>{1.0f, -2.000005f, 0.0f}));
  EXPECT_FALSE(mg::zbelongv(std::vector<float>{1.0f, 0.5f, 2.0f}));
  EXPECT_FALSE(mg::zbelongv_dp(std::vector<double>{1.0, 16777217.0}));
  tarn::fmatrix<float, 2, 2> m{{1.0f, 2.0f, 3.0f, 4.0f}};
  EXPECT_TRUE(mg::zbelongm(m));
  m(2, 2) = 4.1f;
  EXPECT_FALSE(mg::zbelongm(m));
  tarn::fmatrix<double, 1, 2> d{{5.0, -6.0}};
  EXPECT_TRUE(mg::zbelongm_dp(d));
  // A view of 0 rows over a null pointer has no elements, so the answer must come without a read;
  // like the empty vector it counts as integral.
  EXPECT_TRUE(mg::zbelongm_dp(tarn::mview<const double>(nullptr, 0, 4)));
}

TEST(MathPredicates, TolerancesAreReadAtEachCall) {
  ToleranceGuard guard;
  mg::set_epsg_sp(1.0e-8f);
  EXPECT_FALSE(mg::negligibler(1.0e-6f));
  EXPECT_FALSE(mg::equal_vector_r(std::vector<float>{1.0f}, std::vector<float>{1.000001f}, 1));
  // The null-vector and diagonal tests keep their own 1e-5.
  EXPECT_TRUE(mg::is_null_vector_r(std::vector<float>{1.0e-5f, -1.0e-5f}));
  mg::set_epsg_dp(1.0e-3);
  EXPECT_TRUE(mg::zbelongn_dp(3.0005));
  // The double tolerance is now 1e-3, yet 2e-8 is still refused, so this test does not consult
  // ep_ss.
  EXPECT_FALSE(mg::is_null_vector_dp(std::vector<double>{2.0e-8}));
}

TEST(MathPredicates, VectorEquality) {
  const std::vector<int> a3 = {1, 2, 3}, a4 = {1, 2, 3, 4}, b3 = {1, 2, 4};
  // The count limits the comparison to a prefix: a3 and b3 differ in the third element, so they
  // agree for counts 2 and 0 but not 3. The ind forms take no count and require equal lengths.
  EXPECT_TRUE(mg::equal_vector_i(a3, a4, 3));
  EXPECT_FALSE(mg::equal_vector_i(a3, b3, 3));
  EXPECT_TRUE(mg::equal_vector_i(a3, b3, 2));
  EXPECT_TRUE(mg::equal_vector_i(a3, b3, 0));
  EXPECT_FALSE(mg::equal_vector_ind(a3, a4));
  EXPECT_TRUE(mg::equal_vector_ind(a4, std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(mg::equal_vector_ind(std::vector<int>{}, std::vector<int>{}));
  const std::vector<float> r = {1.0f, 2.0f}, r_near = {1.000009f, 2.0f}, r_far = {1.00002f, 2.0f};
  EXPECT_TRUE(mg::equal_vector_r(r, r_near, 2));
  EXPECT_FALSE(mg::equal_vector_r(r, r_far, 2));
  EXPECT_TRUE(mg::equal_vector_rnd(r, r_near));
  EXPECT_FALSE(mg::equal_vector_rnd(r, std::vector<float>{1.0f, 2.0f, 3.0f}));
  EXPECT_TRUE(mg::equal_vector_rnd(std::vector<float>{nan_f}, std::vector<float>{1.0f}));
}

TEST(MathPredicates, MatrixEquality) {
  tarn::fmatrix<int, 2, 2> a{{1, 2, 3, 4}};
  // Stored by columns, b starts with 1 2 9 and 3 4 9, so its leading 2 by 2 block equals a. The
  // shape compared is that of the first argument, which is why swapping the arguments changes the
  // answer.
  tarn::fmatrix<int, 3, 3> b{{1, 2, 9, 3, 4, 9, 9, 9, 9}};
  EXPECT_TRUE(mg::equal_matrix_ind(a, b));   // leading block of b matches
  EXPECT_FALSE(mg::equal_matrix_ind(b, a));  // a is smaller than the shape of b
  EXPECT_TRUE(mg::equal_matrix_i(a, b, 2));
  EXPECT_FALSE(mg::equal_matrix_i(b, tarn::fmatrix<int, 3, 3>{}, 1));
  EXPECT_TRUE(mg::equal_matrix_i(a, b, 0));
  tarn::fmatrix<float, 2, 2> r{{1.0f, 2.0f, 3.0f, 4.0f}};
  tarn::fmatrix<float, 2, 2> s{{1.0f, 2.0f, 3.0f, 4.000008f}};
  EXPECT_TRUE(mg::equal_matrix_r(r, s, 2));
  EXPECT_TRUE(mg::equal_matrix_rnd(r, s));
  s(1, 2) = 3.1f;
  EXPECT_FALSE(mg::equal_matrix_rnd(r, s));
  EXPECT_TRUE(mg::equal_matrix_r(r, s, 1));
}

// Counts beyond the arrays answer false and read nothing past them (the
// sanitizer build checks every index).
TEST(MathPredicates, CountsBeyondTheArraysGiveFalse) {
  const std::vector<int> a = {1, 2, 3};
  const std::vector<int> b = {1, 2, 3};
  EXPECT_FALSE(mg::equal_vector_i(a, b, 4));
  EXPECT_FALSE(mg::equal_vector_r(std::vector<float>{1.0f}, std::vector<float>{1.0f, 2.0f}, 2));
  tarn::fmatrix<int, 2, 2> m{};
  // m is compared with itself, so the false answer must come from the count of 3, not from the
  // contents.
  EXPECT_FALSE(mg::equal_matrix_i(m, m, 3));
  EXPECT_FALSE(mg::equal_matrix_r(tarn::fmatrix<float, 2, 3>{}, tarn::fmatrix<float, 3, 3>{}, 3));
  EXPECT_FALSE(mg::co_linear_i(a, b, 5));
  EXPECT_FALSE(mg::co_linear_r(std::vector<float>{1.0f}, std::vector<float>{1.0f}, 2));
  tarn::fmatrix<int, 2, 2> lim{{0, 9, 0, 9}};
  // Limits hold one column per component, lower bound in row 1 and upper in row 2. Refused in turn
  // are a missing column, a vector that is too short and a missing second row.
  EXPECT_FALSE(mg::in_limits_int(3, lim, a));
  EXPECT_FALSE(mg::in_limits_int(2, lim, std::vector<int>{1}));
  EXPECT_FALSE(mg::in_limits_int(1, tarn::fmatrix<int, 1, 3>{}, a));
  // The last two calls cut the count to the array instead of refusing: 7 lies above the third and
  // last element, giving 3, and the norm of 3 and 4 is 5.
  EXPECT_EQ(mg::locate_i(a, 10, 7), 3);
  EXPECT_FLOAT_EQ(mg::euclidean_norm(5, std::vector<float>{3.0f, 4.0f}), 5.0f);
}

TEST(MathPredicates, Collinearity) {
  struct Case {
    std::vector<float> a, b;
    bool expected;
  };
  // Where b is negligible a must be too, so 5e-6 against 0 passes and 1 against 0 does not. The
  // other ratios have to agree: -3 / 1 and 6 / -2 are both -3, while 2 / 1 and 4 / 2.1 differ. Two
  // null vectors give no ratio and answer false.
  const std::vector<Case> cases = {
      {{0, 2, 4}, {0, 1, 2}, true},     {{1, 2, 3}, {0, 1, 2}, false},
      {{2, 4}, {1, 2.1f}, false},       {{-3, 6}, {1, -2}, true},
      {{0, 0}, {0, 0}, false},          {{1, 2}, {0, 0}, false},
      {{5e-6f, 2, 4}, {0, 1, 2}, true}, {{1, 2}, {1, 2.000008f}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a[0] << " " << c.a[1] << " / " << c.b[0] << " " << c.b[1]);
    EXPECT_EQ(mg::co_linear_r(c.a, c.b, static_cast<int>(c.a.size())), c.expected);
  }
  // Unlike the real form, the integer form accepts two null vectors.
  EXPECT_TRUE(mg::co_linear_i(std::vector<int>{0, 0, 0}, std::vector<int>{0, 0, 0}, 3));
  EXPECT_FALSE(mg::co_linear_i(std::vector<int>{0, 0, 0}, std::vector<int>{1, 0, 0}, 3));
  EXPECT_TRUE(mg::co_linear_i(std::vector<int>{0, -2, 4}, std::vector<int>{0, 1, -2}, 3));
  EXPECT_FALSE(mg::co_linear_i(std::vector<int>{2, 4, 7}, std::vector<int>{1, 2, 3}, 3));
  EXPECT_TRUE(mg::co_linear_i(std::vector<int>{2, 4, 7}, std::vector<int>{1, 2, 3}, 2));
  EXPECT_FALSE(mg::co_linear_i(std::vector<int>{1}, std::vector<int>{1}, 0));

  using C = std::complex<float>;
  // a = (1 + 2i) b: the ratio comes from a conj(b) / |b|^2.
  const std::vector<C> b = {C(0, 0), C(1, 1), C(2, -1)};
  // The products are (1 + i)(1 + 2i) = -1 + 3i and (2 - i)(1 + 2i) = 4 + 3i. Without the conjugate
  // the two ratios would differ.
  const std::vector<C> a = {C(0, 0), C(1, 1) * C(1, 2), C(2, -1) * C(1, 2)};
  EXPECT_TRUE(mg::co_linear_c(a, b, 3));
  const std::vector<C> a_off = {C(0, 0), a[1], a[2] + C(0, 1e-3f)};
  EXPECT_FALSE(mg::co_linear_c(a_off, b, 3));
  EXPECT_FALSE(mg::co_linear_c(b, std::vector<C>{C(1, 0), C(1, 1), C(2, -1)}, 3));
}

TEST(MathPredicates, CoPrime) {
  struct Case {
    std::vector<int> v;
    std::optional<int> bound;
    bool expected;
  };
  // 6, 10 and 15 share factors pairwise, but no prime divides the three. The bound limits the
  // primes tried: with 3, the common 5 goes unnoticed. Without a bound the table ends at 7919, so
  // the factor shared by 7919 and 15838 is found, while 7927, the next prime, is not tried and its
  // row answers true.
  const std::vector<Case> cases = {
      {{0, 0, 1}, {}, true},      {{0, 0, 0}, {}, false},     {{0, 2, 4}, {}, false},
      {{2, 3, 0}, {}, true},      {{6, 10, 15}, {}, true},    {{4, 6, 8}, 3, false},
      {{5, 10, 15}, 3, true},     {{5, 10, 15}, {}, false},   {{7927, 15854}, {}, true},
      {{}, {}, false},            {{-3, 9}, {}, false},       {{7919, 15838}, {}, false},
      {{std::numeric_limits<int>::min(), 6}, {}, false},      {{-1, 0}, {}, true},
      {{5, 10, 15}, 5, false},  // a bound that is itself a prime tries that prime
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.v.size() << " first "
                                    << (c.v.empty() ? 0 : c.v[0]) << " bound "
                                    << c.bound.value_or(-1));
    EXPECT_EQ(mg::co_prime(c.v, c.bound), c.expected);
  }
}

TEST(MathPredicates, GreatestCommonDivisorAndLeastCommonMultiple) {
  struct Case {
    int a, b, gcd, lcm;
  };
  // An argument of 0 yields the other one from both functions. 46340 * 46341 = 2147441940 is just
  // under the int maximum of 2147483647, so the multiple is still representable.
  const std::vector<Case> cases = {
      {12, 8, 4, 24}, {7, 3, 1, 21},   {5, 5, 5, 5},     {4, 6, 2, 12},   {2, 3, 1, 6},
      {7, 5, 1, 35},  {14, 21, 7, 42}, {9, 1, 1, 9},     {9, 0, 9, 9},    {8, 12, 4, 24},
      {97, 194, 97, 194}, {1000003, 2, 1, 2000006}, {46340, 46341, 1, 2147441940},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    EXPECT_EQ(mg::pgcd(c.a, c.b), c.gcd);
    EXPECT_EQ(mg::pgcd(c.b, c.a), c.gcd);
    EXPECT_EQ(mg::ppcm(c.a, c.b), c.lcm);
    EXPECT_EQ(mg::ppcm(c.b, c.a), c.lcm);
  }
}

// ppcm of negative arguments is the least common multiple of their magnitudes.
TEST(MathPredicates, PpcmOfNegativeArguments) {
  struct Case {
    int a, b, expected;
  };
  const std::vector<Case> cases = {
      {-4, 6, 12}, {-3, -4, 12}, {4, -6, 12}, {-9, 1, 9}, {-9, 0, 9}, {-7, -7, 7}, {-14, 21, 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    EXPECT_EQ(mg::ppcm(c.a, c.b), c.expected);
    EXPECT_EQ(mg::ppcm(c.b, c.a), c.expected);
  }
}

// pgcd with a zero or negative argument works on the magnitudes.
TEST(MathPredicates, PgcdOfZeroAndNegativeArguments) {
  struct Case {
    int a, b, expected;
  };
  // The magnitude of the smallest int is 2147483648, which int cannot hold, so it needs a wider or
  // unsigned type. Its remainder by 6 is 2, and 2 divides 6, giving 2.
  const std::vector<Case> cases = {
      {6, 0, 6},  {0, 6, 6},   {0, 0, 0},   {-6, 0, 6},  {0, -6, 6},
      {-12, 8, 4}, {12, -8, 4}, {-12, -8, 4}, {-7, 7, 7},
      {std::numeric_limits<int>::min(), 6, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    EXPECT_EQ(mg::pgcd(c.a, c.b), c.expected);
  }
}

TEST(MathPredicates, EuclideanNormWithoutOverflowOrUnderflow) {
  struct Case {
    std::vector<float> x;
    float expected;
  };
  // (3e20)^2 = 9e40 exceeds the float maximum near 3.4e38 and (3e-25)^2 = 9e-50 rounds to zero, so
  // summing plain float squares would give infinity or 0. Squares turn subnormal for components
  // below about 1.08e-19, which is why several rows lie around that value.
  const std::vector<Case> cases = {
      {{3.0f, 4.0f}, 5.0f},
      {{3.0e20f, 4.0e20f}, 5.0e20f},
      {{3.0e-25f, 4.0e-25f}, 5.0e-25f},
      {{-3.0f, 4.0f, 12.0f}, 13.0f},
      {{1.0e-25f, 3.0f, 4.0f}, 5.0f},
      {{3.0e20f, 1.0f, 4.0e20f}, 5.0e20f},
      {{2.0e30f, -2.0e30f, 2.0e30f, -2.0e30f}, 4.0e30f},
      {{3.834e-20f}, 3.834e-20f},
      // Squares of these would be subnormal: they must count as small components.
      {{5.0e-20f}, 5.0e-20f},
      {{6.0e-20f, 8.0e-20f}, 1.0e-19f},
      {{1.0842022e-19f, 1.0842022e-19f}, 1.5332934e-19f},
      {{3.0e-19f, 4.0e-19f}, 5.0e-19f},
      {{3.0e-19f, 4.0e-20f, 1.2e-19f}, 3.2557641e-19f},
      {{}, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_FLOAT_EQ(mg::euclidean_norm(static_cast<int>(c.x.size()), c.x), c.expected);
  }
  EXPECT_EQ(mg::euclidean_norm(0, std::vector<float>{1.0f}), 0.0f);
  EXPECT_EQ(mg::euclidean_norm(-2, std::vector<float>{1.0f}), 0.0f);
}

TEST(MathPredicates, PositionsOfExtremes) {
  EXPECT_EQ(mg::imaxloc_i(std::vector<int>{1, 5, 5, 2}), 2);
  EXPECT_EQ(mg::imaxloc_i(std::vector<int>{}), 1);
  EXPECT_EQ(mg::imaxloc_i(std::vector<int>{-7, -3, -3}), 2);
  EXPECT_EQ(mg::iminloc_i(std::vector<int>{4, -1, 6, -1}), 2);
  EXPECT_EQ(mg::iminloc_i(std::vector<int>{}), 1);
  EXPECT_EQ(mg::iminloc_sp(std::vector<float>{2.0f, 1.0f, 1.0f}), 2);
  EXPECT_EQ(mg::iminloc_sp(std::vector<float>{nan_f, 3.0f}), 2);
  EXPECT_EQ(mg::iminloc_sp(std::vector<float>{inf_f, inf_f}), 1);
  EXPECT_EQ(mg::iminloc_sp(std::vector<float>{}), 1);
  EXPECT_EQ(mg::iminloc_dp(std::vector<double>{0.5, -1e300, -1e300}), 2);
}

TEST(MathPredicates, Bisection) {
  const std::vector<float> t = {1.0f, 2.0f, 3.0f, 4.0f};
  struct Case {
    float x;
    int expected;
  };
  // Inside the table the result j satisfies t(j) < x <= t(j + 1), so a value equal to an inner
  // node belongs to the interval below: 2.0 gives 1 and 3.0 gives 2. Below the first node the
  // answer is 1, from the last node on it is 4.
  const std::vector<Case> cases = {{0.5f, 1}, {1.0f, 1}, {2.5f, 2}, {2.0f, 1},
                                   {3.5f, 3}, {4.0f, 4}, {9.0f, 4}, {3.0f, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(mg::locate_rb(t, c.x), c.expected);
  }
  const std::vector<int> ti = {10, 20, 30, 40, 50};
  EXPECT_EQ(mg::locate_ib(ti, 35), 3);
  EXPECT_EQ(mg::locate_i(ti, 3, 35), 3);  // only t(1..3) is searched
  EXPECT_EQ(mg::locate_i(ti, 4, 21), 2);
  EXPECT_EQ(mg::locate_ib(std::vector<int>{5, 5, 1}, 7), 3);  // last not above first
  EXPECT_EQ(mg::locate_ib(std::vector<int>{}, 3), 0);
  EXPECT_EQ(mg::locate_rb(t, nan_f), 0);
}

TEST(MathPredicates, RangeNullAndDiagonalTests) {
  tarn::fmatrix<float, 2, 1> lim{{0.0f, 1.0f}};
  EXPECT_TRUE(mg::in_limits_sp(1, lim, std::vector<float>{0.0f}));
  EXPECT_TRUE(mg::in_limits_sp(1, lim, std::vector<float>{1.0f}));
  // The literal rounds to the next float above 1, so the ends are inclusive but carry no
  // tolerance.
  EXPECT_FALSE(mg::in_limits_sp(1, lim, std::vector<float>{1.0000001f}));
  EXPECT_FALSE(mg::in_limits_sp(1, lim, std::vector<float>{nan_f}));
  tarn::fmatrix<int, 2, 3> ilim{{-1, 1, 0, 5, 2, 2}};
  EXPECT_TRUE(mg::in_limits_int(3, ilim, std::vector<int>{-1, 5, 2}));
  EXPECT_FALSE(mg::in_limits_int(3, ilim, std::vector<int>{0, 6, 2}));
  EXPECT_TRUE(mg::in_limits_int(0, ilim, std::vector<int>{}));
  tarn::fmatrix<double, 2, 2> dlim{{0.0, 1.0, -1.0, 0.0}};
  EXPECT_TRUE(mg::in_limits_dp(2, dlim, std::vector<double>{0.5, -0.5}));
  EXPECT_FALSE(mg::in_limits_dp(2, dlim, std::vector<double>{0.5, 0.5}));

  EXPECT_TRUE(mg::is_null_vector_i(std::vector<int>{0, 0}));
  EXPECT_FALSE(mg::is_null_vector_i(std::vector<int>{0, 1}));
  EXPECT_FALSE(mg::is_null_vector_r(std::vector<float>{0.0f, 1.1e-5f}));
  EXPECT_TRUE(mg::is_null_vector_dp(std::vector<double>{1e-8, -1e-8}));

  tarn::fmatrix<int, 2, 3> di{{4, 0, 0, 5, 0, 0}};
  EXPECT_TRUE(mg::is_diagonal_matrix_i(di));
  // Column 3 lies beyond the square part but still counts as off the diagonal.
  di(1, 3) = 1;
  EXPECT_FALSE(mg::is_diagonal_matrix_i(di));
  tarn::fmatrix<float, 2, 2> dr{{3.0f, 1e-5f, -1e-5f, 7.0f}};
  EXPECT_TRUE(mg::is_diagonal_matrix_r(dr));
  dr(2, 1) = 2e-5f;
  EXPECT_FALSE(mg::is_diagonal_matrix_r(dr));
  tarn::fmatrix<double, 2, 2> dd{{1.0, 2e-8, 0.0, 1.0}};
  EXPECT_FALSE(mg::is_diagonal_matrix_dp(dd));
}

TEST(MathPredicates, ModuloLatReducesIntoTheUnitInterval) {
  // The expected values follow from adding 10 and taking the remainder by 1 in single precision.
  // 0.1 + 10 is stored as about 10.10000038, leaving 0.10000038; -1e-8 + 10 rounds to 10 and gives
  // 0; -10.5 + 10 = -0.5 keeps its sign.
  const auto r = mg::modulo_lat(std::vector<float>{1.25f, -0.25f, 3.0f, -10.5f, 0.1f, -1e-8f});
  ASSERT_EQ(r.size(), 6);
  EXPECT_EQ(r(1), 0.25f);
  EXPECT_EQ(r(2), 0.75f);
  EXPECT_EQ(r(3), 0.0f);
  EXPECT_EQ(r(4), -0.5f);
  EXPECT_EQ(r(5), 0.10000038f);
  EXPECT_EQ(r(6), 0.0f);
  EXPECT_EQ(mg::modulo_lat(std::vector<float>{}).size(), 0);
}
