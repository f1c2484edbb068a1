#pragma once
// Products, transposes and columns of the fixed 1-based vectors and matrices:
// the array operations the cell and strain routines write as whole-matrix
// expressions.  Sums run over k = 1..n in order, in the element type, so a
// single-precision product rounds after every term.

#include "numerics/arrays.hpp"

namespace tarn {

// (A B)(i, j) = sum over k of A(i, k) B(k, j).
template <class T, int R, int K, int C>
fmatrix<T, R, C> matmul(const fmatrix<T, R, K>& a, const fmatrix<T, K, C>& b) {
  fmatrix<T, R, C> m{};
  for (int j = 1; j <= C; ++j)
    for (int i = 1; i <= R; ++i) {
      T s{};
      for (int k = 1; k <= K; ++k) s += a(i, k) * b(k, j);
      m(i, j) = s;
    }
  return m;
}

// (A x)(i) = sum over k of A(i, k) x(k).
template <class T, int R, int K>
farray<T, R> matmul(const fmatrix<T, R, K>& a, const farray<T, K>& x) {
  farray<T, R> y{};
  for (int i = 1; i <= R; ++i) {
    T s{};
    for (int k = 1; k <= K; ++k) s += a(i, k) * x(k);
    y(i) = s;
  }
  return y;
}

// (x A)(j) = sum over k of x(k) A(k, j): a row vector times a matrix.
template <class T, int K, int C>
farray<T, C> matmul(const farray<T, K>& x, const fmatrix<T, K, C>& a) {
  farray<T, C> y{};
  for (int j = 1; j <= C; ++j) {
    T s{};
    for (int k = 1; k <= K; ++k) s += x(k) * a(k, j);
    y(j) = s;
  }
  return y;
}

template <class T, int R, int C>
fmatrix<T, C, R> transpose(const fmatrix<T, R, C>& a) {
  fmatrix<T, C, R> t{};
  for (int i = 1; i <= R; ++i)
    for (int j = 1; j <= C; ++j) t(j, i) = a(i, j);
  return t;
}

template <class T, int N>
T dot_product(const farray<T, N>& a, const farray<T, N>& b) {
  T s{};
  for (int i = 1; i <= N; ++i) s += a(i) * b(i);
  return s;
}

// -x, element by element.
template <class T, int N>
farray<T, N> negated(const farray<T, N>& x) {
  farray<T, N> m;
  for (int i = 1; i <= N; ++i) m(i) = -x(i);
  return m;
}

template <class T, int N>
fmatrix<T, N, N> identity_matrix() {
  fmatrix<T, N, N> m{};
  for (int i = 1; i <= N; ++i) m(i, i) = T(1);
  return m;
}

// Column j of A as a vector, and a vector stored as column j.
template <class T, int R, int C>
farray<T, R> column(const fmatrix<T, R, C>& a, int j) {
  farray<T, R> x{};
  for (int i = 1; i <= R; ++i) x(i) = a(i, j);
  return x;
}

template <class T, int R, int C>
void set_column(fmatrix<T, R, C>& a, int j, const farray<T, R>& x) {
  for (int i = 1; i <= R; ++i) a(i, j) = x(i);
}

// Row i of A as a vector, and a vector stored as row i.
template <class T, int R, int C>
farray<T, C> row(const fmatrix<T, R, C>& a, int i) {
  farray<T, C> x{};
  for (int j = 1; j <= C; ++j) x(j) = a(i, j);
  return x;
}

template <class T, int R, int C>
void set_row(fmatrix<T, R, C>& a, int i, const farray<T, C>& x) {
  for (int j = 1; j <= C; ++j) a(i, j) = x(j);
}

}  // namespace tarn
