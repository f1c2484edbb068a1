// tarn_reflections_utilities: Miller-index arithmetic - sin(theta)/lambda,
// symmetry operators acting on indices, equivalents, multiplicities,
// systematic absences, plane normals, phases and reflection-count estimates.

#include "crystal/reflections_utilities.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "numerics/matrix_ops.hpp"

namespace tarn_reflections_utilities {

using tarn::negated;

namespace {

// Number of operators that can be read: the count asked for, cut to the list.
int usable(int count, const space_group_record& sg) {
  return std::max(0, std::min(count, sg.operators.size()));
}

// These overloads let one template serve both kinds of indices: integers must match exactly, reals
// within hkl_tolerance for each component.
bool same(const ivec3& h, const ivec3& k) { return hkl_equali(h, k); }
bool same(const rvec3& h, const rvec3& k) { return hkl_equalr(h, k); }

ivec3 apply(const ivec3& h, const sym_oper_type& op) { return hr_i(h, op); }
rvec3 apply(const rvec3& h, const sym_oper_type& op) { return hr_r(h, op); }

// h . t in single precision.
template <class V>
float phase_product(const V& h, const rvec3& t) {
  return static_cast<float>(h(1)) * t(1) + static_cast<float>(h(2)) * t(2) +
         static_cast<float>(h(3)) * t(3);
}

// 0.5 sqrt(h GR h') from the diagonal terms and the upper triangle.
float half_root_form(float h2, float k2, float l2, float hk, float hl, float kl,
                     const cell_metrics_type& cell) {
  const auto& g = cell.GR;
  // The metric is symmetric, so each off-diagonal term read from the upper triangle counts twice.
  const float q = h2 * g(1, 1) + k2 * g(2, 2) + l2 * g(3, 3) +
                  2.0f * (hk * g(1, 2) + hl * g(1, 3) + kl * g(2, 3));
  // The root is the length 1/d of the reciprocal vector, and sin(theta)/lambda is 1/(2d) by
  // Bragg's law, hence the half.
  return 0.5f * std::sqrt(q);
}

template <class V>
bool equivalent(const V& h, const V& k, const space_group_record& sg, bool friedel_law) {
  int n = sg.reduced_count;
  // For a centric code of 2 or more the search runs past the reduced operators: 4 reduced
  // operators with code 2 give 8. The product is then cut to the operators held in the list.
  if (sg.centric_code >= 2) n *= sg.centric_code;
  n = usable(n, sg);
  const V minus_k = negated(k);
  for (int i = 1; i <= n; ++i) {
    const V hp = apply(h, sg.operators(i));
    if (same(k, hp)) return true;
    if (friedel_law && same(minus_k, hp)) return true;
  }
  return false;
}

template <class V>
int multiplicity(const V& h, const space_group_record& sg, bool friedel_law) {
  const int n = usable(sg.reduced_count, sg);
  // Each operator adds one entry at most, so n places are enough; the minimum of 1 leaves room for
  // h itself when no operator can be read.
  tarn::darray<V> seen(std::max(n, 1));
  seen(1) = h;
  int c = 1;
  for (int j = 2; j <= n; ++j) {
    const V hp = apply(h, sg.operators(j));
    const V mp = negated(hp);
    bool known = false;
    for (int e = 1; e <= c && !known; ++e) known = same(hp, seen(e)) || same(mp, seen(e));
    if (!known) seen(++c) = hp;
  }
  // seen holds one member of each pair of mates, so doubling restores the other. Under Friedel's
  // law, the identity and diag(-1, -1, 1) turn (1, 2, 3) into 2 entries and a multiplicity of 4.
  return (friedel_law || sg.centric_code == 2) ? 2 * c : c;
}

template <class V>
void equivalents(const V& h, const space_group_record& sg, bool friedel_law, int& mul,
                 tarn::darray<V>& list) {
  // There is room for one image per reduced operator and its mate. The list grows when too short
  // but never shrinks, so its size says nothing about the number of equivalents: callers must read
  // entries 1 to mul.
  const int needed = 2 * std::max(sg.reduced_count, 1);
  if (list.size() < needed) list.resize(needed);
  for (int i = 1; i <= needed; ++i) list(i) = V{};

  // The Friedel mates are added in one step at the end; before it, a mate of
  // an entry already listed is skipped so that the final list stays distinct.
  const bool add_mates = friedel_law || sg.centric_code == 2;
  const int n = usable(sg.reduced_count, sg);
  list(1) = h;
  mul = 1;
  for (int j = 2; j <= n; ++j) {
    const V hp = apply(h, sg.operators(j));
    const V mp = negated(hp);
    bool known = false;
    for (int e = 1; e <= mul && !known; ++e)
      known = same(hp, list(e)) || (add_mates && same(mp, list(e)));
    if (!known) list(++mul) = hp;
  }
  if (add_mates) {
    // mul is both the bound of this loop and the offset of the mates, so it may be doubled only
    // afterwards. With mul = 2, the mates of entries 1 and 2 go to 3 and 4.
    for (int i = 1; i <= mul; ++i) list(mul + i) = negated(list(i));
    mul *= 2;
  }
}

template <class V>
bool absent(const V& h, const space_group_record& sg) {
  // The whole operator list is walked, not just the reduced part, so that pure translations in it
  // take part. An identity rotation with translation (1/2, 1/2, 1/2) fixes every h and makes (1,
  // 0, 0) absent, as p = 0.5.
  const int n = usable(sg.operator_count, sg);
  for (int i = 1; i <= n; ++i) {
    const sym_oper_type& op = sg.operators(i);
    if (!same(apply(h, op), h)) continue;
    const float p = phase_product(h, op.translation);
    if (std::fabs(p - std::round(p)) > hkl_tolerance) return true;
  }
  return false;
}

// The direction of the reciprocal-lattice vector: GR h gives its components
// along the cell edges, Cr_Orth_cel turns them into Cartesian ones.
rvec3 unit_normal(const rvec3& h, const cell_metrics_type& cell) {
  const rvec3 c = tarn::matmul(cell.Cr_Orth_cel, tarn::matmul(cell.GR, h));
  const float len = std::sqrt(tarn::dot_product(c, c));
  rvec3 u;
  // A null h has length 0, and the division is then skipped.
  if (len > 0.0f)
    for (int i = 1; i <= 3; ++i) u(i) = c(i) / len;
  return u;
}

template <class V>
float equivalent_phase(const V& h, float phi, const sym_oper_type& op) {
  const float p = phase_product(h, op.translation);
  // fmod keeps the sign of its first argument, so ten full turns are added first to bring
  // moderately negative phases into 0 to 360. With phi = 30 and p = 0.5, 30 - 180 + 3600 = 3450
  // gives 210. A shifted phase below -3600 would still come out negative.
  return std::fmod(phi - 360.0f * p + 3600.0f, 360.0f);
}

rvec3 to_real(const ivec3& h) {
  rvec3 r;
  for (int i = 1; i <= 3; ++i) r(i) = static_cast<float>(h(i));
  return r;
}

}  // namespace

float hs_i(const ivec3& h, const cell_metrics_type& cell) {
  const float hf = static_cast<float>(h(1));
  const float kf = static_cast<float>(h(2));
  const float lf = static_cast<float>(h(3));
  // The squares are integer products, so the caller must keep each index within max_box_index; the
  // cross products are formed from the converted floats and have no such limit.
  return half_root_form(static_cast<float>(h(1) * h(1)), static_cast<float>(h(2) * h(2)),
                        static_cast<float>(h(3) * h(3)), hf * kf, hf * lf, kf * lf, cell);
}

float hs_r(const rvec3& h, const cell_metrics_type& cell) {
  return half_root_form(h(1) * h(1), h(2) * h(2), h(3) * h(3), h(1) * h(2), h(1) * h(3),
                        h(2) * h(3), cell);
}

bool hkl_equali(const ivec3& h, const ivec3& k) { return h == k; }

bool hkl_equalr(const rvec3& h, const rvec3& k) {
  // The negated comparison makes a NaN component unequal to everything, itself included.
  for (int i = 1; i <= 3; ++i)
    if (!(std::fabs(h(i) - k(i)) <= hkl_tolerance)) return false;
  return true;
}

// The index triple multiplies the rotation from the left, as a row vector. The translation plays
// no part here; it enters through the phases and the absence tests.
ivec3 hr_i(const ivec3& h, const sym_oper_type& op) { return tarn::matmul(h, op.rotation); }

rvec3 hr_r(const rvec3& h, const sym_oper_type& op) {
  tarn::fmatrix<float, 3, 3> r;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) r(i, j) = static_cast<float>(op.rotation(i, j));
  return tarn::matmul(h, r);
}

