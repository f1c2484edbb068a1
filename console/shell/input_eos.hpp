#pragma once
// tov_console: the INPUT EOS sub-menu, the console's editor of one EoS
// parameter set in place, with its command table, its dispatcher and the
// conversions between a volume and a linear (axial) set.

#include <string_view>

#include "eos/eos_types.hpp"

namespace tov_console {

// Makes sure a set has a model before a calculation uses it: lists a set
// that has one and offers to change it, otherwise enters the editor.
void start_input_eos(tarn_eos::eos_type& eos);

// The sub-menu on eos; a non-blank label is shown in the prompt
// ("INPUT EOS HOST>").  KILL restores the set as it was on entry.
void input_eos(tarn_eos::eos_type& eos, std::string_view label);

void set_clist_input_eos();

// Carries out command n (1-25) of the sub-menu; KILL sets n to -2.
void execute_input_eos(int& n, tarn_eos::eos_type& eos);

// LINEAR and VOLUME: the values, esds and variance-covariance matrix of the
// set converted between the volume and the linear form.
void set_linear_eos(tarn_eos::eos_type& eos);
void set_volume_eos(tarn_eos::eos_type& eos);

}  // namespace tov_console
