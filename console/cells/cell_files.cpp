// LOAD and SAVE of a cell-EoS set: every parameter set of an EoS file put
// into its slot, and loaded slots written back to EoS files.
#include <string>

#include "console/cells/eoscells.hpp"
#include "console/data/eos_file_commands.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_types.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace eoscells {

using tarn_eos::eos_cell_type;
using tarn_eos::eos_type;
using tov_console::write_out;

namespace {

// The slot for a linear set of the file, from its direction or asked;
// choice_exit when the user declines.
int linear_slot(const eos_type& eos, const eos_cell_type& cell) {
  // read_axis turns the direction text into an axis number. A number in 1..6 is taken as the slot
  // without asking; any other number falls through to the question below.
  tarn_eos::axis_type axis;
  tov_utilities::read_axis(eos.direction, axis);
  const std::string direction = tarn::trim(eos.direction);
  if (axis.ieos >= 1 && axis.ieos <= 6) {
    write_out("     Linear direction specified in file: " + direction);
    return axis.ieos;
  }
  if (!direction.empty())
    write_out("     Linear direction in file (" + direction +
              ") not recognised or not a principal recip axis");
  else
    write_out("     Linear direction is not specified in file");
  const std::string prompt =
      detail::slot_prompt("     Input which parameter this is for ", cell, ", X to not load:", false);
  while (true) {
    // The special choices run downwards from -1, so this one test passes exit (-1) and the slots
    // 0..n, while all (-2) and angles (-3) are refused and asked again.
    const int choice = ask_cell_eos(prompt, cell);
    // A linear set belongs in a slot, not in the angle polynomial.
    if (choice >= choice_exit) return choice;
    write_out("*****Illegal input");
  }
}

// The cell set takes the system of a loaded parameter set when it has none
// or when it names another system.
void take_system(const eos_type& eos, eos_cell_type& cell) {
  // Only the first four characters are compared, in upper case: "MONO b-unique" in the file and
  // "Monoclinic" in the cell count as the same system, and the cell then keeps its own text.
  const std::string system = tarn::trim(eos.system);
  if (tarn::is_blank(cell.system)) {
    cell.system = tarn::cut(system, 30);
    write_out("     Crystal system set from eos files");
  } else if (tarn::upper(tarn::fit(cell.system, 4)) != tarn::upper(tarn::fit(system, 4))) {
    cell.system = tarn::cut(system, 30);
    tov_console::warning("Crystal system changed to " + system + " from eos file");
  } else {
    return;
  }
  // Reached only after the system text has changed, because the slot states have to be worked out
  // again under the new system.
  tarn_eos::set_cell_types(cell);
}

}  // namespace

void run_load_cell(eos_cell_type& cell) {
  // Step 1.
  tarn_eos::eos_list_type list;
  bool opened = false;
  korvan_data::load_meos_file(list, opened);
  if (!opened || list.n < 1) {
    write_out("     No EoS loaded from file");
    return;
  }
  // Step 2.
  if (list.n >= 2) write_out("     The file contained " + tarn::edit_i(list.n, 2) + " eos");
  // Step 3.
  bool system_read = false;
  // Sets are placed in file order, so when two of them go to the same slot the later one replaces
  // the earlier.
  for (int k = 1; k <= list.n; ++k) {
    const eos_type& eos = list.eos(k);
    write_out("|     The title on Eos #" + tarn::edit_i(k, 2) + " is: " + tarn::trim(eos.title));
    if (eos.linear) {
      const int slot = linear_slot(eos, cell);
      if (slot == choice_exit) {
        write_out("     EoS not loaded");
        // A declined set is skipped whole: its crystal system is neither taken over nor counted as
        // read, so step 5 may still ask for one.
        continue;
      }
      cell.eos(slot) = eos;
      write_out("     EoS allocated to " + tarn::fit(tarn_eos::axislabel(slot), 4));
    } else if (eos.iangle > 0) {
      cell.angle_eos = eos;
      write_out("     Polynomial functions for angles loaded");
    } else {
      cell.eos(0) = eos;
      write_out("     EoS allocated to volume");
    }
    if (!tarn::is_blank(eos.system)) {
      system_read = true;
      take_system(eos, cell);
    }
    // Needed even when the set named no system, since the slot just filled must count as loaded
    // before linear_slot builds its prompt for the next set.
    tarn_eos::set_cell_types(cell);
  }
  // Step 4.
  list_cell_eos(cell);
  // Step 5.
  if (!system_read) {
    tov_console::warning("No crystal system was read from the input files. Please set it now");
    run_get_system(cell.system, 30);
    list_cell_eos(cell);
  }
}

void run_save_cell(eos_cell_type& cell) {
  // Brings the input list and the slot states up to date. The prompt is built once from them and
  // serves every turn of the loop.
  tarn_eos::set_cell_types(cell);
  const std::string prompt =
      detail::slot_prompt("     Which EoS do you want to save ", cell, ", X to exit:", true);
  // Text still pending from the command line answers the first question only; later turns ask.
  bool use_pending = tov_console::inlen > 0;
  while (true) {
    const int choice = ask_cell_eos(prompt, cell, use_pending);
    use_pending = false;
    tov_console::clear_input();
    if (choice == choice_exit) return;
    if (choice == choice_angles) {
      korvan_data::save_eos_file(cell.angle_eos);
      continue;
    }
    if (choice == choice_all) {
      // Seven slots and the angle polynomial at most.
      tarn_eos::eos_list_type list;
      tarn_eos::allocate_eos_list(8, list);
      int count = 0;
      // Slots filled by symmetry or calculated from others are passed over, so only sets with
      // parameters of their own are written.
      for (int i = 0; i <= 6; ++i)
        if (cell.loaded(i) == tarn_eos::axis_loaded) list.eos(++count) = cell.eos(i);
      if (cell.angle_eos.iangle > 0) list.eos(++count) = cell.angle_eos;
      // The list was allocated for eight; n is cut to the entries filled. With a volume, one axis
      // and the angle polynomial loaded, count is 3.
      list.n = count;
      korvan_data::save_meos_file(list);
      continue;
    }
    // The special choices have all been dealt with above, so choice is a slot number here and can
    // index loaded.
    switch (cell.loaded(choice)) {
      case tarn_eos::axis_loaded:
        korvan_data::save_eos_file(cell.eos(choice));
        break;
      case tarn_eos::axis_no_eos:
        write_out("     Eos for this axis is not loaded");
        break;
      case tarn_eos::axis_symmetry:
        write_out("     Eos for this axis is only set by symmetry and cannot be saved");
        break;
      case tarn_eos::axis_calculated:
        write_out("     Eos for this axis is only calculated from others, and cannot be saved");
        break;
      default:
        break;
    }
  }
}

}  // namespace eoscells
