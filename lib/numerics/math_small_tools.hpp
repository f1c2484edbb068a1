#pragma once
// tarn_math_general: exchange of values and arrays (plain and masked), traces,
// seven-point smoothing of a sampled curve, and equally spaced points on a
// segment in the plane, and integer powers.

#include <cmath>
#include <complex>
#include <optional>

#include "numerics/arrays.hpp"

namespace tarn_math_general {

// x^k for k >= 0 by binary powering in the precision of T, as Fortran's
// x**k with an integer exponent: the product of the repeated squares
// x^(2^i) over the set bits i of k, lowest bit first.
template <class T>
T integer_power(T x, int k) {
  T y = (k % 2 != 0) ? x : T(1);
  for (k /= 2; k > 0; k /= 2) {
    x *= x;
    if (k % 2 != 0) y *= x;
  }
  return y;
}

// n! as the product 1 * 2 * ... * n in the precision of T (1 for n <= 1);
// the product stops once it is infinite, which also keeps i from overflowing.
template <class T>
T factorial_product(int n) {
  T f = T(1);
  for (int i = 2; i <= n && !std::isinf(f); ++i) f *= static_cast<T>(i);
  return f;
}

// ---- Exchanges -------------------------------------------------------------
// Values move without conversion (bit for bit).  The arrays must have the
// same shape; of arrays of different shapes only the elements within the
// shape common to both (the first min(sizes) elements, the leading
// min(rows) x min(cols) block) are exchanged, the others are left untouched.
void swap_i(int& a, int& b);
void swap_sp(float& a, float& b);
void swap_dp(double& a, double& b);
void swap_c(std::complex<float>& a, std::complex<float>& b);
void swap_iv(tarn::aview<int> a, tarn::aview<int> b);
void swap_cv(tarn::aview<std::complex<float>> a, tarn::aview<std::complex<float>> b);
void swap_spv(tarn::aview<float> a, tarn::aview<float> b);
void swap_dpv(tarn::aview<double> a, tarn::aview<double> b);
void swap_im(tarn::mview<int> a, tarn::mview<int> b);
void swap_spm(tarn::mview<float> a, tarn::mview<float> b);
void swap_dpm(tarn::mview<double> a, tarn::mview<double> b);
void swap_cm(tarn::mview<std::complex<float>> a, tarn::mview<std::complex<float>> b);

// Exchange where the mask is true.  The array forms run over the shape of the
// mask, as far as a and b reach.  Masks come as
// farray / fmatrix / std::array of bool (std::vector<bool> holds no bools).
void masked_swap_r(float& a, float& b, bool mask);
void masked_swap_rv(tarn::aview<float> a, tarn::aview<float> b, tarn::aview<const bool> mask);
void masked_swap_rm(tarn::mview<float> a, tarn::mview<float> b, tarn::mview<const bool> mask);

// ---- Traces ----------------------------------------------------------------
// Sum of a(i, i), i = 1..min(rows, cols); 0 for a matrix without rows or
// columns.  An integer sum beyond the int range wraps modulo 2^32.
int trace_i(tarn::mview<const int> a);
float trace_r(tarn::mview<const float> a);
std::complex<float> trace_c(tarn::mview<const std::complex<float>> a);

// ---- Smoothing and points on a segment ------------------------------------------
// Seven-point smoothing of y(1..n), made passes times (none for passes <= 0):
// each point becomes the weighted mean of its neighbours within three places
// (weights 10, 5, 1; the point itself 0).  Without out each pass smooths y in
// place; with out, y is left unchanged and every pass starts again from it,
// so out holds the result of one pass.  n is cut to the sizes of y and out;
// with fewer than 6 points a pass changes nothing (out then receives y).
void smoothingvec(tarn::aview<float> y, int n, int passes,
                  std::optional<tarn::aview<float>> out = std::nullopt);

// n points equally spaced from start_pt to end_pt (abscissa, ordinate),
// point k in column k of pts (2 rows).  Every element of pts is first set to
// 0; nothing more is done for n < 2, for end points within 1e-4 of each
// other, for points of fewer than 2 coordinates, or when pts has fewer than
// 2 rows or n columns.
void points_in_line2d(tarn::aview<const float> start_pt, tarn::aview<const float> end_pt, int n,
                      tarn::mview<float> pts);

}  // namespace tarn_math_general
