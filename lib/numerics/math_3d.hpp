#pragma once
// tarn_math_3d: 3-vectors and 3x3 matrices in closed form - cross and triple
// products, determinants, inverses, cross-product and outer-product matrices,
// rotations about the Cartesian axes, and Cartesian / cylindrical / spherical
// coordinates.  Vectors are farray<T, 3>, matrices fmatrix<T, 3, 3> (element
// (i, j) is row i, column j).  Complex products are plain (never conjugated).
// Integer members use 32-bit arithmetic without overflow guard.

#include <complex>
#include <optional>
#include <string>
#include <string_view>

#include "numerics/arrays.hpp"

namespace tarn_math_3d {

// ---- Module state ----------------------------------------------------------
inline float eps = 1.0e-5f;          // coordinate/angle under it counts as zero
inline bool err_math3d = false;      // set by a failing routine of the module
inline std::string err_math3d_mess;  // its message (at most 150 characters)

void init_err_math3d();
// Sets err_math3d with the message (cut to 150 characters).
void set_err_math3d(std::string_view message);
void set_eps(float value);
// Restores eps to 1e-5.
void set_eps_default();

// ---- Cross products w = u x v ------------------------------------------------
tarn::farray<float, 3> cross_product_sp(const tarn::farray<float, 3>& u,
                                        const tarn::farray<float, 3>& v);
tarn::farray<double, 3> cross_product_dp(const tarn::farray<double, 3>& u,
                                         const tarn::farray<double, 3>& v);
tarn::farray<int, 3> cross_product_in(const tarn::farray<int, 3>& u, const tarn::farray<int, 3>& v);
tarn::farray<std::complex<float>, 3> cross_product_cmpl_sp(
    const tarn::farray<std::complex<float>, 3>& u, const tarn::farray<std::complex<float>, 3>& v);
tarn::farray<std::complex<double>, 3> cross_product_cmpl_dp(
    const tarn::farray<std::complex<double>, 3>& u, const tarn::farray<std::complex<double>, 3>& v);

// ---- Triple products and determinants ------------------------------------------
// a . (b x c): the determinant of the matrix with rows a, b, c.
int determ_v_i(const tarn::farray<int, 3>& a, const tarn::farray<int, 3>& b,
               const tarn::farray<int, 3>& c);
float determ_v_r(const tarn::farray<float, 3>& a, const tarn::farray<float, 3>& b,
                 const tarn::farray<float, 3>& c);
// Determinant expanded down the first column.
int determ_a_i(const tarn::fmatrix<int, 3, 3>& a);
float determ_a_r(const tarn::fmatrix<float, 3, 3>& a);

// ---- Inverses ------------------------------------------------------------------
// Adjugate over the determinant; the zero matrix when abs(det) is not greater
// than the smallest positive normal number of the precision.  The error state
// is not touched.
tarn::fmatrix<float, 3, 3> invert_sp(const tarn::fmatrix<float, 3, 3>& a);
tarn::fmatrix<double, 3, 3> invert_dp(const tarn::fmatrix<double, 3, 3>& a);
// b = inverse of a, ifail = 0.  Clears the error state on entry; when
// abs(det) < 1e-20, ifail = 1, err_math3d is set and b holds the adjugate.
void matrix_inverse(const tarn::fmatrix<float, 3, 3>& a, tarn::fmatrix<float, 3, 3>& b, int& ifail);

// ---- Cross-product matrix: M w = w x v ------------------------------------------
tarn::fmatrix<float, 3, 3> mat_cross_sp(const tarn::farray<float, 3>& v);
tarn::fmatrix<double, 3, 3> mat_cross_dp(const tarn::farray<double, 3>& v);
tarn::fmatrix<int, 3, 3> mat_cross_in(const tarn::farray<int, 3>& v);
tarn::fmatrix<std::complex<float>, 3, 3> mat_cross_cmpl_sp(
    const tarn::farray<std::complex<float>, 3>& v);
tarn::fmatrix<std::complex<double>, 3, 3> mat_cross_cmpl_dp(
    const tarn::farray<std::complex<double>, 3>& v);

// ---- Outer products T(i, j) = u(i) v(j) ---------------------------------------------
tarn::fmatrix<float, 3, 3> tensor_product_sp(const tarn::farray<float, 3>& u,
                                             const tarn::farray<float, 3>& v);
tarn::fmatrix<double, 3, 3> tensor_product_dp(const tarn::farray<double, 3>& u,
                                              const tarn::farray<double, 3>& v);
tarn::fmatrix<int, 3, 3> tensor_product_in(const tarn::farray<int, 3>& u,
                                           const tarn::farray<int, 3>& v);
tarn::fmatrix<std::complex<float>, 3, 3> tensor_product_cmpl_sp(
    const tarn::farray<std::complex<float>, 3>& u, const tarn::farray<std::complex<float>, 3>& v);
tarn::fmatrix<std::complex<double>, 3, 3> tensor_product_cmpl_dp(
    const tarn::farray<std::complex<double>, 3>& u, const tarn::farray<std::complex<double>, 3>& v);

// Euclidean length of a v.
float veclength(const tarn::fmatrix<float, 3, 3>& a, const tarn::farray<float, 3>& v);

// ---- Rotations by an angle in degrees (anticlockwise seen from the axis) -------
tarn::farray<float, 3> rotate_ox(const tarn::farray<float, 3>& x, float angle);
tarn::farray<float, 3> rotate_oy(const tarn::farray<float, 3>& x, float angle);
tarn::farray<float, 3> rotate_oz(const tarn::farray<float, 3>& x, float angle);

// ---- Coordinate conversions --------------------------------------------------------
// mode: angles in degrees when present and its first character is 'D' or 'd',
// in radians otherwise.  theta is the angle from the z axis, phi the azimuth
// from the x axis, in (-pi, pi].
void get_cart_from_cylin_sp(float rho, float phi, float z, tarn::farray<float, 3>& x,
                            std::optional<std::string_view> mode = std::nullopt);
void get_cart_from_cylin_dp(double rho, double phi, double z, tarn::farray<double, 3>& x,
                            std::optional<std::string_view> mode = std::nullopt);
// phi = 0 when both x(1) and x(2) are within eps.
void get_cylindr_coord_sp(const tarn::farray<float, 3>& x, float& rho, float& phi, float& z,
                          std::optional<std::string_view> mode = std::nullopt);
void get_cylindr_coord_dp(const tarn::farray<double, 3>& x, double& rho, double& phi, double& z,
                          std::optional<std::string_view> mode = std::nullopt);
void get_cart_from_spher_sp(float r, float theta, float phi, tarn::farray<float, 3>& x,
                            std::optional<std::string_view> mode = std::nullopt);
void get_cart_from_spher_dp(double r, double theta, double phi, tarn::farray<double, 3>& x,
                            std::optional<std::string_view> mode = std::nullopt);
// phi = 0 on the z axis (theta within eps of 0 or pi); r = theta = phi = 0
// unless r > 0.
void get_spheric_coord_sp(const tarn::farray<float, 3>& x, float& r, float& theta, float& phi,
                          std::optional<std::string_view> mode = std::nullopt);
void get_spheric_coord_dp(const tarn::farray<double, 3>& x, double& r, double& theta, double& phi,
                          std::optional<std::string_view> mode = std::nullopt);

}  // namespace tarn_math_3d
