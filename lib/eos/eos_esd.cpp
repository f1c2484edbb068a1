// tarn_eos: properties with esd propagation.

#include "eos/eos_esd.hpp"

namespace tarn_eos {

property_vector eos_cal(float, float, const eos_type&) { return {}; }
property_vector eos_cal_esd(float, float, const eos_type&) { return {}; }
farray<float, n_eospar> transform_esd(float, float, const eos_type&) { return {}; }
float get_pressure_esd(float, float, const eos_type&) { return 0.0f; }

}  // namespace tarn_eos
