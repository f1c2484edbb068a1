// Cell settings, integer transformations, two-fold axes, conventional and
// primitive cells, zone bases and frame-matrix derivatives.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "cell_fixtures.hpp"
#include "crystal/crystal_settings.hpp"
#include "numerics/math_3d.hpp"
#include "numerics/matrix_ops.hpp"
#include "numerics/text.hpp"

namespace {

using namespace tarn_crystal_metrics;

using dvec3 = std::array<double, 3>;

// The reference values in these tests are computed in double from this constant, so that their own
// rounding stays well below the float tolerances they are compared with.
constexpr double pi = 3.14159265358979323846;

using crystal_test::make_cell;

using crystal_test::rows;

// Cartesian edges of a cell, double precision, in the frame z // c,
// x // a*, built from the triple-product geometry: c along z, b in the yz
// plane, a from its dot products with b and c.
std::array<dvec3, 3> edges_dp(const std::array<double, 6>& p) {
  // The angles arrive in degrees, unlike those of frame_dp further down, which takes radians.
  const double ca = std::cos(p[3] * pi / 180.0);
  const double cb = std::cos(p[4] * pi / 180.0);
  const double cg = std::cos(p[5] * pi / 180.0);
  const double sa = std::sin(p[3] * pi / 180.0);
  const dvec3 c{0.0, 0.0, p[2]};
  const dvec3 b{0.0, p[1] * sa, p[1] * ca};
  // a . c = a c cb, a . b = a b cg, |a| = a.
  const double az = p[0] * cb;
  // Solved from a . b = ay * by + az * bz, since b has no x component. The division needs
  // sin(alpha) to be nonzero. For the cell 4, 5, 6, 90, 100, 90 this gives az = -0.695, ay = 0 and
  // ax = 3.939.
  const double ay = (p[0] * p[1] * cg - az * b[2]) / b[1];
  // The positive root makes a, b, c right-handed: the determinant is ax * b[1] * c[2], with each
  // factor positive for a real cell.
  const double ax = std::sqrt(p[0] * p[0] - ay * ay - az * az);
  return {dvec3{ax, ay, az}, b, c};
}

double dot(const dvec3& u, const dvec3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

// Lengths and angles (degrees) of three Cartesian vectors.
std::array<double, 6> params_of(const std::array<dvec3, 3>& v) {
  std::array<double, 6> p{};
  for (int i = 0; i < 3; ++i) p[static_cast<std::size_t>(i)] = std::sqrt(dot(v[i], v[i]));
  // Takes 0-based vector indices and divides by the lengths already stored in p[0] to p[2], so the
  // loop above has to run first.
  auto ang = [&](int i, int j) {
    return std::acos(dot(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(j)]) /
                     (p[static_cast<std::size_t>(i)] * p[static_cast<std::size_t>(j)])) *
           180.0 / pi;
  };
  // Each angle lies between the two edges it is not named after: alpha between b and c, beta
  // between a and c, gamma between a and b.
  p[3] = ang(1, 2);
  p[4] = ang(0, 2);
  p[5] = ang(0, 1);
  return p;
}

// The cell spanned by the rows of m (new axes in terms of the old ones).
std::array<double, 6> transformed_dp(const std::array<double, 6>& p, const mat3& m) {
  const auto e = edges_dp(p);
  std::array<dvec3, 3> v{};
  // New edge i is the sum over j of m(i, j) times old edge j, component by component. The matrix
  // counts from 1 and the arrays from 0, hence the shifts. The sum relies on v starting at zero.
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j)
        v[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] +=
            m(i + 1, j + 1) * e[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
  return params_of(v);
}

// Compares a float cell with a double reference. The angles get a hundred times the length
// tolerance because they are in degrees: a tol of 2.0e-4 allows 0.02 degrees.
void expect_params(const cell_metrics_type& cell, const std::array<double, 6>& p, double tol) {
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(cell.lengths(i), p[static_cast<std::size_t>(i - 1)], tol) << "length " << i;
    EXPECT_NEAR(cell.angles(i), p[static_cast<std::size_t>(i + 2)], 100.0 * tol) << "angle " << i;
  }
}

// Widens the stored float values instead of repeating the literals, so that a reference
// calculation starts from exactly the numbers the library works with.
std::array<double, 6> params_dp(const cell_metrics_type& cell) {
  return {cell.lengths(1), cell.lengths(2), cell.lengths(3),
          cell.angles(1),  cell.angles(2),  cell.angles(3)};
}

// One shared cell, built on first use. Its three lengths all differ and so do its three angles,
// none of them 90 degrees, so exchanged axes or a lost sign show up in the results.
const cell_metrics_type& triclinic() {
  static const cell_metrics_type cell = make_cell(5.1f, 6.3f, 7.2f, 81.0f, 97.0f, 103.0f);
  return cell;
}

// ---- change_setting_cell -----------------------------------------------------------

TEST(ChangeSettingCell, NewCellIsSpannedByTheRowsOfTheMatrix) {
  struct Case {
    const char* name;
    mat3 m;
  };
  // The determinants are 1, 1, -1, 0.5 and 2 in this order, so the cases cover an unchanged, a
  // halved and a doubled volume as well as a change of handedness.
  const std::vector<Case> cases = {
      {"identity", tarn::identity_matrix<float, 3>()},
      {"a+b, b, c", rows({1, 1, 0}, {0, 1, 0}, {0, 0, 1})},
      {"unimodular", rows({1, 0, 1}, {-1, 1, 0}, {0, 2, 1})},
      {"C-centred", rows({0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1})},
      {"doubled c", rows({1, 0, 0}, {0, 1, 0}, {0, 0, 2})},
  };
  const auto p = params_dp(triclinic());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cell_metrics_type out;
    change_setting_cell(triclinic(), c.m, out);
    EXPECT_FALSE(err_crys);
    expect_params(out, transformed_dp(p, c.m), 2.0e-4);
    // The volume scales with the absolute value of the determinant. The "unimodular" matrix has
    // determinant 1 * 1 + 1 * (-2) = -1, which would otherwise predict a negative volume.
    const float det = tarn_math_3d::determ_a_r(c.m);
    EXPECT_NEAR(out.volume, triclinic().volume * std::fabs(det), 1.0e-3f);
    EXPECT_EQ(out.frame_code, "CA");
    EXPECT_EQ(out.lengths_std, vec3{});
  }
}

TEST(ChangeSettingCell, IdentityAndRowSwapGiveTheExpectedCells) {
  const cell_metrics_type& cell = triclinic();
  cell_metrics_type same;
  change_setting_cell(cell, tarn::identity_matrix<float, 3>(), same);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(same.lengths(i), cell.lengths(i), 1.0e-5f);
    EXPECT_NEAR(same.angles(i), cell.angles(i), 1.0e-3f);
  }

  cell_metrics_type swapped;
  // The new axes are b, a and -c. Swapping two axes alone would reverse the handedness; negating c
  // brings the determinant back to +1.
  change_setting_cell(cell, rows({0, 1, 0}, {1, 0, 0}, {0, 0, -1}), swapped);
  EXPECT_NEAR(swapped.lengths(1), 6.3f, 1.0e-5f);
  EXPECT_NEAR(swapped.lengths(2), 5.1f, 1.0e-5f);
  EXPECT_NEAR(swapped.lengths(3), 7.2f, 1.0e-5f);
  // The first new angle lies between the new second axis (a) and third axis (-c). Reversing c
  // turns beta into its supplement, 180 - 97 = 83 degrees. The second angle becomes 180 - 81 = 99
  // in the same way, and gamma does not involve c.
  EXPECT_NEAR(swapped.angles(1), 180.0f - 97.0f, 1.0e-3f);
  EXPECT_NEAR(swapped.angles(2), 180.0f - 81.0f, 1.0e-3f);
  EXPECT_NEAR(swapped.angles(3), 103.0f, 1.0e-3f);
}

