#pragma once
// tarn_math_3d: small linear systems W x = t with integer coefficients and a
// single-precision right-hand side (1x2, 1x3, 2x2, 2x3 and 3x3), and the
// cyclic Jacobi eigen-decomposition of a symmetric 3x3 matrix.
//
// The solvers describe the whole solution set in one form: variable k equals
// c(k) + f(k) * t_p(k), where p(k) = 0 means the variable is fixed at c(k) and
// p(k) = m (1 to 3) that it depends on the free parameter t_m; a variable
// that is itself free has p(k) = k, c(k) = 0, f(k) = 1.  On entry c = 0,
// f = 1, p = 0 and the error state is cleared; on failure err_math3d is set
// and the outputs mean nothing.  Singular systems drop or merge equations
// without checking their right-hand sides (only the all-zero cases are
// tested for consistency).  Integer quotients truncate toward zero.
// Not re-entrant: the module error state is shared.

#include "numerics/arrays.hpp"

namespace tarn_math_3d {

// w(1) x + w(2) y = t.  With w = 0, both free when abs(t) < eps.
void resolv_sist_1x2(const tarn::farray<int, 2>& w, float t, tarn::farray<float, 2>& c,
                     tarn::farray<float, 2>& f, tarn::farray<int, 2>& p);
// w(1) x + w(2) y + w(3) z = t; at least one coefficient must be zero.
void resolv_sist_1x3(const tarn::farray<int, 3>& w, float t, tarn::farray<float, 3>& c,
                     tarn::farray<float, 3>& f, tarn::farray<int, 3>& p);
// Two equations in x, y.  With W = 0, both free when abs(t(i)) <= eps.
void resolv_sist_2x2(const tarn::fmatrix<int, 2, 2>& w, const tarn::farray<float, 2>& t,
                     tarn::farray<float, 2>& c, tarn::farray<float, 2>& f,
                     tarn::farray<int, 2>& p);
// Two equations in x, y, z.  With W = 0, all free when abs(t(i)) <= eps.
void resolv_sist_2x3(const tarn::fmatrix<int, 2, 3>& w, const tarn::farray<float, 2>& t,
                     tarn::farray<float, 3>& c, tarn::farray<float, 3>& f,
                     tarn::farray<int, 3>& p);
// Three equations in x, y, z: Cramer's rule when det W /= 0, otherwise the
// system is reduced to one or two equations.  With W = 0, all free when
// abs(t(i)) < eps.
void resolv_sist_3x3(const tarn::fmatrix<int, 3, 3>& w, const tarn::farray<float, 3>& t,
                     tarn::farray<float, 3>& c, tarn::farray<float, 3>& f,
                     tarn::farray<int, 3>& p);

// Eigenvalues v (unsorted) and eigenvectors (columns of c, c(:, k) for v(k))
// of the symmetric matrix mirrored from the upper triangle of a, by the cyclic
// Jacobi method with reflections.  Clears the error state; sets it when 50
// sweeps do not converge (v then holds the last diagonal).
void matrix_diageigen(const tarn::fmatrix<float, 3, 3>& a, tarn::farray<float, 3>& v,
                      tarn::fmatrix<float, 3, 3>& c);

}  // namespace tarn_math_3d
