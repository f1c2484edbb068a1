// tarn_eos: the EoS parameter file.  Writing one set, reading the sets of a
// file and interpreting the lines of one set.

#include "eos/eos_file.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace {

using tarn::cut;
using tarn::fit;
using tarn::read_status;
using tarn::trim;
using tarn_string_utilities::rformat;
using tarn_string_utilities::u_case;

constexpr std::string_view heading_key = "KORVAN PARAMETER FILE";
constexpr int max_sets = 9;       // sets read from one file
constexpr int max_line = 1024;    // characters kept of each file line
constexpr int max_keyline = 255;  // characters of a keyword line interpreted

// (j, k) of the coefficients angle_poly(a, j, k) held by the ten parameter
// lines 10(a-1)+1 .. 10(a-1)+10 of an angle set.
constexpr int angle_terms[10][2] = {{0, 1}, {1, 1}, {1, 2}, {1, 3}, {2, 1},
                                    {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}};

// The keywords of a set.
constexpr std::string_view keywords[] = {
    "TITLE",  "SAVEDATE", "COMMENT",   "SYSTEM", "MODEL",  "ORDER",    "THERMAL", "CROSS",
    "TRANS",  "SHEAR",    "OSC2",      "OSC3",   "PSCALE", "VSCALE",   "TYPE",    "DIRECTION",
    "PREF",   "TREF",     "STOICH",    "DENSITY0", "ANGLES", "PARAM",  "VARIANCE"};

bool is_alnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The leading run of letters and digits of a left-justified line, upper-cased:
// the only place where a keyword is recognised.
std::string first_word(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && is_alnum(line[n])) ++n;
  return u_case(line.substr(0, n));
}

bool is_keyword(std::string_view word) {
  return std::find(std::begin(keywords), std::end(keywords), word) != std::end(keywords);
}

// A heading line holds the heading text and is not one of the keyword lines
// of a set (a title or comment may quote the heading text).
bool is_heading(const std::string& line) {
  return u_case(line).find(heading_key) != std::string::npos &&
         !is_keyword(first_word(tarn::adjustl(line)));
}

// ",  (name)", or ",  (none)" for model index 0.
std::string model_text(int index, const std::string& name) {
  if (index == 0) return ",  (none)";
  return ",  (" + trim(name) + ")";
}

// A reference value in F10.5; one that F10.5 cannot hold is written in the
// width-10 form of rformat, which the F10.0 read takes back.
std::string reference_field(float v) {
  std::string field = tarn::edit_f(v, 10, 5);
  if (field.find('*') != std::string::npos) field = fit(rformat(v, 10), 10);
  return field;
}

// The 12-character value field of a parameter line; 1e7 and beyond in either
// direction is written as a signed Inf.
std::string value_field(float v) {
  if (std::fabs(v) >= 1.0e7f) return fit(v > 0.0f ? "    Inf" : "   -Inf", 12);
  return fit(rformat(v, 8), 8) + "    ";
}

// True when the written field reads back as 0 although the value was not 0:
// the field is too narrow for its decimals.
bool written_as_zero(float v, const std::string& field) {
  float back = 0.0f;
  return v != 0.0f && std::isfinite(v) && tarn::read_f(field, 0, back) == read_status::ok && back == 0.0f;
}

// "K0 (parameter 2)", or "parameter 2" for a parameter without a name.
std::string parameter_label(const eos_type& eos, int i) {
  const std::string name = trim(eos.parname(i));
  const std::string number = "parameter " + std::to_string(i);
  return name.empty() ? number : name + " (" + number + ")";
}

// Joins the pieces with ", ".
std::string joined(const std::vector<std::string>& pieces) {
  std::string text;
  for (const std::string& p : pieces) text += (text.empty() ? "" : ", ") + p;
  return text;
}

// Raises the warning, joined by " And " to one already raised.
void add_warning(const std::string& text) {
  set_warn_eos(warn_eos ? trim(warn_eos_mess) + " And " + text : text);
}

// Appends a piece of warning text to the text collected so far.
void append_text(std::string& text, std::string_view piece) { text = trim(text) + std::string(piece); }

