#pragma once
// tarn_math_3d: 3-vectors and 3x3 matrices.

#include "numerics/arrays.hpp"

namespace tarn_math_3d {

}  // namespace tarn_math_3d
