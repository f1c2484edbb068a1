// tarn_eos: the least-squares steps shared by the engines of both programs.
#include "eos/eos_ls_steps.hpp"

#include <cmath>
#include <string>

#include "eos/eos_datakind.hpp"
#include "eos/eos_use.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

// The steps of a least-squares cycle, as free functions that keep no state of their own:
// parameters, flags, shifts and esds live in the eos_type passed in. The set-up gathers the
// refined parameters into 1-based lists, and the later matrix and line-search steps rely on that
// same order. Pressures come from get_pressure_x, whose failures show in the library-wide error
// state, so the misfit sum clears that state around its work. The line search tries shortened
// shifts on a copy of the set and hands back only a fraction, leaving the caller to apply it. The
// remaining functions format results as text.
void ls_no_model_as_murnaghan(eos_type& eos) {
  if (eos.imodel != 0) return;
  eos.imodel = 1;
  // Zero and negative moduli are replaced too, not just tiny ones.
  if (eos.params(2) < tiny_sp) eos.params(2) = 20.0f;
  for (int j = 2; j <= 5; ++j) eos.iuse(j) = 0;
}

int ls_collect_refined(const eos_type& eos, tarn::aview<int> refined, tarn::aview<double> values) {
  int nref = 0;
  for (int j = 1; j <= n_eospar; ++j) {
    if (eos.iref(j) != 1) continue;
    ++nref;
    refined(nref) = j;
    values(nref) = eos.params(j);
  }
  return nref;
}

float ls_sigma_change(float x, float t, float sx, float st, int kind, const eos_type& eos,
                      float p_start, float pc, bool by_x) {
  auto change = [&](float m) {
    const float p = by_x ? get_pressure_x(x + m * sx, t, eos, kind, p_start)
                         : get_pressure_x(x, t + m * st, eos, kind, p_start);
    return p - pc;
  };
  float dp = change(1.0f);
  // A change lost in single-precision rounding may still show over three esds. Near P = 5000
  // neighbouring floats lie about 0.00049 apart, so a change of 0.0002 vanishes while one of
  // 0.0006 survives as 0.00049, giving 0.00016 per esd.
  if (std::fabs(dp) < tiny_sp) dp = change(3.0f) / 3.0f;
  return dp;
}

float ls_recalculated_variance(float x, float t, float sp, float st, float sx, int kind,
                               const eos_type& eos, float p_start, float pc) {
  // With all three flags off the result is 0, so a caller must not divide by it unchecked.
  float variance = eos.iwt(1) == 1 ? sp * sp : 0.0f;
  if (eos.iwt(3) == 1) {
    const float dp = ls_sigma_change(x, t, sx, st, kind, eos, p_start, pc, true);
    variance += dp * dp;
  }
  if (eos.iwt(2) == 1) {
    const float dp = ls_sigma_change(x, t, sx, st, kind, eos, p_start, pc, false);
    variance += dp * dp;
  }
  return variance;
}

void ls_set_vcv(eos_type& eos, tarn::mview<const double> inverse, tarn::aview<const int> refined,
                int nref, double f) {
  // Clearing first removes entries of parameters that were refined earlier but are not in the
  // present list.
  eos.vcv.fill(0.0f);
  for (int k2 = 1; k2 <= nref; ++k2)
    for (int k1 = 1; k1 <= nref; ++k1)
      eos.vcv(refined(k1), refined(k2)) = static_cast<float>(f * inverse(k1, k2));
  for (int j = 1; j <= n_eospar; ++j) eos.esd(j) = std::sqrt(eos.vcv(j, j));
}

float ls_largest_misfit(const tarn::dmatrix<float>& table, const tarn::darray<int>& kinds, int n,
                        const eos_type& eos, const tarn::darray<float>& pcalc) {
  float largest = 0.0f;
  for (int i = 1; i <= n; ++i) {
    const float dp =
        table(i, 1) - get_pressure_x(table(i, 3), table(i, 2), eos, kinds(i), pcalc(i));
    // A NaN misfit compares false and is passed over.
    if (std::fabs(dp) > std::fabs(largest)) largest = dp;
  }
  return largest;
}

double ls_misfit_sum(const tarn::dmatrix<float>& table, const tarn::darray<int>& kinds, int n,
                     const eos_type& eos, const tarn::darray<float>& weights,
                     const tarn::darray<float>& pstart) {
  // An error left from before would otherwise make the first row count as failed.
  init_err_eos();
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    const float pc = get_pressure_x(table(i, 3), table(i, 2), eos, kinds(i), pstart(i));
    const float r = pc - table(i, 1);
    if (err_eos || !std::isfinite(r)) {
      init_err_eos();
      return std::nan("");
    }
    sum += weights(i) * r * r;
  }
  return sum;
}

bool ls_shifts_small(float ratio_sum, float limit, double f, double f_after) {
  // Written negated so that a NaN ratio sum counts as not converged.
  if (!(ratio_sum < limit)) return false;
  if (!(f_after < 0.99 * f) || f_after <= 0.0) return true;
  // Esds scale with the square root of the factor. With ratio_sum 0.05, limit 0.1, f 9 and f_after
  // 1, the ratio becomes 0.05 x 3 = 0.15 and the fit goes on.
  return ratio_sum * std::sqrt(f / f_after) < limit;
}

