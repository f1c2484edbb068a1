// tarn_math_general: tolerance tests, equality, collinearity, co-primality,
// gcd and lcm, Euclidean norm, extremes, range tests, bisection.
#include "numerics/math_general.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace tarn_math_general {

namespace {

using tarn::aview;
using tarn::mview;

// Modulus sqrt(re^2 + im^2) of a single complex, formed in double precision.
double modulus(std::complex<float> z) {
  const double re = z.real();
  const double im = z.imag();
  return std::sqrt(re * re + im * im);
}

// Nearest integer, half away from zero, converted to single precision.  An
// argument without a 32-bit nearest integer (NaN included) gives nullopt;
// the explicit range test keeps the conversion to int defined.
std::optional<float> nint_single(double x) {
  if (!(x > -2147483648.5 && x < 2147483647.5)) return std::nullopt;
  return static_cast<float>(static_cast<int>(std::round(x)));
}

// Whether an element differs from its nearest integer by more than tol.
bool integral_sp(float x, float tol) {
  if (std::isnan(x)) return true;  // a NaN difference counts as within tolerance
  const std::optional<float> k = nint_single(x);
  if (!k) return false;  // outside the int range: not integral
  return !(std::fabs(*k - x) > tol);
}

bool integral_dp(double x, double tol) {
  if (std::isnan(x)) return true;
  const std::optional<float> k = nint_single(x);
  if (!k) return false;
  return !(std::fabs(static_cast<double>(*k) - x) > tol);
}

template <class T, class Same>
bool equal_vectors(aview<const T> a, aview<const T> b, int n, Same same) {
  if (n <= 0) return true;
  // Count beyond an array: false, nothing read past it.
  if (n > a.size() || n > b.size()) return false;
  for (int i = 1; i <= n; ++i)
    if (!same(a(i), b(i))) return false;
  return true;
}

// Elements (i, j), i = 1..rows, j = 1..cols, of a and b.
template <class T, class Same>
bool equal_blocks(mview<const T> a, mview<const T> b, int rows, int cols, Same same) {
  if (rows <= 0 || cols <= 0) return true;
  // Block beyond a matrix: false, nothing read past it.
  if (rows > a.rows() || cols > a.cols() || rows > b.rows() || cols > b.cols()) return false;
  for (int j = 1; j <= cols; ++j)
    for (int i = 1; i <= rows; ++i)
      if (!same(a(i, j), b(i, j))) return false;
  return true;
}

bool same_i(int x, int y) { return x == y; }
bool same_r(float x, float y) { return !(std::fabs(x - y) > epss); }

template <class T>
bool in_limits(int n, mview<const T> limits, aview<const T> values) {
  if (n <= 0) return true;
  // Count beyond the limits or the values: false, nothing read past them.
  if (limits.rows() < 2 || n > limits.cols() || n > values.size()) return false;
  for (int i = 1; i <= n; ++i)
    if (!(limits(1, i) <= values(i) && values(i) <= limits(2, i))) return false;
  return true;
}

template <class T, class Null>
bool null_vector(aview<const T> v, Null is_zero) {
  for (const T& x : v)
    if (!is_zero(x)) return false;
  return true;
}

template <class T, class Null>
bool diagonal_matrix(mview<const T> a, Null is_zero) {
  for (int j = 1; j <= a.cols(); ++j)
    for (int i = 1; i <= a.rows(); ++i)
      if (i != j && !is_zero(a(i, j))) return false;
  return true;
}

// First index whose value beats the running extreme (strictly), the extreme
// starting at start and the index at 1.
template <class T, class Beats>
int first_extreme(aview<const T> v, T start, Beats beats) {
  T best = start;
  int at = 1;
  for (int i = 1; i <= v.size(); ++i)
    if (beats(v(i), best)) {
      best = v(i);
      at = i;
    }
  return at;
}

template <class T>
int first_min(aview<const T> v, T start) {
  return first_extreme(v, start, [](T x, T best) { return x < best; });
}

// Bisection in t(1..n) (Press et al., Numerical Recipes, locate).
template <class T>
int locate(aview<const T> t, int n, T x) {
  n = std::min(n, t.size());  // count beyond the table: the whole table
  if (n < 1) return 0;
  if (x <= t(1)) return 1;
  if (x >= t(n)) return n;
  int jl = 0;
  int ju = n + 1;
  while (ju - jl > 1) {
    const int jm = (jl + ju) / 2;
    if (x > t(jm))
      jl = jm;
    else
      ju = jm;
  }
  return jl;
}

}  // namespace

