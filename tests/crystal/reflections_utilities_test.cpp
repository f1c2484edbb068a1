/*
 * Checks reflection index routines against independently derived values: sin(theta)/lambda,
 * operator action, equivalence, multiplicity, equivalent lists, absences, plane normals, phases
 * and reflection count estimates. The helpers build space groups and one triclinic cell on first
 * use, and tests share them as constant references. Expected results come from small case tables,
 * parity rules over an index cube, or double-precision geometry computed here. Where an integer
 * and a real version of a routine exist, tests feed both the same reflection and mostly require
 * matching answers. Vectors, matrices and lists from the library are indexed from 1, standard
 * containers from 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cell_fixtures.hpp"
#include "crystal/crystal_metrics.hpp"
#include "crystal/reflections_utilities.hpp"
#include "group_fixtures.hpp"

namespace ru = tarn_reflections_utilities;
using ru::ivec3;
using ru::rvec3;
using ru::space_group_record;
using ru::sym_oper_type;
using tarn_crystal_metrics::cell_metrics_type;
using tarn_crystal_metrics::vec3;

using namespace crystal_test;

namespace {

// Lets a case written with integer indices drive the real-valued routines too. Small integers
// convert to float exactly, so exact comparison between the two versions is fair.
rvec3 real_of(const ivec3& h) { return rv(float(h(1)), float(h(2)), float(h(3))); }

// The proper rotations among the signed permutation matrices (the group 432),
// or those that keep the z axis (422); the identity comes first.
std::vector<sym_oper_type> proper_signed_permutations(bool keep_z) {
  std::vector<sym_oper_type> ops;
  std::array<int, 3> perm{0, 1, 2};
  do {
    // In a do-while loop, continue jumps to the condition, so next_permutation still advances.
    // With perm[2] equal to 2 the third row has its entry in column 3, which maps z to plus or
    // minus z.
    if (keep_z && perm[2] != 2) continue;
    for (int s = 0; s < 8; ++s) {
      sym_oper_type op;
      // Bit i-1 of s gives the sign of row i. Just three entries are written, so the remaining six
      // must already be zero in a new operator.
      for (int i = 1; i <= 3; ++i) op.rotation(i, perm[i - 1] + 1) = (s >> (i - 1)) & 1 ? -1 : 1;
      // Half of the eight sign patterns give determinant +1 for a given permutation, so 6 x 4 = 24
      // operators result, or 2 x 4 = 8 when z is kept. The first one accepted is the unpermuted,
      // all-positive matrix, which is why the identity leads.
      if (det3(op.rotation) == 1) ops.push_back(op);
    }
  } while (std::next_permutation(perm.begin(), perm.end()));
  return ops;
}

// The group getters return function-local statics, so the address stays valid for the whole run
// and case tables can store pointers to it. A test that needs a changed group must copy it first.
const space_group_record& p1() {
  static const space_group_record g = make_group({oper(unit_rot)}, false);
  return g;
}
const space_group_record& p_1bar() {
  static const space_group_record g = make_group({oper(unit_rot)}, true);
  return g;
}
const space_group_record& p2() {
  static const space_group_record g = make_group({oper(unit_rot), oper(two_fold_b)}, false);
  return g;
}
// The half translation along b gives a reflection (0, k, 0) the phase k/2, so odd k is absent
// there. The rotation is the same as in p2, which has no such absence.
const space_group_record& p21() {
  static const space_group_record g =
      make_group({oper(unit_rot), oper(two_fold_b, rv(0, 0.5f, 0))}, false);
  return g;
}
const space_group_record& p2_m() {
  static const space_group_record g = make_group({oper(unit_rot), oper(two_fold_b)}, true);
  return g;
}
// The centring vector (1/2, 1/2, 0) gives h . t = (h + k)/2, so reflections with h + k odd are
// absent throughout, not just on an axis.
const space_group_record& c2_m() {
  static const space_group_record g =
      make_group({oper(unit_rot), oper(two_fold_b)}, true, {rv(0.5f, 0.5f, 0)});
  return g;
}
// The 24 proper rotations plus the centre give 48 index images, the multiplicity expected for a
// general reflection such as (1, 2, 3).
const space_group_record& pm_3m() {
  static const space_group_record g = make_group(proper_signed_permutations(false), true);
  return g;
}
const space_group_record& p4_mmm() {
  static const space_group_record g = make_group(proper_signed_permutations(true), true);
  return g;
}

// The distinct h R over the whole operator list.
std::set<std::array<int, 3>> orbit(const ivec3& h, const space_group_record& sg) {
  std::set<std::array<int, 3>> s;
  for (int i = 1; i <= sg.operator_count; ++i) {
    const auto& r = sg.operators(i).rotation;
    std::array<int, 3> e{};
    // Multiplies h as a row vector from the left, so the sum runs down column j of R. The set then
    // merges operators that differ only in translation, such as centring copies.
    for (int j = 1; j <= 3; ++j) e[j - 1] = h(1) * r(1, j) + h(2) * r(2, j) + h(3) * r(3, j);
    s.insert(e);
  }
  return s;
}

using crystal_test::make_cell;

// The same edges and angles are passed again as double literals to inverse_d, so a change here
// must be repeated there.
const cell_metrics_type& triclinic() {
  static const cell_metrics_type c = make_cell(5.1f, 6.3f, 7.7f, 81.0f, 97.5f, 112.0f);
  return c;
}

// 1/d of h from the reciprocal basis of Cartesian cell edges, in double.
double inverse_d(const ivec3& h, double a, double b, double c, double al, double be, double ga) {
  const double r = 3.14159265358979323846 / 180.0;
  al *= r;
  be *= r;
  ga *= r;
  using v3 = std::array<double, 3>;
  // Places a along x and b in the xy plane. The c components then follow from its angles to a and
  // b, and its z component from its length.
  const v3 va{a, 0, 0};
  const v3 vb{b * std::cos(ga), b * std::sin(ga), 0};
  const double cx = c * std::cos(be);
  const double cy = c * (std::cos(al) - std::cos(be) * std::cos(ga)) / std::sin(ga);
  const v3 vc{cx, cy, std::sqrt(c * c - cx * cx - cy * cy)};
  auto cross = [](const v3& u, const v3& w) {
    return v3{u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  };
  const v3 bc = cross(vb, vc), ca = cross(vc, va), ab = cross(va, vb);
  const double vol = va[0] * bc[0] + va[1] * bc[1] + va[2] * bc[2];
  double q = 0;
  for (int i = 0; i < 3; ++i) {
    // Component i of h a* + k b* + l c*, with a* = (b x c)/V and so on. There is no factor 2 pi,
    // so the length of the sum is 1/d.
    const double g = (h(1) * bc[i] + h(2) * ca[i] + h(3) * ab[i]) / vol;
    q += g * g;
  }
  return std::sqrt(q);
}

}  // namespace

// ---- sin(theta)/lambda ----------------------------------------------------------

TEST(ReflSinThetaLambda, CubicCellOfEdgeFour) {
  const cell_metrics_type cubic = make_cell(4, 4, 4, 90, 90, 90);
  EXPECT_EQ(ru::hs_i(iv(0, 0, 0), cubic), 0.0f);
  const float s = ru::hs_i(iv(1, 0, 0), cubic);
  // For edge 4, d(100) = 4 and s = 1/(2d) = 0.125. That value is exact in binary, so no tolerance
  // is needed.
  EXPECT_EQ(s, 0.125f);
  EXPECT_EQ(1.0f / (2.0f * s), 4.0f);
  EXPECT_EQ(ru::hs_r(rv(1, 0, 0), cubic), 0.125f);
}

TEST(ReflSinThetaLambda, TriclinicMatchesReciprocalBasisInDouble) {
  const std::vector<ivec3> hs{iv(1, 0, 0), iv(0, 1, 0), iv(0, 0, 1), iv(1, 1, 1),
                              iv(1, -2, 3), iv(-3, 2, 5), iv(4, 0, -1), iv(7, -5, -2)};
  for (const auto& h : hs) {
    SCOPED_TRACE(text(h));
    // sin(theta)/lambda is 1/(2d), hence the factor 0.5. The tolerance below is relative, about
    // the rounding of a few float operations.
    const double ref = 0.5 * inverse_d(h, 5.1, 6.3, 7.7, 81.0, 97.5, 112.0);
    const float s = ru::hs_i(h, triclinic());
    EXPECT_NEAR(s, ref, 2e-6 * ref);
    EXPECT_EQ(ru::hs_r(real_of(h), triclinic()), s);
  }
}

TEST(ReflSinThetaLambda, RealMemberTakesNonIntegralIndices) {
  const cell_metrics_type cell = make_cell(5, 6, 7, 90, 90, 90);
  // With right angles 1/d^2 is the sum of (index/edge)^2. The sign of the last index therefore
  // drops out.
  const double ref = 0.5 * std::sqrt(0.5 * 0.5 / 25.0 + 1.5 * 1.5 / 36.0 + 0.25 * 0.25 / 49.0);
  EXPECT_NEAR(ru::hs_r(rv(0.5f, 1.5f, -0.25f), cell), ref, 2e-6 * ref);
}

// ---- equality and operator action ----------------------------------------------

TEST(ReflEquality, RealToleranceIsTwoTenThousandths) {
  struct Case {
    rvec3 h;
    bool equal;
  };
  // Deviations of 0.0001 must pass and 0.0003 must fail, in either direction and in different
  // components. The values bracket the limit without sitting on it, where float rounding would
  // decide.
  const std::vector<Case> cases{
      {rv(1.0001f, 2, 3), true},  {rv(1.0003f, 2, 3), false}, {rv(0.9999f, 2, 3), true},
      {rv(0.9997f, 2, 3), false}, {rv(1, 2, 2.9997f), false}, {rv(1, 2.0001f, 3.0001f), true},
      {rv(-1, 2, 3), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.h(1)) + " " + std::to_string(c.h(2)) + " " +
                 std::to_string(c.h(3)));
    EXPECT_EQ(ru::hkl_equalr(c.h, rv(1, 2, 3)), c.equal);
    // Swapping the arguments must not change the answer.
    EXPECT_EQ(ru::hkl_equalr(rv(1, 2, 3), c.h), c.equal);
  }
  EXPECT_TRUE(ru::hkl_equali(iv(1, -2, 3), iv(1, -2, 3)));
  EXPECT_FALSE(ru::hkl_equali(iv(1, -2, 3), iv(1, 2, 3)));
}

TEST(ReflOperator, IndicesTransformAsRowVector) {
  // x -> (z, x, y): h R sends (h, k, l) to (k, l, h).
  const sym_oper_type cyc = oper({0, 0, 1, 1, 0, 0, 0, 1, 0}, rv(0.5f, 0, 0));
  EXPECT_EQ(ru::hr_i(iv(1, 2, 3), cyc), iv(2, 3, 1));
  EXPECT_EQ(ru::hr_r(rv(1.5f, 2, -3), cyc), rv(2, -3, 1.5f));
  // The phase h . x is kept: (h R) . x equals h . (R x).
  const sym_oper_type gen = oper({1, -1, 0, 1, 0, 0, 0, 0, 1});
  const ivec3 h = iv(2, -3, 4), x = iv(5, 7, -1);
  const ivec3 hr = ru::hr_i(h, gen);
  ivec3 rx;
  for (int i = 1; i <= 3; ++i)
    rx(i) = gen.rotation(i, 1) * x(1) + gen.rotation(i, 2) * x(2) + gen.rotation(i, 3) * x(3);
  EXPECT_EQ(hr(1) * x(1) + hr(2) * x(2) + hr(3) * x(3), h(1) * rx(1) + h(2) * rx(2) + h(3) * rx(3));
}

// ---- equivalence ------------------------------------------------------------------

TEST(ReflEquivalence, ReducedOperatorsInvertedCopiesAndFriedel) {
  struct Case {
    const space_group_record* sg;
    ivec3 k;
    bool plain;
    bool friedel;
  };
  const ivec3 h = iv(1, 2, 3);
  // The two-fold axis takes (1, 2, 3) to (-1, 2, -3). Its negative (1, -2, 3) is thus equivalent
  // in p2 just with Friedel, but in p2_m without it, since the centre supplies the sign change.
  // (1, 2, -3) is reached by neither route.
  const std::vector<Case> cases{
      {&p1(), iv(1, 2, 3), true, true},      {&p1(), iv(-1, -2, -3), false, true},
      {&p_1bar(), iv(-1, -2, -3), true, true}, {&p2(), iv(-1, 2, -3), true, true},
      {&p2(), iv(1, -2, 3), false, true},    {&p2(), iv(-1, -2, -3), false, true},
      {&p2(), iv(1, 2, -3), false, false},   {&p2_m(), iv(1, -2, 3), true, true},
      {&pm_3m(), iv(-3, 1, -2), true, true}, {&pm_3m(), iv(3, 3, 0), false, false}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i) + " k = " + text(c.k));
    // Leaving out the last argument must behave like passing false.
    EXPECT_EQ(ru::hkl_equivi(h, c.k, *c.sg), c.plain);
    EXPECT_EQ(ru::hkl_equivi(h, c.k, *c.sg, false), c.plain);
    EXPECT_EQ(ru::hkl_equivi(h, c.k, *c.sg, true), c.friedel);
    EXPECT_EQ(ru::hkl_equivr(real_of(h), real_of(c.k), *c.sg), c.plain);
    EXPECT_EQ(ru::hkl_equivr(real_of(h), real_of(c.k), *c.sg, true), c.friedel);
  }
}

TEST(ReflEquivalence, RealMemberUsesTolerance) {
  // The image of (1, 2, 3) is (-1, 2, -3), so the first index is off by 0.0001 here and by 0.0003
  // in the next check, on either side of the equality tolerance.
  EXPECT_TRUE(ru::hkl_equivr(rv(1, 2, 3), rv(-1.0001f, 2, -3), p2()));
  EXPECT_FALSE(ru::hkl_equivr(rv(1, 2, 3), rv(-1.0003f, 2, -3), p2()));
  EXPECT_TRUE(ru::hkl_equivr(rv(0.5f, 0, 0.25f), rv(-0.5f, 0, -0.25f), p2()));
}

// ---- multiplicity and equivalent lists ---------------------------------------------

TEST(ReflMultiplicity, CentricGroupsMatchOrbitSizes) {
  struct Case {
    const space_group_record* sg;
    ivec3 h;
    int mult;
  };
  // In pm_3m, (1, 1, 2) has 3 orders x 8 signs = 24 images. In p4_mmm the third index never mixes
  // with the others, so (1, 0, 0) falls from 6 to 4 and (0, 0, 1) to 2.
  const std::vector<Case> cases{
      {&pm_3m(), iv(1, 0, 0), 6},    {&pm_3m(), iv(0, 0, -2), 6},  {&pm_3m(), iv(1, 1, 1), 8},
      {&pm_3m(), iv(1, 2, 3), 48},   {&pm_3m(), iv(1, 1, 0), 12},  {&pm_3m(), iv(2, 2, 0), 12},
      {&pm_3m(), iv(1, 1, 2), 24},   {&pm_3m(), iv(1, 2, 0), 24},  {&p4_mmm(), iv(1, 0, 0), 4},
      {&p4_mmm(), iv(1, 1, 0), 4},   {&p4_mmm(), iv(1, 2, 0), 8},  {&p4_mmm(), iv(0, 0, 1), 2},
      {&p4_mmm(), iv(1, 0, 1), 8},   {&p4_mmm(), iv(1, 1, 1), 8},  {&p4_mmm(), iv(1, 2, 3), 16},
      {&p2_m(), iv(1, 2, 3), 4},     {&p2_m(), iv(1, 0, 3), 2},    {&p2_m(), iv(0, 2, 0), 2},
      {&c2_m(), iv(1, 1, 3), 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(text(c.h));
    EXPECT_EQ(ru::hkl_multi(c.h, *c.sg, false), c.mult);
    // The centre already puts -h among the equivalents, so asking for Friedel mates must not
    // double the count again.
    EXPECT_EQ(ru::hkl_multi(c.h, *c.sg, true), c.mult);
    // Counting distinct images directly gives a check that does not depend on the numbers typed
    // into the table.
    EXPECT_EQ(static_cast<int>(orbit(c.h, *c.sg).size()), c.mult);
    EXPECT_EQ(ru::hkl_multr(real_of(c.h), *c.sg, false), c.mult);
  }
}

TEST(ReflMultiplicity, NonCentricGroupsAndTheNullReflection) {
  struct Case {
    const space_group_record* sg;
    ivec3 h;
    int plain;
    int friedel;
  };
  // Without Friedel, h and -h count as one here: p2 takes (1, 0, 3) to (-1, 0, -3), yet the result
  // is 1. A centric group or the Friedel flag then doubles the count, even for (0, 0, 0), which
  // gives 2 although it has one image.
  const std::vector<Case> cases{
      {&p1(), iv(1, 2, 3), 1, 2},     {&p_1bar(), iv(1, 2, 3), 2, 2},
      {&p2(), iv(1, 2, 3), 2, 4},     {&p2(), iv(1, 0, 3), 1, 2},
      {&p2(), iv(0, 3, 0), 1, 2},     {&p2(), iv(0, 0, 0), 1, 2},
      {&p1(), iv(0, 0, 0), 1, 2},     {&pm_3m(), iv(0, 0, 0), 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(text(c.h));
    EXPECT_EQ(ru::hkl_multi(c.h, *c.sg, false), c.plain);
    EXPECT_EQ(ru::hkl_multi(c.h, *c.sg, true), c.friedel);
    EXPECT_EQ(ru::hkl_multr(real_of(c.h), *c.sg, false), c.plain);
    EXPECT_EQ(ru::hkl_multr(real_of(c.h), *c.sg, true), c.friedel);
  }
}

TEST(ReflEquivList, ListsDistinctEquivalents) {
  struct Case {
    const space_group_record* sg;
    ivec3 h;
    bool friedel;
    int mul;
  };
  const std::vector<Case> cases{
      {&p1(), iv(1, 2, 3), false, 1},     {&p1(), iv(1, 2, 3), true, 2},
      {&p_1bar(), iv(1, 2, 3), false, 2}, {&p2(), iv(1, 0, 3), false, 2},
      {&p2(), iv(1, 0, 3), true, 2},      {&p2(), iv(1, 2, 3), false, 2},
      {&p2(), iv(1, 2, 3), true, 4},      {&p2_m(), iv(1, 0, 3), false, 2},
      {&p2_m(), iv(1, 2, 3), false, 4},   {&p2_m(), iv(0, 2, 0), false, 2},
      {&pm_3m(), iv(1, 0, 0), false, 6},  {&pm_3m(), iv(1, 1, 0), false, 12},
      {&pm_3m(), iv(1, 2, 3), false, 48}, {&p4_mmm(), iv(1, 2, 0), true, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(text(c.h) + (c.friedel ? " Friedel" : ""));
    int mul = -1;
    tarn::darray<ivec3> list;
    ru::hkl_equiv_listi(c.h, *c.sg, c.friedel, mul, list);
    // These two checks stop the test on failure, because the loops below index the list up to mul.
    // The length must allow for each reduced operator giving both h R and -h R.
    ASSERT_EQ(mul, c.mul);
    ASSERT_GE(list.size(), 2 * c.sg->reduced_count);
    EXPECT_EQ(list(1), c.h);
    std::set<std::array<int, 3>> distinct;
    for (int i = 1; i <= mul; ++i) {
      // Inserting into a set exposes repeats: a duplicate entry would leave fewer distinct triples
      // than mul.
      distinct.insert({list(i)(1), list(i)(2), list(i)(3)});
      EXPECT_TRUE(ru::hkl_equivi(c.h, list(i), *c.sg, c.friedel)) << text(list(i));
    }
    EXPECT_EQ(static_cast<int>(distinct.size()), mul);
    // Entries past mul must be zero, so mul and not the list length tells how many equivalents
    // there are.
    for (int i = mul + 1; i <= list.size(); ++i) EXPECT_EQ(list(i), iv(0, 0, 0));

    int mulr = -1;
    tarn::darray<rvec3> listr;
    ru::hkl_equiv_listr(real_of(c.h), *c.sg, c.friedel, mulr, listr);
    ASSERT_EQ(mulr, mul);
    // The real version must return the equivalents in the same order, not merely the same set.
    for (int i = 1; i <= mul; ++i) EXPECT_EQ(listr(i), real_of(list(i)));
  }
}

TEST(ReflEquivList, DiffersFromMultiplicityForTwoFoldWithoutFriedel) {
  int mul = 0;
  tarn::darray<ivec3> list;
  ru::hkl_equiv_listi(iv(2, 0, 1), p2(), false, mul, list);
  // The two-fold axis turns (2, 0, 1) into its own negative. The multiplicity treats that pair as
  // one, while the list keeps both, so the two counts cannot be swapped for each other in a group
  // without a centre.
  EXPECT_EQ(ru::hkl_multi(iv(2, 0, 1), p2(), false), 1);
  ASSERT_EQ(mul, 2);
  EXPECT_EQ(list(1), iv(2, 0, 1));
  EXPECT_EQ(list(2), iv(-2, 0, -1));
}

TEST(ReflEquivList, ClearsOnlyTheFirstEntriesOfALongerList) {
  // Starts with ten marked entries. Two reduced operators mean the first 2 x 2 = 4 are reset, of
  // which two are then filled. Entries 3 and 4 end up zero, and 5 to 10 keep their old values, so
  // a reused list can hold stale data.
  tarn::darray<ivec3> list(10, iv(9, 9, 9));
  int mul = 0;
  ru::hkl_equiv_listi(iv(1, 0, 3), p2(), false, mul, list);
  ASSERT_EQ(list.size(), 10);
  ASSERT_EQ(mul, 2);
  EXPECT_EQ(list(3), iv(0, 0, 0));
  EXPECT_EQ(list(4), iv(0, 0, 0));
  for (int i = 5; i <= 10; ++i) EXPECT_EQ(list(i), iv(9, 9, 9));
}

// ---- systematic absences -------------------------------------------------------------

TEST(ReflAbsence, ScrewAxisAndCentring) {
  for (int h = -3; h <= 3; ++h)
    for (int k = -3; k <= 3; ++k)
      for (int l = -3; l <= 3; ++l) {
        const ivec3 x = iv(h, k, l);
        SCOPED_TRACE(text(x));
        // The remainder of a negative odd number is -1 in C++, so parity is tested with != 0
        // rather than == 1.
        const bool screw = h == 0 && l == 0 && k % 2 != 0;
        EXPECT_EQ(ru::hkl_absenti(x, p21()), screw);
        EXPECT_EQ(ru::hkl_absentr(real_of(x), p21()), screw);
        const bool c_face = (h + k) % 2 != 0;
        EXPECT_EQ(ru::hkl_absenti(x, c2_m()), c_face);
        EXPECT_EQ(ru::hkl_absentr(real_of(x), c2_m()), c_face);
        // Groups without translations have no absences, whatever the indices.
        EXPECT_FALSE(ru::hkl_absenti(x, p2_m()));
        EXPECT_FALSE(ru::hkl_absenti(x, pm_3m()));
      }
}

TEST(ReflAbsence, NullReflectionIsNeverAbsent) {
  // For h = 0 the phase h . t is zero for any translation, so neither the screw axis nor the
  // centring can remove it.
  for (const space_group_record* sg : {&p1(), &p21(), &c2_m(), &pm_3m()}) {
    EXPECT_FALSE(ru::hkl_absenti(iv(0, 0, 0), *sg));
    EXPECT_FALSE(ru::hkl_absentr(rv(0, 0, 0), *sg));
  }
}

TEST(ReflAbsence, RealIndicesUsePhaseTolerance) {
  // The phase is k/2, so k = 0.5 gives 0.25, which is not whole. k = 2.0002 gives 1.0001 and still
  // counts as whole, but 2.002 gives 1.001 and does not.
  EXPECT_TRUE(ru::hkl_absentr(rv(0, 0.5f, 0), p21()));
  EXPECT_FALSE(ru::hkl_absentr(rv(0, 2.0002f, 0), p21()));
  EXPECT_TRUE(ru::hkl_absentr(rv(0, 2.002f, 0), p21()));
  // Within 0.0002 of a fixed point counts as fixed.
  EXPECT_TRUE(ru::hkl_absentr(rv(0.00005f, 1, 0), p21()));
}

TEST(ReflAbsence, CountsBeyondTheOperatorListAreCut) {
  // Works on a copy, so the shared group stays intact while the counts are set to values that do
  // not match its operators.
  space_group_record sg = c2_m();
  sg.reduced_count = 6;
  sg.operator_count = 20;
  sg.centric_code = 3;
  EXPECT_TRUE(ru::hkl_absenti(iv(1, 0, 0), sg));
  EXPECT_FALSE(ru::hkl_absenti(iv(1, 1, 0), sg));
  EXPECT_TRUE(ru::hkl_equivi(iv(1, 2, 3), iv(1, -2, 3), sg));
  // Centric code 3 is not 2: no doubling.
  EXPECT_EQ(ru::hkl_multi(iv(1, 2, 3), sg, false), 2);
  int mul = 0;
  tarn::darray<ivec3> list;
  ru::hkl_equiv_listi(iv(1, 2, 3), sg, true, mul, list);
  // The length follows the stated reduced count, 2 x 6 = 12, even though fewer equivalents may be
  // filled in.
  EXPECT_EQ(list.size(), 12);

  // With no operators stored, h itself still counts: multiplicity 1, doubled to 2 by Friedel, and
  // a list of one.
  space_group_record empty;
  empty.reduced_count = 3;
  empty.operator_count = 3;
  EXPECT_FALSE(ru::hkl_absenti(iv(1, 0, 0), empty));
  EXPECT_EQ(ru::hkl_multi(iv(1, 2, 3), empty, true), 2);
  ru::hkl_equiv_listi(iv(1, 2, 3), empty, false, mul, list);
  EXPECT_EQ(mul, 1);
}

TEST(ReflLatticeAbsence, FirstCentringColumnDecides) {
  // Builds a 3 x n matrix with one lattice translation per column. Column 1 holds the zero vector,
  // so the first centring vector is column 2.
  auto lattice = [](const std::vector<rvec3>& cols) {
    tarn::dmatrix<float> m(3, static_cast<int>(cols.size()));
    for (int j = 1; j <= m.cols(); ++j)
      for (int i = 1; i <= 3; ++i) m(i, j) = cols[j - 1](i);
    return m;
  };
  const auto c_lat = lattice({rv(0, 0, 0), rv(0.5f, 0.5f, 0)});
  const auto i_lat = lattice({rv(0, 0, 0), rv(0.5f, 0.5f, 0.5f)});
  const auto f_lat =
      lattice({rv(0, 0, 0), rv(0, 0.5f, 0.5f), rv(0.5f, 0, 0.5f), rv(0.5f, 0.5f, 0)});
  for (int h = -3; h <= 3; ++h)
    for (int k = -3; k <= 3; ++k)
      for (int l = -3; l <= 3; ++l) {
        const ivec3 x = iv(h, k, l);
        SCOPED_TRACE(text(x));
        EXPECT_EQ(ru::hkl_lat_absent(x, c_lat, 2), (h + k) % 2 != 0);
        // A count of 1 covers just the zero vector, which makes nothing absent.
        EXPECT_FALSE(ru::hkl_lat_absent(x, c_lat, 1));
        EXPECT_EQ(ru::hkl_lat_absent(x, i_lat, 2), (h + k + l) % 2 != 0);
        // Column 2 of the F lattice is (0, 1/2, 1/2), so k + l alone decides. The other two
        // centring columns would add further absences but are not consulted.
        EXPECT_EQ(ru::hkl_lat_absent(x, f_lat, 4), (k + l) % 2 != 0);
      }
  // (1, 0, 0) is F-absent, but only the first centring vector is examined.
  EXPECT_FALSE(ru::hkl_lat_absent(iv(1, 0, 0), f_lat, 4));
  // A count beyond the array's columns reads nothing.
  EXPECT_FALSE(ru::hkl_lat_absent(iv(1, 0, 0), lattice({rv(0, 0, 0)}), 2));
}

// ---- plane normals ---------------------------------------------------------------------

TEST(ReflPlaneNormal, PerpendicularToLatticeVectorsInThePlane) {
  const cell_metrics_type& cell = triclinic();
  using d3 = std::array<double, 3>;
  auto cart = [&](const ivec3& u) {
    d3 c{};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) c[i - 1] += double(cell.Cr_Orth_cel(i, j)) * u(j);
    return c;
  };
  auto cross = [](const d3& u, const d3& w) {
    return d3{u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  };
  auto dot = [](const d3& u, const d3& w) { return u[0] * w[0] + u[1] * w[1] + u[2] * w[2]; };
  const std::vector<ivec3> hs{iv(1, 0, 0), iv(0, 1, 0), iv(0, 0, 1),  iv(1, 1, 1),
                              iv(1, -2, 3), iv(2, 3, -1), iv(0, 2, -5), iv(-4, 1, 0)};
  for (const auto& h : hs) {
    SCOPED_TRACE(text(h));
    // Lattice vectors [uvw] with hu + kv + lw = 0 lie in the plane.
    std::vector<d3> in_plane;
    // Each candidate satisfies h . u = 0 by construction, for example h k - k h = 0 for (k, -h,
    // 0).
    for (const ivec3& u : {iv(h(2), -h(1), 0), iv(h(3), 0, -h(1)), iv(0, h(3), -h(2))}) {
      // A zero candidate, such as the first one for (0, 0, 1), would make later cross products
      // vanish if it were kept as in_plane[0].
      if (u == iv(0, 0, 0)) continue;
      // Skips vectors parallel to the first, since their cross product has no direction. For (0,
      // 2, -5) the candidates (2, 0, 0) and (-5, 0, 0) are parallel, and (0, -5, -2) provides the
      // second direction.
      if (!in_plane.empty() && dot(cross(in_plane[0], cart(u)), cross(in_plane[0], cart(u))) < 1e-6)
        continue;
      in_plane.push_back(cart(u));
    }
    ASSERT_GE(in_plane.size(), 2u);
    d3 n = cross(in_plane[0], in_plane[1]);
    const double len = std::sqrt(dot(n, n));
    // Oriented to the side of the lattice points with h . x > 0.
    ivec3 pos = iv(0, 0, 0);
    for (int i = 1; i <= 3; ++i)
      if (h(i) != 0) pos(i) = h(i) > 0 ? 1 : -1;
    const double sign = dot(n, cart(pos)) > 0 ? 1.0 : -1.0;

    const rvec3 u = ru::unit_cart_hkli(h, cell);
    EXPECT_EQ(ru::unit_cart_hklr(real_of(h), cell), u);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(u(i), sign * n[i - 1] / len, 2e-6);
  }
}

// ---- phases of equivalents -----------------------------------------------------------

TEST(ReflPhase, ShiftedAndReducedIntoTheCircle) {
  struct Case {
    float phi;
    rvec3 t;
    float expected;
  };
  // The new phase is phi - 360 h . t, brought into 0 to below 360. For phi = 10 and t = 1/4 that
  // is 10 - 90 = -80, hence 280. A whole translation changes nothing.
  const std::vector<Case> cases{{10, rv(0.25f, 0, 0), 280},  {10, rv(0, 0, 0), 10},
                                {0, rv(0.5f, 0, 0), 180},    {10, rv(-0.5f, 0, 0), 190},
                                {350, rv(0, 0, 0), 350},     {400, rv(0, 0, 0), 40},
                                {-90, rv(0, 0, 0), 270},     {0, rv(1, 0, 0), 0}};
  const ivec3 h = iv(1, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.phi) + " " + std::to_string(c.t(1)));
    const sym_oper_type op = oper(two_fold_b, c.t);
    ivec3 k;
    // Starts outside the valid range, so a routine that failed to write the phase would be
    // noticed.
    float phik = -1;
    ru::hkl_rpi(h, c.phi, op, k, phik);
    EXPECT_EQ(k, iv(-1, 0, 0));
    EXPECT_FLOAT_EQ(phik, c.expected);
    rvec3 kr;
    float phir = -1;
    ru::hkl_rpr(real_of(h), c.phi, op, kr, phir);
    EXPECT_EQ(kr, rv(-1, 0, 0));
    EXPECT_EQ(phir, phik);
  }
  // h . t uses every component: (1, 2, 3) . (0.5, 0.25, 0) = 1.
  ivec3 k;
  float phik = 0;
  ru::hkl_rpi(iv(1, 2, 3), 30, oper(unit_rot, rv(0.5f, 0.25f, 0)), k, phik);
  EXPECT_EQ(k, iv(1, 2, 3));
  EXPECT_FLOAT_EQ(phik, 30.0f);
}

// ---- estimated reflection count ---------------------------------------------------------

TEST(ReflMaxNumRef, SphereOfHalfAndMultiplicity) {
  // 8 x 1.05 x 0.5^3 x 4 pi x 100 / 3 = 439.8, and the fraction is cut off.
  EXPECT_EQ(ru::get_maxnumref(0.5f, 100.0f), 439);
  struct Case {
    std::optional<int> mult;
    int expected;
  };
  // A given multiplicity divides twice the truncated base count: 878 / 4 = 219 and 878 / 48 = 18
  // after truncation. Zero and negative values act as 1, and leaving it out gives the same result
  // as 2.
  const std::vector<Case> cases{{std::nullopt, 439}, {1, 878}, {0, 878}, {-4, 878},
                                {2, 439},            {4, 219}, {48, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mult ? std::to_string(*c.mult) : "none");
    EXPECT_EQ(ru::get_maxnumref(0.5f, 100.0f, std::nullopt, c.mult), c.expected);
  }
}

TEST(ReflMaxNumRef, ShellWithInnerRadius) {
  // (8 x 1.05 x 0.5^3 - 8 x 0.25^3) x 4 pi x 100 / 3 = 387.46
  EXPECT_EQ(ru::get_maxnumref(0.5f, 100.0f, 0.25f), 387);
  EXPECT_EQ(ru::get_maxnumref(0.5f, 100.0f, 0.25f, 2), 387);
  // An inner radius of zero must match leaving the argument out.
  EXPECT_EQ(ru::get_maxnumref(0.5f, 100.0f, 0.0f), 439);
}

TEST(ReflMaxNumRef, BoundsTheLatticePointCountOfTheShell) {
  // Cubic cell of edge 10: |h*| = |h| / 10, so 2 s <= 1 means |h| <= 10.
  struct Case {
    float smin;
    float smax;
  };
  for (const Case c : {Case{0.0f, 0.5f}, Case{0.2f, 0.45f}, Case{0.3f, 0.6f}}) {
    SCOPED_TRACE(std::to_string(c.smin) + " " + std::to_string(c.smax));
    long count = 0;
    // From r / 10 = 2 s follows r = 20 s. The largest outer radius is 12, so the loops up to 13
    // reach every lattice point of the shell.
    const double r_in = 20.0 * c.smin, r_out = 20.0 * c.smax;
    for (int h = -13; h <= 13; ++h)
      for (int k = -13; k <= 13; ++k)
        for (int l = -13; l <= 13; ++l) {
          const double r = std::sqrt(double(h * h + k * k + l * l));
          // The strict lower bound leaves out the origin when smin is 0.
          if (r > r_in && r <= r_out) ++count;
        }
    const int est = ru::get_maxnumref(c.smax, 1000.0f, c.smin);
    EXPECT_LE(count, est);
    // The lower limit keeps the estimate useful: it may exceed the true count, which array sizing
    // needs, but not by much.
    EXPECT_GE(count, 0.85 * est);
  }
}

TEST(ReflMaxNumRef, HugeEstimateStaysInRange) {
  // The raw value is about 3.5e13, far beyond int, where a plain conversion from floating point
  // would be undefined. The second call also covers the doubling for multiplicity 1, which must
  // not overflow either.
  EXPECT_EQ(ru::get_maxnumref(10.0f, 1.0e9f), INT_MAX);
  EXPECT_EQ(ru::get_maxnumref(10.0f, 1.0e9f, std::nullopt, 1), INT_MAX);
}
