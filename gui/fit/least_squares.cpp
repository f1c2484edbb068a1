// The graphical program's least-squares engine: Gauss-Newton cycles on the
// pressure misfits of the observations, weights from their esds, and the
// stop rules of the fit.
#include <cmath>
#include <string>
#include <string_view>

#include "eos/eos_checks.hpp"
#include "eos/eos_datakind.hpp"
#include "eos/eos_derivatives.hpp"
#include "eos/eos_ls_steps.hpp"
#include "eos/eos_use.hpp"
#include "fit/eos_kfit.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/math_doolittle.hpp"
#include "numerics/text.hpp"

namespace eos_kfit {

namespace {

using tarn_eos::eos_type;
using tarn_eos::n_eospar;
using tarn_eos::tiny_sp;
using tarn_math_general::inverse_status;

// The smallest normal single-precision number as a double: the bound of the
// elements of a usable inverse.
constexpr double tiny_sp_dp = 1.1754943508222875e-38;
// 0.001 in single precision: a relative esd at or below it gives no
// shift/esd ratio.
constexpr double relative_esd_floor = 0.0010000000474974513;
constexpr int max_cycles = 30;

constexpr std::string_view singular_message =
    "Problem in Least-squares, check your parameter values or refine fewer parameters";

// The observation number of the messages: I3, left-adjusted, no blanks.
std::string row_text(int i) { return tarn::strip(tarn::edit_i(i, 3)); }

}  // namespace

void least_squares_kfit(const tarn::dmatrix<float>& table, const tarn::darray<int>& kinds,
                        tarn::darray<float>& weights, int n, tarn_eos::eos_type& eos,
                        int listing, float limit, float shift_factor, bool go_on,
                        const tarn::darray<int>* shown) {
  using tarn_eos::err_eos;
  ls_work_type& w = ls_work;
  eos_type& work = w.work;

  // Set-up, step 1.
  if (n <= 0) {
    tarn_eos::set_err_eos("No Data points are present in the LSQ routine. Please check it!");
    return;
  }

  // Step 2
  if (weights.size() < n) weights.resize(n);
  for (int i = 1; i <= n; ++i) weights(i) = 0.0f;
  const float limit_used = limit > 0.0f ? limit : 0.01f;
  float factor_used = 1.0f;
  if (shift_factor > tiny_sp) factor_used = shift_factor < 1.0f ? shift_factor : 1.0f;
  err_eos = false;
  work = eos;

  // Step 3: a set without a P-V model is fitted with a Murnaghan term.
  tarn_eos::ls_no_model_as_murnaghan(work);

  // Step 4
  const int nref =
      tarn_eos::ls_collect_refined(work, tarn::aview<int>(w.refined), tarn::aview<double>(w.a));
  if (nref == 0) {
    tarn_eos::set_err_eos("No parameters found to refine by LSQ procedure!");
    return;
  }
  if (n <= nref) {
    tarn_eos::set_err_eos(
        "The number of data points is less than the number of your selected parameters to "
        "refine!!");
    return;
  }

  // Step 5
  const bool unit_weights = work.iwt(1) + work.iwt(2) + work.iwt(3) == 0;
  const bool recalculated_weights = work.iwt(2) != 0 || work.iwt(3) != 0;

  // Every stop from the first cycle on hands the working copy to the caller;
  // an empty message keeps the library's own.
  bool final_report = false;
  auto stop = [&](std::string_view message) {
    if (!message.empty()) tarn_eos::set_err_eos(message);
    err_eos = true;
    work.imodel = eos.imodel;
    if (!final_report) {
      // A fit that stopped has no statistics of its own.
      work.wchi2 = 0.0f;
      work.esd.fill(0.0f);
      work.vcv.fill(0.0f);
    }
    eos = work;
  };
  // A library error of an observation ends the fit unless told to go on;
  // then the observation is used as it is, and the error state is cleared
  // so that the next observation is judged on its own.
  auto library_failed = [&] {
    if (!err_eos) return false;
    if (!go_on) return true;
    tarn_eos::init_err_eos();
    return false;
  };
  auto all_finite = [&](auto&& value, int count) {
    for (int k = 1; k <= count; ++k)
      if (!std::isfinite(value(k))) return false;
    return true;
  };

  w.pcalc.resize(n);
  float no_decrease = 0.0f;
  float ratio = 0.0f;
  bool line_search = false;
  float best_chi2 = 0.0f;

  // The weighted misfit sum of the observations at the parameters of set,
  // with the weights of the cycle.
  auto misfit_sum = [&](const eos_type& set) {
    return tarn_eos::ls_misfit_sum(table, kinds, n, set, weights, w.pcalc);
  };

  // Steps 1 and 2 of a cycle: the normal equations at the parameters of the
  // working copy, observation by observation.  Returns the message of a
  // stop (empty for none, or the library's own when failed is set).
  bool failed = false;
  // The cycle whose normal equations are formed (0 for the final
  // statistics, which are not stopped), and whether the user stopped it.
  int cycle_under_way = 0;
  bool stopped = false;
  auto normal_equations = [&](bool first_cycle) -> std::string {
    failed = false;
    for (int l = 1; l <= nref; ++l) {
      for (int k = 1; k <= nref; ++k) w.nmat(k, l) = 0.0;
      w.e(l) = 0.0;
      w.g(l) = 0.0;
    }
    for (int i = 1; i <= n; ++i) {
      if (cycle_under_way > 0 && ls_progress && (i - 1) % 1024 == 0 &&
          ls_progress(cycle_under_way, i - 1, n)) {
        stopped = true;
        return "";
      }
      const float p = table(i, 1);
      const float t = table(i, 2);
      const float x = table(i, 3);
      const int kind = kinds(i);
      const float pc = tarn_eos::get_pressure_x(x, t, work, kind, p);
      w.pcalc(i) = pc;

      if (recalculated_weights) {
        const float variance = tarn_eos::ls_recalculated_variance(
            x, t, table(i, 4), table(i, 5), table(i, 6), kind, work, p, pc);
        if (variance < tiny_sp)
          return "Recalculated sigma for data point " + row_text(shown ? (*shown)(i) : i) +
                 " is too small or zero!";
        weights(i) = 1.0f / variance;
      } else if (first_cycle) {
        if (unit_weights) {
          weights(i) = 1.0f;
        } else {
          const float sigp = table(i, 4);
          if (sigp < tiny_sp)
            return "Input sigma(P) for data point " + row_text(shown ? (*shown)(i) : i) +
                   " is too small or zero!";
          weights(i) = 1.0f / (sigp * sigp);
        }
      }
      if (library_failed()) {
        failed = true;
        return "";
      }

      const tarn_eos::deriv_vector td = tarn_eos::deriv_partial_p_numeric(x, t, work, kind);
      if (library_failed()) {
        failed = true;
        return "";
      }

      for (int k = 1; k <= nref; ++k) w.d(k) = td(w.refined(k));
      const double wi = weights(i);
      const float r = weights(i) * (p - pc);
      for (int k = 1; k <= nref; ++k) {
        for (int l = 1; l <= nref; ++l) w.nmat(k, l) += w.d(l) * wi * w.d(k);
        w.e(k) += r * w.d(k);
      }
    }
    return "";
  };

  // The weighted chi-square of the calculated pressures of the last pass.
  auto weighted_chi2 = [&] {
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) {
      const float dp = w.pcalc(i) - table(i, 1);
      sum += weights(i) * dp * dp;
    }
    return static_cast<float>(sum / (n - nref));
  };