// ---- Tolerance and integral-value tests ------------------------------------

bool negligibler(float x) { return !(std::fabs(x) > epss); }

bool negligiblec(std::complex<float> z) { return !(modulus(z) > epss); }

bool zbelongn(float x) { return integral_sp(x, epss); }

bool zbelongn_dp(double x) { return integral_dp(x, ep_ss); }

bool zbelongv(aview<const float> v) {
  bool all = true;
  for (float e : v) all = integral_sp(e, epss) && all;
  return all;
}

bool zbelongv_dp(aview<const double> v) {
  bool all = true;
  for (double e : v) all = integral_dp(e, ep_ss) && all;
  return all;
}

bool zbelongm(mview<const float> m) {
  bool all = true;
  for (int j = 1; j <= m.cols(); ++j)
    for (int i = 1; i <= m.rows(); ++i) all = integral_sp(m(i, j), epss) && all;
  return all;
}

bool zbelongm_dp(mview<const double> m) {
  bool all = true;
  for (int j = 1; j <= m.cols(); ++j)
    for (int i = 1; i <= m.rows(); ++i) all = integral_dp(m(i, j), ep_ss) && all;
  return all;
}

// ---- Equality ------------------------------------------------------------------

bool equal_vector_i(aview<const int> a, aview<const int> b, int n) {
  return equal_vectors(a, b, n, same_i);
}

bool equal_vector_r(aview<const float> a, aview<const float> b, int n) {
  return equal_vectors(a, b, n, same_r);
}

bool equal_vector_ind(aview<const int> a, aview<const int> b) {
  return a.size() == b.size() && equal_vectors(a, b, a.size(), same_i);
}

bool equal_vector_rnd(aview<const float> a, aview<const float> b) {
  return a.size() == b.size() && equal_vectors(a, b, a.size(), same_r);
}

bool equal_matrix_i(mview<const int> a, mview<const int> b, int n) {
  return equal_blocks(a, b, n, n, same_i);
}

bool equal_matrix_r(mview<const float> a, mview<const float> b, int n) {
  return equal_blocks(a, b, n, n, same_r);
}

bool equal_matrix_ind(mview<const int> a, mview<const int> b) {
  return equal_blocks(a, b, a.rows(), a.cols(), same_i);
}

bool equal_matrix_rnd(mview<const float> a, mview<const float> b) {
  return equal_blocks(a, b, a.rows(), a.cols(), same_r);
}

// ---- Collinearity and co-primality ------------------------------------------

bool co_linear_i(aview<const int> a, aview<const int> b, int n) {
  if (n < 1 || n > a.size() || n > b.size()) return false;  // count beyond an array: false
  int ia = 0;
  int ib = 0;
  for (int k = 1; k <= n && ia == 0; ++k)
    if (a(k) != 0) ia = k;
  for (int k = 1; k <= n && ib == 0; ++k)
    if (b(k) != 0) ib = k;
  if (ia == 0 && ib == 0) return true;
  if (ia != ib) return false;
  const float c = static_cast<float>(a(ia)) / static_cast<float>(b(ia));
  for (int k = 1; k <= n; ++k)
    if (std::fabs(static_cast<float>(a(k)) - static_cast<float>(b(k)) * c) > epss) return false;
  return true;
}

bool co_linear_r(aview<const float> a, aview<const float> b, int n) {
  if (n < 1 || n > a.size() || n > b.size()) return false;  // count beyond an array: false
  int ia = 0;
  int ib = 0;
  for (int k = 1; k <= n && ia == 0; ++k)
    if (std::fabs(a(k)) > epss) ia = k;
  for (int k = 1; k <= n && ib == 0; ++k)
    if (std::fabs(b(k)) > epss) ib = k;
  if (ia == 0 || ib == 0 || ia != ib) return false;
  const float c = a(ia) / b(ia);
  for (int k = 1; k <= n; ++k)
    if (std::fabs(a(k) - c * b(k)) > epss) return false;
  return true;
}

