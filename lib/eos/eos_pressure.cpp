// tarn_eos: pressure of the isothermal P-V equations.

#include "eos/eos_pressure.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <string>

#include "eos/eos_moduli.hpp"
#include "eos/eos_ptvtable.hpp"
#include "eos/eos_thermal.hpp"
#include "eos/eos_transition.hpp"
#include "eos/eos_use.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace {

bool is_expansion_model(int itherm) { return itherm >= 1 && itherm <= 5; }

using moduli = detail::pressure_terms;

// The coefficients and the three factors f1 f2 f3 of the APL pressure
// 3 K0 f1 f2 f3 at x = V/V0, Holzapfel (1996, 2001).
template <class R>
struct apl_factors {
  R xx, x5, x6, x7, c0, c2, c3, f1, f2, f3;
};

template <class R>
apl_factors<R> apl_at(R x, R v0, R k0, R kp, R kpp, R z, int order) {
  apl_factors<R> a{};
  a.xx = std::pow(x, R(0.333333f));
  const R pfg0 = R(2337.0f) * std::pow(z / v0, R(5.0f / 3.0f));  // Fermi-gas pressure
  a.c0 = -std::log(R(3.0f) * k0 / pfg0);
  if (order == 3 || order == 4) a.c2 = R(1.5f) * (kp - R(3.0f)) - a.c0;
  if (order == 4)
    a.c3 = ((R(12.0f) + a.c0) * a.c0 + R(9.0f) * k0 * kpp + R(20.0f) +
            R(2.0f) * a.c2 * (R(9.0f) + a.c0) + R(4.0f) * a.c2 * a.c2) /
           R(6.0f);
  a.x5 = std::pow(a.xx, R(5.0f));
  a.x6 = std::pow(a.xx, R(6.0f));
  a.x7 = std::pow(a.xx, R(7.0f));
  a.f1 = (R(1.0f) - a.xx) / a.x5;
  a.f2 = std::exp(a.c0 * (R(1.0f) - a.xx));
  const R u = R(1.0f) - a.xx;
  a.f3 = R(1.0f) + a.xx * u * (a.c2 + a.c3 * u);
  return a;
}

// The cube root of a positive normal number in double precision: a starting
// value from the exponent bits (within 4 %), then two Halley steps, each
// of which triples the number of correct digits (Halley 1694).
inline double cube_root_dp(double x) {
  if (!(x > 1.0e-300 && x < 1.0e300)) return std::cbrt(x);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  bits = bits / 3 + 0x2A9F7893782DA1CEull;
  double c = 0.0;
  std::memcpy(&c, &bits, sizeof c);
  for (int i = 0; i < 2; ++i) {
    const double c3 = c * c * c;
    c = c * (c3 + 2.0 * x) / (2.0 * c3 + x);
  }
  return c;
}
inline double cube_root(double x) { return cube_root_dp(x); }

// The strain of each model at the volume ratio xv in volume form.  In
// single precision with the powers 2/3 and 1/3 as stored; in double
// precision with the exact cube root.
template <class R>
R model_strain(R xv, int imodel) {
  constexpr bool single = std::is_same_v<R, float>;
  switch (imodel) {
    case 2:  // Eulerian
      if constexpr (single) {
        return (1.0f / std::pow(xv, 2.0f / 3.0f) - 1.0f) * 0.5f;
      } else {
        const R c = cube_root(xv);
        return (R(1.0f) / (c * c) - R(1.0f)) * R(0.5f);
      }
    case 3:
      if constexpr (single) {
        return 1.0f - std::pow(xv, 1.0f / 3.0f);
      } else {
        return R(1.0f) - cube_root(xv);
      }
    case 4:  // natural (Hencky)
      return std::log(xv) / R(-3.0f);
    default:
      return R(0.0f);
  }
}

// (1 + 2f)^(5/2): as a power in single precision, as s^2 sqrt(s) in double.
template <class R>
R five_halves(R s) {
  if constexpr (std::is_same_v<R, float>) {
    return std::pow(s, 2.5f);
  } else {
    return s * s * std::sqrt(s);
  }
}

