// ISOCHOR: isochors of a parameter set or of one axis of a cell-EoS set.
// Each isochor starts from a point (P, Tmin, V) and follows the constant
// volume (or length) V in temperature steps, listing P, its esd, T, V,
// alpha, the modulus and their product; the table can be appended to a
// calc file.
#include <cmath>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/cells/eoscells.hpp"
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
#include "eos/eos_cell_checks.hpp"
#include "eos/eos_cell_props.hpp"
#include "eos/eos_checks.hpp"
#include "eos/eos_esd.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_report.hpp"
#include "eos/eos_types.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/arrays.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace eoscells {

namespace {

using tarn_eos::axis_type;
using tarn_eos::eos_cell_type;
using tarn_eos::eos_type;
using tov_console::write_out;
using tov_console::write_out_blank;

constexpr int max_isochors = 50;
constexpr int max_points = 200;

// The channel of the isochor calc file (the console serves 7 to 499).
constexpr int isochor_unit = 21;

// What the computation works on: the mode (0 a parameter set, 1 a general
// direction of a cell set, 2 a slot with its own set, 3 a slot calculated
// from the others), the copy of the set for modes 0 and 2, and the cell set
// and direction for modes 1 and 3.
struct isochor_source {
  int mode = 0;
  eos_type eos;
  eos_cell_type* cell = nullptr;
  const axis_type* axis = nullptr;

  bool single_set() const { return mode == 0 || mode == 2; }

