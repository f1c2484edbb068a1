#pragma once
// tarn_math_general: Debye functions D_n(x) = (n / x^n) * integral_0^x t^n / (e^t - 1) dt.
// Orders 1 to 4 for x >= 0 follow DEBYE1..DEBYE4 and CHEVAL of ACM algorithm
// 757, MISCFUN (MacLeod 1996): Chebyshev expansions on [0, 4], an exponential
// series beyond.  debyen is the Bernoulli-number series, valid for
// abs(x) <= 2 pi; debye_dp uses it for other orders and negative x within
// abs(x) <= 2, a sum of incomplete gamma functions for orders >= 5 beyond,
// and D_n(-x) = D_n(x) + n x / (n + 1) for -2 pi <= x < -2.
//
// debye_dp, debye_sp and debyen clear the error state on entry; debye1..debye4
// set it for a negative argument but do not clear it.  Every failure gives 0.

#include <array>

#include "numerics/arrays.hpp"

namespace tarn_math_general {

// Chebyshev coefficients c(0..18) of f_n(t) = D_n(x) + n x / (2 (n + 1)) as
// c(0)/2 + sum c(k) T_k(t), t = x^2/8 - 1, 0 <= x <= 4, for n = 1..4.
// Obtained by discrete Chebyshev projection of D_n computed at 45 digits (checked by quadrature).
inline constexpr std::array<double, 19> adeb1 = {
    2.4006597190381410194, 1.9372130421893600885e-1, -6.2329124554895770290e-3,
    3.5111747702064799777e-4, -2.2822246670123099020e-5, 1.5805467875029962090e-6,
    -1.1353781970719224517e-7, 8.3583361187517130777e-9, -6.2644247871726896964e-10,
    4.7603348897406438635e-11, -3.6574154001532719798e-12, 2.8354309993196113724e-13,
    -2.2147290844090690054e-14, 1.7409194288323465377e-15, -1.3759428516158633829e-16,
    1.0926257706369748993e-17, -8.7123702189933103505e-19, 6.9724365794989335724e-20,
    -5.5981010757325999211e-21,
};
inline constexpr std::array<double, 19> adeb2 = {
    2.5943810232570770283, 2.8633572045307198337e-1, -1.0206265615804671287e-2,
    6.0491097753468435277e-4, -4.0525765895021039955e-5, 2.8633826328810686190e-6,
    -2.0863943030651362248e-7, 1.5523787582644740032e-8, -1.1731280086630369477e-9,
    8.9735858878708687780e-11, -6.9317613710307457045e-12, 5.3980567766906750544e-13,
    -4.2324047546162707272e-14, 3.3377777265547172179e-15, -2.6454686866580889746e-16,
    2.1059302413275169443e-17, -1.6828798262546502915e-18, 1.3493996218036117989e-19,
    -1.0852944357206793228e-20,
};
inline constexpr std::array<double, 19> adeb3 = {
    2.7077370683274409453, 3.4006813521109175100e-1, -1.2945150184440868627e-2,
    7.9637553801738164112e-4, -5.4636000959082379287e-5, 3.9243019598804851797e-6,
    -2.8940328235386405910e-7, 2.1731761396252739535e-8, -1.6542099949805067102e-9,
    1.2727961892110922748e-10, -9.8796345882272516352e-12, 7.7250740080443181713e-13,
    -6.0779723478463551060e-14, 4.8075946858321789072e-15, -3.8203637007206448636e-16,
    3.0481817912227992881e-17, -2.4407954292336170669e-18, 1.9606732480150868088e-19,
    -1.5794946125268604042e-20,
};
inline constexpr std::array<double, 19> adeb4 = {
    2.7818694150205234601, 3.7497678352689286364e-1, -1.4940907399031583262e-2,
    9.4567981143704273765e-4, -6.6132916138932552899e-5, 4.8156329821444889315e-6,
    -3.5880839587593382930e-7, 2.7160118741603360000e-8, -2.0807099122328194600e-9,
    1.6093838692183836364e-10, -1.2547097905575208391e-11, 9.8472647306749392297e-13,
    -7.7723693183538042796e-14, 6.1648303460559475732e-15, -4.9107478605151356935e-16,
    3.9265460340127302318e-17, -3.1501102389284447124e-18, 2.5347659985503017789e-19,
    -2.0451054181100117107e-20,
};

// Bernoulli numbers B2, B4, ..., B24.
inline constexpr std::array<double, 12> b2k = {
    1.0 / 6.0,       -1.0 / 30.0,         1.0 / 42.0,         -1.0 / 30.0,
    5.0 / 66.0,      -691.0 / 2730.0,     7.0 / 6.0,          -3617.0 / 510.0,
    43867.0 / 798.0, -174611.0 / 330.0,   854513.0 / 138.0,   -236364091.0 / 2730.0,
};

// D_n(x) for any order n >= 1: orders 1-4 with x >= 0 by debye1..debye4, the
// rest by debyen (abs(x) <= 2 pi, and x <= 2 pi for orders >= 5).  0 and the
// error state set for an order below 1, an argument that is not a number (of
// any order) or an argument out of range.
double debye_dp(int n, double x);
// debye_dp of x widened to double, rounded to single; 0 and an error when the
// double result exceeds the single-precision range.
float debye_sp(int n, float x);

// D1(x) .. D4(x) for x >= 0 (0 and an error for x < 0).  A NaN gives NaN.
double debye1(double x);
double debye2(double x);
double debye3(double x);
double debye4(double x);

// D_n(x) by the first twelve terms of the Bernoulli series, for abs(x) <= 2 pi;
// n >= 1 is not tested.
double debyen(int n, double x);

// a(0)/2 + sum_{k=1..m} a(k) T_k(t) for t in [-1, 1], Clenshaw's recurrence
// with Reinsch's modification near t = +-1.  The view holds a(0..m) as its
// elements 1..m+1; m beyond the view is cut to its size; m < 0 gives 0.
double cheval(int m, tarn::aview<const double> a, double t);

// n! in double precision (1 for n <= 0, +infinity from n = 171 on).
double factorial_dp(int n);

}  // namespace tarn_math_general
