#include "eos/eos_cell_props.hpp"

namespace tarn_eos {}  // namespace tarn_eos
