// Niggli reduction: published and simple cells, errors, the in/out contract
// of every entry point, and identities on seeded random cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "cell_fixtures.hpp"
#include "crystal/crystal_niggli.hpp"
#include "crystal/crystal_settings.hpp"
#include "numerics/matrix_ops.hpp"
#include "support/test_data.hpp"

namespace {

using namespace tarn_crystal_metrics;
using crystal_test::make_cell;
using crystal_test::v3;

using params6 = std::array<float, 6>;
using imat = std::array<std::array<int, 3>, 3>;

constexpr double pi = 3.14159265358979323846;

params6 params_of(const cell_metrics_type& cell) {
  return {cell.lengths(1), cell.lengths(2), cell.lengths(3),
          cell.angles(1),  cell.angles(2),  cell.angles(3)};
}

cell_metrics_type cell_of(const params6& p) {
  return make_cell(p[0], p[1], p[2], p[3], p[4], p[5]);
}

// The Niggli matrix of the record's metric.
niggli_matrix niggli_of(const cell_metrics_type& cell) {
  niggli_matrix n;
  n(1, 1) = cell.GD(1, 1);
  n(1, 2) = cell.GD(2, 2);
  n(1, 3) = cell.GD(3, 3);
  n(2, 1) = cell.GD(2, 3);
  n(2, 2) = cell.GD(1, 3);
  n(2, 3) = cell.GD(1, 2);
  return n;
}

using crystal_test::rows;

mat3 to_mat3(const imat& m) {
  mat3 r;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) r(i, j) = static_cast<float>(m[i - 1][j - 1]);
  return r;
}

// Sum of the absolute differences of lengths and angles.
float misfit(const params6& p, const params6& q) {
  float s = 0.0f;
  for (int i = 0; i < 6; ++i) s += std::fabs(p[i] - q[i]);
  return s;
}

void expect_params_near(const params6& actual, const params6& expected, float tol) {
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(actual[i], expected[i], tol);
  }
}

void expect_matrix_eq(const mat3& actual, const mat3& expected) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      SCOPED_TRACE(testing::Message() << "(" << i << ", " << j << ")");
      EXPECT_EQ(actual(i, j), expected(i, j));
    }
}

// Direct metric of six parameters, double precision.
std::array<std::array<double, 3>, 3> metric_dp(const params6& p) {
  std::array<double, 3> l{p[0], p[1], p[2]};
  std::array<double, 3> c{};
  for (int i = 0; i < 3; ++i) c[i] = std::cos(p[i + 3] * pi / 180.0);
  std::array<std::array<double, 3>, 3> g{};
  for (int i = 0; i < 3; ++i) g[i][i] = l[i] * l[i];
  g[1][2] = g[2][1] = l[1] * l[2] * c[0];
  g[0][2] = g[2][0] = l[0] * l[2] * c[1];
  g[0][1] = g[1][0] = l[0] * l[1] * c[2];
  return g;
}

double volume_dp(const params6& p) {
  const auto g = metric_dp(p);
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                     g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  return std::sqrt(det);
}

// A, B, C of the cell as the successive minima of its lattice: the shortest
// vector, the shortest one not parallel to it, and the shortest one out of
// their plane, by enumeration of integer combinations up to +-7.
std::array<double, 3> successive_minima_dp(const params6& p) {
  const auto g = metric_dp(p);
  struct lv {
    double s;
    std::array<int, 3> h;
  };
  std::vector<lv> v;
  for (int u = -7; u <= 7; ++u)
    for (int w = -7; w <= 7; ++w)
      for (int x = -7; x <= 7; ++x) {
        if (u == 0 && w == 0 && x == 0) continue;
        const std::array<int, 3> h{u, w, x};
        double s = 0.0;
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) s += h[i] * g[i][j] * h[j];
        v.push_back({s, h});
      }
  std::sort(v.begin(), v.end(), [](const lv& l, const lv& r) { return l.s < r.s; });
  const auto cross = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::array<int, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                              a[0] * b[1] - a[1] * b[0]};
  };
  const std::array<int, 3> first = v[0].h;
  std::size_t k = 1;
  while (cross(first, v[k].h) == std::array<int, 3>{0, 0, 0}) ++k;
  const std::array<int, 3> normal = cross(first, v[k].h);
  const double second = v[k].s;
  std::size_t m = k + 1;
  while (normal[0] * v[m].h[0] + normal[1] * v[m].h[1] + normal[2] * v[m].h[2] == 0) ++m;
  return {v[0].s, second, v[m].s};
}

imat imul(const imat& a, const imat& b) {
  imat c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

// Adjugate of a matrix of determinant 1: its inverse.
imat iinverse(const imat& m) {
  imat r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      r[i][j] = m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
    }
  return r;
}

int max_abs(const imat& m) {
  int r = 0;
  for (const auto& row : m)
    for (int x : row) r = std::max(r, std::abs(x));
  return r;
}

