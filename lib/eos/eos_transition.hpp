#pragma once
// tarn_eos: Landau-type phase transitions.  The P-V-T equations of a set
// describe the high-symmetry phase; the low-symmetry phase differs from it by
// the spontaneous strain es, V = Vh (1 + es), a power law of the distance
// from the transition (a length strain for a linear set).

#include "eos/eos_types.hpp"

namespace tarn_eos {

// True when (P, T) lies in the low-symmetry phase.
bool transition_phase(float p, float t, const eos_type& eos);
// The transition temperature at P (models 2 and 3), else 0.
float get_transition_temperature(float p, const eos_type& eos);
// The transition pressure at T (models 1 and 3), else 0.
float get_transition_pressure(float t, const eos_type& eos);
// The spontaneous strain es at (P, T).
float get_transition_strain(float p, float t, const eos_type& eos);

}  // namespace tarn_eos
