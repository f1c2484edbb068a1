#pragma once
// tarn_eos: calculation tables: the calculated properties of a parameter
// set, or of one axis or direction of a cell set, over a grid of pressures
// and temperatures.  A header of notes and column heads, then one row per
// (P, T) point in fixed-width fields, the rows in blocks (isotherms or
// isobars) separated by two empty lines.
//
// The scale text selects the temperature column: its first character,
// upper-cased, C for Celsius (T - 273.15), anything else kelvin.

#include <iosfwd>
#include <string>
#include <string_view>

#include "eos/eos_cell.hpp"
#include "eos/eos_checks.hpp"
#include "eos/eos_esd.hpp"
#include "eos/eos_memo.hpp"
#include "eos/eos_types.hpp"

namespace tarn_eos {

// The whole table.  nrows counts the points written (error lines included);
// ierr is -1 when any point gave an error or a warning line, else 0.  With
// both cell and axis given the table is that of the direction of the cell
// set (whose common_eos is then marked linear) and eos is not read.
// Pressure is the inner variable (blocks are isotherms) when pstep is not
// zero, else temperature (blocks are isobars); a variable without a step
// takes one value, its minimum.  Each variable starts at its minimum
// and runs to less than 0.99 step beyond its maximum; negative steps count
// by their magnitude.  A failed write or flush of the stream ends the table
// at the end of its block and sets err_eos (a calculation error of the last
// point is otherwise left there, as the rows leave it).
void write_calc_table(float pmin, float pmax, float pstep, float tmin, float tmax, float tstep,
                      std::string_view scale, const eos_type& eos, std::ostream& unit,
                      int& nrows, int& ierr, eos_cell_type* cell = nullptr,
                      const axis_type* axis = nullptr);

// Notes and column heads of a parameter-set table and of a cell-set table;
// the stream is flushed, and a failed write or flush sets err_eos.
void write_calc_table_header(const eos_type& eos, std::ostream& unit, std::string_view scale);
void write_calc_table_cell_header(const axis_type& axis, std::ostream& unit,
                                  std::string_view scale);

// The error line of a point of a table: P and T (kelvin inside, shown in the
// scale named: K or C) in rformat fields of 6, cut, and the message of err_eos.
std::string calc_error_line(float p, float t, std::string_view scale = "K");

// The error of a point with a value that is NaN or infinite and that raised
// no error of its own: "Values calculated as NaN or infinite at P,T = ...".
void flag_not_finite(float p, float t);

// The text of one row (no trailing blanks).  The error state is cleared
// first; an error raised by the calculations is left in err_eos.
void calc_table_text(float p, float t, std::string_view scale, const eos_type& eos,
                     std::string& text);

// What the rows of a parameter-set table derive from the set alone, worked
// out once for a table: the set's point check, the perturbed sets of its
// esds when it has covariances, and which optional columns it has.
struct calc_table_set_type {
  physical_check_type check;
  // The volumes and moduli that the properties of one row share.
  mutable detail::point_cache points;
  bool vcv = false;
  esd_sets_type esd_sets;
  bool spstrain = false;
  bool density = false;
  bool ptherm = false;
  bool gamma = false;
  bool thetad = false;
  bool heat_capacities = false;
};

// Prepares the rows of the set; the error and warning state is left as it
// was.  A later change to the set needs a new preparation.
void prepare_calc_table(const eos_type& eos, calc_table_set_type& set);

// calc_table_text of a set prepared by prepare_calc_table.
void calc_table_text(float p, float t, std::string_view scale, const eos_type& eos,
                     const calc_table_set_type& set, std::string& text);
void calc_table_text_direction(float p, float t, std::string_view scale,
                               const eos_cell_type& cell, const axis_type& axis,
                               std::string& text);

}  // namespace tarn_eos
