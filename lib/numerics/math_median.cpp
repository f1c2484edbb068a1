#include "numerics/math_median.hpp"

namespace tarn_math_general {

}  // namespace tarn_math_general
