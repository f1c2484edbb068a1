#pragma once
// Planes through points, centroids, barycentres and polyhedron volumes.

#include "numerics/arrays.hpp"

namespace tarn_math_3d {

}  // namespace tarn_math_3d
