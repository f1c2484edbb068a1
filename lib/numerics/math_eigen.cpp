// tarn_math_general: symmetric and Hermitian eigen-decomposition by
// Householder tridiagonalisation and implicit-shift QL (Wilkinson & Reinsch
// 1971), in single precision with ep_ss in place of the exact-zero tests.
#include "numerics/math_general.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tarn_math_general {

namespace {

// True when the float x is greater than ep_ss in magnitude (widened to
// double first); a NaN counts as negligible.
bool above_ep_ss(float x) { return static_cast<double>(std::fabs(x)) > ep_ss; }

bool fits(tarn::mview<float> m, int n) { return m.rows() >= n && m.cols() >= n; }

// A sub-diagonal element e next to the diagonal elements d1, d2 that the QL
// iteration takes as zero.
bool negligible(float e, float d1, float d2) {
  return !above_ep_ss(e) ||
         std::fabs(e) <= std::numeric_limits<float>::epsilon() * (std::fabs(d1) + std::fabs(d2));
}

// Householder reduction shared by tred1 and tred2; with_q accumulates the
// transformation in a.
void householder(tarn::mview<float> a, int n, tarn::aview<float> d, tarn::aview<float> e,
                 bool with_q) {
  if (n < 1 || !fits(a, n) || d.size() < n || e.size() < n) return;
  for (int i = n; i >= 2; --i) {
    const int l = i - 1;
    float h = 0.0f;
    if (l > 1) {
      float scale = 0.0f;
      for (int k = 1; k <= l; ++k) scale += std::fabs(a(i, k));
      if (!above_ep_ss(scale)) {
        e(i) = a(i, l);  // row already reduced: no transformation
      } else {
        for (int k = 1; k <= l; ++k) {
          a(i, k) /= scale;
          h += a(i, k) * a(i, k);
        }
        float f = a(i, l);
        float g = f < 0.0f ? std::sqrt(h) : -std::sqrt(h);
        e(i) = scale * g;
        h -= f * g;
        a(i, l) = f - g;
        f = 0.0f;
        for (int j = 1; j <= l; ++j) {
          if (with_q) a(j, i) = a(i, j) / h;
          g = 0.0f;
          for (int k = 1; k <= j; ++k) g += a(j, k) * a(i, k);
          for (int k = j + 1; k <= l; ++k) g += a(k, j) * a(i, k);
          e(j) = g / h;
          f += e(j) * a(i, j);
        }
        const float hh = f / (h + h);
        for (int j = 1; j <= l; ++j) {
          f = a(i, j);
          g = e(j) - hh * f;
          e(j) = g;
          for (int k = 1; k <= j; ++k) a(j, k) = a(j, k) - f * e(k) - g * a(i, k);
        }
      }
    } else {
      e(i) = a(i, l);
    }
    d(i) = h;
  }
  e(1) = 0.0f;
  if (!with_q) {
    for (int i = 1; i <= n; ++i) d(i) = a(i, i);
    return;
  }
  // Accumulation of the transformations into Q.
  d(1) = 0.0f;
  for (int i = 1; i <= n; ++i) {
    const int l = i - 1;
    if (above_ep_ss(d(i)) && l > 0) {
      for (int j = 1; j <= l; ++j) {
        float g = 0.0f;
        for (int k = 1; k <= l; ++k) g += a(i, k) * a(k, j);
        for (int k = 1; k <= l; ++k) a(k, j) -= g * a(k, i);
      }
    }
    d(i) = a(i, i);
    a(i, i) = 1.0f;
    for (int j = 1; j <= l; ++j) {
      a(i, j) = 0.0f;
      a(j, i) = 0.0f;
    }
  }
}

// QL iteration with implicit shifts shared by tqli1 and tqli2; z, when given,
// receives every plane rotation on its columns.
void ql_implicit(tarn::aview<float> d, tarn::aview<float> e, int n, tarn::mview<float>* z,
                 const char* message) {
  init_err_mathgen();
  if (n < 1 || d.size() < n || e.size() < n || (z != nullptr && !fits(*z, n))) return;
  for (int i = 1; i <= n - 1; ++i) e(i) = e(i + 1);
  e(n) = 0.0f;
  // From order 5 on, an element is also negligible relative to its diagonal
  // neighbours, and only a rotation of length zero is skipped; with the
  // absolute tests alone the small eigenvalues of a graded matrix are
  // iterated on with shifts from rounding noise, and rotations that still
  // carry its small elements are dropped.  Orders up to 4 (the programs'
  // principal axes of 3 x 3 tensors among them) keep the absolute tests,
  // which are right for them, so that their results stay the same to the
  // last bit.
  const bool relative = n > 4;
  for (int l = 1; l <= n; ++l) {
    int iter = 0;
    for (;;) {
      // Step 1: the first negligible sub-diagonal element splits the matrix:
      // one not above ep_ss or, from order 5 on, one within the rounding of
      // its two diagonal neighbours, |e(m)| <= eps (|d(m)| + |d(m+1)|) (the
      // relative test of Golub & Van Loan, Matrix Computations, 8.3.5).
      int m = l;
      while (m <= n - 1 && (relative ? !negligible(e(m), d(m), d(m + 1)) : above_ep_ss(e(m)))) ++m;
      if (m == l) break;
      if (iter == 200) {
        set_err_mathgen(message);
        break;
      }
      ++iter;
      // Wilkinson shift.
      float g = (d(l + 1) - d(l)) / (2.0f * e(l));
      float r = std::sqrt(g * g + 1.0f);
      g = d(m) - d(l) + e(l) / (g < 0.0f ? g - r : g + r);
      float s = 1.0f;
      float c = 1.0f;
      float p = 0.0f;
      bool underflow = false;
      for (int i = m - 1; i >= l; --i) {
        const float f = s * e(i);
        const float b = c * e(i);
        r = std::sqrt(f * f + g * g);
        e(i + 1) = r;
        // A rotation of negligible length ends the sweep: from order 5 on
        // only one of length zero (Press et al., Numerical Recipes, tqli).
        if (relative ? !(r > 0.0f) : !above_ep_ss(r)) {
          d(i + 1) -= p;
          e(m) = 0.0f;
          underflow = true;
          break;
        }
        s = f / r;
        c = g / r;
        g = d(i + 1) - p;
        r = (d(i) - g) * s + 2.0f * c * b;
        p = s * r;
        d(i + 1) = g + p;
        g = c * r - b;
        if (z != nullptr) {
          tarn::mview<float>& zz = *z;
          for (int k = 1; k <= n; ++k) {
            const float fz = zz(k, i + 1);
            zz(k, i + 1) = s * zz(k, i) + c * fz;
            zz(k, i) = c * zz(k, i) - s * fz;
          }
        }
      }
      if (underflow) continue;
      d(l) -= p;
      e(l) = g;
      e(m) = 0.0f;
    }
  }
}

// Power of two that brings the largest element magnitude amax into [1/2, 1)
// when it lies outside [1/2, 2^50], where the absolute tests against ep_ss
// (1e-12) or the squares of the elements would decide the result; 1 inside,
// so that those matrices are decomposed exactly as they are.  Below 1/2 the
// tests are no longer far below the rounding of the elements: near 1e-5
// they take rounding noise for zero in some rotations and not in others,
// and the eigenvectors of a repeated eigenvalue come out wrong.  Scaling by
// a power of two is exact, and so is undoing it.
float power_of_two_scale(float amax) {
  if (!(amax > 0.0f) || (amax >= 0.5f && amax <= 0x1p50f)) return 1.0f;
  int ex = 0;
  std::frexp(amax, &ex);
  return std::ldexp(1.0f, -ex);
}

}  // namespace

