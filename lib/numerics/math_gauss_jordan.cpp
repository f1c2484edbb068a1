// tarn_math_general: Gauss-Jordan inversion.
#include "numerics/math_general.hpp"

#include <algorithm>
#include <cmath>

namespace tarn_math_general {

// Gauss-Jordan elimination with full pivoting, the interchanges carried with
// a change of sign and undone in reverse order at the end (the sign changes
// cancel).
void matinv(tarn::mview<float> a, int n) {
  n = std::min({n, a.rows(), a.cols()});
  if (n <= 0) return;
  tarn::darray<int> pivot_row(n);
  tarn::darray<int> pivot_col(n);

  for (int k = 1; k <= n; ++k) {
    // Step 1: pivot search row by row; an element equal in magnitude to the
    // current choice replaces it, so the last of the largest wins.
    float v = 0.0f;
    for (int i = k; i <= n; ++i) {
      for (int j = k; j <= n; ++j) {
        if (!(std::fabs(v) - std::fabs(a(i, j)) > 0.0f)) {
          v = a(i, j);
          pivot_row(k) = i;
          pivot_col(k) = j;
        }
      }
    }
    // Steps 2 and 3: bring the pivot to (k, k).
    const int r = pivot_row(k);
    if (r != k) {
      for (int j = 1; j <= n; ++j) {
        const float t = a(k, j);
        a(k, j) = a(r, j);
        a(r, j) = -t;
      }
    }
    const int c = pivot_col(k);
    if (c != k) {
      for (int i = 1; i <= n; ++i) {
        const float t = a(i, k);
        a(i, k) = a(i, c);
        a(i, c) = -t;
      }
    }
    // Step 4: pivot column.
    for (int i = 1; i <= n; ++i)
      if (i != k) a(i, k) = -a(i, k) / v;
    // Step 5: elimination with row k not yet divided.
    for (int i = 1; i <= n; ++i) {
      if (i == k) continue;
      for (int j = 1; j <= n; ++j)
        if (j != k) a(i, j) = a(i, j) + a(i, k) * a(k, j);
    }
    // Steps 6 and 7: pivot row and pivot.
    for (int j = 1; j <= n; ++j)
      if (j != k) a(k, j) = a(k, j) / v;
    a(k, k) = 1.0f / v;
  }

  // Steps 8 and 9: undo the interchanges in reverse order.
  for (int k = n; k >= 1; --k) {
    const int r = pivot_row(k);
    if (r > k) {
      for (int i = 1; i <= n; ++i) {
        const float t = a(i, k);
        a(i, k) = -a(i, r);
        a(i, r) = t;
      }
    }
    const int c = pivot_col(k);
    if (c > k) {
      for (int j = 1; j <= n; ++j) {
        const float t = a(k, j);
        a(k, j) = -a(c, j);
        a(c, j) = t;
      }
    }
  }
}

}  // namespace tarn_math_general
