// FIT and KFIT: the current parameter set refined against the data in use
// of the current dataset, one or more passes on the same data.
#include "console/data/fit_command.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "console/data/data_commands.hpp"
#include "console/data/eos_console.hpp"
#include "console/data/eos_kfit.hpp"
#include "console/data/ls_listings.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/input_eos.hpp"
#include "console/shell/main_menu.hpp"
#include "eos/eos_data.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_types.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace korvan_data {

namespace {

using eos_console::dat;
using eos_console::eosconsole;
using tarn_eos::eos_type;
using tarn_eos::n_eospar;
using tarn_eos::tiny_sp;
using tov_console::get_answer_yn;
using tov_console::warning;
using tov_console::write_out;
using tov_console::write_out_blank;

// The list of chosen esd sources, then the warning on incomplete esds; it
// stays until the next pass.
std::string text2;

int count_of(const tarn_eos::eos_data_list_type& list) {
  return std::min(list.n, list.eosd.size());
}

// The REFINE question shows the whole 5-character name before its (Y/N)
// suffix, which get_answer_yn would trim away; the answer is read by the
// same rule (an answer required, N before Y, anything else asked again).
bool refine_answer(const std::string& name) {
  const std::string prompt = "           REFINE " + tarn::fit(name, 5) + " (Y/N)? ";
  while (true) {
    tov_console::get_input(prompt);
    const std::string typed = tarn::upper(
        tov_console::instring.substr(0, static_cast<std::size_t>(tov_console::inlen)));
    const bool no = typed.find('N') != std::string::npos;
    if (no || typed.find('Y') != std::string::npos) {
      tov_console::clear_input();
      return !no;
    }
  }
}

// Step 4: the refinement flags of the refinable parameters, one question
// each, with the headings of the ranges.
void choose_refined(eos_type& eos) {
  range_headings_written written;
  write_out_blank(1);
  write_out(" SELECT PARAMETERS TO REFINE IN LEAST-SQUARES FIT: ");
  for (int i = 1; i <= n_eospar; ++i) {
    if (eos.iuse(i) != 1) continue;
    write_range_heading(i, written);
    eos.iref(i) = refine_answer(eos.parname(i)) ? 1 : 0;
  }
}

// Step 7: the esds chosen for the weights, asked until the choice holds a
// quantity with complete esds (or none).  sname holds P, T and the fitted
// quantity, each 3 characters.
void choose_weights(eos_type& eos, const tarn::farray<std::string, 3>& sname) {
  const auto& sigmas = eos_console::sigmas;
  while (true) {
    eos.iwt.fill(0);
    if (sigmas(1) == 0 && sigmas(2) == 0 && sigmas(3) == 0) return;  // unit weights
    write_out_blank(1);
    write_out(" SELECT WEIGHTING SCHEME: ");
    text2.clear();
    int first_chosen = 0;
    bool complete = false;
    for (int k = 1; k <= 3; ++k) {
      if (sigmas(k) == 0) continue;
      if (get_answer_yn("     SIGMAS FOR " + sname(k) + " PRESENT, USE IN WEIGHTS", "R") != 'Y')
        continue;
      eos.iwt(k) = 1;
      text2 += " sigma(" + tarn::trim(sname(k)) + "),";
      if (first_chosen == 0) first_chosen = k;
      if (sigmas(k) == 2) complete = true;
    }
    if (first_chosen == 0 || complete) return;
    warning("Weights requested for " + tarn::trim(sname(first_chosen)) + " which has some esds=0");
    write_out(
        "          You must select at least one other variable with complete esds for "
        "calculating weights: Try again!");
  }
}

// Step 11: the shift/esd limit, the damping factor and the continue switch;
// asked in expert mode only.
struct ls_settings {
  float limit = 0.01f;
  float damping = 1.0f;
  bool continue_on_error = false;
};

ls_settings choose_settings() {
  ls_settings s;
  if (tov_console::imode == 1) {
    write_out_blank(2);
    float value = 0.0f;
    tov_console::get_input_values("     Input the total shift/esd to allow at convergence: ", value,
                                  nullptr, "nofeed");
    s.limit = std::fabs(value);
    write_out_blank(1);
    tov_console::get_input_values("     Input the damping factor for LS shifts (0-1): ", value,
                                  nullptr, "nofeed");
    s.damping = (value > 1.0f || value < tiny_sp) ? 1.0f : value;
    write_out_blank(1);
    s.continue_on_error =
        get_answer_yn("     Do you want to allow LS to continue with tarn errors", "Y") == 'Y';
    write_out_blank(1);
  }
  write_out_blank(2);
  return s;
}

// What one pass ends with: another pass, or the end of the command.
enum class pass_end { further, done };

pass_end fit_pass() {
  using eos_console::pvt;
  using eos_console::xtype;
  eos_type& eos = eosconsole;

  // Step 1.
  tov_console::start_input_eos(eos);
  const eos_type backup = eos;

  // Step 2.
  const bool p_column = dat.ic_dat(6) == 1;
  const bool t_column = dat.ic_dat(4) == 1;
  if (p_column && !t_column) {
    if (eos.imodel == 0) {
      write_out(" NO EOS MODEL LOADED FOR REFINEMENT !");
      return pass_end::done;
    }
  } else if (!p_column && t_column) {
    if (eos.itherm == 0) {
      write_out(" NO THERMAL MODEL LOADED FOR REFINEMENT !");
      return pass_end::done;
    }
  } else if (eos.imodel == 0 && eos.itherm == 0) {
    write_out(" NO EOS OR THERMAL MODEL LOADED FOR REFINEMENT !");
    return pass_end::done;
  }

  // Step 3.
  eos.iref.fill(0);
  if (!t_column) eos.itherm = 0;
  if (!p_column) eos.imodel = 0;
  tov_console::set_eos_use_console(eos);
  if (eos.imodel == 0) {
    if (eos.iuse(2) == 0) eos.params(2) = std::max(eos.params(2), 10.0f);
    if (eos.iuse(3) == 0 && eos.params(3) < 1.0f) eos.params(3) = 4.0f;
  }
  tarn_eos::set_xdatatypes(eos_console::xdatatypes, dat, true);
  if (eos_console::xdatatypes(0) == 0) eos.iuse(1) = 0;
  if (eos_console::xdatatypes(2) == 1)
    for (int i : {18, 19})
      if (eos.iuse(i) == 2) eos.iuse(i) = 1;
  eos_kfit::set_groupscales_used(eos, dat);

  // Steps 4 and 5.
  while (true) {
    choose_refined(eos);
    if (!refinement_flags_problem()) break;
    if (tov_console::imode == 0) {
      write_out("|*****Refinement cannot be run with all Vtype scales and V0 refined: try again");
      continue;
    }
    write_out("|*****Refinement will be unstable with all Vtype scales and V0 refined");
    break;
  }

  // Step 6.
  const tarn::farray<std::string, 3> sname{
      {tarn::fit("P", 3), tarn::fit("T", 3), tarn::fit(eos_console::fitdat, 3)}};
  set_sigmas(true);

  // Steps 7 and 8.
  choose_weights(eos, sname);
  const bool weighted = eos.iwt(1) + eos.iwt(2) + eos.iwt(3) > 0;
  write_out_blank(1);
  if (weighted)
    write_out("     EQUATION FITTED WITH WEIGHTS DERIVED FROM" + tarn::trim(text2));
  else
    write_out("     EQUATION FITTED WITH UNIT WEIGHTS FOR ALL DATA");

  // Step 9.
  const bool use_p = eos.iwt(1) == 1;
  const bool use_t = eos.iwt(2) == 1;
  const bool use_x = eos.iwt(3) == 1;
  bool reference_weights = false;
  if (eos.itran > 0 && (use_t || use_x)) {
    write_out_blank(1);
    write_out("     Because the model includes a phase transition, weights can be calculated");
    write_out("     from esds either normally, or by using the reference parameters");
    reference_weights =
        get_answer_yn("     Use the reference parameters for calculating weights", "R") == 'Y';
    if (reference_weights)
      write_out(std::string("     Reference parameters will be used to calculate weights from") +
                (use_t ? " sig(T)" : "") + (use_x ? " sig(V)" : ""));
  }

  // Step 10.
  text2.clear();
  for (int k = 1; k <= 3; ++k)
    if (eos.iwt(k) == 1 && eos_console::sigmas(k) != 2) text2 += "    " + tarn::trim(sname(k));
  if (!tarn::is_blank(text2)) {
    text2 += "  has some esds=0: This may make weights and LS results invalid";
    warning(text2);
  }

  // Step 11.
  const ls_settings settings = choose_settings();

  // Step 12: one row per datum in use, X and sigma(X) divided by the scale
  // factor of the datum's group.
  const int n = count_of(dat);
  tarn::dmatrix<float> table(n, 6);
  tarn::darray<int> kinds(n);
  tarn::darray<float> weights(n);
  tarn::darray<int> groups(n);
  const bool scaling = console_scaling();
  const float k0 = eos.params(2);
  const float alpha =
      reference_weights && use_t ? tarn_eos::alpha_cal(eos.pref, eos.tref, eos) : 0.0f;
  const int built = std::min({n, pvt.rows(), xtype.size()});
  int rows = 0;
  for (int i = 1; i <= built; ++i) {
    if (dat.eosd(i).iuse != 1) continue;
    ++rows;
    for (int j = 1; j <= 6; ++j) table(rows, j) = pvt(i, j);
    kinds(rows) = xtype(i);
    const int g = dat.eosd(i).igrp(1);
    if (scaling && g >= 1 && g <= 9) {
      table(rows, 3) /= eos.params(50 + g);
      table(rows, 6) /= eos.params(50 + g);
      groups(rows) = g;
    }
    if (reference_weights) {
      float variance = 0.0f;
      if (use_p) variance += table(rows, 4) * table(rows, 4);
      if (use_t) {
        const float d = k0 * alpha * table(rows, 5);
        variance += d * d;
      }
      if (use_x) {
        const float d = kinds(rows) == 0 ? k0 / eos.params(1) * table(rows, 6)
                                         : table(rows, 6) / eos.params(3);
        variance += d * d;
      }
      table(rows, 4) = std::sqrt(variance);
    }
  }
  if (reference_weights) eos.iwt = {{1, 0, 0, 0}};
  if (rows != eos_console::ndatls) {
    write_out("Error in loading data to ls routines: ndat .ne. ndatls");
    write_out("Report to the program author with your data");
    eos = backup;  // nothing was fitted: the set stays as the pass found it
    return pass_end::done;
  }

  // Step 13.
  if (eos_console::xdatatypes(1) == 1 || eos_console::xdatatypes(2) == 1) {
    write_out("*****Refinements involving moduli can be very slow******");
    write_out("             ******Do not Worry******");
  }

  // Step 14.
  tarn_eos::init_err_eos();
  const bool converged = eos_kfit::least_squares_kfit(
      table, kinds, weights, rows, eos, 6, settings.limit, settings.damping,
      settings.continue_on_error, scaling ? &groups : nullptr);

  // Step 15: the weights by position in the dataset.
  wt = tarn::darray<float>(n);
  rows = 0;
  for (int i = 1; i <= built; ++i)
    if (dat.eosd(i).iuse == 1) wt(i) = weights(++rows);

  // Step 16.
  if (tarn_eos::err_eos) {
    write_out_blank(2);
    write_out("***********************MESSAGE FROM LEAST SQUARES***********************");
    write_out(tarn_eos::err_eos_mess);
    if (tarn_eos::warn_eos) write_out(tarn_eos::warn_eos_mess);
    write_out(std::string(72, '*'));
    write_out_blank(1);
    tarn_eos::init_err_eos();
  }

  // Step 17.
  eos.imodel = backup.imodel;
  eos.itherm = backup.itherm;
  print_ls_results(eos, wt, eos_kfit::ls_final_report);
  if (!tarn::is_blank(text2)) warning(text2);

  // Step 18: after a fit that did not converge an empty answer keeps the
  // set as it was.
  write_out_blank(1);
  const std::optional<std::string_view> update_default =
      converged ? std::nullopt : std::optional<std::string_view>("N");
  if (get_answer_yn(" UPDATE EOS PARAMETERS", update_default) == 'N') eos = backup;

  // Step 19.
  return get_answer_yn("                                       FURTHER CALCULATIONS") == 'Y'
             ? pass_end::further
             : pass_end::done;
}

}  // namespace

