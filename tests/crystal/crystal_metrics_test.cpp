// The cell record: metric tensors, the five Cartesian frames, volumes and
// their deviations, and the crystal family.

#include "crystal/crystal_metrics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "cell_fixtures.hpp"
#include "numerics/math_3d.hpp"
#include "numerics/matrix_ops.hpp"

namespace {

using namespace tarn_crystal_metrics;

// Degrees to radians, pi / 180 in double, so that a float angle times rad is evaluated in double
// precision.
constexpr double rad = 0.017453292519943295;

using crystal_test::v3;

// Random triclinic cells with a volume factor well away from zero.
std::vector<cell_params> random_cells(int n, unsigned seed) {
  // The fixed seed makes a run repeatable. The engine's sequence is set by the standard but the
  // distribution's mapping is not, so another standard library may give other cells; tests must
  // not rely on particular values.
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> len(3.0f, 12.0f);
  std::uniform_real_distribution<float> ang(62.0f, 118.0f);
  std::vector<cell_params> cells;
  while (static_cast<int>(cells.size()) < n) {
    cell_params p;
    // cell_params counts from 1: elements 1 to 3 are the lengths, 4 to 6 the angles alpha, beta
    // and gamma in degrees.
    for (int i = 1; i <= 3; ++i) p(i) = len(gen);
    for (int i = 4; i <= 6; ++i) p(i) = ang(gen);
    const double ca = std::cos(p(4) * rad);
    const double cb = std::cos(p(5) * rad);
    const double cg = std::cos(p(6) * rad);
    // The expression is (V / abc) squared. Flat cells are drawn again, since rounding errors grow
    // as it nears zero: three angles of 118 degrees give 1 - 0.661 - 0.207 = 0.132 and are
    // rejected, three right angles give 1.
    if (1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg > 0.2) cells.push_back(p);
  }
  return cells;
}

vec3 lengths_of(const cell_params& p) { return v3(p(1), p(2), p(3)); }
vec3 angles_of(const cell_params& p) { return v3(p(4), p(5), p(6)); }

// Volume of a cell in double precision.
double volume_dp(const double l[3], const double ang[3]) {
  const double ca = std::cos(ang[0] * rad);
  const double cb = std::cos(ang[1] * rad);
  const double cg = std::cos(ang[2] * rad);
  return l[0] * l[1] * l[2] * std::sqrt(1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg);
}

// Compares element by element with an absolute tolerance, so callers must scale tol to the size of
// the elements. A NaN element fails.
void expect_matrix_near(const mat3& a, const mat3& b, float tol) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      SCOPED_TRACE(testing::Message() << "(" << i << "," << j << ")");
      EXPECT_NEAR(a(i, j), b(i, j), tol);
    }
}

// Sets only the diagonal and relies on a default-constructed mat3 being zero elsewhere.
mat3 diag(float x) {
  mat3 m;
  for (int i = 1; i <= 3; ++i) m(i, i) = x;
  return m;
}

// The matrix tolerances are all 1e-6 of the diagonal value, such as 1e-4 for 100 and 1e-8 for
// 0.01. Off-diagonal elements need this margin too, because the cosine of 90 degrees is not
// exactly zero in single precision.
TEST(CellRecord, CubicCellOfEdgeTen) {
  cell_metrics_type cell;
  set_crystal_cell(v3(10, 10, 10), v3(90, 90, 90), cell);
  EXPECT_FALSE(err_crys);
  EXPECT_EQ(cell.frame_code, "CA");
  expect_matrix_near(cell.GD, diag(100.0f), 1e-4f);
  expect_matrix_near(cell.GR, diag(0.01f), 1e-8f);
  expect_matrix_near(cell.Cr_Orth_cel, diag(10.0f), 1e-5f);
  expect_matrix_near(cell.Orth_Cr_cel, diag(0.1f), 1e-7f);
  expect_matrix_near(cell.BL_M, diag(0.1f), 1e-7f);
  expect_matrix_near(cell.BL_Minv, diag(10.0f), 1e-5f);
  EXPECT_FLOAT_EQ(cell.volume, 1000.0f);
  EXPECT_FLOAT_EQ(cell.rec_volume, 0.001f);
  EXPECT_EQ(cell.volume_std, 0.0f);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(cell.rec_lengths(i), 0.1f);
    EXPECT_FLOAT_EQ(cell.rec_angles(i), 90.0f);
  }
}

