#pragma once
// tarn_math_general: interpolating cubic splines, spline values and first
// derivatives, piecewise-linear interpolation (single precision).  Tables are
// n points (x(i), y(i)), i = 1..n, with strictly ascending abscissae; the
// spline is described by its second derivatives y2(i) at the points.
//
// Short tables and short views: n is cut to the smallest size of the views
// passed, so no routine reads or writes outside them.  With one point the
// spline is the constant y(1): y2(1) = 0, splint gives y(1) and the derivative
// is 0.  With no point the output arrays are left alone and splint gives 0.

#include "numerics/arrays.hpp"

namespace tarn_math_general {

// Second derivatives of the spline whose end slopes are those of the first
// and the last interval (y2(1) = -y2(2)/2, y2(n) = -y2(n-1)/2; not natural).
void second_derivative(tarn::aview<const float> x, tarn::aview<const float> y, int n,
                       tarn::aview<float> y2);

// Second derivatives of the spline with first derivative slope_first at x(1)
// and slope_last at x(n); a slope above 1e30 asks for a natural end there.
void spline(tarn::aview<const float> x, tarn::aview<const float> y, int n, float slope_first,
            float slope_last, tarn::aview<float> y2);

// Spline value at x0; outside [x(1), x(n)] the end cubics are extrapolated.
void splint(tarn::aview<const float> x, tarn::aview<const float> y, tarn::aview<const float> y2,
            int n, float x0, float& y0);

// First derivative of the spline at each point: the central difference of the
// spline over the step x(i+1) - x(i) (x(n) - x(n-1) at the last point).
void first_derivative(tarn::aview<const float> x, tarn::aview<const float> y, int n,
                      tarn::aview<const float> y2, tarn::aview<float> dydx);

// Piecewise-linear interpolate at x0 over the whole table (n = size of x, cut
// to the size of y).  Beyond either end the end interval is extrapolated; one
// point gives y(1), an empty table 0.
void linear_interpolation(tarn::aview<const float> x, tarn::aview<const float> y, float x0,
                          float& y0);

// Index i of the interval with x(i) < x0 <= x(i+1) in an ascending table of n
// values (n cut to the size of x): 1 at or below x(1), n at or above x(n).
// An empty table, and a NaN x0, give 0.
int locate_r(tarn::aview<const float> x, int n, float x0);

}  // namespace tarn_math_general
