// The console's operations on one cell-EoS set: the slot choice, how a
// direction is obtained, INPUT, CLEAR, PARAMS, the acute or obtuse cell
// angles, and the length of a direction through the metric tensor.
#include <cmath>
#include <fstream>
#include <string>

#include "console/cells/eoscells.hpp"
#include "console/data/eos_file_commands.hpp"
#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/input_eos.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_report.hpp"
#include "eos/eos_types.hpp"
#include "numerics/math_lu.hpp"
#include "numerics/text.hpp"

namespace eoscells {

using tarn_eos::axis_type;
using tarn_eos::eos_cell_type;
using tov_console::write_out;

namespace {

bool contains(std::string_view text, std::string_view key) {
  return tov_utilities::indexall(text, key) > 0;
}

// One slot back to the library defaults, marked as cleared.
void clear_slot(tarn_eos::eos_type& eos) {
  tarn_eos::init_eos_type(eos);
  // Set after the reset, so that the marker is what remains in the title.
  eos.title = "EoS cleared by user: no parameters";
}

// The whole set reset (orthorhombic again), its slots marked as cleared.
void clear_whole_set(eos_cell_type& cell) {
  tarn_eos::init_eos_cell_type(cell);
  for (int i = 0; i <= cell.n; ++i) cell.eos(i).title = "EoS cleared by user: no parameters";
  list_cell_eos(cell);
}

}  // namespace

namespace detail {

// The finished text also steers ask_cell_eos, which accepts "all" or "ang" only where the prompt
// contains it. A lead or tail holding either by chance would therefore offer that choice. With
// offer_all, a list "(V, a, b)" becomes "(V, a, b, all)"; a list without a closing bracket gets ",
// all" at its end.
std::string slot_prompt(std::string_view lead, const eos_cell_type& cell, std::string_view tail,
                        bool offer_all) {
  std::string list = tarn::trim(cell.inputlist);
  if (offer_all) {
    const std::size_t bracket = list.rfind(')');
    if (bracket == std::string::npos) list += ", all";
    else list.replace(bracket, 1, ", all)");
  }
  return std::string(lead) + list + std::string(tail);
}

}  // namespace detail

// Loops until a reply is understood, so callers get only a slot 0..n or one of the special
// choices. The order of the tests matters: a leading x exits whatever follows it, and the words
// "all" and "ang" are looked for before the slot labels.
int ask_cell_eos(std::string_view prompt, const eos_cell_type& cell, bool use_pending) {
  using tov_console::inlen;
  using tov_console::instring;
  const bool offers_all = contains(prompt, "all");
  const bool offers_angles = contains(prompt, "ang");
  bool ask = !use_pending;
  while (true) {
    // Steps 1 and 2.
    tov_console::write_out_blank(1);
    if (ask) tov_console::get_input(prompt);
    // Set before the empty check, so that pending input that is empty or illegal leads to a real
    // question on the next turn instead of being read again.
    ask = true;
    if (inlen == 0) continue;
    const std::string reply = instring.substr(0, static_cast<std::size_t>(inlen));
    // Steps 3 to 5.
    if (reply.front() == 'x' || reply.front() == 'X') return choice_exit;
    if (offers_all && contains(reply, "all")) return choice_all;
    if (offers_angles && contains(reply, "ang")) return choice_angles;
    // Step 6: the 4-character label, blanks included, at the start of the reply.
    const std::string head = tarn::upper(tarn::fit(reply, 4));
    for (int i = 0; i <= cell.n; ++i)
      if (head == tarn::upper(tarn::fit(tarn_eos::axislabel(i), 4))) return i;
    // Step 7.
    write_out("*****Illegal input");
  }
}

// Callers need both results: axis.ieos is changed in place, and status 0 covers a slot 0..6 as
// well as a general direction, which leaves with ieos -2.
void axis_info(const eos_cell_type& cell, axis_type& axis, int& status) {
  // Step 1.
  status = 0;
  axis.ieos = tarn_eos::principal_eos(cell, axis.ieos);
  // Step 2.
  if (axis.ieos == -1) {
    status = -1;
    return;
  }
  // Step 3.
  if (tarn_eos::detail::cell_system_code(cell) == "TRIC" && cell.angle_eos.iangle > 0 &&
      axis.ieos >= 4 && axis.ieos <= 6)
    axis.ieos = -2;
  // Step 4.
  if (axis.ieos == -2) {
    // The shared error state is cleared first, so a warning seen below comes from this check and
    // not from an earlier command.
    tarn_eos::init_err_eos();
    tarn_eos::eos_cell_loaded_check(cell);
    if (tarn_eos::warn_eos) {
      tov_console::warning(tarn::trim(tarn_eos::warn_eos_mess));
      status = -2;
      return;
    }
    write_out("     Properties will be calculated from all loaded eos via the metric tensor!");
    tov_console::warning(
        "Calculations rely on numerical derivatives and will have lower precision than direct "
        "eos calculations!");
    tov_console::warning("Therefore calculations of properties may also be very slow. Be patient!");
    return;
  }
  // Keeps a number outside 0..6 from indexing the slots below.
  if (axis.ieos < 0 || axis.ieos > 6) {
    status = -1;
    return;
  }
  // Step 5.
  const bool volume = axis.ieos == 0;
  switch (cell.loaded(axis.ieos)) {
    case tarn_eos::axis_no_eos:
      write_out("     This EoS has not been loaded!");
      status = -3;
      break;
    case tarn_eos::axis_loaded:
      write_out(volume ? "     Using the loaded Volume EoS" : "     Using the loaded EoS for this axis");
      break;
    case tarn_eos::axis_symmetry:
      write_out("     Using the Eos for symmetry-equivalent axis a");
      break;
    case tarn_eos::axis_calculated:
      write_out(volume ? "     Properties will be calculated from the axes"
                       : "     Properties will be calculated from the other axes and volume");
      break;
    default:
      break;
  }
}

void list_cell_eos(eos_cell_type& cell) {
  tarn_eos::write_info_eos_cell_type(cell, tov_console::screen);
  // The log is optional: with no open log, or no stream behind its unit, only the screen gets the
  // report.
  if (!tov_console::logfile.is_open) return;
  if (std::fstream* log = tov_console::unit_stream(tov_console::logfile.unit)) {
    tarn_eos::write_info_eos_cell_type(cell, log);
    log->flush();
  }
}

void run_input_cell(eos_cell_type& cell) {
  // Run before the prompt, which shows the input list, and again after the input, so that the slot
  // states reflect the new parameters.
  tarn_eos::set_cell_types(cell);
  const int choice = ask_cell_eos(
      detail::slot_prompt("     Input which parameter this is for ", cell, ", X to exit:", false),
      cell);
  if (choice == choice_angles) {
    tov_console::input_eos(cell.angle_eos, "Angles");
  } else if (choice >= 0) {
    // The three d-spacings all show "d".
    tov_console::input_eos(cell.eos(choice),
                           std::string(" ") + tarn_eos::axislabel(choice).front());
  } else {
    return;
  }
  tarn_eos::set_cell_types(cell);
}

void run_clear_cell(eos_cell_type& cell) {
  // Step 1.
  if (tov_console::answer("all") > 0) {
    tov_console::clear_input();
    clear_whole_set(cell);
    return;
  }
  // Step 2.
  while (true) {
    // Inside the loop because each cleared slot can change what the next prompt should list.
    tarn_eos::set_cell_types(cell);
    const int choice = ask_cell_eos(
        detail::slot_prompt("     Which EoS do you want cleared ", cell, ", X to exit:", true),
        cell);
    if (choice == choice_exit) return;
    if (choice == choice_all) {
      clear_whole_set(cell);
      return;
    }
    // Clearing the angle polynomial ends the command, whereas clearing a slot goes round to ask
    // for another.
    if (choice == choice_angles) {
      tarn_eos::init_eos_type(cell.angle_eos);
      list_cell_eos(cell);
      return;
    }
    clear_slot(cell.eos(choice));
    // The symmetry ties.
    const std::string code = tarn_eos::detail::cell_system_code(cell);
    // Axes 1 and 2 are equivalent in these systems and are cleared as a pair. In a hexagonal set,
    // clearing slot 2 alone would leave the parameters in slot 1 that also serve axis 2. In cubic
    // and isotropic sets the same holds for slots 1 to 3; the volume slot is never tied.
    if (code == "TRIG" || code == "HEXA" || code == "TETR") {
      if (choice == 1) clear_slot(cell.eos(2));
      if (choice == 2) clear_slot(cell.eos(1));
    } else if ((code == "CUBI" || code == "ISOT") && choice != 0) {
      for (int i = 1; i <= 3; ++i) clear_slot(cell.eos(i));
    }
    list_cell_eos(cell);
  }
}

void run_set_angles(eos_cell_type& cell) {
  // With an angle polynomial loaded no question is asked and the flags stay as they are.
  if (cell.angle_eos.iangle > 0) return;
  // Step 1.
  if (contains(cell.system, "mono")) {
    // All three flags start as obtuse, also the default reply, so only an answer of A has to
    // change one.
    cell.obtuse.fill(true);
    // Without a unique axis there is no monoclinic angle to ask about.
    if (cell.unique < 1 || cell.unique > 3) return;
    // The monoclinic angle has the number of the unique axis, and the angle labels follow the
    // three lengths: unique axis 2 uses celllabel(5) and obtuse(2).
    const int angle = cell.unique;
    const char reply = tov_console::get_answer(
        "     Is the monoclinic angle " + tarn::trim(tarn_eos::celllabel(3 + angle)) +
            " acute (<90deg) or obtuse (>90deg)?",
        'A', 'O', "O");
    if (reply == 'A') cell.obtuse(angle) = false;
    return;
  }
  // Step 2.
  if (contains(cell.system, "tric")) {
    cell.obtuse.fill(true);
    write_out(
        "| Now you have to define whether the unit-cell angles are acute (<90deg) or obtuse "
        "(>90deg):|");
    for (int i = 1; i <= 3; ++i) {
      const char reply = tov_console::get_answer(
          "     Is the cell angle " + tarn::trim(tarn_eos::celllabel(3 + i)) + " acute or obtuse?",
          'A', 'O', "O");
      if (reply == 'A') cell.obtuse(i) = false;
    }
  }
}

void run_output_eos_cell(eos_cell_type& cell) {
  tarn_eos::set_cell_types(cell);
  // Step 1.
  bool any = cell.angle_eos.iangle > 0;
  // A slot that is tied by symmetry or calculated counts too, so the menu opens as soon as one
  // slot can be described.
  for (int i = 0; i <= 6; ++i) any = any || cell.loaded(i) != tarn_eos::axis_no_eos;
  if (!any) {
    write_out("|     *****No EoS are loaded");
    return;
  }
  // Step 2.
  while (true) {
    list_cell_eos(cell);
    const int choice = ask_cell_eos(
        detail::slot_prompt("     Which EoS do you want listed ", cell, ", X to exit:", false),
        cell);
    if (choice == choice_exit) return;
    if (choice == choice_angles) {
      korvan_data::output_eos(cell.angle_eos);
      continue;
    }
    if (choice < 0) continue;
    switch (cell.loaded(choice)) {
      case tarn_eos::axis_no_eos:
        write_out("     No EoS loaded, and cannot be calculated from other loaded EoS");
        break;
      case tarn_eos::axis_loaded:
        korvan_data::output_eos(cell.eos(choice));
        break;
      case tarn_eos::axis_symmetry:
        write_out("     No EoS available; properties calculated symmetry-equivalent axis:");
        // Slot 1 holds the parameters for the symmetry-equivalent axes, so its set is printed in
        // place of the chosen one.
        korvan_data::output_eos(cell.eos(1));
        break;
      case tarn_eos::axis_calculated:
        write_out("     No EoS available; properties calculated from other cell parameters");
        break;
      default:
        break;
    }
  }
}

// Only the first letter of vtype counts, in either case. With g diagonal and each term 100, [200]
// gives sqrt(4 x 100) = 20, and (200) gives sqrt(1 / (4 / 100)) = 5 through the inverse tensor.
float get_length(const tarn::fmatrix<float, 3, 3>& g, const axis_type& axis) {
  const char kind = axis.vtype.empty() ? ' ' : tarn::upper(axis.vtype.substr(0, 1)).front();
  if (kind == 'U') return std::sqrt(std::fabs(tov_utilities::scalar_product(axis.vector, axis.vector, g)));
  if (kind != 'H') return 10.0f;
  tarn::fmatrix<float, 3, 3> inverse;
  bool singular = false;
  tarn_math_general::invert_matrix_sp(g, inverse, singular);
  if (singular) return 10.0f;
  return std::sqrt(
      std::fabs(1.0f / tov_utilities::scalar_product(axis.vector, axis.vector, inverse)));
}

}  // namespace eoscells
