// isomeke_console: the ISOMEKE sub-menu loop, its command table and
// dispatcher, the gate of the calculations, the commands on the two sets
// (INPUT, IMPORT, SAVE, LOAD, PARAMS), the relaxation-model report, DELV and
// the shared prompts of the calculations.
#include <cmath>
#include <string>
#include <vector>

#include "console/data/eos_file_commands.hpp"
#include "console/data/imports.hpp"
#include "console/inclusions/isomeke.hpp"
#include "console/inclusions/isomeke_console.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "console/shell/input_eos.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/text.hpp"

namespace isomeke_console {

namespace {

using isomeke::eoshost;
using isomeke::eosinc;
using tov_console::announce;
using tov_console::get_input;
using tov_console::inlen;
using tov_console::write_out;
using tov_console::write_out_blank;

// Makes run_isomeke initialise the two sets on the first visit alone, so what the user entered is
// still there when the menu is opened again.
bool first_entry = true;

// The role an answer gives: 'H' host, 'I' inclusion, ' ' none (empty answer
// ends), '?' ask again.
char role_of_answer() {
  if (inlen == 0) return ' ';
  if (tov_console::answer("H") > 0) return 'H';
  if (tov_console::answer("I") > 0) return 'I';
  // Any other text. ask_role repeats its question on this value, while the LOAD command passes
  // over the set.
  return '?';
}

// Asks the host-or-inclusion question until it is answered; ' ' when empty.
char ask_role(std::string_view question) {
  while (true) {
    write_out_blank(1);
    get_input(question);
    const char role = role_of_answer();
    if (role != '?') return role;
  }
}

constexpr std::string_view role_question =
    "Type <H> for host EoS parameters or <I> for inclusion EoS parameters <CR to exit>:";

// The titles are parameters because DELV shows the same two sets as phases 1 and 2; the order
// stays host, then inclusion.
void list_both_sets(std::string_view host_title, std::string_view inc_title) {
  announce(host_title);
  output_eos_isomeke("host");
  write_out_blank(2);
  announce(inc_title);
  output_eos_isomeke("inc");
  write_out_blank(2);
}

}  // namespace

// Serves as the upper limit for typed pressures: a value above the host's own K0 is taken as a
// typing error and asked again.
float host_k0() { return tarn_eos::get_k(eoshost.pref, eoshost.tref, eoshost); }

std::string scale_letter() { return std::string(1, tov_console::tscale); }

float to_user(float t) { return tov_console::tconvert(t, "out"); }

void init_isomeke() {
  first_entry = false;
  announce("Isomeke Calculations");
  write_out("     Isomekes, inclusion pressures and entrapment conditions of an isotropic");
  write_out("     inclusion in an isotropic host, each described by a volume EoS.");
  write_out("     Enter or load the EoS of both phases before the calculations.");
  write_out_blank(2);
  tarn_eos::init_eos_type(eoshost);
  tarn_eos::init_eos_type(eosinc);
}

void run_isomeke() {
  if (first_entry) init_isomeke();
  while (true) {
    // Prompt and command table are set up again before each command is read, so changes made to
    // them while a command ran do not reach this menu.
    tov_console::cmd_prompt = "ISOMEKE>";
    set_clist_isomeke();
    int icmd = 0;
    tov_console::command(icmd);
    if (icmd < 1) return;
    execute_isomeke(icmd);
  }
}

// The entry numbers are what execute_isomeke switches on, so a new or moved command needs the same
// number in both places, and n_comm must follow the last entry. The fourth argument is the group
// whose title is set at the end; LOG has 0 and so belongs to neither titled group.
void set_clist_isomeke() {
  using tov_console::set_clist_entry;
  tov_console::clear_clist();
  set_clist_entry(1, "INPUT", "Input or Load or Edit EoS for Host or Inclusion", 1, false);
  set_clist_entry(2, "ISOCAL", "Calculate isomekes from the EoS", 2, false);
  set_clist_entry(3, "PINC", "Calculate inclusion pressure", 2, false);
  set_clist_entry(4, "LOG", "Open the normal log file", 0, false);
  set_clist_entry(5, "SAVE", "Save both EoS to files", 1, false);
  set_clist_entry(6, "RELAX", "Set relaxation model and parameters", 1, true);
  set_clist_entry(7, "PTRAP", "Calculate entrapment isomeke", 2, false);
  set_clist_entry(8, "PARAMS", "List EoS for Host and Inclusion", 1, false);
  set_clist_entry(9, "LOAD", "Load EoS file for Host or Inclusion", 1, false);
  set_clist_entry(10, "GRIDP", "Calculate inclusion p over a grid of P,T points", 2, false);
  set_clist_entry(11, "DELV", "Calculate delta-V between two free phases at P,T", 2, false);
  set_clist_entry(12, "IMPORT", "Import Eos parameters from other file types", 1, false);
  set_clist_entry(13, "GPINC", "Guiraud-Powell solution for Pinc", 2, true);
  set_clist_entry(14, "GPTRAP", "Guiraud-Powell solution for Ptrap", 2, true);
  tov_console::n_comm = 14;
  tov_console::n_clist_groups = 2;
  tov_console::clist_group_title[1] = "EoS Input and Output";
  tov_console::clist_group_title[2] = "Calculations";
}

void execute_isomeke(int icmd) {
  // The calculations run only through the gate.
  const auto gated = [](void (*calc)()) {
    // The check must come directly before the test: eosgo is shared state, and the sets may have
    // been edited since the last calculation.
    check_eos_isomeke_console();
    if (isomeke::eosgo) calc();
  };
  switch (icmd) {
    case 1: start_input_isomeke(); return;
    case 2: gated(run_calc_isomeke); return;
    case 3: gated(run_calc_inclusion_p); return;
    case 4: tov_console::open_log_file(); return;
    case 5: run_save_isomeke_files(); return;
    // RELAX asks for nothing; it points to INPUT, where the host's shear modulus is entered.
    case 6:
      write_out_blank(1);
      write_out(" Set the Shear Modulus of the Host using INPUT");
      write_out_blank(1);
      return;
    case 7: gated(run_calc_isomeke_from_inclusionp); return;
    case 8:
      list_both_sets("HOST Eos Parameters", "INCLUSION Eos Parameters");
      relax_report();
      return;
    case 9: load_eos_file_isomeke(); return;
    case 10: gated(run_calc_inclusion_pgrid); return;
    case 11: gated(run_calc_delv); return;
    case 12: start_import_isomeke(); return;
    case 13: run_pinc_gp(); return;
    case 14: run_ptrap_gp(); return;
    default: write_out(" This command not yet available"); return;
  }
}

void check_eos_isomeke_console() {
  if (!isomeke::loadhost || !isomeke::loadinc) {
    // check_eos_isomeke does not run on this path, so eosgo has to be cleared by hand; a true
    // value from an earlier command would otherwise let the calculation through.
    isomeke::eosgo = false;
    write_out_blank(1);
    write_out("          ******You must load both EoS before using this command");
    return;
  }
  isomeke::check_eos_isomeke();
  // The collected reasons are printed when the gate is closed. With the gate open, eosinfo may
  // still hold the shear modulus note, which is not shown here.
  if (!isomeke::eosgo) {
    write_out_blank(1);
    write_out(tarn::trim(isomeke::eosinfo));
  }
}

void start_input_isomeke() {
  while (true) {
    const char role = ask_role(role_question);
    if (role == ' ') return;
    const bool host = role == 'H';
    // A reference to the shared set, not a copy: changes made during input act on the calculations
    // at once, with no step that confirms them.
    tarn_eos::eos_type& eos = host ? eoshost : eosinc;
    write_out(host ? "         Read or input or change the EoS parameters for the HOST:"
                   : "         Read or input or change the EoS parameters for the INCLUSION:");
    tov_console::input_eos(eos, host ? "HOST" : "INC");
    eos.iuse(1) = 0;
    // A set counts as loaded once it has a pressure model, the same condition check_eos_isomeke
    // tests later. The flag is not taken back here if imodel is 0 after a later edit.
    if (eos.imodel != 0) (host ? isomeke::loadhost : isomeke::loadinc) = true;
  }
}

void start_import_isomeke() {
  while (true) {
    const char role = ask_role(role_question);
    if (role == ' ') return;
    const bool host = role == 'H';
    tarn_eos::eos_type& eos = host ? eoshost : eosinc;
    write_out(host ? "         Import the EoS parameters for the HOST:"
                   : "         Import the EoS parameters for the INCLUSION:");
    // The import writes straight into the chosen set. The loop then asks for a role again, so host
    // and inclusion can be imported in one visit; an empty answer ends it.
    korvan_data::run_import(eos);
    if (eos.imodel != 0) (host ? isomeke::loadhost : isomeke::loadinc) = true;
    eos.iuse(1) = 0;
  }
}

void run_save_isomeke_files() {
  while (true) {
    const char role =
        ask_role("Type <H> to save host EoS  or <I> for inclusion EoS parameters <CR to exit>:");
    if (role == ' ') return;
    // Clears the typed role letter before save_eos_file starts, so that it is not left standing as
    // input for the saving step.
    tov_console::clear_input();
    const bool host = role == 'H';
    write_out(host ? "         Save the EoS parameters for the HOST:"
                   : "         Save the EoS parameters for the INCLUSION:");
    korvan_data::save_eos_file(host ? eoshost : eosinc);
  }
}

void load_eos_file_isomeke() {
  // Steps 1-3.
  announce("Input of the  Parameters for the HOST and/or INCLUSION");
  // The file is read into a local list first. The host and inclusion sets stay as they were until
  // the user gives an entry a role, so a failed read changes nothing in them.
  tarn_eos::eos_list_type list;
  bool loaded = false;
  korvan_data::load_meos_file(list, loaded);
  if (!loaded || list.n < 1) {
    write_out("     No EoS loaded from file");
    return;
  }
  // Step 4.
  if (list.n >= 2) {
    write_out(tarn::fformat("('     The file contained ',I2,' eos')", {list.n}));
    write_out("     You will have to identify each EoS as host or inclusion:");
    write_out_blank(1);
  }
  // Step 5.
  for (int i = 1; i <= list.n; ++i) {
    write_out("     The title on the Eos is: " + tarn::fit(list.eos(i).title, 80));
    get_input("     Input <H> for HOST, <I> for INCLUSION, blank for no load, X to exit:");
    // X is tested before the role, and the length first, so that an empty answer is not indexed.
    // Leaving here keeps the roles already given and still goes on to the listing below.
    if (inlen > 0 && (tov_console::instring[0] == 'X' || tov_console::instring[0] == 'x')) break;
    const char role = role_of_answer();
    if (role == 'H') {
      // Replaces the whole set. If two entries get the same role the later one stays: H, I, H on
      // three entries leaves the third as host. An empty or unknown answer skips the entry.
      eoshost = list.eos(i);
      isomeke::loadhost = true;
    } else if (role == 'I') {
      eosinc = list.eos(i);
      isomeke::loadinc = true;
    }
  }
  // Step 6.
  if (isomeke::loadhost) {
    announce("HOST Eos Parameters");
    output_eos_isomeke("host");
  }
  // Both listings depend on the load flags, not on what this file supplied, so a set entered
  // earlier is shown as well.
  if (isomeke::loadinc) {
    announce("INCLUSION Eos Parameters");
    output_eos_isomeke("inc");
  }
}

void output_eos_isomeke(std::string_view label) {
  // A label without "HOST" in any case means the inclusion, so a mistyped label does not fail but
  // lists the inclusion.
  korvan_data::output_eos(tarn::upper(label).find("HOST") != std::string::npos ? eoshost : eosinc);
}

void relax_report() {
  write_out_blank(1);
  write_out("         Calculations will be carried out with the following relaxation models:");
  for (int m = 0; m <= 5; ++m)
    write_out(tarn::fformat("(10X,'Model number ',I1,': ',A)",
                            {m, tarn::trim(isomeke::relax_names(m))}));
  write_out_blank(1);
  if (eoshost.ishear <= 0) {
    write_out("     No shear modulus set by user");
    write_out("     A value that is effectively infinite will be used, so no relaxation!");
    // The two lines are repeated for the log file with a leading bar; the pair above has none.
    write_out("|     No shear modulus set by user", "LOGONLY");
    write_out("|     A value that is effectively infinite will be used, so no relaxation!",
              "LOGONLY");
  }
}

void run_calc_delv() {
  // Step 1.
  write_out_blank(1);
  announce(" Calculation delta-V between two free phases");
  list_both_sets("Phase 1 Eos Parameters", "Phase 2 Eos Parameters");
  while (true) {
    // Steps 2-4.
    write_out_blank(2);
    float p = 0.0f;
    float t = 0.0f;
    if (!input_pt_pair("    Input the P and T (" + scale_letter() + ") (blank to exit):", p, t))
      return;
    // t is already in kelvin here. With a Celsius scale, -10 has become 263.15 and is accepted;
    // what ends the command is a temperature below absolute zero or a negative pressure.
    if (p < 0.0f || t < 0.0f) return;
    // Step 5.
    if (p > host_k0()) {
      write_out("     *****Pressure looks much too big, P > K0(host)!");
      continue;
    }
    // Steps 6-7.
    tarn_eos::init_err_eos();
    const float vh = tarn_eos::get_volume(p, t, eoshost);
    const float vi = tarn_eos::get_volume(p, t, eosinc);
    const float tu = to_user(t);
    // One test covers both volumes, so the difference is printed when neither call has left an
    // error; otherwise the message takes its place and the loop goes on.
    if (tarn_eos::err_eos) {
      write_out(tarn::fformat("('     At  P = ',F8.3,' and T = ',F8.1,A1)", {p, tu, scale_letter()}));
      write_out("     " + tarn::trim(tarn_eos::err_eos_mess));
    } else {
      // Host minus inclusion, that is phase 1 minus phase 2: volumes of 20.5 and 19.9 give 0.6.
      write_out(tarn::fformat("('    At  P = ',F8.3,' and T = ',F8.1,A1,' deltaV=',F12.4)",
                              {p, tu, scale_letter(), vh - vi}));
    }
  }
}

// ---- Shared prompts -----------------------------------------------------------------

bool input_pt_pair(std::string_view prompt, float& p, float& t) {
  tov_console::get_input_values(prompt, p, &t, "NOFEED");
  // On an empty answer t has not been converted, so callers must not use p or t after false.
  if (inlen == 0) return false;
  t = tov_console::tconvert(t, "in");
  return true;
}

bool input_final_pt(std::string_view prompt, float& p, float& t) {
  get_input(prompt);
  if (inlen == 0) return false;
  float a = 0.0f;
  float b = 0.0f;
  int count = 0;
  // Both numbers start at 0 and count tells how many were read. Typing 2.5 alone gives count 1 and
  // leaves b at 0, which is accepted; an answer with no number is refused, and p and t then keep
  // the caller's values.
  if (tarn::list_read(tov_console::instring, {&a, &b}, &count) == tarn::read_status::error ||
      count < 1)
    return false;
  p = a;
  // A pressure alone leaves the temperature 0 in the user scale, as the
  // blank field of a fixed-field read did.
  t = tov_console::tconvert(b, "in");
  return true;
}

bool input_isomeke_trange(std::string_view prompt, float& tmin, float& tmax, float& tstep,
                          int extra_rows) {
  while (true) {
    tov_console::get_input_range(prompt, tmin, tmax, &tstep);
    const bool given = inlen > 0;
    tmin = tov_console::tconvert(tmin, "in");
    tmax = tov_console::tconvert(tmax, "in");
    // Counted in double precision before any conversion to int, since callers size their tables
    // from this range. From 300 to 1300 by 0.01 with 2 extra rows is about 100002 points and is
    // refused. A step of 0 gives infinity or no number, which also fails the comparison below.
    const double points = std::fabs(static_cast<double>(tmax) - tmin) / tstep + extra_rows;
    if (!given || points <= max_points) return given;
    write_out(tarn::fformat("('     *****That step gives more than ',I6,' points: use a larger "
                            "step')",
                            {static_cast<int>(max_points)}));
  }
}

}  // namespace isomeke_console

