// hostinc: isomekes of a chosen host quantity and inclusion quantity (a
// direction or the volume of each) with their calculation file (ISOMEKE),
// and entrapment isomekes of three axes from a measured Lagrangian strain of
// the inclusion (PTTRAP).
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "console/cells/eoscells.hpp"
#include "console/inclusions/hostinc.hpp"
#include "console/inclusions/isomeke_console.hpp"
#include "console/shell/console_files.hpp"
#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/console_writers.hpp"
#include "console/shell/tov_utilities.hpp"
#include "crystal/crystal_metrics.hpp"
#include "crystal/crystal_strain.hpp"
#include "eos/eos_cell.hpp"
#include "eos/eos_cell_props.hpp"
#include "eos/eos_report.hpp"
#include "eos/eos_types.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/math_lu.hpp"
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

using detail::isoline_labels;

std::string label(const axis_type& axis) {
  return tarn::trim(tov_utilities::write_axis(axis, "", true));
}

using detail::pending;

// One isomeke table: rows of P, T, host, inclusion and ratio, a message per
// row and the rows filled.
struct isomeke_table {
  tarn::dmatrix<float> values;
  tarn::darray<std::string> messages;
  int count = 0;
};

// All three pieces are set up together because calc_isomeke_aniso receives values, messages and
// count separately. The second column size of 5 is fixed by the row layout, and count stays 0
// until a calculation fills rows.
isomeke_table empty_table(int rows) {
  isomeke_table t;
  t.values = tarn::dmatrix<float>(rows, 5);
  t.messages = tarn::darray<std::string>(rows);
  return t;
}

// A direction (or V) of a set, checked by axis_info; false on X or an empty
// answer, again true when the set cannot supply it.
bool ask_direction(const std::string& prompt, const tarn_eos::eos_cell_type& cell, axis_type& axis,
                   bool& again) {
  // The reset comes first, so an axis left over from an earlier round of the menu cannot survive
  // into this answer.
  axis = axis_type{};
  tov_console::get_input_direction(prompt, axis, true);
  tov_console::clear_input();
  // On this path again is left as it was, so callers have to test the return value before they
  // look at again.
  if (axis.ieos == -1) return false;
  int status = 0;
  eoscells::axis_info(cell, axis, status);
  again = status < 0;
  return true;
}

// The inclusion direction equivalent to the host direction at (p, t).
axis_type equivalent_at(const axis_type& host_axis, float p, float t) {
  // Both cells are taken at the same P and T. Because the two crystals may compress and expand
  // differently, the answer belongs to that one point and has to be worked out anew for another.
  axis_type result;
  equiv_inc_direction(result, host_axis, detail::cell_at(eoshost_cell, p, t),
                      detail::cell_at(eosinc_cell, p, t));
  return result;
}

bool not_pt(const tarn_eos::eos_cell_type& cell) {
  // One missing half is enough to refuse the set: an isomeke runs through both P and T, so a
  // pressure model without a thermal one, or the reverse, cannot supply it.
  return cell.common_eos.imodel == 0 || cell.common_eos.itherm == 0;
}

void write_isomekes_file(const std::vector<isomeke_table>& tables, const std::string& title,
                         const std::string& second) {
  tov_console::clear_input();
  tov_console::open_file(isomeke_file, "APPEND");
  if (!isomeke_file.is_open) {
    warning("Could not open requested file");
    return;
  }
  // With unit 13 this builds "UNIT=13". Passing the string to write_out directs a line to the
  // file; calls without it, such as the closing message, go to the user.
  const std::string control = "UNIT=" + tarn::edit_i(isomeke_unit, 2);
  tov_console::write_header(control);
  write_out("||  This file contains calculated P,T points on isomeke lines of these two EoS||",
            control);
  // A null stream skips the two EoS reports here without a message; the test after the tables is
  // what tells the user.
  if (std::fstream* out = tov_console::unit_stream(isomeke_unit)) {
    tarn_eos::write_info_eos_cell_type(eoshost_cell, out);
    tarn_eos::write_info_eos_cell_type(eosinc_cell, out);
  }
  write_out("||  " + tarn::trim(title), control);
  write_out(second, control);
  for (const isomeke_table& t : tables)
    tov_console::write_isoline(t.values, t.count, t.messages, isomeke_unit, tov_console::tscale,
                               &isoline_labels);
  // The file stays open for the next tables: what was written is checked now.
  std::fstream* out = tov_console::unit_stream(isomeke_unit);
  // Flushing pushes buffered text out before fail() is read. Without it a full disk could go
  // unnoticed until a later write, after success had already been reported.
  if (out) out->flush();
  if (out == nullptr || out->fail()) {
    warning("Error writing to file " + tarn::trim(isomeke_file.name));
    return;
  }
  write_out(fformat("('|     ',I2,' isomekes have been written to file')",
                    {static_cast<int>(tables.size())}));
}

