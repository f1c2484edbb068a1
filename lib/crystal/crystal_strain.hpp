#pragma once
// tarn_crystal_metrics: strain between two cells, the deformation gradient and
// the metric of a deformed cell, Cartesian vectors of lattice vectors, and the
// principal axes of a symmetric second-rank tensor related to the crystal.
//
// Cell matrices are crystal-to-Cartesian matrices (Cr_Orth_cel, edges in the
// columns) of two cells in the same Cartesian frame.  With S0, S1 the
// transposes of the initial and final matrices (rows are the edges) the
// deformation in row form is S1 = S0 M; in column form the deformation
// gradient is F = C1 C0^-1.

#include <optional>
#include <string>
#include <string_view>

#include "crystal/crystal_metrics.hpp"

namespace tarn_crystal_metrics {

struct strain_tensor_type {
  int ref_index = 0;    // datum of the initial cell; 0 marks an empty record
  int cell_index = 0;   // datum of the final cell
  int strain_kind = 0;  // 1-4, as calc_cell_strain
  cell_metrics_type cell0;
  cell_metrics_type cell1;
  std::string frame_code;  // 2 characters: the frame of eij and evec
  std::string system;      // 40 characters: crystal system name
  tarn::farray<float, 2> pressure;
  tarn::farray<float, 2> temperature;  // kelvin
  tarn::farray<float, 2> pressure_esd;
  tarn::farray<float, 2> temperature_esd;
  mat3 eij;  // strain in the Cartesian frame
  mat3 eij_esd;
  vec3 eigen;  // principal values
  vec3 eigen_esd;
  mat3 evec;     // unit principal axes, one per column
  mat3 cart_ang;  // (i, k): Cartesian axis i to principal axis k, degrees
  mat3 cart_ang_esd;
  mat3 cell_ang;  // (i, k): cell edge i to principal axis k
  mat3 cell_ang_esd;
  mat3 rcell_ang;  // (i, k): reciprocal axis i to principal axis k
  mat3 rcell_ang_esd;
  // Rows 1-3: the plane (hkl) whose normal lies nearest principal axis k;
  // rows 4-6: the direction [uvw] nearest axis k.
  tarn::fmatrix<float, 6, 3> lowindex_dir;
  tarn::farray<float, 6> lowindex_ang;
  mat3 property;  // derived property tensor in the same frame
  mat3 property_esd;
  vec3 property_eigen;
  vec3 property_eigen_esd;
  std::string property_name;  // 60 characters
};

// Clears the indices, kind, frame code, system and property name, and zeroes
// eij, eij_esd, property and property_esd; every other field is kept.
void init_strain_tensor(strain_tensor_type& t);

// Strain of kind 1 finite Eulerian, 2 infinitesimal Eulerian, 3 finite
// Lagrangian or 4 infinitesimal Lagrangian between the cell matrices c0 and
// c1 (extension positive).  Any other kind gives 0.1 on the diagonal.
mat3 calc_cell_strain(int kind, const mat3& c0, const mat3& c1);
// The same in double precision, for strains whose differences matter.
dmat3 calc_cell_strain(int kind, const dmat3& c0, const dmat3& c1);

// F = C1 C0^-1; the identity when C0 is singular.
mat3 calc_deformation_tensor(const mat3& c0, const mat3& c1);

// (F C)^T (F C): the metric of the cell whose edges are the columns of F C.
mat3 calc_deformed_metric(const mat3& c, const mat3& f);

// The cell parameters of a metric tensor and, when asked, sqrt(|det G|).
void cell_from_metric(const mat3& g, cell_params& p, float* volume = nullptr);

// Cartesian components of a lattice vector: code "D"/"d" direct [uvw],
// "R"/"r" reciprocal (hkl), "BL"/"bl" reciprocal in the Busing-Levy frame,
// "BLD"/"bld" direct in the Busing-Levy frame.  Any other code gives the zero
// vector.
vec3 cart_vector(std::string_view code, const vec3& v, const cell_metrics_type& cell);
// The same scaled to unit length (a zero vector stays zero).
vec3 cart_u_vector(std::string_view code, const vec3& v, const cell_metrics_type& cell);

// The lattice direction (code containing "D") or plane normal (otherwise)
// with indices up to n nearest the Cartesian unit vector x, and its angle
// (0-90 degrees).  Negative n: (0, 0, 0) and 180.
void find_lowindex_dir(const vec3& x, const cell_metrics_type& cell, std::string_view code,
                       int n, vec3& dir, float& ang);

// Angles of the principal axes evec of t to the Cartesian, cell and
// reciprocal axes, and the nearest low-index planes and directions.
void calc_paxes_angles(strain_tensor_type& t, const cell_metrics_type& cell, int n);

// Symmetrises the tensor and imposes the constraints of the crystal system
// named by the first four letters of the text.
void fix_tensor(mat3& t, std::string_view system);
void fix_tensor(dmat3& t, std::string_view system);

// Orders the eigenvalue/eigenvector pairs so that the vector with the largest
// x component comes first, largest y second, largest z third, each with a
// non-negative component along its own axis.  The result is always a
// permutation of the input pairs.
void orient_eigenvectors(vec3& val, mat3& vec);

}  // namespace tarn_crystal_metrics
