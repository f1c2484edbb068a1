#pragma once
// Bessel functions of the first kind, the error function and factorials.

#include "numerics/arrays.hpp"

namespace tarn_math_general {

}  // namespace tarn_math_general