// Moves parameters from[k] to to[k] with their variances and covariances:
// the targets take the values of the sources, the sources become 0.
void move_parameters(eos_type& eos, const std::vector<int>& from, const std::vector<int>& to) {
  farray<int, n_eospar> source;  // 0: the entry becomes 0
  for (int i = 1; i <= n_eospar; ++i) source(i) = i;
  for (int f : from) source(f) = 0;
  for (std::size_t k = 0; k < from.size(); ++k) source(to[k]) = from[k];

  const farray<float, n_eospar> p = eos.params;
  const fmatrix<float, n_eospar, n_eospar> v = eos.vcv;
  for (int i = 1; i <= n_eospar; ++i) {
    eos.params(i) = source(i) == 0 ? 0.0f : p(source(i));
    for (int j = 1; j <= n_eospar; ++j)
      eos.vcv(i, j) = source(i) == 0 || source(j) == 0 ? 0.0f : v(source(i), source(j));
  }
}

// Step 4: rows 1..n of the matrix from the n lines after the variance line
// (number at) of the set; false when a row is missing or does not read.
// Fields of 12 without implied decimals, as the parameter values.
bool read_matrix(tarn::aview<const std::string> lines, int at, int n, eos_type& eos) {
  if (at + n > lines.size()) return false;
  const std::string format = "(" + std::to_string(n) + "E12.0)";
  farray<float, n_eospar> row;
  std::vector<tarn::fitem> items;
  for (int j = 1; j <= n; ++j) items.emplace_back(&row(j));
  for (int r = 1; r <= n; ++r) {
    row.fill(0.0f);
    if (tarn::fread(lines(at + r), format, items) != read_status::ok) return false;
    for (int j = 1; j <= n; ++j) eos.vcv(r, j) = row(j);
  }
  return true;
}

// What a parameter line holds.
struct param_line {
  int index = 0;
  float value = 0.0f;
  bool described = false;  // a bracketed description follows the value field
  bool infinite = false;   // the value field holds Inf
};

// What the lines of one set held, beyond the values: the file reader judges
// from it whether the set is whole.
struct set_outline {
  int keyword_lines = 0;         // lines holding a keyword
  int variance_line = 0;         // line number of the variance line in the set, 0 without one
  int rows = 0;                  // matrix rows that follow it (n)
  bool rows_missing = false;     // the set ends before its n rows
  bool last_row_short = false;   // the last line of the set is a row of fewer than n fields
  farray<bool, n_eospar> described;
  farray<bool, n_eospar> infinite;
  std::string failure;           // message of a read that failed
};

// Step 3: I2 index and a 12-character value; an Inf in the value field
// (columns 3-14 of the value text) stands for the largest real, negative
// after a minus.  The value is read with no implied decimals (F12.0): the
// program always writes a decimal point, and a hand-edited value without
// one ("300") is the integer it shows, not 300 x 10^-6 as F12.6 would read.
read_status read_param(const std::string& value, param_line& pl) {
  const std::string field = fit(value, 14).substr(2, 12);
  const std::size_t inf = u_case(field).find("INF");
  pl.described = value.find('(', 14) != std::string::npos;
  if (inf == std::string::npos) return tarn::fread(value, "(I2,F12.0)", {&pl.index, &pl.value});
  pl.infinite = true;
  pl.value = field.find('-') < inf ? -huge_sp : huge_sp;
  return tarn::fread(value, "(I2)", {&pl.index});
}

}  // namespace

bool parameter_fits_file(float shown) {
  if (!std::isfinite(shown)) return false;
  // The line this writer makes, read back by this reader.
  param_line pl;
  if (read_param(tarn::edit_i(1, 2) + value_field(shown), pl) != read_status::ok || pl.infinite)
    return false;
  const float back = pl.value;
  if (!std::isfinite(back) || (back == 0.0f) != (shown == 0.0f)) return false;
  return shown == 0.0f || (back > 0.0f) == (shown > 0.0f);
}

