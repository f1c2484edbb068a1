// tarn_reflections_utilities: the 58 standard reflection conditions of a space
// group, found from its systematic absences, and their report.

#include "crystal/reflections_conditions.hpp"

#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string_view>

#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace tarn_reflections_utilities {

namespace {

// Every row is brought to this width when the table is filled, so all texts in hkl_ref_conditions
// have the same length whatever the length of the literal below.
constexpr int row_width = 80;
// Only the in-memory report is cut to this width; a condition line takes 5 + 1 + 2 + 2 + 80 = 90
// characters and stays below it.
constexpr int line_width = 132;

// The position is the condition number: element n - 1 is condition n, and the tests below name
// conditions by literal number, so a row inserted or moved here changes what they print. Some
// texts repeat on purpose of numbering: rows 25 and 28, 26 and 32, and 27 and 36 are the same.
constexpr std::string_view condition_rows[ref_cond_count] = {
    "(h k l)    h+k=2n : xy0 centred face (C)",
    "(h k l)    k+l=2n : 0yz centred face (A)",
    "(h k l)    h+l=2n : x0z centred face (B)",
    "(h k l)  h+k+l=2n : body centred (I)",
    "(h k l)  h,k,l same parity: all-face centred (F)",
    "(h k l) -h+k+l=3n : rhombohedrally centred (R)",
    "(  0  k  l)     k=2n : (100) glide plane with b/2 translation (b)",
    "(  0  k  l)     l=2n : (100) glide plane with c/2 translation (c)",
    "(  0  k  l)   k+l=2n : (100) glide plane with b/2 + c/2 translations (n)",
    "(  0  k  l)   k+l=4n : (100) glide plane with b/4 +- c/4 translations (d)",
    "(  h  0  l)     h=2n : (010) glide plane with a/2 translation (a)",
    "(  h  0  l)     l=2n : (010) glide plane with c/2 translation (c)",
    "(  h  0  l)   l+h=2n : (010) glide plane with c/2 + a/2 translations (n)",
    "(  h  0  l)   l+h=4n : (010) glide plane with c/4 +- a/4 translations (d)",
    "(  h  k  0)     h=2n : (001) glide plane with a/2 translation (a)",
    "(  h  k  0)     k=2n : (001) glide plane with b/2 translation (b)",
    "(  h  k  0)   h+k=2n : (001) glide plane with a/2 + b/2 translations (n)",
    "(  h  k  0)   h+k=4n : (001) glide plane with a/4 +- b/4 translations (d)",
    "(  h  -h   0 l) l=2n : (11-20) glide plane with c/2 translation (c)",
    "(  0   k  -k l) l=2n : (-2110) glide plane with c/2 translation (c)",
    "( -h   0   h l) l=2n : (1-210) glide plane with c/2 translation (c)",
    "(  h   h -2h l) l=2n : (1-100) glide plane with c/2 translation (c)",
    "(-2h   h   h l) l=2n : (01-10) glide plane with c/2 translation (c)",
    "(  h -2h   h l) l=2n : (-1010) glide plane with c/2 translation (c)",
    "(  h  h  l)     l=2n : (1-10) glide plane with c/2 translation (c,n)",
    "(  h  k  k)     h=2n : (01-1) glide plane with a/2 translation (a,n)",
    "(  h  k  h)     k=2n : (-101) glide plane with b/2 translation (b,n)",
    "(  h  h  l)     l=2n : (1-10) glide plane with c/2 translation (c,n)",
    "(  h  h  l)  2h+l=4n : (1-10) glide plane with a/4 +- b/4 +- c/4 translation (d)",
    "(  h -h  l)     l=2n : (110)  glide plane with c/2 translation (c,n)",
    "(  h -h  l)  2h+l=4n : (110)  glide plane with a/4 +- b/4 +- c/4 translation (d)",
    "(  h  k  k)     h=2n : (01-1) glide plane with a/2 translation (a,n)",
    "(  h  k  k)  2k+h=4n : (01-1) glide plane with +-a/4 + b/4 +- c/4 translation(d)",
    "(  h  k -k)     h=2n : (011)  glide plane with a/2 translation (a,n)",
    "(  h  k -k)  2k+h=4n : (011)  glide plane with +-a/4 + b/4 +- c/4 translation(d)",
    "(  h  k  h)     k=2n : (-101) glide plane with b/2 translation (b,n)",
    "(  h  k  h)  2h+k=4n : (-101) glide plane with +-a/4 +- b/4 + c/4 translation(d)",
    "( -h  k  h)     k=2n : (101)  glide plane with b/2 translation (b,n)",
    "( -h  k  h)  2h+k=4n : (101)  glide plane with +-a/4 +- b/4 + c/4 translation(d)",
    "(h 0 0)      h=2n : screw axis // [100] with  a/2 translation (21)",
    "(h 0 0)      h=2n : screw axis // [100] with 2a/4 translation (42)",
    "(h 0 0)      h=4n : screw axis // [100] with  a/4 translation (41)",
    "(h 0 0)      h=4n : screw axis // [100] with 3a/4 translation (43)",
    "(0 k 0)      k=2n : screw axis // [010] with  b/2 translation (21)",
    "(0 k 0)      k=2n : screw axis // [010] with 2b/4 translation (42)",
    "(0 k 0)      k=4n : screw axis // [010] with  b/4 translation (41)",
    "(0 k 0)      k=4n : screw axis // [010] with 3b/4 translation (43)",
    "(0 0 l)      l=2n : screw axis // [00l] with  c/2 translation (21)",
    "(0 0 l)      l=2n : screw axis // [00l] with 2c/4 translation (42)",
    "(0 0 l)      l=4n : screw axis // [00l] with  c/4 translation (41)",
    "(0 0 l)      l=4n : screw axis // [00l] with 3c/4 translation (43)",
    "(0 0 0 l)    l=2n : screw axis // [00l] axis with 3c/6 translation (63)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with  c/3 translation (31)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 2c/3 translation (32)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 2c/6 translation (62)",
    "(0 0 0 l)    l=3n : screw axis // [00l] axis with 4c/6 translation (64)",
    "(0 0 0 l)    l=6n : screw axis // [00l] axis with  c/6 translation (61)",
    "(0 0 0 l)    l=6n : screw axis // [00l] axis with 5c/6 translation (65)",
};

// The remainder of a negative number is negative in C++ (-3 % 2 is -1), so the test is against 0;
// comparing with 1 would miss the negative half of the index range.
bool odd(int n) { return n % 2 != 0; }
bool not_multiple(int n, int m) { return n % m != 0; }

// A condition holds when every triple of its zone that violates its rule is
// systematically absent.  zone(a, b, c, h) sets h from the free indices
// (each over -6..6; those beyond `free` stay 0) and tells whether h violates.
template <class Zone>
bool holds(const space_group_record& sg, int free, Zone zone) {
  // An index that is not free has the range 0..0 and its loop runs once. The zones therefore take
  // 13 triples for one free index, 169 for two and 2197 for three.
  const int nb = free >= 2 ? 6 : 0;
  const int nc = free >= 3 ? 6 : 0;
  ivec3 h;
  // The zone must run before hkl_absenti, because it writes the h that is tested; the && keeps
  // that order. The first violating triple that is not absent settles the answer as false. The
  // triple (0, 0, 0) satisfies all the rules used here, so its absence is not asked for.
  for (int a = -6; a <= 6; ++a)
    for (int b = -nb; b <= nb; ++b)
      for (int c = -nc; c <= nc; ++c)
        if (zone(a, b, c, h) && !hkl_absenti(h, sg)) return false;
  return true;
}

void set_triple(ivec3& h, int x, int y, int z) {
  h(1) = x;
  h(2) = y;
  h(3) = z;
}

bool is_system(const space_group_record& sg, std::string_view name) {
  return tarn::eq_trim(sg.crystal_system, name);
}

// Only a lower-case h in the first position counts, and an empty symbol is answered with false
// before its first character is read.
bool hexagonal_axes(const space_group_record& sg) {
  return !sg.lattice_symbol.empty() && sg.lattice_symbol[0] == 'h';
}

// Only three characters are compared, so the class 6/mmm is accepted along with 6/m.
bool laue_six_m(const space_group_record& sg) { return tarn::fit(sg.laue_class, 3) == "6/m"; }

// The routines' free-format lines: one blank before the text.
void free_line(std::ostream& out, std::string_view text) { out << ' ' << text << '\n'; }

// Writes four lines: a blank one, the title, the dashes and another blank one. Three headings and
// 58 conditions give the longest report, 12 + 58 = 70 lines.
void heading(std::ostream& out, std::string_view title, int dashes) {
  free_line(out, "");
  free_line(out, title);
  free_line(out, std::string(static_cast<std::size_t>(dashes), '-'));
  free_line(out, "");
}

// Goes last in each section, since any is known only after all its tests have run; a section with
// no condition gets this message instead.
void closing(std::ostream& out, bool any, std::string_view message) {
  if (!any) free_line(out, message);
}

// Records a condition that holds and writes its line.
void report(std::ostream& out, bool& any, int row) {
  // The caller's flag is set through the reference, which is how closing learns that something was
  // written.
  any = true;
  // The text comes from the table, not from condition_rows, so the table must be filled before a
  // condition is reported. Condition 7 starts with five blanks and "# 7: ".
  out << tarn::fformat("(5X,A,I2,A,A)",
                       {std::string("#"), row, std::string(": "), hkl_ref_conditions(row)})
      << '\n';
}

// The flag is raised here and not in init_ref_cond, so a direct call of that function leaves the
// table to be filled once more, with the same texts.
void fill_table_once() {
  if (hkl_ref_cond_ini) return;
  init_ref_cond();
  hkl_ref_cond_ini = true;
}

}  // namespace

