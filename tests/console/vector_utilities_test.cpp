// Tests of the console: vector, direction and search utilities.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "console/shell/tov_utilities.hpp"
#include "crystal/crystal_metrics.hpp"
#include "numerics/matrix_ops.hpp"
#include "support/test_support.hpp"

namespace {

using tarn_crystal_metrics::cell_metrics_type;
using tarn_eos::axis_type;
using tov_utilities::mat3;
using tov_utilities::vec3;

// Edges come first, then the angles in degrees. The error flag is read right after the cell is
// set, and since the expectation does not stop the test, a rejected cell marks the running test as
// failed but is still returned.
cell_metrics_type make_cell(float a, float b, float c, float alpha, float beta, float gamma) {
  cell_metrics_type cell;
  tarn_crystal_metrics::set_crystal_cell({a, b, c}, {alpha, beta, gamma}, cell);
  EXPECT_FALSE(tarn_crystal_metrics::err_crys);
  return cell;
}

// The type letter is passed on unchanged because its case matters to the conversions: "H" and "h"
// do not take the same path in uvw_to_hkl.
axis_type make_axis(float u, float v, float w, const char* vtype, int ieos = 0) {
  axis_type axis;
  axis.vector = {u, v, w};
  axis.vtype = vtype;
  axis.ieos = ieos;
  return axis;
}

// Copies the 1-based components into a container that PrintToString and expect_floats take.
std::vector<float> as_vector(const vec3& v) { return {v(1), v(2), v(3)}; }

// The tolerance is absolute and applies to each component by itself; the trace gives the 1-based
// index of the one that fails.
void expect_near3(const vec3& actual, const vec3& expected, float tolerance) {
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(actual(i), expected(i), tolerance);
  }
}

// ---- Directions -------------------------------------------------------------------

struct conversion_case {
  const char* name;
  bool to_plane;  // uvw_to_hkl, else hkl_to_uvw
  // The edge decides both the indices and the code: the normal along b is (0 1 0) with a = 1, but
  // in a cell with a = 5 indices of the same unit length are five times larger.
  float edge;     // cubic cell edge
  axis_type in;
  vec3 vector;
  const char* vtype;
  // Code expected after the call. In these cases a result along a cell edge such as [0 0 1] gets
  // 3, the plane (0 1 0) gets 5, and a vector such as (5 0 0) or [0.707 0.707 0] gets -2.
  int ieos;
};

// In a cubic cell the normal of (h k l) is parallel to [h k l], so the expected values can be
// worked out by hand. [1 0 0] with a = 5 becomes (5 0 0), whose reciprocal length is 5 * 1/5 = 1.
TEST(VectorUtilitiesDirections, ConversionsInCubicCells) {
  const conversion_case cases[] = {
      {"[1 0 0] a = 5", true, 5.0f, make_axis(1, 0, 0, "U", 1), {5, 0, 0}, "H", -2},
      {"[0 1 0] a = 1", true, 1.0f, make_axis(0, 1, 0, "U", 2), {0, 1, 0}, "H", 5},
      {"(0 0 2) a = 5", false, 5.0f, make_axis(0, 0, 2, "H", -2), {0, 0, 1}, "U", 3},
      {"(1 1 0) a = 5", false, 5.0f, make_axis(1, 1, 0, "H", -2),
       {std::sqrt(0.5f), std::sqrt(0.5f), 0}, "U", -2},
      {"copy of a plane", true, 5.0f, make_axis(2, 0, 0, "H", 7), {2, 0, 0}, "H", 7},
      {"copy of a direction", false, 5.0f, make_axis(2, 0, 0, "U", 7), {2, 0, 0}, "U", 7},
      // Only an exact 'H' is copied; 'h' is converted as a plane normal.
      {"(2 0 0) as h", true, 5.0f, make_axis(2, 0, 0, "h", 7), {5, 0, 0}, "H", -2},
  };
  for (const conversion_case& c : cases) {
    SCOPED_TRACE(c.name);
    const cell_metrics_type cell = make_cell(c.edge, c.edge, c.edge, 90, 90, 90);
    const axis_type out = c.to_plane ? tov_utilities::uvw_to_hkl(cell, c.in)
                                     : tov_utilities::hkl_to_uvw(cell, c.in);
    EXPECT_EQ(out.vtype, c.vtype);
    // The copied axes carry 7, a code that no converted case expects, so a copy that recomputed
    // its code would show here.
    EXPECT_EQ(out.ieos, c.ieos);
    expect_near3(out.vector, c.vector, 1e-6f);
  }
}

