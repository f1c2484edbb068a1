// tarn_eos: pressure and properties by data kind.

#include "eos/eos_datakind.hpp"

namespace tarn_eos {

float get_pressure_x(float, float, const eos_type&, int, std::optional<float>) { return 0.0f; }
float get_pressure_k(float, float, const eos_type&, int, std::optional<float>) { return 0.0f; }
float get_property_x(float, float, const eos_type&, int) { return 0.0f; }

}  // namespace tarn_eos