void tred1(tarn::mview<float> a, int n, tarn::aview<float> d, tarn::aview<float> e) {
  householder(a, n, d, e, false);
}

void tred2(tarn::mview<float> a, int n, tarn::aview<float> d, tarn::aview<float> e) {
  householder(a, n, d, e, true);
}

void tqli1(tarn::aview<float> d, tarn::aview<float> e, int n) {
  ql_implicit(d, e, n, nullptr, " Too many iterations in TQLI1");
}

void tqli2(tarn::aview<float> d, tarn::aview<float> e, int n, tarn::mview<float> z) {
  ql_implicit(d, e, n, &z, " Too many iterations in TQLI2");
}

void eigsrt(tarn::aview<float> d, tarn::mview<float> v, int n, int io) {
  if (d.size() < n || (io == 1 && !fits(v, n))) return;
  for (int i = 1; i <= n - 1; ++i) {
    int k = i;
    float p = d(i);
    for (int j = i + 1; j <= n; ++j) {
      // "Not less than": a NaN on either side also moves the pick on.
      if (!(d(j) < p)) {
        k = j;
        p = d(j);
      }
    }
    if (k == i) continue;
    d(k) = d(i);
    d(i) = p;
    if (io == 1) {
      for (int r = 1; r <= n; ++r) {
        const float t = v(r, i);
        v(r, i) = v(r, k);
        v(r, k) = t;
      }
    }
  }
}

