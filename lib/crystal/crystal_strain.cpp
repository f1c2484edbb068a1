// tarn_crystal_metrics: strain between two cells, deformation gradient and
// deformed metric, Cartesian lattice vectors, and principal axes of symmetric
// second-rank tensors related to the crystal.

#include "crystal/crystal_strain.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "numerics/math_general.hpp"
#include "numerics/matrix_ops.hpp"
#include "numerics/text.hpp"

namespace tarn_crystal_metrics {

using tarn_math_general::acosd_sp;

void init_strain_tensor(strain_tensor_type& t) {
  t.ref_index = 0;
  t.cell_index = 0;
  t.strain_kind = 0;
  t.frame_code.clear();
  t.system.clear();
  t.property_name.clear();
  t.eij = mat3{};
  t.eij_esd = mat3{};
  t.property = mat3{};
  t.property_esd = mat3{};
}

namespace {

// Overloaded for float and double under one name so that the cell_strain template can call it in
// either precision.
mat3 inverse_of(const mat3& a, bool& singular) {
  mat3 b;
  tarn_math_general::invert_matrix_sp(a, b, singular);
  return b;
}

dmat3 inverse_of(const dmat3& a, bool& singular) {
  dmat3 b;
  tarn_math_general::invert_matrix_dp(a, b, singular);
  return b;
}

// Finite and infinitesimal strains in the Eulerian and Lagrangian
// descriptions (e.g. Nye 1957, Physical Properties of Crystals).  With the
// edges in rows, S1 = S0 M; M = F^T and W = M^-1 = F^-T.
template <class T>
tarn::fmatrix<T, 3, 3> cell_strain(int kind, const tarn::fmatrix<T, 3, 3>& c0,
                                   const tarn::fmatrix<T, 3, 3>& c1) {
  using matrix = tarn::fmatrix<T, 3, 3>;
  const T two = T(2);
  matrix e{};
  // An unsupported kind returns this diagonal of 0.1 before any matrix is inverted.
  for (int i = 1; i <= 3; ++i) e(i, i) = T(0.1);
  if (kind < 1 || kind > 4) return e;

  const matrix id = tarn::identity_matrix<T, 3>();
  // The arguments hold the edges in columns; transposing puts them in rows, as S1 = S0 M requires.
  const matrix s0 = tarn::transpose(c0);
  const matrix s1 = tarn::transpose(c1);
  bool singular = false;
  // Kinds 1 and 2 refer the change to the final cell through W, kinds 3 and 4 to the initial cell
  // through M. For a cubic edge going from 10 to 10.1, W has 0.990099 and M has 1.01 on the
  // diagonal, so kinds 1 to 4 give 0.009852, 0.009901, 0.01005 and 0.01.
  if (kind <= 2) {
    const matrix w = tarn::matmul(inverse_of(s1, singular), s0);
    const matrix wt = tarn::transpose(w);
    if (kind == 1) {
      const matrix wwt = tarn::matmul(w, wt);
      for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) e(i, j) = (id(i, j) - wwt(i, j)) / two;
    } else {
      for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) e(i, j) = id(i, j) - (w(i, j) + wt(i, j)) / two;
    }
  } else {
    const matrix m = tarn::matmul(inverse_of(s0, singular), s1);
    const matrix mt = tarn::transpose(m);
    if (kind == 3) {
      // M M^T equals F^T F, so a pure rotation gives the identity and hence no finite strain. The
      // infinitesimal form below lacks this property and suits small rotations only.
      const matrix mmt = tarn::matmul(m, mt);
      for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) e(i, j) = (mmt(i, j) - id(i, j)) / two;
    } else {
      for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) e(i, j) = (m(i, j) + mt(i, j)) / two - id(i, j);
    }
  }
  return e;
}

template <class T>
void fix_tensor_of(tarn::fmatrix<T, 3, 3>& t, std::string_view system) {
  // Only four letters count, in either case, so "Tetragonal" and "TETR" select the same branch.
  const std::string key = tarn::fit(tarn::upper(tarn::adjustl(system)), 4);
  if (key == "TRIC" || key == "MONO") {
    for (int i = 1; i <= 2; ++i)
      for (int j = i + 1; j <= 3; ++j) {
        const T mean = (t(i, j) + t(j, i)) / T(2);
        t(i, j) = mean;
        t(j, i) = mean;
      }
  } else if (key == "ORTH" || key == "TETR" || key == "TRIG" || key == "HEXA" ||
             key == "CUBI") {
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i)
        if (i != j) t(i, j) = T(0);
    if (key == "CUBI") {
      const T mean = (t(1, 1) + t(2, 2) + t(3, 3)) / T(3);
      for (int i = 1; i <= 3; ++i) t(i, i) = mean;
    } else if (key != "ORTH") {
      // Axes 1 and 2 are equivalent in these systems, so their diagonal terms are averaged while
      // t(3,3) keeps its value. Diagonal terms 1, 3 and 5 become 2, 2 and 5.
      const T mean = (t(1, 1) + t(2, 2)) / T(2);
      t(1, 1) = mean;
      t(2, 2) = mean;
    }
  }
  // This changes something only when the system name was not recognised: the upper triangle then
  // overwrites the lower one without averaging. The branches above already leave a symmetric
  // tensor.
  t(2, 1) = t(1, 2);
  t(3, 1) = t(1, 3);
  t(3, 2) = t(2, 3);
}

}  // namespace