TEST(ChangeSettingCell, ItCodeTakesTheAxesFromTheColumns) {
  // This matrix is not symmetric, so reading its columns where rows are meant would produce a
  // different cell and the comparison below would notice.
  const mat3 m = rows({1, 0, 1}, {-1, 1, 0}, {0, 2, 1});
  cell_metrics_type by_rows;
  change_setting_cell(triclinic(), m, by_rows);
  // The code is accepted in either case. Passing the transposed matrix must lead to the very same
  // numbers as the rows convention, so the results are compared exactly.
  for (const char* code : {"IT", "it"}) {
    SCOPED_TRACE(code);
    cell_metrics_type by_columns;
    change_setting_cell(triclinic(), tarn::transpose(m), by_columns, code);
    EXPECT_EQ(by_columns.lengths, by_rows.lengths);
    EXPECT_EQ(by_columns.angles, by_rows.angles);
  }
  // Any other code keeps the rows convention.
  cell_metrics_type other;
  change_setting_cell(triclinic(), m, other, "CA");
  EXPECT_EQ(other.lengths, by_rows.lengths);
  EXPECT_EQ(other.angles, by_rows.angles);
}

// New axes that do not span space: coplanar (a singular frame), one of zero
// length (NaN angles) and two parallel ones (an angle of 0).
TEST(ChangeSettingCell, SingularMatrixIsReported) {
  struct row {
    cell_metrics_type cell;
    mat3 m;
  };
  // In the first case the new axes are a, b and a + b of a cube: the lengths 5, 5, 7.07 and angles
  // 45, 45, 90 look harmless one by one, but 45 + 45 = 90 puts the axes in one plane and the
  // volume is zero.
  const std::vector<row> cases = {
      {make_cell(5, 5, 5, 90, 90, 90), rows({1, 0, 0}, {0, 1, 0}, {1, 1, 0})},
      {make_cell(5.1f, 6.3f, 7.2f, 81, 97, 103), rows({1, 0, 0}, {0, 1, 0}, {0, 0, 0})},
      {make_cell(5.1f, 6.3f, 7.2f, 81, 97, 103), rows({1, 0, 0}, {1, 0, 0}, {0, 0, 1})},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    cell_metrics_type out;
    change_setting_cell(cases[i].cell, cases[i].m, out);
    EXPECT_TRUE(err_crys);
    EXPECT_EQ(err_crys_mess, " Bad cell parameters ");
  }
  // The error state outlives the call, so it is cleared here to keep the tests that run next from
  // starting with the flag set.
  init_err_crys();
}

// ---- get_transfm_matrix ----------------------------------------------------------------

cell_params params_of_cell(const cell_metrics_type& c) {
  // Order matters: elements 1 to 3 are the lengths and 4 to 6 the angles, which is how the misfit
  // loop and the target cells below index it.
  return {c.lengths(1), c.lengths(2), c.lengths(3), c.angles(1), c.angles(2), c.angles(3)};
}

// The exact comparison works because a triclinic lattice maps onto itself only by the identity and
// the inversion, and the inversion has determinant -1, which the search does not take.
TEST(GetTransfmMatrix, TriclinicCellOntoItselfGivesTheIdentity) {
  mat3 t;
  bool found = false;
  get_transfm_matrix(triclinic(), params_of_cell(triclinic()), t, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(t, (tarn::identity_matrix<float, 3>()));
}

// Round trip: a known matrix makes the target cell, the search has to recover a matrix from the
// six target parameters alone, and applying that matrix again must reproduce the target.
TEST(GetTransfmMatrix, FindsTheMatrixOfAReSetCell) {
  const mat3 u = rows({1, 1, 0}, {0, 1, 0}, {-1, 2, 1});
  // Guards the test data. The search accepts determinant +1 only and elements from -2 to 2, so a
  // matrix outside that set could not be found again.
  ASSERT_EQ(tarn_math_3d::determ_a_r(u), 1.0f);
  cell_metrics_type target;
  change_setting_cell(triclinic(), u, target);
  const cell_params goal = params_of_cell(target);

  mat3 t;
  bool found = false;
  get_transfm_matrix(triclinic(), goal, t, found);
  ASSERT_TRUE(found);
  cell_metrics_type check;
  change_setting_cell(triclinic(), t, check);
  float misfit = 0.0f;
  // Length and angle differences are added into one number, with no weighting between the two
  // units.
  for (int i = 1; i <= 6; ++i) misfit += std::fabs(params_of_cell(check)(i) - goal(i));
  EXPECT_LT(misfit, 0.3f);
  // A triclinic lattice has no other unimodular matrix onto the same cell.
  EXPECT_EQ(t, u);
}

TEST(GetTransfmMatrix, CubicCellTakesTheFirstMatchInLoopOrder) {
  // The element loops start at -2, so diag(-1, -1, 1) comes before the identity.
  mat3 t;
  bool found = false;
  get_transfm_matrix(make_cell(5, 5, 5, 90, 90, 90), cell_params{5, 5, 5, 90, 90, 90}, t, found);
  EXPECT_TRUE(found);
  // Only signed permutations keep the cube edges. T(1,1) varies slowest, so its first usable value
  // is -1; T(2,2) = -1 follows, and the determinant of +1 then forces T(3,3) = 1.
  EXPECT_EQ(t, rows({-1, 0, 0}, {0, -1, 0}, {0, 0, 1}));
}

TEST(GetTransfmMatrix, NoMatchLeavesTheLastUnimodularCandidate) {
  const auto start = std::chrono::steady_clock::now();
  mat3 t;
  // Starts as true so that the expectation below proves the call itself cleared it.
  bool found = true;
  // No candidate can match: with elements up to 2, a new edge is at most 2 * (5.1 + 6.3 + 7.2) =
  // 37.2 long, far from 100. The search therefore has to go through the whole grid.
  get_transfm_matrix(triclinic(), cell_params{100, 100, 100, 90, 90, 90}, t, found);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(found);
  // The duration is stored with the test result for information and is not checked, since it
  // depends on the machine.
  RecordProperty("full_search_seconds", std::to_string(seconds));

  // The last matrix of the grid with determinant +1, scanning the loops backwards.
  imat3 last;
  bool have = false;
  // Nine elements with five values each make 5^9 = 1953125 matrices, numbered from 0. Each number
  // is read as nine base-5 digits, and counting down meets the last candidate of a forward scan
  // first.
  for (int e = 1953124; e >= 0 && !have; --e) {
    int r = e;
    // Innermost loop T(3,3) is the fastest digit.
    const int order[9][2] = {{3, 3}, {2, 3}, {1, 3}, {3, 2}, {2, 2},
                             {1, 2}, {3, 1}, {2, 1}, {1, 1}};
    for (const auto& ij : order) {
      // Maps the digits 0 to 4 onto the elements -2 to 2. The top number 1953124 has all digits 4
      // and gives a matrix full of 2, which is singular and is passed over.
      last(ij[0], ij[1]) = r % 5 - 2;
      r /= 5;
    }
    have = tarn_math_3d::determ_a_i(last) == 1;
  }
  ASSERT_TRUE(have);
  // The elements are small integers, which a float holds exactly, so no tolerance is needed.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(t(i, j), static_cast<float>(last(i, j)));
}

// ---- get_twofold_axes --------------------------------------------------------------

TEST(GetTwofoldAxes, UnfilledRecordHoldsTheDefaults) {
  const twofold_list_type list;
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.tolerance, 3.0f);
}

