#include "numerics/math_integer_forms.hpp"

namespace tarn_math_general {

}  // namespace tarn_math_general
