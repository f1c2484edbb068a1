#pragma once
// tarn_math_general: singular value decomposition (Golub & Reinsch 1970),
// numerical rank, and tests of linear dependence of a vector on the rows or
// columns of a matrix.
//
// Matrices are whole contiguous column-major views: A is m x n for any m, n
// from 0 up (m < n included); a section of a larger array is passed as a copy.

#include <complex>

#include "numerics/arrays.hpp"

namespace tarn_math_general {

// sqrt(a^2 + b^2) without overflow or destructive underflow; 0 when
// |a| <= |b| and |b| is below the smallest positive normal number.
float pythag_sp(float a, float b);
double pythag_dp(double a, double b);

// A = U diag(w) V^T.  U (m x n) is written over A; w(i) >= 0, unsorted (each
// stays where it converged, with column i of U and of V); V itself, n x n.
// The error state is cleared on entry.  V not n x n, or w not of n elements:
// err_mathgen with the dimension message, nothing touched.  More than 500
// passes on one singular value: err_mathgen, and A, w, V hold unusable
// intermediate values.  The single member works in single precision
// throughout.
void svdcmp_sp(tarn::mview<float> a, tarn::aview<float> w, tarn::mview<float> v);
void svdcmp_dp(tarn::mview<double> a, tarn::aview<double> w, tarn::mview<double> v);

// r = number of singular values of A strictly greater than the absolute
// threshold tol (A is not changed); 0 when n < 1 or the decomposition fails
// (err_mathgen then stays set by it).
void rank_sp(tarn::mview<const float> a, float tol, int& r);
void rank_dp(tarn::mview<const double> a, double tol, int& r);

// info = true when a(1..na) is linearly dependent on the rows of
// B(1..nb, 1..mb) (na = mb, tested first) or on its columns (na = nb), or
// when the call fails; false when the vectors together with a are linearly
// independent.  The test is the rank of a square double-precision matrix
// built from B and a, with the absolute threshold 1e-6 on singular values
// (the complex variant uses the real form, each complex vector giving itself
// and its product with i).  More vectors than components: true at once, no
// error.  Counts above the extents of B or a, or negative: err_mathgen with
// the dimension message; na equal to neither mb nor nb: err_mathgen with the
// incompatibility message.  The error state is cleared on entry.
void linear_dependentr(tarn::aview<const float> a, int na, tarn::mview<const float> b, int nb,
                       int mb, bool& info);
void linear_dependenti(tarn::aview<const int> a, int na, tarn::mview<const int> b, int nb, int mb,
                       bool& info);
void linear_dependentc(tarn::aview<const std::complex<float>> a, int na,
                       tarn::mview<const std::complex<float>> b, int nb, int mb, bool& info);

}  // namespace tarn_math_general
