#pragma once
// tarn_crystal_metrics: anisotropic displacement parameters in their B, U
// and dimensionless beta forms, the beta tensor of an isotropic B, the
// equivalent isotropic U, and the matrix of a rotation about an axis.
//
// A displacement tensor is six reals in the order 11, 22, 33, 12, 13, 23;
// B = 8 pi^2 U, and beta enters the temperature factor as
// exp(-(beta11 h^2 + ... + 2 beta12 h k + ...)).

#include "crystal/crystal_metrics.hpp"

namespace tarn_crystal_metrics {

using adp_tensor = tarn::farray<float, 6>;

adp_tensor convert_b_betas(const adp_tensor& b, const cell_metrics_type& cell);
adp_tensor convert_betas_b(const adp_tensor& beta, const cell_metrics_type& cell);
adp_tensor convert_u_betas(const adp_tensor& u, const cell_metrics_type& cell);
adp_tensor convert_betas_u(const adp_tensor& beta, const cell_metrics_type& cell);
adp_tensor convert_b_u(const adp_tensor& b);
adp_tensor convert_u_b(const adp_tensor& u);

// beta of an isotropic B.
adp_tensor get_betas_from_biso(float biso, const cell_metrics_type& cell);

// Equivalent isotropic U of the tensor U.
float u_equiv(const cell_metrics_type& cell, const adp_tensor& u);

// Right-handed rotation by angle degrees about the axis: Cartesian, or
// direct-lattice components when the cell is given.  A zero axis is z.
mat3 rot_matrix(const vec3& axis, float angle, const cell_metrics_type* cell = nullptr);

}  // namespace tarn_crystal_metrics
