#pragma once
// tarn_eos: the temperature at which a parameter set gives a volume (length
// for a linear set) at a pressure.

#include "eos/eos_types.hpp"

namespace tarn_eos {

// The temperature (K) at which V0(T) of the thermal-expansion model equals v,
// within [tmin, tmax]; Tref when the model gives no solution.
float get_temperature_p0(float v, const eos_type& eos, float tmin = 0.0f, float tmax = 1.0e4f);
// The temperature at which the set gives volume v at pressure p, to within
// 1 K: a walk in temperature from the P = 0 inversion (from Tref where that
// inversion fails).
float get_temperature(float p, float v, const eos_type& eos);

}  // namespace tarn_eos
