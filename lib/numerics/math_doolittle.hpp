#pragma once
// tarn_math_general: inversion of a square matrix by Doolittle elimination
// without pivoting, the method of the least-squares engines for their normal
// matrices, with the tests that keep a singular matrix from giving a result.

#include "numerics/arrays.hpp"

namespace tarn_math_general {

// How an inversion ended.  The inverse is all zeros unless it is ok.
enum class inverse_status { ok, zero_diagonal, vanishing_pivot };

// A pivot at or below such a fraction of its diagonal element makes a normal
// matrix singular to working precision.  Normal matrices are built from
// single-precision numerical derivatives good to about five digits: two
// refined parameters that the data cannot tell apart leave pivots of 1e-12
// to 1e-10 of their diagonal elements, while fits that determine their
// parameters, however correlated, keep them above 1e-4.
inline constexpr double normal_pivot_fraction = 1.0e-9;
// The same bound for a general matrix of double-precision data.
inline constexpr double general_pivot_fraction = 1.0e-12;

// Doolittle inversion of the leading n x n block of a into c: L U = A with
// unit lower L, then each column of the inverse from L y = e, U x = y.  The
// leading n x n block of c is set to 0 and stays so when a diagonal element
// of a is below the smallest normal double in magnitude, or when a pivot of
// the elimination vanishes: its magnitude is at or below fraction times the
// magnitude of its diagonal element of a.  With semi_definite (a normal
// matrix, symmetric positive semi-definite) a negative pivot counts as
// vanishing too.  A NaN pivot always does.
inverse_status doolittle_inverse(tarn::mview<double> c, tarn::mview<const double> a, int n,
                                 double fraction, bool semi_definite);

}  // namespace tarn_math_general
