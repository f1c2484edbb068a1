// MPHASE inclusion commands: the final pressure of a multiphase inclusion
// from its entrapment conditions (PINC), and the entrapment conditions from
// a measured inclusion pressure (PTRAP), at fixed stoichiometries or over a
// range of volume fractions of two solutions.
#include <cmath>
#include <string>
#include <vector>

#include "console/inclusions/isomeke_console.hpp"
#include "console/inclusions/mphase.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/main_menu.hpp"
#include "eos/eos_init.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace mphase {

using tov_console::write_out;
using tov_console::write_out_blank;

namespace {

bool debug() { return tov_console::imode == 2; }
std::string letter() { return std::string(1, tov_console::tscale); }
std::string unit() { return tarn::trim(eosc.pscale_name); }
// Converts from the internal temperature to the user's scale and rounds, because the I4 fields of
// the headings need an integer.
int user_t(float t) { return static_cast<int>(std::lround(tov_console::tconvert(t, "out"))); }

// The host's stoichiometry is set to zero so that the volume covers the inclusion's phases alone.
// This changes m_eos, which the commands must restore. Callers here ignore the returned volume:
// they call it just before printing volume fractions, so the last call decides which P and T the
// table describes.
float inclusion_volume(float p, float t) {
  m_eos.eos(ihost).stoich = 0.0f;
  float v = 0.0f;
  calc_mvolume(p, t, v);
  return v;
}

// The explanation of a Pfoot that could not be found.
void pfoot_failure(float pend, float tend) {
  tov_console::warning("Pfoot cannot be calculated, error message from program is: " +
                       tarn::trim(tarn_eos::err_eos_mess));
  if (moduli_within_5pc(pend, tend)) {
    write_out("      This is because the host and inclusion have very similar bulk moduli at final T");
    write_out("      And the entrapment isomeke is not defined and cannot be calculated");
  } else {
    write_out("      And the entrapment isomeke cannot be calculated");
  }
}

// The final external P and T of PTRAP (eosc's reference values when empty);
// false when the answer ends the request.
bool ptrap_final_conditions(float& pend, float& tend) {
  float a = 0.0f, b = 0.0f;
  tov_console::get_input_values("     Input the final external P (" + unit() + ") and T (" +
                                    letter() + ") (blank for PTref):",
                                a, &b);
  if (tov_console::inlen == 0) {
    pend = eosc.pref;
    tend = eosc.tref;
    return true;
  }
  pend = a;
  tend = tov_console::tconvert(b, "in");
  // A temperature below zero after conversion is treated as a request to stop, not asked again as
  // in run_pinc_from_ptrap.
  return tend >= 0.0f;
}

bool number_prompt(const std::string& prompt, float& x) {
  tov_console::get_input_values(prompt, x);
  // The test is on the length of the answer, not on x, so a typed 0 is a valid pressure or
  // temperature.
  return tov_console::inlen != 0;
}

}  // namespace