// Krivy & Gruber (1976) reduction of (A, B, C, xi, eta, zeta) in double
// precision with a tolerance of 1e-9 (A B C)^(1/3), as a reference for the
// single-precision engine.
std::array<double, 6> niggli_reference(std::array<double, 6> v) {
  double& a = v[0];
  double& b = v[1];
  double& c = v[2];
  double& xi = v[3];
  double& eta = v[4];
  double& zeta = v[5];
  const double e = 1e-9 * std::cbrt(a * b * c);
  const auto sgn = [](double x) { return x < 0.0 ? -1.0 : 1.0; };
  for (int pass = 0; pass < 1000; ++pass) {
    if (a > b + e || (std::fabs(a - b) <= e && std::fabs(xi) > std::fabs(eta) + e)) {  // step 1
      std::swap(a, b);
      std::swap(xi, eta);
    }
    if (b > c + e || (std::fabs(b - c) <= e && std::fabs(eta) > std::fabs(zeta) + e)) {  // 2
      std::swap(b, c);
      std::swap(eta, zeta);
      continue;
    }
    const bool positive = xi * eta * zeta > 0.0 && std::fabs(xi) > e && std::fabs(eta) > e &&
                          std::fabs(zeta) > e;
    xi = positive ? std::fabs(xi) : -std::fabs(xi);  // steps 3 and 4
    eta = positive ? std::fabs(eta) : -std::fabs(eta);
    zeta = positive ? std::fabs(zeta) : -std::fabs(zeta);
    if (std::fabs(xi) > b + e || (std::fabs(xi - b) <= e && 2 * eta < zeta - e) ||
        (std::fabs(xi + b) <= e && zeta < -e)) {  // step 5
      const double s = sgn(xi);
      c += b - s * xi;
      eta -= s * zeta;
      xi -= 2 * s * b;
      continue;
    }
    if (std::fabs(eta) > a + e || (std::fabs(eta - a) <= e && 2 * xi < zeta - e) ||
        (std::fabs(eta + a) <= e && zeta < -e)) {  // step 6
      const double s = sgn(eta);
      c += a - s * eta;
      xi -= s * zeta;
      eta -= 2 * s * a;
      continue;
    }
    if (std::fabs(zeta) > a + e || (std::fabs(zeta - a) <= e && 2 * xi < eta - e) ||
        (std::fabs(zeta + a) <= e && eta < -e)) {  // step 7
      const double s = sgn(zeta);
      b += a - s * zeta;
      xi -= s * eta;
      zeta -= 2 * s * a;
      continue;
    }
    const double sum = xi + eta + zeta + a + b;
    if (sum < -e || (std::fabs(sum) <= e && 2 * (a + eta) + zeta > e)) {  // step 8
      c += sum;
      xi += 2 * b + zeta;
      eta += 2 * a + zeta;
      continue;
    }
    return v;
  }
  ADD_FAILURE() << "the reference reduction did not end";
  return v;
}

// The reduced cell used by the contract table, all angles obtuse, and a
// setting of it whose axes are a + b, b, b + c.
const params6 reduced_cell{4.0f, 5.0f, 6.0f, 100.0f, 95.0f, 92.0f};
const imat setting{{{1, 1, 0}, {0, 1, 0}, {0, 1, 1}}};

// ---- Published and simple cells ------------------------------------------------------

// Values (A, B, C, xi, eta, zeta) before and after reduction: the example of
// Krivy & Gruber (1976), and forms on the boundaries of the Niggli
// conditions (International Tables A, 9.2.5), worked by hand, that only the
// boundary tests move.
TEST(NiggliEngine, PublishedAndBoundaryForms) {
  struct row {
    const char* name;
    std::array<float, 6> in;
    std::array<float, 6> out;
  };
  const row table[] = {
      {"Krivy & Gruber example", {9, 27, 4, -5, -4, -22}, {4, 9, 9, 9, 3, 4}},
      {"xi = -B, zeta < 0", {4, 9, 16, -9, -1, -2}, {4, 9, 16, 9, 3, 2}},
      {"xi = B, 2 eta < zeta", {4, 9, 16, 9, 1, 3}, {4, 9, 16, 9, 2, 3}},
      {"eta = A, 2 xi < zeta", {4, 9, 16, 1, 4, 3}, {4, 9, 16, 2, 4, 3}},
      {"zeta = A, 2 xi < eta", {4, 9, 16, 1, 3, 4}, {4, 9, 16, 2, 3, 4}},
      {"S = 0, 2 (A + eta) + zeta > 0", {4, 9, 16, -8, -2, -3}, {4, 9, 16, -7, -3, -3}},
      {"already reduced", {4, 9, 16, -7, -3, -3}, {4, 9, 16, -7, -3, -3}},
      {"A = B, |xi| < |eta|: reduced", {4, 4, 9, -1, -2, -3}, {4, 4, 9, -1, -2, -3}},
      {"eta = A, 2 xi > zeta: reduced", {4, 9, 16, 1.5f, 4, 2}, {4, 9, 16, 1.5f, 4, 2}},
      {"eta = -A, zeta < 0", {4, 9, 16, -1, -4, -2}, {4, 9, 16, 3, 4, 2}},
      {"S = 0, 2 (A + eta) + zeta = 0: reduced", {4, 9, 16, -8, -3, -2}, {4, 9, 16, -8, -3, -2}},
      // e = 1e-4 (A B C)^(1/3) = 8.3e-4: xi counts as equal to B.
      {"xi above B within the tolerance", {4, 9, 16, 9.0007f, 2, 3}, {4, 9, 16, 9.0007f, 2, 3}},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.name);
    niggli_matrix n;
    for (int j = 1; j <= 3; ++j) {
      n(1, j) = r.in[j - 1];
      n(2, j) = 0.5f * r.in[j + 2];
    }
    niggli_point point;
    init_err_crys();
    niggli_cell_nigglimat(n, &point);
    EXPECT_FALSE(err_crys);
    for (int j = 1; j <= 3; ++j) {
      SCOPED_TRACE(j);
      EXPECT_FLOAT_EQ(n(1, j), r.out[j - 1]);
      EXPECT_FLOAT_EQ(n(2, j), 0.5f * r.out[j + 2]);
    }
    const float c = r.out[2];
    for (int i = 1; i <= 5; ++i) {
      SCOPED_TRACE(i);
      const float v = r.out[i < 3 ? i - 1 : i];
      EXPECT_FLOAT_EQ(point(i), v / c);
    }
  }
}

// c + k b of a cubic cell needs k + 1 passes: 100 passes are allowed, the
// 101st fails.
TEST(NiggliEngine, AtMostOneHundredPasses) {
  struct row {
    float k;
    bool fails;
  };
  for (const row& r : {row{99.0f, false}, row{100.0f, true}}) {
    SCOPED_TRACE(r.k);
    niggli_matrix n;
    n(1, 1) = n(1, 2) = 1.0f;
    n(1, 3) = 1.0f + r.k * r.k;
    n(2, 1) = r.k;
    n(2, 2) = n(2, 3) = 0.0f;
    init_err_crys();
    niggli_cell_nigglimat(n);
    EXPECT_EQ(err_crys, r.fails);
    if (!r.fails) {
      EXPECT_FLOAT_EQ(n(1, 3), 1.0f);
      EXPECT_FLOAT_EQ(n(2, 1), 0.0f);
    }
  }
}

