#include "eos/eos_cell_tensor.hpp"

namespace tarn_eos {}  // namespace tarn_eos