TEST(CellRecord, ZeroAngleMeansNinetyAndDeviationsNeedBothArrays) {
  cell_metrics_type right;
  set_crystal_cell(v3(4, 5, 6), v3(90, 90, 90), right);
  cell_metrics_type zero;
  // Zero and negative angles are both replaced by 90, and the stored angles show the replacement.
  // The comparisons are exact because both calls then compute with the same input.
  set_crystal_cell(v3(4, 5, 6), v3(0, -3, 90), zero);
  EXPECT_EQ(zero.angles, right.angles);
  EXPECT_EQ(zero.GD, right.GD);
  EXPECT_EQ(zero.Cr_Orth_cel, right.Cr_Orth_cel);

  // Length deviations without angle deviations are dropped.
  cell_metrics_type half;
  set_crystal_cell(v3(4, 5, 6), v3(90, 90, 90), half, std::nullopt, v3(0.01f, 0.01f, 0.01f));
  EXPECT_EQ(half.lengths_std, vec3{});
  EXPECT_EQ(half.angles_std, vec3{});
  EXPECT_EQ(half.volume_std, 0.0f);

  // Zero angle deviations still count as given, so the length deviations are kept here.
  cell_metrics_type both;
  set_crystal_cell(v3(4, 5, 6), v3(90, 90, 90), both, std::nullopt, v3(0.01f, 0.02f, 0.03f),
                   v3(0, 0, 0));
  EXPECT_EQ(both.lengths_std, v3(0.01f, 0.02f, 0.03f));
  // With no angle deviations the relative errors of the edges add in quadrature: 0.0025, 0.004 and
  // 0.005 give r = 0.00687, and with V = 4 * 5 * 6 = 120 the deviation is about 0.825.
  const double r = std::sqrt(std::pow(0.01 / 4, 2) + std::pow(0.02 / 5, 2) + std::pow(0.03 / 6, 2));
  EXPECT_NEAR(both.volume_std, 120.0 * r, 1e-5);
}

// In every frame the matrices are inverse to each other, the metric is
// C^T C, the frame is right-handed, the named edge and reciprocal axis lie
// along their Cartesian axes, and B is the same upper-triangular matrix.
TEST(CellRecord, FiveFramesOnRandomTriclinicCells) {
  const std::vector<std::string> codes = {"CA", "AC", "BC", "BA", "CB"};
  for (const cell_params& p : random_cells(12, 20261216u)) {
    // The cell in the default frame supplies the B matrix that the other frames must reproduce.
    cell_metrics_type ref;
    set_crystal_cell(lengths_of(p), angles_of(p), ref);
    for (const std::string& code : codes) {
      SCOPED_TRACE(code);
      cell_metrics_type cell;
      set_crystal_cell(lengths_of(p), angles_of(p), cell, code);
      ASSERT_FALSE(err_crys) << err_crys_mess;
      EXPECT_EQ(cell.frame_code, code);
      // The sum of the squared edges sets the size of the metric elements, so the tolerance on C^T
      // C grows with the cell.
      const float scale = cell.GD(1, 1) + cell.GD(2, 2) + cell.GD(3, 3);
      expect_matrix_near(tarn::matmul(cell.Orth_Cr_cel, cell.Cr_Orth_cel),
                         tarn::identity_matrix<float, 3>(), 2e-6f);
      expect_matrix_near(tarn::matmul(tarn::transpose(cell.Cr_Orth_cel), cell.Cr_Orth_cel),
                         cell.GD, 2e-6f * scale);
      // A positive determinant means a right-handed frame; its value is the cell volume, which
      // ties the matrix to the separately stored number.
      EXPECT_GT(tarn_math_3d::determ_a_r(cell.Cr_Orth_cel), 0.0f);
      EXPECT_NEAR(tarn_math_3d::determ_a_r(cell.Cr_Orth_cel), cell.volume, 1e-4f * cell.volume);

      // The first letter names the edge and the second the reciprocal axis, as indices from 1:
      // "BC" gives edge 2 and raxis 3.
      const int edge = code[0] - 'A' + 1;
      const int raxis = code[1] - 'A' + 1;
      for (int k = 1; k <= 3; ++k) {
        // Column edge of Cr_Orth_cel holds the Cartesian components of that edge, so only its
        // diagonal element may differ from zero, and the others must be exactly zero.
        if (k != edge) {
          EXPECT_EQ(cell.Cr_Orth_cel(k, edge), 0.0f) << "edge " << edge;
        }
        // Row raxis of Orth_Cr_cel holds the components of the reciprocal axis. Here a small
        // rounding residue is allowed off the diagonal.
        if (k != raxis) {
          EXPECT_NEAR(cell.Orth_Cr_cel(raxis, k), 0.0f, 1e-6f) << "reciprocal " << raxis;
        }
      }
      // B depends on the cell alone, not on the chosen frame. Its lower triangle must be exactly
      // zero, not merely small.
      expect_matrix_near(cell.BL_M, ref.BL_M, 2e-6f);
      EXPECT_EQ(cell.BL_M(2, 1), 0.0f);
      EXPECT_EQ(cell.BL_M(3, 1), 0.0f);
      EXPECT_EQ(cell.BL_M(3, 2), 0.0f);
    }
  }
}

