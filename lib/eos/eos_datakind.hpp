#pragma once
// tarn_eos: pressure and properties by data kind.  An observation holds a
// volume or length (kind 0), an isothermal modulus (1) or an adiabatic
// modulus (2); these routines go between that quantity and the pressure.

#include <optional>

#include "eos/eos_types.hpp"

namespace tarn_eos {

// The pressure at T at which the set reproduces the observed quantity x of
// data kind xtype (a kind outside 0..2 counts as 0).  pstart is the starting
// pressure of the search for moduli data.
float get_pressure_x(float x, float t, const eos_type& eos, int xtype,
                     std::optional<float> pstart = std::nullopt);

// The pressure at T at which the isothermal (xtype 1) or adiabatic (2)
// modulus equals k.  Without convergence: warn_eos and the best pressure
// seen.
float get_pressure_k(float k, float t, const eos_type& eos, int xtype,
                     std::optional<float> pstart = std::nullopt);

// The volume (xtype 0), isothermal modulus (1) or adiabatic modulus (2) at P
// and T; 0 for any other kind.
float get_property_x(float p, float t, const eos_type& eos, int xtype = 0);

}  // namespace tarn_eos
