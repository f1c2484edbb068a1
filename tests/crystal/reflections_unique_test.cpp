/*
 * Checks the generators of unique reflections and the text of the reciprocal asymmetric unit
 * against results worked out independently. A table of groups with matching cells feeds two small
 * wrappers, which run a generator on a fixed-size array and return the filled part as a vector for
 * comparison. The reference is either a brute-force scan of an index box filtered by the library's
 * own equivalence and absence functions, or, in the last two tests, orbits built straight from the
 * symmetry operators. Library arrays count from 1 and the vectors from 0, so loops that compare
 * the two shift the index. Refused or invalid input is reported through the shared err_refl flag
 * and message, which has to be reset before a test that reads it.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <array>
#include <algorithm>
#include <string_view>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cell_fixtures.hpp"
#include "crystal/reflections_asu.hpp"
#include "crystal/reflections_lists.hpp"
#include "crystal/reflections_utilities.hpp"
#include "group_fixtures.hpp"

namespace ru = tarn_reflections_utilities;
using ru::ivec3;
using ru::reflect_entry;
using ru::space_group_record;
using tarn_crystal_metrics::cell_metrics_type;

using namespace crystal_test;

namespace {

// Each operator here flips either no sign or two, so a triple without a zero index, such as (1, 2,
// 3), is related to (-1, -2, -3) by Friedel's law alone. The group is built without an inversion,
// and the tests that compare lists with and without the law depend on that.
space_group_record p222() {
  return make_group(16, "Orthorhombic", "mmm", {"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z"}, false);
}

const cell_metrics_type& ortho_cell() {
  static const cell_metrics_type c = make_cell(5, 6, 7, 90, 90, 90);
  return c;
}

// A group with a cell of its system, for the generators' identities.
struct group_case {
  const char* name;
  space_group_record sg;
  cell_metrics_type cell;
};

// The tests pick some groups by position: 0 and 1 are P1 and P-1, 5 is P222 and 10 is P-3m1. New
// cases belong at the end, because an insertion further up would silently change which groups
// those tests run on.
const std::vector<group_case>& group_cases() {
  static const std::vector<std::string_view> hex6{"x,y,z",   "-y,x-y,z", "-x+y,-x,z",
                                                  "-x,-y,z", "y,-x+y,z", "x-y,x,z"};
  static const std::vector<std::string_view> cub23{"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z",
                                                   "z,x,y", "z,-x,-y", "-z,-x,y", "-z,x,-y",
                                                   "y,z,x", "-y,z,-x", "y,-z,-x", "-y,-z,x"};
  // Copies hex6, so hex6 has to be declared and initialised before it. The vectors hold string
  // views, which stay valid because they point at string literals; triplets built at run time
  // would need storage that outlives the table.
  static std::vector<std::string_view> hex12 = [] {
    std::vector<std::string_view> v = hex6;
    for (auto t : {"y,x,-z", "x-y,-y,-z", "-x,-x+y,-z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"})
      v.push_back(t);
    return v;
  }();
  const auto hex = make_cell(5, 5, 7, 90, 90, 120);
  static const std::vector<group_case> cases = {
      {"P1", make_group(1, "Triclinic", "-1", {"x,y,z"}, false), make_cell(5, 6, 7, 80, 95, 100)},
      {"P-1", make_group(2, "Triclinic", "-1", {"x,y,z"}, true), make_cell(5, 6, 7, 80, 95, 100)},
      {"P21 b", make_group(4, "Monoclinic", "2/m", {"x,y,z", "-x,y+1/2,-z"}, false, {}, "P", "b"),
       make_cell(5, 6, 7, 90, 100, 90)},
      {"P2/m a", make_group(10, "Monoclinic", "2/m", {"x,y,z", "x,-y,-z"}, true, {}, "P", "-a"),
       make_cell(5, 6, 7, 100, 90, 90)},
      {"C-centred 2/m c",
       make_group(15, "Monoclinic", "2/m", {"x,y,z", "-x,-y,z+1/2"}, true, {rv(0.5f, 0.5f, 0)}, "C",
                  "c"),
       make_cell(5, 6, 7, 90, 90, 100)},
      {"P222", p222(), ortho_cell()},
      {"I4/m",
       make_group(87, "Tetragonal", "4/m", {"x,y,z", "-x,-y,z", "-y,x,z", "y,-x,z"}, true,
                  {rv(0.5f, 0.5f, 0.5f)}, "I"),
       make_cell(5, 5, 7, 90, 90, 90)},
      {"P4/mmm",
       make_group(
           123, "Tetragonal", "4/mmm",
           {"x,y,z", "-x,-y,z", "-y,x,z", "y,-x,z", "-x,y,-z", "x,-y,-z", "y,x,-z", "-y,-x,-z"},
           true),
       make_cell(5, 5, 7, 90, 90, 90)},
      {"P-3", make_group(147, "Trigonal", "-3", {"x,y,z", "-y,x-y,z", "-x+y,-x,z"}, true), hex},
      {"P312",
       make_group(149, "Trigonal", "-31m",
                  {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"}, false),
       hex},
      {"P-3m1",
       make_group(164, "Trigonal", "-3m",
                  {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z", "x-y,-y,-z", "-x,-x+y,-z"}, true),
       hex},
      {"P6/m", make_group(175, "Hexagonal", "6/m", hex6, true), hex},
      {"P6/mmm", make_group(191, "Hexagonal", "6/mmm", hex12, true), hex},
      {"Pm-3", make_group(200, "Cubic", "m-3", cub23, true), make_cell(5, 5, 5, 90, 90, 90)},
      {"P6/mmm unnumbered", make_group(0, "Hexagonal", "6/mmm", hex12, true), hex},
      {"P-1 unnumbered", make_group(0, "Triclinic", "-1", {"x,y,z"}, true),
       make_cell(5, 6, 7, 80, 95, 100)},
  };
  return cases;
}

// Copies the first n elements into a vector. n must lie between 0 and the size of the array, since
// nothing is checked here.
std::vector<reflect_entry> entries(const tarn::darray<reflect_entry>& a, int n) {
  return std::vector<reflect_entry>(a.begin(), a.begin() + n);
}

// Compares position by position with exact float equality, so both lists must come in the same
// order and carry stl values computed in the same way. It also demands kind 0 on both sides: two
// entries that agree in everything, but both with kind 2, still count as different.
bool same_entries(const std::vector<reflect_entry>& a, const std::vector<reflect_entry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].h != b[i].h || a[i].mult != b[i].mult || a[i].stl != b[i].stl || a[i].kind != 0 ||
        b[i].kind != 0)
      return false;
  return true;
}

std::vector<reflect_entry> gen(const group_case& c, bool friedel, float v1, float v2) {
  tarn::darray<reflect_entry> a(2000);
  int n = -1;
  ru::hkl_gen(c.cell, c.sg, friedel, v1, v2, n, a);
  return entries(a, n);
}

// Runs hkl_uni_reflect on an array of the given capacity and returns what it filled. The capacity
// is the only limit on the number of entries, so a caller that expects the whole list should pass
// a complete flag and check it. v1 and v2 are read according to code, as sin(theta)/lambda or as
// d-spacings.
std::vector<reflect_entry> uni(const group_case& c, bool friedel, float v1, float v2,
                               std::string_view code, bool keep_order, bool* complete = nullptr,
                               int capacity = 2000) {
  tarn::darray<reflect_entry> a(capacity);
  int n = -1;
  ru::hkl_uni_reflect(c.cell, c.sg, friedel, v1, v2, code, n, a, keep_order, complete);
  return entries(a, n);
}

// Every non-absent reflection of the shell, over a box large enough for it.
std::vector<ivec3> shell(const group_case& c, float s_min, float s_max) {
  std::vector<ivec3> all;
  // An index in the shell obeys |h| <= 2 a s, and likewise for k with b and l with c. The longest
  // axis in the table is 7 and the largest limit passed is 0.3, so no index exceeds 2 * 7 * 0.3 =
  // 4.2 and a box of 6 is enough. A longer cell or a higher limit needs a larger box, or
  // reflections would be missing from the reference.
  const int m = 6;
  for (int h = -m; h <= m; ++h)
    for (int k = -m; k <= m; ++k)
      for (int l = -m; l <= m; ++l) {
        const ivec3 x = iv(h, k, l);
        if (x == iv(0, 0, 0)) continue;
        const float s = ru::hs_i(x, c.cell);
        if (s >= s_min && s <= s_max && !ru::hkl_absenti(x, c.sg)) all.push_back(x);
      }
  return all;
}

}  // namespace

TEST(HklGen, P222ListsTheFirstOctantInLoopOrder) {
  const group_case c{"P222", p222(), ortho_cell()};
  ASSERT_EQ(c.sg.centric_code, 1);
  // Brute force: h, k, l >= 0 in loop order, sin(theta)/lambda in double.
  std::vector<reflect_entry> expected;
  for (int h = 0; h <= 4; ++h)
    for (int k = 0; k <= 4; ++k)
      for (int l = 0; l <= 4; ++l) {
        if (h + k + l == 0) continue;
        const ivec3 x = iv(h, k, l);
        // (2, 0, 0) has s = 2 / (2 * 5) = 0.2, right on the limit. Membership is therefore decided
        // on the float from hs_i, compared inclusively with the same constant that is passed to
        // the generator, and not on the double computed below.
        if (!(ru::hs_i(x, c.cell) <= 0.2f)) continue;
        reflect_entry e;
        e.h = x;
        // Each zero index halves the multiplicity of the general reflection, which is 8 with
        // Friedel's law: (1, 1, 1) gives 8 / 1 = 8, (1, 2, 0) gives 8 / 2 = 4 and (0, 0, 1) gives
        // 8 / 4 = 2. All three indices zero would give 1, but that triple is skipped above.
        e.mult = 8 / (1 << ((h == 0) + (k == 0) + (l == 0)));
        e.stl = ru::hs_i(x, c.cell);
        expected.push_back(e);
        // stl was filled from hs_i, so comparing lists alone would not notice a wrong hs_i. For
        // right angles s is half the square root of h²/a² + k²/b² + l²/c², which is worked out
        // here in double without the library.
        const double d2 = h * h / 25.0 + k * k / 36.0 + l * l / 49.0;
        EXPECT_NEAR(e.stl, 0.5 * std::sqrt(d2), 1e-6);
      }
  ASSERT_GT(expected.size(), 10u);
  EXPECT_TRUE(same_entries(gen(c, true, 0.0f, 0.2f), expected));
  // The limits may come in either order: the larger one first must give the same list.
  EXPECT_TRUE(same_entries(gen(c, true, 0.2f, 0.0f), expected));
  // Without Friedel's law the multiplicity is not doubled.
  const auto plain = gen(c, false, 0.0f, 0.2f);
  ASSERT_EQ(plain.size(), expected.size());
  // The expected ratio is 2 for special reflections as well. (1, 2, 0) has 4 with the law and 2
  // without it, although the 2-fold along c already takes it to (-1, -2, 0). The value without the
  // law is thus half the other one in this group, not the number of distinct triples the operators
  // produce.
  for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(2 * plain[i].mult, expected[i].mult);
}

TEST(HklGen, ResetsTheArrayAndStopsAtItsSize) {
  const group_case c{"P222", p222(), ortho_cell()};
  const auto full = gen(c, true, 0.0f, 0.2f);
  reflect_entry junk;
  junk.h = iv(9, 9, 9);
  junk.mult = 7;
  junk.stl = 3.0f;
  junk.kind = 5;
  // The array is larger than the list and starts out full of junk, so an element past n that the
  // generator leaves alone shows up. The loop below stops at the first such element to keep the
  // output to one failure.
  tarn::darray<reflect_entry> a(200, junk);
  int n = -1;
  ru::hkl_gen(c.cell, c.sg, true, 0.0f, 0.2f, n, a);
  EXPECT_EQ(n, static_cast<int>(full.size()));
  EXPECT_TRUE(same_entries(entries(a, n), full));
  for (int i = n + 1; i <= a.size(); ++i) {
    if (a(i).h != iv(0, 0, 0) || a(i).mult != 0 || a(i).stl != 0.0f || a(i).kind != 0) {
      ADD_FAILURE() << "element " << i << " not reset";
      break;
    }
  }
  // With room for 5 the list must be the first 5 entries of the full one, and n the size of the
  // array. This call has no flag for completeness, so n equal to the array size is the only hint
  // of a cut. An empty array is valid and gives n = 0.
  tarn::darray<reflect_entry> small(5, junk);
  ru::hkl_gen(c.cell, c.sg, true, 0.0f, 0.2f, n, small);
  EXPECT_EQ(n, 5);
  EXPECT_TRUE(
      same_entries(entries(small, 5), std::vector<reflect_entry>(full.begin(), full.begin() + 5)));
  tarn::darray<reflect_entry> none;
  ru::hkl_gen(c.cell, c.sg, true, 0.0f, 0.2f, n, none);
  EXPECT_EQ(n, 0);
}

// Both limits are inclusive: a shell of zero width holds the reflections on it.
TEST(HklGen, ShellOfZeroWidthKeepsItsReflections) {
  const group_case c{"P222", p222(), ortho_cell()};
  // The three triples have no negative index, so they are themselves the members listed for P222
  // and can be searched for as they stand. Since s comes from hs_i, both limits equal the value of
  // the reflection to the last bit, and a strict comparison on either side would lose it.
  for (const ivec3& x : {iv(1, 0, 0), iv(0, 1, 1), iv(2, 3, 1)}) {
    SCOPED_TRACE(text(x));
    const float s = ru::hs_i(x, c.cell);
    for (const auto& list : {gen(c, true, s, s), uni(c, true, s, s, "s", false)}) {
      bool found = false;
      for (const reflect_entry& e : list) found = found || e.h == x;
      EXPECT_TRUE(found);
    }
  }
}

// The list holds exactly one reflection of every set of equivalents
// (Friedel mates included) of the non-absent reflections of the shell.
TEST(HklGen, OneMemberOfEverySetOfEquivalents) {
  for (const group_case& c : group_cases()) {
    SCOPED_TRACE(c.name);
    const auto list = gen(c, true, 0.05f, 0.3f);
    ASSERT_FALSE(list.empty());
    int faults = 0;
    // The scan visits each member of an orbit, not just one. A count of 0 means that the orbit was
    // missed, and 2 or more that it was listed repeatedly. Faults are summed and asserted once for
    // each group, as a broken generator would otherwise print a failure for hundreds of triples.
    for (const ivec3& x : shell(c, 0.05f, 0.3f)) {
      int members = 0;
      for (const reflect_entry& e : list)
        if (ru::hkl_equivi(x, e.h, c.sg, true)) ++members;
      if (members != 1) ++faults;
    }
    EXPECT_EQ(faults, 0);
    // Counting members cannot reveal a listed reflection that is absent, because the shell leaves
    // those out, so absence is checked on the entries themselves. The last condition fixes which
    // member stands for the orbit: the one that asu_hkl maps to itself.
    for (const reflect_entry& e : list) {
      if (ru::hkl_absenti(e.h, c.sg) || e.mult != ru::hkl_multi(e.h, c.sg, true) ||
          e.stl != ru::hs_i(e.h, c.cell) || ru::asu_hkl(e.h, c.sg) != e.h) {
        ADD_FAILURE() << "entry " << text(e.h);
        break;
      }
    }
  }
}

TEST(HklUniReflect, MatchesHklGenAndSortsByStl) {
  for (const group_case& c : group_cases()) {
    SCOPED_TRACE(c.name);
    const auto reference = gen(c, true, 0.05f, 0.25f);
    bool complete = false;
    EXPECT_TRUE(same_entries(uni(c, true, 0.05f, 0.25f, "s", true, &complete), reference));
    EXPECT_TRUE(complete);
    // d-spacings 2 and 10 are sin(theta)/lambda 0.25 and 0.05.
    EXPECT_TRUE(same_entries(uni(c, true, 10.0f, 2.0f, "R", true), reference));
    EXPECT_TRUE(same_entries(uni(c, true, 2.0f, 10.0f, "r", true), reference));
    // A blank code reads the limits as sin(theta)/lambda, just as "s" does. Reflections with equal
    // s have no fixed order after sorting, so this list is checked for ascending s and for
    // membership in the reference instead of position by position.
    const auto sorted = uni(c, true, 0.25f, 0.05f, " ", false);
    ASSERT_EQ(sorted.size(), reference.size());
    for (std::size_t i = 1; i < sorted.size(); ++i) EXPECT_LE(sorted[i - 1].stl, sorted[i].stl);
    // The same entries: every sorted entry comes from the reference list.
    int missing = 0;
    for (const reflect_entry& e : sorted) {
      bool found = false;
      for (const reflect_entry& r : reference)
        found = found || (r.h == e.h && r.mult == e.mult && r.stl == e.stl);
      if (!found) ++missing;
    }
    EXPECT_EQ(missing, 0);
  }
}

TEST(HklUniReflect, CapacityTruncatesWithCompleteFalse) {
  const group_case c{"P222", p222(), ortho_cell()};
  const auto full = uni(c, true, 0.0f, 0.2f, "s", true);
  const int n_full = static_cast<int>(full.size());
  struct row {
    int capacity;
    int num_ref;
    bool complete;
  };
  // The rows step around the exact size of the list. An array that is filled to its last element
  // by the last reflection still counts as complete; one element less does not. No room at all
  // gives no entries and an incomplete list.
  const row rows[] = {{0, 0, false},
                      {4, 4, false},
                      {n_full - 1, n_full - 1, false},
                      {n_full, n_full, true},
                      {n_full + 3, n_full, true}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.capacity);
    // Starts as the opposite of the expected value, so a flag that is not written fails the check.
    bool complete = !r.complete;
    const auto got = uni(c, true, 0.0f, 0.2f, "s", true, &complete, r.capacity);
    EXPECT_EQ(static_cast<int>(got.size()), r.num_ref);
    EXPECT_EQ(complete, r.complete);
    EXPECT_TRUE(
        same_entries(got, std::vector<reflect_entry>(full.begin(), full.begin() + r.num_ref)));
  }
  // Sorted, a truncated list holds the first reflections generated.
  bool complete = true;
  // The cut comes before the sort. The four entries are the first four in generation order,
  // afterwards put in order of s; they need not be the four reflections of lowest s in the sphere.
  const auto sorted = uni(c, true, 0.0f, 0.2f, "s", false, &complete, 4);
  EXPECT_FALSE(complete);
  ASSERT_EQ(sorted.size(), 4u);
  for (const reflect_entry& e : sorted) {
    bool early = false;
    for (int i = 0; i < 4; ++i) early = early || full[i].h == e.h;
    EXPECT_TRUE(early) << text(e.h);
  }
  // The list beyond num_ref is reset, and complete may be left out.
  reflect_entry junk;
  junk.mult = 3;
  tarn::darray<reflect_entry> a(4, junk);
  int n = -1;
  // The next reflection, (1, 0, 0), has s = 1 / 10 and lies above 0.09, so two of the four
  // elements are used and the other two must lose their junk multiplicity.
  ru::hkl_uni_reflect(c.cell, c.sg, true, 0.0f, 0.09f, "s", n, a);
  ASSERT_EQ(n, 2);  // (0, 0, 1) at 1/14 and (0, 1, 0) at 1/12
  EXPECT_EQ(text(a(1).h), text(iv(0, 0, 1)));
  EXPECT_EQ(text(a(2).h), text(iv(0, 1, 0)));
  EXPECT_EQ(a(3).mult, 0);
  EXPECT_EQ(a(4).mult, 0);
}

// Without Friedel's law a reflection and its mate are both kept unless the
// group's own operators relate them; no index is listed twice.
TEST(HklUniReflect, WithoutFriedelLawNoRepeatedEntries) {
  for (const group_case& c : group_cases()) {
    SCOPED_TRACE(c.name);
    // In P222 both (1, 2, 3) and (-1, -2, -3) belong in this list, as no operator flips three
    // signs. (1, 1, 0) and (-1, -1, 0) are related by the 2-fold along c, so only one of them may
    // appear. The pairwise check below passes false for the law for this reason: with true it
    // would count legitimate mates as repeats.
    const auto list = uni(c, false, 0.05f, 0.3f, "s", true);
    int faults = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].mult != ru::hkl_multi(list[i].h, c.sg, false)) ++faults;
      for (std::size_t j = i + 1; j < list.size(); ++j)
        if (ru::hkl_equivi(list[i].h, list[j].h, c.sg, false)) ++faults;
    }
    EXPECT_EQ(faults, 0);
    // Every entry with Friedel's law is there.
    const auto with = uni(c, true, 0.05f, 0.3f, "s", true);
    int missing = 0;
    for (const reflect_entry& e : with) {
      bool found = false;
      for (const reflect_entry& r : list) found = found || r.h == e.h;
      if (!found) ++missing;
    }
    EXPECT_EQ(missing, 0);
  }
  // Group 1: the whole shell, each reflection once with multiplicity 1.
  const group_case& p1 = group_cases()[0];
  const auto list = uni(p1, false, 0.05f, 0.3f, "s", true);
  EXPECT_EQ(list.size(), shell(p1, 0.05f, 0.3f).size());
  for (const reflect_entry& e : list) EXPECT_EQ(e.mult, 1);
  // Group 2: the inversion relates the mates; the list is that with the law.
  const group_case& p_1 = group_cases()[1];
  EXPECT_TRUE(same_entries(uni(p_1, false, 0.05f, 0.3f, "s", true),
                           uni(p_1, true, 0.05f, 0.3f, "s", true)));
}

TEST(HklUniReflect, DSpacingLimitsNotPositiveGiveAnEmptyList) {
  const group_case c{"P222", p222(), ortho_cell()};
  struct row {
    float v1, v2;
  };
  // One limit that is zero or negative is enough to reject the pair, whatever the other is and in
  // either order. Such a pair is no shorthand for an open-ended range: the result is empty and
  // flagged incomplete, and the old contents are reset.
  const row rows[] = {{0.0f, 2.0f}, {2.0f, 0.0f}, {0.0f, 0.0f}, {-1.0f, 2.0f}, {-3.0f, -1.0f}};
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.v1) + " " + std::to_string(r.v2));
    reflect_entry junk;
    junk.mult = 4;
    tarn::darray<reflect_entry> a(10, junk);
    int n = -1;
    bool complete = true;
    ru::hkl_uni_reflect(c.cell, c.sg, true, r.v1, r.v2, "r", n, a, false, &complete);
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(complete);
    EXPECT_EQ(a(1).mult, 0);
    ru::reflection_list_type list;
    ru::init_reflist(list, 3);
    // The call above has set the flag to false, so it is raised again to show that the list
    // version writes it too.
    complete = true;
    ru::hkl_uni_refllist(c.cell, c.sg, true, r.v1, r.v2, "R", 10, list, false, &complete);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.reflections.size(), 0);
    EXPECT_FALSE(complete);
  }
}

TEST(HklUniReflection, SameEntriesAsReflectAndRefllist) {
  for (const group_case& c : {group_cases()[5], group_cases()[10]}) {
    SCOPED_TRACE(c.name);
    for (bool keep : {true, false}) {
      SCOPED_TRACE(keep);
      const auto ref = uni(c, true, 0.05f, 0.3f, "s", keep);
      ru::reflection_type filled;
      filled.fobs = 9.0f;
      filled.aux(6) = 2.0f;
      // The two outputs treat old contents differently. In an array owned by the caller, only h,
      // mult and stl are overwritten and the preset fobs and aux(6) must survive. The list is
      // rebuilt: its 500 elements shrink to exactly n, and the fc set on its first element must be
      // gone.
      tarn::darray<ru::reflection_type> a(300, filled);
      int n = -1;
      bool complete = false;
      ru::hkl_uni_reflection(c.cell, c.sg, true, 0.05f, 0.3f, "s", n, a, keep, &complete);
      EXPECT_TRUE(complete);
      ru::reflection_list_type list;
      ru::init_reflist(list, 500);
      list.reflections(1).fc = 5.0f;
      complete = false;
      ru::hkl_uni_refllist(c.cell, c.sg, true, 0.05f, 0.3f, "s", 300, list, keep, &complete);
      EXPECT_TRUE(complete);
      ASSERT_EQ(n, static_cast<int>(ref.size()));
      ASSERT_EQ(list.count, n);
      ASSERT_EQ(list.reflections.size(), n);
      int faults = 0;
      for (int i = 1; i <= n; ++i) {
        const reflect_entry& e = ref[i - 1];
        const ru::reflection_type& x = a(i);
        const ru::reflection_type& y = list.reflections(i);
        // Sorting by stl puts equal stl in no fixed order; compare stl then.
        if (keep && (x.h != e.h || y.h != e.h)) ++faults;
        if (x.stl != e.stl || y.stl != e.stl) ++faults;
        // The multiplicity is recomputed from the entry's own h instead of being taken from e,
        // because after sorting, position i may hold another reflection with the same s.
        if (x.mult != ru::hkl_multi(x.h, c.sg, true) || y.mult != ru::hkl_multi(y.h, c.sg, true))
          ++faults;
        if (x.fobs != 9.0f || x.aux(6) != 2.0f) ++faults;  // only h, mult, stl written
        if (y.fobs != 0.0f || y.fc != 0.0f || y.sfobs != 0.0f || y.aux(6) != 0.0f) ++faults;
      }
      EXPECT_EQ(faults, 0);
    }
  }
  // A small capacity truncates all three alike.
  const group_case& c = group_cases()[5];
  bool complete = true;
  tarn::darray<ru::reflection_type> a(3);
  int n = -1;
  ru::hkl_uni_reflection(c.cell, c.sg, true, 0.0f, 0.2f, "s", n, a, true, &complete);
  EXPECT_EQ(n, 3);
  EXPECT_FALSE(complete);
  ru::reflection_list_type list;
  complete = true;
  ru::hkl_uni_refllist(c.cell, c.sg, true, 0.0f, 0.2f, "s", 0, list, true, &complete);
  EXPECT_EQ(list.count, 0);
  EXPECT_FALSE(complete);
  ru::hkl_uni_refllist(c.cell, c.sg, true, 0.0f, 0.2f, "s", 3, list, true, &complete);
  EXPECT_EQ(list.count, 3);
  EXPECT_FALSE(complete);
  // Order is kept in both calls, so the two truncated lists must agree element by element: each
  // holds the first three reflections generated.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(list.reflections(i).h, a(i).h);
}

TEST(WriteAsu, OrthorhombicGroupWritesTwoLines) {
  ru::init_err_refl();
  std::ostringstream out;
  ru::write_asu(make_group(62, "Orthorhombic", "mmm", {"x,y,z"}, true), &out);
  // The description line is padded with blanks to a fixed width of 123: 37 characters of text and
  // 86 blanks here. Inside the brackets the class name is padded to five characters.
  const std::string second = "    [mmm  ]  hkl: h >=0, k >=0, l >=0" + std::string(86, ' ');
  ASSERT_EQ(second.size(), 123u);
  EXPECT_EQ(out.str(), " => Reciprocal Asymmetric Unit \n" + second + "\n");
  EXPECT_FALSE(ru::err_refl);
}

TEST(WriteAsu, DescriptionsOfTheClasses) {
  struct row {
    int number;
    const char* laue;
    const char* axis;
    const char* line;
  };
  // The unique axis matters only for class 2/m. With number 14 a sign and a leading blank are
  // ignored, so " -c" counts as c, and an unknown letter such as "q" gets the same text as "b".
  // With number 0 the axis is not used, and "a" also gets that text. Numbers 0 and 300 are still
  // described through their class text, while 231 prints the class with an empty description.
  const row rows[] = {
      {2, "-1", "", "    [-1   ]  hkl: l >=0    hk0: h >=0    0k0: k >=0"},
      {14, "2/m", "b", "    [2/m  ]  hkl: k >=0, l >=0   hk0: h >=0"},
      {14, "2/m", " -c", "    [2/m  ]  hkl: k >=0, l >=0   h0l: h >=0"},
      {14, "2/m", "a", "    [2/m  ]  hkl: h >=0, l >=0   0kl: l >=0"},
      {14, "2/m", "q", "    [2/m  ]  hkl: k >=0, l >=0   hk0: h >=0"},
      {85, "4/m", "", "    [4/m  ]  hkl: h >=0, l >=0 with k >=0 if h =0 and k >0 if h >0"},
      {139, "4/mmm", "", "    [4/mmm]  hkl: h >=0, k >=0, l >=0 and h >=k"},
      {148, "-3", "", "    [-3   ]  hkl: h+k>0, l>0    hk0: h>0, k>=0"},
      {166, "-3m", "", "    [-3m  ]  hkl: h >=0  h >=k  and   hhl: h >=0, l >=0 "},
      {163, "-31m", "", "    [-31m ]  hkl: h >=0, h >=k >0   and  h0l: h >=0, l >=0"},
      {173, "6/m", "", "    [6/m  ]  hkl: h > 0, k > 0, l >=0   and  0kl: k >=0, l >=0 "},
      {194, "6/mmm", "", "    [6/mmm]  hkl: h >=0, k >=0, l >=0 with h >=k"},
      {205, "m-3", "", "    [m-3  ]  hkl: h > l, k > l, l >=0  and   hkk: k >=0, h >=k"},
      {225, "m-3m", "", "    [m-3m ]  hkl: h >=0, k >=0, l >=0 with h >=k  and k >=l"},
      {231, "-1", "", "    [-1   ]  "},
      {0, "-31m", "", "    [-31m ]  hkl: h >=0, h >=k >0   and  h0l: h >=0, l >=0"},
      {0, "2/m", "a", "    [2/m  ]  hkl: k >=0, l >=0   hk0: h >=0"},
      {300, "m-3m ", "", "    [m-3m ]  hkl: h >=0, k >=0, l >=0 with h >=k  and k >=l"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.number) + " " + r.laue + " " + r.axis);
    space_group_record sg;
    sg.number = r.number;
    sg.laue_class = r.laue;
    sg.unique_axis_text = r.axis;
    std::ostringstream out;
    ru::write_asu(sg, &out);
    std::string line = r.line;
    line.resize(123, ' ');
    EXPECT_EQ(out.str(), " => Reciprocal Asymmetric Unit \n" + line + "\n");
  }
}

TEST(WriteAsu, UnknownLaueClassSetsTheErrorAndWritesNothing) {
  for (int number : {0, -1, 232}) {
    SCOPED_TRACE(number);
    // The error flag and message are shared by the whole module, so each round starts from a reset
    // state; otherwise the flag from the previous number would satisfy the check. The reset after
    // the loop keeps the error from reaching later tests.
    ru::init_err_refl();
    space_group_record sg;
    sg.number = number;
    sg.laue_class = "4/mm";
    std::ostringstream out;
    ru::write_asu(sg, &out);
    EXPECT_TRUE(ru::err_refl);
    EXPECT_EQ(ru::err_refl_mess, " SpaceGroup Laue Wrong");
    // Not even the heading may appear, so the class has to be recognised before the first write.
    EXPECT_EQ(out.str(), "");
  }
  ru::init_err_refl();
}

TEST(WriteAsu, StandardOutputByDefault) {
  testing::internal::CaptureStdout();
  ru::write_asu(make_group(62, "Orthorhombic", "mmm", {"x,y,z"}, true));
  const std::string s = testing::internal::GetCapturedStdout();
  EXPECT_EQ(s.substr(0, 32), " => Reciprocal Asymmetric Unit \n");
  // The heading takes 32 characters with its newline, and the padded description 123 plus its
  // newline.
  EXPECT_EQ(s.size(), 32u + 124u);
}

TEST(HklUni, BoxesTooLargeToScanAreRefused) {
  // Limits whose index box holds more triples than can be scanned: nothing
  // is generated, the list counts as incomplete, and err_refl names the
  // routine.
  struct Case {
    const char* routine;
    float value1, value2;
    const char* code;
  };
  // With s = 1.0e6 in the 5, 6, 7 cell the indices reach 2 a s = 1.0e7, 1.2e7 and 1.4e7, whose
  // product of about 1.7e21 is beyond a 64-bit integer. The small d-spacing leads to the same
  // situation, since 1.0e-9 corresponds to s = 1 / (2 * 1.0e-9) = 5.0e8.
  const Case cases[] = {
      {"hkl_gen", 1.0e6f, 1.0e6f, "s"},
      {"hkl_uni_reflect", 1.0e6f, 1.0e6f, "s"},
      {"hkl_uni_reflect", 1.0e-9f, 10.0f, "r"},
      {"hkl_uni_reflection", 1.0e6f, 2.0e6f, "s"},
      {"hkl_uni_refllist", 1.0e6f, 2.0e6f, "s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.routine) + " " + c.code);
    ru::init_err_refl();
    int n = -1;
    bool complete = true;
    const std::string routine = c.routine;
    if (routine == "hkl_gen") {
      tarn::darray<ru::reflect_entry> reflex(4);
      ru::hkl_gen(ortho_cell(), p222(), true, c.value1, c.value2, n, reflex);
      // hkl_gen reports no completeness, so the flag is lowered by hand to let the shared check
      // below pass for this case.
      complete = false;
    } else if (routine == "hkl_uni_reflect") {
      tarn::darray<ru::reflect_entry> reflex(4);
      ru::hkl_uni_reflect(ortho_cell(), p222(), true, c.value1, c.value2, c.code, n, reflex,
                          false, &complete);
    } else if (routine == "hkl_uni_reflection") {
      tarn::darray<ru::reflection_type> reflex(4);
      ru::hkl_uni_reflection(ortho_cell(), p222(), true, c.value1, c.value2, c.code, n, reflex,
                             false, &complete);
    } else {
      ru::reflection_list_type list;
      ru::hkl_uni_refllist(ortho_cell(), p222(), true, c.value1, c.value2, c.code, 4, list, false,
                           &complete);
      n = list.count;
    }
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(complete);
    EXPECT_TRUE(ru::err_refl);
    EXPECT_EQ(ru::err_refl_mess, " Too many index triples in the box of " + routine);
  }
  ru::init_err_refl();
}

using hkl_key = std::array<int, 3>;

// Arrays compare element by element from the left, which provides both the ordering for the maps
// and the meaning of "smallest member".
hkl_key key_of(const ivec3& h) { return hkl_key{h(1), h(2), h(3)}; }

// The orbits of the non-absent reflections of the sphere s <= stl_max, from
// the group's own operators, each by its smallest member: the orbit of h is
// every h R (and -h R under Friedel's law); h is absent when some operator
// keeps it (h R = h) with a phase h.t that is not an integer.  Indices run
// from -lim to lim.
std::map<hkl_key, hkl_key> sphere_orbits(const space_group_record& sg,
                                         const cell_metrics_type& cell, float stl_max,
                                         bool friedel, int lim) {
  std::map<hkl_key, hkl_key> orbit_of;
  for (int h = -lim; h <= lim; ++h)
    for (int k = -lim; k <= lim; ++k)
      for (int l = -lim; l <= lim; ++l) {
        const ivec3 hh{{h, k, l}};
        if (hh == ivec3{} || ru::hs_i(hh, cell) > stl_max) continue;
        bool absent = false;
        hkl_key smallest = key_of(hh);
        // One pass over the operators yields the whole orbit only if they form a closed group, as
        // then every member reaches the same smallest one. For "-x,y,-z", (1, 2, 3) also gives
        // (-1, 2, -3), which is the smallest; under Friedel's law (-1, -2, -3) joins the orbit and
        // takes its place.
        for (int i = 1; i <= sg.operator_count; ++i) {
          const sym_oper_type& op = sg.operators(i);
          ivec3 r;
          for (int j = 1; j <= 3; ++j)
            r(j) = h * op.rotation(1, j) + k * op.rotation(2, j) + l * op.rotation(3, j);
          if (r == hh) {
            const float phase = h * op.translation(1) + k * op.translation(2) + l * op.translation(3);
            // Thirds and sixths are not exact in float, hence the tolerance. A translation of 1/3
            // along c gives (0, 0, 1) a phase of 0.333, so it is absent, while (0, 0, 3) comes
            // close enough to 1 to stay. A centring translation keeps every h, so this same test
            // removes the lattice absences: (1, 0, 0) has phase 0.5 under (1/2, 1/2, 0).
            if (std::fabs(phase - std::round(phase)) > 1e-3f) absent = true;
          }
          smallest = std::min(smallest, key_of(r));
          if (friedel) smallest = std::min(smallest, key_of(ivec3{{-r(1), -r(2), -r(3)}}));
        }
        if (!absent) orbit_of[key_of(hh)] = smallest;
      }
  return orbit_of;
}

// The seven R groups on rhombohedral axes (no centring translation), cell
// 6.1 6.1 6.1 75 75 75 to sin(theta)/lambda 0.5: hkl_gen and hkl_uni_reflect
// list every non-absent orbit of the sphere once.  Orbits and absences are
// computed here from the group's own operators: the orbit of h is every
// h R (and -h R, Friedel's law), h is absent when some operator keeps it
// (h R = h) with a phase h.t that is not an integer.
TEST(UniqueReflections, RGroupsOnRhombohedralAxesListEveryOrbitOnce) {
  struct Group {
    int number;
    const char* laue;
    std::vector<std::string_view> generators;
    bool centric;
  };
  // Group 161 differs from 160 by the translation of its mirror operator, which changes the
  // absences but not the orbits. The operator keeps (h, h, l) with phase h + l/2, so (1, 1, 1) is
  // absent and (1, 1, 0) is present.
  const std::vector<Group> groups = {
      {146, "-3", {"z,x,y"}, false},
      {148, "-3", {"z,x,y"}, true},
      {155, "-3m", {"z,x,y", "-y,-x,-z"}, false},
      {160, "-3m", {"z,x,y", "y,x,z"}, false},
      {161, "-3m", {"z,x,y", "y+1/2,x+1/2,z+1/2"}, false},
      {166, "-3m", {"z,x,y", "-y,-x,-z"}, true},
      {167, "-3m", {"z,x,y", "-y+1/2,-x+1/2,-z+1/2"}, true},
  };
  const cell_metrics_type cell = make_cell(6.1f, 6.1f, 6.1f, 75, 75, 75);
  const float stl_max = 0.5f;
  for (const Group& g : groups) {
    SCOPED_TRACE(g.number);
    const std::vector<sym_oper_type> reduced = close_group(g.generators);
    std::vector<std::string> triplets;
    space_group_record sg = make_group(reduced, g.centric);
    sg.number = g.number;
    sg.crystal_system = "Trigonal";
    sg.laue_class = g.laue;
    sg.lattice_symbol = "R";
    ASSERT_TRUE(ru::on_rhombohedral_axes(sg));
    // The orbits of the sphere, by their smallest member in a fixed order.
    const int lim = 8;
    // Indices in this sphere are bounded by 2 a s = 2 * 6.1 * 0.5 = 6.1, so a box of 8 takes in
    // all of it.
    const std::map<hkl_key, hkl_key> orbit_of = sphere_orbits(sg, cell, stl_max, true, lim);
    std::set<std::array<int, 3>> orbits;
    for (const auto& [h, o] : orbit_of) orbits.insert(o);
    ASSERT_GT(orbits.size(), 50u);
    // Sphere limit and the lattice box: lim covers the sphere.
    ASSERT_LT(ru::hs_i(ivec3{{lim, 0, 0}}, cell), stl_max * 2.0f);

    for (int routine = 0; routine < 2; ++routine) {
      SCOPED_TRACE(routine == 0 ? "hkl_gen" : "hkl_uni_reflect");
      tarn::darray<reflect_entry> list(5000);
      int n = 0;
      if (routine == 0)
        ru::hkl_gen(cell, sg, true, 0.0f, stl_max, n, list);
      else
        ru::hkl_uni_reflect(cell, sg, true, 0.0f, stl_max, "s", n, list);
      std::map<std::array<int, 3>, int> listed;
      for (int i = 1; i <= n; ++i) {
        const auto it = orbit_of.find(key_of(list(i).h));
        ASSERT_NE(it, orbit_of.end()) << text(list(i).h) << " is absent or outside the sphere";
        ++listed[it->second];
      }
      // Looking up an orbit that was not listed inserts a count of 0, so a missed orbit fails here
      // just as a repeated one does.
      for (const auto& o : orbits) EXPECT_EQ(listed[o], 1) << o[0] << " " << o[1] << " " << o[2];
      EXPECT_EQ(n, static_cast<int>(orbits.size()));
    }
  }
}

// Without Friedel's law, non-centrosymmetric groups of every crystal system:
// hkl_uni_reflect lists one member of every point-group orbit of the
// non-absent reflections of the sphere, none twice, and complete is true
// only when the array held them all.
// With Friedel's law the list holds one member of every Laue orbit.
TEST(UniqueReflections, WithoutFriedelLawOneMemberOfEveryPointGroupOrbit) {
  struct Group {
    const char* name;
    int number;
    const char* system;
    const char* laue;
    std::vector<std::string_view> generators;
    std::vector<rvec3> centring;
    const char* lattice;
    const char* axis;
    cell_metrics_type cell;
    float stl_max;
  };
  const auto hex = make_cell(5, 5, 7, 90, 90, 120);
  const auto tet = make_cell(5, 5, 7, 90, 90, 90);
  const auto cub = make_cell(5, 5, 5, 90, 90, 90);
  // The centring of hexagonal axes leaves the reflections with 2h + k + l divisible by 3. (1, 0,
  // 1) sums to 3 and is present; (1, 0, 0) has phase 2/3 and is absent.
  const std::vector<rvec3> r_obverse{rv(2.0f / 3, 1.0f / 3, 1.0f / 3),
                                     rv(1.0f / 3, 2.0f / 3, 2.0f / 3)};
  const std::vector<Group> groups = {
      {"P 1", 1, "Triclinic", "-1", {}, {}, "P", "", make_cell(5, 6, 7, 80, 95, 100), 0.4f},
      {"P 1 2 1", 3, "Monoclinic", "2/m", {"-x,y,-z"}, {}, "P", "b",
       make_cell(5.1f, 6.2f, 7.3f, 90, 100, 90), 0.45f},
      {"P 1 1 21", 4, "Monoclinic", "2/m", {"-x,-y,z+1/2"}, {}, "P", "c",
       make_cell(5.1f, 6.2f, 7.3f, 90, 90, 100), 0.4f},
      {"C 1 2 1", 5, "Monoclinic", "2/m", {"-x,y,-z"}, {rv(0.5f, 0.5f, 0)}, "C", "b",
       make_cell(7.1f, 6.2f, 5.3f, 90, 104, 90), 0.4f},
      {"P 21 21 21", 19, "Orthorhombic", "mmm", {"-x+1/2,-y,z+1/2", "-x,y+1/2,-z+1/2"}, {}, "P", "",
       make_cell(5, 6, 7, 90, 90, 90), 0.4f},
      {"P 4", 75, "Tetragonal", "4/m", {"-y,x,z"}, {}, "P", "", tet, 0.4f},
      {"P -4", 81, "Tetragonal", "4/m", {"y,-x,-z"}, {}, "P", "", tet, 0.4f},
      {"P 4 21 2", 90, "Tetragonal", "4/mmm", {"-y+1/2,x+1/2,z", "-x+1/2,y+1/2,-z"}, {}, "P", "",
       tet, 0.4f},
      {"P 31", 144, "Trigonal", "-3", {"-y,x-y,z+1/3"}, {}, "P", "", hex, 0.4f},
      {"R 3 hexagonal axes", 146, "Trigonal", "-3", {"-y,x-y,z"}, r_obverse, "R", "",
       make_cell(6, 6, 9, 90, 90, 120), 0.4f},
      {"R 3 rhombohedral axes", 146, "Trigonal", "-3", {"z,x,y"}, {}, "R", "",
       make_cell(6.1f, 6.1f, 6.1f, 75, 75, 75), 0.4f},
      {"P 3 1 2", 149, "Trigonal", "-31m", {"-y,x-y,z", "-y,-x,-z"}, {}, "P", "", hex, 0.4f},
      {"P 32 2 1", 154, "Trigonal", "-3m", {"-y,x-y,z+2/3", "y,x,-z"}, {}, "P", "", hex, 0.4f},
      {"P 63", 173, "Hexagonal", "6/m", {"x-y,x,z+1/2"}, {}, "P", "", hex, 0.4f},
      {"P 6 2 2", 177, "Hexagonal", "6/mmm", {"x-y,x,z", "y,x,-z"}, {}, "P", "", hex, 0.4f},
      {"P 21 3", 198, "Cubic", "m-3", {"-x+1/2,-y,z+1/2", "-x,y+1/2,-z+1/2", "z,x,y"}, {}, "P", "",
       cub, 0.45f},
      {"P 4 3 2", 207, "Cubic", "m-3m", {"-y,x,z", "z,x,y"}, {}, "P", "", cub, 0.45f},
  };
  for (const Group& g : groups) {
    SCOPED_TRACE(g.name);
    // The generators are closed into a full operator list first, because the orbits are correct
    // only for a complete group. Number, system, Laue class, lattice symbol and axis are then set
    // by hand, as the operators do not carry them.
    space_group_record sg = make_group(close_group(g.generators, g.centring), false, g.centring);
    sg.number = g.number;
    sg.crystal_system = g.system;
    sg.laue_class = g.laue;
    sg.lattice_symbol = g.lattice;
    sg.unique_axis_text = g.axis;
    // The law changes the orbits, so the reference is rebuilt for each setting. In P 4 the axis
    // along c leaves l unchanged, so (1, 2, 3) and (-1, -2, -3) are two orbits without the law and
    // a single one with it.
    for (const bool friedel : {false, true}) {
      SCOPED_TRACE(friedel ? "Friedel's law" : "no Friedel's law");
      const int lim = 9;
      // The longest axis in the table is 9, with limit 0.4, so indices stay within 2 * 9 * 0.4 =
      // 7.2. Enlarging a cell or a limit means checking lim again.
      ASSERT_GT(ru::hs_i(iv(0, 0, lim), g.cell), g.stl_max);
      const std::map<hkl_key, hkl_key> orbit_of = sphere_orbits(sg, g.cell, g.stl_max, friedel, lim);
      std::set<hkl_key> orbits;
      for (const auto& [h, o] : orbit_of) orbits.insert(o);
      ASSERT_GT(orbits.size(), 20u);
      tarn::darray<reflect_entry> list(6000);
      int n = 0;
      bool complete = false;
      ru::hkl_uni_reflect(g.cell, sg, friedel, 0.0f, g.stl_max, "s", n, list, false, &complete);
      EXPECT_TRUE(complete);
      std::map<hkl_key, int> listed;
      for (int i = 1; i <= n; ++i) {
        const auto it = orbit_of.find(key_of(list(i).h));
        ASSERT_NE(it, orbit_of.end()) << text(list(i).h) << " is absent or outside the sphere";
        ++listed[it->second];
      }
      int faults = 0;
      for (const hkl_key& orbit : orbits)
        if (listed[orbit] != 1) ++faults;
      EXPECT_EQ(faults, 0);
      EXPECT_EQ(n, static_cast<int>(orbits.size()));
      // An array one short of the list: the list is not complete.
      tarn::darray<reflect_entry> short_list(n - 1);
      int m = 0;
      complete = true;
      ru::hkl_uni_reflect(g.cell, sg, friedel, 0.0f, g.stl_max, "s", m, short_list, false,
                          &complete);
      EXPECT_EQ(m, n - 1);
      EXPECT_FALSE(complete);
    }
  }
}