void diagonalize_symm(tarn::mview<const float> a, int n, tarn::aview<float> e,
                      std::optional<tarn::mview<float>> v, bool no_sort) {
  e.fill(0.0f);
  init_err_mathgen();
  if (n > a.rows() || n > a.cols()) {
    set_err_mathgen(" Diagonalize_SYMM: Error in dimension of input matrix: A(m,m) with m < n ");
    return;
  }
  if (n < 1) return;
  float amax = 0.0f;
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) {
      if (!std::isfinite(a(i, j))) {
        set_err_mathgen(" Diagonalize_SYMM: the matrix holds an element that is not a finite number");
        return;
      }
      amax = std::max(amax, std::fabs(a(i, j)));
    }
  const float factor = power_of_two_scale(amax);
  tarn::dmatrix<float> w(n, n);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) w(i, j) = a(i, j) * factor;
  tarn::darray<float> d(n);
  tarn::darray<float> sub(n);
  if (v) {
    tred2(w, n, d, sub);
    tqli2(d, sub, n, w);
    if (!no_sort) eigsrt(d, w, n, 1);
    const int nr = v->rows() < n ? v->rows() : n;
    const int nc = v->cols() < n ? v->cols() : n;
    for (int j = 1; j <= nc; ++j)
      for (int i = 1; i <= nr; ++i) (*v)(i, j) = w(i, j);
  } else {
    tred1(w, n, d, sub);
    tqli1(d, sub, n);
    if (!no_sort) eigsrt(d, w, n, 0);
  }
  for (int i = 1; i <= n; ++i) {
    d(i) /= factor;
    if (!std::isfinite(d(i))) {
      set_err_mathgen(" Diagonalize_SYMM: the eigenvalues are out of range");
      return;
    }
  }
  const int ne = e.size() < n ? e.size() : n;
  for (int i = 1; i <= ne; ++i) e(i) = d(i);
}

