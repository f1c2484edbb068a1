// The least-squares engine of FIT: Gauss-Newton refinement of the refined
// parameters of a set against P, T, X data, each residual a pressure, with
// numerical derivatives from the library, optional damping of the shifts,
// weights from the esds and the stop rules of the fit.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "console/data/eos_kfit.hpp"
#include "console/data/ls_listings.hpp"
#include "eos/eos_checks.hpp"
#include "eos/eos_datakind.hpp"
#include "eos/eos_derivatives.hpp"
#include "eos/eos_ls_steps.hpp"
#include "eos/eos_use.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/math_doolittle.hpp"
#include "numerics/text.hpp"

namespace eos_kfit {

namespace {

using tarn_eos::eos_type;
using tarn_eos::n_eospar;
using tarn_eos::tiny_sp;

// The smallest normal single-precision number as a double: the bound of the
// elements of a usable inverse.
constexpr double tiny_sp_dp = 1.1754943508222875e-38;
// A relative esd at or below this (the single-precision 1e-5) gives no
// shift/esd ratio.
constexpr double relative_esd_floor = 9.999999747378752e-6;
constexpr int max_cycles = 30;

// The stops of a normal matrix that cannot be inverted and of a calculation
// that gave NaN (or an infinity): the record keeps the values of the start
// of the cycle.
constexpr std::string_view singular_message =
    "Least-squares exited because LS matrix is singular: the data cannot determine all the "
    "refined parameters (two may be correlated); refine fewer parameters";
constexpr std::string_view nan_message =
    "Least-squares exited because a calculation gave NaN: check the data and the starting "
    "values of the refined parameters";

using tarn_math_general::doolittle_inverse;
using tarn_math_general::inverse_status;

// The working storage of the engine, of the size of the parameter set and
// reused by every fit.  The vectors over refined parameters hold them in
// increasing parameter index; only their first nref places are used.
struct ls_storage {
  eos_type work;                                     // the working copy
  eos_type best;                                     // the set of the lowest chi-square
  tarn::farray<int, n_eospar> refined;               // parameter number of each
  tarn::farray<double, n_eospar> values;             // refined parameter values
  tarn::fmatrix<double, n_eospar, n_eospar> normal;  // normal matrix
  tarn::fmatrix<double, n_eospar, n_eospar> inverse;
  tarn::farray<double, n_eospar> gradient;
  tarn::farray<double, n_eospar> shifts;
  tarn::farray<double, n_eospar> d;                  // derivatives of refined
  tarn::farray<double, n_eospar> esds;
  tarn::farray<double, n_eospar> ratios;             // shift/esd, all 59
  tarn::farray<float, n_eospar> listed_ratios;
  // Per row: the calculated pressure of the cycle, and the X and sigma(X)
  // times the group's scale factor at entry.
  tarn::darray<float> pcalc;
  tarn::darray<float> xscaled;
  tarn::darray<float> sxscaled;
};

ls_storage ls;

// The row number as the messages give it: three digits, left-adjusted.
std::string row_text(int i) { return tarn::adjustl(tarn::edit_i(i, 3)); }

bool any_nan(const tarn::fmatrix<double, n_eospar, n_eospar>& m, int nref) {
  for (int j = 1; j <= nref; ++j)
    for (int i = 1; i <= nref; ++i)
      if (std::isnan(m(i, j))) return true;
  return false;
}

bool any_not_finite(const tarn::farray<double, n_eospar>& v, int nref) {
  for (int k = 1; k <= nref; ++k)
    if (!std::isfinite(v(k))) return true;
  return false;
}

}  // namespace

bool least_squares_kfit(tarn::dmatrix<float>& table, const tarn::darray<int>& kinds,
                        tarn::darray<float>& weights, int n, tarn_eos::eos_type& eos,
                        int listing, float limit, float damping, bool continue_on_error,
                        const tarn::darray<int>* groups) {
  using tarn_eos::err_eos;
  using tarn_eos::set_err_eos;
  eos_type& work = ls.work;

  // Set-up, steps 1 and 2.
  ls_final_report = false;
  work = eos;
  if (n <= 0) {
    set_err_eos("No Data points are present in the LSQ routine. Please check it!");
    return false;
  }

  // Step 3
  if (weights.size() < n) weights.resize(n);
  for (int i = 1; i <= n; ++i) weights(i) = 0.0f;

  // Step 4
  const float limit_used = limit > 0.0f ? limit : 0.01f;
  float damping_used = 1.0f;
  if (damping > tiny_sp) damping_used = damping < 1.0f ? damping : 1.0f;

  // Step 5
  tarn_eos::init_err_eos();
  int cycle = 0;
  int no_decrease = 0;
  float change_ratio = 0.0f;
  bool line_search = false;
  float best_chi2 = 0.0f;

  // Step 6: the group of each row, 0 for none (or a group without a scale
  // factor, above 9).
  ls.pcalc.resize(n);
  ls.xscaled.resize(n);
  ls.sxscaled.resize(n);
  auto group_of = [&](int i) {
    if (groups == nullptr || i > groups->size()) return 0;
    const int g = (*groups)(i);
    return g >= 1 && g <= 9 ? g : 0;
  };
  for (int i = 1; i <= n; ++i) {
    const int g = group_of(i);
    if (g == 0) continue;
    ls.xscaled(i) = table(i, 3) * work.params(50 + g);
    ls.sxscaled(i) = table(i, 6) * work.params(50 + g);
  }

  // Step 7: a set without a P-V model is fitted as a Murnaghan set.
  tarn_eos::ls_no_model_as_murnaghan(work);

  // Step 8
  const int nref = tarn_eos::ls_collect_refined(work, tarn::aview<int>(ls.refined),
                                                tarn::aview<double>(ls.values));
  if (nref == 0) {
    set_err_eos("No parameters found to refine by LSQ procedure!");
    return false;
  }
  if (n < nref) {
    set_err_eos(
        "The number of data points is less than the number of your selected parameters to "
        "refine!! | Refinement is not possible");
    return false;
  }

  // Step 9
  const bool unit_weights = work.iwt(1) + work.iwt(2) + work.iwt(3) == 0;
  const bool recalculated_weights = work.iwt(2) + work.iwt(3) != 0;

  // Every stop inside the cycle loop hands the working copy to the caller.
  auto stop = [&](std::string_view message, bool converged) {
    // The message is kept to its last character (set_err_eos drops trailing
    // blanks, and one message ends in a blank).
    if (!message.empty()) {
      set_err_eos(message);
      tarn_eos::err_eos_mess = std::string(message.substr(0, 256));
    }
    work.imodel = eos.imodel;
    if (!ls_final_report) {
      // A fit that stopped has no statistics of its own.
      work.wchi2 = 0.0f;
      work.esd.fill(0.0f);
      work.vcv.fill(0.0f);
    }
    eos = work;
    return converged;
  };
  // A library error during the rows ends the fit with the library's message,
  // unless told to go on: the row is then used as it is, and the error state
  // is cleared so that the library's next calculation starts clean (its
  // routines give 0 while the error flag is up).
  auto library_failed = [&] {
    if (!err_eos) return false;
    if (!continue_on_error) return true;
    tarn_eos::init_err_eos();
    return false;
  };

  // The X and sigma(X) that the set sees in a row of a group: the products
  // of the set-up divided by the set's scale factor of the group.
  auto scale_row = [&](int i, const eos_type& set) {
    const int g = group_of(i);
    if (g == 0) return;
    table(i, 3) = ls.xscaled(i) / set.params(50 + g);
    table(i, 6) = ls.sxscaled(i) / set.params(50 + g);
  };
  // The weighted misfit sum of the rows at the parameters of set, with the
  // weights of the cycle.
  auto misfit_sum = [&](const eos_type& set) {
    for (int i = 1; i <= n; ++i) scale_row(i, set);
    const double sum = tarn_eos::ls_misfit_sum(table, kinds, n, set, weights, ls.pcalc);
    for (int i = 1; i <= n; ++i) scale_row(i, work);
    return sum;
  };

  // Steps 1 and 2 of a cycle: the normal equations at the parameters of the
  // working copy, row by row.  Returns the message of a stop (empty for
  // none, or the library's own when failed is set).
  bool failed = false;
  auto normal_equations = [&](bool first_cycle) -> std::string {
    failed = false;
    for (int j = 1; j <= nref; ++j) {
      for (int i = 1; i <= nref; ++i) ls.normal(i, j) = 0.0;
      ls.gradient(j) = 0.0;
      ls.shifts(j) = 0.0;
    }
    for (int i = 1; i <= n; ++i) {
      const int g = group_of(i);
      scale_row(i, work);
      const float p = table(i, 1);
      const float t = table(i, 2);
      const float x = table(i, 3);
      const int kind = kinds(i);
      const float pc = tarn_eos::get_pressure_x(x, t, work, kind, p);
      ls.pcalc(i) = pc;

      if (recalculated_weights) {
        const float variance = tarn_eos::ls_recalculated_variance(
            x, t, table(i, 4), table(i, 5), table(i, 6), kind, work, pc, pc);
        if (variance < tiny_sp)
          return "Recalculated sigma for data point " + row_text(i) + " is too small or zero!";
        weights(i) = 1.0f / variance;
      } else if (first_cycle) {
        if (unit_weights) {
          weights(i) = 1.0f;
        } else {
          const float sigp = table(i, 4);
          if (sigp < tiny_sp)
            return "Input sigma(P) for data point " + row_text(i) + " is too small or zero!";
          weights(i) = 1.0f / (sigp * sigp);
        }
      }
      if (library_failed()) {
        failed = true;
        return "";
      }

      tarn_eos::deriv_vector td = tarn_eos::deriv_partial_p_numeric(x, t, work, kind);
      if (g != 0) td(50 + g) = tarn_eos::deriv_partial_p_scales(x, t, work, kind, g);
      if (library_failed()) {
        failed = true;
        return "";
      }

      const float w = weights(i);
      const double wd = w;
      const double residual = (p - pc) * w;
      for (int k = 1; k <= nref; ++k) ls.d(k) = td(ls.refined(k));
      // The lower triangle here, the upper one from it after the rows.
      for (int k = 1; k <= nref; ++k) {
        const double wdk = wd * ls.d(k);
        for (int j = k; j <= nref; ++j) ls.normal(j, k) += wdk * ls.d(j);
        ls.gradient(k) += ls.d(k) * residual;
      }
    }
    for (int k = 2; k <= nref; ++k)
      for (int j = 1; j < k; ++j) ls.normal(j, k) = ls.normal(k, j);
    return "";
  };

  // The weighted chi-square of the calculated pressures of the last rows.
  auto weighted_chi2 = [&] {
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) {
      const float r = ls.pcalc(i) - table(i, 1);
      sum += weights(i) * r * r;
    }
    return n > nref ? static_cast<float>(sum / (n - nref)) : 0.0f;
  };

