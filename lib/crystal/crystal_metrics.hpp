#pragma once
// tarn_crystal_metrics: the unit-cell record with its direct and reciprocal
// metric tensors, Cartesian frames and volume, the crystal-family classifier,
// and the module's error state.  Strain between cells is in
// crystal_strain.hpp, settings and derived cells in crystal_settings.hpp.
//
// All reals are single precision, angles degrees; 3 x 3 matrices are indexed
// (row, column).  A crystal-to-Cartesian matrix holds the Cartesian
// components of the cell edges in its columns.
//
// Cartesian frames are named by two letters: the first is the cell edge that
// lies along its own Cartesian axis, the second the Cartesian axis that lies
// along the reciprocal axis of that letter.  The five frames are CA (the
// default: z // c, x // a*), AC, BC, BA and CB.

#include <optional>
#include <string>
#include <string_view>

#include "numerics/arrays.hpp"

namespace tarn_crystal_metrics {

using vec3 = tarn::farray<float, 3>;
using mat3 = tarn::fmatrix<float, 3, 3>;
using dvec3 = tarn::farray<double, 3>;
using dmat3 = tarn::fmatrix<double, 3, 3>;
// The six cell parameters a, b, c, alpha, beta, gamma.
using cell_params = tarn::farray<float, 6>;

struct cell_metrics_type {
  vec3 lengths;      // a, b, c
  vec3 angles;       // alpha, beta, gamma; a value below 1e-5 is stored as 90
  vec3 lengths_std;  // 0 when none were given
  vec3 angles_std;
  vec3 rec_lengths;  // a*, b*, c*
  vec3 rec_angles;   // alpha*, beta*, gamma*
  mat3 GD;           // direct metric tensor
  mat3 GR;           // reciprocal metric tensor
  mat3 Cr_Orth_cel;  // crystal to Cartesian, edges in the columns
  mat3 Orth_Cr_cel;  // Cartesian to crystal
  mat3 BL_M;         // Busing-Levy B: x // a*, z // c
  mat3 BL_Minv;
  float volume = 0.0f;
  float volume_std = 0.0f;
  float rec_volume = 0.0f;
  std::string frame_code;  // 2 characters, as passed (cut form); "CA" by default
};

// ---- Module state ----------------------------------------------------------
inline bool err_crys = false;
inline std::string err_crys_mess;  // at most 150 characters

void init_err_crys();
// Sets err_crys with the message (its first 150 characters).
void set_err_crys(std::string_view message);

// ---- The cell record ---------------------------------------------------------
// Fills the record from the cell; the deviations are used only when both are
// given.  Clears the error state first; a singular frame matrix sets
// " Bad cell parameters ", an unknown frame code the invalid-code message of
// get_cryst_orthog_matrix (the record is then complete, in the frame CA).
void set_crystal_cell(const vec3& lengths, const vec3& angles, cell_metrics_type& cell,
                      std::optional<std::string_view> code = std::nullopt,
                      const std::optional<vec3>& s_lengths = std::nullopt,
                      const std::optional<vec3>& s_angles = std::nullopt);

// The metric tensor of the lengths and angles.
mat3 metrics(const vec3& l, const vec3& ang);

// Reciprocal lengths and angles, volume and reciprocal volume of the cell.
void recip(const vec3& l, const vec3& ang, vec3& rl, vec3& rang, float& v, float& rv);

// The frame code as the routines read it: left-adjusted, in upper case, two
// letters; a single letter is completed (A: AC, B: BC, any other: CA) and a
// blank code is CA.  The pair is not checked.
std::string frame_code_form(std::string_view code);

// Crystal-to-Cartesian matrix of the cell in the frame of the code (absent or
// blank: CA).  A single letter is completed (A: AC, B: BC, C: CA, other: CA);
// an unknown pair of letters sets err_crys and uses CA.
void get_cryst_orthog_matrix(const vec3& l, const vec3& ang, mat3& m,
                             std::optional<std::string_view> code = std::nullopt);
// The same in double precision, for callers that difference the matrices of
// nearly equal cells.
void get_cryst_orthog_matrix(const dvec3& l, const dvec3& ang, dmat3& m,
                             std::optional<std::string_view> code = std::nullopt);

// Standard deviation of the volume of the record from its deviations.
float cell_volume_sigma(const cell_metrics_type& cell);

// V = abc sqrt(1 - sum cos^2 + 2 prod cos); NaN for impossible angles.
float volume_from_cell(const vec3& l, const vec3& ang);

// The volume and its deviation by first-order propagation.
void volume_sigma_from_cell(const vec3& l, const vec3& ang, const vec3& sl, const vec3& sang,
                            float& v, float& sv);

// Crystal family, its one-letter symbol and the crystal system of the six
// cell parameters; a cell that fits none sets err_crys and leaves the three
// texts blank (empty).
void get_cryst_family(const cell_params& p, std::string& family, std::string& symbol,
                      std::string& system);

}  // namespace tarn_crystal_metrics
