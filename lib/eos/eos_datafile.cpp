// tarn_eos: the P-V-T data file, its reader and writer, and the two steps
// that finish a freshly read dataset (crystal system, volumes from cells).

#include "eos/eos_datafile.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>

#include "crystal/crystal_metrics.hpp"
#include "eos/eos_data.hpp"
#include "eos/eos_names.hpp"
#include "numerics/arrays.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace tarn_eos {

namespace su = tarn_string_utilities;

namespace {

constexpr int max_format_words = 22;
constexpr int n_columns = 18;  // data_names
constexpr int line_len = 255;
constexpr int name_len = 512;

// Column labels of the written FORMAT line, in the order of data_names.
constexpr farray<std::string_view, n_columns> write_labels{{
    "T", "sigT", "P", "sigP", "V", "sigV", "A", "sigA", "B", "sigB", "C", "sigC",
    "ALPHA", "sigAL", "BETA", "sigBE", "GAMMA", "sigGA"}};

// The field of an observation that holds column k of data_names: T, P, V
// and their esds, then a, b, c with esds, then the angles with esds.
template <class Obs>
auto& column_field(Obs& obs, int k) {
  switch (k) {
    case 1: return obs.t;
    case 2: return obs.sigt;
    case 3: return obs.p;
    case 4: return obs.sigp;
    case 5: return obs.v;
    case 6: return obs.sigv;
    default: break;
  }
  const int axis = (k - 7) / 2 % 3 + 1;
  const bool esd = k % 2 == 0;
  if (k <= 12) return esd ? obs.sigcell(axis) : obs.cell(axis);
  return esd ? obs.sigang(axis) : obs.ang(axis);
}

// Esd columns are the even entries of data_names (SIGT, SIGP, ... SIGGA).
bool is_esd_column(int k) { return k % 2 == 0; }

// A line that is neither counted nor read as a data line.
bool is_blank_or_comment(const std::string& line) {
  const std::string s = tarn::adjustl(line);
  return tarn::is_blank(s) || s[0] == '#';
}

// The value of a keyword: the rest of the first line whose first
// blank-delimited word begins with the keyword, in any case, left-adjusted
// and trimmed.  Blank, "#" and "!" lines are passed over; line receives the
// line number, 0 when no line holds the keyword.
std::string keyword_value(const darray<std::string>& lines, std::string_view keyword, int& line) {
  const std::string key = tarn::upper(keyword);
  line = 0;
  for (int i = 1; i <= lines.size(); ++i) {
    std::string rest = tarn::adjustl(lines(i));
    if (tarn::is_blank(rest) || rest[0] == '#' || rest[0] == '!') continue;
    std::string word;
    su::cutst(rest, nullptr, &word);
    if (tarn::upper(word).compare(0, key.size(), key) != 0) continue;
    line = i;
    return tarn::trim(rest);
  }
  return std::string();
}

// The file line number as the messages show it: I5, left-adjusted.
std::string line_text(int i) { return tarn::strip(tarn::edit_i(i, 5)); }

// A FORMAT column name: its first five characters, left-adjusted and
// upper-cased, with the long names replaced; the index into data_names,
// 0 when it names no column.
int column_index(const std::string& word) {
  std::string name = tarn::trim(tarn::upper(tarn::adjustl(word.substr(0, 5))));
  if (name.find("PRESS") != std::string::npos) name = "P";
  if (name.find("VOL") != std::string::npos) name = "V";
  if (name.find("TEM") != std::string::npos) name = "T";
  if (name.find("LIN") != std::string::npos) name = "A";
  if (name.find("SIGL") != std::string::npos) name = "SIGA";
  for (int k = 1; k <= n_columns; ++k)
    if (name == data_names(k)) return k;
  return 0;
}

// The FORMAT value with commas and tabs outside double quotes turned into
// blanks.
std::string format_separators_to_blanks(std::string value) {
  darray<int> pos(static_cast<int>(value.size()) + 1);
  for (const char sep : {',', '\t'}) {
    int count = 0;
    su::get_separator_pos(value, sep, pos, count);
    for (int j = 1; j <= std::min(count, pos.size()); ++j)
      value[static_cast<std::size_t>(pos(j) - 1)] = ' ';
  }
  return value;
}

// The count of lines per observation from the first FORMAT word: true when
// the word is a number; count is then its integer value (0 below 1).  A
// count beyond the max_count lines of the file is stored as max_count + 1:
// no observation can then be complete.
bool lines_per_observation(const std::string& word, int max_count, int& count) {
  farray<float, 1> r;
  farray<int, 1> k;
  int nread = 0;
  su::getnum(word, r, k, nread);
  const bool number = !su::err_string && nread == 1;
  count = 0;
  if (!number) return false;
  const float x = r(1);
  if (x >= static_cast<float>(max_count) + 1.0f)
    count = max_count + 1;
  else if (x >= 1.0f)
    count = static_cast<int>(x);
  return true;
}

// Converts a temperature read on the file's scale to kelvin.
float to_kelvin(float t, char scale) {
  if (scale == 'C') return t + 273.15f;
  if (scale == 'F') return (t + 459.67f) / 1.8f;
  return t;
}

// Whether edges and angles of the observation's cell are all above the
// given limits, and the cell can exist.
bool cell_given(const eos_data_type& obs, float min_edge, float min_angle) {
  for (int i = 1; i <= 3; ++i)
    if (obs.cell(i) <= min_edge || obs.ang(i) <= min_angle) return false;
  return !impossible_cell(obs);
}

// The observations of a list whose cells cannot exist, by the file lines
// they were read from: the warning of the reader.
std::string impossible_cell_warning(const std::vector<int>& lines) {
  constexpr std::size_t shown = 10;
  std::string list;
  for (std::size_t k = 0; k < std::min(lines.size(), shown); ++k)
    list += (k == 0 ? "" : ", ") + line_text(lines[k]);
  if (lines.size() > shown) list += " and " + std::to_string(lines.size() - shown) + " more";
  if (lines.size() == 1)
    return "Data on line " + list +
           " of data file has impossible cell parameters: it has no volume and has been omitted";
  return "Data on lines " + list +
         " of data file have impossible cell parameters: they have no volume and have been omitted";
}

// The crystal system of an observation's cell, left-adjusted (blank when the
// cell fits no family).
std::string cell_system(const eos_data_type& obs) {
  tarn_crystal_metrics::cell_params p;
  for (int i = 1; i <= 3; ++i) {
    p(i) = obs.cell(i);
    p(i + 3) = obs.ang(i);
  }
  std::string family;
  std::string symbol;
  std::string system;
  tarn_crystal_metrics::get_cryst_family(p, family, symbol, system);
  return tarn::trim(tarn::adjustl(system));
}

void set_angles(eos_data_type& obs, float alpha, float beta, float gamma) {
  obs.ang(1) = alpha;
  obs.ang(2) = beta;
  obs.ang(3) = gamma;
  obs.sigang.fill(0.0f);
}

// One value of a data row: F12.6, or, when that fills its field (or gives
// asterisks), a blank and F0.6, so that values stay apart.
std::string row_field(float v) {
  std::string text = tarn::edit_f(v, 12, 6);
  if (text.empty() || text[0] != ' ') text = " " + tarn::edit_f(v, 0, 6);
  return text;
}

}  // namespace