// The integer and real entry points share the templates above, so a change of rule there reaches
// both.
bool hkl_equivi(const ivec3& h, const ivec3& k, const space_group_record& sg, bool friedel_law) {
  return equivalent(h, k, sg, friedel_law);
}

bool hkl_equivr(const rvec3& h, const rvec3& k, const space_group_record& sg, bool friedel_law) {
  return equivalent(h, k, sg, friedel_law);
}

int hkl_multi(const ivec3& h, const space_group_record& sg, bool friedel_law) {
  return multiplicity(h, sg, friedel_law);
}

int hkl_multr(const rvec3& h, const space_group_record& sg, bool friedel_law) {
  return multiplicity(h, sg, friedel_law);
}

void hkl_equiv_listi(const ivec3& h, const space_group_record& sg, bool friedel_law, int& mul,
                     tarn::darray<ivec3>& list) {
  equivalents(h, sg, friedel_law, mul, list);
}

void hkl_equiv_listr(const rvec3& h, const space_group_record& sg, bool friedel_law, int& mul,
                     tarn::darray<rvec3>& list) {
  equivalents(h, sg, friedel_law, mul, list);
}

bool hkl_absenti(const ivec3& h, const space_group_record& sg) { return absent(h, sg); }

bool hkl_absentr(const rvec3& h, const space_group_record& sg) { return absent(h, sg); }

