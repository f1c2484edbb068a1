/*
 * Exercises the reflection list utilities: setting up and clearing a list, the shared error flag
 * and message, the printed listing, and the generation of index triples for a single crystal
 * between two limits of sin(theta)/lambda. Generated triples are checked against a brute-force
 * scan in double precision, so the expected sets do not come from the generator itself. Small
 * builders supply one orthogonal cell, two space groups and index boxes to the tests. The error
 * flag and message are global state that outlives a test, so tests that read them set or clear
 * them first.
 */
#include <gtest/gtest.h>

#include "crystal/reflections_lists.hpp"

namespace ru = tarn_reflections_utilities;

TEST(RefListInit, EmptiesOrHoldsZeroedRecords) {
  ru::reflection_list_type list;
  ru::init_reflist(list, 3);
  ASSERT_EQ(list.count, 3);
  ASSERT_EQ(list.reflections.size(), 3);
  for (const auto& r : list.reflections) {
    EXPECT_EQ(r.h, (ru::ivec3{{0, 0, 0}}));
    EXPECT_EQ(r.mult, 0);
    EXPECT_EQ(r.stl, 0.0f);
  }
  ru::init_reflist(list);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.reflections.size(), 0);
  // A negative size is stored in count as given, while the array is left empty, so count and the
  // array size can differ.
  ru::init_reflist(list, -2);
  EXPECT_EQ(list.count, -2);
  EXPECT_EQ(list.reflections.size(), 0);
}

TEST(RefListErrorState, SetAndCleared) {
  // The message is cut to 150 characters; the 200 passed here show the cut.
  ru::set_err_refl(std::string(200, 'x'));
  EXPECT_TRUE(ru::err_refl);
  EXPECT_EQ(ru::err_refl_mess.size(), 150u);
  ru::init_err_refl();
  EXPECT_FALSE(ru::err_refl);
  EXPECT_TRUE(ru::err_refl_mess.empty());
}

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cell_fixtures.hpp"
#include "group_fixtures.hpp"

using namespace crystal_test;
using ru::ivec3;
using ru::reflect_entry;

