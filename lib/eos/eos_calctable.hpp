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

// x as the tables and PROPS print it: an exact zero without the sign that a
// product with -0 or a difference of equal values leaves on it, so that it
// prints 0.0000 and not -0.0000; any other value, however small, keeps its
// sign as the edit prints it.
inline float unsigned_zero(float x) { return x == 0.0f ? 0.0f : x; }

// Whether Cp and the adiabatic modulus K (1 + alpha gamma T) are no result
// at a state of volume expansion alpha and thermal Grueneisen parameter
// gamma: where Cv is none (K alpha V / gamma negative, for every thermal
// model but the Debye and Einstein ones), or where 1 + alpha gamma T is not
// positive.
bool adiabatic_refused(float alpha, float gamma, float t, const eos_type& eos);
// Why they are no result, printed in their place: the reason of Cv where Cv
// is none (heat_capacity_reason), else "1 + alpha gamma T is not positive
// here".
std::string adiabatic_reason(float p, float t, const eos_type& eos, float alpha, float gamma);

// The text of one row (no trailing blanks).  The error state is cleared
// first; an error raised by the calculations is left in err_eos.  A
// quantity that failed shows "-" for its value and esd; a point whose
// volume failed, or with a value that is NaN or infinite, gives no text.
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
