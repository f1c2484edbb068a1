// hostinc: equivalent directions of host and inclusion (EQUIV), and the
// unrelaxed strain of an inclusion forced to follow its host cavity from
// entrapment to final conditions, for one point (EPTH) or a grid of
// entrapment conditions (GRIDE).
#include <cmath>
#include <string>
#include <utility>

#include "console/cells/cells_console.hpp"
#include "console/cells/eoscells.hpp"
#include "console/data/eos_calcs.hpp"
#include "console/inclusions/hostinc.hpp"
#include "console/inclusions/isomeke_console.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/console_writers.hpp"
#include "console/shell/main_menu.hpp"
#include "console/shell/tov_utilities.hpp"
#include "crystal/crystal_metrics.hpp"
#include "crystal/crystal_strain.hpp"
#include "eos/eos_cell.hpp"
#include "eos/eos_cell_checks.hpp"
#include "eos/eos_types.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/matrix_ops.hpp"
#include "numerics/text.hpp"

namespace hostinc {

namespace {

using tarn::fformat;
using tarn_crystal_metrics::cell_metrics_type;
using tarn_eos::axis_type;
using tov_console::announce;
using tov_console::warning;
using tov_console::write_out;
using tov_console::write_out_blank;
using tov_utilities::write_axis;

// Trimmed so that the axis text can close a printed line without trailing blanks.
std::string label(const axis_type& axis) { return tarn::trim(write_axis(axis, "", true)); }

// Used for the final conditions as well as for entrapment; the temperature is taken in the
// internal scale and shown in the user's.
std::string trap_label(float p, float t) {
  return fformat("('P =',F8.4,'   T =',I5,A1)",
                 {p, detail::user_t(t), isomeke_console::scale_letter()});
}

// The deformations of one entrapment: the host's from trap to end in the
// inclusion frame, the inclusion's from end to trap, and their product, the
// deformation of a free inclusion at the end conditions to its state at
// Pthermo.
struct deformations {
  // The four free-crystal cells are kept beside the tensors, because EPTH prints them and takes
  // its starting matrices from them.
  cell_metrics_type host_trap, host_end, inc_trap, inc_end;
  // f_host is on the Cartesian axes of the host and f_inc is the same deformation on those of the
  // inclusion. Only f_inc may be multiplied with the inclusion's own tensors.
  mat3 f_host, f_inc, f_inc_end_trap, f;
};

// Needs complete sets for both crystals, which strain_head has checked. It returns no status:
// errors of the cell calculations stay in the library's flags, and GRIDE clears these before the
// call and reads them after it.
deformations deform(float ptrap, float ttrap, float pend, float tend) {
  deformations d;
  d.host_trap = detail::cell_at(eoshost_cell, ptrap, ttrap);
  d.host_end = detail::cell_at(eoshost_cell, pend, tend);
  d.inc_trap = detail::cell_at(eosinc_cell, ptrap, ttrap);
  d.inc_end = detail::cell_at(eosinc_cell, pend, tend);
  // The starting state is the first argument and the final state the second. The host goes from
  // trap to end here, and the inclusion below goes the other way, from end to trap.
  d.f_host = tarn_crystal_metrics::calc_deformation_tensor(d.host_trap.Cr_Orth_cel,
                                                           d.host_end.Cr_Orth_cel);
  // U F U^T changes the axes of the tensor, with the transpose serving as the inverse of the
  // rotation. With rows (0,1,0), (-1,0,0), (0,0,1) a host tensor of diagonal 1.01, 1.02, 1.00
  // becomes 1.02, 1.01, 1.00 for the inclusion.
  d.f_inc = tarn::matmul(tarn::matmul(umatrix, d.f_host), tarn::transpose(umatrix));
  d.f_inc_end_trap = tarn_crystal_metrics::calc_deformation_tensor(d.inc_end.Cr_Orth_cel,
                                                                   d.inc_trap.Cr_Orth_cel);
  // The right-hand factor acts first: the free inclusion is taken from the end conditions back to
  // entrapment, and then it follows the host cavity to the end. The factors do not commute in
  // general, so their order matters.
  d.f = tarn::matmul(d.f_inc, d.f_inc_end_trap);
  return d;
}

// (F + F^T)/2 - I.
mat3 strain_from_f(const mat3& f) {
  mat3 e;
  // Averaging the two off-diagonal terms removes the antisymmetric part, which for small
  // deformations is a rotation. A diagonal term of 1.002 gives a strain of 0.002, and the pair
  // 0.004 and 0 gives 0.002 on both sides.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) e(i, j) = (f(i, j) + f(j, i)) / 2.0f - (i == j ? 1.0f : 0.0f);
  return e;
}

// The metric of the inclusion at Pthermo and the cell it describes; the
// cell parameters and volume.
tarn::farray<float, 7> write_metric_cell(const mat3& g) {
  write_out("|      The metric tensor of the inclusion at Pthermo:");
  tov_console::write_matrix(g, "");
  // The cell is also returned, as route 1 of EPTH builds a new cell matrix from it; the other
  // caller only wants the printout.
  const tarn::farray<float, 7> cell = detail::cell_of_metric(g);
  write_out("|      The unit cell of the inclusion crystal at Pth:");
  tov_console::write_unitcell(cell);
  return cell;
}

// The metric G of C, the cell it describes, and the cell matrix beside the
// infinitesimal Lagrangian strain from the free inclusion at the end.
void write_pth_state(const mat3& c, const mat3& c_end) {
  // C^T C drops any rotation contained in C, so the metric and the cell printed from it depend on
  // the shape of the cell alone.
  write_metric_cell(tarn::matmul(tarn::transpose(c), c));
  // The free inclusion at the end conditions is the reference state and comes first; exchanging
  // the two matrices would describe the opposite change.
  const mat3 e = tarn_crystal_metrics::calc_cell_strain(4, c_end, c);
  write_out("|The Cinc at Pth, and the strain tensor (calc from cells)from free inc crystal at end "
            "to Pth are:");
  tov_console::write_matrix(c, "", tarn::mview<const float>(e));
}

// The head of EPTH and GRIDE; false when a set is not ready.
bool strain_head(const std::string& title) {
  announce(title);
  warning("This only works  for hydrostatic conditions at entrapment|");
  // Both arguments are false because whole cells are needed here and not just volumes.
  // check_hostinc has named the set at fault before the line below completes its message.
  if (!check_hostinc(false, false)) {
    write_out("   and therefore strains cannot be calculated");
    return false;
  }
  run_list_hostinc();
  list_orient_hostinc();
  return true;
}

// Begins with the bracket that closes the scale letter, which the callers put in front of it.
const char* final_prompt_tail = ") (blank for P=0, Tref; X to exit):";

}  // namespace

// Takes the host direction to the host's Cartesian axes, turns it onto those of the inclusion and
// expresses it in the inclusion cell. Both cells must be for the same P and T. result is reset
// before host_axis is read, so the two must not be the same object.
void equiv_inc_direction(axis_type& result, const axis_type& host_axis,
                         const cell_metrics_type& host_cell, const cell_metrics_type& inc_cell) {
  result = axis_type{};
  result.vector.fill(0.0f);
  result.ieos = 0;
  const tov_utilities::vec3 v = tarn::matmul(umatrix, tov_utilities::cell_to_cart(host_axis, host_cell));
  // Set before the conversion, which receives result with its type already marked as a lattice
  // direction.
  result.vtype = "U";
  tov_utilities::cart_to_cell(v, inc_cell, result);
  // The components from the conversion are real numbers; this step turns them into the integer
  // form used for lattice directions.
  result = tov_utilities::integer_vector(result);
}

void run_equiv_directions() {
  // Steps 1-3.
  announce("Calculation of equivalent directions between host and inclusion");
  if (!check_hostinc(false, false)) {
    warning("Complete set of eos not loaded for both host and inclusion");
    return;
  }
  run_list_hostinc();
  list_orient_hostinc();
  // The point checks of the host's and the inclusion's axis sets, prepared
  // once: a state that one of them refuses gives no cells.
  auto checks = tarn_eos::prepare_cell_checks(eoshost_cell);
  // The inclusion's checks are appended to the host's, so one list is tested at each point and a
  // refusal by either crystal is enough to reject it.
  for (auto& check : tarn_eos::prepare_cell_checks(eosinc_cell)) checks.push_back(std::move(check));
  while (true) {
    // Step 4.
    write_out("||     Choose the P and T for the calculation:");
    float p = 0.0f;
    float t = 0.0f;
    int status = 0;
    korvan_data::input_pt(eoshost_cell.common_eos, p, t, status);
    // A blank line ends the command, while an input with a bad status only repeats the question.
    if (tov_console::inlen == 0) return;
    if (status != 0) continue;
    // Tested before the cells are calculated, so the direction loop never works with cells from a
    // refused state.
    if (cells_console::detail::state_refused(checks, p, t)) continue;
    // Step 5.
    const cell_metrics_type host = detail::cell_at(eoshost_cell, p, t);
    // The two cells are calculated once for each P and T and serve all the directions entered for
    // that point.
    const cell_metrics_type inc = detail::cell_at(eosinc_cell, p, t);
    write_out("|     The unit and recip cells for the host are:");
    tov_console::write_unitcell_type(host);
    tov_console::write_unitcell_type(host, {}, "R");
    write_out("|     The unit and recip cells for the inclusion are:");
    tov_console::write_unitcell_type(inc);
    tov_console::write_unitcell_type(inc, {}, "R");
    while (true) {
      // Step 6.
      write_out_blank(1);
      axis_type axis;
      tov_console::get_input_direction("Input the direction of the host, X to exit:", axis);
      // Emptied before the answer is examined, so that whatever is left of the direction is not
      // taken as the next input, whether the loop goes on or ends.
      tov_console::clear_input();
      // X comes back as index -1 and leads to the question for a new P and T, not out of the
      // command.
      if (axis.ieos == -1) break;
      eoscells::axis_info(eoshost_cell, axis, status);
      // A negative status from axis_info rejects the axis and asks for another one.
      if (status < 0) continue;
      // Step 7.
      write_out("|     The input host axis was: " + label(axis));
      const tov_utilities::vec3 vh = tov_utilities::cell_to_cart(axis, host);
      write_out(fformat("('     This axis on the Cartesian basis of the host has dcosines: ',3F8.4)",
                        {vh(1), vh(2), vh(3)}));
      // The same rotation as in equiv_inc_direction, repeated here so that the cosines can be
      // shown before they are turned into a lattice vector.
      const tov_utilities::vec3 vi = tarn::matmul(umatrix, vh);
      write_out(
          fformat("('     This axis on the Cartesian basis of the inclusion has dcosines: ',3F8.4)",
                  {vi(1), vi(2), vi(3)}));
      axis_type result;
      equiv_inc_direction(result, axis, host, inc);
      result = tov_utilities::integer_vector(result);
      write_out("     The inclusion axis as a lattice vector is: " + label(result));
      write_out(fformat("('     The ieos of the inclusion axis has been set to ',I2)", {result.ieos}));
      // The normal depends on the metric of the inclusion cell, so it belongs to the chosen P and
      // T, and its indices need not equal those of the lattice vector.
      write_out("     The inclusion axis as a plane normal is: " +
                label(tov_utilities::uvw_to_hkl(inc, result)));
    }
  }
}

// Each round asks for one entrapment point and one final point, lets deform do the calculation,
// and prints the steps. The strains are those of an inclusion held to the shape of its cavity,
// with no relaxation of the host.
void run_epth_hostinc() {
  // Steps 1-3.
  if (!strain_head("Calculation of unrelaxed cell strains at Pthermo from Ptrap")) return;
  const std::string scale = isomeke_console::scale_letter();
  while (true) {
    // Step 4.1.
    float ptrap = 0.0f;
    float ttrap = 0.0f;
    tov_console::get_input_values("    Input the entrapment P and T(" + scale + "):", ptrap, &ttrap);
    if (tov_console::inlen == 0) return;
    ttrap = tov_console::tconvert(ttrap, "in");
    // Tested after the conversion, so the limit applies to the internal scale; a temperature below
    // it asks for the entrapment point again.
    if (ttrap < tarn_eos::tiny_sp) continue;
    // Step 4.2.
    float pend = 0.0f;
    float tend = 0.0f;
    if (!detail::input_final_conditions("    Input the final P and T (" + scale + final_prompt_tail,
                                        pend, tend))
      return;
    // Steps 4.3-4.7.
    const std::string trap = trap_label(ptrap, ttrap);
    const std::string end = trap_label(pend, tend);
    // All tensors are calculated once here, and the three routes below differ only in how they
    // combine them.
    const deformations d = deform(ptrap, ttrap, pend, tend);
    write_out("|     The unit cell parameters of a free host crystal|     at entrapment, " + trap +
              ":");
    tov_console::write_unitcell_type(d.host_trap);
    write_out("     at final conditions " + end + ":");
    tov_console::write_unitcell_type(d.host_end);
    write_out("|The deformation gradient tensor of the host from trap to end:");
    tov_console::write_matrix(d.f_host, "");
    write_out("|     The unit cell parameters of a free inclusion crystal|     at entrapment " +
              trap + ":");
    tov_console::write_unitcell_type(d.inc_trap);
    write_out("|     at final conditions " + end + ":");
    tov_console::write_unitcell_type(d.inc_end);
    const mat3& c_end = d.inc_end.Cr_Orth_cel;
    // Step 4.8: two further routes in debug mode.
    if (tov_console::imode == 2) {
      announce("Route 1: transform Fhost to Finc, calc Ginc from Finc and Cinc,trap");
      const mat3 g = tarn_crystal_metrics::calc_deformed_metric(d.inc_trap.Cr_Orth_cel, d.f_inc);
      const tarn::farray<float, 7> cell = write_metric_cell(g);
      cell_metrics_type rebuilt;
      // The matrix is rebuilt from lengths and angles alone, which say nothing about how the
      // crystal is turned. Its axes therefore follow the cartype convention and not the deformed
      // cell, and a strain taken from it can include that difference in setting. This is why the
      // warning comes next.
      tarn_crystal_metrics::set_crystal_cell({{cell(1), cell(2), cell(3)}},
                                             {{cell(4), cell(5), cell(6)}}, rebuilt, cartype);
      warning("The following results from route 1 are normally wrong when the symmetry of the "
              "inclusion is broken");
      const mat3 e = tarn_crystal_metrics::calc_cell_strain(4, c_end, rebuilt.Cr_Orth_cel);
      write_out("|The Cinc at Pth, and the strain tensor (calc from cells)from free inc crystal at "
                "end to Pth are:");
      tov_console::write_matrix(rebuilt.Cr_Orth_cel, "", tarn::mview<const float>(e));
      announce("Route 2: transform Fhost to Finc, apply Finc to Cinc, get Ginc from Cinc");
      // Here the tensor acts on the cell matrix itself, so the setting of the deformed crystal is
      // kept and no rebuilding is needed.
      write_pth_state(tarn::matmul(d.f_inc, d.inc_trap.Cr_Orth_cel), c_end);
    }
    // Step 4.9: route 3.
    announce("Route 3: calculate Finc(end>Pth) = (U.Fhost.Ut).Finc(end to trap):");
    if (tov_console::imode != 2)
      write_out("     If you want output from other calculation routes, set mode to debug|");
    write_out("|The deformation gradient tensor of the inc from end to trap, and from end to Pth:");
    tov_console::write_matrix(d.f_inc_end_trap, "", tarn::mview<const float>(d.f));
    // The inner factor of d.f brings c_end to the entrapment matrix and the outer one is f_inc, so
    // the product is the same matrix as in route 2 apart from rounding.
    write_pth_state(tarn::matmul(d.f, c_end), c_end);
    write_out("|The strain tensor of the inclusion from free crystal at end to Pth DIRECTLY from F:");
    // A second way to the same strain, from F without the cells, to be compared with the tensor
    // printed just above.
    tov_console::write_matrix(strain_from_f(d.f), "");
    // Step 4.10.
    write_out_blank(1);
  }
}

// Repeats the route 3 strain of EPTH over a grid, with one row for each entrapment point and the
// final conditions fixed for the whole table.
void run_grid_epth_hostinc() {
  // Step 1.
  if (!strain_head("Calculation of unrelaxed cell strains at Pthermo from a grid of Ptrap,Ttrap"))
    return;
  const std::string scale = isomeke_console::scale_letter();
  while (true) {
    // Step 2.1.
    float pend = 0.0f;
    float tend = 0.0f;
    if (!detail::input_final_conditions("    Input the final P and T (" + scale + final_prompt_tail,
                                        pend, tend))
      return;
    // Steps 2.2-2.4, the grid bounded as the isomeke tables are.
    detail::entrapment_grid grid;
    // An abandoned grid question goes back to the final conditions, where X ends the command.
    if (!detail::input_entrapment_grid(grid, pend, tend)) continue;
    write_out("||   Ptrap Ttrap(" + scale + ")   e11      e22      e33      e12     e13      e23");
    // Step 2.5.
    for (int i = 0; i < grid.np; ++i) {
      const float ptrap = grid.pmin + static_cast<float>(i) * grid.pstep;
      for (int j = 0; j < grid.nt; ++j) {
        // As with the pressure, each temperature comes from its index, so the last column of the
        // grid carries no summed rounding error.
        const float ttrap = grid.tmin + static_cast<float>(j) * grid.tstep;
        // Cleared for each point, or an error at one node would be reported again on the rows that
        // follow it.
        tarn_eos::init_err_eos();
        const deformations d = deform(ptrap, ttrap, pend, tend);
        const tarn::farray<float, 6> e = tov_utilities::matrix_to_vector(strain_from_f(d.f));
        std::string message;
        // deform calculates four cells, and a problem in them shows only in these flags. The
        // strains are printed all the same with the message after the colon, so a row with text
        // there needs to be read with care.
        if (tarn_eos::err_eos) message += ", " + tarn::trim(tarn_eos::err_eos_mess);
        if (tarn_eos::warn_eos) message += ", " + tarn::trim(tarn_eos::warn_eos_mess);
        write_out(fformat("(F8.3,I6,3X,6F10.6,' :',A)",
                          {ptrap, detail::user_t(ttrap), e(1), e(2), e(3), e(4), e(5), e(6),
                           tarn::cut(message, 256)}));
      }
    }
    // Step 2.6.
    write_out("||    Start a new grid calculation by setting final conditions:");
  }
}

}  // namespace hostinc
