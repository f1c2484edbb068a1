#pragma once
// tarn_eos: the text report of a parameter set, block by block.  Every
// writer writes whole lines to the stream it is given, or to standard output
// when none is given.

#include <iosfwd>
#include <optional>

#include "eos/eos_cell.hpp"
#include "eos/eos_types.hpp"

namespace tarn_eos {

void write_info_eos(const eos_type& eos, std::ostream* unit = nullptr);

// The blocks of the report.  The oscillator, cross-term, transition and
// shear blocks write nothing when their model is absent.
void write_info_eos_thermal(const eos_type& eos, std::ostream* unit = nullptr);
void write_info_eos_oscillator(const eos_type& eos, std::ostream* unit = nullptr);
void write_info_eos_cross(const eos_type& eos, std::ostream* unit = nullptr);
void write_info_eos_transition(const eos_type& eos, std::ostream* unit = nullptr);
void write_info_eos_shear(const eos_type& eos, std::ostream* unit = nullptr);
void write_info_eos_groupscales(const eos_type& eos, std::ostream* unit = nullptr);

// The polynomial of angle 1-3 (alpha, beta, gamma) of an angle record, or of
// all three when no angle is given; nothing for another index or when the
// record holds no angle polynomials (iangle 0).
void write_info_angle_poly(const eos_type& eos, std::optional<int> angle = std::nullopt,
                           std::ostream* unit = nullptr);

// The report of a cell set: crystal system, how the angles are obtained and
// which axis EoS are loaded.  Calls set_cell_types on the set first.
void write_info_eos_cell_type(eos_cell_type& cell, std::ostream* unit = nullptr);

}  // namespace tarn_eos
