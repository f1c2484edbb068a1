#pragma once
// tarn_eos: cell EoS sets.  A cell set gathers the parameter sets of the
// unit-cell volume, the three edges and the three d-spacings d100, d010,
// d001, a record of angle polynomials, and the crystal system that ties
// them.  set_cell_types decides for every axis whether its own set is used,
// whether it is a copy of a symmetry-equivalent axis, or whether it is
// calculated from the others.
//
// Axes are numbered 0-6: 0 the volume V, 1-3 the edges a, b, c, 4-6 the
// d-spacings d100, d010, d001 (labels in axislabel).

#include <string>
#include <string_view>

#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace tarn_eos {

using tarn::barray;

// How an axis is obtained (the codes of eos_cell_type::loaded).
inline constexpr int axis_no_eos = 0;      // no EoS: the fallback values
inline constexpr int axis_loaded = 1;      // its own set eos(i)
inline constexpr int axis_symmetry = 2;    // the same as edge a
inline constexpr int axis_calculated = 3;  // from the other axes
inline constexpr int axis_unique = 4;      // the monoclinic unique axis, eos(unique)

struct eos_cell_type {
  int n = 0;           // highest axis in use: 0, 3 or 6
  std::string system;  // 30; the first four letters, upper-cased, are significant
  barray<eos_type, 0, 6> eos;
  std::string unique_label;  // 1: monoclinic unique axis a, b or c
  int unique = 0;            // 1 a, 2 b, 3 c; 0 undefined
  farray<bool, 3> obtuse;    // alpha, beta, gamma taken as 180 - asin
  eos_type common_eos;  // units, references and factors shared by the cell set
  eos_type angle_eos;   // the angle polynomials (iangle 1 when present)
  barray<int, 0, 6> loaded;
  // Per axis 'Y' or 'N': (1) a P-V part, (2) a thermal part, (3) both.
  barray<farray<char, 3>, 0, 6> cout;
  std::string inputlist;  // 30: the axes a user may supply
};

// A direction of a cell set: an axis 0-6, or a general direction [uvw]
// (vtype "U") or plane normal (hkl) (vtype "H") with ieos -2; -1 not set.
struct axis_type {
  farray<float, 3> vector;
  std::string vtype;  // 1
  int ieos = -1;
};

// Resets the record to an orthorhombic set without axis sets, then calls
// set_cell_types.
void init_eos_cell_type(eos_cell_type& cell);

// Recomputes n, inputlist, loaded, cout and common_eos from the system and
// the axis sets, copies symmetry-equivalent axis sets and the system text,
// and clears the library error state.
void set_cell_types(eos_cell_type& cell);

// warn_eos false when the set is sufficient for calculations; otherwise
// warn_eos true with the reason in warn_eos_mess.  Uses loaded as left by
// the last set_cell_types.
void eos_cell_loaded_check(const eos_cell_type& cell);

// Calls set_cell_types; state is true when the direction can be calculated.
void check_axis(eos_cell_type& cell, const axis_type& axis, bool& state);

// True when the system names a cubic or an isotropic material.
bool isotropic_cell(const eos_cell_type& cell);

// The axis whose set describes axis index i (a d-spacing parallel to an
// edge gives that edge), -2 for a general direction, -1 for none.
int principal_eos(const eos_cell_type& cell, int i);

namespace detail {
// The first four letters of the system, upper-cased.
std::string cell_system_code(const eos_cell_type& cell);
}  // namespace detail

}  // namespace tarn_eos