bool refinement_flags_problem() {
  if (eosconsole.iref(1) != 1) return false;
  tarn::farray<int, 9> kinds;
  eos_kfit::xtypes_of_scale(kinds, dat);
  for (int g = 1; g <= 9; ++g)
    if (kinds(g) == 0 && eosconsole.iref(50 + g) != 1) return false;
  return true;
}

void run_kfit() {
  using namespace eos_console;
  // Checks 1 to 3.
  if (eosconsole.imodel == -1) {
    write_out_blank(1);
    write_out(" You cannot fit an EoS model based on a PVT table");
    return;
  }
  const int n = count_of(dat);
  if (n <= 0) {
    write_out_blank(1);
    write_out(" THERE ARE NO DATA LOADED - USE \"READ\"");
    return;
  }
  ndatls = 0;
  for (int i = 1; i <= n; ++i) ndatls += dat.eosd(i).iuse;
  if (ndatls == 0) {
    write_out(" THERE ARE NO DATA WITH THEIR USE FLAGS SET");
    return;
  }

  // Check 4.
  std::string line = "     " + tarn::edit_i(ndatls, 3) + " data for " + tarn::trim(fitdat);
  if (std::fabs(fitvec(1)) + std::fabs(fitvec(2)) + std::fabs(fitvec(3)) >= 0.01f) {
    line += " = ";
    for (int k = 1; k <= 3; ++k) line += tarn::edit_f(fitvec(k), 4, 1);
  }
  write_out(line + " will be used in least-squares");

  // Checks 5 and 6.
  tov_console::run_checkscales();
  if (tarn_eos::warn_eos) {
    write_out("     Fix the problem before running Fit!");
    return;
  }
  if (!tov_console::logfile.is_open) {
    write_out_blank(1);
    write_out(" YOU SHOULD OPEN A LOG FILE FOR LEAST-SQUARES !");
    tov_console::open_log_file();
  }

  while (fit_pass() == pass_end::further) {
  }
}

}  // namespace korvan_data
