// tarn_reflections_utilities: equivalence, nuclear and magnetic absence and
// multiplicity of reflections of a magnetic space group, and the unique
// nuclear and magnetic reflections of a sphere of reciprocal space.

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "crystal/reflections_lists.hpp"
#include "numerics/math_sorting.hpp"
#include "numerics/matrix_ops.hpp"

namespace tarn_reflections_utilities {

using tarn::negated;

namespace {

// Number of operators that can be read: the count asked for, cut to the list.
int usable(int count, const magnetic_group_record& mg) {
  // Cutting the count to the size of the list keeps operators(i) in range when the record
  // announces more operators than it holds. A negative count becomes 0, so the loops that use it
  // do not run.
  return std::max(0, std::min(count, mg.operators.size()));
}

// h . t in single precision.
float phase_product(const ivec3& h, const rvec3& t) {
  return static_cast<float>(h(1)) * t(1) + static_cast<float>(h(2)) * t(2) +
         static_cast<float>(h(3)) * t(3);
}

// nint(cos(2 pi p)): the cosine in double precision, rounded to single
// precision before the nearest integer is taken.
int cos_sign(float p) {
  constexpr double two_pi = 6.283185307179586;
  // p = 0.5 gives -1, p = 0.25 gives 0 and p = 0.125 (cosine 0.707) gives 1. Thirds and sixths put
  // the cosine next to a half, where lround rounds away from zero, so a change of precision here
  // can change the result.
  const float c = static_cast<float>(std::cos(two_pi * static_cast<double>(p)));
  return static_cast<int>(std::lround(c));
}

// Zero does not count as positive: (1, 0, -2) scores 1. hkl_gen_shub uses the score to choose the
// representative of a group.
int positive_indices(const ivec3& h) {
  return (h(1) > 0 ? 1 : 0) + (h(2) > 0 ? 1 : 0) + (h(3) > 0 ? 1 : 0);
}

}  // namespace

// Friedel mates are equivalent here whatever the group, because each image of h is compared with
// both k and -k. With no readable operator the answer is false, even for h equal to k.
bool hkl_equiv_sh(const ivec3& h, const ivec3& k, const magnetic_group_record& mg) {
  const int n = usable(mg.reduced_count, mg);
  const ivec3 minus_k = negated(k);
  for (int i = 1; i <= n; ++i) {
    const ivec3 hp = hr_i(h, mg.operators(i));
    if (hp == k || hp == minus_k) return true;
  }
  return false;
}

bool hkl_absent_sh(const ivec3& h, const magnetic_group_record& mg) {
  const int n = usable(mg.operator_count, mg);
  for (int i = 1; i <= n; ++i) {
    const sym_oper_type& op = mg.operators(i);
    // Only an operator that leaves h unchanged can extinguish it. For the rotation diag(-1, -1, 1)
    // with translation (0, 0, 1/2), (0, 0, 1) has p = 0.5 and is absent, while (0, 0, 2) has p = 1
    // and passes.
    if (hr_i(h, op) != h) continue;
    const float p = phase_product(h, op.translation);
    if (std::fabs(p - std::round(p)) > hkl_tolerance) return true;
  }
  return false;
}

int hkl_mult_sh(const ivec3& h, const magnetic_group_record& mg) {
  // A group with the identity alone leaves just h and its mate.
  if (mg.reduced_count <= 1) return 2;
  const int n = usable(mg.reduced_count, mg);
  std::vector<ivec3> seen{h};
  // Operator 1 is the identity, already represented by h in seen. With diag(-1, -1, 1) as operator
  // 2, (1, 2, 3) gains the image (-1, -2, 3) and gives 4; (0, 0, 1) maps onto itself and gives 2.
  for (int j = 2; j <= n; ++j) {
    const ivec3 hp = hr_i(h, mg.operators(j));
    const ivec3 mp = negated(hp);
    if (std::none_of(seen.begin(), seen.end(),
                     [&](const ivec3& e) { return e == hp || e == mp; }))
      seen.push_back(hp);
  }
  return 2 * static_cast<int>(seen.size());
}

bool mhkl_absent(const ivec3& h, const magnetic_group_record& mg) {
  switch (mg.magnetic_kind) {
    case 1:
    case 3: {
      if (mg.operator_count < 1) return true;
      // Operators and magnetic matrices are read in parallel, so the shorter of the two sets the
      // bound. If nothing can be read, the sum stays 0 and the reflection counts as absent.
      const int n = std::min(usable(mg.operator_count, mg), mg.magnetic_matrices.size());
      int sum = 0;
      for (int i = 1; i <= n; ++i) {
        const sym_oper_type& op = mg.operators(i);
        if (hr_i(h, op) != h) continue;
        const auto& mm = mg.magnetic_matrices(i);
        // Each operator that fixes h adds the trace of its magnetic matrix, signed by its phase.
        // Traces 3 and -3, both with integral phases, cancel to 0 and the reflection is absent; if
        // the second has p = 0.5, the sum is 6 and it is present.
        sum += cos_sign(phase_product(h, op.translation)) * (mm(1, 1) + mm(2, 2) + mm(3, 3));
      }
      return sum == 0;
    }
    case 2:
      return true;
    case 4: {
      if (mg.anti_count < 1) return true;
      const tarn::dmatrix<float>& a = mg.anti_translations;
      const int n = a.rows() < 3 ? 0 : std::min(mg.anti_count, a.cols());
      for (int j = 1; j <= n; ++j) {
        rvec3 t;
        for (int i = 1; i <= 3; ++i) t(i) = a(i, j);
        // One translation with h . t at a half is enough for magnetic intensity. With t = (0, 0,
        // 1/2), (0, 0, 1) is present and (0, 0, 2) absent.
        if (cos_sign(phase_product(h, t)) == -1) return false;
      }
      return true;
    }
    default:
      return false;
  }
}

void hkl_gen_shub(const cell_metrics_type& cell, const magnetic_group_record& mg, float stlmax,
                  int& num_ref, tarn::darray<reflect_entry>& reflex) {
  // Step 1.  The work area must stay within the range of num_ref; it grows
  // as triples are collected.
  reflex.clear();
  // Both outputs are emptied before the box is checked, so a refused box leaves an empty list and
  // not the previous one.
  num_ref = 0;
  const int hmax = box_half_width(cell.lengths(1), stlmax);
  const int kmax = box_half_width(cell.lengths(2), stlmax);
  const int lmax = box_half_width(cell.lengths(3), stlmax);
  const ivec3 hi{{hmax, kmax, lmax}};
  const ivec3 lo{{-hmax, -kmax, -lmax}};
  if (box_refused(lo, hi, "hkl_gen_shub")) return;
  const long long capacity = box_points(lo, hi);

  // Step 2.
  std::vector<ivec3> hkl;
  std::vector<float> stl;
  ivec3 h;
  bool full = false;
  for (int i = -hmax; i <= hmax && !full; ++i) {
    h(1) = i;
    for (int j = -kmax; j <= kmax && !full; ++j) {
      h(2) = j;
      for (int k = -lmax; k <= lmax && !full; ++k) {
        h(3) = k;
        if (i == 0 && j == 0 && k == 0) continue;
        const float s = hs_i(h, cell);
        // Written as a negation so that a NaN is rejected too.
        if (!(s <= stlmax)) continue;
        if (hkl_lat_absent(h, mg.lattice_translations, mg.lattice_count)) continue;
        hkl.push_back(h);
        stl.push_back(s);
        full = static_cast<long long>(hkl.size()) >= capacity;
      }
    }
  }
  const int n = static_cast<int>(hkl.size());
  if (n < 1) return;

  // Step 3.
  tarn::darray<int> perm(n);
  // perm receives 1-based positions in ascending order of stl; hkl and stl themselves stay
  // unsorted, hence the -1 on each lookup below.
  tarn_math_general::sort_r(stl, n, perm);

  // Steps 4 and 5: groups of equivalents among entries of equal s, each
  // represented by its member with the most positive indices, h >= 0.
  std::vector<bool> grouped(static_cast<std::size_t>(n), false);
  std::vector<reflect_entry> found;
  for (int a = 1; a <= n; ++a) {
    const std::size_t lead = static_cast<std::size_t>(perm(a) - 1);
    if (grouped[lead]) continue;
    grouped[lead] = true;
    ivec3 best = hkl[lead];
    float best_s = stl[lead];
    int best_count = positive_indices(best);
    for (int b = a + 1; b <= n; ++b) {
      const std::size_t other = static_cast<std::size_t>(perm(b) - 1);
      // Equivalents agree in s only up to rounding, hence the tolerance. As s ascends along perm,
      // the first entry beyond it ends the search. The distance is taken from the lead, so close
      // values cannot chain into an ever wider group.
      if (!(std::fabs(stl[other] - stl[lead]) <= 1.0e-6f)) break;
      if (grouped[other] || !hkl_equiv_sh(hkl[lead], hkl[other], mg)) continue;
      grouped[other] = true;
      const int c = positive_indices(hkl[other]);
      // The strict comparison keeps the earlier member on a tie.
      if (c > best_count) {
        best = hkl[other];
        best_s = stl[other];
        best_count = c;
      }
    }
    // The mate belongs to the same group and has the same s, so best_s stays valid.
    if (best(1) < 0) best = negated(best);

    // Step 6.
    const bool nuclear_absent = hkl_absent_sh(best, mg);
    const bool magnetic_absent = mhkl_absent(best, mg);
    if (nuclear_absent && magnetic_absent) continue;
    reflect_entry e;
    e.h = best;
    e.stl = best_s;
    e.kind = nuclear_absent ? 1 : (magnetic_absent ? 0 : 2);
    found.push_back(e);
  }

  // Step 7.
  num_ref = static_cast<int>(found.size());
  if (num_ref < 1) return;
  reflex.resize(num_ref);
  for (int i = 1; i <= num_ref; ++i) {
    reflex(i) = found[static_cast<std::size_t>(i - 1)];
    reflex(i).mult = hkl_mult_sh(reflex(i).h, mg);
  }
}

}  // namespace tarn_reflections_utilities