TEST(NiggliParams, OrthorhombicCells) {
  struct row {
    params6 input;
    params6 reduced;
  };
  const row table[] = {
      {{3, 4, 5, 90, 90, 90}, {3, 4, 5, 90, 90, 90}},
      {{5, 4, 3, 90, 90, 90}, {3, 4, 5, 90, 90, 90}},
      {{4, 5, 3, 90, 90, 90}, {3, 4, 5, 90, 90, 90}},
  };
  for (const row& r : table) {
    SCOPED_TRACE(testing::Message() << r.input[0] << " " << r.input[1] << " " << r.input[2]);
    params6 p = r.input;
    mat3 t;
    niggli_cell_params(p[0], p[1], p[2], p[3], p[4], p[5], nullptr, nullptr, &t);
    ASSERT_FALSE(err_crys) << err_crys_mess;
    expect_params_near(p, r.reduced, 1e-5f);
    // T carries the input axes onto the reduced ones.
    cell_metrics_type moved;
    change_setting_cell(cell_of(r.input), t, moved);
    expect_params_near(params_of(moved), r.reduced, 1e-4f);
  }
}

// A cell that is already reduced is its own reduced cell: T is the identity.
TEST(NiggliParams, ReducedCellGivesTheIdentity) {
  float a = 3.0f, b = 4.0f, c = 5.0f, alpha = 90.0f, beta = 90.0f, gamma = 90.0f;
  cell_metrics_type out;
  mat3 t;
  niggli_cell_params(a, b, c, alpha, beta, gamma, nullptr, &out, &t);
  ASSERT_FALSE(err_crys) << err_crys_mess;
  expect_params_near(params_of(out), {3, 4, 5, 90, 90, 90}, 1e-5f);
  expect_matrix_eq(t, tarn::identity_matrix<float, 3>());
}

// niggli_cell_params asks each angle to be below the sum of the other two
// by more than a degree: within that degree the cell is refused, though it
// has a volume and niggli_cell_abc, which asks nothing, reduces it; beyond
// it both entries reduce the cell alike.
TEST(NiggliParams, CellsNearTheAngleSumLimit) {
  struct Case {
    params6 cell;
    bool refused;
  };
  const std::vector<Case> cases = {{{5, 6, 7, 60, 60, 119.5f}, true},
                                   {{5, 6, 7, 119.2f, 60, 60}, true},
                                   {{4, 4.5f, 9, 30, 100, 129.3f}, true},
                                   {{5, 6, 7, 60, 119.01f, 60}, true},
                                   {{5, 6, 7, 60, 60, 118.9f}, false},
                                   {{4, 4.5f, 9, 30, 100, 128.8f}, false},
                                   {{5, 5, 5, 119.7f, 119.7f, 119.7f}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cell[3] << " " << c.cell[4] << " " << c.cell[5]);
    params6 by_params = c.cell;
    init_err_crys();
    niggli_cell_params(by_params[0], by_params[1], by_params[2], by_params[3], by_params[4],
                       by_params[5]);
    cell_params by_abc;
    for (int i = 1; i <= 6; ++i) by_abc(i) = c.cell[static_cast<std::size_t>(i - 1)];
    if (c.refused) {
      EXPECT_TRUE(err_crys);
      EXPECT_EQ(err_crys_mess, " The provided angles cannot set a unit cell!");
      EXPECT_EQ(by_params, c.cell);
    } else {
      ASSERT_FALSE(err_crys) << err_crys_mess;
    }
    init_err_crys();
    niggli_cell_abc(by_abc);
    ASSERT_FALSE(err_crys) << err_crys_mess;
    if (c.refused) continue;
    for (int i = 1; i <= 6; ++i)
      EXPECT_NEAR(by_params[static_cast<std::size_t>(i - 1)], by_abc(i), 1e-3f) << i;
  }
}

// ---- Errors ----------------------------------------------------------------------------

