// Directions between cell indices and Cartesian frames, small vector and
// matrix routines, number tests, searches of tabulated functions and the
// selection sorts of the console.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "console/shell/tov_utilities.hpp"
#include "numerics/math_general.hpp"
#include "numerics/math_lu.hpp"
#include "numerics/math_small_tools.hpp"
#include "numerics/matrix_ops.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace tov_utilities {

namespace {

constexpr float tiny_real = 1.1754944e-38f;

// unit_vector of a triple.
vec3 normalised(const vec3& x) {
  const tarn::darray<float> u = unit_vector(x);
  return {u(1), u(2), u(3)};
}

bool is_direction(const tarn_eos::axis_type& axis) {
  return tarn::eq_trim(tarn_string_utilities::u_case(axis.vtype), "U");
}

// R = cos I + sin [u]x + (1 - cos) u u^T with u the unit axis: the
// right-handed rotation by angle degrees about the axis.
mat3 rotation_matrix(float angle, const vec3& axis) {
  const vec3 u = normalised(axis);
  const float c = tarn_math_general::cosd_sp(angle);
  const float s = tarn_math_general::sind_sp(angle);
  mat3 cross;
  cross(1, 2) = -u(3);
  cross(1, 3) = u(2);
  cross(2, 1) = u(3);
  cross(2, 3) = -u(1);
  cross(3, 1) = -u(2);
  cross(3, 2) = u(1);
  mat3 r;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      r(i, j) = (i == j ? c : 0.0f) + s * cross(i, j) + (1.0f - c) * u(i) * u(j);
  return r;
}

// x(i) - (x(i) - x(i-1)) y(i) / (y(i) - y(i-1)): the linear interpolation of
// the zero between points i-1 and i.
float interpolate_zero(float x1, float x2, float y1, float y2) {
  return x2 - (x2 - x1) * y2 / (y2 - y1);
}

// Fewer points than needed, or tables of different sizes: x(1), or 0 for
// an empty table.
bool short_table(tarn::aview<const float> x, tarn::aview<const float> y, int need,
                 float& x0, int& flag) {
  if (x.size() == y.size() && x.size() >= need) return false;
  x0 = x.size() > 0 ? x(1) : 0.0f;
  flag = -1;
  return true;
}

// Selection in ascending order of the first m values: each pass takes the
// smallest value not yet taken (the earlier position on equal values).
// Without all_values, values of magnitude 1e-8 or less take no part.
// order(1..count) receives the positions; count is returned.  Without NaN
// values that order is the stable ascending sort of the positions, found in
// O(m log m); with a NaN, which compares false with everything, only the
// passes themselves give the selection's order.
int select_ascending(tarn::aview<const float> values, int m, bool all_values,
                     tarn::darray<int>& order) {
  const auto takes_part = [&](int j) { return all_values || !(std::fabs(values(j)) <= 1.0e-8f); };
  bool has_nan = false;
  for (int j = 1; j <= m; ++j) has_nan = has_nan || (takes_part(j) && std::isnan(values(j)));
  order = tarn::darray<int>(m, 0);
  if (!has_nan) {
    std::vector<int> positions;
    positions.reserve(static_cast<std::size_t>(m > 0 ? m : 0));
    for (int j = 1; j <= m; ++j)
      if (takes_part(j)) positions.push_back(j);
    std::stable_sort(positions.begin(), positions.end(),
                     [&](int a, int b) { return values(a) < values(b); });
    int count = 0;
    for (const int j : positions) order(++count) = j;
    return count;
  }
  tarn::darray<char> taken(m, 0);
  for (int j = 1; j <= m; ++j)
    if (!takes_part(j)) taken(j) = 1;
  int count = 0;
  for (int pass = 1; pass <= m; ++pass) {
    int best = 0;
    for (int j = 1; j <= m; ++j)
      if (!taken(j) && (best == 0 || values(j) < values(best))) best = j;
    if (best == 0) break;
    taken(best) = 1;
    order(++count) = best;
  }
  return count;
}

}  // namespace

// ---- Directions, vectors and matrices -------------------------------------------

vec3 cell_to_cart(const tarn_eos::axis_type& axis, const cell_metrics_type& cell) {
  // A direction through the edges of the cell, a plane normal through the
  // reciprocal axes h a* + k b* + l c*.
  const vec3 x = is_direction(axis) ? tarn::matmul(cell.Cr_Orth_cel, axis.vector)
                                    : tarn::matmul(tarn::transpose(cell.Orth_Cr_cel), axis.vector);
  return normalised(x);
}

void cart_to_cell(const vec3& x, const cell_metrics_type& cell, tarn_eos::axis_type& axis) {
  if (is_direction(axis))
    axis.vector = normalised(tarn::matmul(cell.Orth_Cr_cel, x));
  else
    axis.vector = tarn::matmul(tarn::transpose(cell.Cr_Orth_cel), x);
  ieos_from_axis(axis);
}

