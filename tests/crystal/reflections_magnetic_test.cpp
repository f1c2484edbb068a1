#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "cell_fixtures.hpp"
#include "crystal/reflections_lists.hpp"
#include "group_fixtures.hpp"

namespace ru = tarn_reflections_utilities;
using namespace crystal_test;
using ru::ivec3;
using ru::magnetic_group_record;

namespace {

using mmatrix = tarn::fmatrix<int, 3, 3>;

mmatrix diag(int a, int b, int c) {
  mmatrix m;
  m(1, 1) = a;
  m(2, 2) = b;
  m(3, 3) = c;
  return m;
}

tarn::dmatrix<float> columns(const std::vector<ru::rvec3>& ts) {
  tarn::dmatrix<float> m(3, static_cast<int>(ts.size()));
  for (int j = 1; j <= m.cols(); ++j)
    for (int i = 1; i <= 3; ++i) m(i, j) = ts[static_cast<std::size_t>(j - 1)](i);
  return m;
}

// A magnetic group from its reduced operators (triplets), the magnetic
// matrices of the whole operator list (identity where none is given), the
// centring translations and the anti-translations.
magnetic_group_record magnetic(int kind, const std::vector<std::string_view>& reduced,
                               const std::vector<ru::rvec3>& centring = {},
                               const std::vector<ru::rvec3>& anti = {},
                               const std::vector<mmatrix>& matrices = {}) {
  const ru::space_group_record sg = make_group(0, "", "", reduced, false, centring);
  magnetic_group_record mg;
  mg.magnetic_kind = kind;
  mg.reduced_count = sg.reduced_count;
  mg.operator_count = sg.operator_count;
  mg.operators = sg.operators;
  mg.magnetic_matrices.resize(mg.operator_count, diag(1, 1, 1));
  for (std::size_t i = 0; i < matrices.size(); ++i)
    mg.magnetic_matrices(static_cast<int>(i) + 1) = matrices[i];
  std::vector<ru::rvec3> lattice{rv(0, 0, 0)};
  lattice.insert(lattice.end(), centring.begin(), centring.end());
  mg.lattice_count = static_cast<int>(lattice.size());
  mg.lattice_translations = columns(lattice);
  mg.anti_count = static_cast<int>(anti.size());
  mg.anti_translations = columns(anti);
  return mg;
}

using triple = std::array<int, 3>;

triple key(const ivec3& h) { return {h(1), h(2), h(3)}; }

// The orbit {h R, -h R} over the reduced operators.
std::set<triple> orbit(const ivec3& h, const magnetic_group_record& mg) {
  std::set<triple> out;
  for (int i = 1; i <= mg.reduced_count; ++i) {
    const auto& r = mg.operators(i).rotation;
    triple e{};
    for (int j = 1; j <= 3; ++j) e[j - 1] = h(1) * r(1, j) + h(2) * r(2, j) + h(3) * r(3, j);
    out.insert(e);
    out.insert({-e[0], -e[1], -e[2]});
  }
  return out;
}

int positives(const triple& h) {
  return int(h[0] > 0) + int(h[1] > 0) + int(h[2] > 0);
}

// Brute force: the orbits of every triple of a wide box with 0 < s <= stlmax
// that keep_it accepts, each by its largest member.
template <class Keep>
std::set<triple> orbits_of_sphere(const tarn_crystal_metrics::cell_metrics_type& cell,
                                  const magnetic_group_record& mg, float stlmax, Keep keep_it) {
  std::set<triple> out;
  for (int h = -15; h <= 15; ++h)
    for (int k = -15; k <= 15; ++k)
      for (int l = -15; l <= 15; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        if (ru::hs_i(iv(h, k, l), cell) > stlmax || !keep_it(h, k, l)) continue;
        out.insert(*orbit(iv(h, k, l), mg).rbegin());
      }
  return out;
}

// Checks common to every generated list: ascending s, h >= 0, the
// representative taken from the members with the most positive indices
// (negated when its h was negative), its s and multiplicity, and one
// representative per orbit.  Returns the orbits found.
std::set<triple> check_list(const tarn_crystal_metrics::cell_metrics_type& cell,
                            const magnetic_group_record& mg, int n,
                            const tarn::darray<ru::reflect_entry>& reflex) {
  EXPECT_EQ(reflex.size(), n);
  std::set<triple> found;
  for (int i = 1; i <= reflex.size(); ++i) {
    const auto& e = reflex(i);
    SCOPED_TRACE(text(e.h));
    const std::set<triple> o = orbit(e.h, mg);
    int most = 0;
    for (const triple& m : o) most = std::max(most, positives(m));
    const triple h = key(e.h), minus{-h[0], -h[1], -h[2]};
    EXPECT_GE(h[0], 0);
    EXPECT_TRUE(positives(h) == most || (positives(minus) == most && minus[0] < 0));
    EXPECT_FLOAT_EQ(e.stl, ru::hs_i(e.h, cell));
    EXPECT_EQ(e.mult, static_cast<int>(o.size()));
    if (i > 1) {
      EXPECT_LE(reflex(i - 1).stl, e.stl);
    }
    EXPECT_TRUE(found.insert(*o.rbegin()).second) << "orbit listed twice";
  }
  return found;
}

}  // namespace

