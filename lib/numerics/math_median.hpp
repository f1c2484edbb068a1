#pragma once
// Median by selection and co-prime integer vectors.

#include "numerics/arrays.hpp"

namespace tarn_math_general {

}  // namespace tarn_math_general
