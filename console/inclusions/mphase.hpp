#pragma once
// mphase: the MPHASE sub-menu.  A growable list of parameter sets, each one
// phase of a mixture or reaction weighted by its stoichiometry, grouped into
// up to three solutions; mixture volumes, densities and Reuss moduli, the
// mixture tables and the composite EoS of a mixture.

#include <string>

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace mphase {

inline constexpr int nstart = 5;                  // starting capacity of the list
inline constexpr float mzero = -1.17549435e-38f;  // below it a stoichiometry is negative
inline constexpr float tiny = 1.17549435e-38f;

// ---- Module state (lives for the whole run) -----------------------------------
inline tarn_eos::eos_list_type m_eos;  // the phases; capacity m_eos.n
inline int n_eos = 0;                  // entries 1..n_eos in use
inline tarn_eos::eos_type eosc;        // reference set of the mixture (check_meos)
inline tarn::dmatrix<char> cout;       // (capacity, 3): PV, VT, PVT flags 'Y'/'N'
inline tarn::darray<int> eos_to_soln;  // (capacity): solution of the entry, 0 none
inline tarn::dmatrix<int> soln_to_eos; // (3, capacity): membership flags
inline tarn::farray<std::string, 3> soln_name;  // 30 each
inline tarn::dmatrix<float> vfract;    // (capacity, 2): volume fraction and esd
inline int ihost = 0;
inline bool molarv = false;
inline bool oldpress = false;
inline bool firstcall = true;
inline bool err_mphase = false;
inline std::string err_mphase_mess;  // 256

// ---- Sub-menu and phase list ----------------------------------------------------
void run_mphase();
void set_clist_mphase();
void execute_mphase(int icmd);
// First-entry set-up: the list with n default entries, empty tables.
void init_mphase();
void allocate_mphase(int n);
// Grows the list to capacity n_eos + k, keeping entries 1..n_eos and their
// solution memberships.
void extend_mphase(int k);
void set_meos_types();
void list_meos();
// Consistency check of entries 1..n_eos; rebuilds eosc and molarv; false
// (err_mphase true) when the list is not consistent.
bool check_meos();
bool eosmodelpresent(const tarn_eos::eos_type& eos);
void report_host();
void report_mpressure();
// The list header of the mixture tables, into the open unit.
void write_meos_header(int unit);

// ---- Solutions, stoichiometry and volume fractions -------------------------------
void list_solutions();
void run_soln();
void run_scal();
int get_n_soln();
float calc_soln_stoich(int s);
float calc_soln_molar_volume(int s, float p, float t);
// Stoichiometries (xeos, per list entry) and solution mole fractions (xsoln)
// that give the volume fractions vf(1..m) of the solutions at p, t.  False,
// with the outputs 0, when a solution has no molar volume.
bool calc_scal(float p, float t, const tarn::farray<float, 3>& vf, tarn::farray<float, 3>& xsoln,
               tarn::darray<float>& xeos);
void set_vrange(bool& range, int& is1, int& is2);
std::string vfract_table();
void vfract_table_header(std::string& head1, std::string& head2);
void output_vfractions();
// The refusal of a mixture whose solutions hold no phases.
inline constexpr const char* zero_solutions_message =
    "     Some solutions have zero total phases: no calculation possible";

// ---- Mixture volume, density and Reuss moduli ------------------------------------
void calc_mvolume(float p, float t, float& v, float* esdv = nullptr);
void calc_mdensity(float v, float& rho_pos, float& esd_pos, float& rho_neg, float& esd_neg);
float calc_mbulk_reuss(float p, float t);
float calc_mkprime_reuss(float p, float t);
float calc_mkptrue_reuss(float p, float t);
float calc_malpha_reuss(float p, float t);
void calc_mprops_reuss(float p, float t, tarn::farray<float, 5>& props);

// ---- Mixture tables and the composite EoS -----------------------------------------
void run_mix_vcals(bool reaction, bool list);
void run_mix_v_tofile(bool reaction);
void run_mixprops();
void run_mixeos();

}  // namespace mphase