// The table counts from 1 and the array of literals from 0, hence the shift by one.
void init_ref_cond() {
  for (int n = 1; n <= ref_cond_count; ++n)
    hkl_ref_conditions(n) = tarn::fit(condition_rows[n - 1], row_width);
}

// The results go nowhere but to the stream, so without one the tests are skipped altogether.
void integral_conditions(const space_group_record& sg, std::ostream* unit) {
  if (unit == nullptr) return;
  heading(*unit, " >>> Integral reflections conditions for centred lattices:", 58);
  bool any = false;
  // Wraps a rule on (h, k, l) into a zone where all three indices are free, and reports the row
  // when every violating triple is absent.
  auto all_hkl = [&](int row, auto violates) {
    if (holds(sg, 3, [&](int h, int k, int l, ivec3& t) {
          set_triple(t, h, k, l);
          return violates(h, k, l);
        }))
      report(*unit, any, row);
  };
  // The conditions are tested independently and several can hold. An F lattice shows rows 1, 2, 3
  // and 5, but not 4, because (1, 1, 1) has an odd sum and is present.
  all_hkl(1, [](int h, int k, int) { return odd(h + k); });
  all_hkl(2, [](int, int k, int l) { return odd(k + l); });
  all_hkl(3, [](int h, int, int l) { return odd(h + l); });
  all_hkl(4, [](int h, int k, int l) { return odd(h + k + l); });
  // Two sums are enough: when h+k and h+l are even, k+l is even too. The triple (1, 1, 2)
  // violates, as h+l = 3.
  all_hkl(5, [](int h, int k, int l) { return odd(h + k) || odd(h + l); });
  // For (1, 0, 0) the sum is -1, whose remainder -1 is not 0, so it violates; (1, 0, 1) gives 0
  // and is allowed.
  all_hkl(6, [](int h, int k, int l) { return not_multiple(-h + k + l, 3); });
  closing(*unit, any, "     =====>>> no general reflection condition");
}

