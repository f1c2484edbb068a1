// hostinc: inclusion calculations that treat host and inclusion as
// isotropic, on the volumes of the two cell-EoS sets with the exact elastic
// relaxation of the host: the inclusion pressure from entrapment conditions
// (PINC, and over a grid of them, GRIDP) and the entrapment isomeke from a
// measured inclusion pressure (PTRAP).
#include <algorithm>
#include <cmath>
#include <string>

#include "console/cells/eoscells.hpp"
#include "console/inclusions/hostinc.hpp"
#include "console/inclusions/isomeke.hpp"
#include "console/inclusions/isomeke_console.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/console_writers.hpp"
#include "console/shell/main_menu.hpp"
#include "eos/eos_cell.hpp"
#include "eos/eos_types.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/text.hpp"

namespace hostinc {

namespace {

using tarn::fformat;
using tarn_eos::axis_type;
using tov_console::announce;
using tov_console::warning;
using tov_console::write_out;
using tov_console::write_out_blank;

const std::string no_shear = "No shear model for host volume, so inclusion relaxation cannot be calculated";
// 79 underscores and a blank make a line of 80 characters.
const std::string line80 = std::string(79, '_') + " ";

// Type V with index 0 stands for the volume, which is slot 0 of a cell set. Passed as the axis of
// both host and inclusion, it makes the direction-based isomeke routines work on volumes.
axis_type volume_axis() {
  axis_type v;
  v.vector.fill(0.0f);
  v.vtype = "V";
  v.ieos = 0;
  return v;
}

using detail::pending;

// The common set-up; false when the command cannot run.  relax: the host
// volume comes from its own EoS, which has a shear model.
bool set_up(const std::string& title, bool& relax) {
  // Cleared first, so that each early return leaves the caller with no relaxation.
  relax = false;
  // Step 1.
  announce(title);
  announce("Equations of state for the Host");
  eoscells::list_cell_eos(eoshost_cell);
  announce("Equations of state for the Inclusion");
  eoscells::list_cell_eos(eosinc_cell);
  // The types are refreshed before loaded(0) is read below, since that value decides which branch
  // is taken.
  tarn_eos::set_cell_types(eoshost_cell);
  tarn_eos::set_cell_types(eosinc_cell);
  // Step 2.
  std::string text;
  const tarn_eos::eos_type& hv = eoshost_cell.eos(0);
  const tarn_eos::eos_type& hc = eoshost_cell.common_eos;
  switch (eoshost_cell.loaded(0)) {
    case tarn_eos::axis_loaded:
      // The calculations move the host in pressure and in temperature, so its EoS needs both a
      // compression and a thermal model. With either one absent the command stops here.
      if (hv.imodel == 0 || hv.itherm == 0) {
        warning("Eos for volume of the host is not PT");
        return false;
      }
      text = "Volume of host will be calculated from its EoS";
      // A missing shear model does not stop the command, it only changes what can be given. PINC
      // then omits Pinc, GRIDP repeats Pthermo in the Pinc column, and PTRAP asks for Pthermo in
      // place of Pinc.
      relax = hv.ishear != 0;
      if (!relax) warning(no_shear);
      break;
    case tarn_eos::axis_calculated:
      if (hc.imodel == 0 || hc.itherm == 0) {
        warning("Eos for cells of the host is not PT");
        return false;
      }
      text = "Volume of host will be calculated from its unit-cell parameters";
      // relax stays false in this branch: the relaxation takes the host's own volume EoS, eos(0),
      // and here the volume comes from the cell parameters.
      warning(no_shear);
      break;
    default:
      warning("Volume of host at P and T cannot be calculated: Eos is/are missing");
      return false;
  }
  // Step 3.
  switch (eosinc_cell.loaded(0)) {
    case tarn_eos::axis_loaded:
      text = tarn::trim(text) + " and the volume of inclusion from its EoS";
      break;
    case tarn_eos::axis_calculated:
      text = tarn::trim(text) + " and the volume of inclusion from its unit-cell parameters";
      break;
    default:
      warning("Volume of inclusion at P and T cannot be calculated: Eos is/are missing");
      return false;
  }
  // Step 4.
  warning("These calculations use the isotropic model and volumes only, in the 'exact' "
          "relaxation model");
  write_out("     " + text);
  return true;
}

// The lead has to end in an open bracket, as the scale letter and the closing bracket are added
// here. False means that the user typed X.
bool final_conditions(const std::string& lead, float& pend, float& tend) {
  write_out_blank(1);
  return detail::input_final_conditions(
      lead + isomeke_console::scale_letter() + ") (blank for P=0, Tref; X to exit):", pend, tend);
}

// Two numbers of the pending line.
bool read_two(float& a, float& b) {
  int count = 0;
  // The tests run from left to right and stop at the first that fails: a blank line is turned away
  // before the check for surplus values, and that check comes before the reading. Only a line with
  // exactly two numbers gives true.
  return tov_console::inlen > 0 && !tov_console::extra_values_refused(pending(), 2) &&
         tarn::list_read(pending(), {&a, &b}, &count) == tarn::read_status::ok && count == 2;
}

}  // namespace

// Two nested loops: the outer one asks for final conditions until X is typed, the inner one takes
// entrapment points for them until a line does not give two numbers.
void run_pinc_hostinc() {
  bool relax = false;
  if (!set_up("Calculation of Pinc with isotropic model", relax)) return;
  const axis_type v = volume_axis();
  const std::string scale = isomeke_console::scale_letter();
  while (true) {
    // Step 1.
    float pend = 0.0f;
    float tend = 0.0f;
    if (!final_conditions("    Input the final P and T (", pend, tend)) return;
    while (true) {
      // Step 2.
      tov_console::get_input("                                      Input P,T(" + scale +
                             ") of entrapment: ");
      float ptrap = 0.0f;
      float ttrap = 0.0f;
      // A blank or unreadable line goes back to the final conditions and does not leave the
      // command.
      if (!read_two(ptrap, ttrap)) break;
      // From here on ttrap is in the internal scale, and the printed lines convert it back through
      // user_t.
      ttrap = tov_console::tconvert(ttrap, "in");
      // Step 3.
      write_out("|     Results for");
      write_out(fformat("('      Ptrap =',F8.4,'  Ttrap =',I5)", {ptrap, detail::user_t(ttrap)}));
      write_out(fformat("('       Pend =',F8.4,'   Tend =',I5)", {pend, detail::user_t(tend)}));
      // Step 4.
      float pfoot = 0.0f;
      std::string message;
      // Finds the pressure at which the entrapment isomeke reaches the final temperature. The last
      // argument is the pressure from which the search starts, the same place where GRIDP passes
      // its start value; here the final pressure serves.
      eoscells::calc_isomeke_aniso_pointp(eoshost_cell, eosinc_cell, v, v, ptrap, ttrap, tend,
                                          pfoot, message, pend);
      std::string line = fformat("('|      Pfoot =',F8.4)", {pfoot});
      // A failed search is reported on the result line but does not end the round, and the value
      // of pfoot is still handed to the relaxation.
      if (!isomeke::status_ok(message)) line += "  with error " + tarn::trim(message);
      write_out(line);
      // Step 5.
      tarn_eos::init_err_eos();
      // Pthermo is the inclusion pressure at the final conditions before the host relaxes. The
      // library error state is cleared just before, so that write_eos_error reports on this step
      // alone.
      const float pthermo = eoscells::pthermo_from_isomeke(ptrap, ttrap, pend, tend, eoshost_cell,
                                                           eosinc_cell, v, v);
      write_out(fformat("('    Pthermo =',F8.4)", {pthermo}));
      tov_console::write_eos_error();
      // Step 6.
      if (relax) {
        tarn_eos::init_err_eos();
        // The relaxation starts from both earlier results, so it has to come after Pfoot and
        // Pthermo. The printed dPrelax is the difference from Pthermo: with Pthermo 1.2000 and
        // Pinc 1.1500 it is -0.0500.
        const float pinc = eoscells::calc_pinc_relaxed_aniso(eoshost_cell.eos(0), eosinc_cell,
                                                             pfoot, pend, tend, pthermo);
        write_out(fformat("('    dPrelax =',F8.4)", {pinc - pthermo}));
        write_out(fformat("('       Pinc =',F8.4)", {pinc}));
        // The cell routines keep an error flag of their own beside that of the EoS library, so
        // both are reported. The values have been printed by then and stay on the screen with the
        // warning.
        if (eoscells::err_eoscells)
          warning(tarn::trim(eoscells::err_eoscells_mess) + ": Therefore results may be in error");
        tov_console::write_eos_error();
      } else {
        write_out("       No shear model for host, so relaxation and Pinc cannot be calculated");
      }
      // Step 7.
      write_out(fformat("('||      New calculation for same final conditions (P = ',F5.2,' T =',I4,"
                        "A,'):')",
                        {pend, detail::user_t(tend), scale}));
    }
  }
}

// Does the work of PINC for each node of a grid and prints one row for each, with the temperature
// running fastest. Errors are collected at the end of the row, so one bad point does not stop the
// table.
void run_grid_pinc_hostinc() {
  bool relax = false;
  if (!set_up("Calculation of Pinc with isotropic model", relax)) return;
  const axis_type v = volume_axis();
  const std::string scale = isomeke_console::scale_letter();
  while (true) {
    // Step 1.
    float pend = 0.0f;
    float tend = 0.0f;
    if (!final_conditions("    Input the final P and T (", pend, tend)) return;
    // Steps 2-3, the grid bounded as the isomeke tables are.
    detail::entrapment_grid grid;
    // A blank answer to a grid question returns to the final conditions; X there is the way out.
    if (!detail::input_entrapment_grid(grid, pend, tend)) continue;
    write_out("||   Ptrap Ttrap(" + scale + ")   Pfoot Pthermo    Pinc");
    // Step 4.
    bool first = true;
    float previous_ptrap = 0.0f;
    float previous_pfoot = 0.0f;
    for (int i = 0; i < grid.np; ++i) {
      // The value is formed from the index and not by repeated addition, so rounding errors do not
      // build up along the grid.
      const float ptrap = grid.pmin + static_cast<float>(i) * grid.pstep;
      for (int j = 0; j < grid.nt; ++j) {
        const float ttrap = grid.tmin + static_cast<float>(j) * grid.tstep;
        // Step 4.1: the library's and the cell sets' flags.
        tarn_eos::init_err_eos();
        eoscells::err_eoscells = false;
        // Pthermo is calculated before the foot, unlike in PINC, because it may be needed as the
        // starting value of the foot search.
        const float pthermo = eoscells::pthermo_from_isomeke(ptrap, ttrap, pend, tend,
                                                             eoshost_cell, eosinc_cell, v, v);
        // The search begins near the expected answer. For pressures 1 and 2 and temperatures 500
        // and 600 the starts are in turn pend, the foot of (1,500), Pthermo of (2,500) and the
        // foot of (2,600). At a new pressure the last foot belongs to the far end of the
        // temperature range, so Pthermo is taken instead.
        const float start = first ? pend
                            : std::fabs(ptrap - previous_ptrap) < 0.01f ? previous_pfoot
                                                                        : pthermo;
        float pfoot = 0.0f;
        std::string message;
        eoscells::calc_isomeke_aniso_pointp(eoshost_cell, eosinc_cell, v, v, ptrap, ttrap, tend,
                                            pfoot, message, start);
        // An error of the foot search, which the relaxation clears on entry.
        if (eoscells::err_eoscells) message += ", " + tarn::trim(eoscells::err_eoscells_mess);
        // Cleared once the message is saved, so that the second test of the flag below speaks for
        // the relaxation only and the foot error is not added twice.
        eoscells::err_eoscells = false;
        // Without a shear model nothing is relaxed and the last two columns show the same number.
        const float pinc = relax ? eoscells::calc_pinc_relaxed_aniso(eoshost_cell.eos(0),
                                                                     eosinc_cell, pfoot, pend,
                                                                     tend, pthermo)
                                 : pthermo;
        if (eoscells::err_eoscells) message += ", " + tarn::trim(eoscells::err_eoscells_mess);
        // The library flags have gathered since the start of the row, so they cover Pthermo, the
        // foot and the relaxation together.
        if (tarn_eos::err_eos) message += ", " + tarn::trim(tarn_eos::err_eos_mess);
        if (tarn_eos::warn_eos) message += ", " + tarn::trim(tarn_eos::warn_eos_mess);
        write_out(fformat("(F8.3,I6,3X,3F8.3,' :',A)",
                          {ptrap, detail::user_t(ttrap), pfoot, pthermo, pinc,
                           tarn::cut(tarn::trim(message), 256)}));
        // These three are updated after the row is finished, because the choice of start above
        // needs the values of the point before.
        first = false;
        previous_ptrap = ptrap;
        previous_pfoot = pfoot;
      }
    }
    // Step 5.
    write_out("||    Start a new grid calculation by setting final conditions:");
  }
}

// Runs the PINC chain backwards: from a measured inclusion pressure to the foot of the isomeke at
// the final temperature, and from that foot along the isomeke to the possible entrapment
// conditions.
void run_ptrap_hostinc() {
  bool relax = false;
  if (!set_up("Calculation of Entrapment isomeke with isotropic model", relax)) return;
  const axis_type v = volume_axis();
  const std::string scale = isomeke_console::scale_letter();
  while (true) {
    // Step 1.
    float pend = 0.0f;
    float tend = 0.0f;
    if (!final_conditions("    Input the final external P and T (", pend, tend)) return;
    while (true) {
      // Step 2.
      tov_console::get_input(
          relax ? "                                               Input Pinc (blank to exit): "
                : "           No relaxation can be calculated, input Pthermo (blank to exit): ");
      float pinc = 0.0f;
      int count = 0;
      // A blank line, unreadable text or a missing number returns to the question for the final
      // conditions.
      if (tov_console::inlen == 0 ||
          tarn::list_read(pending(), {&pinc}, &count) != tarn::read_status::ok || count != 1)
        break;
      // Step 3.
      write_out("|     Results");
      write_out(fformat("('       Pend =',F8.3,'   Tend =',I5,A1)",
                        {pend, detail::user_t(tend), scale}));
      write_out(fformat("('       Pinc =',F8.3)", {pinc}));
      // Step 4.
      tarn_eos::init_err_eos();
      // The foot is the one result that the rest of the round builds on: it gives the Pthermo
      // printed as a companion value and the point through which the isomeke is drawn.
      const float pfoot =
          eoscells::pfoot_from_pinc_aniso(pend, tend, pinc, eoshost_cell, eosinc_cell, v, v);
      write_out(fformat("('|      Pfoot =',F8.3)", {pfoot}));
      if (eoscells::err_eoscells)
        warning(tarn::trim(eoscells::err_eoscells_mess) + ": Therefore the results may wrong!");
      tov_console::write_eos_error();
      // Step 5.
      tarn_eos::init_err_eos();
      // The foot takes the place of the entrapment point, with tend as its temperature, so start
      // and end differ in pressure alone.
      const float pthermo = eoscells::pthermo_from_isomeke(pfoot, tend, pend, tend, eoshost_cell,
                                                           eosinc_cell, v, v);
      write_out(fformat("('    Pthermo =',F8.3)", {pthermo}));
      tov_console::write_eos_error();
      if (!relax) write_out("       No shear model for host, so Pthermo = Pinc");
      // Step 6.
      float tmin = 0.0f;
      float tmax = 0.0f;
      float tstep = 1.0f;
      // If no temperature range is given, only the table is skipped; the loop goes on to the next
      // inclusion pressure.
      if (isomeke_console::input_isomeke_trange(
              "      Input temperature limits for entrapment isomeke - min, max and step: ", tmin,
              tmax, tstep, 3)) {
        // Room is left beyond the number of steps: 300 to 1000 in steps of 100 gives 7 + 3 = 10
        // rows for 8 temperatures. The table and the messages must have the same number of rows,
        // as they are filled together.
        const int rows = static_cast<int>((tmax - tmin) / tstep + 3.0f);
        tarn::dmatrix<float> table(rows, 5);
        tarn::darray<std::string> messages(rows);
        int n = 0;
        tarn_eos::init_err_eos();
        // The isomeke is the one that passes through (pfoot, tend). n returns how many rows were
        // filled, and only these are printed.
        eoscells::calc_isomeke_aniso(eoshost_cell, eosinc_cell, v, v, pfoot, tend, tmin, tstep,
                                     tmax, table, n, messages);
        if (n < 1)
          write_out("     No isomeke points calculated");
        else
          tov_console::write_isoline(table, n, messages, 6, tov_console::tscale, &detail::isoline_labels);
      }
      // Step 7.
      write_out(line80);
      write_out(fformat("('||    New calculation for same final external conditions (P = ',F5.2,"
                        "' T =',I4,A,')')",
                        {pend, detail::user_t(tend), scale}));
    }
  }
}

}  // namespace hostinc
