// Displacement-parameter conversions, the beta tensor of an isotropic B, the
// equivalent isotropic U, and rotation matrices about an axis.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "cell_fixtures.hpp"
#include "crystal/crystal_displacement.hpp"
#include "numerics/math_3d.hpp"
#include "numerics/matrix_ops.hpp"

namespace {

using namespace tarn_crystal_metrics;
using crystal_test::make_cell;
using crystal_test::v3;

// Checks single-precision displacement and rotation routines against reference values worked out
// here in double precision. The displacement tests build the direct metric tensor from six cell
// parameters, invert it, and derive from the pair the isotropic tensor, the betas and the
// equivalent U that the library results must match. The rotation tests compare matrices with
// Rodrigues' formula and then test the properties a rotation must have. The triclinic parameters
// are shared by both groups, because oblique angles bring in the cross terms that vanish in an
// orthogonal cell.
constexpr double pi = 3.14159265358979323846;

using dmat = std::array<std::array<double, 3>, 3>;

// Direct metric tensor of six cell parameters, double precision.
dmat metric_dp(const std::array<double, 6>& p) {
  const double ca = std::cos(p[3] * pi / 180.0);
  const double cb = std::cos(p[4] * pi / 180.0);
  const double cg = std::cos(p[5] * pi / 180.0);
  return {{{p[0] * p[0], p[0] * p[1] * cg, p[0] * p[2] * cb},
           {p[0] * p[1] * cg, p[1] * p[1], p[1] * p[2] * ca},
           {p[0] * p[2] * cb, p[1] * p[2] * ca, p[2] * p[2]}}};
}

// Inverse of a 3 x 3 matrix by its adjugate.
dmat inverse_dp(const dmat& m) {
  dmat r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Rows are taken from j and columns from i, so the transpose of the adjugate is built in.
      // The cyclic indices also supply the cofactor signs: for i = 0, j = 1 the entry is m[2][1]
      // m[0][2] - m[2][2] m[0][1], already negated.
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      r[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
          m[static_cast<std::size_t>(i1)][static_cast<std::size_t>(j1)] *
              m[static_cast<std::size_t>(i2)][static_cast<std::size_t>(j2)] -
          m[static_cast<std::size_t>(i1)][static_cast<std::size_t>(j2)] *
              m[static_cast<std::size_t>(i2)][static_cast<std::size_t>(j1)];
    }
  // Expands along the first row of m using the first column of r. This has to run while r still
  // holds undivided cofactors, since the loop after it scales them in place.
  double det = 0.0;
  for (int k = 0; k < 3; ++k)
    det += m[0][static_cast<std::size_t>(k)] * r[static_cast<std::size_t>(k)][0];
  for (auto& row : r)
    for (double& x : row) x /= det;
  return r;
}

// (i, j) pairs of the tensor order 11, 22, 33, 12, 13, 23.
constexpr std::array<std::array<int, 2>, 6> pairs{{{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}}};

// The tensor of an isotropic value q in the crystal frame:
// q G*_ij / (a*_i a*_j), i.e. (q, q, q, q cos gamma*, q cos beta*, q cos alpha*).
adp_tensor isotropic_tensor(float q, const std::array<double, 6>& p) {
  const dmat gr = inverse_dp(metric_dp(p));
  adp_tensor t;
  for (int n = 0; n < 6; ++n) {
    const auto [i, j] = pairs[static_cast<std::size_t>(n)];
    const auto ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j);
    // On the diagonal the quotient is 1 and the entry is q itself. The pairs are zero-based while
    // tensor components count from 1, hence n + 1.
    t(n + 1) = static_cast<float>(q * gr[ui][uj] / std::sqrt(gr[ui][ui] * gr[uj][uj]));
  }
  return t;
}

// The same six values as in triclinic_cell(), kept in double for the reference calculations.
// Change both together, or the references will describe a different cell from the one under test.
constexpr std::array<double, 6> triclinic{5.1, 6.2, 7.3, 81.0, 97.0, 112.0};

cell_metrics_type triclinic_cell() { return make_cell(5.1f, 6.2f, 7.3f, 81.0f, 97.0f, 112.0f); }

// Tensors with positive diagonals and cross terms of either sign.
std::vector<adp_tensor> random_tensors(float scale) {
  // The generator is seeded afresh on each call, so calls in one build yield the same 25 tensors
  // apart from the scale factor, and a failure can be reproduced.
  std::mt19937 gen(20240611u);
  std::uniform_real_distribution<float> diag(0.2f, 1.0f);
  std::uniform_real_distribution<float> cross(-0.3f, 0.3f);
  std::vector<adp_tensor> out;
  for (int k = 0; k < 25; ++k) {
    adp_tensor t;
    // Diagonals lie between 0.2 and 1.0 times the scale, so they stay clear of zero, where a
    // relative tolerance would be meaningless. With scale 0.02 they run from 0.004 to 0.02.
    for (int n = 1; n <= 3; ++n) t(n) = scale * diag(gen);
    for (int n = 4; n <= 6; ++n) t(n) = scale * cross(gen);
    out.push_back(t);
  }
  return out;
}

