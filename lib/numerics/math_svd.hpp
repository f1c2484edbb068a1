#pragma once
// Singular value decomposition, numerical rank and linear dependence tests.

#include "numerics/arrays.hpp"

namespace tarn_math_general {

}  // namespace tarn_math_general