// The number of two-fold axes identifies the lattice symmetry, and get_conventional_cell branches
// on it. Each axis found is also checked for consistency: indices, Cartesian vector, length,
// misfit and sort order have to describe the same direction.
TEST(GetTwofoldAxes, CountsFollowTheLatticeSymmetry) {
  struct Case {
    const char* name;
    std::array<float, 6> p;
    int count;
  };
  // A cube has 3 axes along its edges and 6 along its face diagonals, hence 9. A tetragonal cell
  // keeps c, two edges and two diagonals, and a hexagonal one has c plus six axes in the basal
  // plane.
  const std::vector<Case> cases = {
      {"cubic", {5, 5, 5, 90, 90, 90}, 9},
      {"tetragonal", {4, 4, 6, 90, 90, 90}, 5},
      {"hexagonal", {4, 4, 6.5f, 90, 90, 120}, 7},
      {"orthorhombic", {4, 5, 6, 90, 90, 90}, 3},
      {"monoclinic", {4, 5, 6, 90, 100, 90}, 1},
      {"triclinic", {5.1f, 6.3f, 7.2f, 81, 97, 103}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cell_metrics_type cell = make_cell(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5]);
    twofold_list_type list;
    get_twofold_axes(cell, 3.0f, list);
    ASSERT_EQ(list.count, c.count);
    EXPECT_EQ(list.tolerance, 3.0f);
    EXPECT_EQ(list.a_cart, tarn::column(cell.Cr_Orth_cel, 1));
    EXPECT_EQ(list.c_cart, tarn::column(cell.Cr_Orth_cel, 3));
    for (int k = 1; k <= list.count; ++k) {
      SCOPED_TRACE(k);
      const ivec3 uvw = tarn::column(list.dir_indices, k);
      const ivec3 hkl = tarn::column(list.rec_indices, k);
      // The sign of the product depends on which way the two index triples point, so the absolute
      // value is compared.
      const int n = std::abs(uvw(1) * hkl(1) + uvw(2) * hkl(2) + uvw(3) * hkl(3));
      EXPECT_EQ(list.index_dot(k), n);
      // For a two-fold axis of a primitive lattice the product of direction and plane indices can
      // only be 1 or 2. In a cube, [100] with (100) gives 1 and [110] with (110) gives 2.
      EXPECT_TRUE(n == 1 || n == 2);
      // Exact symmetry: the direction is parallel to its reciprocal vector.
      EXPECT_LT(list.misfit_angle(k), 1.0e-2f);
      // The direction is rebuilt from its integer indices and the edge vectors stored in the list,
      // which ties the indices to the Cartesian axes and the lengths.
      vec3 d;
      for (int i = 1; i <= 3; ++i)
        d(i) = uvw(1) * list.a_cart(i) + uvw(2) * list.b_cart(i) + uvw(3) * list.c_cart(i);
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(list.cart_axes(i, k), d(i), 1.0e-5f);
      EXPECT_NEAR(list.axis_length(k), std::sqrt(tarn::dot_product(d, d)), 1.0e-5f);
      // Axes are ordered by increasing length, equal lengths allowed. The first axis has no
      // predecessor to compare with.
      if (k > 1) {
        EXPECT_LE(list.axis_length(k - 1), list.axis_length(k));
      }
    }
    // Slots beyond the count have to be zero up to the capacity of the list, so that no rejected
    // candidate remains visible.
    for (int k = list.count + 1; k <= max_twofold_axes; ++k) EXPECT_EQ(list.axis_length(k), 0.0f);
  }
}

// Shorthand for tests that need a primitive cell as input but not the matrix that led to it. The
// cell passed in is the centred one.
cell_metrics_type primitive_of(const char* lat, const cell_metrics_type& cell) {
  cell_metrics_type prim;
  mat3 t;
  get_primitive_cell(lat, cell, prim, t);
  return prim;
}

// A C-centred cell with beta = 91, given by its primitive cell: b is an
// exact two-fold axis, a and c are axes within 1 degree of their plane
// normals, one of them paired with index product 2.  The misfit is checked
// against the angle between the direction and the reciprocal vector,
// computed in double precision.
TEST(GetTwofoldAxes, MisfitIsTheAngleBetweenAxisAndPlaneNormal) {
  const cell_metrics_type prim = primitive_of("C", make_cell(5, 8, 7, 90, 91, 90));
  twofold_list_type list;
  get_twofold_axes(prim, 3.0f, list);
  ASSERT_EQ(list.count, 3);
  // cols[j] is edge j as a vector, that is, column j + 1 of the frame matrix.
  double cols[3][3];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) cols[j][i] = prim.Cr_Orth_cel(i + 1, j + 1);
  auto cross = [](const double* u, const double* v, double* w) {
    w[0] = u[1] * v[2] - u[2] * v[1];
    w[1] = u[2] * v[0] - u[0] * v[2];
    w[2] = u[0] * v[1] - u[1] * v[0];
  };
  // The cross products b x c, c x a and a x b point along the reciprocal axes. The division by the
  // volume is left out because a common factor cancels in the angle.
  double rec[3][3];
  cross(cols[1], cols[2], rec[0]);
  cross(cols[2], cols[0], rec[1]);
  cross(cols[0], cols[1], rec[2]);
  int with_two = 0;
  int tilted = 0;
  for (int k = 1; k <= list.count; ++k) {
    SCOPED_TRACE(k);
    const ivec3 uvw = tarn::column(list.dir_indices, k);
    const ivec3 hkl = tarn::column(list.rec_indices, k);
    double d[3] = {0, 0, 0};
    double r[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        d[i] += uvw(j + 1) * cols[j][i];
        r[i] += hkl(j + 1) * rec[j][i];
      }
    const double dr = d[0] * r[0] + d[1] * r[1] + d[2] * r[2];
    const double nd = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const double nr = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    // The absolute value makes the angle independent of the sense in which direction and plane
    // normal were listed, so it stays between 0 and 90 degrees.
    const double angle = std::acos(std::fabs(dr) / (nd * nr)) * 180.0 / pi;
    EXPECT_NEAR(list.misfit_angle(k), angle, 2.0e-3);
    with_two += list.index_dot(k) == 2;
    // Half a degree separates the exact axis b from a and c, which lie 1 degree off their plane
    // normals because beta is 91.
    tilted += angle > 0.5;
  }
  EXPECT_GE(with_two, 1);
  EXPECT_EQ(tilted, 2);

  // A tighter tolerance keeps only the exact axis; no tolerance, or a cell
  // that is not one, keeps none.
  get_twofold_axes(prim, 0.5f, list);
  EXPECT_EQ(list.count, 1);
  // NaN compares false with every number, so the outcome here depends on how the tolerance test is
  // written. The same list is reused in all these calls, and each one has to replace the count
  // left by the one before.
  get_twofold_axes(prim, std::nanf(""), list);
  EXPECT_EQ(list.count, 0);
  cell_metrics_type bad;
  // A zero edge does not give a valid cell. The axis search must cope with such a record, and the
  // error state is reset at the end of the test.
  set_crystal_cell(vec3{0, 5, 6}, vec3{90, 90, 90}, bad);
  get_twofold_axes(bad, 3.0f, list);
  EXPECT_EQ(list.count, 0);
  init_err_crys();
}