// GD from the edges and GR from the reciprocal cell, checked against the
// double-precision metric and its inverse; the volume against its formula.
TEST(CellRecord, MetricsAndReciprocalCellInDoublePrecision) {
  for (const cell_params& p : random_cells(8, 7u)) {
    cell_metrics_type cell;
    set_crystal_cell(lengths_of(p), angles_of(p), cell);
    double l[3] = {p(1), p(2), p(3)};
    double a[3] = {p(4), p(5), p(6)};
    double g[3][3];
    for (int i = 0; i < 3; ++i) g[i][i] = l[i] * l[i];
    // Each off-diagonal element takes the angle between its two edges: a and b go with gamma, a
    // and c with beta, b and c with alpha.
    g[0][1] = g[1][0] = l[0] * l[1] * std::cos(a[2] * rad);
    g[0][2] = g[2][0] = l[0] * l[2] * std::cos(a[1] * rad);
    g[1][2] = g[2][1] = l[1] * l[2] * std::cos(a[0] * rad);
    const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                       g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                       g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
    const double v = volume_dp(l, a);
    EXPECT_NEAR(cell.volume, v, 2e-6 * v);
    EXPECT_NEAR(cell.rec_volume, 1.0 / v, 2e-6 / v);
    EXPECT_NEAR(volume_from_cell(lengths_of(p), angles_of(p)), v, 2e-6 * v);
    // Checks the reference itself: the determinant of the metric is the square of the volume, so
    // an error in g or in volume_dp shows up here.
    EXPECT_NEAR(det, v * v, 1e-9 * v * v);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // Cyclic indices give the cofactors with their signs already right, so no factor of -1 is
        // needed: i = 1 gives i1 = 2 and i2 = 0.
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        // Element (i, j) of the inverse is the cofactor of (j, i) over the determinant.
        const double inv = (g[j1][i1] * g[j2][i2] - g[j1][i2] * g[j2][i1]) / det;
        EXPECT_NEAR(cell.GD(i + 1, j + 1), g[i][j], 1e-5 * (l[i] * l[j]));
        // The second term under the root keeps the tolerance above zero where the element itself
        // is close to zero: for two edges of 5 it amounts to 2e-5 * 0.002 = 4e-8.
        EXPECT_NEAR(cell.GR(i + 1, j + 1), inv, 2e-5 * std::sqrt(inv * inv + 1e-4 / (l[i] * l[j])));
      }
  }
}

