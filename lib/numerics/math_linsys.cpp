#include "numerics/math_linsys.hpp"

namespace tarn_math_3d {

}  // namespace tarn_math_3d