TEST(NiggliErrors, MessagesAndUntouchedOutputs) {
  const cell_metrics_type sentinel = make_cell(1, 1, 1, 90, 90, 90);
  const char* const no_cell = " The provided angles cannot set a unit cell!";
  const char* const dependent = " The three input vectors are nor linearly independent!";
  const char* const limit = " The limit of iterations in Niggli_Cell_NiggliMat has been reached!";
  const char* const bad = " Bad cell parameters ";
  // Each case runs an entry point with every output requested and tells
  // whether its inputs hold what they should afterwards.
  struct row {
    const char* name;
    std::function<bool(cell_metrics_type&, niggli_point&, mat3&)> run;
    const char* message;
  };
  const row table[] = {
      {"params, angles 60 60 120",
       [](cell_metrics_type& out, niggli_point& pt, mat3& t) {
         params6 p{5, 6, 7, 60, 60, 120};
         const params6 before = p;
         niggli_cell_params(p[0], p[1], p[2], p[3], p[4], p[5], &pt, &out, &t);
         return p == before;
       },
       no_cell},
      {"params, angles 60 60 121",
       [](cell_metrics_type& out, niggli_point& pt, mat3& t) {
         params6 p{5, 6, 7, 60, 60, 121};
         const params6 before = p;
         niggli_cell_params(p[0], p[1], p[2], p[3], p[4], p[5], &pt, &out, &t);
         return p == before;
       },
       no_cell},
      {"params, angles 121 60 60",
       [](cell_metrics_type& out, niggli_point& pt, mat3& t) {
         params6 p{5, 6, 7, 121, 60, 60};
         const params6 before = p;
         niggli_cell_params(p[0], p[1], p[2], p[3], p[4], p[5], &pt, &out, &t);
         return p == before;
       },
       no_cell},
      {"params, angles 100 20 60",
       [](cell_metrics_type& out, niggli_point& pt, mat3& t) {
         params6 p{5, 6, 7, 100, 20, 60};
         const params6 before = p;
         niggli_cell_params(p[0], p[1], p[2], p[3], p[4], p[5], &pt, &out, &t);
         return p == before;
       },
       no_cell},
      {"params, angles 170 170 170 (no real volume)",
       [](cell_metrics_type& out, niggli_point& pt, mat3& t) {
         params6 p{5, 5, 5, 170, 170, 170};
         const params6 before = p;
         niggli_cell_params(p[0], p[1], p[2], p[3], p[4], p[5], &pt, &out, &t);
         return p == before;
       },
       bad},
      {"vect, parallel a and b",
       [](cell_metrics_type& out, niggli_point& pt, mat3& t) {
         niggli_cell_vect(v3(1, 0, 0), v3(2, 0, 0), v3(0, 0, 3), &pt, &out, &t);
         return true;
       },
       dependent},
      {"vect, coplanar",
       [](cell_metrics_type& out, niggli_point& pt, mat3& t) {
         niggli_cell_vect(v3(1, 0, 0), v3(0, 1, 0), v3(1, 1, 0), &pt, &out, &t);
         return true;
       },
       dependent},
      {"vect, triple product 1e-5",
       [](cell_metrics_type& out, niggli_point& pt, mat3& t) {
         niggli_cell_vect(v3(1, 0, 0), v3(0, 1, 0), v3(0, 0, 1e-5f), &pt, &out, &t);
         return true;
       },
       dependent},
      // c + 100 b needs 101 passes.
      {"vect, pass limit",
       [](cell_metrics_type& out, niggli_point& pt, mat3& t) {
         niggli_cell_vect(v3(1, 0, 0), v3(0, 1, 0), v3(0, 100, 1), &pt, &out, &t);
         return true;
       },
       limit},
      // An indefinite form (cos alpha = 2) is never reduced: C falls without end.
      {"nigglimat, indefinite form",
       [](cell_metrics_type& out, niggli_point& pt, mat3& t) {
         niggli_matrix n;
         n(1, 1) = n(1, 2) = n(1, 3) = 1.0f;
         n(2, 1) = 2.0f;
         n(2, 2) = n(2, 3) = 0.0f;
         init_err_crys();
         niggli_cell_nigglimat(n, &pt, &out, &t);
         return n(1, 3) < 0.0f;  // N holds the last values
       },
       limit},
      {"abc, angles 170 170 170",
       [](cell_metrics_type& out, niggli_point& pt, mat3& t) {
         cell_params p{5, 5, 5, 170, 170, 170};
         const cell_params before = p;
         init_err_crys();
         niggli_cell_abc(p, &pt, &out, &t);
         return p == before;
       },
       limit},
      {"type, indefinite metric",
       [](cell_metrics_type& out, niggli_point& pt, mat3& t) {
         cell_metrics_type cell = make_cell(5, 5, 5, 90, 90, 90);
         cell.GD(2, 3) = cell.GD(3, 2) = 50.0f;
         niggli_cell_type(cell, &pt, &out, &t);
         return params_of(cell) == params6{5, 5, 5, 90, 90, 90} && cell.GD(2, 3) == 50.0f;
       },
       limit},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.name);
    cell_metrics_type out = sentinel;
    niggli_point point;
    for (int i = 1; i <= 5; ++i) point(i) = -7.0f;
    mat3 t;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) t(i, j) = -7.0f;
    init_err_crys();
    EXPECT_TRUE(r.run(out, point, t));
    EXPECT_TRUE(err_crys);
    EXPECT_EQ(err_crys_mess, r.message);
    EXPECT_EQ(params_of(out), params_of(sentinel));
    EXPECT_EQ(out.volume, sentinel.volume);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(point(i), -7.0f);
    EXPECT_EQ(t(1, 1), -7.0f);
    EXPECT_EQ(t(3, 3), -7.0f);
  }
}

// ---- In/out contract -------------------------------------------------------------------

// Every entry point on the same unreduced cell, with and without the record
// output: which values are replaced, and the point and T it delivers.
TEST(NiggliContract, InputsReplacedOrKeptByRecordOutput) {
  const cell_metrics_type reduced = cell_of(reduced_cell);
  cell_metrics_type input;
  change_setting_cell(reduced, to_mat3(setting), input);
  ASSERT_FALSE(err_crys);
  const params6 input_params = params_of(input);
  ASSERT_GT(misfit(input_params, reduced_cell), 1.0f);

  // The point of the reduced cell, double precision.
  const auto g = metric_dp(reduced_cell);
  const double cc = g[2][2];
  const std::array<double, 5> point_dp{g[0][0] / cc, g[1][1] / cc, 2.0 * g[1][2] / cc,
                                       2.0 * g[0][2] / cc, 2.0 * g[0][1] / cc};
  const mat3 expected_t = to_mat3(iinverse(setting));

  // run(with_record, record, point, t) returns the parameters of the input
  // after the call.
  struct row {
    const char* name;
    bool with_record;
    bool input_replaced;
    std::function<params6(bool, cell_metrics_type&, niggli_point&, mat3&)> run;
  };
  const auto run_abc = [&](bool rec, cell_metrics_type& out, niggli_point& pt, mat3& t) {
    cell_params p;
    for (int i = 1; i <= 6; ++i) p(i) = input_params[i - 1];
    niggli_cell_abc(p, &pt, rec ? &out : nullptr, &t);
    return params6{p(1), p(2), p(3), p(4), p(5), p(6)};
  };
  const auto run_params = [&](bool rec, cell_metrics_type& out, niggli_point& pt, mat3& t) {
    params6 p = input_params;
    niggli_cell_params(p[0], p[1], p[2], p[3], p[4], p[5], &pt, rec ? &out : nullptr, &t);
    return p;
  };
  const auto run_type = [&](bool rec, cell_metrics_type& out, niggli_point& pt, mat3& t) {
    cell_metrics_type cell = input;
    niggli_cell_type(cell, &pt, rec ? &out : nullptr, &t);
    return params_of(cell);
  };
  const auto run_vect = [&](bool rec, cell_metrics_type& out, niggli_point& pt, mat3& t) {
    niggli_cell_vect(tarn::column(input.Cr_Orth_cel, 1), tarn::column(input.Cr_Orth_cel, 2),
                     tarn::column(input.Cr_Orth_cel, 3), &pt, rec ? &out : nullptr, &t);
    return input_params;
  };
  const auto run_nigglimat = [&](bool rec, cell_metrics_type& out, niggli_point& pt, mat3& t) {
    niggli_matrix n = niggli_of(input);
    niggli_cell_nigglimat(n, &pt, rec ? &out : nullptr, &t);
    const float a = std::sqrt(n(1, 1)), b = std::sqrt(n(1, 2)), c = std::sqrt(n(1, 3));
    return params6{a,
                   b,
                   c,
                   static_cast<float>(std::acos(n(2, 1) / (b * c)) * 180.0 / pi),
                   static_cast<float>(std::acos(n(2, 2) / (a * c)) * 180.0 / pi),
                   static_cast<float>(std::acos(n(2, 3) / (a * b)) * 180.0 / pi)};
  };
  const row table[] = {
      {"abc, no record", false, true, run_abc},
      {"abc, record", true, true, run_abc},
      {"params, no record", false, true, run_params},
      {"params, record", true, false, run_params},
      {"type, no record", false, true, run_type},
      {"type, record", true, false, run_type},
      {"vect, no record", false, false, run_vect},
      {"vect, record", true, false, run_vect},
      {"nigglimat, no record", false, true, run_nigglimat},
      {"nigglimat, record", true, true, run_nigglimat},
  };
  const cell_metrics_type sentinel = make_cell(1, 1, 1, 90, 90, 90);
  for (const row& r : table) {
    SCOPED_TRACE(r.name);
    cell_metrics_type out = sentinel;
    niggli_point point;
    mat3 t;
    init_err_crys();
    const params6 after = r.run(r.with_record, out, point, t);
    ASSERT_FALSE(err_crys) << err_crys_mess;
    expect_params_near(after, r.input_replaced ? reduced_cell : input_params, 2e-3f);
    if (r.with_record) {
      expect_params_near(params_of(out), reduced_cell, 2e-3f);
      EXPECT_EQ(out.frame_code, "CA");
      EXPECT_NEAR(out.volume, input.volume, 1e-4f * input.volume);
    }
    for (int i = 1; i <= 5; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(point(i), point_dp[i - 1], 1e-5);
    }
    // T is found even without the record output.
    expect_matrix_eq(t, expected_t);
  }
}

