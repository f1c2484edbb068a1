#pragma once
// tarn_eos: use flags, output factors and implied values of a parameter set,
// its volume-form parameter vector, and the unit tests of its scale names.

#include <optional>

#include "eos/eos_types.hpp"

namespace tarn_eos {

// Rebuilds iuse, allowed_orders and the thermal flags from the models, and
// clears the refinement flags of parameters that are not refinable.
void set_eos_use(eos_type& eos);

// Rebuilds the output factors and alphafactor from the models.
void set_eos_factors(eos_type& eos);
// The factors of the thermal block (10-19) that the thermal model names,
// others left as they are; those of the transition block (20-29).
void set_thermal_factors(eos_type& eos);
void set_transition_factors(eos_type& eos);

// Writes the values of the parameters that a model implies (K', K'' of a
// lower-order P-V model; gamma0 of the HP thermal-pressure model).
void set_eos_implied_values(eos_type& eos);
// The P-V part of it in volume form: K' and K'' as the model and order imply
// them from V0, K0 and Z; a value the model leaves free is not touched.
void implied_moduli(int imodel, int iorder, float v0, float k0, float& kp, float& kpp, float z);

// The parameter vector in volume form: for a linear set the length and
// linear moduli become their volume equivalents; otherwise params itself.
farray<float, n_eospar> eos_to_vec(const eos_type& eos);

// The inverse of eos_to_vec: stores a volume-form vector into params.
void vec_to_eos(const farray<float, n_eospar>& vec, eos_type& eos);

// Whether a set with these models may be a linear (axial) set.
bool linear_eos_allowed_eos(const eos_type& eos);
bool linear_eos_allowed_i(std::optional<int> imodel = std::nullopt,
                          std::optional<int> itherm = std::nullopt);

// The pressure unit is GPa or kbar; the volume unit is cm3/mol.
bool pscalemgd(const eos_type& eos);
bool vscalemgd(const eos_type& eos);

// The factor from J/mol to the set's pressure x volume units.
float epthermal_factor(const eos_type& eos);

}  // namespace tarn_eos
