// tarn_math_general: Doolittle inversion without pivoting.
#include "numerics/math_doolittle.hpp"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <vector>

namespace tarn_math_general {

// Factors a working copy of a into l and u, then solves two triangular systems for each column of
// c. Elimination and back substitution both divide by the pivots, so each pivot is tested before
// its first use. The tests compare with the original diagonal, so c must not share storage with a.
// n must be at least 1.
inverse_status doolittle_inverse(tarn::mview<double> c, tarn::mview<const double> a, int n,
                                 double fraction, bool semi_definite) {
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) c(i, j) = 0.0;
  for (int k = 1; k <= n; ++k)
    if (std::fabs(a(k, k)) < DBL_MIN) return inverse_status::zero_diagonal;

  // The negated comparison makes a NaN pivot or bound count as vanishing.
  auto vanishing = [&](double pivot, int k) {
    const double bound = fraction * std::fabs(a(k, k));
    if (semi_definite) return !(pivot > bound);
    return !(std::fabs(pivot) > bound);
  };

  // Forward elimination without pivoting: the multipliers go to L, the
  // reduced rows to U.
  tarn::dmatrix<double> u(n, n);
  tarn::dmatrix<double> l(n, n);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) u(i, j) = a(i, j);
  for (int k = 1; k <= n - 1; ++k) {
    if (vanishing(u(k, k), k)) return inverse_status::vanishing_pivot;
    for (int i = k + 1; i <= n; ++i) {
      const double coeff = u(i, k) / u(k, k);
      l(i, k) = coeff;
      // Column k itself stays unreduced in u, since nothing reads below its diagonal again.
      for (int j = k + 1; j <= n; ++j) u(i, j) -= coeff * u(k, j);
    }
  }
  if (vanishing(u(n, n), n)) return inverse_status::vanishing_pivot;
  for (int k = 1; k <= n; ++k) l(k, k) = 1.0;

  // Column k of the inverse: L y = e(k), then U x = y.
  std::vector<double> y(static_cast<std::size_t>(n) + 1);
  for (int k = 1; k <= n; ++k) {
    for (int i = 1; i <= n; ++i) {
      double s = i == k ? 1.0 : 0.0;
      for (int j = 1; j < i; ++j) s -= l(i, j) * y[static_cast<std::size_t>(j)];
      y[static_cast<std::size_t>(i)] = s;
    }
    // Runs upwards because row i needs the c(j, k) of the rows below it.
    for (int i = n; i >= 1; --i) {
      double s = y[static_cast<std::size_t>(i)];
      for (int j = i + 1; j <= n; ++j) s -= u(i, j) * c(j, k);
      c(i, k) = s / u(i, i);
    }
  }
  return inverse_status::ok;
}

}  // namespace tarn_math_general
