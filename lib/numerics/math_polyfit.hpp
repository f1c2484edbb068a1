#pragma once
// Polynomial least-squares fit by the normal equations.

#include "numerics/arrays.hpp"

namespace tarn_math_general {

}  // namespace tarn_math_general
