// tarn_math_3d: module state and the closed-form 3-vector and 3x3 matrix
// operations.  Each family is one template instantiated by its suffixed
// members.
#include "numerics/math_3d.hpp"

#include <cmath>
#include <limits>

#include "numerics/math_general.hpp"

namespace tarn_math_3d {

using tarn::farray;
using tarn::fmatrix;

// Clears the flag and the text together. Integer routines such as triple_i never clear an earlier
// error, so a caller that wants to know whether one particular call failed must call this first.
void init_err_math3d() {
  err_math3d = false;
  err_math3d_mess.clear();
}

// The text is cut to 150 characters; a shorter one is kept whole. Each call replaces the previous
// message, so only the latest error can be read.
void set_err_math3d(std::string_view message) {
  err_math3d = true;
  err_math3d_mess = std::string(message.substr(0, 150));
}

// eps is shared by the single and double precision coordinate conversions, so a change here moves
// the axis tolerance of both.
void set_eps(float value) { eps = value; }
void set_eps_default() { eps = 1.0e-5f; }

namespace {

using tarn_math_general::to_deg;
using tarn_math_general::to_rad;
constexpr double pi = 3.141592653589793;

// The result is built in a new array, so a caller may assign it back to u or v. Complex components
// are multiplied as they stand, without conjugation.
template <class T>
farray<T, 3> cross(const farray<T, 3>& u, const farray<T, 3>& v) {
  farray<T, 3> w;
  w(1) = u(2) * v(3) - u(3) * v(2);
  w(2) = u(3) * v(1) - u(1) * v(3);
  w(3) = u(1) * v(2) - u(2) * v(1);
  return w;
}

// Scalar product of a with the cross product of b and c, expanded so that no intermediate vector
// is needed.
template <class T>
T triple(const farray<T, 3>& a, const farray<T, 3>& b, const farray<T, 3>& c) {
  return a(1) * (b(2) * c(3) - b(3) * c(2)) + a(2) * (b(3) * c(1) - b(1) * c(3)) +
         a(3) * (b(1) * c(2) - b(2) * c(1));
}

// Cofactor expansion; the minus sign of the middle cofactor is absorbed by swapping its two
// products.
template <class T>
T determ_first_column(const fmatrix<T, 3, 3>& a) {
  return a(1, 1) * (a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3)) +
         a(2, 1) * (a(3, 2) * a(1, 3) - a(1, 2) * a(3, 3)) +
         a(3, 1) * (a(1, 2) * a(2, 3) - a(2, 2) * a(1, 3));
}

// Adjugate: b(i, j) = (-1)^(i+j) times the minor of a without row j and
// column i, written with cyclic indices so that the sign comes out of the
// order of the two products.
template <class T>
fmatrix<T, 3, 3> adjugate(const fmatrix<T, 3, 3>& a) {
  fmatrix<T, 3, 3> b;
  for (int i = 1; i <= 3; ++i) {
    // The indices wrap around 1, 2, 3: i = 3 gives i1 = 1 and i2 = 2. For i = 1, j = 2 the formula
    // below becomes a(3,2)*a(1,3) - a(3,3)*a(1,2), which is the negated minor without a separate
    // sign factor.
    const int i1 = i % 3 + 1;
    const int i2 = i1 % 3 + 1;
    for (int j = 1; j <= 3; ++j) {
      const int j1 = j % 3 + 1;
      const int j2 = j1 % 3 + 1;
      b(i, j) = a(j1, i1) * a(j2, i2) - a(j1, i2) * a(j2, i1);
    }
  }
  return b;
}

// Determinant from the first row of a against the first column of its
// adjugate b.
template <class T>
T det_from_adjugate(const fmatrix<T, 3, 3>& a, const fmatrix<T, 3, 3>& b) {
  return a(1, 1) * b(1, 1) + a(1, 2) * b(2, 1) + a(1, 3) * b(3, 1);
}

template <class T>
fmatrix<T, 3, 3> invert(const fmatrix<T, 3, 3>& a) {
  fmatrix<T, 3, 3> b = adjugate(a);
  const T det = det_from_adjugate(a, b);
  // min() is the smallest positive normal number, not the most negative one. The negated
  // comparison also catches a NaN determinant, which a plain "<=" would let through to the
  // division. The error state is not set here.
  if (!(std::abs(det) > std::numeric_limits<T>::min())) return fmatrix<T, 3, 3>{};
  for (T& x : b) x /= det;
  return b;
}

// Skew matrix whose product with a column vector u is cross(u, v), not cross(v, u): its first row
// gives v(3)*u(2) - v(2)*u(3). The diagonal is not assigned, so the code relies on a new fmatrix
// starting at zero.
template <class T>
fmatrix<T, 3, 3> mat_cross(const farray<T, 3>& v) {
  fmatrix<T, 3, 3> m;
  m(1, 2) = v(3);
  m(1, 3) = -v(2);
  m(2, 1) = -v(3);
  m(2, 3) = v(1);
  m(3, 1) = v(2);
  m(3, 2) = -v(1);
  return m;
}

// Rows follow u and columns follow v, so swapping the arguments transposes the result. Complex
// values are not conjugated.
template <class T>
fmatrix<T, 3, 3> tensor(const farray<T, 3>& u, const farray<T, 3>& v) {
  fmatrix<T, 3, 3> t;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) t(i, j) = u(i) * v(j);
  return t;
}