bool co_linear_c(aview<const std::complex<float>> a, aview<const std::complex<float>> b, int n) {
  if (n < 1 || n > a.size() || n > b.size()) return false;  // count beyond an array: false
  int ia = 0;
  int ib = 0;
  for (int k = 1; k <= n && ia == 0; ++k)
    if (modulus(a(k)) > epss) ia = k;
  for (int k = 1; k <= n && ib == 0; ++k)
    if (modulus(b(k)) > epss) ib = k;
  if (ia == 0 || ib == 0 || ia != ib) return false;
  // c = a conj(b) / |b|^2 in double, rounded to single.
  const std::complex<double> num =
      std::complex<double>(a(ia)) * std::conj(std::complex<double>(b(ia)));
  const double mb = modulus(b(ia));
  const std::complex<float> c(static_cast<float>(num.real() / (mb * mb)),
                              static_cast<float>(num.imag() / (mb * mb)));
  for (int k = 1; k <= n; ++k)
    if (modulus(a(k) - c * b(k)) > epss) return false;
  return true;
}

bool co_prime(aview<const int> v, std::optional<int> bound) {
  // Magnitudes in 64 bits: the smallest int has no int magnitude.
  long long m = std::numeric_limits<int>::min();
  for (int x : v) m = std::max(m, std::llabs(static_cast<long long>(x)));
  if (m == 1) return true;
  if (m == 0) return false;
  const long long top = bound ? static_cast<long long>(*bound) : m;
  int np = 1000;
  if (top <= primes(1000)) {
    np = 1;
    while (primes(np) < top) ++np;
  }
  for (int k = 1; k <= np; ++k) {
    const int p = primes(k);
    bool divides_all = true;
    for (int x : v)
      if (x % p != 0) {
        divides_all = false;
        break;
      }
    if (divides_all) return false;
  }
  return true;
}

// ---- Range, null and diagonal tests -------------------------------------------

bool in_limits_int(int n, mview<const int> limits, aview<const int> values) {
  return in_limits(n, limits, values);
}

bool in_limits_sp(int n, mview<const float> limits, aview<const float> values) {
  return in_limits(n, limits, values);
}

bool in_limits_dp(int n, mview<const double> limits, aview<const double> values) {
  return in_limits(n, limits, values);
}

bool is_null_vector_i(aview<const int> v) {
  return null_vector(v, [](int x) { return x == 0; });
}

bool is_null_vector_r(aview<const float> v) {
  return null_vector(v, [](float x) { return !(std::fabs(x) > 1.0e-5f); });
}

bool is_null_vector_dp(aview<const double> v) {
  return null_vector(v, [](double x) { return !(std::fabs(x) > 1.0e-8); });
}

bool is_diagonal_matrix_i(mview<const int> a) {
  return diagonal_matrix(a, [](int x) { return x == 0; });
}

bool is_diagonal_matrix_r(mview<const float> a) {
  return diagonal_matrix(a, [](float x) { return !(std::fabs(x) > 1.0e-5f); });
}

bool is_diagonal_matrix_dp(mview<const double> a) {
  return diagonal_matrix(a, [](double x) { return !(std::fabs(x) > 1.0e-8); });
}

// ---- Integer arithmetic ----------------------------------------------------------

int pgcd(int a, int b) {
  // Zero or negative arguments: Euclid on the magnitudes, so pgcd(a, 0) = |a| and no division by 0.
  long long u = std::llabs(static_cast<long long>(a));
  long long v = std::llabs(static_cast<long long>(b));
  if (u < v) std::swap(u, v);
  while (v != 0) {
    const long long r = u % v;
    u = v;
    v = r;
  }
  return static_cast<int>(u);
}