void run_pinc_from_ptrap() {
  // Step 1.
  tov_console::announce("Calculation of final Pinc from entrapment conditions");
  report_mpressure();
  list_meos();
  if (!check_hostinc()) return;
  // Step 2.
  const tarn_eos::eos_list_type keep = m_eos;
  for (float& x : vfract) x = 0.0f;
  bool range = false;
  int is1 = 1, is2 = 2;
  set_vrange(range, is1, is2);
  // Taken after set_vrange, so every fraction starts from the list as that call left it, while
  // keep holds the list to give back at the end.
  const tarn_eos::eos_list_type working = m_eos;
  std::string head1, head2;
  vfract_table_header(head1, head2);
  const std::string line1 = "|                Results              " + tarn::trim(head1);
  const std::string line2 = "          Pinc    Pthermo     Pfoot     " + tarn::trim(head2);
  tarn::farray<float, 3> vf;
  while (true) {
    // Step 3.
    float fmin = 0.0f, fmax = 0.0f, fstep = 1.0f;
    if (range && !input_fraction_range(is1, "Pend, Tend", fmin, fmax, fstep)) break;
    while (true) {
      // Step 4.
      float ptrap = 0.0f, ttrap = 0.0f;
      tov_console::get_input_values("        Input the entrapment P (" + unit() + ") and T (" +
                                        letter() + ") (blank to exit):",
                                    ptrap, &ttrap);
      // A blank answer leaves only the inner loop: with a range the next fraction range is asked
      // for, without one the command ends.
      if (tov_console::inlen == 0) break;
      ttrap = tov_console::tconvert(ttrap, "in");
      if (ttrap < 0.0f) break;
      // Step 5.
      float pend = 0.0f, tend = 0.0f;
      while (true) {
        float a = 0.0f, b = 0.0f;
        tov_console::get_input_values(
            "    Input the final external P and T (" + letter() + ") (blank for Pref,Tref):", a, &b);
        if (tov_console::inlen == 0) {
          // A blank answer takes the reference P and T of the host entry, whereas
          // ptrap_final_conditions takes those of eosc.
          pend = m_eos.eos(ihost).pref;
          tend = m_eos.eos(ihost).tref;
          break;
        }
        pend = a;
        tend = tov_console::tconvert(b, "in");
        if (tend > 0.0f) break;
        write_out("*****Negative K temperatures not allowed!");
      }
      // Step 6.
      write_out_blank(1);
      write_out(tarn::fformat("('      For entrapment at ',F6.3,1X,A,' and ',I4,1X,A)",
                              {ptrap, unit(), user_t(ttrap), letter()}));
      write_out(tarn::fformat("('   And final conditions ',F6.3,1X,A,' and ',I4,1X,A)",
                              {pend, unit(), user_t(tend), letter()}));
      write_out(range ? "|     Volume phase fractions are set at Pend,Tend, but reported in the "
                        "table below for Pinc,Tend"
                      : "|     Volume phase fractions are reported in the table below for "
                        "Pinc,Tend for the given stoichiometries");
      write_out(line1);
      write_out(line2);
      // Step 7.
      const long nf = range ? range_count(fmin, fmax + 1.0e-4f, fstep) : 1;
      long kf = 0;
      for (float f = fmin; kf < nf && f <= fmax + 1.0e-4f; ++kf, f += fstep) {
        // The list is reset from working for each fraction, which also brings back the host
        // stoichiometry that inclusion_volume set to zero. A failure drops the remaining fractions
        // and returns to the entrapment prompt.
        if (range && !set_fraction_stoich(working, vf, is1, is2, f, pend, tend)) break;
        // Tested again for every fraction, because the inclusion's modulus changes with the
        // proportions of its phases.
        const bool at_start = moduli_within_2pc(ptrap, ttrap);
        if (at_start)
          tov_console::warning(
              "Bulk moduli of host and inclusion differ by less than 2%  at start P & T");
        const bool at_end = moduli_within_2pc(pend, tend);
        if (at_end)
          tov_console::warning("Bulk moduli of host and inclusion differ by less than 2%  at end P & T");
        if (at_start || at_end) {
          write_out(
              "       Therefore the isomekes may be strongly curved and even have two Piso for "
              "each Tiso");
          write_out("       And the calculated Pfoot and Pinc may be unreliable|");
        }
        tarn_eos::init_err_eos();
        err_mphase = false;
        const float pfoot = calc_piso_from_piso(ptrap, ttrap, tend);
        // The outcome is saved here because the error state is cleared again below, before the row
        // is chosen.
        const bool failed = tarn_eos::err_eos;
        if (failed) tov_console::write_eos_error();
        if (debug() && !failed) {
          inclusion_volume(pfoot, tend);
          write_out_blank(1);
          write_out("|   The volume and phase fractions for the inclusion at Pfoot,Tend are:");
          output_vfractions();
          write_out_blank(1);
        }
        // Pthermo is worked out from the entrapment conditions and not from pfoot, so a row can
        // still report it when the foot was not found.
        const float pthermo = calc_pthermo_from_piso(ptrap, ttrap, pend, tend);
        tov_console::write_eos_error();
        tarn_eos::init_err_eos();
        // Sets the fractions for Pthermo. If the foot failed, these are the ones printed at the
        // end of the row; otherwise the call at pinc replaces them.
        inclusion_volume(pthermo, tend);
        if (debug()) {
          write_out_blank(1);
          write_out("|   The volume and phase fractions for the inclusion at Pthermo,Tend are:");
          output_vfractions();
          write_out_blank(1);
        }
        std::string row;
        // With nearly equal moduli the relaxation is taken as about zero, so the Pinc column reads
        // =Pthermo. A failure without that excuse is reported as unknown.
        if (failed && (at_start || at_end)) {
          row = tarn::fformat("(5X,' =Pthermo',2F10.3,'DeltaPrelax is approx 0. because the bulk "
                              "moduli of host and inc are almost the same')",
                              {pthermo, pfoot});
        } else if (failed) {
          row = tarn::fformat("(5X,' unknown ',F10.3,'  Failure to calculate Pfoot')", {pthermo});
        } else {
          const float dprelax = calc_delp_relax(pfoot, pend, tend);
          // The relaxation is added to the unrelaxed pressure: a Pthermo of 0.850 with a dprelax
          // of -0.120 gives a Pinc of 0.730.
          const float pinc = pthermo + dprelax;
          tov_console::write_eos_error();
          tarn_eos::init_err_eos();
          inclusion_volume(pinc, tend);
          tov_console::write_eos_error();
          row = tarn::fformat("(5X,3F10.3)", {pinc, pthermo, pfoot});
        }
        write_out(row + "     " + vfract_table());
      }
    }
    if (!range) break;
  }
  // Step 9.
  m_eos = keep;
}