// Integer products are formed in 128 bits (a triple product of 32-bit
// components needs 95); a result outside the 32-bit range sets the error state
// and comes back as 0, never as a wrapped value.
__extension__ typedef __int128 wide;

// The range is tested before the cast. The error flag is only ever raised here, so a caller that
// must recognise its own overflow has to lower the flag beforehand.
int narrowed(wide x) {
  if (x > std::numeric_limits<int>::max() || x < std::numeric_limits<int>::min()) {
    set_err_math3d("Integer overflow: the result does not fit in 32 bits");
    return 0;
  }
  return static_cast<int>(x);
}

farray<int, 3> cross_i(const farray<int, 3>& u, const farray<int, 3>& v) {
  // Widening the first factor makes the whole product 128 bits wide; widening after the
  // multiplication would be too late.
  const wide w1 = wide{u(2)} * v(3) - wide{u(3)} * v(2);
  const wide w2 = wide{u(3)} * v(1) - wide{u(1)} * v(3);
  const wide w3 = wide{u(1)} * v(2) - wide{u(2)} * v(1);
  // The flag is lowered for the three conversions so that an error left by an earlier call is not
  // taken for an overflow here. One overflow zeroes the whole vector: u = (0, 65536, 0) and v =
  // (0, 0, 65536) give w1 = 4294967296, so all three components come back as 0. The earlier flag
  // is then merged back in.
  const bool was_set = err_math3d;
  err_math3d = false;
  farray<int, 3> w{{narrowed(w1), narrowed(w2), narrowed(w3)}};
  if (err_math3d) w = farray<int, 3>{};
  err_math3d = err_math3d || was_set;
  return w;
}

// Only the final sum is narrowed, so partial products may exceed 32 bits as long as the result
// fits. A returned 0 may be a true determinant or an overflow; only the error state tells them
// apart.
int triple_i(const farray<int, 3>& a, const farray<int, 3>& b, const farray<int, 3>& c) {
  return narrowed(wide{a(1)} * (wide{b(2)} * c(3) - wide{b(3)} * c(2)) +
                  wide{a(2)} * (wide{b(3)} * c(1) - wide{b(1)} * c(3)) +
                  wide{a(3)} * (wide{b(1)} * c(2) - wide{b(2)} * c(1)));
}

// Only the first character counts. An absent or empty mode, or one with a leading blank, means
// radians.
bool in_degrees(std::optional<std::string_view> mode) {
  return mode && !mode->empty() && (mode->front() == 'D' || mode->front() == 'd');
}

