// tarn_crystal_metrics: Niggli reduction of a cell, Krivy & Gruber (1976)
// with a tolerance from the cell being reduced, and the entry points that build the Niggli
// matrix from cell parameters, a cell record or three Cartesian vectors.

#include "crystal/crystal_niggli.hpp"

#include <cmath>
#include <utility>

#include "crystal/crystal_strain.hpp"
#include "numerics/math_3d.hpp"
#include "numerics/math_general.hpp"
#include "numerics/math_small_tools.hpp"

namespace tarn_crystal_metrics {

using tarn_math_general::acosd_sp;
using tarn_math_general::cosd_sp;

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

bool equal_within(double x, double y, double e) { return std::fabs(x - y) <= e; }

// -1 for a value below -e, else +1.
double sign_of(double x, double e) { return x < -e ? -1.0 : 1.0; }

}  // namespace

void niggli_cell_nigglimat(niggli_matrix& n, niggli_point* point, cell_metrics_type* cell,
                           mat3* t) {
  // Step 1.  The steps work in double precision: in single precision the
  // roundings of a strongly sheared input's long steps exceed the tolerance
  // and can leave the cell unreduced.
  double a = n(1, 1);
  double b = n(1, 2);
  double c = n(1, 3);
  double xi = 2.0 * n(2, 1);
  double eta = 2.0 * n(2, 2);
  double zeta = 2.0 * n(2, 3);
  double e = 0.0;
  // The tolerance comes from the cell being reduced, pass by pass, not from
  // the input, whose skewed axes can make it as large as the differences
  // the reduction must see.
  // The input metric in double, from which every pass forms the values it
  // tests as m^T G m, free of the roundings of the steps.
  double g0[3][3];
  g0[0][0] = a;
  g0[1][1] = b;
  g0[2][2] = c;
  g0[1][2] = g0[2][1] = n(2, 1);
  g0[0][2] = g0[2][0] = n(2, 2);
  g0[0][1] = g0[1][0] = n(2, 3);
  // A form that is not positive definite has no cell: it keeps the
  // tolerance of the input and runs into the limit of passes.
  const double minor2 = g0[0][0] * g0[1][1] - g0[0][1] * g0[0][1];
  const double det = g0[0][0] * (g0[1][1] * g0[2][2] - g0[1][2] * g0[1][2]) -
                     g0[0][1] * (g0[0][1] * g0[2][2] - g0[1][2] * g0[0][2]) +
                     g0[0][2] * (g0[0][1] * g0[1][2] - g0[1][1] * g0[0][2]);
  const bool definite = g0[0][0] > 0.0 && minor2 > 0.0 && det > 0.0;
  const double e_input = 1.0e-4 * std::cbrt(a * b * c);
  auto tolerance = [&] { e = definite ? 1.0e-4 * std::cbrt(a * b * c) : e_input; };

  // Step 2: the transformation is carried through every step as an integer
  // matrix m, the new axes (a', b', c') = (a, b, c) m (Grosse-Kunstleve,
  // Sauter & Adams 2004, Acta Cryst. A60, 1); each step matrix has
  // determinant +1.
  using imat = tarn::fmatrix<long long, 3, 3>;
  imat m = tarn::identity_matrix<long long, 3>();
  auto apply = [&m](const imat& step) {
    imat r;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        long long s = 0;
        for (int k = 1; k <= 3; ++k) s += m(i, k) * step(k, j);
        r(i, j) = s;
      }
    m = r;
  };
  auto step_matrix = [](std::initializer_list<long long> rows) {
    imat s;
    auto it = rows.begin();
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) s(i, j) = *it++;
    return s;
  };
  // Sign changes of the axes, diag(i, j, k) of determinant +1, that give xi,
  // eta and zeta the signs wanted (+1, -1; 0 where either will do).
  auto flip_signs = [&](int want_xi, int want_eta, int want_zeta) {
    for (int i : {1, -1})
      for (int j : {1, -1})
        for (int k : {1, -1}) {
          if (i * j * k != 1) continue;
          if ((want_xi != 0 && j * k != want_xi) || (want_eta != 0 && i * k != want_eta) ||
              (want_zeta != 0 && i * j != want_zeta))
            continue;
          apply(step_matrix({i, 0, 0, 0, j, 0, 0, 0, k}));
          return;
        }
  };

  // The values the steps test are those of the carried transformation,
  // m^T G m, formed afresh at each pass and after the sign step: a sign
  // change of an axis that the steps leave open (a value within the
  // tolerance of zero) need not give the signs the steps wrote, and values
  // updated step by step would drift from the cell that m describes.
  auto derive = [&] {
    double g[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double sum = 0.0;
        for (int p = 0; p < 3; ++p)
          for (int q = 0; q < 3; ++q)
            sum += static_cast<double>(m(p + 1, i + 1)) * g0[p][q] *
                   static_cast<double>(m(q + 1, j + 1));
        g[i][j] = sum;
      }
    a = g[0][0];
    b = g[1][1];
    c = g[2][2];
    xi = 2.0 * g[1][2];
    eta = 2.0 * g[0][2];
    zeta = 2.0 * g[0][1];
  };

  // Step 3: Krivy & Gruber steps 1-8, each change starting a new pass.
  bool reduced = false;
  for (int pass = 1; pass <= max_passes && !reduced; ++pass) {
    derive();
    tolerance();
    // Step 3.1.  Steps 3.1 and 3.2 also order two values equal within the
    // tolerance whose neighbours tie as well, so that A <= B <= C hold as
    // numbers wherever the tolerance leaves the order open.
    if (a > b + e || (equal_within(a, b, e) && std::fabs(xi) > std::fabs(eta) + e) ||
        (a > b && equal_within(a, b, e) && equal_within(std::fabs(xi), std::fabs(eta), e))) {
      std::swap(a, b);
      std::swap(xi, eta);
      apply(step_matrix({0, -1, 0, -1, 0, 0, 0, 0, -1}));
    }
    // Step 3.2.
    if (b > c + e || (equal_within(b, c, e) && std::fabs(eta) > std::fabs(zeta) + e) ||
        (b > c && equal_within(b, c, e) && equal_within(std::fabs(eta), std::fabs(zeta), e))) {
      std::swap(b, c);
      std::swap(eta, zeta);
      apply(step_matrix({-1, 0, 0, 0, 0, -1, 0, -1, 0}));
      continue;
    }
    // Step 3.3.
    int not_negative = 0;
    if (!(xi < -e)) ++not_negative;
    if (!(eta < -e)) ++not_negative;
    if (!(zeta < -e)) ++not_negative;
    // The sign change wanted for a value x: none (1), a change (-1), or
    // either (0) for a value within the tolerance of zero.
    auto change = [&](double x, bool positive) {
      if (std::fabs(x) < e) return 0;
      return (x > 0.0) == positive ? 1 : -1;
    };
    if (not_negative % 2 == 1 && std::fabs(xi) >= e && std::fabs(eta) >= e &&
        std::fabs(zeta) >= e) {
      flip_signs(change(xi, true), change(eta, true), change(zeta, true));
      xi = std::fabs(xi);
      eta = std::fabs(eta);
      zeta = std::fabs(zeta);
    } else {
      flip_signs(change(xi, false), change(eta, false), change(zeta, false));
      xi = -std::fabs(xi);
      eta = -std::fabs(eta);
      zeta = -std::fabs(zeta);
    }
    derive();
    // Step 3.4: c' = c - s b.
    if (std::fabs(xi) > b + e || (equal_within(xi, b, e) && 2.0 * eta < zeta - e) ||
        (equal_within(xi, -b, e) && zeta < -e)) {
      const double s = sign_of(xi, e);
      c = c + b - s * xi;
      eta = eta - s * zeta;
      xi = xi - 2.0 * s * b;
      apply(step_matrix({1, 0, 0, 0, 1, static_cast<long long>(-s), 0, 0, 1}));
      continue;
    }
    // Step 3.5: c' = c - s a.
    if (std::fabs(eta) > a + e || (equal_within(eta, a, e) && 2.0 * xi < zeta - e) ||
        (equal_within(eta, -a, e) && zeta < -e)) {
      const double s = sign_of(eta, e);
      c = c + a - s * eta;
      xi = xi - s * zeta;
      eta = eta - 2.0 * s * a;
      apply(step_matrix({1, 0, static_cast<long long>(-s), 0, 1, 0, 0, 0, 1}));
      continue;
    }
    // Step 3.6: b' = b - s a.
    if (std::fabs(zeta) > a + e || (equal_within(zeta, a, e) && 2.0 * xi < eta - e) ||
        (equal_within(zeta, -a, e) && eta < -e)) {
      const double s = sign_of(zeta, e);
      b = b + a - s * zeta;
      xi = xi - s * eta;
      zeta = zeta - 2.0 * s * a;
      apply(step_matrix({1, static_cast<long long>(-s), 0, 0, 1, 0, 0, 0, 1}));
      continue;
    }
    // Step 3.7: c' = c + a + b.
    const double sum = xi + eta + zeta + a + b;
    if (sum < -e || (std::fabs(sum) < e && 2.0 * (a + eta) + zeta > e)) {
      c = c + sum;
      xi = 2.0 * b + xi + zeta;
      eta = 2.0 * a + eta + zeta;
      apply(step_matrix({1, 0, 1, 0, 1, 1, 0, 0, 1}));
      continue;
    }
    reduced = true;
  }

  // The cell's own numbers are single precision: the last m^T G m rounded.
  float ra = static_cast<float>(a);
  float rb = static_cast<float>(b);
  float rc = static_cast<float>(c);
  float rxi = static_cast<float>(xi);
  float reta = static_cast<float>(eta);
  float rzeta = static_cast<float>(zeta);
  if (reduced) {
    // A value the steps took as zero keeps the sign pattern they chose.
    const bool all_positive = xi > 0.0 && eta > 0.0 && zeta > 0.0;
    if (!all_positive)
      for (float* x : {&rxi, &reta, &rzeta})
        if (*x > 0.0f && *x <= e) *x = 0.0f;
  }

  // Step 4.
  n(1, 1) = ra;
  n(1, 2) = rb;
  n(1, 3) = rc;
  n(2, 1) = 0.5f * rxi;
  n(2, 2) = 0.5f * reta;
  n(2, 3) = 0.5f * rzeta;

  // Step 5.
  if (!reduced) {
    set_err_crys(" The limit of iterations in Niggli_Cell_NiggliMat has been reached!");
    return;
  }

  // Step 6.
  if (point != nullptr) {
    (*point)(1) = ra / rc;
    (*point)(2) = rb / rc;
    (*point)(3) = rxi / rc;
    (*point)(4) = reta / rc;
    (*point)(5) = rzeta / rc;
  }

  // Step 7: T has the reduced axes in its rows, the columns of m.
  if (t != nullptr) {
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) (*t)(i, j) = static_cast<float>(m(j, i));
  }
  if (cell != nullptr) cell_of_niggli(ra, rb, rc, rxi, reta, rzeta, *cell);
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
  // Each angle below the sum of the other two by more than a degree.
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
