#include "numerics/math_polyfit.hpp"

namespace tarn_math_general {

}  // namespace tarn_math_general
