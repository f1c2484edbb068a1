#include "numerics/symmetry_text.hpp"

namespace tarn_string_utilities {

}  // namespace tarn_string_utilities
