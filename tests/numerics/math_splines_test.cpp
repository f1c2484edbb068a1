#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "numerics/math_general.hpp"

namespace mg = tarn_math_general;

namespace {

using fvec = std::vector<float>;

float splint_at(const fvec& x, const fvec& y, const fvec& y2, float x0) {
  float y0 = -999.0f;
  mg::splint(x, y, y2, static_cast<int>(x.size()), x0, y0);
  return y0;
}

// Slope of the cubic of interval [x(i), x(i+1)] (0-based i here) at its left
// end and at its right end, in double.
double slope_at_left_end(const fvec& x, const fvec& y, const fvec& y2, std::size_t i) {
  const double h = double(x[i + 1]) - x[i];
  return (double(y[i + 1]) - y[i]) / h - h * (2.0 * y2[i] + y2[i + 1]) / 6.0;
}
double slope_at_right_end(const fvec& x, const fvec& y, const fvec& y2, std::size_t i) {
  const double h = double(x[i + 1]) - x[i];
  return (double(y[i + 1]) - y[i]) / h + h * (y2[i] + 2.0 * y2[i + 1]) / 6.0;
}

struct Table {
  fvec x, y;
  float slope_first, slope_last;
};

Table random_table(std::mt19937& gen) {
  std::uniform_int_distribution<int> count(3, 12);
  std::uniform_real_distribution<float> gap(0.1f, 2.0f), value(-5.0f, 5.0f);
  Table t;
  const int n = count(gen);
  float x = value(gen);
  for (int i = 0; i < n; ++i) {
    t.x.push_back(x);
    t.y.push_back(value(gen));
    x += gap(gen);
  }
  t.slope_first = value(gen);
  t.slope_last = value(gen);
  return t;
}

}  // namespace

TEST(CubicSplines, CollinearPointsGiveAStraightLine) {
  struct Case {
    fvec x;
    float a, b;  // y = a x + b, exact in single precision at the points
  };
  const std::vector<Case> cases = {
      {{-2.0f, 0.0f, 0.5f, 1.5f, 4.0f}, 3.0f, -1.0f},
      {{1.0f, 2.0f, 4.0f, 8.0f}, -0.25f, 2.0f},
      {{0.0f, 1.0f, 2.0f}, 0.0f, 7.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x.size());
    const int n = static_cast<int>(c.x.size());
    fvec y;
    for (float xi : c.x) y.push_back(c.a * xi + c.b);
    fvec y2(c.x.size(), 99.0f), dydx(c.x.size(), 99.0f);
    mg::second_derivative(c.x, y, n, y2);
    for (float v : y2) EXPECT_EQ(v, 0.0f);
    for (float x0 : {c.x.front() - 1.0f, c.x.front(), 0.3f, 1.75f, c.x.back(), c.x.back() + 2.0f}) {
      SCOPED_TRACE(x0);
      const float line = c.a * x0 + c.b;
      EXPECT_NEAR(splint_at(c.x, y, y2, x0), line, 4e-7f * (std::fabs(line) + 8.0f));
    }
    mg::first_derivative(c.x, y, n, y2, dydx);
    for (float d : dydx) EXPECT_NEAR(d, c.a, 2e-6f);
  }
}

// With the true end slopes, the spline of a cubic is that cubic: second
// derivatives, values (also extrapolated) and the central differences of
// first_derivative, which over a step s exceed p'(x) by p''' s^2 / 24.
TEST(CubicSplines, SplineWithTrueEndSlopesReproducesACubic) {
  auto p = [](double x) { return ((0.5 * x - 1.0) * x + 2.0) * x - 1.0; };
  auto dp = [](double x) { return (1.5 * x - 2.0) * x + 2.0; };
  auto d2p = [](double x) { return 3.0 * x - 2.0; };
  const fvec x = {-1.0f, -0.25f, 0.5f, 1.0f, 2.0f, 2.5f, 3.5f};  // last step 1, the one before 0.5
  const int n = static_cast<int>(x.size());
  fvec y, y2(x.size()), dydx(x.size());
  for (float xi : x) y.push_back(static_cast<float>(p(xi)));
  mg::spline(x, y, n, static_cast<float>(dp(x.front())), static_cast<float>(dp(x.back())), y2);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(y2[i], d2p(x[i]), 2e-5);
  }
  for (float x0 : {-1.5f, -1.0f, -0.6f, 0.1f, 0.75f, 1.9f, 2.2f, 3.0f, 3.5f, 4.0f}) {
    SCOPED_TRACE(x0);
    EXPECT_NEAR(splint_at(x, y, y2, x0), p(x0), 1e-5 * (1.0 + std::fabs(p(x0))));
  }
  mg::first_derivative(x, y, n, y2, dydx);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    const double s = i < n - 1 ? double(x[i + 1]) - x[i] : double(x[n - 1]) - x[n - 2];
    EXPECT_NEAR(dydx[i], dp(x[i]) + 3.0 * s * s / 24.0, 2e-5 * (1.0 + std::fabs(dp(x[i]))));
  }
}

