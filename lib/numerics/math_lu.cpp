// tarn_math_general: LU decomposition, determinants and inversion.
#include "numerics/math_general.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tarn_math_general {

namespace {

template <class T>
struct lu_limits;
template <>
struct lu_limits<float> {
  static constexpr float pivot = 1.0e-7f;
  static constexpr float determinant = 1.0e-36f;
};
template <>
struct lu_limits<double> {
  static constexpr double determinant = static_cast<double>(1.0e-36f);
};

// The pivot tolerance.  Single precision: the fixed 1.0e-7, about the
// rounding unit of elements of order one.  Double precision: n times the
// rounding unit times the largest element magnitude of the matrix, the
// size of the rounding left in a pivot that is zero in exact arithmetic
// (the rank tolerance of Golub & Van Loan, Matrix Computations, 4th ed.,
// 5.4.1), so that an exactly singular matrix is found singular at any
// scale; a fixed 1.0e-35 sees no matrix of ordinary elements as singular.
float pivot_tolerance(tarn::mview<float>, int) { return lu_limits<float>::pivot; }
double pivot_tolerance(tarn::mview<double> a, int n) {
  double big = 0.0;
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) big = std::max(big, std::fabs(a(i, j)));
  return n * std::numeric_limits<double>::epsilon() * big;
}

// Position of the first largest element (imaxloc_sp / imaxloc_dp).
inline int imaxloc(tarn::aview<const float> v) { return imaxloc_sp(v); }
inline int imaxloc(tarn::aview<const double> v) { return imaxloc_dp(v); }

// LU decomposition by outer-product Gaussian elimination with partial
// pivoting on implicitly row-scaled candidates (Press et al., Numerical
// Recipes, "ludcmp").  The record is
// written for its first indx.size() steps (an empty view writes none).
template <class T>
void lu_decomp_impl(tarn::mview<T> a, T& d, bool& singular, tarn::aview<int> indx) {
  const int n = std::min(a.rows(), a.cols());
  const T tol = pivot_tolerance(a, n);
  const int nrec = std::min(n, indx.size());
  singular = false;
  for (int j = 1; j <= nrec; ++j) indx(j) = j;
  d = T(1);
  if (n <= 0) return;

  // Row scales: the largest magnitude in each row, then its reciprocal.
  tarn::darray<T> s(n);
  for (int i = 1; i <= n; ++i) {
    T big = T(0);
    for (int j = 1; j <= n; ++j) {
      const T v = std::fabs(a(i, j));
      if (v > big) big = v;
    }
    s(i) = big;
  }
  for (int i = 1; i <= n; ++i) {
    if (!(s(i) > tol)) {
      singular = true;
      return;
    }
  }
  for (int i = 1; i <= n; ++i) s(i) = T(1) / s(i);

  tarn::darray<T> scaled(n);
  for (int j = 1; j <= n; ++j) {
    // Pivot row: first largest scaled candidate of column j.
    for (int i = j; i <= n; ++i) scaled(i - j + 1) = s(i) * std::fabs(a(i, j));
    const int p = (j - 1) + imaxloc(tarn::aview<const T>(scaled.data(), n - j + 1));
    if (p != j) {
      for (int k = 1; k <= n; ++k) std::swap(a(p, k), a(j, k));
      d = -d;
      s(p) = s(j);
    }
    if (j <= nrec) indx(j) = p;
    if (!(std::fabs(a(j, j)) > tol)) {
      a(j, j) = tol;
      singular = true;
    }
    for (int i = j + 1; i <= n; ++i) a(i, j) = a(i, j) / a(j, j);
    // Trailing block minus the outer product of column j and row j (formed
    // element by element).
    for (int k = j + 1; k <= n; ++k)
      for (int i = j + 1; i <= n; ++i) a(i, k) = a(i, k) - a(i, j) * a(j, k);
  }
}

// Forward and back substitution (Press et al., "lubksb") on the leading n
// elements; the forward pass sums nothing before the first non-zero element.
template <class T>
void lu_backsub_impl(tarn::mview<const T> a, int n, tarn::aview<const int> indx,
                     tarn::aview<T> b) {
  int first = 0;
  for (int i = 1; i <= n; ++i) {
    const int r = indx(i);
    T v = b(r);
    b(r) = b(i);
    if (first != 0) {
      T sum = T(0);
      for (int k = first; k <= i - 1; ++k) sum += a(i, k) * b(k);
      v = v - sum;
    } else if (v != T(0)) {
      first = i;
    }
    b(i) = v;
  }
  for (int i = n; i >= 1; --i) {
    T sum = T(0);
    for (int k = i + 1; k <= n; ++k) sum += a(i, k) * b(k);
    b(i) = (b(i) - sum) / a(i, i);
  }
}

template <class T>
void lu_backsub_checked(tarn::mview<const T> a, tarn::aview<const int> indx, tarn::aview<T> b) {
  const int n = std::min({a.rows(), a.cols(), indx.size(), b.size()});
  for (int i = 1; i <= n; ++i)
    if (indx(i) < 1 || indx(i) > n) return;
  lu_backsub_impl(a, n, indx, b);
}

