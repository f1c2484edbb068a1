// tarn_eos: properties of a P-T-V table set.

#include "eos/eos_ptvtable.hpp"

namespace tarn_eos {

float get_props_ptvtable(float, float, float, const eos_type&, std::string_view) {
  set_err_eos("Calculations with P-T-V tables are not available yet");
  return 0.0f;
}

}  // namespace tarn_eos
