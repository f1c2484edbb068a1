#pragma once
// Small integer linear systems in parametric form and the 3x3 Jacobi eigen-decomposition.

#include "numerics/arrays.hpp"

namespace tarn_math_3d {

}  // namespace tarn_math_3d
