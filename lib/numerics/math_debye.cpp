// tarn_math_general: Debye functions (ACM algorithm 757, MacLeod 1996).
#include "numerics/math_general.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace tarn_math_general {

namespace {

constexpr double two_pi = 6.283185307179586;
constexpr double coef_cut = 2.220446049250313e-18;      // double epsilon / 100
constexpr double x_small = 4.2146848510894035e-8;       // sqrt(8 epsilon)
constexpr double x_tail = 35.35050620855721;            // -ln(2 epsilon)
constexpr double x_exp_limit = 708.3964185322641;       // -ln(smallest normal double)
constexpr double single_huge = 3.4028234663852886e38;   // largest single-precision value

// D_n(x) for n = 1..4 and x >= 0 (the common body of debye1..debye4; the
// per-order formulas are selected by n).
double debye_low_order(int n, const std::array<double, 19>& table, double x) {
  // Step 1: negative argument.
  if (x < 0.0) {
    set_err_mathgen("DEBYE" + std::to_string(n) + " doesn't work with negative Argument");
    return 0.0;
  }
  // Step 2: highest index of a coefficient above the cut.
  int m = 18;
  while (m >= 0 && !(std::fabs(table[static_cast<std::size_t>(m)]) > coef_cut)) --m;

  // Step 3: 0 <= x <= 4, quadratic or Chebyshev series.
  if (x <= 4.0) {
    if (x < x_small) {
      switch (n) {
        case 1: return ((x - 9.0) * x + 36.0) / 36.0;
        case 2: return ((x - 8.0) * x + 24.0) / 24.0;
        case 3: return ((x - 7.5) * x + 20.0) / 20.0;
        default: return ((2.5 * x - 18.0) * x + 45.0) / 45.0;
      }
    }
    const double t = ((x * x) * 0.125 - 0.5) - 0.5;
    const double c = cheval(m, table, t);
    switch (n) {
      case 1: return c - 0.25 * x;
      case 2: return c - x / 3.0;
      case 3: return c - 0.375 * x;
      default: return c - 2.0 * x / 5.0;
    }
  }
  if (!(x > 4.0)) return x;  // NaN

  // Step 4: x > 4, asymptote A_n(x) less the exponential tail.
  double asym = 0.0;
  switch (n) {
    case 1:
      asym = 1.0 / (0.6079271018540267 * x);
      break;
    case 2:
      if (x > 2.1927671131787747 / std::sqrt(2.2250738585072014e-308)) return 0.0;
      asym = 4.808227612638377 / (x * x);
      break;
    case 3:
      if (x > 9.566689641864409e102) return 0.0;
      asym = 1.0 / (0.05132991127342167 * (x * x * x));
      break;
    default:
      if (x > 2.586240004747969e77) return 0.0;
      asym = 99.54506449376352 / (x * x) / (x * x);
      break;
  }
  if (x >= x_exp_limit) return asym;

  const double e = std::exp(-x);
  const double dn = static_cast<double>(n);
  if (x > x_tail) {
    double p = 0.0;
    switch (n) {
      case 1: p = 1.0 + 1.0 / x; break;
      case 2: p = ((x + 2.0) * x + 2.0) / (x * x); break;
      case 3: p = (((x + 3.0) * x + 6.0) * x + 6.0) / (x * x * x); break;
      default: p = ((((x + 4.0) * x + 12.0) * x + 24.0) * x + 24.0) / (x * x * x * x); break;
    }
    return asym - dn * e * p;
  }

  // 4 < x <= x_tail: sum over j = k..1 of e^(-(j-1)x) term(j x) / j.
  const int k = static_cast<int>(x_exp_limit / x);
  double rk = static_cast<double>(k);
  double xk = rk * x;
  double sum = 0.0;
  for (int i = 0; i < k; ++i) {
    const double u = 1.0 / xk;
    double term = 0.0;
    switch (n) {
      case 1: term = 1.0 + u; break;
      case 2: term = 1.0 + 2.0 * u + 2.0 * u * u; break;
      case 3: term = ((6.0 * u + 6.0) * u + 3.0) * u + 1.0; break;
      default: term = (((24.0 * u + 24.0) * u + 12.0) * u + 4.0) * u + 1.0; break;
    }
    sum = sum * e + term / rk;
    xk = xk - x;
    rk = rk - 1.0;
  }
  return asym - dn * e * sum;
}

// D_n(x) for x > 0 and any order n >= 1 as the sum over k of the Debye
// integral of t^n e^(-k t): D_n(x) = (n n! / x^n) sum_k P(n + 1, k x) / k^(n+1),
// P the regularised lower incomplete gamma function (Abramowitz & Stegun
// 6.5.29 and 27.1).  Below z = n + 1 the series P = e^(-z) z^(n+1)/(n+1)!
// sum_i z^i (n+1)!/(n+1+i)! makes the k-th term n x e^(-z) S / (n + 1), with
// no large factor; above it P = 1 - Q, Q = e^(-z) sum_(j<=n) z^j / j!.  Every
// term is positive, so nothing cancels.  Used beyond the reach of the
// twelve-term Bernoulli series.
double debye_incomplete_gamma(int n, double x) {
  const double dn = static_cast<double>(n);
  const double lfact = std::lgamma(dn + 1.0);
  double sum = 0.0;
  int small_terms = 0;
  for (long k = 1; k <= 10000000L; ++k) {
    const double dk = static_cast<double>(k);
    const double z = dk * x;
    double term = 0.0;
    if (z < dn + 1.0) {
      double s = 1.0, q = 1.0;
      for (int i = 1; i <= 1000000 && q > 1e-18 * s; ++i) {
        q *= z / (dn + 1.0 + i);
        s += q;
      }
      term = dn * x * std::exp(-z) * s / (dn + 1.0);
    } else {
      double qsum = 0.0;
      for (int j = 0; j <= n; ++j) qsum += std::exp(-z + j * std::log(z) - std::lgamma(j + 1.0));
      const double p = std::max(0.0, 1.0 - qsum);
      term = std::exp(std::log(dn) + lfact - dn * std::log(x) - (dn + 1.0) * std::log(dk)) * p;
    }
    sum += term;
    small_terms = term <= 1e-17 * sum ? small_terms + 1 : 0;
    if (small_terms >= 2) break;
  }
  return sum;
}

}  // namespace

