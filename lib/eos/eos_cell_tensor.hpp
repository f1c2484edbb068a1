#pragma once
// tarn_eos: the compressibility or thermal-expansion tensor of a cell set at
// one P and T, in the Cartesian frame named by the tensor's frame_code, with
// its principal axes for monoclinic and triclinic cells; and the derivatives
// of the cell angles that it needs.

#include <string_view>

#include "crystal/crystal_strain.hpp"
#include "eos/eos_cell.hpp"

namespace tarn_eos {

// Fills the tensor record: kind beginning with T (any case) gives the
// thermal expansion x 10^5, anything else the compressibility in inverse
// pressure units x 10^3.  err_eos holds the first error any of its
// calculations raised.
void get_tensor_eos(float p, float t, const eos_cell_type& cell, std::string_view kind,
                    tarn_crystal_metrics::strain_tensor_type& tensor);

// d(angle i)/dP (kind P) or d(angle i)/dT of the direct (direct true) or
// reciprocal angle i, in radians per unit: 0 for angles fixed by symmetry,
// from the angle polynomial where one is loaded, otherwise numerically.
float get_angle_deriv(float p, float t, const eos_cell_type& cell, int i, bool direct,
                      std::string_view kind);
// The same derivative taken numerically from the cells that the axis sets
// give at 11 points around P (step 0.1) or T (step 10 K).
float get_angle_eos_deriv(float p, float t, const eos_cell_type& cell, int i, bool direct,
                          std::string_view kind);

}  // namespace tarn_eos