namespace {

// ---- Listing -------------------------------------------------------------------

ru::reflection_list_type two_reflections() {
  // The second record leaves fobs and sfobs at the zeros written by init_reflist, which gives its
  // row a negative Delta: 0 - 123.456. In the first row Delta is 12.5 - 11.75 = 0.75. The stl
  // value 0.1234567 has more digits than its column, so the row also pins rounding to 0.12346.
  ru::reflection_list_type list;
  ru::init_reflist(list, 2);
  auto& r1 = list.reflections(1);
  r1.h = iv(1, -2, 3);
  r1.mult = 4;
  r1.stl = 0.1234567f;
  r1.fobs = 12.5f;
  r1.sfobs = 0.25f;
  r1.fc = 11.75f;
  auto& r2 = list.reflections(2);
  r2.h = iv(-10, 0, 7);
  r2.mult = 2;
  r2.stl = 0.5f;
  r2.fc = 123.456f;
  return list;
}

const char* const header_block =
    "\n"
    "   H   K   L   Mult  SinTh/Lda    |Fobs|      SFobs        |Fc|       Delta\n"
    "\n";

const char* const two_rows =
    "   1  -2   3    4     0.12346    12.50000     0.25000    11.75000     0.75000\n"
    " -10   0   7    2     0.50000     0.00000     0.00000   123.45600  -123.45600\n";

// Each extreme is taken per index, not from one row: the maxima 1, 0, 7 mix the first row's 1 with
// the second row's 0 and 7, and the minima -10, -2, 3 mix them the other way round.
const char* const two_footer =
    " \n \n"
    " => Number of Reflections:      2\n"
    " => H_max:    1    K_max:    0    L_max:    7\n"
    " => H_min:  -10    K_min:   -2    L_min:    3\n"
    " \n";

const char* const xray_title =
    "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)\n"
    "    =================================================\n";

const char* const neutron_title =
    "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)\n"
    "    ===================================================\n";

// ---- Box generation ------------------------------------------------------------

const tarn_crystal_metrics::cell_metrics_type& ortho_cell() {
  // Built on first use and kept for the whole run, so the returned reference stays valid.
  static const auto c = make_cell(5, 6, 7, 90, 90, 90);
  return c;
}

const ru::space_group_record& p1() {
  static const auto g = make_group(1, "Triclinic", "-1", {"x,y,z"}, false);
  return g;
}

const ru::space_group_record& p21() {
  // One static object per group also gives it a fixed address, which the case tables store and
  // which SxtalBox.HlimBoxShellAndAbsences compares to recognise this group.
  static const auto g = make_group(4, "Monoclinic", "2/m", {"x,y,z", "-x,y+1/2,-z"}, false, {},
                                   "P", "b");
  return g;
}

// Rows 1 to 3 of the matrix belong to h, k and l; column 1 holds the lower bound and column 2 the
// upper, both inclusive.
ru::index_limits limits(int h1, int h2, int k1, int k2, int l1, int l2) {
  ru::index_limits m;
  m(1, 1) = h1;
  m(1, 2) = h2;
  m(2, 1) = k1;
  m(2, 2) = k2;
  m(3, 1) = l1;
  m(3, 2) = l2;
  return m;
}

// sin(theta)/lambda of the orthogonal 5 x 6 x 7 cell, in double.
double stl_ortho(int h, int k, int l) {
  // With right angles 1/d squared is the sum of (index/edge) squared, and s is half of 1/d: (1, 0,
  // 0) gives 0.5 x 1/5 = 0.1. The divisors 25, 36 and 49 must follow the edges in ortho_cell.
  return 0.5 * std::sqrt(h * h / 25.0 + k * k / 36.0 + l * l / 49.0);
}

// Brute force over a box wider than any the generator uses: the triples
// other than (0, 0, 0) with stlmin <= s <= stlmax that keep_it accepts.  No
// s may lie near a limit, where single and double precision could differ.
template <class Keep>
std::set<std::array<int, 3>> brute_force(double stlmin, double stlmax, Keep keep_it) {
  // The largest limit used here is 0.27, which allows at most |l| = 2 x 7 x 0.27 = 3.78 on the
  // longest edge, so 12 leaves a wide margin. A larger limit or cell needs this bound checked
  // again.
  std::set<std::array<int, 3>> out;
  for (int h = -12; h <= 12; ++h)
    for (int k = -12; k <= 12; ++k)
      for (int l = -12; l <= 12; ++l) {
        // The origin has s = 0 and would otherwise pass a lower limit of 0; it would also trip the
        // distance check below.
        if (h == 0 && k == 0 && l == 0) continue;
        const double s = stl_ortho(h, k, l);
        EXPECT_GT(std::fabs(s - stlmin), 1e-5) << "limit too close to " << h << k << l;
        EXPECT_GT(std::fabs(s - stlmax), 1e-5) << "limit too close to " << h << k << l;
        if (s >= stlmin && s <= stlmax && keep_it(h, k, l)) out.insert({h, k, l});
      }
  return out;
}

// Turns the 1-based vector into a std::array, whose operator< compares h first, then k, then l.
// The sets and the order checks both rely on that.
std::array<int, 3> key(const ivec3& h) { return {h(1), h(2), h(3)}; }

std::vector<reflect_entry> generate(const ru::space_group_record& sg, float stlmin, float stlmax,
                                    int size, const std::optional<ivec3>& ord = std::nullopt,
                                    const std::optional<ru::index_limits>& hlim = std::nullopt) {
  // The array size caps what can be returned, so callers comparing with a full set must pass a
  // size well above the expected number.
  tarn::darray<reflect_entry> reflex(size);
  // Starting from -1 makes a call that leaves n untouched fail the check below.
  int n = -1;
  ru::hkl_gen_sxtal_reflection(ortho_cell(), sg, stlmin, stlmax, n, reflex, ord, hlim);
  EXPECT_GE(n, 0);
  EXPECT_LE(n, size);
  // The expectations above do not stop the function, so max keeps a negative n from forming a
  // reversed range.
  return std::vector<reflect_entry>(reflex.begin(), reflex.begin() + std::max(n, 0));
}

}  // namespace

