// tarn_crystal_metrics: cells in other settings, integer transformations
// between cells, two-fold axes and the conventional cell built from them,
// primitive cells, zone bases and the derivatives of the frame matrix.

#include "crystal/crystal_settings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "crystal/crystal_strain.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/math_3d.hpp"
#include "numerics/math_general.hpp"
#include "numerics/matrix_ops.hpp"
#include "numerics/text.hpp"

namespace tarn_crystal_metrics {

using tarn_math_general::acosd_sp;
using tarn_math_general::atand_sp;
using tarn_math_general::co_linear_i;
using tarn_math_general::co_prime;
using tarn_math_general::cosd_sp;
using tarn_math_general::sind_sp;
using tarn_math_3d::cross_product_sp;
using tarn_math_3d::determ_a_i;
using tarn_math_3d::determ_v_i;

using tarn::negated;

namespace {

float norm(const vec3& v) { return std::sqrt(tarn::dot_product(v, v)); }

// Angle between two vectors, degrees.
float angle_between(const vec3& u, const vec3& v) {
  return acosd_sp(tarn::dot_product(u, v) / (norm(u) * norm(v)));
}

float cos_between(const vec3& u, const vec3& v) {
  return tarn::dot_product(u, v) / (norm(u) * norm(v));
}

bool is_co_prime(const ivec3& v) { return co_prime(tarn::aview<const int>(v), 3); }

ivec3 add(const ivec3& u, const ivec3& v) {
  ivec3 w;
  for (int i = 1; i <= 3; ++i) w(i) = u(i) + v(i);
  return w;
}

// The cell of a metric tensor.
void cell_of_metric(const mat3& g, cell_metrics_type& cell) {
  cell_params p;
  cell_from_metric(g, p);
  set_crystal_cell(vec3{p(1), p(2), p(3)}, vec3{p(4), p(5), p(6)}, cell);
}

// The cell whose edges are the three Cartesian vectors.
void cell_from_vectors(const vec3& v1, const vec3& v2, const vec3& v3, cell_metrics_type& cell) {
  mat3 e;
  tarn::set_column(e, 1, v1);
  tarn::set_column(e, 2, v2);
  tarn::set_column(e, 3, v3);
  cell_of_metric(tarn::matmul(tarn::transpose(e), e), cell);
}

}  // namespace

// ---- Change of setting ---------------------------------------------------------

void change_setting_cell(const cell_metrics_type& cell, const mat3& m, cell_metrics_type& new_cell,
                         std::optional<std::string_view> code) {
  const bool it = code && (tarn::trim(*code) == "IT" || tarn::trim(*code) == "it");
  const mat3 s = it ? m : tarn::transpose(m);
  cell_of_metric(tarn::matmul(tarn::transpose(s), tarn::matmul(cell.GD, s)), new_cell);
  // New axes that do not span space can still give angles the builder
  // accepts (two parallel axes give an angle of 0, stored as 90).
  float det = 0.0f;
  tarn_math_general::determinant_sp(m, 3, det);
  if (!(std::fabs(det) > 0.0f)) set_err_crys(" Bad cell parameters ");
}

// ---- Search of an integer transformation ----------------------------------------

void get_transfm_matrix(const cell_metrics_type& cell, const cell_params& target, mat3& t,
                        bool& found, float tol) {
  found = false;
  cell_metrics_type trial;
  int m[4][4];  // m[i][j] = T(i, j)
  // The determinant is expanded down the third column; its cofactors depend
  // on the first two columns only and are formed once per pair of columns.
  for (m[1][1] = -2; m[1][1] <= 2; ++m[1][1])
    for (m[2][1] = -2; m[2][1] <= 2; ++m[2][1])
      for (m[3][1] = -2; m[3][1] <= 2; ++m[3][1])
        for (m[1][2] = -2; m[1][2] <= 2; ++m[1][2])
          for (m[2][2] = -2; m[2][2] <= 2; ++m[2][2])
            for (m[3][2] = -2; m[3][2] <= 2; ++m[3][2]) {
              const int c13 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
              const int c23 = m[3][1] * m[1][2] - m[1][1] * m[3][2];
              const int c33 = m[1][1] * m[2][2] - m[2][1] * m[1][2];
              if (c13 == 0 && c23 == 0 && c33 == 0) continue;  // rank below 2
              for (m[1][3] = -2; m[1][3] <= 2; ++m[1][3])
                for (m[2][3] = -2; m[2][3] <= 2; ++m[2][3]) {
                  const int partial = m[1][3] * c13 + m[2][3] * c23;
                  for (m[3][3] = -2; m[3][3] <= 2; ++m[3][3]) {
                    if (partial + m[3][3] * c33 != 1) continue;
                    for (int i = 1; i <= 3; ++i)
                      for (int j = 1; j <= 3; ++j) t(i, j) = static_cast<float>(m[i][j]);
                    change_setting_cell(cell, t, trial);
                    float misfit = 0.0f;
                    for (int i = 1; i <= 3; ++i) {
                      misfit += std::fabs(trial.lengths(i) - target(i));
                      misfit += std::fabs(trial.angles(i) - target(i + 3));
                    }
                    if (misfit < tol) {
                      found = true;
                      return;
                    }
                  }
                }
            }
}

// ---- Two-fold axes ------------------------------------------------------------------

// A lattice direction [uvw] can be a two-fold axis when a reciprocal-lattice
// vector (hkl) with |uh + vk + wl| = 1 or 2 is parallel to it (Le Page 1982,
// J. Appl. Cryst. 15, 255).
void get_twofold_axes(const cell_metrics_type& cell, float tol, twofold_list_type& list) {
  list = twofold_list_type{};
  list.a_cart = tarn::column(cell.Cr_Orth_cel, 1);
  list.b_cart = tarn::column(cell.Cr_Orth_cel, 2);
  list.c_cart = tarn::column(cell.Cr_Orth_cel, 3);
  const vec3& a = list.a_cart;
  const vec3& b = list.b_cart;
  const vec3& c = list.c_cart;
  const float v = cell.volume;
  vec3 as = cross_product_sp(b, c);
  vec3 bs = cross_product_sp(c, a);
  vec3 cs = cross_product_sp(a, b);
  for (int i = 1; i <= 3; ++i) {
    as(i) /= v;
    bs(i) /= v;
    cs(i) /= v;
  }

  // Axes in the order found.
  tarn::fmatrix<float, 3, max_twofold_axes> cart;
  tarn::fmatrix<int, 3, max_twofold_axes> dir;
  tarn::fmatrix<int, 3, max_twofold_axes> rec;
  tarn::farray<int, max_twofold_axes> dot;
  tarn::farray<float, max_twofold_axes> misfit;
  tarn::farray<float, max_twofold_axes> length;
  const ivec3 probe{17, 41, 71};
  int n = 0;

  for (int u = 2; u >= 0 && n < max_twofold_axes; --u)
    for (int vv = 2; vv >= -2 && n < max_twofold_axes; --vv)
      for (int w = 2; w >= -2 && n < max_twofold_axes; --w) {
        const ivec3 uvw{u, vv, w};
        if (!is_co_prime(uvw)) continue;
        bool parallel = false;
        for (int k = 1; k <= n && !parallel; ++k) {
          const ivec3 old{dir(1, k), dir(2, k), dir(3, k)};
          parallel = determ_v_i(probe, old, uvw) == 0;
        }
        if (parallel) continue;
        vec3 d;
        for (int i = 1; i <= 3; ++i) d(i) = u * a(i) + vv * b(i) + w * c(i);
        // The first plane within the tolerance stores the direction.
        bool stored = false;
        for (int h = 2; h >= 0 && !stored; --h)
          for (int k = 2; k >= -2 && !stored; --k)
            for (int l = 2; l >= -2 && !stored; --l) {
              const ivec3 hkl{h, k, l};
              if (!is_co_prime(hkl)) continue;
              const int nd = std::abs(u * h + vv * k + w * l);
              if (nd != 1 && nd != 2) continue;
              vec3 r;
              for (int i = 1; i <= 3; ++i) r(i) = h * as(i) + k * bs(i) + l * cs(i);
              const float angle = atand_sp(norm(cross_product_sp(d, r)) / static_cast<float>(nd));
              if (!(angle <= tol)) continue;  // a NaN misfit is no axis
              ++n;
              tarn::set_column(cart, n, d);
              for (int i = 1; i <= 3; ++i) {
                dir(i, n) = uvw(i);
                rec(i, n) = hkl(i);
              }
              dot(n) = nd;
              misfit(n) = angle;
              length(n) = norm(d);
              stored = true;
            }
      }

  tarn::farray<int, max_twofold_axes> order;
  tarn_math_general::sort_r(tarn::aview<const float>(length), n, tarn::aview<int>(order));
  for (int k = 1; k <= n; ++k) {
    const int j = order(k);
    for (int i = 1; i <= 3; ++i) {
      list.cart_axes(i, k) = cart(i, j);
      list.dir_indices(i, k) = dir(i, j);
      list.rec_indices(i, k) = rec(i, j);
    }
    list.index_dot(k) = dot(j);
    list.misfit_angle(k) = misfit(j);
    list.axis_length(k) = length(j);
  }
  list.count = n;
  list.tolerance = tol;
}

// ---- Conventional cell ---------------------------------------------------------------

namespace {

// Tests on the axes of a two-fold list with its angular tolerance.
struct axis_tests {
  const twofold_list_type& list;
  float tol;
  float ltol;
  float sin_tol;

