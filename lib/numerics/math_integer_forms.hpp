#pragma once
// Row echelon and Smith normal forms of integer matrices.

#include "numerics/arrays.hpp"

namespace tarn_math_general {

}  // namespace tarn_math_general
