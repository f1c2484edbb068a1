#pragma once
// tarn_math_general: Bessel functions of the first kind of integer order, the
// error function and factorials, in single precision.  J0 and J1 by rational
// and asymptotic approximations, Jn by recurrence (Press et al., Numerical
// Recipes, 2nd ed. 1992, section 6.5); erf by the rational approximations of
// Cody (1969), Math. Comp. 23, 631, as arranged in the NSWC library (Morris).

#include "numerics/arrays.hpp"

namespace tarn_math_general {

// Coefficients of the rational approximations of erf (double precision).
inline constexpr tarn::farray<double, 5> a = {{7.7105849500132e-05, -0.00133733772997339,
                                               0.0323076579225834, 0.0479137145607681,
                                               0.128379167095513}};
inline constexpr tarn::farray<double, 3> b = {{0.00301048631703895, 0.0538971687740286,
                                               0.375795757275549}};
inline constexpr tarn::farray<double, 8> p = {{-1.36864857382717e-07, 0.564195517478974,
                                               7.21175825088309, 43.1622272220567,
                                               152.98928504694, 339.320816734344,
                                               451.918953711873, 300.459261020162}};
inline constexpr tarn::farray<double, 8> q = {{1.0, 12.7827273196294, 77.0001529352295,
                                               277.585444743988, 638.980264465631,
                                               931.35409485061, 790.950925327898,
                                               300.459260956983}};
inline constexpr tarn::farray<double, 5> r = {{2.10144126479064, 26.2370141675169,
                                               21.3688200555087, 4.6580782871847,
                                               0.282094791773523}};
inline constexpr tarn::farray<double, 4> s = {{94.153775055546, 187.11481179959,
                                               99.0191814623914, 18.0124575948747}};

// J0(x) and J1(x): 1 and 0 for abs(x) < 1e-5.
float bessj0(float x);
float bessj1(float x);
// Jn(x) for the order n: J0 and J1 directly, upward recurrence for abs(x) > n,
// Miller's downward recurrence otherwise; J_n(-x) = (-1)^n J_n(x).  A negative
// order gives J_-n(x) = (-1)^n J_n(x).
float bessj(int n, float x);

// erf(x); +-1 from abs(x) = 5.8 on; a NaN stays NaN.
float erf(float x);

// n! as a 32-bit integer: 1 for n <= 0, 0 for n > 12 (it does not fit).
int factorial(int n);
// n! in single precision, the product 1*2*...*n: 1 for n <= 0, +infinity
// from n = 35 on.
float factorial_sp(int n);

}  // namespace tarn_math_general
