#include "eos/eos_cell_angles.hpp"

namespace tarn_eos {}  // namespace tarn_eos