  float volume(float p, float t) const {
    return single_set() ? tarn_eos::get_volume(p, t, eos)
                        : tarn_eos::get_volume_cell(p, t, *cell, *axis);
  }
  float pressure(float v, float t) const {
    return single_set() ? tarn_eos::get_pressure(v, t, eos)
                        : tarn_eos::get_press_cell(v, t, *cell, *axis);
  }
};

// Result tables: per isochor its points (P, esd(P), T in kelvin, V, alpha x
// output factor, modulus, error mark) and their count.
struct isochor_point {
  float p = 0.0f;
  float esd = 0.0f;
  float t = 0.0f;
  float v = 0.0f;
  float alpha = 0.0f;
  float modulus = 0.0f;
  bool bad = false;
};

struct start_point {
  float p = 0.0f;
  float t = 0.0f;
  float v = 0.0f;
};

tarn::farray<tarn::farray<isochor_point, max_points>, max_isochors> results;
tarn::farray<int, max_isochors> npoints;
tarn::farray<start_point, max_isochors> starts;

tov_console::console_file_type isofile;

std::string scale_letter() { return std::string(1, tov_console::tscale); }

// The column header of the listings, in the user's temperature scale.
std::string column_header(bool length) {
  const std::string format =
      length ? "(8X,'Pressure esd(P)  Temp(',A1,')   Length    alphax10^5  MT    alpha.MTx10^5')"
             : "(8X,'Pressure esd(P)  Temp(',A1,')   Volume    alphax10^5  KT    alpha.KTx10^5')";
  return tarn::fformat(format, {scale_letter()});
}

// One number typed at the prompt; false on an empty answer.
bool read_value(std::string_view prompt, float& value) {
  tov_console::get_input_values(prompt, value, nullptr, "NOFEED");
  return tov_console::inlen > 0;
}

// The temperature range (limits converted to kelvin), asked again while it
// gives 200 steps or more.  With single true the minimum is raised to 0 K;
// otherwise false when the range is impossible (no isochor).
bool get_temperature_range(std::string_view prompt, bool single, float& tmin, float& tmax,
                           float& tstep) {
  while (true) {
    float low = 0.0f;
    float high = 0.0f;
    float step = 0.0f;
    tov_console::get_input_range(prompt, low, high, &step);
    const int typed = tov_console::inlen;
    low = tov_console::tconvert(low, "in");
    high = tov_console::tconvert(high, "in");
    if (single) {
      if (low < 0.0f) low = 0.0f;
    } else if (low < 0.0f || high <= low || typed < 2) {
      return false;
    }
    if ((high - low) / step < static_cast<float>(max_points)) {
      tmin = low;
      tmax = high;
      tstep = step;
      return true;
    }
    write_out("*****Tstep set too small, and will generate >200 T points per isochor");
  }
}

// One start point and the temperature range.
void get_isochor_start(const isochor_source& src, start_point& start, float& tstep,
                       float& tmax) {
  // Step 1.
  write_out_blank(1);
  write_out("     Input two of P,T, or V of a point on the isochor you want:");
  // Step 2.
  float v = 0.0f;
  while (true) {
    float p = 0.0f;
    float t = 0.0f;
    const bool p_given = read_value("         Input P:", p);
    const bool t_given = read_value("     Input T (" + scale_letter() + "): ", t);
    t = tov_console::tconvert(t, "in");
    if (t < 0.0f) t = 0.0f;
    if (p_given && t_given) {
      v = src.volume(p, t);
      break;
    }
    if (p_given || t_given) {
      while (!read_value("         Input V:", v) || v <= 0.0f)
        write_out("*****A valid volume value must be input");
      break;
    }
    write_out(" *****You must provide at least one value of P or T");
  }
  // Step 3.
  float tmin = 0.0f;
  get_temperature_range("INPUT TEMPERATURE LIMITS FOR ISOCHOR: MIN, MAX AND STEP (" +
                            scale_letter() + "): ",
                        true, tmin, tmax, tstep);
  // Step 4.
  start.t = tmin;
  start.v = v;
  start.p = src.pressure(v, tmin);
}

// The start points of a family and the temperature range; the number of
// isochors, 0 when the input gives none.  A family is bounded by the size
// of the tables: a pressure step that is not above zero, one isochor of
// equal volume steps, or more isochors than the tables hold are refused.
int get_isochor_ranges(const isochor_source& src, float& tstep, float& tmax) {
  // Step 1.
  float pmin = 0.0f;
  float pmax = 0.0f;
  tov_console::get_input_values("INPUT PRESSURE LIMITS MIN, MAX of START POINTS: ", pmin, &pmax);
  if (pmax <= pmin || tov_console::inlen < 2) return 0;
  // Step 2.
  write_out_blank(1);
  const bool steps_in_p = tov_console::get_answer("DO YOU WANT STEPS EQUAL IN P OR V", 'P', 'V',
                                                  "P") != 'V';
  float pstep = 0.0f;
  int n = 0;
  if (steps_in_p) {
    tov_console::get_input_values("INPUT PRESSURE STEP: ", pstep);
    if (!(pstep > 0.0f)) {
      write_out("*****The pressure step must be above zero");
      return 0;
    }
    if (!((pmax - pmin) / pstep < static_cast<float>(max_isochors))) {
      write_out("*****Pressure step too small: no more than " + tarn::edit_i(max_isochors, 0) +
                " isochors can be calculated");
      return 0;
    }
  } else {
    float count = 0.0f;
    tov_console::get_input_values("INPUT NUMBER OF ISOCHORS IN PRESSURE RANGE: ", count);
    // The nearest integer: below 1 gives up; 1 (no step in volume) and
    // more than the tables hold are refused.
    if (!(count >= 0.5f)) return 0;
    if (count < 1.5f || count >= static_cast<float>(max_isochors) + 0.5f) {
      write_out("*****The number of isochors must be from 2 to " +
                tarn::edit_i(max_isochors, 0));
      return 0;
    }
    n = static_cast<int>(std::lround(count));
  }
  // Step 3.
  float tmin = 0.0f;
  if (!get_temperature_range("INPUT TEMPERATURE LIMITS MIN, MAX AND STEP (" + scale_letter() +
                                 "): ",
                             false, tmin, tmax, tstep))
    return 0;
  // Step 4.
  int count = 0;
  if (steps_in_p) {
    for (float p = pmin; p <= pmax && count < max_isochors; p += pstep)
      starts(++count) = {p, tmin, src.volume(p, tmin)};
  } else {
    const float v1 = src.volume(pmin, tmin);
    const float v2 = src.volume(pmax, tmin);
    for (int j = 1; j <= n; ++j) {
      const float v = v1 + static_cast<float>(j - 1) * (v2 - v1) / static_cast<float>(n - 1);
      starts(++count) = {src.pressure(v, tmin), tmin, v};
    }
  }
  return count;
}

// Algorithm step 5: the points of every isochor; false (with the two
// messages) when an isochor would need more than the tables hold.
bool compute_isochors(isochor_source& src, int nisochors, float tstep, float tmax) {
  for (int i = 1; i <= max_isochors; ++i) npoints(i) = 0;
  const bool esds = src.mode == 0 && korvan_data::has_vcv(src.eos);
  const float alphafactor = src.single_set() ? src.eos.alphafactor : src.cell->common_eos.alphafactor;
  for (int i = 1; i <= nisochors; ++i) {
    const float v = starts(i).v;
    float t = starts(i).t;
    while (true) {
      if (npoints(i) == max_points) {
        write_out("*****Number of points on this isochor exceeds limit of 200");
        write_out("*****Rerun calculation with larger T step");
        return false;
      }
      isochor_point& point = results(i)(++npoints(i));
      tarn_eos::init_err_eos();
      point = {};
      // An error of any call is kept, not cleared by the next one.
      using tarn_eos::keep_error;
      point.p = src.pressure(v, t);
      point.t = t;
      point.v = v;
      if (esds) point.esd = keep_error([&] { return tarn_eos::get_pressure_esd(v, t, src.eos); });
      if (src.single_set()) {
        point.alpha = keep_error([&] { return tarn_eos::alpha_cal(point.p, t, src.eos); }) *
                      alphafactor;
        point.modulus = keep_error([&] { return tarn_eos::k_cal(v, t, src.eos, point.p); });
      } else {
        point.alpha =
            keep_error([&] { return tarn_eos::get_alpha_cell(point.p, t, *src.cell, *src.axis); }) *
            alphafactor;
        point.modulus =
            keep_error([&] { return tarn_eos::get_mod_cell(point.p, t, *src.cell, *src.axis); });
      }
      point.bad = tarn_eos::err_eos;
      t += tstep;
      if (t > tmax) break;
    }
  }
  return true;
}

// The point check of the rows: of src.eos for a single set, else of the
// own sets of the cell's loaded axes at the point's P and T.
struct point_checks {
  tarn_eos::physical_check_type single;
  std::vector<tarn_eos::physical_check_type> cell;
};

// One row of a listing; failures in the screen form (file false) or the
// file form.  The checks are prepared by prepare_checks.
std::string point_row(const isochor_source& src, const point_checks& checks,
                      const isochor_point& point, bool file) {
  const float t_user = tov_console::tconvert(point.t, "out");
  std::string failure;
  tarn_eos::init_err_eos();
  if (src.single_set())
    tarn_eos::physical_check(checks.single, std::nullopt, point.t, point.v);
  else
    tarn_eos::physical_check_cell(checks.cell, point.p, point.t);
  if (tarn_eos::err_eos) failure = tarn::trim(tarn_eos::err_eos_mess);
  if (failure.empty() && point.bad) failure = "Eos has invalid properties";
  if (!failure.empty()) {
    if (file)
      return tarn::fformat("(5X,2F9.3,F9.2,' : ',A)", {point.p, point.esd, t_user, failure});
    return tarn::fformat("(23X,F9.2,' : ',A)", {t_user, failure});
  }
  return tarn::fformat("(5X,2F9.3,F9.2,F12.5,3F9.2)",
                       {point.p, point.esd, t_user, point.v, point.alpha, point.modulus,
                        point.alpha * point.modulus});
}

// The point checks, prepared once for the rows of the listings.
void prepare_checks(const isochor_source& src, point_checks& checks) {
  if (src.single_set()) tarn_eos::prepare_physical_check(src.eos, checks.single);
  else checks.cell = tarn_eos::prepare_cell_checks(*src.cell);
}

void list_isochors(const isochor_source& src, int nisochors, const std::string& header) {
  point_checks checks;
  prepare_checks(src, checks);
  for (int i = 1; i <= nisochors; ++i) {
    if (npoints(i) < 1) continue;
    write_out_blank(2);
    write_out(header);
    for (int j = 1; j <= npoints(i); ++j)
      write_out(point_row(src, checks, results(i)(j), false));
  }
}

// Algorithm step 7: the tables appended to the isochor calc file; false
// when no file was opened.
bool save_isochors(isochor_source& src, int nisochors, const std::string& header) {
  isofile.label = "file for calc isochors";
  isofile.ext = "cal";
  isofile.unit = isochor_unit;
  tov_console::open_file(isofile, "APPEND");
  if (!isofile.is_open) return false;
  const std::string control = "UNIT=" + tarn::edit_i(isofile.unit, 2);
  // Step 1.
  tov_console::write_header(control);
  // Step 2.
  std::fstream* out = tov_console::unit_stream(isofile.unit);
  if (src.single_set()) {
    tov_console::set_eos_use_console(src.eos);
    if (out != nullptr) tarn_eos::write_info_eos(src.eos, out);
    write_out("||  This file contains calculated P,T points on isochor(s) of this EoS||", control);
  } else {
    if (out != nullptr) tarn_eos::write_info_eos_cell_type(*src.cell, out);
    const std::string what =
        src.mode == 1 ? "direction " + tarn::trim(tov_utilities::write_axis(*src.axis, "", true))
                      : "axis " + tarn::trim(tarn_eos::axislabel(src.axis->ieos));
    write_out("||          *********Properties for " + what +
                  " calculated from EoS of cell axes **********||",
              control);
  }
  // Step 3.
  point_checks checks;
  prepare_checks(src, checks);
  int written = 0;
  int last = 0;
  for (int i = 1; i <= nisochors; ++i) {
    if (npoints(i) < 1) continue;
    ++written;
    last = i;
    write_out("||" + tarn::trim(header), control);
    for (int j = 1; j <= npoints(i); ++j)
      write_out(point_row(src, checks, results(i)(j), true), control);
  }
  // Step 4.
  const std::string name = tarn::trim(isofile.name);
  if (!tov_console::close_file(isofile)) return true;
  write_out_blank(1);
  if (written == 1)
    write_out(tarn::fformat("('One Isochor with ',I3,' points written to file',A)",
                            {npoints(last), name}));
  else
    write_out(tarn::fformat("(I5,' Isochors written to file',A)", {written, name}));
  write_out_blank(1);
  return true;
}

}  // namespace