  vec3 axis(int k) const { return tarn::column(list.cart_axes, k); }
  ivec3 indices(int k) const { return tarn::column(list.dir_indices, k); }
  // Cartesian vector of a direction in the cell of the list.
  vec3 cart(const ivec3& uvw) const {
    vec3 v;
    for (int i = 1; i <= 3; ++i)
      v(i) = uvw(1) * list.a_cart(i) + uvw(2) * list.b_cart(i) + uvw(3) * list.c_cart(i);
    return v;
  }
  bool perpendicular(const vec3& u, const vec3& v) const {
    return std::fabs(cos_between(u, v)) < sin_tol;
  }
  bool at_angle(const vec3& u, const vec3& v, float x) const {
    return std::fabs(angle_between(u, v) - x) < tol;
  }
  bool equal_length(int i, int j) const {
    return std::fabs(list.axis_length(i) - list.axis_length(j)) < ltol;
  }
};

ivec3 get_row(const imat3& t, int i) { return tarn::row(t, i); }
void put_row(imat3& t, int i, const ivec3& v) { tarn::set_row(t, i, v); }

// Negates row 3 when the determinant is negative; returns the determinant.
int make_right_handed(imat3& t) {
  int det = determ_a_i(t);
  if (det < 0) {
    put_row(t, 3, negated(get_row(t, 3)));
    det = -det;
  }
  return det;
}

// Centring of a cell of determinant 2 from the sums of its rows: A (b + c),
// I (a + b + c), C (a + b), B (a + c); ' ' when none is a centring vector.
char centring_of_det2(const imat3& t) {
  const ivec3 a = get_row(t, 1);
  const ivec3 b = get_row(t, 2);
  const ivec3 c = get_row(t, 3);
  if (!is_co_prime(add(b, c))) return 'A';
  if (!is_co_prime(add(add(a, b), c))) return 'I';
  if (!is_co_prime(add(a, b))) return 'C';
  if (!is_co_prime(add(a, c))) return 'B';
  return ' ';
}

// The message of an orthorhombic or cubic cell of determinant det: primitive,
// centred by the sums of its rows (det 2) or face-centred (det 3 or more).
std::string centring_message(const std::string& system, int det, const imat3& t) {
  if (det == 1) return system + ", Primitive cell";
  if (det >= 3) return system + ", F-centred cell";
  if (det != 2) return {};
  const char c = centring_of_det2(t);
  if (c == ' ') return {};
  return system + ", " + c + "-centred cell";
}

// The first co-prime [uvw] (u, v from -3 to 3, w from 0 to 3) perpendicular
// to both vectors; false when there is none.
bool perpendicular_direction(const axis_tests& at, const vec3& v1, const vec3& v2, ivec3& found) {
  for (int u = -3; u <= 3; ++u)
    for (int v = -3; v <= 3; ++v)
      for (int w = 0; w <= 3; ++w) {
        const ivec3 uvw{u, v, w};
        if (!is_co_prime(uvw)) continue;
        const vec3 x = at.cart(uvw);
        if (at.perpendicular(x, v1) && at.perpendicular(x, v2)) {
          found = uvw;
          return true;
        }
      }
  return false;
}

// Monoclinic: the axis is b; a and c are the two shortest lattice vectors
// perpendicular to it, with beta obtuse.
void monoclinic_cell(const axis_tests& at, imat3& t, std::string& message, bool& ok) {
  const ivec3 b = at.indices(1);
  const vec3 vb = at.axis(1);
  put_row(t, 2, b);
  std::vector<ivec3> cand;
  for (int u = -3; u <= 3; ++u)
    for (int v = -3; v <= 3; ++v)
      for (int w = 0; w <= 3; ++w) {
        const ivec3 uvw{u, v, w};
        if (!is_co_prime(uvw) || !at.perpendicular(at.cart(uvw), vb)) continue;
        bool collinear = false;
        for (const ivec3& x : cand)
          if (co_linear_i(tarn::aview<const int>(uvw), tarn::aview<const int>(x), 3)) {
            collinear = true;
            break;
          }
        if (!collinear) cand.push_back(uvw);
      }
  int i1 = -1;
  float l1 = 0.0f;
  for (int i = 0; i < static_cast<int>(cand.size()); ++i) {
    const float l = norm(at.cart(cand[static_cast<std::size_t>(i)]));
    if (i1 < 0 || l < l1) {
      i1 = i;
      l1 = l;
    }
  }
  int i3 = -1;
  float l3 = 0.0f;
  for (int i = 0; i < static_cast<int>(cand.size()); ++i) {
    if (i == i1) continue;
    const float l = norm(at.cart(cand[static_cast<std::size_t>(i)]));
    if (i3 < 0 || l < l3) {
      i3 = i;
      l3 = l;
    }
  }
  if (i1 >= 0) put_row(t, 1, cand[static_cast<std::size_t>(i1)]);
  if (i3 >= 0) put_row(t, 3, cand[static_cast<std::size_t>(i3)]);

  int det = determ_a_i(t);
  if (det < 0) {
    put_row(t, 2, negated(get_row(t, 2)));
    det = -det;
  }
  if (cos_between(at.cart(get_row(t, 1)), at.cart(get_row(t, 3))) > 0.0f) {
    put_row(t, 2, negated(get_row(t, 2)));
    put_row(t, 3, negated(get_row(t, 3)));
  }
  if (det == 1) {
    message = "Monoclinic, primitive cell";
  } else if (det == 2) {
    const ivec3 r1 = get_row(t, 1);
    const ivec3 r2 = get_row(t, 2);
    const ivec3 r3 = get_row(t, 3);
    if (!is_co_prime(add(r2, r3)))
      message = "Monoclinic, A-centred cell";
    else if (!is_co_prime(add(add(r1, r2), r3)))
      message = "Monoclinic, I-centred cell";
    else if (!is_co_prime(add(r1, r2)))
      message = "Monoclinic, C-centred cell";
  } else if (det >= 3) {
    message = "Error in monoclinic cell";
    ok = false;
  }
}

// Three axes: orthorhombic when mutually perpendicular, otherwise the
// hexagonal cell of a trigonal or rhombohedral lattice.  False: no cell.
bool three_axis_cell(const axis_tests& at, imat3& t, std::string& message, bool& ok) {
  const tarn::farray<float, 3> len{at.list.axis_length(1), at.list.axis_length(2),
                                   at.list.axis_length(3)};
  int ic = tarn_math_general::imaxloc_sp(tarn::aview<const float>(len));
  int ia = tarn_math_general::iminloc_sp(tarn::aview<const float>(len));
  int ib = 6 - ia - ic;
  if (ia == ic) {
    ia = 1;
    ib = 2;
    ic = 3;
  }
  const vec3 va = at.axis(ia);
  const vec3 vb = at.axis(ib);
  const vec3 vc = at.axis(ic);

  if (at.perpendicular(va, vb) && at.perpendicular(vb, vc) && at.perpendicular(va, vc)) {
    put_row(t, 1, at.indices(ia));
    put_row(t, 2, at.indices(ib));
    put_row(t, 3, at.indices(ic));
    message = centring_message("Orthorhombic", make_right_handed(t), t);
    return true;
  }

  // Pairs (b, c), (c, a), (a, b): rows 1 and 2 in the order a, b, c.
  const int pair_rows[3][2] = {{ib, ic}, {ia, ic}, {ia, ib}};
  const char* const failed = "Trigonal/Rhombohedral test failed! Supply only one two-fold axis";
  int match = -1;
  bool reverse = false;
  for (int p = 0; p < 3 && match < 0; ++p)
    if (at.at_angle(at.axis(pair_rows[p][0]), at.axis(pair_rows[p][1]), 120.0f)) match = p;
  if (match < 0) {
    for (int p = 0; p < 3 && match < 0; ++p)
      if (at.at_angle(at.axis(pair_rows[p][0]), at.axis(pair_rows[p][1]), 60.0f)) match = p;
    reverse = match >= 0;
  }
  if (match < 0) {
    message = failed;
    ok = false;
    return false;
  }
  put_row(t, 1, at.indices(pair_rows[match][0]));
  const ivec3 r2 = at.indices(pair_rows[match][1]);
  put_row(t, 2, reverse ? negated(r2) : r2);
  ivec3 r3;
  if (!perpendicular_direction(at, at.cart(get_row(t, 1)), at.cart(get_row(t, 2)), r3)) {
    message = failed;
    ok = false;
    return false;
  }
  put_row(t, 3, r3);
  const int det = make_right_handed(t);
  if (det == 1) {
    message = "Primitive hexagonal cell";
  } else if (det == 3) {
    const ivec3 obv = add(add(add(get_row(t, 1), get_row(t, 1)), get_row(t, 2)), get_row(t, 3));
    message = is_co_prime(obv) ? "Rhombohedral, reverse setting cell"
                               : "Rhombohedral, obverse setting cell";
  }
  return true;
}

// Tetragonal: a and b from the pairs of axes at 45 or 135 degrees, c the
// axis outside them.
bool tetragonal_cell(const axis_tests& at, imat3& t, std::string& message, bool& ok) {
  const int n = at.list.count;
  tarn::farray<bool, max_twofold_axes> basal;
  basal.fill(false);
  bool row1 = false;
  bool row2 = false;
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      const vec3 vi = at.axis(i);
      const vec3 vj = at.axis(j);
      if (!at.at_angle(vi, vj, 45.0f) && !at.at_angle(vi, vj, 135.0f)) continue;
      basal(i) = true;
      basal(j) = true;
      const int shorter = at.list.axis_length(j) < at.list.axis_length(i) ? j : i;
      if (!row1) {
        put_row(t, 1, at.indices(shorter));
        row1 = true;
      } else {
        put_row(t, 2, at.indices(shorter));
        row2 = true;
      }
    }
  for (int k = 1; k <= n; ++k)
    if (!basal(k)) {
      put_row(t, 3, at.indices(k));
      break;
    }
  if (!row1 || !row2) {
    message = "Basis vectors a-b not found!";
    ok = false;
    return false;
  }
  const int det = make_right_handed(t);
  if (det == 1) {
    message = "Tetragonal, Primitive cell";
  } else if (det == 2) {
    message = "Tetragonal, I-centred cell";
  } else if (det >= 3) {
    message = "Error in tetragonal cell";
    ok = false;
    return false;
  }
  return true;
}

// Hexagonal: a and b the first pair of equal axes at 120 degrees, c the
// first axis perpendicular to both.
bool hexagonal_cell(const axis_tests& at, imat3& t, std::string& message, bool& ok) {
  const int n = at.list.count;
  int p = 0;
  int q = 0;
  for (int i = 1; i <= n && p == 0; ++i)
    for (int j = i + 1; j <= n; ++j)
      if (at.at_angle(at.axis(i), at.axis(j), 120.0f) && at.equal_length(i, j)) {
        p = i;
        q = j;
        break;
      }
  if (p == 0) {
    ok = false;
    return false;
  }
  put_row(t, 1, at.indices(p));
  put_row(t, 2, at.indices(q));
  int r = 0;
  for (int k = 1; k <= n; ++k) {
    if (k == p || k == q) continue;
    if (at.perpendicular(at.axis(k), at.axis(p)) && at.perpendicular(at.axis(k), at.axis(q))) {
      r = k;
      break;
    }
  }
  if (r == 0) {
    message = "The c-axis of a hexagonal cell was not found!";
    ok = false;
    return false;
  }
  put_row(t, 3, at.indices(r));
  const int det = make_right_handed(t);
  if (det == 1)
    message = "Hexagonal, Primitive cell";
  else if (det >= 2)
    message = "Hexagonal, centred cell? possible mistake";
  return true;
}

// Cubic: the first three mutually perpendicular axes of equal lengths.
bool cubic_cell(const axis_tests& at, imat3& t, std::string& message, bool& ok) {
  const int n = at.list.count;
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      if (!at.perpendicular(at.axis(i), at.axis(j)) || !at.equal_length(i, j)) continue;
      for (int k = j + 1; k <= n; ++k) {
        if (!at.perpendicular(at.axis(i), at.axis(k)) ||
            !at.perpendicular(at.axis(j), at.axis(k)) || !at.equal_length(i, k) ||
            !at.equal_length(j, k))
          continue;
        put_row(t, 1, at.indices(i));
        put_row(t, 2, at.indices(j));
        put_row(t, 3, at.indices(k));
        message = centring_message("Cubic", make_right_handed(t), t);
        return true;
      }
    }
  message = "Pseudo-cubic but tolerance too small ... ";
  ok = false;
  return false;
}

}  // namespace