// c + 5 a, far from the reduced axes: T still carries the input onto the
// reduced cell (it is the inverse of the matrix that made the input).
TEST(NiggliContract, TransformationOfADistantSetting) {
  mat3 m = tarn::identity_matrix<float, 3>();
  m(3, 1) = 5.0f;
  cell_metrics_type input;
  change_setting_cell(cell_of(reduced_cell), m, input);
  cell_metrics_type out;
  mat3 t;
  init_err_crys();
  niggli_cell_type(input, nullptr, &out, &t);
  ASSERT_FALSE(err_crys) << err_crys_mess;
  expect_params_near(params_of(out), reduced_cell, 2e-3f);
  cell_metrics_type moved;
  change_setting_cell(input, t, moved);
  expect_params_near(params_of(moved), params_of(out), 2e-3f);
}

// ---- Identities on random cells --------------------------------------------------------

class NiggliRandom : public testing::Test {
 protected:
  std::mt19937 gen{20240611u};

  float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); }

  // A cell with lengths 3-12 and angles 60-120 that is not too flat.
  params6 random_cell() {
    for (;;) {
      params6 p{uniform(3, 12),   uniform(3, 12),   uniform(3, 12),
                uniform(60, 120), uniform(60, 120), uniform(60, 120)};
      const double v = volume_dp(p);
      if (std::isfinite(v) && v > 0.3 * p[0] * p[1] * p[2]) return p;
    }
  }

  // A product of k shears a_i += s a_j (s = +-1) and a signed permutation
  // of determinant 1.
  imat random_unimodular(int k) {
    imat m{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    std::uniform_int_distribution<int> axis(0, 2);
    for (int n = 0; n < k; ++n) {
      imat e{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
      const int i = axis(gen);
      const int j = (i + 1 + axis(gen) % 2) % 3;
      e[i][j] = (gen() % 2 == 0) ? 1 : -1;
      m = imul(e, m);
    }
    // Cyclic permutation, then the sign of two rows.
    const int shift = axis(gen);
    imat p{};
    for (int i = 0; i < 3; ++i) p[i][(i + shift) % 3] = 1;
    const int flip = axis(gen);
    if (gen() % 2 == 0)
      for (int i = 0; i < 3; ++i)
        if (i != flip)
          for (int j = 0; j < 3; ++j) p[i][j] = -p[i][j];
    return imul(p, m);
  }

  static cell_metrics_type transformed(const cell_metrics_type& cell, const imat& m) {
    cell_metrics_type out;
    change_setting_cell(cell, to_mat3(m), out);
    return out;
  }
};

// Reduction keeps the volume, meets the Niggli conditions, and gives the
// successive minima of the lattice as A, B, C.
TEST_F(NiggliRandom, ReducedCellKeepsVolumeAndMeetsTheConditions) {
  for (int k = 0; k < 300; ++k) {
    SCOPED_TRACE(k);
    const cell_metrics_type input = transformed(cell_of(random_cell()), random_unimodular(3));
    ASSERT_FALSE(err_crys);
    const params6 p = params_of(input);

    niggli_matrix n = niggli_of(input);
    init_err_crys();
    niggli_cell_nigglimat(n);
    ASSERT_FALSE(err_crys) << err_crys_mess;
    const float a = n(1, 1), b = n(1, 2), c = n(1, 3);
    const float xi = 2.0f * n(2, 1), eta = 2.0f * n(2, 2), zeta = 2.0f * n(2, 3);
    const float e = 1e-4f * std::cbrt(a * b * c);
    EXPECT_LE(a, b + e);
    EXPECT_LE(b, c + e);
    const bool positive = xi > 0.0f && eta > 0.0f && zeta > 0.0f;
    const bool negative = xi <= 0.0f && eta <= 0.0f && zeta <= 0.0f;
    EXPECT_TRUE(positive || negative) << xi << " " << eta << " " << zeta;
    EXPECT_LE(std::fabs(xi), b + e);
    EXPECT_LE(std::fabs(eta), a + e);
    EXPECT_LE(std::fabs(zeta), a + e);
    EXPECT_GE(xi + eta + zeta + a + b, -e);

    const auto minima = successive_minima_dp(p);
    EXPECT_NEAR(a, minima[0], 1e-4 * minima[0]);
    EXPECT_NEAR(b, minima[1], 1e-4 * minima[1]);
    EXPECT_NEAR(c, minima[2], 1e-4 * minima[2]);

    cell_metrics_type out;
    cell_metrics_type in_place = input;
    niggli_cell_type(in_place, nullptr, &out);
    ASSERT_FALSE(err_crys) << err_crys_mess;
    const double v = volume_dp(p);
    EXPECT_NEAR(out.volume, v, 1e-4 * v);
    EXPECT_NEAR(out.lengths(1) * out.lengths(1), a, 1e-5f * a);
    EXPECT_NEAR(out.lengths(3) * out.lengths(3), c, 1e-5f * c);
  }
}

// A reduced cell in any other setting, given as parameters or as Cartesian
// edge vectors, reduces back to the same A, B, C, |xi|, |eta|, |zeta|.
TEST_F(NiggliRandom, OtherSettingsReduceBackToTheSameCell) {
  const auto forms = [](const cell_metrics_type& cell) {
    return std::array<float, 6>{cell.GD(1, 1),
                                cell.GD(2, 2),
                                cell.GD(3, 3),
                                std::fabs(2.0f * cell.GD(2, 3)),
                                std::fabs(2.0f * cell.GD(1, 3)),
                                std::fabs(2.0f * cell.GD(1, 2))};
  };
  for (int k = 0; k < 300; ++k) {
    SCOPED_TRACE(k);
    cell_metrics_type reduced = cell_of(random_cell());
    niggli_cell_type(reduced);
    ASSERT_FALSE(err_crys) << err_crys_mess;
    const auto expected = forms(reduced);
    const float scale = std::cbrt(expected[0] * expected[1] * expected[2]);

    const imat m = random_unimodular(4);
    cell_metrics_type again = transformed(reduced, m);
    niggli_cell_type(again);
    ASSERT_FALSE(err_crys) << err_crys_mess;

    std::array<vec3, 3> v{};
    for (int i = 1; i <= 3; ++i)
      for (int x = 1; x <= 3; ++x) {
        float s = 0.0f;
        for (int j = 1; j <= 3; ++j)
          s += static_cast<float>(m[i - 1][j - 1]) * reduced.Cr_Orth_cel(x, j);
        v[i - 1](x) = s;
      }
    cell_metrics_type from_vectors;
    niggli_cell_vect(v[0], v[1], v[2], nullptr, &from_vectors);
    ASSERT_FALSE(err_crys) << err_crys_mess;

    const auto f1 = forms(again);
    const auto f2 = forms(from_vectors);
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(f1[i], expected[i], 2e-4f * scale);
      EXPECT_NEAR(f2[i], expected[i], 2e-4f * scale);
    }
  }
}

