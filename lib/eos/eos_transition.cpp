// tarn_eos: Landau-type phase transitions; the spontaneous strain follows
// es = a |delta|^beta on each side of the transition (Carpenter et al. 1998).

#include "eos/eos_transition.hpp"

#include <cmath>
#include <string>

#include "numerics/fortran_format.hpp"

namespace tarn_eos {

bool transition_phase(float p, float t, const eos_type& eos) {
  const auto& par = eos.params;
  bool low = false;
  switch (eos.itran) {
    case 1:
      low = p < par(21);
      break;
    case 2:
      low = t < par(21);
      break;
    case 3:
      low = t < get_transition_temperature(p, eos);
      break;
    default:
      return false;
  }
  // A negative indicator: the low-pressure or low-temperature phase is the
  // high-symmetry one.
  if (par(20) < 0.0f) low = !low;
  return low;
}

float get_transition_temperature(float p, const eos_type& eos) {
  const auto& par = eos.params;
  switch (eos.itran) {
    case 2:
      return par(21);
    case 3:  // Ttr = Ttr0 + u P + v P^2
      return (par(23) * p + par(22)) * p + par(21);
    default:
      return 0.0f;
  }
}

float get_transition_pressure(float t, const eos_type& eos) {
  const auto& par = eos.params;
  if (eos.itran == 1) return par(21);
  if (eos.itran != 3) return 0.0f;

  // Solve Ttr0 + u P + v P^2 = T for the root that tends to d/u as v -> 0,
  // P = 2d / (u + sign(u) sqrt(u^2 + 4 v d)), a form without cancellation
  // for either sign of the slope u.
  const float d = t - par(21);
  const float u = par(22);
  const float v = par(23);
  if (std::fabs(v) < tiny_sp) return d / u;
  const float disc = u * u + 4.0f * v * d;
  if (disc > tiny_sp) return 2.0f * d / (u + std::copysign(std::sqrt(disc), u));
  if (disc > -tiny_sp) return 2.0f * d / u;
  set_err_eos("No real solution for Ptr at T = " + tarn::edit_f(t, 8, 3) + "K");
  return 0.0f;
}

float get_transition_strain(float p, float t, const eos_type& eos) {
  const auto& par = eos.params;
  float delta = 0.0f;
  switch (eos.itran) {
    case 1:
      delta = par(21) - p;
      break;
    case 2:
      delta = par(21) - t;
      break;
    case 3:
      delta = get_transition_temperature(p, eos) - t;
      break;
    default:
      return 0.0f;
  }
  if (transition_phase(p, t, eos)) return par(24) * std::pow(std::fabs(delta), par(25));
  return par(26) * std::pow(std::fabs(delta), par(27));
}

}  // namespace tarn_eos
