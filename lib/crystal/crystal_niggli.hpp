#pragma once
// tarn_crystal_metrics: reduction of a cell to its Niggli cell, after
// Krivy & Gruber (1976) with a tolerance from the cell being reduced, on the Niggli matrix
//   N = | a^2        b^2        c^2       |
//       | b c cos(al) a c cos(be) a b cos(ga) |
// and entry points that build N from parameters, a cell record or three
// Cartesian edge vectors.
//
// The last three arguments of every routine are optional outputs: the
// Niggli point (A/C, B/C, xi/C, eta/C, zeta/C of the reduced cell), the
// reduced cell record (frame CA, no deviations), and the transformation
// whose rows are the reduced axes in terms of the input axes (integer,
// determinant +1, carried through every step: T G T^T is the reduced metric).
// Failures set err_crys.

#include "crystal/crystal_metrics.hpp"
#include "numerics/matrix_ops.hpp"

namespace tarn_crystal_metrics {

using niggli_matrix = tarn::fmatrix<float, 2, 3>;
using niggli_point = tarn::farray<float, 5>;

// The real 3 x 3 identity.
inline const mat3 identity = tarn::identity_matrix<float, 3>();

// Reduces N in place.
void niggli_cell_nigglimat(niggli_matrix& n, niggli_point* point = nullptr,
                           cell_metrics_type* cell = nullptr, mat3* t = nullptr);

// Replaces the six parameters by those of the reduced cell.
void niggli_cell_abc(cell_params& p, niggli_point* point = nullptr,
                     cell_metrics_type* cell = nullptr, mat3* t = nullptr);

// With a record output the six values stay as they are; without one they
// are replaced by the reduced values.
void niggli_cell_params(float& a, float& b, float& c, float& alpha, float& beta, float& gamma,
                        niggli_point* point = nullptr, cell_metrics_type* cell = nullptr,
                        mat3* t = nullptr);

// The reduced record goes to out when given, else it replaces cell.
void niggli_cell_type(cell_metrics_type& cell, niggli_point* point = nullptr,
                      cell_metrics_type* out = nullptr, mat3* t = nullptr);

// The cell of three Cartesian edge vectors.
void niggli_cell_vect(const vec3& va, const vec3& vb, const vec3& vc,
                      niggli_point* point = nullptr, cell_metrics_type* cell = nullptr,
                      mat3* t = nullptr);

}  // namespace tarn_crystal_metrics
