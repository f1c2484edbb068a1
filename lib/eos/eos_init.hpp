#pragma once
// tarn_eos: the initialisers of a parameter set and of its parameter blocks,
// and the counted list of sets.

#include <optional>
#include <string_view>

#include "eos/eos_types.hpp"

namespace tarn_eos {

// Resets eos to the default set.  A text beginning "LIN" (any case) makes
// it a linear set; the model options start the named models (a thermal
// option below -1, or a negative other option, is ignored).
void init_eos_type(eos_type& eos, std::optional<std::string_view> text = std::nullopt,
                   std::optional<int> thermal = std::nullopt,
                   std::optional<int> transition = std::nullopt,
                   std::optional<int> shear = std::nullopt,
                   std::optional<int> cross = std::nullopt);

// Reset the block of the model the set names (store the model index first)
// to that model's defaults, then its names and use flags.
void init_eos_transition(eos_type& eos);  // parameters 20-29
void init_eos_thermal(eos_type& eos);     // parameters 10-19 and thermal flags
void init_eos_shear(eos_type& eos);       // parameters 30-34
void init_eos_cross(eos_type& eos);       // parameters 8-9
// which: 1 oscillator 1 (40-44), 2 oscillator 2 (45-49), 3 both.
void init_eos_osc(eos_type& eos, int which);
void init_eos_groupscales(eos_type& eos);  // parameters 50-59
void init_eos_angles(eos_type& eos);       // angle polynomials: 90 degrees

// (Re)creates the list with n default sets; a negative n gives none.
void allocate_eos_list(int n, eos_list_type& list);
void deallocate_eos_list(eos_list_type& list);

}  // namespace tarn_eos