// With no right angle in the cell, the direct and reciprocal axes point different ways, so mixing
// up the two cell matrices cannot cancel out as it may in a cubic cell.
TEST(VectorUtilitiesDirections, PlaneNormalRoundTripInTriclinicCell) {
  const cell_metrics_type cell = make_cell(5.1f, 6.3f, 7.2f, 81.0f, 97.0f, 102.0f);
  const vec3 directions[] = {{1, 0, 0}, {0, 0, 1}, {1, 2, 3}, {-1, 1, 0.5f}};
  for (const vec3& d : directions) {
    SCOPED_TRACE(::testing::PrintToString(as_vector(d)));
    const axis_type plane = tov_utilities::uvw_to_hkl(cell, make_axis(d(1), d(2), d(3), "U"));
    EXPECT_EQ(plane.vtype, "H");
    const axis_type back = tov_utilities::hkl_to_uvw(cell, plane);
    EXPECT_EQ(back.vtype, "U");
    // This is the length of the bare components, not the length in the cell: [1 2 3] comes back
    // divided by sqrt(14), about (0.267 0.535 0.802).
    const float length = std::sqrt(d(1) * d(1) + d(2) * d(2) + d(3) * d(3));
    expect_near3(back.vector, {d(1) / length, d(2) / length, d(3) / length}, 2e-6f);
    // The plane found is normal to the direction: (h k l) . [u v w] = |h*| |t|.
    const float dot = plane.vector(1) * d(1) + plane.vector(2) * d(2) + plane.vector(3) * d(3);
    // Plane indices are measured with the reciprocal tensor GR, directions with the direct tensor
    // GD. The quotient is the cosine of the angle between the two, so it reaches 1 only when they
    // are parallel, whatever the length of either vector.
    const float norms = std::sqrt(tov_utilities::scalar_product(plane.vector, plane.vector, cell.GR) *
                                  tov_utilities::scalar_product(d, d, cell.GD));
    EXPECT_NEAR(dot / norms, 1.0f, 2e-6f);
  }
  // Edge directions of the cell come back as edges.
  EXPECT_EQ(tov_utilities::hkl_to_uvw(cell, tov_utilities::uvw_to_hkl(
                                                cell, make_axis(0, 0, 1, "U"))).ieos, 3);
}

