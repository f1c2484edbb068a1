// tarn_eos: thermal expansion, dK/dT, shear modulus, Grueneisen parameters
// and heat capacities.

#include "eos/eos_expansion.hpp"

#include <cmath>
#include <string>

#include "eos/eos_checks.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_numdiff.hpp"
#include "eos/eos_ptvtable.hpp"
#include "eos/eos_thermal.hpp"
#include "eos/eos_transition.hpp"
#include "eos/eos_use.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/math_debye.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace {

constexpr float three_r = 24.942f;  // 3R, J/mol/K

// True for a Debye or Einstein main model, whose heat capacity gives alpha
// (a record whose flags do not match its model counts by its model).
bool oscillator_model(const eos_type& eos) {
  return eos.osc_allowed && (eos.itherm == 7 || eos.itherm == 8);
}

// True when the extra oscillators take part: they exist only with the
// Debye and Einstein main models.
bool has_oscillators(const eos_type& eos) {
  return oscillator_model(eos) && eos.iosc(1) + eos.iosc(2) > 0;
}

// The Debye (model 1) or Einstein (model 2) heat capacity of n atoms per
// formula unit at x = theta / T, 0 where the expression underflows.
float oscillator_cv(int model, float x, float n) {
  if (model == 1) {
    if (!(x < huge_sp)) return 0.0f;
    const float d3 = tarn_math_general::debye_sp(3, x);
    return three_r * n * (4.0f * d3 - 3.0f * x / (std::exp(x) - 1.0f));
  }
  if (model == 2) {
    if (!(x < 20.0f)) return 0.0f;
    const float ex = std::exp(x);
    return three_r * n * x * x * ex / ((ex - 1.0f) * (ex - 1.0f));
  }
  return 0.0f;
}

// The components 0 (main model), 1 and 2 (oscillators) of Cv at volume v of
// a Debye or Einstein set.
tarn::barray<float, 0, 2> cv_components(float v, float t, const eos_type& eos) {
  const auto& p = eos.params;
  const float n = p(13);
  tarn::barray<float, 0, 2> cv{};
  const float cv_main = oscillator_cv(eos.itherm == 7 ? 1 : 2, get_debyet(v, eos) / t, n);
  if (!has_oscillators(eos)) {
    cv(0) = cv_main;
    return cv;
  }
  cv(0) = (1.0f - p(40) - p(45)) * cv_main;
  for (int k = 1; k <= 2; ++k)
    cv(k) = oscillator_cv(eos.iosc(k), get_debyet(v, eos, k) / t, n) * p(35 + 5 * k);
  return cv;
}

float grun_th_at(float v, float t, const eos_type& eos);
float alpha_impl(float p, float t, const eos_type& eos, std::optional<float> step,
                 std::optional<float> vc);
float cv_expansion(float k, float alpha, float v, float gamma, const eos_type& eos);

// Cv at volume v (the volume of the set at p and t).
float cv_at(float v, float p, float t, const eos_type& eos, std::optional<int> i) {
  if (eos.itherm != 7 && eos.itherm != 8) {
    if (std::fabs(eos.params(18)) < tiny_sp) return 0.0f;
    // Without components.  K first: it reports a state left by the others.
    const float k = k_cal(v, t, eos, p);
    const float alpha = alpha_impl(p, t, eos, std::nullopt, v);
    return cv_expansion(k, alpha, v, grun_th_at(v, t, eos), eos);
  }
  const tarn::barray<float, 0, 2> cv = cv_components(v, t, eos);
  if (i && *i >= 0 && *i <= 2) return cv(*i);
  return cv(0) + cv(1) + cv(2);
}

