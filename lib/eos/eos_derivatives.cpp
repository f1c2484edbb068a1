// tarn_eos: least-squares derivatives of the calculated pressure.

#include "eos/eos_derivatives.hpp"

#include <cmath>
#include <string>

#include "eos/eos_datakind.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_thermal.hpp"
#include "eos/eos_transition.hpp"
#include "eos/eos_use.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace {

// The stencil pressures P(-2h) .. P(+2h) of the last derivative.
tarn::barray<float, -2, 2> stencil;

float five_point(float h) {
  return (8.0f * (stencil(1) - stencil(-1)) + stencil(-2) - stencil(2)) / (12.0f * h);
}

// The mode text as it is used: 10 characters, left-adjusted, upper case.
std::string mode_text(std::string_view mode) {
  return tarn::upper(tarn::adjustl(tarn::fit(mode, 10)));
}

void clear_error() {
  err_eos = false;
  err_eos_mess.clear();
}

// The derivative by passes of the five-point stencil with a doubling step;
// pressure(k, h) evaluates the pressure at offset k h.  False when an
// evaluation raised an error: d then holds the previous pass's value (0 on
// the first pass) and the error is cleared.
//
// A pressure found by a search (the pressure at a modulus) carries the
// rounding of single precision, some 1e-5 of itself, so two passes may
// never agree to 1e-4 and the doubling would run on to 32 times the step,
// where the stencil's truncation error is many per cent.  For such a
// pressure (searched), passes that never agree give the value of the
// closest pair, the smaller step of it: there the rounding, falling as the
// step grows, meets the truncation error, growing as its fourth power;
// the doubling stops once the gap between passes grows again.
//
// A doubled step may carry a parameter where the equation has no value
// without an error being raised (a Tait volume below V0 (1 - a), whose
// pressure is NaN): a pass with a pressure that is not finite ends the
// doubling, and the previous pass's value stands (the first pass's failure
// is a failure of the derivative).
//
// A pressure function that returns double (the Tait pressure of
// deriv_partial_p_numeric) has its stencil differenced in double, where no
// rounding of the samples needs a longer step: passes that do not agree
// halve the step (growth 0.5), so that the truncation error, falling as
// the fourth power of the step, brings them together.
template <class F>
bool stencil_derivative(F pressure, float h, float& d, bool searched = false,
                        float growth = 2.0f) {
  using R = decltype(pressure(0, h));
  tarn::barray<R, -2, 2> stencil;
  auto five_point = [&stencil](float step) -> float {
    return static_cast<float>((R(8.0f) * (stencil(1) - stencil(-1)) + stencil(-2) - stencil(2)) /
                              (R(12.0f) * R(step)));
  };
  d = 0.0f;
  float d_prev = 0.0f;
  float best = 0.0f;
  float best_gap = 0.0f;
  bool agreed = false;
  for (int pass = 0; pass <= 5; ++pass) {
    for (int k = -2; k <= 2; ++k) stencil(k) = pressure(k, h);
    if (err_eos) {
      d = d_prev;
      clear_error();
      return false;
    }
    bool finite = true;
    for (int k = -2; k <= 2; ++k) finite = finite && std::isfinite(stencil(k));
    if (!finite) {
      d = searched && pass >= 2 ? best : d_prev;
      return pass > 0;
    }
    d = five_point(h);
    if (std::fabs(d) < 1.0e-8f) {
      agreed = true;
      break;
    }
    if (pass >= 1) {
      const float gap = std::fabs(d_prev - d) / std::fabs(d);
      if (gap < 1.0e-4f) {
        agreed = true;
        break;
      }
      if (pass == 1 || gap < best_gap) {
        best_gap = gap;
        best = d_prev;
      } else if (searched) {
        break;  // the gaps grow: the truncation error has taken over
      }
    }
    d_prev = d;
    h *= growth;
  }
  if (searched && !agreed) d = best;
  return true;
}