// Identities over random tables: the spline passes through its knots (exactly:
// the end weights of a cubic are 1 and 0), its slope is continuous at the
// interior knots and meets the requested end slopes; second_derivative is
// the spline with the chord slopes of the end intervals.
TEST(CubicSplines, SplineIdentitiesOverRandomTables) {
  std::mt19937 gen(20240611u);
  for (int table = 0; table < 40; ++table) {
    SCOPED_TRACE(table);
    const Table t = random_table(gen);
    const int n = static_cast<int>(t.x.size());
    const std::size_t last = t.x.size() - 1;
    fvec y2(t.x.size()), chord(t.x.size()), natural(t.x.size()), half(t.x.size());
    mg::spline(t.x, t.y, n, t.slope_first, t.slope_last, y2);
    double scale = 1.0;
    for (float v : y2) scale = std::max(scale, static_cast<double>(std::fabs(v)));
    const double tol = 1e-5 * scale;

    for (std::size_t k = 0; k <= last; ++k) EXPECT_EQ(splint_at(t.x, t.y, y2, t.x[k]), t.y[k]);
    for (std::size_t i = 1; i < last; ++i) {
      EXPECT_NEAR(slope_at_right_end(t.x, t.y, y2, i - 1), slope_at_left_end(t.x, t.y, y2, i), tol);
    }
    EXPECT_NEAR(slope_at_left_end(t.x, t.y, y2, 0), t.slope_first, tol);
    EXPECT_NEAR(slope_at_right_end(t.x, t.y, y2, last - 1), t.slope_last, tol);

    const float s1 = (t.y[1] - t.y[0]) / (t.x[1] - t.x[0]);
    const float sn = (t.y[last] - t.y[last - 1]) / (t.x[last] - t.x[last - 1]);
    mg::spline(t.x, t.y, n, s1, sn, chord);
    fvec sd(t.x.size());
    mg::second_derivative(t.x, t.y, n, sd);
    EXPECT_EQ(sd, chord);
    EXPECT_NEAR(sd[0], -0.5 * sd[1], 1e-6 * scale);
    EXPECT_NEAR(sd[last], -0.5 * sd[last - 1], 1e-6 * scale);

    // Slopes above 1e30 ask for natural ends, at either end alone.
    mg::spline(t.x, t.y, n, 2e30f, 2e30f, natural);
    EXPECT_EQ(natural[0], 0.0f);
    EXPECT_EQ(natural[last], 0.0f);
    for (std::size_t i = 1; i < last; ++i) {
      EXPECT_NEAR(slope_at_right_end(t.x, t.y, natural, i - 1),
                  slope_at_left_end(t.x, t.y, natural, i), tol);
    }
    mg::spline(t.x, t.y, n, t.slope_first, 2e30f, half);
    EXPECT_EQ(half[last], 0.0f);
    EXPECT_NEAR(slope_at_left_end(t.x, t.y, half, 0), t.slope_first, tol);
  }
}

TEST(LinearInterpolation, LocateRFindsTheInterval) {
  const fvec x = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
  const fvec down = {3.0f, 2.0f, 1.0f};
  struct Case {
    const fvec* table;
    int n;
    float x0;
    int expected;
  };
  const std::vector<Case> cases = {
      {&x, 5, -10.0f, 1}, {&x, 5, 1.0f, 1},   {&x, 5, 1.5f, 1}, {&x, 5, 2.0f, 1},
      {&x, 5, 2.0001f, 2}, {&x, 5, 4.999f, 4}, {&x, 5, 5.0f, 5}, {&x, 5, 60.0f, 5},
      {&x, 3, 4.0f, 3},    {&x, 9, 4.5f, 4},   {&x, 1, 1.5f, 1}, {&x, 0, 1.5f, 0},
      {&down, 3, 3.0f, 1}, {&down, 3, 2.5f, 1}, {&down, 3, 3.5f, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.x0);
    EXPECT_EQ(mg::locate_r(*c.table, c.n, c.x0), c.expected);
  }
}

