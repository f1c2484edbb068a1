#pragma once
// tarn_math_general: lu (declarations filled in below).

#include "numerics/arrays.hpp"

namespace tarn_math_general {

}  // namespace tarn_math_general
