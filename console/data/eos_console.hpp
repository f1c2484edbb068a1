#pragma once
// eos_console: the console's current parameter set and dataset.

#include "eos/eos_types.hpp"

namespace eos_console {

inline tarn_eos::eos_type eosconsole;
inline tarn_eos::eos_data_list_type dat;

}  // namespace eos_console