TEST(RefListInfo, ListingsWithAndWithoutMode) {
  const ru::reflection_list_type two = two_reflections();
  const ru::reflection_list_type empty;
  const std::string body = std::string(header_block) + two_rows + two_footer;
  const std::string empty_tail = std::string(header_block) +
                                 " \n \n"
                                 " => Number of Reflections:      0\n"
                                 " => H_max: ****    K_max: ****    L_max: ****\n"
                                 " => H_min: ****    K_min: ****    L_min: ****\n"
                                 " \n";
  struct Case {
    const char* name;
    const ru::reflection_list_type* list;
    std::optional<std::string_view> mode;
    std::string expected;
  };
  // Passing a mode, whichever it is, puts two blank lines before the title. The neutron title
  // needs the first three letters all upper or all lower case: mixed "Nuc" falls back to the X-ray
  // title, as "xr" does. An empty list prints asterisks in place of the extremes.
  const Case cases[] = {
      {"no mode", &two, std::nullopt, xray_title + body},
      {"NUC", &two, "NUC", "\n\n" + std::string(neutron_title) + body},
      {"nuc", &two, "nuc", "\n\n" + std::string(neutron_title) + body},
      {"xr", &two, "xr", "\n\n" + std::string(xray_title) + body},
      {"NUCLEAR (first three letters)", &two, "NUCLEAR", "\n\n" + std::string(neutron_title) + body},
      {"Nuc", &two, "Nuc", "\n\n" + std::string(xray_title) + body},
      {"empty list", &empty, std::nullopt, xray_title + empty_tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    ru::write_reflist_info(*c.list, &out, c.mode);
    EXPECT_EQ(out.str(), c.expected);
  }
}

TEST(RefListInfo, RowsStopAtTheRecordsHeld) {
  // A count beyond the records lists the records there are and states the count.
  ru::reflection_list_type list = two_reflections();
  // Raises count without growing the array, so the listing must take its row bound from the
  // records held.
  list.count = 5;
  std::ostringstream out;
  ru::write_reflist_info(list, &out);
  const std::string text = out.str();
  EXPECT_NE(text.find(two_rows), std::string::npos);
  EXPECT_NE(text.find(" => Number of Reflections:      5\n"), std::string::npos);
  // The 4 is the length of " \n \n", the two blank lines that open the footer. The count line must
  // start right there, which rules out extra rows after the second.
  EXPECT_EQ(text.find(" => Number of Reflections:      5\n"),
            text.find(two_rows) + std::string(two_rows).size() + 4);
}

TEST(SxtalBox, Group1ListsEveryTripleAndItsMateInLoopOrder) {
  // 0.21 lies well away from every s of the cell, so the float and double
  // evaluations agree on the sphere.
  const auto got = generate(p1(), 0.0f, 0.21f, 2000);
  // Passing 0.21f, not 0.21, widens the very float given to the generator, so both sides apply the
  // same limit.
  const auto expected = brute_force(0.0, 0.21f, [](int, int, int) { return true; });
  ASSERT_EQ(got.size(), expected.size());
  std::set<std::array<int, 3>> seen;
  // Filled before the loop below because the mate of an early entry comes late in the list.
  for (const auto& e : got) seen.insert(key(e.h));
  EXPECT_EQ(seen, expected);
  for (std::size_t i = 0; i < got.size(); ++i) {
    const auto& e = got[i];
    SCOPED_TRACE(text(e.h));
    EXPECT_EQ(e.mult, 1);
    EXPECT_EQ(e.kind, 0);
    EXPECT_FLOAT_EQ(e.stl, static_cast<float>(stl_ortho(e.h(1), e.h(2), e.h(3))));
    EXPECT_TRUE(seen.count({-e.h(1), -e.h(2), -e.h(3)}));
    if (i > 0) {
      EXPECT_LT(key(got[i - 1].h), key(e.h));  // h outermost, l innermost, ascending
    }
  }
}

TEST(SxtalBox, BothLimitsAreInclusive) {
  // stlmin = stlmax = s(1, 0, 0): exactly h00 with h = -1 and 1.
  const float s = ru::hs_i(iv(1, 0, 0), ortho_cell());
  // The limit comes from hs_i in single precision, not from stl_ortho, since a range of zero width
  // leaves no room for a rounding difference.
  tarn::darray<reflect_entry> reflex(10);
  int n = -1;
  ru::hkl_gen_sxtal_reflection(ortho_cell(), p1(), s, s, n, reflex);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(reflex(1).h, iv(-1, 0, 0));
  EXPECT_EQ(reflex(2).h, iv(1, 0, 0));
}

TEST(SxtalBox, LoopNestingFollowsOrd) {
  struct Case {
    ivec3 ord;
    // This is ord read backwards, less one: ord lists the loops from innermost to outermost. For
    // ord (2, 1, 3), l is outermost, then h, then k, giving {2, 0, 1}.
    std::array<int, 3> outer_to_inner;  // 0-based positions of h, k, l
  };
  const Case cases[] = {
      {iv(3, 2, 1), {0, 1, 2}},
      {iv(1, 2, 3), {2, 1, 0}},
      {iv(2, 1, 3), {2, 0, 1}},
      {iv(1, 3, 2), {1, 2, 0}},
  };
  const auto plain = generate(p1(), 0.0f, 0.21f, 2000);
  for (const Case& c : cases) {
    SCOPED_TRACE(text(c.ord));
    const auto got = generate(p1(), 0.0f, 0.21f, 2000, c.ord);
    ASSERT_EQ(got.size(), plain.size());
    for (std::size_t i = 1; i < got.size(); ++i) {
      std::array<int, 3> a{}, b{};
      for (int j = 0; j < 3; ++j) {
        a[j] = got[i - 1].h(c.outer_to_inner[j] + 1);
        b[j] = got[i].h(c.outer_to_inner[j] + 1);
      }
      // Strict ascent in the permuted key also rules out repeated triples, so with the equal size
      // checked above no order can hide a duplicate.
      EXPECT_LT(a, b);
    }
  }
  // ord (1, 2, 3): l runs outermost, from -lmax = -nint(2 x 7 x 0.21 + 1) = -4.
  const auto by_l = generate(p1(), 0.0f, 0.21f, 2000, iv(1, 2, 3));
  EXPECT_EQ(by_l.front().h(3), -2);  // the first l of the sphere (|l| <= 2.8)
}

TEST(SxtalBox, OrdThatIsNoPermutationKeepsTheDefaultNesting) {
  const auto plain = generate(p1(), 0.0f, 0.15f, 500);
  // One ord repeats an index, one goes below 1 and one above 3.
  for (const ivec3& ord : {iv(1, 1, 2), iv(0, 2, 3), iv(3, 2, 4)}) {
    SCOPED_TRACE(text(ord));
    const auto got = generate(p1(), 0.0f, 0.15f, 500, ord);
    ASSERT_EQ(got.size(), plain.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].h, plain[i].h);
  }
}

