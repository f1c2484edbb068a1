#pragma once
// strain_console: the STRAIN sub-menu.  Strain tensors, with esds,
// principal axes and a thermal-expansion or compressibility tensor, from
// the unit cells of the console's current dataset; the dataset commands are
// the console's own.  The state lives for the whole run.

#include <string>
#include <string_view>

#include "console/cells/eosstrain.hpp"
#include "crystal/crystal_strain.hpp"
#include "eos/eos_cell.hpp"
#include "numerics/arrays.hpp"

namespace strain_console {

inline bool firstcall = true;
inline eosstrain::strain_tensor_list_type tensor;
inline bool strains_cell = false;  // tensor holds the strains of the current data
inline int istype = 1;             // strain kind 1..4
inline std::string strain_type;    // 40: the name of istype
inline int icart = 1;              // Cartesian convention 0..4
inline int irefcell = 0;           // 0 incremental, n every datum against datum n
// The axial EoS of LOAD and EOS; no calculation uses them.
inline tarn_eos::eos_cell_type cell_eos;
inline tarn::barray<int, 0, 6> loaded;
inline tarn::barray<tarn::farray<char, 3>, 0, 6> cout;  // PV, VT, PVT
inline std::string inputlist = "(a,b,c,V)";  // 30
inline constexpr tarn::barray<std::string_view, 0, 6> label{{
    "V   ", "a   ", "b   ", "c   ", "d100", "d010", "d001"}};

void run_strain();
void init_strain();
void set_clist_strain();
// Blank when the data are fit for strains, else problem lines ending in '|'.
void check_data_strain(std::string& message);
void set_axis_types();
// The axis 0..6 named at the start of the answer, -1 for none.
int ask_axis(std::string_view prompt);
void report_ref_cell();
void write_tensor_info_strain();
void list_axes();
void run_load_strain();
void run_list_strain();
void run_cryst_strain();

// ---- Calculations ------------------------------------------------------------
// STRAIN: one tensor per datum; true when the tensors were computed.
bool run_cells_to_strains();
// Strain, esds, principal axes and their orientation of one tensor whose
// cells, conditions, kind and system are set.
void calc_cells_to_strain(tarn_crystal_metrics::strain_tensor_type& t);
// Thermal expansion or compressibility from the strain and the conditions.
void calc_strains_to_property(tarn_crystal_metrics::strain_tensor_type& t);
void run_calc_strain_direction();
// v.T.v along the Cartesian unit vector of [uvw] (kind 'U') or of the
// normal of (hkl) (any other kind) in the cell.
float calc_tensor2_dir(const tarn::fmatrix<float, 3, 3>& t, const tarn::farray<float, 3>& direction,
                       char kind, const tarn_crystal_metrics::cell_metrics_type& cell);
void test_strain_to_cell();

}  // namespace strain_console