namespace {

// A copy when the record's vtype is exactly the target, else the record of
// that type along the same Cartesian direction.
tarn_eos::axis_type convert_axis(const cell_metrics_type& cell, const tarn_eos::axis_type& axis,
                                 const char* target) {
  tarn_eos::axis_type out = axis;
  if (tarn::eq_trim(axis.vtype, target)) return out;
  out.vtype = target;
  cart_to_cell(cell_to_cart(axis, cell), cell, out);
  return out;
}

}  // namespace

tarn_eos::axis_type uvw_to_hkl(const cell_metrics_type& cell, const tarn_eos::axis_type& axis) {
  return convert_axis(cell, axis, "H");
}

tarn_eos::axis_type hkl_to_uvw(const cell_metrics_type& cell, const tarn_eos::axis_type& axis) {
  return convert_axis(cell, axis, "U");
}

tarn_eos::axis_type integer_vector(const tarn_eos::axis_type& axis) {
  tarn_eos::axis_type scaled = axis;
  vec3& v = scaled.vector;
  // The smallest magnitude above 1e-4; the first component also below 1e10.
  float f = 1.0e10f;
  bool found = false;
  for (int i = 1; i <= 3; ++i) {
    const float a = std::fabs(v(i));
    if (a <= 1.0e-4f || (i == 1 && a >= 1.0e10f)) continue;
    if (!found || a < f) f = a;
    found = true;
  }
  float big = 0.0f;
  for (int i = 1; i <= 3; ++i) {
    v(i) = v(i) / f;
    big = std::fmax(big, std::fabs(v(i)));
  }
  if (big > 99.9f)
    for (int i = 1; i <= 3; ++i) v(i) = v(i) / big * 99.0f;
  return scaled;
}

tarn::darray<float> unit_vector(tarn::aview<const float> v) {
  float sum = 0.0f;
  for (int i = 1; i <= v.size(); ++i) sum += v(i) * v(i);
  tarn::darray<float> u(v.size());
  if (!(std::isfinite(sum) && sum >= std::numeric_limits<float>::min())) {
    // The squares overflow (1e20) or underflow (1e-19): the vector is
    // scaled by its largest component first, which cannot overflow.
    float largest = 0.0f;
    for (int i = 1; i <= v.size(); ++i) largest = std::max(largest, std::fabs(v(i)));
    if (largest > 0.0f && std::isfinite(largest)) {
      double scaled = 0.0;
      for (int i = 1; i <= v.size(); ++i) scaled += std::pow(static_cast<double>(v(i)) / largest, 2);
      const double length = std::sqrt(scaled);
      for (int i = 1; i <= v.size(); ++i)
        u(i) = static_cast<float>(static_cast<double>(v(i)) / largest / length);
      return u;
    }
  }
  const float length = std::sqrt(sum);
  for (int i = 1; i <= v.size(); ++i) u(i) = v(i) / length;
  return u;
}

float scalar_product(const vec3& u, const vec3& v, const mat3& g) {
  return tarn::dot_product(u, tarn::matmul(g, v));
}

void imatrix(tarn::mview<float> m) {
  for (int j = 1; j <= m.cols(); ++j)
    for (int i = 1; i <= m.rows(); ++i) m(i, j) = 0.0f;
  if (m.rows() != m.cols()) return;
  for (int i = 1; i <= m.rows(); ++i) m(i, i) = 1.0f;
}

void check_rotation_matrix(mat3& m, int& flag) {
  for (int i = 1; i <= 3; ++i) tarn::set_row(m, i, normalised(tarn::row(m, i)));
  flag = 0;
  // A zero row leaves NaN elements, which count as a deviation.
  const mat3 product = tarn::matmul(tarn::transpose(m), m);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      if (!(std::fabs(product(i, j) - (i == j ? 1.0f : 0.0f)) <= 0.001f)) flag = 1;
  float det = 0.0f;
  tarn_math_general::determinant_sp(m, 3, det);
  if (det < 0.0f) flag = 2;
}

void swap(float& a, float& b) { tarn_math_general::swap_sp(a, b); }

vec3 rotate_vector_cart(const vec3& v, float angle, const vec3& axis) {
  return tarn::matmul(rotation_matrix(angle, axis), v);
}

void rotate_matrix_cart(mat3& m, float angle, const vec3& axis) {
  m = tarn::matmul(rotation_matrix(angle, axis), m);
}

void minv2(tarn::fmatrix<float, 2, 2>& m, float& det) {
  det = m(1, 1) * m(2, 2) - m(2, 1) * m(1, 2);
  if (std::fabs(det) < tiny_real) return;
  const float a11 = m(1, 1);
  m(1, 1) = m(2, 2) / det;
  m(1, 2) = -m(1, 2) / det;
  m(2, 1) = -m(2, 1) / det;
  m(2, 2) = a11 / det;
}