// T, when found, carries the input cell onto the reduced cell; inputs are
// made from reduced cells by matrices whose inverse lies in the search grid.
TEST_F(NiggliRandom, TransformationCarriesInputOntoReducedCell) {
  int nontrivial = 0;
  for (int k = 0; k < 40; ++k) {
    SCOPED_TRACE(k);
    cell_metrics_type base = cell_of(random_cell());
    niggli_cell_type(base);
    ASSERT_FALSE(err_crys) << err_crys_mess;
    imat m = random_unimodular(3);
    while (max_abs(m) > 2 || max_abs(iinverse(m)) > 2) m = random_unimodular(3);
    const params6 input = params_of(transformed(base, m));

    params6 p = input;
    mat3 t;
    niggli_cell_params(p[0], p[1], p[2], p[3], p[4], p[5], nullptr, nullptr, &t);
    ASSERT_FALSE(err_crys) << err_crys_mess;
    float det = 0.0f;
    for (int i = 1; i <= 3; ++i) {
      const int j = i % 3 + 1, l = j % 3 + 1;
      det += t(1, i) * (t(2, j) * t(3, l) - t(2, l) * t(3, j));
    }
    EXPECT_EQ(det, 1.0f);
    const mat3 id = tarn::identity_matrix<float, 3>();
    bool is_identity = true;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) is_identity = is_identity && t(i, j) == id(i, j);
    if (!is_identity) ++nontrivial;
    cell_metrics_type moved;
    change_setting_cell(cell_of(input), t, moved);
    EXPECT_LT(misfit(params_of(moved), p), 0.3f);
    expect_params_near(p, params_of(base), 2e-3f);
  }
  EXPECT_GT(nontrivial, 30);
}

// Supercells of random reduced cells, made by seeded random unimodular
// matrices of up to eight shears: every result meets the Niggli conditions
// with the tolerance of the reduced cell, reproduces the reduced forms of
// the cell it came from, and the returned T gives T G T^T = G of the reduced
// cell within 1e-4 of the largest element of G.
TEST_F(NiggliRandom, SupercellsReduceAndTTransformsTheMetric) {
  for (int k = 0; k < 400; ++k) {
    SCOPED_TRACE(k);
    cell_metrics_type base = cell_of(random_cell());
    niggli_cell_type(base);
    ASSERT_FALSE(err_crys) << err_crys_mess;
    const cell_metrics_type input = transformed(base, random_unimodular(2 + k % 7));
    ASSERT_FALSE(err_crys);
    cell_metrics_type out;
    mat3 t;
    cell_metrics_type copy = input;
    init_err_crys();
    niggli_cell_type(copy, nullptr, &out, &t);
    ASSERT_FALSE(err_crys) << err_crys_mess;
    // T G T^T in double from the input metric.
    double gmax = 0.0;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) gmax = std::max(gmax, std::fabs(static_cast<double>(out.GD(i, j))));
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        double s = 0.0;
        for (int p = 1; p <= 3; ++p)
          for (int q = 1; q <= 3; ++q)
            s += static_cast<double>(t(i, p)) * input.GD(p, q) * t(j, q);
        EXPECT_NEAR(s, out.GD(i, j), 1e-4 * gmax) << i << "," << j;
      }
    // The Niggli conditions on the reduced forms.
    const double a = out.GD(1, 1), b = out.GD(2, 2), c = out.GD(3, 3);
    const double xi = 2 * out.GD(2, 3), eta = 2 * out.GD(1, 3), zeta = 2 * out.GD(1, 2);
    const double e = 2e-4 * std::cbrt(a * b * c);
    EXPECT_LE(a, b + e);
    EXPECT_LE(b, c + e);
    EXPECT_LE(std::fabs(xi), b + e);
    EXPECT_LE(std::fabs(eta), a + e);
    EXPECT_LE(std::fabs(zeta), a + e);
    EXPECT_GE(xi + eta + zeta + a + b, -e);
    const bool positive = xi > -e && eta > -e && zeta > -e;
    const bool negative = xi < e && eta < e && zeta < e;
    EXPECT_TRUE(positive || negative) << xi << " " << eta << " " << zeta;
    // The same lattice as the cell it was made from: the same A, B, C, to
    // the precision of the input's single-precision metric.
    double gin = 0.0;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) gin = std::max(gin, std::fabs(static_cast<double>(input.GD(i, j))));
    const double tol = 2e-4 * c + 1e-5 * gin;
    EXPECT_NEAR(a, base.GD(1, 1), tol);
    EXPECT_NEAR(b, base.GD(2, 2), tol);
    EXPECT_NEAR(c, base.GD(3, 3), tol);
  }
}

