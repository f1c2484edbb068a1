#pragma once
// isomeke_console: the ISOMEKE sub-menu on the host and inclusion sets of the
// isomeke engine: the loop, its command table and dispatcher, the commands
// that fill, list and save the sets, and the isomeke, inclusion-pressure and
// Guiraud-Powell calculations.

#include <string>
#include <string_view>

namespace isomeke_console {

// The largest number of points an isomeke table, a family of isomekes or a
// grid of inclusion pressures may have.
inline constexpr double max_points = 100000.0;

void run_isomeke();
void init_isomeke();
void set_clist_isomeke();
void execute_isomeke(int icmd);
// The gate of the calculations; its outcome is isomeke::eosgo.
void check_eos_isomeke_console();

void start_input_isomeke();    // INPUT
void start_import_isomeke();   // IMPORT
void run_save_isomeke_files(); // SAVE
void load_eos_file_isomeke();  // LOAD
void output_eos_isomeke(std::string_view label);
void relax_report();
void run_calc_delv();          // DELV

void run_calc_isomeke();                  // ISOCAL
void run_calc_inclusion_p();              // PINC
void run_calc_isomeke_from_inclusionp();  // PTRAP
void run_calc_inclusion_pgrid();          // GRIDP

// Guiraud & Powell (2006) volume balance of an inclusion after the host goes
// from (ptrap, ttrap) to (pext, t): zero at the inclusion pressure p.
float gp_residual(float p, float pext, float t, float ptrap, float ttrap);
void run_pinc_gp();   // GPINC
void run_ptrap_gp();  // GPTRAP

// ---- Shared prompts of the commands ----------------------------------------------
// A P and T answer (T in the user scale, returned in kelvin), read as two
// numbers split by blanks or a comma; an unreadable answer is asked again.
// False on an empty answer.
bool input_pt_pair(std::string_view prompt, float& p, float& t);
// The final conditions: false on an empty or unreadable answer; otherwise
// p and t from the numbers (t from 0 in the user scale when only a pressure
// was typed).
bool input_final_pt(std::string_view prompt, float& p, float& t);
// A temperature range (limits returned in kelvin) of at most max_points
// points; a finer step is refused and the range asked again.  False on an
// empty answer.
bool input_isomeke_trange(std::string_view prompt, float& tmin, float& tmax, float& tstep,
                          int extra_rows);
// K0 of the host at its own reference pressure and temperature.
float host_k0();

// What the condition prompts of the inclusion commands leave to do.
enum class next_step { end, again, calculate };
// The entrapment P and T and the final conditions of PINC and GPINC (Pend 0
// and the host's Tref by default); what names the entrapment pressure in the
// refusal of one above K0(host).
next_step input_inclusion_conditions(std::string_view what, float& ptrap, float& ttrap,
                                     float& pend, float& tend);
// The measured inclusion pressure and the final conditions of PTRAP and
// GPTRAP (Pend and Tend changed only by values above 0).
next_step input_measured_conditions(float& pinc, float& pend, float& tend);

// The user's temperature-scale letter, and a kelvin temperature in that scale.
std::string scale_letter();
float to_user(float t);

}  // namespace isomeke_console