// The zero-temperature limit of the thermal gamma where the Debye T^3 law
// holds: the mean weighted by (1 - m1 - m2) / theta0^3 of a Debye main model
// and m_k / theta_k^3 of the Debye oscillators; false when there is no
// Debye term.
bool debye_limit_gamma(float v, const eos_type& eos, float& gamma) {
  const auto& par = eos.params;
  float wsum = 0.0f;
  float g = 0.0f;
  bool any = false;
  if (eos.itherm == 7) {
    const float th = get_debyet(v, eos);
    const float w = (1.0f - par(40) - par(45)) / (th * th * th);
    wsum += w;
    g += w * get_grun_v(v, eos);
    any = true;
  }
  for (int k = 1; k <= 2; ++k) {
    if (eos.iosc(k) != 1) continue;
    const float th = get_debyet(v, eos, k);
    const float w = par(35 + 5 * k) / (th * th * th);
    wsum += w;
    g += w * get_grun_v(v, eos, k);
    any = true;
  }
  if (any) gamma = g / wsum;
  return any;
}

// The gamma of the Einstein mode of lowest temperature (the main model, then
// the Einstein oscillators; ties go to the lower index).
float einstein_limit_gamma(float v, const eos_type& eos) {
  int lowest = 0;
  float th_low = get_debyet(v, eos);
  for (int k = 1; k <= 2; ++k) {
    const float th = eos.iosc(k) == 2 ? get_debyet(v, eos, k) : huge_sp;
    if (th < th_low) {
      th_low = th;
      lowest = k;
    }
  }
  return get_grun_v(v, eos, lowest);
}

// The Cv-weighted mean gamma of the main model and the oscillators; false
// when their heat capacities vanish.
bool weighted_gamma(float v, float t, const eos_type& eos, float& gamma) {
  const tarn::barray<float, 0, 2> cv = cv_components(v, t, eos);
  const float sum = cv(0) + cv(1) + cv(2);
  if (!(sum > tiny_sp)) return false;
  float g = 0.0f;
  for (int i = 0; i <= 2; ++i) g += get_grun_v(v, eos, i) * cv(i);
  gamma = g / sum;
  return true;
}

// The thermal gamma at volume v: the Cv-weighted mean of the main model and
// the oscillators, or in the zero-temperature limit the Debye-weighted mean,
// or the gamma of the softest Einstein mode.
float grun_th_at(float v, float t, const eos_type& eos) {
  if (!has_oscillators(eos) || eos.itran > 0) return get_grun_v(v, eos);
  float gamma = 0.0f;
  if (weighted_gamma(v, t, eos, gamma)) return gamma;
  if (debye_limit_gamma(v, eos, gamma)) return gamma;
  return einstein_limit_gamma(v, eos);
}

// The trial temperature of the oscillator models: from t + 2l towards t
// until the modulus at p is positive and without error, at a state that the
// point check accepts; vc is the volume at (p, t) when the caller has it.
// The search ends when the trial temperature no longer moves, with a
// report.
float trial_temperature(float p, float t, float l, std::optional<float> vc, const eos_type& eos,
                        const char* caller) {
  const detail::saved_eos_state before;
  float tt = t + 2.0f * l;
  bool found = false;
  const stencil_check check(eos, p, t, std::nullopt, vc ? *vc : get_volume(p, t, eos), p, t, tt);
  for (int n = 0; n < 1000; ++n) {
    init_err_eos();
    if (!check.refuses(p, tt)) {
      const float k = get_k(p, tt, eos);
      if (k > 0.0f && !err_eos) {
        found = true;
        break;
      }
    }
    const float next = tt - 0.1f * (tt - t);
    if (next == tt) break;
    tt = next;
  }
  init_err_eos();
  if (!found)
    set_err_eos(std::string("No temperature step with a positive bulk modulus found in ") + caller);
  before.restore();
  return tt;
}

// The lowest temperature of a stencil point: absolute zero, and for the Fei
// and HP1998 expansions of a state above it the temperature where their
// alpha turns unphysical.
float lowest_stencil_temperature(float t, const eos_type& eos) {
  const float tmin = detail::expansion_tmin(eos);
  return tmin <= t ? std::fmax(tmin, 0.0f) : 0.0f;
}

