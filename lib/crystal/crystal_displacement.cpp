// tarn_crystal_metrics: conversions of anisotropic displacement parameters
// between B, U and beta, the beta tensor of an isotropic B, the equivalent
// isotropic U, and the rotation matrix about an axis.

#include "crystal/crystal_displacement.hpp"

#include <cmath>

#include "numerics/math_general.hpp"
#include "numerics/matrix_ops.hpp"

namespace tarn_crystal_metrics {

using tarn_math_general::cosd_sp;
using tarn_math_general::sind_sp;

namespace {

constexpr float eight_pi2 = 78.95683f;
constexpr float two_pi2 = 19.739208f;
constexpr float tiny_sp = 1.1754944e-38f;

// Index pairs (i, j) of the six tensor elements 11, 22, 33, 12, 13, 23.
constexpr int pair_i[6] = {1, 2, 3, 1, 1, 2};
constexpr int pair_j[6] = {1, 2, 3, 2, 3, 3};

// x_i x_j of reciprocal lengths for element n: the diagonal of GR for the
// squares, a* b* and so on for the cross terms.
float rec_product(const cell_metrics_type& cell, int n) {
  const int i = pair_i[n - 1];
  const int j = pair_j[n - 1];
  if (i == j) return cell.GR(i, i);
  return cell.rec_lengths(i) * cell.rec_lengths(j);
}

}  // namespace

adp_tensor convert_b_betas(const adp_tensor& b, const cell_metrics_type& cell) {
  adp_tensor beta;
  for (int n = 1; n <= 6; ++n) beta(n) = b(n) * rec_product(cell, n) / 4.0f;
  return beta;
}

adp_tensor convert_betas_b(const adp_tensor& beta, const cell_metrics_type& cell) {
  adp_tensor b;
  for (int n = 1; n <= 6; ++n) b(n) = 4.0f * beta(n) / rec_product(cell, n);
  return b;
}

adp_tensor convert_u_betas(const adp_tensor& u, const cell_metrics_type& cell) {
  adp_tensor beta;
  for (int n = 1; n <= 6; ++n) beta(n) = two_pi2 * u(n) * rec_product(cell, n);
  return beta;
}

adp_tensor convert_betas_u(const adp_tensor& beta, const cell_metrics_type& cell) {
  adp_tensor u;
  for (int n = 1; n <= 6; ++n) u(n) = beta(n) / (two_pi2 * rec_product(cell, n));
  return u;
}

adp_tensor convert_b_u(const adp_tensor& b) {
  adp_tensor u;
  for (int n = 1; n <= 6; ++n) u(n) = b(n) / eight_pi2;
  return u;
}

adp_tensor convert_u_b(const adp_tensor& u) {
  adp_tensor b;
  for (int n = 1; n <= 6; ++n) b(n) = eight_pi2 * u(n);
  return b;
}

// beta = (Biso / 4) O O^T with O the Cartesian-to-crystal matrix; O O^T is
// the reciprocal metric tensor.
adp_tensor get_betas_from_biso(float biso, const cell_metrics_type& cell) {
  const mat3 g = tarn::matmul(cell.Orth_Cr_cel, tarn::transpose(cell.Orth_Cr_cel));
  const float q = biso / 4.0f;
  adp_tensor beta;
  for (int n = 1; n <= 6; ++n) beta(n) = q * g(pair_i[n - 1], pair_j[n - 1]);
  return beta;
}

// Ueq = (1/3) sum_ij U_ij a*_i a*_j (a_i . a_j), after Fischer & Tillmanns
// (1988), Acta Cryst. C44, 775.
float u_equiv(const cell_metrics_type& cell, const adp_tensor& u) {
  const float a = cell.lengths(1);
  const float b = cell.lengths(2);
  const float c = cell.lengths(3);
  const float as = cell.rec_lengths(1);
  const float bs = cell.rec_lengths(2);
  const float cs = cell.rec_lengths(3);
  const float sum = u(1) * a * a * cell.GR(1, 1) + u(2) * b * b * cell.GR(2, 2) +
                    u(3) * c * c * cell.GR(3, 3) +
                    2.0f * u(4) * a * b * as * bs * cosd_sp(cell.angles(3)) +
                    2.0f * u(5) * a * c * as * cs * cosd_sp(cell.angles(2)) +
                    2.0f * u(6) * b * c * bs * cs * cosd_sp(cell.angles(1));
  return sum / 3.0f;
}

// Rodrigues' rotation formula for a unit axis u: R = c I + s [u]x + t u u^T.
mat3 rot_matrix(const vec3& axis, float angle, const cell_metrics_type* cell) {
  vec3 u = cell ? tarn::matmul(cell->Cr_Orth_cel, axis) : axis;
  const float len = std::sqrt(tarn::dot_product(u, u));
  if (len < tiny_sp) {
    u = vec3{{0.0f, 0.0f, 1.0f}};
  } else {
    for (int i = 1; i <= 3; ++i) u(i) = u(i) / len;
  }
  const float c = cosd_sp(angle);
  const float s = sind_sp(angle);
  const float t = 1.0f - c;
  const float ux = u(1);
  const float uy = u(2);
  const float uz = u(3);
  mat3 r;
  r(1, 1) = t * ux * ux + c;
  r(1, 2) = t * ux * uy - s * uz;
  r(1, 3) = t * ux * uz + s * uy;
  r(2, 1) = t * ux * uy + s * uz;
  r(2, 2) = t * uy * uy + c;
  r(2, 3) = t * uy * uz - s * ux;
  r(3, 1) = t * ux * uz - s * uy;
  r(3, 2) = t * uy * uz + s * ux;
  r(3, 3) = t * uz * uz + c;
  return r;
}

}  // namespace tarn_crystal_metrics
