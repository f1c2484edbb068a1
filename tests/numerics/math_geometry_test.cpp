#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "numerics/math_3d.hpp"
#include "numerics/math_general.hpp"
#include "numerics/math_geometry.hpp"
#include "support/test_data.hpp"
#include "support/test_support.hpp"

namespace m3 = tarn_math_3d;
using korvan_test::from_rows;
using tarn::dmatrix;
using tarn::farray;
using tarn::fmatrix;

namespace {

using vec3 = farray<float, 3>;
using plane4 = farray<float, 4>;
using rows_t = std::vector<std::vector<float>>;

// Restarts the sign generator from its initial state; restores it afterwards.
struct SignState {
  float r1 = m3::sign_gen_r1, r2 = m3::sign_gen_r2, r3 = m3::sign_gen_r3;
  static void restart() {
    m3::sign_gen_r1 = 32007780.0f;
    m3::sign_gen_r2 = 23717810.0f;
    m3::sign_gen_r3 = 52636372.0f;
  }
  ~SignState() {
    m3::sign_gen_r1 = r1;
    m3::sign_gen_r2 = r2;
    m3::sign_gen_r3 = r3;
  }
};

dmatrix<float> filled(int rows, int cols, float x) { return dmatrix<float>(rows, cols, x); }

dmatrix<float> transposed(const dmatrix<float>& a) {
  dmatrix<float> t(a.cols(), a.rows());
  for (int i = 1; i <= a.rows(); ++i)
    for (int j = 1; j <= a.cols(); ++j) t(j, i) = a(i, j);
  return t;
}

// Points p0 + s e1 + t e2 of the plane with unit normal nrm through p0,
// rounded once to float from double.
dmatrix<float> points_on_plane(const std::vector<double>& nrm, double d, int n,
                               std::mt19937& gen) {
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  const std::vector<double> p0 = {-d * nrm[0], -d * nrm[1], -d * nrm[2]};
  // e1 perpendicular to the normal, e2 = nrm x e1.
  std::vector<double> e1 = std::fabs(nrm[0]) < 0.9 ? std::vector<double>{0.0, -nrm[2], nrm[1]}
                                                   : std::vector<double>{-nrm[2], 0.0, nrm[0]};
  const double l = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
  for (double& x : e1) x /= l;
  const std::vector<double> e2 = {nrm[1] * e1[2] - nrm[2] * e1[1], nrm[2] * e1[0] - nrm[0] * e1[2],
                                  nrm[0] * e1[1] - nrm[1] * e1[0]};
  dmatrix<float> p(n, 3);
  for (int k = 1; k <= n; ++k) {
    const double s = u(gen), t = u(gen);
    for (int i = 1; i <= 3; ++i)
      p(k, i) = static_cast<float>(p0[i - 1] + s * e1[i - 1] + t * e2[i - 1]);
  }
  return p;
}

void expect_same_plane(const plane4& got, const std::vector<double>& expected, double tol) {
  const double sign = got(1) * expected[0] + got(2) * expected[1] + got(3) * expected[2] < 0.0
                          ? -1.0 : 1.0;
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(sign * got(i), expected[i - 1], tol);
  }
}

}  // namespace

// ---- get_plane_from_3points --------------------------------------------------

