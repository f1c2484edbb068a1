#pragma once
// tarn_eos: partial derivatives of the calculated pressure with respect to
// the parameters, for the least-squares engines and the pressure esd.  The
// pressure is the one that reproduces the observed quantity x (volume,
// length or modulus) at T, from get_pressure_x.  Entries of parameters that
// are not evaluated are 0.

#include <string_view>

#include "eos/eos_types.hpp"

namespace tarn_eos {

using deriv_vector = farray<float, n_eospar>;

// Five-point numerical derivatives for the parameters with iref 1, or for
// all 59 when the mode text contains "ALL" (case-insensitive).  Clears the
// error and warning state first.  A data type outside 0..2 sets err_eos
// ("No type set for deriv_partial_p") and gives zeros.
deriv_vector deriv_partial_p_numeric(float x, float t, const eos_type& eos, int xtype = 0,
                                     std::string_view mode = "ref");

// dP / d(scale factor of data group g), 0 unless 1 <= g <= 9 and parameter
// 50 + g is refined.  The error state is not cleared first: call it clear.
float deriv_partial_p_scales(float x, float t, const eos_type& eos, int xtype, int g);

// Closed-form dP/dV0, dP/dK0, dP/dK', dP/dK'' of the P-V models 1-5 at fixed
// V (entries 1-4; every other entry 0).  K0, K' and K'' at T are taken
// without a chain factor; a K'' that the order implies follows K0 and K' as
// in the pressure.  All 0 for a tabulated thermal model.
deriv_vector deriv_partial_p_analytic(float v, float t, const eos_type& eos);

// Numerical derivatives, with those of entries 1-4 that are evaluated
// replaced by the closed forms for a volume datum of a set of models 1-5
// without thermal pressure and transition.
deriv_vector deriv_partial_p(float v, float t, const eos_type& eos, int xtype = 0,
                             std::string_view mode = "ref");

}  // namespace tarn_eos
