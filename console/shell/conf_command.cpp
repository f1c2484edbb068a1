// CONF: the points of the confidence ellipses of two refined parameters of
// the current set, from the variance-covariance matrix of the last fit.  The
// ellipse and the file lines are the library's (calc_conlev,
// write_info_conlev, write_data_conlev); here are the choice of the two
// parameters, the file, the level prompt and the messages.
#include "console/shell/conf_command.hpp"

#include <fstream>
#include <string>

#include "console/data/eos_console.hpp"
#include "console/shell/console_files.hpp"
#include "console/shell/console_io.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "eos/eos_conlev.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_report.hpp"
#include "numerics/arrays.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/text.hpp"

namespace tov_console {

namespace {

using tarn_eos::eos_type;
using tarn_eos::n_eospar;

constexpr int conf_unit = 39;
constexpr int max_points = 101;
constexpr int list_length = 100;

// The first refined parameter, in parameter order, whose name occurs in the
// typed text, without regard to case; 0 when there is none.
int refined_named_in(const eos_type& eos, const std::string& typed) {
  const std::string text = tarn::upper(typed);
  for (int i = 1; i <= n_eospar; ++i) {
    if (eos.iref(i) != 1) continue;
    const std::string name = tarn::upper(tarn::trim(eos.parname(i)));
    if (!name.empty() && text.find(name) != std::string::npos) return i;
  }
  return 0;
}

// Asks for the parameter of one axis until a refined one is named; 0 when
// the answer is an empty line.
int ask_parameter(const eos_type& eos, const char* prompt) {
  while (true) {
    get_input(prompt);
    if (inlen == 0) return 0;
    const int k = refined_named_in(eos, instring.substr(0, static_cast<std::size_t>(inlen)));
    if (k > 0) return k;
    write_out("*****Parameter name not recognised or not refined");
  }
}

// The line of the available levels: each as I5, ": ", F6.2 and "%".
std::string levels_line() {
  std::string line = " ";
  for (int level = 1; level <= 6; ++level)
    line += tarn::edit_i(level, 5) + ": " + tarn::edit_f(tarn_eos::delchi_levels(level), 6, 2) + "%";
  return line;
}

// The level typed: an unreadable answer counts as 1, and the value is
// clamped to 1..6.
int typed_level() {
  int level = 1;
  if (tarn::list_read(instring, {&level}) != tarn::read_status::ok) level = 1;
  if (level < 1) level = 1;
  if (level > 6) level = 6;
  return level;
}

// Steps 6 to 7: the file's head, then one ellipse per level asked.
void write_ellipses(const eos_type& eos, int ix, int iy, const console_file_type& file) {
  // Step 6.
  write_header("UNIT=" + tarn::edit_i(file.unit, 2));
  std::fstream* out = unit_stream(file.unit);
  if (out != nullptr) tarn_eos::write_info_eos(eos, out);
  const std::string name = tarn::trim(file.name);
  tarn::dmatrix<float> points(3, max_points);
  // Step 7.
  while (true) {
    write_out_blank(1);
    write_out("     The confidence levels available are:");
    write_out(levels_line());
    get_input("     Input the confidence level for the plot (1-6) <cr> TO EXIT) :");
    if (inlen == 0) return;
    const int level = typed_level();
    tarn_eos::init_err_eos();
    if (out != nullptr) tarn_eos::write_info_conlev(eos, ix, iy, level, out);
    int n = 0;
    tarn_eos::calc_conlev(eos, ix, iy, level, points, n);
    if (!tarn_eos::err_eos) {
      // Flushed here, so that a full disk is reported in place of the
      // success and not at the next prompt.
      if (out != nullptr) {
        tarn_eos::write_data_conlev(points, n, out);
        out->flush();
      }
      write_out_blank(1);
      write_out("     A total of " + tarn::edit_i(n, 5) + " pairs of points calculated for ellipse");
      if (out != nullptr && out->good())
        write_out("     and written to file " + name);
      else
        write_out("*****Error writing to file " + name + ": the points were not saved");
      write_out_blank(1);
    } else {
      write_out("*****Error in calculating confidence ellipse, the error message is:");
      write_out(tarn_eos::err_eos_mess);
    }
  }
}

}  // namespace

void run_conlev() {
  const eos_type& eos = eos_console::eosconsole;
  // Step 1.
  announce("Confidence Ellipse Calculation");
  int nref = 0;
  for (int i = 1; i <= n_eospar; ++i)
    if (eos.iref(i) == 1) ++nref;
  // Step 2.
  if (nref == 0) {
    write_out("     No variables have been refined, you cannot run calculation of ellipses!");
    return;
  }
  if (nref == 1) {
    write_out("     Only 1 variable has been refined, you cannot run calculation of ellipses!");
    return;
  }
  int ix = 0;
  int iy = 0;
  if (nref == 2) {
    // Step 3.
    for (int i = 1; i <= n_eospar; ++i) {
      if (eos.iref(i) != 1) continue;
      if (ix == 0) ix = i;
      else iy = i;
    }
    write_out(" Only two variables have been refined: " + tarn::trim(eos.parname(ix)) + " and " +
              tarn::trim(eos.parname(iy)));
    write_out(" and these will be used to contruct the confidence ellipse");
  } else {
    // Step 4.
    std::string list;
    for (int i = 1; i <= n_eospar; ++i) {
      if (eos.iref(i) != 1) continue;
      if (!list.empty()) list += ",";
      list += tarn::trim(eos.parname(i));
    }
    list = tarn::cut(list, list_length);
    write_out_blank(1);
    write_out("   The refined parameters were: ");
    write_out(" " + tarn::cut("     " + list, list_length));
    ix = ask_parameter(eos, "   Input the parameter to be used for X:");
    if (ix == 0) return;
    iy = ask_parameter(eos, "   Input the parameter to be used for Y:");
    if (iy == 0) return;
  }
  // Step 5.
  console_file_type file{"", "file for Confidence ellipse", conf_unit, false, "vcv", ""};
  clear_input();
  write_out_blank(1);
  open_file(file, "REPLACE CONFIRM");
  if (!file.is_open) return;
  // Steps 6 and 7, then step 8.
  write_ellipses(eos, ix, iy, file);
  close_file(file);
}

}  // namespace tov_console
