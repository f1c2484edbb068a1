#pragma once
// tarn_eos: properties of the axes and of general directions of a cell set:
// volume or length at P and T, pressure at a length, modulus M = -L dP/dL,
// dM/dP, dM/dT and thermal expansion, and the whole cell at P and T.
//
// Three levels: the cell level takes a direction and dispatches on its ieos
// (0-6 an axis, -2 a general direction); the axis level dispatches on the
// axis code (own set, the set of edge a, or the third-axis routines); the
// general level builds the cell at P and T and takes lengths from its metric
// tensors, and the derivatives from those of the metric by the chain rule.  An axis without an EoS, or a
// direction that is not set, gives the fallback: 10.0 for a volume or
// length, 0 for every other quantity, without error.
//
// P in the pressure unit and T in kelvin; no output factors are applied.

#include <optional>
#include <string>
#include <string_view>

#include "crystal/crystal_metrics.hpp"
#include "eos/eos_cell.hpp"
#include "eos/eos_esd.hpp"

namespace tarn_eos {

float get_volume_cell(float p, float t, const eos_cell_type& cell, const axis_type& axis);
float get_press_cell(float l, float t, const eos_cell_type& cell, const axis_type& axis);
float get_mod_cell(float p, float t, const eos_cell_type& cell, const axis_type& axis);
float get_modp_cell(float p, float t, const eos_cell_type& cell, const axis_type& axis);
float get_dmdt_cell(float p, float t, const eos_cell_type& cell, const axis_type& axis);
float get_alpha_cell(float p, float t, const eos_cell_type& cell, const axis_type& axis);

float get_volume_axis(float p, float t, const eos_cell_type& cell, int i);
float get_press_axis(float l, float t, const eos_cell_type& cell, int i);
float get_mod_axis(float p, float t, const eos_cell_type& cell, int i);
float get_modp_axis(float p, float t, const eos_cell_type& cell, int i);
float get_dmdt_axis(float p, float t, const eos_cell_type& cell, int i);
float get_alpha_axis(float p, float t, const eos_cell_type& cell, int i);

float get_volume_general(float p, float t, const eos_cell_type& cell, const axis_type& axis);
float get_press_general(float l, float t, const eos_cell_type& cell, const axis_type& axis);
float get_mod_general(float p, float t, const eos_cell_type& cell, const axis_type& axis);
float get_modp_general(float p, float t, const eos_cell_type& cell, const axis_type& axis);
float get_dmdt_general(float p, float t, const eos_cell_type& cell, const axis_type& axis);
float get_alpha_general(float p, float t, const eos_cell_type& cell, const axis_type& axis);

// The volume or length at the reference conditions (pref, tref of
// common_eos).
float get_v0_cell(const eos_cell_type& cell, const axis_type& axis);
float get_v0_axis(const eos_cell_type& cell, int i);

// The cell (edges and angles) at P and T in the frame of the code (its first
// two characters; absent: the frame CA with a blank frame code).  When the
// set fails eos_cell_loaded_check (warn_eos) or an edge sets err_eos, the
// returned record is that of the fallback cell 10, 10, 10, 90, 90, 90.
tarn_crystal_metrics::cell_metrics_type get_params_cell(
    float p, float t, const eos_cell_type& cell,
    std::optional<std::string_view> code = std::nullopt);

// Volume or length, modulus, dM/dP, 0, dM/dT, expansion of a general
// direction, and of axis i from the third-axis routines.  Every quantity of
// the direction that exists is given; one that does not is 0 with its error
// text in errors (when given; blank for those that exist), and err_eos holds
// the first such error.
property_vector get_props_general(float p, float t, const eos_cell_type& cell,
                                  const axis_type& axis,
                                  tarn::farray<std::string, 6>* errors = nullptr);
property_vector get_props_third(float p, float t, const eos_cell_type& cell, int i);

}  // namespace tarn_eos
