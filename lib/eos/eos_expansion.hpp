#pragma once
// tarn_eos: thermal expansion, dK/dT, shear modulus, Grueneisen parameters
// and heat capacities of a parameter set at pressure P and temperature T (K).

#include <optional>
#include <string>

#include "eos/eos_types.hpp"

namespace tarn_eos {

// Volume thermal expansion coefficient (linear for a linear set), 1/K; step
// is the temperature step of the five-point difference when given.
float alpha_cal(float p, float t, const eos_type& eos, std::optional<float> step = std::nullopt);
// dK/dT at pressure p (pressure units per K).
float dkdt_cal(float p, float t, const eos_type& eos, std::optional<float> step = std::nullopt);

// Shear modulus.
float get_gpt(float p, float t, const eos_type& eos);
// The Grueneisen gamma of the volume at (p, t), of the main model or of
// oscillator k (1 or 2).
float get_grun_pt(float p, float t, const eos_type& eos, std::optional<int> k = std::nullopt);
// The thermal Grueneisen parameter: the heat-capacity weighted mean of the
// main model and the extra oscillators.
float get_grun_th(float p, float t, const eos_type& eos);
// A variant of get_grun_th: above T = 0 it falls back on the softest
// Einstein mode when the heat capacities vanish, and only at T = 0 on the
// Debye T^3 weights.
float get_grun_th_old(float p, float t, const eos_type& eos);

// Heat capacity at constant volume: the total, or component i (0 the main
// model, 1 and 2 the oscillators) when i is given and one of these.  J/mol/K
// when the set's units are GPa or kbar and cm3/mol.
float get_cv(float p, float t, const eos_type& eos, std::optional<int> i = std::nullopt);
// Heat capacity at constant pressure.
float get_cp(float p, float t, const eos_type& eos);

// Whether a heat capacity c (from get_cv or get_cp) is refused as a
// result: a negative one, as K alpha V / gamma gives where the expansion or
// gamma is negative, means nothing.  0, where a thermal model's expansion
// vanishes at low temperature, is a result; a NaN is left to the caller's
// own report.
bool heat_capacity_refused(float c);
// Why the heat capacities of the set at (p, t) are no result, printed in
// their place: "the thermal expansion is negative here", "the Grueneisen
// parameter is negative here", or "it is negative here".
std::string heat_capacity_reason(float p, float t, const eos_type& eos);

namespace detail {
// The temperature below which the Fei (1995) or the modified HP1998
// expansion of the set turns unphysical (the zero or the minimum of its
// alpha), 0 for the other models.
float expansion_tmin(const eos_type& eos);
}  // namespace detail

}  // namespace tarn_eos