int ppcm(int a, int b) {
  // The multiple of the magnitudes: ppcm(-4, 6) = ppcm(4, 6) = 12.
  long long u = std::max(std::llabs(static_cast<long long>(a)), std::llabs(static_cast<long long>(b)));
  long long v = std::min(std::llabs(static_cast<long long>(a)), std::llabs(static_cast<long long>(b)));
  if (v <= 1) return static_cast<int>(u);
  const long long top = static_cast<long long>(std::sqrt(static_cast<float>(u))) + 1;
  long long result = 1;
  for (long long i = 2; i <= top; ++i) {
    while (u % i == 0 || v % i == 0) {
      result *= i;
      if (u % i == 0) u /= i;
      if (v % i == 0) v /= i;
    }
  }
  // Leftover factors: 1 or primes above the trial bound, a common one once.
  result *= (u == v) ? u : u * v;
  return static_cast<int>(result);
}

// ---- Numeric results ---------------------------------------------------------------

float euclidean_norm(int n, aview<const float> x) {
  // rdwarf is the square root of the smallest normal single-precision number
  // (2^-63), so that the square of every intermediate component is a normal
  // number.  The double-precision constant 3.834e-20 of the published routine
  // would square components between it and 1.08e-19 into subnormals, which
  // flush to zero and make the norm of (5e-20) zero.
  constexpr float rdwarf = 1.0842022e-19f;
  constexpr float rgiant = 1.304e19f;
  n = std::min(n, x.size());  // count beyond x: the whole of x, nothing read past it
  if (n <= 0) return 0.0f;
  float s1 = 0.0f;
  float s2 = 0.0f;
  float s3 = 0.0f;
  float x1max = 0.0f;
  float x3max = 0.0f;
  const float agiant = rgiant / static_cast<float>(n);
  for (int i = 1; i <= n; ++i) {
    const float xabs = std::fabs(x(i));
    if (xabs > rdwarf && xabs < agiant) {
      s2 = s2 + xabs * xabs;
    } else if (xabs > rdwarf) {
      if (xabs > x1max) {
        const float r = x1max / xabs;
        s1 = 1.0f + s1 * (r * r);
        x1max = xabs;
      } else {
        const float r = xabs / x1max;
        s1 = s1 + r * r;
      }
    } else if (xabs > x3max) {
      const float r = x3max / xabs;
      s3 = 1.0f + s3 * (r * r);
      x3max = xabs;
    } else if (xabs != 0.0f) {
      const float r = xabs / x3max;
      s3 = s3 + r * r;
    }
  }
  if (s1 != 0.0f) return x1max * std::sqrt(s1 + (s2 / x1max) / x1max);
  if (s2 != 0.0f) {
    if (s2 >= x3max) return std::sqrt(s2 * (1.0f + (x3max / s2) * (x3max * s3)));
    return std::sqrt(x3max * (s2 / x3max + x3max * s3));
  }
  return x3max * std::sqrt(s3);
}

int imaxloc_i(aview<const int> v) {
  return first_extreme(v, std::numeric_limits<int>::min(),
                       [](int x, int best) { return x > best; });
}

int imaxloc_sp(aview<const float> v) {
  return first_extreme(v, -std::numeric_limits<float>::infinity(),
                       [](float x, float best) { return x > best; });
}

int imaxloc_dp(aview<const double> v) {
  return first_extreme(v, -std::numeric_limits<double>::infinity(),
                       [](double x, double best) { return x > best; });
}

int iminloc_i(aview<const int> v) { return first_min(v, std::numeric_limits<int>::max()); }

int iminloc_sp(aview<const float> v) {
  return first_min(v, std::numeric_limits<float>::infinity());
}

int iminloc_dp(aview<const double> v) {
  return first_min(v, std::numeric_limits<double>::infinity());
}

int locate_i(aview<const int> t, int n, int x) { return locate(t, n, x); }

int locate_ib(aview<const int> t, int x) { return locate(t, t.size(), x); }

int locate_rb(aview<const float> t, float x) { return locate(t, t.size(), x); }

tarn::darray<float> modulo_lat(aview<const float> u) {
  tarn::darray<float> r(u.size());
  for (int i = 1; i <= u.size(); ++i) {
    const float y = u(i) + 10.0f;
    r(i) = y - std::trunc(y);
  }
  return r;
}

}  // namespace tarn_math_general