// The point check of the states of a temperature stencil of step s at
// (p, t) of the given volume, or at volume v and t.
stencil_check temperature_stencil_check(float p, float t, float s, float volume,
                                        const eos_type& eos,
                                        std::optional<float> v = std::nullopt) {
  return stencil_check(eos, p, t, v, volume, p, t - 2.0f * s, t + 2.0f * s);
}

// The sampler of a temperature stencil at p (at x = p, or at the volume x
// of a stencil at fixed volume): f(T), or nothing at a temperature the set
// refuses (below lowest_stencil_temperature, in the other phase of a
// transition, where f raises an error, or where the point check refuses
// the state).
template <class F>
auto sampler(float p, float t, const eos_type& eos, bool phase, const stencil_check& check,
             float x, F f) {
  const float tmin = lowest_stencil_temperature(t, eos);
  return [=, &eos, &check](float tk) -> std::optional<float> {
    if (!(tk >= tmin)) return std::nullopt;
    if (eos.itran > 0 && transition_phase(p, tk, eos) != phase) return std::nullopt;
    if (check.refuses(x, tk)) return std::nullopt;
    init_err_eos();
    const float y = f(tk);
    if (err_eos) return std::nullopt;
    return y;
  };
}

// An expansion model (no thermal pressure) with moduli that do not depend
// on T, and an isothermal equation in V/V0 alone (every model but APL): V/V0
// at P does not depend on T, nor does K at P.
bool constant_moduli(const eos_type& eos) {
  return eos.itherm >= 1 && eos.itherm <= 5 && eos.icross == 0 && eos.imodel != 6 &&
         eos.imodel >= 1;
}

// The same with K0(T) = K0 + (T - Tref) dK/dT: V/V0 and K at P depend on T
// through K0(T) alone.
bool linear_k0(const eos_type& eos) {
  return eos.itherm >= 1 && eos.itherm <= 5 && eos.icross == 1 && eos.imodel != 6 &&
         eos.imodel >= 1;
}

// d f/dK0 at fixed T, from copies of the set whose K0 differs by steps of
// 1 % (smaller where a copy is refused, as next to a Murnaghan limit);
// errors of the copies are cleared.
template <class F>
float k0_slope(const eos_type& eos, F f) {
  eos_type trial = eos;
  const float k0 = eos.params(2);
  const auto at = [&](float k) -> std::optional<float> {
    trial.params(2) = k;
    init_err_eos();
    const float y = f(trial);
    if (err_eos) return std::nullopt;
    return y;
  };
  const std::optional<float> centre = at(k0);
  const detail::settled_type r =
      detail::settled_derivative(at, k0, 0.01f * k0, centre ? *centre : 0.0f);
  init_err_eos();
  return r.d;
}