void get_conventional_cell(const twofold_list_type& list, cell_metrics_type& new_cell, imat3& t,
                           std::string& message, bool& ok, float ltol) {
  t = tarn::identity_matrix<int, 3>();
  ok = true;
  message.clear();
  const float tol = list.tolerance;
  const axis_tests at{list, tol, ltol, sind_sp(tol)};

  bool built = true;
  switch (list.count) {
    case 1: monoclinic_cell(at, t, message, ok); break;
    case 3: built = three_axis_cell(at, t, message, ok); break;
    case 5: built = tetragonal_cell(at, t, message, ok); break;
    case 7: built = hexagonal_cell(at, t, message, ok); break;
    case 9: built = cubic_cell(at, t, message, ok); break;
    default:
      message = "Wrong number of two-fold axes! " + tarn::edit_i(list.count, 3);
      ok = false;
      return;
  }
  if (!built) return;

  const bool monoclinic_error = !ok;
  cell_from_vectors(at.cart(get_row(t, 1)), at.cart(get_row(t, 2)), at.cart(get_row(t, 3)),
                    new_cell);
  // Rows that do not span space (only from a list not taken from a cell, e.g.
  // without two lattice vectors perpendicular to a monoclinic axis) give a
  // degenerate cell: not a success, whatever the message.
  ok = !monoclinic_error && determ_a_i(t) != 0;
}

