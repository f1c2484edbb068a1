#pragma once
// tarn_eos: the steps of a least-squares fit that the console and the
// graphical engines share: the set-up of the set and of its refined
// parameters, the pressure change for one esd of a datum, the
// variance-covariance matrix from the inverted normal matrix, the largest
// pressure misfit, and the lines of the parameter table of a cycle listing.

#include <functional>
#include <string>
#include <string_view>

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace tarn_eos {

// Set-up: a set without a P-V model (imodel 0) is fitted with a Murnaghan
// compression term: imodel 1, K0 (params(2)) 20 when below the smallest
// normal float, and iuse(2..5) 0.
void ls_no_model_as_murnaghan(eos_type& eos);

// Set-up: the refined parameters, those with iref exactly 1, in increasing
// index: refined(k) is the index and values(k) the value, widened to double,
// of the k-th.  Returns their number.
int ls_collect_refined(const eos_type& eos, tarn::aview<int> refined, tarn::aview<double> values);

// The change of the calculated pressure pc of a datum for one esd of X
// (by_x, sx) or of T (st), each pressure from get_pressure_x with p_start as
// its starting pressure; a change below the smallest normal float in
// magnitude is taken again for three esds and divided by 3.
float ls_sigma_change(float x, float t, float sx, float st, int kind, const eos_type& eos,
                      float p_start, float pc, bool by_x);

// The variance of the pressure of a datum when the weights are recalculated
// in every cycle: sp^2 when iwt(1) is 1, else 0, plus the squared change of
// ls_sigma_change for one esd of X when iwt(3) is 1, then for one esd of T
// when iwt(2) is 1.
float ls_recalculated_variance(float x, float t, float sp, float st, float sx, int kind,
                               const eos_type& eos, float p_start, float pc);

// vcv(j1, j2) = f C(k1, k2), rounded to single precision, for the refined
// parameters j1 = refined(k1), j2 = refined(k2), k1, k2 = 1..nref, of the
// inverted normal matrix C; 0 elsewhere.  esd(j) becomes the square root of
// vcv(j, j) for all parameters, so 0 for those not refined.
void ls_set_vcv(eos_type& eos, tarn::mview<const double> inverse, tarn::aview<const int> refined,
                int nref, double f);

// The signed misfit Pobs - P(X, T) of largest magnitude over the n rows of
// table (columns P, T, X), the first of equal magnitudes, 0 for none; each
// pressure of the set from get_pressure_x with pcalc(i) as starting pressure.
float ls_largest_misfit(const tarn::dmatrix<float>& table, const tarn::darray<int>& kinds, int n,
                        const eos_type& eos, const tarn::darray<float>& pcalc);

// The weighted sum of the squared pressure misfits, w(i) (P - P(X, T))^2
// summed in double over the n rows of table (columns P, T, X) at the
// parameters of eos, each pressure from get_pressure_x started at
// pstart(i), the library's error state cleared first.  NaN when a pressure
// fails or is not finite; the error state is then cleared again.
double ls_misfit_sum(const tarn::dmatrix<float>& table, const tarn::darray<int>& kinds, int n,
                     const eos_type& eos, const tarn::darray<float>& weights,
                     const tarn::darray<float>& pstart);

// Whether the refinement may stop as converged when the shift/esd ratios of
// a cycle sum to ratio_sum below the limit: the esds are rescaled by f, the
// factor of the chi-square of the parameters before the shift, and f_after
// is the same factor for the chi-square of the shifted parameters.  When
// that chi-square fell by more than 1 % (as no shift that is small against
// the esds can make it), the esds were inflated by a chi-square far from the
// minimum, and the ratios are judged against the esds of f_after.
bool ls_shifts_small(float ratio_sum, float limit, double f, double f_after);

// The line search of a cycle: the fraction of the Gauss-Newton shifts that
// lowers the weighted misfit sum of the parameter set, whose refined
// parameters refined(1..nref) have the values values(1..nref); 1 and then
// halved, each trial set taking values + damping x fraction x shifts (its
// implied values set anew), its sum from misfit_sum (NaN when it cannot be
// calculated).  The search ends without a fraction (0 is returned) when the
// shortened shifts are below the esds (their shift/esd ratios sum below
// limit) or no longer change the single-precision values: the parameters
// are then at the minimum that the data allow.
double ls_shift_fraction(const eos_type& eos, tarn::aview<const int> refined,
                         tarn::aview<const double> values, tarn::aview<const double> shifts,
                         tarn::aview<const double> esds, int nref, double damping, float limit,
                         const std::function<double(const eos_type&)>& misfit_sum);

// A chi-square as the stop messages give it: rounded in I6 above 999, else
// in F6.2.
std::string ls_chi2_text(float chi2);

// What a fit stopped on a rise of the chi-square says of the parameters it
// keeps, those of the lowest chi-square it reached (best).
std::string ls_lowest_kept_note(float best);

// The heading line of the parameter table.
inline constexpr std::string_view ls_table_heading =
    " PARA REF          NEW            SHIFT            E.S.D.       SHIFT/ERROR";

// The shift/esd ratio of parameter j as a listing shows it: shift/esd when
// the magnitude of esd/value exceeds 1e-4 (a value of 0 with an esd not 0
// counts), else 0.
float ls_listed_ratio(const eos_type& eos, int j);

// The table line of refined parameter j: name, flag 1, then value, shift and
// esd times the output factor in F10.5, and the listed ratio in F13.2.  When
// the value or the esd times the factor exceeds 9999 the three numbers are
// the first 10 characters of rformat (value, shift) and of esd_text (esd),
// each of width 10.
std::string ls_refined_line(const eos_type& eos, int j, std::string (*esd_text)(float, int));

// The table line of listed parameter j that is not refined: name, its
// refinement flag, value times the output factor in F10.5, and the note of
// its use flag ("  [NOT REFINED]", "  [FIXED VALUE]", "  [IMPLIED VALUE]").
std::string ls_other_line(const eos_type& eos, int j);

// "  REFERENCE TEMPERATURE =" with tref in F7.2.
std::string ls_tref_line(const eos_type& eos);

// The chi-square line: " W-CHI^2 > 10^6" above 999999, else " W-CHI^2 = "
// with wchi2 rounded in I6 above 999 or in F6.2, trimmed, followed by
// " (AND ESD'S RESCALED BY W-CHI^2)" when rescaled, else by
// " (ESD'S NOT RESCALED)".
std::string ls_wchi2_line(float wchi2, bool rescaled);

}  // namespace tarn_eos
