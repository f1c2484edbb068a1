#include "numerics/math_special.hpp"

namespace tarn_math_general {

}  // namespace tarn_math_general