// The strain of PTTRAP: false when the user leaves at the diagonal line.
// A line that does not read in full is asked again, so that the matrix
// stays symmetric.
bool input_strain(mat3& e) {
  write_out("|     Input the Lagrangian strain matrix of the inclusion at Pthermo: ");
  while (true) {
    // Clearing inside the loop wipes values that a rejected line may have set in part. It also
    // supplies the zero off-diagonal terms when the second question is left blank.
    e.fill(0.0f);
    tov_console::get_input("     Input e11, e22, e33:");
    if (tov_console::inlen == 0) return false;
    int count = 0;
    // Both tests are needed: the status covers text that does not read as numbers, the count
    // covers a line with too few of them.
    if (tarn::list_read(pending(), {&e(1, 1), &e(2, 2), &e(3, 3)}, &count) ==
            tarn::read_status::ok &&
        count == 3)
      break;
    write_out("*****Error reading input, try again:");
  }
  while (true) {
    tov_console::get_input("     Input e12, e13, e23 (blank for all zero):");
    if (tov_console::inlen == 0) return true;
    // The off-diagonal terms go into locals first. A line that fails halfway therefore leaves e
    // untouched, and a full one fills both halves together.
    float e12 = 0.0f;
    float e13 = 0.0f;
    float e23 = 0.0f;
    int count = 0;
    if (tarn::list_read(pending(), {&e12, &e13, &e23}, &count) == tarn::read_status::ok &&
        count == 3) {
      e(1, 2) = e(2, 1) = e12;
      e(1, 3) = e(3, 1) = e13;
      e(2, 3) = e(3, 2) = e23;
      return true;
    }
    write_out("*****Error reading input, try again:");
  }
}

// Builds the cell edge j as a lattice direction, with j from 1 to 3: j = 2 gives the vector 0 1 0
// with ieos 2.
axis_type cell_axis(int j) {
  axis_type a;
  a.vector.fill(0.0f);
  a.vector(j) = 1.0f;
  a.vtype = "U";
  a.ieos = j;
  return a;
}

}  // namespace

// Reverses equiv_inc_direction: the inclusion direction becomes Cartesian components, the inverse
// of umatrix turns them onto the host axes, and the host cell converts them back to lattice
// indices, which are finally brought to integer form.
void equiv_host_direction(axis_type& result, const axis_type& inc_axis,
                          const cell_metrics_type& inc_cell, const cell_metrics_type& host_cell) {
  result = axis_type{};
  result.vector.fill(0.0f);
  result.ieos = 0;
  const tov_utilities::vec3 v = tov_utilities::cell_to_cart(inc_axis, inc_cell);
  mat3 inverse;
  bool singular = false;
  // A general inversion is used instead of a transpose, so the result does not depend on umatrix
  // being exactly orthogonal, for example after typed or rounded cosines.
  tarn_math_general::invert_matrix_sp(umatrix, inverse, singular);
  if (singular) {
    result.ieos = -1;
    return;
  }
  result.vtype = "U";
  tov_utilities::cart_to_cell(tarn::matmul(inverse, v), host_cell, result);
  result = tov_utilities::integer_vector(result);
}

// For kind 4, e11 = 0.01 gives f(1,1) = 1.01 and e12 = 0.002 stays f(1,2) = 0.002. A zero strain
// gives the identity, which leaves a cell as it was.
void calc_deformation_tensor_from_strain(mat3& f, int kind, const mat3& e) {
  f.fill(0.0f);
  if (kind != 4) return;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) f(i, j) = e(i, j) + (i == j ? 1.0f : 0.0f);
}

