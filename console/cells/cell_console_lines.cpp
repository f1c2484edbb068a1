// CELL: iso-ratio lines of two directions in the P-T plane (ISORATIO), the
// deformation gradient and strain between the cells at two P, T (STRAIN),
// and the [uvw], (hkl) and Cartesian descriptions of a direction (EQUI).
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "console/cells/cells_console.hpp"
#include "console/cells/eoscells.hpp"
#include "console/cells/eosstrain.hpp"
#include "console/data/eos_calcs.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/console_writers.hpp"
#include "console/shell/tov_utilities.hpp"
#include "crystal/crystal_strain.hpp"
#include "eos/eos_cell.hpp"
#include "eos/eos_cell_props.hpp"
#include "eos/eos_types.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/text.hpp"

namespace cells_console {

using tarn_eos::axis_type;
using tov_console::write_out;
using tov_console::write_out_blank;

namespace {

// The rows of one iso-ratio line are bounded so that a step too small to
// move the temperature cannot loop for ever.
constexpr int max_isoratio_rows = 100000;

// STRAIN's record, strain-kind name and deformation gradient, kept between
// STRAIN commands.
tarn_crystal_metrics::strain_tensor_type strain_record;
// Set by set_strain_type together with strain_record.strain_kind, so the name printed above the
// tensors belongs to the kind that calc_cell_strain was given.
std::string strain_name;  // 40
// Worked out anew for each final point from the same two orthogonalisation matrices as the strain,
// but not passed through fix_tensor as the strain is.
tarn::fmatrix<float, 3, 3> deformation;

using detail::set_incomplete;

// tscale is a single character, and prompts and formats need text. It is read at each call, so a
// change of scale shows at the next prompt.
std::string scale_letter() { return std::string(1, tov_console::tscale); }

// The answer last read, cut to its length. A negative inlen is raised to 0 first, because cast to
// size_t it would become a huge count and let the whole buffer through.
std::string pending() {
  return tov_console::instring.substr(0, static_cast<std::size_t>(std::max(tov_console::inlen, 0)));
}

// |x - y| below a hundredth of |x + y|.
bool similar(float x, float y) { return std::fabs(x - y) < 0.01f * std::fabs(x + y); }

// One iso-ratio direction after the listing; false when the user leaves.
bool ask_ratio_direction(std::string_view prompt, axis_type& axis, bool& again) {
  // The axis is reset before the question so that no field of an earlier answer survives. After
  // it, an ieos of -1 means that the user leaves, and again is written only when the function
  // returns true.
  axis = axis_type{};
  axis.ieos = 0;
  tov_console::get_input_direction(prompt, axis, true);
  tov_console::clear_input();
  if (axis.ieos == -1) return false;
  int status = 0;
  eoscells::axis_info(cell_eos, axis, status);
  // A negative status from axis_info does not end the command. The caller goes back to the listing
  // and asks for both directions again, even if the top one was accepted.
  again = status < 0;
  return true;
}

// ISORATIO step 6: true when the pair can give iso-ratio lines.
bool pair_usable(const axis_type& top, const axis_type& bottom) {
  const tarn_eos::eos_type& common = cell_eos.common_eos;
  // An ieos of -2 is a general direction, which has no axis number to compare. The two directions
  // are compared by their expansion and modulus at the reference P and T instead.
  if (top.ieos == -2 || bottom.ieos == -2) {
    const float p = common.pref;
    const float t = common.tref;
    tarn_eos::init_err_eos();
    const float a1 = tarn_eos::get_alpha_cell(p, t, cell_eos, top);
    const float a2 = tarn_eos::get_alpha_cell(p, t, cell_eos, bottom);
    const float m1 = tarn_eos::get_mod_cell(p, t, cell_eos, top);
    const float m2 = tarn_eos::get_mod_cell(p, t, cell_eos, bottom);
    // Errors raised by the four property calls are dropped here, so the decision rests on the
    // returned values alone and nothing leaks into the later calculations.
    tarn_eos::init_err_eos();
    // Both properties must agree before the pair is refused: directions with equal expansion but
    // different stiffness still change their ratio with pressure. The limit is about 2% of the
    // mean, so moduli of 100 and 101 are similar (1 < 2.01) and 100 and 103 are not (3 > 2.03).
    if (similar(a1, a2) && similar(m1, m2)) {
      tov_console::warning(
          "These two directions appear to have the same or similar properties, so no isoratio "
          "line can be calculated");
      return false;
    }
    return true;
  }
  const std::string code = tarn_eos::detail::cell_system_code(cell_eos);
  if (code != "TRIG" && code != "HEXA" && code != "TETR") return true;
  if (top.ieos == bottom.ieos) {
    tov_console::warning("These two directions are the same, so no isoratio line can be calculated");
    return false;
  }
  // In these three systems axes 1 and 2 are tied by symmetry, so their ratio is the same at all P
  // and T and cannot mark out a line. The order in which the user gave them does not matter.
  if ((top.ieos == 1 && bottom.ieos == 2) || (top.ieos == 2 && bottom.ieos == 1)) {
    write_out("     *****Cannot do ratio between symmetry-equivalent axes!");
    return false;
  }
  return true;
}

// A cell at P, T in the frame of the code; false, with the message, when
// the library cannot calculate it.
bool cell_at(float p, float t, const std::string& code,
             tarn_crystal_metrics::cell_metrics_type& cell) {
  // The error state is shared by the library's calls, so it is cleared first; the test below then
  // speaks of this cell alone. The cell is assigned even on failure, and callers must not use it
  // when the result is false.
  tarn_eos::init_err_eos();
  cell = tarn_eos::get_params_cell(p, t, cell_eos, code);
  if (!tarn_eos::err_eos) return true;
  write_out("|Error in calculations of unit cell: " + tarn::trim(tarn_eos::err_eos_mess));
  return false;
}

using detail::ask_pt;

}  // namespace

// Looks for the pressure at fixed t where top/bottom equals ratio, by walking in steps rather than
// by derivatives. A change of sign of the misfit turns the step round and halves it; a misfit that
// grows without changing sign turns it round at full size. The result does not say which of the
// three exits was taken.
float find_p_isoratio(const axis_type& top, const axis_type& bottom, float ratio, float t,
                      float pstart) {
  // Step 1.
  float p = pstart;
  // The first move is downwards. From pstart 0 the pressures tried are 0 and -0.1; if the misfit
  // grew, the step becomes +0.1 and the walk goes on through 0 and 0.1.
  float step = -0.1f;
  float previous = 0.1f;
  // The tolerance scales with the ratio, 0.000015 for a ratio of 1.5, so the ratio has to be
  // positive for the test to be met at all.
  const float tolerance = 0.00001f * ratio;
  for (int k = 1; k <= 1000; ++k) {
    // Step 2.
    const float l1 = tarn_eos::get_volume_cell(p, t, cell_eos, top);
    const float l2 = tarn_eos::get_volume_cell(p, t, cell_eos, bottom);
    const float r = l1 / l2 - ratio;
    // Step 3.
    if (k >= 2) {
      // No test is made on the first pass, as there is no earlier misfit to compare with. A start
      // that is already exact is therefore left by one step and accepted when the walk comes back
      // to it.
      if (std::fabs(r) < tolerance) return p;
      if ((r < 0.0f) != (previous < 0.0f)) step *= -0.5f;
      else if (std::fabs(r) > std::fabs(previous)) step = -step;
      // A step this small can no longer move the pressure usefully. Starting from 0.1, it takes 17
      // halvings to get there (0.1 / 131072 is about 0.00000076).
      if (std::fabs(step) < 0.000001f) return p;
    }
    // Step 4.
    previous = r;
    p += step;
  }
  // Reached after 1000 trials without a match. At full step that is about 100 pressure units from
  // pstart, and p is one step beyond the last pressure tried.
  return p;
}

// Fills one row per temperature with P, T, the top value, the bottom value and their ratio, and
// replaces messages, count and table completely. With a ratio given, p and t are ignored and the
// first search starts at zero pressure; otherwise the ratio found at p, t is held along the line.
void calc_isoratio(const axis_type& top, const axis_type& bottom, float p, float t, float tmin,
                   float tstep, float tmax, tarn::darray<std::string>& messages, int& count,
                   tarn::dmatrix<float>& table, std::optional<float> ratio) {
  // Step 1.
  float r = 0.0f;
  float pstart = 0.0f;
  if (ratio) {
    r = *ratio;
  } else {
    r = tarn_eos::get_volume_cell(p, t, cell_eos, top) /
        tarn_eos::get_volume_cell(p, t, cell_eos, bottom);
    pstart = p;
  }
  // Step 2: every temperature that the stepping reaches has its row.
  std::vector<float> temperatures;
  // Limits of 300 and 320 with a step of 10 give rows at 300, 310 and 320. A tmin above tmax gives
  // no rows.
  for (float x = tmin; x <= tmax && static_cast<int>(temperatures.size()) < max_isoratio_rows;
       x += tstep) {
    temperatures.push_back(x);
    // A step that is zero, negative or not a number leaves the single row at tmin.
    if (!(tstep > 0.0f)) break;
  }
  count = static_cast<int>(temperatures.size());
  table = tarn::dmatrix<float>(count, 5);
  messages = tarn::darray<std::string>(count, "ok");
  // Step 3; a row at a state that an axis's own set refuses carries that
  // set's message, as its own table marks it.
  const auto checks = tarn_eos::prepare_cell_checks(cell_eos);
  // Each search starts from the pressure found for the row before. Neighbouring temperatures have
  // neighbouring solutions, so the walk stays short and keeps to the same line; rows must be
  // calculated in this order.
  float pressure = pstart;
  for (int i = 1; i <= count; ++i) {
    const float ti = temperatures[static_cast<std::size_t>(i - 1)];
    tarn_eos::init_err_eos();
    // An error of any call is kept, not cleared by the next one.
    pressure = find_p_isoratio(top, bottom, r, ti, pressure);
    const float l1 =
        tarn_eos::keep_error([&] { return tarn_eos::get_volume_cell(pressure, ti, cell_eos, top); });
    const float l2 = tarn_eos::keep_error(
        [&] { return tarn_eos::get_volume_cell(pressure, ti, cell_eos, bottom); });
    table(i, 1) = pressure;
    table(i, 2) = ti;
    table(i, 3) = l1;
    table(i, 4) = l2;
    table(i, 5) = l1 / l2;
    if (tarn_eos::err_eos) messages(i) = tarn::cut(tarn_eos::err_eos_mess, 256);
    // The order of these tests sets which text a row keeps: a warning replaces an error of the
    // calculation, and a refusal by the physical check below replaces both.
    if (tarn_eos::warn_eos) messages(i) = tarn::cut(tarn_eos::warn_eos_mess, 256);
    // physical_check_cell reports through the same error state, so what the row's own calculation
    // left there has to be cleared first.
    tarn_eos::init_err_eos();
    tarn_eos::physical_check_cell(checks, pressure, ti);
    if (tarn_eos::err_eos) messages(i) = tarn::cut(tarn_eos::err_eos_mess, 256);
    tarn_eos::init_err_eos();
  }
}

void run_isoratio_cell() {
  // Steps 1-4.
  if (!detail::any_loaded()) {
    write_out("***** No EoS have been loaded, so no calculations are possible");
    return;
  }
  if (tarn::upper(tarn::cut(tarn::adjustl(cell_eos.system), 3)) == "CUB") {
    write_out("     *****Isoratio lines cannot be calculated for Cubic system!");
    return;
  }
  const tarn_eos::eos_type& common = cell_eos.common_eos;
  // A line in the P-T plane needs lengths that respond to both variables, so a set lacking either
  // the thermal or the pressure model is turned away.
  if (common.itherm == 0 || common.imodel == 0) {
    tov_console::warning(
        "A complete set of EoS pressure and temperature models has not been loaded; no "
        "calculations possible:");
    eoscells::list_cell_eos(cell_eos);
    return;
  }
  tov_console::announce("Calculate in P,T isoratio lines for two directions");
  while (true) {
    // Step 5.
    eoscells::list_cell_eos(cell_eos);
    axis_type top;
    axis_type bottom;
    bool again = false;
    if (!ask_ratio_direction("Input the direction (or V) to use as top of ratio, X to exit:", top,
                             again))
      return;
    if (again) continue;
    if (!ask_ratio_direction("Input the direction (or V) to use as bottom of ratio, X to exit:",
                             bottom, again))
      return;
    if (again) continue;
    // Step 6.
    if (!pair_usable(top, bottom)) continue;
    // Step 7: the family's start pressures, or one ratio or point.
    write_out_blank(1);
    // Filled only for a family. Each start pressure, taken at tmin, fixes the ratio of one line;
    // limits of 0 and 5 with a step of 1 give six lines.
    std::vector<float> starts;
    std::optional<float> ratio;
    float p0 = 0.0f;
    float t0 = 0.0f;
    const bool family =
        tov_console::get_answer_yn(" Do you want to calculate a family of isoratio lines", "Y") == 'Y';
    if (family) {
      float pmin = 0.0f;
      float pmax = 0.0f;
      float pstep = 1.0f;
      tov_console::get_input_range("INPUT PRESSURE LIMITS MIN, MAX AND STEP: ", pmin, pmax, &pstep);
      if (tov_console::inlen == 0) return;
      write_out_blank(1);
      for (float x = pmin; x <= pmax && static_cast<int>(starts.size()) < max_isoratio_rows;
           x += pstep)
        starts.push_back(x);
    } else {
      while (true) {
        if (tov_console::get_answer_yn(" Do you want to input a ratio", "Y") == 'Y') {
          float value = 0.0f;
          tov_console::get_input_values(" Input the ratio value:", value);
          if (tov_console::inlen == 0) return;
          // Written as a negated comparison so that a value that is not a number is refused along
          // with zero and negative ones. The loop then returns to the yes or no question.
          if (!(value > 0.0f)) continue;
          ratio = value;
          break;
        }
        tov_console::get_input(" Input P,T(" + scale_letter() + ") of one point on the isoratio line: ");
        if (tov_console::inlen == 0) return;
        if (tov_console::extra_values_refused(pending(), 2)) continue;
        if (tarn::list_read(pending(), {&p0, &t0}) != tarn::read_status::ok) continue;
        // Converted before the check below, because the checks and the library take the
        // temperature in the internal scale.
        t0 = tov_console::tconvert(t0, "in");
        // A point an axis's own set refuses gives no ratio to follow.
        if (detail::state_refused(tarn_eos::prepare_cell_checks(cell_eos), p0, t0)) continue;
        break;
      }
    }
    // Step 8.
    float tmin = 0.0f;
    float tmax = 0.0f;
    float tstep = 1.0f;
    tov_console::get_input_range(
        "INPUT TEMPERATURE LIMITS FOR CALCULATED CURVE - MIN, MAX AND STEP: ", tmin, tmax, &tstep);
    tmin = tov_console::tconvert(tmin, "in");
    tmax = tov_console::tconvert(tmax, "in");
    // Step 9.
    tarn::darray<std::string> messages;
    tarn::dmatrix<float> table;
    int count = 0;
    // Captures by reference, so it prints whatever the latest calc_isoratio left. In a family it
    // must run before the next line overwrites the table.
    auto show = [&] {
      tov_console::write_isoline(table, count, messages, 6, tov_console::tscale);
    };
    if (family) {
      for (float p : starts) {
        // No ratio is passed, so the line is the one through p at tmin.
        calc_isoratio(top, bottom, p, tmin, tmin, tstep, tmax, messages, count, table);
        show();
      }
    } else {
      // If the user typed a ratio, p0 and t0 are still zero and go unused; if a point was given,
      // ratio is empty and the point supplies it.
      calc_isoratio(top, bottom, p0, t0, tmin, tstep, tmax, messages, count, table, ratio);
      show();
    }
  }
}

void run_calc_strain_cell() {
  // Steps 1-2.
  tov_console::announce("Calculate strain and deformation tensors between two P and T");
  eoscells::list_cell_eos(cell_eos);
  if (set_incomplete()) return;
  // A reference to the kept record, so the strain kind and frame code chosen here outlast the
  // command. Both cells are calculated with the same frame code; without that, their matrices
  // would differ by a rotation of axes as well as by strain.
  tarn_crystal_metrics::strain_tensor_type& s = strain_record;
  eosstrain::set_cart_axis(cell_eos.system, icart, &s.frame_code);
  eosstrain::set_strain_type(s.strain_kind, &strain_name);
  const auto checks = tarn_eos::prepare_cell_checks(cell_eos);
  while (true) {
    // Step 3.
    write_out("|     Input the inital conditions:");
    float p0 = 0.0f;
    float t0 = 0.0f;
    if (!ask_pt(checks, p0, t0)) return;
    if (!cell_at(p0, t0, s.frame_code, s.cell0)) continue;
    while (true) {
      // Step 4.
      write_out("|     Input the final conditions:");
      float p1 = 0.0f;
      float t1 = 0.0f;
      // An empty set of final conditions goes back to the starting ones, while a final cell that
      // fails is asked again with the starting cell kept. One start can so be compared with
      // several ends.
      if (!ask_pt(checks, p1, t1)) break;
      if (!cell_at(p1, t1, s.frame_code, s.cell1)) continue;
      // Step 5.
      s.eij = tarn_crystal_metrics::calc_cell_strain(s.strain_kind, s.cell0.Cr_Orth_cel,
                                                     s.cell1.Cr_Orth_cel);
      tarn_crystal_metrics::fix_tensor(s.eij, cell_eos.system);
      deformation = tarn_crystal_metrics::calc_deformation_tensor(s.cell0.Cr_Orth_cel,
                                                                  s.cell1.Cr_Orth_cel);
      // Step 6.
      const auto heading = [](float p, float t, const char* tail) {
        // The temperature is turned back to the user's scale and rounded to a whole number for the
        // I5 field, so 298.15 prints as 298.
        return tarn::fformat("('|     At P =',F5.3,' and T = ',I5,A,A)",
                             {p, static_cast<int>(std::lround(tov_console::tconvert(t, "out"))),
                              scale_letter(), std::string(tail)});
      };
      write_out(heading(p0, t0, " the starting unit cell parameters are:"));
      tov_console::write_unitcell_type(s.cell0);
      write_out(heading(p1, t1, " the final unit cell parameters are:"));
      tov_console::write_unitcell_type(s.cell1);
      write_out("|    The deformation gradient tensor and the " + tarn::trim(strain_name) +
                " strain between these cells are:");
      tov_console::write_matrix(deformation, {}, tarn::mview<const float>(s.eij));
    }
  }
}

void run_equivalent() {
  // Steps 1-2.
  tov_console::announce(
      "Calculation of equivalent hkl, Cartesian and UVW descriptions of directions");
  eoscells::list_cell_eos(cell_eos);
  if (set_incomplete()) return;
  // A local choice of axes, so this command leaves the icart shared by the other commands as it
  // was. The system is given as triclinic whatever the loaded cell is.
  int own_icart = 1;
  std::string code;
  eosstrain::set_cart_axis("TRICLINIC", own_icart, &code);
  const auto checks = tarn_eos::prepare_cell_checks(cell_eos);
  while (true) {
    // Step 3.
    write_out("||     Choose the P and T for the calculation:");
    float p = 0.0f;
    float t = 0.0f;
    if (!ask_pt(checks, p, t)) return;
    tarn_crystal_metrics::cell_metrics_type cell;
    if (!cell_at(p, t, code, cell)) continue;
    write_out("|     The unit and recip cells are:");
    tov_console::write_unitcell_type(cell);
    tov_console::write_unitcell_type(cell, {}, "R");
    write_out("| To input a Cartesian vector omit brackets....");
    while (true) {
      // Step 4.
      write_out_blank(1);
      tov_console::get_input("Input the direction to convert, <CR> to exit:");
      if (tov_console::inlen == 0) break;
      const std::string typed = pending();
      // A bracket decides how the answer is read: [1 1 0] and (1 0 0) go to read_axis, while 1 0 0
      // is taken as a Cartesian vector.
      if (typed.find_first_of("[(") != std::string::npos) {
        // Step 5.
        axis_type axis;
        tov_utilities::read_axis(typed, axis);
        if (axis.ieos == -1) {
          write_out("*****Illegal input");
          continue;
        }
        if (tov_console::zero_direction_refused(axis)) continue;
        int status = 0;
        eoscells::axis_info(cell_eos, axis, status);
        if (status < 0) continue;
        write_out("|     The input axis was: " + tarn::trim(tov_utilities::write_axis(axis, "", true)));
        // The conversion uses the cell at the chosen P and T, so the same indices can give other
        // cosines at another state.
        const auto x = tov_utilities::cell_to_cart(axis, cell);
        write_out(tarn::fformat("('     This axis on the Cartesian basis  has dcosines: ',3F8.4)",
                                {x(1), x(2), x(3)}));
        // Type U is a lattice vector and is turned into a plane normal; any other type is taken as
        // a plane normal and turned into a lattice vector.
        if (tarn::upper(axis.vtype) == "U")
          write_out("     The axis as a plane normal is: " +
                    tarn::trim(tov_utilities::write_axis(
                        tov_utilities::integer_vector(tov_utilities::uvw_to_hkl(cell, axis)), "", true)));
        else
          write_out("     The axis as a lattice vector is: " +
                    tarn::trim(tov_utilities::write_axis(
                        tov_utilities::integer_vector(tov_utilities::hkl_to_uvw(cell, axis)), "", true)));
        write_out(tarn::fformat("('     The ieos of the axis has been set to ',I2)", {axis.ieos}));
        continue;
      }
      // Step 6: a Cartesian vector.
      tov_utilities::vec3 v;
      if (tarn::list_read(typed, {&v(1), &v(2), &v(3)}) != tarn::read_status::ok ||
          !(std::fabs(v(1)) + std::fabs(v(2)) + std::fabs(v(3)) > 0.0f)) {
        write_out("*****Illegal input");
        continue;
      }
      // The length of the typed vector does not matter from here on: 3 0 4 becomes 0.6, 0.0, 0.8.
      // The test above has already refused the zero vector, which has no direction.
      const tarn::darray<float> u = tov_utilities::unit_vector(v);
      tov_utilities::vec3 x{{u(1), u(2), u(3)}};
      write_out(tarn::fformat("('|     The input vector on the Cartesian basis has dcosines: ',3F8.4)",
                              {x(1), x(2), x(3)}));
      axis_type uvw;
      // The type is set before the call: it is all that distinguishes this conversion from the hkl
      // one below, which starts from the same cosines.
      uvw.vtype = "U";
      tov_utilities::cart_to_cell(x, cell, uvw);
      axis_type hkl;
      hkl.vtype = "H";
      tov_utilities::cart_to_cell(x, cell, hkl);
      write_out("     The axis as a lattice vector is: " +
                tarn::trim(tov_utilities::write_axis(tov_utilities::integer_vector(uvw), "", true)));
      write_out("       The axis as a plane normal is: " +
                tarn::trim(tov_utilities::write_axis(tov_utilities::integer_vector(hkl), "", true)));
    }
  }
}

}  // namespace cells_console