void diagonalize_herm(tarn::mview<const std::complex<float>> a, int n, tarn::aview<float> e,
                      std::optional<tarn::mview<std::complex<float>>> v, bool no_sort) {
  e.fill(0.0f);
  init_err_mathgen();
  if (n > a.rows() || n > a.cols()) {
    set_err_mathgen(" Diagonalize_HERM: Error in dimension of input matrix: A(m,m) with m < n ");
    return;
  }
  if (n < 1) return;
  float amax = 0.0f;
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) {
      const std::complex<float> z = a(i, j);
      if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) {
        set_err_mathgen(" Diagonalize_HERM: the matrix holds an element that is not a finite number");
        return;
      }
      amax = std::max({amax, std::fabs(z.real()), std::fabs(z.imag())});
    }
  const float factor = power_of_two_scale(amax);
  const int n2 = 2 * n;
  // Real symmetric form [[Re A, -Im A], [Im A, Re A]]: every eigenvalue of A
  // appears twice, with the columns (x; y) and (-y; x) of v = x + i y and i v.
  tarn::dmatrix<float> m(n2, n2);
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= n; ++i) {
      m(i, j) = a(i, j).real() * factor;
      m(n + i, n + j) = a(i, j).real() * factor;
      m(n + i, j) = a(i, j).imag() * factor;
      m(i, n + j) = -a(i, j).imag() * factor;
    }
  }
  tarn::darray<float> d(n2);
  tarn::darray<float> sub(n2);
  if (v) {
    tred2(m, n2, d, sub);
    tqli2(d, sub, n2, m);
    // The pairs must stand side by side to be taken apart.
    eigsrt(d, m, n2, 1);
  } else {
    tred1(m, n2, d, sub);
    tqli1(d, sub, n2);
    if (!no_sort) eigsrt(d, m, n2, 0);
  }
  const bool failed = err_mathgen;
  for (int i = 1; i <= n2; ++i) {
    d(i) /= factor;
    if (!std::isfinite(d(i))) {
      set_err_mathgen(" Diagonalize_HERM: the eigenvalues are out of range");
      return;
    }
  }
  if (v) {
    // Within each run of equal eigenvalues (2k columns of the real form,
    // complex rank k) take k columns by Gram-Schmidt in the complex inner
    // product, each time the column with the largest remainder: the chosen
    // vectors are orthonormal, and V is unitary.
    using cvec = std::vector<std::complex<double>>;
    std::vector<cvec> chosen;
    float dmax = 0.0f;
    for (int i = 1; i <= n2; ++i) dmax = std::max(dmax, std::fabs(d(i)));
    const double tol = 1.0e-5 * dmax;
    // A run never splits the two copies of an eigenvalue (positions 2j-1 and
    // 2j of the sorted list): a run that a rounding difference splits
    // between them would take one vector too many, and every later column
    // of V would stand beside the wrong eigenvalue.
    int first = 1;
    while (first <= n2) {
      int last = first;
      while (last + 1 <= n2 &&
             (last % 2 == 1 || std::fabs(static_cast<double>(d(last + 1)) - d(first)) <= tol))
        ++last;
      const int k = (last - first + 1) / 2;
      std::vector<cvec> cols;
      for (int c = first; c <= last; ++c) {
        cvec x(static_cast<std::size_t>(n));
        for (int i = 1; i <= n; ++i) x[static_cast<std::size_t>(i - 1)] = {m(i, c), m(n + i, c)};
        cols.push_back(std::move(x));
      }
      for (int pick = 0; pick < k && static_cast<int>(chosen.size()) < n; ++pick) {
        // The remainder of a column after the vectors chosen so far.
        auto remainder = [&chosen](cvec r, double& norm) {
          for (const cvec& q : chosen) {
            std::complex<double> dot = 0.0;
            for (std::size_t i = 0; i < r.size(); ++i) dot += std::conj(q[i]) * r[i];
            for (std::size_t i = 0; i < r.size(); ++i) r[i] -= dot * q[i];
          }
          norm = 0.0;
          for (const auto& z : r) norm += std::norm(z);
          return r;
        };
        // The column of the eigenvalue that E takes (odd position of the
        // run) while most of it remains, so that within a run of close but
        // distinct eigenvalues each vector stays with its own; else the
        // column with the largest remainder.
        double best_norm = -1.0;
        cvec best_vec = remainder(cols[static_cast<std::size_t>(2 * pick)], best_norm);
        if (!(best_norm > 0.5)) {
          for (const cvec& col : cols) {
            double norm = 0.0;
            cvec r = remainder(col, norm);
            if (norm > best_norm) {
              best_norm = norm;
              best_vec = std::move(r);
            }
          }
        }
        if (!(best_norm > 0.0)) break;
        const double len = std::sqrt(best_norm);
        for (auto& z : best_vec) z /= len;
        chosen.push_back(std::move(best_vec));
      }
      first = last + 1;
    }
    if (static_cast<int>(chosen.size()) < n && !failed)
      set_err_mathgen(" Diagonalize_HERM: no orthonormal set of eigenvectors was found");
    const int nr = v->rows() < n ? v->rows() : n;
    const int nc = v->cols() < n ? v->cols() : n;
    for (int j = 1; j <= nc; ++j)
      for (int i = 1; i <= nr; ++i)
        (*v)(i, j) = j <= static_cast<int>(chosen.size())
                         ? std::complex<float>(chosen[static_cast<std::size_t>(j - 1)]
                                                     [static_cast<std::size_t>(i - 1)])
                         : std::complex<float>{};
  }
  const int ne = e.size() < n ? e.size() : n;
  for (int j = 1; j <= ne; ++j) e(j) = d(2 * j - 1);
}

}  // namespace tarn_math_general
