// tarn_eos: thermal expansion, dK/dT, shear modulus, Grueneisen parameters
// and heat capacities.

#include "eos/eos_expansion.hpp"

#include <cmath>
#include <string>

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
// until the modulus at p is positive and without error.  The search ends
// when the trial temperature no longer moves, with a report.
float trial_temperature(float p, float t, float l, const eos_type& eos, const char* caller) {
  const detail::saved_eos_state before;
  float tt = t + 2.0f * l;
  bool found = false;
  for (int n = 0; n < 1000; ++n) {
    init_err_eos();
    const float k = get_k(p, tt, eos);
    if (k > 0.0f && !err_eos) {
      found = true;
      break;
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
  if (eos.itherm >= 4 && eos.itherm <= 6 && t < 0.05f * par(11)) return 0.0f;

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
      s = 0.4f * std::fabs(trial_temperature(p, t, l, eos, "Alpha_cal") - t);
      break;
    }
    default:
      break;
  }

  auto volume = [&](float tk) { return get_volume(p, tk, eos); };
  if (eos.itran > 0) {  // keep the stencil within one phase
    const float s0 = s;
    const float ttr = get_transition_temperature(p, eos);
    const bool phase = transition_phase(p, t, eos);
    if (transition_phase(p, t + 2.0f * s, eos) != phase) s = std::fabs(t - ttr) / 2.1f;
    if (transition_phase(p, t - 2.0f * s, eos) != phase) s = std::fabs(t - ttr) / 2.1f;
    s = std::fmax(1.0f, s);
    // A step below a quarter of the usual one (whose single-precision noise
    // would show), or one that still reaches the other phase: one side only.
    const auto in_phase = [&](float tk) { return transition_phase(p, tk, eos) == phase; };
    if (detail::outside_phase(t, s, 0.25f * s0, in_phase))
      return detail::one_sided_derivative(volume, t, s0, in_phase) / centre_volume();
  }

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

float dkdt_cal(float p, float t, const eos_type& eos, std::optional<float> step) {
  float s = step ? *step : 30.0f;
  if (t - 2.0f * s < 0.0f) s = t / 2.1f;
  const float s0 = s;

  if (eos.itran > 0) {
    const float ttr = get_transition_temperature(p, eos);
    const bool phase = transition_phase(p, t, eos);
    if (transition_phase(p, t + 2.0f * s, eos) != phase) s = 0.4f * std::fabs(ttr - t);
    if (transition_phase(p, t - 2.0f * s, eos) != phase) s = 0.4f * std::fabs(ttr - t);
  }
  if (eos.itherm == 7 || eos.itherm == 8)
    s = 0.4f * std::fabs(trial_temperature(p, t, s, eos, "dKdT_cal") - t);

  if (t < 1.0f) return get_k(p, 1.0f, eos) - get_k(p, 0.0f, eos);
  auto modulus = [&](float tk) { return get_k(p, tk, eos); };
  // Within a step of 1 K of the transition the points are taken on the
  // state's side only.
  if (eos.itran > 0) {
    const bool phase = transition_phase(p, t, eos);
    const auto in_phase = [&](float tk) { return transition_phase(p, tk, eos) == phase; };
    if (detail::outside_phase(t, s, 1.0f, in_phase))
      return detail::one_sided_derivative(modulus, t, s0, in_phase);
  }
  return detail::five_point(modulus, t, s);
}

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