TEST(PlaneFromPoints, ThreePoints) {
  struct Case {
    const char* name;
    vec3 p1, p2, p3;
    plane4 expected;
  };
  const std::vector<Case> cases = {
      {"z = 0", {{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1, 0}}},
      {"z = 2", {{0, 0, 2}}, {{1, 0, 2}}, {{0, 1, 2}}, {{0, 0, 1, -2}}},
      {"order reversed", {{0, 1, 2}}, {{1, 0, 2}}, {{0, 0, 2}}, {{0, 0, -1, 2}}},
      {"x + y + z = 1", {{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}},
       {{0.57735027f, 0.57735027f, 0.57735027f, -0.57735027f}}},
      {"collinear: zero plane", {{0, 0, 0}}, {{1, 1, 1}}, {{2, 2, 2}}, {{0, 0, 0, 0}}},
      {"coincident: zero plane", {{3, 1, 2}}, {{3, 1, 2}}, {{0, 1, 0}}, {{0, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plane4 p;
    p.fill(9.0f);
    m3::get_plane_from_3points(c.p1, c.p2, c.p3, p(1), p(2), p(3), p(4));
    korvan_test::expect_floats({p(1), p(2), p(3), p(4)},
                               {c.expected(1), c.expected(2), c.expected(3), c.expected(4)});
  }
  // d is formed from P2: from P1 or P3 it would end in -0.557086051.
  float a = 0, b = 0, c = 0, d = 0;
  m3::get_plane_from_3points(vec3{{0, 0, 1}}, vec3{{1, 0.5f, 0}}, vec3{{1, 2, 1}}, a, b, c, d);
  EXPECT_EQ(d, -0.557085991f);
}

// ---- get_plane_from_points -----------------------------------------------------

TEST(PlaneFromPoints, FailuresLeaveZeroPlaneAndEsds) {
  const fmatrix<float, 3, 3> unit{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
  struct Case {
    const char* name;
    rows_t points;
    std::optional<std::string_view> mode;
    const fmatrix<float, 3, 3>* metric;
    const char* message;
  };
  const char* few = "The number of Points is less than 3!";
  const char* metric = "You need pass the Metric array to convert Fractional to Orthogonal coordinates!";
  const char* fit = "Error in Get_Plane_From_Points Procedure!";
  const std::vector<Case> cases = {
      {"two points", {{0, 0, 0}, {1, 0, 0}}, std::nullopt, nullptr, few},
      {"two points, F mode with matrix", {{0, 0, 0}, {1, 0, 0}}, "F", &unit, few},
      {"F mode without matrix", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, " f", nullptr, metric},
      {"three collinear points", {{0, 0, 0}, {1, 2, 3}, {2, 4, 6}}, std::nullopt, nullptr, fit},
      {"five collinear points", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}},
       std::nullopt, nullptr, fit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pts = from_rows(c.points);
    const auto esd = filled(pts.rows(), 3, 0.01f);
    plane4 plane, esds;
    plane.fill(9.0f);
    esds.fill(9.0f);
    m3::get_plane_from_points(pts.rows(), pts, esd, plane, &esds, c.mode, c.metric);
    EXPECT_TRUE(m3::err_math3d);
    EXPECT_EQ(m3::err_math3d_mess, c.message);
    EXPECT_EQ(plane, plane4{});
    EXPECT_EQ(esds, plane4{});
  }
}

// Equal z: pass 0 takes (0, 0, 1) and D is the mean z.  The shifted fits come
// out with the opposite normal and must still count as the same plane: the
// esd of c is 0, those of a and b are about esd / sqrt(sum (x - mean)^2) = 0.01.
TEST(PlaneFromPoints, FourPointsOfEqualZ) {
  SignState keep;
  SignState::restart();
  const auto pts = from_rows<float>({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}});
  const auto esd = filled(4, 3, 0.01f);
  plane4 plane, esds1, esds2, esds3;
  m3::get_plane_from_points(4, pts, esd, plane, &esds1);
  EXPECT_FALSE(m3::err_math3d);
  EXPECT_EQ(plane, (plane4{{0, 0, 1, -1}}));
  EXPECT_EQ(esds1(3), 0.0f);
  EXPECT_NEAR(esds1(1), 0.01f, 0.003f);
  EXPECT_NEAR(esds1(2), 0.01f, 0.003f);
  EXPECT_GT(esds1(4), 0.0f);
  EXPECT_LT(esds1(4), 0.03f);

  // A second call: the same plane, other esds, since the generator has moved.
  m3::get_plane_from_points(4, pts, esd, plane, &esds2);
  EXPECT_EQ(plane, (plane4{{0, 0, 1, -1}}));
  EXPECT_NE(esds1, esds2);
  // From the same generator state the esds repeat.
  SignState::restart();
  m3::get_plane_from_points(4, pts, esd, plane, &esds3);
  EXPECT_EQ(esds1, esds3);
}

// Esds in z only, sigma = 0.1, on the 3 x 3 grid x, y in {-1, 0, 1}: the
// plane's esds are about sigma / sqrt(6) for a and b, sigma / 3 for d, and 0
// for c (which changes only to second order).
TEST(PlaneFromPoints, EsdsOfAGridPlane) {
  SignState keep;
  dmatrix<float> pts(9, 3), esd(9, 3);
  int k = 0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y) {
      ++k;
      pts(k, 1) = static_cast<float>(x);
      pts(k, 2) = static_cast<float>(y);
      esd(k, 3) = 0.1f;
    }
  plane4 plane, esds;
  m3::get_plane_from_points(9, pts, esd, plane, &esds);
  EXPECT_FALSE(m3::err_math3d);
  EXPECT_EQ(plane, (plane4{{0, 0, 1, 0}}));
  EXPECT_NEAR(esds(1), 0.1f / std::sqrt(6.0f), 0.01f);
  EXPECT_NEAR(esds(2), 0.1f / std::sqrt(6.0f), 0.01f);
  EXPECT_EQ(esds(3), 0.0f);
  EXPECT_NEAR(esds(4), 0.1f / 3.0f, 0.008f);
}

// Three points with an esd s on the z of the first only: each shifted fit
// moves a, b and D by +-0.001 s (c to second order), so their esds are
// 1000 / sqrt(200) * sqrt(200) * 0.001 s = s.  Changes up to 1e-6 are not
// counted, and sums up to 1e-8 give 0.  The generator has then made 1800 draws.
TEST(PlaneFromPoints, EsdsOfThreePointsAndTheGeneratorState) {
  SignState keep;
  struct Case {
    float s, esd;
  };
  const std::vector<Case> cases = {{0.1f, 0.1f}, {0.008f, 0.008f}, {0.005f, 0.0f}};
  const auto pts = from_rows<float>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.s);
    dmatrix<float> esd(3, 3);
    esd(1, 3) = c.s;
    SignState::restart();
    m3::set_err_math3d("an earlier failure");
    plane4 plane, esds;
    m3::get_plane_from_points(3, pts, esd, plane, &esds);
    ASSERT_FALSE(m3::err_math3d);
    EXPECT_EQ(plane, (plane4{{0, 0, 1, 0}}));
    for (const int i : {1, 2, 4}) EXPECT_NEAR(esds(i), c.esd, 1e-5f * c.esd);
    EXPECT_EQ(esds(3), 0.0f);

    float r1 = 32007780.0f, r2 = 23717810.0f, r3 = 52636372.0f;
    for (int k = 0; k < 200 * 9; ++k) {
      float g = r1 + r2 + r3;
      if (r2 < 5.0e7f) g += 1357.0f;
      if (g >= 1.0e8f) g -= 1.0e8f;
      if (g >= 1.0e8f) g -= 1.0e8f;
      r1 = r2;
      r2 = r3;
      r3 = g;
    }
    EXPECT_EQ(m3::sign_gen_r1, r1);
    EXPECT_EQ(m3::sign_gen_r2, r2);
    EXPECT_EQ(m3::sign_gen_r3, r3);
  }
}

