#pragma once
// Row echelon and Smith normal forms of integer matrices.  Only unimodular
// row operations are used (exchange two rows, negate a row, subtract an
// integer multiple of one row from another), so every transformation has
// determinant +1 or -1 and an integer inverse.
//
// The routines work on the whole extents of their matrices, keep no state
// and do not touch the module error state.  Arithmetic is 32-bit with
// quotients truncated toward zero and no overflow check: a value that leaves
// the int range wraps modulo 2^32 (two's complement), so the results are then
// meaningless but the behaviour is defined.

#include "numerics/arrays.hpp"

namespace tarn_math_general {

// M (n x m) is replaced by its row echelon form: the pivot (first non-zero
// element) of each non-zero row lies strictly right of the pivot of the row
// above, all elements below a pivot are zero, zero rows come last and every
// pivot is positive.  Elements above a pivot are not reduced.
void rowechelonformm(tarn::mview<int> M);

// As rowechelonformm, with every row operation on M applied to the same rows
// of T over all of T's columns, so that T becomes E T0 where E M0 = M.  T is
// not initialised: pass the identity to get E itself.  T needs at least n
// rows (normally it is n x n).
void rowechelonformt(tarn::mview<int> M, tarn::mview<int> T);

// D = P M Q with D (n x m) diagonal (every element off the main diagonal zero,
// whatever the shape) and P (n x n), Q (m x m) unimodular, by alternating row
// and column echelon passes until D is diagonal.  D, P and Q are given those
// shapes here; M is not changed.  The non-zero diagonal elements are
// positive but neither ordered nor reduced to the canonical divisibility
// chain.
void smithnormalform(tarn::mview<const int> M, tarn::dmatrix<int>& D, tarn::dmatrix<int>& P,
                     tarn::dmatrix<int>& Q);

}  // namespace tarn_math_general