// The supercell of the near-cubic cell 6, 6.001, 6, 89.999, 90.001, 90 in a
// skewed basis: a = 6.001 must not come before b = 6.
TEST(NiggliContract, SkewedSupercellOfANearCubicCell) {
  cell_params p;
  const float v[6] = {6.0f, 27.495f, 13.416f, 167.39f, 26.565f, 150.79f};
  for (int i = 1; i <= 6; ++i) p(i) = v[i - 1];
  mat3 t;
  init_err_crys();
  niggli_cell_abc(p, nullptr, nullptr, &t);
  ASSERT_FALSE(err_crys) << err_crys_mess;
  EXPECT_LE(p(1), p(2) + 1e-4f);
  EXPECT_LE(p(2), p(3) + 1e-4f);
  // The parameters are given to five figures: the lengths to 5e-3.
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(p(i), 6.0f, 5e-3f) << i;
}

}  // namespace

namespace {

// Niggli matrices of strongly sheared settings (the sheared cell of a
// review, and 1000 seeded random cells behind ten to twenty shears): the
// engine ends with a cell that meets the Niggli conditions within its
// tolerance, whose A, B, C are those of the double-precision reference
// reduction of the same input, and T carries the input metric onto it.
class NiggliSheared : public NiggliRandom {};

TEST_F(NiggliSheared, ReducedWithinTheToleranceAsInDoublePrecision) {
  std::vector<niggli_matrix> inputs;
  niggli_matrix review;
  const float r[6] = {3760.25293f, 4386.12744f, 3660.11304f, -45.0629501f, -3362.19702f, 1757.45508f};
  for (int j = 1; j <= 3; ++j) {
    review(1, j) = r[j - 1];
    review(2, j) = r[j + 2];
  }
  inputs.push_back(review);
  for (int k = 0; k < 1000; ++k)
    inputs.push_back(niggli_of(transformed(cell_of(random_cell()), random_unimodular(10 + k % 11))));
  int failures = 0;
  for (std::size_t k = 0; k < inputs.size() && failures < 5; ++k) {
    SCOPED_TRACE(k);
    const niggli_matrix in = inputs[k];
    niggli_matrix n = in;
    mat3 t;
    init_err_crys();
    niggli_cell_nigglimat(n, nullptr, nullptr, &t);
    ASSERT_FALSE(err_crys) << err_crys_mess;
    const double a = n(1, 1), b = n(1, 2), c = n(1, 3);
    const double xi = 2.0 * n(2, 1), eta = 2.0 * n(2, 2), zeta = 2.0 * n(2, 3);
    const double e = 1e-4 * std::cbrt(a * b * c);
    const bool reduced = a <= b + e && b <= c + e && std::fabs(xi) <= b + e &&
                         std::fabs(eta) <= a + e && std::fabs(zeta) <= a + e &&
                         xi + eta + zeta + a + b >= -e &&
                         ((xi > 0 && eta > 0 && zeta > 0) || (xi <= 0 && eta <= 0 && zeta <= 0));
    const auto ref = niggli_reference(
        {in(1, 1), in(1, 2), in(1, 3), 2.0 * in(2, 1), 2.0 * in(2, 2), 2.0 * in(2, 3)});
    // T G T^T from the input metric.
    double g[3][3];
    for (int i = 1; i <= 3; ++i) g[i - 1][i - 1] = in(1, i);
    g[1][2] = g[2][1] = in(2, 1);
    g[0][2] = g[2][0] = in(2, 2);
    g[0][1] = g[1][0] = in(2, 3);
    double tgt[3][3];
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        double s = 0.0;
        for (int p = 1; p <= 3; ++p)
          for (int q = 1; q <= 3; ++q) s += t(i, p) * g[p - 1][q - 1] * t(j, q);
        tgt[i - 1][j - 1] = s;
      }
    const double out[6] = {a, b, c, xi, eta, zeta};
    const double mapped[6] = {tgt[0][0], tgt[1][1], tgt[2][2],
                              2 * tgt[1][2], 2 * tgt[0][2], 2 * tgt[0][1]};
    // Within the tolerance: a value within e of zero is given as zero.
    bool maps = true;
    for (int i = 0; i < 6; ++i) maps = maps && std::fabs(mapped[i] - out[i]) <= e;
    // A, B, C; where two of them are equal within e the reference may
    // order the rest otherwise.
    bool as_reference = true;
    for (int i = 0; i < 3; ++i) as_reference = as_reference && std::fabs(out[i] - ref[i]) <= 2 * e;
    if (!reduced || !maps || !as_reference) {
      ++failures;
      ADD_FAILURE() << "reduced " << reduced << ", T maps " << maps << ", as the reference "
                    << as_reference << ": " << a << " " << b << " " << c << " " << xi << " "
                    << eta << " " << zeta << "; reference " << ref[0] << " " << ref[1] << " "
                    << ref[2] << " " << ref[3] << " " << ref[4] << " " << ref[5];
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace

namespace {

using niggli6 = std::array<double, 6>;  // A, B, C, xi, eta, zeta

niggli6 six_of(const niggli_matrix& n) {
  return {n(1, 1), n(1, 2), n(1, 3), 2.0 * n(2, 1), 2.0 * n(2, 2), 2.0 * n(2, 3)};
}

double tolerance_of(const niggli6& v) { return 1e-4 * std::cbrt(v[0] * v[1] * v[2]); }

// The metric M G M^T of the integer matrix M (rows the new axes), as a
// single-precision Niggli matrix.
niggli_matrix sheared(const niggli6& v, const imat& m) {
  const double g[3][3] = {
      {v[0], v[5] / 2, v[4] / 2}, {v[5] / 2, v[1], v[3] / 2}, {v[4] / 2, v[3] / 2, v[2]}};
  double s[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double sum = 0.0;
      for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q) sum += m[i][p] * g[p][q] * m[j][q];
      s[i][j] = sum;
    }
  niggli_matrix n;
  n(1, 1) = static_cast<float>(s[0][0]);
  n(1, 2) = static_cast<float>(s[1][1]);
  n(1, 3) = static_cast<float>(s[2][2]);
  n(2, 1) = static_cast<float>(s[1][2]);
  n(2, 2) = static_cast<float>(s[0][2]);
  n(2, 3) = static_cast<float>(s[0][1]);
  return n;
}

// The reduced matrix fed back in comes out as it went in, within the
// tolerance: it met every Niggli condition, the equalities included.
::testing::AssertionResult reduces_to_itself(const niggli_matrix& reduced) {
  niggli_matrix again = reduced;
  init_err_crys();
  niggli_cell_nigglimat(again);
  if (err_crys) return ::testing::AssertionFailure() << "second reduction: " << err_crys_mess;
  const niggli6 first = six_of(reduced), second = six_of(again);
  const double e = tolerance_of(first);
  for (int i = 0; i < 6; ++i)
    if (!(std::fabs(second[i] - first[i]) <= e))
      return ::testing::AssertionFailure()
             << "value " << i + 1 << " moves from " << first[i] << " to " << second[i]
             << " (tolerance " << e << "); first " << first[0] << " " << first[1] << " " << first[2]
             << " " << first[3] << " " << first[4] << " " << first[5];
  return ::testing::AssertionSuccess();
}

}  // namespace

// Sheared cells with the Krivy-Gruber reduction of their single-precision
// metric in exact arithmetic (tests/data/crystal/niggli_sheared.txt): the
// engine gives that reduced matrix within the tolerance, and the result
// reduces to itself.
TEST(NiggliEngine, ShearedCellsMatchTheExactReduction) {
  const std::vector<std::string> lines = korvan_test::data_lines("crystal/niggli_sheared.txt");
  ASSERT_EQ(lines.size() % 3, 0u);
  ASSERT_FALSE(lines.empty());
  for (std::size_t at = 0; at < lines.size(); at += 3) {
    SCOPED_TRACE(lines[at]);
    const std::vector<double> in = korvan_test::numbers_of(lines[at + 1]);
    const std::vector<double> ref = korvan_test::numbers_of(lines[at + 2]);
    ASSERT_TRUE(in.size() == 6 && ref.size() == 6);
    niggli_matrix n;
    for (int j = 1; j <= 3; ++j) {
      n(1, j) = static_cast<float>(in[static_cast<std::size_t>(j - 1)]);
      n(2, j) = static_cast<float>(in[static_cast<std::size_t>(j + 2)]);
    }
    init_err_crys();
    niggli_cell_nigglimat(n);
    ASSERT_FALSE(err_crys) << err_crys_mess;
    const double e = 1e-4 * std::cbrt(ref[0] * ref[1] * ref[2]);
    for (int j = 1; j <= 3; ++j) {
      EXPECT_NEAR(n(1, j), ref[static_cast<std::size_t>(j - 1)], e) << j;
      EXPECT_NEAR(2.0 * n(2, j), 2.0 * ref[static_cast<std::size_t>(j + 2)], e) << j;
    }
    EXPECT_TRUE(reduces_to_itself(n));
  }
}

// 20,000 seeded cells with three lengths equal or equal within a few
// tolerances (where the steps' equality tests decide) and angles of 62 to
// 118 degrees, behind ten to twenty shears: every reduced cell reduces to
// itself, or the reduction is refused.
TEST_F(NiggliRandom, StronglyShearedCellsComeBackReduced) {
  int refused = 0;
  int failures = 0;
  for (int k = 0; k < 20000 && failures < 5; ++k) {
    const double len = uniform(3.0f, 8.0f);
    double abc[3], ang[3];
    for (int i = 0; i < 3; ++i) {
      const int kind = static_cast<int>(gen() % 3);
      abc[i] = len * (1.0 + (kind == 0 ? 0.0 : kind == 1 ? 1e-5 : 1e-4) * uniform(-1.0f, 1.0f));
      ang[i] = uniform(62.0f, 118.0f);
    }
    const double c1 = std::cos(ang[0] * pi / 180), c2 = std::cos(ang[1] * pi / 180),
                 c3 = std::cos(ang[2] * pi / 180);
    if (1 - c1 * c1 - c2 * c2 - c3 * c3 + 2 * c1 * c2 * c3 < 0.05) continue;  // too flat
    const niggli6 cell = {abc[0] * abc[0],          abc[1] * abc[1],
                          abc[2] * abc[2],          2 * abc[1] * abc[2] * c1,
                          2 * abc[0] * abc[2] * c2, 2 * abc[0] * abc[1] * c3};
    niggli_matrix n = sheared(cell, random_unimodular(10 + k % 11));
    SCOPED_TRACE(testing::Message()
                 << "cell " << k << ": " << n(1, 1) << " " << n(1, 2) << " " << n(1, 3) << " "
                 << n(2, 1) << " " << n(2, 2) << " " << n(2, 3));
    init_err_crys();
    niggli_cell_nigglimat(n);
    if (err_crys) {
      ++refused;
      continue;
    }
    const auto verdict = reduces_to_itself(n);
    if (!verdict) {
      ++failures;
      ADD_FAILURE() << verdict.message();
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_LT(refused, 100);
}