// The kind should be 4 here: for another kind f is the zero matrix, not the identity, so the
// result is not the undeformed cell.
void calc_deformed_cell_from_strain(tarn_crystal_metrics::cell_params& cell, const mat3& c,
                                    int kind, const mat3& e) {
  mat3 f;
  calc_deformation_tensor_from_strain(f, kind, e);
  tarn_crystal_metrics::cell_from_metric(tarn_crystal_metrics::calc_deformed_metric(c, f), cell);
}

void run_isomekes_hostinc() {
  // Step 1.
  announce("Calculation of isomekes between host and inclusion");
  run_list_hostinc();
  list_orient_hostinc();
  // Step 2.
  if (not_pt(eoshost_cell)) {
    warning("Eos's for host are not for P and T: no isomekes can be calculated");
    return;
  }
  if (not_pt(eosinc_cell)) {
    warning("Eos's for inclusion are not for P and T: no isomekes can be calculated");
    return;
  }
  const std::string scale = isomeke_console::scale_letter();
  while (true) {
    // Step 3.1.
    write_out_blank(1);
    axis_type hax;
    axis_type iax;
    bool again = false;
    if (!ask_direction("Input the direction (or V) of the host, X to exit:", eoshost_cell, hax,
                       again))
      return;
    if (again) continue;
    // Step 3.2.
    write_out_blank(1);
    bool use_equivalent = false;
    // The check reports through the shared flag warn_eos. The first reset keeps an older warning
    // from being read as this one, and the reset after it keeps this warning from reaching later
    // calculations.
    tarn_eos::init_err_eos();
    tarn_eos::eos_cell_loaded_check(eosinc_cell);
    const bool inc_complete = !tarn_eos::warn_eos;
    tarn_eos::init_err_eos();
    // A volume (ieos 0) has no direction to convert, and an incomplete inclusion cell cannot give
    // one. In both cases the user is asked for the inclusion direction instead.
    if (inc_complete && hax.ieos != 0) {
      // The host's reference point serves for both crystals, even if the inclusion's own reference
      // conditions differ, since parallel directions have to be compared at one common P and T.
      const float pref = eoshost_cell.common_eos.pref;
      const float tref = eoshost_cell.common_eos.tref;
      iax = equivalent_at(hax, pref, tref);
      const axis_type plane =
          tov_utilities::uvw_to_hkl(detail::cell_at(eosinc_cell, pref, tref), iax);
      write_out("|     At reference conditions, the equivalent direction in the inclusion is: " +
                label(iax));
      write_out("                                                 which as a plane normal is: " +
                label(plane));
      use_equivalent =
          tov_console::get_answer_yn("     Do you want to use this equivalent direction in "
                                     "inclusion?") == 'Y';
    }
    // Step 3.3.
    if (!use_equivalent) {
      if (!ask_direction("Input the direction (or V) of the inclusion, X to exit:", eosinc_cell,
                         iax, again))
        return;
      // Starts over from the host question, not from this one, so the host direction has to be
      // entered again.
      if (again) continue;
    }
    // Step 3.4.
    std::string title = hax.ieos == 0 ? " Calculation for Host volume"
                                       : " Calculation for Host direction " + label(hax);
    title = tarn::trim(title) + (iax.ieos == 0 ? "  and Inclusion volume"
                                               : " and Inclusion direction " + label(iax));
    title = tarn::cut(tarn::trim(title) + " at reference conditions", 120);
    std::string second;
    // A direction gives a length and a volume gives a length cubed. The cube root puts both on the
    // same footing, so that their ratio can be compared; with two volumes or two directions no
    // note is needed.
    if (hax.ieos != 0 && iax.ieos == 0) second = "       The inclusion volume is reported as V^1/3";
    if (hax.ieos == 0 && iax.ieos != 0) second = "       The host volume is reported as V^1/3";
    // Step 3.5.
    write_out_blank(1);
    const bool family =
        tov_console::get_answer_yn(" Do you want to calculate a family of isomekes", "Y") == 'Y';
    float pmin = 0.0f;
    float pmax = 0.0f;
    float pstep = 1.0f;
    float t1 = 0.0f;
    if (family) {
      tov_console::get_input_range("INPUT PRESSURE LIMITS MIN, MAX AND STEP: ", pmin, pmax, &pstep);
      if (tov_console::inlen == 0) return;
      write_out_blank(1);
    } else {
      while (true) {
        tov_console::get_input(" Input P,T(" + scale + ") of one point on the isomeke: ");
        if (tov_console::inlen == 0) return;
        int count = 0;
        if (tov_console::extra_values_refused(pending(), 2)) continue;
        if (tarn::list_read(pending(), {&pmin, &t1}, &count) == tarn::read_status::ok &&
            count == 2)
          break;
      }
      // Typed temperatures are in the user's scale, while the EoS calls take kelvin. The
      // conversion follows the accepted read, so a repeated prompt never converts twice.
      t1 = tov_console::tconvert(t1, "in");
      pmax = pmin;
    }
    // Step 3.6, the tables bounded as those of the ISOMEKE sub-menu.
    float tmin = 0.0f;
    float tmax = 0.0f;
    float tstep = 1.0f;
    // A refused or empty range goes back to the host question with nothing calculated yet.
    if (!isomeke_console::input_isomeke_trange(
            "INPUT TEMPERATURE LIMITS FOR CALCULATED CURVE (" + scale + ") - MIN, MAX AND STEP: ",
            tmin, tmax, tstep, 3))
      continue;
    // For 300 to 800 in steps of 100 this is 5 + 3 = 8 rows: six for the grid temperatures 300,
    // 400, ... 800 and two to spare. The table must be large enough before the calculation starts,
    // as its size is set here.
    const int rows = static_cast<int>((tmax - tmin) / tstep + 3.0f);
    // Counts starting pressures with both ends included: 0 to 2 in steps of 0.5 gives 4 + 1 = 5.
    // Double precision lets the product with rows be compared with the bound without integer
    // overflow, and the conversion to int in the loop below happens only after that test.
    const double isomekes =
        family ? std::floor((static_cast<double>(pmax) - pmin) / pstep) + 1.0 : 1.0;
    if (isomekes * rows > isomeke_console::max_points) {
      write_out(fformat("('     *****That family has more than ',I6,' points: use larger steps')",
                        {static_cast<int>(isomeke_console::max_points)}));
      continue;
    }
    // Step 3.7.
    write_out("||" + title);
    write_out(second);
    // Step 3.8.
    std::vector<isomeke_table> tables;
    int total = 0;
    for (int k = 0; k < static_cast<int>(isomekes); ++k) {
      // A family starts at the lowest temperature, one isomeke per pressure: with pmin 0 and pstep
      // 0.5, k = 3 starts at 1.5. Taking the product of index and step avoids the rounding that
      // repeated addition would build up.
      const float p0 = family ? pmin + static_cast<float>(k) * pstep : pmin;
      const float t0 = family ? tmin : t1;
      isomeke_table table = empty_table(rows);
      // Clears the shared error state for each isomeke, so that a failure on one does not carry
      // over to the next.
      tarn_eos::init_err_eos();
      eoscells::calc_isomeke_aniso(eoshost_cell, eosinc_cell, hax, iax, p0, t0, tmin, tstep, tmax,
                                   table.values, table.count, table.messages);
      total += table.count;
      if (table.count < 1)
        write_out("     No isomeke points calculated");
      else
        tov_console::write_isoline(table.values, table.count, table.messages, 6,
                                   tov_console::tscale, &isoline_labels);
      if (use_equivalent && table.count >= 1) {
        write_out("     At first isomeke point, the equivalent direction in the inclusion is: " +
                  label(equivalent_at(hax, p0, t0)));
        iax = equivalent_at(hax, table.values(table.count, 1), table.values(table.count, 2));
        write_out("     At  last isomeke point, the equivalent direction in the inclusion is: " +
                  label(iax));
      }
      // The table is moved, not copied, so it must not be read after this; its count has already
      // been added to total.
      tables.push_back(std::move(table));
    }
    // Steps 3.9-3.10.
    if (total == 0) continue;
    write_out_blank(1);
    if (tov_console::get_answer_yn("Do you want to write these out to a file", "N") != 'Y')
      continue;
    write_isomekes_file(tables, title, second);
  }
}

