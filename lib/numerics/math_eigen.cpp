#include "numerics/math_general.hpp"

namespace tarn_math_general {

}  // namespace tarn_math_general