mat3 calc_cell_strain(int kind, const mat3& c0, const mat3& c1) {
  return cell_strain(kind, c0, c1);
}

dmat3 calc_cell_strain(int kind, const dmat3& c0, const dmat3& c1) {
  return cell_strain(kind, c0, c1);
}

mat3 calc_deformation_tensor(const mat3& c0, const mat3& c1) {
  bool singular = false;
  const mat3 c0inv = inverse_of(c0, singular);
  if (singular) return tarn::identity_matrix<float, 3>();
  return tarn::matmul(c1, c0inv);
}

mat3 calc_deformed_metric(const mat3& c, const mat3& f) {
  // The columns of F C are the deformed edges, so element (i, j) of the product below is the dot
  // product of edges i and j.
  const mat3 fc = tarn::matmul(f, c);
  return tarn::matmul(tarn::transpose(fc), fc);
}

void cell_from_metric(const mat3& g, cell_params& p, float* volume) {
  // The diagonal holds squared edges and must be positive, because the angles divide by the edges.
  // A diagonal metric 4, 9, 16 gives edges 2, 3, 4, angles of 90 degrees and, from the determinant
  // 576, volume 24.
  const float a = std::sqrt(g(1, 1));
  const float b = std::sqrt(g(2, 2));
  const float c = std::sqrt(g(3, 3));
  p(1) = a;
  p(2) = b;
  p(3) = c;
  p(4) = acosd_sp(g(2, 3) / (b * c));
  p(5) = acosd_sp(g(1, 3) / (a * c));
  p(6) = acosd_sp(g(1, 2) / (a * b));
  if (volume != nullptr) {
    float det = 0.0f;
    tarn_math_general::determinant_sp(g, 3, det);
    *volume = std::sqrt(std::fabs(det));
  }
}

vec3 cart_vector(std::string_view code, const vec3& v, const cell_metrics_type& cell) {
  const std::string c = tarn::trim(code);
  if (c == "D" || c == "d") return tarn::matmul(cell.Cr_Orth_cel, v);
  // GR first turns the (hkl) components into components along the cell edges, which Cr_Orth_cel
  // can then take to Cartesian axes.
  if (c == "R" || c == "r") return tarn::matmul(cell.Cr_Orth_cel, tarn::matmul(cell.GR, v));
  if (c == "BL" || c == "bl") return tarn::matmul(cell.BL_M, v);
  if (c == "BLD" || c == "bld") return tarn::matmul(cell.BL_M, tarn::matmul(cell.GD, v));
  return vec3{};
}

vec3 cart_u_vector(std::string_view code, const vec3& v, const cell_metrics_type& cell) {
  vec3 u = cart_vector(code, v, cell);
  const float len = std::sqrt(tarn::dot_product(u, u));
  // Without this test a zero vector would become NaN and spoil the angles computed from it.
  if (len > 0.0f)
    for (int i = 1; i <= 3; ++i) u(i) /= len;
  return u;
}

void find_lowindex_dir(const vec3& x, const cell_metrics_type& cell, std::string_view code,
                       int n, vec3& dir, float& ang) {
  dir = vec3{};
  ang = 180.0f;
  if (n < 0) return;
  const char* kind = tarn::upper(code).find('D') != std::string::npos ? "D" : "R";
  // Starting h at 0 is enough, since a vector and its negative describe the same line and the fold
  // below handles both senses.
  for (int h = 0; h <= n; ++h)
    for (int k = -n; k <= n; ++k)
      for (int l = -n; l <= n; ++l) {
        const vec3 hkl{{static_cast<float>(h), static_cast<float>(k), static_cast<float>(l)}};
        const vec3 u = cart_u_vector(kind, hkl, cell);
        // The dot product is a cosine only if x has unit length. The triple (0, 0, 0) gives 0 and
        // so counts as 90 degrees.
        const float t = acosd_sp(tarn::dot_product(u, x));
        const bool opposite = t > 90.0f;
        const float tf = opposite ? 180.0f - t : t;
        if (tf < ang) {
          ang = tf;
          // A candidate at 170 degrees counts as 10, and its indices are negated so that dir
          // points to the same side as x.
          const int s = opposite ? -1 : 1;
          dir = vec3{{static_cast<float>(s * h), static_cast<float>(s * k),
                      static_cast<float>(s * l)}};
        }
      }
}