// The passes of stencil_derivative for a set with a transition, whose
// spontaneous strain has a kink at the transition: every stencil pressure
// of a datum lies in the datum's own phase (the phase of the pressure at
// offset 0), and so do the pressures at twice the stencil's offsets, so that
// the stencil keeps to the half of the way to the transition next to the
// datum.  The first pass halves its step (up to 30 times) until that holds
// (when none does, the ordinary stencil is taken); a later pass whose doubled step breaks it is not taken, and the previous
// pass's value stands.  pressure(k, h) is the pressure at offset k h,
// phase(k, h, P) the phase of that pressure under the parameters of that
// offset.
template <class F, class G>
bool one_phase_derivative(F pressure, G phase, float h, float& d) {
  d = 0.0f;
  float d_prev = 0.0f;
  auto in_phase = [&](float step) {
    const bool own = phase(0, step, pressure(0, step));
    for (int k : {-4, -2, -1, 1, 2, 4})
      if (phase(k, step, pressure(k, step)) != own) return false;
    return true;
  };
  const float h0 = h;
  for (int pass = 0; pass <= 5; ++pass) {
    bool kept = in_phase(h);
    if (pass == 0)
      for (int halving = 0; halving < 30 && !kept && !err_eos; ++halving) {
        h *= 0.5f;
        kept = in_phase(h);
      }
    // No step keeps the datum's side (the parameter moves the transition
    // onto the datum): the ordinary stencil.
    if (!err_eos && !kept && pass == 0) return stencil_derivative(pressure, h0, d);
    if (!err_eos && !kept) break;
    if (!err_eos)
      for (int k = -2; k <= 2; ++k) stencil(k) = pressure(k, h);
    if (err_eos) {
      d = d_prev;
      clear_error();
      return false;
    }
    d = five_point(h);
    if (std::fabs(d) < 1.0e-8f) break;
    if (pass >= 1 && std::fabs(d_prev - d) / std::fabs(d) < 1.0e-4f) break;
    d_prev = d;
    h *= 2.0f;
  }
  return true;
}

}  // namespace

deriv_vector deriv_partial_p_numeric(float x, float t, const eos_type& eos, int xtype,
                                     std::string_view mode) {
  // Step 1
  deriv_vector td;
  init_err_eos();
  const bool all = mode_text(mode).find("ALL") != std::string::npos;

  // Step 2
  if (xtype < 0 || xtype > 2) {
    set_err_eos("No type set for deriv_partial_p");
    return td;
  }

  // Step 3: every trial on a copy of the set that differs from it in the
  // one parameter varied (one copy for all trials, each parameter put back
  // after its stencil).
  bool failed = false;
  eos_type trial = eos;
  for (int j = 1; j <= n_eospar; ++j) {
    if (!all && eos.iref(j) != 1) continue;
    const float value = eos.params(j);
    const float floor_step = 0.01f / eos.factor(j);
    const float h = floor_step > std::fabs(0.01f * value) ? floor_step : 0.01f * value;
    auto pressure = [&](int k, float step) {
      trial.params(j) = value + static_cast<float>(k) * step;
      return get_pressure_x(x, t, trial, xtype);
    };
    // The Tait pressure of a volume datum in double precision, in the form
    // that holds through 1 + K' + K0 K'' = 0: in single precision its power
    // 1/c magnifies the rounding of the base, which then swamps the
    // differences of a stencil beside that pole.
    auto tait_pressure = [&](int k, float step) {
      trial.params(j) = value + static_cast<float>(k) * step;
      detail::dp_point q{};
      detail::pressure_dp(x, detail::pressure_curve_at(t, trial), q, true);
      return q.p;
    };
    const bool tait_volume = eos.imodel == 5 && eos.itran == 0 && xtype == 0;
    // A set with a transition: no stencil pressure of a datum in the other
    // phase, where the spontaneous strain has a kink.
    auto phase = [&](int k, float step, float p) {
      trial.params(j) = value + static_cast<float>(k) * step;
      return transition_phase(p, t, trial);
    };
    // The parameters that place the transition (21-23) move it across the
    // data by design and keep the ordinary stencil.
    const bool places_transition = j >= 21 && j <= 23;
    const bool ok = eos.itran > 0 && !places_transition
                        ? one_phase_derivative(pressure, phase, h, td(j))
                    : tait_volume ? stencil_derivative(tait_pressure, h, td(j), false, 0.5f)
                                  : stencil_derivative(pressure, h, td(j), xtype != 0);
    if (!ok) failed = true;
    trial.params(j) = value;
  }

  // Step 4
  if (failed) set_warn_eos("Error calculating some derivatives in Least squares");
  return td;
}

float deriv_partial_p_scales(float x, float t, const eos_type& eos, int xtype, int g) {
  // Step 1
  if (g < 1 || g > 9 || eos.iref(50 + g) != 1) return 0.0f;

  // Step 2: the observed quantity re-scaled by the trial scale factor.
  const float s = eos.params(50 + g);
  auto pressure = [&](int k, float step) {
    return get_pressure_x(x * s / (s + static_cast<float>(k) * step), t, eos, xtype);
  };

  // Step 3
  float d = 0.0f;
  if (!stencil_derivative(pressure, 0.01f * s, d, xtype != 0))
    set_warn_eos("Error calculating some derivatives of scales in Least squares");
  return d;
}

