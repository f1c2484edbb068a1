#pragma once
// tarn_eos: the property vector of a set at one P-T point and the
// propagation of the variance-covariance matrix vcv to the esds of its
// properties and of a calculated pressure.

#include <vector>

#include "eos/eos_checks.hpp"
#include "eos/eos_types.hpp"

namespace tarn_eos {

// V (or length), K (or M), K', K'', dK/dT, alpha.
using property_vector = farray<float, 6>;

// The property vector at P and T; zeros when physical_check fails (its
// message stays in err_eos_mess).
property_vector eos_cal(float p, float t, const eos_type& eos);
// The same with the set's point check prepared (prepare_physical_check).
property_vector eos_cal(float p, float t, const eos_type& eos, const physical_check_type& check);
// The same, with failed(i) set for each quantity i whose own calculation
// raised an error (all six when the point check fails).  Each of K', K'',
// dK/dT and alpha is calculated from a clear error flag, so that one
// failure changes no other; the first error is left in err_eos.
property_vector eos_cal(float p, float t, const eos_type& eos, const physical_check_type& check,
                        farray<bool, 6>& failed);

// The sets transform_esd evaluates, each with its prepared point check, for
// the points of a table: parameter j of the set moved by k = -2..2 steps of
// step(j), in the order of the parameters and of k.
struct esd_sets_type {
  struct perturbed {
    eos_type eos;
    physical_check_type check;
  };
  farray<float, 10> step;
  std::vector<perturbed> sets;
};

// Prepares the perturbed sets of the set; the error and warning state is
// left as it was.
void prepare_esd_sets(const eos_type& eos, esd_sets_type& sets);

// The esds of the property vector, from transform_esd; the alpha esd of a
// Salje set is divided by 3.
property_vector eos_cal_esd(float p, float t, const eos_type& eos);
// The same with the perturbed sets prepared by prepare_esd_sets.
property_vector eos_cal_esd(float p, float t, const eos_type& eos, const esd_sets_type& sets);

// Esds of the properties indexed like the parameters: 1 V, 2 K, 3 K', 4 K'',
// 5 dK/dT, 10 alpha, every other entry 0.  Numerical Jacobian over the
// refinable parameters 1-10, propagated through the refined part of vcv.
// An error or warning raised by any of the perturbed sets is left in the
// error state, even when later evaluations clear it.
farray<float, n_eospar> transform_esd(float p, float t, const eos_type& eos);
farray<float, n_eospar> transform_esd(float p, float t, const eos_type& eos,
                                      const esd_sets_type& sets);

// The esd of the pressure calculated at V and T, through the whole vcv; 0
// when the propagated variance is not positive.
float get_pressure_esd(float v, float t, const eos_type& eos);

}  // namespace tarn_eos
