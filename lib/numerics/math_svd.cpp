#include "numerics/math_svd.hpp"

namespace tarn_math_general {

}  // namespace tarn_math_general
