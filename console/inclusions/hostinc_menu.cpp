// hostinc: the HOSTINC sub-menu: entry and loop, the command table and its
// dispatcher, the set-up commands (LOAD, LIST, PARAMS, ORIENT, CLEAR, CRYST,
// CART, CSYM) and the readiness check of the calculations.
#include <algorithm>
#include <cmath>
#include <string>

#include "console/cells/eoscells.hpp"
#include "console/data/eos_calcs.hpp"
#include "console/cells/eosstrain.hpp"
#include "console/inclusions/hostinc.hpp"
#include "console/inclusions/isomeke_console.hpp"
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

namespace hostinc {

namespace {

using tov_console::announce;
using tov_console::warning;
using tov_console::write_out;

// A row has no number of its own: its position in the table, counted from 1, is the command number
// that execute_hostinc receives, and group is the index of its heading in clist_group_title.
struct hostinc_entry {
  const char* word;
  const char* description;
  int group;
};

constexpr int n_hostinc = 17;
// The order of the rows is fixed by the case numbers of execute_hostinc: LOAD is row 1 and case 1,
// PTTRAP is row 17 and case 17. A row put in the middle shifts the number of each row after it, so
// the cases, n_hostinc and the special row 4 of set_clist_hostinc have to move with it.
constexpr hostinc_entry hostinc_table[n_hostinc] = {
    {"LOAD", "Load EoS file", 1},
    {"LIST", "List all EoS available", 1},
    {"PARAMS", "List EoS parameters", 1},
    {"ANISO", "Set an/isotropic host or inc", 1},
    {"ORIENT", "Set the relative orientation", 1},
    {"CLEAR", "Clear eos from list", 1},
    {"EPTH", "Calculate strains at Pth from Ptrap", 2},
    {"ISOMEKE", "Calculate isomeke for one common direction", 2},
    {"CRYST", "Set the crystal system", 1},
    {"PTRAP", "Calculate Ptrap, isotropic model", 2},
    {"CART", "Set the Cartesian axis choice", 1},
    {"CSYM", "Set the Cartesian axis choice by symbol", 1},
    {"EQUIV", "Calculate equivalent directions host/inc", 2},
    {"PINC", "Calculate Pinc, isotropic model", 2},
    {"GRIDP", "Calculate Pinc for a grid of trap points", 2},
    {"GRIDE", "Calculate strains at Pth, grid of entrapment PT", 2},
    {"PTTRAP", "Calculate PTtrap, anisotropic model", 2},
};

const std::string line110(110, '_');

void write_umatrix() { tov_console::write_matrix(umatrix, "F=8.5"); }

// Host (H) or inclusion (I), with the default given, blank for none.
char host_or_inc(const std::string& question, const char* fallback = nullptr) {
  if (fallback == nullptr) return tov_console::get_answer(question, 'H', 'I');
  return tov_console::get_answer(question, 'H', 'I', fallback);
}

// One set's readiness as in check_hostinc.
bool set_ready(tarn_eos::eos_cell_type& cell, bool isotropic, const char* iso_message,
               const char* aniso_lead) {
  // The isotropic model needs an EoS loaded for the volume itself, slot 0. A volume that could
  // only be calculated from the cell parameters does not pass here, although set_up of PINC, GRIDP
  // and PTRAP accepts it.
  if (isotropic) {
    if (cell.loaded(0) == tarn_eos::axis_loaded) return true;
    write_out(iso_message);
    return false;
  }
  // The check gives its verdict through the library's warn_eos flag and message, so both are read
  // at once, before another library call can change them.
  tarn_eos::eos_cell_loaded_check(cell);
  if (!tarn_eos::warn_eos) return true;
  write_out(aniso_lead + tarn::trim(tarn_eos::warn_eos_mess));
  return false;
}

}  // namespace

void run_hostinc() {
  // Steps 1-2.
  announce("Host-Inclusion Calculations Including Anisotropy");
  // The two cell sets, the axis choice and the orientation are set up on the first entry only. On
  // a later entry the user finds the loaded EoS and the matrix as they were left.
  if (firstcall) {
    firstcall = false;
    tarn_eos::init_eos_cell_type(eoshost_cell);
    tarn_eos::init_eos_cell_type(eosinc_cell);
    icart = 1;
    // cartype has to describe the same axis choice as icart: the cells are calculated with
    // cartype, while the listing takes its wording from icart.
    cartype = std::string(eosstrain::cartype_choice(1));
    tov_utilities::imatrix(umatrix);
  }
  // Step 3.
  while (true) {
    // The prompt and the command list are shared state of the console shell. They are set again
    // before each command is read, so changes made to them while the last command ran do not
    // survive.
    tov_console::cmd_prompt = "HOSTINC>";
    set_clist_hostinc();
    int icmd = 0;
    tov_console::command(icmd);
    // A number below 1 is the way out of the menu; numbers from 1 upwards go to the dispatcher.
    if (icmd < 1) return;
    execute_hostinc(icmd);
  }
}

void set_clist_hostinc() {
  using namespace tov_console;
  clear_clist();
  for (int i = 1; i <= n_hostinc; ++i) {
    const hostinc_entry& e = hostinc_table[i - 1];
    // The list counts from 1 and the array from 0, so command 4 comes from hostinc_table[3], which
    // is ANISO. It is the one entry whose last argument is true, and the one case of the
    // dispatcher that does nothing.
    set_clist_entry(i, e.word, e.description, e.group, i == 4);
  }
  // The counts must match what has been filled in: n_comm the rows of the table, and
  // n_clist_groups the highest group number used there, which is 2.
  n_comm = n_hostinc;
  clist_group_title[1] = "EoS Input, Output, and settings";
  clist_group_title[2] = "Calculations";
  n_clist_groups = 2;
}

void execute_hostinc(int icmd) {
  switch (icmd) {
    case 1: run_load_hostinc(); return;
    case 2:
      // LIST shows the orientation after the two EoS sets, because the strain calculations depend
      // on both.
      run_list_hostinc();
      list_orient_hostinc();
      return;
    case 3: run_params_hostinc(); return;
    case 4: return;  // ANISO: reserved, no action
    case 5: input_orientation(); return;
    case 6: {
      // With H as the default, a blank answer clears the host set.
      const char c = host_or_inc("Clear EoS for host or inclusion?", "H");
      if (c == 'H') eoscells::run_clear_cell(eoshost_cell);
      else if (c == 'I') eoscells::run_clear_cell(eosinc_cell);
      return;
    }
    case 7: run_epth_hostinc(); return;
    case 8: run_isomekes_hostinc(); return;
    case 9: run_get_system_hostinc(); return;
    case 10: run_ptrap_hostinc(); return;
    // The number and the code of the axis choice are handed over together, so that one call can
    // change both and keep them in step.
    case 11: eosstrain::set_cart_axis("TRICLINIC", icart, &cartype); return;
    case 12: eosstrain::set_cart_axis_symbol(icart, &cartype); return;
    case 13: run_equiv_directions(); return;
    case 14: run_pinc_hostinc(); return;
    case 15: run_grid_pinc_hostinc(); return;
    case 16: run_grid_epth_hostinc(); return;
    case 17: run_pttrap_aniso_hostinc(); return;
    default: write_out(" This command not yet available"); return;
  }
}

void run_load_hostinc() {
  // Step 1: a file name after LOAD serves every load of the command.
  std::string kept;
  // The rest of the command line is copied before the question is asked, since the answer is read
  // through the same console input. If nothing follows LOAD, kept stays empty.
  if (tov_console::inlen > 0) kept = tarn::trim(tarn::adjustl(detail::pending()));
  while (true) {
    // Steps 2-4.
    const char c = host_or_inc("Load EoS for host or inclusion?");
    // The name is put back in each round, after the answer and before the load. A name typed once
    // with LOAD is therefore offered for the host and again for the inclusion.
    if (!kept.empty()) tov_console::set_instring(kept);
    if (c == 'H') {
      eoscells::run_load_cell(eoshost_cell);
    } else if (c == 'I') {
      eoscells::run_load_cell(eosinc_cell);
    } else {
      tov_console::clear_input();
      return;
    }
  }
}

void run_list_hostinc() {
  announce("Equations of state for the Host");
  eoscells::list_cell_eos(eoshost_cell);
  announce("Equations of state for the Inclusion");
  eoscells::list_cell_eos(eosinc_cell);
}

void list_orient_hostinc() {
  write_out(
      "|*****The orientation matrix that defines the orientation of the Cartesian frame of the "
      "inclusion cell");
  write_out("     with respect to the Cartesian frame of the host cell is:");
  write_umatrix();
  // Rows of direction cosines mean that umatrix times a host vector gives the same vector on the
  // inclusion axes. With the rows (0,1,0), (-1,0,0), (0,0,1) the host vector (1,0,0) becomes
  // (0,-1,0). The strain and EQUIV calculations rely on this sense; the transpose would turn the
  // other way.
  write_out("     The rows are the dcosines of the inclusion Cartesian axes w.r.t. the host "
            "Cartesian axes");
  write_out("     The Cartesian axes for both crystals are oriented with " +
            tarn::trim(eosstrain::cart_choice(icart)) + ", code: " + cartype);
  write_out(line110);
}

void run_params_hostinc() {
  const char c = host_or_inc("List EoS for host or inclusion?", "H");
  if (c == 'I') eoscells::run_output_eos_cell(eosinc_cell);
  else eoscells::run_output_eos_cell(eoshost_cell);
}

// The shared umatrix changes in two ways only: it is set to the identity, or it is replaced by a
// typed matrix that has passed the rotation check. In the other cases the old matrix stays and is
// printed again at the end.
void input_orientation() {
  // Step 1.
  write_out("|*****The orientation matrix defines the orientation of the Cartesian frame of the "
            "inclusion cell");
  write_out("     with respect to the Cartesian frame of the host cell");
  write_out("     The rows are the dcosines of the inclusion Cart axes w.r.t. the host Cart axes");
  write_out("     The current matrix is:");
  write_umatrix();
  // Step 2.
  if (tov_console::get_answer_yn("Do you want to set the orientation matrix to I?") == 'Y') {
    tov_utilities::imatrix(umatrix);
    return;
  }
  // Step 3.
  tarn::dmatrix<float> typed(3, 3);
  int status = 0;
  tov_console::get_input_matrix("Input the new matrix", 3, 3, typed, status);
  // After a cancelled input the contents of typed are not looked at.
  if (status != 0) {
    warning("Input cancelled by entering a blank line");
    write_out("     The current matrix has not been changed:");
  } else {
    // Step 4.
    mat3 m;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) m(i, j) = typed(i, j);
    int flag = 0;
    // The check works on the local copy m, so a refused matrix cannot disturb umatrix. Flag 0
    // accepts the matrix, 1 means that it is no pure rotation, and other values are reported as a
    // negative determinant. Later code uses the transpose of umatrix as its inverse, which holds
    // only for a rotation.
    tov_utilities::check_rotation_matrix(m, flag);
    if (flag == 0) {
      umatrix = m;
      write_out("|     The new matrix after normalisation is:");
    } else {
      warning(flag == 1 ? "The input matrix is not a pure rotation matrix"
                        : "The input matrix has a negative determinant, so it represents an "
                          "inversion");
      write_out("     The current matrix has not been changed:");
    }
  }
  // Step 5.
  write_umatrix();
}

