// READ, CLEAR and WRITE of the current dataset: P-V-T data files read into
// it (replacing it or added as a new data group), its summary, and its
// data written back to files, one data kind per file.
#include <algorithm>
#include <fstream>
#include <string>

#include "console/cells/eoscells.hpp"
#include "console/data/data_commands.hpp"
#include "console/data/eos_console.hpp"
#include "console/shell/console_files.hpp"
#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "eos/eos_data.hpp"
#include "eos/eos_datafile.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_types.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace korvan_data {

namespace {

using eos_console::dat;
using tarn_eos::eos_data_list_type;

constexpr const char* no_data_loaded =
    "             THERE ARE NO DATA LOADED - USE \"READ\" TO LOAD DATA TO KORVAN";

// The file records of READ and WRITE, kept for the run.
tov_console::console_file_type data_file{"", "data file", 11, false, "dat", ""};
tov_console::console_file_type write_file{"", "file for data", 49, false, "dat", ""};

int count_of(const eos_data_list_type& list) { return std::min(list.n, list.eosd.size()); }

// The columns of the flags first, first+2, ... first+16 present in the list,
// as three-character labels each followed by a comma, the last comma blank.
std::string column_list(const eos_data_list_type& list, int first) {
  static constexpr std::string_view labels = "T  P  V  a  b  c  al be ga ";
  std::string text;
  for (int j = 0; j < 9; ++j)
    if (list.ic_dat(first + 2 * j) == 1)
      text = tarn::trim(text) + std::string(labels.substr(3 * static_cast<std::size_t>(j), 3)) + ",";
  if (!text.empty()) text.back() = ' ';
  return text;
}

// The unit names of the two lists that differ, as lines for the warning;
// a blank name (a file that does not say) differs from none.
std::string unit_differences(const eos_data_list_type& loaded, const eos_data_list_type& added) {
  std::string lines;
  const std::pair<const char*, const std::string eos_data_list_type::*> units[] = {
      {"pressure", &eos_data_list_type::pscale_name},
      {"volume", &eos_data_list_type::vscale_name},
      {"length", &eos_data_list_type::lscale_name}};
  for (const auto& [what, field] : units) {
    const std::string a = tarn::trim(loaded.*field);
    const std::string b = tarn::trim(added.*field);
    if (a.empty() || b.empty() || tarn::upper(a) == tarn::upper(b)) continue;
    lines += std::string("|      The ") + what + " unit is " + a + " in the loaded data and " + b +
             " in the new file";
  }
  return lines;
}

// Step 3 of the merge: flags 1 to 6 and every esd flag when either list
// has them, so that no esd of either file is lost on writing; the value
// flags from V on and the last flag only when both have them.
int merged_flag(int k, const eos_data_list_type& a, const eos_data_list_type& b) {
  const bool either = a.ic_dat(k) == 1 || b.ic_dat(k) == 1;
  const bool both = a.ic_dat(k) == 1 && b.ic_dat(k) == 1;
  const bool esd_column = k >= 5 && k <= 21 && k % 2 == 1;
  return (k <= 6 || esd_column) ? either : both;
}

// Adds the new file to the loaded data as a new data group.
void merge_new_group(const eos_data_list_type& added) {
  // Step 1.
  const int group = get_max_group(dat) + 1;
  // Step 2.
  const int n_old = count_of(dat);
  const int n_new = count_of(added);
  eos_data_list_type merged = header_of(dat);
  std::string system;
  eoscells::min_system(added.system, dat.system, system);
  merged.system = tarn::cut(system, 40);
  // Step 3.
  for (int k = 1; k <= 22; ++k) merged.ic_dat(k) = merged_flag(k, dat, added);
  // Step 4.
  tarn_eos::allocate_eos_data_list(n_old + n_new, merged);
  if (merged.n != n_old + n_new) {
    tov_console::warning(tarn_eos::err_eos_mess);
    return;
  }
  for (int i = 1; i <= n_old; ++i) merged.eosd(i) = dat.eosd(i);
  for (int i = 1; i <= n_new; ++i) {
    merged.eosd(n_old + i) = added.eosd(i);
    merged.eosd(n_old + i).igrp(1) = group;
  }
  // Step 5.
  dat = std::move(merged);
  tov_console::write_out("     This data has been added as group " + tarn::edit_i(group, 3));
  tov_console::write_out_blank(1);
  warn_group_without_scale(group);
}

}  // namespace