void expect_tensor_near(const adp_tensor& actual, const adp_tensor& expected, float rel) {
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    // The tolerance is relative to the expected component. An expected zero therefore leaves no
    // tolerance at all and must be matched exactly.
    EXPECT_NEAR(actual(n), expected(n), rel * std::fabs(expected(n)));
  }
}

TEST(Displacement, RoundTripsReturnTheStartingTensor) {
  const cell_metrics_type cell = triclinic_cell();
  using trip = adp_tensor (*)(const adp_tensor&, const cell_metrics_type&);
  struct Case {
    const char* name;
    float scale;
    trip there_and_back;
  };
  // Lambdas without captures convert to the plain function pointer type, so one table can hold all
  // the chains. The cell is passed even to the B -> U -> B chain, which ignores it, to keep a
  // common signature.
  const Case cases[] = {
      {"U -> beta -> U", 0.02f,
       [](const adp_tensor& t, const cell_metrics_type& c) {
         return convert_betas_u(convert_u_betas(t, c), c);
       }},
      {"B -> beta -> B", 1.5f,
       [](const adp_tensor& t, const cell_metrics_type& c) {
         return convert_betas_b(convert_b_betas(t, c), c);
       }},
      {"B -> U -> B", 1.5f,
       [](const adp_tensor& t, const cell_metrics_type&) { return convert_u_b(convert_b_u(t)); }},
      {"B -> U -> beta -> B", 1.5f,
       [](const adp_tensor& t, const cell_metrics_type& c) {
         return convert_betas_b(convert_u_betas(convert_b_u(t), c), c);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bound of 6e-7 is about five float epsilons, which leaves room for the rounding of up to
    // three chained conversions and little else.
    for (const adp_tensor& t : random_tensors(c.scale))
      expect_tensor_near(c.there_and_back(t, cell), t, 6.0e-7f);
  }
}

TEST(Displacement, ConversionsScaleByTheReciprocalLengths) {
  // Cubic edge 4: a*^2 = 1/16.  beta = B/(4 a^2) = U 2 pi^2 / a^2.
  const cell_metrics_type cell = make_cell(4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f);
  // With a = 4 the factor is 1/(4 * 16) = 1/64, so 1.6 becomes 0.025 and -0.4 becomes -0.00625.
  // The last component is zero and must stay exactly zero.
  const adp_tensor b{{1.6f, 3.2f, 0.8f, 0.4f, -0.4f, 0.0f}};
  const adp_tensor beta = convert_b_betas(b, cell);
  expect_tensor_near(beta, adp_tensor{{0.025f, 0.05f, 0.0125f, 0.00625f, -0.00625f, 0.0f}},
                     1.0e-6f);
  const adp_tensor u = convert_b_u(b);
  EXPECT_FLOAT_EQ(u(1), static_cast<float>(1.6 / (8.0 * pi * pi)));
  EXPECT_FLOAT_EQ(convert_u_b(u)(2), 3.2f);
  // Reaches the same 0.025 by way of U, which ties the B and U conversions to one another.
  EXPECT_FLOAT_EQ(convert_u_betas(u, cell)(1), 0.025f);
}

TEST(Displacement, BetasOfAnIsotropicB) {
  // Cubic cell: beta_ii = B/(4 a^2), no cross terms.
  {
    const cell_metrics_type cubic = make_cell(10.0f, 10.0f, 10.0f, 90.0f, 90.0f, 90.0f);
    // B = 2 and a = 10 give 2 / (4 * 100) = 0.005 on the diagonal.
    const adp_tensor beta = get_betas_from_biso(2.0f, cubic);
    for (int n = 1; n <= 3; ++n) EXPECT_FLOAT_EQ(beta(n), 0.005f);
    for (int n = 4; n <= 6; ++n) EXPECT_NEAR(beta(n), 0.0f, 1.0e-12f);
  }
  // Triclinic cell: (B/4) G* from a double-precision inverse of G, and the
  // beta form of the isotropic B tensor written in the crystal frame.
  const cell_metrics_type cell = triclinic_cell();
  const float biso = 1.7f;
  const adp_tensor beta = get_betas_from_biso(biso, cell);
  const dmat gr = inverse_dp(metric_dp(triclinic));
  adp_tensor expected;
  for (int n = 0; n < 6; ++n) {
    const auto [i, j] = pairs[static_cast<std::size_t>(n)];
    expected(n + 1) = static_cast<float>(
        biso / 4.0 * gr[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
  }
  expect_tensor_near(beta, expected, 2.0e-5f);
  // Closes the loop by a second route: the isotropic tensor carries a division by a*_i a*_j, which
  // the conversion to betas multiplies back, leaving (B/4) G*_ij.
  expect_tensor_near(convert_b_betas(isotropic_tensor(biso, triclinic), cell), beta, 2.0e-5f);
}

TEST(Displacement, EquivalentIsotropicU) {
  {
    const cell_metrics_type ortho = make_cell(4.0f, 5.5f, 7.25f, 90.0f, 90.0f, 90.0f);
    EXPECT_FLOAT_EQ(u_equiv(ortho, adp_tensor{{0.013f, 0.013f, 0.013f, 0.0f, 0.0f, 0.0f}}), 0.013f);
  }
  const cell_metrics_type cell = triclinic_cell();
  // For an isotropic tensor the reciprocal lengths cancel and the sum over G*_ij G_ij is the trace
  // of the identity, 3, so a third of it returns the starting value even in an oblique cell.
  EXPECT_NEAR(u_equiv(cell, isotropic_tensor(0.021f, triclinic)), 0.021f, 1.0e-7f);

  // Anisotropic tensors: Ueq = (1/3) sum_ij U_ij a*_i a*_j G_ij in double.
  const dmat g = metric_dp(triclinic);
  const dmat gr = inverse_dp(g);
  for (const adp_tensor& u : random_tensors(0.02f)) {
    double s = 0.0;
    for (int n = 0; n < 6; ++n) {
      const auto [i, j] = pairs[static_cast<std::size_t>(n)];
      const auto ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j);
      // Six components stand for nine, so each cross term counts twice, once for ij and once for
      // ji.
      s += (i == j ? 1.0 : 2.0) * u(n + 1) * std::sqrt(gr[ui][ui] * gr[uj][uj]) * g[ui][uj];
    }
    EXPECT_NEAR(u_equiv(cell, u), s / 3.0, 1.0e-5 * s / 3.0);
  }
}

// Rodrigues' formula in double precision for a Cartesian axis.
dmat rotation_dp(std::array<double, 3> u, double phi_deg) {
  // The axis must have non-zero length, as it is divided by it. It is received by value, so the
  // caller's copy keeps its length.
  const double len = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (double& x : u) x /= len;
  const double c = std::cos(phi_deg * pi / 180.0), s = std::sin(phi_deg * pi / 180.0);
  // R v = c v + s (u x v) + (1 - c)(u . v) u, column by column.
  dmat r{};
  // Column j of a matrix is the image of the j-th basis vector, so the formula is applied to each
  // basis vector in turn.
  for (int j = 0; j < 3; ++j) {
    std::array<double, 3> v{};
    v[static_cast<std::size_t>(j)] = 1.0;
    const std::array<double, 3> uxv{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                    u[0] * v[1] - u[1] * v[0]};
    const double uv = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    for (int i = 0; i < 3; ++i) {
      const auto ui = static_cast<std::size_t>(i);
      r[ui][static_cast<std::size_t>(j)] = c * v[ui] + s * uxv[ui] + (1.0 - c) * uv * u[ui];
    }
  }
  return r;
}

// The matrix under test is indexed from 1 and the reference from 0. The tolerance is absolute
// because many entries are zero.
void expect_matrix_near(const mat3& r, const dmat& expected, double tol) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      SCOPED_TRACE(testing::Message() << "R(" << i << "," << j << ")");
      EXPECT_NEAR(r(i, j),
                  expected[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)], tol);
    }
}

