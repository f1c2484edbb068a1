#include "numerics/math_integer_forms.hpp"

#include <cstdint>
#include <utility>

#include "numerics/math_predicates.hpp"

namespace tarn_math_general {

using tarn::dmatrix;
using tarn::mview;

namespace {

// Wrapping 32-bit arithmetic (modulo 2^32), defined for every argument.
int wrap(std::uint32_t u) { return static_cast<int>(u); }
int neg_wrap(int a) { return wrap(0u - static_cast<std::uint32_t>(a)); }
int sub_mul_wrap(int a, int q, int b) {
  return wrap(static_cast<std::uint32_t>(a) -
              static_cast<std::uint32_t>(q) * static_cast<std::uint32_t>(b));
}

// Magnitude without overflow (2^31 for the smallest int).
long long mag(int a) { return a < 0 ? -static_cast<long long>(a) : a; }

void swap_rows(mview<int> a, int r, int i) {
  if (r == i) return;
  for (int k = 1; k <= a.cols(); ++k) std::swap(a(r, k), a(i, k));
}

void negate_row(mview<int> a, int r) {
  for (int k = 1; k <= a.cols(); ++k) a(r, k) = neg_wrap(a(r, k));
}

// Row j becomes row j minus q times row r.
void subtract_row(mview<int> a, int j, int q, int r) {
  for (int k = 1; k <= a.cols(); ++k) a(j, k) = sub_mul_wrap(a(j, k), q, a(r, k));
}

// Row echelon reduction of M by Euclid's algorithm down each column; every
// row operation is repeated on T when T is given.
void echelon(mview<int> M, const mview<int>* T) {
  const int n = M.rows();
  const int m = M.cols();
  if (n == 0 || m == 0) return;
  auto exchange = [&](int r, int i) {
    swap_rows(M, r, i);
    if (T) swap_rows(*T, r, i);
  };
  int r = 1;
  int c = 1;
  while (r <= n && c <= m) {
    // Step 1. Pivot row: r itself, else the first row below with a non-zero in column c.
    int i = r;
    if (M(r, c) == 0) {
      i = 0;
      for (int j = r + 1; j <= n; ++j)
        if (M(j, c) != 0) {
          i = j;
          break;
        }
      if (i == 0) {
        ++c;
        continue;
      }
    }
    // Step 2.
    exchange(r, i);
    // Step 3. Each smaller non-zero magnitude below is brought up at once.
    int w = M(r, c);
    for (int j = i + 1; j <= n; ++j)
      if (M(j, c) != 0 && mag(M(j, c)) < mag(w)) {
        exchange(r, j);
        w = M(r, c);
      }
    // Step 4.
    if (w < 0) {
      negate_row(M, r);
      if (T) negate_row(*T, r);
    }
    // Step 5. Reduce the rows below; repeat while remainders are left.
    if (r < n) {
      for (int j = r + 1; j <= n; ++j) {
        const int q = M(j, c) / M(r, c);
        if (q != 0) {
          subtract_row(M, j, q, r);
          if (T) subtract_row(*T, j, q, r);
        }
      }
      bool remainder = false;
      for (int j = r + 1; j <= n; ++j)
        if (M(j, c) != 0) remainder = true;
      if (remainder) continue;
    }
    // Step 6.
    ++r;
    ++c;
  }
}

void transpose_into(mview<const int> a, mview<int> b) {
  for (int j = 1; j <= a.cols(); ++j)
    for (int i = 1; i <= a.rows(); ++i) b(j, i) = a(i, j);
}

dmatrix<int> identity(int n) {
  dmatrix<int> e(n, n);
  for (int i = 1; i <= n; ++i) e(i, i) = 1;
  return e;
}

}  // namespace

void rowechelonformm(mview<int> M) { echelon(M, nullptr); }

void rowechelonformt(mview<int> M, mview<int> T) { echelon(M, &T); }

void smithnormalform(mview<const int> M, dmatrix<int>& D, dmatrix<int>& P, dmatrix<int>& Q) {
  const int n = M.rows();
  const int m = M.cols();
  // Step 1.
  dmatrix<int> p = identity(n);
  dmatrix<int> q = identity(m);
  // Step 2.
  dmatrix<int> d(n, m);
  for (int j = 1; j <= m; ++j)
    for (int i = 1; i <= n; ++i) d(i, j) = M(i, j);
  // Step 3. Row pass on D, column pass on its transpose W, until D is diagonal.
  dmatrix<int> w(m, n);
  bool row_pass = true;
  for (;;) {
    if (row_pass) {
      rowechelonformt(d, p);
      transpose_into(d, w);
    } else {
      rowechelonformt(w, q);
      transpose_into(w, d);
    }
    if (is_diagonal_matrix_i(d)) break;
    row_pass = !row_pass;
  }
  // Step 4.
  Q = dmatrix<int>(m, m);
  transpose_into(q, Q);
  D = std::move(d);
  P = std::move(p);
}

}  // namespace tarn_math_general