// ---- Primitive cell ---------------------------------------------------------------------

void get_primitive_cell(std::string_view lat, const cell_metrics_type& cell,
                        cell_metrics_type& prim, mat3& t) {
  const std::string l = tarn::upper(tarn::adjustl(lat));
  const char letter = l.empty() ? ' ' : l[0];
  constexpr float h = 0.5f;
  constexpr float t1 = 1.0f / 3.0f;
  constexpr float t2 = 2.0f / 3.0f;
  auto rows = [&t](const vec3& r1, const vec3& r2, const vec3& r3) {
    tarn::set_row(t, 1, r1);
    tarn::set_row(t, 2, r2);
    tarn::set_row(t, 3, r3);
  };
  switch (letter) {
    case 'A': rows({1.0f, 0.0f, 0.0f}, {0.0f, h, h}, {0.0f, -h, h}); break;
    case 'B': rows({h, 0.0f, h}, {0.0f, 1.0f, 0.0f}, {-h, 0.0f, h}); break;
    case 'C': rows({h, h, 0.0f}, {-h, h, 0.0f}, {0.0f, 0.0f, 1.0f}); break;
    case 'F': rows({h, 0.0f, h}, {h, h, 0.0f}, {0.0f, h, h}); break;
    case 'I': rows({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {h, h, h}); break;
    case 'R': rows({t2, t1, t1}, {-t1, t1, t1}, {-t1, -t2, t1}); break;
    default:
      prim = cell;
      t = tarn::identity_matrix<float, 3>();
      return;
  }
  // Row i of T gives the new edge i; the Cartesian edges are the columns of
  // T times the transposed frame matrix.
  const mat3 v = tarn::matmul(cell.Cr_Orth_cel, tarn::transpose(t));
  cell_from_vectors(tarn::column(v, 1), tarn::column(v, 2), tarn::column(v, 3), prim);
}

// ---- Zone basis ---------------------------------------------------------------------------

void get_basis_from_uvw(float dmin, const ivec3& q, const cell_metrics_type& cell,
                        zone_basis_type& zone, bool& ok, std::optional<int> mode) {
  ok = false;
  zone.zone_indices = q;
  zone.basis_1 = ivec3{71, 121, 113};
  zone.basis_2 = ivec3{117, 91, -111};

  int p = 1;
  for (int i = 2; i <= 3; ++i)
    if (std::abs(q(i)) > std::abs(q(p))) p = i;
  if (q(p) == 0) return;  // no zone
  ivec3 qw = q;
  if (qw(p) < 0) qw = negated(qw);
  const int i1 = p == 1 ? 2 : 1;
  const int i2 = p == 3 ? 2 : 3;
  const int m = std::abs(qw(p));

  const mat3& g = mode ? cell.GD : cell.GR;
  const float limit = mode ? dmin * dmin : 1.0f / (dmin * dmin);
  const vec3& len = cell.lengths;
  const float x1 = mode ? dmin / len(i1) : len(i1) / dmin;
  const float x2 = mode ? dmin / len(i2) : len(i2) / dmin;
  const int r1 = std::min(3 * m, static_cast<int>(std::lround(x1 + 1.0f)));
  const int r2 = std::min(3 * m, static_cast<int>(std::lround(x2 + 1.0f)));

  float s1 = 1.0e5f;
  float s2 = 1.0e5f;
  int n1 = 0;
  int n2 = 0;
  ivec3 hv;
  for (int j1 = r1; j1 >= -r1; --j1)
    for (int j2 = r2; j2 >= -r2; --j2) {
      if (j1 == 0 && j2 == 0) continue;
      const int num = -(j1 * qw(i1) + j2 * qw(i2));
      if (num % qw(p) != 0) continue;
      hv(i1) = j1;
      hv(i2) = j2;
      hv(p) = num / qw(p);
      vec3 hf;
      for (int i = 1; i <= 3; ++i) hf(i) = static_cast<float>(hv(i));
      const float s = tarn::dot_product(hf, tarn::matmul(g, hf));
      if (s > limit || s < 1.0e-20f) continue;
      const bool collinear = co_linear_i(tarn::aview<const int>(hv),
                                         tarn::aview<const int>(zone.basis_1), 3);
      if (s < s1) {
        if (!collinear) {
          zone.basis_2 = zone.basis_1;
          s2 = s1;
          if (n1 > 0) ++n2;
        }
        zone.basis_1 = hv;
        s1 = s;
        ++n1;
      } else if (s < s2 && !collinear) {
        zone.basis_2 = hv;
        s2 = s;
        ++n2;
      }
    }
  ok = n1 > 0 && n2 > 0;

  for (ivec3* b : {&zone.basis_1, &zone.basis_2}) {
    int neg = 0;
    int zero = 0;
    for (int i = 1; i <= 3; ++i) {
      if ((*b)(i) < 0) ++neg;
      if ((*b)(i) == 0) ++zero;
    }
    if (neg >= 2 || (neg == 1 && zero == 2)) *b = negated(*b);
  }
}

// ---- Derivatives of the frame matrix ------------------------------------------------------

void get_deriv_orth_cell(const cell_metrics_type& cell, orth_derivatives& d,
                         std::optional<std::string_view> code) {
  d.fill(0.0f);
  std::string frame = "CA";
  if (code && !tarn::is_blank(*code)) {
    const std::string c = tarn::fit(tarn::upper(tarn::adjustl(*code)), 2);
    if (c[1] == ' ') {
      if (c[0] == 'A')
        frame = "AC";
      else if (c[0] == 'B')
        frame = "BC";
    } else {
      frame = c;
    }
  }
  if (frame == "BA" || frame == "BC" || frame == "CB") {
    set_err_crys("CarType not supported in  Get_Deriv_Orth_Cell");
    return;
  }
  if (frame != "CA" && frame != "AC") {
    set_err_crys("Invalid CarType in call to Get_Deriv_Orth_Cell");
    return;
  }

  const float a = cell.lengths(1);
  const float b = cell.lengths(2);
  const float c = cell.lengths(3);
  const float ca = cosd_sp(cell.angles(1));
  const float cb = cosd_sp(cell.angles(2));
  const float cg = cosd_sp(cell.angles(3));
  const float sa = sind_sp(cell.angles(1));
  const float sb = sind_sp(cell.angles(2));
  const float sg = sind_sp(cell.angles(3));

  if (frame == "CA") {
    // Columns (a sb sin g*, -a sb cos g*, a cb), (0, b sa, b ca), (0, 0, c),
    // cos g* = (ca cb - cg)/(sa sb).
    const float cgr = (ca * cb - cg) / (sa * sb);
    const float sgr = std::sqrt(1.0f - cgr * cgr);
    const float dcgr_da = -cb / sb - cgr * ca / sa;
    const float dcgr_db = -ca / sa - cgr * cb / sb;
    const float dcgr_dg = sg / (sa * sb);
    const float r = -cgr / sgr;  // d sin g* = r d cos g*

    d(1, 1, 1) = sb * sgr;
    d(2, 1, 1) = -sb * cgr;
    d(3, 1, 1) = cb;
    d(2, 2, 2) = sa;
    d(3, 2, 2) = ca;
    d(3, 3, 3) = 1.0f;

    d(1, 1, 4) = a * sb * r * dcgr_da;
    d(2, 1, 4) = -a * sb * dcgr_da;
    d(2, 2, 4) = b * ca;
    d(3, 2, 4) = -b * sa;

    d(1, 1, 5) = a * (cb * sgr + sb * r * dcgr_db);
    d(2, 1, 5) = -a * (cb * cgr + sb * dcgr_db);
    d(3, 1, 5) = -a * sb;

    d(1, 1, 6) = a * sb * r * dcgr_dg;
    d(2, 1, 6) = -a * sb * dcgr_dg;
  } else {
    // Columns (a, 0, 0), (b cg, b sg, 0), (c cb, -c sb cos a*, c sb sin a*),
    // cos a* = (cb cg - ca)/(sb sg).
    const float car = (cb * cg - ca) / (sb * sg);
    const float sar = std::sqrt(1.0f - car * car);
    const float dcar_da = sa / (sb * sg);
    const float dcar_db = -cg / sg - car * cb / sb;
    const float dcar_dg = -cb / sb - car * cg / sg;
    const float r = -car / sar;  // d sin a* = r d cos a*

    d(1, 1, 1) = 1.0f;
    d(1, 2, 2) = cg;
    d(2, 2, 2) = sg;
    d(1, 3, 3) = cb;
    d(2, 3, 3) = -sb * car;
    d(3, 3, 3) = sb * sar;

    d(2, 3, 4) = -c * sb * dcar_da;
    d(3, 3, 4) = c * sb * r * dcar_da;

    d(1, 3, 5) = -c * sb;
    d(2, 3, 5) = -c * (cb * car + sb * dcar_db);
    d(3, 3, 5) = c * (cb * sar + sb * r * dcar_db);

    d(1, 2, 6) = -b * sg;
    d(2, 2, 6) = b * cg;
    d(2, 3, 6) = -c * sb * dcar_dg;
    d(3, 3, 6) = c * sb * r * dcar_dg;
  }
}

}  // namespace tarn_crystal_metrics
