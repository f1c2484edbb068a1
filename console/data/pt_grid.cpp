// PTGRID and PVFILE: a property on a P-T grid, and the properties at the
// P-T points of a file.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/data/eos_calcs.hpp"
#include "console/shell/console_files.hpp"
#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/input_eos.hpp"
#include "console/shell/main_menu.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_calctable.hpp"
#include "eos/eos_checks.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_report.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/arrays.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace korvan_data {

namespace {

using tarn_eos::eos_type;
using tov_console::console_file_type;
using tov_console::warning;
using tov_console::write_out;
using tov_console::write_out_blank;

constexpr std::array<const char*, 4> property_names = {"Volume", "Density", "K", "alpha"};
constexpr int max_t_steps = 100;
constexpr int grid_line_length = 512;
constexpr int message_length = 255;
constexpr int input_line_length = 255;
constexpr int max_numbers = 10;

// Channels of the calc file and of the file of points.  The console's
// channel table serves 7 to 499 only, so the calc files of these commands
// take 11 and the point file 12.
constexpr int calc_unit = 11;
constexpr int points_unit = 12;

// The control that sends write_out lines to the record's channel.
std::string unit_control(const console_file_type& file) {
  return "UNIT=" + tarn::edit_i(file.unit, 2);
}

// The head of a calc file: the banner box, then the report of the set with
// its use flags refreshed.
void write_file_head(eos_type& eos, const console_file_type& file) {
  tov_console::write_header(unit_control(file));
  tov_console::set_eos_use_console(eos);
  if (std::fstream* out = tov_console::unit_stream(file.unit)) tarn_eos::write_info_eos(eos, out);
}

// The first width characters of the rformat text of the value.
std::string number_field(float value, int width) {
  return tarn_string_utilities::rformat_field(value, width).substr(0, static_cast<std::size_t>(width));
}

// ---- PTGRID ------------------------------------------------------------------

// Step 2: the property chosen, 1 to 4; 0 to end the command.
int choose_property() {
  while (true) {
    write_out("     Choose a property to calculate from the list:");
    for (int k = 1; k <= 4; ++k)
      write_out("     " + tarn::edit_i(k, 1) + ": " + property_names[static_cast<std::size_t>(k - 1)]);
    float value = 0.0f;
    tov_console::get_input_values("     Enter selection (number):", value);
    const float choice = std::round(value);
    if (choice < 1.0f) return 0;
    if (choice <= 4.0f) return static_cast<int>(choice);
    write_out("*****Invalid input, try again");
  }
}

// The largest number of pressure steps whose grid the memory can hold: a
// row of the widest grid (max_t_steps values and a text line) per pressure,
// in at most a quarter of the machine's memory.
long long max_pressure_steps() {
  const long page = sysconf(_SC_PAGESIZE);
  const long pages = sysconf(_SC_PHYS_PAGES);
  const double memory = page > 0 && pages > 0 ? static_cast<double>(page) * static_cast<double>(pages)
                                              : 1.0e9;
  const double row = max_t_steps * sizeof(float) + grid_line_length + sizeof(std::string);
  return static_cast<long long>(std::min(memory / 4.0 / row, static_cast<double>(std::numeric_limits<int>::max() - 1)));
}

// Step 3: the pressure limits, asked again with the reason until they give
// a grid; false on an empty answer.
bool pressure_limits(float& pmin, float& pmax, float& pstep) {
  const long long max_steps = max_pressure_steps();
  while (true) {
    write_out_blank(1);
    if (!get_table_limits("INPUT PRESSURE LIMITS (MIN, optional), MAX AND STEP: ", pmin, pmax,
                          pstep, false))
      return false;
    const std::string refusal = range_refusal(pmin, pmax, pstep, max_steps);
    if (refusal.empty()) return true;
    if (range_count(pmin, pmax, pstep) - 1 > max_steps)
      write_out("*****Too many P steps to fit into the memory available, try a larger Pstep");
    else
      write_out("*****" + refusal + ", try again");
  }
}

// Step 4: the temperature limits in kelvin; a grid has fewer than
// max_t_steps temperature steps.  False on an empty answer.
bool temperature_limits(float& tmin, float& tmax, float& tstep) {
  const std::string prompt = "INPUT TEMPERATURE LIMITS (MIN, optional), MAX AND STEP (" +
                             std::string(1, tov_console::tscale) + "): ";
  while (true) {
    if (!get_table_limits(prompt, tmin, tmax, tstep, true)) return false;
    const std::string refusal = range_refusal(tmin, tmax, tstep, max_t_steps - 1);
    if (refusal.empty()) return true;
    if (range_count(tmin, tmax, tstep) > max_t_steps)
      write_out("*****Too many T steps to fit into available space, try a larger Tstep");
    else
      write_out("*****" + refusal + ", try again");
  }
}

// The temperature columns a line of the given length holds in full: the
// pressure field of 6 characters, then 9 for each column.
int full_columns(std::size_t line_length) { return static_cast<int>((line_length - 6) / 9); }

// The warning of a grid wider than its lines: how many of its temperature
// columns the screen or the file shows.
void warn_cut_columns(int nt, std::size_t line_length, const char* where) {
  const int shown = full_columns(line_length);
  if (nt <= shown) return;
  warning(std::string(where) + " shows " + std::to_string(shown) + " of the " + std::to_string(nt) +
          " temperature columns");
}

// Step 6: the property at one point.  Any error, and a value that is not a
// finite number, leaves the library's error flag set.
float grid_value(int property, float p, float t, const eos_type& eos,
                 const tarn_eos::physical_check_type& check) {
  tarn_eos::init_err_eos();
  tarn_eos::physical_check(check, p, t);
  if (tarn_eos::err_eos) return 0.0f;
  float value = 0.0f;
  if (property == 4) {
    value = eos.alphafactor * tarn_eos::alpha_cal(p, t, eos);
  } else {
    // V and K as the check found them.
    const float v = tarn_eos::checked_volume(check, p, t, eos);
    if (tarn_eos::err_eos) return 0.0f;
    if (property == 1) value = v;
    else if (property == 2) value = eos.density0 * eos.params(1) / v;
    else value = tarn_eos::checked_k(check, v, t, eos, p);
  }
  if (!tarn_eos::err_eos && !std::isfinite(value))
    tarn_eos::set_err_eos("The calculated value is not a finite number at P,T = " +
                          tarn::strip(number_field(p, 10)) + ", " +
                          tarn::strip(number_field(t, 10)));
  return tarn_eos::err_eos ? 0.0f : value;
}

// Step 7: the warning about the points that failed.
void fill_grid(int property, const eos_type& eos, const tarn::darray<float>& pressures,
               const tarn::darray<float>& temperatures, tarn::dmatrix<float>& grid) {
  std::string first_message;
  if (!ptgrid_values(property, eos, pressures, temperatures, grid, first_message)) return;
  warning("The EoS is not valid at some PT conditions in the table. Values are set zero");
  write_out("*****Error message is: " + tarn::trim(first_message));
}

// Step 8: the lines of the grid, each at most grid_line_length characters.
tarn::darray<std::string> grid_lines(int property, const eos_type& eos,
                                     const tarn::darray<float>& pressures,
                                     const tarn::darray<float>& temperatures,
                                     const tarn::dmatrix<float>& grid) {
  const int np = pressures.size();
  const int nt = temperatures.size();
  tarn::darray<std::string> lines(np + 5);
  lines(1) = std::string(30, ' ') + "Grid of " +
             tarn::trim(property_names[static_cast<std::size_t>(property - 1)]) + " values";
  if (property == 4)
    lines(1) += " multiplied by" +
                tarn::edit_i(std::llround(static_cast<double>(eos.alphafactor) / 1.0e5), 2) +
                "x10^5";
  lines(2) = std::string(35, ' ') + "Temperatures in " + std::string(1, tov_console::tscale);
  lines(3) = std::string(6, ' ');
  for (int j = 1; j <= nt; ++j)
    lines(3) += "  " + tarn::edit_i(std::llround(tov_console::tconvert(temperatures(j), "out")), 7);
  lines(3) = tarn::cut(lines(3), grid_line_length);
  lines(4) = "Press." + std::string(static_cast<std::size_t>(tarn::len_trim(lines(3)) - 6), '_');
  for (int i = 1; i <= np; ++i) {
    std::string& line = lines(i + 4);
    line = number_field(pressures(i), 5) + ":";
    for (int j = 1; j <= nt; ++j) line += " " + number_field(grid(i, j), 8);
    line = tarn::cut(line, grid_line_length);
  }
  lines(np + 5) = std::string(lines(4).size(), '_');
  return lines;
}

// Step 12: the grid appended to the open file; false when it did not take
// the lines.
bool write_grid_to_file(const tarn::darray<std::string>& lines, const console_file_type& file) {
  std::fstream* out = tov_console::unit_stream(file.unit);
  if (out == nullptr) return false;
  for (const std::string& line : lines)
    if (!tarn::is_blank(line)) *out << tarn::trim(line) << '\n';
  *out << "\n\n\n\n";
  out->flush();
  return !out->fail();
}

// Step 5: storage for the grid, or false after the allocation-error line.
bool allocate_grid(int np, int nt, tarn::dmatrix<float>& grid) {
  try {
    grid = tarn::dmatrix<float>(np, nt);
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  std::string address;
  int status = 1;
  tov_console::get_param("MAIL", address, status);
  if (status != 0) address = "the Korvan maintainers";
  write_out("*****Allocation error: no memory for the grid, please report to " +
            tarn::trim(address));
  return false;
}

// Steps 2 to 12; returns when the command ends, with the file possibly open.
void ptgrid_loop(eos_type& eos, console_file_type& calfile) {
  bool head_written = false;
  while (true) {
    // Steps 2 to 4.
    const int property = choose_property();
    if (property < 1) return;
    float pmin = 0.0f, pmax = 0.0f, pstep = 0.0f;
    if (!pressure_limits(pmin, pmax, pstep)) return;
    float tmin = 0.0f, tmax = 0.0f, tstep = 0.0f;
    if (!temperature_limits(tmin, tmax, tstep)) return;

    // Steps 5 to 8.
    const tarn::darray<float> pressures = range_points(pmin, pmax, pstep);
    const tarn::darray<float> temperatures = range_points(tmin, tmax, tstep);
    tarn::dmatrix<float> grid;
    if (!allocate_grid(pressures.size(), temperatures.size(), grid)) return;
    fill_grid(property, eos, pressures, temperatures, grid);
    const tarn::darray<std::string> lines = grid_lines(property, eos, pressures, temperatures, grid);

    // Step 9.
    write_out_blank(2);
    for (const std::string& line : lines)
      if (!tarn::is_blank(line)) write_out(line);
    write_out_blank(2);
    warn_cut_columns(temperatures.size(), tov_console::max_out_line, "The screen");

    // Steps 10 and 11.
    if (tov_console::get_answer_yn("   DO YOU WANT TO SAVE THESE RESULTS TO A FILE", "N") != 'Y')
      continue;
    calfile.label = "file for PTgrid";
    calfile.unit = calc_unit;
    calfile.ext = "cal";
    tov_console::open_file(calfile, "APPEND");
    if (!calfile.is_open) continue;
    if (!head_written) {
      write_file_head(eos, calfile);
      head_written = true;
    }

    // Step 12.
    if (!write_grid_to_file(lines, calfile)) {
      write_out("   Error writing data table to file");
      return;
    }
    write_out("   Data table written to file");
    write_out_blank(2);
    warn_cut_columns(temperatures.size(), grid_line_length, "The file");
  }
}

// ---- PVFILE ------------------------------------------------------------------

// A point's P and T (kelvin) in six-character fields, as the error lines
// of the file show them.
std::string point_fields(float p, float t) {
  return tarn::trim(number_field(p, 6)) + "  " + tarn::trim(number_field(t, 6));
}

}  // namespace

bool ptgrid_values(int property, const eos_type& eos, const tarn::darray<float>& pressures,
                   const tarn::darray<float>& temperatures, tarn::dmatrix<float>& grid,
                   std::string& first_message) {
  bool failed = false;
  tarn_eos::physical_check_type check;
  tarn_eos::prepare_physical_check(eos, check);
  for (int i = 1; i <= pressures.size(); ++i) {
    for (int j = 1; j <= temperatures.size(); ++j) {
      grid(i, j) = grid_value(property, pressures(i), temperatures(j), eos, check);
      if (tarn_eos::err_eos && !failed) {
        failed = true;
        first_message = tarn::cut(tarn_eos::err_eos_mess, message_length);
      }
    }
  }
  return failed;
}

void pvfile_rows(const std::vector<std::string>& point_lines, bool p_first,
                 const std::string& scale, const eos_type& eos, std::ostream& out, int& found,
                 int& calculated, bool& failed) {
  tarn_eos::calc_table_set_type rows;
  tarn_eos::prepare_calc_table(eos, rows);
  // A row whose calculation raised an error is replaced by its error line,
  // so that no value of a failed point reads as a result.
  tarn::darray<float> values(max_numbers);
  tarn::darray<int> ivalues(max_numbers);
  std::string row;
  for (const std::string& line : point_lines) {
    int n = 0;
    int ierr = 0;
    tov_utilities::num_from_text(line, values, ivalues, n, ierr);
    if (ierr != 0 || n < 2) break;
    float p = values(1);
    float t = values(2);
    if (!p_first) tov_utilities::swap(p, t);
    if (scale == "C") t += 273.15f;
    ++found;
    tarn_eos::init_err_eos();
    tarn_eos::physical_check(rows.check, p, t);
    if (tarn_eos::err_eos) {
      out << point_fields(p, t) << " :   " << tarn::trim(tarn_eos::err_eos_mess) << '\n';
      failed = true;
      continue;
    }
    tarn_eos::calc_table_text(p, t, scale, eos, rows, row);
    if (tarn_eos::err_eos) {
      out << point_fields(p, t) << ":   " << tarn::trim(tarn_eos::err_eos_mess) << '\n';
      failed = true;
      continue;
    }
    out << std::string_view(row).substr(0, static_cast<std::size_t>(tarn::len_trim(row))) << '\n';
    ++calculated;
  }
}

void run_ptgrid(eos_type& eos) {
  // Step 1.
  tov_console::start_input_eos(eos);
  if (eos.imodel == 0) {
    write_out(eos.itherm == 0 ? "*****No Eos Model Loaded, No calculations possible"
                              : "*****Only a thermal model loaded, use PROPS or TVCAL");
    return;
  }
  if (eos.itherm == 0) {
    write_out("*****Only a pressure model loaded, use PROPS or PVCAL");
    return;
  }
  // Steps 2 to 12, then step 13.
  console_file_type calfile{"", "file for PTgrid", calc_unit, false, "cal", ""};
  ptgrid_loop(eos, calfile);
  if (calfile.is_open) tov_console::close_file(calfile);
}

void pvcal_list(eos_type& eos) {
  using namespace tov_console;
  // Step 1.
  start_input_eos(eos);
  if (eos.imodel == 0) {
    write_out("No Pressure Eos Model Loaded, No calculations possible");
    return;
  }
  // Step 2.
  write_out_blank(1);
  write_out(
      "*****This utility allows you to calculate the EoS properties at P,T points in a text "
      "file, one per line");
  if (get_answer_yn("     Do you want to continue?", "Y") != 'Y') return;
  // Step 3.
  write_out_blank(1);
  write_out("*****First select the file with your P,T data points");
  console_file_type infile{"", "text file with P,T list", points_unit, false, "dat", ""};
  open_file(infile, "OLD");
  if (!infile.is_open) return;
  // The file is read whole here, so that an output file of the same name
  // cannot feed its own rows back.
  std::vector<std::string> point_lines;
  {
    std::ifstream in(name_for_reader(infile));
    std::string line;
    while (read_line(in, line)) point_lines.push_back(tarn::cut(line, input_line_length));
  }
  // Step 4.
  write_out_blank(1);
  const bool p_first = get_answer_yn("     Does your text file have P then T?", "Y") == 'Y';
  const std::string scale =
      get_answer("Input the Temperature scale of the data ", 'K', 'C', "K") == 'C' ? "C" : "K";
  // Step 5.
  write_out_blank(1);
  write_out("*****Now select the file for output");
  console_file_type calfile{"", "file for calc eos", calc_unit, false, "cal", ""};
  open_file(calfile, "APPEND");
  if (!calfile.is_open) {
    close_file(infile);
    return;
  }
  // Step 6.
  write_file_head(eos, calfile);
  std::fstream* out = unit_stream(calfile.unit);
  if (out != nullptr) tarn_eos::write_calc_table_header(eos, *out, scale);

  // Step 7.
  int found = 0;
  int calculated = 0;
  bool failed = false;
  if (out != nullptr)
    pvfile_rows(point_lines, p_first, scale, eos, *out, found, calculated, failed);

  // Step 8.
  if (found > 0 && calculated > 0) {
    write_out(tarn::edit_i(found, 8) + " data points found in the file");
    write_out(std::string(8, ' ') + " Eos data calculated for " + tarn::edit_i(calculated, calculated > 99999 ? 0 : 5) +
              " data points and written to file");
  } else if (found > 0) {
    write_out("     No PT points calculated");
  } else {
    write_out("    No PT data points found in the file");
  }
  if (failed)
    warning("The EoS is not valid at some PT conditions in the input file. See output file for "
            "details");
  // Step 9.
  close_file(infile);
  close_file(calfile);
}

}  // namespace korvan_data
