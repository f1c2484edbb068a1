// tarn_math_general: polynomial least-squares fit.
#include "numerics/math_polyfit.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "numerics/math_general.hpp"

namespace tarn_math_general {

namespace {

// True when x(1..n) holds at least `wanted` different values (a NaN counts
// as different from everything).
bool has_distinct_values(tarn::aview<const float> x, int n, int wanted) {
  std::vector<float> seen;
  seen.reserve(static_cast<std::size_t>(wanted));
  for (int j = 1; j <= n && static_cast<int>(seen.size()) < wanted; ++j) {
    bool is_new = true;
    for (float v : seen) {
      if (v == x(j)) {
        is_new = false;
        break;
      }
    }
    if (is_new) seen.push_back(x(j));
  }
  return static_cast<int>(seen.size()) >= wanted;
}

}  // namespace

void polynomial_fit(std::vector<float>& c, tarn::aview<const float> x,
                    tarn::aview<const float> y, int n, int m) {
  // Step 1.
  init_err_mathgen();
  c.assign(m >= 0 ? static_cast<std::size_t>(m) + 1 : 0, 0.0f);
  if (m < 0) return;
  // Step 2 (n < m + 1); fewer distinct x values than coefficients make the
  // normal matrix singular.
  if (n <= m) return;
  if (!has_distinct_values(x, n, m + 1)) {
    set_err_mathgen("Polynomial_Fit: fewer distinct x values than coefficients");
    return;
  }

  // The fit is made in u = (x - centre) / scale, centre the mean of the x
  // values and scale their largest distance from it, so that the powers of u
  // lie within [-1, 1] and the normal equations keep their digits wherever
  // the x values lie; the coefficients are then those of the polynomial in x.
  // Everything is in double precision, the coefficients rounded at the end.
  double centre = 0.0;
  for (int j = 1; j <= n; ++j) centre += static_cast<double>(x(j));
  centre /= n;
  double scale = 0.0;
  for (int j = 1; j <= n; ++j) scale = std::max(scale, std::fabs(static_cast<double>(x(j)) - centre));
  if (!std::isfinite(scale)) return;
  if (!(scale > 0.0)) scale = 1.0;  // degree 0 over equal x values: the mean
  std::vector<double> u(static_cast<std::size_t>(n));
  for (int j = 1; j <= n; ++j) u[static_cast<std::size_t>(j - 1)] = (static_cast<double>(x(j)) - centre) / scale;

  // Step 3: power sums S(k), k = 1..2m.
  tarn::darray<double> sp(2 * m);
  for (int k = 1; k <= 2 * m; ++k) {
    double sum = 0.0;
    for (double uj : u) sum += std::pow(uj, k);
    sp(k) = sum;
  }
  // Step 4: right-hand side B(1) = sum y, B(i + 1) = T(i) = sum u^i y.
  tarn::darray<double> rhs(m + 1);
  for (int i = 0; i <= m; ++i) {
    double sum = 0.0;
    for (int j = 1; j <= n; ++j) sum += std::pow(u[static_cast<std::size_t>(j - 1)], i) * y(j);
    rhs(i + 1) = sum;
  }
  // Step 5: the Hankel normal matrix A(r, s) = S(r + s - 2), S(0) = n.
  tarn::dmatrix<double> am(m + 1, m + 1);
  for (int col = 1; col <= m + 1; ++col)
    for (int row = 1; row <= m + 1; ++row)
      am(row, col) = row + col == 2 ? static_cast<double>(n) : sp(row + col - 2);

  // Step 6: forward elimination in the natural order, no pivoting.  The
  // matrix is positive definite, so each pivot is at most its diagonal
  // element; one that has lost all but the last digits of it leaves the
  // solution undetermined, and the fit is refused.
  constexpr const char* ill_conditioned =
      "Polynomial_Fit: ill-conditioned fit: single-precision coefficients cannot hold it";
  tarn::darray<double> diagonal(m + 1);
  for (int i = 1; i <= m + 1; ++i) diagonal(i) = am(i, i);
  auto lost = [&](int i) { return !(am(i, i) > 1.0e-11 * diagonal(i)); };
  for (int i = 1; i <= m; ++i) {
    if (lost(i)) {
      set_err_mathgen(ill_conditioned);
      return;
    }
    for (int j = i + 1; j <= m + 1; ++j) {
      const double f = am(j, i) / am(i, i);
      for (int k = i + 1; k <= m + 1; ++k) am(j, k) = am(j, k) - f * am(i, k);
      rhs(j) = rhs(j) - f * rhs(i);
    }
  }
  if (lost(m + 1)) {
    set_err_mathgen(ill_conditioned);
    return;
  }

  // Step 7: back substitution, b[i] the coefficient of u^i.
  std::vector<double> b(static_cast<std::size_t>(m) + 1, 0.0);
  b[static_cast<std::size_t>(m)] = rhs(m + 1) / am(m + 1, m + 1);
  for (int i = m - 1; i >= 0; --i) {
    double sum = 0.0;
    for (int k = i + 1; k <= m; ++k) sum += am(i + 1, k + 1) * b[static_cast<std::size_t>(k)];
    b[static_cast<std::size_t>(i)] = (rhs(i + 1) - sum) / am(i + 1, i + 1);
  }

  // Back to powers of x: b_k u^k = b_k / scale^k sum_i C(k, i) x^i (-centre)^(k-i).
  // A coefficient below the rounding error of its own sum is zero.
  std::vector<double> cx(static_cast<std::size_t>(m) + 1, 0.0);
  std::vector<double> size(static_cast<std::size_t>(m) + 1, 0.0);
  for (int k = 0; k <= m; ++k) {
    double binom = 1.0;  // C(k, i), i from 0
    for (int i = 0; i <= k; ++i) {
      const double term = b[static_cast<std::size_t>(k)] / std::pow(scale, k) * binom *
                          std::pow(-centre, k - i);
      cx[static_cast<std::size_t>(i)] += term;
      size[static_cast<std::size_t>(i)] += std::fabs(term);
      binom = binom * (k - i) / (i + 1);
    }
  }
  std::vector<float> coef(static_cast<std::size_t>(m) + 1, 0.0f);
  for (std::size_t i = 0; i < coef.size(); ++i) {
    if (std::fabs(cx[i]) <= 64.0 * std::numeric_limits<double>::epsilon() * size[i]) continue;
    coef[i] = static_cast<float>(cx[i]);
    if (!std::isfinite(coef[i])) {
      set_err_mathgen(ill_conditioned);
      return;
    }
  }

  // The single-precision coefficients must give the fitted values of the
  // fit in u to 1e-6 of the largest |y|.  Far from x = 0 the powers of x
  // cancel, and the rounding of the coefficients alone can move the values
  // by more than the data's whole range: such a fit is refused.
  double y_scale = 0.0;
  for (int j = 1; j <= n; ++j) y_scale = std::max(y_scale, std::fabs(static_cast<double>(y(j))));
  for (int j = 1; j <= n; ++j) {
    const double uj = u[static_cast<std::size_t>(j - 1)];
    const double xj = static_cast<double>(x(j));
    double in_u = 0.0;
    double in_x = 0.0;
    for (int k = m; k >= 0; --k) {
      in_u = in_u * uj + b[static_cast<std::size_t>(k)];
      in_x = in_x * xj + static_cast<double>(coef[static_cast<std::size_t>(k)]);
    }
    if (!(std::fabs(in_x - in_u) <= 1.0e-6 * y_scale)) {
      set_err_mathgen(ill_conditioned);
      return;
    }
  }
  c = coef;
}

}  // namespace tarn_math_general
