/*
 * Checks the strain computed between two unit cells, and the tensor, metric and axis helpers
 * around it, against hand-worked numbers and against definitions evaluated in double precision.
 * The fixtures build cells whose orthogonalisation matrices go into the strain and deformation
 * calls, while reference metrics are rebuilt from the stored lengths and angles so that they do
 * not depend on those matrices. The principal-axis tests run in a fixed order: diagonalise the
 * tensor, orient its eigenvectors, then compute the angles. Matrices and vectors are indexed from
 * 1, plain arrays from 0, hence the many index shifts.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "cell_fixtures.hpp"
#include "crystal/crystal_strain.hpp"
#include "numerics/math_3d.hpp"
#include "numerics/math_general.hpp"
#include "numerics/matrix_ops.hpp"
#include "numerics/text.hpp"

namespace cm = tarn_crystal_metrics;
using cm::cell_metrics_type;
using cm::mat3;
using cm::vec3;
using dmat3 = tarn::fmatrix<double, 3, 3>;

namespace {

constexpr double pi = 3.14159265358979323846;

// Every cell of these tests is valid.
cell_metrics_type make_cell(float a, float b, float c, float al, float be, float ga,
                            const char* code = "CA") {
  // Errors are reported through a module-wide flag rather than the return value, so the flag is
  // read straight after construction. The check is an EXPECT, so a failure is recorded but the
  // cell is still returned and the calling test carries on.
  const cell_metrics_type cell = crystal_test::make_cell(a, b, c, al, be, ga, code);
  EXPECT_FALSE(cm::err_crys) << cm::err_crys_mess;
  return cell;
}

using crystal_test::v3;

// Lets a matrix be written row by row as it is read on paper, whatever the storage order of mat3.
// The caller must supply at least three rows of three values, because the indexing is not
// bounds-checked.
mat3 from_rows(const std::vector<std::vector<float>>& r) {
  mat3 m;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) m(i, j) = r[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
  return m;
}

// Widening float to double is exact, so a reference computed from the result starts from the very
// numbers the single-precision code was given.
dmat3 to_double(const mat3& m) {
  dmat3 d;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) d(i, j) = m(i, j);
  return d;
}

// Direct metric tensor in double precision from the stored cell parameters.
dmat3 metric_dp(const cell_metrics_type& cell) {
  // The lengths and angles are read back from the cell instead of taken from the test's literals,
  // so the metric describes the cell as stored, including its rounding to float.
  const double l[3] = {cell.lengths(1), cell.lengths(2), cell.lengths(3)};
  double c[3];
  for (int i = 0; i < 3; ++i) c[i] = std::cos(cell.angles(i + 1) * pi / 180.0);
  dmat3 g;
  for (int i = 1; i <= 3; ++i) g(i, i) = l[i - 1] * l[i - 1];
  // Each off-diagonal element pairs two edges with the angle between them, which carries the index
  // of the third edge: a and b go with gamma, c[2]. For a = 5, c = 7 and beta = 100 degrees, g(1,
  // 3) is 35 * cos(100) = -6.08.
  g(1, 2) = g(2, 1) = l[0] * l[1] * c[2];
  g(1, 3) = g(3, 1) = l[0] * l[2] * c[1];
  g(2, 3) = g(3, 2) = l[1] * l[2] * c[0];
  return g;
}

void expect_matrix_near(const mat3& actual, const dmat3& expected, double tol) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      SCOPED_TRACE(testing::Message() << "element (" << i << ", " << j << ")");
      EXPECT_NEAR(actual(i, j), expected(i, j), tol);
    }
}

void expect_matrix_near(const mat3& actual, const mat3& expected, double tol) {
  expect_matrix_near(actual, to_double(expected), tol);
}

// The tolerance is absolute and the same for the three components. A tolerance of 0 is allowed and
// demands equal values, which the code-spelling checks below use.
void expect_vec_near(const vec3& actual, const vec3& expected, float tol) {
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(testing::Message() << "component " << i);
    EXPECT_NEAR(actual(i), expected(i), tol);
  }
}

// Reproducible pairs of triclinic cells: an initial cell and a final cell
// with lengths within 5 % and angles within 3 degrees of it.
struct CellPair {
  cell_metrics_type c0;
  cell_metrics_type c1;
};

// The generator is seeded afresh on each call, so calls with different frame codes give the same
// cell parameters expressed in different frames. The frame-independence test relies on this to
// compare pair n of one list with pair n of the other. Adding or reordering draws changes the
// cells of every test that uses these pairs.
std::vector<CellPair> random_pairs(int count, const char* code = "CA") {
  std::mt19937 gen(20240611u);
  std::uniform_real_distribution<float> len(4.0f, 12.0f);
  // With the later shift of up to 3 degrees the angles stay between about 72 and 108. Their sum is
  // then at most 324, below 360, and no angle reaches the sum of the other two (108 against 144),
  // so each triple can form a real cell.
  std::uniform_real_distribution<float> ang(75.0f, 105.0f);
  std::uniform_real_distribution<float> dl(-0.05f, 0.05f);
  std::uniform_real_distribution<float> da(-3.0f, 3.0f);
  std::vector<CellPair> pairs;
  for (int n = 0; n < count; ++n) {
    float p[6];
    for (int i = 0; i < 3; ++i) p[i] = len(gen);
    for (int i = 3; i < 6; ++i) p[i] = ang(gen);
    float q[6];
    // The length change is relative and the angle change absolute: an edge of 4 with a draw of
    // 0.05 becomes 4.2, while an angle of 90 with a draw of -3 becomes 87.
    for (int i = 0; i < 3; ++i) q[i] = p[i] * (1.0f + dl(gen));
    for (int i = 3; i < 6; ++i) q[i] = p[i] + da(gen);
    pairs.push_back({make_cell(p[0], p[1], p[2], p[3], p[4], p[5], code),
                     make_cell(q[0], q[1], q[2], q[3], q[4], q[5], code)});
  }
  return pairs;
}

}  // namespace

// ---- init_strain_tensor ------------------------------------------------------

TEST(InitStrainTensor, ClearsOnlyTheNamedFields) {
  // Each field is given a value that differs from its cleared state, so both a field that should
  // be cleared but is not and one that is cleared by mistake make a check fail.
  cm::strain_tensor_type t;
  t.ref_index = 3;
  t.cell_index = 4;
  t.strain_kind = 2;
  t.cell0 = make_cell(5, 6, 7, 90, 100, 90);
  t.cell1 = make_cell(5.1f, 6, 7, 90, 100, 90);
  t.frame_code = "BC";
  t.system = "Monoclinic";
  t.property_name = "Thermal expansion";
  t.pressure = tarn::farray<float, 2>{{1.0f, 2.0f}};
  t.temperature = tarn::farray<float, 2>{{300.0f, 400.0f}};
  t.pressure_esd = tarn::farray<float, 2>{{0.1f, 0.2f}};
  t.temperature_esd = tarn::farray<float, 2>{{1.0f, 2.0f}};
  t.eij.fill(1.0f);
  t.eij_esd.fill(2.0f);
  t.property.fill(3.0f);
  t.property_esd.fill(4.0f);
  t.eigen.fill(5.0f);
  t.eigen_esd.fill(6.0f);
  t.evec.fill(7.0f);
  t.cart_ang.fill(8.0f);
  t.cart_ang_esd.fill(9.0f);
  t.cell_ang.fill(10.0f);
  t.cell_ang_esd.fill(11.0f);
  t.rcell_ang.fill(12.0f);
  t.rcell_ang_esd.fill(13.0f);
  t.lowindex_dir.fill(14.0f);
  t.lowindex_ang.fill(15.0f);
  t.property_eigen.fill(16.0f);
  t.property_eigen_esd.fill(17.0f);
  // The snapshot has to be taken before the call, as the second group of checks compares the
  // fields that must survive with it.
  const cm::strain_tensor_type before = t;

  cm::init_strain_tensor(t);

  // The cleared group is the three integers, the three strings and the strain and property tensors
  // with their deviations. The cells, the pressures and temperatures and the results derived from
  // the tensors must come through unchanged.
  EXPECT_EQ(t.ref_index, 0);
  EXPECT_EQ(t.cell_index, 0);
  EXPECT_EQ(t.strain_kind, 0);
  EXPECT_TRUE(tarn::is_blank(t.frame_code));
  EXPECT_TRUE(tarn::is_blank(t.system));
  EXPECT_TRUE(tarn::is_blank(t.property_name));
  EXPECT_EQ(t.eij, mat3{});
  EXPECT_EQ(t.eij_esd, mat3{});
  EXPECT_EQ(t.property, mat3{});
  EXPECT_EQ(t.property_esd, mat3{});

  EXPECT_EQ(t.cell0.lengths, before.cell0.lengths);
  EXPECT_EQ(t.cell0.Cr_Orth_cel, before.cell0.Cr_Orth_cel);
  EXPECT_EQ(t.cell1.lengths, before.cell1.lengths);
  EXPECT_EQ(t.pressure, before.pressure);
  EXPECT_EQ(t.temperature, before.temperature);
  EXPECT_EQ(t.pressure_esd, before.pressure_esd);
  EXPECT_EQ(t.temperature_esd, before.temperature_esd);
  EXPECT_EQ(t.eigen, before.eigen);
  EXPECT_EQ(t.eigen_esd, before.eigen_esd);
  EXPECT_EQ(t.evec, before.evec);
  EXPECT_EQ(t.cart_ang, before.cart_ang);
  EXPECT_EQ(t.cart_ang_esd, before.cart_ang_esd);
  EXPECT_EQ(t.cell_ang, before.cell_ang);
  EXPECT_EQ(t.cell_ang_esd, before.cell_ang_esd);
  EXPECT_EQ(t.rcell_ang, before.rcell_ang);
  EXPECT_EQ(t.rcell_ang_esd, before.rcell_ang_esd);
  EXPECT_EQ(t.lowindex_dir, before.lowindex_dir);
  EXPECT_EQ(t.lowindex_ang, before.lowindex_ang);
  EXPECT_EQ(t.property_eigen, before.property_eigen);
  EXPECT_EQ(t.property_eigen_esd, before.property_eigen_esd);
}

// ---- calc_cell_strain ----------------------------------------------------------

TEST(CellStrain, CubicTenToNine) {
  const cell_metrics_type c0 = make_cell(10, 10, 10, 90, 90, 90);
  const cell_metrics_type c1 = make_cell(9, 9, 9, 90, 90, 90);
  // The edge ratio is s = 0.9, so the four kinds give (1 - 1/0.81)/2 = -0.11728, 1 - 1/0.9 =
  // -0.11111, (0.81 - 1)/2 = -0.095 and 0.9 - 1 = -0.1. The table holds these to four decimals,
  // which is why the tolerance is half a unit in the fourth.
  const struct {
    int kind;
    float diagonal;
  } cases[] = {{1, -0.1173f}, {2, -0.1111f}, {3, -0.0950f}, {4, -0.1000f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const mat3 e = cm::calc_cell_strain(c.kind, c0.Cr_Orth_cel, c1.Cr_Orth_cel);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(e(i, j), i == j ? c.diagonal : 0.0f, 5.0e-5f);
  }
}

TEST(CellStrain, KindOutsideRangeGivesTenthOnDiagonal) {
  const cell_metrics_type c0 = make_cell(10, 10, 10, 90, 90, 90);
  const cell_metrics_type c1 = make_cell(9, 9, 9, 90, 90, 90);
  // The expected result does not depend on the cells. Its +0.1 differs in sign from the -0.1 that
  // kind 4 gives for this same pair, so the two cannot be confused. The off-diagonal elements are
  // not assigned here and rely on a default-constructed matrix being zero.
  mat3 expected;
  for (int i = 1; i <= 3; ++i) expected(i, i) = 0.1f;
  for (int kind : {0, 5, -1}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(cm::calc_cell_strain(kind, c0.Cr_Orth_cel, c1.Cr_Orth_cel), expected);
  }
}

TEST(CellStrain, IdenticalCellsGiveZero) {
  // Equal cells make the deformation gradient the identity, so each kind must vanish. An oblique
  // cell is used so that off-diagonal terms really have to cancel, in three different frames.
  for (const char* code : {"CA", "BC", "CB"}) {
    const cell_metrics_type c = make_cell(5.3f, 6.1f, 7.7f, 83, 97, 104, code);
    for (int kind = 1; kind <= 4; ++kind) {
      SCOPED_TRACE(testing::Message() << code << " kind " << kind);
      expect_matrix_near(cm::calc_cell_strain(kind, c.Cr_Orth_cel, c.Cr_Orth_cel), dmat3{}, 1.0e-6);
    }
  }
}

// Every edge scaled by s: (1 - 1/s^2)/2, 1 - 1/s, (s^2 - 1)/2 and s - 1.
TEST(CellStrain, IsotropicChange) {
  for (float s : {0.9f, 1.03f, 1.25f}) {
    const cell_metrics_type c0 = make_cell(5.3f, 6.1f, 7.7f, 83, 97, 104);
    const cell_metrics_type c1 = make_cell(5.3f * s, 6.1f * s, 7.7f * s, 83, 97, 104);
    // The float factor is widened rather than retyped as a double literal, so the expected values
    // use the same rounded s that scaled the edges. For s = 1.25 they are 0.18, 0.2, 0.28125 and
    // 0.25 for kinds 1 to 4.
    const double sd = s;
    const double expected[4] = {(1.0 - 1.0 / (sd * sd)) / 2.0, 1.0 - 1.0 / sd,
                                (sd * sd - 1.0) / 2.0, sd - 1.0};
    for (int kind = 1; kind <= 4; ++kind) {
      SCOPED_TRACE(testing::Message() << "s " << s << " kind " << kind);
      dmat3 d;
      for (int i = 1; i <= 3; ++i) d(i, i) = expected[kind - 1];
      expect_matrix_near(cm::calc_cell_strain(kind, c0.Cr_Orth_cel, c1.Cr_Orth_cel), d, 3.0e-6);
    }
  }
}

// The four kinds by their definitions, in double precision: with
// F = C1 C0^-1, Eulerian (I - F^-T F^-1)/2 = C1^-T (G1 - G0) C1^-1 / 2,
// Lagrangian (F^T F - I)/2 = C0^-T (G1 - G0) C0^-1 / 2 (metrics from the cell
// parameters), and the infinitesimal forms I - (F^-1 + F^-T)/2 and
// (F + F^T)/2 - I.
std::array<dmat3, 4> strain_definitions(const dmat3& c0, const dmat3& c1, const CellPair& p) {
  // Both matrices must be in the same Cartesian frame and must belong to the cells of p, since the
  // finite kinds mix the inverses of the matrices with metrics taken from p. The result is indexed
  // by kind - 1.
  const dmat3 id = tarn::identity_matrix<double, 3>();
  const dmat3 c0i = tarn_math_3d::invert_dp(c0);
  const dmat3 c1i = tarn_math_3d::invert_dp(c1);
  const dmat3 f = tarn::matmul(c1, c0i);
  // F^-1 is formed as C0 C1^-1 directly, so its accuracy does not depend on inverting the product
  // F.
  const dmat3 fi = tarn::matmul(c0, c1i);
  dmat3 dg;
  const dmat3 g0 = metric_dp(p.c0);
  const dmat3 g1 = metric_dp(p.c1);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) dg(i, j) = (g1(i, j) - g0(i, j)) / 2.0;
  std::array<dmat3, 4> e;
  // Going through the metric difference means that C1 or C0 enters only as an inverse on each
  // side. A matrix that does not satisfy C^T C = G therefore shows up as a mismatch, which a
  // purely F-based formula would hide.
  e[0] = tarn::matmul(tarn::transpose(c1i), tarn::matmul(dg, c1i));
  e[2] = tarn::matmul(tarn::transpose(c0i), tarn::matmul(dg, c0i));
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      e[1](i, j) = id(i, j) - (fi(i, j) + fi(j, i)) / 2.0;
      e[3](i, j) = (f(i, j) + f(j, i)) / 2.0 - id(i, j);
    }
  return e;
}

// The double-precision frame matrix of a cell's stored parameters.
dmat3 frame_dp(const cell_metrics_type& c, const char* code) {
  // The matrix stored in the cell is single precision and would limit any comparison to float
  // rounding. Rebuilding it in double from the stored parameters is what makes the 1e-12 tolerance
  // reachable.
  cm::dvec3 l;
  cm::dvec3 ang;
  for (int i = 1; i <= 3; ++i) {
    l(i) = c.lengths(i);
    ang(i) = c.angles(i);
  }
  dmat3 m;
  cm::get_cryst_orthog_matrix(l, ang, m, code);
  return m;
}

// Single precision to its rounding; double precision to 1e-12, which also
// checks that the double frame matrices reproduce the metrics (C^T C = G)
// that the finite kinds are compared through.
TEST(CellStrain, KindsMatchDefinitionsOnTriclinicPairs) {
  for (const char* code : {"CA", "AC", "BC", "BA", "CB"}) {
    for (const CellPair& p : random_pairs(5, code)) {
      // The single-precision reference starts from the stored float matrices, widened, so the
      // kinds built from F see the same input rounding as the function under test. The double
      // reference uses its own matrices, which are also passed to the double call.
      const std::array<dmat3, 4> sp =
          strain_definitions(to_double(p.c0.Cr_Orth_cel), to_double(p.c1.Cr_Orth_cel), p);
      const dmat3 c0 = frame_dp(p.c0, code);
      const dmat3 c1 = frame_dp(p.c1, code);
      const std::array<dmat3, 4> dp = strain_definitions(c0, c1, p);
      for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE(testing::Message() << code << " a " << p.c0.lengths(1) << " kind " << kind);
        const mat3 e = cm::calc_cell_strain(kind, p.c0.Cr_Orth_cel, p.c1.Cr_Orth_cel);
        expect_matrix_near(e, sp[static_cast<std::size_t>(kind - 1)], 5.0e-6);
        const dmat3 d = cm::calc_cell_strain(kind, c0, c1);
        const dmat3& expected = dp[static_cast<std::size_t>(kind - 1)];
        for (int i = 1; i <= 3; ++i)
          for (int j = 1; j <= 3; ++j) EXPECT_NEAR(d(i, j), expected(i, j), 1.0e-12);
      }
    }
  }
}

// The finite strains (kinds 1 and 3) are free of the rotation between the
// frames of the two cells, so their principal values do not depend on the
// Cartesian frame.
TEST(CellStrain, FinitePrincipalValuesIndependentOfFrame) {
  // A change of frame turns C1 into R C1, and the Eulerian tensor into R e R^T, which has the same
  // eigenvalues; C0 does the same for the Lagrangian one. Kinds 2 and 4 are left out because they
  // still contain the relative rotation of the two frames.
  const std::vector<CellPair> ca = random_pairs(3, "CA");
  const std::vector<CellPair> cb = random_pairs(3, "CB");
  for (std::size_t n = 0; n < ca.size(); ++n)
    for (int kind : {1, 3}) {
      SCOPED_TRACE(testing::Message() << "pair " << n << " kind " << kind);
      const mat3 e1 = cm::calc_cell_strain(kind, ca[n].c0.Cr_Orth_cel, ca[n].c1.Cr_Orth_cel);
      const mat3 e2 = cm::calc_cell_strain(kind, cb[n].c0.Cr_Orth_cel, cb[n].c1.Cr_Orth_cel);
      vec3 l1;
      vec3 l2;
      // The values are compared position by position, so the test also needs both decompositions
      // to return them in the same order.
      tarn_math_general::diagonalize_symm(e1, 3, l1);
      tarn_math_general::diagonalize_symm(e2, 3, l2);
      expect_vec_near(l1, l2, 2.0e-6f);
    }
}

// ---- Deformation gradient, deformed metric, cell from metric --------------------

TEST(DeformationTensor, RebuildsFinalCell) {
  for (const CellPair& p : random_pairs(6)) {
    SCOPED_TRACE(testing::Message() << "a0 " << p.c0.lengths(1));
    // The three steps form a chain: F times the initial matrix must give back the final one, F
    // applied to the initial cell must give the final metric, and that metric must give back the
    // lengths, angles and volume of the final cell.
    const mat3 f = cm::calc_deformation_tensor(p.c0.Cr_Orth_cel, p.c1.Cr_Orth_cel);
    expect_matrix_near(tarn::matmul(f, p.c0.Cr_Orth_cel), p.c1.Cr_Orth_cel, 2.0e-5);

    const mat3 g = cm::calc_deformed_metric(p.c0.Cr_Orth_cel, f);
    expect_matrix_near(g, metric_dp(p.c1), 2.0e-4);

    cm::cell_params cp;
    float v = 0.0f;
    cm::cell_from_metric(g, cp, &v);
    // Lengths and volume are compared relative to their size, angles absolutely in degrees.
    // Elements 1 to 3 of the result are the lengths and 4 to 6 the angles.
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(cp(i), p.c1.lengths(i), 2.0e-5f * p.c1.lengths(i));
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(cp(i + 3), p.c1.angles(i), 2.0e-4f);
    EXPECT_NEAR(v, p.c1.volume, 2.0e-5f * p.c1.volume);
  }
}

TEST(DeformationTensor, IsotropicAndSingular) {
  const cell_metrics_type c0 = make_cell(5.3f, 6.1f, 7.7f, 83, 97, 104);
  const cell_metrics_type c1 = make_cell(5.3f * 1.1f, 6.1f * 1.1f, 7.7f * 1.1f, 83, 97, 104);
  dmat3 s;
  for (int i = 1; i <= 3; ++i) s(i, i) = 1.1;
  expect_matrix_near(cm::calc_deformation_tensor(c0.Cr_Orth_cel, c1.Cr_Orth_cel), s, 2.0e-6);

  // The second row is twice the first, so the determinant is zero and the initial matrix has no
  // inverse. The expected answer is then exactly the identity, that is no deformation, whatever
  // the final cell is.
  const mat3 singular = from_rows({{1, 2, 3}, {2, 4, 6}, {0, 0, 1}});
  EXPECT_EQ(cm::calc_deformation_tensor(singular, c1.Cr_Orth_cel),
            (tarn::identity_matrix<float, 3>()));
}

TEST(CellFromMetric, KnownMetricAndEdgeCases) {
  const cell_metrics_type c = make_cell(5, 6, 7, 80, 95, 100);
  cm::cell_params p;
  cm::cell_from_metric(c.GD, p);  // no volume asked for
  const float expected[6] = {5, 6, 7, 80, 95, 100};
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(p(i), expected[i - 1], 1.0e-4f) << i;
  float v = -1.0f;
  cm::cell_from_metric(c.GD, p, &v);
  EXPECT_NEAR(v, c.volume, 1.0e-5f * c.volume);

  // Cosines beyond +-1 give 0 and 180 degrees; a negative diagonal NaN.
  const mat3 g = from_rows({{4, 5, -7}, {5, 4, 0}, {-7, 0, 4}});
  // The diagonal gives three edges of 2, so the cosines are the off-diagonal elements over 4:
  // alpha has 0, beta has -7/4 and gamma has 5/4. Without limiting them to the range -1 to 1, acos
  // would return NaN for the last two.
  cm::cell_from_metric(g, p, &v);
  EXPECT_FLOAT_EQ(p(4), 90.0f);
  EXPECT_FLOAT_EQ(p(5), 180.0f);
  EXPECT_FLOAT_EQ(p(6), 0.0f);
  const mat3 bad = from_rows({{-4, 0, 0}, {0, 4, 0}, {0, 0, 4}});
  cm::cell_from_metric(bad, p);
  EXPECT_TRUE(std::isnan(p(1)));
}

// ---- Cartesian vectors ----------------------------------------------------------

TEST(CartVector, EdgeAndReciprocalUnitVectorsInFrameCA) {
  // Mixing right-angled and oblique cells shows that c along z and a* along x are properties of
  // the frame itself and not a result of 90 degree angles.
  const std::vector<cell_metrics_type> cells = {
      make_cell(10, 10, 10, 90, 90, 90), make_cell(5, 6, 7, 90, 110, 90),
      make_cell(4, 4, 9, 90, 90, 120), make_cell(5.3f, 6.1f, 7.7f, 83, 97, 104)};
  for (const auto& cell : cells) {
    SCOPED_TRACE(testing::Message() << "cell " << cell.lengths(1) << " " << cell.angles(3));
    expect_vec_near(cm::cart_u_vector("D", v3(0, 0, 1), cell), v3(0, 0, 1), 1.0e-6f);
    expect_vec_near(cm::cart_u_vector("R", v3(1, 0, 0), cell), v3(1, 0, 0), 1.0e-6f);
  }
}

// |D(u)|^2 = u.GD.u, |R(h)|^2 = h.GR.h, R(h).D(u) = h.u; BL equals R and BLD
// equals D in the Busing-Levy frame CA; codes are matched without trailing
// blanks, in the listed spellings only.
TEST(CartVector, MetricIdentitiesAndCodes) {
  for (const char* frame : {"CA", "BC", "CB"}) {
    SCOPED_TRACE(frame);
    const cell_metrics_type cell = make_cell(5.3f, 6.1f, 7.7f, 83, 97, 104, frame);
    const dmat3 g = metric_dp(cell);
    // The reciprocal metric is the inverse of the direct one, so neither reference length uses the
    // cell's frame matrices, and the same values must hold in each of the three frames.
    const dmat3 gr = tarn_math_3d::invert_dp(g);
    const vec3 u = v3(1, -2, 3);
    const vec3 h = v3(2, 1, -1);
    const vec3 du = cm::cart_vector("D", u, cell);
    const vec3 rh = cm::cart_vector("R", h, cell);
    double uu = 0.0;
    double hh = 0.0;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        uu += u(i) * g(i, j) * u(j);
        hh += h(i) * gr(i, j) * h(j);
      }
    EXPECT_NEAR(tarn::dot_product(du, du), uu, 1.0e-5 * uu);
    EXPECT_NEAR(tarn::dot_product(rh, rh), hh, 1.0e-5 * hh);
    // Here h.u = 2*1 + 1*(-2) + (-1)*3 = -3. The product of a reciprocal and a direct vector does
    // not depend on the metric, so this catches the two conversions being in different frames even
    // when both lengths are right.
    EXPECT_NEAR(tarn::dot_product(rh, du), tarn::dot_product(h, u), 1.0e-5);
    expect_vec_near(cm::cart_vector("d", u, cell), du, 0.0f);
    expect_vec_near(cm::cart_vector("D  ", u, cell), du, 0.0f);
    expect_vec_near(cm::cart_vector("r", h, cell), rh, 0.0f);
    expect_vec_near(cm::cart_vector("bl", h, cell), cm::cart_vector("BL", h, cell), 0.0f);
    expect_vec_near(cm::cart_vector("bld", u, cell), cm::cart_vector("BLD", u, cell), 0.0f);
    // A leading blank, mixed case or extra letters make a code unknown, and the answer is then the
    // zero vector. A caller sees no other sign of a mistyped code in these checks.
    for (const char* other : {"X", "", " D", "Bl", "Dr", "BLDX"}) {
      SCOPED_TRACE(other);
      EXPECT_EQ(cm::cart_vector(other, u, cell), vec3{});
      EXPECT_EQ(cm::cart_u_vector(other, u, cell), vec3{});
    }
  }
  const cell_metrics_type ca = make_cell(5.3f, 6.1f, 7.7f, 83, 97, 104);
  // This equality holds in frame CA, so it is checked outside the loop over frames. The direct
  // vector is tens of units long and the reciprocal one less than one, hence the wider absolute
  // tolerance in the second comparison.
  expect_vec_near(cm::cart_vector("BL", v3(2, 1, -1), ca), cm::cart_vector("R", v3(2, 1, -1), ca),
                  2.0e-6f);
  expect_vec_near(cm::cart_vector("BLD", v3(1, -2, 3), ca), cm::cart_vector("D", v3(1, -2, 3), ca),
                  5.0e-5f);
}

TEST(CartVector, UnitLengthAndZero) {
  const cell_metrics_type cell = make_cell(5.3f, 6.1f, 7.7f, 83, 97, 104);
  for (const char* code : {"D", "R", "BL", "BLD"}) {
    SCOPED_TRACE(code);
    const vec3 u = cm::cart_u_vector(code, v3(1, 2, -3), cell);
    EXPECT_NEAR(tarn::dot_product(u, u), 1.0f, 1.0e-6f);
    // A zero vector has no direction, and dividing by its length would give NaN. The exact
    // comparison requires plain zeros instead.
    EXPECT_EQ(cm::cart_u_vector(code, vec3{}, cell), vec3{});
  }
}

// ---- find_lowindex_dir ------------------------------------------------------------

TEST(FindLowindexDir, CubicCellFirstParallelCandidateWins) {
  const cell_metrics_type cell = make_cell(10, 10, 10, 90, 90, 90);
  // Parallel triples such as (0 0 1) and (0 0 3) fit equally well, so the expected indices pin
  // down which one the search keeps: (1 0 0) along x, but the multiple by 3 along y and z. With n
  // = 0 no usable triple is left and 90 degrees is expected; with n = -1 the expected angle is
  // 180.
  const struct {
    vec3 x;
    int n;
    vec3 dir;
    float ang;
  } cases[] = {
      {v3(1, 0, 0), 3, v3(1, 0, 0), 0.0f},   {v3(0, 0, 1), 3, v3(0, 0, 3), 0.0f},
      {v3(0, 0, -1), 3, v3(0, 0, -3), 0.0f}, {v3(0, 1, 0), 3, v3(0, 3, 0), 0.0f},
      {v3(0, 0, 1), 0, v3(0, 0, 0), 90.0f},  {v3(0, 0, 1), -1, v3(0, 0, 0), 180.0f},
      {v3(0, 0, 1), 1, v3(0, 0, 1), 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x(1) << " " << c.x(2) << " " << c.x(3) << " n "
                                    << c.n);
    // The outputs start from impossible values, so a case in which the search leaves them
    // unwritten fails instead of passing by chance.
    vec3 dir = v3(9, 9, 9);
    float ang = -1.0f;
    cm::find_lowindex_dir(c.x, cell, "D", c.n, dir, ang);
    EXPECT_EQ(dir, c.dir);
    EXPECT_FLOAT_EQ(ang, c.ang);
  }
}

// A triclinic cell: the exact direction [2 -1 3] and plane (1 2 -3) are
// found (their multiples lie beyond n = 3) and the opposite vector gives the
// negated indices; an axis 10 degrees from [0 0 1] is reported with that
// angle.
TEST(FindLowindexDir, ObliqueCell) {
  const cell_metrics_type cell = make_cell(5.3f, 6.1f, 7.7f, 83, 97, 104);
  const vec3 xd = cm::cart_u_vector("D", v3(2, -1, 3), cell);
  const vec3 xr = cm::cart_u_vector("R", v3(1, 2, -3), cell);
  vec3 minus_xr;
  for (int i = 1; i <= 3; ++i) minus_xr(i) = -xr(i);
  // An empty code is expected to behave like "R", so the same vector is looked up as a plane in
  // both rows.
  const struct {
    vec3 x;
    const char* code;
    vec3 dir;
  } cases[] = {
      {xd, "D", v3(2, -1, 3)},
      {xd, "d", v3(2, -1, 3)},
      {xr, "R", v3(1, 2, -3)},
      {xr, "", v3(1, 2, -3)},
      {minus_xr, "R", v3(-1, -2, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code '" << c.code << "' dir " << c.dir(1) << " "
                                    << c.dir(2) << " " << c.dir(3));
    vec3 dir;
    float ang = 0.0f;
    cm::find_lowindex_dir(c.x, cell, c.code, 3, dir, ang);
    EXPECT_EQ(dir, c.dir);
    EXPECT_GE(ang, 0.0f);
    // The angle is not compared with zero because acos is steep near 1: a cosine one float step
    // low, 1 - 6e-8, already gives about 0.02 degrees.
    EXPECT_LT(ang, 0.05f);
  }

  // In the frame CA the c edge is along z and b lies in the y-z plane, at
  // alpha from c; tilting z by 10 degrees towards b keeps [0 0 1] nearest.
  const double t = 10.0 * pi / 180.0;
  // With n = 1 the nearest rival in the y-z plane is [0 1 1]. It lies at y = 6.05, z = 8.44, about
  // 36 degrees from z and so about 26 degrees from this axis, against 10 degrees for [0 0 1].
  const vec3 x = v3(0.0f, static_cast<float>(std::sin(t)),
                    static_cast<float>(std::cos(t)));
  vec3 dir;
  float ang = 0.0f;
  cm::find_lowindex_dir(x, cell, "D", 1, dir, ang);
  EXPECT_EQ(dir, v3(0, 0, 1));
  EXPECT_NEAR(ang, 10.0f, 1.0e-3f);
}

// ---- fix_tensor -------------------------------------------------------------------

TEST(FixTensor, SystemRules) {
  // The start tensor is deliberately not symmetric, so the rules can be told apart. Averaging
  // pairs gives (2 + 4)/2 = 3 at (1, 2), while copying the upper triangle keeps 2. The uniaxial
  // rule averages the first two diagonal elements, (1 + 5)/2 = 3, and the cubic rule all three,
  // 16/3.
  const mat3 t0 = from_rows({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}});
  const mat3 pairs = from_rows({{1, 3, 5}, {3, 5, 7}, {5, 7, 10}});
  const mat3 ortho = from_rows({{1, 0, 0}, {0, 5, 0}, {0, 0, 10}});
  const mat3 uniax = from_rows({{3, 0, 0}, {0, 3, 0}, {0, 0, 10}});
  const float m = (1.0f + 5.0f + 10.0f) / 3.0f;
  const mat3 cubic = from_rows({{m, 0, 0}, {0, m, 0}, {0, 0, m}});
  const mat3 copied = from_rows({{1, 2, 3}, {2, 5, 6}, {3, 6, 10}});
  // Names are matched regardless of case and leading blanks, and text after the system name is
  // accepted. A name cut short, such as "Cub", gets the same treatment as an unknown or empty one:
  // the upper triangle is copied to the lower.
  const struct {
    const char* system;
    mat3 expected;
  } cases[] = {
      {"Triclinic", pairs},     {"Monoclinic", pairs},  {"monoclinic b-unique", pairs},
      {"Orthorhombic", ortho},  {"Tetragonal", uniax},  {"Trigonal", uniax},
      {"Hexagonal", uniax},     {"Cubic", cubic},       {"cubic", cubic},
      {"   CUBIC", cubic},      {"Isotropic", copied},  {"Cub", copied},
      {"Unknown", copied},      {"", copied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    mat3 t = t0;
    cm::fix_tensor(t, c.system);
    EXPECT_EQ(t, c.expected);
    // The double version is compared with a tolerance because the expected 16/3 was rounded to
    // float, an error of up to about 2.4e-7.
    dmat3 d = to_double(t0);
    cm::fix_tensor(d, c.system);
    const dmat3 expected = to_double(c.expected);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(d(i, j), expected(i, j), 1.0e-6);
  }
}

// ---- orient_eigenvectors --------------------------------------------------------------

TEST(OrientEigenvectors, PermutationsAndConflictCases) {
  const float s = 0.70710678f;
  // An order such as (2, 3, 1) names, for x, y and z in turn, the input column that ends up there.
  // In the general conflict case, its absolute components along the new axes add up to 0.6 +
  // 0.7938 + 0.6951 = 2.089, against 2.035 for the runner-up (1, 3, 2).
  const struct {
    const char* what;
    vec3 val;
    mat3 vec;  // columns are the vectors
    vec3 val_out;
    mat3 vec_out;
  } cases[] = {
      {"identity", v3(1, 2, 3), from_rows({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), v3(1, 2, 3),
       from_rows({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})},
      {"a permutation", v3(1, 2, 3), from_rows({{0, 1, 0}, {0, 0, -1}, {1, 0, 0}}),
       v3(2, 3, 1), from_rows({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})},
      {"all negative", v3(4, 5, 6), from_rows({{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}),
       v3(4, 5, 6), from_rows({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})},
      // Columns (0,0,1), (s,-s,0), (s,s,0): the second column wins x and y;
      // (2,3,1) and (3,2,1) tie and the first is taken.
      {"45 degrees", v3(1, 2, 3), from_rows({{0, s, s}, {0, -s, s}, {1, 0, 0}}), v3(2, 3, 1),
       from_rows({{s, s, 0}, {-s, s, 0}, {0, 0, 1}})},
      // Columns (-s,-s,0), (s,-s,0), (0,0,1): the first wins x and y; the
      // order is kept and both vectors are turned to their own axis.
      {"45 degrees negative", v3(7, 8, 9), from_rows({{-s, s, 0}, {-s, -s, 0}, {0, 0, 1}}),
       v3(7, 8, 9), from_rows({{s, -s, 0}, {s, s, 0}, {0, 0, 1}})},
      // The first column wins x and z; the best permutation is (2, 3, 1).
      {"general conflict", v3(1, 2, 3),
       from_rows({{0.7121f, 0.6f, -0.3646f}, {-0.0991f, 0.6f, 0.7938f},
                  {-0.6951f, 0.5292f, -0.4867f}}),
       v3(2, 3, 1),
       from_rows({{0.6f, -0.3646f, -0.7121f}, {0.6f, 0.7938f, 0.0991f},
                  {0.5292f, -0.4867f, 0.6951f}})},
      // The first column wins x and y; the identity order is kept and the
      // third vector turned to +z.
      {"conflict keeping order", v3(1, 2, 3),
       from_rows({{0.7613f, 0.6f, 0.2457f}, {-0.6314f, 0.6f, 0.4913f},
                  {-0.1473f, 0.5292f, -0.8356f}}),
       v3(1, 2, 3),
       from_rows({{0.7613f, 0.6f, -0.2457f}, {-0.6314f, 0.6f, -0.4913f},
                  {-0.1473f, 0.5292f, 0.8356f}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vec3 val = c.val;
    mat3 vec = c.vec;
    // Values and vectors are changed in place and must move together. The numbers are only moved
    // or negated, not recomputed, which is why exact equality can be demanded.
    cm::orient_eigenvectors(val, vec);
    EXPECT_EQ(val, c.val_out);
    EXPECT_EQ(vec, c.vec_out);
  }
}

// After an eigen-decomposition (random tensors, and tensors with two equal
// principal values at 45 degrees in x-y) the result is a permutation of the
// input pairs, each vector possibly negated, with non-negative components
// along its own axis.
TEST(OrientEigenvectors, AlwaysAPermutation) {
  std::mt19937 gen(77u);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<mat3> tensors;
  for (int n = 0; n < 200; ++n) {
    mat3 t;
    // One triangle is drawn and mirrored, so each tensor is exactly symmetric, as a symmetric
    // diagonalisation requires.
    for (int j = 1; j <= 3; ++j)
      for (int i = j; i <= 3; ++i) t(i, j) = t(j, i) = u(gen);
    tensors.push_back(t);
  }
  // The first of these has principal values 1, 3 and 5 with vectors at 45 degrees in x-y, the
  // second 2 three times, and the third 1, 3 and 3. They cover ties between axes and repeated
  // values, which random tensors practically never produce.
  tensors.push_back(from_rows({{2, 1, 0}, {1, 2, 0}, {0, 0, 5}}));
  tensors.push_back(from_rows({{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}));
  tensors.push_back(from_rows({{3, 0, 0}, {0, 2, 1}, {0, 1, 2}}));
  for (std::size_t n = 0; n < tensors.size(); ++n) {
    SCOPED_TRACE(n);
    vec3 val;
    mat3 vec;
    tarn_math_general::diagonalize_symm(tensors[n], 3, val, vec);
    vec3 v2 = val;
    mat3 w = vec;
    cm::orient_eigenvectors(v2, w);
    // Marking input columns as taken matters when values repeat: with 2, 2, 2 the value alone
    // would match any column, and one input vector could be counted for two outputs.
    bool used[3] = {false, false, false};
    for (int i = 1; i <= 3; ++i) {
      EXPECT_GE(w(i, i), 0.0f);
      int found = 0;
      for (int j = 1; j <= 3 && found == 0; ++j) {
        if (used[j - 1] || v2(i) != val(j)) continue;
        bool same = true;
        bool opposite = true;
        // One sign must hold for the whole column, so both flags are carried through the three
        // components. A vector with just some of its components negated matches neither.
        for (int r = 1; r <= 3; ++r) {
          same = same && w(r, i) == vec(r, j);
          opposite = opposite && w(r, i) == -vec(r, j);
        }
        if (same || opposite) found = j;
      }
      // This must be an ASSERT: if nothing matched, found is 0 and the next line would write to
      // used[-1].
      ASSERT_NE(found, 0) << "position " << i;
      used[found - 1] = true;
    }
  }
}

// ---- calc_paxes_angles ------------------------------------------------------------

TEST(PaxesAngles, OrthorhombicDiagonalTensor) {
  // With right angles the cell edges, the reciprocal edges and the Cartesian axes all coincide, so
  // the three angle tables must be the same: 0 on the diagonal and 90 elsewhere.
  const cell_metrics_type cell = make_cell(5, 6, 7, 90, 90, 90);
  cm::strain_tensor_type t;
  t.eij = from_rows({{0.01f, 0, 0}, {0, 0.02f, 0}, {0, 0, 0.03f}});
  cm::fix_tensor(t.eij, "Orthorhombic");
  tarn_math_general::diagonalize_symm(t.eij, 3, t.eigen, t.evec);
  cm::orient_eigenvectors(t.eigen, t.evec);
  EXPECT_EQ(t.eigen, v3(0.01f, 0.02f, 0.03f));
  // The three deviation tables get different fillings because the call is expected to zero the
  // Cartesian one and leave the other two as they were.
  t.cart_ang_esd.fill(1.0f);
  t.cell_ang_esd.fill(2.0f);
  t.rcell_ang_esd.fill(3.0f);

  cm::calc_paxes_angles(t, cell, 3);

  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE(testing::Message() << i << ", " << k);
      const float expected = i == k ? 0.0f : 90.0f;
      EXPECT_NEAR(t.cart_ang(i, k), expected, 1.0e-4f);
      EXPECT_NEAR(t.cell_ang(i, k), expected, 1.0e-4f);
      EXPECT_NEAR(t.rcell_ang(i, k), expected, 1.0e-4f);
      EXPECT_EQ(t.cart_ang_esd(i, k), 0.0f);
      EXPECT_EQ(t.cell_ang_esd(i, k), 2.0f);
      EXPECT_EQ(t.rcell_ang_esd(i, k), 3.0f);
    }
  // x: (1 0 0) is met first; y and z: (0 -3 0) and (0 0 -3) are met first
  // and stored negated.
  tarn::fmatrix<float, 6, 3> dirs;
  // Rows 1 to 3 hold the nearest reciprocal direction for each principal axis and rows 4 to 6 the
  // nearest direct one, so for this cell the two halves are equal.
  const float rows[6][3] = {{1, 0, 0}, {0, 3, 0}, {0, 0, 3}, {1, 0, 0}, {0, 3, 0}, {0, 0, 3}};
  for (int r = 1; r <= 6; ++r)
    for (int c = 1; c <= 3; ++c) dirs(r, c) = rows[r - 1][c - 1];
  EXPECT_EQ(t.lowindex_dir, dirs);
  for (int r = 1; r <= 6; ++r) EXPECT_FLOAT_EQ(t.lowindex_ang(r), 0.0f) << r;
}

// A triclinic cell in the frame CA and a general tensor: c is along z and a*
// along x, so their angles are the Cartesian ones; b lies at (0, sin alpha,
// cos alpha).  The low-index rows are reported within the stored angles.
TEST(PaxesAngles, TriclinicGeneralTensor) {
  const cell_metrics_type cell = make_cell(5.3f, 6.1f, 7.7f, 83, 97, 104);
  cm::strain_tensor_type t;
  t.eij = from_rows({{0.010f, 0.002f, -0.003f}, {0.002f, 0.020f, 0.004f},
                     {-0.003f, 0.004f, 0.015f}});
  tarn_math_general::diagonalize_symm(t.eij, 3, t.eigen, t.evec);
  cm::orient_eigenvectors(t.eigen, t.evec);
  cm::calc_paxes_angles(t, cell, 3);
  const double al = 83.0 * pi / 180.0;
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    // In the angle tables the first index is the reference axis and the second the principal axis.
    // As evec holds unit vectors in columns, component i of column k is directly the cosine of
    // that angle.
    for (int i = 1; i <= 3; ++i)
      EXPECT_NEAR(t.cart_ang(i, k), std::acos(static_cast<double>(t.evec(i, k))) * 180.0 / pi,
                  1.0e-4);
    EXPECT_NEAR(t.cell_ang(3, k), t.cart_ang(3, k), 2.0e-4f);
    EXPECT_NEAR(t.rcell_ang(1, k), t.cart_ang(1, k), 2.0e-4f);
    // The unit vector along b is (0, 0.9925, 0.1219) for alpha = 83 degrees, so its product with
    // axis k needs no x term.
    const double cb = std::sin(al) * t.evec(2, k) + std::cos(al) * t.evec(3, k);
    EXPECT_NEAR(t.cell_ang(2, k), std::acos(cb) * 180.0 / pi, 2.0e-4);

    // Each row's angle is the angle between its lattice vector and axis k.
    for (int r : {k, k + 3}) {
      const vec3 idx = tarn::row(t.lowindex_dir, r);
      const vec3 x = cm::cart_u_vector(r > 3 ? "D" : "R", idx, cell);
      const vec3 ax = tarn::column(t.evec, k);
      const double c = tarn::dot_product(x, ax);
      // A principal axis has no sense of its own, so the indices are expected with the sign that
      // makes the angle acute.
      EXPECT_GE(c, 0.0);
      // The product of two rounded unit vectors can come out slightly above 1, and acos would then
      // give NaN, hence the cap.
      EXPECT_NEAR(t.lowindex_ang(r), std::acos(std::fmin(c, 1.0)) * 180.0 / pi, 1.0e-3);
      EXPECT_LT(t.lowindex_ang(r), 30.0f);
      // The limit is the 3 passed to calc_paxes_angles; changing that argument means changing this
      // bound too.
      for (int m = 1; m <= 3; ++m) EXPECT_LE(std::fabs(idx(m)), 3.0f);
    }
  }
}