void run_get_system_hostinc() {
  // Step 1.
  write_out("|     *****Current crystal systems are:");
  write_out("          Crystal system of the host is : " + tarn::trim(eoshost_cell.system));
  write_out("     Crystal system of the inclusion is : " + tarn::trim(eosinc_cell.system));
  while (true) {
    // Step 2.
    const char c = host_or_inc("|     Set the crystal system for host or inclusion?");
    if (c != 'H' && c != 'I') return;
    // This is a reference, so the assignment and set_cell_types below act on the shared set and
    // not on a copy.
    tarn_eos::eos_cell_type& cell = c == 'H' ? eoshost_cell : eosinc_cell;
    // Steps 3-4.
    const std::string old_name = tarn::cut(cell.system, 40);
    // The present name goes in as the starting value, and the result is compared with it to see
    // whether the user changed the system.
    std::string new_name = old_name;
    eoscells::run_get_system(new_name, 40);
    // Names are compared on at most their first four letters, without regard to case. Four are
    // needed to tell similar names apart: going from Triclinic to Trigonal, the key TRIG does not
    // begin TRICLINIC, so the change has to be confirmed, while three letters would look the same.
    const std::string key = tarn::upper(tarn::cut(tarn::trim(new_name), 4));
    if (tarn::upper(tarn::trim(old_name)).rfind(key, 0) == 0) continue;
    // Step 5.
    warning("New crystal system " + tarn::trim(new_name) + " different from previous: " +
            tarn::trim(old_name));
    // The default is N, so a blank answer keeps the old system and the loop goes on to the next
    // question.
    if (tov_console::get_answer_yn("Do you really want to change to " + tarn::trim(new_name) + "?",
                                   "N") == 'Y') {
      cell.system = tarn::cut(tarn::trim(new_name), 30);
      // The axis types of the set are worked out again once the new system name is stored; the
      // listing after it then shows the state that the calculations will meet.
      tarn_eos::set_cell_types(cell);
      eoscells::list_cell_eos(cell);
    }
  }
}

