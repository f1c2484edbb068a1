// MPHASE multiphase isomekes: a host entry and an inclusion made of the
// other phases of the list.  The host takes, for one call, the negative
// stoichiometry that makes the total volume zero at a reference point; the
// isomeke is then where the total volume stays zero.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "console/inclusions/isomeke.hpp"
#include "console/inclusions/isomeke_console.hpp"
#include "console/inclusions/mphase.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/main_menu.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace mphase {

using tov_console::write_out;
using tov_console::write_out_blank;

namespace {

bool debug() { return tov_console::imode == 2; }

// Returns a reference into the shared list, so a write such as host().stoich changes m_eos for
// every later call. The functions that alter it for a calculation copy the host first and put the
// copy back. ihost must be a valid entry number.
tarn_eos::eos_type& host() { return m_eos.eos(ihost); }

float mixture_volume(float p, float t) {
  float v = 0.0f;
  calc_mvolume(p, t, v);
  return v;
}

// Gives the host the stoichiometry that makes the total volume zero at (p, t).
void balance_host(float p, float t) {
  // The host must be out of the sum before it is measured, otherwise its old stoichiometry would
  // be counted in vmix.
  host().stoich = 0.0f;
  const float vmix = mixture_volume(p, t);
  // With an inclusion total of 2.0 and a host volume of 0.5 the factor is -4, and 2.0 - 4 * 0.5
  // gives zero.
  host().stoich = -vmix / tarn_eos::get_volume(p, t, host());
}

// The host's shear modulus, effectively infinite without a shear model.
float host_shear_modulus(float p, float t) {
  return isomeke::shear_modulus_or_rigid(p, t, host());
}

std::string scale_letter() { return std::string(1, tov_console::tscale); }
int user_t(float t) { return static_cast<int>(std::lround(tov_console::tconvert(t, "out"))); }

}  // namespace

// Balances the host at (p1, t1), then solves for the pressure at t2 where the total volume is zero
// again. The host is copied before balancing and restored afterwards, so the caller's
// stoichiometry survives.
float calc_piso_from_piso(float p1, float t1, float t2) {
  const tarn_eos::eos_type keep = host();
  balance_host(p1, t1);
  const float p = calc_mpressure(t2, 0.0f, p1);
  host() = keep;
  return p;
}

// Finds the pressure the inclusion would have at t2 if its volume changed by the same fraction as
// the host's between the two points. The host's stoichiometry is zero during the solve, so only
// the other phases contribute to the volume being matched.
float calc_pthermo_from_piso(float p1, float t1, float p2, float t2) {
  const tarn_eos::eos_type keep = host();
  host().stoich = 0.0f;
  const float vmix1 = mixture_volume(p1, t1);
  // If the inclusion total is 2.0 at the first point and the host volume goes from 1.00 to 1.02,
  // the target is 2.04.
  const float vt =
      vmix1 * tarn_eos::get_volume(p2, t2, keep) / tarn_eos::get_volume(p1, t1, keep);
  const float p = calc_mpressure(t2, vt);
  host() = keep;
  return p;
}

// The relaxation of model "Full Iso P*" with the inclusion's Reuss modulus.
float calc_delp_relax(float piso, float pend, float t) {
  const tarn_eos::eos_type keep = host();
  const float pthermo = calc_pthermo_from_piso(piso, t, pend, t);
  const float khost = tarn_eos::get_k(pend, t, keep);
  // Both the Reuss modulus and the volumes below must describe the inclusion phases alone, so the
  // host is taken out until the copy is put back.
  host().stoich = 0.0f;
  const float kr = calc_mbulk_reuss(pthermo, t);
  // The host's volume at pend relative to its volume on the isomeke, both at t; r - 1 is the
  // fractional change imposed on the inclusion.
  const float r = tarn_eos::get_volume(pend, t, keep) / tarn_eos::get_volume(piso, t, keep);
  const float ghost = host_shear_modulus(pend, t);
  const float vmix_iso = mixture_volume(piso, t);
  const float denominator = kr + 4.0f * ghost / 3.0f;
  // A rigid host gives a non-finite denominator, and k21 = 0 then leaves the target at vmix_iso *
  // r, the one used for pthermo. With kr = 60, khost = 40 and ghost = 30 the denominator is 100
  // and k21 is 0.2, so an r of 1.01 becomes a factor of 1.008.
  const float k21 = std::isfinite(denominator) ? (kr - khost) / denominator : 0.0f;
  const float vt = vmix_iso * (1.0f + (r - 1.0f) * (1.0f - k21));
  const float prelax = calc_mpressure(t, vt, (piso - pend) / 2.0f);
  host() = keep;
  return prelax - pthermo;
}