namespace {

// A numeric keyword of a set: where its value goes, and the message of a
// failed read.
template <class T>
struct numeric_key {
  std::string_view key;
  T* target;
  std::string_view message;
};

// Step 5: completes a set whose lines all read.  described(i): the file gave
// parameter i a description, as this writer does for every parameter in use
// (8 under a cross-term model, 5 for APL).  The old layouts left those lines
// undescribed, so a described line is never converted.
// infinite(i): the value field of parameter i held Inf, the form a value of
// 1e7 or more is written in; for a parameter in use that is no value.
void complete_set(eos_type& eos, const farray<bool, n_eospar>& described,
                  const farray<bool, n_eospar>& infinite) {
  auto& p = eos.params;
  std::string warning;

  // 1.
  if (eos.iangle >= 1 && eos.imodel + eos.itherm + eos.itran + eos.ishear + eos.icross != 0) {
    set_err_eos("EoS file contains both angle and eos models: not allowed");
    return;
  }

  // 2. Cross terms.  The old layout kept them at 5 and 6, left 8 and 9 zero
  // and undescribed.  Parameters 1-30 of an angle set are its coefficients.
  const bool angles = eos.iangle >= 1;
  if (!angles && eos.icross == 0 && std::fabs(p(8)) > 1.0e-6f) eos.icross = 1;
  if (eos.icross > 0 && std::fabs(p(8)) < 1.0e-6f && eos.imodel != 6 &&
      std::fabs(p(9)) < 1.0e-6f && (std::fabs(p(5)) >= 1.0e-6f || std::fabs(p(6)) >= 1.0e-6f) &&
      !described(8)) {
    move_parameters(eos, {5, 6}, {8, 9});
    append_text(warning, "EoS file in old format for cross terms: check parameter values carefully");
  }

  // 3. APL with Z stored at 4.
  if (eos.imodel == 6 && std::fabs(p(5)) < 1.0e-6f && !described(5)) {
    move_parameters(eos, {4}, {5});
    append_text(warning, "  EoS file in old format for APL EoS: check parameter values carefully");
  }

  // 4.
  if (angles) {
    for (int a = 1; a <= 3; ++a)
      for (int t = 0; t < 10; ++t)
        eos.angle_poly(a, angle_terms[t][0], angle_terms[t][1]) = p(10 * (a - 1) + t + 1);
    for (int i = 1; i <= 30; ++i) p(i) = 0.0f;
  }

  // 5.
  if (eos.itherm == 6 && p(14) == 0.0f) p(14) = 1.0f;

  // 6.
  if (eos.iosc(1) + eos.iosc(2) >= 1)
    append_text(warning, "  Extra oscillators in eos file. These are not supported in this version");

  // 7.
  set_eos_names(eos);
  set_thermal_names(eos);
  set_transition_names(eos);
  set_shear_names(eos);
  set_cross_names(eos);
  set_osc_names(eos);
  set_eos_use(eos);
  set_eos_factors(eos);

  // Inf stands for the unlimited value of a parameter not in use (an
  // infinite shear modulus); a parameter in use has no infinite value, so
  // its line is a read error and the set is not taken.
  std::vector<std::string> lost;
  if (!angles)
    for (int i = 1; i <= n_eospar; ++i)
      if (infinite(i) && eos.iuse(i) != 0) lost.push_back(parameter_label(eos, i));
  if (!lost.empty()) {
    set_err_eos("Error reading the EoS Parameters: Inf is no value for " + joined(lost));
    return;
  }

  // 8.
  for (int i = 1; i <= n_eospar; ++i) {
    p(i) = p(i) / eos.factor(i);
    for (int j = 1; j <= n_eospar; ++j) eos.vcv(i, j) = eos.vcv(i, j) / (eos.factor(i) * eos.factor(j));
  }

  // 9.
  for (int i = 1; i <= n_eospar; ++i) eos.esd(i) = std::sqrt(eos.vcv(i, i));

  // 10.
  set_eos_implied_values(eos);

  // 11.
  if (!warning.empty()) set_warn_eos(trim(warn_eos_mess) + " " + trim(warning));

  // 12.
  for (int i = 1; i <= n_eospar; ++i)
    if (std::fabs(eos.vcv(i, i)) > tiny_sp) eos.iref(i) = 1;
}

// Steps 1-4: interprets the lines of one set into eos, and notes in o what
// they held.
void interpret_set(tarn::aview<const std::string> lines, eos_type& eos, set_outline& o) {
  // Step 1.
  init_eos_type(eos);
  int ncomment = 0;
  int n = 0;
  std::string& failure = o.failure;

  const numeric_key<int> int_keys[] = {
      {"MODEL", &eos.imodel, "Error reading the EoS Model number"},
      {"ORDER", &eos.iorder, "Error reading the EoS Order number"},
      {"THERMAL", &eos.itherm, "Error reading the EoS Thermal model"},
      {"CROSS", &eos.icross, "Error reading the EoS Cross-terms model"},
      {"TRANS", &eos.itran, "Error reading the EoS Transition model"},
      {"SHEAR", &eos.ishear, "Error reading the EoS Shear model"},
      {"OSC2", &eos.iosc(1), "Error reading the Oscillator2 model"},
      {"OSC3", &eos.iosc(2), "Error reading the Oscillator3 model"},
      {"ANGLES", &eos.iangle, "Error reading the Angle Model number"}};
  const numeric_key<float> real_keys[] = {
      {"PREF", &eos.pref, "Error reading the EoS Pressure reference"},
      {"TREF", &eos.tref, "Error reading the EoS Temperature reference"},
      {"STOICH", &eos.stoich, "Error reading the Stochiometry"},
      {"DENSITY0", &eos.density0, "Error reading the reference density"}};

  // Step 2.
  for (int l = 1; l <= lines.size() && failure.empty(); ++l) {
    std::string line = fit(tarn::adjustl(lines(l)), max_keyline);
    if (tarn::is_blank(line) || line[0] == '!') continue;
    const std::size_t eq = line.find('=');
    std::string value = line;
    if (eq != std::string::npos) {
      line = u_case(line.substr(0, eq + 1)) + line.substr(eq + 1);
      value = line.substr(eq + 1);
    }
    // Only a line with "=" is a keyword line.
    const std::string word = eq == std::string::npos ? std::string() : first_word(line);
    if (is_keyword(word)) ++o.keyword_lines;

    if (word == "TITLE") {
      eos.title = cut(value, 80);
    } else if (word == "SAVEDATE") {
      eos.savedate = cut(value, 120);
    } else if (word == "COMMENT") {
      if (ncomment < 20) eos.comment(++ncomment) = cut(value, 120);
    } else if (word == "SYSTEM") {
      eos.system = cut(tarn::adjustl(value), 20);
    } else if (word == "PSCALE") {
      eos.pscale_name = cut(value, 15);
    } else if (word == "VSCALE") {
      eos.vscale_name = cut(value, 15);
    } else if (word == "TYPE") {
      if (u_case(line).find("LINEAR") != std::string::npos) eos.linear = true;
    } else if (word == "DIRECTION") {
      eos.direction = cut(value, 32);
    } else if (word == "PARAM") {
      param_line pl;
      if (read_param(value, pl) != read_status::ok) {
        failure = "Error reading the EoS Parameters";
      } else if (pl.index >= 1 && pl.index <= n_eospar) {
        eos.params(pl.index) = pl.value;
        n = std::max(n, pl.index);
        o.described(pl.index) = pl.described;
        o.infinite(pl.index) = pl.infinite;
        // A user-given description of a data group is kept.
        const std::size_t comma = line.find(',');
        const std::size_t close = line.find(')');
        if (pl.index >= 51 && comma != std::string::npos && close != std::string::npos &&
            close > comma + 2)
          eos.parcomment(pl.index) = cut(tarn::adjustl(line.substr(comma + 1, close - comma - 1)), 50);
      }
    } else if (word == "VARIANCE") {
      o.variance_line = l;
      o.rows = n;
      o.rows_missing = l + n > lines.size();
      o.last_row_short = n >= 1 && l + n == lines.size() &&
                         trim(lines(lines.size())).size() < static_cast<std::size_t>(12 * n);
      if (n >= 1 && !read_matrix(lines, l, n, eos)) failure = "Error reading the EoS Variance information";
    } else {
      for (const auto& k : int_keys) {
        if (word != k.key) continue;
        if (tarn::read_i(fit(value, 5), *k.target) != read_status::ok) failure = k.message;
      }
      for (const auto& k : real_keys) {
        if (word != k.key) continue;
        if (tarn::read_f(fit(value, 10), 0, *k.target) != read_status::ok) failure = k.message;
        if (k.target == &eos.density0 && eos.density0 < 5.0e-5f) eos.density0 = 0.0f;
      }
    }
  }
}

// Why the lines of a set of a file are no whole set, naming the file and
// the line where the set ends; empty when they are a set.  A set that
// begins at its heading line was written by a program, whole only with its
// matrix: a file cut short anywhere before the end of its last matrix row is
// refused.  A set without a heading line (a file of keyword lines alone)
// needs only one keyword line.
std::string cut_short(const set_outline& o, bool heading, int nlines, const std::string& where) {
  if (o.rows_missing)
    return "EoS parameter set cut short in its Variance-Covariance matrix (" +
           std::to_string(nlines - o.variance_line) + " of its " + std::to_string(o.rows) + " rows) in " +
           where;
  if (heading && o.last_row_short)
    return "EoS parameter set cut short in the last row of its Variance-Covariance matrix in " + where;
  if (!o.failure.empty()) return {};
  if (!heading && o.keyword_lines == 0) return "No EoS found in EoS " + where;
  if (heading && o.variance_line == 0)
    return "EoS parameter set cut short before its Variance-Covariance matrix in " + where;
  return {};
}

}  // namespace