deriv_vector deriv_partial_p_analytic(float v, float t, const eos_type& eos) {
  deriv_vector td;
  // A tabulated thermal model has no reference volume at T.
  if (eos.itherm < 0) return td;

  // Step 1: the volume-form moduli and reference volume at T, as the pressure takes them.
  const detail::pressure_terms m = detail::pressure_terms_at(t, eos);
  const float k0 = m.k0;
  const float kp = m.kp;
  const float kpp = m.kpp;

  // Step 2
  const float xl = v / m.v0;
  const float f = strain(xl, eos);
  const float vv = eos.linear ? v * v * v : v;
  const float v0t = eos.linear ? m.v0 * m.v0 * m.v0 : m.v0;
  const float x = eos.linear ? xl * xl * xl : xl;
  const float jr = 1.0f / x;
  const int n = eos.iorder;

  // Step 3
  float d1 = 0.0f;
  float d2 = 0.0f;
  float d3 = 0.0f;
  float d4 = 0.0f;
  switch (eos.imodel) {
    case 1: {  // Murnaghan (1944)
      const float jk = std::pow(jr, kp);
      d1 = k0 * std::pow(jr, kp - 1.0f) / vv;
      d2 = (jk - 1.0f) / kp;
      d3 = (k0 / kp) * (1.0f / kp + jk * (std::log(jr) - 1.0f / kp));
      break;
    }
    case 2: {  // Birch (1947)
      const float h = std::pow(1.0f + 2.0f * f, 2.5f);
      const float a = n >= 3 ? 1.5f * (kp - 4.0f) : 0.0f;
      const float c =
          n == 4 ? 1.5f * ((kp - 4.0f) * (kp - 3.0f) + 3.8888888f + k0 * kpp) : 0.0f;
      const float c2 =
          n == 4 ? 1.5f * ((kp - 4.0f) * (kp - 3.0f) + 3.8888888f) + 3.0f * k0 * kpp : 0.0f;
      d1 = (k0 * h / v0t) *
           (1.0f + (7.0f + 2.0f * a) * f + (9.0f * a + 3.0f * c) * f * f + 11.0f * c * f * f * f);
      d2 = 3.0f * f * h * (1.0f + a * f + c2 * f * f);
      if (n == 4)
        d3 = 3.0f * f * f * h * (1.5f * k0 + 1.5f * k0 * (2.0f * kp - 7.0f) * f);
      else if (n == 3)
        d3 = 3.0f * f * f * h * 1.5f * k0;
      if (n == 4) d4 = 4.5f * k0 * k0 * f * f * f * h;
      break;
    }
    case 3: {  // Vinet et al. (1987)
      const float eta = f;
      const float l = (1.0f - eta) * (1.0f - eta);
      if (n == 2) {
        d1 = (1.0f + eta) * k0 / (v0t * l);
        d2 = 3.0f * eta / l;
      } else {
        const float nu = 1.5f * (kp - 1.0f);
        const float ex = std::exp(nu * eta);
        d1 = (k0 / v0t) * (1.0f + (nu + 1.0f - nu * eta) * eta) * ex / l;
        d2 = 3.0f * eta * ex / l;
        d3 = 4.5f * k0 * eta * eta * ex / l;
      }
      break;
    }
    case 4: {  // Poirier & Tarantola (1998); the K0 K'' term of the pressure is fourth order
      const float mm = n >= 3 ? 1.5f * (kp - 2.0f) : 0.0f;
      const float g =
          n == 4 ? 1.5f * (kp - 1.0f + k0 * kpp + (kp - 2.0f) * (kp - 2.0f)) : 0.0f;
      const float gk = n == 4 ? 1.5f * k0 * kpp + g : 0.0f;
      d1 = (k0 / vv) *
           (1.0f + (3.0f + 2.0f * mm) * f + 3.0f * (mm + g) * f * f + 3.0f * g * f * f * f);
      d2 = 3.0f * jr * (f + mm * f * f + gk * f * f * f);
      if (n == 4)
        d3 = 3.0f * k0 * f * f * jr * (1.5f + (3.0f * kp - 4.5f) * f);
      else if (n == 3)
        d3 = 3.0f * k0 * f * f * jr * 1.5f;
      if (n == 4) d4 = 4.5f * k0 * k0 * f * f * f * jr;
      break;
    }
    case 5: {  // modified Tait, Holland & Powell (2011)
      // Below fourth order the pressure takes the implied K'' = -K'/K0 (get_tait).
      const float kpt = n == 4 ? kpp : -kp / k0;
      farray<float, 3> abc;
      get_tait(abc, t, eos);
      const float a = abc(1);
      const float b = abc(2);
      const float c = abc(3);
      // N = (x + a - 1)/a; ln N and G1 - 1 = N^(-1/c) - 1 without the
      // rounding of N and G1 near V0, where the terms of the derivatives
      // nearly cancel.
      const float ln = std::log1p((x - 1.0f) / a);
      const float g1m = std::expm1(-ln / c);
      const float g1 = 1.0f + g1m;
      const float nq = std::exp(-(1.0f / c + 1.0f) * ln);  // N^(-1/c - 1)
      const float q = 1.0f + kp + k0 * kpt;
      const float w = kp * kp + kp - k0 * kpt;
      const float r = 1.0f / k0 + kpt / ((1.0f + kp) * (1.0f + kp));
      const float y = nq / (b * c * a * a);
      // dP/dK'' at fixed K0 and K'
      const float dkpp = g1m / ((1.0f + kp) * b * b) +
                         k0 * (1.0f + kp) * (1.0f + kp) * ln * g1 / (w * w * b * c * c) -
                         (x - 1.0f) * (k0 * a / q) * y;
      d1 = k0 * x * x * nq / vv;
      if (n == 4) {
        // a, b and c depend on K0 through K0 K'' and K'/K0.
        const float da = -(1.0f + kp) * kpt / (q * q);
        const float db = -kp / (k0 * k0);
        const float dc = kpt * (1.0f + kp) * (1.0f + kp) / (w * w);
        d2 = ln * g1 * dc / (b * c * c) + (x - 1.0f) * y * da - g1m * db / (b * b);
      } else {
        d2 = a * c * g1m;  // P = K0 a c (G1 - 1) with a and c free of K0
      }
      if (n >= 3) {
        d3 = (1.0f / w - (2.0f * kp + 1.0f) * q / (w * w)) * ln * g1 / (b * c * c) -
             g1m * r / (b * b) + (k0 * kpt / (q * q)) * (x - 1.0f) * y;
        if (n == 3) d3 -= dkpp / k0;  // the implied K'' follows K'
      }
      if (n == 4) d4 = dkpp;
      break;
    }
    default:
      break;
  }

  // Step 4: V0 at T follows V0.
  if (eos.itherm >= 1) d1 *= v0t / m.v1;

  // Step 5: length and linear moduli of a linear set.
  if (eos.linear) {
    d1 *= 3.0f * eos.params(1) * eos.params(1);
    d2 /= 3.0f;
    d3 /= 3.0f;
    d4 /= 3.0f;
  }

  // Step 6
  td(1) = d1;
  td(2) = d2;
  td(3) = d3;
  td(4) = d4;
  return td;
}