// Searches for the isomeke pressure at tend whose unrelaxed pressure plus relaxation equals pinc,
// starting from pinc itself. Failure is reported through err_eos and its message, and the last
// estimate is still returned, so callers must test the flag before using the result.
float calc_pfoot_from_pinc(float pend, float tend, float pinc) {
  float pfoot = pinc;
  bool converged = false;
  for (int count = 1; count <= 21; ++count) {
    // Both terms are recomputed from the current pfoot in every cycle, because the relaxation
    // depends on the isomeke pressure as well.
    const float pthermo = calc_pthermo_from_piso(pfoot, tend, pend, tend);
    const float dp = calc_delp_relax(pfoot, pend, tend);
    if (!solve_diffs(pfoot, pthermo + dp, pinc, converged, count, pinc, "calc_pfoot_from_pinc")) {
      tarn_eos::err_eos = true;
      tarn_eos::err_eos_mess = solve_diffs_full_message;
      return pfoot;
    }
    if (converged) {
      if (debug())
        write_out(tarn::fformat("(A,I4,A)", {std::string(" Convergence in calc_pfoot_from_pinc after "),
                                             count, std::string(" cycles")}));
      return pfoot;
    }
  }
  solve_diffs(pfoot, 0.0f, 0.0f, converged, 0, 0.0f, "calc_pfoot_from_pinc");
  tarn_eos::err_eos = true;
  tarn_eos::err_eos_mess = "Convergence failure in calc_pfoot_from_pinc";
  return pfoot;
}

// Tests a calculated point by comparing the relative volume changes of host and mixture from (p1,
// t1) to (p2, t2). The host must already have been restored by the solver: with the balancing
// stoichiometry still in place v1 would be zero and vreli meaningless.
void check_isomeke(float p1, float t1, float p2, float t2, float& vrelh, float& vreli) {
  err_mphase = false;
  const float v1 = mixture_volume(p1, t1);
  const float vh1 = tarn_eos::get_volume(p1, t1, host());
  tarn_eos::init_err_eos();
  vrelh = tarn_eos::get_volume(p2, t2, host()) / vh1;
  tarn_eos::init_err_eos();
  vreli = mixture_volume(p2, t2) / v1;
  if (tarn_eos::err_eos) {
    err_mphase = true;
    err_mphase_mess = "Check_isomeke got Eos Error";
    return;
  }
  // The second term is about the relative volume change caused by a pressure change of 0.001. With
  // a modulus of 50 the tolerance is 2.0e-5; above 200 the floor of 5.0e-6 takes over, so that a
  // stiff host does not demand more than float volumes can give.
  const float tol = std::max(5.0e-6f, 0.001f / tarn_eos::get_k(p2, t2, host()));
  if (std::fabs(vreli - vrelh) > tol) {
    err_mphase = true;
    err_mphase_mess = "Isomeke not correct: relative V change not equal";
  }
}

// The counterpart of calc_piso_from_piso: pressure is fixed at p2 and temperature is varied until
// the balanced total volume is zero. Failure sets err_mphase, but a temperature is returned in
// either case.
float calc_misomeke_t(float p1, float t1, float p2, float tstart) {
  const tarn_eos::eos_type keep = host();
  err_mphase = false;
  balance_host(p1, t1);
  float t = tstart;
  if (debug()) write_out("|********Steps in calc_mpressure:");
  bool converged = false;
  // The loop has no bound of its own. It ends on convergence, on a refusal by solve_diffs, on a
  // NaN temperature or on the pass with count 21, and each of these breaks out to the line that
  // restores the host.
  for (int count = 1;; ++count) {
    const float tprev = t;
    const float v = mixture_volume(p2, t);
    if (!solve_diffs(t, v, 0.0f, 1.0e-5f, converged, count, 100.0f, "calc_mtemperature")) {
      err_mphase = true;
      err_mphase_mess = solve_diffs_full_message;
      break;
    }
    if (debug())
      write_out(tarn::fformat("('T =',F10.6,'  Vcalc =',F10.5,' Vtarget = ',F10.5,' Vtol =',F10.8)",
                              {t, v, 0.0f, 1.0e-5f}));
    if (converged) {
      if (debug()) write_out("*****calc_mtemperature converged|");
      break;
    }
    if (std::isnan(t) || count > 20) {
      err_mphase = true;
      solve_diffs(t, 0.0f, 0.0f, 1.0e-5f, converged, 0, 0.0f, "calc_mtemperature");
      if (std::isnan(t)) {
        err_mphase_mess = "Convergence failure in calc_mtemperature: temperature is NaN";
        // Goes back to the last temperature before the failed step, so that the caller can still
        // print the row and convert the value to an integer.
        t = tprev;
      } else {
        err_mphase_mess = "Convergence failure in calc_mtemperature after 20 cycle limit";
      }
      break;
    }
  }
  host() = keep;
  return t;
}

