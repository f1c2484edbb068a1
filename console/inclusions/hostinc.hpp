#pragma once
// hostinc: the HOSTINC sub-menu on an anisotropic host and an anisotropic
// inclusion, each a cell-EoS set, with the rotation between their Cartesian
// frames and one Cartesian convention for both: equivalent directions,
// unrelaxed inclusion strains, isomekes of chosen directions, entrapment from
// a measured strain, and inclusion pressures on the volumes.

#include <string>

#include "console/shell/console_files.hpp"
#include "crystal/crystal_metrics.hpp"
#include "eos/eos_cell.hpp"
#include "numerics/arrays.hpp"

namespace hostinc {

using mat3 = tarn::fmatrix<float, 3, 3>;

// The sub-menu's state, kept for the whole run.
inline tarn_eos::eos_cell_type eoshost_cell;
inline tarn_eos::eos_cell_type eosinc_cell;
// Row i: the direction cosines of inclusion Cartesian axis i on the host
// Cartesian axes; host components v become inclusion components U v.
inline mat3 umatrix;
inline int icart = 1;
inline std::string cartype = "CA";  // 2
inline bool firstcall = true;
// The calculation-table file of ISOMEKE; once opened it stays open.
inline constexpr int isomeke_unit = 13;
inline tov_console::console_file_type isomeke_file{"", "file for isomeke", isomeke_unit, false,
                                                   "cal", ""};

void run_hostinc();
void set_clist_hostinc();
void execute_hostinc(int icmd);

void run_load_hostinc();       // LOAD
void run_params_hostinc();     // PARAMS
void run_get_system_hostinc(); // CRYST
void input_orientation();      // ORIENT
// True when both sets can be used, each treated as isotropic (its volume EoS
// alone) or anisotropic (the whole cell); every failing set is reported.
bool check_hostinc(bool host_isotropic, bool inc_isotropic);
void run_list_hostinc();    // both sets
void list_orient_hostinc(); // the orientation matrix and the convention

// ---- Equivalent directions and inclusion strains --------------------------
void run_equiv_directions();   // EQUIV
void run_epth_hostinc();       // EPTH
void run_grid_epth_hostinc();  // GRIDE
// The inclusion direction [uvw] parallel to a host direction, both cells at
// the same P and T.
void equiv_inc_direction(tarn_eos::axis_type& result, const tarn_eos::axis_type& host_axis,
                         const tarn_crystal_metrics::cell_metrics_type& host_cell,
                         const tarn_crystal_metrics::cell_metrics_type& inc_cell);

// ---- Anisotropic isomekes and entrapment ----------------------------------
void run_isomekes_hostinc();      // ISOMEKE
void run_pttrap_aniso_hostinc();  // PTTRAP
// The host direction [uvw] parallel to an inclusion direction; ieos -1 when
// umatrix is singular.
void equiv_host_direction(tarn_eos::axis_type& result, const tarn_eos::axis_type& inc_axis,
                          const tarn_crystal_metrics::cell_metrics_type& inc_cell,
                          const tarn_crystal_metrics::cell_metrics_type& host_cell);
// F = I + e for strain kind 4 (Lagrangian), else the zero matrix.
void calc_deformation_tensor_from_strain(mat3& f, int kind, const mat3& e);
// The cell parameters after the strain e of the kind deforms the cell of C.
void calc_deformed_cell_from_strain(tarn_crystal_metrics::cell_params& cell, const mat3& c,
                                    int kind, const mat3& e);

// ---- Isotropic inclusion calculations on the volumes ------------------------
void run_pinc_hostinc();       // PINC
void run_grid_pinc_hostinc();  // GRIDP
void run_ptrap_hostinc();      // PTRAP

}  // namespace hostinc

namespace hostinc::detail {
// The column titles of isomeke tables, "Host  Inc Ratio".
inline const tarn::farray<std::string, 3> isoline_labels{{"Host ", " Inc ", "Ratio"}};
// The pending input line.
std::string pending();
// The final-conditions prompt: false when the line holds an X; otherwise
// pend and tend are the host's reference P and T unless the line reads as
// two numbers (a temperature then only when it is above 0 K).
bool input_final_conditions(const std::string& prompt, float& pend, float& tend);
// The cell of a set at P and T in the convention cartype.
tarn_crystal_metrics::cell_metrics_type cell_at(const tarn_eos::eos_cell_type& cell, float p,
                                                float t);
// A pressure range whose points, times the rows per pressure, stay within
// the bound of the isomeke tables; a finer step is refused and the range
// asked again.  False on an empty answer.
bool input_bounded_prange(const std::string& prompt, float& pmin, float& pmax, float& pstep,
                          float rows_per_pressure);
// The entrapment grid of GRIDP and GRIDE: the temperature and pressure
// ranges (temperatures in kelvin) and the number of points of each.
struct entrapment_grid {
  float tmin = 0.0f, tmax = 0.0f, tstep = 1.0f;
  float pmin = 0.0f, pmax = 0.0f, pstep = 1.0f;
  int nt = 0, np = 0;
};
// Both ranges, bounded together; false on an empty answer to either.  Then
// the heading line of the final conditions.
bool input_entrapment_grid(entrapment_grid& grid, float pend, float tend);
// The cell parameters and volume of a metric tensor, as write_unitcell
// takes them.
tarn::farray<float, 7> cell_of_metric(const mat3& g);
// A kelvin temperature in the user's scale, rounded to an integer.
int user_t(float t);
}  // namespace hostinc::detail