// Angle conversion; the single-precision member scales in double and rounds.
float scaled(float x, double factor) { return static_cast<float>(static_cast<double>(x) * factor); }
double scaled(double x, double factor) { return x * factor; }

template <class T>
void cart_from_cylin(T rho, T phi, T z, farray<T, 3>& x, std::optional<std::string_view> mode) {
  if (in_degrees(mode)) phi = scaled(phi, to_rad);
  x(1) = rho * std::cos(phi);
  x(2) = rho * std::sin(phi);
  x(3) = z;
}

// In degrees, x = (0, 2, 5) gives rho = 2, phi = 90 and z = 5.
template <class T>
void cylindr_coord(const farray<T, 3>& x, T& rho, T& phi, T& z,
                   std::optional<std::string_view> mode) {
  const T tol = static_cast<T>(eps);
  z = x(3);
  rho = std::sqrt(x(1) * x(1) + x(2) * x(2));
  // The tolerance is absolute, not relative to rho. With the default eps, x = (5e-6, 5e-6, 1) gets
  // phi = 0 although rho is still returned as about 7.1e-6.
  if (std::abs(x(2)) > tol || std::abs(x(1)) > tol) {
    phi = std::atan2(x(2), x(1));
  } else {
    phi = T(0);
  }
  if (in_degrees(mode)) phi = scaled(phi, to_deg);
}

// theta is measured from the z axis and phi from x towards y, matching spheric_coord.
template <class T>
void cart_from_spher(T r, T theta, T phi, farray<T, 3>& x, std::optional<std::string_view> mode) {
  if (in_degrees(mode)) {
    theta = scaled(theta, to_rad);
    phi = scaled(phi, to_rad);
  }
  x(1) = r * std::sin(theta) * std::cos(phi);
  x(2) = r * std::sin(theta) * std::sin(phi);
  x(3) = r * std::cos(theta);
}

template <class T>
void spheric_coord(const farray<T, 3>& x, T& r, T& theta, T& phi,
                   std::optional<std::string_view> mode) {
  const T tol = static_cast<T>(eps);
  r = std::sqrt(x(1) * x(1) + x(2) * x(2) + x(3) * x(3));
  if (r > T(0)) {
    T q = x(3) / r;
    // Rounding can push the quotient just past 1 in size, where acos would return NaN.
    if (std::abs(q) > T(1)) q = q < T(0) ? T(-1) : T(1);
    theta = std::acos(q);
    // On the z axis the azimuth is undefined and set to zero; the test
    // against pi is made in double precision.
    if (std::abs(theta) < tol ||
        std::abs(static_cast<double>(theta) - pi) < static_cast<double>(eps)) {
      phi = T(0);
    } else {
      phi = std::atan2(x(2), x(1));
    }
  } else {
    theta = T(0);
    phi = T(0);
  }
  // The conversion comes last because the axis tests above compare theta in radians.
  if (in_degrees(mode)) {
    theta = scaled(theta, to_deg);
    phi = scaled(phi, to_deg);
  }
}

}  // namespace

farray<float, 3> cross_product_sp(const farray<float, 3>& u, const farray<float, 3>& v) {
  return cross(u, v);
}
farray<double, 3> cross_product_dp(const farray<double, 3>& u, const farray<double, 3>& v) {
  return cross(u, v);
}
farray<int, 3> cross_product_in(const farray<int, 3>& u, const farray<int, 3>& v) {
  return cross_i(u, v);
}
farray<std::complex<float>, 3> cross_product_cmpl_sp(const farray<std::complex<float>, 3>& u,
                                                     const farray<std::complex<float>, 3>& v) {
  return cross(u, v);
}
farray<std::complex<double>, 3> cross_product_cmpl_dp(const farray<std::complex<double>, 3>& u,
                                                      const farray<std::complex<double>, 3>& v) {
  return cross(u, v);
}

