#include "numerics/math_geometry.hpp"

namespace tarn_math_3d {

}  // namespace tarn_math_3d