namespace isomeke_console {

next_step input_inclusion_conditions(std::string_view what, float& ptrap, float& ttrap,
                                     float& pend, float& tend) {
  tarn_eos::init_err_eos();
  write_out_blank(2);
  if (!input_pt_pair("    Input the entrapment P and T (" + scale_letter() + ") (blank to exit):",
                     ptrap, ttrap))
    return next_step::end;
  if (ptrap < 0.0f) return next_step::end;
  const float k0 = host_k0();
  if (ptrap > k0) {
    tov_console::warning("Pressure looks much too big, " + std::string(what) + " > K0(host)!");
    return next_step::again;
  }
  if (ttrap < 0.0f) return next_step::end;
  // The defaults are set before the question, so an empty or unreadable answer leaves P = 0 and
  // the host's Tref in force.
  pend = 0.0f;
  tend = eoshost.tref;
  float p = 0.0f;
  float t = 0.0f;
  if (input_final_pt("    Input the final P and T (" + scale_letter() + ") (blank for P=0, Tref):",
                     p, t)) {
    pend = p;
    // When a pressure alone was typed, t is 0 in the user scale. With a kelvin scale the test
    // fails and Tref stays; with a Celsius scale t is 273.15, so the final temperature becomes 0
    // degrees.
    if (t > 0.0f) tend = t;
  }
  if (pend > k0) {
    tov_console::warning("Pressure looks much too big, Pend > K0(host)!");
    return next_step::again;
  }
  return next_step::calculate;
}

next_step input_measured_conditions(float& pinc, float& pend, float& tend) {
  announce(" Start of input for calculations");
  // One pressure is wanted here, so an answer holding several numbers is refused and asked again
  // before anything is read from it.
  do {
    get_input("    Input the final inclusion pressure:");
  } while (tov_console::several_numbers_refused(
      tov_console::instring.substr(0, static_cast<std::size_t>(inlen))));
  pinc = 0.0f;
  // An empty or unreadable answer ends the command. No lower limit is tested, so a negative
  // inclusion pressure goes on to the calculation.
  if (inlen == 0 ||
      tarn::fread(tov_console::instring, "(F10.0)", {&pinc}) == tarn::read_status::error)
    return next_step::end;
  const float k0 = host_k0();
  if (pinc > k0) {
    tov_console::warning("Pressure looks much too big, Pinc > K0(host)!");
    return next_step::again;
  }
  pend = 0.0f;
  tend = eoshost.tref;
  float p = 0.0f;
  float t = 0.0f;
  if (input_final_pt("    Input the final P and T(" + scale_letter() + ") (blank for P=0, Tref):",
                     p, t)) {
    // Unlike the entrapment prompts, which take over any final pressure that was read, a negative
    // value is ignored here and pend stays 0.
    if (p > 0.0f) pend = p;
    if (t > 0.0f) tend = t;
  }
  if (pend > k0) {
    write_out("     *****Pressure looks much too big, Pend > K0(host)!");
    return next_step::again;
  }
  return next_step::calculate;
}

}  // namespace isomeke_console
