#pragma once
// tarn_math_general: eigenvalues and eigenvectors of real symmetric and
// complex Hermitian matrices by Householder reduction to tridiagonal form and
// the QL algorithm with implicit shifts (Wilkinson & Reinsch 1971, Handbook
// for Automatic Computation II, procedures tred1/tred2 and tql1/tql2).
//
// Everything is single precision.  The exact-zero tests of the textbook form
// are tests against ep_ss (the float widened to double): a value counts as
// zero unless its magnitude is greater than ep_ss; from order 5 on the QL
// iteration also takes a sub-diagonal element within the rounding of its two
// diagonal neighbours as zero and skips only rotations of length zero, so
// that graded matrices keep their small eigenpairs.  Eigenvectors come one per
// column, in the order of the eigenvalues, orthonormal up to rounding and
// without any sign convention.  Only the leading n x n block of a matrix is
// read or written.

#include <complex>
#include <optional>

#include "numerics/arrays.hpp"

namespace tarn_math_general {

// Eigenvalues of the symmetric A(1..n, 1..n) into E(1..n), in descending
// order; with V, the eigenvectors into the columns of V(1..n, 1..n).  Only the
// diagonal and lower triangle of A are read.  E is set to zero over its whole
// extent first; A smaller than n x n sets err_mathgen and leaves E zero and V
// untouched; n < 1 computes nothing.  no_sort: true stands for the presence of
// the last optional argument, which keeps the order the QL iteration leaves.
// The error state is cleared on entry; a QL iteration that does not converge
// leaves err_mathgen set, with the values reached so far still returned.
// E shorter than n, or V smaller than n x n, receives only the leading
// elements that fit (the rest of the result is dropped).
void diagonalize_symm(tarn::mview<const float> a, int n, tarn::aview<float> e,
                      std::optional<tarn::mview<float>> v = std::nullopt, bool no_sort = false);

// The same for a Hermitian A: E(1..n) real eigenvalues, V complex
// eigenvectors.  A is handled as the real symmetric 2n x 2n matrix
// [[Re A, -Im A], [Im A, Re A]], whose eigenvalues are those of A, each twice;
// E and V are taken from the odd positions 1, 3, ..., 2n-1 of its eigenvalue
// list, also when no_sort is true (the two copies of an eigenvalue are then
// not necessarily adjacent, so E may repeat one eigenvalue and miss another).
// Reads the lower triangle of Re A and the whole of Im A.  Eigenvalues beyond
// the single-precision range set err_mathgen and leave E zero and V untouched.
void diagonalize_herm(tarn::mview<const std::complex<float>> a, int n, tarn::aview<float> e,
                      std::optional<tarn::mview<std::complex<float>>> v = std::nullopt,
                      bool no_sort = false);

// Householder reduction of the symmetric a(1..n, 1..n) (lower triangle read)
// to the tridiagonal form d(1..n), e(1..n): e(1) = 0, e(i) = element (i, i-1).
// tred1 leaves a overwritten; tred2 leaves in a the orthogonal Q with
// Q^T a Q = tridiagonal.  If a is smaller than n x n or d, e shorter than n,
// nothing is done.
void tred1(tarn::mview<float> a, int n, tarn::aview<float> d, tarn::aview<float> e);
void tred2(tarn::mview<float> a, int n, tarn::aview<float> d, tarn::aview<float> e);

// QL iteration with implicit shifts on the tridiagonal d, e (as left by
// tred1/tred2): the eigenvalues are left in d, unordered; e is destroyed.
// tqli2 applies every rotation to the columns of z(1..n, 1..n).  At most 200
// iterations per eigenvalue; one that fails sets err_mathgen (" Too many
// iterations in TQLI1" / "... TQLI2") and the others are still found.  The
// error state is cleared on entry.  If d, e are shorter than n or z is smaller
// than n x n, nothing is done beyond clearing the state.
void tqli1(tarn::aview<float> d, tarn::aview<float> e, int n);
void tqli2(tarn::aview<float> d, tarn::aview<float> e, int n, tarn::mview<float> z);

// Sorts d(1..n) into descending order (of equal largest values the last is
// taken; d(j) is picked whenever it is not less than the pick so far, so a
// NaN on either side of that test moves the pick on); io = 1 exchanges the
// columns of v along with d, any other value leaves v alone.  d shorter than
// n, or (io = 1) v smaller than n x n: nothing is done.
void eigsrt(tarn::aview<float> d, tarn::mview<float> v, int n, int io);

}  // namespace tarn_math_general