  // The report of a fit that ends with its parameters: W-CHI^2, the
  // rescaling, the esds, the vcv and the largest misfit from the normal
  // equations and misfits at the final parameters (a cycle's own are those
  // of the parameters before its shift).  When they cannot be formed, the
  // last cycle's stand.
  auto final_statistics = [&] {
    const eos_type last = work;
    const tarn::darray<float> last_weights = weights;
    const std::string message = normal_equations(false);
    bool usable = message.empty() && !failed &&
                  tarn_math_general::doolittle_inverse(
                      w.inverse, tarn::mview<const double>(w.nmat), nref,
                      tarn_math_general::normal_pivot_fraction,
                      true) != inverse_status::vanishing_pivot;
    for (int k = 1; k <= nref && usable; ++k) usable = w.inverse(k, k) > 0.0;
    const float chi2 = usable ? weighted_chi2() : 0.0f;
    const float f = chi2 > 1.0f || unit_weights ? chi2 : 1.0f;
    for (int k = 1; k <= nref && usable; ++k)
      for (int l = 1; l <= nref && usable; ++l)
        usable = std::isfinite(static_cast<float>(f * w.inverse(k, l)));
    if (!usable || !std::isfinite(chi2)) {
      work = last;
      weights = last_weights;
      tarn_eos::init_err_eos();
      return;
    }
    work.wchi2 = chi2;
    tarn_eos::ls_set_vcv(work, tarn::mview<const double>(w.inverse),
                         tarn::aview<const int>(w.refined), nref, f);
    work.delpmax = tarn_eos::ls_largest_misfit(table, kinds, n, work, w.pcalc);
  };
  // A stop of a fit that ends with its parameters.
  auto stop_final = [&](std::string_view message) {
    final_statistics();
    final_report = true;
    stop(message);
  };

