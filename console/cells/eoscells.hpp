#pragma once
// eoscells: the crystal-system vocabulary of the console: seven systems from
// the lowest to the highest symmetry, the dialogue that sets a system text,
// its normal form, and comparisons of two systems; and the console's
// operations on a cell-EoS set (slot choice, INPUT, CLEAR, LOAD, SAVE,
// PARAMS, the acute or obtuse angles, how a direction is obtained).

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

}  // namespace eoscells