void read_eos_datafile(std::string_view name, eos_data_list_type& dat) {
  // Step 1.
  dat = eos_data_list_type{};
  init_err_eos();

  // Step 2.
  const std::string filename(name.substr(0, std::min<std::size_t>(name.size(), name_len)));
  int nlines = 0;
  su::number_lines(filename, nlines);
  if (nlines <= 0) {
    // The message keeps its final blank, for the caller to add the name.
    err_eos = true;
    err_eos_mess = "Impossible to read the file ";
    return;
  }
  darray<std::string> lines;
  su::reading_lines(filename, nlines, lines, line_len);

  // Step 3.
  int at = 0;
  dat.title = tarn::cut(keyword_value(lines, "Title", at), 80);
  dat.system = tarn::cut(keyword_value(lines, "System", at), 40);
  const std::string tscale = tarn::upper(keyword_value(lines, "TScale", at));
  const char scale = tscale.empty() ? 'K' : tscale[0];
  dat.pscale_name = tarn::cut(tarn::upper(keyword_value(lines, "PScale", at)), 15);
  dat.vscale_name = tarn::cut(tarn::upper(keyword_value(lines, "VScale", at)), 15);
  dat.lscale_name = tarn::cut(tarn::upper(keyword_value(lines, "LScale", at)), 15);
  const std::string datatype = tarn::upper(keyword_value(lines, "DataType", at));
  int xtype = 0;
  if (datatype.find("MODUL") != std::string::npos)
    xtype = datatype.find("ADIA") != std::string::npos ? 2 : 1;
  int format_line = 0;
  const std::string format_value =
      format_separators_to_blanks(keyword_value(lines, "Format", format_line));

  // Step 4.
  darray<std::string> words(max_format_words + 1);
  int nwords = 0;
  su::getword(format_value, words, nwords);
  if (format_line == 0 || nwords < 2) {
    set_err_eos("No keywords found on format line in data file!");
    return;
  }
  if (nwords > max_format_words) {
    set_err_eos("Too many items on format line in data file!");
    return;
  }

  // Step 5.
  int per_obs = 1;
  int first_name = 1;
  int count = 0;
  if (lines_per_observation(words(1), nlines, count)) {
    first_name = 2;
    per_obs = count;
    if (per_obs < 1) {
      set_err_eos("Number of lines per data point on format line must be at least 1");
      return;
    }
  }
  farray<int, 22> flags;
  flags(1) = 1;
  flags(22) = 1;
  const int ncol = nwords - first_name + 1;  // E
  farray<int, max_format_words> slot;        // data_names index of each column, 0 unrecognised
  int nesd = 0;                              // S
  for (int j = 1; j <= ncol; ++j) {
    const int k = column_index(words(first_name + j - 1));
    slot(j) = k;
    if (k == 0) continue;
    flags(k + 3) = 1;
    if (is_esd_column(k)) ++nesd;
  }

  // Step 6.
  int ndata = 0;
  for (int i = format_line + 1; i <= lines.size(); ++i)
    if (!is_blank_or_comment(lines(i))) ++ndata;
  const int nobs = ndata / per_obs;
  if (nobs == 0) {
    set_err_eos("Number of data points estimated in the data file was zero!");
    return;
  }
  allocate_eos_data_list(nobs, dat);
  if (dat.eosd.size() < nobs) return;  // the allocation reported its failure
  dat.n = 0;

  // Step 7.
  farray<float, n_columns> values;
  int e = 0;
  int nline = 0;
  int stored = 0;
  farray<float, max_format_words> v;
  farray<float, max_format_words> esd;
  darray<int> obs_line(nobs, 0);  // the file line that completed each observation

  // Step 8.
  for (int i = format_line + 1; i <= lines.size(); ++i) {
    // Step 8.1.
    if (is_blank_or_comment(lines(i))) continue;
    std::string line = lines(i);
    const std::size_t hash = line.rfind('#');
    if (hash != std::string::npos) line.resize(hash);
    std::replace(line.begin(), line.end(), ',', ' ');
    std::replace(line.begin(), line.end(), '\t', ' ');
    const std::string l = line_text(i);

    // Step 8.2.
    if (nesd > 0 && line.find('(') != std::string::npos) {
      set_err_eos("Format says esds as numbers but esd in bracket found on  line " + l +
                  " of data file!");
      return;
    }

    // Step 8.3.
    int m = 0;
    su::getnum_std(line, v, esd, m);
    if (m == 0) {
      set_err_eos("No values found on line " + l + " of data file!");
      return;
    }
    if (m > ncol) {
      set_err_eos("Error reading data at line " + l + ": Too many data items found");
      return;
    }
    // A word that is no finite number (NaN, Inf, 1e39, text) after some
    // values: the values after it would fill the wrong columns.
    if (su::err_string) {
      set_err_eos("Error reading data at line " + l + ": " + tarn::trim(su::err_string_mess));
      return;
    }

    // Step 8.4.
    for (int j = 1; j <= m; ++j) {
      const int col = e + j;
      if (col > ncol || slot(col) == 0) {
        set_err_eos("Error reading data at line " + l +
                    " or previous line: Too many data items found");
        return;
      }
      const int k = slot(col);
      values(k) = v(j);
      if (!is_esd_column(k) && esd(j) > 0.0f) values(k + 1) = esd(j);
    }

    // Step 8.5.
    ++nline;
    e += m;
    if (nline < per_obs) continue;
    if (e < ncol) {
      set_err_eos("Error reading data at line " + l + ": Not enough data items found");
      return;
    }
    if (stored < dat.eosd.size()) {
      ++stored;
      obs_line(stored) = i;
      eos_data_type& obs = dat.eosd(stored);
      obs = eos_data_type{};
      obs.iuse = 1;
      obs.igrp(1) = 1;
      obs.xtype = xtype;
      for (int k = 1; k <= n_columns; ++k) column_field(obs, k) = values(k);
      obs.t = to_kelvin(obs.t, scale);
      for (int k = 2; k <= n_columns; k += 2)
        if (values(k) > 0.0f) flags(k + 3) = 1;
      dat.n = stored;
    }
    values.fill(0.0f);
    e = 0;
    nline = 0;
  }

  // Step 9.  Angles absent from a file that gives the three edges are
  // right angles.
  dat.n = stored;
  dat.ic_dat = flags;
  for (int i = 1; i <= stored; ++i) {
    eos_data_type& obs = dat.eosd(i);
    if (obs.cell(1) > 0.0f && obs.cell(2) > 0.0f && obs.cell(3) > 0.0f)
      for (int j = 1; j <= 3; ++j)
        if (obs.ang(j) == 0.0f) obs.ang(j) = 90.0f;
  }
  def_crystal_system(dat);
  // A cell that cannot exist is no data: it gets no volume and is omitted,
  // so that no fit uses it.
  std::vector<int> impossible;
  set_volume_from_cell(dat, &impossible);
  if (impossible.empty()) return;
  std::vector<int> omitted;
  for (const int k : impossible) {
    dat.eosd(k).iuse = 0;
    omitted.push_back(obs_line(k));
  }
  set_warn_eos(impossible_cell_warning(omitted));
}