void run_isochor(eos_type& eos, eos_cell_type* cell, const axis_type* axis) {
  // Step 1: the mode.
  isochor_source src;
  bool length = false;
  if (cell != nullptr && axis != nullptr) {
    src.cell = cell;
    src.axis = axis;
    if (axis->ieos == -2) {
      src.mode = 1;
    } else if (axis->ieos < 0 || axis->ieos > 6) {
      tov_console::warning("Run isochor called with illegal value of axis%ieos = " +
                           tarn::edit_i(axis->ieos, 3));
      return;
    } else {
      const int code = cell->loaded(axis->ieos);
      if (code == tarn_eos::axis_no_eos) {
        tov_console::warning("Run isochor called with axis%ieos 0-6, but no eos loaded");
        return;
      }
      if (code == tarn_eos::axis_loaded || code == tarn_eos::axis_symmetry) {
        src.mode = 2;
        src.eos = cell->eos(axis->ieos);
      } else if (code == tarn_eos::axis_calculated) {
        src.mode = 3;
      } else {
        tov_console::warning("Run isochor called with illegal value of loaded = " +
                             tarn::edit_i(code, 3));
        return;
      }
    }
    length = axis->ieos != 0;
  } else {
    // Step 2.
    src.mode = 0;
    src.eos = eos;
    tov_console::start_input_eos(src.eos);
    if (src.eos.imodel == 0 || src.eos.itherm == 0) {
      write_out_blank(1);
      write_out("***** You must have parameters for a PVT EoS to calculate an Isochor!");
      return;
    }
    length = src.eos.linear;
  }
  const std::string header = column_header(length);

  // The main loop.
  while (true) {
    // Step 1.
    for (int i = 1; i <= max_isochors; ++i) starts(i) = {};
    write_out_blank(1);
    tov_console::get_input("DO YOU WANT TO CALCULATE A FAMILY OF ISOCHORS (Y, N or Blank to exit)?");
    if (tov_console::inlen == 0) return;
    // Step 2.
    float tstep = 1.0f;
    float tmax = 0.0f;
    int nisochors = 0;
    if (tov_console::answer("N") > 0) {
      get_isochor_start(src, starts(1), tstep, tmax);
      nisochors = 1;
    } else {
      nisochors = get_isochor_ranges(src, tstep, tmax);
      if (nisochors == 0) return;
    }
    // Step 3.
    if (!compute_isochors(src, nisochors, tstep, tmax)) continue;
    list_isochors(src, nisochors, header);
    // Step 4.
    write_out_blank(1);
    if (tov_console::get_answer_yn("DO YOU WANT TO SAVE THESE RESULTS TO A FILE", "N") == 'Y' &&
        !save_isochors(src, nisochors, header))
      return;
  }
}

}  // namespace eoscells