int determ_v_i(const farray<int, 3>& a, const farray<int, 3>& b, const farray<int, 3>& c) {
  return triple_i(a, b, c);
}
float determ_v_r(const farray<float, 3>& a, const farray<float, 3>& b,
                 const farray<float, 3>& c) {
  return triple(a, b, c);
}
// Expanded down the first column: the triple product of the columns.
int determ_a_i(const fmatrix<int, 3, 3>& a) {
  return triple_i({{a(1, 1), a(2, 1), a(3, 1)}}, {{a(1, 2), a(2, 2), a(3, 2)}},
                  {{a(1, 3), a(2, 3), a(3, 3)}});
}
float determ_a_r(const fmatrix<float, 3, 3>& a) { return determ_first_column(a); }

// A singular matrix is reported only by an all-zero result, unlike matrix_inverse, which sets
// ifail and the error state.
fmatrix<float, 3, 3> invert_sp(const fmatrix<float, 3, 3>& a) { return invert(a); }
fmatrix<double, 3, 3> invert_dp(const fmatrix<double, 3, 3>& a) { return invert(a); }

// a and b must be different matrices, because the determinant reads a after b has been written.
// Any earlier error is cleared on entry.
void matrix_inverse(const fmatrix<float, 3, 3>& a, fmatrix<float, 3, 3>& b, int& ifail) {
  ifail = 0;
  init_err_math3d();
  b = adjugate(a);
  const float det = det_from_adjugate(a, b);
  // The limit is absolute and so depends on the scale of a: a diagonal matrix of 1e-7 has
  // determinant 1e-21 and counts as singular. On this path b keeps the undivided adjugate and must
  // not be used as an inverse.
  if (std::fabs(det) < 1.0e-20f) {
    ifail = 1;
    set_err_math3d("Singular Matrix: inversion imposible");
    return;
  }
  for (float& x : b) x /= det;
}

fmatrix<float, 3, 3> mat_cross_sp(const farray<float, 3>& v) { return mat_cross(v); }
fmatrix<double, 3, 3> mat_cross_dp(const farray<double, 3>& v) { return mat_cross(v); }
fmatrix<int, 3, 3> mat_cross_in(const farray<int, 3>& v) {
  // -INT_MIN has no 32-bit value.
  for (int i = 1; i <= 3; ++i)
    if (v(i) == std::numeric_limits<int>::min()) {
      set_err_math3d("Integer overflow: the result does not fit in 32 bits");
      return fmatrix<int, 3, 3>{};
    }
  return mat_cross(v);
}
fmatrix<std::complex<float>, 3, 3> mat_cross_cmpl_sp(const farray<std::complex<float>, 3>& v) {
  return mat_cross(v);
}
fmatrix<std::complex<double>, 3, 3> mat_cross_cmpl_dp(const farray<std::complex<double>, 3>& v) {
  return mat_cross(v);
}

fmatrix<float, 3, 3> tensor_product_sp(const farray<float, 3>& u, const farray<float, 3>& v) {
  return tensor(u, v);
}
fmatrix<double, 3, 3> tensor_product_dp(const farray<double, 3>& u, const farray<double, 3>& v) {
  return tensor(u, v);
}
fmatrix<int, 3, 3> tensor_product_in(const farray<int, 3>& u, const farray<int, 3>& v) {
  fmatrix<int, 3, 3> t;
  // Same flag handling as in cross_i: one element out of range zeroes the whole matrix, and an
  // error set before the call survives it.
  const bool was_set = err_math3d;
  err_math3d = false;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) t(i, j) = narrowed(wide{u(i)} * v(j));
  if (err_math3d) t = fmatrix<int, 3, 3>{};
  err_math3d = err_math3d || was_set;
  return t;
}
fmatrix<std::complex<float>, 3, 3> tensor_product_cmpl_sp(
    const farray<std::complex<float>, 3>& u, const farray<std::complex<float>, 3>& v) {
  return tensor(u, v);
}
fmatrix<std::complex<double>, 3, 3> tensor_product_cmpl_dp(
    const farray<std::complex<double>, 3>& u, const farray<std::complex<double>, 3>& v) {
  return tensor(u, v);
}

