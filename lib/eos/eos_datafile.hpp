#pragma once
// tarn_eos: the P-V-T data file.  A keyword header (Title, System, TScale,
// PScale, VScale, LScale, DataType, Format) followed by one observation per
// line or per fixed group of lines, with esds as columns or in brackets.

#include <iosfwd>
#include <string_view>
#include <vector>

#include "eos/eos_types.hpp"

namespace tarn_eos {

// Resets the dataset, reads the file into it, then runs def_crystal_system
// and set_volume_from_cell.  Clears the error state first; failures set
// err_eos.
void read_eos_datafile(std::string_view name, eos_data_list_type& dat);

// Writes the dataset, always in kelvin, and flushes the stream.  A failed
// write or flush sets err_eos; the error state is not cleared first.
void write_eos_datafile(const eos_data_list_type& dat, std::ostream& unit);

// Derives a blank crystal system from the cells, or imposes a given system's
// constraints on every observation's cell.
void def_crystal_system(eos_data_list_type& dat);

// Volume and its esd of every observation from its cell, unless the first
// observation with a possible cell has a volume or no cell.  A cell that
// cannot exist (impossible_cell) gives no volume: v and sigv are 0 and the
// observation's number is added to impossible when it is given.
void set_volume_from_cell(eos_data_list_type& dat, std::vector<int>* impossible = nullptr);

// A cell that cannot exist: edges not all 0 (an all-zero cell is no cell),
// and an edge not above 0, an angle not between 0 and 180 degrees, or angles
// that span no volume.
bool impossible_cell(const eos_data_type& obs);

}  // namespace tarn_eos