double ls_shift_fraction(const eos_type& eos, tarn::aview<const int> refined,
                         tarn::aview<const double> values, tarn::aview<const double> shifts,
                         tarn::aview<const double> esds, int nref, double damping, float limit,
                         const std::function<double(const eos_type&)>& misfit_sum) {
  const double sum0 = misfit_sum(eos);
  eos_type trial = eos;
  double fraction = 1.0;
  for (int halving = 0; halving <= 60; ++halving, fraction *= 0.5) {
    double ratio_sum = 0.0;
    bool moves = false;
    for (int k = 1; k <= nref; ++k) {
      // Each trial starts from values, not from the previous trial, so the fractions do not
      // compound.
      const float value = static_cast<float>(values(k) + damping * fraction * shifts(k));
      trial.params(refined(k)) = value;
      if (value != static_cast<float>(values(k))) moves = true;
      // The ratio leaves out damping. For one shift of 0.4 esd and a limit of 0.15, the passes
      // give 0.4, 0.2 and 0.1, and the third ends the search.
      if (esds(k) > 0.0) ratio_sum += std::fabs(fraction * shifts(k) / esds(k));
    }
    // Tested before any pressure is calculated, so a full shift already below the limit also
    // returns 0.
    if (ratio_sum < limit || !moves) return 0.0;
    set_eos_implied_values(trial);
    // The trial must be calculated with the use flags of the starting set, whatever the call above
    // did to them.
    trial.iuse = eos.iuse;
    // A NaN on either side compares false, so a trial that cannot be calculated is simply halved
    // again.
    if (misfit_sum(trial) < sum0) return fraction;
  }
  return 0.0;
}

float ls_listed_ratio(const eos_type& eos, int j) {
  const float p = eos.params(j);
  const float e = eos.esd(j);
  // A true result implies a nonzero esd, which keeps the division below defined.
  const bool significant = p != 0.0f ? std::fabs(e / p) > 1.0e-4f : e != 0.0f;
  return significant ? eos.shift(j) / e : 0.0f;
}

std::string ls_refined_line(const eos_type& eos, int j, std::string (*esd_text)(float, int)) {
  const std::string name = tarn::fit(eos.parname(j), 5);
  const float value = eos.params(j) * eos.factor(j);
  const float shift = eos.shift(j) * eos.factor(j);
  const float esd = eos.esd(j) * eos.factor(j);
  // Taken from the unscaled numbers, since the output factor would cancel in shift/esd.
  const float ratio = ls_listed_ratio(eos, j);
  // F10.5 leaves four digits before the point: 9999.00000 fills the ten columns, 10000.00000 would
  // not fit.
  if (esd > 9999.0f || value > 9999.0f) {
    auto ten = [](const std::string& text) { return text.substr(0, 10); };
    return tarn::fformat("(1X,A5,3X,I1,1X,3(5X,A10,2X),F13.2)",
                         {name, 1, ten(tarn_string_utilities::rformat(value, 10)),
                          ten(tarn_string_utilities::rformat(shift, 10)), ten(esd_text(esd, 10)),
                          ratio});
  }
  return tarn::fformat("(1X,A5,3X,I1,1X,3(5X,F10.5,2X),F13.2)",
                       {name, 1, value, shift, esd, ratio});
}

std::string ls_other_line(const eos_type& eos, int j) {
  // The note stays empty for any other use flag.
  std::string note;
  if (eos.iuse(j) == 1) note = "  [NOT REFINED]";
  if (eos.iuse(j) == 2) note = "  [FIXED VALUE]";
  if (eos.iuse(j) == 3) note = "  [IMPLIED VALUE]";
  return tarn::fformat("(1X,A5,3X,I1,1X,5X,F10.5,A)",
                       {tarn::fit(eos.parname(j), 5), eos.iref(j),
                        eos.params(j) * eos.factor(j), note});
}

std::string ls_tref_line(const eos_type& eos) {
  return tarn::fformat("(A,F7.2)", {std::string("  REFERENCE TEMPERATURE ="), eos.tref});
}

std::string ls_chi2_text(float chi2) {
  // 999.00 just fills F6.2, while 1234.6 is written as 1235 in I6.
  return chi2 > 999.0f ? tarn::edit_i(std::lround(chi2), 6) : tarn::edit_f(chi2, 6, 2);
}

std::string ls_lowest_kept_note(float best) {
  return "the fit stopped at the parameters of its lowest wChi2, " +
         tarn::trim(tarn::adjustl(ls_chi2_text(best)));
}

std::string ls_wchi2_line(float wchi2, bool rescaled) {
  const std::string chi =
      wchi2 > 999999.0f ? " W-CHI^2 > 10^6" : " W-CHI^2 = " + ls_chi2_text(wchi2);
  return tarn::trim(chi) +
         (rescaled ? " (AND ESD'S RESCALED BY W-CHI^2)" : " (ESD'S NOT RESCALED)");
}

}  // namespace tarn_eos
