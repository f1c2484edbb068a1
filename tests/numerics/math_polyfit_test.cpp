#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "numerics/math_general.hpp"
#include "numerics/math_polyfit.hpp"
#include "support/test_data.hpp"

namespace mg = tarn_math_general;

namespace {

using fvec = std::vector<float>;

fvec fit(const fvec& x, const fvec& y, int n, int m) {
  fvec c(5, -99.0f);  // stale contents must be replaced
  mg::polynomial_fit(c, x, y, n, m);
  return c;
}

}  // namespace

TEST(PolynomialFit, FitsThroughKnownPoints) {
  struct Case {
    const char* what;
    fvec x, y;
    int m;
    fvec expected;  // c(0) .. c(m)
    float tolerance;  // 0: exact in single precision
  };
  const std::vector<Case> cases = {
      {"degree 0 gives the mean", {1.0f, 2.0f, 3.0f}, {2.0f, 4.0f, 9.0f}, 0, {5.0f}, 0.0f},
      {"straight line", {0.0f, 1.0f, 2.0f}, {1.0f, 3.0f, 5.0f}, 1, {1.0f, 2.0f}, 0.0f},
      {"parabola 1 + x^2", {0.0f, 1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 5.0f, 10.0f}, 2,
       {1.0f, 0.0f, 1.0f}, 0.0f},
      {"parabola through three points", {1.0f, 2.0f, 4.0f}, {0.0f, 0.0f, 6.0f}, 2,
       {2.0f, -3.0f, 1.0f}, 1.0e-4f},
      {"least-squares line", {0.0f, 1.0f, 2.0f, 3.0f}, {0.0f, 1.0f, 1.0f, 3.0f}, 1,
       {-0.1f, 0.9f}, 1.0e-6f},
      {"cubic", {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f}, {-15.0f, -1.0f, 1.0f, 3.0f, 17.0f, 55.0f}, 3,
       {1.0f, 0.0f, 0.0f, 2.0f}, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fvec got = fit(c.x, c.y, static_cast<int>(c.x.size()), c.m);
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(got[i], c.expected[i], c.tolerance);
    }
  }
}