// d ln V0/dT of the expansion models at T (d ln L0/dT of a linear set): the
// derivatives of the V0(T) of get_v0_t, in closed form.
double expansion_alpha0(float t, const eos_type& eos) {
  const farray<float, n_eospar> v = eos_to_vec(eos);
  const double tr = eos.tref;
  const double dt = static_cast<double>(t) - tr;
  double a = 0.0;
  switch (eos.itherm) {
    case 1:  // Berman (1988)
      a = (v(10) + v(11) * dt) / (1.0 + (v(10) + 0.5 * v(11) * dt) * dt);
      break;
    case 2: {  // Fei (1995)
      a = v(10) + v(11) * static_cast<double>(t);
      if (std::fabs(v(12)) > tiny_sp && t >= tiny_sp) a += v(12) / (static_cast<double>(t) * t);
      break;
    }
    case 3: {  // modified Holland & Powell (1998)
      const double tk = std::fmax(t, tiny_sp);
      const double b = 10.0 * v(10) + v(11);
      a = (v(10) - b / std::sqrt(tk)) /
          (1.0 + v(10) * (tk - tr) - 2.0 * b * (std::sqrt(tk) - std::sqrt(tr)));
      break;
    }
    case 4: {  // Kroll et al. (2012): V0(T)/V0 = (1 + K') w^(-e) - K', e = 1/(K'(2 + K'))
      const double kp = eos.icross == 2 ? v(8) : v(3);
      const double theta = v(11);
      if (std::fabs(kp - 1.0) < 1.0e-4 || std::fabs(kp / (2.0 + kp)) < 1.0e-4) break;
      if (!(t > 0.05 * theta)) break;
      const detail::einstein_terms ref = detail::einstein_at_tref(v(11), eos.tref);
      const detail::einstein_terms now = detail::einstein_at_tref(v(11), t);
      const double amp = v(10) * theta / ref.xi0;
      const double sx = amp * (now.at_tref - ref.at_tref);
      const double ds = v(10) * static_cast<double>(now.xi0) / ref.xi0;
      const double w = 1.0 - kp * (2.0 + kp) * sx / (1.0 + kp);
      if (!(w > tiny_sp)) break;
      const double e = 1.0 / (kp * (2.0 + kp));
      a = std::pow(w, -e - 1.0) * ds / ((1.0 + kp) * std::pow(w, -e) - kp);
      break;
    }
    case 5: {  // Salje et al. (1991): L = V0^(1/3) + a0 theta (coth(theta/T) - 1)
      const double theta = v(11);
      if (t / theta < 0.001) break;
      const double u = theta / t;
      const double l = std::cbrt(static_cast<double>(v(1))) + v(10) * theta * (1.0 / std::tanh(u) - 1.0);
      const double sh = std::sinh(u);
      a = 3.0 * v(10) * u * u / (sh * sh) / l;
      break;
    }
    default:
      break;
  }
  return eos.linear ? a / 3.0 : a;
}

// dPth/dT of the Holland & Powell (2011) thermal pressure:
// alpha0 K0 xi(T) / xi(Tref), xi = u^2 e^u / (e^u - 1)^2, u = thetaE/T.
// xi is taken as u^2 e^-u / (1 - e^-u)^2, which tends to 0 at T = 0.
double hp_thermal_slope(float t, const eos_type& eos) {
  const auto& par = eos.params;
  const double k0 = eos.linear ? par(2) / 3.0 : par(2);
  const double alpha0 = eos.linear ? 3.0 * par(10) : par(10);
  const auto xi = [theta = static_cast<double>(par(11))](double tk) {
    const double u = theta / tk;
    const double e = std::exp(-u);
    return u * u * e / ((1.0 - e) * (1.0 - e));
  };
  if (!(t > 0.0f)) return 0.0;
  return alpha0 * k0 * xi(t) / xi(eos.tref);
}

