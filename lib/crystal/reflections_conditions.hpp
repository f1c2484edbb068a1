#pragma once
// tarn_reflections_utilities: which of 58 standard reflection conditions a
// space group shows (integral conditions of centred lattices, zonal
// conditions of glide planes, serial conditions of screw axes), found by
// testing its systematic absences on fixed zones of indices -6..6, and the
// report of them.

#include <iosfwd>
#include <string>

#include "crystal/reflections_utilities.hpp"

namespace tarn_reflections_utilities {

inline constexpr int ref_cond_count = 58;

// Row n: the text the report prints for condition n (80 characters).
inline tarn::farray<std::string, ref_cond_count> hkl_ref_conditions;
inline bool hkl_ref_cond_ini = false;

void init_ref_cond();

// Each tests its conditions and, on a stream, writes their report; without a
// stream it does nothing.  They read the table without filling it.
void integral_conditions(const space_group_record& sg, std::ostream* unit = nullptr);
void glide_planes_conditions(const space_group_record& sg, std::ostream* unit = nullptr);
void screw_axis_conditions(const space_group_record& sg, std::ostream* unit = nullptr);

// The three reports in order, the table filled first when it is not.
void search_extinctions_iunit(const space_group_record& sg, std::ostream& unit);

// The same report as lines without trailing blanks (cut to 132 characters),
// collected in memory: no file is written.  Every element is cleared first;
// count is the number of lines stored, which stops at lines.size() when the
// array is shorter than the report (at most 70 lines): the rest is dropped.
void search_extinctions_file(const space_group_record& sg, int& count,
                             tarn::darray<std::string>& lines);

}  // namespace tarn_reflections_utilities
