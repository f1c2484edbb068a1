#pragma once
// eoscells: the crystal-system vocabulary of the console: seven systems from
// the lowest to the highest symmetry, the dialogue that sets a system text,
// its normal form, and comparisons of two systems; and the console's
// operations on a cell-EoS set (slot choice, INPUT, CLEAR, LOAD, SAVE,
// PARAMS, the acute or obtuse angles, how a direction is obtained).

#include <optional>
#include <string>
#include <string_view>

#include "eos/eos_cell.hpp"
#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace eoscells {

// Failure of the anisotropic solvers, cleared by them on entry.
inline bool err_eoscells = false;
inline std::string err_eoscells_mess;  // 256

// Keys and display names of systems 1..7.
inline constexpr tarn::farray<std::string_view, 7> systems{{
    "TRIC", "MONO", "ORTH", "TETR", "TRIG", "HEXA", "CUBI"}};
inline constexpr tarn::farray<std::string_view, 7> sysnames{{
    "Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal", "Trigonal", "Hexagonal",
    "Cubic"}};

// The dialogue on a system text of declared length n (20, 30 or 40).
void run_get_system(std::string& system, int n);
// The text in normal form, or blank when it names no system.
void check_system(std::string& system);
// The number 1..7 of the first key the text contains, 0 for none.
int get_system_n(std::string_view system);
// True when the first text names a lower-symmetry system than the second.
bool lower_sym(std::string_view system1, std::string_view system2);
// The display name of the lower-symmetry system of the two, or blank.
void min_system(std::string_view system1, std::string_view system2, std::string& result);

// ---- Cell-EoS sets ------------------------------------------------------------
// Choices of ask_cell_eos besides a slot 0..n.
inline constexpr int choice_exit = -1;
inline constexpr int choice_all = -2;
inline constexpr int choice_angles = -3;

// The slot choice: -1 exit, -2 all (only when the prompt offers "all"), -3
// the angle polynomial (only when the prompt offers "ang"), else a slot 0..n.
// With use_pending the first turn takes the pending input instead of asking.
int ask_cell_eos(std::string_view prompt, const tarn_eos::eos_cell_type& cell,
                 bool use_pending = false);

// How the direction is obtained: ieos becomes its principal equivalent;
// status 0 go on, -1 unusable direction, -2 general direction the set cannot
// supply, -3 slot not loaded.
void axis_info(const tarn_eos::eos_cell_type& cell, tarn_eos::axis_type& axis, int& status);

// The set's report on the screen and, when open, in the log.
void list_cell_eos(tarn_eos::eos_cell_type& cell);

void run_input_cell(tarn_eos::eos_cell_type& cell);       // INPUT
void run_clear_cell(tarn_eos::eos_cell_type& cell);       // CLEAR
void run_load_cell(tarn_eos::eos_cell_type& cell);        // LOAD
void run_save_cell(tarn_eos::eos_cell_type& cell);        // SAVE
void run_output_eos_cell(tarn_eos::eos_cell_type& cell);  // PARAMS
// Asks whether the monoclinic or triclinic cell angles are acute or obtuse.
void run_set_angles(tarn_eos::eos_cell_type& cell);

// Length of [uvw] (vtype U) or d-spacing of (hkl) (vtype H) with the metric
// tensor g; 10 for another kind or a singular g with (hkl).
float get_length(const tarn::fmatrix<float, 3, 3>& g, const tarn_eos::axis_type& axis);

namespace detail {
// A slot-choice prompt: lead, the set's input list (with ", all" before its
// closing bracket when offer_all) and tail.
std::string slot_prompt(std::string_view lead, const tarn_eos::eos_cell_type& cell,
                        std::string_view tail, bool offer_all);
}  // namespace detail

// ISOCHOR on a parameter set, or on one axis of a cell-EoS set when both
// are given (eos is then the cell set's common set).
void run_isochor(tarn_eos::eos_type& eos, tarn_eos::eos_cell_type* cell = nullptr,
                 const tarn_eos::axis_type* axis = nullptr);

// ---- Anisotropic isomeke and inclusion solvers ------------------------------
// A host and an inclusion cell-EoS set, each with one quantity (the volume
// when the axis has ieos 0, else the length of that direction); pressures in
// the sets' unit, temperatures in kelvin.  An isomeke through (p1, t1) holds
// (Qh/Qh1)^eh = (Qi/Qi1)^ei with e 1/3 for a volume and 1 for a length.

// The isomeke through (p1, t1) at t = tmin, tmin + tstep, ... up to tmax:
// rows table(n, 1..5) of P, T, Qh, Qi and Qh/Qi (a volume as its cube root
// when the other quantity is a length), a message per row, count rows filled
// (at most the table's rows).
void calc_isomeke_aniso(const tarn_eos::eos_cell_type& host, const tarn_eos::eos_cell_type& inc,
                        const tarn_eos::axis_type& host_axis, const tarn_eos::axis_type& inc_axis,
                        float p1, float t1, float tmin, float tstep, float tmax,
                        tarn::dmatrix<float>& table, int& count,
                        tarn::darray<std::string>& messages);
// The pressure at t on the isomeke through (p1, t1), searched from pstart
// (0 when absent); message holds "ok" on success.
void calc_isomeke_aniso_pointp(const tarn_eos::eos_cell_type& host,
                               const tarn_eos::eos_cell_type& inc,
                               const tarn_eos::axis_type& host_axis,
                               const tarn_eos::axis_type& inc_axis, float p1, float t1, float t,
                               float& p, std::string& message,
                               std::optional<float> pstart = std::nullopt);
// The inclusion pressure at (p2, t2) of an inclusion trapped at (p1, t1),
// the inclusion quantity following the host's relative change.
float pthermo_from_isomeke(float p1, float t1, float p2, float t2,
                           const tarn_eos::eos_cell_type& host, const tarn_eos::eos_cell_type& inc,
                           const tarn_eos::axis_type& host_axis,
                           const tarn_eos::axis_type& inc_axis);
// Pthermo corrected for the elastic relaxation of an isotropic host with the
// shear modulus of its volume set host_v (exact model, volumes only).  A
// host shear modulus not above 0 gives Pthermo, as for no relaxation.
float calc_pinc_relaxed_aniso(const tarn_eos::eos_type& host_v, const tarn_eos::eos_cell_type& inc,
                              float pfoot, float pend, float tend, float pthermo);
// The foot at tend of the isomeke that leads to the inclusion pressure pinc
// at (pend, tend); relaxed when both quantities are volumes and the host's
// volume set has a shear model.
float pfoot_from_pinc_aniso(float pend, float tend, float pinc, const tarn_eos::eos_cell_type& host,
                            const tarn_eos::eos_cell_type& inc,
                            const tarn_eos::axis_type& host_axis,
                            const tarn_eos::axis_type& inc_axis);

}  // namespace eoscells
