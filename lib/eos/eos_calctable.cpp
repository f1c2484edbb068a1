#include "eos/eos_calctable.hpp"

namespace tarn_eos {}  // namespace tarn_eos
