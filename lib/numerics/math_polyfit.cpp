// tarn_math_general: polynomial least-squares fit.
#include "numerics/math_polyfit.hpp"

#include <cstddef>
#include <vector>

#include "numerics/math_small_tools.hpp"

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
  c.assign(m >= 0 ? static_cast<std::size_t>(m) + 1 : 0, 0.0f);
  if (m < 0) return;
  // Step 2 (n < m + 1); fewer distinct x values than coefficients make the
  // normal matrix singular.
  if (n <= m) return;
  if (!has_distinct_values(x, n, m + 1)) return;

  // Step 3: power sums S(k), k = 1..2m.
  tarn::darray<float> sp(2 * m);
  for (int k = 1; k <= 2 * m; ++k) {
    float sum = 0.0f;
    for (int j = 1; j <= n; ++j) sum += integer_power(x(j), k);
    sp(k) = sum;
  }
  // Step 4: right-hand side B(1) = sum y, B(i + 1) = T(i) = sum x^i y.
  tarn::darray<float> rhs(m + 1);
  {
    float sum = 0.0f;
    for (int j = 1; j <= n; ++j) sum += y(j);
    rhs(1) = sum;
  }
  for (int i = 1; i <= m; ++i) {
    float sum = 0.0f;
    for (int j = 1; j <= n; ++j) sum += integer_power(x(j), i) * y(j);
    rhs(i + 1) = sum;
  }
  // Step 5: the Hankel normal matrix A(r, s) = S(r + s - 2), S(0) = n.
  tarn::dmatrix<float> am(m + 1, m + 1);
  for (int col = 1; col <= m + 1; ++col)
    for (int row = 1; row <= m + 1; ++row)
      am(row, col) = row + col == 2 ? static_cast<float>(n) : sp(row + col - 2);

  // Step 6: forward elimination in the natural order, no pivoting; a zero
  // pivot leaves the coefficients at zero.
  for (int i = 1; i <= m; ++i) {
    if (am(i, i) == 0.0f) return;
    for (int j = i + 1; j <= m + 1; ++j) {
      const float f = am(j, i) / am(i, i);
      for (int k = i + 1; k <= m + 1; ++k) am(j, k) = am(j, k) - f * am(i, k);
      rhs(j) = rhs(j) - f * rhs(i);
    }
  }
  if (am(m + 1, m + 1) == 0.0f) return;

  // Step 7: back substitution, c[i] holding c(i).
  std::vector<float> coef(static_cast<std::size_t>(m) + 1, 0.0f);
  coef[static_cast<std::size_t>(m)] = rhs(m + 1) / am(m + 1, m + 1);
  for (int i = m - 1; i >= 0; --i) {
    float sum = 0.0f;
    for (int k = i + 1; k <= m; ++k) sum += am(i + 1, k + 1) * coef[static_cast<std::size_t>(k)];
    coef[static_cast<std::size_t>(i)] = (rhs(i + 1) - sum) / am(i + 1, i + 1);
  }
  c = coef;
}

}  // namespace tarn_math_general
