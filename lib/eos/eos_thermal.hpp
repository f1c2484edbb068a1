#pragma once
// tarn_eos: thermal models.  The reference volume, modulus and its pressure
// derivatives at P = 0 and temperature T for the thermal-expansion models
// 1-5 (with the P-T cross terms), and the thermal pressure of the models 6-8
// with the two extra oscillators.  T in kelvin; P and V in the set's units.

#include <optional>

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace tarn_eos {

// The components of the last thermal pressure: 0 the main model, 1 and 2 the
// extra oscillators.  Every call of pthermal zeroes and refills them.
inline tarn::barray<float, 0, 2> pthermal_parts;

// V0 (L0 for a linear set) at temperature T and P = 0.
float get_v0_t(float t, const eos_type& eos);
// K0 (M0 for a linear set) at T.
float get_k0_t(float t, const eos_type& eos);
// K' at P = 0 and T.
float get_kp0_t(float t, const eos_type& eos);
// K'' at P = 0 and T; an implied K'' follows K0 and K' at T (models 1-5).
float get_kpp0_t(float t, const eos_type& eos);

// Thermal pressure at V and T: the total, or component i (0 the main model,
// 1 and 2 the oscillators) when i is given and one of these.
float pthermal(float v, float t, const eos_type& eos, std::optional<int> i = std::nullopt);

// Thermal energy (J/mol) of n atoms of a Debye or an Einstein solid.
float ethdebye(float t, float theta_d, float n);
float etheinstein(float t, float theta_e, float n);

// The Debye or Einstein temperature and the Grueneisen gamma at V, of the
// main model or of oscillator k (1 or 2).
float get_debyet(float v, const eos_type& eos, std::optional<int> k = std::nullopt);
float get_grun_v(float v, const eos_type& eos, std::optional<int> k = std::nullopt);

// True when the thermal model index names a thermal-pressure model.
bool thermal_pressure_eos(int itherm);

namespace detail {
// The Einstein-function terms shared by the Kroll expansion and the HP
// thermal pressure (Holland & Powell 2011) and their inverses:
// xi0 = u0^2 e^u0 / (e^u0 - 1)^2 and 1/(e^u0 - 1), u0 = thetaE / Tref.
struct einstein_terms {
  float xi0;
  float at_tref;
};
einstein_terms einstein_at_tref(float theta_e, float tref);

// What the thermal pressure of a set depends on at one temperature: the unit
// factor of the Mie-Grueneisen models, and the whole pressure with its
// components where it does not depend on volume (no model, the HP thermal
// pressure).
struct thermal_terms {
  float factor = 1.0f;
  bool fixed = false;
  tarn::barray<float, 0, 2> parts{};
};
thermal_terms thermal_terms_at(float t, const eos_type& eos);
// The components of the thermal pressure at v and t into pthermal_parts,
// for terms that are not fixed.
void fill_pthermal_parts(float v, float t, const eos_type& eos, const thermal_terms& terms);
// pthermal with the terms at t computed beforehand; inline, as every
// pressure of a volume search takes it.
inline float pthermal(float v, float t, const eos_type& eos, const thermal_terms& terms,
                      std::optional<int> i = std::nullopt) {
  if (terms.fixed) {
    pthermal_parts = terms.parts;
  } else {
    fill_pthermal_parts(v, t, eos, terms);
  }
  if (i && *i >= 0 && *i <= 2) return pthermal_parts(*i);
  return pthermal_parts(0) + pthermal_parts(1) + pthermal_parts(2);
}
}  // namespace detail

}  // namespace tarn_eos
