// tarn_math_general: singular value decomposition by Householder
// bidiagonalisation and implicit-shift QR (Golub & Reinsch 1970), numerical
// rank, and linear dependence tests built on the rank.
#include "numerics/math_general.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace tarn_math_general {

namespace {

using tarn::aview;
using tarn::darray;
using tarn::dmatrix;
using tarn::mview;

// Working-precision constants and names of the two decomposition members.
template <class T>
struct svd_kind;

template <>
struct svd_kind<float> {
  static constexpr float tiny = 1.1754944e-38f;  // smallest positive normal float
  static constexpr const char* dims =
      " => Physical dimensions of arguments in SVDcmp_sp are not compatible ";
  static constexpr const char* no_convergence = " => SVDcmp_sp: convergence not reached ! ";
  static dmatrix<float> outer(aview<const float> a, aview<const float> b) {
    return outerprod_sp(a, b);
  }
};

template <>
struct svd_kind<double> {
  static constexpr double tiny = 2.2250738585072014e-308;  // smallest positive normal double
  static constexpr const char* dims =
      " => Physical dimensions of arguments in SVDcmp_dp are not compatible ";
  static constexpr const char* no_convergence = " => SVDcmp_dp: convergence not reached ! ";
  static dmatrix<double> outer(aview<const double> a, aview<const double> b) {
    return outerprod_dp(a, b);
  }
};

static_assert(svd_kind<float>::tiny == std::numeric_limits<float>::min());
static_assert(svd_kind<double>::tiny == std::numeric_limits<double>::min());

template <class T>
T pythag_impl(T a, T b) {
  const T p = std::fabs(a);
  const T q = std::fabs(b);
  const T one = 1;
  if (p > q) {
    const T r = q / p;
    return p * std::sqrt(one + r * r);
  }
  if (q < svd_kind<T>::tiny) return T(0);
  const T r = p / q;
  return q * std::sqrt(one + r * r);
}

// Adds the outer product u v^T to the block a(r0.., c0..) of the same shape.
template <class T>
void add_outer(mview<T> a, int r0, int c0, aview<const T> u, aview<const T> v) {
  const dmatrix<T> uv = svd_kind<T>::outer(u, v);
  for (int j = 1; j <= uv.cols(); ++j)
    for (int i = 1; i <= uv.rows(); ++i) a(r0 + i - 1, c0 + j - 1) += uv(i, j);
}

// Plane rotation of columns p and q of x (rows 1..nr): p <- p c + q s,
// q <- -p s + q c.
template <class T>
void rotate_columns(mview<T> x, int nr, int p, int q, T c, T s) {
  for (int r = 1; r <= nr; ++r) {
    const T xp = x(r, p);
    const T xq = x(r, q);
    x(r, p) = xp * c + xq * s;
    x(r, q) = -xp * s + xq * c;
  }
}

template <class T>
void svd_scaled(mview<T> a, aview<T> w, mview<T> v, int m, int n);

template <class T>
void svdcmp_impl(mview<T> a, aview<T> w, mview<T> v) {
  using K = svd_kind<T>;
  const T zero = 0;
  const T one = 1;
  init_err_mathgen();
  const int m = a.rows();
  const int n = a.cols();
  if (v.rows() != n || v.cols() != n || w.size() != n) {
    set_err_mathgen(K::dims);
    return;
  }
  if (n == 0) return;

  // A matrix with an element that is not finite has no decomposition; one
  // whose elements are so small or large that the squares in the reduction
  // underflow or overflow is scaled by a power of two (exact) and w scaled
  // back at the end.  Matrices within the range are decomposed as they are.
  T amax = zero;
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= m; ++i) {
      if (!std::isfinite(a(i, j))) {
        set_err_mathgen(K::no_convergence);
        return;
      }
      amax = std::max(amax, std::fabs(a(i, j)));
    }
  const int reach = std::numeric_limits<T>::max_exponent / 2;
  int ex = 0;
  if (amax > zero && (amax < std::ldexp(one, -reach) || amax > std::ldexp(one, reach))) {
    std::frexp(amax, &ex);
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= m; ++i) a(i, j) = std::ldexp(a(i, j), -ex);
  }
  svd_scaled(a, w, v, m, n);
  if (err_mathgen) return;
  for (int i = 1; i <= n; ++i) {
    w(i) = std::ldexp(w(i), ex);
    if (!std::isfinite(w(i))) {
      set_err_mathgen(K::no_convergence);
      return;
    }
  }
}

