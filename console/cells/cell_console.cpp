// The CELL sub-menu: its loop, command table and dispatcher, and the
// commands that choose a route for one direction (PROPS, PCALC, PVCAL,
// TVCAL, ISOCHOR) or hand a slot of the set on (IMPORT, DOCUMENT, CRYST).
#include <string>
#include <string_view>
#include <vector>

#include "console/cells/cells_console.hpp"
#include "console/cells/eoscells.hpp"
#include "console/data/eos_calcs.hpp"
#include "console/data/imports.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/eos_editors.hpp"
#include "console/shell/main_menu.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_cell.hpp"
#include "eos/eos_cell_checks.hpp"
#include "eos/eos_checks.hpp"
#include "eos/eos_cell_props.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_transition.hpp"
#include "eos/eos_types.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace cells_console {

using tarn_eos::axis_type;
using tov_console::write_out;
using tov_console::write_out_blank;

namespace {

// One line of the command list; group is the index of its heading in clist_group_title.
struct cell_entry {
  const char* word;
  const char* description;
  int group;
};

// The position in the table is the command number that execute_cell switches on, counted from 1.
// Moving or inserting an entry needs the same change in the switch, and n_cell has to match, since
// a list that is too short still compiles and leaves null words at its end.
constexpr int n_cell = 21;
constexpr cell_entry cell_table[n_cell] = {
    {"INPUT", "Input EoS parameters", 1},
    {"LOAD", "Load EoS file", 1},
    {"SAVE", "Save EoS file", 1},
    {"IMPORT", "Import Eos parameters from other file types", 1},
    {"CLEAR", "Clear an Eos", 1},
    {"CRYST", "Set the crystal system", 1},
    {"PARAMS", "List EoS parameters", 1},
    {"DOCUMENT", "Load or clear comments for an EoS", 1},
    {"LOG", "Open the normal log file", 1},
    {"LIST", "List all EoS available", 1},
    {"PROPS", "Calculate properties at P & T", 2},
    {"PCALC", "Calculate pressure at V or L & T", 2},
    {"PVCAL", "Output a PV or PL list", 2},
    {"TVCAL", "Output a TV or TL list", 2},
    {"ISOCHOR", "Calculate an isochor", 2},
    {"ISORATIO", "Calculate iso-ratio lines", 2},
    {"CALC", "Calculate cell parameters and tensors at one P,T", 2},
    {"CELLCAL", "Calculate list of cell parameters and tensors", 2},
    {"TENSOR", "List calculated cell parameters and tensors", 2},
    {"STRAIN", "Calculate strains between two PT", 2},
    {"EQUI", "Convert between hkl and UVW", 2},
};

bool contains(std::string_view text, std::string_view key) {
  return tov_utilities::indexall(text, key) > 0;
}

// The empty-set guard of the calculation commands.
bool nothing_loaded() {
  if (detail::any_loaded()) return false;
  write_out("***** No EoS have been loaded, so no calculations are possible");
  return true;
}

using detail::set_incomplete;

// The route rule: an axis with an EoS of its own (loaded or by symmetry).
bool own_eos(const axis_type& axis) {
  // The range test must come first, as it keeps a direction without a slot of its own from being
  // used as an index into loaded.
  return axis.ieos >= 0 && axis.ieos <= 6 &&
         (cell_eos.loaded(axis.ieos) == tarn_eos::axis_loaded ||
          cell_eos.loaded(axis.ieos) == tarn_eos::axis_symmetry);
}

// The direction prompt after the listing of the set, the direction resolved
// by axis_info; false when the user leaves.
bool ask_direction(axis_type& axis, bool discard_rest) {
  // A direction that axis_info rejects with a negative status brings the listing and the prompt
  // back, starting from a fresh axis so that nothing of the rejected one is kept.
  while (true) {
    eoscells::list_cell_eos(cell_eos);
    axis = axis_type{};
    axis.ieos = 0;
    tov_console::get_input_direction("Input the direction or V for calculations, X to exit:",
                                     axis, true);
    // With discard_rest the remainder of the typed line is dropped, even on leaving, so it cannot
    // answer the prompts of the calculation that follows. PCALC keeps it.
    if (discard_rest) tov_console::clear_input();
    if (axis.ieos == -1) return false;
    int status = 0;
    eoscells::axis_info(cell_eos, axis, status);
    if (status >= 0) return true;
  }
}

void run_import_cell() {
  const int i = eoscells::ask_cell_eos(
      "     Which EoS do you want to import " + tarn::trim(cell_eos.inputlist) +
          ", X to not load:",
      cell_eos);
  // A negative slot number means the user chose not to load; the set is then left as it was.
  if (i < 0) return;
  korvan_data::run_import(cell_eos.eos(i));
  eoscells::list_cell_eos(cell_eos);
}

void run_document_cell() {
  const int i = eoscells::ask_cell_eos(
      "     Which EoS do you want to modify " + tarn::trim(cell_eos.inputlist) + ", X to exit:",
      cell_eos);
  if (i < 0) return;
  // The slot itself is handed over, not a copy made here, so the comments are edited in the set.
  tov_console::set_doc_eos(cell_eos.eos(i));
}

void run_cryst_cell() {
  // Steps 1-3.
  const std::string old = cell_eos.system;
  // The answer goes straight into the set, which is why the former system was saved first.
  eoscells::run_get_system(cell_eos.system, 30);
  const bool any = detail::any_loaded();
  // Four letters are enough to tell the systems apart here: two monoclinic settings that differ
  // only in their unique axis both begin with MONO, so going from one to the other asks nothing.
  const std::string key = tarn::upper(tarn::cut(tarn::trim(cell_eos.system), 4));
  if (any && !tarn::is_blank(old) && tarn::upper(old).rfind(key, 0) != 0) {
    tov_console::warning("New crystal system " + tarn::trim(cell_eos.system) +
                         " different from previous: " + tarn::trim(old));
    // The default answer is N, which puts the old system back. The steps below still run, and then
    // work on the old system.
    if (tov_console::get_answer_yn(
            "Do you really want to change to " + tarn::trim(cell_eos.system) + "?", "N") == 'N')
      cell_eos.system = old;
  }
  // Step 4: the letter before "-unique".
  if (contains(cell_eos.system, "MONO")) {
    // For a name with "b-unique" the letter is B, at index 1 of "ABC", so unique becomes 2.
    // Another letter gives 0, and a name without a dash leaves unique alone. The test for dash > 0
    // protects the dash - 1 below.
    const std::size_t dash = cell_eos.system.find('-');
    if (dash != std::string::npos && dash > 0) {
      const std::size_t at = std::string("ABC").find(
          tarn::upper(cell_eos.system.substr(dash - 1, 1)).front());
      cell_eos.unique = at == std::string::npos ? 0 : static_cast<int>(at) + 1;
    }
  }
  // Step 5.
  eoscells::run_set_angles(cell_eos);
  // The system, the unique axis and the angles are all settled by now, so the types of the set are
  // worked out from their final values and the listing shows the result.
  tarn_eos::set_cell_types(cell_eos);
  // The flag is also lowered on entry to the menu and after CLEAR.
  props_cell = false;
  eoscells::list_cell_eos(cell_eos);
}

void run_props_cell() {
  if (nothing_loaded()) return;
  tov_console::announce("Calculate properties for one direction at one P and T");
  while (true) {
    eoscells::list_cell_eos(cell_eos);
    // The completeness of the set is tested on each turn, between the listing and the prompt, so
    // this loop does not go through ask_direction. An incomplete set ends the command with a
    // warning.
    if (set_incomplete()) return;
    axis_type axis;
    axis.ieos = 0;
    tov_console::get_input_direction("Input the direction or V for calculations, X to exit:",
                                     axis, true);
    if (axis.ieos == -1) return;
    int status = 0;
    eoscells::axis_info(cell_eos, axis, status);
    if (status < 0) continue;
    // A direction with its own EoS goes to the routine for a single EoS; the others have to be
    // calculated from the whole set.
    if (own_eos(axis)) korvan_data::get_props(cell_eos.eos(axis.ieos));
    else run_get_props_cell(axis);
  }
}

void run_pcalc_cell() {
  if (nothing_loaded()) return;
  tov_console::announce("Calculate pressure from length or volume");
  const tarn_eos::eos_type& common = cell_eos.common_eos;
  // The checks are prepared once, as nothing in this command changes the set, and are then used
  // for each state entered.
  const auto checks = tarn_eos::prepare_cell_checks(cell_eos);
  axis_type axis;
  while (ask_direction(axis, false)) {
    const std::string word = tarn::fit(axis.ieos == 0 ? "volume" : "length", 10);
    while (true) {
      float value = 0.0f;
      float t = 0.0f;
      int status = 0;
      korvan_data::input_vt(common, word, value, t, status);
      // An empty line goes back to the direction prompt, and so does a value below 0.001. Input
      // with a non-zero status is asked for again, and that is tested before the value is looked
      // at.
      if (tov_console::inlen == 0) break;
      if (status != 0) continue;
      if (value < 0.001f) break;
      // Clearing first makes write_eos_error report this calculation and not an earlier one.
      tarn_eos::init_err_eos();
      const float p = tarn_eos::get_press_cell(value, t, cell_eos, axis);
      tov_console::write_eos_error();
      // A state that an axis's own set refuses gives no pressure, as VCAL
      // of that set refuses it.
      if (detail::state_refused(checks, p, t)) continue;
      std::string line;
      // Temperature is printed only when the set has a thermal model in common, converted back to
      // the user's scale.
      if (common.itherm != 0)
        line = tarn::fformat("(10X,'   PRESSURE AT ',A,'= ',F10.5,' AND T = ',F6.1,A1,' IS ',F9.4)",
                             {tarn::trim(word), value, tov_console::tconvert(t, "out"),
                              std::string(1, tov_console::tscale), p});
      else
        line = tarn::fformat("(10X,'   PRESSURE AT ',A,'= ',F10.5,' IS ',F7.3)",
                             {tarn::trim(word), value, p});
      write_out_blank(1);
      if (common.itran > 0)
        write_out(tarn_eos::transition_phase(p, t, common) ? "             in the low-symmetry phase"
                                                           : "             in the high-symmetry phase");
      write_out(line);
    }
  }
}

// PVCAL (pressure list) and TVCAL.
void run_table_cell(bool pressure_list) {
  if (nothing_loaded()) return;
  if (set_incomplete()) return;
  const tarn_eos::eos_type& common = cell_eos.common_eos;
  // Zero in the common EoS means there is no model shared by the set: a list in pressure needs the
  // pressure model and a list in temperature the thermal one.
  if ((pressure_list ? common.imodel : common.itherm) == 0) {
    tov_console::warning(pressure_list ? "A complete set of EoS pressure models has not been "
                                         "loaded; no calculations possible:"
                                       : "A complete set of EoS temperature models has not been "
                                         "loaded; no calculations possible:");
    eoscells::list_cell_eos(cell_eos);
    return;
  }
  tov_console::announce("Calculate properties for one direction at one P and T");
  axis_type axis;
  while (ask_direction(axis, true)) {
    if (own_eos(axis)) {
      if (pressure_list) korvan_data::pvcal(cell_eos.eos(axis.ieos));
      else korvan_data::tvcal(cell_eos.eos(axis.ieos));
    } else {
      // Passing the set and the direction makes the listing work on a direction calculated from
      // several EoS; the common EoS takes the place of the single one used above.
      korvan_data::do_pvt_list(cell_eos.common_eos, pressure_list, &cell_eos, &axis);
    }
  }
}

void run_isochor_cell() {
  if (nothing_loaded()) return;
  const tarn_eos::eos_type& common = cell_eos.common_eos;
  // An isochor follows P against T, so both the pressure and the thermal model have to be present.
  if (common.itherm == 0 || common.imodel == 0) {
    tov_console::warning(
        "A complete set of EoS for P AND T has not been loaded; no calculations possible:");
    eoscells::list_cell_eos(cell_eos);
    return;
  }
  tov_console::announce("Calculate isochor for one direction");
  axis_type axis;
  while (ask_direction(axis, true)) {
    if (own_eos(axis)) eoscells::run_isochor(cell_eos.eos(axis.ieos));
    else eoscells::run_isochor(cell_eos.common_eos, &cell_eos, &axis);
  }
}

}  // namespace