TEST(LinearInterpolation, InterpolatesAndExtrapolatesBothEndIntervals) {
  const fvec x = {0.0f, 1.0f, 3.0f};
  const fvec y = {1.0f, 3.0f, 2.0f};  // slopes 2 and -0.5
  struct Case {
    fvec x, y;
    float x0, expected;
  };
  const std::vector<Case> cases = {
      {x, y, 0.5f, 2.0f},
      {x, y, 2.0f, 2.5f},
      {x, y, 1.0f, 3.0f},
      {x, y, -1.0f, -1.0f},           // first interval extrapolated
      {x, y, 3.0f, 2.0f},             // at x(n): the last interval
      {x, y, 5.0f, 1.0f},             // beyond x(n): the last interval extrapolated
      {{4.0f}, {7.5f}, 100.0f, 7.5f}, // one point
      {{}, {}, 1.0f, 0.0f},           // no point
      {x, {1.0f, 3.0f}, 2.0f, 5.0f},  // a shorter y cuts the table to two points
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x.size() << " " << c.x0);
    float y0 = -99.0f;
    mg::linear_interpolation(c.x, c.y, c.x0, y0);
    EXPECT_FLOAT_EQ(y0, c.expected);
  }
}

// Tables of fewer than two points give the constant spline (no point:
// nothing written, splint 0); a count beyond the views is cut to them.
TEST(CubicSplines, ShortTablesAndCountsBeyondTheViews) {
  struct Case {
    int n;
    float y2_1, splint_value, dydx_1;
  };
  const fvec x = {2.0f, 3.0f};
  const fvec y = {5.0f, 9.0f};
  const std::vector<Case> cases = {
      {1, 0.0f, 5.0f, 0.0f},
      {0, 99.0f, 0.0f, 99.0f},
      {-4, 99.0f, 0.0f, 99.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    fvec y2 = {99.0f, 99.0f}, y2s = {99.0f, 99.0f}, dydx = {99.0f, 99.0f};
    mg::second_derivative(x, y, c.n, y2);
    mg::spline(x, y, c.n, 1.0f, 1.0f, y2s);
    EXPECT_EQ(y2[0], c.y2_1);
    EXPECT_EQ(y2s[0], c.y2_1);
    EXPECT_EQ(y2[1], 99.0f);
    EXPECT_EQ(y2s[1], 99.0f);
    const fvec zero2 = {0.0f, 0.0f};
    float y0 = -1.0f;
    mg::splint(x, y, zero2, c.n, 7.0f, y0);
    EXPECT_EQ(y0, c.splint_value);
    mg::first_derivative(x, y, c.n, zero2, dydx);
    EXPECT_EQ(dydx[0], c.dydx_1);
    EXPECT_EQ(dydx[1], 99.0f);
  }

  // n = 50 over views of five points is n = 5; an output view of three
  // elements cuts the table to three points and nothing past it is written.
  const fvec xs = {0.0f, 1.0f, 2.5f, 3.0f, 4.5f};
  const fvec ys = {1.0f, -1.0f, 2.0f, 0.5f, 3.0f};
  fvec full(5), many(5);
  mg::second_derivative(xs, ys, 5, full);
  mg::second_derivative(xs, ys, 50, many);
  EXPECT_EQ(many, full);
  fvec store = {0.0f, 0.0f, 0.0f, 99.0f, 99.0f};
  fvec three(3);
  const fvec x3(xs.begin(), xs.begin() + 3), y3(ys.begin(), ys.begin() + 3);
  mg::second_derivative(x3, y3, 3, three);
  mg::second_derivative(xs, ys, 5, tarn::aview<float>(store.data(), 3));
  EXPECT_EQ(fvec(store.begin(), store.begin() + 3), three);
  EXPECT_EQ(store[3], 99.0f);
  EXPECT_EQ(store[4], 99.0f);
  fvec d(5, 99.0f);
  mg::first_derivative(xs, ys, 50, full, tarn::aview<float>(d.data(), 2));
  EXPECT_EQ(d[2], 99.0f);
  float y0 = 0.0f;
  mg::splint(xs, ys, full, 50, 4.5f, y0);
  EXPECT_EQ(y0, 3.0f);
}
