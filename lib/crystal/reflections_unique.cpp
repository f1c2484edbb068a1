// tarn_reflections_utilities: unique reflections of a shell of reciprocal
// space, one member of every set of equivalents (the member in the
// asymmetric unit), and the listing of the asymmetric unit.

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "crystal/reflections_asu.hpp"
#include "crystal/reflections_lists.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/math_sorting.hpp"
#include "numerics/text.hpp"
#include "numerics/matrix_ops.hpp"

namespace tarn_reflections_utilities {

using tarn::negated;

namespace {

struct index_box {
  ivec3 lo;
  ivec3 hi;
};

// The box -max..max per index from s_max, its lower limits cut by the group
// number so that it just holds the asymmetric unit.  full keeps the whole
// box (unique reflections without Friedel's law): the Friedel mate of a
// member of the unit, in a point-group orbit of its own, lies in it but
// mostly outside the unit's part of it.
index_box make_box(const cell_metrics_type& cell, const space_group_record& sg, float s_max,
                   bool full) {
  index_box b;
  for (int i = 1; i <= 3; ++i) b.hi(i) = box_half_width(cell.lengths(i), s_max);
  const int n = sg.number;
  const int hm = -b.hi(1), km = -b.hi(2), lm = -b.hi(3);
  if (full || on_rhombohedral_axes(sg)) b.lo = ivec3{{hm, km, lm}};  // every sign
  else if (n == 1 || n == 2) b.lo = ivec3{{hm, km, 0}};
  else if (n >= 3 && n <= 15)
    b.lo = asu_unique_axis(sg) == 'a' ? ivec3{{0, km, 0}} : ivec3{{hm, 0, 0}};
  else if (n >= 143 && n <= 148) b.lo = ivec3{{0, km, 0}};
  else if (trigonal_31m_group(n)) b.lo = ivec3{{0, 0, lm}};
  else if (n >= 1 && n <= 230) b.lo = ivec3{{0, 0, 0}};
  else b.lo = ivec3{{hm, km, 0}};
  return b;
}

// How a generated index whose asymmetric-unit answer is its Friedel mate is
// treated.  mates_skipped: always skipped (hkl_gen, and the hkl_uni
// routines under Friedel's law).  Otherwise the index itself is kept, as the
// anomalous partner of the unit's member, unless the group's own operators
// make the two equivalent; so no index, and no pair of equivalents, is
// listed twice.
struct generation {
  bool mates_skipped = true;
  bool full_box = false;
};

// Steps 3a-3d of the unique-reflection generators: the accepted reflections
// in loop order (h outermost, l innermost).  False when a reflection was
// found beyond the capacity, or the box was refused.
bool generate(const cell_metrics_type& cell, const space_group_record& sg, bool friedel_law,
              float s_min, float s_max, const generation& rule, int capacity,
              std::vector<reflect_entry>& found, std::string_view routine) {
  found.clear();
  const index_box b = make_box(cell, sg, s_max, rule.full_box);
  if (box_refused(b.lo, b.hi, routine)) return false;
  const ivec3 zero{};
  for (int h = b.lo(1); h <= b.hi(1); ++h) {
    for (int k = b.lo(2); k <= b.hi(2); ++k) {
      for (int l = b.lo(3); l <= b.hi(3); ++l) {
        const ivec3 hh{{h, k, l}};
        if (hh == zero) continue;
        const float s = hs_i(hh, cell);
        if (!(s_min <= s && s <= s_max)) continue;
        if (hkl_absenti(hh, sg)) continue;
        const ivec3 kk = asu_hkl(hh, sg);
        if (kk == zero) continue;
        ivec3 kept = kk;
        if (kk == negated(hh)) {
          if (rule.mates_skipped || hkl_equivi(kk, hh, sg, false)) continue;
          kept = hh;
        }
        if (static_cast<int>(found.size()) >= capacity) return false;
        reflect_entry e;
        e.h = kept;
        e.mult = hkl_multi(kept, sg, friedel_law);
        e.stl = s;
        found.push_back(e);
      }
    }
  }
  return true;
}

// Order of the hkl_uni lists: loop order, or ascending sin(theta)/lambda.
std::vector<int> list_order(const std::vector<reflect_entry>& found, bool keep_order) {
  const int n = static_cast<int>(found.size());
  tarn::darray<int> perm(n);
  for (int i = 1; i <= n; ++i) perm(i) = i;
  if (!keep_order && n > 0) {
    tarn::darray<float> stl(n);
    for (int i = 1; i <= n; ++i) stl(i) = found[i - 1].stl;
    tarn_math_general::sort_r(stl, n, perm);
  }
  return std::vector<int>(perm.begin(), perm.end());
}

// Steps 2-6 of the hkl_uni routines: the reflections in their final order,
// and whether they are all there.  Limits given as d-spacings must both be
// positive; otherwise nothing is generated and the list counts as
// incomplete.
bool unique_sorted(const cell_metrics_type& cell, const space_group_record& sg, bool friedel_law,
                   float value1, float value2, std::string_view code, int capacity, bool keep_order,
                   std::vector<reflect_entry>& sorted, std::string_view routine) {
  sorted.clear();
  float s_min = std::min(value1, value2);
  float s_max = std::max(value1, value2);
  if (!code.empty() && (code[0] == 'r' || code[0] == 'R')) {
    if (!(s_min > 0.0f)) return false;
    const float d_min = s_min;
    const float d_max = s_max;
    s_min = 1.0f / (2.0f * d_max);
    s_max = 1.0f / (2.0f * d_min);
  }
  generation rule;
  rule.mates_skipped = friedel_law;
  rule.full_box = !friedel_law;
  std::vector<reflect_entry> found;
  const bool complete =
      generate(cell, sg, friedel_law, s_min, s_max, rule, capacity, found, routine);
  for (int i : list_order(found, keep_order)) sorted.push_back(found[i - 1]);
  return complete;
}

}  // namespace

void hkl_gen(const cell_metrics_type& cell, const space_group_record& sg, bool friedel_law,
             float value1, float value2, int& num_ref, tarn::darray<reflect_entry>& reflex) {
  reflex.fill(reflect_entry{});
  std::vector<reflect_entry> found;
  generate(cell, sg, friedel_law, std::min(value1, value2), std::max(value1, value2), generation{},
           reflex.size(), found, "hkl_gen");
  num_ref = static_cast<int>(found.size());
  for (int i = 1; i <= num_ref; ++i) reflex(i) = found[i - 1];
}

void hkl_uni_reflect(const cell_metrics_type& cell, const space_group_record& sg, bool friedel_law,
                     float value1, float value2, std::string_view code, int& num_ref,
                     tarn::darray<reflect_entry>& reflex, bool keep_order, bool* complete) {
  reflex.fill(reflect_entry{});
  std::vector<reflect_entry> sorted;
  const bool all =
      unique_sorted(cell, sg, friedel_law, value1, value2, code, reflex.size(), keep_order, sorted,
                    "hkl_uni_reflect");
  if (complete) *complete = all;
  num_ref = static_cast<int>(sorted.size());
  for (int i = 1; i <= num_ref; ++i) reflex(i) = sorted[i - 1];
}

void hkl_uni_reflection(const cell_metrics_type& cell, const space_group_record& sg,
                        bool friedel_law, float value1, float value2, std::string_view code,
                        int& num_ref, tarn::darray<reflection_type>& reflex, bool keep_order,
                        bool* complete) {
  std::vector<reflect_entry> sorted;
  const bool all =
      unique_sorted(cell, sg, friedel_law, value1, value2, code, reflex.size(), keep_order, sorted,
                    "hkl_uni_reflection");
  if (complete) *complete = all;
  num_ref = static_cast<int>(sorted.size());
  for (int i = 1; i <= num_ref; ++i) set_reflection(reflex(i), sorted[i - 1]);
}

void hkl_uni_refllist(const cell_metrics_type& cell, const space_group_record& sg, bool friedel_law,
                      float value1, float value2, std::string_view code, int maxref,
                      reflection_list_type& list, bool keep_order, bool* complete) {
  std::vector<reflect_entry> sorted;
  const bool all = unique_sorted(cell, sg, friedel_law, value1, value2, code, std::max(maxref, 0),
                                 keep_order, sorted, "hkl_uni_refllist");
  if (complete) *complete = all;
  fill_reflist(list, sorted);
}

// Group 231 has no region and is written with a blank description.
void write_asu(const space_group_record& sg, std::ostream* unit) {
  const std::optional<std::string> description = asu_description(sg);
  if (!description) {
    set_err_refl(" SpaceGroup Laue Wrong");
    return;
  }
  std::ostream& out = unit ? *unit : std::cout;
  const std::string line =
      tarn::fit("    [" + tarn::fit(sg.laue_class, 5) + "]  " + *description, 123);
  out << tarn::fformat("(A)", {std::string(" => Reciprocal Asymmetric Unit ")}) << '\n';
  out << tarn::fformat("(A)", {line}) << '\n';
}

}  // namespace tarn_reflections_utilities
