#pragma once
// tarn_math_general: Gauss-Jordan inversion.

#include "numerics/arrays.hpp"

namespace tarn_math_general {

// Inverts the leading n x n block of a in place by Gauss-Jordan elimination
// with full pivoting, in single precision; the rest of a is not touched.
// There is no singularity test: a zero pivot leaves infinite and undefined
// elements.  n <= 0 leaves a unchanged; n is clamped to the extents of a.
void matinv(tarn::mview<float> a, int n);

}  // namespace tarn_math_general
