#pragma once
// tarn_eos: volume (length for a linear set) of a parameter set at a pressure
// and temperature, and at a finite strain.

#include "eos/eos_types.hpp"

namespace tarn_eos {

// Volume (length) at pressure p and temperature t.
float get_volume(float p, float t, const eos_type& eos);
// Volume (length) at finite strain f and temperature t.
float get_volume_s(float f, float t, const eos_type& eos);

}  // namespace tarn_eos