// alpha_cal; vc is the volume at (p, t) when the caller has it.
float alpha_impl(float p, float t, const eos_type& eos, std::optional<float> step,
                 std::optional<float> vc) {
  const auto& par = eos.params;
  auto centre_volume = [&]() { return vc ? *vc : get_volume(p, t, eos); };
  if (eos.imodel == -1) return get_props_ptvtable(p, t, 0.0f, eos, "AL");
  if (eos.itherm < 0 || eos.itherm > 8) return 0.0f;

  if (oscillator_model(eos) && eos.itran == 0) {
    // alpha = gamma Cv / (K V), the thermodynamic identity.
    const float v = centre_volume();
    const float gamma = grun_th_at(v, t, eos);
    const float cv = cv_at(v, p, t, eos, std::nullopt);
    const float k = k_cal(v, t, eos, p);
    return gamma * cv / (k * v) * epthermal_factor(eos);
  }

  if (eos.itherm == 0) return 0.0f;

  // Closed forms first, where they exist.
  if (eos.itran > 0) {
    // V = Vh (1 + es): alpha = alpha of the high-symmetry phase at the same
    // P and T plus (d es/dT) / (1 + es).
    const detail::strain_derivs es = detail::transition_strain_derivs(p, t, eos);
    if (es.t_infinite) {
      set_err_eos("The thermal expansion is infinite at the transition temperature in Alpha_cal");
      return 0.0f;
    }
    eos_type high = eos;
    high.itran = 0;
    const float alpha_h = alpha_impl(p, t, high, step, std::nullopt);
    return static_cast<float>(alpha_h + es.t / (1.0 + es.es));
  }
  // No thermal expansion below 5 % of the Einstein or saturation
  // temperature.
  if (eos.itherm >= 4 && eos.itherm <= 6 && t < 0.05f * par(11)) return 0.0f;
  // ln V = ln V0(T) + ln(V/V0(T)), where V/V0(T) depends on T only through
  // the moduli at T: alpha is d ln V0/dT where they are constant.
  if (constant_moduli(eos)) return static_cast<float>(expansion_alpha0(t, eos));
  if (linear_k0(eos)) {
    // K0(T) = K0 + (T - Tref) dK/dT: d ln(V/V0)/dT = dK/dT d ln V/dK0.
    const detail::saved_eos_state before;
    const float dlnv =
        k0_slope(eos, [&](const eos_type& e) { return std::log(get_volume(p, t, e)); });
    before.put_back();
    return static_cast<float>(expansion_alpha0(t, eos) + static_cast<double>(par(8)) * dlnv);
  }
  if (eos.itherm == 6) {
    // V = V(P - Pth(T)) on the isotherm at Tref: alpha = (dPth/dT) / K.
    const float k = k_cal(centre_volume(), t, eos, p);
    return static_cast<float>(hp_thermal_slope(t, eos) / k);
  }

  // The step that changes the volume by about 0.1 %, at most 80 K, kept
  // within the valid range of the model.
  float s = step ? *step : std::fmin(80.0f, std::fabs(0.001f / par(10)));
  switch (eos.itherm) {
    case 2:
    case 3:
      if (std::fabs(par(12)) > tiny_sp) s = std::fmin(s, std::fabs(t) / 2.1f);
      break;
    case 4:
    case 5:
    case 6:
      s = std::fmin(s, 0.5f * (t - 0.025f * par(11)));
      break;
    case 7:
    case 8: {
      const float v1 = centre_volume();
      const float v2 = get_volume(p, t - 100.0f, eos);
      const float v3 = get_volume(p, t - 50.0f, eos);
      const float a = std::fabs(0.001f / ((v1 - v2) / v3 / 100.0f));
      const float l = std::fmin(0.5f * (t - 0.025f * par(11)), a);
      s = 0.4f * std::fabs(trial_temperature(p, t, l, v1, eos, "Alpha_cal") - t);
      break;
    }
    default:
      break;
  }

  // The step stands where it gives alpha to single precision, with every
  // volume of its stencil one that the program gives; otherwise alpha comes
  // from d ln V0/dT and the stencil of V/V0(T) of an expansion model, or
  // from a smaller step.  (No transition here: the sets with one are
  // answered above.)
  const bool phase = false;
  if (!err_eos) {
    const detail::saved_eos_state before;
    const float v = centre_volume();
    const stencil_check check = temperature_stencil_check(p, t, s, v, eos);
    const auto volume =
        sampler(p, t, eos, phase, check, p, [&](float tk) { return get_volume(p, tk, eos); });
    const detail::settled_type r = detail::settled_derivative(volume, t, s, v);
    before.put_back();
    if (r.found && r.first) return r.d / centre_volume();
    if (eos.itherm >= 1 && eos.itherm <= 5) {
      // The moduli at T (and, for APL, V0 itself) change V/V0(T).
      const float x = centre_volume() / get_v0_t(t, eos);
      const auto ratio = sampler(p, t, eos, phase, check, p, [&](float tk) {
        return get_volume(p, tk, eos) / get_v0_t(tk, eos);
      });
      init_err_eos();
      const bool x_ok = !err_eos;
      const detail::settled_type rx = detail::settled_derivative(ratio, t, s, x);
      before.put_back();
      if (rx.found && x_ok) return static_cast<float>(expansion_alpha0(t, eos) + rx.d / x);
    }
    if (r.found) return r.d / centre_volume();
    // A point just inside a limit of the point check that no stencil about
    // it avoids: the derivative from its accepted side.
    if (check.refused_any()) {
      const std::optional<float> d = detail::one_sided_derivative(volume, t, s);
      before.put_back();
      if (d) return *d / centre_volume();
    }
  }
  const auto volume = [&](float tk) { return get_volume(p, tk, eos); };
  return detail::five_point(volume, t, s) / centre_volume();
}

