#include "numerics/file_names.hpp"

namespace tarn_string_utilities {

}  // namespace tarn_string_utilities
