#pragma once
// File-name parts, and finding, counting and replacing substrings.

#include "numerics/arrays.hpp"

namespace tarn_string_utilities {

}  // namespace tarn_string_utilities
