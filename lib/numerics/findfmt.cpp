#include "numerics/findfmt.hpp"

namespace tarn_string_utilities {

}  // namespace tarn_string_utilities