TEST(RotMatrix, QuarterTurnAboutZMapsXOntoY) {
  const mat3 r = rot_matrix(v3(0.0f, 0.0f, 1.0f), 90.0f);
  // The signs of these two entries fix the convention: a positive angle turns x towards y, and the
  // matrix acts on column vectors.
  EXPECT_FLOAT_EQ(r(2, 1), 1.0f);
  EXPECT_FLOAT_EQ(r(1, 2), -1.0f);
  EXPECT_FLOAT_EQ(r(3, 3), 1.0f);
  EXPECT_NEAR(r(1, 1), 0.0f, 1.0e-7f);
  EXPECT_NEAR(r(2, 2), 0.0f, 1.0e-7f);
  const vec3 y = tarn::matmul(r, v3(1.0f, 0.0f, 0.0f));
  EXPECT_NEAR(y(1), 0.0f, 1.0e-7f);
  EXPECT_FLOAT_EQ(y(2), 1.0f);

  // A zero axis, or one too short to normalise, rotates about z.
  for (const vec3& axis : {v3(0.0f, 0.0f, 0.0f), v3(1.0e-39f, 0.0f, 0.0f)}) {
    // The second axis is non-zero, but the square of 1e-39 underflows to zero in single precision.
    // The comparison is exact, so both axes must give the very same matrix as z.
    EXPECT_EQ(rot_matrix(axis, 37.0f), rot_matrix(v3(0.0f, 0.0f, 1.0f), 37.0f));
  }
  // The length of the axis does not matter.
  expect_matrix_near(rot_matrix(v3(0.0f, 0.0f, 5.0f), 90.0f), rotation_dp({0.0, 0.0, 1.0}, 90.0),
                     1.0e-7);
}

