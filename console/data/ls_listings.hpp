#pragma once
// korvan_data: the listings of a least-squares fit: each cycle's parameter
// table and the final report with the data, their weights, the fitting
// statistics, the correlations and the variance-covariance matrix.

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace korvan_data {

// The parameter table with its trailer lines (reference temperature,
// weighting).
void write_out_lsparams(const tarn_eos::eos_type& eos);
// One cycle: its heading and the parameter table (listing and ratios are
// not used: the ratios are taken from the record).
void wrt_ls_cycle(int listing, int cycle, const tarn_eos::eos_type& eos,
                  tarn::aview<const float> ratios = {});
// The final report; weights(i) is the weight of datum i of the dataset.
void print_ls_results(const tarn_eos::eos_type& eos, tarn::aview<const float> weights);

}  // namespace korvan_data
