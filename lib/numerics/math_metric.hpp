#pragma once
// tarn_math_general: length and scalar product of vectors under a metric
// tensor, and the lower and upper triangular parts of a square matrix.
// All arithmetic is single precision; integer elements are converted to
// single precision before they are multiplied.

#include "numerics/arrays.hpp"

namespace tarn_math_general {

// Result of the norms and scalar products when the sizes of their arguments
// do not fit: the smallest positive normal single-precision number.
inline constexpr float metric_size_mismatch = 1.1754944e-38f;

// sqrt(x' G x).  G must be n x n for an x of n elements; any other G,
// including one with n^2 elements that is not square (1 x 9 for a 3-vector),
// gives metric_size_mismatch.  A negative x' G x gives NaN.
float norm_i(tarn::aview<const int> x, tarn::mview<const float> g);
float norm_r(tarn::aview<const float> x, tarn::mview<const float> g);

// x' G y: G rows against x, columns against y.  x and y of different sizes,
// or a G that is not n x n, give metric_size_mismatch.
float scalar_i(tarn::aview<const int> x, tarn::aview<const int> y, tarn::mview<const float> g);
float scalar_r(tarn::aview<const float> x, tarn::aview<const float> y, tarn::mview<const float> g);

// n x n matrix holding the lower (j <= i) or upper (i <= j) triangle of A,
// diagonal included, over the leading m x m block with m the smallest of n
// and the extents of A; every other element is 0.  n < 1 gives an empty
// matrix.
tarn::dmatrix<int> lower_triangular_i(tarn::mview<const int> a, int n);
tarn::dmatrix<float> lower_triangular_r(tarn::mview<const float> a, int n);
tarn::dmatrix<int> upper_triangular_i(tarn::mview<const int> a, int n);
tarn::dmatrix<float> upper_triangular_r(tarn::mview<const float> a, int n);

}  // namespace tarn_math_general