  // The report of a fit that ends with its parameters: W-CHI^2, the
  // rescaling, the esds, the vcv and the largest misfit from the normal
  // equations and residuals at the final parameters (a cycle's own are
  // those of the parameters before its shift).  When they cannot be
  // formed, the last cycle's stand.
  auto final_statistics = [&] {
    const eos_type last = work;
    const tarn::darray<float> last_weights = weights;
    const std::string message = normal_equations(false);
    bool usable = message.empty() && !failed && !any_nan(ls.normal, nref) &&
                  !any_not_finite(ls.gradient, nref);
    if (usable)
      usable = doolittle_inverse(ls.inverse, tarn::mview<const double>(ls.normal), nref,
                                 tarn_math_general::normal_pivot_fraction,
                                 true) != inverse_status::vanishing_pivot &&
               !any_nan(ls.inverse, nref);
    for (int k = 1; k <= nref && usable; ++k) usable = ls.inverse(k, k) > 0.0;
    const float chi2 = usable ? weighted_chi2() : 0.0f;
    if (!usable || !std::isfinite(chi2)) {
      work = last;
      weights = last_weights;
      tarn_eos::init_err_eos();
      return;
    }
    work.wchi2 = chi2;
    const double f = chi2 > 1.0f || unit_weights ? chi2 : 1.0;
    tarn_eos::ls_set_vcv(work, tarn::mview<const double>(ls.inverse),
                         tarn::aview<const int>(ls.refined), nref, f);
    work.delpmax = tarn_eos::ls_largest_misfit(table, kinds, n, work, ls.pcalc);
  };
  // A stop of a fit that ends with its parameters.
  auto stop_final = [&](std::string_view message, bool converged) {
    final_statistics();
    ls_final_report = true;
    return stop(message, converged);
  };

