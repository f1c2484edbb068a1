// MPHASE solvers: the secant stepper shared by the searches, the pressure of
// a mixture at V and T (iterative and interpolating forms), the temperature
// at P and V, and the commands PMIX and MIXCHOR built on them.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "console/data/eos_calcs.hpp"
#include "console/inclusions/isomeke_console.hpp"
#include "console/inclusions/mphase.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/main_menu.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_moduli.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/math_splines.hpp"
#include "numerics/text.hpp"

namespace mphase {

using tov_console::write_out;
using tov_console::write_out_blank;

namespace {

// This is the number of searches that can be open at the same time, because each one holds a slot
// from its first call until it converges or is released.
constexpr int n_slots = 5;
// As the starting value of the previous difference this makes any finite first difference look
// like an improvement.
constexpr float huge_real = 3.4028235e38f;

// A slot carries a search from one solve_diffs call to the next: the last trial value, its
// distance from the target and the step last taken.
struct diffs_slot {
  std::string name;  // 255, blank when free
  float step = 0.0f;
  float xprev = 0.0f;
  float dprev = 0.0f;
};
// Index 0 is never used, which lets find_slot return 0 for no match.
std::array<diffs_slot, n_slots + 1> slots;  // 1..5

bool debug() { return tov_console::imode == 2; }

void debug_step(float step, float d) {
  if (debug())
    write_out(tarn::fformat("('Solve_Diffs step = ',F10.6,'  delta = ',F10.7)", {step, d}));
}

// The slot whose stored name contains the caller's name (any case); 0 none.
int find_slot(const std::string& name) {
  // Because the match is by containment, the name of one search must not be part of the name of
  // another that is open at the same time; the first matching slot is taken.
  const std::string key = tarn::lower(tarn::trim(name));
  for (int i = 1; i <= n_slots; ++i) {
    if (tarn::is_blank(slots[i].name)) continue;
    if (tarn::lower(slots[i].name).find(key) != std::string::npos) return i;
  }
  return 0;
}

// The largest of 10 and the K0 of the entries taking part (|stoich| >= 0.01).
float kmax_of_list() {
  // The floor of 10 keeps the tolerances, which divide by this value, from growing without limit
  // when the moduli are small or no entry takes part.
  float kmax = 10.0f;
  for (int i = 1; i <= n_eos; ++i) {
    const tarn_eos::eos_type& e = m_eos.eos(i);
    if (std::fabs(e.stoich) >= 0.01f) kmax = std::max(kmax, e.params(2));
  }
  return kmax;
}

// Besides returning the volume, each call refreshes vfract, so the table columns reflect the last
// P and T evaluated.
float mixture_volume(float p, float t) {
  float v = 0.0f;
  calc_mvolume(p, t, v);
  return v;
}

std::string scale_letter() { return std::string(1, tov_console::tscale); }
int user_t(float t) { return static_cast<int>(std::lround(tov_console::tconvert(t, "out"))); }

}  // namespace

// The caller owns the loop and evaluates y. A count of 1 opens the search, higher counts advance
// it, and 0 releases it without touching x. Convergence frees the slot, but a caller that gives up
// must make the call with 0. The result is false when no slot is free or the name is not known.
bool solve_diffs(float& x, float y, float ytarget, float tol, bool& converged, int count,
                 float step0, const std::string& name) {
  converged = false;
  // The first call has no earlier point for a secant, so it records the distance and moves x by
  // step0. Convergence is not tested until the second call.
  if (count == 1) {
    int k = 0;
    for (int i = 1; i <= n_slots && k == 0; ++i)
      if (tarn::is_blank(slots[i].name)) k = i;
    if (k == 0) return false;
    slots[k].name = tarn::trim(name).substr(0, 255);
    slots[k].step = step0;
    slots[k].xprev = x;
    slots[k].dprev = ytarget - y;
    x += step0;
    debug_step(step0, slots[k].dprev);
    return true;
  }
  const int k = find_slot(name);
  // Releasing a search that holds no slot is harmless and still returns true.
  if (count == 0) {
    if (k > 0) slots[k].name.clear();
    return true;
  }
  if (k == 0) return false;
  diffs_slot& s = slots[k];
  const float d = ytarget - y;
  // On convergence x is left at the value that produced y.
  if (std::fabs(d) < tol) {
    converged = true;
    s.name.clear();
    return true;
  }
  // The secant step must be found before the stored point is replaced. With a target of 100, y =
  // 110 at x = 0 and y = 108 at x = 1, the differences are -10 and -8, so the step is -8 / 2 * (0
  // - 1) = 4 and x becomes 5, where a straight line reaches 100. If the difference hardly changed,
  // the last step is repeated to avoid dividing by almost 0.
  if (std::fabs(d - s.dprev) > 1.0e-7f) s.step = d / (d - s.dprev) * (s.xprev - x);
  s.xprev = x;
  s.dprev = d;
  x += s.step;
  debug_step(s.step, d);
  return true;
}

bool solve_diffs(float& x, float y, float ytarget, bool& converged, int count, float step0,
                 const std::string& name) {
  return solve_diffs(x, y, ytarget, 1.0e-4f, converged, count, step0, name);
}

float calc_mpressure(float t, float v, float p0) {
  return oldpress ? calc_mpressure_old(t, v, p0) : calc_mpressure_new(t, v, p0);
}

float mpressure_tolerance(float v) {
  // A volume this close to 0, as a reaction can give, needs an absolute tolerance, since a
  // relative one would shrink to nothing.
  if (std::fabs(v) <= 0.1f) return 1.0e-5f;
  // For v = 100 and a largest modulus of 200 the terms are 0.001 and 0.000005, so the first
  // decides. For a negative v the first term is negative and the modulus term is used.
  return std::max(1.0e-5f * v, 0.001f / kmax_of_list());
}

// Failures are reported in the library's err_eos, whereas calc_mpressure_new uses err_mphase, so
// callers have to check the state that goes with oldpress.
float calc_mpressure_old(float t, float v, float p0) {
  float p = p0;
  const tarn_eos::eos_type& first = m_eos.eos(1);
  // The first step scales with stiffness: a bulk modulus of 100 gives a pressure step of 0.1.
  const float step = tarn_eos::get_k(first.pref, t, first) / 1000.0f;
  const float tol = mpressure_tolerance(v);
  if (debug()) write_out("|********Steps in calc_mpressure:");
  // The first pass only opens the search, which leaves 20 secant cycles.
  for (int count = 1; count <= 21; ++count) {
    const float pstart = p;
    const float vcalc = mixture_volume(p, t);
    bool converged = false;
    if (!solve_diffs(p, vcalc, v, tol, converged, count, step, "calc_mpressure")) {
      tarn_eos::err_eos = true;
      tarn_eos::err_eos_mess = solve_diffs_full_message;
      return p;
    }
    if (debug())
      write_out(tarn::fformat("('P =',F10.6,'  Vcalc =',F10.5,' Vtarget = ',F10.5,' Vtol =',F10.8)",
                              {p, vcalc, v, tol}));
    if (converged) {
      if (debug()) write_out("*****calc_mpressure converged|");
      return p;
    }
    // The last usable pressure is restored, and the slot is released because solve_diffs keeps it
    // until told otherwise. Without the release, repeated failures would use up all the slots.
    if (std::isnan(p)) {
      p = pstart;
      solve_diffs(p, 0.0f, 0.0f, tol, converged, 0, step, "calc_mpressure");
      tarn_eos::err_eos = true;
      tarn_eos::err_eos_mess = "Convergence failure in calc_mpressure: pressure is NaN";
      return p;
    }
  }
  bool converged = false;
  // Running out of cycles also leaves the slot open, so it is released here too.
  solve_diffs(p, 0.0f, 0.0f, tol, converged, 0, step, "calc_mpressure");
  tarn_eos::err_eos = true;
  tarn_eos::err_eos_mess = "Convergence failure in calc_mpressure after 20 cycle limit";
  return p;
}

// The search first walks in steps of 0.1 until the volume difference changes sign or passes a
// minimum, then refines the estimate on a table of 21 points. A pressure is returned in every
// case, so callers must look at err_mphase before using it.
float calc_mpressure_new(float t, float v, float p0) {
  float p = p0;
  float step = 0.1f;
  float dprev = huge_real;
  bool reversed = false;
  bool bracket = false;
  float pstar = 0.0f;
  int i = 1;
  for (; i <= 1000; ++i) {
    // The error state is reset at each trial so that a failure at a pressure passed on the way
    // does not remain set.
    tarn_eos::init_err_eos();
    const float d = mixture_volume(p, t) - v;
    if (std::fabs(d) < tiny) {
      err_mphase = false;
      return p;
    }
    // The first pass is excluded because dprev is then only a placeholder.
    if (i >= 2 && ((d > 0.0f) != (dprev > 0.0f))) {
      // Linear interpolation between the last two points: differences of 0.3 at P = 1.0 and -0.1
      // at P = 1.1 give 1.1 - 0.025 = 1.075.
      pstar = p - d * step / (d - dprev);
      bracket = true;
      break;
    }
    // A growing difference means the walk leads away from the target. The first time, the
    // direction is reversed; the second time, a minimum has been passed without a crossing, and
    // the estimate is set one and a half steps back.
    if (std::fabs(d) > std::fabs(dprev)) {
      if (!reversed) {
        step = -step;
        reversed = true;
      } else {
        pstar = p - 1.5f * step;
        break;
      }
    }
    dprev = d;
    p += step;
  }
  // Both ways out of the loop leave i at 1000 or less, so a larger value means that no estimate
  // was found.
  if (i > 1000) {
    err_mphase = true;
    err_mphase_mess = "No initial soln in calc_mpressure_new";
    return p;
  }
  // A table of 21 points around the estimate.
  tarn::darray<float> ptab(21, 0.0f);
  tarn::darray<float> dtab(21, 0.0f);
  for (int j = 1; j <= 21; ++j) {
    // The points run from 1.1 steps before the estimate to just under one step after it. After a
    // reversal the step is negative and the pressures in the table descend.
    ptab(j) = pstar - 1.1f * step + static_cast<float>(j - 1) * 2.2f * step / 21.0f;
    dtab(j) = mixture_volume(ptab(j), t) - v;
  }
  // Without a sign change there is no root to refine, so the pressure of closest approach is
  // returned with err_mphase set.
  if (!bracket) {
    tarn::darray<float> absd(21, 0.0f);
    for (int j = 1; j <= 21; ++j) absd(j) = std::fabs(dtab(j));
    int flag = 0;
    float pmin = ptab(1);
    tov_utilities::find_minimum(ptab, absd, pmin, flag);
    // If the minimum search fails, the best table point is used. The offset from begin() counts
    // from 0 while ptab counts from 1, hence the added 1.
    if (flag != 0) pmin = ptab(static_cast<int>(std::min_element(absd.begin(), absd.end()) - absd.begin()) + 1);
    err_mphase = true;
    err_mphase_mess = "No solution found in calc_mvolume";
    return pmin;
  }
  int flag = 0;
  float pzero = pstar;
  tov_utilities::find_zero(ptab, dtab, pzero, flag);
  // The spline is a cross-check printed in debug mode; the returned pressure does not depend on
  // it.
  if (debug()) {
    // Pressure against the difference, with ascending differences.
    tarn::darray<float> dx(21, 0.0f), py(21, 0.0f), y2(21, 0.0f);
    const bool descending = dtab(1) > dtab(21);
    for (int j = 1; j <= 21; ++j) {
      // For descending differences 22 - j reads the table backwards, so point 1 becomes 21 and the
      // abscissae ascend.
      const int k = descending ? 22 - j : j;
      dx(j) = dtab(k);
      py(j) = ptab(k);
    }
    tarn_math_general::spline(dx, py, 21, 1.0e31f, 1.0e31f, y2);
    float pspline = 0.0f;
    tarn_math_general::splint(dx, py, y2, 21, 0.0f, pspline);
    write_out(tarn::fformat("(' Find zero p=',F6.3,'  Spline p = ',F6.3)", {pzero, pspline}));
  }
  // The volume is evaluated again at the solution, both to test it to one part in 10000 and to
  // leave vfract at the returned pressure rather than at the last table point.
  const float vcalc = mixture_volume(pzero, t);
  if (flag != 0 || std::fabs((vcalc - v) / vcalc) > 1.0e-4f) {
    err_mphase = true;
    err_mphase_mess = "Solution found in in calc_mvolume but with error";
  } else {
    err_mphase = false;
  }
  return pzero;
}

// This is the same secant search as calc_mpressure_old, with temperature as the unknown and a
// first step of 100. Here failures go into err_mphase.
float calc_mtemperature(float p, float v, float t0) {
  float t = t0;
  const float tol = std::fabs(v) <= 0.1f ? 1.0e-5f : 0.001f / kmax_of_list();
  if (debug()) write_out("|********Steps in calc_mpressure:");
  bool converged = false;
  for (int count = 1; count <= 21; ++count) {
    const float tstart = t;
    const float vcalc = mixture_volume(p, t);
    if (!solve_diffs(t, vcalc, v, tol, converged, count, 100.0f, "calc_mtemperature")) {
      err_mphase = true;
      err_mphase_mess = solve_diffs_full_message;
      return t;
    }
    if (debug())
      write_out(tarn::fformat("('T =',F10.6,'  Vcalc =',F10.5,' Vtarget = ',F10.5,' Vtol =',F10.8)",
                              {t, vcalc, v, tol}));
    if (converged) {
      if (debug()) write_out("*****calc_mtemperature converged|");
      return t;
    }
    if (std::isnan(t)) {
      // As in the pressure search, the last usable value is restored and the slot given back
      // before the failure is reported.
      t = tstart;
      solve_diffs(t, 0.0f, 0.0f, tol, converged, 0, 100.0f, "calc_mtemperature");
      err_mphase = true;
      err_mphase_mess = "Convergence failure in calc_mtemperature: temperature is NaN";
      return t;
    }
  }
  solve_diffs(t, 0.0f, 0.0f, tol, converged, 0, 100.0f, "calc_mtemperature");
  err_mphase = true;
  err_mphase_mess = "Convergence failure in calc_mtemperature after 20 cycle limit";
  return t;
}

void run_pmix() {
  // Step 1.
  if (n_eos == 0) {
    write_out("     No Eos loaded in mphase");
    return;
  }
  if (!check_meos()) return;
  // Step 2.
  write_out_blank(1);
  // The name is padded to 9 characters to match the A9 field of the result lines.
  const std::string name = tarn::fit(eosc.linear ? "CELL EDGE" : "VOLUME", 9);
  // Step 3.
  while (true) {
    float v = 0.0f;
    float t = 0.0f;
    int status = 0;
    korvan_data::input_vt(eosc, name, v, t, status);
    // A blank line or a volume below 0.001 ends the command, while a bad entry only repeats the
    // question.
    if (tov_console::inlen == 0) return;
    if (status != 0) continue;
    if (v < 0.001f) return;
    // Both error states are reset because either can be set by the solver and both are read
    // afterwards; a leftover from the previous input would hide a good result.
    tarn_eos::init_err_eos();
    err_mphase = false;
    const float p = calc_mpressure(t, v);
    // A pressure the solver did not find is not shown as a result: the
    // interpolating solver reports its failures in err_mphase, the
    // iterative one in the library's error state.
    if (err_mphase || (oldpress && tarn_eos::err_eos)) {
      tov_console::warning(tarn::trim(err_mphase ? err_mphase_mess : tarn_eos::err_eos_mess));
      continue;
    }
    if (eosc.itherm >= 1) {
      write_out(tarn::fformat("(10X,'   PRESSURE AT ',A9,'= ',F10.5,' AND T = ',F6.1,A1,' IS ',F7.3)",
                              {name, v, tov_console::tconvert(t, "out"), scale_letter(), p}));
    } else {
      write_out(tarn::fformat("(10X,'   PRESSURE AT ',A9,'= ',F10.5,' IS ',F7.3)", {name, v, p}));
    }
    // With the iterative solver an error has already been caught above, so this warning
    // accompanies results of the interpolating one.
    if (tarn_eos::err_eos) tov_console::warning(tarn::trim(tarn_eos::err_eos_mess));
  }
}

namespace {

// The text after a row of MIXCHOR: the solver's or the library's message,
// else the library's warning, else the volume fractions.
std::string row_note() {
  if (tarn_eos::err_eos) return tarn::trim(tarn_eos::err_eos_mess);
  if (err_mphase) return tarn::trim(err_mphase_mess);
  if (tarn_eos::warn_eos) return tarn::trim(tarn_eos::warn_eos_mess);
  return tarn::trim(vfract_table());
}

}  // namespace

// A result of 0 stands for both an unusable range and one with too many points, and the caller
// refuses the family in either case.
long range_count(float lo, float hi, float step) {
  const long long n = korvan_data::range_count(lo, hi, step);
  if (n < 1 || n > isomeke_console::max_points) return 0;
  return static_cast<long>(n);
}

void run_mix_isochors() {
  // Step 1.
  if (n_eos == 0) {
    write_out("     No Eos loaded in mphase");
    return;
  }
  // The calculation changes stoichiometries in the shared list, so the whole list is saved here
  // and has to be put back on every way out.
  const tarn_eos::eos_list_type keep = m_eos;
  for (float& x : vfract) x = 0.0f;
  tov_console::announce("Calculation of multiphase isochors");
  report_mpressure();
  list_meos();
  if (!check_meos()) {
    m_eos = keep;
    return;
  }
  write_out(
      "|   You can either calculate a family of isochors in P,T space for one fixed "
      "stoichiometry");
  write_out("   or a family of isochors of different volume fractions, all through one P,T point|");
  // Step 2.
  bool range = false;
  int k1 = 1;
  int k2 = 2;
  set_vrange(range, k1, k2);
  // This second copy is taken after set_vrange, which may have zeroed the phases left out of the
  // mixing. Each fraction step starts from it.
  const tarn_eos::eos_list_type working = m_eos;
  std::string head1, head2;
  vfract_table_header(head1, head2);
  const std::string line1 = "|                Results                    " + tarn::trim(head1);
  const std::string line2 =
      "      Piso Tiso(" + scale_letter() + ")  Viso   alpha    Kt   alphaKt" + tarn::trim(head2);
  const float afactor = m_eos.eos(1).alphafactor;
  // Step 3.
  while (true) {
    tarn::farray<float, 3> vf;
    float fmin = 0.0f, fmax = 0.0f, fstep = 1.0f;
    if (range) {
      if (!input_fraction_range(k1, "Pend, Tend", fmin, fmax, fstep)) break;
    } else {
      write_out("     All calculations will be done at the fixed stoichiometries of the phases");
    }
    // Step 4.
    while (true) {
      write_out_blank(1);
      bool family = false;
      float pmin = 0.0f, pmax = 0.0f, pstep = 1.0f;
      float tpoint = 0.0f;
      if (!range &&
          tov_console::get_answer_yn("     Do you want to calculate a family of isochors", "N") ==
              'Y') {
        tov_console::get_input_range("     INPUT PRESSURE LIMITS MIN, MAX AND STEP: ", pmin, pmax,
                                     &pstep);
        // A blank answer leaves only the inner loop. With a fraction range the user is then asked
        // for a new range; with fixed stoichiometries the command ends.
        if (tov_console::inlen == 0) break;
        pstep = std::fabs(pstep);
        write_out_blank(1);
        family = true;
      } else {
        float p = 0.0f;
        if (!isomeke_console::input_pt_pair(
                "     Input P,T(" + scale_letter() + ") of one point on the isochor: ", p, tpoint))
          break;
        // Equal limits reduce the pressure loop to the single chosen point.
        pmin = pmax = p;
      }
      float tmin = 0.0f, tmax = 0.0f, tstep = 1.0f;
      if (!isomeke_console::input_isomeke_trange(
              "     Input temperature limits (" + scale_letter() +
                  ") for each isochor - min, max and step: ",
              tmin, tmax, tstep, 2))
        break;
      tstep = std::fabs(tstep);
      const long np = family ? range_count(pmin, pmax, pstep) : 1;
      const long nt = range_count(tmin, tmax, tstep);
      const long nf = range ? range_count(fmin, fmax + 1.0e-4f, fstep) : 1;
      // The product is formed in double so that large counts cannot overflow before they are
      // compared with the limit.
      if (np == 0 || nt == 0 || nf == 0 ||
          static_cast<double>(np + 1) * (nt + 1) * nf > isomeke_console::max_points) {
        write_out(tarn::fformat("('     *****That family has more than ',I6,' points: use larger steps')",
                                {static_cast<int>(isomeke_console::max_points)}));
        continue;
      }
      // Step 5: the fraction loop.
      long kf = 0;
      // The loop is bounded by the count as well as by the value, since repeated addition of fstep
      // drifts. The allowance of 0.0001 keeps the last fraction from being lost to rounding.
      for (float f = fmin; kf < nf; ++kf, f += fstep) {
        if (range) {
          if (f > fmax + 1.0e-4f) break;
          // The fractions are set at the common point, where pmin is its pressure, so all the
          // isochors of a range pass through it.
          if (!set_fraction_stoich(working, vf, k1, k2, f, pmin, tpoint)) break;
        }
        // Step 6: the isochors.
        long kp = 0;
        for (float p = pmin; kp < np && p <= pmax; ++kp, p += pstep) {
          tarn_eos::init_err_eos();
          // This is the volume held along the isochor: it is taken at the lowest temperature for a
          // family and at the chosen point otherwise.
          const float viso = mixture_volume(p, family ? tmin : tpoint);
          write_out("|" + line1);
          write_out(line2);
          // Step 7: the rows.
          long kt = 0;
          for (float t = tmin; kt < nt && t <= tmax; ++kt, t += tstep) {
            tarn_eos::init_err_eos();
            err_mphase = false;
            const float piso = calc_mpressure(t, viso);
            // Evaluating the volume again at the solved pressure shows how well it matches viso
            // and sets vfract for the fractions that row_note prints.
            const float v = mixture_volume(piso, t);
            const float alpha = calc_malpha_reuss(piso, t) * afactor;
            const float k = calc_mbulk_reuss(piso, t);
            const std::string row =
                tarn::fformat("(2X,F8.3,I6,4F8.2)", {piso, user_t(t), v, alpha, k, alpha * k});
            write_out(row + "  " + row_note());
          }
        }
      }
      // Step 8.
      write_out("|     *****End of calculations");
    }
    if (!range) break;
  }
  // Step 9.
  m_eos = keep;
}

// The fraction range of the first solution; false on an empty answer.
bool input_fraction_range(int is1, const char* where, float& fmin, float& fmax, float& fstep) {
  tov_console::get_input_range(
      tarn::fformat(std::string("('     Input the min,max, and step in Vol fraction of soln(',I1,') at ") +
                        where + ":')",
                    {is1}),
      fmin, fmax, &fstep);
  if (tov_console::inlen == 0) return false;
  // Limits near the ends are snapped to exact values: 0.0005 becomes 0 and 0.9995 becomes 1.
  if (fmin < 0.001f) fmin = 0.0f;
  if (fmax > 0.999f) fmax = 1.0f;
  fstep = std::fabs(fstep);
  return true;
}

// The stoichiometries that give fractions f and 1 - f of solutions is1 and
// is2 at (p, t), from the working list; false when they cannot be set.
bool set_fraction_stoich(const tarn_eos::eos_list_type& working, tarn::farray<float, 3>& vf, int is1,
                   int is2, float f, float p, float t) {
  vf(is1) = f;
  vf(is2) = 1.0f - f;
  // The list must be restored before calc_scal, which reads the stoichiometries as the composition
  // of each solution. A previous step with f = 0 would have set all members of that solution to 0
  // and lost their proportions.
  m_eos = working;
  tarn::farray<float, 3> xsoln;
  tarn::darray<float> xeos;
  if (!calc_scal(p, t, vf, xsoln, xeos)) {
    write_out(zero_solutions_message);
    return false;
  }
  for (int j = 1; j <= n_eos; ++j) m_eos.eos(j).stoich = xeos(j);
  return true;
}

}  // namespace mphase