eos_data_list_type header_of(const eos_data_list_type& list) {
  eos_data_list_type h;
  h.title = list.title;
  h.system = list.system;
  h.ic_dat = list.ic_dat;
  h.pscale_name = list.pscale_name;
  h.vscale_name = list.vscale_name;
  h.lscale_name = list.lscale_name;
  return h;
}

bool read_data(bool skip) {
  using namespace tov_console;
  // Step 1.
  open_file(data_file, "OLD");
  if (!data_file.is_open) return false;
  // Step 2.
  const std::string name = name_for_reader(data_file);
  eos_data_list_type from_file;
  tarn_eos::read_eos_datafile(name, from_file);
  close_file(data_file);
  // Step 3.
  if (tarn_eos::err_eos) {
    std::string message = tarn::trim(tarn_eos::err_eos_mess);
    if (tarn_eos::err_eos_mess.ends_with("file ")) message += " " + name;
    write_out_blank(1);
    write_out("ERROR READING DATA FILE: " + message);
    return false;
  }
  // Step 4.
  if (count_of(from_file) <= 0) {
    write_out("    No data in data file");
    return false;
  }
  // Data that the reader omitted (impossible cells) are named by line.
  if (tarn_eos::warn_eos) warning(tarn::trim(tarn_eos::warn_eos_mess));
  bool replaced = false;
  if (count_of(dat) <= 0) {
    // Step 5.
    dat = from_file;
    replaced = true;
    report_data(dat);
  } else {
    // Step 6.
    report_data(from_file);
    write_out("    The new file has " + tarn::edit_i(count_of(from_file), 0) + " data ");
    const char choice =
        get_answer("Do you want to overwrite the current data or add this new data", 'O', 'A', "A");
    if (choice == 'O') {
      dat = from_file;
      replaced = true;
    } else {
      const std::string differences = unit_differences(dat, from_file);
      if (!differences.empty()) {
        warning("The units of the new data are not those of the loaded data:" + differences);
        if (get_answer_yn("Do you want to add the new data to the loaded data", "N") != 'Y') {
          write_out("     Data in Korvan has not been changed");
          return false;
        }
      }
      merge_new_group(from_file);
    }
  }
  // Step 7.
  eos_console::iflag(2) = 1;
  tarn_eos::set_xdatatypes(eos_console::xdatatypes, dat, false);
  // Step 8.
  if (!skip) select_data();
  return replaced;
}

void report_data(const eos_data_list_type& list) {
  using tov_console::write_out;
  using tov_console::write_out_blank;
  write_out_blank(1);
  write_out("     " + tarn::edit_i(list.n, 5) + " Data read from file");
  write_out("        The title on the file is: " + tarn::trim(list.title));
  write_out("             The data in the file is for:" + column_list(list, 4));
  bool any_esd = false;
  for (int k = 5; k <= 21; k += 2) any_esd = any_esd || list.ic_dat(k) == 1;
  if (any_esd) write_out("               with esds in the file for:" + column_list(list, 5));
  const int kind = count_of(list) >= 1 ? list.eosd(1).xtype : 0;
  if (kind == 1 || kind == 2) {
    write_out("                   The data is " + tarn::trim(tarn_eos::datatype_names(kind)));
  } else if (!tarn::is_blank(list.system) &&
             tarn::upper(list.system).find("TRIC") == std::string::npos) {
    write_out("        Other cell parameters set by crystal system = " + tarn::trim(list.system));
  }
}

void clear_data() {
  using namespace tov_console;
  // Step 1.
  if (count_of(dat) <= 0) {
    write_out("|     No data to delete");
    return;
  }
  // Step 2.
  warning("This command will delete all of your data loaded in Korvan");
  if (get_answer_yn("Are you sure you want to clear all data", "N") != 'Y') {
    // Step 4.
    write_out("     Data in Korvan has not been changed");
    return;
  }
  // Step 3.
  tarn_eos::deallocate_eos_data_list(dat);
  dat.n = 0;
  eos_console::iflag.fill(0);
  eos_console::sigmas.fill(0);
  eos_console::ndatls = 0;
  eos_console::pvt.fill(0.0f);
  write_out("     All data has been cleared from Korvan");
  write_out("     The datafiles have not been changed");
}