// Follows the isomeke by stepping temperature and solving for pressure; at the first point that
// fails the check it turns to stepping pressure and solving for temperature, which can follow a
// steep or folded line. Rows count from 1 and n is the last one written. tmin, tmax and tstep are
// changed in place, and tstep must not be zero.
void calc_misomeke(float ptrap, float ttrap, float& tmin, float& tmax, float& tstep,
                   std::vector<std::string>& rows, int& n) {
  // Step 1.
  if (tmin > tmax) std::swap(tmin, tmax);
  tstep = std::fabs(tstep);
  // For 0 to 100 in steps of 25 this is 4 + 2 = 6: the five temperatures and one spare row.
  const int nmax = static_cast<int>((tmax - tmin) / tstep) + 2;
  n = nmax;
  if (static_cast<int>(rows.size()) < nmax + 1) rows.resize(static_cast<std::size_t>(nmax) + 1);
  tarn::dmatrix<float> pt(nmax, 2, 0.0f);
  auto line_of = [&](int i, float vh, float vi) {
    return tarn::fformat("(F8.3,I8,2F8.5)", {pt(i, 1), user_t(pt(i, 2)), vh, vi});
  };
  // The volume v itself is not used. The call is there so that the fractions taken from
  // vfract_table belong to this row's P and T and not to the last point a solver tried.
  auto good_row = [&](int i, const std::string& line, const char* status) {
    float v = 0.0f;
    calc_mvolume(pt(i, 1), pt(i, 2), v);
    rows[i] = tarn::trim(line) + "  " + tarn::fit(status, 15) + tarn::trim(vfract_table());
    write_out(rows[i]);
  };
  // Step 2: the pressure phase.
  float t = tmin;
  n = 0;
  bool failed = false;
  while (true) {
    ++n;
    tarn_eos::init_err_eos();
    pt(n, 2) = t;
    pt(n, 1) = calc_piso_from_piso(ptrap, ttrap, t);
    float vh = 0.0f, vi = 0.0f;
    check_isomeke(ptrap, ttrap, pt(n, 1), pt(n, 2), vh, vi);
    const std::string line = line_of(n, vh, vi);
    if (err_mphase) {
      rows[n] = tarn::trim(line) + "  " + tarn::trim(err_mphase_mess);
      write_out(rows[n]);
      write_out("*****Attempting search in Temperature for isomeke line");
      failed = true;
      break;
    }
    good_row(n, line, std::fabs(pt(n, 2) - ttrap) < 0.001f ? "start point" : "ok");
    t += tstep;
    if (t > tmax || n >= nmax) break;
  }
  if (!failed) return;
  // Step 3: the temperature phase.
  float dp = 0.0f;
  // Drops the failed row and takes the pressure step from the last two good ones. After a failure
  // at row 5, n becomes 4 and dp is the pressure of row 4 minus that of row 3.
  if (n >= 3) {
    --n;
    dp = pt(n, 1) - pt(n - 1, 1);
  } else {
    n = 1;
    const tarn_eos::eos_type& h = host();
    const float khost = tarn_eos::get_k(ptrap, tmin, h);
    const float kr = calc_mbulk_reuss(ptrap, tmin);
    const float ar = calc_malpha_reuss(ptrap, tmin);
    // With too few good rows the step comes from the isomeke slope, the difference in expansivity
    // over the difference in compressibility. For expansivities of 3e-5 and 2e-5, a tstep of 20
    // and moduli of 100 and 50, dp is 2e-4 / -0.01 = -0.02.
    dp = (tarn_eos::alpha_cal(ptrap, tmin, h) - ar) * tstep / (1.0f / khost - 1.0f / kr);
  }
  // Limits the step to one pressure unit while keeping its direction: -3.2 becomes -1.
  if (std::fabs(dp) > 1.0f) dp = std::copysign(1.0f, dp);
  bool first = true;
  while (true) {
    // This phase does not test the temperature limits; it runs until the table is full or a point
    // fails the check.
    if (n >= nmax) {
      write_out("     *****isomeke calculation terminated by limit to array size");
      return;
    }
    ++n;
    float tstart = 0.0f;
    if (first) {
      first = false;
      if (n > 2) {
        // The first pass repeats the last good pressure and temperature, which puts the
        // temperature solver on a known point before pressure starts to move. Its row takes the
        // place of the failed one.
        pt(n, 1) = pt(n - 1, 1);
        tstart = pt(n - 1, 2);
      } else {
        pt(n, 1) = ptrap;
        tstart = tmin;
      }
    } else {
      pt(n, 1) = pt(n - 1, 1) + dp;
      tstart = pt(n - 1, 2);
    }
    tarn_eos::init_err_eos();
    pt(n, 2) = calc_misomeke_t(ptrap, ttrap, pt(n, 1), tstart);
    float vh = 0.0f, vi = 0.0f;
    check_isomeke(ptrap, ttrap, pt(n, 1), pt(n, 2), vh, vi);
    const std::string line = line_of(n, vh, vi);
    if (err_mphase) {
      rows[n] = tarn::trim(line) + "  " + tarn::trim(err_mphase_mess);
      write_out(rows[n]);
      return;
    }
    good_row(n, line,
             std::fabs(pt(n, 1) - ptrap) < 0.001f && std::fabs(pt(n, 2) - ttrap) < 0.1f
                 ? "start point"
                 : "ok");
  }
}

