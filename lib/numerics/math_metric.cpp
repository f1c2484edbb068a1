// tarn_math_general: metric norms, scalar products and triangular parts.
#include "numerics/math_general.hpp"

#include <algorithm>
#include <cmath>

namespace tarn_math_general {

namespace {

using tarn::aview;
using tarn::mview;

// Whether G is n x n for vectors of n elements.  The element count alone
// (rows x cols = n^2) would let a non-square G index the vectors past their
// end, so the shape itself is tested.
bool fits(int n, mview<const float> g) { return g.rows() == n && g.cols() == n; }

// x' G y in single precision: v = G y, then the sum of x(j) v(j).
template <class T>
float metric_product(aview<const T> x, aview<const T> y, mview<const float> g) {
  float s = 0.0f;
  for (int j = 1; j <= g.rows(); ++j) {
    float v = 0.0f;
    for (int i = 1; i <= g.cols(); ++i) v = v + g(j, i) * static_cast<float>(y(i));
    s = s + static_cast<float>(x(j)) * v;
  }
  return s;
}

template <class T>
tarn::dmatrix<T> triangle(mview<const T> a, int n, bool lower) {
  tarn::dmatrix<T> t(n, n);
  const int m = std::min({n, a.rows(), a.cols()});
  for (int j = 1; j <= m; ++j)
    for (int i = 1; i <= m; ++i)
      if (lower ? j <= i : i <= j) t(i, j) = a(i, j);
  return t;
}

}  // namespace

float norm_i(aview<const int> x, mview<const float> g) {
  if (!fits(x.size(), g)) return metric_size_mismatch;
  return std::sqrt(metric_product(x, x, g));
}

float norm_r(aview<const float> x, mview<const float> g) {
  if (!fits(x.size(), g)) return metric_size_mismatch;
  return std::sqrt(metric_product(x, x, g));
}

float scalar_i(aview<const int> x, aview<const int> y, mview<const float> g) {
  if (x.size() != y.size() || !fits(x.size(), g)) return metric_size_mismatch;
  return metric_product(x, y, g);
}

float scalar_r(aview<const float> x, aview<const float> y, mview<const float> g) {
  if (x.size() != y.size() || !fits(x.size(), g)) return metric_size_mismatch;
  return metric_product(x, y, g);
}

tarn::dmatrix<int> lower_triangular_i(mview<const int> a, int n) { return triangle(a, n, true); }

tarn::dmatrix<float> lower_triangular_r(mview<const float> a, int n) {
  return triangle(a, n, true);
}

tarn::dmatrix<int> upper_triangular_i(mview<const int> a, int n) { return triangle(a, n, false); }

tarn::dmatrix<float> upper_triangular_r(mview<const float> a, int n) {
  return triangle(a, n, false);
}

}  // namespace tarn_math_general