// Each set has its types brought up to date before its loaded state is read. The two results are
// kept in variables and joined at the end, so the inclusion is still examined when the host has
// failed and the user sees both messages at once.
bool check_hostinc(bool host_isotropic, bool inc_isotropic) {
  tarn_eos::set_cell_types(eoshost_cell);
  const bool host = set_ready(eoshost_cell, host_isotropic,
                              "| *****No Eos loaded for isotropic calculations for the Host ",
                              "| *****For the anisotropic Host: ");
  tarn_eos::set_cell_types(eosinc_cell);
  const bool inc = set_ready(eosinc_cell, inc_isotropic,
                             "| *****No Eos loaded for isotropic calculations with the Inclusion ",
                             "| *****For the anisotropic Inclusion: ");
  return host && inc;
}

}  // namespace hostinc

namespace hostinc::detail {

std::string pending() {
  // A negative length is raised to 0 before the cast, as it would otherwise turn into a huge
  // unsigned count and return the whole buffer. Starting at position 0 is valid for an empty
  // string too.
  return tov_console::instring.substr(0, static_cast<std::size_t>(std::max(tov_console::inlen, 0)));
}

// Returns false only when the line holds an x or X, in any position. Otherwise pend and tend are
// set, first to the reference values of the host's common EoS and then, if possible, to the typed
// ones.
bool input_final_conditions(const std::string& prompt, float& pend, float& tend) {
  tov_console::get_input(prompt);
  const std::string line = pending();
  if (line.find_first_of("xX") != std::string::npos) return false;
  pend = eoshost_cell.common_eos.pref;
  tend = eoshost_cell.common_eos.tref;
  float p = 0.0f;
  float t = 0.0f;
  int count = 0;
  // Both numbers must be readable for either to count: a line with 5 alone leaves the two
  // reference values in place.
  if (!line.empty() && tarn::list_read(line, {&p, &t}, &count) == tarn::read_status::ok &&
      count == 2) {
    pend = p;
    // The typed temperature is in the user's scale and is converted before the test. A result that
    // is not above zero leaves the reference temperature, while the typed pressure is kept.
    t = tov_console::tconvert(t, "in");
    if (t > 0.0f) tend = t;
  }
  return true;
}

tarn_crystal_metrics::cell_metrics_type cell_at(const tarn_eos::eos_cell_type& cell, float p,
                                                float t) {
  // Cells of host and inclusion all come through here with the shared cartype, which keeps their
  // Cartesian matrices on one axis convention. Matrices built on different conventions could not
  // be combined with umatrix.
  return tarn_eos::get_params_cell(p, t, cell, cartype);
}

// Asks until the range fits the limit on table points; false means that the user left the line
// blank.
bool input_bounded_prange(const std::string& prompt, float& pmin, float& pmax, float& pstep,
                          float rows_per_pressure) {
  while (true) {
    tov_console::get_input_range(prompt, pmin, pmax, &pstep);
    if (tov_console::inlen == 0) return false;
    // The number of pressures is multiplied by the rows each one will produce: 0 to 10 in steps of
    // 0.5 is 21 pressures, and with 11 rows each 231 points. In double precision a zero step gives
    // infinity or NaN, and neither passes the comparison below, so the question is repeated.
    const double points = (std::fabs(static_cast<double>(pmax) - pmin) / pstep + 1.0) *
                          std::max(1.0, static_cast<double>(rows_per_pressure));
    if (points <= isomeke_console::max_points) return true;
    write_out(tarn::fformat("('     *****That step gives more than ',I6,' points: use a larger "
                            "step')",
                            {static_cast<int>(isomeke_console::max_points)}));
  }
}

// Temperatures are asked for first, because their number is needed to bound the pressure range. A
// false return from either question leaves the grid partly filled, and the callers then go back to
// the final conditions without using it.
bool input_entrapment_grid(entrapment_grid& grid, float pend, float tend) {
  const std::string scale = isomeke_console::scale_letter();
  if (!isomeke_console::input_isomeke_trange(
          "INPUT TEMPERATURE LIMITS (" + scale + ") FOR ENTRAPMENT CONDITIONS - MIN, MAX AND STEP: ",
          grid.tmin, grid.tmax, grid.tstep, 2))
    return false;
  // The callers run their index from 0 to nt-1 and form tmin + j*tstep, so nt is a count of points
  // and not of intervals; np is used in the same way.
  grid.nt = static_cast<int>(korvan_data::range_count(grid.tmin, grid.tmax, grid.tstep));
  if (!input_bounded_prange("   INPUT PRESSURE LIMITS FOR ENTRAPMENT CONDITIONS - MIN, MAX AND STEP: ",
                            grid.pmin, grid.pmax, grid.pstep, static_cast<float>(grid.nt + 1)))
    return false;
  grid.np = static_cast<int>(korvan_data::range_count(grid.pmin, grid.pmax, grid.pstep));
  write_out(tarn::fformat(
      "('   Results for final conditions of Pend =',F8.3,' Tend = ',I5,'(',A1,'):')",
      {pend, user_t(tend), scale}));
  return true;
}

// Elements 1 to 6 are the cell parameters and element 7 is the volume. EPTH relies on this order
// when it passes 1 to 3 as lengths and 4 to 6 as angles to rebuild a cell.
tarn::farray<float, 7> cell_of_metric(const mat3& g) {
  tarn_crystal_metrics::cell_params params;
  float volume = 0.0f;
  tarn_crystal_metrics::cell_from_metric(g, params, &volume);
  tarn::farray<float, 7> cell;
  for (int i = 1; i <= 6; ++i) cell(i) = params(i);
  cell(7) = volume;
  return cell;
}

// Rounds to the nearest whole degree of the user's scale, so 299.6 prints as 300 where a plain
// cast would give 299. It serves the printed lines only; the calculations keep the unrounded
// temperature.
int user_t(float t) { return static_cast<int>(std::lround(isomeke_console::to_user(t))); }

}  // namespace hostinc::detail
