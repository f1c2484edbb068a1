#pragma once
// eos_kfit: the console's least-squares module; here the use flags of the
// data-group scale factors, which follow the groups of the dataset.

#include "eos/eos_types.hpp"

namespace eos_kfit {

// iuse(51..59): 1 for a group with data in use, 2 for a group present
// without data in use, 0 for an absent group; a dataset wholly in group 1
// holds its scale factor fixed (2).
void set_groupscales_used(tarn_eos::eos_type& eos, const tarn_eos::eos_data_list_type& dat);

}  // namespace eos_kfit
