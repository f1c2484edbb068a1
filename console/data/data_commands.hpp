#pragma once
// korvan_data: the console's dataset commands.  READ, CLEAR and WRITE fill,
// empty and write the current dataset; SELECT chooses the fitted quantity
// and builds the working arrays; USE, OMIT, GROUP and SORT set use flags,
// data groups and the order of the observations; LIST shows the data with
// the values calculated from the current parameter set, or as unit cells.
// All work on the state of eos_console.

#include <string_view>

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace korvan_data {

// ---- READ, CLEAR, WRITE -----------------------------------------------------
// READ: a file replaces the dataset or is added to it as a new data group;
// with skip true the choice of the fitted quantity is left to the caller.
// True when the file's data replaced the dataset.
bool read_data(bool skip = false);
// The summary of a data list written after reading it.
void report_data(const tarn_eos::eos_data_list_type& list);
void clear_data();
// WRITE: one data kind per file, with the columns the user chooses.
void write_datafile();
// The header of a list (title, system, units, column flags) without its
// observations.
tarn_eos::eos_data_list_type header_of(const tarn_eos::eos_data_list_type& list);

// ---- The fitted quantity and the working arrays ------------------------------
// Selection codes of dat_to_pvt: 0 keep the current choice, 1 V, 2 a, 3 b,
// 4 c, 5 length of [uvw], 6 d-spacing of (hkl).
void select_data();
// Builds pvt and xtype; an option beginning with NOOUT lists and writes
// nothing.
void dat_to_pvt(int code, std::string_view option = {});
void set_xlabels();
void set_sigmas(bool only_used);
// True when data-group scale factors are in use.
bool console_scaling();

// ---- Data groups, use flags and sorting ---------------------------------------
// The highest positive first group number (0 when none), and the number of
// distinct positive ones.
int get_max_group(const tarn_eos::eos_data_list_type& list);
int get_n_groups(const tarn_eos::eos_data_list_type& list);
// present(g) true for every group number g in use; present has at least
// get_max_group(list) elements.
void get_groups(const tarn_eos::eos_data_list_type& list, tarn::aview<bool> present);
// The parameter set has scale factors for groups 1 to 9 only: a warning
// when data are put into a group beyond them (nothing for g <= 9).
void warn_group_without_scale(int g);

// The commands take their caller's option text (DAT, CELLS, NOOUT or blank)
// and read the rest of the command line from the pending input.
void run_use(std::string_view option);
void run_omit(std::string_view option);
void run_group(std::string_view option);
void sort_list(std::string_view option);
// Reorders observations first..last of the list by index(1..last-first+1),
// whose entries are positions counted from first.
void do_sort_eosd(tarn_eos::eos_data_list_type& list, int first, int last,
                  tarn::aview<const int> index);

// ---- Cell transformation and finite strain --------------------------------------
// TRANSFORM: every cell of the dataset in the setting of a typed matrix;
// changed is true only when every observation was transformed.
void run_transform_cells(bool& changed);
// One observation in the setting whose rows express the new axes in the old.
void transform_dat(tarn_eos::eos_data_type& observation, const tarn::fmatrix<float, 3, 3>& t);
// FFCON: the normalised pressure F against the Eulerian strain f of the
// data, with esds, to an .ff file.
void ffconv();

// ---- Listings -------------------------------------------------------------------
// LIST: options "nohead" and "weight" (any case); weights(i) of datum i is
// read only with "weight".
void list_data(std::string_view options, tarn::aview<const float> weights = {});
// LIST CELL: option "noinfo" leaves out the title and crystal system.
void list_cells(const tarn_eos::eos_data_list_type& list, std::string_view options);
// The library's error and warning messages with a prefix.
void report_error();

}  // namespace korvan_data
