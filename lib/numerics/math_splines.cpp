// tarn_math_general: cubic splines (tridiagonal solution and evaluation as in
// Press et al., Numerical Recipes, 1992, sec. 3.3), numerical derivatives and
// linear interpolation.
#include "numerics/math_general.hpp"

#include <algorithm>

namespace tarn_math_general {

namespace {

// Second derivatives of the spline through n >= 2 points with the left end
// row y2(1) = y2_first, u(1) = u_first and the right end values qn, un.
void solve_spline(tarn::aview<const float> x, tarn::aview<const float> y, int n, float y2_first,
                  float u_first, float qn, float un, tarn::aview<float> y2) {
  tarn::darray<float> u(n);
  // Step 1: left end.
  y2(1) = y2_first;
  u(1) = u_first;
  // Step 2: decomposition of the tridiagonal system.
  for (int i = 2; i <= n - 1; ++i) {
    const float sig = (x(i) - x(i - 1)) / (x(i + 1) - x(i - 1));
    const float p = sig * y2(i - 1) + 2.0f;
    y2(i) = (sig - 1.0f) / p;
    u(i) = (6.0f * ((y(i + 1) - y(i)) / (x(i + 1) - x(i)) - (y(i) - y(i - 1)) / (x(i) - x(i - 1))) /
                (x(i + 1) - x(i - 1)) -
            sig * u(i - 1)) /
           p;
  }
  // Step 3: right end.
  y2(n) = (un - qn * u(n - 1)) / (qn * y2(n - 1) + 1.0f);
  // Step 4: back-substitution.
  for (int k = n - 1; k >= 1; --k) y2(k) = y2(k) * y2(k + 1) + u(k);
}

}  // namespace

void second_derivative(tarn::aview<const float> x, tarn::aview<const float> y, int n,
                       tarn::aview<float> y2) {
  n = std::min({n, x.size(), y.size(), y2.size()});
  if (n <= 0) return;
  if (n == 1) {  // one point: the constant spline
    y2(1) = 0.0f;
    return;
  }
  solve_spline(x, y, n, -0.5f, 0.0f, 0.5f, 0.0f, y2);
}

void spline(tarn::aview<const float> x, tarn::aview<const float> y, int n, float slope_first,
            float slope_last, tarn::aview<float> y2) {
  n = std::min({n, x.size(), y.size(), y2.size()});
  if (n <= 0) return;
  if (n == 1) {  // one point: the constant spline
    y2(1) = 0.0f;
    return;
  }
  float y2_first = 0.0f, u_first = 0.0f;
  if (!(slope_first > 1.0e30f)) {
    y2_first = -0.5f;
    u_first = (3.0f / (x(2) - x(1))) * ((y(2) - y(1)) / (x(2) - x(1)) - slope_first);
  }
  float qn = 0.0f, un = 0.0f;
  if (!(slope_last > 1.0e30f)) {
    qn = 0.5f;
    un = (3.0f / (x(n) - x(n - 1))) * (slope_last - (y(n) - y(n - 1)) / (x(n) - x(n - 1)));
  }
  solve_spline(x, y, n, y2_first, u_first, qn, un, y2);
}

void splint(tarn::aview<const float> x, tarn::aview<const float> y, tarn::aview<const float> y2,
            int n, float x0, float& y0) {
  n = std::min({n, x.size(), y.size(), y2.size()});
  if (n <= 0) {  // no point: defined result 0
    y0 = 0.0f;
    return;
  }
  if (n == 1) {  // one point: the constant y(1) instead of a division by a zero width
    y0 = y(1);
    return;
  }
  // Step 1: bracket x0 by bisection.
  int klo = 1;
  int khi = n;
  while (khi - klo > 1) {
    const int k = (khi + klo) / 2;
    if (x(k) > x0) {
      khi = k;
    } else {
      klo = k;
    }
  }
  // Steps 2 and 3: the cubic of the interval [x(klo), x(khi)].
  const float h = x(khi) - x(klo);
  const float a = (x(khi) - x0) / h;
  const float b = (x0 - x(klo)) / h;
  y0 = a * y(klo) + b * y(khi) +
       ((a * a * a - a) * y2(klo) + (b * b * b - b) * y2(khi)) * (h * h) / 6.0f;
}

void first_derivative(tarn::aview<const float> x, tarn::aview<const float> y, int n,
                      tarn::aview<const float> y2, tarn::aview<float> dydx) {
  n = std::min({n, x.size(), y.size(), y2.size(), dydx.size()});
  if (n <= 0) return;
  if (n == 1) {  // one point: the constant spline has slope 0
    dydx(1) = 0.0f;
    return;
  }
  for (int i = 1; i <= n; ++i) {
    const float s = i < n ? x(i + 1) - x(i) : x(n) - x(n - 1);
    float y_right = 0.0f;
    float y_left = 0.0f;
    splint(x, y, y2, n, x(i) + s / 2.0f, y_right);
    splint(x, y, y2, n, x(i) - s / 2.0f, y_left);
    dydx(i) = (y_right - y_left) / s;
  }
}

void linear_interpolation(tarn::aview<const float> x, tarn::aview<const float> y, float x0,
                          float& y0) {
  const int n = std::min(x.size(), y.size());
  if (n <= 0) {  // empty table: defined result 0
    y0 = 0.0f;
    return;
  }
  if (n == 1) {  // one point: the constant y(1)
    y0 = y(1);
    return;
  }
  int i = locate_r(x, n, x0);
  // At or beyond x(n) locate_r answers n: extrapolate the last interval, as
  // the first one is extrapolated below x(1).  (i = 0 only for a NaN x0.)
  i = std::clamp(i, 1, n - 1);
  y0 = (x0 - x(i)) * ((y(i + 1) - y(i)) / (x(i + 1) - x(i))) + y(i);
}

int locate_r(tarn::aview<const float> x, int n, float x0) {
  // The same bisection as locate_rb, over the first n values of the table.
  return locate_rb(x.sub(1, std::min(n, x.size())), x0);
}

}  // namespace tarn_math_general
