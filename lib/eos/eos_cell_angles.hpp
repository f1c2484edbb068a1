#pragma once
// tarn_eos: the angle polynomials of a cell set, the volume factor of the
// cell angles, V / (a b c), with its numerical derivatives, and the
// properties of an axis calculated from the other axes of the set (the
// third-axis routines, for axes 0-3).
//
// An angle record is a parameter set with iangle 1 whose angle_poly(i, j, k)
// give angle i (1 alpha, 2 beta, 3 gamma) in degrees:
//   (i,0,1) + (i,1,k) P^k + (i,2,k) dT^k + (i,3,1) P dT + (i,3,2) P^2 dT
//   + (i,3,3) P dT^2,  k = 1..3, dT = T - tref.
// Kind texts are compared upper-cased: first letter P for a pressure
// derivative, otherwise temperature.

#include <functional>
#include <optional>
#include <string_view>

#include "eos/eos_cell.hpp"
#include "eos/eos_types.hpp"

namespace tarn_eos {

// Angle i in degrees at P and T; 90 for an unset polynomial, and 90 with
// err_eos set when the polynomial leaves 0-180 degrees.
float get_angle_poly(float p, float t, const eos_type& eos, int i);
// d(angle i)/dP or d(angle i)/dT in radians per pressure unit or per kelvin.
float get_angle_poly_deriv(float p, float t, const eos_type& eos, int i, std::string_view kind);

// V / (a b c) of the cell at P and T: the sine of the unique angle
// (monoclinic), the triclinic angle factor, 1 for every other system.
float get_angle_volfactor(float p, float t, const eos_cell_type& cell);
// Its first derivative with respect to P (kind P) or T (otherwise).
float get_angle_volfactor_deriv(float p, float t, const eos_cell_type& cell,
                                std::string_view kind);
// Its second derivative: mixed (kind holds P and T), d2/dP2 (P only) or
// d2/dT2 (otherwise); 0 for systems other than monoclinic and triclinic.
float get_angle_volfactor_deriv2(float p, float t, const eos_cell_type& cell,
                                 std::string_view kind);

// Volume (i = 0) or length of axis i, and its properties, from the parameter
// sets of the other axes.  For a monoclinic or triclinic set without angle
// polynomial each sets err_eos with its message and still returns a value.
float get_volume_third(float p, float t, const eos_cell_type& cell, int i);
float get_mod_third(float p, float t, const eos_cell_type& cell, int i);
float get_modp_third(float p, float t, const eos_cell_type& cell, int i);
float get_dmdt_third(float p, float t, const eos_cell_type& cell, int i);
float get_alpha_third(float p, float t, const eos_cell_type& cell, int i);
// The pressure at which axis i has length (or volume) l at T, searched from
// the starting pressure (0 when none is given).  Clears the error state
// first; a search that ends without reaching l sets err_eos.
float get_press_third(float l, float t, const eos_cell_type& cell, int i,
                      std::optional<float> start = std::nullopt);

namespace detail {
// The pressure search for the target length (or volume) l: starts at
// p_start with the modulus m there, steps of 0.1 halved and reversed when the
// target is crossed, reversed when the residual grows; ends when the
// residual is below 0.0005 l / m, when the step falls below 1e-6, or after
// 1000 passes.  An end that does not reach the tolerance sets err_eos.
float pressure_search(float l, float p_start, float m, const std::function<float(float)>& length);
}  // namespace detail

}  // namespace tarn_eos
