#pragma once
// tarn_math_general: polynomial least-squares fit by the normal equations in
// the centred and scaled variable, solved by Gaussian elimination without
// pivoting, in double precision; the coefficients returned are single.

#include <vector>

#include "numerics/arrays.hpp"

namespace tarn_math_general {

// Fits c(0) + c(1) x + ... + c(m) x^m to the points (x(j), y(j)), j = 1..n,
// by unweighted least squares; x and y hold at least n elements.  c is
// resized to m + 1 elements numbered like the coefficients: c[i] is c(i).
// The coefficients stay zero when n < m + 1, when the x values hold fewer
// than m + 1 distinct values, when the elimination meets a zero pivot, and
// when a coefficient of the polynomial in x does not fit in single precision.
// A negative degree fits nothing and leaves c empty.  No error state is set.
void polynomial_fit(std::vector<float>& c, tarn::aview<const float> x,
                    tarn::aview<const float> y, int n, int m);

}  // namespace tarn_math_general
