#pragma once
// eos_kfit: the console's least-squares module.  Gauss-Newton refinement of
// the refinable parameters of a set against P, T, X data, the residual of
// each datum being a pressure; the use flags of the data-group scale
// factors, which follow the groups of the dataset.

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace eos_kfit {

// Refines eos against the n rows of table (columns P, T, X, sigma(P),
// sigma(T), sigma(X)) of data kinds kinds(i); weights(i) receives each
// row's last weight.  listing non-zero lists every cycle; limit is the
// shift/esd sum at convergence (0.01 when not above 0), damping the part of
// each shift applied, continue_on_error goes on past library errors; groups
// (i), when given, is the data group (1-9, 0 none) whose scale factor
// applies to row i.  Always ends with err_eos set and err_eos_mess telling
// why; returns true only when the fit converged.
// True after a fit whose report is of its final parameters (converged, or
// stopped at the last cycle allowed); false after a fit that stopped on a
// failure, whose set then carries no W-CHI^2, esds or vcv.
inline bool ls_final_report = false;

bool least_squares_kfit(tarn::dmatrix<float>& table, const tarn::darray<int>& kinds,
                        tarn::darray<float>& weights, int n, tarn_eos::eos_type& eos,
                        int listing, float limit, float damping, bool continue_on_error,
                        const tarn::darray<int>* groups = nullptr);

// c receives the inverse of the leading n x n block of a (all zeros when a
// diagonal element vanishes).
void inverse_array(tarn::dmatrix<double>& c, const tarn::dmatrix<double>& a, int n);

// xtypes(g) is the data kind of the first datum of group g, -1 for a group
// without data.
void xtypes_of_scale(tarn::farray<int, 9>& xtypes, const tarn_eos::eos_data_list_type& dat);

// iuse(51..59): 1 for a group with data in use, 2 for a group present
// without data in use, 0 for an absent group; a dataset wholly in group 1
// holds its scale factor fixed (2).
void set_groupscales_used(tarn_eos::eos_type& eos, const tarn_eos::eos_data_list_type& dat);

}  // namespace eos_kfit
