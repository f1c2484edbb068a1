// isomeke_console: ISOCAL (isomeke tables), PINC (inclusion pressures under
// the six relaxation models), PTRAP (entrapment isomekes from a measured
// inclusion pressure) and GRIDP (inclusion pressures over a P-T grid).
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "console/data/eos_file_commands.hpp"
#include "console/inclusions/isomeke.hpp"
#include "console/inclusions/isomeke_console.hpp"
#include "console/shell/console_files.hpp"
#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/main_menu.hpp"
#include "eos/eos_checks.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_report.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/text.hpp"

namespace isomeke_console {

namespace {

using isomeke::eoshost;
using isomeke::eosinc;
using tarn::fformat;
using tarn_eos::get_k;
using tarn_eos::get_volume;
using tov_console::announce;
using tov_console::get_input;
using tov_console::inlen;
using tov_console::warning;
using tov_console::write_out;
using tov_console::write_out_blank;

// ISOCAL and GRIDP both write their tables through this unit; each closes its file before
// returning, so one number serves both.
constexpr int calc_unit = 11;

// Shown when a pressure limit or the entrapment pressure exceeds the value host_k0() returns; the
// command then ends before anything is calculated.
const std::string too_big = "     *****Pressure looks much too big, P > K0(host)!";

// Opens a calculation-table file for appending and writes the banner and
// both sets' reports into it; false when it did not open.
bool open_calc_file(tov_console::console_file_type& file) {
  tov_console::clear_input();
  tov_console::open_file(file, "APPEND");
  if (!file.is_open) return false;
  tov_console::write_header("UNIT=" + tarn::edit_i(file.unit, 2));
  // When the unit has no stream the two reports are skipped, but the result is still true because
  // the file itself is open.
  if (std::fstream* out = tov_console::unit_stream(file.unit)) {
    tarn_eos::write_info_eos(eoshost, out);
    tarn_eos::write_info_eos(eosinc, out);
  }
  return true;
}

// The control string that sends a write_out line to this file; unit 11 gives "UNIT=11". Callers
// pass an empty string instead to reach the screen.
std::string unit_control(const tov_console::console_file_type& file) {
  return "UNIT=" + tarn::edit_i(file.unit, 2);
}

// The messages of the engine and of the library, each after a blank line,
// with the closing line when any was written.
void report_errors(const std::string& engine, const std::string& library,
                   const std::string& warn, const std::string& closing) {
  // Set by the lambda below as soon as one message is printed, so a clean run writes neither
  // messages nor the closing line. The flags are only read here; clearing them stays with the
  // caller.
  bool any = false;
  const auto one = [&](bool set, const std::string& head, const std::string& text) {
    if (!set) return;
    any = true;
    write_out_blank(1);
    write_out(head + tarn::trim(text));
  };
  one(isomeke::err_isomeke, engine, isomeke::err_isomeke_mess);
  one(tarn_eos::err_eos, library, tarn_eos::err_eos_mess);
  one(tarn_eos::warn_eos, warn, tarn_eos::warn_eos_mess);
  if (any) write_out(closing);
}

void list_sets_for_calc() {
  announce("Host Eos Parameters");
  output_eos_isomeke("host");
  write_out_blank(2);
  announce("Inclusion Eos Parameters");
  output_eos_isomeke("inc");
  write_out_blank(2);
}

// The library's point check of both sets at (P, T); false, with the state
// holding the message, when either is not physical there.
bool both_physical(float p, float t) {
  // The state is cleared first so that an error left by an earlier calculation cannot fail this
  // point. This also wipes any library message not yet printed, so callers must report before they
  // test points.
  tarn_eos::init_err_eos();
  tarn_eos::physical_check(eoshost, p, t);
  // The inclusion is checked only when the host passed, so the message left behind belongs to the
  // first set that failed.
  if (!tarn_eos::err_eos) tarn_eos::physical_check(eosinc, p, t);
  return !tarn_eos::err_eos;
}

// One pass of ISOCAL over the pressures: the isomekes and their tables, to
// the screen (control empty) or to the file unit of control.
void isocal_pass(bool family, float p1, float t1, float pmin, float pmax, float pstep, float tmin,
                 float tmax, float tstep, int rows, const std::string& control) {
  // Both arrays are reused for each isomeke of the family; only the first n rows belong to the
  // current one, so nothing may be read beyond n.
  tarn::dmatrix<float> pt(rows, 2);
  tarn::darray<std::string> status(rows);
  const std::string vlabel = eoshost.linear ? "L" : "V";
  // A step too small to change the pressure ends the family.
  for (float p = pmin; p <= pmax; p = p + pstep > p ? p + pstep : pmax + 1.0f) {
    // In a family each isomeke is anchored at (p, tmin), so p is its pressure at the lowest
    // temperature. Otherwise the anchor is the point the user gave and p only drives the loop.
    const float p0 = family ? p : p1;
    const float t0 = family ? tmin : t1;
    // calc_isomeke takes the range by non-const reference and may change it, so each isomeke gets
    // fresh copies of the user's limits and step.
    float lo = tmin;
    float hi = tmax;
    float step = tstep;
    int n = 0;
    // Cleared for each isomeke so that the report below speaks of this one and not of an earlier
    // member of the family.
    tarn_eos::init_err_eos();
    isomeke::calc_isomeke(p0, t0, lo, hi, step, pt, n, status);
    report_errors("*****Error in calculation, error message from isomeke package is: ",
                  "*****Error message from tarn eos is: ",
                  "*****Warning  message from isomeke package is: ",
                  "*****Therefore the following results may be in error");
    // With no rows there is no first point to scale the volumes by, so this isomeke is skipped and
    // the loop goes on to the next pressure.
    if (n < 1) {
      write_out("No isomeke points calculated", control);
      continue;
    }
    // Scales both volumes to the first row, so that row prints 1.00000 for both sets and a later
    // row with a volume 2% larger prints 1.02000. On a true isomeke the two columns stay equal,
    // which lets the user check the result. These are the engine's shared factors, so they are set
    // only after calc_isomeke has finished.
    isomeke::vhfactor = 1.0f / get_volume(pt(1, 1), pt(1, 2), eoshost);
    isomeke::vifactor = 1.0f / get_volume(pt(1, 1), pt(1, 2), eosinc);
    write_out(fformat("(' Pressure     Temp',A1,2X,A1,'rel(host)   ',A1,'rel(inc)        status')",
                      {scale_letter(), vlabel, vlabel}),
              control);
    for (int i = 1; i <= n; ++i) {
      // A point where a set is not physical (below 0 K) gives the library's
      // message in place of its row.
      if (!both_physical(pt(i, 1), pt(i, 2))) {
        write_out(fformat("(F9.3,F9.2,2X,A)", {pt(i, 1), to_user(pt(i, 2)),
                                                "*****Error message from tarn eos is: " +
                                                    tarn::trim(tarn_eos::err_eos_mess)}),
                  control);
        // The message has been printed with its row; clearing it here keeps a bad last row from
        // leaving the error set after the loop.
        tarn_eos::init_err_eos();
        continue;
      }
      write_out(fformat("(F9.3,F9.2,2F12.5,2X,A)",
                        {pt(i, 1), to_user(pt(i, 2)),
                         isomeke::vhfactor * get_volume(pt(i, 1), pt(i, 2), eoshost),
                         isomeke::vifactor * get_volume(pt(i, 1), pt(i, 2), eosinc),
                         tarn::trim(status(i))}),
                control);
    }
  }
}

}  // namespace

// Collects the anchor or the pressure range, then the temperature range, checks the size of the
// job and runs isocal_pass for the screen. If a file is wanted the whole pass is calculated again
// with the file as its target, as no table is kept between the two.
void run_calc_isomeke() {
  // Steps 1-2.
  write_out_blank(1);
  const bool family =
      tov_console::get_answer_yn(" Do you want to calculate a family of isomekes", "Y") == 'Y';
  // These defaults make the pressure loop of isocal_pass run exactly once for a single isomeke: it
  // starts at 0, and the next value, 2, is already above the maximum of 1.
  float pmin = 0.0f;
  float pmax = 1.0f;
  float pstep = 2.0f;
  float p1 = 0.0f;
  float t1 = 0.0f;
  if (family) {
    tov_console::get_input_range("INPUT PRESSURE LIMITS MIN, MAX AND STEP: ", pmin, pmax, &pstep);
    // An empty entry ends the command. inlen describes the latest input, so it has to be tested
    // before anything else is asked.
    if (inlen == 0) return;
    write_out_blank(1);
  } else {
    // Asks again until both sets are physical at the point, since the isomeke is anchored there;
    // the error is cleared after each refusal. The user can leave only through input_pt_pair
    // returning false.
    while (true) {
      if (!input_pt_pair(" Input P,T(" + scale_letter() + ") of one point on the isomeke: ", p1,
                         t1))
        return;
      if (both_physical(p1, t1)) break;
      write_out("*****Error message from tarn eos is: " + tarn::trim(tarn_eos::err_eos_mess));
      tarn_eos::init_err_eos();
    }
  }
  // Step 3.
  tarn_eos::init_err_eos();
  // The host's K0 serves as an upper bound for sensible pressures; either limit above it ends the
  // command.
  const float k0 = host_k0();
  if (pmin > k0 || pmax > k0) {
    write_out(too_big);
    return;
  }
  // Step 4.
  float tmin = 0.0f;
  float tmax = 0.0f;
  float tstep = 1.0f;
  input_isomeke_trange("INPUT TEMPERATURE LIMITS FOR CALCULATED CURVE - MIN, MAX AND STEP: ", tmin,
                       tmax, tstep, 3);
  // Room for every temperature plus spare rows: 300 to 1000 in steps of 100 gives 7 + 3 = 10 rows
  // for 8 temperatures. The spare rows also absorb a quotient that truncates one too low.
  const int rows = static_cast<int>((tmax - tmin) / tstep) + 3;
  // Number of passes the pressure loop will make: 0 to 5 in steps of 1 gives 6, and the
  // single-isomeke defaults give floor(0.5) + 1 = 1. It stays a double so that a tiny step yields
  // a large number to compare with max_points instead of overflowing an int.
  const double isomekes = std::floor((static_cast<double>(pmax) - pmin) / pstep) + 1.0;
  if (isomekes * rows > max_points) {
    write_out(fformat("('     *****That family has more than ',I6,' points: use larger steps')",
                      {static_cast<int>(max_points)}));
    return;
  }
  // Step 5.
  isocal_pass(family, p1, t1, pmin, pmax, pstep, tmin, tmax, tstep, rows, "");
  // Step 6.
  if (tov_console::get_answer_yn("Do you want to write these out to a file", "N") == 'N') return;
  tov_console::console_file_type file{"", "file for calc isomekes", calc_unit, false, "cal", ""};
  if (!open_calc_file(file)) return;
  write_out("||  This file contains calculated P,T points on isomeke(s) of these two EoS||",
            unit_control(file));
  // Same arguments as the screen pass, so the file receives the same tables; only the control
  // string differs.
  isocal_pass(family, p1, t1, pmin, pmax, pstep, tmin, tmax, tstep, rows, unit_control(file));
  tov_console::close_file(file);
}

// Goes forward from entrapment to the present: the isomeke through the entrapment point gives the
// foot pressure at Tend, decompression of the host from the foot to Pend gives the unrelaxed
// pressure, and the relaxation models start from there. It repeats with new conditions until the
// input step reports the end.
void run_calc_inclusion_p() {
  const std::string title = " Calculation of pressure in an inclusion";
  // Step 1.
  write_out_blank(1);
  announce(title);
  list_sets_for_calc();
  relax_report();
  while (true) {
    // Steps 2-5.
    float ptrap = 0.0f;
    float ttrap = 0.0f;
    float pend = 0.0f;
    float tend = 0.0f;
    // "again" returns to the prompts without calculating; "end" is the only way out of the loop.
    const next_step next = input_inclusion_conditions("Pstart", ptrap, ttrap, pend, tend);
    if (next == next_step::end) return;
    if (next == next_step::again) continue;
    // Step 6.
    isomeke::inclusion_results results;
    write_out_blank(2);
    write_out("_____________");
    write_out("     Results:");
    write_out_blank(1);
    // Step 7.
    float pfoot = 0.0f;
    std::string message;
    // The foot is the pressure at Tend on the isomeke through the entrapment point, which splits
    // the path in two: along the isomeke to Tend, then at constant temperature to Pend.
    isomeke::calc_isomeke_p(ptrap, ttrap, tend, pfoot, message);
    std::string line = fformat("('     At Tend = ',F6.1,A1,', the isomeke foot pressure =',F9.3)",
                               {to_user(tend), scale_letter(), pfoot});
    // The test looks for lower-case "ok" at the very start, so a status such as "ok, ..." counts
    // as success and any other text is added to the line.
    if (message.rfind("ok", 0) != 0) line += "  " + tarn::trim(message);
    write_out(line);
    // Steps 8-9.
    const float pthermo = isomeke::calc_pinc_decompress(pfoot, pend, tend);
    write_out(fformat("('     At Pend = ',F7.3,' & Tend = ',F6.1,A1,', the thermodynamic "
                      "pressure in the inclusion = ',F8.3)",
                      {pend, to_user(tend), scale_letter(), pthermo}));
    // Hands pfoot over as an output, so the foot printed above may be replaced here. Row m + 1 of
    // results holds model m, with the columns in the order of the table heading: Pinc, delPrelax,
    // Kinc, P(Kinc), Khost, Ghost and K21.
    isomeke::calc_inclusion_pressures(ptrap, ttrap, pend, tend, pfoot, results);
    // Step 10.
    bool any = false;
    // The three flags are tested separately because the engine and the library keep their own
    // states and more than one can be set. They are reported before the table so that the user
    // reads the caution first.
    if (isomeke::err_isomeke) {
      any = true;
      warning("Error in calculation, error message from isomeke package is: " +
              tarn::trim(isomeke::err_isomeke_mess));
    }
    if (tarn_eos::err_eos) {
      any = true;
      warning("Error message from tarn eos is: " + tarn::trim(tarn_eos::err_eos_mess));
    }
    if (tarn_eos::warn_eos) {
      any = true;
      warning("Warning message from tarn eos is: " + tarn::trim(tarn_eos::warn_eos_mess));
    }
    if (any) write_out("     Therefore the following results may therefore be in error");
    // Steps 11-12.
    write_out_blank(1);
    write_out("     Relaxation Model       Pinc delPrelax Vnow/Vtrap-Inc-Vnow/V0     Kinc   "
              "P(Kinc)   Khost   Ghost   K21");
    // Both divisors depend only on the inclusion and the entrapment point, so they are calculated
    // once for all six models.
    const float vtrap = get_volume(ptrap, ttrap, eosinc);
    const float v0 = get_volume(eosinc.pref, eosinc.tref, eosinc);
    for (int m = 0; m <= 5; ++m) {
      const int r = m + 1;
      // The inclusion is at Tend but at its own relaxed pressure, not at Pend, so its volume
      // differs from model to model.
      const float vi = get_volume(results(r, 1), tend, eosinc);
      write_out(fformat("(5X,I1,':',A,T25,':',2F8.3,2F12.5,3X,4F8.3,F8.5)",
                        {m, tarn::trim(isomeke::relax_names(m)), results(r, 1), results(r, 2),
                         vi / vtrap, vi / v0, results(r, 3), results(r, 4), results(r, 5),
                         results(r, 6), results(r, 7)}));
    }
    // Step 13.
    write_out_blank(2);
    // The host is at Pend while the inclusion in the table is at Pinc. This ratio and the
    // free-inclusion one below give the two volume changes to compare the models with: that of the
    // host, and that of an inclusion under no constraint.
    write_out(fformat("('                    The Vnow/Vtrap of the host = ',F8.5)",
                      {get_volume(pend, tend, eoshost) / get_volume(ptrap, ttrap, eoshost)}));
    write_out(fformat("('           The Vfree/Vtrap of a free inc phase = ',F8.5)",
                      {get_volume(pend, tend, eosinc) / vtrap}));
    // Step 14.
    write_out_blank(2);
    announce(title);
  }
}

// Works backwards from a measured inclusion pressure: each model removes its relaxation to get
// Pthermo and the isomeke foot at Tend, and the isomeke through each foot is then tabulated side
// by side.
void run_calc_isomeke_from_inclusionp() {
  // Step 1.
  write_out_blank(1);
  announce(" Calculation of an Isomeke from inclusion pressure");
  list_sets_for_calc();
  relax_report();
  while (true) {
    // Steps 2-5.
    float pinc = 0.0f;
    float pend = 0.0f;
    float tend = 0.0f;
    const next_step next = input_measured_conditions(pinc, pend, tend);
    if (next == next_step::end) return;
    if (next == next_step::again) continue;
    // Step 6: columns deltaP, Pthermo, Pfoot, Kinc, P(Kinc), Khost, Ghost, K21.
    tarn_eos::init_err_eos();
    // Row m + 1 holds model m. Not every model has every quantity: model 0 sets only Pthermo and
    // Pfoot, models 1 and 2 set no K21, and model 5 sets no Kinc, P(Kinc) or K21. Those cells are
    // printed with the matrix's initial values.
    tarn::fmatrix<float, 6, 8> res;
    // Closed form for models 1 and 2, which differ only in where the moduli are taken. The columns
    // must be filled in this order, as Pthermo needs deltaP and the foot needs Pthermo.
    const auto zhang_row = [&](int r, float kinc, float g, float pk, float khost) {
      // The relaxation is -3/4 Kinc (Pinc - Pend)/G. With Kinc = 40, G = 60, Pinc = 0.5 and Pend =
      // 0 it is -0.25, so Pthermo becomes 0.5 + 0.25 = 0.75. A host without a usable shear modulus
      // has a huge G, which makes the relaxation practically zero and leaves Pthermo at Pinc.
      res(r, 1) = -0.75f * kinc * (pinc - pend) / g;
      res(r, 2) = pinc - res(r, 1);
      res(r, 3) = isomeke::calc_isomeke_foot(pend, tend, res(r, 2));
      res(r, 4) = kinc;
      res(r, 5) = pk;
      res(r, 6) = khost;
      res(r, 7) = g;
    };
    // Without relaxation the measured pressure is itself the thermodynamic one, so the foot
    // follows from it directly.
    res(1, 2) = pinc;
    res(1, 3) = isomeke::calc_isomeke_foot(pend, tend, pinc);
    // Model 1 takes the inclusion's bulk modulus and the host's shear modulus at their own
    // reference conditions.
    zhang_row(2, get_k(eosinc.pref, eosinc.tref, eosinc),
              isomeke::host_shear(eoshost.pref, eoshost.tref), eosinc.pref,
              get_k(eosinc.pref, eosinc.tref, eoshost));
    // Model 2 uses the same formula with the moduli at the final external conditions, Pend and
    // Tend.
    zhang_row(3, get_k(pend, tend, eosinc), isomeke::host_shear(pend, tend), pend,
              get_k(pend, tend, eoshost));
    // These models run in the opposite order to zhang_row: the foot is searched for first, Pthermo
    // follows by decompressing from that foot, and deltaP is what remains between Pthermo and the
    // measured pressure.
    for (int m = 3; m <= 5; ++m) {
      const int r = m + 1;
      res(r, 3) = isomeke::calc_isomeke_foot_iter(pend, tend, pinc, m);
      if (isomeke::err_isomeke)
        write_out("Error in calculation, error message is: " +
                  tarn::trim(isomeke::err_isomeke_mess));
      res(r, 2) = isomeke::calc_pinc_decompress(res(r, 3), pend, tend);
      res(r, 1) = pinc - res(r, 2);
      res(r, 6) = get_k(pend, tend, eoshost);
      res(r, 7) = isomeke::host_shear(pend, tend);
      // The remaining columns describe the single inclusion bulk modulus that models 3 and 4 use;
      // they are left out for model 5.
      if (m == 5) continue;
      // The difference between the two models: model 3 takes the inclusion's bulk modulus at
      // Pthermo, model 4 at Pend. K21 below has to use the same pressure to match the Kinc printed
      // beside it.
      const float pk = m == 3 ? res(r, 2) : pend;
      res(r, 4) = get_k(pk, tend, eosinc);
      res(r, 5) = pk;
      res(r, 8) = isomeke::k21(pend, pk, tend);
    }
    // Step 7.
    announce("Results of isomeke foot calculation");
    write_out_blank(1);
    write_out(fformat("('    The current inclusion pressure is   ',F8.3,' at T =',F8.2,A,' and "
                      "external pressure =',F8.3)",
                      {pinc, to_user(tend), scale_letter(), pend}));
    write_out(fformat("('    The current V/Vo of the inclusion is ',F10.5)",
                      {get_volume(pinc, tend, eosinc) /
                       get_volume(eosinc.pref, eosinc.tref, eosinc)}));
    // Steps 8-9.
    report_errors("*****Error in calculation, error message from isomeke package is: ",
                  "*****Error message from tarn eos is: ",
                  "*****Warning  message from isomeke package is: ",
                  "*****Therefore the following results may therefore be in error");
    write_out_blank(1);
    write_out("     Relaxation Model    deltaP relax     Pthermo       Pfoot       Kinc  P(Kinc)   "
              "Khost Ghost  K21");
    for (int m = 0; m <= 5; ++m) {
      const int r = m + 1;
      write_out(fformat("(5X,I1,':',A,T25,':',3F12.3,3X,4F8.2,F10.5)",
                        {m, tarn::trim(isomeke::relax_names(m)), res(r, 1), res(r, 2), res(r, 3),
                         res(r, 4), res(r, 5), res(r, 6), res(r, 7), res(r, 8)}));
    }
    // Step 10.
    announce("Isomeke Calculation");
    float tmin = 0.0f;
    float tmax = 0.0f;
    float tstep = 1.0f;
    if (!input_isomeke_trange("     Input the Tmin, Tmax, Tstep in " + scale_letter() +
                                  " for isomeke calcs:",
                              tmin, tmax, tstep, 2))
      continue;
    // One row more than the temperatures: 300 to 900 in steps of 100 gives 6 + 2 = 8 rows for 7
    // values. The absolute value keeps the size positive when the step and the range have opposite
    // signs.
    const int rows = std::abs(static_cast<int>((tmax - tmin) / tstep)) + 2;
    tarn::dmatrix<float> pt(rows, 2);
    // pt is scratch space that calc_isomeke refills for each model, so every model's rows are
    // copied here to be printed side by side later.
    std::vector<tarn::dmatrix<float>> lines(6, tarn::dmatrix<float>(rows, 2));
    std::vector<tarn::darray<std::string>> status(6, tarn::darray<std::string>(rows));
    // Step 11.
    bool errors = false;
    int count = 0;
    for (int m = 0; m <= 5; ++m) {
      // Fresh copies for each model, as calc_isomeke may alter the range it is given and all six
      // isomekes have to start from the same temperatures.
      float lo = tmin;
      float hi = tmax;
      float step = tstep;
      isomeke::calc_isomeke(res(m + 1, 3), tend, lo, hi, step, pt, count, status[m]);
      // Bounded by rows as well as by count, so that the copy stays within the arrays sized above.
      for (int i = 1; i <= std::min(count, rows); ++i) {
        lines[m](i, 1) = pt(i, 1);
        lines[m](i, 2) = pt(i, 2);
      }
      // Collected over the models, because the flag has to be remembered from any one of them for
      // the notice above the table.
      errors = errors || isomeke::err_isomeke;
    }
    // Steps 12-14.
    write_out_blank(2);
    write_out("     Calculated isomeke pressures for the different relaxation models:");
    if (errors)
      write_out("        *******Errors reported from calculation: P,T with problems are marked as "
                "error|");
    std::vector<tarn::fvalue> names;
    for (int m = 0; m <= 5; ++m) names.emplace_back(tarn::fit(isomeke::relax_names(m), 15));
    write_out(fformat("(5X,6(A20,1X))", names));
    const std::vector<tarn::fvalue> letters(6, scale_letter());
    write_out(fformat("(3X,6('   T(',A,')     P  status'))", letters));
    for (int i = 1; i <= std::min(count, rows); ++i) {
      std::vector<tarn::fvalue> row;
      for (int m = 0; m <= 5; ++m) {
        // Each mark is exactly five characters to fill its A5 field and keep the six blocks
        // aligned.
        std::string mark = " ok  ";
        // A blank status means that no result was recorded for this row, so P and T are zeroed
        // rather than shown as results. The temperature still goes through to_user, so it appears
        // as 0 K in the user's scale.
        if (tarn::is_blank(status[m](i))) {
          mark = "nocal";
          lines[m](i, 1) = 0.0f;
          lines[m](i, 2) = 0.0f;
        } else if (status[m](i).rfind("ok", 0) != 0) {
          mark = "error";
        }
        // The temperature field is an integer, so the value is rounded to the nearest degree:
        // 299.6 prints as 300.
        row.emplace_back(static_cast<int>(std::lround(to_user(lines[m](i, 2)))));
        row.emplace_back(lines[m](i, 1));
        row.emplace_back(mark);
      }
      write_out(fformat("(2X,6(I8,F8.3,A5))", row));
    }
    // Step 15.
    write_out_blank(1);
  }
}

// Checks all the input first, fills one table over the grid for a single relaxation model, and
// then prints that table to the screen and, if wanted, to a file. Unlike ISOCAL nothing is
// calculated twice.
void run_calc_inclusion_pgrid() {
  // Step 1.
  write_out_blank(1);
  announce(" Calculation of inclusion pressures over a PT grid");
  const float k0 = host_k0();
  list_sets_for_calc();
  relax_report();
  write_out_blank(2);
  // Step 2.
  float ptrap = 0.0f;
  float ttrap = 0.0f;
  if (!input_pt_pair("    Input the entrapment P and T(" + scale_letter() + ") (blank to exit):",
                     ptrap, ttrap))
    return;
  // A negative entrapment pressure or temperature ends the command without a message.
  if (ptrap < 0.0f || ttrap < 0.0f) return;
  if (ptrap > k0) {
    write_out(too_big);
    return;
  }
  // Steps 3-4.
  float pmin = 0.0f;
  float pmax = 0.0f;
  float pstep = 1.0f;
  tov_console::get_input_range("Input pressure limits for final conditions, min, max and step: ",
                               pmin, pmax, &pstep);
  if (inlen == 0) return;
  write_out_blank(1);
  if (pmin > k0 || pmax > k0) {
    write_out(too_big);
    return;
  }
  float tmin = 0.0f;
  float tmax = 0.0f;
  float tstep = 1.0f;
  tov_console::get_input_range("Input temperature limits for final conditions, min, max and step (" +
                                   scale_letter() + "): ",
                               tmin, tmax, &tstep);
  if (inlen == 0) return;
  // Only the limits are converted, since the rest of the command works in kelvin; the step is a
  // difference between temperatures and is used as entered.
  tmin = tov_console::tconvert(tmin, "in");
  tmax = tov_console::tconvert(tmax, "in");
  if (tmin < 0.0f) return;
  // Temperatures times pressures: 300 to 500 in steps of 100 is 3, 0 to 2 in steps of 0.5 is 5, so
  // 15 points. As a double it can be compared with max_points before it is narrowed to an int.
  const double grid = (std::floor((static_cast<double>(tmax) - tmin) / tstep) + 1.0) *
                      (std::floor((static_cast<double>(pmax) - pmin) / pstep) + 1.0);
  if (grid > max_points) {
    write_out(fformat("('     *****That grid has more than ',I6,' points: use larger steps')",
                      {static_cast<int>(max_points)}));
    return;
  }
  // Step 5.
  write_out_blank(2);
  write_out("      The available relaxation models are:");
  for (int m = 0; m <= 5; ++m)
    write_out(fformat("(10X,'Model number ',I1,': ',A)", {m, tarn::trim(isomeke::relax_names(m))}));
  int model = 0;
  while (true) {
    float value = 0.0f;
    tov_console::get_input_values("     Input the model number for relaxation: ", value);
    // The entry is read as a real number and rounded, so 2.4 selects model 2; anything that rounds
    // outside 0 to 5 is asked for again.
    const long m = std::lround(value);
    if (m >= 0 && m <= 5) {
      model = static_cast<int>(m);
      break;
    }
  }
  // Steps 6-7.
  const int nmax = static_cast<int>(grid);
  // Columns: Pend, Tend in the user's scale, Pinc, Pend - Pinc, Pthermo and Pfoot, in the order of
  // the printed heading.
  tarn::dmatrix<float> table(nmax, 6);
  // Cleared once before the grid and not at each point, so the report after the loops covers the
  // grid as a whole.
  tarn_eos::init_err_eos();
  int count = 0;
  bool full = false;
  // Temperature varies fastest, so the table lists all temperatures for one pressure before the
  // next. The full flag is needed here because the break below leaves only the inner loop.
  for (float pend = pmin; pend <= pmax && !full; pend += pstep) {
    for (float tend = tmin; tend <= tmax; tend += tstep) {
      float pfoot = 0.0f;
      std::string message;
      // The foot depends on the entrapment point and Tend alone; Pend enters only with the
      // decompression that follows.
      isomeke::calc_isomeke_p(ptrap, ttrap, tend, pfoot, message);
      const float pthermo = isomeke::calc_pinc_decompress(pfoot, pend, tend);
      // Model 0 is the unrelaxed case, so Pthermo is already its answer and the relaxation call
      // and its messages are skipped.
      float pinc = pthermo;
      if (model > 0) {
        pinc = isomeke::calc_pinc_relaxed(pfoot, pend, tend, pthermo, model);
        if (isomeke::err_isomeke)
          write_out("*****Error in calculation, error message from isomeke package is: " +
                    tarn::trim(isomeke::err_isomeke_mess));
        if (tarn_eos::err_eos)
          write_out("*****Error in calculation, error message from tarn is: " +
                    tarn::trim(tarn_eos::err_eos_mess));
        if (tarn_eos::warn_eos)
          write_out("*****Warning  message from isomeke package is: " +
                    tarn::trim(tarn_eos::warn_eos_mess));
      }
      // The loops reach their values by repeated float addition, while nmax came from one
      // division, so rounding can make them disagree by a step. This test keeps an extra point
      // from being written beyond the table.
      if (count + 1 > nmax) {
        write_out("*****Error: storage capacity in pcalc exceeded");
        full = true;
        break;
      }
      ++count;
      table(count, 1) = pend;
      table(count, 2) = to_user(tend);
      table(count, 3) = pinc;
      // Negative when the inclusion is at a higher pressure than its surroundings: Pend = 0 and
      // Pinc = 0.3 give -0.3.
      table(count, 4) = pend - pinc;
      table(count, 5) = pthermo;
      table(count, 6) = pfoot;
    }
  }
  // Steps 8-9.
  report_errors("*****Error in calculation, error message from isomeke package is: ",
                "*****Error message from tarn eos is: ",
                "*****Warning  message from isomeke package is: ",
                "*****Therefore the following results may therefore be in error");
  const std::string name = tarn::trim(isomeke::relax_names(model));
  // Shared by the screen and the file so that both get the same rows from the stored table; only
  // the control string changes.
  const auto rows = [&](const std::string& control) {
    for (int i = 1; i <= count; ++i)
      write_out(fformat("(8X,F8.3,F8.1,4F8.3)", {table(i, 1), table(i, 2), table(i, 3),
                                                 table(i, 4), table(i, 5), table(i, 6)}),
                control);
  };
  write_out_blank(2);
  write_out(fformat("('  Calculated inclusion pressures for entrapment at P =',F6.4,'      T = ',"
                    "F8.2,A)",
                    {ptrap, to_user(ttrap), scale_letter()}));
  write_out("  and relaxation model " + name);
  write_out_blank(1);
  write_out("            Pend    Tend" + scale_letter() + " Pinc Pend-Pinc   P*       Piso");
  rows("");
  write_out_blank(2);
  // Step 10.
  if (tov_console::get_answer_yn("Do you want to write these out to a file", "N") == 'N') return;
  tov_console::console_file_type file{"", "file for inclusion pressures", calc_unit, false, "cal",
                                      ""};
  // The results are already on the screen, so when the file does not open the command simply ends.
  if (!open_calc_file(file)) return;
  const std::string control = unit_control(file);
  write_out("||" + fformat("('  Calculated inclusion pressures for entrapment at P =',F6.4,'"
                           "      T = ',F6.2,A)",
                           {ptrap, to_user(ttrap), scale_letter()}),
            control);
  write_out("  and relaxation model " + name, control);
  write_out("|            Pend    Tend" + scale_letter() + " Pinc Pend-Pinc   P*        Piso",
            control);
  rows(control);
  tov_console::close_file(file);
}

}  // namespace isomeke_console
