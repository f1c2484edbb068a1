#pragma once
// tarn_eos: the steps of a least-squares fit that the console and the
// graphical engines share: the set-up of the set and of its refined
// parameters, the pressure change for one esd of a datum, the
// variance-covariance matrix from the inverted normal matrix, the largest
// pressure misfit, and the lines of the parameter table of a cycle listing.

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