void run_ptrap_from_pinc() {
  // Step 1.
  tov_console::announce("Calculation of Entrapment conditions from final inclusion pressure");
  report_mpressure();
  list_meos();
  if (!check_hostinc()) return;
  // Step 2.
  const tarn_eos::eos_list_type keep = m_eos;
  bool range = false;
  int is1 = 1, is2 = 2;
  set_vrange(range, is1, is2);
  if (!range) {
    run_ptrap_from_pinc_old();
    // run_ptrap_from_pinc_old puts back only the host entry, so the whole list is restored here.
    m_eos = keep;
    return;
  }
  const tarn_eos::eos_list_type working = m_eos;
  for (float& x : vfract) x = 0.0f;
  // Step 3.
  std::string head1, head2;
  vfract_table_header(head1, head2);
  const std::string line1 = "                Results                      " + tarn::trim(head1);
  const std::string line2 = tarn::trim(tarn::fformat("('     Vfr(soln',I1,')')", {is1})) +
                            "   Pthermo     Pfoot     Ptrap     " + tarn::trim(head2);
  tarn::farray<float, 3> vf;
  while (true) {
    // Step 4.
    float fmin = 0.0f, fmax = 0.0f, fstep = 1.0f;
    if (!input_fraction_range(is1, "Pend, Tend", fmin, fmax, fstep)) break;
    while (true) {
      // Steps 5-7.
      float pinc = 0.0f;
      if (!number_prompt("     Input the final inclusion P (" + unit() + ") (blank to exit):", pinc))
        break;
      float pend = 0.0f, tend = 0.0f;
      if (!ptrap_final_conditions(pend, tend)) break;
      float ttrap = 0.0f;
      // A blank entrapment temperature goes back to the inclusion pressure prompt, while a blank
      // at that prompt goes back to the fraction range.
      if (!number_prompt("     Input the Entrapment T in " + letter() + " :", ttrap)) continue;
      ttrap = tov_console::tconvert(ttrap, "in");
      write_out(
          "|     Volume phase fractions are set at Pinc,Tend and listed at left. Volume fractions "
          "at entrapment on the right");
      write_out(line1);
      write_out(line2);
      // Step 8.
      const long nf = range_count(fmin, fmax + 1.0e-4f, fstep);
      long kf = 0;
      for (float f = fmin; kf < nf && f <= fmax + 1.0e-4f; ++kf, f += fstep) {
        // The fractions are fixed at the measured state, pinc and tend. In run_pinc_from_ptrap
        // pinc is still unknown at this point, so pend is used there.
        if (!set_fraction_stoich(working, vf, is1, is2, f, pinc, tend)) break;
        tarn_eos::init_err_eos();
        const float pfoot = calc_pfoot_from_pinc(pend, tend, pinc);
        std::string row;
        if (tarn_eos::err_eos) {
          pfoot_failure(pend, tend);
          const float pthermo = calc_pthermo_from_piso(pfoot, tend, pend, tend);
          // This row stops after Pfoot: without a valid foot the isomeke cannot be followed to
          // ttrap, so there is neither a Ptrap nor fractions at entrapment.
          row = tarn::fformat("(5X,3F10.3)", {f, pthermo, pfoot});
        } else {
          // The foot is the point of the entrapment isomeke at tend, so it can stand in for the
          // unknown entrapment point. The same foot is then followed to ttrap to give Ptrap.
          const float pthermo = calc_pthermo_from_piso(pfoot, tend, pend, tend);
          const float ptrap = calc_piso_from_piso(pfoot, tend, ttrap);
          row = tarn::fformat("(5X,4F10.3)", {f, pthermo, pfoot, ptrap});
          inclusion_volume(ptrap, ttrap);
          row += "     " + vfract_table();
        }
        write_out(row);
      }
    }
  }
  // Step 10.
  m_eos = keep;
}

