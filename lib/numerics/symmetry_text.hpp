#pragma once
// Symmetry-operator text: fractions, translation vectors, rotation symbols and transformation texts.

#include "numerics/arrays.hpp"

namespace tarn_string_utilities {

}  // namespace tarn_string_utilities