// A square of z = 0 with esds s and an apex (0, 0, 1) with esds t: weighted by
// the inverse variances (scaled to a mean of 1), the plane keeps to the square
// (the weighted mean z is about (s/t)^2 / 4); unweighted it would pass at
// z = 0.2.  When the weighted scatter matrix is singular (det <= 1e-6) the
// plane passes through the unweighted mean.
TEST(PlaneFromPoints, WeightsFollowTheEsds) {
  SignState keep;
  const auto pts = from_rows<float>({{-2, -2, 0}, {2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {0, 0, 1}});
  struct Case {
    float s, t, d;
  };
  const std::vector<Case> cases = {
      {0.01f, 1.0f, 0.0f},  {10.0f, 1000.0f, 0.0f},  // det Sw = 0.05
      {2e-4f, 1.0f, 0.0f},                           // det Sw = 2e-5
      {1e-5f, 1.0f, -0.2f},                          // det Sw = 5e-8: singular
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s << " " << c.t);
    dmatrix<float> esd(5, 3, c.s);
    for (int i = 1; i <= 3; ++i) esd(5, i) = c.t;
    m3::set_err_math3d("an earlier failure");
    plane4 plane;
    m3::get_plane_from_points(5, pts, esd, plane);
    ASSERT_FALSE(m3::err_math3d) << m3::err_math3d_mess;
    expect_same_plane(plane, {0.0, 0.0, 1.0, c.d}, 1e-4);
  }
}

// Points exactly on a plane (rounded to float) come back on that plane, also
// for normals perpendicular to z and along the axes.
TEST(PlaneFromPoints, PointsOnAPlaneGiveThatPlane) {
  SignState keep;
  std::mt19937 gen(20240613);
  std::normal_distribution<double> g(0.0, 1.0);
  std::uniform_real_distribution<double> ud(-3.0, 3.0);
  std::uniform_real_distribution<float> ue(0.001f, 0.01f);
  std::uniform_int_distribution<int> un(3, 12);
  struct Case {
    std::vector<double> normal;
    double d;
    int n;
  };
  std::vector<Case> cases = {
      {{0.70710678118654752, 0.70710678118654752, 0.0}, -1.0, 8},
      {{1.0 / std::sqrt(5.0), -2.0 / std::sqrt(5.0), 0.0}, 0.5, 6},
      {{0.0, 0.70710678118654752, -0.70710678118654752}, 2.0, 5},
      {{1.0, 0.0, 0.0}, -1.5, 7},
      {{0.0, 1.0, 0.0}, 0.0, 4},
      {{0.6, 0.0, 0.8}, 1.0, 3},
  };
  for (int r = 0; r < 30; ++r) {
    std::vector<double> nrm = {g(gen), g(gen), g(gen)};
    const double l = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
    for (double& x : nrm) x /= l;
    cases.push_back({nrm, ud(gen), un(gen)});
  }
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    const auto& cs = cases[c];
    const auto pts = points_on_plane(cs.normal, cs.d, cs.n, gen);
    dmatrix<float> esd(cs.n, 3);
    for (float& e : esd) e = ue(gen);
    plane4 plane, esds;
    m3::get_plane_from_points(cs.n, pts, esd, plane, &esds);
    ASSERT_FALSE(m3::err_math3d) << m3::err_math3d_mess;
    expect_same_plane(plane, {cs.normal[0], cs.normal[1], cs.normal[2], cs.d}, 1e-5);
    for (int i = 1; i <= 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_GE(esds(i), 0.0f);
      EXPECT_LT(esds(i), 0.05f);
    }
  }
}