void write_datafile() {
  using namespace tov_console;
  using eos_console::xdatatypes;
  // Step 1.
  write_out_blank(1);
  if (count_of(dat) <= 0) {
    write_out(no_data_loaded);
    return;
  }
  // A file name typed after the command serves the first file; the
  // questions before it must not take it as their answer.
  std::string typed_name = inlen > 0 ? tarn::cut(instring, 255) : std::string();
  clear_input();
  // Step 2.
  tarn_eos::set_xdatatypes(xdatatypes, dat, false);
  const int kinds = xdatatypes(0) + xdatatypes(1) + xdatatypes(2);
  // Step 3.
  if (kinds > 1) {
    write_out_blank(1);
    write_out(
        "      The loaded dataset includes multiple datatypes, but datatypes cannot be mixed in "
        "one Korvan dat file");
    write_out("      so you will be asked to select which type of data to write to which dat file");
    write_out_blank(1);
    set_xlabels();
  }
  // Step 4.
  for (int kind = 0; kind <= 2; ++kind) {
    if (xdatatypes(kind) == 0) continue;
    // Step 4.1.
    if (kinds > 1) {
      write_out("     There are data for " + tarn::trim(eos_console::xlabel(kind + 1)) +
                " in the dataset");
      if (get_answer_yn("Do you want to write these to a file", "R") != 'Y') continue;
    }
    // Step 4.2.
    eos_data_list_type copy = header_of(dat);
    int in_kind = 0;
    int used = 0;
    for (int i = 1; i <= count_of(dat); ++i)
      if (dat.eosd(i).xtype == kind) {
        ++in_kind;
        used += dat.eosd(i).iuse;
      }
    // Step 4.3.
    bool keep_omitted = true;
    if (used < in_kind)
      keep_omitted = get_answer_yn("There are " + tarn::edit_i(in_kind - used, 3) +
                                       " datapoints omitted. Include these in output file",
                                   "R") == 'Y';
    tarn_eos::allocate_eos_data_list(in_kind, copy);
    int kept = 0;
    for (int i = 1; i <= count_of(dat); ++i) {
      const auto& o = dat.eosd(i);
      if (o.xtype == kind && (keep_omitted || o.iuse != 0)) copy.eosd(++kept) = o;
    }
    copy.n = kept;
    // Step 4.4.
    std::string columns;
    for (int k = 8; k <= 21; ++k)
      if (copy.ic_dat(k) == 1) columns += " " + tarn::trim(tarn_eos::data_names(k - 3));
    write_out("|    The active dataset contains data for:" + columns +
              "|      Now select which data you want written to the output file, ALL for all of "
              "the rest:|           (If esds are present they will be written out)|");
    // Step 4.5.
    for (int k = 8; k <= 20; k += 2) {
      if (copy.ic_dat(k) != 1) continue;
      get_input("     Output " + tarn::fit(tarn_eos::data_names(k - 3), 5) + "(Y/N)?");
      if (inlen == 0) continue;
      const std::string answer_text = tarn::upper(instring.substr(0, static_cast<std::size_t>(inlen)));
      if (answer_text.find("ALL") != std::string::npos) break;
      if (answer_text.find('Y') == std::string::npos) {
        copy.ic_dat(k) = 0;
        copy.ic_dat(k + 1) = 0;
      }
    }
    // Step 4.6.
    set_instring(typed_name);
    typed_name.clear();
    open_file(write_file, "REPLACE CONFIRM");
    if (!write_file.is_open) return;
    // Step 4.7.
    const std::string name = tarn::trim(write_file.name);
    tarn_eos::init_err_eos();
    if (std::fstream* out = unit_stream(write_file.unit)) tarn_eos::write_eos_datafile(copy, *out);
    const bool failed = tarn_eos::err_eos;
    const bool new_file = made_by_open(write_file);
    if (!written_well(write_file) || failed) {
      // A file that did not take every line is not reported as written; a
      // replaced file keeps its old content, a new one is removed.
      warning("The data could not be written to file " + name +
              (new_file ? ": no file was made" : ": the file has not been changed"));
      return;
    }
    write_out_blank(1);
    write_out(tarn::edit_i(copy.n, 9) + " data points were written to file " + name);
    write_out_blank(1);
  }
}

}  // namespace korvan_data
