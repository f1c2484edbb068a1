#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "numerics/math_general.hpp"

namespace mg = tarn_math_general;

namespace {

// Gauss-Legendre nodes and weights on [-1, 1] (Newton iteration on P_m).
struct GaussLegendre {
  std::vector<double> node, weight;
  explicit GaussLegendre(int m) {
    const double pi = 3.141592653589793;
    for (int i = 1; i <= m; ++i) {
      double z = std::cos(pi * (i - 0.25) / (m + 0.5));
      double dp = 0.0;
      for (int it = 0; it < 100; ++it) {
        double p0 = 1.0, p1 = 0.0;
        for (int j = 1; j <= m; ++j) {
          const double p2 = p1;
          p1 = p0;
          p0 = ((2.0 * j - 1.0) * z * p1 - (j - 1.0) * p2) / j;
        }
        dp = m * (z * p0 - p1) / (z * z - 1.0);
        const double dz = p0 / dp;
        z -= dz;
        if (std::fabs(dz) < 1e-16) break;
      }
      node.push_back(z);
      weight.push_back(2.0 / ((1.0 - z * z) * dp * dp));
    }
  }
};

// D_n(x) = (n / x^n) * integral_0^x t^n / (e^t - 1) dt by 20-point Gauss-Legendre
// on panels of width <= 0.25; the nodes never touch t = 0, where the
// integrand tends to t^(n-1), and expm1 keeps it accurate for small t.
double debye_by_quadrature(int n, double x) {
  static const GaussLegendre gl(20);
  if (x == 0.0) return 1.0;
  const int panels = std::max(1, static_cast<int>(std::ceil(x / 0.25)));
  const double h = x / panels;
  double integral = 0.0;
  for (int p = 0; p < panels; ++p) {
    const double mid = (p + 0.5) * h;
    for (std::size_t k = 0; k < gl.node.size(); ++k) {
      const double t = mid + 0.5 * h * gl.node[k];
      integral += 0.5 * h * gl.weight[k] * std::pow(t, n) / std::expm1(t);
    }
  }
  return n * integral / std::pow(x, n);
}

double debye_order(int n, double x) {
  switch (n) {
    case 1: return mg::debye1(x);
    case 2: return mg::debye2(x);
    case 3: return mg::debye3(x);
    default: return mg::debye4(x);
  }
}

}  // namespace

// Relative agreement 1e-10 with the quadrature over the whole range of the
// Chebyshev, exponential-series and one-term branches.
TEST(DebyeFunctions, Orders1To4AgreeWithQuadrature) {
  const std::vector<double> xs = {
      0.0, 1e-12, 4.2e-8, 4.3e-8, 1e-6, 1e-3, 0.1, 0.5, 1.0, 2.0, 3.0, 3.9999, 4.0,
      std::nextafter(4.0, 5.0), 4.0001, 4.5, 5.0, 7.5, 10.0, 15.0, 20.0, 30.0,
      35.35050620855721, 35.36, 40.0, 45.0, 50.0};
  for (int n = 1; n <= 4; ++n) {
    for (double x : xs) {
      SCOPED_TRACE(testing::Message() << "n=" << n << " x=" << x);
      mg::init_err_mathgen();
      const double q = debye_by_quadrature(n, x);
      EXPECT_NEAR(debye_order(n, x), q, 1e-10 * q);
      EXPECT_NEAR(mg::debye_dp(n, x), q, 1e-10 * q);
      EXPECT_FALSE(mg::err_mathgen);
    }
  }
}

// The Bernoulli series (orders >= 5, and negative x of every order) against
// the quadrature, using D_n(-x) = D_n(x) + n x / (n + 1); relative 1e-10 for
// abs(x) <= 2, where twelve terms suffice.
TEST(DebyeFunctions, BernoulliSeriesAgreesWithQuadrature) {
  for (int n : {1, 2, 3, 4, 5, 6, 9, 20}) {
    for (double x : {1e-9, 0.01, 0.3, 1.0, 1.5, 2.0}) {
      SCOPED_TRACE(testing::Message() << "n=" << n << " x=" << x);
      const double q = debye_by_quadrature(n, x);
      const double qneg = q + n * x / (n + 1.0);
      EXPECT_NEAR(mg::debye_dp(n, -x), qneg, 1e-10 * qneg);
      if (n >= 5) {
        EXPECT_NEAR(mg::debye_dp(n, x), q, 1e-10 * q);
      }
      EXPECT_FALSE(mg::err_mathgen);
    }
  }
}