namespace detail {

// Slots 0 to 6 are looked at, and one filled in by symmetry counts as well as one that was loaded.
bool any_loaded() {
  for (int i = 0; i <= 6; ++i)
    if (cell_eos.loaded(i) != tarn_eos::axis_no_eos) return true;
  return false;
}

bool set_incomplete() {
  // The check answers through the global warning, so an old warning left standing would make a
  // complete set look incomplete.
  tarn_eos::init_err_eos();
  tarn_eos::eos_cell_loaded_check(cell_eos);
  if (!tarn_eos::warn_eos) return false;
  tov_console::warning(tarn::trim(tarn_eos::warn_eos_mess));
  return true;
}

// Asks until a usable point is given. The caller may use p and t only when the result is true; an
// empty line gives false.
bool ask_pt(const std::vector<tarn_eos::physical_check_type>& checks, float& p, float& t) {
  while (true) {
    int status = 0;
    korvan_data::input_pt(cell_eos.common_eos, p, t, status);
    // The empty line is tested before the status, otherwise a user who wants to leave could be
    // asked again.
    if (tov_console::inlen == 0) return false;
    if (status != 0) continue;
    // A point where the set is not physical (below 0 K, say) reaches no
    // calculation: the axes would give NaN or a cell at a meaningless T.
    if (!state_refused(checks, p, t)) return true;
  }
}

// The check reports through the global error state. The outcome is copied and its text printed
// before that state is cleared again, so a refused point leaves no error behind for the next
// calculation.
bool state_refused(const std::vector<tarn_eos::physical_check_type>& checks, float p, float t) {
  tarn_eos::init_err_eos();
  tarn_eos::physical_check_cell(checks, p, t);
  const bool refused = tarn_eos::err_eos;
  if (refused) write_out("|Error in calculations: " + tarn::trim(tarn_eos::err_eos_mess));
  tarn_eos::init_err_eos();
  return refused;
}

}  // namespace detail

