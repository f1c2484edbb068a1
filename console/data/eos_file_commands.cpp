// The console's EoS file commands: listing a parameter set, loading one set
// of a file, saving one set, and the several-set files of the sub-menus.
// The file format itself is the library's (write_eos_file,
// read_multiple_eos_file); here are the prompts, the choice among sets, the
// checks after reading, the header box and save date, and the reports.
#include "console/data/eos_file_commands.hpp"

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/main_menu.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_checks.hpp"
#include "eos/eos_file.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_report.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace korvan_data {

namespace {

using tarn_eos::eos_type;
using tov_console::warning;
using tov_console::write_out;
using tov_console::write_out_blank;

constexpr int warning_length = 512;

// Any model present: the set is worth listing.
bool defined_for_listing(const eos_type& eos) {
  return eos.imodel != 0 || eos.itherm != 0 || eos.itran != 0 || eos.ishear != 0 ||
         eos.icross != 0 || eos.iangle != 0;
}

// A P-V, thermal or angle model present: the set is worth a file.
bool savable(const eos_type& eos) { return eos.imodel != 0 || eos.itherm != 0 || eos.iangle != 0; }

// eosparams_check on the set, its findings shown; errors as warnings or, for
// the several-set loader, as plain lines.
void check_and_report(eos_type& eos, bool error_as_plain_line = false) {
  tarn_eos::eosparams_check(eos);
  if (tarn_eos::err_eos) {
    if (error_as_plain_line) write_out(tarn_eos::err_eos_mess);
    else warning(tarn_eos::err_eos_mess);
  }
  if (tarn_eos::warn_eos) warning(tarn_eos::warn_eos_mess);
}

// A reader that returned without an error but gave no usable set (no set,
// or sets without any model) is reported as an error: nothing is loaded.
void flag_empty_file(const tarn_eos::eos_list_type& list, const std::string& name) {
  if (tarn_eos::err_eos) return;
  bool any = false;
  for (int k = 1; k <= list.n && k <= list.eos.size(); ++k) any = any || defined_for_listing(list.eos(k));
  if (!any) tarn_eos::set_err_eos("No EoS found in EoS file " + name);
}

// The reader's error: two blank lines and the message as a warning.
void report_reader_error() {
  write_out_blank(2);
  warning(tarn_eos::err_eos_mess);
}

// The control that sends write_out lines to the record's channel.
std::string unit_control(const tov_console::console_file_type& file) {
  return "UNIT=" + tarn::edit_i(file.unit, 2);
}

// A failed write: the library's error state names the file, and the
// console shows it as a warning.
void report_write_failure(const std::string& name) {
  tarn_eos::set_err_eos("Error writing to file " + name +
                        ": the EoS parameters may not have been saved");
  warning(tarn_eos::err_eos_mess);
}

// Whether the set, as SAVE writes it, reads back as a set with finite
// values: a NaN or a value its field cannot hold (written as Inf) gives a
// file that LOAD refuses or reads wrong.  The error and warning state is
// left cleared.
bool reads_back(const eos_type& eos) {
  std::ostringstream text;
  tarn_eos::init_err_eos();
  tarn_eos::write_eos_file(eos, text);
  std::vector<std::string> lines;
  std::istringstream in(text.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  eos_type back;
  tarn_eos::init_err_eos();
  tarn_eos::read_eos_in(tarn::aview<const std::string>(lines), back);
  bool ok = !tarn_eos::err_eos;
  for (int i = 1; ok && i <= tarn_eos::n_eospar; ++i) ok = std::isfinite(back.params(i));
  tarn_eos::init_err_eos();
  return ok;
}

// The save date: dd-MON-yyyy at hh:mm.
std::string save_date() {
  std::string date(11, ' ');
  tov_utilities::date_tov(date);
  const std::string now = tov_console::date_time_text();  // dd-Mon-yyyy hh:mm
  return tarn::cut(date + " at " + now.substr(now.size() - 5), 120);
}

// One line of LOAD's list of the sets of a file.  The P and T marks show
// every set with a P-V or a thermal part (Murnaghan and model 1 included).
std::string set_line(int j, const eos_type& eos) {
  std::string line = "     " + tarn::edit_i(j, 1) + ": " + tarn::trim(eos.title) + ":";
  if (eos.linear)
    line += " for direction " + tarn::trim(eos.direction) + " with";
  else if (eos.iangle < 1)
    line += "for V with";
  else
    line += " polynomial for cell angles";
  if (eos.imodel != 0) line += " P";
  if (eos.itherm != 0) line += " T";
  return line;
}

// The number of the set to load, 0 when the user declines.
int choose_set(const tarn_eos::eos_list_type& list) {
  const int n = list.n;
  if (n == 1) return 1;
  write_out("|    There are " + tarn::edit_i(n, 1) + " EoS in the file: ");
  for (int j = 1; j <= n; ++j) write_out(set_line(j, list.eos(j)));
  while (true) {
    float value = 0.0f;
    tov_console::get_input_values(
        "        Input number of EoS to load, <CR> to exit without load: ", value);
    if (tov_console::inlen == 0) return 0;
    const float choice = std::round(value);
    if (choice >= 1.0f && choice <= static_cast<float>(n)) return static_cast<int>(choice);
    warning("Invalid input, try again:");
  }
}

}  // namespace

void output_eos(eos_type& eos) {
  // Step 1.
  tov_console::set_eos_use_console(eos);
  // Step 2.
  if (!defined_for_listing(eos)) {
    write_out("***** No EoS parameters are loaded - use INPUT or LOAD or IMPORT");
    return;
  }
  // Step 3.
  tarn_eos::write_info_eos(eos, tov_console::screen);
  // Step 4.
  check_and_report(eos);
  // Step 5: after the check, so that the log shows any values it reset.
  if (tov_console::logfile.is_open) {
    if (std::fstream* log = tov_console::unit_stream(tov_console::logfile.unit)) {
      tarn_eos::write_info_eos(eos, log);
      log->flush();
    }
  }
}

void load_eos_file(eos_type& eos, bool& loaded, std::string& warning_text) {
  // Step 1.
  loaded = false;
  warning_text.clear();
  // Step 2.
  tov_console::open_file(eos_load_file, "OLD");
  if (!eos_load_file.is_open) return;
  // Step 3.
  const std::string name = tov_console::name_for_reader(eos_load_file);
  tarn_eos::eos_list_type list;
  tarn_eos::read_multiple_eos_file(name, list);
  tov_console::close_file(eos_load_file);
  flag_empty_file(list, name);
  // Step 4.
  if (tarn_eos::err_eos) {
    report_reader_error();
    return;
  }
  // Step 5.
  if (tarn_eos::warn_eos) warning_text = tarn::cut(tarn::trim(tarn_eos::warn_eos_mess), warning_length);
  // Step 6.
  const int k = choose_set(list);
  if (k < 1) return;
  // Steps 7 and 8.
  check_and_report(list.eos(k));
  eos = list.eos(k);
  loaded = true;
  // Step 9.
  if (eos.iangle > 0)
    warning(
        "This EoS file contains only an angle polynomial: this cannot be used for fitting data "
        "or eos calculations");
}

void save_eos_file(eos_type& eos) {
  using namespace tov_console;
  // Step 1.
  output_eos(eos);
  write_out_blank(1);
  // Step 2.
  if (!savable(eos)) {
    write_out("***** Nothing to Save to File!");
    return;
  }
  // A set whose file would not read back is not saved.
  if (!reads_back(eos)) {
    clear_input();
    warning("A parameter is not a number the file can hold (NaN or too large): the EoS cannot "
            "be saved");
    return;
  }
  // Step 3: a file name typed after the command waits for the file step.
  const std::string kept = inlen > 0 ? tarn::cut(instring, 255) : std::string();
  if (get_answer_yn("      Do you want to save this EoS to file", "Y") != 'Y') return;
  // Step 4.
  set_instring(kept);
  // Step 5.
  open_file(eos_save_file, "REPLACE CONFIRM");
  if (!eos_save_file.is_open) return;
  // Steps 6-8.
  const std::string name = tarn::trim(eos_save_file.name);
  write_header(unit_control(eos_save_file));
  const std::string old_date = eos.savedate;
  eos.savedate = save_date();
  tarn_eos::init_err_eos();
  if (std::fstream* out = unit_stream(eos_save_file.unit)) tarn_eos::write_eos_file(eos, *out);
  // Step 9, or the failure when the file did not take the lines.
  if (tov_console::written_well(eos_save_file)) {
    if (tarn_eos::warn_eos) warning(tarn_eos::warn_eos_mess);
    write_out_blank(1);
    write_out("     Eos parameters written to file " + name);
    write_out_blank(1);
  } else {
    eos.savedate = old_date;
    report_write_failure(name);
  }
}

void save_meos_file(tarn_eos::eos_list_type& list) {
  using namespace tov_console;
  // Step 1.
  open_file(eos_save_file, "REPLACE CONFIRM");
  if (!eos_save_file.is_open) return;
  const std::string name = tarn::trim(eos_save_file.name);
  // Step 2: every element of the array, savable ones only.
  int count = 0;
  tarn_eos::init_err_eos();
  std::fstream* out = unit_stream(eos_save_file.unit);
  for (const eos_type& eos : list.eos) {
    if (!savable(eos) || out == nullptr) continue;
    write_header(unit_control(eos_save_file));
    tarn_eos::write_eos_file(eos, *out);
    ++count;
  }
  // Step 3.
  if (tov_console::written_well(eos_save_file)) {
    if (tarn_eos::warn_eos) warning(tarn_eos::warn_eos_mess);
    write_out_blank(1);
    write_out("     Parameters for " + tarn::edit_i(count, 2) + " EoS written to file: " + name);
    write_out("     With the Eos titles: ");
    for (const eos_type& eos : list.eos) write_out("       " + tarn::fit(eos.title, 80));
    write_out_blank(1);
  } else {
    report_write_failure(name);
  }
}

void load_meos_file(tarn_eos::eos_list_type& list, bool& loaded) {
  // Step 1.
  tarn_eos::deallocate_eos_list(list);
  loaded = false;
  // Step 2.
  tov_console::open_file(eos_load_file, "OLD");
  if (!eos_load_file.is_open) return;
  // Step 3.
  const std::string name = tov_console::name_for_reader(eos_load_file);
  tarn_eos::read_multiple_eos_file(name, list);
  tov_console::close_file(eos_load_file);
  // A failed read leaves no set behind: the callers report the empty list.
  if (tarn_eos::err_eos) tarn_eos::deallocate_eos_list(list);
  // Step 4.
  for (int k = 1; k <= list.n; ++k) check_and_report(list.eos(k), true);
  // Step 5.
  loaded = true;
}

void load_eos_file_old(eos_type& eos, bool& loaded, std::string& warning_text) {
  loaded = false;
  warning_text.clear();
  tov_console::open_file(eos_load_file, "OLD");
  if (!eos_load_file.is_open) return;
  const std::string name = tov_console::name_for_reader(eos_load_file);
  eos_type read;
  tarn_eos::init_eos_type(read);
  tarn_eos::init_err_eos();
  tarn_eos::read_eos_file(name, read);
  tov_console::close_file(eos_load_file);
  if (!tarn_eos::err_eos && !defined_for_listing(read))
    tarn_eos::set_err_eos("No EoS found in EoS file " + name);
  if (tarn_eos::err_eos) {
    report_reader_error();
    return;
  }
  if (tarn_eos::warn_eos) warning_text = tarn::cut(tarn::trim(tarn_eos::warn_eos_mess), warning_length);
  if (read.iangle > 0) {
    warning(
        "This EoS file contains only an angle polynomial: not valid in this context. No "
        "parameters loaded");
    return;
  }
  check_and_report(read);
  eos = read;
  loaded = true;
}

}  // namespace korvan_data