// Beyond abs(x) = 2, where twelve Bernoulli terms lose digits: orders >= 5
// up to large x, and negative x down to -2 pi for every order, against the
// quadrature (with D_n(-x) = D_n(x) + n x / (n + 1)).
TEST(DebyeFunctions, BeyondTheSeriesAgreesWithQuadrature) {
  for (int n : {1, 2, 3, 4, 5, 6, 9, 20, 40}) {
    for (double x : {2.0000001, 2.5, 3.2, 4.5, 5.6, 6.0, 6.283185307179586, 7.0, 12.0, 30.0, 80.0}) {
      SCOPED_TRACE(testing::Message() << "n=" << n << " x=" << x);
      mg::init_err_mathgen();
      const double q = debye_by_quadrature(n, x);
      if (n >= 5) {
        EXPECT_NEAR(mg::debye_dp(n, x), q, 1e-10 * q);
      }
      if (x <= 6.283185307179586) {
        const double qneg = q + n * x / (n + 1.0);
        EXPECT_NEAR(mg::debye_dp(n, -x), qneg, 1e-10 * qneg);
      }
      EXPECT_FALSE(mg::err_mathgen);
    }
  }
}

TEST(DebyeFunctions, StatedValuesWithoutError) {
  struct Case {
    const char* what;
    double value, expected;
  };
  mg::init_err_mathgen();
  const std::vector<Case> cases = {
      {"D1(0)", mg::debye_dp(1, 0.0), 1.0},
      {"D2(0)", mg::debye_dp(2, 0.0), 1.0},
      {"D3(0)", mg::debye_dp(3, 0.0), 1.0},
      {"D4(0)", mg::debye_dp(4, 0.0), 1.0},
      {"D1(-0)", mg::debye_dp(1, -0.0), 1.0},
      {"D4(-0)", mg::debye_dp(4, -0.0), 1.0},
      {"debye2(-0)", mg::debye2(-0.0), 1.0},
      {"D7(-0)", mg::debye_dp(7, -0.0), 1.0},
      {"debye4(1e78)", mg::debye4(1e78), 0.0},
      {"debye3(1e103)", mg::debye3(1e103), 0.0},
      {"debye2(1e155)", mg::debye2(1e155), 0.0},
      {"debye1(1e300)", mg::debye1(1e300), 1.0 / (0.6079271018540267 * 1e300)},
      {"debye1(inf)", mg::debye1(std::numeric_limits<double>::infinity()), 0.0},
      // Twelve-term Bernoulli sums with x^(2k) as an integer power (binary
      // powering); pow(x, 2k) of the maths library differs in the last bit.
      {"debyen(5, 3.2)", mg::debyen(5, 3.2), 0x1.ab234d2ab2cd8p-3},
      {"D6(-1.9)", mg::debye_dp(6, -1.9), 0x1.03cf981bca405p+1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.value, c.expected);
  }
  EXPECT_FALSE(mg::err_mathgen);

  // Bernoulli series for a negative argument of order 3.
  EXPECT_NEAR(mg::debye_dp(3, -1.0), mg::debye3(1.0) + 0.75, 4e-16);
  EXPECT_FALSE(mg::err_mathgen);
  // Order 5 at exactly 2 pi, the edge of the Bernoulli series' convergence,
  // where twelve terms give -0.1288: D5(2 pi) = 0.0377.
  EXPECT_NEAR(mg::debye_dp(5, 6.283185307179586), debye_by_quadrature(5, 6.283185307179586),
              1e-10 * 0.0377);
  EXPECT_NEAR(mg::debye_dp(5, 6.283185307179586), 0.0377, 1e-4);
  EXPECT_FALSE(mg::err_mathgen);
  // Large orders: no integer overflow in n + 2k or 2n + 2.
  const double x = -6.283185307179586;
  EXPECT_NEAR(mg::debye_dp(INT_MAX, x), mg::debye_dp(INT_MAX - 1, x), 1e-8);
  EXPECT_FALSE(mg::err_mathgen);
}

// Value and derivative of the branches match where the Chebyshev branch hands
// over.  The values agree to 1e-13 relative, not to the last bit: the
// exponential series forms its abscissae k x, (k-1) x, ..., x by repeated
// subtraction from k x (k = 177 here), and those roundings cost up to about
// 5e-14 relative at x = 4+ for order 4 (the Chebyshev value at 4 is right to
// 1e-16).
TEST(DebyeFunctions, BranchesMeetAtFour) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const double at = debye_order(n, 4.0);
    const double above = debye_order(n, std::nextafter(4.0, 5.0));
    EXPECT_NEAR(above, at, 1e-13 * at);
    const double h = 1e-6;
    const double left = (at - debye_order(n, 4.0 - h)) / h;
    const double right = (debye_order(n, 4.0 + h) - at) / h;
    EXPECT_NEAR(left, right, 1e-5 * std::fabs(left));
  }
}

