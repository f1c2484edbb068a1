#pragma once
// VDP: energies of compression of a parameter set; TEST: the thermal-pressure
// quantities of the current set at typed points.

#include "eos/eos_types.hpp"

namespace korvan_data {

void run_vdp(tarn_eos::eos_type& eos);

// The integral of V dP from 0 to p at t in the Murnaghan (1944) form, from
// V(0, Tref), K(0, t) and K' (parameter 3).
float get_vdp_murnaghan(float p, float t, const tarn_eos::eos_type& eos);
// Refinement n (1, 2, ...) of the trapezoid sum s of the integral of V dP
// from 0 to p at t: each adds the midpoints of the previous intervals.
void trapzd(float p, float t, const tarn_eos::eos_type& eos, int n, double& s);
// The integral of V dP from 0 to p at t by Simpson's rule from successive
// trapezoid refinements, until the relative change is below 1e-6 or after
// 20 refinements (Press et al., Numerical Recipes, qsimp).
float qsimp(float p, float t, const tarn_eos::eos_type& eos);
void run_test_routines();

}  // namespace korvan_data