void write_eos_datafile(const eos_data_list_type& dat, std::ostream& unit) {
  const int n = std::min(dat.n, dat.eosd.size());
  unit << "TITLE " << tarn::trim(dat.title) << '\n';
  unit << "#\n";
  unit << "#  Data file written by TARN eos module\n";
  unit << "#\n";
  if (!tarn::is_blank(dat.system)) unit << "SYSTEM " << tarn::trim(dat.system) << "\n#\n";
  if (dat.ic_dat(4) == 1) unit << "TSCALE  K\n#\n";
  if (!tarn::is_blank(dat.pscale_name)) unit << "PSCALE " << tarn::trim(dat.pscale_name) << "\n#\n";
  if (!tarn::is_blank(dat.vscale_name)) unit << "VSCALE " << tarn::trim(dat.vscale_name) << "\n#\n";
  if (!tarn::is_blank(dat.lscale_name)) unit << "LSCALE " << tarn::trim(dat.lscale_name) << "\n#\n";
  if (n >= 1 && dat.eosd(1).xtype == 1) unit << "DATATYPE MODULI ISOTHERMAL\n#\n";
  if (n >= 1 && dat.eosd(1).xtype == 2) unit << "DATATYPE MODULI ADIABATIC\n#\n";

  std::string format = "FORMAT 1";
  for (int k = 1; k <= n_columns; ++k)
    if (dat.ic_dat(k + 3) == 1) format += " " + std::string(write_labels(k));
  unit << format << '\n';

  for (int i = 1; i <= n; ++i) {
    std::string row;
    for (int k = 1; k <= n_columns; ++k)
      if (dat.ic_dat(k + 3) == 1) row += row_field(column_field(dat.eosd(i), k));
    unit << row << '\n';
  }
  // A full device or a stream that never opened takes no line without
  // saying so: the caller learns it here.
  unit.flush();
  if (unit.fail()) set_err_eos("Error writing the data file: the data may not have been saved");
}