// Sets the error flag before testing, so every refusal leaves it set and only a full pass clears
// it.
bool check_hostinc() {
  err_mphase = true;
  if (n_eos == 0) {
    write_out("     No Eos loaded in mphase");
    return false;
  }
  if (n_eos == 1) {
    write_out("     Only one Eos loaded in mphase: not possible to do host/inclusion calcs");
    return false;
  }
  if (ihost == 0) {
    write_out("     No Host phase selected, use HOST command");
    return false;
  }
  if (!check_meos()) return false;
  write_out_blank(1);
  err_mphase = false;
  return true;
}

// Compares the host with the inclusion phases alone, which is why the host's stoichiometry is set
// to zero; it is left at zero on return. Moduli of 100 for the host and 101.5 for the inclusion
// differ by 0.015 and count as close.
bool moduli_within_2pc(float p, float t) {
  const float kh = tarn_eos::get_k(p, t, host());
  host().stoich = 0.0f;
  const float kr = calc_mbulk_reuss(p, t);
  return std::fabs(kr - kh) / kh < 0.02f;
}

// Here the ratio is taken relative to the inclusion, unlike the 2% test: 100 over 96 is 1.042,
// which is within 5%. The host's stoichiometry is again left at zero.
bool moduli_within_5pc(float p, float t) {
  const float kh = tarn_eos::get_k(p, t, host());
  host().stoich = 0.0f;
  const float kr = calc_mbulk_reuss(p, t);
  return std::fabs(kh / kr - 1.0f) < 0.05f;
}

void warn_curved_isomekes(const char* where) {
  tov_console::warning(std::string("Bulk moduli of host and inclusion differ by less than 2%  ") +
                       where);
  write_out(
      "       Therefore the isomekes may be strongly curved and even have two Piso for each Tiso, "
      "but only one is reported");
  write_out("       Explore the results carefully: first check the Vrel's are equal");
}

