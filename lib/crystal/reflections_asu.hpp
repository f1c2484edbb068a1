#pragma once
// tarn_reflections_utilities: one asymmetric unit of reciprocal space for
// each Laue class.  A class routine answers with the sign variant of h (h or
// -h) that lies in its region, or with (0, 0, 0) when neither does; class
// texts are taken without leading blanks and in lower case.

#include <optional>
#include <string>
#include <string_view>

#include "crystal/reflections_utilities.hpp"

namespace tarn_reflections_utilities {

// The answer of the class of the group (by its number, or by its Laue class
// for a number outside 1..231).
ivec3 asu_hkl(const ivec3& h, const space_group_record& sg);

// The first equivalent h R (reduced operators in order) that lies in the
// asymmetric unit; h itself when none does.
ivec3 get_hequiv_asu(const ivec3& h, const space_group_record& sg);

ivec3 asu_hkl_triclinic(const ivec3& h);
// axis: the unique axis a, b or c (first character; absent or blank: b).
ivec3 asu_hkl_monoclinic(const ivec3& h, std::optional<std::string_view> axis = std::nullopt);
ivec3 asu_hkl_orthorhombic(const ivec3& h);
ivec3 asu_hkl_tetragonal(const ivec3& h, std::string_view laue);  // "4/m", "4/mmm"
ivec3 asu_hkl_trigonal(const ivec3& h, std::string_view laue);    // "-3", "-3m", "-31m"
ivec3 asu_hkl_hexagonal(const ivec3& h, std::string_view laue);   // "6/m", "6/mmm"
ivec3 asu_hkl_cubic(const ivec3& h, std::string_view laue);       // "m-3", "m-3m"

// The unique axis of a monoclinic group: the first character of
// unique_axis_text after leading blanks and a leading minus sign; 'a' or 'c'
// when it is that letter (in either case), 'b' for anything else.
char asu_unique_axis(const space_group_record& sg);

// A record of one of the seven R groups (146, 148, 155, 160, 161, 166, 167)
// with operators and without a centring translation (an operator of unit
// rotation and a fractional translation) is on rhombohedral axes; asu_hkl
// then uses the region of its Laue class in those axes.
bool on_rhombohedral_axes(const space_group_record& sg);

// The space groups of Laue class -31m: 149, 151, 153, 157, 159, 162, 163.
bool trigonal_31m_group(int number);

// The description of the asymmetric unit of the group, chosen as asu_hkl
// chooses its class but recognising "-31m" by Laue class too: blank for
// group 231, none for a number outside 1..231 whose Laue class is unknown.
std::optional<std::string> asu_description(const space_group_record& sg);

}  // namespace tarn_reflections_utilities