// Takes a direction and a plane normal to cartesian axes and compares their angle with one
// computed from the metric tensors alone. The angle does not depend on how the cartesian axes are
// laid in the cell, so the test holds for any such choice.
TEST(VectorUtilitiesDirections, CartesianAngleBetweenDirectionAndPlaneNormal) {
  const cell_metrics_type cell = make_cell(4.2f, 5.5f, 8.1f, 75.0f, 95.0f, 110.0f);
  struct pair_case {
    vec3 uvw, hkl;
  };
  const pair_case cases[] = {
      {{1, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}, {2, -1, 1}},
      {{0, 1, 1}, {1, 1, 1}}, {{-1, 0, 2}, {0, 0, 1}},
  };
  for (const pair_case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(as_vector(c.uvw)) +
                 ::testing::PrintToString(as_vector(c.hkl)));
    // The lower-case "u" is deliberate input: cell_to_cart has to treat it as a direction too.
    const vec3 t = tov_utilities::cell_to_cart(make_axis(c.uvw(1), c.uvw(2), c.uvw(3), "u"), cell);
    const vec3 h = tov_utilities::cell_to_cart(make_axis(c.hkl(1), c.hkl(2), c.hkl(3), "H"), cell);
    // The input lengths are lost: [1 2 3] also gives a unit vector, which is why the plain dot
    // product below is already a cosine.
    EXPECT_NEAR(t(1) * t(1) + t(2) * t(2) + t(3) * t(3), 1.0f, 1e-6f);
    EXPECT_NEAR(h(1) * h(1) + h(2) * h(2) + h(3) * h(3), 1.0f, 1e-6f);
    // cos = (u h + v k + w l) / (|t| |h*|) through the two metric tensors.
    double dot = 0, tt = 0, hh = 0;
    for (int i = 1; i <= 3; ++i) {
      // Direct and reciprocal axes are dual, so this product needs no tensor: [1 2 3] with (2 -1
      // 1) gives 2 - 2 + 3 = 3. Summing in double keeps the reference free of most
      // single-precision rounding.
      dot += double(c.uvw(i)) * c.hkl(i);
      for (int j = 1; j <= 3; ++j) {
        tt += double(c.uvw(i)) * cell.GD(i, j) * c.uvw(j);
        hh += double(c.hkl(i)) * cell.GR(i, j) * c.hkl(j);
      }
    }
    EXPECT_NEAR(t(1) * h(1) + t(2) * h(2) + t(3) * h(3), dot / std::sqrt(tt * hh), 2e-6);
  }
}

TEST(VectorUtilitiesDirections, CartToCellNormalisesDirectionsOnly) {
  const cell_metrics_type cell = make_cell(5.0f, 5.0f, 5.0f, 90, 90, 90);
  // The type must be set before the call, since it selects the branch; the zero vector and the
  // code 0 are overwritten by the result.
  axis_type direction = make_axis(0, 0, 0, "u");
  tov_utilities::cart_to_cell({0, 3, 0}, cell, direction);
  expect_near3(direction.vector, {0, 1, 0}, 1e-6f);
  EXPECT_EQ(direction.ieos, 2);
  axis_type plane = make_axis(0, 0, 0, "H");
  tov_utilities::cart_to_cell({0, 3, 0}, cell, plane);
  expect_near3(plane.vector, {0, 15, 0}, 1e-5f);
  EXPECT_EQ(plane.ieos, -2);
}

struct integer_case {
  vec3 in;
  vec3 out;
};

TEST(VectorUtilitiesDirections, IntegerVectorScalesSmallestToOneLargestTo99) {
  const integer_case cases[] = {
      {{0.5f, 0.25f, 0}, {2, 1, 0}},
      {{0.001f, 1, 0}, {0.099f, 99, 0}},
      {{-0.5f, 0.25f, 0.00005f}, {-2, 1, 0.0002f}},  // below 1e-4 does not count
      {{0.01f, -5, 0}, {0.198f, -99, 0}},
      {{1e-5f, 0, 0}, {1e-15f, 0, 0}},  // nothing counts: divided by 1e10
      {{5, 0, 0}, {1, 0, 0}},
      {{1e-4f, 0.5f, 0}, {2e-4f, 1, 0}},     // exactly 1e-4 does not count
      {{2e10f, 4e10f, 0}, {0.5f, 1, 0}},     // a first component of 1e10 or more does not count
      {{0.01f, 0.9995f, 0}, {0.990495f, 99, 0}},  // 99.95 is above 99.9
  };
  for (const integer_case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(as_vector(c.in)));
    const axis_type out = tov_utilities::integer_vector(make_axis(c.in(1), c.in(2), c.in(3), "h", 4));
    // Only the vector is scaled; the type, here a lower-case letter, and the code pass through.
    EXPECT_EQ(out.vtype, "h");
    EXPECT_EQ(out.ieos, 4);
    korvan_test::expect_floats(as_vector(out.vector), as_vector(c.out));
  }
  const cell_metrics_type cell = make_cell(5.0f, 5.0f, 5.0f, 90, 90, 90);
  // The plane is about (5 0 0) with tiny residues in the other two places. If a residue counted as
  // the smallest component, it would be scaled up and the 5 would end at 99 instead of 1.
  const axis_type plane = tov_utilities::uvw_to_hkl(cell, make_axis(1, 0, 0, "U"));
  // The residues of cos 90 in the cell matrices stay, far below 1e-4.
  expect_near3(tov_utilities::integer_vector(plane).vector, {1, 0, 0}, 1e-6f);
}