double debye_dp(int n, double x) {
  init_err_mathgen();
  if (n < 1) {
    set_err_mathgen("The order for Debye function was ZERO!");
    return 0.0;
  }
  if (std::isnan(x)) {
    set_err_mathgen("The argument for Debye function is not a number");
    return 0.0;
  }
  // The twelve-term Bernoulli series is right to 1e-13 within abs(x) <= 2;
  // nearer its radius of convergence 2 pi it is not, and there a negative
  // argument goes by D_n(-y) = D_n(y) + n y / (n + 1).
  constexpr double series_reach = 2.0;
  if (x < 0.0) {
    if (std::fabs(x) > two_pi) {
      set_err_mathgen("The argument is negative and less than 2Pi");
      return 0.0;
    }
    if (-x <= series_reach) return debyen(n, x);
    const double y = -x;
    const double positive = n <= 4 ? debye_dp(n, y) : debye_incomplete_gamma(n, y);
    return positive + static_cast<double>(n) * y / (static_cast<double>(n) + 1.0);
  }
  switch (n) {
    case 1: return debye1(x);
    case 2: return debye2(x);
    case 3: return debye3(x);
    case 4: return debye4(x);
    default: break;
  }
  if (x <= series_reach) return debyen(n, x);
  if (std::isinf(x)) return 0.0;
  return debye_incomplete_gamma(n, x);
}

float debye_sp(int n, float x) {
  const double d = debye_dp(n, static_cast<double>(x));
  if (d > single_huge) {
    set_err_mathgen("The value is greater than huge value for real case! in Debye Function");
    return 0.0f;
  }
  return static_cast<float>(d);
}

double debye1(double x) { return debye_low_order(1, adeb1, x); }
double debye2(double x) { return debye_low_order(2, adeb2, x); }
double debye3(double x) { return debye_low_order(3, adeb3, x); }
double debye4(double x) { return debye_low_order(4, adeb4, x); }

double debyen(int n, double x) {
  init_err_mathgen();
  if (std::fabs(x) > two_pi) {
    set_err_mathgen("The absolute value of argument for DEBYEN was greater than 2PI ");
    return 0.0;
  }
  // The order in double: n + 2k and 2n + 2 stay exact for every int n.
  const double dn = static_cast<double>(n);
  double s = 0.0;
  for (int k = 1; k <= 12; ++k) {
    const double b = b2k[static_cast<std::size_t>(k - 1)];
    s += b * integer_power(x, 2 * k) / (factorial_dp(2 * k) * (dn + 2.0 * k));
  }
  return 1.0 - x * dn / (2.0 * dn + 2.0) + dn * s;
}

double cheval(int m, tarn::aview<const double> a, double t) {
  if (m > a.size() - 1) m = a.size() - 1;
  // a(i) of the table is element i + 1 of the view.
  if (std::fabs(t) < 0.6) {
    const double tt = t + t;
    double u0 = 0.0, u1 = 0.0, u2 = 0.0;
    for (int i = m; i >= 0; --i) {
      u2 = u1;
      u1 = u0;
      u0 = tt * u1 + a(i + 1) - u2;
    }
    return (u0 - u2) / 2.0;
  }
  if (t > 0.0) {
    const double tt = 2.0 * ((t - 0.5) - 0.5);
    double d1 = 0.0, d2 = 0.0, u1 = 0.0, u2 = 0.0;
    for (int i = m; i >= 0; --i) {
      d2 = d1;
      u2 = u1;
      d1 = tt * u2 + a(i + 1) + d2;
      u1 = d1 + u2;
    }
    return (d1 + d2) / 2.0;
  }
  const double tt = 2.0 * (t + 1.0);
  double d1 = 0.0, d2 = 0.0, u1 = 0.0, u2 = 0.0;
  for (int i = m; i >= 0; --i) {
    d2 = d1;
    u2 = u1;
    d1 = tt * u2 + a(i + 1) - d2;
    u1 = d1 - u2;
  }
  return (d1 - d2) / 2.0;
}

double factorial_dp(int n) { return factorial_product<double>(n); }

}  // namespace tarn_math_general