TEST(GetTwofoldAxes, CubicCellStartsWithTheCellEdges) {
  twofold_list_type list;
  get_twofold_axes(make_cell(5, 5, 5, 90, 90, 90), 3.0f, list);
  ASSERT_EQ(list.count, 9);
  // A bit mask with 1 for a, 2 for b and 4 for c. It reaches 7 only if the three shortest axes are
  // three different edges, in whichever order they come.
  int edges = 0;
  for (int k = 1; k <= 3; ++k) {
    const ivec3 uvw = tarn::column(list.dir_indices, k);
    EXPECT_EQ(std::abs(uvw(1)) + std::abs(uvw(2)) + std::abs(uvw(3)), 1);
    EXPECT_FLOAT_EQ(list.axis_length(k), 5.0f);
    edges |= (uvw(1) != 0 ? 1 : 0) | (uvw(2) != 0 ? 2 : 0) | (uvw(3) != 0 ? 4 : 0);
  }
  EXPECT_EQ(edges, 7);
  // The remaining six are the face diagonals, 5 * sqrt(2) = 7.07 long.
  for (int k = 4; k <= 9; ++k) EXPECT_NEAR(list.axis_length(k), 5.0f * std::sqrt(2.0f), 1.0e-5f);
}

// At 80 degrees nearly any direction passes as an axis, so the list fills up. The twelve kept must
// still be sorted by length although the search ended early.
TEST(GetTwofoldAxes, SearchStopsAtTwelveAxes) {
  twofold_list_type list;
  get_twofold_axes(make_cell(5, 5, 5, 90, 90, 90), 80.0f, list);
  EXPECT_EQ(list.count, 12);
  EXPECT_EQ(list.tolerance, 80.0f);
  for (int k = 2; k <= 12; ++k) EXPECT_LE(list.axis_length(k - 1), list.axis_length(k));
}

// ---- get_conventional_cell ------------------------------------------------------------

struct ConventionalCase {
  const char* name;
  // The input of the search: a primitive cell, in some cases derived from the centred cell that is
  // expected back.
  cell_metrics_type cell;
  const char* message;
  std::array<double, 6> conventional;
  // Expected determinant of the integer matrix, which is the number of input cells that fill one
  // conventional cell: 1 for primitive, 2 for A, B, C or I, 4 for F.
  int det;
};

// Runs the two steps in the order the library needs, first the axes and then the cell built from
// them. The result is checked against the expected parameters and, separately, against the cell
// that the returned matrix produces from the input.
TEST(GetConventionalCell, BuildsTheConventionalCellFromItsAxes) {
  // Half the body diagonal of a unit cube. An I-centred cube of edge 4 has primitive edges of 4 *
  // 0.866 = 3.464.
  const float rt3h = std::sqrt(3.0f) / 2.0f;
  // The angle between the primitive edges of an I-centred cube, about 109.47 degrees.
  const float bcc_angle = static_cast<float>(std::acos(-1.0 / 3.0) * 180.0 / pi);
  // The F case uses half face diagonals, 5 / sqrt(2) = 3.536, at 60 degrees to each other. The
  // orthorhombic P case enters as 6, 4, 5 and is expected back as 4, 5, 6, so edges are put in
  // ascending order.
  const std::vector<ConventionalCase> cases = {
      {"cubic P", make_cell(5, 5, 5, 90, 90, 90), "Cubic, Primitive cell",
       {5, 5, 5, 90, 90, 90}, 1},
      {"cubic I", make_cell(4 * rt3h, 4 * rt3h, 4 * rt3h, bcc_angle, bcc_angle, bcc_angle),
       "Cubic, I-centred cell", {4, 4, 4, 90, 90, 90}, 2},
      {"cubic F",
       make_cell(5 / std::sqrt(2.0f), 5 / std::sqrt(2.0f), 5 / std::sqrt(2.0f), 60, 60, 60),
       "Cubic, F-centred cell", {5, 5, 5, 90, 90, 90}, 4},
      {"monoclinic P", make_cell(4, 5, 6, 90, 100, 90), "Monoclinic, primitive cell",
       {4, 5, 6, 90, 100, 90}, 1},
      {"monoclinic C", primitive_of("C", make_cell(5, 6, 7, 90, 105, 90)),
       "Monoclinic, C-centred cell", {5, 6, 7, 90, 105, 90}, 2},
      {"monoclinic A", primitive_of("A", make_cell(5, 6, 7, 90, 105, 90)),
       "Monoclinic, A-centred cell", {5, 6, 7, 90, 105, 90}, 2},
      {"monoclinic I", primitive_of("I", make_cell(5, 6, 7, 90, 105, 90)),
       "Monoclinic, I-centred cell", {5, 6, 7, 90, 105, 90}, 2},
      {"orthorhombic P", make_cell(6, 4, 5, 90, 90, 90), "Orthorhombic, Primitive cell",
       {4, 5, 6, 90, 90, 90}, 1},
      {"orthorhombic A", primitive_of("A", make_cell(4, 5, 6, 90, 90, 90)),
       "Orthorhombic, A-centred cell", {4, 5, 6, 90, 90, 90}, 2},
      {"orthorhombic B", primitive_of("B", make_cell(4, 5, 6, 90, 90, 90)),
       "Orthorhombic, B-centred cell", {4, 5, 6, 90, 90, 90}, 2},
      {"orthorhombic C", primitive_of("C", make_cell(4, 5, 6, 90, 90, 90)),
       "Orthorhombic, C-centred cell", {4, 5, 6, 90, 90, 90}, 2},
      {"orthorhombic I", primitive_of("I", make_cell(4, 5, 6, 90, 90, 90)),
       "Orthorhombic, I-centred cell", {4, 5, 6, 90, 90, 90}, 2},
      {"orthorhombic F", primitive_of("F", make_cell(4, 5, 6, 90, 90, 90)),
       "Orthorhombic, F-centred cell", {4, 5, 6, 90, 90, 90}, 4},
      {"tetragonal P", make_cell(4, 4, 6, 90, 90, 90), "Tetragonal, Primitive cell",
       {4, 4, 6, 90, 90, 90}, 1},
      {"tetragonal I", primitive_of("I", make_cell(4, 4, 6, 90, 90, 90)),
       "Tetragonal, I-centred cell", {4, 4, 6, 90, 90, 90}, 2},
      {"hexagonal P", make_cell(4, 4, 6.5f, 90, 90, 120), "Hexagonal, Primitive cell",
       {4, 4, 6.5, 90, 90, 120}, 1},
  };
  for (const ConventionalCase& c : cases) {
    SCOPED_TRACE(c.name);
    twofold_list_type list;
    get_twofold_axes(c.cell, 3.0f, list);
    cell_metrics_type conv;
    imat3 t;
    std::string message;
    bool ok = false;
    get_conventional_cell(list, conv, t, message, ok);
    EXPECT_EQ(message, c.message);
    EXPECT_TRUE(ok);
    EXPECT_EQ(tarn_math_3d::determ_a_i(t), c.det);
    expect_params(conv, c.conventional, 1.0e-4);
    EXPECT_NEAR(conv.volume, c.cell.volume * static_cast<float>(c.det), 1.0e-3f);
    // The rows of T are the conventional edges in terms of the given ones.
    mat3 tf;
    // The matrix holds integers, while transformed_dp takes the float type, hence the copy.
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) tf(i, j) = static_cast<float>(t(i, j));
    expect_params(conv, transformed_dp(params_dp(c.cell), tf), 1.0e-4);
  }
}