void glide_planes_conditions(const space_group_record& sg, std::ostream* unit) {
  if (unit == nullptr) return;
  heading(*unit, " >>> Zonal reflections conditions for glide planes:", 51);
  bool any = false;
  // A zone of two free indices (p, q) and its rule.
  auto test = [&](int row, auto zone, auto violates) {
    if (holds(sg, 2, [&](int p, int q, int, ivec3& t) {
          zone(p, q, t);
          return violates(p, q);
        }))
      report(*unit, any, row);
  };
  // Each zone function places the two free indices in the triple, while the rule sees only p and
  // q. The parameter names here tell what p and q mean: in zone_hkk p is the single index h, in
  // zone_hkh it is the repeated one.
  const auto zone_0kl = [](int k, int l, ivec3& t) { set_triple(t, 0, k, l); };
  const auto zone_h0l = [](int h, int l, ivec3& t) { set_triple(t, h, 0, l); };
  const auto zone_hk0 = [](int h, int k, ivec3& t) { set_triple(t, h, k, 0); };
  const auto zone_hhl = [](int h, int l, ivec3& t) { set_triple(t, h, h, l); };
  const auto zone_hml = [](int h, int l, ivec3& t) { set_triple(t, h, -h, l); };
  const auto zone_hkk = [](int h, int k, ivec3& t) { set_triple(t, h, k, k); };
  const auto zone_hkm = [](int h, int k, ivec3& t) { set_triple(t, h, k, -k); };
  const auto zone_hkh = [](int h, int k, ivec3& t) { set_triple(t, h, k, h); };
  const auto zone_mkh = [](int h, int k, ivec3& t) { set_triple(t, -h, k, h); };
  const auto first_odd = [](int p, int) { return odd(p); };
  const auto second_odd = [](int, int q) { return odd(q); };
  const auto sum_odd = [](int p, int q) { return odd(p + q); };
  const auto sum_not_4n = [](int p, int q) { return not_multiple(p + q, 4); };
  // For the triple (1, 1, 0) of zone_hhl the sum is 2 and violates; for (1, 1, 2) it is 4 and is
  // allowed.
  const auto twice_first_not_4n = [](int p, int q) { return not_multiple(2 * p + q, 4); };
  // The counterpart for zones whose repeated index comes second, such as zone_hkk, where the rule
  // is h + 2k = 4n.
  const auto twice_second_not_4n = [](int p, int q) { return not_multiple(p + 2 * q, 4); };

  // The crystal system selects which conditions are tried. The order of the blocks below also
  // matters for the report: the split into axial and orth_cub parts keeps the row numbers
  // ascending.
  const bool orth_cub = is_system(sg, "Orthorhombic") || is_system(sg, "Cubic");
  const bool tetr_cub = is_system(sg, "Tetragonal") || is_system(sg, "Cubic");
  const bool axial = is_system(sg, "Monoclinic") || is_system(sg, "Tetragonal") || orth_cub;
  const bool cubic = is_system(sg, "Cubic");

  // Planes (100), (010), (001).
  if (axial) {
    test(7, zone_0kl, first_odd);
    test(8, zone_0kl, second_odd);
    test(9, zone_0kl, sum_odd);
  }
  // A sum that is a multiple of 4 is also even, so a group that meets this condition shows row 9
  // as well.
  if (orth_cub) test(10, zone_0kl, sum_not_4n);
  if (axial) {
    test(11, zone_h0l, first_odd);
    test(12, zone_h0l, second_odd);
    test(13, zone_h0l, sum_odd);
  }
  if (orth_cub) test(14, zone_h0l, sum_not_4n);
  if (axial) {
    test(15, zone_hk0, first_odd);
    test(16, zone_hk0, second_odd);
    test(17, zone_hk0, sum_odd);
  }
  if (orth_cub) test(18, zone_hk0, sum_not_4n);

  // Planes of hexagonal axes.
  if (hexagonal_axes(sg)) {
    // The row texts use four indices h k i l; the third, i = -(h+k), is dropped, so (h -h 0 l) is
    // tested as (h, -h, l).
    test(19, zone_hml, second_odd);
    test(20, zone_0kl, second_odd);
    test(
        21, [](int h, int l, ivec3& t) { set_triple(t, -h, 0, l); }, second_odd);
    test(22, zone_hhl, second_odd);
    // The doubled index runs to 12 in size, beyond the -6..6 of the free index.
    test(
        23, [](int h, int l, ivec3& t) { set_triple(t, -2 * h, h, l); }, second_odd);
    test(
        24, [](int h, int l, ivec3& t) { set_triple(t, h, -2 * h, l); }, second_odd);
  }

  // Diagonal planes.
  test(25, zone_hhl, second_odd);
  // Rows 25 to 27 are tried for every crystal system. On hexagonal axes row 25 has the zone and
  // rule of row 22, so both appear together.
  test(26, zone_hkk, first_odd);
  test(27, zone_hkh, second_odd);
  if (tetr_cub) {
    // Zone and rule are those of row 25, so in these systems the two rows are written or left out
    // together.
    test(28, zone_hhl, second_odd);
    test(29, zone_hhl, twice_first_not_4n);
    // An odd l makes 2h+l odd, hence no multiple of 4, so whenever this condition holds row 28
    // holds too.
    test(30, zone_hml, second_odd);
    test(31, zone_hml, twice_first_not_4n);
  }
  if (cubic) {
    // Repeats the test of row 26, as row 36 below repeats that of row 27; a cubic group shows each
    // pair together.
    test(32, zone_hkk, first_odd);
    test(33, zone_hkk, twice_second_not_4n);
    test(34, zone_hkm, first_odd);
    test(35, zone_hkm, twice_second_not_4n);
    test(36, zone_hkh, second_odd);
    test(37, zone_hkh, twice_first_not_4n);
    test(38, zone_mkh, second_odd);
    test(39, zone_mkh, twice_first_not_4n);
  }
  closing(*unit, any, "     =====>>> no zonal reflection condition");
}