TEST(DebyeFunctions, FailuresGiveZeroAndTheirMessages) {
  struct Case {
    int n;
    double x;
    const char* message;
  };
  const std::vector<Case> cases = {
      {2, -7.0, "The argument is negative and less than 2Pi"},
      {4, -6.3, "The argument is negative and less than 2Pi"},
      {0, 1.0, "The order for Debye function was ZERO!"},
      {-2, 1.0, "The order for Debye function was ZERO!"},
      {5, std::nan(""), "The argument for Debye function is not a number"},
      {3, std::nan(""), "The argument for Debye function is not a number"},
      {1, -std::nan(""), "The argument for Debye function is not a number"},
      {4, std::nan(""), "The argument for Debye function is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.x);
    EXPECT_EQ(mg::debye_dp(c.n, c.x), 0.0);
    EXPECT_TRUE(mg::err_mathgen);
    EXPECT_EQ(mg::err_mathgen_mess, c.message);
    EXPECT_EQ(mg::debye_sp(c.n, static_cast<float>(c.x)), 0.0f);
    EXPECT_TRUE(mg::err_mathgen);
    EXPECT_EQ(mg::err_mathgen_mess, c.message);
    // A following successful call clears the state.
    EXPECT_NEAR(mg::debye_dp(3, 1.0), 0.6744155640778147, 1e-15);
    EXPECT_FALSE(mg::err_mathgen);
    EXPECT_EQ(mg::err_mathgen_mess, "");
  }
}

TEST(DebyeFunctions, LowLevelRoutinesReportButDoNotClear) {
  struct Case {
    double (*f)(double);
    const char* message;
  };
  const std::vector<Case> cases = {
      {mg::debye1, "DEBYE1 doesn't work with negative Argument"},
      {mg::debye2, "DEBYE2 doesn't work with negative Argument"},
      {mg::debye3, "DEBYE3 doesn't work with negative Argument"},
      {mg::debye4, "DEBYE4 doesn't work with negative Argument"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    mg::init_err_mathgen();
    EXPECT_EQ(c.f(-1e-300), 0.0);
    EXPECT_TRUE(mg::err_mathgen);
    EXPECT_EQ(mg::err_mathgen_mess, c.message);
    c.f(1.0);  // success leaves the earlier failure in place
    EXPECT_TRUE(mg::err_mathgen);
  }
  mg::init_err_mathgen();
  EXPECT_EQ(mg::debyen(1, -7.0), 0.0);
  EXPECT_TRUE(mg::err_mathgen);
  EXPECT_EQ(mg::err_mathgen_mess,
            "The absolute value of argument for DEBYEN was greater than 2PI ");
  EXPECT_TRUE(std::isnan(mg::debye3(std::nan(""))));
}

TEST(DebyeFunctions, SinglePrecisionRoundsTheDoubleResult) {
  for (int n : {1, 3, 4, 6}) {
    for (float x : {0.0f, 0.25f, 1.5f, 3.0f, -2.0f, 6.0f}) {
      SCOPED_TRACE(testing::Message() << n << " " << x);
      EXPECT_EQ(mg::debye_sp(n, x), static_cast<float>(mg::debye_dp(n, static_cast<double>(x))));
      EXPECT_FALSE(mg::err_mathgen);
    }
  }
  EXPECT_FLOAT_EQ(mg::debye_sp(3, 30.0f), static_cast<float>(mg::debye3(30.0)));
  // Just above 2 pi, order 5 has its value too.
  EXPECT_EQ(mg::debye_sp(5, 6.2831855f), static_cast<float>(mg::debye_dp(5, static_cast<double>(6.2831855f))));
  EXPECT_NEAR(mg::debye_sp(5, 6.2831855f), 0.0377f, 1e-4f);
  EXPECT_FALSE(mg::err_mathgen);
}

// Clenshaw with the Reinsch modification against T_k(t) = cos(k acos t),
// in all three branches (abs(t) < 0.6, t >= 0.6, t <= -0.6).
TEST(DebyeFunctions, ChevalSumsTheChebyshevSeries) {
  for (double t : {-1.0, -0.97, -0.6, -0.59, -0.2, 0.0, 0.35, 0.5999, 0.6, 0.8, 1.0}) {
    SCOPED_TRACE(t);
    double direct = 0.5 * mg::adeb3[0];
    for (int k = 1; k <= 18; ++k) direct += mg::adeb3[k] * std::cos(k * std::acos(t));
    EXPECT_NEAR(mg::cheval(18, mg::adeb3, t), direct, 1e-15);
    EXPECT_NEAR(mg::cheval(1, mg::adeb3, t), 0.5 * mg::adeb3[0] + mg::adeb3[1] * t, 1e-15);
  }
  EXPECT_EQ(mg::cheval(-1, mg::adeb1, 0.3), 0.0);
  EXPECT_EQ(mg::cheval(-1, mg::adeb1, 0.9), 0.0);
  EXPECT_EQ(mg::cheval(40, mg::adeb2, 0.3), mg::cheval(18, mg::adeb2, 0.3));
}

TEST(DebyeFunctions, FactorialInDouble) {
  struct Case {
    int n;
    double expected;
  };
  const std::vector<Case> cases = {
      {-3, 1.0}, {0, 1.0}, {1, 1.0}, {5, 120.0}, {20, 2432902008176640000.0},
      {171, std::numeric_limits<double>::infinity()},
      {INT_MAX, std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(mg::factorial_dp(c.n), c.expected);
  }
  EXPECT_NEAR(mg::factorial_dp(170), 7.257415615307994e306, 1e292);
}
