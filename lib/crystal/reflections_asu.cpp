// tarn_reflections_utilities: asymmetric units of reciprocal space, one
// region per Laue class, and the choice of the region of a space group.

#include "crystal/reflections_asu.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"
#include "numerics/matrix_ops.hpp"

namespace tarn_reflections_utilities {

using tarn::negated;

namespace {

enum class region {
  none,
  triclinic,
  mono_a,
  mono_b,
  mono_c,
  orthorhombic,
  tetragonal_4m,
  tetragonal_4mmm,
  trigonal_3,
  trigonal_3m,
  trigonal_31m,
  rhombohedral_3,
  rhombohedral_3m,
  hexagonal_6m,
  hexagonal_6mmm,
  cubic_m3,
  cubic_m3m
};

// The texts written by write_asu for each region.
std::string_view description_of(region r) {
  switch (r) {
    case region::triclinic: return "hkl: l >=0    hk0: h >=0    0k0: k >=0";
    case region::mono_a: return "hkl: h >=0, l >=0   0kl: l >=0";
    case region::mono_b: return "hkl: k >=0, l >=0   hk0: h >=0";
    case region::mono_c: return "hkl: k >=0, l >=0   h0l: h >=0";
    case region::orthorhombic: return "hkl: h >=0, k >=0, l >=0";
    case region::tetragonal_4m: return "hkl: h >=0, l >=0 with k >=0 if h =0 and k >0 if h >0";
    case region::tetragonal_4mmm: return "hkl: h >=0, k >=0, l >=0 and h >=k";
    case region::trigonal_3: return "hkl: h+k>0, l>0    hk0: h>0, k>=0";
    case region::trigonal_3m: return "hkl: h >=0  h >=k  and   hhl: h >=0, l >=0 ";
    case region::trigonal_31m: return "hkl: h >=0, h >=k >0   and  h0l: h >=0, l >=0";
    case region::rhombohedral_3:
      return "hkl: h >=k, h >=l (rhombohedral axes), the first of its cyclic orders and their negatives";
    case region::rhombohedral_3m: return "hkl: h >=k >=l, h+l >0  and  hk-h: k >=0 (rhombohedral axes)";
    case region::hexagonal_6m: return "hkl: h > 0, k > 0, l >=0   and  0kl: k >=0, l >=0 ";
    case region::hexagonal_6mmm: return "hkl: h >=0, k >=0, l >=0 with h >=k";
    case region::cubic_m3: return "hkl: h > l, k > l, l >=0  and   hkk: k >=0, h >=k";
    case region::cubic_m3m: return "hkl: h >=0, k >=0, l >=0 with h >=k  and k >=l";
    case region::none: break;
  }
  return "";
}

// Region of a group with a number from 1 to 231 (231: none).
region region_by_number(int number, char axis) {
  if (number <= 2) return region::triclinic;
  if (number <= 15)
    return axis == 'a' ? region::mono_a : axis == 'c' ? region::mono_c : region::mono_b;
  if (number <= 74) return region::orthorhombic;
  if (number <= 88) return region::tetragonal_4m;
  if (number <= 142) return region::tetragonal_4mmm;
  if (number <= 148) return region::trigonal_3;
  if (trigonal_31m_group(number)) return region::trigonal_31m;
  if (number <= 167) return region::trigonal_3m;
  if (number <= 176) return region::hexagonal_6m;
  if (number <= 194) return region::hexagonal_6mmm;
  if (number <= 206) return region::cubic_m3;
  if (number <= 230) return region::cubic_m3m;
  return region::none;
}

// Region of a Laue class symbol (trailing blanks ignored); "-31m" only where
// asked for.
std::optional<region> region_by_laue(std::string_view laue_class, bool with_31m) {
  const std::string laue = tarn::cut(laue_class, 5);
  if (laue == "-1") return region::triclinic;
  if (laue == "2/m") return region::mono_b;
  if (laue == "mmm") return region::orthorhombic;
  if (laue == "4/m") return region::tetragonal_4m;
  if (laue == "4/mmm") return region::tetragonal_4mmm;
  if (laue == "-3") return region::trigonal_3;
  if (laue == "-3m") return region::trigonal_3m;
  if (with_31m && laue == "-31m") return region::trigonal_31m;
  if (laue == "6/m") return region::hexagonal_6m;
  if (laue == "6/mmm") return region::hexagonal_6mmm;
  if (laue == "m-3") return region::cubic_m3;
  if (laue == "m-3m") return region::cubic_m3m;
  return std::nullopt;
}

}  // namespace

bool on_rhombohedral_axes(const space_group_record& sg) {
  constexpr int numbers[] = {146, 148, 155, 160, 161, 166, 167};
  if (std::find(std::begin(numbers), std::end(numbers), sg.number) == std::end(numbers))
    return false;
  // A record without operators says nothing of its axes: hexagonal, as before.
  const int n = std::min(sg.operator_count, sg.operators.size());
  if (n < 1) return false;
  for (int i = 1; i <= n; ++i) {
    const sym_oper_type& op = sg.operators(i);
    if (!(op.rotation == tarn::identity_matrix<int, 3>())) continue;
    for (int j = 1; j <= 3; ++j) {
      const float t = op.translation(j) - std::floor(op.translation(j));
      if (t > 1.0e-4f && t < 1.0f - 1.0e-4f) return false;
    }
  }
  return true;
}

namespace {

std::optional<region> region_of(const space_group_record& sg, bool with_31m) {
  if (on_rhombohedral_axes(sg))
    return sg.number <= 148 ? region::rhombohedral_3 : region::rhombohedral_3m;
  if (sg.number >= 1 && sg.number <= 231) return region_by_number(sg.number, asu_unique_axis(sg));
  return region_by_laue(sg.laue_class, with_31m);
}

// Rhombohedral axes: the three-fold axis along [111] permutes h, k, l
// cyclically, and in -3m the two-fold axes with the inversion swap two of
// them.  Of each set of equivalents the region holds the member that comes
// first in lexicographic order from above: for -3m the sorted h >= k >= l
// that beats its negative (h + l > 0, or h + l = 0 and k >= 0); for -3 the
// largest of the three cyclic orders of h and of -h.
bool first_of_orders(const ivec3& h, bool all_permutations) {
  auto larger = [](const ivec3& a, const ivec3& b) {
    for (int i = 1; i <= 3; ++i)
      if (a(i) != b(i)) return a(i) > b(i);
    return false;
  };
  for (const ivec3& g : {h, negated(h)}) {
    for (int shift = 0; shift < 3; ++shift) {
      const ivec3 c{g(shift + 1), g((shift + 1) % 3 + 1), g((shift + 2) % 3 + 1)};
      if (larger(c, h)) return false;
      if (all_permutations && larger(ivec3{c(2), c(1), c(3)}, h)) return false;
    }
  }
  return true;
}

ivec3 asu_hkl_rhombohedral(const ivec3& h, bool all_permutations) {
  if (first_of_orders(h, all_permutations)) return h;
  if (first_of_orders(negated(h), all_permutations)) return negated(h);
  return ivec3{};
}

// A class text without leading blanks, in lower case, cut to its first n
// characters and without trailing blanks.
std::string class_text(std::string_view text, int n) {
  return tarn::cut(tarn_string_utilities::l_case(tarn::adjustl(text)), n);
}

ivec3 zero() { return ivec3{}; }

// The sign variant of h whose first non-zero component, in the order
// i1, i2, i3, is positive.
ivec3 normalised(const ivec3& h, int i1, int i2, int i3) {
  for (int i : {i1, i2, i3})
    if (h(i) != 0) return h(i) > 0 ? h : negated(h);
  return h;
}

ivec3 accepted(const ivec3& hh, bool inside) { return inside ? hh : zero(); }

// Laue groups 4/m and 6/m share their region.
bool in_4m_6m(int h, int k, int l) {
  return (h == 0 && k >= 0 && l >= 0) || (h > 0 && k > 0 && l >= 0);
}

}  // namespace

bool trigonal_31m_group(int number) {
  constexpr int numbers[] = {149, 151, 153, 157, 159, 162, 163};
  return std::find(std::begin(numbers), std::end(numbers), number) != std::end(numbers);
}

char asu_unique_axis(const space_group_record& sg) {
  const std::string axis = tarn::adjustl(sg.unique_axis_text);
  std::size_t i = 0;
  if (!axis.empty() && axis[0] == '-') i = 1;
  const char c = i < axis.size() ? tarn_string_utilities::l_case(axis.substr(i, 1))[0] : ' ';
  return (c == 'a' || c == 'c') ? c : 'b';
}

std::optional<std::string> asu_description(const space_group_record& sg) {
  const std::optional<region> r = region_of(sg, true);
  if (!r) return std::nullopt;
  return std::string(description_of(*r));
}

ivec3 asu_hkl(const ivec3& h, const space_group_record& sg) {
  switch (region_of(sg, false).value_or(region::none)) {
    case region::triclinic: return asu_hkl_triclinic(h);
    case region::mono_a: return asu_hkl_monoclinic(h, "a");
    case region::mono_b: return asu_hkl_monoclinic(h, "b");
    case region::mono_c: return asu_hkl_monoclinic(h, "c");
    case region::orthorhombic: return asu_hkl_orthorhombic(h);
    case region::tetragonal_4m: return asu_hkl_tetragonal(h, "4/m");
    case region::tetragonal_4mmm: return asu_hkl_tetragonal(h, "4/mmm");
    case region::trigonal_3: return asu_hkl_trigonal(h, "-3");
    case region::trigonal_3m: return asu_hkl_trigonal(h, "-3m");
    case region::trigonal_31m: return asu_hkl_trigonal(h, "-31m");
    case region::rhombohedral_3: return asu_hkl_rhombohedral(h, false);
    case region::rhombohedral_3m: return asu_hkl_rhombohedral(h, true);
    case region::hexagonal_6m: return asu_hkl_hexagonal(h, "6/m");
    case region::hexagonal_6mmm: return asu_hkl_hexagonal(h, "6/mmm");
    case region::cubic_m3: return asu_hkl_cubic(h, "m-3");
    case region::cubic_m3m: return asu_hkl_cubic(h, "m-3m");
    case region::none: break;
  }
  return zero();
}

ivec3 get_hequiv_asu(const ivec3& h, const space_group_record& sg) {
  const int n = std::min(sg.reduced_count, sg.operators.size());
  for (int i = 1; i <= n; ++i) {
    const ivec3 r = asu_hkl(hr_i(h, sg.operators(i)), sg);
    if (r != zero()) return r;
  }
  return h;
}

ivec3 asu_hkl_triclinic(const ivec3& h) { return normalised(h, 3, 1, 2); }

// Axis a: of the pair (h, k, l), (h, -k, -l) left with h >= 0 the member with
// l > 0 is kept, or with k >= 0 when l = 0.
ivec3 asu_hkl_monoclinic(const ivec3& h, std::optional<std::string_view> axis) {
  const std::string a = axis ? class_text(*axis, 1) : std::string();
  const char letter = a.empty() ? 'b' : a[0];
  if (letter == 'a') {
    const ivec3 hh = normalised(h, 1, 3, 2);
    return accepted(hh, hh(1) >= 0 && (hh(3) > 0 || (hh(3) == 0 && hh(2) >= 0)));
  }
  const ivec3 hh = normalised(h, 3, 2, 1);
  if (letter == 'b') return accepted(hh, (hh(3) > 0 && hh(2) >= 0) || (hh(3) == 0 && hh(1) >= 0));
  if (letter == 'c') return accepted(hh, (hh(2) > 0 && hh(3) >= 0) || (hh(2) == 0 && hh(1) >= 0));
  return zero();
}

ivec3 asu_hkl_orthorhombic(const ivec3& h) {
  const ivec3 hh = normalised(h, 1, 2, 3);
  return accepted(hh, hh(1) >= 0 && hh(2) >= 0 && hh(3) >= 0);
}

ivec3 asu_hkl_tetragonal(const ivec3& h, std::string_view laue) {
  const std::string t = class_text(laue, 5);
  const ivec3 hh = normalised(h, 1, 2, 3);
  const int hi = hh(1), k = hh(2), l = hh(3);
  if (t == "4/m") return accepted(hh, in_4m_6m(hi, k, l));
  if (t == "4/mmm") return accepted(hh, hi >= 0 && k >= 0 && l >= 0 && hi >= k);
  return zero();
}

// Hexagonal axes.  -3m: for l < 0 no index is accepted, so that the region
// holds one member of every set of equivalents.
ivec3 asu_hkl_trigonal(const ivec3& h, std::string_view laue) {
  const std::string t = class_text(laue, 4);
  const ivec3 hh = normalised(h, 1, 2, 3);
  const int hi = hh(1), k = hh(2), l = hh(3);
  if (t == "-3")
    return accepted(
        hh, (l > 0 && hi + k > 0) || (hi == 0 && k == 0 && l > 0) || (l == 0 && hi > 0 && k >= 0));
  if (t == "-3m") return accepted(hh, (l > 0 && k >= 0) || (l == 0 && hi >= k && k >= 0));
  if (t == "-31m") return accepted(hh, (hi >= k && k > 0) || (k == 0 && hi >= 0 && l >= 0));
  return zero();
}

ivec3 asu_hkl_hexagonal(const ivec3& h, std::string_view laue) {
  const std::string t = class_text(laue, 5);
  const ivec3 hh = normalised(h, 1, 2, 3);
  const int hi = hh(1), k = hh(2), l = hh(3);
  if (t == "6/m") return accepted(hh, in_4m_6m(hi, k, l));
  if (t == "6/mmm") return accepted(hh, k >= 0 && hi >= k && l >= 0);
  return zero();
}

ivec3 asu_hkl_cubic(const ivec3& h, std::string_view laue) {
  const std::string t = class_text(laue, 4);
  const ivec3 hh = normalised(h, 1, 2, 3);
  const int hi = hh(1), k = hh(2), l = hh(3);
  if (t == "m-3") return accepted(hh, l >= 0 && hi >= l && (k == l || (hi > l && k > l)));
  if (t == "m-3m") return accepted(hh, l >= 0 && k >= l && hi >= k);
  return zero();
}

}  // namespace tarn_reflections_utilities
