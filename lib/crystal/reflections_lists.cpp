// tarn_reflections_utilities: the error state of the reflection utilities,
// reflection lists, their listing, and every non-absent reflection of a box.

#include "crystal/reflections_lists.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <vector>

#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace tarn_reflections_utilities {

namespace {

// The loop nesting: ord when it is a permutation of 1, 2, 3, else (3, 2, 1).
ivec3 loop_order(const std::optional<ivec3>& ord) {
  // Element 1 names the innermost index and element 3 the outermost, as scan_box reads them. The
  // default therefore varies l fastest and h slowest.
  ivec3 order;
  order(1) = 3;
  order(2) = 2;
  order(3) = 1;
  if (!ord) return order;
  bool seen[3] = {false, false, false};
  for (int i = 1; i <= 3; ++i) {
    const int v = (*ord)(i);
    // The range is checked before seen is indexed. An order such as (1, 1, 2) fails at its second
    // element and gives the default.
    if (v < 1 || v > 3 || seen[v - 1]) return order;
    seen[v - 1] = true;
  }
  return *ord;
}

int clamp_index(int v) { return std::clamp(v, -max_box_index, max_box_index); }

// Step 4 of the box generation: every triple of the box other than (0, 0, 0)
// with stlmin <= s <= stlmax that is not absent goes to accept(n, h, mult, s),
// n counting from 1, until capacity triples are taken.  Returns their number.
template <class Accept>
int scan_box(const cell_metrics_type& cell, const space_group_record& sg, float stlmin,
             float stlmax, const ivec3& lo, const ivec3& hi, const ivec3& order,
             long long capacity, Accept accept) {
  // The capacity is compared only after a triple has been accepted, so without this check an array
  // of size 0 would still receive one.
  if (capacity <= 0) return 0;
  const int outer = order(3), middle = order(2), inner = order(1);
  int n = 0;
  ivec3 h;
  for (int i = lo(outer); i <= hi(outer); ++i) {
    h(outer) = i;
    for (int j = lo(middle); j <= hi(middle); ++j) {
      h(middle) = j;
      for (int k = lo(inner); k <= hi(inner); ++k) {
        h(inner) = k;
        // The index h is one buffer that the loops overwrite, so accept must copy what it keeps.
        if (h(1) == 0 && h(2) == 0 && h(3) == 0) continue;
        const float s = hs_i(h, cell);
        // Written as a negated range so that a NaN, for which both comparisons are false, is
        // skipped as well.
        if (!(stlmin <= s && s <= stlmax)) continue;
        if (hkl_absenti(h, sg)) continue;
        ++n;
        accept(n, h, hkl_multi(h, sg, false), s);
        // Leaves all three loops once the last free place is used; the remaining triples are not
        // examined.
        if (n >= capacity) return n;
      }
    }
  }
  return n;
}

// Step 1: the box, from hlim or -m..m of the stlmax box, within the index
// range that hs_i can evaluate.
void box_limits(const ivec3& m, const std::optional<index_limits>& hlim, ivec3& lo, ivec3& hi) {
  // Limits given in reverse are not swapped: lo above hi gives an empty range and no reflections.
  // Given limits replace the box of stlmax, but the s range still applies in scan_box.
  for (int i = 1; i <= 3; ++i) {
    lo(i) = hlim ? clamp_index((*hlim)(i, 1)) : -m(i);
    hi(i) = hlim ? clamp_index((*hlim)(i, 2)) : m(i);
  }
}

ivec3 stl_box(const cell_metrics_type& cell, float stlmax) {
  ivec3 m;
  for (int i = 1; i <= 3; ++i) m(i) = box_half_width(cell.lengths(i), stlmax);
  return m;
}

}  // namespace

// The generators below set the error state but do not clear it, so a caller who wants to know
// about one call must reset it first.
void init_err_refl() {
  err_refl = false;
  err_refl_mess.clear();
}

// A shorter message is kept whole, since substr stops at its end.
void set_err_refl(std::string_view message) {
  err_refl = true;
  err_refl_mess = std::string(message.substr(0, 150));
}

// The list is replaced by a fresh one first, so old records do not survive. A count of 0 or less
// is stored as given, with no records allocated.
void init_reflist(reflection_list_type& list, std::optional<int> n) {
  list = reflection_list_type{};
  if (!n) return;
  list.count = *n;
  if (*n > 0) list.reflections.resize(*n);
}

// Only the indices, multiplicity and s are set; the other fields of r keep what they had.
void set_reflection(reflection_type& r, const reflect_entry& e) {
  r.h = e.h;
  r.mult = e.mult;
  r.stl = e.stl;
}

void fill_reflist(reflection_list_type& list, const std::vector<reflect_entry>& entries) {
  const int n = static_cast<int>(entries.size());
  init_reflist(list, n);
  // Records count from 1 and the vector from 0.
  for (int i = 1; i <= n; ++i) set_reflection(list.reflections(i), entries[i - 1]);
}

// As s = 1/(2d), an index along an axis of this length is at most 2 * length * stlmax; the 1 is a
// margin. A length of 10 and stlmax of 0.5 give 11.
int box_half_width(float length, float stlmax) {
  const float x = 2.0f * length * stlmax + 1.0f;
  // NaN and values beyond the limits are dealt with before lround, whose result would not be
  // usable for them.
  if (std::isnan(x)) return 0;
  const float limit = static_cast<float>(max_box_index);
  if (x >= limit) return max_box_index;
  if (x <= -limit) return -max_box_index;
  return static_cast<int>(std::lround(x));
}