void run_mix_isomekes() {
  // Step 1.
  if (!check_hostinc()) return;
  // Step 2.
  const tarn_eos::eos_list_type copy_a = m_eos;
  for (float& x : vfract) x = 0.0f;
  // Step 3.
  tov_console::announce("Calculation of multiphase isomekes");
  report_mpressure();
  list_meos();
  write_out(
      "|   You can either calculate a family of isomekes in P,T space for one fixed "
      "stoichiometry");
  write_out("   or a family of isomekes of different volume fractions, all through one P,T point|");
  // Step 4.
  bool range = false;
  int is1 = 1, is2 = 2;
  set_vrange(range, is1, is2);
  // Taken after the phases to vary have been chosen; each fraction is set from this copy, so that
  // changes for one fraction do not build up in the next.
  const tarn_eos::eos_list_type copy_b = m_eos;
  std::string head1, head2;
  vfract_table_header(head1, head2);
  head1 = "|                Results                     " + tarn::trim(head1);
  head2 = "   Piso  Tiso(" + scale_letter() + ") Vrel(H) Vrel(I)    status       " +
          tarn::trim(head2);
  while (true) {
    // Step 5.
    tarn::farray<float, 3> vf;
    float fmin = 0.0f, fmax = 0.0f, fstep = 1.0f;
    if (range) {
      if (!input_fraction_range(is1, "Pstart, Tstart", fmin, fmax, fstep)) break;
    } else {
      write_out("     All calculations will be done at the fixed stoichiometries of the phases");
    }
    // Step 6.
    while (true) {
      write_out_blank(1);
      bool family = false;
      float pmin = 0.0f, pmax = 1.0f, pstep = 2.0f;
      float pstart = 0.0f, tstart = 0.0f;
      if (!range &&
          tov_console::get_answer_yn("     Do you want to calculate a family of isomekes", "N") ==
              'Y') {
        tov_console::get_input_range("     INPUT PRESSURE LIMITS (at Tstart) MIN, MAX AND STEP: ",
                                     pmin, pmax, &pstep);
        if (tov_console::inlen == 0) break;
        pstep = std::fabs(pstep);
        write_out_blank(1);
        family = true;
      }
      write_out_blank(1);
      if (!family) {
        if (!isomeke_console::input_pt_pair(
                "     Input P,T(" + scale_letter() + ") of one point on the isomeke: ", pstart,
                tstart))
          break;
      }
      float tmin = 0.0f, tmax = 0.0f, tstep = 1.0f;
      if (!isomeke_console::input_isomeke_trange(
              "     Input temperature limits (" + scale_letter() +
                  ") for each isomeke - min, max and step: ",
              tmin, tmax, tstep, 2))
        break;
      const long np = family ? range_count(pmin, pmax, pstep) : 1;
      // The small allowance keeps the last fraction in the family: adding 0.1 ten times in float
      // gives slightly more than 1.
      const long nf = range ? range_count(fmin, fmax + 1.0e-4f, fstep) : 1;
      const long nt = range_count(std::min(tmin, tmax), std::max(tmin, tmax), std::fabs(tstep));
      // An upper estimate of the rows, made before any are calculated. Eleven pressures, 21
      // temperatures and one fraction count as 11 * 22 = 242. The product is formed in double so
      // that large counts cannot overflow.
      if (np == 0 || nf == 0 || nt == 0 ||
          static_cast<double>(np) * (nt + 1) * nf > isomeke_console::max_points) {
        write_out(tarn::fformat("('     *****That family has more than ',I6,' points: use larger steps')",
                                {static_cast<int>(isomeke_console::max_points)}));
        continue;
      }
      write_out("|            The reported volume fractions are at the P,T of the isomeke");
      long kf = 0;
      for (float f = fmin; kf < nf && f <= fmax + 1.0e-4f; ++kf, f += fstep) {
        if (range) {
          // The stoichiometries are set for fraction f at the starting P and T, so the fractions
          // in the table drift from f as the isomeke leaves that point.
          if (!set_fraction_stoich(copy_b, vf, is1, is2, f, pstart, tstart)) break;
        }
        long kp = 0;
        for (float p = pmin; kp < np && p <= pmax; ++kp, p += pstep) {
          if (family) {
            pstart = p;
            tstart = tmin;
          }
          write_out("|" + head1);
          write_out(head2);
          if (moduli_within_2pc(pstart, tstart)) warn_curved_isomekes("at start P & T");
          tarn_eos::init_err_eos();
          std::vector<std::string> rows;
          int n = 0;
          // calc_misomeke may swap the limits and change the sign of the step, so it works on
          // copies and the typed values serve the next isomeke.
          float t1 = tmin, t2 = tmax, ts = tstep;
          calc_misomeke(pstart, tstart, t1, t2, ts, rows, n);
        }
      }
      write_out("|     *****End of calculations");
    }
    // Without a fraction range there is nothing more to ask. With one, leaving the inner loop
    // returns to the range question, and a refusal there ends the command.
    if (!range) break;
  }
  // Step 8.
  m_eos = copy_a;
}

}  // namespace mphase