TEST(MagneticAbsence, EachKindOfGroup) {
  // Kinds 1 and 3: the identity and a screw 2_1 along b; its magnetic matrix
  // has trace 3, so 0k0 sums 3 + 3 cos(pi k): absent for k odd.
  const auto screw = magnetic(1, {"x,y,z", "-x,y+1/2,-z"});
  auto screw3 = screw;
  screw3.magnetic_kind = 3;
  // A translation of 1/3 along b: cos(2 pi / 3) = -0.5 rounds to -1; one
  // of 1/4 gives cos 0, so its term drops out.
  const auto third = magnetic(1, {"x,y,z", "x,y+1/3,z"});
  const auto quarter = magnetic(1, {"x,y,z", "x,y+1/4,z"});
  // Trace -1 on the screw: 3 - 1 for k even, 3 + 1 for k odd: never 0.
  const auto screw_m = magnetic(1, {"x,y,z", "-x,y+1/2,-z"}, {}, {},
                                {diag(1, 1, 1), diag(-1, 1, -1)});
  auto no_operators = screw;
  no_operators.operator_count = 0;
  const auto kind2 = magnetic(2, {"x,y,z"});
  const auto anti_c = magnetic(4, {"x,y,z"}, {}, {rv(0, 0, 0.5f)});
  const auto anti_ab = magnetic(4, {"x,y,z"}, {}, {rv(0.5f, 0, 0), rv(0, 0.5f, 0)});
  const auto no_anti = magnetic(4, {"x,y,z"});
  const auto kind0 = magnetic(0, {"x,y,z"});
  // A 2-fold along c with its moment matrix diag(-1, -1, 1): 00l sums 3 - 1.
  const auto two_c = magnetic(1, {"x,y,z", "-x,-y,z"}, {}, {}, {diag(1, 1, 1), diag(-1, -1, 1)});
  // An anti-translation of c/4: cos(pi / 2) rounds to 0, not -1.
  const auto anti_quarter = magnetic(4, {"x,y,z"}, {}, {rv(0, 0, 0.25f)});
  const auto kind5 = magnetic(5, {"x,y,z"});
  struct Case {
    const char* name;
    const magnetic_group_record* mg;
    ivec3 h;
    bool absent;
  };
  const Case cases[] = {
      {"kind 1, 0k0 k odd", &screw, iv(0, 1, 0), true},
      {"kind 1, 0k0 k even", &screw, iv(0, 2, 0), false},
      {"kind 1, general", &screw, iv(1, 1, 1), false},
      {"kind 3, 0k0 k odd", &screw3, iv(0, -3, 0), true},
      {"kind 3, h0l", &screw3, iv(1, 0, 2), false},
      {"kind 1, trace -1", &screw_m, iv(0, 1, 0), false},
      {"kind 1, trace -1, k even", &screw_m, iv(0, 2, 0), false},
      {"kind 1, 1/3", &third, iv(0, 1, 0), true},
      {"kind 1, 1/3, k = 3", &third, iv(1, 3, 0), false},
      {"kind 1, 1/4", &quarter, iv(0, 1, 0), false},
      {"kind 1, no operators", &no_operators, iv(1, 1, 1), true},
      {"kind 2", &kind2, iv(1, 2, 3), true},
      {"kind 4, l odd", &anti_c, iv(1, 2, 3), false},
      {"kind 4, l even", &anti_c, iv(1, 3, 2), true},
      {"kind 4, two, h odd", &anti_ab, iv(1, 2, 2), false},
      {"kind 4, two, k odd", &anti_ab, iv(2, -1, 2), false},
      {"kind 4, two, h and k even", &anti_ab, iv(2, 4, 1), true},
      {"kind 4, no anti-translation", &no_anti, iv(1, 1, 1), true},
      {"kind 1, 2-fold along c, 00l", &two_c, iv(0, 0, 1), false},
      {"kind 4, c/4, l = 1", &anti_quarter, iv(0, 0, 1), true},
      {"kind 0", &kind0, iv(1, 2, 3), false},
      {"kind 5", &kind5, iv(0, 0, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ru::mhkl_absent(c.h, *c.mg), c.absent);
  }
}

TEST(MagneticNuclear, EquivalenceAbsenceAndMultiplicity) {
  const auto p2 = magnetic(0, {"x,y,z", "-x,y,-z"});
  const auto p1 = magnetic(0, {"x,y,z"});
  const auto p222 = magnetic(0, {"x,y,z", "x,-y,-z", "-x,y,-z", "-x,-y,z"});
  // P2_1 along b with a C centring among the operators.
  const auto c21 = magnetic(0, {"x,y,z", "-x,y+1/2,-z"}, {rv(0.5f, 0.5f, 0)});
  // A 6_1 screw along c: 00l absent unless l = 6n.
  const auto p61 = magnetic(0, {"x,y,z", "x-y,x,z+1/6"});

  // k = h R or -h R.
  EXPECT_TRUE(ru::hkl_equiv_sh(iv(1, 2, 3), iv(-1, 2, -3), p2));
  EXPECT_TRUE(ru::hkl_equiv_sh(iv(1, 2, 3), iv(1, -2, 3), p2));
  EXPECT_TRUE(ru::hkl_equiv_sh(iv(1, 2, 3), iv(-1, -2, -3), p2));
  EXPECT_FALSE(ru::hkl_equiv_sh(iv(1, 2, 3), iv(1, 2, -3), p2));
  EXPECT_TRUE(ru::hkl_equiv_sh(iv(1, 2, 3), iv(-1, -2, -3), p1));
  EXPECT_FALSE(ru::hkl_equiv_sh(iv(1, 2, 3), iv(-1, 2, -3), p1));

  struct Case {
    const magnetic_group_record* mg;
    ivec3 h;
    int mult;
    bool absent;
  };
  const Case cases[] = {
      {&p1, iv(1, 2, 3), 2, false},     {&p2, iv(1, 2, 3), 4, false},
      {&p2, iv(1, 0, 3), 2, false},     {&p2, iv(0, 2, 0), 2, false},
      {&p222, iv(1, 2, 3), 8, false},   {&p222, iv(1, 2, 0), 4, false},
      {&p222, iv(0, 0, 3), 2, false},   {&c21, iv(0, 1, 0), 2, true},
      {&c21, iv(0, 2, 0), 2, false},    {&c21, iv(2, 2, 1), 4, false},
      {&c21, iv(1, 2, 1), 4, true},     {&c21, iv(1, 1, 1), 4, false},
      {&p61, iv(0, 0, 1), 2, true},     {&p61, iv(0, 0, 6), 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text(c.h));
    EXPECT_EQ(ru::hkl_mult_sh(c.h, *c.mg), c.mult);
    EXPECT_EQ(ru::hkl_absent_sh(c.h, *c.mg), c.absent);
  }
  // Without reduced operators the result is still doubled.
  auto none = p2;
  none.reduced_count = 0;
  EXPECT_EQ(ru::hkl_mult_sh(iv(1, 2, 3), none), 2);
}

TEST(ShubGeneration, KindTwoGivesNuclearReflectionsOnly) {
  const auto cell = make_cell(5, 6, 7, 90, 100, 90);
  const auto mg = magnetic(2, {"x,y,z", "-x,y+1/2,-z"});
  const float stlmax = 0.3f;
  int n = -1;
  tarn::darray<ru::reflect_entry> reflex(3);
  ru::hkl_gen_shub(cell, mg, stlmax, n, reflex);
  ASSERT_GT(n, 0);
  const auto found = check_list(cell, mg, n, reflex);
  for (const auto& e : reflex) {
    EXPECT_EQ(e.kind, 0) << text(e.h);
  }
  // Every orbit of the sphere except the nuclear-absent 0k0 with k odd.
  const auto expected = orbits_of_sphere(cell, mg, stlmax, [](int h, int k, int l) {
    return !(h == 0 && l == 0 && std::abs(k) % 2 == 1);
  });
  EXPECT_EQ(found, expected);
  EXPECT_FALSE(found.count({0, 1, 0}));
  EXPECT_TRUE(found.count({0, 2, 0}));
}

TEST(ShubGeneration, AntiTranslationSplitsNuclearAndMagnetic) {
  // 2_1 along a with the anti-translation (1/2, 0, 0).  Independently:
  // h00 with h odd is nuclear-absent; magnetic intensity needs
  // cos(pi h) = -1, that is h odd.  So h odd: kind 2, or 1 on h00; h even:
  // kind 0 (h00 with h even is not nuclear-absent); nothing is dropped.
  const auto cell = make_cell(4, 5, 6, 90, 90, 90);
  const auto mg = magnetic(4, {"x,y,z", "x+1/2,-y,-z"}, {}, {rv(0.5f, 0, 0)});
  const float stlmax = 0.35f;
  int n = -1;
  tarn::darray<ru::reflect_entry> reflex;
  ru::hkl_gen_shub(cell, mg, stlmax, n, reflex);
  const auto found = check_list(cell, mg, n, reflex);
  EXPECT_EQ(found, orbits_of_sphere(cell, mg, stlmax, [](int, int, int) { return true; }));
  int kinds[3] = {0, 0, 0};
  for (const auto& e : reflex) {
    SCOPED_TRACE(text(e.h));
    const bool h_odd = std::abs(e.h(1)) % 2 == 1;
    const bool axial = e.h(2) == 0 && e.h(3) == 0;
    const int expected = !h_odd ? 0 : (axial ? 1 : 2);
    EXPECT_EQ(e.kind, expected);
    if (e.kind >= 0 && e.kind <= 2) ++kinds[e.kind];
  }
  EXPECT_GT(kinds[0], 0);
  EXPECT_GT(kinds[1], 0);
  EXPECT_GT(kinds[2], 0);
}

TEST(ShubGeneration, LatticeCentringAndEmptyResults) {
  // An I lattice, no magnetic absences (kind 0): every orbit with h+k+l
  // even, each nuclear and magnetic.
  const auto cell = make_cell(4, 4.5f, 5, 90, 90, 90);
  const auto mg = magnetic(0, {"x,y,z", "-x,-y,z"}, {rv(0.5f, 0.5f, 0.5f)});
  int n = -1;
  tarn::darray<ru::reflect_entry> reflex;
  ru::hkl_gen_shub(cell, mg, 0.4f, n, reflex);
  const auto found = check_list(cell, mg, n, reflex);
  EXPECT_EQ(found, orbits_of_sphere(cell, mg, 0.4f, [](int h, int k, int l) {
              return (h + k + l) % 2 == 0;
            }));
  for (const auto& e : reflex) {
    EXPECT_EQ(e.kind, 2) << text(e.h);
  }

  // Nothing below the first reflection; the old array is released.
  ru::hkl_gen_shub(cell, mg, 0.1f, n, reflex);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(reflex.size(), 0);

  // Below s(0, 0, 2) = 0.2 every reflection has an odd index and so is
  // nuclear-absent under these translations; with kind 2 all are dropped.
  const auto all_absent = magnetic(2, {"x,y,z", "x+1/2,y,z", "x,y+1/2,z", "x,y,z+1/2"});
  ru::hkl_gen_shub(cell, all_absent, 0.19f, n, reflex);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(reflex.size(), 0);
}

TEST(ShubGeneration, HugeLimitRefusesTheWorkArea) {
  ru::init_err_refl();
  const auto cell = make_cell(4, 5, 6, 90, 90, 90);
  const auto mg = magnetic(0, {"x,y,z"});
  int n = -1;
  tarn::darray<ru::reflect_entry> reflex(4);
  ru::hkl_gen_shub(cell, mg, 1.0e30f, n, reflex);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(reflex.size(), 0);
  EXPECT_TRUE(ru::err_refl);
  EXPECT_EQ(ru::err_refl_mess, " Too many index triples in the box of hkl_gen_shub");
  ru::init_err_refl();
}

TEST(ShubGeneration, GroupWithinTheToleranceAndFirstOfTheMostPositive) {
  // A 3-fold along [111] in a cell distorted by 2e-7 in s per axis:
  // s(0,0,1) < s(0,1,0) < s(1,0,0) stay within 1e-6, so the six form one
  // group; (0, 0, 1) comes first of the members with one positive index.
  const auto cell = make_cell(5.0f, 5.00001f, 5.00002f, 90, 90, 90);
  const auto mg = magnetic(0, {"x,y,z", "z,x,y", "y,z,x"});
  int n = -1;
  tarn::darray<ru::reflect_entry> reflex;
  ru::hkl_gen_shub(cell, mg, 0.105f, n, reflex);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(reflex(1).h, iv(0, 0, 1));
  EXPECT_EQ(reflex(1).stl, ru::hs_i(iv(0, 0, 1), cell));
  EXPECT_LT(ru::hs_i(iv(0, 0, 1), cell), ru::hs_i(iv(1, 0, 0), cell));
  EXPECT_EQ(reflex(1).mult, 6);
}

TEST(ShubGeneration, RepresentativeKeepsItsOwnSinThetaOverLambda) {
  // A 2-fold along a in a cell with gamma off 90 by 3e-4 degrees: the
  // orbit of (1, 1, 1) stays one group, but s(1,-1,-1) < s(1,1,1).  The
  // representative (1, 1, 1) goes with its own s, not the group leader's.
  const auto cell = make_cell(5, 5, 5, 90, 90, 90.0003f);
  const auto mg = magnetic(0, {"x,y,z", "x,-y,-z"});
  int n = -1;
  tarn::darray<ru::reflect_entry> reflex;
  ru::hkl_gen_shub(cell, mg, 0.175f, n, reflex);
  ASSERT_LT(ru::hs_i(iv(1, -1, -1), cell), ru::hs_i(iv(1, 1, 1), cell));
  int found = 0;
  for (const auto& e : reflex) {
    if (orbit(e.h, mg).count({1, 1, 1}) == 0) continue;
    ++found;
    EXPECT_EQ(e.h, iv(1, 1, 1));
    EXPECT_EQ(e.stl, ru::hs_i(iv(1, 1, 1), cell));
  }
  EXPECT_EQ(found, 1);
}
