// The main menu: its command table, the dispatcher, MODE, and the reporters
// of the library's error state.
#include "console/shell/main_menu.hpp"

#include <cmath>

#include "console/data/data_commands.hpp"
#include "console/data/eos_calcs.hpp"
#include "console/data/fit_command.hpp"
#include "console/data/imports.hpp"
#include "console/data/vdp.hpp"
#include "console/cells/cells_console.hpp"
#include "console/cells/eoscells.hpp"
#include "console/inclusions/hostinc.hpp"
#include "console/inclusions/isomeke_console.hpp"
#include "console/cells/strain_console.hpp"
#include "console/data/eos_console.hpp"
#include "console/data/eos_file_commands.hpp"
#include "console/data/eos_kfit.hpp"
#include "console/inclusions/mphase.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/conf_command.hpp"
#include "console/shell/data_editor.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/eos_editors.hpp"
#include "console/shell/input_eos.hpp"
#include "eos/eos_checks.hpp"
#include "eos/eos_use.hpp"
#include "numerics/text.hpp"

namespace tov_console {

namespace {

// Turns a typed command into a call. The table gives each command its word, its help group and, by
// position, its number; set_clist_main copies it into the shared command list, and the program's
// main loop passes the number read from the prompt to execute, whose switch calls the handler.
// Handlers share the console's parameter set and its dataset, so several branches check the scales
// or refresh the group scale flags once one of the two has changed. The other functions set and
// report the operating mode and print the error and warning state that the EoS library keeps in
// global flags.
struct main_entry {
  // Empty for the spare entries, which stay in the table only to hold their numbers.
  const char* word;
  const char* description;
  // Index into clist_group_title, 1 to 4; LOG has group 0, for which set_clist_main sets no title.
  int group;
  // Handed on to the command list. The dispatcher does not look at it, so any restriction has to
  // act before a number reaches execute.
  bool reserved;
};

// Entry numbers are what execute switches on.
constexpr main_entry main_table[] = {
    {"INPUT", "Input or Load or Edit EoS", 1, false},
    {"PARAMS", "List the EoS parameters", 1, false},
    {"PROPS", "Calculate properties at P & T", 2, false},
    {"PCALC", "Calculate pressure at V & T", 2, false},
    {"PVCAL", "Output a PV list", 2, false},
    {"TVCAL", "Output a TV list", 2, false},
    {"DP", "Calculate dP/dParams", 2, true},
    {"READ", "Read in a dataset", 3, false},
    {"LIST", "List active data, or CELL to list all", 3, false},
    {"SELECT", "Select cell or V or hkl/UVW for calcs", 3, false},
    {"FFCON", "Convert data to f-F", 3, false},
    {"LOG", "Open a log file", 0, false},
    {"FIT", "Fit the data with an EoS", 3, false},
    {"USE", "Set data to be used", 3, false},
    {"OMIT", "Set data to be omitted", 3, false},
    {"SORT", "Sort the data", 3, false},
    {"ISOMEKE", "Isomeke calculations", 4, false},
    {"LOAD", "Load EoS file", 1, false},
    {"SAVE", "Save EoS file", 1, false},
    {"CONF", "Calculate confidence ellipse", 2, false},
    {"ISOCHOR", "Output a set of isochors", 2, false},
    {"TCAL", "Calculate T from P & V", 2, false},
    {"EDIT", "Edit the data values", 3, false},
    {"PSCALE", "Set the Pscale (name only)", 1, true},
    {"WRITE", "Write the data to a file", 3, false},
    {"VCAL", "Calculate V at P & T", 2, false},
    {"TSCALE", "Set the temperature units for user i/o", 1, false},
    {"IMPORT", "Import Eos parameters from other file types", 1, false},
    {"MODE", "Set the operating mode", 4, false},
    {"VSCALE", "Set the volume scale (name only)", 1, true},
    {"MPHASE", "Multiphase calculations", 4, false},
    {"KFIT", "Fit K-P-T data", 3, true},
    {"GROUP", "Move data between groups", 3, false},
    {"PTGRID", "Calculate one property on a grid of P & T", 2, false},
    {"", "Spare", 3, true},
    {"TEST", "Test", 4, true},
    {"VDP", "Calculate VdP integrals from EoS", 2, false},
    {"PVFILE", "Calc properties for a list of P and T", 2, false},
    {"CELL", "Unit cell calculations", 4, false},
    {"", "spare", 3, true},
    {"STRAIN", "Calculate strain tensor from unit cell data", 4, false},
    {"", "spare", 1, true},
    {"HOSTINC", "Host-Inclusion calculations", 4, false},
    {"PTHERMAL", "Calculate thermal pressure", 2, false},
    {"CLEAR", "Clear all data", 3, false},
};
// Follows the table's length, but a new entry also needs its own case in execute. Append it at the
// end: inserting one shifts every later number away from its case.
constexpr int n_main = static_cast<int>(std::size(main_table));

// Indexed by imode, so the order must stay default, expert, debug.
const char* const mode_names[] = {"Now running in Default Mode", "Now running in Expert Mode",
                                  "Now running in Debug Mode"};

// The use flags of the data-group scale factors of the current set follow
// the groups of the current dataset.
void refresh_groupscales() {
  // Call this after anything that changes the data groups or replaces the parameter set; otherwise
  // the flags still describe the earlier groups.
  eos_kfit::set_groupscales_used(eos_console::eosconsole, eos_console::dat);
}

}  // namespace

// Runs before every main prompt, because the command list is shared state that has to hold the
// main table again by the time a command is read. Clearing first keeps entries of a longer list
// from surviving.
void set_clist_main() {
  clear_clist();
  for (int i = 1; i <= n_main; ++i) {
    // Command numbers start at 1 and the array at 0: number 13, FIT, is main_table[12].
    const main_entry& e = main_table[i - 1];
    set_clist_entry(i, e.word, e.description, e.group, e.reserved);
  }
  n_comm = n_main;
  clist_group_title[1] = "EoS Input and Output";
  clist_group_title[2] = "EoS Calculations";
  clist_group_title[3] = "Data Handling and Fitting";
  clist_group_title[4] = "Other Utilities";
  n_clist_groups = 4;
}

void execute(int number) {
  // A reference, not a copy: refresh_groupscales works on the same object, so its changes are
  // visible through eos in the calls that follow.
  tarn_eos::eos_type& eos = eos_console::eosconsole;
  switch (number) {
    case 1:
      // Refreshed before the editor opens, so that it starts with flags matching the current data.
      refresh_groupscales();
      input_eos(eos, " ");
      return;
    case 2:
      korvan_data::output_eos(eos);
      return;
    case 3:
      korvan_data::get_props(eos);
      return;
    case 4:
      korvan_data::get_press(eos);
      return;
    case 5:
      korvan_data::pvcal(eos);
      return;
    case 6:
      korvan_data::tvcal(eos);
      return;
    case 7:
      korvan_data::get_derivs();
      return;
    case 11:
      korvan_data::ffconv();
      return;
    case 23:
      run_edit();
      // With no data left after the edit there is nothing to select, and the checks are skipped as
      // well. Otherwise the selection comes first, so that the scale check and the group flags see
      // the dataset as finally chosen.
      if (eos_console::dat.n >= 1) {
        warning("Now you must select the data to use:");
        korvan_data::select_data();
        run_checkscales();
        refresh_groupscales();
      }
      return;
    case 13:
    case 32:
      // FIT and KFIT share this handler, which receives no argument telling it which of the two
      // was typed.
      korvan_data::run_kfit();
      return;
    case 20:
      run_conlev();
      return;
    case 21:
      eoscells::run_isochor(eos);
      return;
    case 28:
      korvan_data::run_import(eos);
      refresh_groupscales();
      return;
    case 36:
      korvan_data::run_test_routines();
      return;
    case 37:
      korvan_data::run_vdp(eos);
      return;
    case 22:
      korvan_data::get_temp(eos);
      return;
    case 26:
      korvan_data::run_get_volume(eos);
      return;
    case 34:
      korvan_data::run_ptgrid(eos);
      return;
    case 38:
      korvan_data::pvcal_list(eos);
      return;
    case 44:
      korvan_data::run_get_pthermal(eos);
      return;
    case 8:
      korvan_data::read_data();
      run_checkscales();
      refresh_groupscales();
      return;
    case 9:
      // Only the first inlen characters of instring count as input. The search ignores case and
      // takes CELL anywhere in them, so "cells" also lists the cells; any other text gives the
      // normal listing, preceded by a scale check.
      if (tarn::upper(instring.substr(0, static_cast<std::size_t>(inlen))).find("CELL") !=
          std::string::npos) {
        korvan_data::list_cells(eos_console::dat, " ");
      } else {
        run_checkscales();
        korvan_data::list_data("");
      }
      return;
    case 10:
      korvan_data::select_data();
      run_checkscales();
      return;
    case 14:
      korvan_data::run_use("DAT");
      return;
    case 15:
      korvan_data::run_omit("DAT");
      return;
    case 16:
      korvan_data::sort_list(" ");
      return;
    case 25:
      korvan_data::write_datafile();
      return;
    case 33:
      korvan_data::run_group(" ");
      refresh_groupscales();
      return;
    case 45:
      korvan_data::clear_data();
      return;
    case 18: {
      bool loaded = false;
      std::string warning_text;
      korvan_data::load_eos_file(eos, loaded, warning_text);
      // The flags are refreshed before the listing, so that the listing is made from the updated
      // set. A load that did not succeed skips both.
      if (loaded) {
        refresh_groupscales();
        korvan_data::output_eos(eos);
      }
      // Outside the test on loaded, so a message is shown whether or not the load succeeded.
      if (!tarn::is_blank(warning_text)) warning(warning_text);
      return;
    }
    case 19:
      korvan_data::save_eos_file(eos);
      return;
    case 24:
      set_pscale(eos);
      return;
    case 30:
      set_vscale(eos);
      return;
    case 12:
      open_log_file();
      return;
    case 27:
      run_tscale();
      return;
    case 29:
      run_expert();
      return;
    case 35:
    case 40:
    case 42:
      return;  // spare entries
    case 39:  // CELL
      cells_console::run_cell();
      return;

    case 41:  // STRAIN
      strain_console::run_strain();
      return;

    case 43:  // HOSTINC
      hostinc::run_hostinc();
      return;

    case 17:  // ISOMEKE
      isomeke_console::run_isomeke();
      return;

    case 31:  // MPHASE
      mphase::run_mphase();
      return;
    default:
      break;
  }
  if (number >= 1 && number <= n_main) {
    // Commands whose handlers are still to come in this version.
    write_out_blank(1);
    write_out("     The command " + std::string(main_table[number - 1].word) +
              " is not available yet in this version of Korvan");
  }
}

void write_mode() {
  write_out_blank(1);
  // A mode outside 0 to 2 is shown as the default mode, which keeps the index inside the array.
  write_out(mode_names[imode >= 0 && imode <= 2 ? imode : 0]);
}

void run_expert() {
  write_mode();
  write_out("     Available modes are:  0 = Default user, 1 = Expert, 2 = Debug");
  while (true) {
    float value = 0.0f;
    get_input_values("     Input operation mode: ", value);
    // An empty reply is the way out that leaves imode as it was.
    if (inlen == 0) {
      write_out("     No change in operation mode");
      return;
    }
    // Rounded before the range test: 2.4 becomes 2 and is accepted, 2.5 becomes 3 and is refused,
    // -0.4 becomes 0.
    const long mode = std::lround(value);  // halves away from zero
    // A refused number brings the prompt back without a message.
    if (mode < 0 || mode > 2) continue;
    imode = static_cast<int>(mode);
    write_mode();
    return;
  }
}

void set_eos_use_console(tarn_eos::eos_type& eos) {
  tarn_eos::set_eos_use(eos);
  // Only expert mode goes on to alter the flags; debug mode, though numbered higher, keeps the
  // library's values just as default mode does.
  if (imode != 1) return;
  // Runs after set_eos_use, so it has the last word on the flags: each 2 becomes 1 and other
  // values stay.
  for (int i = 1; i <= tarn_eos::n_eospar; ++i)
    if (eos.iuse(i) == 2) eos.iuse(i) = 1;
}

void write_eos_error() {
  // Error and warning are tested separately, so both messages appear when both flags are set,
  // while the closing line is printed once. The flags are read here but not reset.
  if (tarn_eos::err_eos) {
    write_out_blank(1);
    write_out("*****ERROR: " + tarn::trim(tarn_eos::err_eos_mess));
  }
  if (tarn_eos::warn_eos) {
    write_out_blank(1);
    write_out("*****WARNING: " + tarn::trim(tarn_eos::warn_eos_mess));
  }
  if (tarn_eos::err_eos || tarn_eos::warn_eos) {
    write_out_blank(1);
    write_out("*****Therefore any results may  be in error");
  }
}

void run_checkscales_eos(const tarn_eos::eos_type& eos) {
  // Checks the given set without any data, unlike run_checkscales, which checks the console's own
  // set against the current dataset.
  tarn_eos::check_scales(eos);
  if (tarn_eos::warn_eos) warning(tarn_eos::warn_eos_mess);
}

void run_checkscales() {
  // The result comes back through the library's global warning flag and text, so they are read
  // straight after the call, before another library call can change them.
  tarn_eos::check_scales(eos_console::eosconsole, &eos_console::dat);
  if (tarn_eos::warn_eos) warning(tarn_eos::warn_eos_mess);
}

}  // namespace tov_console