TEST(PolynomialFit, UsesOnlyTheFirstNPoints) {
  const fvec x = {0.0f, 1.0f, 2.0f, 50.0f}, y = {1.0f, 3.0f, 5.0f, -700.0f};
  const fvec got = fit(x, y, 3, 1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NEAR(got[0], 1.0f, 1.0e-6f);
  EXPECT_NEAR(got[1], 2.0f, 1.0e-6f);
}

TEST(PolynomialFit, NoFitLeavesZeroCoefficients) {
  struct Case {
    const char* what;
    fvec x;
    int n, m;
    const char* message;  // nullptr: no error, the count tells
  };
  const char* too_few_x = "Polynomial_Fit: fewer distinct x values than coefficients";
  const std::vector<Case> cases = {
      {"degree 2 with two points", {1.0f, 2.0f}, 2, 2, nullptr},
      {"no points", {}, 0, 0, nullptr},
      {"all x equal", {0.1f, 0.1f, 0.1f, 0.1f}, 4, 1, too_few_x},
      {"two distinct x for a parabola", {1.0f, 1.0f, 2.0f, 2.0f, 2.0f}, 5, 2, too_few_x},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fvec y(c.x.size(), 3.0f);
    mg::set_err_mathgen("an earlier failure");
    const fvec got = fit(c.x, y, c.n, c.m);
    EXPECT_EQ(got, fvec(static_cast<std::size_t>(c.m) + 1, 0.0f));
    EXPECT_EQ(mg::err_mathgen, c.message != nullptr);
    EXPECT_EQ(mg::err_mathgen_mess, c.message != nullptr ? c.message : "");
  }
  // Three distinct x among repeated ones are enough for a parabola.
  const fvec got = fit({1.0f, 1.0f, 2.0f, 3.0f}, {2.0f, 2.0f, 5.0f, 10.0f}, 4, 2);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_NEAR(got[0], 1.0f, 2.0e-5f);
  EXPECT_NEAR(got[1], 0.0f, 2.0e-5f);
  EXPECT_NEAR(got[2], 1.0f, 2.0e-5f);
}

// Far from zero the fit is made about the centre of the x values: the line
// y = 4x - 399999 through x = 1e5 ... 1e5 + 1, a quintic through six points
// at x = 2 ... 7 and a line at x near 1e-30 come back with their coefficients.
TEST(PolynomialFit, XFarFromZeroKeepsTheCoefficients) {
  struct Case {
    const char* what;
    fvec x;
    std::vector<double> truth;  // c(0) .. c(m)
  };
  const std::vector<Case> cases = {
      {"line at 1e5", {1.0e5f, 1.0e5f + 0.25f, 1.0e5f + 0.5f, 1.0e5f + 0.75f, 1.0e5f + 1.0f},
       {-399999.0, 4.0}},
      {"line at -3e4", {-3.0e4f, -3.0e4f + 0.5f, -3.0e4f + 1.0f, -3.0e4f + 2.0f}, {2.5, -0.5}},
      {"quintic at 2 ... 7", {2, 3, 4, 5, 6, 7}, {7.0, -1.0, 2.0, 0.0, -3.0, 1.0}},
      {"parabola at 1000", {1000, 1001, 1002, 1003, 1004}, {1.0e6, -2000.0, 1.0}},
      {"line at 1e-30", {1.0e-30f, 2.0e-30f, 3.0e-30f}, {3.0, 2.0e30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fvec y;
    for (float xj : c.x) {
      double v = 0.0;
      for (std::size_t i = c.truth.size(); i-- > 0;) v = v * xj + c.truth[i];
      y.push_back(static_cast<float>(v));
    }
    const int m = static_cast<int>(c.truth.size()) - 1;
    const fvec got = fit(c.x, y, static_cast<int>(c.x.size()), m);
    ASSERT_EQ(got.size(), c.truth.size());
    double largest = 0.0;
    for (double t : c.truth) largest = std::max(largest, std::fabs(t));
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      const double tol = 1.0e-3 * (c.truth[i] != 0.0 ? std::fabs(c.truth[i]) : 1.0e-3 * largest);
      EXPECT_NEAR(got[i], c.truth[i], tol);
    }
    // The fitted polynomial goes through the points.
    for (std::size_t j = 0; j < c.x.size(); ++j) {
      double p = 0.0;
      for (std::size_t i = got.size(); i-- > 0;) p = p * c.x[j] + got[i];
      EXPECT_NEAR(p, y[j], 1.0e-3 * std::max(1.0, std::fabs(static_cast<double>(y[j]))));
    }
  }
}

// Fits of points far from x = 0 against their spread, with the fitted values
// of the exact least-squares polynomial (tests/data/numerics/polyfit_offset.txt):
// the single-precision coefficients give those values within 1e-6 of the
// largest |y|, or the fit is refused with zero coefficients and the error
// state; a fit whose rounded exact coefficients hold it is never refused.
TEST(PolynomialFit, OffsetFitsAreRightOrRefused) {
  const std::vector<std::string> lines = korvan_test::data_lines("numerics/polyfit_offset.txt");
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(lines.size() % 4, 0u);
  int refused = 0;
  for (std::size_t at = 0; at < lines.size(); at += 4) {
    std::istringstream head(lines[at]);
    int m = 0, must_fit = 0;
    head >> m >> must_fit;
    std::string name;
    std::getline(head, name);
    SCOPED_TRACE(name);
    const std::vector<double> xd = korvan_test::numbers_of(lines[at + 1]);
    const std::vector<double> yd = korvan_test::numbers_of(lines[at + 2]);
    const std::vector<double> fitted = korvan_test::numbers_of(lines[at + 3]);
    ASSERT_TRUE(xd.size() == yd.size() && xd.size() == fitted.size());
    const fvec x(xd.begin(), xd.end()), y(yd.begin(), yd.end());
    const int n = static_cast<int>(x.size());
    mg::set_err_mathgen("an earlier failure");
    const fvec c = fit(x, y, n, m);
    ASSERT_EQ(c.size(), static_cast<std::size_t>(m) + 1);
    if (mg::err_mathgen) {
      ++refused;
      EXPECT_EQ(must_fit, 0) << mg::err_mathgen_mess;
      EXPECT_EQ(
          mg::err_mathgen_mess,
          "Polynomial_Fit: ill-conditioned fit: single-precision coefficients cannot hold it");
      EXPECT_EQ(c, fvec(c.size(), 0.0f));
      continue;
    }
    double scale = 0.0;
    for (double v : yd) scale = std::max(scale, std::fabs(v));
    for (int j = 0; j < n; ++j) {
      double p = 0.0;
      for (int i = m; i >= 0; --i)
        p = p * xd[static_cast<std::size_t>(j)] + c[static_cast<std::size_t>(i)];
      EXPECT_NEAR(p, fitted[static_cast<std::size_t>(j)], 1e-6 * scale) << j;
    }
  }
  EXPECT_GT(refused, 0);
}

TEST(PolynomialFit, NegativeDegreeFitsNothing) {
  const fvec x = {0.0f, 1.0f, 2.0f}, y = {1.0f, 2.0f, 3.0f};
  for (int m : {-1, -5}) {
    SCOPED_TRACE(m);
    EXPECT_TRUE(fit(x, y, 3, m).empty());
  }
}

// Seeded noisy data: the residuals of the fit are orthogonal to 1, x, ..., x^m
// (the normal equations), checked in double against the size of the terms.
TEST(PolynomialFit, ResidualsAreOrthogonalToThePowers) {
  std::mt19937 gen(20240611u);
  std::uniform_real_distribution<float> coef(-2.0f, 2.0f), noise(-0.5f, 0.5f);
  for (int trial = 0; trial < 40; ++trial) {
    const int m = trial % 4;
    const int n = m + 1 + trial % 7;
    fvec x, y, truth;
    for (int i = 0; i <= m; ++i) truth.push_back(coef(gen));
    for (int j = 0; j < n; ++j) {
      const float xj = -1.5f + 0.5f * static_cast<float>(j);
      double v = 0.0;
      for (int i = m; i >= 0; --i) v = v * xj + truth[static_cast<std::size_t>(i)];
      x.push_back(xj);
      y.push_back(static_cast<float>(v) + noise(gen));
    }
    SCOPED_TRACE(trial);
    const fvec c = fit(x, y, n, m);
    ASSERT_EQ(c.size(), static_cast<std::size_t>(m) + 1);
    for (int k = 0; k <= m; ++k) {
      double dot = 0.0, scale = 0.0;
      for (int j = 0; j < n; ++j) {
        double p = 0.0;
        for (int i = m; i >= 0; --i) p = p * x[static_cast<std::size_t>(j)] + c[static_cast<std::size_t>(i)];
        const double xk = std::pow(static_cast<double>(x[static_cast<std::size_t>(j)]), k);
        dot += (y[static_cast<std::size_t>(j)] - p) * xk;
        scale += std::fabs(y[static_cast<std::size_t>(j)] * xk) + std::fabs(p * xk);
      }
      SCOPED_TRACE(k);
      EXPECT_LE(std::fabs(dot), 1.0e-5 * scale);
    }
  }
}
