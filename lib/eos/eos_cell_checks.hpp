#pragma once
// The point check of a cell set: a state is physical for the set when it
// is for the own set of every loaded axis, as VCAL of that set judges it.

#include <vector>

#include "eos/eos_cell.hpp"
#include "eos/eos_checks.hpp"

namespace tarn_eos {

// The prepared checks of the own set of every loaded axis (a copy by
// symmetry is checked through its source); prepared once for all the
// states of a calculation, while the set does not change.
std::vector<physical_check_type> prepare_cell_checks(const eos_cell_type& cell);

// err_eos, with the first refusal's message, when an axis's own set is not
// physical at (P, T), as that set's own calculation refuses it.
void physical_check_cell(const std::vector<physical_check_type>& checks, float p, float t);

}  // namespace tarn_eos
