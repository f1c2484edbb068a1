// The INPUT EOS sub-menu: the console's editor of one parameter set, with
// its command table, dispatcher, the volume/linear conversions, CLEAR and
// KILL.  The other commands are the editors of eos_editors.hpp and the EoS
// file commands.
#include "console/shell/input_eos.hpp"

#include <cmath>
#include <string>

#include "console/cells/eoscells.hpp"
#include "console/data/eos_file_commands.hpp"
#include "console/data/imports.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/eos_editors.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"
#include "numerics/text.hpp"

namespace tov_console {

namespace {

using tarn_eos::eos_type;
using tarn_eos::n_eospar;

// One row of the command table. The row's position, counted from 1, is the command number: TRAN is
// the thirteenth row and is handled by case 13. Moving or inserting a row therefore means
// renumbering both switches in execute_input_eos.
struct input_entry {
  const char* word;
  const char* description;
  int group;
  bool reserved;
};

// Entry numbers are what execute_input_eos switches on.
constexpr input_entry input_table[] = {
    {"PRESSURE", "Input PV part of EoS", 2, false},
    {"THERMAL", "Input TV part of EoS", 2, false},
    {"LINEAR", "Set linear EoS", 2, false},
    {"VOLUME", "Set volume EoS", 2, false},
    {"TITLE", "Input title", 2, false},
    {"LOAD", "Load EoS file", 1, false},
    {"SAVE", "Save EoS file", 1, false},
    {"DOCUMENT", "Load or clear comments for EoS", 2, false},
    {"LOG", "Open the normal log file", 1, false},
    {"PARAMS", "List the EoS parameters", 1, false},
    {"PSCALE", "Set the Pscale (name only)", 2, false},
    {"KILL", "Exit without saving EoS", 1, false},
    {"TRAN", "Input phase transition parameters", 2, false},
    {"IMPORT", "Import Eos parameters from other file types", 1, false},
    {"CLEAR", "Clear all Eos parameters", 2, false},
    {"VSCALE", "Set the volume scale (name only)", 2, false},
    {"STOICH", "Set the stoichiometery factor", 2, false},
    {"DENSITY", "Set the density at reference P,T", 2, false},
    {"SHEAR", "Input shear modulus parameters", 2, false},
    {"CROSS", "Input P-T cross-terms", 2, false},
    {"DLABEL", "Input the direction for linear EoS", 2, false},
    {"CRYSTAL", "Input the crystal system", 2, false},
    {"OSCILLATOR", "Input additional oscillators", 2, true},
    {"SCALES", "Set the scale factors for data groups", 2, false},
    {"ANGLES", "Input polynomial for unit-cell angles", 2, false},
};
constexpr int n_input = static_cast<int>(std::size(input_table));

// KILL reports back to input_eos through the command number. The value is negative so that it
// cannot match a table entry.
constexpr int kill_number = -2;

bool has_model(const eos_type& eos) {
  return eos.imodel != 0 || eos.itherm != 0 || eos.itran != 0 || eos.ishear != 0 ||
         eos.iangle != 0;
}

// The question of the pre-checks; true when the user agrees.
bool agrees(std::string_view why) {
  // No is the default, so an empty answer cancels the command and keeps the parameters that it
  // would have cleared.
  warning(why);
  return get_input_yn("|     Is this what you want to do (Y/N),<N>? ", "N") == 'Y';
}

// Scales parameter i by d: its value is set by the caller, its esd and its
// row and column of the variance-covariance matrix follow to first order.
void scale_errors(eos_type& eos, int i, float d) {
  eos.esd(i) *= std::fabs(d);
  // When j equals i both lines hit the same diagonal element, which is thus multiplied by d
  // squared, as a variance must be. With d = 3, an esd of 0.2 becomes 0.6 and its variance goes
  // from 0.04 to 0.36. The absolute value keeps the esd from turning negative when d is.
  for (int j = 1; j <= n_eospar; ++j) {
    eos.vcv(i, j) *= d;
    eos.vcv(j, i) *= d;
  }
}

void scale_param(eos_type& eos, int i, float d) {
  eos.params(i) *= d;
  scale_errors(eos, i, d);
}

void divide_param(eos_type& eos, int i, float d) {
  // The errors take the factor 1/d, so value and esd shrink alike: dividing 6.0 with esd 0.3 by 3
  // gives 2.0 with esd 0.1.
  eos.params(i) /= d;
  scale_errors(eos, i, 1.0f / d);
}

}  // namespace

void set_clist_input_eos() {
  clear_clist();
  for (int i = 1; i <= n_input; ++i) {
    // Command numbers start at 1 and the C++ array at 0, hence the shift by one.
    const input_entry& e = input_table[i - 1];
    set_clist_entry(i, e.word, e.description, e.group, e.reserved);
  }
  n_comm = n_input;
  clist_group_title[1] = "EoS Input and Output";
  clist_group_title[2] = "Modify EoS";
  n_clist_groups = 2;
}

void start_input_eos(eos_type& eos) {
  // A set with a P-V, thermal or angle model is listed first and can be left as it is; No is the
  // default. Without any of these the editor opens directly.
  if (eos.imodel != 0 || eos.itherm != 0 || eos.iangle != 0) {
    korvan_data::output_eos(eos);
    if (get_answer_yn("    Do you want to change these EoS parameters or the EoS type?", "N") !=
        'Y')
      return;
  } else {
    write_out("     You must load or input an EoS or thermal model: now starting INPUT utility");
  }
  input_eos(eos, " ");
}

void input_eos(eos_type& eos, std::string_view label) {
  // Step 1: the entry copy, restored by KILL.
  const eos_type entry = eos;
  const int entry_iuse1 = eos.iuse(1);
  // Step 2.
  announce("Commands to input or change EoS parameters");
  write_out_blank(1);
  write_out("   Type HELP for a list of commands to change EoS types or parameters");
  write_out_blank(1);
  // Step 3.
  while (true) {
    // The blank label passed by start_input_eos is trimmed away and gives "INPUT EOS>", while a
    // label of 2 gives "INPUT EOS 2>". Prompt and command table are set again on every turn
    // because both are shared outside this function.
    std::string prompt = "INPUT EOS";
    if (!label.empty()) prompt += " " + tarn::adjustl(label);
    cmd_prompt = tarn::trim(prompt) + ">";
    set_clist_input_eos();
    if (has_model(eos)) {
      korvan_data::output_eos(eos);
      apply_v0_rule(eos, entry_iuse1);
    }
    int n = 0;
    command(n);
    // Leaving this way keeps the edits, since the caller's set was changed in place. KILL is the
    // exit that puts the entry copy back.
    if (n < 1) break;
    execute_input_eos(n, eos);
    if (n == kill_number) {
      eos = entry;
      korvan_data::output_eos(eos);
      apply_v0_rule(eos, entry_iuse1);
      break;
    }
  }
  // Step 4.
  announce("Exiting from INPUT");
}

// The command number is passed by reference because KILL overwrites it; the other commands leave
// it alone. When the user declines a pre-check the function returns with the set unchanged and the
// menu carries on.
void execute_input_eos(int& n, eos_type& eos) {
  // Pre-checks: model commands clear angle polynomials, ANGLES clears the
  // models, each only when the user agrees.
  switch (n) {
    case 1: case 2: case 3: case 4: case 13: case 19: case 20: case 23:
      if (eos.iangle > 0) {
        if (!agrees("Inputing Eos parameters will clear the loaded angle polynomials")) return;
        // The angle flag is set to 0 before the initialisation, the same order as in set_angles,
        // so that init_eos_angles gets a set without an angle model.
        eos.iangle = 0;
        tarn_eos::init_eos_angles(eos);
      }
      break;
    case 25:
      if (eos.iosc(1) + eos.iosc(2) + eos.imodel + eos.itherm + eos.itran + eos.icross +
              eos.ishear > 0) {
        if (!agrees("Inputing an angle polynomial will clear all other EoS parameters")) return;
        // The whole set is reset here, before set_angles asks its first question. Leaving that
        // editor with an empty answer does not bring the models back, but KILL does.
        tarn_eos::init_eos_type(eos);
      }
      break;
    default:
      break;
  }

  switch (n) {
    case 1: set_eos(eos); break;
    case 2: set_thermal(eos); break;
    case 3: set_linear_eos(eos); break;
    case 4: set_volume_eos(eos); break;
    case 5: set_title_eos(eos); break;
    // The braces give the two variables their own scope; without them C++ would reject the jump to
    // the later case labels past their initialisation.
    case 6: {
      bool loaded = false;
      std::string warning_text;
      korvan_data::load_eos_file(eos, loaded, warning_text);
      if (!tarn::is_blank(warning_text)) warning(warning_text);
      break;
    }
    case 7: korvan_data::save_eos_file(eos); break;
    case 8: set_doc_eos(eos); break;
    case 9: open_log_file(); break;
    case 10: korvan_data::output_eos(eos); break;
    case 11: set_pscale(eos); break;
    case 12:
      write_out(
          "   Exiting the input commands without saving changes: original eos will be restored");
      n = kill_number;
      break;
    case 13: set_transition(eos); break;
    case 14: korvan_data::run_import(eos); break;
    case 15:
      tarn_eos::init_eos_type(eos);
      write_out("  All EoS parameters and settings have been deleted");
      break;
    case 16: set_vscale(eos); break;
    case 17: set_stoich(eos); break;
    case 18: set_density0(eos); break;
    case 19: set_shear(eos); break;
    case 20: set_cross_eos(eos); break;
    case 21: set_direction(eos); break;
    case 22: eoscells::run_get_system(eos.system, 20); break;
    case 23: set_oscillators(eos); break;
    case 24: set_groupscales(eos); break;
    case 25: set_angles(eos); break;
    default: break;
  }
}

// LINEAR: the values of a volume set in linear form (L0 = V0^(1/3), the
// linear moduli three times the volume ones, linear expansion a third of the
// volume expansion).  The esds and the variance-covariance matrix follow by
// first-order propagation, so that they belong to the values shown.
void set_linear_eos(eos_type& eos) {
  if (eos.linear) {
    write_out("|***** Linear already set, no change");
    return;
  }
  // The test comes before the first change, so a refused conversion leaves the form, the names and
  // the values as they were.
  if (!tarn_eos::linear_eos_allowed_i(eos.imodel, eos.itherm)) {
    write_out("|***** Linear is not allowed by the chosen EoS models");
    return;
  }
  eos.linear = true;
  tarn_eos::set_eos_names(eos);
  write_out("***** Eos type changed to linear, parameter values will be changed to linear");

  // dL0/dV0 = L0 / (3 V0).
  const float v0 = eos.params(1);
  // The old volume is kept in v0 because the derivative needs it after parameter 1 has been
  // overwritten. For V0 = 1000, L0 is 10 and the errors are scaled by 10 / 3000, so an esd of 0.3
  // becomes 0.001. A V0 of practically zero skips the scaling to avoid dividing by zero.
  eos.params(1) = std::cbrt(v0);
  if (std::fabs(v0) > tarn_eos::tiny_sp) scale_errors(eos, 1, eos.params(1) / (3.0f * v0));
  // A value of 160 for parameter 2 becomes 480, and its esd triples with it.
  for (int i = 2; i <= 4; ++i) scale_param(eos, i, 3.0f);
  if (eos.itherm == 1 || eos.itherm == 2) {
    for (int i = 10; i <= 12; ++i) divide_param(eos, i, 3.0f);
  } else if (eos.itherm == 4 || eos.itherm == 5) {
    divide_param(eos, 10, 3.0f);
  }
  if (eos.icross == 1) scale_param(eos, 8, 3.0f);
  // These two are converted whatever the transition model; when they are zero the division changes
  // nothing.
  divide_param(eos, 24, 3.0f);
  divide_param(eos, 26, 3.0f);
}

// VOLUME: the inverse of LINEAR (V0 = L0^3, dV0/dL0 = 3 L0^2).
void set_volume_eos(eos_type& eos) {
  if (!eos.linear) {
    write_out("***** Volume EoS already set, no change");
    return;
  }
  eos.linear = false;
  tarn_eos::set_eos_names(eos);
  write_out("***** Eos type changed to volume, parameter values will be changed to volumes");

  const float l0 = eos.params(1);
  eos.params(1) = l0 * l0 * l0;
  // The derivative is taken at the old length: for L0 = 10 the volume is 1000 and the errors are
  // scaled by 300, so an esd of 0.001 becomes 0.3. This undoes the scaling of LINEAR, apart from
  // rounding.
  scale_errors(eos, 1, 3.0f * l0 * l0);
  divide_param(eos, 2, 3.0f);
  divide_param(eos, 3, 3.0f);
  if (eos.imodel != 6) divide_param(eos, 4, 3.0f);
  if (eos.itherm == 1 || eos.itherm == 2) {
    for (int i = 10; i <= 12; ++i) scale_param(eos, i, 3.0f);
  } else if (eos.itherm == 4 || eos.itherm == 5 || eos.itherm == 6 || eos.itherm == 8) {
    scale_param(eos, 10, 3.0f);
  }
  if (eos.icross == 1) divide_param(eos, 8, 3.0f);
  scale_param(eos, 24, 3.0f);
  scale_param(eos, 26, 3.0f);
}

}  // namespace tov_console