void def_crystal_system(eos_data_list_type& dat) {
  const int n = std::min(dat.n, dat.eosd.size());
  if (n <= 0) return;

  // A blank system is derived from the cells; no cell changes.
  dat.system = tarn::trim(tarn::adjustl(dat.system));
  if (tarn::is_blank(dat.system)) {
    if (!cell_given(dat.eosd(1), 0.1f, 0.5f)) return;
    const std::string first = cell_system(dat.eosd(1));
    if (first.empty()) {
      set_err_eos("Cell values for first data in the data file are inconsistent");
      return;
    }
    for (int i = 2; i <= n; ++i)
      if (cell_system(dat.eosd(i)) != first) return;
    dat.system = tarn::cut(first, 40);
    return;
  }

  // A given system's constraints on every cell.
  const std::string sys = tarn::upper(dat.system);
  const std::string key = sys.substr(0, 4);
  char unique = 'B';
  if (key == "MONO") {
    const std::size_t un = sys.find("-UN");
    if (un != std::string::npos) unique = un > 0 ? sys[un - 1] : ' ';
  }
  for (int i = 1; i <= n; ++i) {
    eos_data_type& obs = dat.eosd(i);
    auto& c = obs.cell;
    auto& sc = obs.sigcell;
    auto& a = obs.ang;
    auto& sa = obs.sigang;
    if (key == "MONO") {
      const int fixed_a = unique == 'A' ? 2 : 1;
      const int fixed_b = unique == 'C' ? 2 : 3;
      if (unique != 'A' && unique != 'B' && unique != 'C') continue;
      a(fixed_a) = 90.0f;
      a(fixed_b) = 90.0f;
      sa(fixed_a) = 0.0f;
      sa(fixed_b) = 0.0f;
    } else if (key == "ORTH") {
      set_angles(obs, 90.0f, 90.0f, 90.0f);
    } else if (key == "TETR") {
      set_angles(obs, 90.0f, 90.0f, 90.0f);
      c(2) = c(1);
      sc(2) = sc(1);
    } else if (key == "TRIG" || key == "HEXA") {
      set_angles(obs, 90.0f, 90.0f, 120.0f);
      c(2) = c(1);
      sc(2) = sc(1);
    } else if (key == "RHOM") {
      a(2) = a(1);
      a(3) = a(1);
      sa(2) = sa(1);
      sa(3) = sa(1);
      c(2) = c(1);
      c(3) = c(1);
      sc(2) = sc(1);
      sc(3) = sc(1);
    } else if (key == "CUBI") {
      set_angles(obs, 90.0f, 90.0f, 90.0f);
      if (c(1) < tiny_sp) {
        // a from the volume; sigma(a) = sigma(V)/(3 a^2), 0 when V is 0 too.
        c(1) = std::cbrt(obs.v);
        sc(1) = c(1) != 0.0f ? obs.sigv / (3.0f * c(1) * c(1)) : 0.0f;
      }
      c(2) = c(1);
      c(3) = c(1);
      sc(2) = sc(1);
      sc(3) = sc(1);
    }
  }
}

