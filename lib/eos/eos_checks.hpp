#pragma once
// tarn_eos: validity checks of parameter sets.  eosparams_check repairs
// impossible values and says so, physical_check tells whether a set gives a
// physical state at one P-T (or V-T) point, pveos_check tests its
// compressional part, and check_scales warns about pressure and volume units
// that a model needs or that differ between a set and a dataset.
//
// Findings are joined into one text: the first is stored as it is, later
// ones are appended to the trimmed text, mostly after " And "; texts are cut
// to 256 characters.

#include <optional>

#include "eos/eos_types.hpp"

namespace tarn_eos {

// Clears the error and warning state, then sets warn_eos for each unit
// problem of the set (and, when given, of the dataset against the set).
void check_scales(const eos_type& eos, const eos_data_list_type* dat = nullptr);

// Clears the error and warning state, runs check_scales on the set, then
// resets impossible parameter values; the findings go to err_eos (one of
// them, Natom = 0 of the HP thermal-pressure model, to warn_eos).
void eosparams_check(eos_type& eos);

// Sets err_eos with a message when the set is not physical at the point.
// Works on a copy: the caller's set is not changed.  T defaults to tref and
// P to 0.
void physical_check(const eos_type& eos, std::optional<float> p = std::nullopt,
                    std::optional<float> t = std::nullopt,
                    std::optional<float> v = std::nullopt);

// The compressional part of the set at (P, V, T); vol_given says whether V
// or P is the given quantity.  Sets err_eos ("K is negative at P=0 and this
// T" or "K < K0/2"; for Kumar below P = -K0/(K'+1) the volume message of
// get_volume); does not clear the state first.  Nothing is done for a
// linear set.
void pveos_check(const eos_type& eos, float p, float v, float t, bool vol_given);

}  // namespace tarn_eos