// Cv = K alpha V / gamma of a set without an oscillator model.
float cv_expansion(float k, float alpha, float v, float gamma, const eos_type& eos) {
  return k * alpha * v / gamma / epthermal_factor(eos);
}

}  // namespace

float alpha_cal(float p, float t, const eos_type& eos, std::optional<float> step) {
  return alpha_impl(p, t, eos, step, std::nullopt);
}

namespace {
float dkdt_stencil(float p, float t, const eos_type& eos, std::optional<float> step);
}  // namespace

float dkdt_cal(float p, float t, const eos_type& eos, std::optional<float> step) {
  // Below 1 K: the forward difference over one kelvin.
  if (t < 1.0f) return get_k(p, 1.0f, eos) - get_k(p, 0.0f, eos);

  // Closed forms first, where they exist.
  if (eos.itran > 0 && eos.imodel != -1) {
    // 1/K = 1/Kh - u, u = es_P/(1 + es): dK/dT = K^2 (dKh/dT / Kh^2 + du/dT).
    const detail::strain_derivs es = detail::transition_strain_derivs(p, t, eos);
    if (es.t_infinite && es.p != 0.0) {
      set_err_eos("dK/dT is infinite at the transition temperature in dKdT_cal");
      return 0.0f;
    }
    eos_type high = eos;
    high.itran = 0;
    const double e1 = 1.0 + es.es;
    const double kt = get_k(p, t, eos);
    const double kh = get_k(p, t, high);
    const double dkh = dkdt_cal(p, t, high, step);
    const double du = es.pt / e1 - es.p * es.t / (e1 * e1);
    return static_cast<float>(kt * kt * (dkh / (kh * kh) + du));
  }
  // Expansion models: K at P depends on T only through K0(T); without a
  // thermal model and cross term, not at all.
  if (constant_moduli(eos)) return 0.0f;
  if (eos.itherm == 0 && eos.icross == 0 && eos.imodel >= 1) return 0.0f;
  if (linear_k0(eos)) {
    const detail::saved_eos_state before;
    const float dk = k0_slope(eos, [&](const eos_type& e) { return get_k(p, t, e); });
    before.put_back();
    return dk * eos.params(8);
  }
  if (eos.itherm == 6 && eos.imodel >= 1) {
    // K = K(P - Pth(T)) on the isotherm at Tref: dK/dT = -K' dPth/dT.
    const float v = get_volume(p, t, eos);
    return static_cast<float>(-static_cast<double>(kp_cal(v, t, eos, p)) *
                              hp_thermal_slope(t, eos));
  }
  if (oscillator_model(eos) && eos.imodel >= 1) {
    // Mie-Grueneisen: K = Kiso(V) - V dPth/dV, and at fixed V
    // dPth/dT = sum of gamma_i Cv_i / V over the main model and the
    // oscillators (Cv_i the heat capacity of each, as its share of the
    // modes), so dK/dT at V = -V d/dV (dPth/dT); at P,
    // dK/dT = dK/dT at V - K K' alpha.  d/dV by five-point differences over
    // 5 % of the volume (of the length for a linear set).  A state without
    // a volume (or a call with an error raised) takes the steps below, whose
    // search reports it.
    const detail::saved_eos_state entry;
    const float v = err_eos ? 0.0f : get_volume(p, t, eos);
    if (err_eos) {
      entry.put_back();
      return dkdt_stencil(p, t, eos, step);
    }
    const double factor = epthermal_factor(eos);
    const auto slope = [&](double w) {
      const float vw = static_cast<float>(w);
      const tarn::barray<float, 0, 2> cv = cv_components(vw, t, eos);
      double sum = 0.0;
      for (int i = 0; i <= 2; ++i)
        if (cv(i) != 0.0f) sum += static_cast<double>(get_grun_v(vw, eos, i)) * cv(i);
      return factor * sum / w;
    };
    const double h = (eos.linear ? 0.05 / 3.0 : 0.05) * v;
    const double d_slope = (8.0 * (slope(v + h) - slope(v - h)) + slope(v - 2.0 * h) -
                            slope(v + 2.0 * h)) / (12.0 * h);
    const double at_volume = -static_cast<double>(v) * d_slope;
    const double k = k_cal(v, t, eos, p);
    const double kp = kp_cal(v, t, eos, p);
    return static_cast<float>(at_volume - k * kp * alpha_impl(p, t, eos, std::nullopt, v));
  }
  return dkdt_stencil(p, t, eos, step);
}