deriv_vector deriv_partial_p(float v, float t, const eos_type& eos, int xtype,
                             std::string_view mode) {
  // Steps 1 and 2
  const std::string text = mode_text(mode);
  deriv_vector td = deriv_partial_p_numeric(v, t, eos, xtype, text);

  // Step 3: the closed forms of the P-V models for a volume datum, for the
  // parameters that were evaluated.  They take K0, K' and K'' at T without
  // a chain factor and V0 at T proportional to V0, which holds for the
  // expansion models of Berman, Fei and HP1998 with a constant dK/dT; the
  // Kroll V0 at T depends on K', the Salje one is not proportional to V0,
  // and the Anderson-Grueneisen cross term scales K0 and K' with V0 at T:
  // those sets keep the numerical derivatives.  So does a Tait set beside
  // 1 + K' + K0 K'' = 0, where the closed forms divide by it.
  const bool closed_form_exact = eos.itherm >= 0 && eos.itherm <= 3 && eos.icross != 2 &&
                                 !(eos.imodel == 5 && detail::tait_coefficients_at(t, eos).near_pole);
  if (xtype == 0 && !eos.pthermaleos && eos.itran == 0 && eos.imodel >= 1 && eos.imodel <= 5 &&
      closed_form_exact) {
    const bool all = text.find("ALL") != std::string::npos;
    const deriv_vector closed = deriv_partial_p_analytic(v, t, eos);
    for (int j = 1; j <= 4; ++j)
      if (all || eos.iref(j) == 1) td(j) = closed(j);
  }
  return td;
}

}  // namespace tarn_eos