TEST(CellRecord, FrameCodes) {
  const vec3 l = v3(5.1f, 6.3f, 7.7f);
  const vec3 a = v3(81.0f, 97.0f, 104.0f);
  cell_metrics_type ca;
  set_crystal_cell(l, a, ca);

  cell_metrics_type lower;
  // Case does not matter for the choice of the frame, but the record keeps the code as it was
  // passed.
  set_crystal_cell(l, a, lower, "ca");
  EXPECT_FALSE(err_crys);
  EXPECT_EQ(lower.frame_code, "ca");
  EXPECT_EQ(lower.Cr_Orth_cel, ca.Cr_Orth_cel);
  expect_matrix_near(lower.BL_M, ca.BL_M, 1e-7f);  // from the explicit formula

  cell_metrics_type blank;
  // A blank code selects the default frame without an error.
  set_crystal_cell(l, a, blank, "  ");
  EXPECT_FALSE(err_crys);
  EXPECT_EQ(blank.Cr_Orth_cel, ca.Cr_Orth_cel);

  // A one-letter code and the full code whose matrix it must reproduce.
  struct single {
    const char* code;
    const char* frame;
  };
  // A single letter is completed to the frame listed beside it. An unknown letter such as "z"
  // quietly becomes CA, unlike the unknown pair "XY" below, which sets the error.
  for (const single& s : std::vector<single>{{"b", "BC"}, {"A", "AC"}, {"c", "CA"}, {"z", "CA"}}) {
    SCOPED_TRACE(s.code);
    cell_metrics_type one;
    set_crystal_cell(l, a, one, s.code);
    cell_metrics_type two;
    set_crystal_cell(l, a, two, s.frame);
    EXPECT_FALSE(err_crys);
    EXPECT_EQ(one.Cr_Orth_cel, two.Cr_Orth_cel);
  }

  // An unknown pair is reported, yet the record is still completed in the default frame, GD
  // included. A caller that sees err_crys set therefore cannot conclude that the cell is unusable;
  // the message tells the cases apart.
  cell_metrics_type bad;
  set_crystal_cell(l, a, bad, "XY");
  EXPECT_TRUE(err_crys);
  EXPECT_EQ(err_crys_mess, "Invalid CarType in call to Get_Cryst_Orthog_Matrix. Reset to default");
  EXPECT_EQ(bad.Cr_Orth_cel, ca.Cr_Orth_cel);
  EXPECT_EQ(bad.frame_code, "XY");
  EXPECT_EQ(bad.GD, ca.GD);

  // Monoclinic with alpha = gamma = 90: the frames CA and CB coincide.
  cell_metrics_type m1;
  cell_metrics_type m2;
  set_crystal_cell(l, v3(90, 103, 90), m1, "CA");
  set_crystal_cell(l, v3(90, 103, 90), m2, "CB");
  expect_matrix_near(m1.Cr_Orth_cel, m2.Cr_Orth_cel, 1e-6f);
}

// The same record is used for a good call and then a bad one, so stale fields can be told from
// rewritten ones: lengths and both frame matrices are new, while GD and BL_M still belong to the
// cell of edge 4.
TEST(CellRecord, ZeroLengthIsReportedAndLeavesTheLaterFields) {
  cell_metrics_type cell;
  set_crystal_cell(v3(4, 4, 4), v3(90, 90, 90), cell);
  const mat3 gd = cell.GD;
  const mat3 bl = cell.BL_M;
  set_crystal_cell(v3(0, 5, 6), v3(90, 90, 90), cell);
  EXPECT_TRUE(err_crys);
  EXPECT_EQ(err_crys_mess, " Bad cell parameters ");
  EXPECT_EQ(cell.lengths, v3(0, 5, 6));
  EXPECT_EQ(cell.Cr_Orth_cel(1, 1), 0.0f);
  // The determinant is zero, so the cofactor 5 * 6 = 30 is left undivided. After this error the
  // matrix is no inverse and must not be used.
  EXPECT_EQ(cell.Orth_Cr_cel(1, 1), 30.0f);  // the adjugate
  EXPECT_EQ(cell.GD, gd);
  EXPECT_EQ(cell.BL_M, bl);
  // A successful call clears the state.
  set_crystal_cell(v3(4, 4, 4), v3(90, 90, 90), cell);
  EXPECT_FALSE(err_crys);
  EXPECT_EQ(err_crys_mess, "");
}