// The isothermal pressure of the P-V model at y = V0/V (volume form) and the
// strain f; p is the value to keep for an unknown model.  Evaluated in the
// precision R on the single-precision parameters.
template <class R>
R model_pressure(R y, R f, R vw, const detail::pressure_curve& c, R p) {
  const eos_type& eos = *c.eos;
  const moduli& m = c.terms;
  const R k0 = m.k0;
  const R kp = m.kp;
  const R kpp = m.kpp;
  switch (eos.imodel) {
    case 1:  // Murnaghan (1944)
      return k0 / kp * (std::pow(y, kp) - R(1.0f));
    case 2: {  // Birch (1947) third and fourth order
      const R c2 = eos.iorder >= 3 ? R(1.5f) * (kp - R(4.0f)) : R(0.0f);
      const R c3 = eos.iorder == 4
                       ? R(1.5f) * (k0 * kpp + (kp - R(4.0f)) * (kp - R(3.0f)) + R(3.8888888f))
                       : R(0.0f);
      return R(3.0f) * k0 * f * five_halves(R(1.0f) + R(2.0f) * f) *
             (R(1.0f) + c2 * f + c3 * f * f);
    }
    case 3: {  // Vinet et al. (1987)
      R x;
      if constexpr (std::is_same_v<R, float>) {
        x = std::pow(y, -1.0f / 3.0f);
      } else {
        x = R(1.0f) - f;  // the cube root of V/V0 that the strain took
      }
      return R(3.0f) * k0 * (R(1.0f) - x) / (x * x) *
             std::exp(R(1.5f) * (kp - R(1.0f)) * (R(1.0f) - x));
    }
    case 4: {  // Poirier & Tarantola (1998) natural strain
      const R c2 = eos.iorder >= 3 ? R(1.5f) * (kp - R(2.0f)) : R(0.0f);
      const R c3 = eos.iorder == 4
                       ? R(1.5f) * (k0 * kpp + (kp - R(2.0f)) * (kp - R(2.0f)) + kp - R(1.0f))
                       : R(0.0f);
      return R(3.0f) * k0 * y * f * (R(1.0f) + c2 * f + c3 * f * f);
    }
    case 5: {  // modified Tait, Holland & Powell (2011)
      // Beside and at 1 + K' + K0 K'' = 0 the base of the power holds
      // (x - 1)/a to few digits and the large power 1/c magnifies their
      // loss: there the form that holds through the pole, in double.
      if (c.tait.near_pole) return static_cast<R>(detail::tait_pressure(R(1.0f) / y, c.tait));
      const R a = c.tait.abc(1);
      const R b = c.tait.abc(2);
      const R cc = c.tait.abc(3);
      const R x = R(1.0f) / y;
      return (std::pow((x - R(1.0f) + a) / a, R(-1.0f) / cc) - R(1.0f)) / b;
    }
    case 6: {  // Holzapfel (1996) APL
      const apl_factors<R> a =
          apl_at<R>(R(1.0f) / y, vw * y, k0, kp, kpp, R(m.z), eos.iorder);
      return R(3.0f) * k0 * a.f1 * a.f2 * a.f3;
    }
    case 7:  // Kumar (1995)
      return k0 / (kp + R(1.0f)) * (std::exp((kp + R(1.0f)) * (R(1.0f) - R(1.0f) / y)) - R(1.0f));
    default:
      return p;
  }
}

// One pass of the pressure at the high-symmetry volume vw: false when the
// strain fails, with err_eos set.  p keeps its value for an unknown model;
// state, when given, receives the terms of the isothermal equation.
bool pass_pressure(float vw, const detail::pressure_curve& c, float& p,
                   detail::isothermal_state* state) {
  const eos_type& eos = *c.eos;
  const float x = vw / c.terms.v0;
  const float f = strain(x, eos);
  if (err_eos) {
    append_err_eos_caller(" called from Get_Pressure");
    return false;
  }
  float y = 1.0f / x;
  if (eos.linear) y = y * y * y;
  p = model_pressure<float>(y, f, vw, c, p);
  if (state) *state = {vw, eos.linear ? x * x * x : x, c.terms.k0, c.terms.kp, c.terms.kpp, f, p};
  if (eos.pthermaleos && eos.imodel != 0) p += detail::pthermal(vw, c.t, eos, c.thermal);
  return true;
}

float pressure_at(float v, const detail::pressure_curve& c, bool with_transition,
                  detail::isothermal_state* state) {
  const eos_type& eos = *c.eos;
  const float t = c.t;
  float p = 0.0f;
  const int itran = with_transition && eos.itran >= 1 && eos.itran <= 3 ? eos.itran : 0;
  if (itran == 0) {
    (void)pass_pressure(v, c, p, state);
    return p;
  }

  // The given volume belongs to the phase of the state; vw converges to the
  // volume of the high-symmetry phase, v = vw (1 + es).  A Landau PVT set
  // without a real transition pressure at T is reported, but the loop goes
  // on: its report is held aside and raised again with the result.
  float vw = v;
  float p_old = 0.0f;
  float dp_last = 0.0f;
  float v_prev = 0.0f;
  int passes = 0;
  std::string held;
  auto finish = [&held](float value) {
    if (!held.empty()) set_err_eos(err_eos ? held + " And " + err_eos_mess : held);
    return value;
  };
  for (bool first = true;; first = false) {
    if (!pass_pressure(vw, c, p, nullptr)) return finish(p);
    const float change = std::fabs(p - p_old);
    bool step = true;
    if (first) {
      if (itran == 2 || itran == 3) {
        (void)get_transition_pressure(t, eos);
        if (err_eos) {
          held = tarn::trim(err_eos_mess);
          err_eos = false;
          err_eos_mess.clear();
        }
      }
    } else {
      ++passes;
      if (change < 1.0e-4f) return finish(p);
      if (passes > 1000) {
        set_err_eos("No convergence in Transition loop in Get_Pressure");
        return finish(p);
      }
      step = dp_last > change;
    }
    if (step) {
      const float es = get_transition_strain(p, t, eos);
      v_prev = vw;
      vw = (v / (1.0f + es) + vw) / 2.0f;
      // The first pass always steps and sets no measure for the next step:
      // its pressure may be near zero without being that of the actual phase.
      dp_last = first ? huge_sp : change;
      p_old = p;
    } else {
      vw = (v_prev + vw) / 2.0f;  // the step overshot: halve it
    }
  }
}

}  // namespace