// sign * exp(sum ln|u(i,i)|): the product of the pivots is never formed, so
// only the final exponential can overflow or underflow.
template <class T>
T factors_determinant(tarn::mview<const T> lu, int n, T d) {
  T sign = d;
  T log_sum = T(0);
  for (int i = 1; i <= n; ++i) {
    const T u = lu(i, i);
    if (u < T(0)) sign = -sign;
    log_sum += std::log(std::fabs(u));
  }
  return sign * std::exp(log_sum);
}

// Determinant of a work matrix, which the decomposition overwrites.
template <class T>
T work_determinant(tarn::dmatrix<T>& w) {
  T d;
  bool singular;
  lu_decomp_impl<T>(w, d, singular, {});
  if (singular) return T(0);
  return factors_determinant<T>(w, w.rows(), d);
}

template <class T>
tarn::dmatrix<T> leading_block(tarn::mview<const T> a, int n) {
  tarn::dmatrix<T> w(n, n);
  for (int j = 1; j <= w.cols(); ++j)
    for (int i = 1; i <= w.rows(); ++i) w(i, j) = a(i, j);
  return w;
}

template <class T>
T determinant_impl(tarn::mview<const T> a, int n) {
  tarn::dmatrix<T> w = leading_block(a, std::min({n, a.rows(), a.cols()}));
  return work_determinant(w);
}

template <class T>
void invert_impl(tarn::mview<const T> a, tarn::mview<T> b, bool& singular,
                 std::optional<tarn::aview<int>> indx) {
  const int n = std::min({a.rows(), a.cols(), b.rows(), b.cols()});
  tarn::dmatrix<T> w = leading_block(a, n);
  tarn::darray<int> record(n);
  T d;
  lu_decomp_impl<T>(w, d, singular, record);
  if (indx) {
    const int m = std::min(n, indx->size());
    for (int j = 1; j <= m; ++j) (*indx)(j) = record(j);
  }
  auto give_work = [&] {
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) b(i, j) = w(i, j);
  };
  if (singular) {
    give_work();
    return;
  }
  if (!(std::fabs(factors_determinant<T>(w, n, d)) > lu_limits<T>::determinant)) {
    singular = true;
    give_work();
    return;
  }
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) b(i, j) = T(0);
  for (int i = 1; i <= n; ++i) {
    b(i, i) = T(1);
    lu_backsub_impl<T>(w, n, record, b.col(i).sub(1, n));
  }
}

template <class T>
tarn::dmatrix<T> outerprod_impl(tarn::aview<const T> a, tarn::aview<const T> b) {
  tarn::dmatrix<T> r(a.size(), b.size());
  for (int j = 1; j <= b.size(); ++j)
    for (int i = 1; i <= a.size(); ++i) r(i, j) = a(i) * b(j);
  return r;
}

tarn::aview<int> record_view(std::optional<tarn::aview<int>> indx) {
  return indx ? *indx : tarn::aview<int>();
}

}  // namespace

void lu_decomp_sp(tarn::mview<float> a, float& d, bool& singular,
                  std::optional<tarn::aview<int>> indx) {
  lu_decomp_impl(a, d, singular, record_view(indx));
}

void lu_decomp_dp(tarn::mview<double> a, double& d, bool& singular,
                  std::optional<tarn::aview<int>> indx) {
  lu_decomp_impl(a, d, singular, record_view(indx));
}

void lu_backsub_sp(tarn::mview<const float> a, tarn::aview<const int> indx, tarn::aview<float> b) {
  lu_backsub_checked(a, indx, b);
}

void lu_backsub_dp(tarn::mview<const double> a, tarn::aview<const int> indx,
                   tarn::aview<double> b) {
  lu_backsub_checked(a, indx, b);
}

void determinant_sp(tarn::mview<const float> a, int n, float& determ) {
  determ = determinant_impl(a, n);
}

void determinant_dp(tarn::mview<const double> a, int n, double& determ) {
  determ = determinant_impl(a, n);
}

void determinant_c(tarn::mview<const std::complex<float>> a, int n, float& determ) {
  n = std::max(0, std::min({n, a.rows(), a.cols()}));
  tarn::dmatrix<float> w(2 * n, 2 * n);
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= n; ++i) {
      const float re = a(i, j).real();
      const float im = a(i, j).imag();
      w(i, j) = re;
      w(n + i, n + j) = re;
      w(n + i, j) = im;
      w(i, n + j) = -im;
    }
  }
  determ = work_determinant(w);
}

void invert_matrix_sp(tarn::mview<const float> a, tarn::mview<float> b, bool& singular,
                      std::optional<tarn::aview<int>> indx) {
  invert_impl(a, b, singular, indx);
}

void invert_matrix_dp(tarn::mview<const double> a, tarn::mview<double> b, bool& singular,
                      std::optional<tarn::aview<int>> indx) {
  invert_impl(a, b, singular, indx);
}

tarn::dmatrix<float> outerprod_sp(tarn::aview<const float> a, tarn::aview<const float> b) {
  return outerprod_impl(a, b);
}

tarn::dmatrix<double> outerprod_dp(tarn::aview<const double> a, tarn::aview<const double> b) {
  return outerprod_impl(a, b);
}

}  // namespace tarn_math_general
