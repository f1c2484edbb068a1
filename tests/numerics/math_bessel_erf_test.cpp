#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "numerics/math_general.hpp"
#include "numerics/math_bessel_erf.hpp"

namespace mg = tarn_math_general;

namespace {

// Jn(x) of the library for any order, and the reference J_n(x) in double with
// J_n(-x) = (-1)^n J_n(x).
float library_j(int n, float x) {
  if (n == 0) return mg::bessj0(x);
  if (n == 1) return mg::bessj1(x);
  return mg::bessj(n, x);
}
double reference_j(int n, float x) {
  const double v = std::cyl_bessel_j(static_cast<double>(n), std::fabs(static_cast<double>(x)));
  return (x < 0.0f && n % 2 != 0) ? -v : v;
}

}  // namespace

TEST(MathBesselErf, BesselEdgeCases) {
  EXPECT_EQ(mg::bessj0(0.0f), 1.0f);
  EXPECT_EQ(mg::bessj1(0.0f), 0.0f);
  EXPECT_EQ(mg::bessj0(1.0e-6f), 1.0f);
  EXPECT_EQ(mg::bessj1(-1.0e-6f), 0.0f);
  // Just above the cut-off J1 is x/2, not 0.
  EXPECT_NEAR(mg::bessj1(5.0e-5f), 2.5e-5f, 1.0e-11f);
  EXPECT_NEAR(mg::bessj1(-2.0e-5f), -1.0e-5f, 1.0e-11f);
  EXPECT_EQ(mg::bessj(5, 0.0f), 0.0f);
  EXPECT_EQ(mg::bessj(0, 2.5f), mg::bessj0(2.5f));
  EXPECT_EQ(mg::bessj(1, -9.5f), mg::bessj1(-9.5f));
  // Odd orders change sign with x, even ones do not, in both recurrences.
  struct Case {
    int n;
    float x;
  };
  const std::vector<Case> cases = {{3, 2.0f}, {3, 10.0f}, {2, 10.0f}, {2, 1.5f},
                                   {7, 3.0f}, {4, 8.0f},  {1, 12.0f}, {5, 5.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    SCOPED_TRACE(c.x);
    const float pos = library_j(c.n, c.x);
    const float neg = library_j(c.n, -c.x);
    if (c.n % 2 != 0) {
      EXPECT_EQ(neg, -pos);
    } else {
      EXPECT_EQ(neg, pos);
    }
    EXPECT_NE(pos, 0.0f);
  }
}

// All orders 0..10 on the grid x = k/1000 over [-30, 30], which holds both
// sides of abs(x) = 8 and of abs(x) = n; the absolute errors reached are
// 9.3e-8 (J0), 1.7e-7 (J1) and 3.0e-7 (orders 2-10).
TEST(MathBesselErf, BesselAgreesWithTheStandardLibraryOverMinus30To30) {
  const double tolerance[11] = {1.0e-7, 2.0e-7, 3.5e-7, 3.5e-7, 3.5e-7, 3.5e-7,
                                3.5e-7, 3.5e-7, 3.5e-7, 3.5e-7, 3.5e-7};
  for (int n = 0; n <= 10; ++n) {
    SCOPED_TRACE(n);
    double worst = 0.0;
    float worst_x = 0.0f;
    for (int k = -30000; k <= 30000; ++k) {
      const float x = static_cast<float>(k) / 1000.0f;
      const double err = std::fabs(library_j(n, x) - reference_j(n, x));
      if (!(err <= worst)) {
        worst = err;
        worst_x = x;
      }
    }
    SCOPED_TRACE(worst_x);
    EXPECT_LE(worst, tolerance[n]);
  }
}

TEST(MathBesselErf, BesselOfTinyArgumentsStaysFinite) {
  // Where one step of the downward recurrence grows by more than its 1e-10
  // rescaling, the leading series term (x/2)^n / n! is used.  Results below
  // the smallest normal float are flushed to zero (the programs' float mode).
  for (int n : {2, 3, 5, 10, 30}) {
    for (float x : {1.0e-38f, 1.0e-30f, 1.0e-20f, 1.0e-15f, 1.0e-12f, 1.0e-10f, 1.0e-8f}) {
      SCOPED_TRACE(n);
      SCOPED_TRACE(x);
      const float v = mg::bessj(n, x);
      const double ref = std::cyl_bessel_j(static_cast<double>(n), static_cast<double>(x));
      ASSERT_TRUE(std::isfinite(v));
      EXPECT_NEAR(v, ref, 1.0e-6 * ref + std::numeric_limits<float>::min());
    }
  }
  EXPECT_NEAR(mg::bessj(2, 1.0e-18f), 1.25e-37, 1.0e-43);
  EXPECT_GT(mg::bessj(3, 1.0e-12f), 0.0f);
  EXPECT_EQ(mg::bessj(3, -1.0e-12f), -mg::bessj(3, 1.0e-12f));
  EXPECT_EQ(mg::bessj(2, -1.0e-12f), mg::bessj(2, 1.0e-12f));
}

TEST(MathBesselErf, BesselOfNegativeOrder) {
  // J_-n(x) = (-1)^n J_n(x).
  for (float x : {-12.0f, -2.0f, 0.5f, 3.0f, 25.0f}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(mg::bessj(-1, x), -mg::bessj1(x));
    EXPECT_EQ(mg::bessj(-2, x), mg::bessj(2, x));
    EXPECT_EQ(mg::bessj(-3, x), -mg::bessj(3, x));
    EXPECT_EQ(mg::bessj(-6, x), mg::bessj(6, x));
  }
}

TEST(MathBesselErf, ErrorFunctionAtItsSwitchPoints) {
  struct Case {
    float x;
    float expected;
  };
  const float below_58 = std::nextafter(5.8f, 0.0f);
  const std::vector<Case> cases = {
      {0.0f, 0.0f},     {0.5f, 0.520499885f}, {0.50001f, 0.520508707f}, {-0.5f, -0.520499885f},
      {4.0f, 1.0f},     {4.00001f, 1.0f},     {below_58, 1.0f},         {5.8f, 1.0f},
      {-4.5f, -1.0f},   {-6.0f, -1.0f},       {1.0e30f, 1.0f},          {-INFINITY, -1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(mg::erf(c.x), c.expected);
  }
  // Both formulas at 0.5 meet std::erf to one single-precision ulp.
  for (float x : {0.5f, 0.50001f, std::nextafter(0.5f, 1.0f), 0.49999f}) {
    SCOPED_TRACE(x);
    const double ref = std::erf(static_cast<double>(x));
    EXPECT_NEAR(mg::erf(x), ref, 6.0e-8);
  }
  EXPECT_TRUE(std::isnan(mg::erf(std::numeric_limits<float>::quiet_NaN())));
}

// Over [-7, 7] in steps of 1e-5 the largest difference from the double erf is
// 0.87 single-precision ulp (5.2e-8 absolute).
TEST(MathBesselErf, ErrorFunctionWithinOneUlpOverMinus7To7) {
  double worst_ulps = 0.0;
  float worst_x = 0.0f;
  for (int k = -700000; k <= 700000; ++k) {
    const float x = static_cast<float>(k) * 1.0e-5f;
    const double ref = std::erf(static_cast<double>(x));
    const float rf = std::fabs(static_cast<float>(ref));
    const double ulp = std::nextafter(rf, 2.0f) - rf;
    const double ulps = std::fabs(mg::erf(x) - ref) / ulp;
    if (!(ulps <= worst_ulps)) {
      worst_ulps = ulps;
      worst_x = x;
    }
  }
  SCOPED_TRACE(worst_x);
  EXPECT_LE(worst_ulps, 1.0);
}

TEST(MathBesselErf, Factorials) {
  struct Case {
    int n;
    int expected;
  };
  const std::vector<Case> cases = {{-3, 1}, {0, 1},      {1, 1},   {2, 2},  {5, 120},
                                   {10, 3628800}, {12, 479001600}, {13, 0}, {INT_MAX, 0},
                                   {INT_MIN, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(mg::factorial(c.n), c.expected);
    if (c.n <= 12) {
      EXPECT_EQ(mg::factorial_sp(c.n), static_cast<float>(c.expected));
    }
  }
  // The single-precision product stays within its rounding of n! until it
  // overflows at 35.
  for (int n = 13; n <= 34; ++n) {
    SCOPED_TRACE(n);
    const double exact = mg::factorial_dp(n);
    EXPECT_NEAR(mg::factorial_sp(n) / exact, 1.0, n * 6.0e-8);
  }
  EXPECT_EQ(mg::factorial_sp(35), std::numeric_limits<float>::infinity());
  EXPECT_EQ(mg::factorial_sp(INT_MAX), std::numeric_limits<float>::infinity());
}
