#pragma once
// korvan_data: the listings of a least-squares fit: each cycle's parameter
// table and the final report with the data, their weights, the fitting
// statistics, the correlations and the variance-covariance matrix.

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace korvan_data {

// The headings of the parameter ranges (thermal model 10-19 ... dataset
// scale factors 50-59), each written once, before the first parameter of
// its range that a table or a dialogue lists; one record per table.
struct range_headings_written {
  bool headed[6] = {};
};
void write_range_heading(int parameter, range_headings_written& written);

// The parameter table with its trailer lines (reference temperature,
// weighting).
void write_out_lsparams(const tarn_eos::eos_type& eos);
// One cycle: its heading and the parameter table (listing and ratios are
// not used: the ratios are taken from the record).
void wrt_ls_cycle(int listing, int cycle, const tarn_eos::eos_type& eos,
                  tarn::aview<const float> ratios = {});
// The final report; weights(i) is the weight of datum i of the dataset.
// Without statistics (a fit that stopped on a failure) it lists the
// parameters and the data only: no esds, W-CHI^2, correlations or vcv.
void print_ls_results(const tarn_eos::eos_type& eos, tarn::aview<const float> weights,
                      bool statistics = true);

}  // namespace korvan_data
