// tarn_crystal_metrics: Niggli reduction of a cell, Krivy & Gruber (1976)
// with an absolute tolerance, and the entry points that build the Niggli
// matrix from cell parameters, a cell record or three Cartesian vectors.

#include "crystal/crystal_niggli.hpp"

#include <cmath>

#include "crystal/crystal_settings.hpp"
#include "crystal/crystal_strain.hpp"
#include "numerics/math_3d.hpp"
#include "numerics/math_general.hpp"
#include "numerics/math_small_tools.hpp"

namespace tarn_crystal_metrics {

using tarn_math_general::acosd_sp;
using tarn_math_general::cosd_sp;
using tarn_math_general::swap_sp;

namespace {

constexpr int max_passes = 100;

// The cell of the Niggli values A, B, C, xi, eta, zeta.
void cell_of_niggli(float a2, float b2, float c2, float xi, float eta, float zeta,
                    cell_metrics_type& cell) {
  const float a = std::sqrt(a2);
  const float b = std::sqrt(b2);
  const float c = std::sqrt(c2);
  const vec3 lengths{a, b, c};
  const vec3 angles{acosd_sp(xi / (2.0f * b * c)), acosd_sp(eta / (2.0f * a * c)),
                    acosd_sp(zeta / (2.0f * a * b))};
  set_crystal_cell(lengths, angles, cell);
}

// The Niggli matrix of a direct metric tensor.
niggli_matrix niggli_of_metric(const mat3& g) {
  niggli_matrix n;
  n(1, 1) = g(1, 1);
  n(1, 2) = g(2, 2);
  n(1, 3) = g(3, 3);
  n(2, 1) = g(2, 3);
  n(2, 2) = g(1, 3);
  n(2, 3) = g(1, 2);
  return n;
}

// The direct metric tensor of a Niggli matrix.
mat3 metric_of_niggli(const niggli_matrix& n) {
  mat3 g;
  for (int i = 1; i <= 3; ++i) g(i, i) = n(1, i);
  g(2, 3) = g(3, 2) = n(2, 1);
  g(1, 3) = g(3, 1) = n(2, 2);
  g(1, 2) = g(2, 1) = n(2, 3);
  return g;
}

bool equal_within(float x, float y, float e) { return std::fabs(x - y) <= e; }

// -1 for a value below -e, else +1.
float sign_of(float x, float e) { return x < -e ? -1.0f : 1.0f; }

}  // namespace

void niggli_cell_nigglimat(niggli_matrix& n, niggli_point* point, cell_metrics_type* cell,
                           mat3* t) {
  // Step 1.
  float a = n(1, 1);
  float b = n(1, 2);
  float c = n(1, 3);
  float xi = 2.0f * n(2, 1);
  float eta = 2.0f * n(2, 2);
  float zeta = 2.0f * n(2, 3);
  const float e = 1.0e-4f * std::cbrt(a * b * c);

  // Step 2: the unreduced cell, the start of the search for T.
  cell_metrics_type unreduced;
  if (t != nullptr) cell_of_niggli(a, b, c, xi, eta, zeta, unreduced);

  // Step 3: Krivy & Gruber steps 1-8, each change starting a new pass.
  bool reduced = false;
  for (int pass = 1; pass <= max_passes && !reduced; ++pass) {
    // Step 3.1.
    if (a > b + e || (equal_within(a, b, e) && std::fabs(xi) > std::fabs(eta) + e)) {
      swap_sp(a, b);
      swap_sp(xi, eta);
    }
    // Step 3.2.
    if (b > c + e || (equal_within(b, c, e) && std::fabs(eta) > std::fabs(zeta) + e)) {
      swap_sp(b, c);
      swap_sp(eta, zeta);
      continue;
    }
    // Step 3.3.
    int not_negative = 0;
    if (!(xi < -e)) ++not_negative;
    if (!(eta < -e)) ++not_negative;
    if (!(zeta < -e)) ++not_negative;
    if (not_negative % 2 == 1 && std::fabs(xi) >= e && std::fabs(eta) >= e &&
        std::fabs(zeta) >= e) {
      xi = std::fabs(xi);
      eta = std::fabs(eta);
      zeta = std::fabs(zeta);
    } else {
      xi = -std::fabs(xi);
      eta = -std::fabs(eta);
      zeta = -std::fabs(zeta);
    }
    // Step 3.4.
    if (std::fabs(xi) > b + e || (equal_within(xi, b, e) && 2.0f * eta < zeta - e) ||
        (equal_within(xi, -b, e) && zeta < -e)) {
      const float s = sign_of(xi, e);
      c = c + b - s * xi;
      eta = eta - s * zeta;
      xi = xi - 2.0f * s * b;
      continue;
    }
    // Step 3.5.
    if (std::fabs(eta) > a + e || (equal_within(eta, a, e) && 2.0f * xi < zeta - e) ||
        (equal_within(eta, -a, e) && zeta < -e)) {
      const float s = sign_of(eta, e);
      c = c + a - s * eta;
      xi = xi - s * zeta;
      eta = eta - 2.0f * s * a;
      continue;
    }
    // Step 3.6.
    if (std::fabs(zeta) > a + e || (equal_within(zeta, a, e) && 2.0f * xi < eta - e) ||
        (equal_within(zeta, -a, e) && eta < -e)) {
      const float s = sign_of(zeta, e);
      b = b + a - s * zeta;
      xi = xi - s * eta;
      zeta = zeta - 2.0f * s * a;
      continue;
    }
    // Step 3.7.
    const float sum = xi + eta + zeta + a + b;
    if (sum < -e || (std::fabs(sum) < e && 2.0f * (a + eta) + zeta > e)) {
      c = c + sum;
      xi = 2.0f * b + xi + zeta;
      eta = 2.0f * a + eta + zeta;
      continue;
    }
    reduced = true;
  }

  // Step 4.
  n(1, 1) = a;
  n(1, 2) = b;
  n(1, 3) = c;
  n(2, 1) = 0.5f * xi;
  n(2, 2) = 0.5f * eta;
  n(2, 3) = 0.5f * zeta;

  // Step 5.
  if (!reduced) {
    set_err_crys(" The limit of iterations in Niggli_Cell_NiggliMat has been reached!");
    return;
  }

  // Step 6.
  if (point != nullptr) {
    (*point)(1) = a / c;
    (*point)(2) = b / c;
    (*point)(3) = xi / c;
    (*point)(4) = eta / c;
    (*point)(5) = zeta / c;
  }

  // Step 7.  The search for T needs the reduced record, which is built
  // even when only T is requested.
  if (cell == nullptr && t == nullptr) return;
  cell_metrics_type local;
  cell_metrics_type& out = cell != nullptr ? *cell : local;
  cell_of_niggli(a, b, c, xi, eta, zeta, out);
  if (t != nullptr) {
    cell_params target;
    for (int i = 1; i <= 3; ++i) {
      target(i) = out.lengths(i);
      target(i + 3) = out.angles(i);
    }
    bool found = false;
    get_transfm_matrix(unreduced, target, *t, found);
    if (!found) *t = identity;
  }
}

void niggli_cell_abc(cell_params& p, niggli_point* point, cell_metrics_type* cell, mat3* t) {
  niggli_matrix n;
  n(1, 1) = p(1) * p(1);
  n(1, 2) = p(2) * p(2);
  n(1, 3) = p(3) * p(3);
  n(2, 1) = p(2) * p(3) * cosd_sp(p(4));
  n(2, 2) = p(3) * p(1) * cosd_sp(p(5));
  n(2, 3) = p(1) * p(2) * cosd_sp(p(6));
  cell_metrics_type reduced;
  niggli_cell_nigglimat(n, point, &reduced, t);
  if (err_crys) return;
  if (cell != nullptr) *cell = reduced;
  cell_from_metric(metric_of_niggli(n), p);
}

void niggli_cell_params(float& a, float& b, float& c, float& alpha, float& beta, float& gamma,
                        niggli_point* point, cell_metrics_type* cell, mat3* t) {
  init_err_crys();
  if (!(alpha + 1.0f < beta + gamma) || !(beta + 1.0f < alpha + gamma) ||
      !(gamma + 1.0f < alpha + beta)) {
    set_err_crys(" The provided angles cannot set a unit cell!");
    return;
  }
  cell_metrics_type input;
  set_crystal_cell(vec3{a, b, c}, vec3{alpha, beta, gamma}, input);
  if (err_crys) return;
  niggli_matrix n = niggli_of_metric(input.GD);
  cell_metrics_type reduced;
  niggli_cell_nigglimat(n, point, &reduced, t);
  if (err_crys) return;
  if (cell != nullptr) {
    *cell = reduced;
    return;
  }
  a = reduced.lengths(1);
  b = reduced.lengths(2);
  c = reduced.lengths(3);
  alpha = reduced.angles(1);
  beta = reduced.angles(2);
  gamma = reduced.angles(3);
}

void niggli_cell_type(cell_metrics_type& cell, niggli_point* point, cell_metrics_type* out,
                      mat3* t) {
  init_err_crys();
  niggli_matrix n = niggli_of_metric(cell.GD);
  cell_metrics_type reduced;
  niggli_cell_nigglimat(n, point, &reduced, t);
  if (err_crys) return;
  if (out != nullptr) {
    *out = reduced;
  } else {
    cell = reduced;
  }
}

void niggli_cell_vect(const vec3& va, const vec3& vb, const vec3& vc, niggli_point* point,
                      cell_metrics_type* cell, mat3* t) {
  if (std::fabs(tarn::dot_product(va, tarn_math_3d::cross_product_sp(vb, vc))) < 1.0e-4f) {
    set_err_crys(" The three input vectors are nor linearly independent!");
    return;
  }
  niggli_matrix n;
  n(1, 1) = tarn::dot_product(va, va);
  n(1, 2) = tarn::dot_product(vb, vb);
  n(1, 3) = tarn::dot_product(vc, vc);
  n(2, 1) = tarn::dot_product(vb, vc);
  n(2, 2) = tarn::dot_product(vc, va);
  n(2, 3) = tarn::dot_product(va, vb);
  cell_metrics_type reduced;
  niggli_cell_nigglimat(n, point, &reduced, t);
  if (err_crys) return;
  if (cell != nullptr) *cell = reduced;
}

}  // namespace tarn_crystal_metrics