long long box_points(const ivec3& lo, const ivec3& hi) {
  long long points = 1;
  for (int i = 1; i <= 3; ++i)
    points *= std::max(0LL, static_cast<long long>(hi(i)) - lo(i) + 1);
  return points;
}

// A box of exactly max_box_points is still accepted. Callers clear their results before asking, so
// a refusal leaves them empty with the error state set.
bool box_refused(const ivec3& lo, const ivec3& hi, std::string_view routine) {
  if (box_points(lo, hi) <= max_box_points) return false;
  set_err_refl(" Too many index triples in the box of " + std::string(routine));
  return true;
}

void hkl_gen_sxtal_reflection(const cell_metrics_type& cell, const space_group_record& sg,
                              float stlmin, float stlmax, int& num_ref,
                              tarn::darray<reflect_entry>& reflex,
                              const std::optional<ivec3>& ord,
                              const std::optional<index_limits>& hlim) {
  // All elements are reset, so those after num_ref hold default entries and not those of an
  // earlier call.
  reflex.fill(reflect_entry{});
  ivec3 lo, hi;
  box_limits(stl_box(cell, stlmax), hlim, lo, hi);
  num_ref = 0;
  if (box_refused(lo, hi, "hkl_gen_sxtal_reflection")) return;
  // The array size is the capacity: when the array fills up, the scan stops and num_ref equals
  // that size.
  num_ref = scan_box(cell, sg, stlmin, stlmax, lo, hi, loop_order(ord), reflex.size(),
                     [&](int n, const ivec3& h, int mult, float s) {
                       reflex(n).h = h;
                       reflex(n).mult = mult;
                       reflex(n).stl = s;
                     });
}

void hkl_gen_sxtal_list(const cell_metrics_type& cell, const space_group_record& sg,
                        float stlmin, float stlmax, int& num_ref, reflection_list_type& list,
                        const std::optional<ivec3>& ord,
                        const std::optional<index_limits>& hlim) {
  const ivec3 m = stl_box(cell, stlmax);
  ivec3 lo, hi;
  box_limits(m, hlim, lo, hi);

  // Step 3: the work area of the stlmax box.  No more triples than the box
  // holds can be taken, so the area is bounded by the box as well; it grows
  // as triples are taken.
  long long capacity = 1;
  // An index from -m to m takes 2m + 1 values, so m = (2, 3, 4) gives 5 * 7 * 9 = 315. This comes
  // from the stlmax box even when hlim is given, so wider limits do not raise the number of
  // triples taken.
  for (int i = 1; i <= 3; ++i) capacity *= 2LL * m(i) + 1;
  capacity = std::min(capacity, box_points(lo, hi));
  list = reflection_list_type{};
  num_ref = 0;
  if (box_refused(lo, hi, "hkl_gen_sxtal_list")) return;

  std::vector<reflect_entry> work;
  // The running number is not needed here, as push_back keeps the order in which triples are
  // found.
  num_ref = scan_box(cell, sg, stlmin, stlmax, lo, hi, loop_order(ord), capacity,
                     [&](int, const ivec3& h, int mult, float s) {
                       reflect_entry e;
                       e.h = h;
                       e.mult = mult;
                       e.stl = s;
                       work.push_back(e);
                     });

  // Step 5.
  fill_reflist(list, work);
}

void write_reflist_info(const reflection_list_type& list, std::ostream* unit,
                        std::optional<std::string_view> mode) {
  std::ostream& out = unit ? *unit : std::cout;
  // Only NUC or nuc selects the neutron title; any other mode, or none, gives the X-ray one.
  const std::string m = mode ? tarn::fit(*mode, 3) : std::string();
  if (mode) out << "\n\n";
  if (m == "NUC" || m == "nuc") {
    out << "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)\n"
        << "    ===================================================\n";
  } else {
    out << "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)\n"
        << "    =================================================\n";
  }
  out << "\n"
      << "   H   K   L   Mult  SinTh/Lda    |Fobs|      SFobs        |Fc|       Delta\n"
      << "\n";

  // Rows 1..count, as far as the list holds records.
  const int rows = std::min(list.count, list.reflections.size());
  // The last column is the difference fobs - fc, worked out here and not stored.
  for (int i = 1; i <= rows; ++i) {
    const reflection_type& r = list.reflections(i);
    out << tarn::fformat("(3i4,i5,5f12.5)", {r.h(1), r.h(2), r.h(3), r.mult, r.stl, r.fobs,
                                             r.sfobs, r.fc, r.fobs - r.fc})
        << '\n';
  }
  out << " \n \n";
  // Prints the stored count, not the number of rows written above.
  out << tarn::fformat("(a,i6)", {std::string(" => Number of Reflections: "), list.count})
      << '\n';

  // Each extreme starts at the opposite end of int, so the first record replaces it. All records
  // are scanned, not only the rows listed.
  ivec3 hmax, hmin;
  hmax.fill(INT_MIN);
  hmin.fill(INT_MAX);
  for (const reflection_type& r : list.reflections) {
    for (int i = 1; i <= 3; ++i) {
      hmax(i) = std::max(hmax(i), r.h(i));
      hmin(i) = std::min(hmin(i), r.h(i));
    }
  }
  const char* const fmt = "(a,i4,3x,a,i4,3x,a,i4)";
  out << tarn::fformat(fmt, {std::string(" => H_max: "), hmax(1), std::string(" K_max: "),
                             hmax(2), std::string(" L_max: "), hmax(3)})
      << '\n';
  out << tarn::fformat(fmt, {std::string(" => H_min: "), hmin(1), std::string(" K_min: "),
                             hmin(2), std::string(" L_min: "), hmin(3)})
      << '\n';
  out << " \n";
}

}  // namespace tarn_reflections_utilities
