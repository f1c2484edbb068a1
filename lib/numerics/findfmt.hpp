#pragma once
// Format-free field reader: checks a data line against a field template and builds the fixed-field format that reads it.

#include "numerics/arrays.hpp"

namespace tarn_string_utilities {

}  // namespace tarn_string_utilities
