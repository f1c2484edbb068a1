// tarn_math_general: exchanges, traces, smoothing and points on a segment.
#include "numerics/math_general.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tarn_math_general {

namespace {

using tarn::aview;
using tarn::mview;

// a to a temporary, b to a, the temporary to b, over the common length.
template <class T>
void swap_vectors(aview<T> a, aview<T> b) {
  const int n = std::min(a.size(), b.size());
  // Only the first n values of a need saving, as the first loop overwrites them before the second
  // one hands them to b.
  const std::vector<T> tmp(a.begin(), a.begin() + n);
  for (int i = 1; i <= n; ++i) a(i) = b(i);
  for (int i = 1; i <= n; ++i) b(i) = tmp[i - 1];
}

// The same over the leading block common to both matrices.
template <class T>
void swap_matrices(mview<T> a, mview<T> b) {
  const int rows = std::min(a.rows(), b.rows());
  const int cols = std::min(a.cols(), b.cols());
  // Each column view is cut to the common rows before the exchange, so the temporary never holds
  // more than one column. A 3 x 2 and a 2 x 4 matrix exchange their leading 2 x 2 block.
  for (int j = 1; j <= cols; ++j) swap_vectors(a.col(j).sub(1, rows), b.col(j).sub(1, rows));
}

// One seven-point pass from y(1..n) into s(1..n); n >= 6.
void smoothing_pass(aview<const float> y, int n, tarn::darray<float>& s) {
  // Near an end the neighbours that do not exist are dropped and the divisor is the sum of the
  // weights left: 10 + 5 + 1 = 16 here (0.0625 = 1/16), 26 for the second point, 31 for the third
  // and 32 inside. A constant curve therefore keeps its value up to rounding.
  s(1) = (10.0f * y(2) + 5.0f * y(3) + y(4)) * 0.0625f;
  s(2) = (10.0f * (y(1) + y(3)) + 5.0f * y(4) + y(5)) / 26.0f;
  s(3) = (10.0f * (y(2) + y(4)) + 5.0f * (y(1) + y(5)) + y(6)) / 31.0f;
  // Empty for n = 6, where the three formulas at each end already cover all the points.
  for (int j = 4; j <= n - 3; ++j)
    s(j) = (y(j - 3) + y(j + 3) + 5.0f * (y(j - 2) + y(j + 2)) + 10.0f * (y(j - 1) + y(j + 1))) *
           0.03125f;
  // Mirror images of the first three formulas, counted back from n.
  s(n - 2) = (10.0f * (y(n - 1) + y(n - 3)) + 5.0f * (y(n) + y(n - 4)) + y(n - 5)) / 31.0f;
  s(n - 1) = (10.0f * (y(n) + y(n - 2)) + 5.0f * y(n - 3) + y(n - 4)) / 26.0f;
  s(n) = (10.0f * y(n - 1) + 5.0f * y(n - 2) + y(n - 3)) * 0.0625f;
}

}  // namespace

// ---- Exchanges -------------------------------------------------------------

void swap_i(int& a, int& b) { std::swap(a, b); }
void swap_sp(float& a, float& b) { std::swap(a, b); }
void swap_dp(double& a, double& b) { std::swap(a, b); }
void swap_c(std::complex<float>& a, std::complex<float>& b) { std::swap(a, b); }

void swap_iv(aview<int> a, aview<int> b) { swap_vectors(a, b); }
void swap_cv(aview<std::complex<float>> a, aview<std::complex<float>> b) { swap_vectors(a, b); }
void swap_spv(aview<float> a, aview<float> b) { swap_vectors(a, b); }
void swap_dpv(aview<double> a, aview<double> b) { swap_vectors(a, b); }

void swap_im(mview<int> a, mview<int> b) { swap_matrices(a, b); }
void swap_spm(mview<float> a, mview<float> b) { swap_matrices(a, b); }
void swap_dpm(mview<double> a, mview<double> b) { swap_matrices(a, b); }
void swap_cm(mview<std::complex<float>> a, mview<std::complex<float>> b) { swap_matrices(a, b); }

void masked_swap_r(float& a, float& b, bool mask) {
  if (mask) std::swap(a, b);
}

void masked_swap_rv(aview<float> a, aview<float> b, aview<const bool> mask) {
  const int n = std::min({mask.size(), a.size(), b.size()});
  for (int i = 1; i <= n; ++i)
    if (mask(i)) std::swap(a(i), b(i));
}

void masked_swap_rm(mview<float> a, mview<float> b, mview<const bool> mask) {
  const int rows = std::min({mask.rows(), a.rows(), b.rows()});
  const int cols = std::min({mask.cols(), a.cols(), b.cols()});
  for (int j = 1; j <= cols; ++j)
    for (int i = 1; i <= rows; ++i)
      if (mask(i, j)) std::swap(a(i, j), b(i, j));
}

// ---- Traces ----------------------------------------------------------------

int trace_i(mview<const int> a) {
  // The 64-bit sum keeps the additions from overflowing an int; the cast at the end does the
  // wrapping.
  long long s = 0;
  for (int i = 1; i <= std::min(a.rows(), a.cols()); ++i) s += a(i, i);
  return static_cast<int>(s);
}

