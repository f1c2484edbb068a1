// PVCAL and TVCAL: calculation tables along pressure and temperature,
// written to a calc file, and the same tables for one axis, direction or
// plane of a cell set.
#include <cmath>
#include <fstream>
#include <string>
#include <string_view>

#include "console/data/eos_calcs.hpp"
#include "console/shell/console_files.hpp"
#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/input_eos.hpp"
#include "console/shell/main_menu.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_calctable.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_report.hpp"
#include "eos/eos_types.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/text.hpp"

namespace korvan_data {

namespace {

using tarn_eos::axis_type;
using tarn_eos::eos_cell_type;
using tarn_eos::eos_type;
using tov_console::write_out;
using tov_console::write_out_blank;

// The calc file of the three routines, filled before each use.
tov_console::console_file_type calfile;

constexpr int max_steps = 1000;

// The channel of the calc file.  The console's channel table serves 7 to
// 499 only, so the calc files take 11, as those of PTGRID and PVFILE do.
constexpr int calc_unit = 11;

// The command's argument text, to be put back as pending input later.
std::string pending_arguments() {
  using tov_console::inlen;
  return inlen > 0 ? tov_console::instring.substr(0, static_cast<std::size_t>(inlen))
                   : std::string();
}

// Fills calfile and opens it in APPEND mode; false when no file is open.
bool open_calfile() {
  calfile.label = "file for calc eos";
  calfile.unit = calc_unit;
  calfile.ext = "cal";
  tov_console::open_file(calfile, "APPEND");
  return calfile.is_open;
}

std::string unit_control() { return "UNIT=" + tarn::edit_i(calfile.unit, 2); }

// The set's use flags refreshed and its report written into the file.
void write_set_report(eos_type& eos) {
  tov_console::set_eos_use_console(eos);
  if (std::fstream* out = tov_console::unit_stream(calfile.unit))
    tarn_eos::write_info_eos(eos, out);
}

// One number from the first ten characters of the answer (F10.0), asked
// again while unreadable; false on an empty answer.
bool get_one_value(std::string_view prompt, float& value) {
  while (true) {
    tov_console::get_input(prompt);
    if (tov_console::inlen == 0) return false;
    const std::string typed =
        tov_console::instring.substr(0, static_cast<std::size_t>(tov_console::inlen));
    value = 0.0f;
    if (tov_console::several_numbers_refused(typed)) continue;
    if (tarn::fread(typed, "(F10.0)", {&value}) != tarn::read_status::error) return true;
  }
}

// PVCAL step 5: a temperature in the user scale, returned in kelvin; false
// on an empty answer.
bool get_table_temperature(float& t) {
  const std::string prompt =
      " INPUT TEMPERATURE (" + std::string(1, tov_console::tscale) + ") (blank to exit): ";
  while (true) {
    if (!get_one_value(prompt, t)) return false;
    t = tov_console::tconvert(t, "in");
    if (t >= -0.0001f) return true;
  }
}

// TVCAL step 5: a pressure; false on an empty answer.
bool get_table_pressure(float& p) {
  write_out_blank(1);
  return get_one_value(" INPUT PRESSURE (blank to exit): ", p);
}

// Steps 4-8 of PVCAL (pv true) or of TVCAL: the limits, then one table per
// temperature (or pressure) while the set has the second model; the file
// is closed at the end.
void write_tables(eos_type& eos, bool pv, eos_cell_type* cell, const axis_type* axis) {
  // Step 4.
  write_out_blank(1);
  const std::string prompt =
      pv ? std::string("INPUT PRESSURE LIMITS (MIN, optional), MAX AND STEP: ")
         : "INPUT TEMPERATURE LIMITS (MIN, optional), MAX AND STEP (" +
               std::string(1, tov_console::tscale) + "): ";
  float low = 0.0f;
  float high = 0.0f;
  float step = 0.0f;
  if (get_table_limits(prompt, low, high, step, !pv) &&
      table_range_ok(low, high, step, max_steps)) {
    const bool second_model = pv ? eos.itherm != 0 : eos.imodel != 0;
    const std::string scale(1, tov_console::tscale);
    while (true) {
      // Step 5.
      float held = pv ? eos.tref : 0.0f;
      if (second_model && !(pv ? get_table_temperature(held) : get_table_pressure(held))) break;
      std::fstream* out = tov_console::unit_stream(calfile.unit);
      if (out == nullptr) break;
      // Step 6.
      int rows = 0;
      int ierr = 0;
      tarn_eos::init_err_eos();
      if (pv)
        tarn_eos::write_calc_table(low, high, step, held, held, 0.0f, scale, eos, *out, rows,
                                   ierr, cell, axis);
      else
        tarn_eos::write_calc_table(held, held, 0.0f, low, high, step, scale, eos, *out, rows,
                                   ierr, cell, axis);
      // A file that refuses lines is reported when it is closed.
      if (out->fail()) break;
      // Step 7.
      write_out_blank(1);
      write_out(tarn::edit_i(rows, 6) + " DATA WRITTEN TO FILE " + tarn::trim(calfile.name));
      if (ierr != 0)
        tov_console::warning("Some calculations generated errors: see file for details");
      write_out_blank(1);
      // Step 8.
      if (!second_model) break;
    }
  }
  tov_console::close_file(calfile);
}

// The label of the axis: whole components as integers, others in F6.2.
std::string axis_label(const axis_type& axis) {
  bool whole = true;
  for (int i = 1; i <= 3; ++i) whole = whole && axis.vector(i) == std::round(axis.vector(i));
  return tarn::trim(tov_utilities::write_axis(axis, "", whole));
}

// do_pvt_list step 2: the heading of a cell-set table.
std::string cell_heading(const eos_cell_type& cell, const axis_type& axis) {
  const std::string angles = cell.angle_eos.iangle >= 1 ? " and angles" : "";
  const std::string tail = " calculated from EoS of cell axes" + angles + " **********";
  const bool direct = tarn::upper(tarn::trim(axis.vtype)) == "U";
  if (axis.ieos == -2 && !direct)
    return "*********Properties for d-spacing " + axis_label(axis) + tail;
  if (axis.ieos == 0)
    return "*********Properties for the volume calculated from EoS of cell axes" + angles +
           " **********";
  if (axis.ieos >= 1 && axis.ieos <= 6 && cell.loaded(axis.ieos) == tarn_eos::axis_calculated)
    return "*********Properties for axis " + tarn::trim(tarn_eos::axislabel(axis.ieos)) + tail;
  return "*********Properties for direction " + axis_label(axis) + tail;
}

// PVCAL or TVCAL on a parameter set, from step 1.
void run_calc_command(eos_type& eos, bool pv) {
  // Step 1.
  const std::string kept = pending_arguments();
  tov_console::start_input_eos(eos);
  if (pv && eos.imodel == 0) {
    write_out("No Pressure Eos Model Loaded, No calculations possible");
    return;
  }
  if (!pv && eos.itherm == 0) {
    write_out("No Thermal Model Loaded, No calculations possible");
    return;
  }
  // Step 2.
  tov_console::set_instring(kept);
  if (!open_calfile()) return;
  // Step 3.
  tov_console::write_header(unit_control());
  write_set_report(eos);
  // Steps 4-8.
  write_tables(eos, pv, nullptr, nullptr);
}

}  // namespace

void pvcal(eos_type& eos) { run_calc_command(eos, true); }

void tvcal(eos_type& eos) { run_calc_command(eos, false); }

void do_pvt_list(eos_type& eos, bool pv, eos_cell_type* cell, const axis_type* axis) {
  // Step 1.
  if (!open_calfile()) return;
  tov_console::write_header(unit_control());
  // Step 2.
  const bool cell_form = cell != nullptr && axis != nullptr;
  if (cell_form) {
    write_out("||          " + cell_heading(*cell, *axis) + "||", unit_control());
    if (std::fstream* out = tov_console::unit_stream(calfile.unit))
      tarn_eos::write_info_eos_cell_type(*cell, out);
  } else {
    write_set_report(eos);
  }
  // Step 3.
  write_tables(eos, pv, cell_form ? cell : nullptr, cell_form ? axis : nullptr);
}

}  // namespace korvan_data