// Angles that no cell has, or values that are not numbers, leave NaN in the
// frame matrix; they are reported like a singular one, in every frame.
TEST(CellRecord, ImpossibleCellsAreReported) {
  // Lengths and angles of one input that must be refused.
  struct row {
    vec3 l;
    vec3 a;
  };
  const float nan = std::nanf("");
  // The first two rows break the angle conditions: 60 + 60 is less than 150, and 100 + 100 + 170
  // exceeds 360. With 180 degrees the cell is flat. An angle of 200 still gives 1 - 0.883 = 0.117
  // under the root, so the volume formula alone would accept it.
  const std::vector<row> rows = {{v3(5, 6, 7), v3(60, 60, 150)},
                                 {v3(5, 6, 7), v3(100, 100, 170)},
                                 {v3(5, 6, 7), v3(180, 90, 90)},
                                 {v3(nan, 6, 7), v3(90, 90, 90)},
                                 {v3(5, 6, 7), v3(90, nan, 90)},
                                 // regular frame matrices, but left-handed or of negative volume
                                 {v3(5, 6, 7), v3(200, 90, 90)},
                                 {v3(5, 6, 7), v3(90, 90, 250)},
                                 {v3(-5, 6, 7), v3(90, 90, 90)},
                                 {v3(5, 6, -7), v3(80, 95, 100)}};
  for (const row& r : rows) {
    for (const char* code : {"CA", "AC", "BC", "BA", "CB"}) {
      SCOPED_TRACE(testing::Message() << r.a(1) << " " << r.a(2) << " " << r.a(3) << " " << code);
      cell_metrics_type cell;
      set_crystal_cell(r.l, r.a, cell, code);
      // The state is not reset between rows; a call that wrongly succeeded would clear it and fail
      // here.
      EXPECT_TRUE(err_crys);
      EXPECT_EQ(err_crys_mess, " Bad cell parameters ");
    }
  }
}

// First-order propagation of V = abc sqrt(D) with derivatives by central
// differences in double precision.
double propagated_sigma(const cell_params& p, const double s[6]) {
  double x[6];
  for (int i = 0; i < 6; ++i) x[i] = p(i + 1);
  double sum = 0.0;
  for (int i = 0; i < 6; ++i) {
    // The step is relative for lengths, 5e-6 for an edge of 5, and a fixed 1e-5 degrees for
    // angles. A much smaller step would lose the difference to rounding even in double precision.
    const double h = i < 3 ? 1e-6 * x[i] : 1e-5;
    double up[6], dn[6];
    // Both copies are reset on each pass so that only parameter i is displaced.
    for (int k = 0; k < 6; ++k) up[k] = dn[k] = x[k];
    up[i] += h;
    dn[i] -= h;
    // The first three elements are the lengths and the pointer + 3 reaches the angles, as
    // volume_dp expects.
    const double d = (volume_dp(up, up + 3) - volume_dp(dn, dn + 3)) / (2.0 * h);
    sum += d * d * s[i] * s[i];
  }
  return std::sqrt(sum);
}

// Three ways to the same number must agree with the numerical reference: the field filled by
// set_crystal_cell, cell_volume_sigma on the finished record, and volume_sigma_from_cell on bare
// parameters.
TEST(CellRecord, VolumeSigmaIsFirstOrderPropagation) {
  std::mt19937 gen(99u);
  std::uniform_real_distribution<float> sl(0.0005f, 0.01f);
  std::uniform_real_distribution<float> sa(0.01f, 0.3f);
  for (const cell_params& p : random_cells(10, 31u)) {
    // The language leaves the order of these draws open, so compilers may assign them differently.
    // The reference reads the values back from the vectors and is not affected.
    vec3 dl = v3(sl(gen), sl(gen), sl(gen));
    vec3 da = v3(sa(gen), sa(gen), sa(gen));
    const double s[6] = {dl(1), dl(2), dl(3), da(1), da(2), da(3)};
    const double expected = propagated_sigma(p, s);
    cell_metrics_type cell;
    set_crystal_cell(lengths_of(p), angles_of(p), cell, std::nullopt, dl, da);
    EXPECT_NEAR(cell.volume_std, expected, 1e-4 * expected);
    EXPECT_NEAR(cell_volume_sigma(cell), expected, 1e-4 * expected);
    // -1 is impossible for either result, so an output that is not written is noticed.
    float v = -1.0f;
    float sv = -1.0f;
    volume_sigma_from_cell(lengths_of(p), angles_of(p), dl, da, v, sv);
    EXPECT_NEAR(sv, expected, 1e-4 * expected);
    EXPECT_FLOAT_EQ(v, cell.volume);
  }
}

