// isomeke_console: GPINC and GPTRAP, the inclusion pressure and the
// entrapment conditions by the volume balance of Guiraud & Powell (2006),
// beside the exact relaxation model of the engine.
#include <cmath>
#include <string>
#include <vector>

#include "console/inclusions/isomeke.hpp"
#include "console/inclusions/isomeke_console.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/main_menu.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/math_splines.hpp"
#include "numerics/text.hpp"

namespace isomeke_console {

namespace {

using isomeke::eoshost;
using isomeke::eosinc;
using tarn::fformat;
using tarn_eos::get_volume;
using tov_console::announce;
using tov_console::get_input;
using tov_console::inlen;
using tov_console::warning;
using tov_console::write_out;
using tov_console::write_out_blank;

// The pressure grid, the residuals and the spline's second derivatives.
tarn::farray<float, 101> xgrid;
tarn::farray<float, 101> rgrid;
tarn::farray<float, 101> d2grid;

}  // namespace

float gp_residual(float p, float pext, float t, float ptrap, float ttrap) {
  // The host shear modulus is taken at the final conditions, not at entrapment. With p - pext =
  // 0.4 and g = 60 the elastic term is 0.005, so the residual is zero when the inclusion's volume
  // ratio exceeds the host's by 0.005.
  const float g = isomeke::host_shear(pext, t);
  return 0.75f * (p - pext) / g - get_volume(p, t, eosinc) / get_volume(ptrap, ttrap, eosinc) +
         get_volume(pext, t, eoshost) / get_volume(ptrap, ttrap, eoshost);
}

void run_pinc_gp() {
  // Step 1.
  write_out_blank(1);
  announce(" Calculation of pressure in an inclusion by Guiraud & Powell (2006) method");
  while (true) {
    // Steps 2-4.
    float ptrap = 0.0f;
    float ttrap = 0.0f;
    float pend = 0.0f;
    float tend = 0.0f;
    const next_step next = input_inclusion_conditions("Ptrap", ptrap, ttrap, pend, tend);
    if (next == next_step::end) return;
    if (next == next_step::again) continue;
    // Steps 5-6.
    float pfoot = 0.0f;
    std::string message;
    // Pfoot is the pressure at which the isomeke through the entrapment point reaches the final
    // temperature. The two calls after it take it as input, so this order must stay.
    isomeke::calc_isomeke_p(ptrap, ttrap, tend, pfoot, message);
    const float pthermo = isomeke::calc_pinc_decompress(pfoot, pend, tend);
    isomeke::inclusion_results results;
    isomeke::calc_inclusion_pressures(ptrap, ttrap, pend, tend, pfoot, results);
    const float pexact = results(6, 1);
    write_out(fformat("('|     Exact model Pinc = ',F8.4,'   Pfoot = ',F8.4,'    Pthermo = ',F8.4)",
                      {pexact, pfoot, pthermo}));
    // Step 7.
    for (int i = 1; i <= 101; ++i) {
      // The exact result centres the grid: i = 1 gives pexact - 0.1, i = 51 pexact itself and i =
      // 101 pexact + 0.1. A Guiraud-Powell root further away than that is outside the table.
      xgrid(i) = (pexact - 0.102f) + 0.002f * static_cast<float>(i);
      rgrid(i) = gp_residual(xgrid(i), pend, tend, ptrap, ttrap);
    }
    // Step 8.
    float pzero = 0.0f;
    int flag = 0;
    tov_utilities::find_zero(xgrid, rgrid, pzero, flag);
    if (flag != 0)
      warning("Error in find_zero function");
    else
      write_out(fformat("('|     G&P Pinc by linear = ',F8.4)", {pzero}));
    // Step 9.
    tarn_math_general::second_derivative(rgrid, xgrid, 101, d2grid);
    float pspline = 0.0f;
    tarn_math_general::splint(rgrid, xgrid, d2grid, 101, 0.0f, pspline);
    write_out(fformat("('|      G&P Pinc by spline = ',F8.4)", {pspline}));
  }
}

// Works backwards from the measured pressure: first the foot of the isomeke at the final
// temperature, by the exact model and by the G&P balance, then the exact isomeke through its foot.
// Each point of that isomeke supplies the temperature and the centre of the grid for the G&P
// entrapment pressure.
void run_ptrap_gp() {
  // Step 1.
  write_out_blank(1);
  announce(" Calculation of entrapment conditions of an inclusion by Guiraud & Powell (2006) "
           "method");
  while (true) {
    // Steps 2-4.
    float pinc = 0.0f;
    float pend = 0.0f;
    float tend = 0.0f;
    const next_step next = input_measured_conditions(pinc, pend, tend);
    if (next == next_step::end) return;
    if (next == next_step::again) continue;
    // Steps 5-6.
    tarn_eos::init_err_eos();
    const float pfoot5 = isomeke::calc_isomeke_foot_iter(pend, tend, pinc, 5);
    const float pthermo5 = isomeke::calc_pinc_decompress(pfoot5, pend, tend);
    write_out("|    Preliminary results from exact calculations (model 5):");
    tov_console::write_eos_error();
    if (isomeke::err_isomeke) {
      write_out_blank(1);
      write_out("*****Error in calculation, error message from isomeke package is: " +
                tarn::trim(isomeke::err_isomeke_mess));
    }
    write_out(fformat("('    Exact model Pinc = ',F8.4,'   Pfoot = ',F8.4,'    Pthermo = ',F8.4)",
                      {pinc, pfoot5, pthermo5}));
    // Step 7.
    for (int j = 1; j <= 101; ++j) {
      // Here the inclusion pressure is known and the trapping pressure is the unknown. Passing
      // tend as the trapping temperature makes the root the foot pressure, sought within 0.1 of
      // the exact one.
      xgrid(j) = (pfoot5 - 0.102f) + 0.002f * static_cast<float>(j);
      rgrid(j) = gp_residual(pinc, pend, tend, xgrid(j), tend);
    }
    float pfoot_gp = 0.0f;
    int flag = 0;
    tov_utilities::find_zero(xgrid, rgrid, pfoot_gp, flag);
    if (flag != 0)
      write_out("*****Error calculating Pfoot with G&P formula");
    else
      write_out(fformat("('           With the G&P formula Pfoot = ',F8.4)", {pfoot_gp}));
    // Step 8.
    announce("Calculation of Entrapment Conditions");
    float tmin = 0.0f;
    float tmax = 0.0f;
    float tstep = 1.0f;
    // An empty answer goes back to the question for the measured pressure; it does not leave the
    // command. The 2 stands for the spare rows added to the table size below, so the limit on
    // points covers the whole allocation.
    if (!input_isomeke_trange("     Input the Tmin, Tmax, Tstep in " + scale_letter() +
                                  " for isomeke calcs:",
                              tmin, tmax, tstep, 2))
      continue;
    // The same count that calc_isomeke demands, or it refuses the table. From 300 to 500 by 50
    // this is 4 + 2 = 6 rows. The absolute value allows limits typed in falling order.
    const int rows = std::abs(static_cast<int>((tmax - tmin) / tstep)) + 2;
    tarn::dmatrix<float> pt(rows, 2);
    // Columns: 1 exact pressure, 2 temperature in kelvin, 3 G&P pressure, 4 and 5 V/Vfoot of host
    // and inclusion for the exact model, 6 and 7 the same for G&P.
    tarn::dmatrix<float> table(rows, 7);
    tarn::darray<std::string> status1(rows);
    tarn::darray<std::string> status2(rows);
    // Step 9.
    int count = 0;
    isomeke::calc_isomeke(pfoot5, tend, tmin, tmax, tstep, pt, count, status1);
    // When calc_isomeke refuses the table it returns the size it wanted, so the count is held to
    // the rows that exist.
    count = std::min(count, rows);
    bool errors = isomeke::err_isomeke;
    for (int i = 1; i <= count; ++i) {
      table(i, 1) = pt(i, 1);
      table(i, 2) = pt(i, 2);
    }
    // Step 10.
    for (int i = 1; i <= count; ++i) {
      const float pi = table(i, 1);
      const float ti = table(i, 2);
      for (int l = 1; l <= 101; ++l) {
        // Ten times coarser than the foot grid, running from pi - 1.0 to pi + 1.0, with pi at l =
        // 51. The two models may differ more away from the foot.
        xgrid(l) = (pi - 1.02f) + 0.02f * static_cast<float>(l);
        rgrid(l) = gp_residual(pinc, pend, tend, xgrid(l), ti);
      }
      tov_utilities::find_zero(xgrid, rgrid, table(i, 3), flag);
      status2(i) = flag != 0 ? "error" : " ok";
      if (flag != 0) errors = true;
      // Each model is scaled by its own foot pressure. On an isomeke both phases change volume in
      // the same proportion, so the two exact columns should agree on a converged row; the G&P
      // columns need not.
      table(i, 4) = get_volume(pi, ti, eoshost) / get_volume(pfoot5, tend, eoshost);
      table(i, 5) = get_volume(pi, ti, eosinc) / get_volume(pfoot5, tend, eosinc);
      table(i, 6) = get_volume(table(i, 3), ti, eoshost) / get_volume(pfoot_gp, tend, eoshost);
      table(i, 7) = get_volume(table(i, 3), ti, eosinc) / get_volume(pfoot_gp, tend, eosinc);
    }
    // Steps 11-12.
    write_out_blank(2);
    write_out("     Calculated entrapment pressures and Vtrap/Vfoot for the different relaxation "
              "models:");
    if (errors)
      write_out("        *******Errors reported from calculation: P,T with problems are marked as "
                "error|");
    write_out("                                           V/Vfoot:     exact               G&P");
    write_out(fformat("(3X,'   T(',A,')   Pexact           P(G&P)                host       inc"
                      "      host       inc')",
                      {scale_letter()}));
    for (int i = 1; i <= count; ++i) {
      // The exact status counts as good when its text begins with "ok", which also takes in "ok,
      // start point" and the note on the temperature search. Both marks are five characters wide
      // to fit the A5 fields. The temperature is rounded to a whole number for display.
      write_out(fformat("(2X,I8,F8.4,1X,A5,3X,F8.4,1X,A5,5X,4F10.6)",
                        {static_cast<int>(std::lround(to_user(table(i, 2)))), table(i, 1),
                         std::string(status1(i).rfind("ok", 0) == 0 ? " ok  " : "error"),
                         table(i, 3), tarn::fit(status2(i), 5), table(i, 4), table(i, 5),
                         table(i, 6), table(i, 7)}));
    }
  }
}

}  // namespace isomeke_console