TEST(GetConventionalCell, MonoclinicCellInAnotherSettingGetsAnObtuseBeta) {
  const cell_metrics_type mono = make_cell(4, 5, 6, 90, 100, 90);
  cell_metrics_type reset;
  // The new axes are b, a + c and c, with lengths 5, 6.61 and 6. The two-fold axis now lies along
  // the first edge, and the search has to bring it back to b and choose the short pair a, c with
  // their angle of 100 degrees.
  change_setting_cell(mono, rows({0, 1, 0}, {1, 0, 1}, {0, 0, 1}), reset);
  twofold_list_type list;
  get_twofold_axes(reset, 3.0f, list);
  ASSERT_EQ(list.count, 1);
  cell_metrics_type conv;
  imat3 t;
  std::string message;
  bool ok = false;
  get_conventional_cell(list, conv, t, message, ok);
  EXPECT_EQ(message, "Monoclinic, primitive cell");
  EXPECT_TRUE(ok);
  expect_params(conv, {4, 5, 6, 90, 100, 90}, 1.0e-4);
}

TEST(GetConventionalCell, RhombohedralCellGivesItsHexagonalCell) {
  const cell_metrics_type hex = make_cell(4, 4, 14, 90, 90, 120);
  twofold_list_type list;
  get_twofold_axes(primitive_of("R", hex), 3.0f, list);
  // Later steps depend on this count: with three axes the conventional cell is either orthorhombic
  // or, as here, hexagonal with three times the primitive volume.
  ASSERT_EQ(list.count, 3);
  cell_metrics_type conv;
  imat3 t;
  std::string message;
  bool ok = false;
  get_conventional_cell(list, conv, t, message, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(tarn_math_3d::determ_a_i(t), 3);
  // Obverse: (2/3, 1/3, 1/3) of the hexagonal cell is a lattice vector.
  ivec3 s;
  // Forms 2a + b + c in terms of the primitive edges. If each component divides by 3, a third of
  // that vector is a lattice vector. With rows (1,-1,0), (0,1,-1), (1,1,1) the sum is (3,0,0),
  // which is obverse.
  for (int j = 1; j <= 3; ++j) s(j) = 2 * t(1, j) + t(2, j) + t(3, j);
  const bool obverse = s(1) % 3 == 0 && s(2) % 3 == 0 && s(3) % 3 == 0;
  // Both settings describe the same lattice, so the expected text is derived from the returned
  // matrix instead of being fixed in advance.
  EXPECT_EQ(message, obverse ? "Rhombohedral, obverse setting cell"
                             : "Rhombohedral, reverse setting cell");
  expect_params(conv, {4, 4, 14, 90, 90, 120}, 1.0e-4);
}

// A count outside 1, 3, 5, 7 and 9 belongs to no lattice type handled here. The call must then
// refuse, name the count and return the identity as matrix.
TEST(GetConventionalCell, OtherCountsAreWrong) {
  for (int n : {0, 2, 4, 6, 8, 10, 12}) {
    SCOPED_TRACE(n);
    twofold_list_type list;
    list.count = n;
    cell_metrics_type conv;
    imat3 t;
    std::string message;
    bool ok = true;
    get_conventional_cell(list, conv, t, message, ok);
    EXPECT_FALSE(ok);
    // The number is right-aligned in a field of three characters: two blanks before one digit, one
    // blank before two digits.
    const std::string count = n < 10 ? "  " + std::to_string(n) : " " + std::to_string(n);
    EXPECT_EQ(message, "Wrong number of two-fold axes! " + count);
    EXPECT_EQ(t, (tarn::identity_matrix<int, 3>()));
  }
}

// A list of axes with the given Cartesian vectors, in a cell of unit edges
// along x, y and z.
twofold_list_type hand_list(const std::vector<vec3>& axes) {
  // Only the members set below are filled; reciprocal indices, index products and misfits keep
  // their defaults. The axes stay in the order given and are not sorted by length, which lets a
  // test choose the search order.
  twofold_list_type list;
  list.count = static_cast<int>(axes.size());
  list.a_cart = vec3{1, 0, 0};
  list.b_cart = vec3{0, 1, 0};
  list.c_cart = vec3{0, 0, 1};
  for (int k = 1; k <= list.count; ++k) {
    const vec3& u = axes[static_cast<std::size_t>(k - 1)];
    for (int i = 1; i <= 3; ++i) {
      // With unit edges along x, y and z the Cartesian components are also the indices. Fractions
      // are rounded half away from zero, so (-0.5, 0.866, 0) is stored as [-1 1 0].
      list.dir_indices(i, k) = static_cast<int>(std::lround(u(i)));
      list.cart_axes(i, k) = u(i);
    }
    // Uses the given components, not the rounded indices, so that the length agrees with the
    // Cartesian axis.
    list.axis_length(k) = std::sqrt(tarn::dot_product(u, u));
  }
  return list;
}

// Each list has a valid number of axes but the wrong geometry, so the failure comes from the later
// steps of the search and not from the count.
TEST(GetConventionalCell, ListsThatFitNoLatticeAreReported) {
  struct Case {
    const char* name;
    std::vector<vec3> axes;
    const char* message;
  };
  // In the hexagonal case the first three axes are 120 degrees apart as required, but none of the
  // other four is perpendicular to all of them. In the case of five axes the angles are 54.7, 70.5
  // and 90 degrees, so no pair at 45 exists.
  const std::vector<Case> cases = {
      {"three skew axes", {{1, 0, 0}, {1, 2, 0}, {0, 1, 2}},
       "Trigonal/Rhombohedral test failed! Supply only one two-fold axis"},
      {"three axes, one pair at 45 degrees", {{1, 0, 0}, {0, 1, 0}, {1, 0, 1}},
       "Trigonal/Rhombohedral test failed! Supply only one two-fold axis"},
      {"five axes without 45 degrees", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {1, -1, 1}},
       "Basis vectors a-b not found!"},
      {"seven axes without 120 degrees",
       {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}, ""},
      {"hexagonal net without c",
       {{1, 0, 0}, {-0.5f, 0.8660254f, 0}, {-0.5f, -0.8660254f, 0}, {1, 0, 1}, {0, 1, 1},
        {1, 1, 1}, {0, 0.5f, 1}},
       "The c-axis of a hexagonal cell was not found!"},
      {"nine axes of unequal lengths",
       {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {1, 1, 0}, {1, -1, 0}, {1, 0, 1}, {1, 0, -1}, {0, 1, 1},
        {0, 1, -1}},
       "Pseudo-cubic but tolerance too small ... "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const twofold_list_type list = hand_list(c.axes);
    cell_metrics_type conv;
    imat3 t;
    // The message starts as a text that no case expects and ok starts as true, so leftovers of the
    // caller cannot pass for results.
    std::string message = "x";
    bool ok = true;
    get_conventional_cell(list, conv, t, message, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, c.message);
  }
}

// Pins down the exact rows and not just the cell, because several matrices lead to the same
// lengths and angles and the choice depends on the order of the axes.
TEST(GetConventionalCell, HandBuiltListsFollowTheSearchOrder) {
  struct Case {
    const char* name;
    std::vector<vec3> axes;
    const char* message;
    std::array<ivec3, 3> rows;
    std::array<double, 6> conventional;
  };
  const double r2 = std::sqrt(2.0);
  // In the first case the rows (1,0,1) and (-1,-1,0) are both sqrt(2) long with dot product -1, so
  // they enclose 120 degrees. The third row is perpendicular to both and the determinant is 3.
  const std::vector<Case> cases = {
      // Three axes pairwise at 60 degrees: rows b and -c, then the first
      // [uvw] perpendicular to both, reversed to a positive determinant.
      {"rhombohedral at 60 degrees",
       {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}},
       "Rhombohedral, reverse setting cell",
       {ivec3{1, 0, 1}, ivec3{-1, -1, 0}, ivec3{1, -1, -1}},
       {r2, r2, std::sqrt(3.0), 90, 90, 120}},
      // Row 1 is the shorter axis of the first pair at 45 degrees, row 2 that
      // of the last pair, row 3 the axis outside all pairs.
      {"tetragonal, diagonals listed first",
       {{1, 1, 0}, {1, -1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}},
       "Tetragonal, I-centred cell",
       {ivec3{1, 0, 0}, ivec3{0, 1, 0}, ivec3{0, 0, 2}},
       {1, 1, 2, 90, 90, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cell_metrics_type conv;
    imat3 t;
    std::string message;
    bool ok = false;
    get_conventional_cell(hand_list(c.axes), conv, t, message, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(message, c.message);
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(tarn::row(t, i), c.rows[static_cast<std::size_t>(i - 1)]);
    expect_params(conv, c.conventional, 1.0e-4);
  }
}

// ---- get_primitive_cell -----------------------------------------------------------------

TEST(GetPrimitiveCell, CentringDividesTheVolume) {
  // The divisor is the number of lattice points in the centred cell: 2 for one extra point, 3 for
  // R and 4 for F.
  struct Case {
    const char* lat;
    float divisor;
  };
  // The last three entries show how the letter is read: case does not matter, leading blanks are
  // skipped and text after the letter is ignored.
  const std::vector<Case> cases = {{"A", 2}, {"B", 2}, {"C", 2}, {"F", 4}, {"I", 2},
                                   {"R", 3}, {"i", 2}, {" c", 2}, {"f-centred", 4}};
  const cell_metrics_type& cell = triclinic();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lat);
    cell_metrics_type prim;
    mat3 t;
    get_primitive_cell(c.lat, cell, prim, t);
    EXPECT_FALSE(err_crys);
    EXPECT_NEAR(prim.volume, cell.volume / c.divisor, 1.0e-3f);
    // No absolute value here: the determinant has to be positive, so the primitive axes keep the
    // handedness of the cell.
    EXPECT_NEAR(tarn_math_3d::determ_a_r(t), 1.0f / c.divisor, 1.0e-6f);
    expect_params(prim, transformed_dp(params_dp(cell), t), 2.0e-4);
  }
}

TEST(GetPrimitiveCell, RowsAreTheCentringVectors) {
  cell_metrics_type prim;
  mat3 t;
  get_primitive_cell("i", make_cell(4, 4, 6, 90, 90, 90), prim, t);
  // Exact comparison is possible since 0.5 has an exact float value. The third row spans (2, 2, 3)
  // in a 4, 4, 6 cell, which gives the length sqrt(17) = 4.123.
  EXPECT_EQ(t, rows({1, 0, 0}, {0, 1, 0}, {0.5f, 0.5f, 0.5f}));
  EXPECT_NEAR(prim.lengths(3), std::sqrt(4.0f + 4.0f + 9.0f), 1.0e-5f);
  get_primitive_cell("R", make_cell(4, 4, 14, 90, 90, 120), prim, t);
  // The thirds are written as float quotients so that they round to the same bits as the elements
  // expected from the library; decimal literals could differ in the last place.
  EXPECT_EQ(t, rows({2.0f / 3, 1.0f / 3, 1.0f / 3}, {-1.0f / 3, 1.0f / 3, 1.0f / 3},
                    {-1.0f / 3, -2.0f / 3, 1.0f / 3}));
  // The obverse primitive cell of a hexagonal cell is rhombohedral.
  EXPECT_NEAR(prim.lengths(1), prim.lengths(2), 1.0e-5f);
  // Each of the three vectors has an in-plane part of 4 / sqrt(3) = 2.309 and rises by 14 / 3 =
  // 4.667, so all have the length 5.207.
  EXPECT_NEAR(prim.lengths(1), prim.lengths(3), 1.0e-5f);
  EXPECT_NEAR(prim.angles(1), prim.angles(3), 1.0e-3f);
}

// The cell is expected to be copied, not recomputed, so the comparisons are exact and include the
// frame matrix and the volume.
TEST(GetPrimitiveCell, OtherLettersCopyTheCell) {
  for (const char* lat : {"P", "p", "X", ""}) {
    SCOPED_TRACE(lat);
    cell_metrics_type prim;
    mat3 t;
    get_primitive_cell(lat, triclinic(), prim, t);
    EXPECT_EQ(t, (tarn::identity_matrix<float, 3>()));
    EXPECT_EQ(prim.lengths, triclinic().lengths);
    EXPECT_EQ(prim.angles, triclinic().angles);
    EXPECT_EQ(prim.Cr_Orth_cel, triclinic().Cr_Orth_cel);
    EXPECT_EQ(prim.volume, triclinic().volume);
  }
}

// ---- get_basis_from_uvw -------------------------------------------------------------------

TEST(GetBasisFromUvw, OrthorhombicZoneGivesTheShortestReciprocalAxes) {
  struct Case {
    float a, b;
    ivec3 basis_1, basis_2;
  };
  // The second case exchanges a and b. The basis has to follow, since the larger d-spacing belongs
  // to the shorter reciprocal vector: d(100) = 10 comes before d(010) = 8, and the other way
  // round.
  const std::vector<Case> cases = {{10, 8, {1, 0, 0}, {0, 1, 0}}, {8, 10, {0, 1, 0}, {1, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    zone_basis_type zone;
    bool ok = false;
    // Without the last argument the search runs in reciprocal space, and the first argument is the
    // smallest d-spacing accepted.
    get_basis_from_uvw(3.0f, ivec3{0, 0, 1}, make_cell(c.a, c.b, 6, 90, 90, 90), zone, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(zone.zone_indices, (ivec3{0, 0, 1}));
    EXPECT_EQ(zone.basis_1, c.basis_1);
    EXPECT_EQ(zone.basis_2, c.basis_2);
  }
}

// Compares the direct-space search with an exhaustive scan over a small index range. The scan
// shares no code with the search apart from the cross product and the metric of the cell.
TEST(GetBasisFromUvw, DirectSearchFindsTheShortestVectorsOfTheNet) {
  struct Case {
    const char* name;
    cell_metrics_type cell;
    float dmin;
    ivec3 q;
  };
  const std::vector<Case> cases = {
      {"orthorhombic (001)", make_cell(10, 8, 6, 90, 90, 90), 12.0f, {0, 0, 1}},
      {"cubic (111)", make_cell(4, 4, 4, 90, 90, 90), 6.0f, {1, 1, 1}},
      {"triclinic (1-21)", triclinic(), 15.0f, {1, -2, 1}},
      {"triclinic (0 0 -1)", triclinic(), 10.0f, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zone_basis_type zone;
    bool ok = false;
    // With the last argument given, the net is searched in direct space and the first argument
    // becomes the largest vector length accepted.
    get_basis_from_uvw(c.dmin, c.q, c.cell, zone, ok, 1);
    ASSERT_TRUE(ok);
    // Brute force over the net: the two shortest independent lengths.
    auto len2 = [&](const ivec3& h) {
      // Squared length from the metric matrix of the direct cell. Squares are enough to rank the
      // vectors, so no root is taken.
      double s = 0.0;
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) s += h(i) * static_cast<double>(c.cell.GD(i, j)) * h(j);
      return s;
    };
    double best = 1e30;
    ivec3 shortest{};
    for (int u = -6; u <= 6; ++u)
      for (int v = -6; v <= 6; ++v)
        for (int w = -6; w <= 6; ++w) {
          const ivec3 h{u, v, w};
          // A direction belongs to the net if its index product with q is zero. The null vector
          // satisfies this too and has to be left out, or it would win with length zero.
          if (u * c.q(1) + v * c.q(2) + w * c.q(3) != 0 || (u == 0 && v == 0 && w == 0)) continue;
          if (len2(h) < best) {
            best = len2(h);
            shortest = h;
          }
        }
    // A second pass is needed because the collinearity test refers to the shortest vector, which
    // is known only after the first pass has finished.
    double second = 1e30;
    for (int u = -6; u <= 6; ++u)
      for (int v = -6; v <= 6; ++v)
        for (int w = -6; w <= 6; ++w) {
          const ivec3 h{u, v, w};
          if (u * c.q(1) + v * c.q(2) + w * c.q(3) != 0) continue;
          const ivec3 x = tarn_math_3d::cross_product_in(h, shortest);
          // A zero cross product means collinear with the shortest vector. It also removes the
          // null vector, so this loop needs no separate check for it.
          if (x(1) == 0 && x(2) == 0 && x(3) == 0) continue;
          second = std::min(second, len2(h));
        }
    for (const ivec3* b : {&zone.basis_1, &zone.basis_2})
      EXPECT_EQ((*b)(1) * c.q(1) + (*b)(2) * c.q(2) + (*b)(3) * c.q(3), 0);
    // Lengths are compared instead of indices, because vectors of equal length, or opposite ones,
    // are equally good answers.
    EXPECT_NEAR(len2(zone.basis_1), best, 1.0e-3 * best);
    EXPECT_NEAR(len2(zone.basis_2), second, 1.0e-3 * second);
    const ivec3 x = tarn_math_3d::cross_product_in(zone.basis_1, zone.basis_2);
    EXPECT_FALSE(x(1) == 0 && x(2) == 0 && x(3) == 0);
    for (const ivec3* b : {&zone.basis_1, &zone.basis_2}) {
      int neg = 0;
      int zero = 0;
      for (int i = 1; i <= 3; ++i) {
        neg += (*b)(i) < 0;
        zero += (*b)(i) == 0;
      }
      // Sign convention of the result: at most one negative index, and a single nonzero index must
      // be positive. [-1 1 0] is allowed, while [-1 -1 0] and [0 -1 0] have to be reported with
      // reversed signs.
      EXPECT_FALSE(neg >= 2 || (neg == 1 && zero == 2));
    }
  }
}

// The index ranges of the direct search grow with dmin / L: for [120] of a
// cubic cell of edge 4 and dmin 10 they reach 3, enough for [2 -1 0].
TEST(GetBasisFromUvw, DirectRangesFollowTheLimitOverTheEdge) {
  zone_basis_type zone;
  bool ok = false;
  // [2 -1 0] is perpendicular to the zone since 2 * 1 - 1 * 2 = 0, and its length 4 * sqrt(5) =
  // 8.94 is within the limit of 10. [0 0 1] comes first with length 4.
  get_basis_from_uvw(10.0f, ivec3{1, 2, 0}, make_cell(4, 4, 4, 90, 90, 90), zone, ok, 1);
  EXPECT_TRUE(ok);
  EXPECT_EQ(zone.basis_1, (ivec3{0, 0, 1}));
  EXPECT_EQ(zone.basis_2, (ivec3{2, -1, 0}));
}

TEST(GetBasisFromUvw, TiesAreResolvedByTheSearchOrder) {
  // (111) of a cubic cell: the pivot is h, k runs down from 3 (outer loop) and
  // l down from 3; [-1,1,0] comes first, [0,1,-1] is the first one not
  // collinear with it.
  zone_basis_type zone;
  bool ok = false;
  // Six vectors of the net share the length 5.66, and the next ones, 9.80 long, exceed the limit
  // of 6. With h = -(k + l), k = 3 and k = 2 give nothing short enough; k = 1 yields [-1 1 0] at l
  // = 0 and [0 1 -1] at l = -1.
  get_basis_from_uvw(6.0f, ivec3{1, 1, 1}, make_cell(4, 4, 4, 90, 90, 90), zone, ok, 1);
  EXPECT_TRUE(ok);
  EXPECT_EQ(zone.basis_1, (ivec3{-1, 1, 0}));
  EXPECT_EQ(zone.basis_2, (ivec3{0, 1, -1}));
}

// A zone needs two independent vectors. When the limit leaves fewer, the call reports failure, and
// a first vector already found remains in the record.
TEST(GetBasisFromUvw, TooFewVectorsWithinTheLimit) {
  const cell_metrics_type cell = make_cell(10, 8, 6, 90, 90, 90);
  zone_basis_type zone;
  bool ok = true;
  // Reciprocal: only (1,0,0) has d >= 9.
  get_basis_from_uvw(9.0f, ivec3{0, 0, 1}, cell, zone, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(zone.basis_1, (ivec3{1, 0, 0}));
  // Direct: no vector of the net is as short as 7.
  get_basis_from_uvw(7.0f, ivec3{0, 0, 1}, cell, zone, ok, 0);
  EXPECT_FALSE(ok);
  // No zone at all.
  get_basis_from_uvw(3.0f, ivec3{0, 0, 0}, cell, zone, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(zone.zone_indices, (ivec3{0, 0, 0}));
}

// ---- get_deriv_orth_cell ---------------------------------------------------------------------

// Frame matrices in double precision: CA (z // c, x // a*) and AC (x // a, z // c*).
using dmat3 = std::array<std::array<double, 3>, 3>;

// Column j holds edge j and the row is the Cartesian component, the transpose of what edges_dp
// returns. Angles are in radians, so the numerical derivatives come out per radian. Elements not
// assigned below stay zero.
dmat3 frame_dp(const std::array<double, 6>& p, bool ac) {
  dmat3 m{};
  const double ca = std::cos(p[3]);
  const double cb = std::cos(p[4]);
  const double cg = std::cos(p[5]);
  const double sa = std::sin(p[3]);
  const double sb = std::sin(p[4]);
  const double sg = std::sin(p[5]);
  if (!ac) {
    // Cosine of the reciprocal angle gamma*. With it the dot product of columns a and b becomes a
    // * b * (cos(alpha) * cos(beta) - sin(alpha) * sin(beta) * cgr), which is a * b * cos(gamma).
    const double cgr = (ca * cb - cg) / (sa * sb);
    m[0][0] = p[0] * sb * std::sqrt(1 - cgr * cgr);
    m[1][0] = -p[0] * sb * cgr;
    m[2][0] = p[0] * cb;
    m[1][1] = p[1] * sa;
    m[2][1] = p[1] * ca;
    m[2][2] = p[2];
  } else {
    // Cosine of the reciprocal angle alpha*, which plays the same part when a lies along x and b
    // in the xy plane.
    const double car = (cb * cg - ca) / (sb * sg);
    m[0][0] = p[0];
    m[0][1] = p[1] * cg;
    m[1][1] = p[1] * sg;
    m[0][2] = p[2] * cb;
    m[1][2] = -p[2] * sb * car;
    m[2][2] = p[2] * sb * std::sqrt(1 - car * car);
  }
  return m;
}

// The error flag and message are shared by all calls into the library. Clearing them before and
// after each test keeps an earlier failure out of these checks and an expected one out of later
// tests.
class DerivOrthCell : public ::testing::Test {
 protected:
  void SetUp() override { init_err_crys(); }
  void TearDown() override { init_err_crys(); }

  // Central differences in double, angles in radians.
  static orth_derivatives numeric(const cell_metrics_type& cell, bool ac) {
    std::array<double, 6> p{};
    for (int k = 0; k < 3; ++k) {
      p[static_cast<std::size_t>(k)] = cell.lengths(k + 1);
      p[static_cast<std::size_t>(k + 3)] = cell.angles(k + 1) * pi / 180.0;
    }
    orth_derivatives d;
    for (int k = 0; k < 6; ++k) {
      // The error of a central difference falls with the square of h, while the rounding error
      // grows as h shrinks. In double precision this step keeps both far below the tolerance used
      // for the comparison.
      const double h = 1.0e-6;
      auto pp = p;
      auto pm = p;
      pp[static_cast<std::size_t>(k)] += h;
      pm[static_cast<std::size_t>(k)] -= h;
      const dmat3 fp = frame_dp(pp, ac);
      const dmat3 fm = frame_dp(pm, ac);
      // The third index of the result is the parameter: 1 to 3 for the lengths, 4 to 6 for the
      // angles.
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          d(i + 1, j + 1, k + 1) = static_cast<float>(
              (fp[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] -
               fm[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) /
              (2 * h));
    }
    return d;
  }
};

TEST_F(DerivOrthCell, MatchesNumericalDerivativesOfTheFrame) {
  struct Case {
    const char* code;
    bool ac;
  };
  // A null code stands for leaving the argument out. Case and leading blanks do not matter, one
  // letter is enough, and a single unknown letter or blanks select the CA frame.
  const std::vector<Case> cases = {{nullptr, false}, {"CA", false}, {" ca", false}, {"c", false},
                                   {"Q", false},     {"  ", false}, {"AC", true},   {"a", true}};
  const cell_metrics_type& cell = triclinic();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code ? c.code : "(absent)");
    // The frame of the test is the library's frame.
    const std::array<double, 6> p{cell.lengths(1),          cell.lengths(2),
                                  cell.lengths(3),          cell.angles(1) * pi / 180.0,
                                  cell.angles(2) * pi / 180.0, cell.angles(3) * pi / 180.0};
    mat3 m;
    // The frames themselves have to agree before their derivatives can be compared, so a mismatch
    // stops the test here.
    get_cryst_orthog_matrix(cell.lengths, cell.angles, m, c.ac ? "AC" : "CA");
    const dmat3 f = frame_dp(p, c.ac);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j)
        ASSERT_NEAR(m(i, j), f[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)],
                    1.0e-5);

    orth_derivatives d;
    if (c.code)
      get_deriv_orth_cell(cell, d, c.code);
    else
      get_deriv_orth_cell(cell, d);
    EXPECT_FALSE(err_crys);
    const orth_derivatives want = numeric(cell, c.ac);
    // The tolerance is absolute for derivatives up to 1 and relative above that, since float
    // values lose absolute precision as they grow.
    for (int k = 1; k <= 6; ++k)
      for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i)
          EXPECT_NEAR(d(i, j, k), want(i, j, k), 2.0e-5f * std::max(1.0f, std::fabs(want(i, j, k))))
              << "(" << i << "," << j << "," << k << ")";
  }
}

TEST_F(DerivOrthCell, UnsupportedAndInvalidFramesLeaveZero) {
  struct Case {
    const char* code;
    const char* message;
  };
  // Two kinds of refusal with different texts: codes starting with B, or the pair CB, are
  // recognised but not supported, while other two-letter codes are invalid. A single unknown
  // letter is no error, as the test above shows with Q.
  const std::vector<Case> cases = {
      {"BA", "CarType not supported in  Get_Deriv_Orth_Cell"},
      {"bc", "CarType not supported in  Get_Deriv_Orth_Cell"},
      {" CB", "CarType not supported in  Get_Deriv_Orth_Cell"},
      {"B", "CarType not supported in  Get_Deriv_Orth_Cell"},
      {"XY", "Invalid CarType in call to Get_Deriv_Orth_Cell"},
      {"CC", "Invalid CarType in call to Get_Deriv_Orth_Cell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Each case leaves the error set, so it is cleared here to make the next check depend on its
    // own call.
    init_err_crys();
    orth_derivatives d;
    // Filled with ones first, so that the zeros found afterwards must have been written by the
    // failing call.
    d.fill(1.0f);
    get_deriv_orth_cell(triclinic(), d, c.code);
    EXPECT_TRUE(err_crys);
    EXPECT_EQ(err_crys_mess, c.message);
    for (float x : d) EXPECT_EQ(x, 0.0f);
  }
}

}  // namespace