void set_volume_from_cell(eos_data_list_type& dat, std::vector<int>* impossible) {
  const int n = std::min(dat.n, dat.eosd.size());
  int lead = 1;
  while (lead <= n && impossible_cell(dat.eosd(lead))) ++lead;
  if (lead > n) lead = 1;
  if (n <= 0) return;
  const eos_data_type& first = dat.eosd(lead);
  if (first.v > 0.0f) return;
  for (int i = 1; i <= 3; ++i)
    if (first.cell(i) < 0.5f) return;
  for (int i = 1; i <= n; ++i) {
    eos_data_type& obs = dat.eosd(i);
    if (impossible_cell(obs)) {
      obs.v = 0.0f;
      obs.sigv = 0.0f;
      if (impossible) impossible->push_back(i);
      continue;
    }
    tarn_crystal_metrics::volume_sigma_from_cell(obs.cell, obs.ang, obs.sigcell, obs.sigang,
                                                 obs.v, obs.sigv);
  }
}

bool impossible_cell(const eos_data_type& obs) {
  if (obs.cell(1) == 0.0f && obs.cell(2) == 0.0f && obs.cell(3) == 0.0f) return false;
  double c[3];
  for (int i = 1; i <= 3; ++i) {
    if (!(obs.cell(i) > 0.0f) || !(obs.ang(i) > 0.0f && obs.ang(i) < 180.0f)) return true;
    c[i - 1] = std::cos(static_cast<double>(obs.ang(i)) * 3.14159265358979323846 / 180.0);
  }
  // The squared volume factor of the angles; 120, 120, 120 (and any set in
  // which one angle is the sum of the other two) gives a flat cell, 0 up to
  // rounding.
  const double d = 1.0 - c[0] * c[0] - c[1] * c[1] - c[2] * c[2] + 2.0 * c[0] * c[1] * c[2];
  return !(d > 1.0e-6);
}

}  // namespace tarn_eos
