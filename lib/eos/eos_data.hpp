#pragma once
// tarn_eos: observations and datasets.

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace tarn_eos {

// A new observation: every value and esd 0, t 298 K; xtype is kept.
void init_eos_data_type(eos_data_type& obs);

// Replaces the observations by n new ones (none for n <= 0, and n is then
// stored as 0); the header fields are kept.
void allocate_eos_data_list(int n, eos_data_list_type& dat);
void deallocate_eos_data_list(eos_data_list_type& dat);

// Makes target an exact copy of source.
void copy_eos_data_list(const eos_data_list_type& source, eos_data_list_type& target);

// flags(k) = 1 when the dataset holds an observation of data kind k
// (0 volumes or cells, 1 isothermal, 2 adiabatic moduli); with used_only,
// only observations in use count.
void set_xdatatypes(tarn::barray<int, 0, 2>& flags, const eos_data_list_type& dat,
                    bool used_only);

}  // namespace tarn_eos
