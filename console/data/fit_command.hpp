#pragma once
// korvan_data: FIT (and KFIT): the current parameter set fitted to the data
// in use of the current dataset.

#include "numerics/arrays.hpp"

namespace korvan_data {

// The weight of each datum of the dataset in the last fit (0 for data not
// in use), by position; kept between commands.
inline tarn::darray<float> wt;

void run_kfit();
// True when V0 is refined together with the scale factor of every group
// whose first datum is of volume type.
bool refinement_flags_problem();

}  // namespace korvan_data