bool hkl_lat_absent(const ivec3& h, const tarn::dmatrix<float>& latt, int lattice_count) {
  if (lattice_count < 2 || latt.cols() < 2 || latt.rows() < 3) return false;
  rvec3 t;
  for (int i = 1; i <= 3; ++i) t(i) = latt(i, 2);
  // Doubling h . t before rounding lets halves and thirds share one test for an odd result. For t
  // = (1/2, 1/2, 1/2), (1, 0, 0) gives 1 and is absent, (1, 1, 0) gives 2 and passes. With thirds,
  // h . t = 1/3 or 2/3 gives 0.67 or 1.33, both rounded to 1.
  const float x = 2.0f * phase_product(h, t);
  // The absolute value is needed because fmod returns -1 for a negative odd number.
  return std::fabs(std::fmod(std::round(x), 2.0f)) == 1.0f;
}

rvec3 unit_cart_hkli(const ivec3& h, const cell_metrics_type& cell) {
  return unit_normal(to_real(h), cell);
}

rvec3 unit_cart_hklr(const rvec3& h, const cell_metrics_type& cell) {
  return unit_normal(h, cell);
}

void hkl_rpi(const ivec3& h, float phi, const sym_oper_type& op, ivec3& k, float& phik) {
  // The phase comes first so that it still sees the original h when a caller passes one variable
  // as both h and k.
  phik = equivalent_phase(h, phi, op);
  k = hr_i(h, op);
}

void hkl_rpr(const rvec3& h, float phi, const sym_oper_type& op, rvec3& k, float& phik) {
  phik = equivalent_phase(h, phi, op);
  k = hr_r(h, op);
}

int get_maxnumref(float sintlmax, float volcell, std::optional<float> sintlmin,
                  std::optional<int> mult) {
  constexpr double four_pi = 12.566370614359172;
  // The estimate is the volume of a sphere of radius 2 sintlmax times the cell volume, enlarged by
  // 5 percent. For sintlmax = 0.5 and a volume of 1000, x = 1.05 and the count is 4398. The inner
  // sphere is subtracted without the enlargement.
  float x = 8.0f * (sintlmax * sintlmax * sintlmax) * 1.05f;
  if (sintlmin) x = x - 8.0f * (*sintlmin * *sintlmin * *sintlmin);
  const double v = static_cast<double>(x) * four_pi * static_cast<double>(volcell) / 3.0;
  // A count beyond the int range is held at its end; no number gives 0.
  long long n = 0;
  if (v >= static_cast<double>(INT_MAX)) n = INT_MAX;
  else if (v <= static_cast<double>(INT_MIN)) n = INT_MIN;
  else if (!std::isnan(v)) n = static_cast<long long>(v);
  if (!mult) return static_cast<int>(n);
  const long long m = *mult <= 0 ? 1 : *mult;
  // The doubling is done in 64 bits, as 2 n can exceed an int; the clamp brings the quotient back
  // into range. A count of 4398 with mult = 4 gives 2199, and a mult of 0 or less is taken as 1.
  const long long r = (2 * n) / m;
  return static_cast<int>(std::clamp<long long>(r, INT_MIN, INT_MAX));
}

}  // namespace tarn_reflections_utilities
