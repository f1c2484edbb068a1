#pragma once
// eos_kfit: the graphical program's least-squares engine.  Gauss-Newton
// refinement of the refined parameters of a set against P, T, X data, the
// residual of each observation being a pressure, with the library's numerical
// derivatives and the default settings of the pages; every cycle is listed in
// the fitting-information window and its line buffer.
//
// The normal matrix, its inverse, the shifts and the chi-square sum are
// double precision; observations, parameters, esds and the
// variance-covariance matrix single precision.

#include <functional>

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace eos_kfit {

// Work storage of the engine, of the size of the parameter index and reused
// by every call (its contents mean nothing between calls).  The vectors over
// the refined parameters hold them in ascending parameter index, k = 1..nref;
// r is indexed by parameter.
struct ls_work_type {
  tarn::farray<double, tarn_eos::n_eospar> a;  // refined parameter values
  tarn::fmatrix<double, tarn_eos::n_eospar, tarn_eos::n_eospar> nmat;  // normal matrix
  tarn::fmatrix<double, tarn_eos::n_eospar, tarn_eos::n_eospar> inverse;
  tarn::farray<double, tarn_eos::n_eospar> e;  // right-hand side
  tarn::farray<double, tarn_eos::n_eospar> g;  // shifts
  tarn::farray<double, tarn_eos::n_eospar> d;  // derivatives of one observation
  tarn::farray<double, tarn_eos::n_eospar> s;  // esds
  tarn::farray<double, tarn_eos::n_eospar> r;  // shift/esd
  tarn::farray<int, tarn_eos::n_eospar> refined;  // parameter index of each k
  tarn_eos::eos_type work;                     // the working copy of the set
  tarn_eos::eos_type best;                     // the set of the lowest chi-square
  tarn::darray<float> pcalc;                   // calculated pressures of the cycle
};
inline ls_work_type ls_work;

// Called, when set, while a cycle forms its normal equations, before every
// 1024th observation: the cycle, the observations done and their number.  When
// it returns true the fit stops with the parameters of the last cycle
// completed (the set as given when none is).
inline std::function<bool(int cycle, int done, int total)> ls_progress;

// Refines eos against the n rows of table (columns Pobs, T, X, sigma(P),
// sigma(T), sigma(X)) of data kinds kinds(i) (the xtype of get_pressure_x);
// weights(i) receives each row's weight.  listing non-zero lists every
// cycle; limit is the shift/esd sum at convergence (0.01 when not above 0);
// shift_factor the part of each shift applied (1 when not above the
// smallest normal float, at most 1); go_on goes on past library errors of
// single observations.  Always ends with err_eos set and the reason in
// err_eos_mess.  The refusals before the first cycle (no data, nothing to
// refine, no more data than refined parameters) leave eos untouched; every
// later stop replaces it by the working copy.  shown(i), when given, is
// the number the user sees for row i (its row of the Data tab): the
// messages that name an observation name that one.
void least_squares_kfit(const tarn::dmatrix<float>& table, const tarn::darray<int>& kinds,
                        tarn::darray<float>& weights, int n, tarn_eos::eos_type& eos,
                        int listing, float limit, float shift_factor, bool go_on,
                        const tarn::darray<int>* shown = nullptr);

// c receives the inverse of the leading n x n block of a, by the elimination
// of the engine's cycles; all zeros when a diagonal element or a pivot
// vanishes.
void inverse_array(tarn::dmatrix<double>& c, const tarn::dmatrix<double>& a, int n);

// Lists the results of one cycle from the working set: heading, one line per
// parameter in use, reference temperature, chi-square and largest misfit.
void wrt_ls_cycle(int cycle, const tarn_eos::eos_type& eos);

}  // namespace eos_kfit
