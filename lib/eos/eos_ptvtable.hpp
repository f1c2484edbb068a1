#pragma once
// tarn_eos: properties of a set given as a P-T-V table (P-V model -1).

#include <string_view>

#include "eos/eos_types.hpp"

namespace tarn_eos {

// The quantity named by the request ("P", "V", ...) at (P, T) or (V, T).
float get_props_ptvtable(float p, float t, float v, const eos_type& eos,
                         std::string_view request);

}  // namespace tarn_eos