// ---- Number tests ----------------------------------------------------------------

bool notnum(float x) { return x != x; }

bool infinity(float x) { return std::isinf(x); }

bool invalid_number(float x) { return notnum(x) || infinity(x); }

// ---- Searches of a tabulated function --------------------------------------------

void find_zero(tarn::aview<const float> x, tarn::aview<const float> y, float& x0, int& flag) {
  // Step 1.
  if (short_table(x, y, 2, x0, flag)) return;
  // Step 2: the first exact zero or strict sign change.
  for (int i = 2; i <= x.size(); ++i) {
    if (std::fabs(y(i)) < tiny_real) {
      x0 = x(i);
      flag = 0;
      return;
    }
    if (y(i) * y(i - 1) < 0.0f) {
      x0 = interpolate_zero(x(i - 1), x(i), y(i - 1), y(i));
      flag = 0;
      return;
    }
  }
  // Step 3.
  x0 = x(1);
  flag = -1;
}

void find_zero_mid(tarn::aview<const float> x, tarn::aview<const float> y, float& x0, int& flag) {
  // Step 1.
  if (short_table(x, y, 2, x0, flag)) return;
  // Step 2.
  const int n = x.size();
  const int mid = static_cast<int>(static_cast<float>(n) * 0.5f);
  // Step 3: an exact zero at once; else the sign change nearest the middle.
  int best = 0;
  for (int i = 2; i <= n; ++i) {
    if (std::fabs(y(i)) < tiny_real) {
      x0 = x(i);
      flag = 0;
      return;
    }
    if (y(i) * y(i - 1) < 0.0f && (best == 0 || std::abs(i - mid) < std::abs(best - mid)))
      best = i;
  }
  // Step 4.
  if (best == 0) {
    x0 = x(1);
    flag = -1;
    return;
  }
  x0 = interpolate_zero(x(best - 1), x(best), y(best - 1), y(best));
  flag = 0;
}

void find_minimum(tarn::aview<const float> x, tarn::aview<const float> y, float& xmin, int& flag) {
  // Step 1.
  if (short_table(x, y, 3, xmin, flag)) return;
  // Step 2: central-difference slopes at the interior points.
  const int n = x.size();
  tarn::darray<float> d(n);
  for (int i = 2; i <= n - 1; ++i) d(i) = (y(i + 1) - y(i - 1)) / (x(i + 1) - x(i - 1));
  // Step 3: the first zero or sign change of the slope.
  for (int i = 2; i <= n - 1; ++i) {
    if (std::fabs(d(i)) < tiny_real) {
      xmin = x(i);
      flag = 0;
      return;
    }
    if (i >= 3 && d(i) * d(i - 1) < 0.0f) {
      xmin = interpolate_zero(x(i - 1), x(i), d(i - 1), d(i));
      flag = 0;
      return;
    }
  }
  // Step 4.
  xmin = x(1);
  flag = -1;
}

// ---- Selection sorts -------------------------------------------------------------

// With izero other than 1 the values of magnitude 1e-8 or less are left out
// and the index entries after the selected positions stay 0.
void set_sort(tarn::aview<const float> values, int m, int n, tarn::aview<int> index, int izero) {
  for (int k = 1; k <= n; ++k) index(k) = 0;
  tarn::darray<int> order;
  const int count = select_ascending(values, m, izero == 1, order);
  for (int k = 1; k <= count; ++k) index(k) = order(k);
}

// An index entry 0 (a value left out by set_sort) gives 0.
void do_sort(tarn::aview<float> a, int m, int n, tarn::aview<const int> index, int direction) {
  tarn::darray<float> b(n, 0.0f);
  for (int k = 1; k <= m; ++k) {
    const int j = direction == -1 ? index(m + 1 - k) : index(k);
    if (j > 0) b(k) = a(j);
  }
  for (int k = 1; k <= n; ++k) a(k) = b(k);
}

// Without ZERO in the option the values of magnitude 1e-8 or less are left
// out and their slots after the selected values stay 0.
void sort_array(tarn::aview<float> sorted, tarn::aview<const float> values, int m, int n,
                std::string_view option) {
  const std::string up = tarn_string_utilities::u_case(option);
  const bool descending = up.find("DESC") != std::string::npos;
  const bool all_values = up.find("ZERO") != std::string::npos;
  for (int k = 1; k <= n; ++k) sorted(k) = 0.0f;
  tarn::darray<int> order;
  const int count = select_ascending(values, m, all_values, order);
  for (int k = 1; k <= count; ++k)
    sorted(k) = values(descending ? order(count + 1 - k) : order(k));
}

}  // namespace tov_utilities
