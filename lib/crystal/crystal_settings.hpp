#pragma once
// tarn_crystal_metrics: cells in other settings and cells derived from a cell
// - change of setting, search for an integer transformation, two-fold axes,
// conventional and primitive cells, two-dimensional zone bases, and the
// derivatives of the frame matrix with respect to the cell parameters.
//
// A setting matrix gives the new axes as its rows (a' = M(1,1) a + M(1,2) b +
// M(1,3) c ...), or as its columns with the convention code "IT".  Every new
// cell is built by set_crystal_cell without deviations, in the frame CA.

#include <optional>
#include <string>
#include <string_view>

#include "crystal/crystal_metrics.hpp"

namespace tarn_crystal_metrics {

using imat3 = tarn::fmatrix<int, 3, 3>;
using ivec3 = tarn::farray<int, 3>;

inline constexpr int max_twofold_axes = 12;

struct twofold_list_type {
  int count = 0;
  float tolerance = 3.0f;  // angular tolerance of the search, degrees
  tarn::fmatrix<float, 3, max_twofold_axes> cart_axes;  // column k: axis k
  tarn::fmatrix<int, 3, max_twofold_axes> dir_indices;  // [uvw]
  tarn::fmatrix<int, 3, max_twofold_axes> rec_indices;  // (hkl) paired with it
  tarn::farray<int, max_twofold_axes> index_dot;        // |uh + vk + wl|, 1 or 2
  tarn::farray<float, max_twofold_axes> misfit_angle;   // degrees
  tarn::farray<float, max_twofold_axes> axis_length;
  vec3 a_cart;  // Cartesian vectors of the cell edges
  vec3 b_cart;
  vec3 c_cart;
};

struct zone_basis_type {
  ivec3 zone_indices;
  ivec3 basis_1;  // the shortest vector found
  ivec3 basis_2;  // the next, not collinear with basis_1
};

// The cell described by the axes of M (rows; columns with code "IT"/"it").
void change_setting_cell(const cell_metrics_type& cell, const mat3& m, cell_metrics_type& new_cell,
                         std::optional<std::string_view> code = std::nullopt);

// The first matrix (elements -2..2, determinant +1) that turns the cell into
// one whose parameters differ from the target by less than tol in sum.
void get_transfm_matrix(const cell_metrics_type& cell, const cell_params& target, mat3& t,
                        bool& found, float tol = 0.3f);

// Lattice directions that can be two-fold axes of the cell within tol
// degrees, at most 12, by increasing length.
void get_twofold_axes(const cell_metrics_type& cell, float tol, twofold_list_type& list);

// The conventional cell built from the two-fold axes, the integer matrix of
// its axes (rows) in terms of the old ones, a message naming the cell and its
// centring, and a success flag.
void get_conventional_cell(const twofold_list_type& list, cell_metrics_type& new_cell, imat3& t,
                           std::string& message, bool& ok, float ltol = 0.2f);

// The primitive cell of a cell centred A, B, C, F, I or R (first letter of
// the text); any other letter copies the cell with T = identity.
void get_primitive_cell(std::string_view lat, const cell_metrics_type& cell,
                        cell_metrics_type& prim, mat3& t);

// Two shortest independent lattice vectors of the zone q: reciprocal vectors
// with d-spacing at least dmin, or with a mode, direct vectors no longer than
// dmin (the mode's value is not examined).
void get_basis_from_uvw(float dmin, const ivec3& q, const cell_metrics_type& cell,
                        zone_basis_type& zone, bool& ok, std::optional<int> mode = std::nullopt);

// d(i, j, k) = derivative of Cr_Orth_cel(i, j) with respect to parameter k of
// (a, b, c, alpha, beta, gamma), angles in radians; frames CA and AC only.
using orth_derivatives = tarn::barray3<float, 1, 3, 1, 3, 1, 6>;
void get_deriv_orth_cell(const cell_metrics_type& cell, orth_derivatives& d,
                         std::optional<std::string_view> code = std::nullopt);

}  // namespace tarn_crystal_metrics
