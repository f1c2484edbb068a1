#pragma once
// korvan_data: calculations on one parameter set at the console.  Point
// commands (PCALC, TCAL, VCAL, PTHERMAL, DP) and their shared prompts, the
// property block of PROPS, the P-V and T-V tables of PVCAL and TVCAL, the
// P-T grid of PTGRID and the points of a file of PVFILE.  Every command
// first calls start_input_eos on the set, then works until an empty answer.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "eos/eos_cell.hpp"
#include "eos/eos_types.hpp"
#include "numerics/arrays.hpp"

namespace korvan_data {

// ---- Point prompts and commands --------------------------------------------
// One pressure-temperature prompt (temperature in the user scale, returned in
// kelvin); an empty answer leaves p = t = 0, status 0 and inlen 0; a read
// that fails gives a non-zero status.
void input_pt(const tarn_eos::eos_type& eos, float& p, float& t, int& status);
// One volume (or length, named by label) and temperature prompt.
void input_vt(const tarn_eos::eos_type& eos, std::string_view label, float& v, float& t,
              int& status);
void input_pv(const tarn_eos::eos_type& eos, float& p, float& v, int& status);

void get_press(tarn_eos::eos_type& eos);         // PCALC
void get_temp(tarn_eos::eos_type& eos);          // TCAL
void run_get_volume(tarn_eos::eos_type& eos);    // VCAL
void run_get_pthermal(tarn_eos::eos_type& eos);  // PTHERMAL
void get_derivs();                               // DP

// The thermal-pressure lines of PTHERMAL and TEST at p, t: V, the
// Grueneisen parameter (thermal, of all oscillators, with thermal_gamma;
// else of the main oscillator), gamma/V, gamma0/V0, the thermal pressure,
// P(V, Tref) and their sum, with the check text after it when asked.  A
// volume that the search does not find is reported instead (false).
bool write_pthermal_lines(const tarn_eos::eos_type& eos, float p, float t, bool thermal_gamma,
                          bool check_text);

// ---- Property block -----------------------------------------------------------
void get_props(tarn_eos::eos_type& eos);  // PROPS

// ---- Calculation tables ---------------------------------------------------------
void pvcal(tarn_eos::eos_type& eos);  // PVCAL
void tvcal(tarn_eos::eos_type& eos);  // TVCAL
// A P-V (pv true) or T-V table; with a cell set and an axis, the table of
// that axis, direction or plane of the cell set, eos being its common set.
void do_pvt_list(tarn_eos::eos_type& eos, bool pv, tarn_eos::eos_cell_type* cell = nullptr,
                 const tarn_eos::axis_type* axis = nullptr);

// The limits of a table from one answer of up to three numbers separated
// by blanks or commas: MIN, MAX, STEP, or MAX and STEP alone (MIN 0) when
// the third is below 0.0001 or not given; an answer that holds no number is
// refused with a message and asked again.  With temperatures true, MIN and
// MAX are typed in the user scale and returned in kelvin (the step is a
// difference and stays as typed; the MIN of the short form is 0 K).  Limits
// typed high to low are exchanged.  False on an empty answer.
bool get_table_limits(std::string_view prompt, float& low, float& high, float& step,
                      bool temperatures);

// The number of points low, low + step, ... not above high: the whole part
// of (high - low)/step + 1, a quotient short of a whole number only by the
// rounding of the limits to single precision (at least 1e-4 of a step)
// counting as whole, so that a step that divides the range reaches its end
// (0 to 9.9 by 0.1 gives 100 points).  0 without a positive step.
long long range_count(float low, float high, float step);
// Those points; the last is never above high.
tarn::darray<float> range_points(float low, float high, float step);

// Why the limits give no table: a step not above zero, a step larger than
// the range, or more than max_steps steps; empty when they give one.
std::string range_refusal(float low, float high, float step, long long max_steps);
// The limits of a table: true when range_refusal finds nothing, otherwise
// its reason is written as a warning and false returned.
bool table_range_ok(float low, float high, float step, int max_steps);

// True when the set carries a variance-covariance matrix (the sum of its
// elements above the smallest normal float), so that esds can be given.
bool has_vcv(const tarn_eos::eos_type& eos);

void run_ptgrid(tarn_eos::eos_type& eos);  // PTGRID
void pvcal_list(tarn_eos::eos_type& eos);  // PVFILE

// PTGRID's values of the property (1 volume, 2 density, 3 K, 4 alpha) at
// the pressures (rows) and temperatures (columns) of the grid, with the set's
// point check prepared once; a point that fails is 0.  True when any point
// failed, with the first failure's message.
bool ptgrid_values(int property, const tarn_eos::eos_type& eos,
                   const tarn::darray<float>& pressures, const tarn::darray<float>& temperatures,
                   tarn::dmatrix<float>& grid, std::string& first_message);

// PVFILE's rows: for each line of the points file up to the first with fewer
// than two numbers, the row of the calculation table or the point's error
// line, written to out; the points found and calculated are counted, and
// failed is set when a point failed.
void pvfile_rows(const std::vector<std::string>& point_lines, bool p_first,
                 const std::string& scale, const tarn_eos::eos_type& eos, std::ostream& out,
                 int& found, int& calculated, bool& failed);

}  // namespace korvan_data
