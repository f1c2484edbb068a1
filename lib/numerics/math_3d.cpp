#include "numerics/math_3d.hpp"

namespace tarn_math_3d {

}  // namespace tarn_math_3d