void run_cell() {
  // Steps 1-4.
  tov_console::announce("Simultaneous Unit Cell Calculations");
  // The set is initialised on the first entry only, so the EoS loaded in one visit to the menu are
  // still there in the next.
  if (firstcall) {
    firstcall = false;
    tarn_eos::init_eos_cell_type(cell_eos);
  }
  write_out(
      "|         Remember that meaningful results depend on the P and length scales of all EoS "
      "being in consistent units!");
  write_out(
      "         ....the code tries to protect you from silly mistakes, but checking is your "
      "responsibility!");
  props_cell = false;
  // Step 5.
  while (true) {
    // The prompt and the command table are shared with the rest of the console, so both are set
    // again before each command in case the last one changed them.
    tov_console::cmd_prompt = "CELL>";
    set_clist_cell();
    int n = 0;
    tov_console::command(n);
    // A command number below 1 leaves the menu; the loop has no other exit.
    if (n < 1) return;
    execute_cell(n);
  }
}

void set_clist_cell() {
  tov_console::clear_clist();
  for (int i = 1; i <= n_cell; ++i) {
    // Command numbers start at 1 and the array at 0.
    const cell_entry& e = cell_table[i - 1];
    tov_console::set_clist_entry(i, e.word, e.description, e.group, false);
  }
  tov_console::n_comm = n_cell;
  // The headings are indexed by the group numbers in cell_table, so a new group there needs a
  // title here and a higher n_clist_groups.
  tov_console::clist_group_title[1] = "EoS Input and Output";
  tov_console::clist_group_title[2] = "Calculations with cell parameters";
  tov_console::n_clist_groups = 2;
}