void write_eos_file(const eos_type& eos, std::ostream& unit) {
  if (!unit) {
    set_err_eos("Error writing the EoS file: its output stream had failed before writing");
    return;
  }
  auto line = [&unit](const std::string& text) { unit << text << '\n'; };
  // Values that their fields cannot hold, named for the warning.
  std::vector<std::string> lost;
  auto reference = [&lost](std::string_view name, float v) {
    const std::string field = reference_field(v);
    if (written_as_zero(v, field)) lost.push_back(std::string(name) + " written as 0");
    return field;
  };
  auto int_line = [&line](std::string_view key, int value, const std::string& text = {}) {
    line(std::string(key) + tarn::edit_i(value, 3) + text);
  };

  line(" ");
  line(" Korvan parameter file");
  line(" ");
  line(" This is a fixed-format file. If you edit this file, make sure you do not move anything!");
  line(" It is safer to change the parameters by loading the file to Korvan, and saving the file after "
       "making changes");
  line(" " + std::string(108, '_'));
  line(" ");
  line("Title =" + trim(eos.title));
  line("Savedate =" + trim(eos.savedate));
  for (const std::string& c : eos.comment)
    if (!tarn::is_blank(c)) line("Comment =" + trim(c));
  line(" ");
  line("System =" + trim(eos.system));
  int_line("Model =", eos.imodel, model_text(eos.imodel, eos.pmodel));
  int_line("Order =", eos.iorder);
  int_line("Thermal =", eos.itherm, model_text(eos.itherm, eos.tmodel));
  int_line("Cross =", eos.icross, model_text(eos.icross, eos.crossmodel));
  int_line("Trans =", eos.itran, model_text(eos.itran, eos.tranmodel));
  int_line("Shear =", eos.ishear, model_text(eos.ishear, eos.shearmodel));
  int_line("Angles =", eos.iangle);
  line("Pref =" + reference("Pref", eos.pref));
  line("Tref =" + reference("Tref", eos.tref));
  line("Pscale =" + trim(eos.pscale_name));
  line("Vscale =" + trim(eos.vscale_name));
  int_line("Osc2 =", eos.iosc(1), model_text(eos.iosc(1), eos.oscmodel(1)));
  int_line("Osc3 =", eos.iosc(2), model_text(eos.iosc(2), eos.oscmodel(2)));
  if (eos.linear) {
    line("Type = Linear");
    line(tarn::is_blank(eos.direction) ? "Direction = Unknown"
                                       : "Direction =" + tarn::strip(eos.direction));
  } else if (eos.iangle != 0) {
    line("Type = Angles");
  } else {
    line("Type = Volume");
  }
  line("Stoich =" + reference("Stoich", eos.stoich));
  if (eos.density0 > tiny_sp) line("Density0 =" + reference("Density0", eos.density0));
  line(" ");

  if (eos.iangle == 0) {
    for (int i = 1; i <= n_eospar; ++i) {
      const float v = eos.params(i) * eos.factor(i);
      const std::string field = value_field(v);
      // The largest real stands for an unlimited value, which Inf holds.
      if (std::fabs(v) >= 1.0e7f && std::fabs(eos.params(i)) < huge_sp)
        lost.push_back(parameter_label(eos, i) + " written as Inf");
      else if (written_as_zero(v, field))
        lost.push_back(parameter_label(eos, i) + " written as 0");
      std::string text = "Param =" + tarn::edit_i(i, 2) + field;
      if (eos.iuse(i) != 0)
        text += "     (" + fit(eos.parname(i), 5) + ",  " + trim(eos.parcomment(i)) + ")";
      line(text);
    }
  } else {
    for (int a = 1; a <= 3; ++a)
      for (int t = 0; t < 10; ++t) {
        const int i = 10 * (a - 1) + t + 1;
        const float v = eos.angle_poly(a, angle_terms[t][0], angle_terms[t][1]);
        const std::string field = fit(rformat(v, 8), 12);
        if (written_as_zero(v, field)) lost.push_back("angle parameter " + std::to_string(i) + " written as 0");
        line("Param =" + tarn::edit_i(i, 2) + field);
      }
  }

  line(" ");
  line("  Variance-Covariance matrix=");
  for (int i = 1; i <= n_eospar; ++i) {
    std::string row;
    row.reserve(12 * n_eospar);
    for (int j = 1; j <= n_eospar; ++j) {
      if (std::fabs(eos.vcv(i, j)) > tiny_sp) {
        const float v = eos.factor(i) * eos.vcv(i, j) * eos.factor(j);
        if (!std::isfinite(v))
          lost.push_back("variance-covariance of parameters " + std::to_string(i) + " and " +
                         std::to_string(j));
        row += tarn::edit_e(v, 12, 5);
      } else {
        row += " 0.00000E+00";
      }
    }
    line(row);
  }
  line(" ");
  line(" ");

  if (!lost.empty()) add_warning("Values not held by their fields in the EoS file: " + joined(lost));
  unit.flush();
  if (!unit) set_err_eos("Error writing the EoS file: its lines could not all be written and flushed");
}

