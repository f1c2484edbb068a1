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
// The error state is cleared on entry.  The coefficients stay zero when
// n < m + 1 (no error), and with err_mathgen set and its message when the x
// values hold fewer than m + 1 distinct values or the fit is ill-conditioned:
// the normal equations lose their digits, a coefficient does not fit in
// single precision, or the single-precision coefficients give a fitted value
// more than 1e-6 of the largest |y| away from the fit (x values far from 0
// against their spread).  A negative degree fits nothing and leaves c empty.
void polynomial_fit(std::vector<float>& c, tarn::aview<const float> x,
                    tarn::aview<const float> y, int n, int m);

}  // namespace tarn_math_general