// Scattered points with equal esds: the weighted refinement converges to the
// total least-squares plane, whose normal is the eigenvector of the smallest
// eigenvalue of the scatter matrix and which passes through the mean.  Scaled
// by 1000 (where the eigenvalue equation never gets within eps of zero) the
// fit still ends, with the same normal.
TEST(PlaneFromPoints, ScatteredPointsGiveTheTotalLeastSquaresPlane) {
  SignState keep;
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const int n = 15;
  dmatrix<float> pts(n, 3);
  for (int k = 1; k <= n; ++k) {
    const double x = 2.0 * u(gen), y = 2.0 * u(gen);
    pts(k, 1) = static_cast<float>(x);
    pts(k, 2) = static_cast<float>(y);
    pts(k, 3) = static_cast<float>(0.3 * x - 0.5 * y + 1.0 + 0.05 * u(gen));
  }
  // Reference in double: scatter matrix about the mean, its eigenvectors.
  double mean[3] = {0, 0, 0};
  for (int k = 1; k <= n; ++k)
    for (int i = 0; i < 3; ++i) mean[i] += pts(k, i + 1) / static_cast<double>(n);
  dmatrix<float> s(3, 3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      double sum = 0.0;
      for (int k = 1; k <= n; ++k) sum += (pts(k, i) - mean[i - 1]) * (pts(k, j) - mean[j - 1]);
      s(i, j) = static_cast<float>(sum);
    }
  tarn::darray<float> e(3);
  dmatrix<float> v(3, 3);
  tarn_math_general::diagonalize_symm(s, 3, e, tarn::mview<float>(v));
  const std::vector<double> nrm = {v(1, 3), v(2, 3), v(3, 3)};
  const double d = -(nrm[0] * mean[0] + nrm[1] * mean[1] + nrm[2] * mean[2]);

  for (const float scale : {1.0f, 1000.0f}) {
    SCOPED_TRACE(scale);
    auto sp = pts;
    for (float& x : sp) x *= scale;
    const auto esd = filled(n, 3, 0.02f * scale);
    plane4 plane;
    m3::get_plane_from_points(n, sp, esd, plane);
    ASSERT_FALSE(m3::err_math3d) << m3::err_math3d_mess;
    plane(4) /= scale;
    expect_same_plane(plane, {nrm[0], nrm[1], nrm[2], d}, scale == 1.0f ? 1e-4 : 1e-3);
  }
}

// Points far from flat: the quadratic for the starting eigenvalue has no real
// root here (tr = 2.8, mm = 2.6, det = 0.8), yet the least-squares plane
// exists - the square's plane lifted to the mean height 0.2, since the
// scatter matrix is diag(1, 1, 0.8).
TEST(PlaneFromPoints, PointsFarFromFlatStillGetTheirPlane) {
  const auto pts = from_rows(rows_t{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5f, 0.5f, 1}});
  const auto esd = filled(pts.rows(), 3, 0.01f);
  plane4 plane;
  m3::get_plane_from_points(pts.rows(), pts, esd, plane);
  ASSERT_FALSE(m3::err_math3d) << m3::err_math3d_mess;
  expect_same_plane(plane, {0.0, 0.0, 1.0, -0.2}, 1e-6);
}

