#pragma once
// mphase: the MPHASE sub-menu.  A growable list of parameter sets, each one
// phase of a mixture or reaction weighted by its stoichiometry, grouped into
// up to three solutions; mixture volumes, densities and Reuss moduli, the
// mixture tables and the composite EoS of a mixture.

#include <string>
#include <vector>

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

// ---- Pressure and temperature solvers, PMIX and MIXCHOR ---------------------------
// The refusal of a search started while all five solve_diffs slots are held.
inline constexpr const char* solve_diffs_full_message =
    "Search not started: five searches of solve_diffs are already running";
// One secant step towards ytarget = y(x), with the history of the caller
// name's slot (count 1 starts, 0 releases, 2 or more continues).  False,
// with x unchanged, when a start finds no free slot or a step no slot.
bool solve_diffs(float& x, float y, float ytarget, float tol, bool& converged, int count,
                 float step0, const std::string& name);
bool solve_diffs(float& x, float y, float ytarget, bool& converged, int count, float step0,
                 const std::string& name);
float calc_mpressure(float t, float v, float p0 = 0.0f);
float calc_mpressure_old(float t, float v, float p0 = 0.0f);
float calc_mpressure_new(float t, float v, float p0 = 0.0f);
// The volume tolerance of calc_mpressure_old at volume v.
float mpressure_tolerance(float v);
float calc_mtemperature(float p, float v, float t0);
// The number of values lo, lo + step, ... not above hi; 0 when the step
// cannot advance or the count exceeds the bound of tables.
long range_count(float lo, float hi, float step);
void run_pmix();
void run_mix_isochors();
// The fraction range of solution is1 (prompt ending "at " + where); false
// on an empty answer.  Limits within 0.001 of 0 and 1 become 0 and 1.
bool input_fraction_range(int is1, const char* where, float& fmin, float& fmax, float& fstep);
// The list reset from working, with the stoichiometries that give volume
// fractions f and 1 - f of solutions is1 and is2 at (p, t); false when the
// solutions cannot give them.
bool set_fraction_stoich(const tarn_eos::eos_list_type& working, tarn::farray<float, 3>& vf,
                         int is1, int is2, float f, float p, float t);

// ---- Multiphase isomekes and inclusions (host entry ihost) ------------------------
float calc_piso_from_piso(float p1, float t1, float t2);
float calc_pthermo_from_piso(float p1, float t1, float p2, float t2);
float calc_delp_relax(float piso, float pend, float t);
// Pfoot at tend on the entrapment isomeke giving pinc at (pend, tend); a
// failure sets err_eos.
float calc_pfoot_from_pinc(float pend, float tend, float pinc);
void check_isomeke(float p1, float t1, float p2, float t2, float& vrelh, float& vreli);
float calc_misomeke_t(float p1, float t1, float p2, float tstart);
// The isomeke through (ptrap, ttrap) over the range, rows(1..n) written.
void calc_misomeke(float ptrap, float ttrap, float& tmin, float& tmax, float& tstep,
                   std::vector<std::string>& rows, int& n);
// False (err_mphase true), after writing why, when no host-inclusion
// calculation is possible.
bool check_hostinc();
// Host modulus and inclusion Reuss modulus at (p, t): within 2 %, and
// within 5 % by the ratio rule.
bool moduli_within_2pc(float p, float t);
bool moduli_within_5pc(float p, float t);
// The 2 % warning with the place it applies to, and its two lines.
void warn_curved_isomekes(const char* where);
void run_mix_isomekes();
void run_pinc_from_ptrap();
void run_ptrap_from_pinc();
void run_ptrap_from_pinc_old();

}  // namespace mphase