  for (;;) {
    // Steps 1 and 2
    ++cycle;
    {
      const std::string message = normal_equations(cycle == 1);
      if (failed) return stop("", false);
      if (!message.empty()) return stop(message, false);
    }


    // A NaN from a calculation would spread to every result.
    if (any_nan(ls.normal, nref) || any_not_finite(ls.gradient, nref))
      return stop(nan_message, false);

    // Step 3
    const inverse_status status =
        doolittle_inverse(ls.inverse, tarn::mview<const double>(ls.normal), nref,
                          tarn_math_general::normal_pivot_fraction, true);
    if (status == inverse_status::vanishing_pivot) return stop(singular_message, false);

    // Step 4
    bool all_zero = true;
    for (int j = 1; j <= nref && all_zero; ++j)
      for (int i = 1; i <= nref; ++i)
        if (!(ls.inverse(i, j) < tiny_sp_dp)) {
          all_zero = false;
          break;
        }
    if (all_zero)
      return stop(
          "Least-squares exited because LS matrix non-pd, check your parameter values or "
          "refine fewer parameters",
          false);
    if (any_nan(ls.inverse, nref)) return stop(nan_message, false);
    for (int k = 1; k <= nref; ++k)
      if (!(ls.inverse(k, k) > 0.0)) return stop(singular_message, false);

    // Step 5: the shifts; the values change only once they are known to be
    // numbers.
    for (int k = 1; k <= nref; ++k) {
      double s = 0.0;
      for (int j = 1; j <= nref; ++j) s += ls.inverse(k, j) * ls.gradient(j);
      ls.shifts(k) = s;
    }
    if (any_not_finite(ls.shifts, nref)) return stop(nan_message, false);

    // Step 6: the weighted chi-square of the parameters before the shift.
    const float chi2 = weighted_chi2();
    if (!std::isfinite(chi2)) return stop(nan_message, false);
    if (cycle == 1 || chi2 < best_chi2) {
      best_chi2 = chi2;
      ls.best = work;
    }

    // Once the cycles have gone five times without a decrease, no more is
    // taken of a shift than lowers the chi-square: shortened by halving
    // until it does, and when even a shift below the esds does not, the
    // parameters of the cycle are at the minimum.
    if (line_search) {
      const double f = chi2 > 1.0f || unit_weights ? chi2 : 1.0;
      for (int k = 1; k <= nref; ++k) ls.esds(k) = std::sqrt(f * ls.inverse(k, k));
      const double fraction = tarn_eos::ls_shift_fraction(
          work, tarn::aview<const int>(ls.refined), tarn::aview<const double>(ls.values),
          tarn::aview<const double>(ls.shifts), tarn::aview<const double>(ls.esds), nref,
          damping_used, limit_used, misfit_sum);
      if (fraction == 0.0)
        return stop_final("Least Squares converged, indicated by no decrease in wChi2", true);
      for (int k = 1; k <= nref; ++k) ls.shifts(k) *= fraction;
    }
    for (int k = 1; k <= nref; ++k) ls.values(k) += damping_used * ls.shifts(k);

    // Step 7
    if (cycle >= 3 && !line_search) {
      // After a chi-square of 0 the ratio is infinite, or NaN (no change
      // counted) when it stays 0.
      change_ratio = chi2 / work.wchi2 - 1.0f;
      // The fit stops where it was best: the parameters of the lowest
      // chi-square reached, with their own statistics.
      if (change_ratio > 0.01f && chi2 > 1.0f) {
        work = ls.best;
        return stop_final("Least Squares exited because diverging:  wChi2 increased to " +
                              tarn_eos::ls_chi2_text(chi2) + " | " +
                              tarn_eos::ls_lowest_kept_note(best_chi2),
                          false);
      }
    }

    // Steps 8 and 9
    work.wchi2 = chi2;
    const double f = chi2 > 1.0f || unit_weights ? chi2 : 1.0;
    for (int k = 1; k <= nref; ++k) ls.esds(k) = std::sqrt(f * ls.inverse(k, k));

    // Step 10
    for (int j = 1; j <= n_eospar; ++j) {
      work.shift(j) = 0.0f;
      ls.ratios(j) = 0.0;
    }
    for (int k = 1; k <= nref; ++k) {
      const int j = ls.refined(k);
      work.params(j) = static_cast<float>(ls.values(k));
      work.shift(j) = static_cast<float>(ls.shifts(k));
      if (ls.esds(k) > 0.0 &&
          (ls.values(k) == 0.0 || std::fabs(ls.esds(k) / ls.values(k)) > relative_esd_floor))
        ls.ratios(j) = ls.shifts(k) / ls.esds(k);
    }

    // Step 11
    tarn_eos::set_eos_implied_values(work);
    work.iuse = eos.iuse;

    // Step 12
    tarn_eos::ls_set_vcv(work, tarn::mview<const double>(ls.inverse),
                         tarn::aview<const int>(ls.refined), nref, f);

    // Step 13
    work.delpmax = tarn_eos::ls_largest_misfit(table, kinds, n, work, ls.pcalc);

    // Step 14
    if (listing != 0) {
      for (int j = 1; j <= n_eospar; ++j) ls.listed_ratios(j) = static_cast<float>(ls.ratios(j));
      korvan_data::wrt_ls_cycle(listing, cycle, work,
                                tarn::aview<const float>(ls.listed_ratios));
    }

    // Step 15
    tarn_eos::eosparams_check(work);
    if (err_eos)
      return stop("Least Squares exited because parameters became illegal: " +
                      tarn::trim(tarn_eos::err_eos_mess),
                  false);

    // Step 16
    float ratio_sum = 0.0f;
    for (int k = 1; k <= nref; ++k)
      ratio_sum += static_cast<float>(std::fabs(ls.ratios(ls.refined(k))));
    double f_after = f;
    if (ratio_sum < limit_used && f > 1.0 && n > nref) {
      const double chi2_after = misfit_sum(work) / (n - nref);
      f_after = chi2_after > 1.0 || unit_weights ? chi2_after : 1.0;
    }
    if (tarn_eos::ls_shifts_small(ratio_sum, limit_used, f, f_after)) {
      if (n > nref)
        return stop_final("Least Squares converged, indicated by small shift/esd", true);
      return stop_final(
          "Least Squares converged, because number of refined parameters is equal | to the "
          "number of data points.  Esds and wchi2 are meaningless ",
          true);
    }

    // Step 17
    if (cycle == max_cycles)
      return stop_final("No convergence in Least-squares after maximum of cycles allowed", false);

    // Step 18: the count of cycles without decrease is never reset.  The
    // fifth such cycle is no proof of a minimum: the next cycle is the
    // first of the line search, which ends the fit at once where it is.
    if (cycle >= 3 && change_ratio > -0.001f && !line_search) {
      if (no_decrease == 4) line_search = true;
      ++no_decrease;
    }
  }
}

void inverse_array(tarn::dmatrix<double>& c, const tarn::dmatrix<double>& a, int n) {
  doolittle_inverse(tarn::mview<double>(c), tarn::mview<const double>(a), n,
                    tarn_math_general::general_pivot_fraction, false);
}

void xtypes_of_scale(tarn::farray<int, 9>& xtypes, const tarn_eos::eos_data_list_type& dat) {
  xtypes.fill(-1);
  const int n = dat.n < dat.eosd.size() ? dat.n : dat.eosd.size();
  for (int i = 1; i <= n; ++i) {
    const int g = dat.eosd(i).igrp(1);
    if (g >= 1 && g <= 9 && xtypes(g) < 0) xtypes(g) = dat.eosd(i).xtype;
  }
}

}  // namespace eos_kfit
