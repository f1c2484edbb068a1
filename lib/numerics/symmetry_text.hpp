#pragma once
// Symmetry-operator text: fractions, translation vectors, rotation symbols and transformation
// texts.
//
// A real number is written as a short fraction ('+1/2', '-3/4'), an integer
// ('+2', '0') or a decimal; a vector as '(1/2,0,-1/4)'; the rotation part of
// a transformation as a symbol over three axis letters ('x-y,x,z',
// 'a/2+b/2,-a/2+b/2,c'), row i of the matrix holding the coefficients of
// component i; a change of setting as a basis symbol and an origin,
// 'a-b,a+b,c;1/2,0,0'.  The texts are returned packed (no blanks), without
// trailing blanks.  Errors go to err_string / err_string_mess.

#include <string>
#include <string_view>

#include "numerics/arrays.hpp"

namespace tarn_string_utilities {

// x as a one-digit fraction (numerator 1-9, denominator 2-9) with its sign,
// as an integer (I2 with "+" when positive, I3 otherwise) or as a decimal
// (F7.3 with "+" when not negative, F8.4 otherwise): at most 8 characters.
std::string get_fraction_1dig(float x);

// The same with two-digit fractions (numerator 1-24, denominator 2-24),
// integers in I3 with "+" / I4 and decimals in F9.4 with "+" / F10.4: at
// most 10 characters.
std::string get_fraction_2dig(float x);

// '(' the three one-digit fractions without their "+" separated by commas ')',
// built in a 28-character template of three 8-character fields.
std::string frac_trans_1dig(const tarn::farray<float, 3>& v);

// The same with two-digit fractions, in a 34-character template of three
// 10-character fields.
std::string frac_trans_2dig(const tarn::farray<float, 3>& v);

// The rotation symbol of the matrix over the three axis letters.  length is
// the declared length of the symbol: every intermediate text is cut to it,
// so a short length cuts the symbol as a field of that length would (0 or
// less gives an empty symbol).  Elements should be integers or two-digit
// fractions within epss; another value appears in decimal form ('0.1234x').
std::string get_symb_from_mat(const tarn::fmatrix<float, 3, 3>& mat, std::string_view letters,
                              int length);

// The matrix of a rotation symbol: row i from component i (split at the first
// and the last comma), axis letters in either case.  Clears the error state
// first; every row is read, and a failure leaves the message of the last one.
// A symbol of other than three components sets the error state.
void get_mat_from_symb(std::string_view symb, tarn::fmatrix<float, 3, 3>& mat,
                       std::string_view letters);

// The coefficients of the three axis letters in one component of a symbol
// ('x-y/2' gives 1, -0.5, 0); every term is read and constant terms are
// skipped.  A letter in two terms, a term that is not a number ('q', '1/0')
// or a component without an axis letter sets the error state.
void get_num_string(std::string_view component, tarn::farray<float, 3>& coefs,
                    std::string_view letters);

// A real number or fraction read free-form ('3/4', '1.5/2', '-2'); a blank
// text and "+" give 1, "-" gives -1.  A text that cannot be read, a zero
// denominator or a value that is not finite gives 0 and sets the error state
// (which is not cleared on success).
void read_fract(std::string_view text, float& value);

// The basis matrix and origin of a transformation text such as
// 'a-b,a+b,c;1/2,0,0' or '(0,0,1/4;a,b,c)'.  code holds the three axis
// letters (lower case) and the separator of the two parts.  An empty origin
// field is 0.  Clears the error state first.
void get_transf(std::string_view text, tarn::fmatrix<float, 3, 3>& mat,
                tarn::farray<float, 3>& origin, std::string_view code = "abc;");

}  // namespace tarn_string_utilities