TEST(SxtalBox, HlimBoxShellAndAbsences) {
  struct Case {
    const char* name;
    const ru::space_group_record* sg;
    float stlmin, stlmax;
    std::optional<ru::index_limits> hlim;
  };
  // The second box reaches past the sphere for h, k and l, so there the limit on s cuts the list,
  // while l >= 0 still halves it. The shell's 0.11 drops (1, 0, 0) at 0.1 and, narrowly, (0, 1, 1)
  // at 0.1098, but keeps (1, 0, 1) at 0.1229.
  const Case cases[] = {
      {"P1 box h 0..2, k -1..1, l 0..3", &p1(), 0.0f, 0.21f, limits(0, 2, -1, 1, 0, 3)},
      {"P1 box beyond the sphere", &p1(), 0.0f, 0.21f, limits(-9, 9, -9, 9, 0, 9)},
      {"P1 shell", &p1(), 0.11f, 0.21f, std::nullopt},
      {"P2_1 sphere", &p21(), 0.0f, 0.27f, std::nullopt},
      {"P2_1 box", &p21(), 0.0f, 0.27f, limits(0, 0, -9, 9, -1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool screw = c.sg == &p21();
    const auto& hlim = c.hlim;
    const auto expected = brute_force(c.stlmin, c.stlmax, [&](int h, int k, int l) {
      if (hlim && (h < (*hlim)(1, 1) || h > (*hlim)(1, 2) || k < (*hlim)(2, 1) ||
                   k > (*hlim)(2, 2) || l < (*hlim)(3, 1) || l > (*hlim)(3, 2)))
        return false;
      // The translation b/2 gives 0k0 a phase of k/2, so for odd k the two operators cancel. The
      // abs is needed because -3 % 2 is -1 in C++, which would not equal 1.
      return !(screw && h == 0 && l == 0 && std::abs(k) % 2 == 1);  // 0k0: k = 2n
    });
    const auto got = generate(*c.sg, c.stlmin, c.stlmax, 3000, std::nullopt, c.hlim);
    std::set<std::array<int, 3>> seen;
    for (const auto& e : got) {
      seen.insert(key(e.h));
      // P2_1 with Friedel's law off: h and h R = (-h, k, -l) count once,
      // (h, 0, l) and (0, k, 0) are their own pair.
      const bool special = e.h(2) == 0 || (e.h(1) == 0 && e.h(3) == 0);
      EXPECT_EQ(e.mult, screw && !special ? 2 : 1) << text(e.h);
    }
    // The set drops repeats, so without this comparison a triple generated twice would go
    // unnoticed by the check that follows.
    EXPECT_EQ(seen.size(), got.size());  // no triple twice
    EXPECT_EQ(seen, expected);
  }
  // The screw axis removes 0k0 with k odd and keeps 0k0 with k even.
  const auto got = generate(p21(), 0.0f, 0.27f, 3000);
  std::set<std::array<int, 3>> seen;
  for (const auto& e : got) seen.insert(key(e.h));
  // (0, 1, 0) has s = 0.083 and lies inside the sphere, so its absence is due to the screw axis
  // and not to the limits.
  EXPECT_FALSE(seen.count({0, 1, 0}));
  EXPECT_FALSE(seen.count({0, -1, 0}));
  EXPECT_TRUE(seen.count({0, 2, 0}));
  EXPECT_TRUE(seen.count({1, 1, 0}));
}

TEST(SxtalBox, FullArrayStopsGenerationAndResetsTheRest) {
  const auto all = generate(p1(), 0.0f, 0.21f, 2000);
  // Each field set here differs from its default, so a record that was not reset shows up.
  reflect_entry junk;
  junk.h = iv(9, 9, 9);
  junk.mult = 5;
  junk.stl = 1.0f;
  junk.kind = 2;
  for (int size : {0, 1, 7}) {
    SCOPED_TRACE(size);
    tarn::darray<reflect_entry> reflex(size, junk);
    int n = -1;
    ru::hkl_gen_sxtal_reflection(ortho_cell(), p1(), 0.0f, 0.21f, n, reflex);
    // A full array ends the generation with n equal to its size, and the entries are the leading
    // part of the complete list. Size 0 must give n = 0 without storing a record.
    EXPECT_EQ(n, size);
    for (int i = 1; i <= size; ++i) {
      EXPECT_EQ(reflex(i).h, all[i - 1].h);
      EXPECT_EQ(reflex(i).stl, all[i - 1].stl);
    }
  }
  // Elements beyond those filled are reset to the default record.
  tarn::darray<reflect_entry> reflex(5, junk);
  int n = -1;
  ru::hkl_gen_sxtal_reflection(ortho_cell(), p1(), 0.0f, 0.21f, n, reflex, std::nullopt,
                               limits(1, 1, 0, 0, 0, 1));
  // The box allows just (1, 0, 0) and (1, 0, 1), with s of 0.1 and 0.123, both under 0.21. That
  // leaves elements 3 to 5 to be reset.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(reflex(1).h, iv(1, 0, 0));
  EXPECT_EQ(reflex(2).h, iv(1, 0, 1));
  for (int i = n + 1; i <= reflex.size(); ++i) {
    EXPECT_EQ(reflex(i).h, iv(0, 0, 0));
    EXPECT_EQ(reflex(i).mult, 0);
    EXPECT_EQ(reflex(i).stl, 0.0f);
    EXPECT_EQ(reflex(i).kind, 0);
  }
}

TEST(SxtalList, SameEntriesAsTheArrayForm) {
  struct Case {
    const char* name;
    const ru::space_group_record* sg;
    float stlmin, stlmax;
    std::optional<ivec3> ord;
    std::optional<ru::index_limits> hlim;
  };
  // The last case has its lower limit above the upper one, which must yield an empty list and not
  // an error or leftover records.
  const Case cases[] = {
      {"P1 sphere", &p1(), 0.0f, 0.21f, std::nullopt, std::nullopt},
      {"P2_1 shell, ord (1,2,3)", &p21(), 0.11f, 0.27f, iv(1, 2, 3), std::nullopt},
      {"P2_1 box", &p21(), 0.0f, 0.27f, std::nullopt, limits(-1, 2, -9, 9, 0, 1)},
      {"nothing in range", &p1(), 0.3f, 0.21f, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto arr = generate(*c.sg, c.stlmin, c.stlmax, 3000, c.ord, c.hlim);
    ru::reflection_list_type list;
    // The list starts with four records and a nonzero fobs, so the checks below show that old
    // contents are replaced and the array is resized to n, whether that means growing or
    // shrinking.
    ru::init_reflist(list, 4);
    list.reflections(1).fobs = 3.0f;
    int n = -1;
    ru::hkl_gen_sxtal_list(ortho_cell(), *c.sg, c.stlmin, c.stlmax, n, list, c.ord, c.hlim);
    ASSERT_EQ(n, static_cast<int>(arr.size()));
    EXPECT_EQ(list.count, n);
    ASSERT_EQ(list.reflections.size(), n);
    for (int i = 1; i <= n; ++i) {
      const auto& r = list.reflections(i);
      EXPECT_EQ(r.h, arr[i - 1].h);
      EXPECT_EQ(r.mult, arr[i - 1].mult);
      EXPECT_EQ(r.stl, arr[i - 1].stl);
      EXPECT_EQ(r.fobs, 0.0f);
      EXPECT_EQ(r.fc, 0.0f);
      EXPECT_EQ(r.sfobs, 0.0f);
      EXPECT_EQ(r.aux, (tarn::farray<float, 6>{}));
    }
  }
}

TEST(SxtalList, HugeLimitsStayWithinTheIndexRange) {
  // Clears whatever an earlier test left in the global state, so that the flag seen below was
  // raised by this call.
  ru::init_err_refl();
  // The stlmax box is held at +-46340 per index, still far too many triples
  // to scan: nothing is generated.
  ru::reflection_list_type list;
  ru::init_reflist(list, 2);
  int n = -1;
  // Held at 46340 either way, an axis has 2 x 46340 + 1 = 92681 values, and three such axes make
  // about 8 x 10^14 triples. The refusal also empties the two-record list passed in.
  ru::hkl_gen_sxtal_list(ortho_cell(), p1(), 0.0f, 1.0e30f, n, list);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.reflections.size(), 0);
  EXPECT_TRUE(ru::err_refl);
  EXPECT_EQ(ru::err_refl_mess, " Too many index triples in the box of hkl_gen_sxtal_list");
  ru::init_err_refl();

  // A small hlim box bounds the work area, whatever stlmax is.
  ru::hkl_gen_sxtal_list(ortho_cell(), p1(), 0.0f, 1.0e30f, n, list, std::nullopt,
                         limits(-1, 1, -1, 1, -1, 1));
  // Three values per index make 27 triples, less the origin. The list that was emptied by the
  // refused call is reused here and filled normally.
  EXPECT_EQ(n, 26);
  EXPECT_FALSE(ru::err_refl);

  // The array form refuses the same box; an index range held at +-46340
  // along one axis is scanned.
  tarn::darray<reflect_entry> reflex(3);
  ru::hkl_gen_sxtal_reflection(ortho_cell(), p1(), 0.0f, 1.0e30f, n, reflex);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(reflex(1).h, iv(0, 0, 0));
  EXPECT_EQ(ru::err_refl_mess, " Too many index triples in the box of hkl_gen_sxtal_reflection");
  ru::init_err_refl();
  // With k and l fixed at 0, the clipped h range is 92681 triples, few enough to scan. Here s is
  // |h|/10, so h = -11 at 1.1 is outside 1.01 and -10 comes first; n is 3 because the array holds
  // three records.
  ru::hkl_gen_sxtal_reflection(ortho_cell(), p1(), 0.0f, 1.01f, n, reflex, std::nullopt,
                               limits(INT_MIN, INT_MAX, 0, 0, 0, 0));
  ASSERT_EQ(n, 3);
  EXPECT_EQ(reflex(1).h, iv(-10, 0, 0));  // s = 1 at h = -10
  // The half width is 2 x edge x stlmax + 1, rounded and then held within the bound on both sides.
  // NaN compares false with both bounds, so its result of 0 is pinned separately.
  EXPECT_EQ(ru::box_half_width(5.0f, 1.0e30f), ru::max_box_index);
  EXPECT_EQ(ru::box_half_width(5.0f, -1.0e30f), -ru::max_box_index);
  EXPECT_EQ(ru::box_half_width(5.0f, std::nanf("")), 0);
  EXPECT_EQ(ru::box_half_width(5.0f, 0.25f), 4);  // nint(3.5): half away from zero
}