float get_pressure(float v, float t, const eos_type& eos) {
  if (eos.imodel == -1) return get_props_ptvtable(0.0f, t, v, eos, "P");
  return pressure_at(v, detail::pressure_curve_at(t, eos), true, nullptr);
}

detail::pressure_terms detail::pressure_terms_at(float t, const eos_type& eos) {
  const float scale = eos.linear ? 3.0f : 1.0f;
  pressure_terms terms;
  // v(1) and v(5) of eos_to_vec, without the whole vector
  terms.v1 = eos.linear ? eos.params(1) * eos.params(1) * eos.params(1) : eos.params(1);
  terms.z = eos.params(5);
  terms.k0 = get_k0_t(t, eos) / scale;
  terms.kp = get_kp0_t(t, eos) / scale;
  terms.kpp = get_kpp0_t(t, eos) / scale;
  terms.v0 = is_expansion_model(eos.itherm) ? get_v0_t(t, eos) : eos.params(1);
  return terms;
}

detail::pressure_curve detail::pressure_curve_at(float t, const eos_type& eos,
                                                 const thermal_terms* thermal) {
  pressure_curve c;
  c.eos = &eos;
  c.t = t;
  c.terms = pressure_terms_at(t, eos);
  if (eos.imodel == 5) c.tait = tait_coefficients_at(t, eos);
  if (eos.pthermaleos && eos.imodel != 0) c.thermal = thermal ? *thermal : thermal_terms_at(t, eos);
  return c;
}

float detail::get_pressure_no_transition(float v, float t, const eos_type& eos) {
  if (eos.imodel == -1) return get_props_ptvtable(0.0f, t, v, eos, "P");
  return pressure_at(v, pressure_curve_at(t, eos), false, nullptr);
}

void detail::pressure_dp(double v, const pressure_curve& c, dp_point& q, bool exact_tait) {
  const eos_type& eos = *c.eos;
  const double x = v / static_cast<double>(c.terms.v0);
  q.xv = eos.linear ? x * x * x : x;
  q.f = model_strain<double>(q.xv, eos.imodel);
  q.p_iso = exact_tait && eos.imodel == 5 ? tait_pressure(q.xv, c.tait)
                                          : model_pressure<double>(1.0 / q.xv, q.f, v, c, 0.0);
  q.sloped = false;
  q.p = q.p_iso;
  if (eos.pthermaleos && eos.imodel != 0)
    q.p += detail::pthermal(static_cast<float>(v), c.t, eos, c.thermal);
}

void detail::pressure_slope_dp(double v, const pressure_curve& c, dp_point& q) {
  const eos_type& eos = *c.eos;
  q.sloped = true;
  q.slope = 0.0;
  if (eos.imodel < 1 || eos.imodel > 7) return;
  // dP/dV = -K/V in volume form; a length L has dV/dL = 3 L^2.
  const isothermal_state_r<double> s{v, q.xv, c.terms.k0, c.terms.kp, c.terms.kpp, q.f, q.p_iso};
  const double k = isothermal_k(s, eos.imodel, eos.iorder, c.tait, c.terms.z);
  q.slope = (eos.linear ? -3.0 : -1.0) * k / v;
}

float detail::get_pressure_no_transition(float v, const pressure_curve& curve,
                                         isothermal_state* state) {
  if (curve.eos->imodel == -1) return get_props_ptvtable(0.0f, curve.t, v, *curve.eos, "P");
  return pressure_at(v, curve, false, state);
}

float strain(float x, const eos_type& eos) {
  if (x <= 1.0e-5f) {
    set_err_eos("Strain calculation called with invalid V/V0 =< 0: strain set zero");
    return 0.0f;
  }
  const float xv = eos.linear ? x * x * x : x;
  return model_strain<float>(xv, eos.imodel);
}