void run_ptrap_from_pinc_old() {
  // Step 1.
  const tarn_eos::eos_type keep = m_eos.eos(ihost);
  while (true) {
    // Steps 2-3.
    float pinc = 0.0f;
    if (!number_prompt("     Input the final inclusion P (" + unit() + ") (blank to exit):", pinc))
      break;
    float pend = 0.0f, tend = 0.0f;
    if (!ptrap_final_conditions(pend, tend)) break;
    // Step 4.
    if (moduli_within_2pc(pend, tend)) {
      tov_console::warning(
          "Bulk moduli of host and inclusion differ by less than 2%  at final conditions");
      write_out("       Therefore the calculation of Pfoot is unreliable: explore the results carefully:");
    }
    // Steps 5-6.
    tarn_eos::init_err_eos();
    const float pfoot = calc_pfoot_from_pinc(pend, tend, pinc);
    if (tarn_eos::err_eos) {
      pfoot_failure(pend, tend);
      // A failed foot returns to the inclusion pressure prompt, so another value can be tried
      // without leaving the command.
      continue;
    }
    // Step 7.
    const float pthermo = calc_pthermo_from_piso(pfoot, tend, pend, tend);
    // Here the relaxation is the difference between the measured and the unrelaxed pressure: 0.500
    // against 0.620 gives -0.120. calc_delp_relax is not called for it.
    const float dprelax = pinc - pthermo;
    tov_console::write_eos_error();
    write_out_blank(1);
    write_out(tarn::fformat("('      For final Pinc at ',F6.3,1X,A)", {pinc, unit()}));
    write_out(tarn::fformat("('   And final conditions ',F6.3,1X,A,' and ',I4,1X,A)",
                            {pend, unit(), user_t(tend), letter()}));
    write_out_blank(1);
    write_out(tarn::fformat("('         DeltaPrelax is ',F6.3,1X,A)", {dprelax, unit()}));
    write_out(tarn::fformat("('         The Pthermo is ',F6.3,1X,A)", {pthermo, unit()}));
    write_out(tarn::fformat("('           The Pfoot is ',F6.3,1X,A)", {pfoot, unit()}));
    write_out_blank(1);
    tov_console::announce("Isomeke Calculation");
    // Step 8.
    float tmin = 0.0f, tmax = 0.0f, tstep = 1.0f;
    if (!isomeke_console::input_isomeke_trange(
            "     Input the Tmin, Tmax, Tstep in " + letter() + " for isomeke calcs:", tmin, tmax,
            tstep, 4))
      continue;
    // Step 9.
    write_out_blank(1);
    write_out("     Points on the entrapment isomeke, with volume fractions at entrapment");
    std::string head1, head2;
    vfract_table_header(head1, head2);
    write_out("|                Results                     " + tarn::trim(head1));
    write_out("   Piso  Tiso(" + letter() + ") Vrel(H) Vrel(I)    status       " + tarn::trim(head2));
    // Step 10.
    if (moduli_within_2pc(pfoot, tend)) warn_curved_isomekes("at Pfoot");
    // Step 11.
    std::vector<std::string> rows;
    int n = 0;
    tarn_eos::init_err_eos();
    // The isomeke is drawn through the foot at tend, since no entrapment point is known. The error
    // state is cleared first, so that a later error belongs to this calculation.
    calc_misomeke(pfoot, tend, tmin, tmax, tstep, rows, n);
    write_out_blank(1);
  }
  m_eos.eos(ihost) = keep;
}

}  // namespace mphase
