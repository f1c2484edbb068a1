#pragma once
// tarn_math_general: tolerance tests, equality of vectors and matrices,
// collinearity and co-primality, greatest common divisor and least common
// multiple, an overflow-safe Euclidean norm, positions of extremes, range,
// null-vector and diagonal tests, bisection in an ascending table, reduction
// of fractional coordinates, and the table of the first 1000 primes.
//
// None of these routines touches the module error state.  The single- and
// double-precision tests read epss and ep_ss afresh at every call, except the
// null-vector and diagonal tests, which keep fixed tolerances.  Every
// tolerance test counts a value as different (not negligible, not integral)
// only when its magnitude is greater than the tolerance, so a NaN counts as
// within it.
//
// Counts larger than the arrays: a routine never reads past an array.  The
// equality, collinearity and range tests answer false when the count exceeds
// the size of an array they read (the elements asked for are not there);
// euclidean_norm and locate_i use at most the size of the array.

#include <complex>
#include <optional>

#include "numerics/arrays.hpp"

namespace tarn_math_general {

namespace detail {
// The first n primes by trial division over the primes already found.
template <int N>
constexpr tarn::farray<int, N> first_primes() {
  tarn::farray<int, N> p{};
  int found = 0;
  for (int cand = 2; found < N; ++cand) {
    bool prime = true;
    for (int k = 0; k < found && p.v[k] * p.v[k] <= cand; ++k) {
      if (cand % p.v[k] == 0) {
        prime = false;
        break;
      }
    }
    if (prime) p.v[found++] = cand;
  }
  return p;
}
}  // namespace detail

// The first 1000 primes, 2 .. 7919, as primes(1) .. primes(1000).
inline constexpr tarn::farray<int, 1000> primes = detail::first_primes<1000>();
static_assert(primes.v[0] == 2 && primes.v[999] == 7919);

// ---- Tolerance and integral-value tests ------------------------------------
// nint rounds half away from zero to a 32-bit integer, which is converted to
// single precision before the difference with the argument is formed (also in
// the double-precision members).  An argument outside the 32-bit integer
// range has no nearest integer there and is not integral; a NaN argument
// gives a NaN difference and so counts as integral.
bool negligibler(float x);                    // abs(x) <= epss
bool negligiblec(std::complex<float> z);      // modulus (in double) <= epss
bool zbelongn(float x);                       // abs(nint(x) - x) <= epss
bool zbelongn_dp(double x);                   // abs(nint(x) - x) <= ep_ss
bool zbelongv(tarn::aview<const float> v);    // every element integral
bool zbelongv_dp(tarn::aview<const double> v);
bool zbelongm(tarn::mview<const float> m);
bool zbelongm_dp(tarn::mview<const double> m);

// ---- Equality ------------------------------------------------------------------
// With a count n: elements 1..n, or the leading n x n blocks; a count of 0 or
// less gives true, a count beyond an array (or a block beyond a matrix) false.
bool equal_vector_i(tarn::aview<const int> a, tarn::aview<const int> b, int n);
bool equal_vector_r(tarn::aview<const float> a, tarn::aview<const float> b, int n);
bool equal_matrix_i(tarn::mview<const int> a, tarn::mview<const int> b, int n);
bool equal_matrix_r(tarn::mview<const float> a, tarn::mview<const float> b, int n);
// Whole vectors: false when the sizes differ.
bool equal_vector_ind(tarn::aview<const int> a, tarn::aview<const int> b);
bool equal_vector_rnd(tarn::aview<const float> a, tarn::aview<const float> b);
// Every element within the shape of a; a b with fewer rows or columns than a
// gives false.
bool equal_matrix_ind(tarn::mview<const int> a, tarn::mview<const int> b);
bool equal_matrix_rnd(tarn::mview<const float> a, tarn::mview<const float> b);

// ---- Collinearity and co-primality ------------------------------------------
// a is a multiple of b over elements 1..n, within epss.  Two integer vectors
// that are both zero are collinear; for the real and complex members a zero
// vector never is.  A count below 1 gives false.
bool co_linear_i(tarn::aview<const int> a, tarn::aview<const int> b, int n);
bool co_linear_r(tarn::aview<const float> a, tarn::aview<const float> b, int n);
bool co_linear_c(tarn::aview<const std::complex<float>> a,
                 tarn::aview<const std::complex<float>> b, int n);
// No prime of the table up to the first one at or above the bound (default:
// the largest magnitude in v) divides every element of v.  An empty or
// all-zero v gives false; a largest magnitude of 1 gives true.
bool co_prime(tarn::aview<const int> v, std::optional<int> bound = std::nullopt);

// ---- Range, null and diagonal tests -------------------------------------------
// limits(1, i) <= values(i) <= limits(2, i) for i = 1..n.  A count of 0 or
// less gives true; fewer than 2 rows or n columns in limits, or fewer than n
// values, give false.
bool in_limits_int(int n, tarn::mview<const int> limits, tarn::aview<const int> values);
bool in_limits_sp(int n, tarn::mview<const float> limits, tarn::aview<const float> values);
bool in_limits_dp(int n, tarn::mview<const double> limits, tarn::aview<const double> values);
// Fixed tolerances: 1e-5 single, 1e-8 double (epss does not apply).
bool is_null_vector_i(tarn::aview<const int> v);
bool is_null_vector_r(tarn::aview<const float> v);
bool is_null_vector_dp(tarn::aview<const double> v);
bool is_diagonal_matrix_i(tarn::mview<const int> a);
bool is_diagonal_matrix_r(tarn::mview<const float> a);
bool is_diagonal_matrix_dp(tarn::mview<const double> a);

// ---- Integer arithmetic ----------------------------------------------------------
// Greatest common divisor by Euclid's algorithm on the magnitudes;
// pgcd(a, 0) = pgcd(0, a) = |a| and pgcd(0, 0) = 0.  The one result that has
// no int, 2^31 (from the smallest int and 0 or itself), wraps to the smallest
// int.
int pgcd(int a, int b);
// Least common multiple by trial division up to int(sqrt(larger)) + 1 (single
// precision root); the larger argument when the smaller is 1 or less.  A
// multiple beyond the int range wraps modulo 2^32.
int ppcm(int a, int b);

// ---- Numeric results ---------------------------------------------------------------
// Euclidean length of x(1..n) without overflow or underflow of the squares,
// in single precision (More, Garbow & Hillstrom 1980, MINPACK enorm, with the
// small-component limit set for single precision).  0 for
// n <= 0; a count beyond x uses all of x.
float euclidean_norm(int n, tarn::aview<const float> x);

// Index of the first largest / smallest element; 1 for an empty vector.  NaN
// elements are never chosen.
int imaxloc_i(tarn::aview<const int> v);
int imaxloc_sp(tarn::aview<const float> v);  // 1 also when no element exceeds -inf
int imaxloc_dp(tarn::aview<const double> v);
int iminloc_i(tarn::aview<const int> v);
int iminloc_sp(tarn::aview<const float> v);
int iminloc_dp(tarn::aview<const double> v);

// Bisection in an ascending table: 1 when x <= t(1), n when x >= t(n), else
// jl with t(jl) < x <= t(jl + 1).  locate_i reads t(1..n) with n cut to the
// size of t.  An empty table, and a NaN x, give 0.
int locate_i(tarn::aview<const int> t, int n, int x);
int locate_ib(tarn::aview<const int> t, int x);
int locate_rb(tarn::aview<const float> t, float x);

// Each element reduced into [0, 1): y - trunc(y) with y = u(i) + 10 in single
// precision (so u(i) <= -10 gives a value in (-1, 0]).
tarn::darray<float> modulo_lat(tarn::aview<const float> u);

}  // namespace tarn_math_general
