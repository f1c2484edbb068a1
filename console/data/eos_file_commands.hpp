#pragma once
// korvan_data: the console's EoS file commands: PARAMS (output_eos), LOAD
// and SAVE of one parameter set, and the loading and saving of several sets
// in one file for the sub-menus.  The file format is the library's.

#include <string>

#include "console/shell/console_files.hpp"
#include "eos/eos_types.hpp"

namespace korvan_data {

// The file records of the loaders and of the savers, kept for the run.
inline tov_console::console_file_type eos_load_file{"", "file with eos", 21, false, "eos", ""};
inline tov_console::console_file_type eos_save_file{"", "file for eos", 21, false, "eos", ""};

// PARAMS: refreshes the use flags, lists the set (and again to the log),
// reports what eosparams_check finds.
void output_eos(tarn_eos::eos_type& eos);

// LOAD: replaces eos by a set of a file (asking which when the file holds
// several); loaded is true only when a set was copied; warning_text holds
// the reader's warning, blank when none.  Without a load eos is untouched.
void load_eos_file(tarn_eos::eos_type& eos, bool& loaded, std::string& warning_text);

// SAVE: lists the set, asks, writes the header box and the set; sets
// savedate when a file is written.
void save_eos_file(tarn_eos::eos_type& eos);

// Every savable set of the list to one file, and all sets of one file into
// the list.
void save_meos_file(tarn_eos::eos_list_type& list);
void load_meos_file(tarn_eos::eos_list_type& list, bool& loaded);

// The single-set loader of earlier versions (no caller).
void load_eos_file_old(tarn_eos::eos_type& eos, bool& loaded, std::string& warning_text);

}  // namespace korvan_data
