// drelmo: loading the parameter set, answering typed points and tables.

#include "drelmo/calculator.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string_view>

#include "eos/eos_calctable.hpp"
#include "eos/eos_checks.hpp"
#include "eos/eos_expansion.hpp"
#include "eos/eos_file.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_moduli.hpp"
#include "eos/eos_report.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace drelmo {

using tarn_eos::eos_type;

namespace {

constexpr std::string_view table_keyword = "TABLE";
constexpr std::string_view table_form = "TABLE pmin pmax pstep tmin tmax tstep";
// Steps of one variable of a table, at most (as the console's limits).
constexpr double max_steps = 1000.0;

void error_line(std::ostream& out, std::string_view text) {
  out << " *****ERROR: " << tarn::strip(text) << '\n';
}

void warning_line(std::ostream& out, std::string_view text) {
  out << " *****WARNING: " << tarn::strip(text) << '\n';
}

// A number in exactly w characters, as the library's tables show it.
std::string field(float value, int w) {
  return tarn::trim(tarn_string_utilities::rformat(value, w));
}

// The typed line with tabs as blanks and without a carriage return.
std::string cleaned(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::replace(line.begin(), line.end(), '\t', ' ');
  return line;
}

// Exactly n finite numbers, list-directed, in the text; false for fewer,
// more, or anything that is not a number.
bool read_numbers(std::string_view text, std::vector<float>& values, std::size_t n) {
  values.assign(n + 1, 0.0f);
  std::vector<tarn::fitem> items;
  for (std::size_t i = 0; i <= n; ++i) items.emplace_back(&values[i]);
  int count = 0;
  const tarn::read_status status = tarn::list_read(text, items, &count);
  values.resize(n);
  if (status != tarn::read_status::end || count != static_cast<int>(n)) return false;
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// One variable of a table: a range with a step, or one value with step 0.
// The text of the refusal, empty when the range is usable.
std::string range_problem(float min, float max, float step, std::string_view name) {
  const std::string what(name);
  if (step == 0.0f) {
    if (max != min)
      return "The " + what + " range of the TABLE needs a step (a step of 0 is for one " + what +
             ", with the maximum equal to the minimum)";
    return {};
  }
  if (max < min) return "The maximum " + what + " of the TABLE is below the minimum";
  const double steps = (static_cast<double>(max) - min) / std::fabs(static_cast<double>(step));
  if (steps > max_steps)
    return "The " + what + " range of the TABLE gives more than 1000 steps";
  return {};
}

// The answer at one point: P, T, then V (L), K (M), K' (M') and alpha.
void point_answer(float p, float t, const eos_type& eos, std::ostream& out) {
  tarn_eos::init_err_eos();
  tarn_eos::physical_check(eos, p, t);
  if (tarn_eos::err_eos) {
    error_line(out, tarn_eos::err_eos_mess);
    return;
  }
  const float v = tarn_eos::get_volume(p, t, eos);
  const float k = tarn_eos::k_cal(v, t, eos, p);
  const float kp = tarn_eos::kp_cal(v, t, eos, p);
  const float alpha = tarn_eos::alpha_cal(p, t, eos);
  if (!std::isfinite(v) || !std::isfinite(k) || !std::isfinite(kp) || !std::isfinite(alpha)) {
    error_line(out, tarn_eos::err_eos ? tarn_eos::err_eos_mess
                                      : "Values calculated as NaN or infinite at this P and T");
    return;
  }
  const bool linear = eos.linear;
  out << "   P = " << field(p, 7) << "   T = " << field(t, 7) << (linear ? "   L = " : "   V = ")
      << field(v, 7) << (linear ? "   M = " : "   K = ") << field(k, 7)
      << (linear ? "   M' = " : "   K' = ") << field(kp, 7) << "   alpha = "
      << tarn::edit_es(alpha, 11, 4) << '\n';
  if (tarn_eos::err_eos) warning_line(out, tarn_eos::err_eos_mess);
}

// TABLE pmin pmax pstep tmin tmax tstep: the library's calculation table,
// temperatures in kelvin.
void table_answer(std::string_view numbers, const eos_type& eos, std::ostream& out) {
  std::vector<float> x;
  if (!read_numbers(numbers, x, 6)) {
    error_line(out, "TABLE needs six numbers: " + std::string(table_form));
    return;
  }
  for (const std::string& problem :
       {range_problem(x[0], x[1], x[2], "pressure"), range_problem(x[3], x[4], x[5], "temperature")})
    if (!problem.empty()) {
      error_line(out, problem);
      return;
    }
  int nrows = 0;
  int ierr = 0;
  tarn_eos::init_err_eos();
  tarn_eos::write_calc_table(x[0], x[1], x[2], x[3], x[4], x[5], "K", eos, out, nrows, ierr);
  if (!out) return;
  if (tarn_eos::err_eos) error_line(out, tarn_eos::err_eos_mess);
}

// The user's units, " (in GPa and K)", or " (T in K)" when the set names no
// pressure unit.
std::string units_text(const eos_type& eos) {
  const std::string p = tarn::strip(eos.pscale_name);
  return p.empty() ? " (T in K)" : " (in " + p + " and K)";
}

}  // namespace

bool runs_in_place(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  if (isatty(fd)) return true;
  return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISREG(st.st_mode);
}

std::vector<std::string> terminal_command(const std::string& self, const std::string& file) {
  // The calculation table's rows are 163 characters: the window is wider,
  // so that no row wraps.
  return {"xterm", "-geometry", "170x45", "-e", self, file};
}

bool load_set(const std::string& file, eos_type& eos, std::string& message,
              std::vector<std::string>& notes) {
  message.clear();
  notes.clear();
  // The file's first set; the list reader names a file it cannot read,
  // where read_eos_file would say only that it found no set.
  tarn_eos::eos_list_type list;
  tarn_eos::read_multiple_eos_file(file, list);
  if (!tarn_eos::err_eos && list.n >= 1) eos = list.eos(1);
  tarn_eos::deallocate_eos_list(list);
  if (tarn_eos::err_eos) {
    message = tarn::strip(tarn_eos::err_eos_mess);
    // The reader's messages that end in a blank leave the file to be named.
    if (!tarn_eos::err_eos_mess.empty() && tarn_eos::err_eos_mess.back() == ' ') message += " " + file;
    return false;
  }
  if (eos.imodel == 0 && eos.itherm == 0 && eos.iangle == 0) {
    message = "No EoS found in EoS file " + file;
    return false;
  }
  if (eos.iangle > 0) {
    message = "This EoS file contains only an angle polynomial: this cannot be used for eos "
              "calculations";
    return false;
  }
  if (tarn_eos::warn_eos) notes.push_back(tarn::strip(tarn_eos::warn_eos_mess));
  tarn_eos::eosparams_check(eos);
  if (tarn_eos::err_eos) notes.push_back(tarn::strip(tarn_eos::err_eos_mess));
  if (tarn_eos::warn_eos) notes.push_back(tarn::strip(tarn_eos::warn_eos_mess));
  tarn_eos::init_err_eos();
  return true;
}

bool answer_line(const std::string& typed, const eos_type& eos, std::ostream& out) {
  const std::string line = cleaned(typed);
  if (tarn::is_blank(line)) return false;
  const std::string text = tarn::strip(line);
  const std::size_t blank = text.find(' ');
  const std::string first = text.substr(0, blank);
  if (tarn::upper(first) == table_keyword) {
    table_answer(blank == std::string::npos ? std::string_view{} : std::string_view(text).substr(blank),
                 eos, out);
    return true;
  }
  std::vector<float> pt;
  if (!read_numbers(text, pt, 2)) {
    error_line(out, "Type two numbers, P and T, or " + std::string(table_form));
    return true;
  }
  point_answer(pt[0], pt[1], eos, out);
  return true;
}

int run(const std::string& file, std::istream& in, std::ostream& out, std::ostream& err,
        bool prompt) {
  eos_type eos;
  std::string message;
  std::vector<std::string> notes;
  if (!load_set(file, eos, message, notes)) {
    error_line(err, message);
    return 1;
  }
  tarn_eos::write_info_eos(eos, &out);
  for (const std::string& note : notes) warning_line(out, note);
  out << '\n'
      << " Type P and T" << units_text(eos) << " for "
      << (eos.linear ? "L, M, M'" : "V, K, K'") << " and alpha,\n"
      << " " << table_form << " for a table, or an empty line to end.\n";
  std::string line;
  for (;;) {
    if (prompt) out << " drelmo> " << std::flush;
    if (!std::getline(in, line)) {
      if (prompt) out << '\n';
      break;
    }
    if (!answer_line(line, eos, out)) break;
  }
  out.flush();
  return 0;
}

}  // namespace drelmo