  for (int cycle = 1;; ++cycle) {
    // Steps 1 and 2
    {
      cycle_under_way = cycle;
      const std::string message = normal_equations(cycle == 1);
      cycle_under_way = 0;
      if (stopped)
        return stop(cycle == 1 ? "Least Squares stopped by the user before the first cycle ended"
                               : "Least Squares stopped by the user: the parameters of cycle " +
                                     std::to_string(cycle - 1) + " are kept");
      if (failed) return stop("");
      if (!message.empty()) return stop(message);
    }

    // Step 3: a vanishing, negative or NaN pivot gives no inverse.
    if (tarn_math_general::doolittle_inverse(w.inverse, tarn::mview<const double>(w.nmat), nref,
                                             tarn_math_general::normal_pivot_fraction, true) ==
        inverse_status::vanishing_pivot)
      return stop(singular_message);

    // Step 4
    bool all_below = true;
    for (int l = 1; l <= nref && all_below; ++l)
      for (int k = 1; k <= nref; ++k)
        if (!(w.inverse(k, l) < tiny_sp_dp)) {
          all_below = false;
          break;
        }
    if (all_below) return stop(singular_message);
    for (int k = 1; k <= nref; ++k)
      if (!(w.inverse(k, k) > 0.0)) return stop(singular_message);

    // Step 5: the shifts, applied only once they are numbers.
    for (int k = 1; k <= nref; ++k) {
      double s = 0.0;
      for (int l = 1; l <= nref; ++l) s += w.inverse(k, l) * w.e(l);
      w.g(k) = s;
    }
    if (!all_finite(w.g, nref)) return stop(singular_message);

    // Step 6: the weighted chi-square of the parameters of this cycle.
    const float chi2 = weighted_chi2();
    if (cycle == 1 || chi2 < best_chi2) {
      best_chi2 = chi2;
      w.best = work;
    }

    // Once the cycles have gone five times without a decrease, no more is
    // taken of a shift than lowers the chi-square: shortened by halving
    // until it does, and when even a shift below the esds does not, the
    // parameters of the cycle are at the minimum.
    if (line_search) {
      const double f = chi2 > 1.0f || unit_weights ? chi2 : 1.0f;
      for (int k = 1; k <= nref; ++k) w.s(k) = std::sqrt(f * w.inverse(k, k));
      const double fraction = tarn_eos::ls_shift_fraction(
          work, tarn::aview<const int>(w.refined), tarn::aview<const double>(w.a),
          tarn::aview<const double>(w.g), tarn::aview<const double>(w.s), nref, factor_used,
          limit_used, misfit_sum);
      if (fraction == 0.0)
        return stop_final("Least Squares converged, indicated by no decrease in wChi2");
      for (int k = 1; k <= nref; ++k) w.g(k) *= fraction;
    }
    for (int k = 1; k <= nref; ++k) w.a(k) += factor_used * w.g(k);

    // Step 7
    if (cycle >= 3 && !line_search) {
      ratio = chi2 / work.wchi2 - 1.0f;
      // The fit stops where it was best: the parameters of the lowest
      // chi-square reached, with their own statistics.
      if (ratio > 0.01f && chi2 > 1.0f) {
        work = w.best;
        return stop_final("Least Squares exit because diverging:  wChi2 increased to " +
                          tarn_eos::ls_chi2_text(chi2) + "; " +
                          tarn_eos::ls_lowest_kept_note(best_chi2));
      }
    }

    // Step 8.  Values or a matrix that single precision cannot hold stop the
    // fit as a singular matrix does, before anything of the set changes.
    const float f = chi2 > 1.0f || unit_weights ? chi2 : 1.0f;
    bool representable = true;
    for (int k = 1; k <= nref && representable; ++k) {
      representable = std::isfinite(static_cast<float>(w.a(k)));
      for (int l = 1; l <= nref && representable; ++l)
        representable = std::isfinite(static_cast<float>(f * w.inverse(k, l)));
    }
    if (!representable) return stop(singular_message);
    work.wchi2 = chi2;
    for (int k = 1; k <= nref; ++k) w.s(k) = std::sqrt(f * w.inverse(k, k));

    // Step 9: a parameter whose esd is at most 0.1 % of its value has no
    // shift/esd ratio (nor has one of esd and value both 0).
    for (int j = 1; j <= n_eospar; ++j) {
      work.shift(j) = 0.0f;
      w.r(j) = 0.0;
    }
    for (int k = 1; k <= nref; ++k) {
      const int j = w.refined(k);
      work.params(j) = static_cast<float>(w.a(k));
      work.shift(j) = static_cast<float>(w.g(k));
      if (std::fabs(w.s(k) / w.a(k)) > relative_esd_floor) w.r(j) = w.g(k) / w.s(k);
    }

    // Steps 10 and 11
    tarn_eos::set_eos_implied_values(work);
    work.iuse = eos.iuse;

    // Step 12
    tarn_eos::ls_set_vcv(work, tarn::mview<const double>(w.inverse),
                         tarn::aview<const int>(w.refined), nref, f);

    // Step 13: the signed misfit of largest magnitude (the first of equals).
    work.delpmax = tarn_eos::ls_largest_misfit(table, kinds, n, work, w.pcalc);

    // Step 14
    if (listing != 0) wrt_ls_cycle(cycle, work);

    // Step 15
    tarn_eos::eosparams_check(work);
    if (err_eos) return stop("");

    // Step 16
    float ratio_sum = 0.0f;
    for (int k = 1; k <= nref; ++k)
      ratio_sum += static_cast<float>(std::fabs(w.r(w.refined(k))));
    double f_after = f;
    if (ratio_sum < limit_used && f > 1.0f) {
      const double chi2_after = misfit_sum(work) / (n - nref);
      f_after = chi2_after > 1.0 || unit_weights ? chi2_after : 1.0;
    }
    if (tarn_eos::ls_shifts_small(ratio_sum, limit_used, f, f_after))
      return stop_final("Least Squares converged, indicated by small shift/esd");

    // Step 17
    if (cycle == max_cycles)
      return stop_final("No convergence in Least-squares after maximum of cycles allowed");

    // Step 18: the count of cycles without a 0.1 % decrease is never reset.
    // The fifth such cycle is no proof of a minimum: the next cycle is the
    // first of the line search, which ends the fit at once where it is.
    if (cycle >= 3 && ratio > -0.001f && !line_search) {
      if (no_decrease > 3.0f) line_search = true;
      no_decrease += 1.0f;
    }
  }
}

void inverse_array(tarn::dmatrix<double>& c, const tarn::dmatrix<double>& a, int n) {
  tarn_math_general::doolittle_inverse(tarn::mview<double>(c), tarn::mview<const double>(a), n,
                                       tarn_math_general::general_pivot_fraction, false);
}

}  // namespace eos_kfit
