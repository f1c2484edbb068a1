#pragma once
// cells_console: the CELL sub-menu on one cell-EoS set kept for the run:
// properties, pressures, tables and isochors of any direction; the unit
// cell and its compressibility and thermal-expansion tensors at P and T;
// iso-ratio lines, strains between two states and direction conversion.

#include <optional>
#include <string>
#include <vector>

#include "console/cells/eosstrain.hpp"
#include "eos/eos_cell.hpp"
#include "eos/eos_cell_checks.hpp"
#include "eos/eos_checks.hpp"
#include "numerics/arrays.hpp"

namespace cells_console {

// The sub-menu's state, kept for the whole run.
inline tarn_eos::eos_cell_type cell_eos;
inline eosstrain::strain_tensor_list_type alpha;  // thermal expansion, one per CELLCAL step
inline eosstrain::strain_tensor_list_type beta;   // compressibility, one per CELLCAL step
inline int icart = 0;
inline bool props_cell = false;
inline bool firstcall = true;

void run_cell();                 // CELL
void set_clist_cell();           // the 21 commands
void execute_cell(int command);  // command 1..21

// ---- Cell parameters and tensors at P and T -------------------------------
void run_calc_cell();  // CALC
void run_cellcal();    // CELLCAL
// The steps of CELLCAL over a pressure range (true) or a temperature range;
// only the lists given are calculated.
void do_cell_list(bool pressure_range, eosstrain::strain_tensor_list_type* alpha_list,
                  eosstrain::strain_tensor_list_type* beta_list);
void run_tensor_list_cell();  // TENSOR
// PROPS of a general direction or of an axis without its own EoS.
void run_get_props_cell(const tarn_eos::axis_type& direction);

// ---- Iso-ratio lines, strains, direction conversion ------------------------
void run_isoratio_cell();     // ISORATIO
void run_calc_strain_cell();  // STRAIN
void run_equivalent();        // EQUI

// One iso-ratio line: rows of P, T, L1, L2 and L1/L2 (table(i, 1..5)) at
// T = tmin, tmin + tstep, ... up to tmax, through the ratio given or else
// through the ratio at (p, t); count the rows, every message "ok" unless the
// library reported on that row.
void calc_isoratio(const tarn_eos::axis_type& top, const tarn_eos::axis_type& bottom, float p,
                   float t, float tmin, float tstep, float tmax,
                   tarn::darray<std::string>& messages, int& count, tarn::dmatrix<float>& table,
                   std::optional<float> ratio = std::nullopt);
// The pressure at which L(top)/L(bottom) equals the ratio at T, searched
// from pstart.
float find_p_isoratio(const tarn_eos::axis_type& top, const tarn_eos::axis_type& bottom,
                      float ratio, float t, float pstart = 0.0f);

namespace detail {
// True when some slot of cell_eos has an EoS.
bool any_loaded();
// eos_cell_loaded_check of cell_eos; its warning is written (true).
bool set_incomplete();
// A P, T from input_pt on the set's common EoS, asked again on a read
// error or where tarn_eos::physical_check_cell refuses it; false on an empty answer.
// The checks are prepare_cell_checks of cell_eos, made once by the command
// for all of its answers: the sets do not change while it runs.
bool ask_pt(const std::vector<tarn_eos::physical_check_type>& checks, float& p, float& t);
// True when an axis's own set refuses the state, as VCAL of that set
// refuses it: its message is then written as an error in calculations, and
// the error state is left clear either way.
bool state_refused(const std::vector<tarn_eos::physical_check_type>& checks, float p, float t);
}  // namespace detail

}  // namespace cells_console
