#pragma once
// 1-based arrays and matrices, so that code indexes the way the tables of the
// suite number things: params(8), vcv(i, j), obs(k).
//
//   farray<T, N>      fixed vector of N elements, indices 1..N
//   fmatrix<T, R, C>  fixed R x C matrix, element (i, j) is row i, column j
//   darray<T>         vector whose size is set at run time, indices 1..size()
//   dmatrix<T>        matrix whose extents are set at run time
//   aview<T>          non-owning 1-based view of any of the vectors above (or of
//                     a std::vector / std::array, whose element 0 becomes 1)
//   mview<T>          non-owning view of any matrix above
//   barray<T, L, U>   fixed vector with indices L..U, for tables numbered from
//                     0 or -1 (model names, data kinds)
//   barray3<T, L1, U1, L2, U2, L3, U3>
//                     fixed three-index array with its own bounds per index
//   darray3<T>        three-index array whose extents are set at run time,
//                     indices 1..n1, 1..n2, 1..n3
//
// Matrices are stored column by column, so a whole matrix handed over as one
// block (and a column taken with col(j)) has the same layout as in Fortran.
// All types have value semantics and compare with ==.  Elements start as
// value-initialised (zero for numbers).  Element access is checked against the
// extents when TARN_BOUNDS_CHECK is defined (debug and sanitizer builds); a
// bad index then stops the program with a message naming the index and range.
// Iteration with begin()/end() runs over the elements in storage order.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace tarn {

// Reports an index outside its range and aborts: a programming error.
[[noreturn]] void index_error(long index, long extent, const char* what);
[[noreturn]] void range_error(long index, long lo, long hi, const char* what);

namespace detail {
inline void check_index([[maybe_unused]] long i, [[maybe_unused]] long n,
                        [[maybe_unused]] const char* what) {
#ifdef TARN_BOUNDS_CHECK
  if (i < 1 || i > n) index_error(i, n, what);
#endif
}
inline void check_range([[maybe_unused]] long i, [[maybe_unused]] long lo,
                        [[maybe_unused]] long hi, [[maybe_unused]] const char* what) {
#ifdef TARN_BOUNDS_CHECK
  if (i < lo || i > hi) range_error(i, lo, hi, what);
#endif
}
}  // namespace detail

template <class T, int N>
struct farray {
  static_assert(N > 0, "farray needs at least one element");
  T v[N]{};

  T& operator()(int i) { detail::check_index(i, N, "farray"); return v[i - 1]; }
  const T& operator()(int i) const { detail::check_index(i, N, "farray"); return v[i - 1]; }
  static constexpr int size() { return N; }
  T* data() { return v; }
  const T* data() const { return v; }
  T* begin() { return v; }
  T* end() { return v + N; }
  const T* begin() const { return v; }
  const T* end() const { return v + N; }
  void fill(const T& x) { for (auto& e : v) e = x; }
  friend bool operator==(const farray&, const farray&) = default;
};

template <class T, int R, int C>
struct fmatrix {
  static_assert(R > 0 && C > 0, "fmatrix needs at least one element");
  T v[R * C]{};

  T& operator()(int i, int j) {
    detail::check_index(i, R, "fmatrix row");
    detail::check_index(j, C, "fmatrix column");
    return v[(j - 1) * R + (i - 1)];
  }
  const T& operator()(int i, int j) const {
    detail::check_index(i, R, "fmatrix row");
    detail::check_index(j, C, "fmatrix column");
    return v[(j - 1) * R + (i - 1)];
  }
  static constexpr int rows() { return R; }
  static constexpr int cols() { return C; }
  static constexpr int size() { return R * C; }
  T* data() { return v; }
  const T* data() const { return v; }
  T* begin() { return v; }
  T* end() { return v + R * C; }
  const T* begin() const { return v; }
  const T* end() const { return v + R * C; }
  void fill(const T& x) { for (auto& e : v) e = x; }
  friend bool operator==(const fmatrix&, const fmatrix&) = default;
};

template <class T>
struct darray {
  std::vector<T> v;

  darray() = default;
  explicit darray(int n, const T& x = T{}) : v(n > 0 ? static_cast<std::size_t>(n) : 0, x) {}
  darray(std::initializer_list<T> init) : v(init) {}

