// tarn_eos: pressure and properties by data kind.

#include "eos/eos_datakind.hpp"

#include <cmath>

#include "eos/eos_expansion.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_transition.hpp"
#include "eos/eos_volume.hpp"

namespace tarn_eos {

float get_pressure_x(float x, float t, const eos_type& eos, int xtype,
                     std::optional<float> pstart) {
  if (xtype == 1 || xtype == 2) return get_pressure_k(x, t, eos, xtype, pstart);
  return get_pressure(x, t, eos);
}

float get_pressure_k(float k, float t, const eos_type& eos, int xtype,
                     std::optional<float> pstart) {
  const auto& par = eos.params;

  // Step 1: start from the given pressure, or from K = K0 + K' P at Tref
  // (from P = 0 when K' is zero).
  float p = 0.0f;
  if (pstart)
    p = *pstart;
  else if (std::fabs(par(3)) > tiny_sp)
    p = (k - k_cal(get_volume(0.0f, eos.tref, eos), eos.tref, eos)) / par(3);
  float pbest = p;

  // Step 2.  The search is judged at single precision: a modulus matched
  // to 1e-6 of itself takes one more secant step (the last misfit, a
  // rounding of the search, would otherwise stay in the pressure), and a
  // pressure that no longer moves (a step below 1e-6 of it, or below 1e-6)
  // is the answer.
  float h = par(2) / 100.0f;
  const float tol = 1.0e-6f * std::fabs(k);
  float dk_prev = 0.0f;
  bool loose = false;
  float p_prev = 0.0f;
  float h_prev = 0.0f;

  // Step 3: secant search on the misfit of the modulus.
  for (int n = 1; n <= 101; ++n) {
    const float dk = k - get_property_x(p, t, eos, xtype);  // 3.1
    if (n >= 2) {                                             // 3.2
      if (std::fabs(dk) < tol) {
        const float s = std::fabs(dk - dk_prev) > 1.1754944e-37f
                            ? -dk * (p - p_prev) / (dk - dk_prev)
                            : 0.0f;
        return std::fabs(s) < std::fabs(p - p_prev) ? p + s : p;
      }
      if (std::fabs(p - p_prev) < 1.0e-6f * std::fabs(p) || std::fabs(h) < 1.0e-6f) return p;
      // The looser ends of a search whose misfit is noisier than single
      // precision (an adiabatic modulus from a numerical expansion): taken
      // only when the strict ones are not reached.
      if (std::fabs(dk) < 1.0e-3f * std::fabs(k) || std::fabs(p - p_prev) < 5.0e-4f * std::fabs(p) ||
          std::fabs(h) < 1.0e-4f)
        loose = true;
      if (std::fabs(dk_prev) > std::fabs(dk)) pbest = p;
      if (std::fabs(dk - dk_prev) > 1.1754944e-37f) {
        const float s = -dk * (p - p_prev) / (dk - dk_prev);
        // The secant step, bounded by the size of the last step.  Sizes are
        // compared: with signed values a small step against a large negative
        // one would be replaced by the large one.
        h = std::fabs(s) < std::fabs(h) ? s : std::copysign(h, s);
      }
    }
    p_prev = p;  // 3.3
    // 3.4: a step across the transition stops at 90 % of the transition pressure.
    if (eos.itran > 0 && transition_phase(p, t, eos) != transition_phase(p + h, t, eos))
      h = 0.9f * get_transition_pressure(t, eos) - p;
    dk_prev = dk;  // 3.5
    if (n >= 3 && std::fabs(h) > std::fabs(h_prev))
      h = std::copysign(0.9f * std::fabs(h_prev), h);  // 3.6
    h_prev = h;  // 3.7
    p += h;
  }

  // Step 3.8
  if (loose) return pbest;
  if (eos.itran > 0)
    set_warn_eos("Convergence failure in get_pressure_K probably due to transition giving max in K");
  else
    set_warn_eos("Convergence failure in get_pressure_K");
  return pbest;
}

float get_property_x(float p, float t, const eos_type& eos, int xtype) {
  switch (xtype) {
    case 0:
      return get_volume(p, t, eos);
    case 1:
      return k_cal(get_volume(p, t, eos), t, eos, p);
    case 2: {
      // Ks = KT (1 + alpha gamma T); alpha of a linear set is the linear expansion.
      const float v = get_volume(p, t, eos);
      float w = alpha_cal(p, t, eos) * get_grun_th(p, t, eos) * t;
      if (eos.linear) w *= 3.0f;
      return k_cal(v, t, eos, p) * (1.0f + w);
    }
    default:
      return 0.0f;
  }
}

}  // namespace tarn_eos