TEST(CellRecord, VolumeSigmaWithoutOrWithLengthDeviationsOnly) {
  const vec3 l = v3(5, 6, 7);
  const vec3 a = v3(80, 95, 110);
  float v = -1.0f;
  float sv = -1.0f;
  volume_sigma_from_cell(l, a, vec3{}, vec3{}, v, sv);
  EXPECT_EQ(sv, 0.0f);
  EXPECT_FLOAT_EQ(v, volume_from_cell(l, a));

  volume_sigma_from_cell(l, a, v3(0.01f, 0.02f, 0.03f), vec3{}, v, sv);
  // Dividing by v cancels the angle factor, which leaves the relative edge errors in quadrature:
  // 0.002, 0.00333 and 0.00429 give about 0.00579.
  const double r = std::sqrt(std::pow(0.01 / 5, 2) + std::pow(0.02 / 6, 2) + std::pow(0.03 / 7, 2));
  EXPECT_NEAR(sv / v, r, 1e-6);

  // Impossible angles: no volume.
  EXPECT_TRUE(std::isnan(volume_from_cell(l, v3(60, 60, 150))));
}

TEST(CrystalFamily, Classification) {
  // Input cell and the three expected texts; a row without a family is one that must be reported
  // as an error.
  struct row {
    cell_params p;
    const char* family;
    const char* symbol;
    const char* system;
  };
  auto cp = [](float a, float b, float c, float al, float be, float ga) {
    cell_params p;
    p(1) = a; p(2) = b; p(3) = c; p(4) = al; p(5) = be; p(6) = ga;
    return p;
  };
  // The near-equal rows bracket the tolerance: differences of 0.00005 in a length or an angle
  // count as equal, 0.0005 does not. The position of the odd edge matters too: 5, 6, 6 with right
  // angles is orthorhombic, but 5, 6, 5 fits no family. Equal edges with three angles of 80 give
  // the family Hexagonal but the system Trigonal.
  const std::vector<row> rows = {
      {cp(5, 5, 5, 90, 90, 90), "Cubic", "c", "Cubic"},
      {cp(5, 5, 7, 90, 90, 120), "Hexagonal", "h", "Hexagonal"},
      {cp(5, 5, 5, 80, 80, 80), "Hexagonal", "h", "Trigonal"},
      {cp(5, 6, 5, 90, 90, 90), "", "", ""},
      {cp(5, 6, 7, 90, 100, 90), "Monoclinic", "m", "Monoclinic"},
      {cp(5, 6, 7, 100, 90, 90), "Triclinic", "a", "Triclinic"},
      {cp(5, 5, 7, 90, 90, 90), "Tetragonal", "t", "Tetragonal"},
      {cp(5, 6, 6, 90, 90, 90), "Orthorhombic", "o", "Orthorhombic"},
      {cp(5, 6, 7, 90, 90, 120), "Monoclinic", "m", "Monoclinic"},  // unique axis c
      {cp(5, 5, 7, 100, 100, 120), "Monoclinic", "m", "Monoclinic"},  // not hexagonal
      {cp(5, 6, 7, 89.99995f, 90, 90.00005f), "Orthorhombic", "o", "Orthorhombic"},
      {cp(5, 5, 7, 90.00005f, 89.99995f, 120.00005f), "Hexagonal", "h", "Hexagonal"},
      {cp(5, 6, 7, 80, 70, 110), "Triclinic", "a", "Triclinic"},
      {cp(5, 6, 7, 90, 90, 110), "Monoclinic", "m", "Monoclinic"},
      {cp(5, 6, 7, 80, 90, 80), "", "", ""},
      {cp(5, 5, 6, 80, 80, 80), "", "", ""},
      {cp(5.00005f, 5, 5, 90, 90, 90.00005f), "Cubic", "c", "Cubic"},
      {cp(5, 5.0005f, 5, 90, 90, 90), "", "", ""},
      {cp(5, 5, 5, 90, 90, 90.0005f), "Monoclinic", "m", "Monoclinic"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.p(1) << " " << r.p(2) << " " << r.p(3) << " " << r.p(4)
                                    << " " << r.p(5) << " " << r.p(6));
    // Clears the error left by an earlier row, so that the flag checked below belongs to this
    // call.
    init_err_crys();
    // The placeholder "x" shows that the outputs are overwritten even when no family is found.
    std::string family = "x", symbol = "x", system = "x";
    get_cryst_family(r.p, family, symbol, system);
    EXPECT_EQ(family, r.family);
    EXPECT_EQ(symbol, r.symbol);
    EXPECT_EQ(system, r.system);
    // The flag must be set exactly for the rows without a family.
    EXPECT_EQ(err_crys, std::string(r.family).empty());
    if (err_crys) {
      EXPECT_EQ(err_crys_mess, " Error obtaining Crystal Familiy");
    }
  }
}

}  // namespace