// Fractional points with a conversion matrix give what the Cartesian points
// (M x) with esds |M| esd give, from the same generator state; "C", no mode,
// or any other text all mean Cartesian.
TEST(PlaneFromPoints, FractionalModeEqualsCartesianOnConvertedPoints) {
  SignState keep;
  const fmatrix<float, 3, 3> m{{5.0f, 0.0f, 0.0f, -1.2f, 6.0f, 0.0f, 0.8f, -0.5f, 7.0f}};
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  const int n = 10;
  dmatrix<float> frac(n, 3), fesd(n, 3), cart(n, 3), cesd(n, 3);
  for (int k = 1; k <= n; ++k) {
    const float x = u(gen), y = u(gen);
    frac(k, 1) = x;
    frac(k, 2) = y;
    frac(k, 3) = 0.2f * x + 0.4f * y + 0.1f + 0.01f * u(gen);
    for (int i = 1; i <= 3; ++i) fesd(k, i) = 0.001f + 0.002f * u(gen);
  }
  for (int k = 1; k <= n; ++k)
    for (int i = 1; i <= 3; ++i) {
      cart(k, i) = m(i, 1) * frac(k, 1) + m(i, 2) * frac(k, 2) + m(i, 3) * frac(k, 3);
      cesd(k, i) = std::fabs(m(i, 1)) * fesd(k, 1) + std::fabs(m(i, 2)) * fesd(k, 2) +
                   std::fabs(m(i, 3)) * fesd(k, 3);
    }
  SignState::restart();
  plane4 ref, ref_esd;
  m3::get_plane_from_points(n, cart, cesd, ref, &ref_esd);
  ASSERT_FALSE(m3::err_math3d);
  EXPECT_GT(ref_esd(4), 0.0f);

  struct Case {
    const char* name;
    const dmatrix<float>* points;
    const dmatrix<float>* esds;
    std::optional<std::string_view> mode;
    const fmatrix<float, 3, 3>* metric;
  };
  const std::vector<Case> cases = {
      {"F", &frac, &fesd, "F", &m},
      {"  f", &frac, &fesd, "  f", &m},
      {"C with matrix", &cart, &cesd, "C", &m},
      {"blank", &cart, &cesd, "   ", nullptr},
      {"other text", &cart, &cesd, "xF", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SignState::restart();
    plane4 plane, esds;
    m3::get_plane_from_points(n, *c.points, *c.esds, plane, &esds, c.mode, c.metric);
    ASSERT_FALSE(m3::err_math3d);
    korvan_test::expect_floats({plane(1), plane(2), plane(3), plane(4)},
                               {ref(1), ref(2), ref(3), ref(4)});
    for (int i = 1; i <= 4; ++i) EXPECT_NEAR(esds(i), ref_esd(i), 1e-4f * ref_esd(i) + 1e-7f);
  }
}

// Zero esds give no infinite weight: the cycle runs unweighted.  All esds zero
// leave the points unshifted, so the plane esds are zero.
TEST(PlaneFromPoints, ZeroEsdsRunUnweighted) {
  SignState keep;
  const auto pts = from_rows<float>(
      {{0, 0, 0.01f}, {1, 0, -0.02f}, {0, 1, 0.03f}, {1, 1, 0.0f}, {0.5f, 0.5f, 0.01f}});
  const auto unit = filled(5, 3, 0.01f);
  plane4 ref;
  m3::get_plane_from_points(5, pts, unit, ref);  // equal esds: unweighted too
  ASSERT_FALSE(m3::err_math3d);

  auto one_zero = unit;
  for (int i = 1; i <= 3; ++i) one_zero(2, i) = 0.0f;
  struct Case {
    const char* name;
    dmatrix<float> esd;
    bool zero_esds;
  };
  const std::vector<Case> cases = {{"all zero", filled(5, 3, 0.0f), true},
                                   {"one point zero", one_zero, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plane4 plane, esds;
    m3::get_plane_from_points(5, pts, c.esd, plane, &esds);
    ASSERT_FALSE(m3::err_math3d);
    for (int i = 1; i <= 4; ++i) EXPECT_NEAR(plane(i), ref(i), 1e-5f);
    if (c.zero_esds) {
      EXPECT_EQ(esds, plane4{});
    } else {
      for (int i = 1; i <= 4; ++i) EXPECT_TRUE(std::isfinite(esds(i)));
    }
  }
}

// ---- get_baricentre --------------------------------------------------------------

TEST(Baricentre, MeanAndMeanAbsoluteEsd) {
  const auto pts = from_rows<float>({{1, 2, 3}, {3, 2, 1}, {2, 5, -1}});
  const auto esd = from_rows<float>({{0.1f, -0.2f, 0.3f}, {0.3f, 0.2f, 0.0f}, {-0.2f, 0.2f, 0.3f}});
  vec3 mean, esd_mean;
  esd_mean.fill(9.0f);
  m3::get_baricentre(3, pts, mean, esd, &esd_mean);
  EXPECT_FALSE(m3::err_math3d);
  korvan_test::expect_floats({mean(1), mean(2), mean(3)}, {2.0f, 3.0f, 1.0f});
  korvan_test::expect_floats({esd_mean(1), esd_mean(2), esd_mean(3)}, {0.2f, 0.2f, 0.2f});

  // Esds without an output for them: only the mean; an output without esds: zero.
  mean.fill(0.0f);
  m3::get_baricentre(3, pts, mean, esd);
  korvan_test::expect_floats({mean(1), mean(2), mean(3)}, {2.0f, 3.0f, 1.0f});
  m3::get_baricentre(3, pts, mean, std::nullopt, &esd_mean);
  EXPECT_EQ(esd_mean, vec3{});
}

TEST(Baricentre, NoPoints) {
  const auto pts = from_rows<float>({{1, 2, 3}});
  for (const int n : {0, -2}) {
    SCOPED_TRACE(n);
    vec3 mean, esd_mean;
    mean.fill(9.0f);
    esd_mean.fill(9.0f);
    m3::get_baricentre(n, pts, mean, pts, &esd_mean);
    EXPECT_TRUE(m3::err_math3d);
    EXPECT_EQ(m3::err_math3d_mess, "Number of Points for Baricenter calculations was zero or negative!");
    EXPECT_EQ(mean, vec3{});
    EXPECT_EQ(esd_mean, vec3{});
  }
}

// ---- get_centroid_coord ----------------------------------------------------------

TEST(Centroid, KnownCases) {
  const char* singular = "Determinant is singular to calculate Centroid point";
  rows_t flat;  // eight points of z = 0
  for (int k = 0; k < 8; ++k)
    flat.push_back({std::cos(0.7f * k) * (1 + k), std::sin(0.7f * k), 0.0f});
  struct Case {
    const char* name;
    rows_t points;  // one point per row, passed as 3 x n
    vec3 centre, mean;
    const char* message;  // nullptr: success
  };
  const std::vector<Case> cases = {
      {"circle through (1,0,0), (0,1,0), (-1,0,0)", {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
       {{0, 0, 0}}, {{0, 1.0f / 3.0f, 0}}, nullptr},
      {"right triangle", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {{1, 1, 0}},
       {{2.0f / 3.0f, 2.0f / 3.0f, 0}}, nullptr},
      {"octahedron", {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
       {{0, 0, 0}}, {{0, 0, 0}}, nullptr},
      {"two points", {{1, 0, 0}, {0, 1, 0}}, {}, {}, "Centroid calculation needs 3 vertives as minimum"},
      {"collinear", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {}, {},
       "Imposible to define a Plane with the three given points "},
      {"two nearly equal points", {{0, 0, 0}, {5e-5f, 0, 0}, {0, 1e4f, 0}}, {}, {},
       "Check your points! Seems that two of them are equal"},
      {"third point near the first", {{0, 0, 0}, {1e4f, 0, 0}, {0, 5e-5f, 0}}, {}, {},
       "Check your points! Seems that two of them are equal"},
      // A cross product of length exactly 1e-4 defines no plane.
      {"cross product at the limit", {{0, 0, 0}, {1, 0, 0}, {0, 1e-4f, 0}}, {}, {},
       "Imposible to define a Plane with the three given points "},
      {"nearly collinear, far apart", {{0, 0, 0}, {1e4f, 0, 0}, {2e4f, 0.01f, 0}}, {}, {}, singular},
      {"eight points of one plane", flat, {}, {}, singular},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pts = transposed(from_rows(c.points));
    vec3 centre, mean;
    centre.fill(9.0f);
    mean.fill(9.0f);
    m3::get_centroid_coord(pts.cols(), pts, centre, mean);
    if (c.message == nullptr) {
      EXPECT_FALSE(m3::err_math3d) << m3::err_math3d_mess;
      for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(centre(i), c.centre(i), 1e-6f);
        EXPECT_NEAR(mean(i), c.mean(i), 1e-6f);
      }
    } else {
      EXPECT_TRUE(m3::err_math3d);
      EXPECT_EQ(m3::err_math3d_mess, c.message);
      EXPECT_EQ(centre, vec3{});
      EXPECT_EQ(mean, vec3{});
    }
  }
}

// The circumcentre of a triangle in space lies in its plane, equally far from
// the three points; the centre of points on a sphere is the sphere's centre.
TEST(Centroid, CircumcentreAndSphereCentre) {
  std::mt19937 gen(3);
  std::normal_distribution<float> g(0.0f, 1.0f);
  for (int r = 0; r < 10; ++r) {
    SCOPED_TRACE(r);
    dmatrix<float> tri(3, 3);
    for (float& x : tri) x = g(gen);
    vec3 centre, mean;
    m3::get_centroid_coord(3, tri, centre, mean);
    ASSERT_FALSE(m3::err_math3d);
    float dist[3];
    for (int k = 1; k <= 3; ++k) {
      const vec3 d{{centre(1) - tri(1, k), centre(2) - tri(2, k), centre(3) - tri(3, k)}};
      dist[k - 1] = std::sqrt(d(1) * d(1) + d(2) * d(2) + d(3) * d(3));
    }
    EXPECT_NEAR(dist[1], dist[0], 2e-4f * dist[0]);
    EXPECT_NEAR(dist[2], dist[0], 2e-4f * dist[0]);
    float a = 0, b = 0, c = 0, d = 0;
    const vec3 p1{{tri(1, 1), tri(2, 1), tri(3, 1)}}, p2{{tri(1, 2), tri(2, 2), tri(3, 2)}},
        p3{{tri(1, 3), tri(2, 3), tri(3, 3)}};
    m3::get_plane_from_3points(p1, p2, p3, a, b, c, d);
    EXPECT_NEAR(a * centre(1) + b * centre(2) + c * centre(3) + d, 0.0f, 2e-4f * (1 + dist[0]));
  }

  const vec3 centre0{{1.0f, -2.0f, 0.5f}};
  const float radius = 1.5f;
  const int n = 20;
  dmatrix<float> pts(3, n);
  vec3 sum;
  for (int k = 1; k <= n; ++k) {
    vec3 w{{g(gen), g(gen), g(gen)}};
    const float l = std::sqrt(w(1) * w(1) + w(2) * w(2) + w(3) * w(3));
    for (int i = 1; i <= 3; ++i) {
      pts(i, k) = centre0(i) + radius * w(i) / l;
      sum(i) += pts(i, k);
    }
  }
  vec3 centre, mean;
  m3::get_centroid_coord(n, pts, centre, mean);
  ASSERT_FALSE(m3::err_math3d);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(centre(i), centre0(i), 1e-3f);
    EXPECT_NEAR(mean(i), sum(i) / n, 1e-5f);
  }
}

// ---- polyhedron_volume ---------------------------------------------------------

TEST(PolyhedronVolume, ConvexSolids) {
  rows_t cube, cube_centres, cube_edges, prism;
  for (int x = 0; x <= 1; ++x)
    for (int y = 0; y <= 1; ++y)
      for (int z = 0; z <= 1; ++z) cube.push_back({float(x), float(y), float(z)});
  cube_centres = cube;
  for (int i = 0; i < 3; ++i)
    for (const float v : {0.0f, 1.0f}) {
      std::vector<float> p = {0.5f, 0.5f, 0.5f};
      p[i] = v;
      cube_centres.push_back(p);
    }
  cube_edges = cube;
  for (int i = 0; i < 3; ++i)
    for (const float v : {0.0f, 1.0f})
      for (const float w : {0.0f, 1.0f}) {
        std::vector<float> p = {0.5f, 0.5f, 0.5f};
        p[(i + 1) % 3] = v;
        p[(i + 2) % 3] = w;
        cube_edges.push_back(p);
      }
  for (int k = 0; k < 6; ++k)
    for (const float z : {0.0f, 1.0f})
      prism.push_back({std::cos(k * 1.04719755f), std::sin(k * 1.04719755f), z});
  rows_t raised = cube;  // one corner 2e-4 above the top face: the volume moves by less
  raised.back()[2] += 2e-4f;
  struct Case {
    const char* name;
    rows_t vertices;
    vec3 interior;
    float volume;
    float tolerance = 2e-6f;
  };
  const std::vector<Case> cases = {
      {"tetrahedron", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0.1f, 0.1f, 0.1f}},
       1.0f / 6.0f},
      {"unit cube", cube, {{0.5f, 0.5f, 0.5f}}, 1.0f},
      {"unit cube, off-centre point", cube, {{0.2f, 0.7f, 0.4f}}, 1.0f},
      {"regular octahedron", {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
       {{0, 0, 0}}, 4.0f / 3.0f},
      {"hexagonal prism", prism, {{0, 0, 0.5f}}, 2.5980762f},
      {"cube with face centres", cube_centres, {{0.5f, 0.5f, 0.5f}}, 1.0f},
      {"cube with edge midpoints", cube_edges, {{0.5f, 0.5f, 0.5f}}, 1.0f},
      {"unit cube, a corner 2e-4 off", raised, {{0.5f, 0.5f, 0.5f}}, 1.0f, 2e-4f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m3::set_err_math3d("an earlier failure");
    const auto v = from_rows(c.vertices);
    EXPECT_NEAR(m3::polyhedron_volume(v.rows(), v, c.interior), c.volume, c.tolerance * c.volume);
    EXPECT_FALSE(m3::err_math3d);
  }
}

// Volume of the convex hull of points in general position (no four in a
// plane), in double precision: the facets are the triangles with every other
// point on one side, each the base of a tetrahedron with apex at the centroid.
double hull_volume(const rows_t& pts) {
  const std::size_t n = pts.size();
  std::vector<std::array<double, 3>> p(n);
  std::array<double, 3> c{0, 0, 0};
  for (std::size_t k = 0; k < n; ++k)
    for (int d = 0; d < 3; ++d) {
      p[k][d] = pts[k][d];
      c[d] += p[k][d] / static_cast<double>(n);
    }
  auto det = [](const std::array<double, 3>& a, const std::array<double, 3>& b,
                const std::array<double, 3>& q, const std::array<double, 3>& o) {
    const double u[3] = {a[0] - o[0], a[1] - o[1], a[2] - o[2]};
    const double v[3] = {b[0] - o[0], b[1] - o[1], b[2] - o[2]};
    const double w[3] = {q[0] - o[0], q[1] - o[1], q[2] - o[2]};
    return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
           u[2] * (v[0] * w[1] - v[1] * w[0]);
  };
  double volume = 0.0;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      for (std::size_t k = j + 1; k < n; ++k) {
        int above = 0, below = 0;
        for (std::size_t m = 0; m < n; ++m) {
          if (m == i || m == j || m == k) continue;
          (det(p[m], p[i], p[j], p[k]) > 0.0 ? above : below)++;
        }
        if (above == 0 || below == 0) volume += std::fabs(det(p[i], p[j], p[k], c)) / 6.0;
      }
  return volume;
}

// Small polyhedra: the face tolerances follow the polyhedron's size, so a
// cube of side 0.01 or 30 points on a sphere of radius 0.05 give the volume
// of their convex hull as the same shapes at unit size do.
TEST(PolyhedronVolume, SmallPolyhedraGiveTheirHullVolume) {
  auto cube = [](float side) {
    rows_t v;
    for (int x = 0; x <= 1; ++x)
      for (int y = 0; y <= 1; ++y)
        for (int z = 0; z <= 1; ++z) v.push_back({x * side, y * side, z * side});
    return v;
  };
  auto sphere = [](float radius) {
    std::mt19937 gen(2024);
    std::normal_distribution<double> g(0.0, 1.0);
    rows_t v;
    for (int k = 0; k < 30; ++k) {
      const double x = g(gen), y = g(gen), z = g(gen);
      const double r = std::sqrt(x * x + y * y + z * z);
      v.push_back({float(radius * x / r), float(radius * y / r), float(radius * z / r)});
    }
    return v;
  };
  rows_t prism;
  for (int k = 0; k < 6; ++k)
    for (const float z : {0.0f, 1.0f})
      prism.push_back({float(std::cos(k * M_PI / 3)), float(std::sin(k * M_PI / 3)), z});
  struct Case {
    const char* name;
    rows_t vertices;
    vec3 interior;
    double volume;
  };
  const rows_t s1 = sphere(1.0f), s005 = sphere(0.05f);
  const std::vector<Case> cases = {
      {"cube of side 1", cube(1.0f), {{0.5f, 0.5f, 0.5f}}, 1.0},
      {"cube of side 0.03", cube(0.03f), {{0.015f, 0.015f, 0.015f}}, 2.7e-5},
      {"cube of side 0.01", cube(0.01f), {{0.004f, 0.005f, 0.006f}}, 1.0e-6},
      {"30 points on a sphere of radius 1", s1, {{0, 0, 0}}, hull_volume(s1)},
      {"30 points on a sphere of radius 0.05", s005, {{0, 0, 0}}, hull_volume(s005)},
      {"hexagonal prism", prism, {{0, 0, 0.5f}}, 1.5 * std::sqrt(3.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto v = from_rows(c.vertices);
    EXPECT_NEAR(m3::polyhedron_volume(v.rows(), v, c.interior), c.volume, 1e-4 * c.volume);
    EXPECT_FALSE(m3::err_math3d);
  }
  // The sphere points span most of the ball (a guard on the reference).
  EXPECT_GT(hull_volume(s1), 0.6 * 4.0 / 3.0 * M_PI);
}

// Boxes [0.3, 1.3] x [0.3, 2.3] x [0.3, 0.3 + t] at scales 1e-12 to 1e12,
// with the vertex mean as interior point: the volume of the box made of
// the single-precision corners, within 1e-3, or an error for a volume
// below the normal single-precision numbers.  A thin box's two large faces
// are two faces, not one plane with its side faces.
TEST(PolyhedronVolume, ThinBoxesAtEveryScale) {
  for (const double scale : {1e-12, 1e-8, 1e-4, 1.0, 1e4, 1e8, 1e12}) {
    for (const double t : {1e-3, 3e-3, 1e-2, 0.1, 1.0}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << ", t " << t);
      const float lo = static_cast<float>(0.3 * scale);
      const float hi[3] = {static_cast<float>(1.3 * scale), static_cast<float>(2.3 * scale),
                           static_cast<float>((0.3 + t) * scale)};
      rows_t corners;
      vec3 mean{{0, 0, 0}};
      for (int x = 0; x <= 1; ++x)
        for (int y = 0; y <= 1; ++y)
          for (int z = 0; z <= 1; ++z) {
            corners.push_back({x ? hi[0] : lo, y ? hi[1] : lo, z ? hi[2] : lo});
            for (int i = 1; i <= 3; ++i) mean(i) += corners.back()[i - 1] / 8.0f;
          }
      double exact = 1.0;
      for (const float h : hi) exact *= static_cast<double>(h) - lo;
      const auto v = from_rows(corners);
      m3::set_err_math3d("an earlier failure");
      const double volume = m3::polyhedron_volume(8, v, mean);
      if (exact < std::numeric_limits<float>::min()) {
        // Below the normal numbers, which the programs flush to zero.
        EXPECT_TRUE(m3::err_math3d);
        EXPECT_EQ(volume, 0.0);
        continue;
      }
      EXPECT_FALSE(m3::err_math3d) << m3::err_math3d_mess;
      EXPECT_NEAR(volume, exact, 1e-3 * exact);
    }
  }
}

// Convex solids with single-precision vertices from 1e-20 to 1e20 (boxes, a
// box 1 x 1 x 1e-5, a rotated box, a tetrahedron, an octahedron, a prism and
// ten points on a sphere), with the exact volumes of the hulls of those
// vertices (tests/data/numerics/polyhedra.txt): each volume within the
// normal single-precision range is right to 1e-6, each outside it is
// refused.
TEST(PolyhedronVolume, HullVolumesFromTinyToHugeVertices) {
  const std::vector<std::string> lines = korvan_test::data_lines("numerics/polyhedra.txt");
  ASSERT_FALSE(lines.empty());
  for (std::size_t at = 0; at < lines.size();) {
    std::istringstream head(lines[at++]);
    double scale = 0.0, exact = 0.0;
    int n = 0;
    head >> scale >> n >> exact;
    std::string name;
    std::getline(head, name);
    SCOPED_TRACE(testing::Message() << name << " at " << scale);
    ASSERT_TRUE(head && n >= 4 && at + static_cast<std::size_t>(n) + 1 <= lines.size());
    rows_t corners;
    for (int k = 0; k < n; ++k) {
      const std::vector<double> p = korvan_test::numbers_of(lines[at++]);
      ASSERT_EQ(p.size(), 3u);
      corners.push_back(
          {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
    }
    const std::vector<double> c = korvan_test::numbers_of(lines[at++]);
    ASSERT_EQ(c.size(), 3u);
    const vec3 interior{
        {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])}};
    m3::set_err_math3d("an earlier failure");
    const double volume = m3::polyhedron_volume(n, from_rows(corners), interior);
    if (exact >= std::numeric_limits<float>::min() && exact <= std::numeric_limits<float>::max()) {
      EXPECT_FALSE(m3::err_math3d) << m3::err_math3d_mess;
      EXPECT_NEAR(volume, exact, 1e-6 * exact);
    } else {
      EXPECT_TRUE(m3::err_math3d);
      EXPECT_EQ(m3::err_math3d_mess,
                "The volume of the polyhedron is outside the single-precision range");
      EXPECT_EQ(volume, 0.0);
    }
  }
}

// A volume beyond the single-precision range is an error, not NaN or
// infinity: the box 1 x 2 x 3 at 1e13 (6e39); at 1e12 it is 6e36.
TEST(PolyhedronVolume, BeyondTheSinglePrecisionRange) {
  for (const double scale : {1e12, 1e13, 1e15}) {
    SCOPED_TRACE(scale);
    rows_t corners;
    for (int x = 0; x <= 1; ++x)
      for (int y = 0; y <= 1; ++y)
        for (int z = 0; z <= 1; ++z)
          corners.push_back({static_cast<float>(x * scale), static_cast<float>(2 * y * scale),
                             static_cast<float>(3 * z * scale)});
    const auto v = from_rows(corners);
    const float half = static_cast<float>(0.5 * scale);
    const float volume = m3::polyhedron_volume(8, v, vec3{{half, 2 * half, 3 * half}});
    if (scale < 1e13) {
      EXPECT_FALSE(m3::err_math3d);
      EXPECT_NEAR(volume, 6.0 * scale * scale * scale, 1e-5 * 6.0 * scale * scale * scale);
    } else {
      EXPECT_TRUE(m3::err_math3d);
      EXPECT_EQ(m3::err_math3d_mess,
                "The volume of the polyhedron is outside the single-precision range");
      EXPECT_EQ(volume, 0.0f);
    }
  }
}

TEST(PolyhedronVolume, FewerThanFourVertices) {
  const auto v = from_rows<float>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_EQ(m3::polyhedron_volume(3, v, vec3{{0.1f, 0.1f, 0.0f}}), 0.0f);
  EXPECT_TRUE(m3::err_math3d);
  EXPECT_EQ(m3::err_math3d_mess, "The number of vertices for polyhedron volume is less than 4");
}
