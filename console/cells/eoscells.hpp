#pragma once
// eoscells: the crystal-system vocabulary of the console: seven systems from
// the lowest to the highest symmetry, the dialogue that sets a system text,
// its normal form, and comparisons of two systems.

#include <string>
#include <string_view>

#include "eos/eos_cell.hpp"
#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace eoscells {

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

// ISOCHOR on a parameter set, or on one axis of a cell-EoS set when both
// are given (eos is then the cell set's common set).
void run_isochor(tarn_eos::eos_type& eos, tarn_eos::eos_cell_type* cell = nullptr,
                 const tarn_eos::axis_type* axis = nullptr);

}  // namespace eoscells