void calc_paxes_angles(strain_tensor_type& t, const cell_metrics_type& cell, int n) {
  // The components of a unit vector are its direction cosines, so evec must already hold
  // normalised axes.
  for (int k = 1; k <= 3; ++k)
    for (int i = 1; i <= 3; ++i) t.cart_ang(i, k) = acosd_sp(t.evec(i, k));
  t.cart_ang_esd = mat3{};

  for (int i = 1; i <= 3; ++i) {
    vec3 e{};
    e(i) = 1.0f;
    const vec3 u = cart_u_vector("D", e, cell);
    const vec3 ur = cart_u_vector("R", e, cell);
    for (int k = 1; k <= 3; ++k) {
      const vec3 ax = tarn::column(t.evec, k);
      // These angles are not folded and run from 0 to 180 degrees, unlike the low-index angles
      // below.
      t.cell_ang(i, k) = acosd_sp(tarn::dot_product(u, ax));
      t.rcell_ang(i, k) = acosd_sp(tarn::dot_product(ur, ax));
    }
  }

  for (int k = 1; k <= 3; ++k) {
    const vec3 ax = tarn::column(t.evec, k);
    vec3 dir;
    float ang = 0.0f;
    find_lowindex_dir(ax, cell, "D", n, dir, ang);
    tarn::set_row(t.lowindex_dir, k + 3, dir);
    t.lowindex_ang(k + 3) = ang;
    find_lowindex_dir(ax, cell, "R", n, dir, ang);
    tarn::set_row(t.lowindex_dir, k, dir);
    t.lowindex_ang(k) = ang;
  }
}

void fix_tensor(mat3& t, std::string_view system) { fix_tensor_of(t, system); }

void fix_tensor(dmat3& t, std::string_view system) { fix_tensor_of(t, system); }

// Position i receives the pair whose vector has the largest |component i|
// (ties to the lower column).  When one pair wins two positions, the
// permutation with the largest sum of |vec(i, p(i))| is taken instead (the
// first in lexicographic order of equal sums), so the pairs are never
// duplicated or lost.
void orient_eigenvectors(vec3& val, mat3& vec) {
  std::array<int, 3> p{};
  for (int i = 1; i <= 3; ++i) {
    int best = 1;
    for (int j = 2; j <= 3; ++j)
      if (std::fabs(vec(i, j)) > std::fabs(vec(i, best))) best = j;
    p[static_cast<std::size_t>(i - 1)] = best;
  }
  if (p[0] == p[1] || p[0] == p[2] || p[1] == p[2]) {
    // next_permutation visits all six orders only when it starts from the sorted one. If rows 1 to
    // 3 hold the magnitudes (2/3, 2/3, 1/3), (2/3, 1/3, 2/3) and (1/3, 2/3, 2/3), the first choice
    // is 1, 1, 2. The search then finds sum 5/3 for 1, 2, 3 and sum 2 for 1, 3, 2, which is kept.
    std::array<int, 3> q{1, 2, 3};
    p = q;
    float best_sum = -1.0f;
    do {
      float sum = 0.0f;
      for (int i = 1; i <= 3; ++i) sum += std::fabs(vec(i, q[static_cast<std::size_t>(i - 1)]));
      if (sum > best_sum) {
        best_sum = sum;
        p = q;
      }
    } while (std::next_permutation(q.begin(), q.end()));
  }

  // Copies are needed because the loop overwrites columns that later positions may still have to
  // read.
  const vec3 val0 = val;
  const mat3 vec0 = vec;
  for (int i = 1; i <= 3; ++i) {
    const int j = p[static_cast<std::size_t>(i - 1)];
    val(i) = val0(j);
    // Reversing an eigenvector leaves its eigenvalue unchanged. Reordering and reversal can turn a
    // right-handed set of axes into a left-handed one.
    const float sign = vec0(i, j) < 0.0f ? -1.0f : 1.0f;
    for (int r = 1; r <= 3; ++r) vec(r, i) = sign * vec0(r, j);
  }
}

}  // namespace tarn_crystal_metrics