void get_tait(farray<float, 3>& abc, float t, const eos_type& eos) {
  abc = detail::tait_coefficients_at(t, eos).abc;
}

detail::tait_coefficients detail::tait_coefficients_at(float t, const eos_type& eos) {
  tait_coefficients tc;
  if (eos.imodel != 5) return tc;
  const bool at_t = is_expansion_model(eos.itherm);
  const float scale = eos.linear ? 3.0f : 1.0f;
  const float k0 = (at_t ? get_k0_t(t, eos) : eos.params(2)) / scale;
  const float kp = (at_t ? get_kp0_t(t, eos) : eos.params(3)) / scale;
  const float kpp = eos.iorder == 4 ? eos.params(4) / scale : -kp / k0;
  // Holland & Powell (2011) eq. 3
  farray<float, 3>& abc = tc.abc;
  abc(1) = (1.0f + kp) / (1.0f + kp + k0 * kpp);
  abc(2) = std::fabs(1.0f + kp) > tiny_sp ? kp / k0 - kpp / (1.0f + kp) : kp / k0;
  abc(3) = (1.0f + kp + k0 * kpp) / (kp * kp + kp - k0 * kpp);
  const double k0d = k0;
  const double kpd = kp;
  const double kppd = kpp;
  tc.kp1 = 1.0 + kpd;
  tc.q = tc.kp1 + k0d * kppd;
  tc.w = kpd * kpd + kpd - k0d * kppd;
  tc.b = std::fabs(tc.kp1) > tiny_sp ? kpd / k0d - kppd / tc.kp1 : kpd / k0d;
  // Beside the pole |a| is large and |c| small; the single-precision power
  // 1/c magnifies the rounding of its base (x - 1 + a)/a some |1/c| times.
  tc.near_pole = !(std::fabs(abc(1)) <= 20.0f && std::fabs(abc(3)) >= 0.02f) &&
                 std::fabs(tc.kp1) > tiny_sp &&
                 std::isfinite(tc.w) && tc.w != 0.0 && std::isfinite(tc.b) && tc.b != 0.0;
  return tc;
}

namespace {
// (1 - e^-s)/s, ln(1 + u)/u and (e^s - 1)/s, each 1 at 0.
double one_minus_exp_ratio(double s) { return s == 0.0 ? 1.0 : -std::expm1(-s) / s; }
double log1p_ratio(double u) { return u == 0.0 ? 1.0 : std::log1p(u) / u; }
double expm1_ratio(double s) { return s == 0.0 ? 1.0 : std::expm1(s) / s; }
}  // namespace

double detail::tait_volume_ratio(double pw, const tait_coefficients& tc) {
  const double l = std::log1p(tc.b * pw);
  const double c = tc.q / tc.w;
  return 1.0 - tc.kp1 / tc.w * l * one_minus_exp_ratio(c * l);
}

double detail::tait_pressure(double x, const tait_coefficients& tc) {
  const double u = (x - 1.0) * tc.q / tc.kp1;
  return std::expm1(-tc.w / tc.kp1 * (x - 1.0) * log1p_ratio(u)) / tc.b;
}

double detail::tait_k_ratio(double pw, const tait_coefficients& tc) {
  const double l = std::log1p(tc.b * pw);
  return std::exp((tc.q / tc.w + 1.0) * l) * tait_volume_ratio(pw, tc);
}

double detail::tait_kp(double pw, const tait_coefficients& tc) {
  const double l = std::log1p(tc.b * pw);
  const double cl = tc.q / tc.w * l;
  return tc.kp1 * (std::exp(cl) - tc.kp1 / tc.w * l * expm1_ratio(cl)) - 1.0;
}

void get_apl(fmatrix<float, 3, 3>& table, float x, float v0, float k0, float kp, float kpp,
             float z, int order) {
  // Holzapfel (1996, 2001): P = 3 K0 (1 - X) X^-5 exp(c0 (1 - X)) (1 + c2 X (1 - X) + ...)
  const apl_factors<float> a = apl_at<float>(x, v0, k0, kp, kpp, z, order);
  const float xx = a.xx;
  const float c0 = a.c0;
  const float c2 = a.c2;
  const float c3 = a.c3;
  table(1, 1) = a.f1;
  table(2, 1) = 4.0f / a.x5 - 5.0f / a.x6;
  table(3, 1) = 30.0f / a.x7 - 20.0f / a.x6;

  table(1, 2) = a.f2;
  table(2, 2) = -c0 * a.f2;
  table(3, 2) = c0 * c0 * a.f2;

  table(1, 3) = a.f3;
  table(2, 3) = c2 * (1.0f - 2.0f * xx) + c3 * (3.0f * xx * xx - 4.0f * xx + 1.0f);
  table(3, 3) = -2.0f * c2 + c3 * (6.0f * xx - 4.0f);
}

}  // namespace tarn_eos
