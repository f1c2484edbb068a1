#pragma once
// tarn_math_general: LU decomposition with partial pivoting and implicit row
// scaling, substitution, determinants and inversion of square matrices, and
// the small vector tools they use.  These routines touch neither the module
// error state nor its tolerances: a singular matrix is reported through the
// singular flag or a zero determinant.
//
// Pivot tolerance, for the row-scale test, the pivot test and the value put
// in place of a small pivot: 1.0e-7 in single precision; in double precision
// n times the double rounding unit times the largest element magnitude of
// the n x n matrix, so that an exactly singular matrix is singular at any
// scale.  Inversion determinant threshold 1.0e-36 (the double member compares
// with the single-precision 1.0e-36 widened to double).
//
// Shapes: the routines work on the leading square block whose order is the
// smallest extent involved (matrix rows and columns, and where given the
// inverse's extents, the order argument); interchange-record elements past
// the record's size are not written.

#include <complex>
#include <optional>

#include "numerics/arrays.hpp"

namespace tarn_math_general {

// LU decomposition in place (Gaussian elimination with partial pivoting on
// implicitly row-scaled candidates, Press et al., Numerical Recipes): a
// receives the unit lower multipliers below the diagonal and the upper factor
// on and above it, for the row-exchanged matrix.  d is the interchange sign
// (+1/-1).  indx(j), when present, is the row exchanged with row j at step j.
// A row whose largest magnitude is <= the tolerance sets singular and returns
// at once (a unchanged, d = +1, indx the identity); a pivot <= the tolerance
// in magnitude is replaced by +tolerance, sets singular, and the
// decomposition goes on.
void lu_decomp_sp(tarn::mview<float> a, float& d, bool& singular,
                  std::optional<tarn::aview<int>> indx = std::nullopt);
void lu_decomp_dp(tarn::mview<double> a, double& d, bool& singular,
                  std::optional<tarn::aview<int>> indx = std::nullopt);

// Solves A x = b with the factors and interchange record of lu_decomp_*; b
// receives x.  When a record element is not a row of the block, b is left
// unchanged.
void lu_backsub_sp(tarn::mview<const float> a, tarn::aview<const int> indx, tarn::aview<float> b);
void lu_backsub_dp(tarn::mview<const double> a, tarn::aview<const int> indx, tarn::aview<double> b);

// Determinant of the leading n x n block (the matrix is not changed), formed
// as sign * exp(sum of ln|u(i,i)|); 0 when the decomposition is singular, 1
// for n <= 0.
void determinant_sp(tarn::mview<const float> a, int n, float& determ);
void determinant_dp(tarn::mview<const double> a, int n, double& determ);
// Determinant of the real 2n x 2n form [[Re A, -Im A], [Im A, Re A]], which
// is |det A|^2 of the complex matrix.
void determinant_c(tarn::mview<const std::complex<float>> a, int n, float& determ);

// Inverse of a by LU decomposition, column by column.  singular is always
// written; on a singular decomposition, or a determinant of magnitude <=
// 1.0e-36, b receives the work matrix as the decomposition left it.  indx,
// when present, receives the interchange record (also when singular).
void invert_matrix_sp(tarn::mview<const float> a, tarn::mview<float> b, bool& singular,
                      std::optional<tarn::aview<int>> indx = std::nullopt);
void invert_matrix_dp(tarn::mview<const double> a, tarn::mview<double> b, bool& singular,
                      std::optional<tarn::aview<int>> indx = std::nullopt);

// Outer product: element (i, j) = a(i) * b(j), size(a) x size(b).
tarn::dmatrix<float> outerprod_sp(tarn::aview<const float> a, tarn::aview<const float> b);
tarn::dmatrix<double> outerprod_dp(tarn::aview<const double> a, tarn::aview<const double> b);

}  // namespace tarn_math_general
