#pragma once
// tarn_eos: the model vocabulary, and the routines that write the names and
// descriptions of the parameters a model uses into a parameter set.  Each
// routine first resets a model index outside its range to 0, then writes
// only the parameters of its own block.

#include <string_view>

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace tarn_eos {

using tarn::barray;

// Model names by model index (table widths: 15, except tmodel_names 19).
inline constexpr barray<std::string_view, -1, 7> pmodel_names{{
    "PTV Table", "None", "Murnaghan", "Birch-Murnaghan", "Vinet", "Natural Strain",
    "Tait", "APL", "Kumar"}};
inline constexpr barray<std::string_view, -1, 8> tmodel_names{{
    "PTV Table", "None", "Berman 1988", "Fei 1995", "Modified HP1998", "Kroll",
    "Salje low-T", "HP Thermal Pressure", "Mie-Gruneisen-Debye", "Einstein Oscillator"}};
inline constexpr barray<std::string_view, -1, 3> tranmodel_names{{
    "PTV Table", "None", "Landau P only", "Landau T only", "Landau PVT"}};
inline constexpr barray<std::string_view, 0, 1> shearmodel_names{{"None", "Polynomial"}};
inline constexpr barray<std::string_view, 0, 2> crossmodel_names{{
    "None", "Linear dK/dT", "Hellfrich-Conn"}};
inline constexpr barray<std::string_view, 0, 2> oscmodel_names{{"None", "Debye", "Einstein"}};

// Names of the data kinds 0-2 (width 19) and of the 18 data-file columns (5).
inline constexpr barray<std::string_view, 0, 2> datatype_names{{
    "Cell parameters", "Isothermal moduli", "Adiabatic moduli"}};
inline constexpr farray<std::string_view, 18> data_names{{
    "T", "SIGT", "P", "SIGP", "V", "SIGV", "A", "SIGA", "B", "SIGB", "C", "SIGC",
    "ALPHA", "SIGAL", "BETA", "SIGBE", "GAMMA", "SIGGA"}};

// Labels of the seven cell quantities (width 5) and of the axes 0-6 of a
// cell set (width 4).
inline constexpr farray<std::string_view, 7> celllabel{{
    "a", "b", "c", "alpha", "beta", "gamma", "Vol"}};
inline constexpr barray<std::string_view, 0, 6> axislabel{{
    "V", "a", "b", "c", "d100", "d010", "d001"}};

// Confidence levels in percent and the chi-square increments of two
// parameters at those levels.
inline constexpr farray<float, 6> delchi_levels{{68.3f, 90.0f, 95.4f, 99.0f, 99.73f, 99.99f}};
inline constexpr farray<float, 6> delchi{{2.30f, 4.61f, 6.17f, 9.21f, 11.80f, 18.40f}};

void set_eos_names(eos_type& eos);         // P-V model, parameters 1-5
void set_thermal_names(eos_type& eos);     // thermal model, 1, 3, 10-19
void set_transition_names(eos_type& eos);  // transition model, 20-29
void set_shear_names(eos_type& eos);       // shear model, 30-34
void set_cross_names(eos_type& eos);       // cross terms, 8-9
void set_osc_names(eos_type& eos);         // extra oscillators, 40-49

// Stores the short name (cut to 5 characters) and the description (cut to
// 50) of parameter i.
void set_par_name(eos_type& eos, int i, std::string_view name, std::string_view comment);

}  // namespace tarn_eos