template <class T>
void svd_scaled(mview<T> a, aview<T> w, mview<T> v, int m, int n) {
  using K = svd_kind<T>;
  const T tiny = K::tiny;
  const T zero = 0;
  const T one = 1;
  const T two = 2;

  darray<T> e(n);      // e(i) couples w(i - 1) and w(i); e(1) = 0
  darray<T> tempn(n);
  darray<T> tempm(m);
  aview<const T> tn(tempn);
  aview<const T> tm(tempm);

  // Step 1. Householder reduction to upper bidiagonal form: w diagonal, e
  // superdiagonal.  Each reflection is scaled by the sum of the magnitudes
  // it acts on, and skipped when that sum is not above tiny.
  for (int i = 1; i <= n; ++i) {
    const int l = i + 1;
    w(i) = zero;
    if (i <= m) {
      T scale = zero;
      for (int k = i; k <= m; ++k) scale += std::fabs(a(k, i));
      if (scale > tiny) {
        T s = zero;
        for (int k = i; k <= m; ++k) {
          a(k, i) /= scale;
          s += a(k, i) * a(k, i);
        }
        const T f = a(i, i);
        const T g = -std::copysign(std::sqrt(s), f);
        const T h = f * g - s;
        a(i, i) = f - g;
        for (int j = l; j <= n; ++j) {
          T t = zero;
          for (int k = i; k <= m; ++k) t += a(k, i) * a(k, j);
          tempn(j) = t / h;
        }
        if (l <= n) add_outer<T>(a, i, l, a.col(i).sub(i, m), tn.sub(l, n));
        for (int k = i; k <= m; ++k) a(k, i) *= scale;
        w(i) = scale * g;
      }
    }
    if (i == n) break;
    e(l) = zero;
    if (i <= m) {
      T scale = zero;
      for (int k = l; k <= n; ++k) scale += std::fabs(a(i, k));
      if (scale > tiny) {
        T s = zero;
        for (int k = l; k <= n; ++k) {
          a(i, k) /= scale;
          s += a(i, k) * a(i, k);
        }
        const T f = a(i, l);
        const T g = -std::copysign(std::sqrt(s), f);
        const T h = f * g - s;
        a(i, l) = f - g;
        for (int k = l; k <= n; ++k) tempn(k) = a(i, k) / h;
        for (int j = l; j <= m; ++j) {
          T t = zero;
          for (int k = l; k <= n; ++k) t += a(j, k) * a(i, k);
          tempm(j) = t;
        }
        if (l <= m) add_outer<T>(a, l, l, tm.sub(l, m), tn.sub(l, n));
        for (int k = l; k <= n; ++k) a(i, k) *= scale;
        e(l) = scale * g;
      }
    }
  }

  // Step 2. Norm of the bidiagonal form for the negligibility tests; NaN
  // terms are passed over.
  T anorm = zero;
  for (int i = 1; i <= n; ++i) {
    const T t = std::fabs(w(i)) + std::fabs(e(i));
    if (t > anorm) anorm = t;
  }

  // Step 3. Accumulation of the right-hand transformations into V.
  for (int i = n; i >= 1; --i) {
    const int l = i + 1;
    if (i < n) {
      const T g = e(l);
      if (std::fabs(g) > tiny) {
        for (int j = l; j <= n; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;
        for (int j = l; j <= n; ++j) {
          T t = zero;
          for (int k = l; k <= n; ++k) t += a(i, k) * v(k, j);
          tempn(j) = t;
        }
        add_outer<T>(v, l, l, v.col(i).sub(l, n), tn.sub(l, n));
      }
      for (int j = l; j <= n; ++j) {
        v(i, j) = zero;
        v(j, i) = zero;
      }
    }
    v(i, i) = one;
  }

  // Step 4. Accumulation of the left-hand transformations into A.
  for (int i = std::min(m, n); i >= 1; --i) {
    const int l = i + 1;
    for (int j = l; j <= n; ++j) a(i, j) = zero;
    if (std::fabs(w(i)) > tiny) {
      const T g = one / w(i);
      for (int j = l; j <= n; ++j) {
        T t = zero;
        for (int k = l; k <= m; ++k) t += a(k, i) * a(k, j);
        tempn(j) = (t / a(i, i)) * g;
      }
      if (l <= n) add_outer<T>(a, i, l, a.col(i).sub(i, m), tn.sub(l, n));
      for (int k = i; k <= m; ++k) a(k, i) *= g;
    } else {
      for (int k = i; k <= m; ++k) a(k, i) = zero;
    }
    a(i, i) += one;
  }

  // Step 5. Diagonalisation of the bidiagonal form by implicit-shift QR
  // sweeps, for each singular value from the last to the first.
  const auto negligible = [anorm](T x) { return std::fabs(x) + anorm == anorm; };
  for (int k = n; k >= 1; --k) {
    for (int pass = 1; pass <= 500; ++pass) {
      // Step 5a. Split: e(1) = 0 stops the search at l = 1 at the latest.
      int l = k;
      for (; l >= 1; --l) {
        if (negligible(e(l))) break;
        const int nm = l - 1;
        if (negligible(w(nm))) {
          // w(l - 1) negligible: annihilate e(l) by rotations of column
          // l - 1 of A with columns l..k.
          T c = zero;
          T s = one;
          for (int i = l; i <= k; ++i) {
            const T f = s * e(i);
            e(i) = c * e(i);
            if (negligible(f)) break;
            const T g = w(i);
            T h = pythag_impl(f, g);
            w(i) = h;
            h = one / h;
            c = g * h;
            s = -(f * h);
            rotate_columns(a, m, nm, i, c, s);
          }
          break;
        }
      }
      T z = w(k);
      // Step 5b. Converged: make w(k) non-negative.
      if (l == k) {
        if (z < zero) {
          w(k) = -z;
          for (int j = 1; j <= n; ++j) v(j, k) = -v(j, k);
        }
        break;
      }
      if (pass == 500) {
        set_err_mathgen(K::no_convergence);
        return;
      }
      // Step 5c. Shift from the trailing 2 x 2 block.
      T x = w(l);
      const int nm = k - 1;
      T y = w(nm);
      T g = e(nm);
      T h = e(k);
      T f = ((y - z) * (y + z) + (g - h) * (g + h)) / (two * h * y);
      g = pythag_impl(f, one);
      f = ((x - z) * (x + z) + h * ((y / (f + std::copysign(g, f))) - h)) / x;
      // Step 5d. QR sweep by Givens rotations on columns of V and of A.
      T c = one;
      T s = one;
      for (int j = l; j <= nm; ++j) {
        const int i = j + 1;
        g = e(i);
        y = w(i);
        h = s * g;
        g = c * g;
        z = pythag_impl(f, h);
        e(j) = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = -(x * s) + g * c;
        h = y * s;
        y = y * c;
        rotate_columns(v, n, j, i, c, s);
        z = pythag_impl(f, h);
        w(j) = z;
        if (z > tiny) {
          z = one / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = -(s * g) + c * y;
        rotate_columns(a, m, j, i, c, s);
      }
      e(l) = zero;
      e(k) = f;
      w(k) = x;
    }
  }
}

template <class T>
void rank_impl(mview<const T> a, T tol, int& r) {
  dmatrix<T> work(a.rows(), a.cols());
  for (int j = 1; j <= a.cols(); ++j)
    for (int i = 1; i <= a.rows(); ++i) work(i, j) = a(i, j);
  const int n = a.cols();
  darray<T> w(n);
  dmatrix<T> v(n, n);
  if constexpr (std::is_same_v<T, float>) {
    svdcmp_sp(work, w, v);
  } else {
    svdcmp_dp(work, w, v);
  }
  r = 0;
  if (err_mathgen || n < 1) return;
  for (int i = 1; i <= n; ++i)
    if (w(i) > tol) ++r;
}

constexpr double dependence_tol = 1.0e-6;

bool counts_fit(int na, int nb, int mb, int size_a, int rows_b, int cols_b) {
  return na >= 0 && nb >= 0 && mb >= 0 && nb <= rows_b && mb <= cols_b && na <= size_a;
}

// Real and integer tests: C of order max(nb, mb) + 1 holds the vectors of B
// and a as rows (na = mb) or as columns (na = nb).
template <class E>
void linear_dependent_real(aview<const E> a, int na, mview<const E> b, int nb, int mb,
                           bool& info, const char* dim_message, const char* incompatible) {
  init_err_mathgen();
  info = true;
  if (!counts_fit(na, nb, mb, a.size(), b.rows(), b.cols())) {
    set_err_mathgen(dim_message);
    return;
  }
  // Sized only once the counts are known to fit the arrays.
  const int order = std::max(nb, mb) + 1;
  dmatrix<double> c(order, order);
  int full = 0;
  if (na == mb) {
    if (nb + 1 > mb) return;
    for (int j = 1; j <= mb; ++j) {
      for (int i = 1; i <= nb; ++i) c(i, j) = static_cast<double>(b(i, j));
      c(nb + 1, j) = static_cast<double>(a(j));
    }
    full = std::min(nb + 1, mb);
  } else if (na == nb) {
    if (mb + 1 > nb) return;
    for (int i = 1; i <= nb; ++i) {
      for (int j = 1; j <= mb; ++j) c(i, j) = static_cast<double>(b(i, j));
      c(i, mb + 1) = static_cast<double>(a(i));
    }
    full = std::min(mb + 1, nb);
  } else {
    set_err_mathgen(incompatible);
    return;
  }
  int r = 0;
  rank_dp(c, dependence_tol, r);
  if (r == full) info = false;
}

}  // namespace

float pythag_sp(float a, float b) { return pythag_impl(a, b); }
double pythag_dp(double a, double b) { return pythag_impl(a, b); }

void svdcmp_sp(mview<float> a, aview<float> w, mview<float> v) { svdcmp_impl(a, w, v); }
void svdcmp_dp(mview<double> a, aview<double> w, mview<double> v) { svdcmp_impl(a, w, v); }

void rank_sp(mview<const float> a, float tol, int& r) { rank_impl(a, tol, r); }
void rank_dp(mview<const double> a, double tol, int& r) { rank_impl(a, tol, r); }

void linear_dependentr(aview<const float> a, int na, mview<const float> b, int nb, int mb,
                       bool& info) {
  linear_dependent_real(a, na, b, nb, mb, info,
                        " Linear_DependentR: Error in dimension of input matrix or vector",
                        " Linear_DependentR: input dimension of vector incompatible with matrix");
}

void linear_dependenti(aview<const int> a, int na, mview<const int> b, int nb, int mb,
                       bool& info) {
  linear_dependent_real(a, na, b, nb, mb, info,
                        " Linear_DependentI: Error in dimension of input matrix or vector",
                        " Linear_DependentI: input dimension of vector incompatible with matrix");
}

// Complex test on the real form: each complex vector u gives the real
// vectors (Re u, Im u) and (-Im u, Re u) (rows) or their column analogues,
// so the real rank of C is twice the complex rank.
void linear_dependentc(aview<const std::complex<float>> a, int na,
                       mview<const std::complex<float>> b, int nb, int mb, bool& info) {
  init_err_mathgen();
  info = true;
  if (!counts_fit(na, nb, mb, a.size(), b.rows(), b.cols())) {
    set_err_mathgen(" Linear_DependentC: Error in dimension of input matrix or vector");
    return;
  }
  const int order = 2 * std::max(nb, mb) + 2;
  dmatrix<double> c(order, order);
  const auto re = [](std::complex<float> z) { return static_cast<double>(z.real()); };
  const auto im = [](std::complex<float> z) { return static_cast<double>(z.imag()); };
  int full = 0;
  if (na == mb) {
    if (2 * nb + 1 >= 2 * mb) return;
    for (int j = 1; j <= mb; ++j) {
      for (int i = 1; i <= nb; ++i) {
        c(i, j) = re(b(i, j));
        c(i, mb + j) = im(b(i, j));
        c(nb + i, j) = -im(b(i, j));
        c(nb + i, mb + j) = re(b(i, j));
      }
      c(2 * nb + 1, j) = re(a(j));
      c(2 * nb + 1, mb + j) = im(a(j));
      c(2 * nb + 2, j) = -im(a(j));
      c(2 * nb + 2, mb + j) = re(a(j));
    }
    full = std::min(2 * nb + 2, 2 * mb);
  } else if (na == nb) {
    if (2 * mb + 1 >= 2 * nb) return;
    for (int i = 1; i <= nb; ++i) {
      for (int j = 1; j <= mb; ++j) {
        c(i, j) = re(b(i, j));
        c(i, mb + j) = -im(b(i, j));
        c(nb + i, j) = im(b(i, j));
        c(nb + i, mb + j) = re(b(i, j));
      }
      c(i, 2 * mb + 1) = re(a(i));
      c(i, 2 * mb + 2) = -im(a(i));
      c(nb + i, 2 * mb + 1) = im(a(i));
      c(nb + i, 2 * mb + 2) = re(a(i));
    }
    full = std::min(2 * mb + 2, 2 * nb);
  } else {
    set_err_mathgen(" Linear_DependentC: input dimension of vector incompatible with matrix");
    return;
  }
  int r = 0;
  rank_dp(c, dependence_tol, r);
  if (r == full) info = false;
}

}  // namespace tarn_math_general