// ---- Vectors and matrices --------------------------------------------------------------

// Components whose squares overflow or underflow a float still give the
// direction: the length 5 of (3, 4) at every scale.
TEST(VectorUtilitiesMatrices, UnitVectorOfHugeAndTinyComponents) {
  // Squaring 3e20 gives 9e40, above the float limit of about 3.4e38, and squaring 3e-30 gives
  // zero. At 3e38 / 4 the components still fit, but the length 5 * 7.5e37 = 3.75e38 does not, so
  // the routine cannot form the length in float even without squares.
  for (const float scale : {1.0e20f, 1.0e-19f, 3.0e38f / 4.0f, 1.0e-30f, 1.0e19f, 1.0e-18f}) {
    SCOPED_TRACE(scale);
    const std::vector<float> v = {3.0f * scale, 0.0f, -4.0f * scale};
    korvan_test::expect_floats(tov_utilities::unit_vector(v).v, {0.6f, 0.0f, -0.8f});
    // With one component the result must be exactly that axis, and the squares cross the float
    // limits at other scales than those of the (3, 4) vector.
    korvan_test::expect_floats(tov_utilities::unit_vector(std::vector<float>{scale, 0, 0}).v, {1, 0, 0});
  }
}

TEST(VectorUtilitiesMatrices, UnitVectorScalarProductAndIdentity) {
  // Four components show that the length of the vector is not tied to three.
  const std::vector<float> v = {3, 0, 4, 0};
  korvan_test::expect_floats(tov_utilities::unit_vector(v).v, {0.6f, 0, 0.8f, 0});
  // A zero vector has no direction; the result keeps its size and holds NaN, so callers have to
  // test for it.
  const tarn::darray<float> zero = tov_utilities::unit_vector(std::vector<float>{0, 0, 0});
  ASSERT_EQ(zero.size(), 3);
  EXPECT_TRUE(std::isnan(zero(1)));

  // Hexagonal a = 3, c = 5: 1/d^2 of (1 0 0) is 4 / (3 a^2), of (0 0 2) 4 / c^2.
  const cell_metrics_type hex = make_cell(3.0f, 3.0f, 5.0f, 90, 90, 120);
  EXPECT_NEAR(tov_utilities::scalar_product({1, 0, 0}, {1, 0, 0}, hex.GR), 4.0f / 27.0f, 1e-6f);
  EXPECT_NEAR(tov_utilities::scalar_product({0, 0, 2}, {0, 0, 2}, hex.GR), 4.0f / 25.0f, 1e-6f);
  // Direct metric: [1 1 0] has length a in a hexagonal cell.
  EXPECT_NEAR(tov_utilities::scalar_product({1, 1, 0}, {1, 1, 0}, hex.GD), 9.0f, 1e-5f);

  // The fill of 7 makes any element that imatrix leaves unwritten visible.
  tarn::dmatrix<float> square(3, 3, 7.0f);
  tov_utilities::imatrix(square);
  EXPECT_EQ(square, korvan_test::from_rows<float>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  // A matrix that is not square is set wholly to zero, with no ones on its diagonal.
  tarn::dmatrix<float> wide(2, 3, 7.0f);
  tov_utilities::imatrix(wide);
  EXPECT_EQ(wide, tarn::dmatrix<float>(2, 3, 0.0f));
}

// Each inner list is one row, so matrices read as they are written on paper; three rows of three
// values are needed because the loops read that many.
mat3 rows3(const std::vector<std::vector<float>>& rows) {
  mat3 m;
  const tarn::dmatrix<float> d = korvan_test::from_rows(rows);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) m(i, j) = d(i, j);
  return m;
}