void execute_cell(int command) {
  // The numbers follow cell_table: 11 is PROPS and 15 is ISOCHOR. PVCAL and TVCAL share one
  // routine and differ only in its argument. A number without a case does nothing.
  switch (command) {
    case 1: eoscells::run_input_cell(cell_eos); break;
    case 2: eoscells::run_load_cell(cell_eos); break;
    case 3: eoscells::run_save_cell(cell_eos); break;
    case 4: run_import_cell(); break;
    case 5:
      eoscells::run_clear_cell(cell_eos);
      props_cell = false;
      break;
    case 6: run_cryst_cell(); break;
    case 7: eoscells::run_output_eos_cell(cell_eos); break;
    case 8: run_document_cell(); break;
    case 9: tov_console::open_log_file(); break;
    case 10: eoscells::list_cell_eos(cell_eos); break;
    case 11: run_props_cell(); break;
    case 12: run_pcalc_cell(); break;
    case 13: run_table_cell(true); break;
    case 14: run_table_cell(false); break;
    case 15: run_isochor_cell(); break;
    case 16: run_isoratio_cell(); break;
    case 17: run_calc_cell(); break;
    case 18: run_cellcal(); break;
    case 19: run_tensor_list_cell(); break;
    case 20: run_calc_strain_cell(); break;
    case 21: run_equivalent(); break;
    default: break;
  }
}

}  // namespace cells_console