void run_pttrap_aniso_hostinc() {
  // Step 1.
  announce("Calculation of Entrapment isomeke with anisotropic model");
  run_list_hostinc();
  list_orient_hostinc();
  // Both sets are checked as whole cells, because the strain, the directions and the lengths below
  // need the cell edges and not just the volumes.
  if (!check_hostinc(false, false)) {
    write_out("   and therefore strains cannot be calculated");
    return;
  }
  const std::string scale = isomeke_console::scale_letter();
  while (true) {
    // Step 2.1.
    write_out_blank(1);
    float pend = 0.0f;
    float tend = 0.0f;
    if (!detail::input_final_conditions("    Input the final P and T (" + scale +
                                            ") of the host (blank for P=0, Tref; X to exit):",
                                        pend, tend))
      return;
    // Steps 2.2-2.4.
    mat3 e;
    if (!input_strain(e)) return;
    // Steps 2.5-2.6.  A strain so large that the deformed cell overflows,
    // or that leaves an edge or angle of none, is refused before anything
    // of it is shown.
    const cell_metrics_type host = detail::cell_at(eoshost_cell, pend, tend);
    const cell_metrics_type inc = detail::cell_at(eosinc_cell, pend, tend);
    mat3 f;
    calc_deformation_tensor_from_strain(f, 4, e);
    // The strain is applied to the inclusion's own cell at the final conditions, not to its cell
    // at room or reference conditions. The resulting metric gives the strained lengths used for
    // the axis pressures.
    const mat3 g_pth = tarn_crystal_metrics::calc_deformed_metric(inc.Cr_Orth_cel, f);
    const tarn::farray<float, 7> cell_pth = detail::cell_of_metric(g_pth);
    bool finite_cell = true;
    // Seven values are tested: the six cell parameters and the volume. The finite test removes NaN
    // and infinity, the other one removes zero or negative edges, angles and volume.
    for (int i = 1; i <= 7; ++i) finite_cell = finite_cell && std::isfinite(cell_pth(i)) && cell_pth(i) > 0.0f;
    if (!finite_cell) {
      write_out("*****That strain gives no finite unit cell of the inclusion, try again");
      continue;
    }
    write_out("|     The Lagrangian strain matrix of the inclusion at Pthermo is: ");
    tov_console::write_matrix(e, "F=8.5");
    write_out("|      The unit cell of the inclusion crystal at Pth:");
    tov_console::write_unitcell(cell_pth);
    // Step 2.7.
    if (tov_console::get_answer_yn("     Do you want to continue?", "Y") != 'Y') return;
    // Step 2.8.
    tarn::farray<axis_type, 3> hax;
    tarn::farray<axis_type, 3> iax;
    // The axes of the less symmetric crystal are used, and the parallel directions are found in
    // the other one. With equal symmetry the else branch takes the inclusion axes.
    if (eoscells::lower_sym(eoshost_cell.system, eosinc_cell.system)) {
      write_out("||Isomekes will be calculated for the crystallographic axes of the host, as this "
                "has lower symmetry:");
      for (int j = 1; j <= 3; ++j) {
        hax(j) = cell_axis(j);
        equiv_inc_direction(iax(j), hax(j), host, inc);
      }
    } else {
      write_out(eoscells::lower_sym(eosinc_cell.system, eoshost_cell.system)
                    ? "||Isomekes will be calculated for the crystallographic axes of the "
                      "inclusion, as this has lower symmetry:"
                    : "||Host and Inclusion have the same symmetry, so Isomekes will be calculated "
                      "for the crystallographic axes of the inclusion:");
      for (int j = 1; j <= 3; ++j) {
        iax(j) = cell_axis(j);
        equiv_host_direction(hax(j), iax(j), inc, host);
      }
    }
    // Step 2.9.
    write_out("  Axis           Host             Inclusion       L0(inc) Lpth(inc)   Pth(L)");
    tarn::farray<float, 3> pth;
    for (int j = 1; j <= 3; ++j) {
      // The same direction is measured twice, in the free cell and in the strained one. The
      // pressure then sought is the one at which a free inclusion at tend would have the strained
      // length. With zero strain the two lengths agree, and that pressure is pend apart from
      // rounding.
      const float l0 = eoscells::get_length(inc.GD, iax(j));
      const float lpth = eoscells::get_length(g_pth, iax(j));
      pth(j) = tarn_eos::get_press_cell(lpth, tend, eosinc_cell, iax(j));
      write_out(fformat("(I5,3X,A,T30,A,T50,2F8.4,F8.3)",
                        {j, label(hax(j)), label(iax(j)), l0, lpth, pth(j)}));
    }
    // Step 2.10.
    bool abandoned = false;
    for (int j = 1; j <= 3 && !abandoned; ++j) {
      // The limit applies to tension as well as compression: -12 and 12 both warn, while exactly
      // 10 passes. Written this way round, the test also sends a NaN to the warning, since a
      // comparison with NaN is false.
      if (std::fabs(pth(j)) <= 10.0f) continue;
      warning(fformat("('Pth value for axis ',I1,' is too large.')", {j}));
      // Answering N ends the loop and starts a new calculation from the final conditions. Another
      // answer moves on to the next axis, which can warn again.
      abandoned = tov_console::get_answer_yn("Do you want to continue calculations?", "N") == 'N';
    }
    if (abandoned) continue;
    // Step 2.11.
    float tmin = 0.0f;
    float tmax = 0.0f;
    float tstep = 1.0f;
    if (!isomeke_console::input_isomeke_trange(
            "     For calculation of isomekes, input temperature limits (" + scale +
                ") - min, max and step: ",
            tmin, tmax, tstep, 2))
      continue;
    // For 300 to 800 in steps of 100 this gives 5 + 2 = 7 rows, six grid temperatures and one to
    // spare.
    const int rows = static_cast<int>((tmax - tmin) / tstep + 2.0f);
    // Step 2.12.
    write_out("||*************Calculations started, please wait*****");
    tarn::farray<isomeke_table, 3> tables;
    for (int j = 1; j <= 3; ++j) {
      tables(j) = empty_table(rows);
      // The axis pressure is that of the inclusion, not a point on the isomeke. It is first turned
      // into the pressure where the isomeke crosses tend, and the isomeke is then followed from
      // that point over the temperature range.
      const float pfoot = eoscells::pfoot_from_pinc_aniso(pend, tend, pth(j), eoshost_cell,
                                                          eosinc_cell, hax(j), iax(j));
      eoscells::calc_isomeke_aniso(eoshost_cell, eosinc_cell, hax(j), iax(j), pfoot, tend, tmin,
                                   tstep, tmax, tables(j).values, tables(j).count,
                                   tables(j).messages);
    }
    // Step 2.13.
    write_out("||**************Entrapment isomekes of the three directions**************");
    write_out("   T(" + scale + ")     Pdir1     Pdir2     Pdir3     Pave       Pdif       Messages");
    // A direction can yield fewer rows than the others, so the listing stops at the shortest
    // table. If one of them is empty, no rows are printed.
    const int n = std::min({tables(1).count, tables(2).count, tables(3).count});
    for (int m = 1; m <= n; ++m) {
      const float p1 = tables(1).values(m, 1);
      const float p2 = tables(2).values(m, 1);
      const float p3 = tables(3).values(m, 1);
      const float pave = (p1 + p2 + p3) / 3.0f;
      // Sums the absolute distances from the mean: pressures 1.0, 1.2 and 1.4 give a mean of 1.2
      // and 0.2 + 0 + 0.2 = 0.4. Zero means that the three isomekes agree at this temperature.
      const float pdif = std::fabs(p1 - pave) + std::fabs(p2 - pave) + std::fabs(p3 - pave);
      // The temperature shown comes from the first table. This relies on row m standing for the
      // same temperature in all three, which were calculated with the same start temperature,
      // limits and step.
      write_out(fformat("(I7,5F10.3)",
                        {detail::user_t(tables(1).values(m, 2)), p1, p2, p3, pave, pdif}) +
                "       " + tarn::trim(tables(1).messages(m)) + ", " +
                tarn::trim(tables(2).messages(m)) + ", " + tarn::trim(tables(3).messages(m)));
    }
    // Step 2.14.
    write_out("   Note: Pave is the average pressure of the three isomekes, Pdif a measure of "
              "their variance");
    write_out("||*****Start of new calculation*****");
  }
}

}  // namespace hostinc