float trace_r(mview<const float> a) {
  float s = 0.0f;
  for (int i = 1; i <= std::min(a.rows(), a.cols()); ++i) s = s + a(i, i);
  return s;
}

std::complex<float> trace_c(mview<const std::complex<float>> a) {
  std::complex<float> s(0.0f, 0.0f);
  for (int i = 1; i <= std::min(a.rows(), a.cols()); ++i) s += a(i, i);
  return s;
}

// ---- Smoothing and points on a segment ------------------------------------------

void smoothingvec(aview<float> y, int n, int passes, std::optional<aview<float>> out) {
  n = std::min(n, y.size());  // a count beyond y (or out) uses what the arrays hold
  if (out) n = std::min(n, out->size());
  // Returns before anything is copied, so with no pass to make out keeps its old contents.
  if (n <= 0 || passes <= 0) return;
  const aview<float> dest = out ? *out : y;
  // A pass writes to s because its formulas still need the old values up to three places back;
  // storing straight into y would mix smoothed and unsmoothed points.
  tarn::darray<float> s(n);
  for (int pass = 1; pass <= passes; ++pass) {
    if (n >= 6)
      smoothing_pass(y, n, s);
    else  // fewer than 6 points: no smoothing, the end formulas need y(1..6)
      std::copy(y.begin(), y.begin() + n, s.begin());
    std::copy(s.begin(), s.end(), dest.begin());
  }
}

void points_in_line2d(aview<const float> start_pt, aview<const float> end_pt, int n,
                      mview<float> pts) {
  constexpr float tol = 1.0e-4f;
  // Clearing comes before the checks, so each early return leaves zeros and columns beyond n stay
  // zero.
  for (int j = 1; j <= pts.cols(); ++j)
    for (int i = 1; i <= pts.rows(); ++i) pts(i, j) = 0.0f;
  if (n < 2) return;
  if (start_pt.size() < 2 || end_pt.size() < 2 || pts.rows() < 2 || pts.cols() < n) return;
  const float x0 = start_pt(1);
  const float y0 = start_pt(2);
  const float x1 = end_pt(1);
  const float y1 = end_pt(2);
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  const float w = dx * dx + dy * dy;
  // Written as a negated test so that a NaN length also returns here.
  if (!(std::sqrt(w) > tol)) return;  // coincident end points
  pts(1, 1) = x0;
  pts(2, 1) = y0;
  // n points bound n - 1 intervals; n >= 2 at this stage, so t is at least 1.
  const float t = static_cast<float>(n - 1);
  if (!(std::fabs(dy) > tol)) {  // horizontal
    // The step is a magnitude and the comparison of x1 with x0 gives its direction. Each point
    // builds on the column before it, which is why column 1 is stored first.
    const float step = std::fabs(dx) / t;
    for (int k = 2; k <= n - 1; ++k) {
      pts(1, k) = x1 > x0 ? pts(1, k - 1) + step : pts(1, k - 1) - step;
      pts(2, k) = y0;
    }
  } else if (!(std::fabs(dx) > tol)) {  // vertical
    const float step = std::fabs(dy) / t;
    for (int k = 2; k <= n - 1; ++k) {
      pts(1, k) = x0;
      pts(2, k) = y1 > y0 ? pts(2, k - 1) + step : pts(2, k - 1) - step;
    }
  } else {
    // Oblique: the abscissa of point k is the root, within the segment, of
    // the line y = m x + c meeting the circle of radius ((k-1)/t) sqrt(w)
    // about start_pt.
    const float m = dy / dx;
    const float c = y0 - x0 * m;
    // Putting the line into the circle gives a2 x^2 + q x + c0 = 0. From (0, 0) to (4, 4) with n =
    // 5: m = 1, c = 0, a2 = 2, q = 0, w = 32; for k = 2, f = 0.25, c0 = -2, d = 16 and the root is
    // 1, giving the point (1, 1).
    const float a2 = 1.0f + m * m;
    const float q = 2.0f * ((c - y0) * m - x0);
    for (int k = 2; k <= n - 1; ++k) {
      const float f = static_cast<float>(k - 1) / t;
      const float c0 = x0 * x0 + (c - y0) * (c - y0) - (f * f) * w;
      const float d = q * q - 4.0f * a2 * c0;
      const float r1 = (std::sqrt(d) - q) / (2.0f * a2);
      // The circle meets the line on both sides of start_pt. When x1 < x0 the range test cannot
      // hold, so the smaller root is taken: towards (-4, -4) the same numbers give r1 = 1,
      // rejected, then -1.
      const float root = (x0 <= r1 && r1 <= x1) ? r1 : -(std::sqrt(d) + q) / (2.0f * a2);
      pts(1, k) = root;
      pts(2, k) = root * m + c;
    }
  }
  // The end point is stored as given, free of the rounding of the steps or roots. For n = 2 the
  // loops are empty and just the two end points are written.
  pts(1, n) = x1;
  pts(2, n) = y1;
}

}  // namespace tarn_math_general
