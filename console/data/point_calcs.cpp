// PCALC, TCAL, VCAL, PTHERMAL, DP and the point prompts.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "console/data/eos_calcs.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/input_eos.hpp"
#include "console/shell/main_menu.hpp"
#include "eos/eos_checks.hpp"
#include "eos/eos_esd.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_temperature.hpp"
#include "eos/eos_thermal.hpp"
#include "eos/eos_transition.hpp"
#include "eos/eos_types.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/text.hpp"

namespace korvan_data {

namespace {

using tarn_eos::eos_type;
using tarn_eos::tiny_sp;
using tov_console::write_out;
using tov_console::write_out_blank;

constexpr std::string_view exit_prompt_end = " (<cr> TO EXIT) :";

std::string scale_letter() { return std::string(1, tov_console::tscale); }

// Free-form read of the answer: every item must be given (status 0), else 1;
// 2 for more numbers than items, refused with their own warning.
int read_free(const std::vector<tarn::fitem>& items) {
  // This test comes before the read because a list read stops once its items are filled and would
  // pass over the surplus. With two items, "10 300 5" returns 2 here.
  if (tov_console::extra_values_refused(tov_console::instring, static_cast<int>(items.size())))
    return 2;
  int count = 0;
  const tarn::read_status s = tarn::list_read(tov_console::instring, items, &count);
  // A read that ends without error is not enough: the count must match too, so a single number
  // typed for two items gives 1.
  return s == tarn::read_status::ok && count == static_cast<int>(items.size()) ? 0 : 1;
}

// One number from the first ten characters of the answer (status 0), else 1;
// 2 for several numbers, refused with their own warning.
int read_field(float& value) {
  if (tov_console::several_numbers_refused(tov_console::instring)) return 2;
  // Only a read error counts as a failure; any other read status is accepted as 0.
  return tarn::fread(tov_console::instring, "(F10.0)", {&value}) == tarn::read_status::error ? 1
                                                                                             : 0;
}

// The library's message, or the text when the library gave none.
std::string eos_message(std::string_view otherwise) {
  // The message has to be fetched before init_err_eos is called, because it is chosen by the error
  // flag that call resets.
  return tarn_eos::err_eos ? tarn::trim(tarn_eos::err_eos_mess) : std::string(otherwise);
}

// A point that fails the library's check: reported, and the state cleared
// for the next point.
bool point_refused() {
  // The flag is shared by the whole library, so callers clear it just before their physical_check;
  // otherwise an older error would refuse a good point.
  if (!tarn_eos::err_eos) return false;
  write_out("*****EoS Error: " + tarn::trim(tarn_eos::err_eos_mess));
  tarn_eos::init_err_eos();
  return true;
}

void write_phase(float p, float t, const eos_type& eos) {
  if (tarn_eos::transition_phase(p, t, eos))
    write_out("             in the low-symmetry phase");
  else
    write_out("             in the high-symmetry phase");
}

// A temperature rounded to whole degrees (halves away from zero), kept
// within a range that still overflows an I4 field.
long long whole_degrees(float t) {
  // Clamping comes before the cast because converting a double too large for the integer type is
  // undefined. The limit of 1000000 has seven digits, so it still cannot fit four columns. Halves
  // go outward: 299.5 becomes 300. NaN passes through clamp unchanged, so the caller must rule it
  // out first.
  return static_cast<long long>(std::clamp(std::round(static_cast<double>(t)), -1.0e6, 1.0e6));
}

}  // namespace

// An empty answer comes back with status 0 and both values zero, just like a good read, so callers
// must test inlen before they use status or the numbers. A nonzero status means the user has
// already been warned and the caller need only ask again.
void input_pt(const eos_type& eos, float& p, float& t, int& status) {
  p = t = 0.0f;
  status = 0;
  write_out_blank(1);
  const std::string scale = "(" + scale_letter() + ")";
  // The prompt asks only for what the loaded models can use. With both models it wants pressure
  // and temperature; with a thermal model alone the pressure is fixed at pref, and without a
  // thermal model the temperature is fixed at tref.
  if (eos.itherm != 0 && eos.imodel != 0) {
    tov_console::get_input(" INPUT PRESSURE AND TEMPERATURE " + scale +
                           std::string(exit_prompt_end));
    if (tov_console::inlen == 0) return;
    status = read_free({&p, &t});
    // The answer is in the user's scale and is converted to the library's here; pref and tref need
    // no conversion.
    t = tov_console::tconvert(t, "in");
  } else if (eos.itherm != 0) {
    tov_console::get_input(" INPUT TEMPERATURE " + scale + std::string(exit_prompt_end));
    if (tov_console::inlen == 0) return;
    status = read_field(t);
    t = tov_console::tconvert(t, "in");
    p = eos.pref;
  } else {
    tov_console::get_input(" INPUT PRESSURE" + std::string(exit_prompt_end));
    if (tov_console::inlen == 0) return;
    status = read_field(p);
    t = eos.tref;
  }
  // One refusal, one warning: an answer already refused is not refused again.
  if (status == 1) tov_console::warning("Illegal value input, try again:");
}

// As with input_pt, an empty answer leaves status 0, so the caller has to look at inlen first. The
// label is the caller's, which lets the same prompt ask for a volume, a cell edge or a ratio; v is
// returned exactly as typed.
void input_vt(const eos_type& eos, std::string_view label, float& v, float& t, int& status) {
  v = t = 0.0f;
  status = 0;
  write_out_blank(1);
  const std::string name = " INPUT " + tarn::trim(label);
  // Without a thermal model the temperature plays no part, so one number is read and t is the
  // reference temperature.
  if (eos.itherm == 0) {
    tov_console::get_input(name + std::string(exit_prompt_end));
    if (tov_console::inlen == 0) return;
    status = read_field(v);
    t = eos.tref;
    return;
  }
  // A temperature at or below absolute zero is asked again.
  while (true) {
    // Both values are reset on every pass, so an empty answer after a rejected temperature does
    // not return the rejected numbers.
    v = t = 0.0f;
    tov_console::get_input(name + " AND TEMPERATURE (" + scale_letter() + ")" +
                           std::string(exit_prompt_end));
    if (tov_console::inlen == 0) return;
    status = read_free({&v, &t});
    // A failed read leaves before the conversion and the temperature test, so the caller sees the
    // status instead of the question being repeated here.
    if (status != 0) return;
    t = tov_console::tconvert(t, "in");
    // The test is made after conversion: -300 typed in Celsius becomes -26.85 K and is asked
    // again.
    if (t > tiny_sp) return;
  }
}

// The outputs start from the reference pressure and params(1), not from zero. When imodel is 0
// only the volume is asked for and p keeps the reference value. An empty answer is again known by
// inlen, with status left at 0.
void input_pv(const eos_type& eos, float& p, float& v, int& status) {
  p = eos.pref;
  v = eos.params(1);
  status = 0;
  const std::string name = eos.linear ? "CELL EDGE" : "VOLUME";
  write_out_blank(1);
  if (eos.imodel != 0) {
    tov_console::get_input(" INPUT PRESSURE AND " + name + std::string(exit_prompt_end));
    if (tov_console::inlen == 0) return;
    status = read_free({&p, &v});
  } else {
    tov_console::get_input(" INPUT " + name + std::string(exit_prompt_end));
    if (tov_console::inlen == 0) return;
    status = read_free({&v});
  }
}

void get_press(eos_type& eos) {
  // Step 1.
  tov_console::start_input_eos(eos);
  if (eos.imodel == 0) return;
  // Step 2.
  const bool ratios =
      tov_console::get_answer_yn("    Do you want to input V/V(Pref,Tref) ", "N") == 'Y';
  std::string label;
  if (ratios)
    label = eos.linear ? "cell/cell0" : "V/V0";
  else
    label = eos.linear ? "cell edge" : "volume";
  // Step 3.  A reference volume that cannot be found leaves nothing to
  // scale the ratios by.
  float v00 = 1.0f;
  // Without ratios v00 stays 1 and is never applied. With them it is computed once, before the
  // loop, because the reference state does not change between points.
  if (ratios) {
    tarn_eos::init_err_eos();
    v00 = tarn_eos::get_volume(eos.pref, eos.tref, eos);
    // The last test also rejects a zero or negative volume, which would be finite and might carry
    // no error flag.
    if (tarn_eos::err_eos || !std::isfinite(v00) || v00 < tiny_sp) {
      write_out("*****EoS Error: " +
                eos_message("No valid volume found at the reference pressure and temperature"));
      tarn_eos::init_err_eos();
      return;
    }
  }
  // Step 4.
  const bool thermal = eos.itherm != 0;
  while (true) {
    float v = 0.0f, t = 0.0f;
    int status = 0;
    input_vt(eos, label, v, t, status);
    // The order of the tests matters: an empty answer also has status 0, and a refused answer may
    // hold a v of zero that the next test but one would take for a wish to leave.
    if (tov_console::inlen == 0) return;
    if (status != 0) continue;
    // This compares the number as typed, before scaling, so entering 0 ends the loop for ratios as
    // well as for volumes.
    if (v < 0.001f) return;
    // The library works on real volumes: a ratio of 0.95 with v00 of 40 is calculated at 38. The
    // typed v is kept for the result line, where it matches the label.
    const float volume = ratios ? v * v00 : v;
    tarn_eos::init_err_eos();
    // The pressure is the unknown here, so it is left empty and only temperature and volume are
    // checked.
    tarn_eos::physical_check(eos, std::nullopt, t, volume);
    if (point_refused()) continue;
    const float p = tarn_eos::get_pressure(volume, t, eos);
    tov_console::write_eos_error();
    // An error that still yields a finite pressure has been reported just above and the result is
    // printed all the same; only a non-finite one drops the point.
    if (!std::isfinite(p)) {
      write_out("*****EoS Error: Pressure calculated as not a number");
      tarn_eos::init_err_eos();
      continue;
    }
    std::string line = std::string(10, ' ') + "   PRESSURE AT " + tarn::trim(label) + "= " +
                       tarn::edit_f(v, 10, 5);
    // The temperature goes back to the user's scale for display only; t itself stays converted for
    // the phase and esd calls below.
    if (thermal)
      line += " AND T = " + tarn::edit_f(tov_console::tconvert(t, "out"), 6, 1) + scale_letter() +
              " IS " + tarn::edit_f(p, 9, 4);
    else
      line += " IS " + tarn::edit_f(p, 7, 3);
    // The phase depends on the calculated pressure, so it can only be found now; its line appears
    // above the result, which is written afterwards.
    if (eos.itran > 0) write_phase(p, t, eos);
    write_out_blank(1);
    write_out(line);
    // The uncertainty is propagated from the parameter esds, so it is given only when has_vcv
    // finds a matrix to work from.
    if (has_vcv(eos))
      write_out(std::string(21, ' ') + "ESTIMATED UNCERTAINTY IN P = " +
                tarn::edit_f(tarn_eos::get_pressure_esd(volume, t, eos), 7, 3) +
                " FROM ESD(PARAMS)");
  }
}

void get_temp(eos_type& eos) {
  // Step 1.
  tov_console::start_input_eos(eos);
  // Temperature is found by way of the thermal model, so without one there is nothing to solve for
  // and the command ends before any prompt.
  if (eos.itherm == 0) {
    write_out_blank(1);
    write_out("*****No thermal model loaded, no calculation possible");
    write_out_blank(1);
    return;
  }
  // Step 2.
  const std::string label = eos.linear ? "CELL EDGE" : "VOLUME";
  while (true) {
    float p = 0.0f, v = 0.0f;
    int status = 0;
    input_pv(eos, p, v, status);
    if (tov_console::inlen == 0) return;
    if (status != 0) continue;
    // A volume below 0.001 is taken as a request to leave, the same limit as in get_press.
    if (v < 0.001f) return;
    tarn_eos::init_err_eos();
    // Temperature is the unknown this time, so pressure and volume are checked without it.
    tarn_eos::physical_check(eos, p, std::nullopt, v);
    if (point_refused()) continue;
    const float t = tarn_eos::get_temperature(p, v, eos);
    // Two outcomes share this branch. A non-finite temperature ends the point, while a finite one
    // that came with an error is not printed as a result but still goes on to the phase and
    // expansion lines. The error state is cleared on the next pass, before the check.
    if (tarn_eos::err_eos || !std::isfinite(t)) {
      write_out("*****Error in calculating temperature, the error message is:");
      write_out(eos_message("Temperature calculated as not a number"));
      // Nothing more can be said about a point without a temperature.
      if (!std::isfinite(t)) continue;
    } else {
      write_out_blank(1);
      // The label is padded to nine characters, the length of CELL EDGE, so the equals sign stands
      // in the same column for VOLUME.
      write_out(std::string(10, ' ') + "   TEMPERATURE AT " + tarn::fit(label, 9) + "= " +
                tarn::edit_f(v, 10, 5) + " AND P = " + tarn::edit_f(p, 8, 3) + " IS " +
                tarn::edit_i(whole_degrees(tov_console::tconvert(t, "out")), 4) + scale_letter());
    }
    if (eos.itran > 0) write_phase(p, t, eos);
    const float alpha = tarn_eos::alpha_cal(p, t, eos);
    // Values within tiny_sp of zero count as zero and a clearly positive expansion prints nothing.
    // The warning matters because volume then does not rise with temperature at this point.
    if (alpha < -tiny_sp)
      write_out("        Be careful: At this P and T the thermal expansion is negative");
    else if (std::fabs(alpha) < tiny_sp)
      write_out("        Be careful: At this P and T the thermal expansion is zero");
  }
}

void run_get_volume(eos_type& eos) {
  // Step 1.
  tov_console::start_input_eos(eos);
  // A thermal model alone is not enough here: imodel must be set, whatever itherm holds.
  if (eos.imodel == 0) {
    write_out_blank(1);
    write_out("*****No eos model loaded, no calculation possible");
    write_out_blank(1);
    return;
  }
  // Step 2.
  const std::string label = eos.linear ? "CELL EDGE" : "VOLUME";
  while (true) {
    float p = 0.0f, t = 0.0f;
    int status = 0;
    input_pt(eos, p, t, status);
    if (tov_console::inlen == 0) return;
    if (status != 0) continue;
    // Step 3.
    tarn_eos::init_err_eos();
    // Only the input state is checked, as the volume is not yet known; a refused point never
    // reaches the volume search.
    tarn_eos::physical_check(eos, p, t);
    if (point_refused()) continue;
    // Step 4.  A volume the library could not find is never shown as one.
    const float v = tarn_eos::get_volume(p, t, eos);
    // The flag and the value are both tested, since either can show a failed search. The message
    // is read while the flag is still set, and the next pass clears it.
    if (tarn_eos::err_eos || !std::isfinite(v)) {
      write_out("*****Error in calculating volume, the error message is:");
      write_out(eos_message("Volume calculated as not a number"));
      continue;
    }
    write_out_blank(1);
    write_out(std::string(5, ' ') + label + " AT PRESSURE = " + tarn::edit_f(p, 8, 3) +
              " AND TEMPERATURE = " + tarn::edit_f(tov_console::tconvert(t, "out"), 8, 2) +
              scale_letter() + " IS " + tarn::edit_f(v, 10, 5));
  }
}

void run_get_pthermal(eos_type& eos) {
  // Step 1.
  tov_console::announce("Calculate thermal pressure and associated parameters");
  tov_console::start_input_eos(eos);
  // With neither model loaded the command ends quietly; a loaded EoS of the wrong type gets the
  // warning below instead.
  if (eos.imodel == 0 && eos.itherm == 0) return;
  // Step 2.
  if (!eos.pthermaleos) {
    tov_console::warning(
        "Eos is not a thermal-pressure EoS: these calculations cannot be performed");
    return;
  }
  // Step 3.
  while (true) {
    write_out_blank(2);
    float p = 0.0f, t = 0.0f;
    int status = 0;
    input_pt(eos, p, t, status);
    if (tov_console::inlen == 0) return;
    if (status != 0) continue;
    // A state below 0 K is refused, as VCAL refuses it.
    tarn_eos::init_err_eos();
    // The check stands before the lines are written because write_pthermal_lines clears the error
    // state when it starts and would lose the refusal.
    tarn_eos::physical_check(eos, p, t);
    if (point_refused()) continue;
    // Step 4.
    write_pthermal_lines(eos, p, t, true, true);
  }
}

// The volume at P and T is found first; the thermal pressure at that volume and T is then added to
// the pressure of the same volume at tref. The sum should lead back to the input P, which makes
// the last line a check on the whole chain. False means that no volume was found and only the
// error line was written.
bool write_pthermal_lines(const eos_type& eos, float p, float t, bool thermal_gamma,
                          bool check_text) {
  // A volume that the search did not find is reported, not used: every
  // line is built on it.
  tarn_eos::init_err_eos();
  const float v = tarn_eos::get_volume(p, t, eos);
  if (tarn_eos::err_eos || !std::isfinite(v)) {
    write_out("*****EoS Error: " + tarn::trim(tarn_eos::err_eos ? tarn_eos::err_eos_mess
                                                            : "Volume calculated as not a number"));
    tarn_eos::init_err_eos();
    return false;
  }
  // The caller chooses which gamma is shown; it enters the Gamma/V line too, but not the pressures
  // below.
  const float gamma =
      thermal_gamma ? tarn_eos::get_grun_th(p, t, eos) : tarn_eos::get_grun_pt(p, t, eos);
  write_out("               Volume is = " + tarn::edit_f(v, 8, 4));
  write_out("                   Gamma = " + tarn::edit_f(gamma, 8, 4));
  write_out("                 Gamma/V = " + tarn::edit_f(gamma / v, 8, 4));
  // This is the reference ratio from the parameters themselves, to be compared with Gamma/V at the
  // point; the two differ when gamma/V is not constant.
  write_out("               Gamma0/V0 = " + tarn::edit_f(eos.params(18) / eos.params(1), 8, 4));
  const float pth = tarn_eos::pthermal(v, t, eos);
  write_out("|     Thermal Pressure is = " + tarn::edit_f(pth, 8, 4));
  // Using tref in place of t leaves the thermal part out, so it is not counted twice in the sum.
  const float p0 = tarn_eos::get_pressure(v, eos.tref, eos);
  write_out("             Pref from V = " + tarn::edit_f(p0, 8, 4));
  // With 3.2 from the volume at tref and 1.8 thermal, the line reads 5.0, to be held against the P
  // that was typed. The remark is added only when check_text is set.
  write_out("       Ptotal = Pref+Pth = " + tarn::edit_f(p0 + pth, 8, 4) +
            (check_text ? " <<<If this does not match the P that you input, there is a problem"
                        : ""));
  return true;
}

// No parameter set is asked for: the command does nothing but print that it is unavailable.
void get_derivs() {
  write_out_blank(1);
  write_out("Not available without relinking: needs deriv routines in tarn_eos made public");
}

}  // namespace korvan_data