namespace {

// dK/dT by the five-point stencil of the modulus at P over T.
float dkdt_stencil(float p, float t, const eos_type& eos, std::optional<float> step) {
  float s = step ? *step : 30.0f;
  if (t - 2.0f * s < 0.0f) s = t / 2.1f;

  const bool phase = false;
  if (eos.itherm == 7 || eos.itherm == 8)
    s = 0.4f * std::fabs(trial_temperature(p, t, s, std::nullopt, eos, "dKdT_cal") - t);

  // The step stands where it gives dK/dT to single precision, with every
  // modulus of its stencil one that the program gives; otherwise the step is
  // halved.
  if (!err_eos) {
    const detail::saved_eos_state before;
    const float vk = get_volume(p, t, eos);
    const float k = k_cal(vk, t, eos, p);
    const stencil_check check = temperature_stencil_check(p, t, s, vk, eos);
    const auto modulus =
        sampler(p, t, eos, phase, check, p, [&](float tk) { return get_k(p, tk, eos); });
    const detail::settled_type r = detail::settled_derivative(modulus, t, s, k);
    before.put_back();
    if (r.found && r.first) return r.d;
    // dK/dT at P = (dK/dT at V) + (dK/dV) (dV/dT) = (dK/dT at V) - K K' alpha:
    // the modulus at a fixed volume carries no rounding of a volume search.
    init_err_eos();
    const float v = get_volume(p, t, eos);
    const stencil_check check_v = temperature_stencil_check(p, t, s, v, eos, v);
    const auto at_volume =
        sampler(p, t, eos, phase, check_v, v, [&](float tk) { return k_cal(v, tk, eos); });
    const float kv = k_cal(v, t, eos, p);
    const float kp = kp_cal(v, t, eos, p);
    const bool centre_ok = !err_eos;
    const detail::settled_type rv = detail::settled_derivative(at_volume, t, s, kv);
    before.put_back();
    if (rv.found && centre_ok)
      return static_cast<float>(rv.d - static_cast<double>(kv) * kp * alpha_cal(p, t, eos));
    if (r.found) return r.d;
    if (check.refused_any()) {
      const std::optional<float> d = detail::one_sided_derivative(modulus, t, s);
      before.put_back();
      if (d) return *d;
    }
  }
  auto modulus = [&](float tk) { return get_k(p, tk, eos); };
  return detail::five_point(modulus, t, s);
}

}  // namespace

float get_gpt(float p, float t, const eos_type& eos) {
  const auto& par = eos.params;
  float g = par(30);
  if (eos.ishear != 1) return g;
  // G0 + (T - Tref) dG/dT + sum of G^(i) (P - Pref)^i
  g += (t - eos.tref) * par(34);
  const float dp = p - eos.pref;
  float term = 1.0f;
  // Every coefficient the set holds is summed; a zero one only skips its own term.
  for (int i = 1; i <= 3; ++i) {
    term *= dp;
    if (std::fabs(par(30 + i)) < tiny_sp) continue;
    g += par(30 + i) * term;
  }
  return g;
}