  T& operator()(int i) { detail::check_index(i, size(), "darray"); return v[i - 1]; }
  const T& operator()(int i) const { detail::check_index(i, size(), "darray"); return v[i - 1]; }
  int size() const { return static_cast<int>(v.size()); }
  bool empty() const { return v.empty(); }
  // A negative size allocates nothing.
  void resize(int n, const T& x = T{}) { v.resize(n > 0 ? static_cast<std::size_t>(n) : 0, x); }
  void clear() { v.clear(); }
  void push_back(const T& x) { v.push_back(x); }
  T* data() { return v.data(); }
  const T* data() const { return v.data(); }
  auto begin() { return v.begin(); }
  auto end() { return v.end(); }
  auto begin() const { return v.begin(); }
  auto end() const { return v.end(); }
  void fill(const T& x) { for (auto& e : v) e = x; }
  friend bool operator==(const darray&, const darray&) = default;
};

template <class T>
struct dmatrix {
  int nrow = 0;
  int ncol = 0;
  std::vector<T> v;

  dmatrix() = default;
  dmatrix(int r, int c, const T& x = T{})
      : nrow(r > 0 ? r : 0), ncol(c > 0 ? c : 0),
        v(static_cast<std::size_t>(nrow) * static_cast<std::size_t>(ncol), x) {}

  T& operator()(int i, int j) {
    detail::check_index(i, nrow, "dmatrix row");
    detail::check_index(j, ncol, "dmatrix column");
    return v[static_cast<std::size_t>(j - 1) * nrow + (i - 1)];
  }
  const T& operator()(int i, int j) const {
    detail::check_index(i, nrow, "dmatrix row");
    detail::check_index(j, ncol, "dmatrix column");
    return v[static_cast<std::size_t>(j - 1) * nrow + (i - 1)];
  }
  int rows() const { return nrow; }
  int cols() const { return ncol; }
  int size() const { return nrow * ncol; }
  T* data() { return v.data(); }
  const T* data() const { return v.data(); }
  auto begin() { return v.begin(); }
  auto end() { return v.end(); }
  auto begin() const { return v.begin(); }
  auto end() const { return v.end(); }
  void fill(const T& x) { for (auto& e : v) e = x; }
  friend bool operator==(const dmatrix&, const dmatrix&) = default;
};

template <class T, int L, int U>
struct barray {
  static_assert(U >= L, "barray needs at least one element");
  static constexpr int N = U - L + 1;
  T v[N]{};

  T& operator()(int i) { detail::check_range(i, L, U, "barray"); return v[i - L]; }
  const T& operator()(int i) const { detail::check_range(i, L, U, "barray"); return v[i - L]; }
  static constexpr int lbound() { return L; }
  static constexpr int ubound() { return U; }
  static constexpr int size() { return N; }
  T* data() { return v; }
  const T* data() const { return v; }
  T* begin() { return v; }
  T* end() { return v + N; }
  const T* begin() const { return v; }
  const T* end() const { return v + N; }
  void fill(const T& x) { for (auto& e : v) e = x; }
  friend bool operator==(const barray&, const barray&) = default;
};

template <class T, int L1, int U1, int L2, int U2, int L3, int U3>
struct barray3 {
  static_assert(U1 >= L1 && U2 >= L2 && U3 >= L3, "barray3 needs at least one element");
  static constexpr int N1 = U1 - L1 + 1;
  static constexpr int N2 = U2 - L2 + 1;
  static constexpr int N3 = U3 - L3 + 1;
  T v[N1 * N2 * N3]{};

  T& operator()(int i, int j, int k) { return v[offset(i, j, k)]; }
  const T& operator()(int i, int j, int k) const { return v[offset(i, j, k)]; }
  static constexpr int size() { return N1 * N2 * N3; }
  T* data() { return v; }
  const T* data() const { return v; }
  T* begin() { return v; }
  T* end() { return v + size(); }
  const T* begin() const { return v; }
  const T* end() const { return v + size(); }
  void fill(const T& x) { for (auto& e : v) e = x; }
  friend bool operator==(const barray3&, const barray3&) = default;

 private:
  static int offset(int i, int j, int k) {
    detail::check_range(i, L1, U1, "barray3 first index");
    detail::check_range(j, L2, U2, "barray3 second index");
    detail::check_range(k, L3, U3, "barray3 third index");
    return ((k - L3) * N2 + (j - L2)) * N1 + (i - L1);
  }
};

template <class T>
struct darray3 {
  int n1 = 0;
  int n2 = 0;
  int n3 = 0;
  std::vector<T> v;

  darray3() = default;
  // A negative extent counts as 0.
  darray3(int e1, int e2, int e3, const T& x = T{})
      : n1(e1 > 0 ? e1 : 0), n2(e2 > 0 ? e2 : 0), n3(e3 > 0 ? e3 : 0),
        v(static_cast<std::size_t>(n1) * static_cast<std::size_t>(n2) *
              static_cast<std::size_t>(n3), x) {}