// Length of v after a has been applied to it: a = diag(2, 3, 4) and v = (1, 1, 0) give y = (2, 3,
// 0) and a length of about 3.606.
float veclength(const fmatrix<float, 3, 3>& a, const farray<float, 3>& v) {
  farray<float, 3> y;
  for (int i = 1; i <= 3; ++i) y(i) = a(i, 1) * v(1) + a(i, 2) * v(2) + a(i, 3) * v(3);
  return std::sqrt(y(1) * y(1) + y(2) * y(2) + y(3) * y(3));
}

// Rotations: the two components across the axis are turned, the one along
// it is copied.
farray<float, 3> rotate_ox(const farray<float, 3>& x, float angle) {
  // The angle goes to cosd_sp and sind_sp unconverted. A quarter turn, with c = 0 and s = 1, takes
  // (0, 1, 0) to (0, 0, 1).
  const float c = tarn_math_general::cosd_sp(angle);
  const float s = tarn_math_general::sind_sp(angle);
  return {{x(1), c * x(2) - s * x(3), s * x(2) + c * x(3)}};
}

farray<float, 3> rotate_oy(const farray<float, 3>& x, float angle) {
  const float c = tarn_math_general::cosd_sp(angle);
  const float s = tarn_math_general::sind_sp(angle);
  // The minus sign sits in the third component, opposite to the other two rotations, because the
  // cyclic order runs from z to x: a quarter turn takes (0, 0, 1) to (1, 0, 0).
  return {{c * x(1) + s * x(3), x(2), -s * x(1) + c * x(3)}};
}

farray<float, 3> rotate_oz(const farray<float, 3>& x, float angle) {
  const float c = tarn_math_general::cosd_sp(angle);
  const float s = tarn_math_general::sind_sp(angle);
  return {{c * x(1) - s * x(2), s * x(1) + c * x(2), x(3)}};
}

void get_cart_from_cylin_sp(float rho, float phi, float z, farray<float, 3>& x,
                            std::optional<std::string_view> mode) {
  cart_from_cylin(rho, phi, z, x, mode);
}
void get_cart_from_cylin_dp(double rho, double phi, double z, farray<double, 3>& x,
                            std::optional<std::string_view> mode) {
  cart_from_cylin(rho, phi, z, x, mode);
}
void get_cylindr_coord_sp(const farray<float, 3>& x, float& rho, float& phi, float& z,
                          std::optional<std::string_view> mode) {
  cylindr_coord(x, rho, phi, z, mode);
}
void get_cylindr_coord_dp(const farray<double, 3>& x, double& rho, double& phi, double& z,
                          std::optional<std::string_view> mode) {
  cylindr_coord(x, rho, phi, z, mode);
}
void get_cart_from_spher_sp(float r, float theta, float phi, farray<float, 3>& x,
                            std::optional<std::string_view> mode) {
  cart_from_spher(r, theta, phi, x, mode);
}
void get_cart_from_spher_dp(double r, double theta, double phi, farray<double, 3>& x,
                            std::optional<std::string_view> mode) {
  cart_from_spher(r, theta, phi, x, mode);
}
void get_spheric_coord_sp(const farray<float, 3>& x, float& r, float& theta, float& phi,
                          std::optional<std::string_view> mode) {
  spheric_coord(x, r, theta, phi, mode);
}
// The axis tolerance is the same eps as in single precision, so a vector very close to the z axis
// loses its azimuth. With the default eps, (0, 5e-6, 1) gives phi = 0, and converting back yields
// about (5e-6, 0, 1).
void get_spheric_coord_dp(const farray<double, 3>& x, double& r, double& theta, double& phi,
                          std::optional<std::string_view> mode) {
  spheric_coord(x, r, theta, phi, mode);
}

}  // namespace tarn_math_3d