void screw_axis_conditions(const space_group_record& sg, std::ostream* unit) {
  if (unit == nullptr) return;
  heading(*unit, " >>> Serial reflections conditions for screw axes:", 51);
  bool any = false;
  // The axis (1: a, 2: b, 3: c), the free index n on it, and the rule; a
  // condition that holds writes every row of `rows`.
  auto test = [&](std::initializer_list<int> rows, int axis, auto violates) {
    // The two indices off the axis are 0, so only 13 triples are tested, n = -6..6.
    const bool ok = holds(sg, 1, [&](int n, int, int, ivec3& t) {
      set_triple(t, axis == 1 ? n : 0, axis == 2 ? n : 0, axis == 3 ? n : 0);
      return violates(n);
    });
    // Rows listed together share one rule, which absences cannot tell apart: 41 and 43 axes both
    // need n = 4n, so both are written.
    if (ok)
      for (int row : rows) report(*unit, any, row);
    // The result is returned so that a caller can add rows that depend on more than the absences.
    return ok;
  };
  const auto n_odd = [](int n) { return odd(n); };
  const auto not_4n = [](int n) { return not_multiple(n, 4); };
  const auto not_3n = [](int n) { return not_multiple(n, 3); };
  const auto not_6n = [](int n) { return not_multiple(n, 6); };

  const bool mono = is_system(sg, "Monoclinic");
  const bool orth = is_system(sg, "Orthorhombic");
  const bool tetr = is_system(sg, "Tetragonal");
  const bool cubic = is_system(sg, "Cubic");

  if (mono || orth || tetr || cubic) test({40}, 1, n_odd);
  if (cubic) {
    test({41}, 1, n_odd);
    // When this rule holds, the weaker even rule holds as well, and rows 40 and 41 are written
    // before these two.
    test({42, 43}, 1, not_4n);
  }
  if (mono || orth || tetr || cubic) test({44}, 2, n_odd);
  if (cubic) {
    test({45}, 2, n_odd);
    test({46, 47}, 2, not_4n);
  }
  // Tetragonal groups are left out here because row 49 tests the same rule for them.
  if (mono || orth || cubic) test({48}, 3, n_odd);
  if (tetr || cubic) {
    test({49}, 3, n_odd);
    test({50, 51}, 3, not_4n);
  }
  if (hexagonal_axes(sg)) {
    test({52}, 3, n_odd);
    // The test stands first so that it runs, and writes rows 53 and 54, for every group on
    // hexagonal axes; the Laue class decides only on the two further rows with the same rule.
    if (test({53, 54}, 3, not_3n) && laue_six_m(sg)) {
      report(*unit, any, 55);
      report(*unit, any, 56);
    }
    // Multiples of 6 are multiples of 2 and 3, so a group that passes here shows all the rows 52
    // to 58.
    if (laue_six_m(sg)) test({57, 58}, 3, not_6n);
  }
  closing(*unit, any, "     =====>>> no serial reflection condition");
}

// The table is filled before the three sections, which read it but do not fill it themselves.
void search_extinctions_iunit(const space_group_record& sg, std::ostream& unit) {
  fill_table_once();
  integral_conditions(sg, &unit);
  glide_planes_conditions(sg, &unit);
  screw_axis_conditions(sg, &unit);
}

void search_extinctions_file(const space_group_record& sg, int& count,
                             tarn::darray<std::string>& lines) {
  lines.fill(std::string());
  count = 0;
  fill_table_once();
  // The report is collected in memory rather than through a scratch file.
  std::ostringstream out;
  integral_conditions(sg, &out);
  glide_planes_conditions(sg, &out);
  screw_axis_conditions(sg, &out);
  std::istringstream in(out.str());
  std::string line;
  // The size is checked before a line is read, so a full or empty array ends the loop without a
  // write past its end. Blank heading lines are stored and counted like the others.
  while (count < lines.size() && std::getline(in, line)) {
    ++count;
    lines(count) = tarn::cut(line, line_width);
  }
}

}  // namespace tarn_reflections_utilities