// Flag 0 means orthogonal rows and a right-handed set, 1 rows that are not orthogonal or a zero
// row, 2 a left-handed set. The sheared mirror has both defects and gives 2, so handedness takes
// precedence. A row product of 0.005 is already too much.
TEST(VectorUtilitiesMatrices, CheckRotationMatrix) {
  struct rotation_case {
    const char* name;
    mat3 m;
    int flag;
  };
  const float h = std::sqrt(0.5f);
  const rotation_case cases[] = {
      {"unit", rows3({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), 0},
      {"mirror", rows3({{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}), 2},
      {"scaled rotation about z", rows3({{2 * h, -2 * h, 0}, {3 * h, 3 * h, 0}, {0, 0, 4}}), 0},
      {"shear", rows3({{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}), 1},
      {"sheared mirror", rows3({{1, 1, 0}, {0, 1, 0}, {0, 0, -1}}), 2},
      {"zero row", rows3({{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}), 1},
      {"slightly sheared", rows3({{1, 0.005f, 0}, {0, 1, 0}, {0, 0, 1}}), 1},
  };
  for (const rotation_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The routine rewrites its matrix, so it works on a copy of the constant case.
    mat3 m = c.m;
    // A value outside 0 to 2 shows whether the flag was really set.
    int flag = -9;
    tov_utilities::check_rotation_matrix(m, flag);
    EXPECT_EQ(flag, c.flag);
  }
  // The rows have lengths 2, 3 and 4. Row lengths are not an error: each row is normalised in
  // place, which leaves the plain rotation by 45 degrees about z.
  mat3 m = rows3({{2 * h, -2 * h, 0}, {3 * h, 3 * h, 0}, {0, 0, 4}});
  int flag = -9;
  tov_utilities::check_rotation_matrix(m, flag);
  const mat3 expected = rows3({{h, -h, 0}, {h, h, 0}, {0, 0, 1}});
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(m(i, j), expected(i, j), 1e-6f);
}

// Positive angles turn counter-clockwise seen against the axis, so 90 degrees about z takes x to
// y. For -90 degrees (x, y) becomes (y, -x): (1 2 3) gives (2 -1 3). A turn of 120 degrees about
// [1 1 1] takes x to y, y to z and z to x.
TEST(VectorUtilitiesMatrices, RotationsAreRightHandedAndKeepLength) {
  struct rotate_case {
    vec3 v;
    float angle;
    vec3 axis;
    vec3 expected;
  };
  const rotate_case cases[] = {
      {{1, 0, 0}, 90, {0, 0, 1}, {0, 1, 0}},
      {{2, 0, 0}, 90, {0, 0, 5}, {0, 2, 0}},  // axis of any length
      {{0, 1, 0}, 90, {1, 0, 0}, {0, 0, 1}},
      {{1, 0, 0}, 120, {1, 1, 1}, {0, 1, 0}},
      {{1, 2, 3}, -90, {0, 0, 1}, {2, -1, 3}},
  };
  for (const rotate_case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(as_vector(c.v)) + " " + std::to_string(c.angle));
    const vec3 r = tov_utilities::rotate_vector_cart(c.v, c.angle, c.axis);
    expect_near3(r, c.expected, 1e-6f);
    EXPECT_NEAR(r(1) * r(1) + r(2) * r(2) + r(3) * r(3),
                c.v(1) * c.v(1) + c.v(2) * c.v(2) + c.v(3) * c.v(3), 1e-5f);
  }
  // R m: the columns of m are rotated.
  mat3 m = rows3({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  // Starting from the unit matrix, the result is the rotation matrix itself, so a transposed
  // rotation would show as (0 -1 0) in the first column.
  tov_utilities::rotate_matrix_cart(m, 90, {0, 0, 1});
  expect_near3(tarn::column(m, 1), {0, 1, 0}, 1e-6f);
  expect_near3(tarn::column(m, 2), {-1, 0, 0}, 1e-6f);
  expect_near3(tarn::column(m, 3), {0, 0, 1}, 1e-6f);
}

// The determinant is reported in both outcomes, and a zero tells the caller that the matrix was
// not inverted. The second case, 0 * 1 - 2 * (-4) = 8, has a zero in the first place, which an
// elimination without row exchange could not divide by.
TEST(VectorUtilitiesMatrices, Minv2InvertsOrLeavesSingularUnchanged) {
  struct inverse_case {
    float a11, a12, a21, a22, det;
    bool singular;
  };
  const inverse_case cases[] = {
      {2, 1, 1, 3, 5, false}, {0, 2, -4, 1, 8, false}, {1, 2, 2, 4, 0, true}, {0, 0, 0, 0, 0, true},
  };
  for (const inverse_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a11) + " " + std::to_string(c.a12) + " " +
                 std::to_string(c.a21) + " " + std::to_string(c.a22));
    tarn::fmatrix<float, 2, 2> original;
    original(1, 1) = c.a11;
    original(1, 2) = c.a12;
    original(2, 1) = c.a21;
    original(2, 2) = c.a22;
    // minv2 overwrites its argument, so the original is kept for the product and for the unchanged
    // check.
    tarn::fmatrix<float, 2, 2> m = original;
    float det = -1.0f;
    tov_utilities::minv2(m, det);
    // Exact equality is justified because products and differences of these small integers have no
    // rounding in float.
    EXPECT_EQ(det, c.det);
    if (c.singular) {
      EXPECT_EQ(m, original);
    } else {
      const tarn::fmatrix<float, 2, 2> product = tarn::matmul(m, original);
      for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) EXPECT_NEAR(product(i, j), i == j ? 1.0f : 0.0f, 1e-6f);
    }
  }
}

// ---- Number tests -------------------------------------------------------------------

TEST(VectorUtilitiesNumbers, InfinityIsARealInfinityTest) {
  struct number_case {
    float x;
    bool nan, inf;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Large finite values of both signs, up to the float maximum, must stay valid; both infinities
  // count as infinite, and NaN belongs to notnum alone.
  const number_case cases[] = {
      {0.0f, false, false},
      {1.0f, false, false},
      {16777216.0f, false, false},  // x + 1 == x, but finite
      {-3.0e7f, false, false},
      {std::numeric_limits<float>::max(), false, false},
      {inf, false, true},
      {-inf, false, true},
      {std::numeric_limits<float>::quiet_NaN(), true, false},
  };
  for (const number_case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(tov_utilities::notnum(c.x), c.nan);
    EXPECT_EQ(tov_utilities::infinity(c.x), c.inf);
    EXPECT_EQ(tov_utilities::invalid_number(c.x), c.nan || c.inf);
  }
}

// ---- Searches ---------------------------------------------------------------------------

struct search_case {
  const char* name;
  std::vector<float> x, y;
  // Expected position. When nothing is found it is the first x, or 0 if x is empty.
  float x0;
  // 0 when a position was found, -1 when not, which includes too few points and x and y of
  // different sizes.
  int flag;
};

using search_routine = void (*)(tarn::aview<const float>, tarn::aview<const float>, float&, int&);

// The search routines share one signature, so one driver serves them. Both outputs start at -99, a
// value that no case expects, so an output left unset fails the case.
void run_searches(search_routine search, const std::vector<search_case>& cases) {
  for (const search_case& c : cases) {
    SCOPED_TRACE(c.name);
    float x0 = -99.0f;
    int flag = -99;
    search(c.x, c.y, x0, flag);
    EXPECT_EQ(flag, c.flag);
    EXPECT_FLOAT_EQ(x0, c.x0);
  }
}

// Here x equals the 1-based index, so expected positions can be read as indices; with ten points
// the middle index is 5.
const std::vector<float> one_to_ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// The zero is interpolated linearly between the two points around the sign change: y from -1 to 3
// over x from 0 to 1 gives 1 / 4 = 0.25. The first change in storage order is taken, and x may
// decrease.
TEST(VectorUtilitiesSearches, FindZero) {
  run_searches(tov_utilities::find_zero,
               {
                   {"sign change", {1, 2, 3}, {-1, 1, 3}, 1.5f, 0},
                   {"exact zero", {1, 2, 3}, {1, 0, 1}, 2.0f, 0},
                   {"zero at the start is not tested", {1, 2, 3}, {0, 1, 2}, 1.0f, -1},
                   {"first of two changes", {0, 1, 2, 3}, {-1, 3, 1, -1}, 0.25f, 0},
                   {"decreasing x", {3, 2, 1}, {2, 1, -1}, 1.5f, 0},
                   {"no zero", {1, 2, 3}, {1, 2, 3}, 1.0f, -1},
                   {"one point", {4}, {0}, 4.0f, -1},
                   {"sizes differ", {5, 6, 7}, {-1, 1}, 5.0f, -1},
                   {"empty", {}, {}, 0.0f, -1},
               });
}

// A sign change is ranked by the distance of its second point from the middle index. Changes
// ending at 3 and 7 are both 2 away from 5, so the earlier is kept; changes ending at 2 and 5 are
// 3 and 0 away, so the later wins. An exact zero at 9 beats even a change ending at 5.
TEST(VectorUtilitiesSearches, FindZeroMid) {
  run_searches(tov_utilities::find_zero_mid,
               {
                   {"nearer the middle", one_to_ten, {1, 1, -1, -1, -1, -1, -1, -1, -1, 1}, 2.5f, 0},
                   {"only change far from middle", one_to_ten,
                    {1, 1, 1, 1, 1, 1, 1, 1, 1, -1}, 9.5f, 0},
                   {"equal distances take the earlier", one_to_ten,
                    {1, 1, -1, -1, -1, -1, 1, 1, 1, 1}, 2.5f, 0},
                   {"later change nearer", one_to_ten, {1, -1, -1, -1, 1, 1, 1, 1, 1, 1}, 4.5f, 0},
                   // n = 9: mid is 4 (4.5 truncated), so i = 3 beats i = 6.
                   {"odd size truncates the middle", {1, 2, 3, 4, 5, 6, 7, 8, 9},
                    {1, 1, -1, -1, -1, 1, 1, 1, 1}, 2.5f, 0},
                   {"exact zero anywhere wins", one_to_ten, {1, 1, 1, 1, -1, -1, -1, -1, 0, 1},
                    9.0f, 0},
                   {"no zero", {1, 2, 3}, {1, 2, 3}, 1.0f, -1},
                   {"one point", {4}, {0}, 4.0f, -1},
                   {"sizes differ", {5, 6}, {-1, 1, 2}, 5.0f, -1},
               });
}

// The slope at an inner point is taken from its two neighbours, and its zero is interpolated. For
// y = 0, 2, 3, 1, 0 the slopes at 2 and 3 are 1.5 and -0.5, giving 2 + 1.5 / 2 = 2.75. That is a
// maximum: any turning point is accepted, so callers must tell the two apart.
TEST(VectorUtilitiesSearches, FindMinimum) {
  run_searches(tov_utilities::find_minimum,
               {
                   {"exact zero slope", {1, 2, 3, 4, 5}, {4, 1, 0, 1, 4}, 3.0f, 0},
                   {"slope sign change", {1, 2, 3, 4, 5}, {3, 1, 1, 3, 5}, 2.5f, 0},
                   {"maximum first", {1, 2, 3, 4, 5}, {0, 2, 3, 1, 0}, 2.75f, 0},
                   // d(2) = -3/3, d(3) = 3/5: the slopes span two steps.
                   {"uneven steps", {0, 1, 3, 6}, {4, 1, 1, 4}, 2.25f, 0},
                   {"monotonic", {1, 2, 3, 4}, {1, 2, 4, 8}, 1.0f, -1},
                   {"two points", {1, 2}, {1, 0}, 1.0f, -1},
                   {"sizes differ", {1, 2, 3}, {1, 0, 1, 2}, 1.0f, -1},
                   {"empty", {}, {}, 0.0f, -1},
               });
}

// ---- Sorts --------------------------------------------------------------------------------

TEST(VectorUtilitiesSorts, SetSortAndDoSort) {
  struct sort_case {
    const char* name;
    std::vector<float> values;
    // Only the first m values are sorted; izero 1 lets zeros take part.
    int m, izero;
    // 1-based positions of the values in ascending order; unused places at the end hold 0.
    std::vector<int> index;
    std::vector<float> ascending, descending;
  };
  const sort_case cases[] = {
      {"equal values keep their order", {3, 1, 3, 2, 1}, 5, 1, {2, 5, 4, 1, 3},
       {1, 1, 2, 3, 3}, {3, 3, 2, 1, 1}},
      {"first m of n", {3, 1, 2, 9, -9}, 3, 1, {2, 3, 1, 0, 0}, {1, 2, 3, 0, 0}, {3, 2, 1, 0, 0}},
      {"zeros take part with izero 1", {2, 0, -1}, 3, 1, {3, 2, 1}, {-1, 0, 2}, {2, 0, -1}},
      {"zeros left out otherwise", {2, 1e-9f, -1}, 3, 0, {3, 1, 0}, {-1, 2, 0}, {0, 2, -1}},
  };
  for (const sort_case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.values.size());
    std::vector<int> index(c.values.size(), -5);
    // This has to run before do_sort, which rearranges by the index made here. The index starts at
    // -5, so the zeros in its unused places must have been written.
    tov_utilities::set_sort(c.values, c.m, n, index, c.izero);
    EXPECT_EQ(index, c.index);
    std::vector<float> a = c.values;
    tov_utilities::do_sort(a, c.m, n, index, 1);
    EXPECT_EQ(a, c.ascending);
    // do_sort works in place, so the second direction needs fresh values. Descending reads the
    // first m index entries backwards: equal values swap their order, and the place of a left-out
    // zero comes first, as in (0 2 -1).
    a = c.values;
    tov_utilities::do_sort(a, c.m, n, index, -1);
    EXPECT_EQ(a, c.descending);
  }
}

TEST(VectorUtilitiesSorts, SortArrayOptions) {
  struct sort_case {
    std::vector<float> values;
    int m;
    // The words are found in either case and in longer spellings. Without ZERO the zeros go to the
    // end in both directions, so "desc" gives (5 3 -1 0), unlike do_sort with -1.
    const char* option;
    std::vector<float> sorted;
  };
  const sort_case cases[] = {
      {{3, 0, 5}, 3, "ZERO DESCEND", {5, 3, 0}},
      {{3, 0, 5, -1}, 4, "ZERO DESCEND", {5, 3, 0, -1}},
      {{3, 0, 5, -1}, 4, "zero", {-1, 0, 3, 5}},
      {{3, 0, 5, -1}, 4, "desc", {5, 3, -1, 0}},
      {{3, 0, 5, -1}, 4, "", {-1, 3, 5, 0}},
      {{3, 0, 5, -1}, 2, "ZERO", {0, 3, 0, 0}},
      {{2, 2, 1}, 3, "Descending", {2, 2, 1}},
  };
  for (const sort_case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " m=" + std::to_string(c.m));
    const int n = static_cast<int>(c.values.size());
    // The fill of 7 shows that the places beyond m are written as well: with m = 2, (3 0 5 -1)
    // gives (0 3 0 0).
    std::vector<float> sorted(c.values.size(), 7.0f);
    tov_utilities::sort_array(sorted, c.values, c.m, n, c.option);
    EXPECT_EQ(sorted, c.sorted);
  }
}

}  // namespace