TEST(RotMatrix, OrthogonalWithUnitDeterminantAndAFixedAxis) {
  struct Case {
    std::array<float, 3> axis;
    float angle;
  };
  // Covers negative angles, angles beyond 180, a reversed axis and axes that are not of unit
  // length. The 120 degree turn about [111] permutes x, y and z cyclically.
  const Case cases[] = {
      {{1.0f, 0.0f, 0.0f}, 30.0f},  {{0.0f, 1.0f, 0.0f}, -120.0f}, {{1.0f, 1.0f, 1.0f}, 120.0f},
      {{0.3f, -2.0f, 0.7f}, 47.5f}, {{-1.0f, 0.5f, 2.0f}, 200.0f}, {{0.0f, 0.0f, -1.0f}, 90.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.axis[0] << " " << c.axis[1] << " " << c.axis[2] << " / " << c.angle);
    const vec3 axis = v3(c.axis[0], c.axis[1], c.axis[2]);
    const mat3 r = rot_matrix(axis, c.angle);
    expect_matrix_near(r, rotation_dp({c.axis[0], c.axis[1], c.axis[2]}, c.angle), 2.0e-7);
    const mat3 rtr = tarn::matmul(tarn::transpose(r), r);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(rtr(i, j), i == j ? 1.0f : 0.0f, 5.0e-7f);
    // Orthogonality alone would also admit a reflection, whose determinant is -1.
    EXPECT_NEAR(tarn_math_3d::determ_a_r(r), 1.0f, 1.0e-6f);
    const vec3 fixed = tarn::matmul(r, axis);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(fixed(i), axis(i), 1.0e-6f);
  }
}

TEST(RotMatrix, AxisInANonOrthogonalCell) {
  // The direction [uvw] is turned into Cartesian components by the frame
  // matrix: CA frame, c along z, b in the yz plane; a from its dot products.
  const auto& p = triclinic;
  const double ca = std::cos(p[3] * pi / 180.0), cb = std::cos(p[4] * pi / 180.0);
  const double cg = std::cos(p[5] * pi / 180.0), sa = std::sin(p[3] * pi / 180.0);
  const std::array<double, 3> ec{0.0, 0.0, p[2]};
  const std::array<double, 3> eb{0.0, p[1] * sa, p[1] * ca};
  const double az = p[0] * cb;
  // Solves a . b = a b cos gamma for the y component, with x dropping out because b has none. The
  // x component then follows from the length of a, and its positive root makes the frame
  // right-handed.
  const double ay = (p[0] * p[1] * cg - az * eb[2]) / eb[1];
  const std::array<double, 3> ea{std::sqrt(p[0] * p[0] - ay * ay - az * az), ay, az};

  const cell_metrics_type cell = triclinic_cell();
  struct Case {
    std::array<float, 3> uvw;
    float angle;
  };
  const Case cases[] = {
      {{1.0f, 0.0f, 0.0f}, 90.0f}, {{1.0f, 1.0f, 0.0f}, 60.0f}, {{1.0f, -2.0f, 1.0f}, 145.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "[" << c.uvw[0] << " " << c.uvw[1] << " " << c.uvw[2] << "]");
    std::array<double, 3> cart{};
    for (std::size_t k = 0; k < 3; ++k)
      cart[k] = c.uvw[0] * ea[k] + c.uvw[1] * eb[k] + c.uvw[2] * ec[k];
    // Passing the cell makes the three numbers components along a, b and c. The reference gets the
    // same direction already summed into Cartesian components.
    const mat3 r = rot_matrix(v3(c.uvw[0], c.uvw[1], c.uvw[2]), c.angle, &cell);
    expect_matrix_near(r, rotation_dp(cart, c.angle), 1.0e-6);
  }
  // [001] of the CA frame is z.
  expect_matrix_near(rot_matrix(v3(0.0f, 0.0f, 1.0f), 90.0f, &cell),
                     rotation_dp({0.0, 0.0, 1.0}, 90.0), 1.0e-6);
}

}  // namespace