float get_grun_pt(float p, float t, const eos_type& eos, std::optional<int> k) {
  return get_grun_v(get_volume(p, t, eos), eos, k);
}

float get_grun_th(float p, float t, const eos_type& eos) {
  return grun_th_at(get_volume(p, t, eos), t, eos);
}

float get_grun_th_old(float p, float t, const eos_type& eos) {
  const float v = get_volume(p, t, eos);
  if (!has_oscillators(eos) || eos.itran > 0) return get_grun_v(v, eos);
  float gamma = 0.0f;
  if (t > tiny_sp) {
    if (weighted_gamma(v, t, eos, gamma)) return gamma;
    return einstein_limit_gamma(v, eos);
  }
  // At T = 0 the Debye terms; without any, the softest Einstein mode.
  if (debye_limit_gamma(v, eos, gamma)) return gamma;
  return einstein_limit_gamma(v, eos);
}

float get_cv(float p, float t, const eos_type& eos, std::optional<int> i) {
  return cv_at(get_volume(p, t, eos), p, t, eos, i);
}

float detail::expansion_tmin(const eos_type& eos) {
  const float a0 = eos.params(10);
  const float a1 = eos.params(11);
  const float a2 = eos.params(12);
  if (eos.itherm == 2) {
    // Fei (1995) alpha = a0 + a1 T + a2 / T^2: its minimum for a2 > 0,
    // its zero otherwise.
    return a2 > tiny_sp ? std::cbrt(2.0f * a2 / a1) : std::sqrt(-a2 / a0);
  }
  if (eos.itherm == 3) {
    // Modified HP1998 alpha = a0 - (10 a0 + a1) / sqrt(T) is zero here.
    const float r = (10.0f * a0 + a1) / a0;
    return r * r;
  }
  return 0.0f;
}

float get_cp(float p, float t, const eos_type& eos) {
  if (std::fabs(eos.params(18)) < tiny_sp) return 0.0f;
  // Without a thermal model alpha is 0, so Cv = K alpha V / gamma is a zero
  // with the sign of gamma (that of gamma0), and so is Cp: no volume needed.
  if (eos.itherm == 0 && eos.imodel != -1) return std::copysign(0.0f, eos.params(18));
  const float v = get_volume(p, t, eos);
  const float gamma = grun_th_at(v, t, eos);
  if (eos.itherm == 7 || eos.itherm == 8) {
    const float cv = cv_at(v, p, t, eos, std::nullopt);
    // Cp = Cv (1 + gamma^2 Cv T / (K V)) in SI units.
    float k = k_cal(v, t, eos, p);
    if (tarn::upper_contains(eos.pscale_name, "GPA")) k *= 1.0e9f;
    if (tarn::upper_contains(eos.pscale_name, "KBAR")) k *= 1.0e8f;
    const float vm = vscalemgd(eos) ? v * 1.0e-6f : v;
    return cv * (1.0f + gamma * gamma * cv * t / (k * vm));
  }
  const float k = k_cal(v, t, eos, p);
  const float alpha = alpha_impl(p, t, eos, std::nullopt, v);
  return cv_expansion(k, alpha, v, gamma, eos) * (1.0f + alpha * gamma * t);
}

bool heat_capacity_refused(float c) { return c < 0.0f; }

std::string heat_capacity_reason(float p, float t, const eos_type& eos) {
  if (eos.itherm != 7 && eos.itherm != 8) {
    if (alpha_cal(p, t, eos) < 0.0f) return "the thermal expansion is negative here";
    if (get_grun_th(p, t, eos) < 0.0f) return "the Grueneisen parameter is negative here";
  }
  return "it is negative here";
}

}  // namespace tarn_eos