  T& operator()(int i, int j, int k) { return v[offset(i, j, k)]; }
  const T& operator()(int i, int j, int k) const { return v[offset(i, j, k)]; }
  int extent(int dim) const { return dim == 1 ? n1 : dim == 2 ? n2 : n3; }
  int size() const { return static_cast<int>(v.size()); }
  bool empty() const { return v.empty(); }
  void clear() { n1 = n2 = n3 = 0; v.clear(); }
  T* data() { return v.data(); }
  const T* data() const { return v.data(); }
  friend bool operator==(const darray3&, const darray3&) = default;

 private:
  std::size_t offset(int i, int j, int k) const {
    detail::check_index(i, n1, "darray3 first index");
    detail::check_index(j, n2, "darray3 second index");
    detail::check_index(k, n3, "darray3 third index");
    return (static_cast<std::size_t>(k - 1) * n2 + (j - 1)) * n1 + (i - 1);
  }
};

// A 1-based view of n contiguous elements owned by someone else.  Library
// routines that accept vectors of any length take an aview by value.
template <class T>
struct aview {
  T* p = nullptr;
  int n = 0;

  aview() = default;
  aview(T* data, int size) : p(data), n(size) {}
  template <class U, int N>
  aview(farray<U, N>& a) : p(a.data()), n(N) {}
  template <class U, int N>
  aview(const farray<U, N>& a) : p(a.data()), n(N) {}
  template <class U>
  aview(darray<U>& a) : p(a.data()), n(a.size()) {}
  template <class U>
  aview(const darray<U>& a) : p(a.data()), n(a.size()) {}
  template <class U>
  aview(std::vector<U>& a) : p(a.data()), n(static_cast<int>(a.size())) {}
  template <class U>
  aview(const std::vector<U>& a) : p(a.data()), n(static_cast<int>(a.size())) {}
  template <class U, std::size_t N>
  aview(std::array<U, N>& a) : p(a.data()), n(static_cast<int>(N)) {}
  template <class U, std::size_t N>
  aview(const std::array<U, N>& a) : p(a.data()), n(static_cast<int>(N)) {}
  template <class U>
  aview(aview<U> a) : p(a.p), n(a.n) {}

  T& operator()(int i) const { detail::check_index(i, n, "aview"); return p[i - 1]; }
  int size() const { return n; }
  T* data() const { return p; }
  T* begin() const { return p; }
  T* end() const { return p + n; }
  // Elements first..last (1-based, inclusive) as a view of their own.
  aview sub(int first, int last) const {
    if (last < first) return aview(p, 0);
    detail::check_index(first, n, "aview sub");
    detail::check_index(last, n, "aview sub");
    return aview(p + (first - 1), last - first + 1);
  }
  void fill(const T& x) const { for (int i = 0; i < n; ++i) p[i] = x; }
};

// A view of a column-major matrix of nrow x ncol elements.
template <class T>
struct mview {
  T* p = nullptr;
  int nrow = 0;
  int ncol = 0;

  mview() = default;
  mview(T* data, int r, int c) : p(data), nrow(r), ncol(c) {}
  template <class U, int R, int C>
  mview(fmatrix<U, R, C>& m) : p(m.data()), nrow(R), ncol(C) {}
  template <class U, int R, int C>
  mview(const fmatrix<U, R, C>& m) : p(m.data()), nrow(R), ncol(C) {}
  template <class U>
  mview(dmatrix<U>& m) : p(m.data()), nrow(m.rows()), ncol(m.cols()) {}
  template <class U>
  mview(const dmatrix<U>& m) : p(m.data()), nrow(m.rows()), ncol(m.cols()) {}
  template <class U>
  mview(mview<U> m) : p(m.p), nrow(m.nrow), ncol(m.ncol) {}

  T& operator()(int i, int j) const {
    detail::check_index(i, nrow, "mview row");
    detail::check_index(j, ncol, "mview column");
    return p[static_cast<std::size_t>(j - 1) * nrow + (i - 1)];
  }
  int rows() const { return nrow; }
  int cols() const { return ncol; }
  T* data() const { return p; }
  // Column j as a 1-based vector view.
  aview<T> col(int j) const {
    detail::check_index(j, ncol, "mview column");
    return aview<T>(p + static_cast<std::size_t>(j - 1) * nrow, nrow);
  }
};

// Column j of a fixed matrix as a vector view.
template <class T, int R, int C>
aview<T> col(fmatrix<T, R, C>& m, int j) { return mview<T>(m).col(j); }
template <class T, int R, int C>
aview<const T> col(const fmatrix<T, R, C>& m, int j) { return mview<const T>(m).col(j); }

}  // namespace tarn