void read_eos_file(std::string_view name, eos_type& eos) {
  eos = eos_type{};
  eos_list_type list;
  read_multiple_eos_file(name, list);
  if (list.n < 1) {
    err_eos = true;
    err_eos_mess = "No EoS found in EoS file ";
  } else {
    eos = list.eos(1);
  }
  deallocate_eos_list(list);
}

void read_multiple_eos_file(std::string_view name, eos_list_type& list) {
  // Step 1.
  deallocate_eos_list(list);
  init_err_eos();

  // Step 2.
  const std::string file = cut(name, 512);
  int nlines = 0;
  tarn_string_utilities::number_lines(file, nlines);
  if (nlines < 1) {
    err_eos = true;
    err_eos_mess = "Impossible to read the EoS file ";
    return;
  }

  // Step 3.
  darray<std::string> lines;
  tarn_string_utilities::reading_lines(file, nlines, lines, max_line);
  nlines = lines.size();

  // Step 4: the first line of every set, then the end marker.  Sets after
  // the ninth are not read; the ninth ends before the tenth heading line.
  std::vector<int> start;
  for (int i = 1; i <= nlines && static_cast<int>(start.size()) <= max_sets; ++i)
    if (is_heading(lines(i))) start.push_back(i);
  if (start.empty()) start.push_back(1);
  const int nsets = std::min(static_cast<int>(start.size()), max_sets);
  if (nsets == static_cast<int>(start.size())) start.push_back(nlines + 1);

  // Step 5.
  allocate_eos_list(nsets, list);

  // Step 6, with each set judged whole before it is completed.
  const tarn::aview<const std::string> all(lines);
  for (int k = 1; k <= list.n; ++k) {
    const auto first = static_cast<std::size_t>(k - 1);
    const int from = start[first];
    const int to = start[first + 1] - 1;
    const tarn::aview<const std::string> set_lines = all.sub(from, to);
    set_outline o;
    interpret_set(set_lines, list.eos(k), o);
    const std::string problem = cut_short(o, is_heading(set_lines(1)), set_lines.size(),
                                          "file " + file + " at line " + std::to_string(to));
    if (!problem.empty())
      set_err_eos(problem);
    else if (!o.failure.empty())
      set_err_eos(o.failure);
    else
      complete_set(list.eos(k), o.described, o.infinite);
  }
}

void read_eos_in(tarn::aview<const std::string> lines, eos_type& eos) {
  set_outline o;
  interpret_set(lines, eos, o);
  if (!o.failure.empty()) {
    set_err_eos(o.failure);
    return;
  }
  complete_set(eos, o.described, o.infinite);
}

}  // namespace tarn_eos
