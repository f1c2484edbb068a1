#pragma once
// IMPORT: a parameter set from an entry of a Thermocalc data-set file or
// from a P-T-V table file.

#include <string>
#include <string_view>

#include "console/shell/console_files.hpp"
#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace korvan_data {

// The import file record, the kind chosen at the previous IMPORT (0 before
// the first: 1 data set, 2 table) and the first-use flag, kept for the run.
// The record stays open after an import.
inline tov_console::console_file_type import_file{"", "None file", 21, false, "", ""};
inline int import_kind = 0;
inline bool import_first_use = true;

// IMPORT: asks the kind and the file, builds a scratch set from it and
// copies it over eos only when the user keeps it.
void run_import(tarn_eos::eos_type& eos);

// The data-set branch of IMPORT on the lines(1..nlines) of a file: the
// version on line 3, the label question, the entry read into eos and the
// version added to its title.  status 0 or -1 when a set was read (-1: with
// terms that were not imported), 1 when nothing was (reported here).
void run_import_thermocalc(tarn::aview<const std::string> lines, int nlines,
                           tarn_eos::eos_type& eos, int& status);

// A P-T-V table on lines(1..nlines) into the grid of eos, made a tabulated
// set; status 0 success, 1 failure (reported here).
void run_import_table(tarn::aview<const std::string> lines, int nlines, tarn_eos::eos_type& eos,
                      int& status);

}  // namespace korvan_data

namespace thermocalc {

// The entry of lines(1..nlines) whose label (columns 1-8, right-adjusted)
// equals the label: line_no is its first line; status 0 found, 1 not found,
// not unique, or too close to the end of the file for its four lines;
// message (256) explains a failure, "|" separating its lines.
void find_thermocalc_phase(tarn::aview<const std::string> lines, int nlines,
                           std::string_view label, int& line_no, int& status,
                           std::string& message);

// The parameter set of the entry whose four lines are entry_lines(1..4):
// status 0 success, -1 success with a note in message (terms that were not
// imported), 1 when fewer than four lines are given or a field cannot be
// read as written (the message names the line: the file line first_line +
// k - 1 of entry line k when first_line is given).
void read_thermocalc_phase(tarn::aview<const std::string> entry_lines, tarn_eos::eos_type& eos,
                           int& status, std::string& message, int first_line = 0);

}  // namespace thermocalc
