#pragma once
// Double-precision evaluations of the published equations that the EoS
// library implements, written independently of it for the tests.

#include <cmath>

#include "eos/eos.hpp"

namespace eos_reference {

using tarn_eos::eos_type;

// Isothermal pressure of each model in double precision, written from the
// published equations; x = V/V0, moduli in volume form.
inline double reference_pressure(int imodel, int iorder, double x, double k0, double kp, double kpp,
                          double z, double v0) {
  const double eta = std::cbrt(x);
  switch (imodel) {
    case 1:  // Murnaghan (1944)
      return k0 / kp * (std::pow(x, -kp) - 1.0);
    case 2: {  // Birch (1947): Eulerian strain
      const double f = (std::pow(x, -2.0 / 3.0) - 1.0) / 2.0;
      double poly = 1.0;
      if (iorder >= 3) poly += 1.5 * (kp - 4.0) * f;
      if (iorder == 4) poly += 1.5 * (k0 * kpp + (kp - 4.0) * (kp - 3.0) + 35.0 / 9.0) * f * f;
      return 3.0 * k0 * f * std::pow(1.0 + 2.0 * f, 2.5) * poly;
    }
    case 3:  // Vinet et al. (1987)
      return 3.0 * k0 * (1.0 - eta) / (eta * eta) * std::exp(1.5 * (kp - 1.0) * (1.0 - eta));
    case 4: {  // Poirier & Tarantola (1998)
      const double f = -std::log(x) / 3.0;
      double poly = 1.0;
      if (iorder >= 3) poly += 1.5 * (kp - 2.0) * f;
      if (iorder == 4) poly += 1.5 * (1.0 + k0 * kpp + (kp - 2.0) + (kp - 2.0) * (kp - 2.0)) * f * f;
      return 3.0 * k0 / x * f * poly;
    }
    case 5: {  // Holland & Powell (2011), eq. 3 inverted
      const double kpp_t = iorder == 4 ? kpp : -kp / k0;
      const double a = (1.0 + kp) / (1.0 + kp + k0 * kpp_t);
      const double b = kp / k0 - kpp_t / (1.0 + kp);
      const double c = (1.0 + kp + k0 * kpp_t) / (kp * kp + kp - k0 * kpp_t);
      return (std::pow((x + a - 1.0) / a, -1.0 / c) - 1.0) / b;
    }
    case 6: {  // Holzapfel (1996, 2001) AP2 and AP3
      const double c0 = -std::log(3.0 * k0 / (2337.0 * std::pow(z / v0, 5.0 / 3.0)));
      const double c2 = iorder >= 3 ? 1.5 * (kp - 3.0) - c0 : 0.0;
      const double c3 =
          iorder == 4
              ? ((12.0 + c0) * c0 + 9.0 * k0 * kpp + 20.0 + 2.0 * c2 * (9.0 + c0) + 4.0 * c2 * c2) / 6.0
              : 0.0;
      return 3.0 * k0 * (1.0 - eta) / std::pow(eta, 5.0) * std::exp(c0 * (1.0 - eta)) *
             (1.0 + eta * (1.0 - eta) * (c2 + c3 * (1.0 - eta)));
    }
    case 7:  // Kumar (1995)
      return k0 / (kp + 1.0) * (std::exp((kp + 1.0) * (1.0 - x)) - 1.0);
    default:
      return 0.0;
  }
}


inline constexpr double gas_r = 8.314;

// Einstein function terms of Holland & Powell (2011): xi0 and the bracket
// 1/(exp(theta/T) - 1) - 1/(exp(theta/Tref) - 1).
inline double xi0(double theta, double tref) {
  const double u = theta / tref;
  return u * u * std::exp(u) / ((std::exp(u) - 1.0) * (std::exp(u) - 1.0));
}
inline double einstein_bracket(double theta, double t, double tref) {
  return 1.0 / (std::exp(theta / t) - 1.0) - 1.0 / (std::exp(theta / tref) - 1.0);
}

// Debye thermal energy 9 n R T (T/theta)^3 integral_0^(theta/T) x^3/(e^x - 1) dx
// by Simpson's rule.
inline double debye_energy(double t, double theta, double n) {
  if (!(t > 0.0)) return 0.0;  // no thermal energy at 0 K
  const double xm = theta / t;
  const int steps = 2000;
  const double h = xm / steps;
  auto g = [](double x) { return x == 0.0 ? 0.0 : x * x * x / std::expm1(x); };
  double s = g(0.0) + g(xm);
  for (int i = 1; i < steps; ++i) s += (i % 2 == 1 ? 4.0 : 2.0) * g(i * h);
  return 9.0 * n * gas_r * t / (xm * xm * xm) * (s * h / 3.0);
}
inline double einstein_energy(double t, double theta, double n) {
  return 3.0 * n * gas_r * theta / std::expm1(theta / t);
}

// V0(T) of the expansion models, from the published integrals of alpha(T).
inline double reference_v0t(const eos_type& e, double t) {
  const auto& p = e.params;
  const double v0 = p(1);
  const double tr = e.tref;
  const double dt = t - tr;
  switch (e.itherm) {
    case 1:  // Berman (1988)
      return v0 * (1.0 + p(10) * dt + 0.5 * p(11) * dt * dt);
    case 2:  // Fei (1995)
      return v0 * std::exp(p(10) * dt + 0.5 * p(11) * (t * t - tr * tr) - p(12) * (1.0 / t - 1.0 / tr));
    case 3:  // Holland & Powell (1998), modified
      return v0 * (1.0 + p(10) * dt - 2.0 * (10.0 * p(10) + p(11)) * (std::sqrt(t) - std::sqrt(tr)));
    case 4: {  // Kroll et al. (2012)
      const double kp = p(3);
      const double theta = p(11);
      const double s = p(10) * theta / xi0(theta, tr) * einstein_bracket(theta, t, tr);
      return v0 * (-kp + (1.0 + kp) * std::pow(1.0 - kp * (kp + 2.0) / (kp + 1.0) * s,
                                               -1.0 / (kp * (kp + 2.0))));
    }
    case 5: {  // Salje et al. (1991)
      const double theta = p(11);
      const double l = std::cbrt(v0) + p(10) * theta * (1.0 / std::tanh(theta / t) - 1.0);
      return l * l * l;
    }
    default:
      return v0;
  }
}

// Thermal pressure of the models 6-8 at V and T (GPa, cm^3/mol).
inline double reference_pthermal(const eos_type& e, double v, double t) {
  const auto& p = e.params;
  const double tr = e.tref;
  if (e.itherm == 6) {  // Holland & Powell (2011)
    return p(10) * p(2) * p(11) / xi0(p(11), tr) * einstein_bracket(p(11), t, tr);
  }
  // Mie-Grueneisen: gamma = gamma0 (V/V0)^q, theta = theta0 exp((gamma0 - gamma)/q).
  const double gamma = p(18) * std::pow(v / p(1), p(19));
  const double theta = p(11) * std::exp((p(18) - gamma) / p(19));
  const double du = e.itherm == 7 ? debye_energy(t, theta, p(13)) - debye_energy(tr, theta, p(13))
                                  : einstein_energy(t, theta, p(13)) - einstein_energy(tr, theta, p(13));
  return gamma / v * du * 1.0e-3;  // J/cm^3 is MPa
}

// Five-point central difference f'(x) with step h, in double, of a function
// that may be evaluated in float.
template <class F>
double five_point(F f, double x, double h) {
  return (8.0 * (f(x + h) - f(x - h)) - (f(x + 2 * h) - f(x - 2 * h))) / (12.0 * h);
}

}  // namespace eos_reference
