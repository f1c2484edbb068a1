// IMPORT of Thermocalc data-set entries and P-T-V tables.  A data-set entry
// (Holland & Powell 2011 form: modified Tait equation with a thermal
// pressure from one Einstein oscillator, optionally a Landau transition)
// becomes a Tait set of order 4 with the HP thermal-pressure model; a table
// of volumes on a P-T grid becomes a tabulated set.
#include "console/data/imports.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "console/data/eos_file_commands.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/console_settings.hpp"
#include "eos/eos_checks.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_transition.hpp"
#include "eos/eos_use.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"

namespace {

using tarn_eos::eos_type;
using tov_console::write_out;
using tov_console::write_out_blank;

constexpr int line_length = 512;      // characters kept of each line of a data-set file
// A P-T-V table's lines are kept whole: one of 99 columns and a value in
// fields of 10 is a thousand characters, and a line cut short would drop
// its last columns without a word.
constexpr int table_line_length = std::numeric_limits<int>::max();
constexpr int max_dataset_numbers = 20;
constexpr int max_table_numbers = 100;
constexpr int max_pairs = 9;           // element pairs of an entry's first line
constexpr int max_matches = 20;        // matches listed for a label

// The import kinds (index 0-2): name and default extension.
constexpr std::array<const char*, 3> kind_name = {"None", "Thermocalc", "Table"};
constexpr std::array<const char*, 3> kind_ext = {"", "txt", "tab"};

// The data set's elements by code 1-19: symbol and atomic weight (g/mol).
constexpr std::array<const char*, 19> element_symbol = {
    "Si", "Ti", "Al", "Fe", "Mg", "Mn", "Ca", "Na", "K", "O",
    "H",  "C",  "Cl", "e",  "Ni", "Zr", "S",  "Cu", "Cr"};
constexpr std::array<float, 19> element_weight = {
    28.09f, 47.87f, 26.98f, 55.85f, 24.31f, 54.94f, 40.08f, 22.99f, 39.1f, 16.0f,
    1.0f,   12.01f, 35.45f, 0.0f,   58.69f, 91.22f, 32.07f, 63.55f, 52.0f};

bool known_element(int code) { return code >= 1 && code <= 19; }

constexpr const char* transition_warning_1 =
    "***** WARNING: The model for transitions in Korvan is not identical to Thermocalc";
constexpr const char* transition_warning_2 =
    "***** Therefore you will see small differences in PVT properties from Thermocalc";
constexpr const char* complex_terms =
    "This phase has more complex parameters in Thermocalc: only basic Eos parameters imported";

// The numbers of a line, as many as the arrays hold; count is the number of
// numbers the line carries before its first word that is not a number.
template <int N>
struct numbers_of {
  tarn::farray<float, N> reals;
  tarn::farray<int, N> ints;
  int count = 0;
  explicit numbers_of(std::string_view line) {
    tarn_string_utilities::getnum(line, reals, ints, count);
  }
  int stored() const { return std::min(count, N); }
};

// The label of a phase as the file holds it: 8 characters, right-adjusted.
std::string file_label(std::string_view typed) {
  return tarn::adjustr(tarn::fit(tarn::strip(typed), 8));
}

std::string incomplete_entry(std::string_view label) {
  return "*****The entry for " + tarn::strip(label) +
         " is incomplete: the file ends before its last line";
}

// An element amount for the composition comment: an integer (I2) when it is
// one within 0.01, otherwise F4.1, left-adjusted.
std::string amount_text(float amount, int integer_part) {
  if (std::fabs(amount - static_cast<float>(integer_part)) < 0.01f)
    return tarn::strip(tarn::edit_i(integer_part, 2));
  return tarn::strip(tarn::edit_f(amount, 4, 1));
}

// The average step of n values from first to last; 0 for a single value.
float average_step(float first, float last, int n) {
  return n > 1 ? (last - first) / static_cast<float>(n - 1) : 0.0f;
}

// The file name after its last "/" (or, failing that, "\"); empty when it
// has neither.
std::string name_after_separator(const std::string& name) {
  std::size_t at = name.rfind('/');
  if (at == std::string::npos) at = name.rfind('\\');
  if (at == std::string::npos) return {};
  return name.substr(at + 1);
}

// Steps 11 and 12 of IMPORT for a data-set entry: the check and the listing.
void list_dataset_import(eos_type& eos) {
  tarn_eos::eosparams_check(eos);
  if (tarn_eos::err_eos) {
    write_out_blank(2);
    write_out(tarn_eos::err_eos_mess);
    // A value the check reset changes what is derived from it (the
    // Grueneisen parameter from K0).
    tarn_eos::set_eos_implied_values(eos);
  }
  write_out_blank(2);
  write_out("***** These are the eos parameters read in from the file:");
  korvan_data::output_eos(eos);
  if (eos.itran > 0) {
    write_out(transition_warning_1);
    write_out(transition_warning_2);
  }
}

// Step 12 of IMPORT for a table: the ranges, the scale names, V0 at the
// reference conditions and the rescaled grid.
void finish_table_import(eos_type& eos) {
  using tarn::edit_f;
  tarn_eos::pvt_table& tab = eos.table;
  // Step 12.1.
  write_out_blank(2);
  write_out("     The table holds data from Pmin = " + edit_f(tab.pmin, 7, 3) + " to Pmax = " +
            edit_f(tab.pmax, 7, 3) + " with average step = " +
            edit_f(average_step(tab.pmin, tab.pmax, tab.np), 7, 3));
  write_out("     The table holds data from Tmin = " + edit_f(tab.tmin, 7, 2) + " to Tmax = " +
            edit_f(tab.tmax, 7, 2) + " with average step = " +
            edit_f(average_step(tab.tmin, tab.tmax, tab.nt), 7, 2));
  write_out(
      "*****Caution: the accuracy of eos calculations from these data depends on the step size "
      "in P and T");
  write_out_blank(1);
  // Step 12.2.
  tov_console::get_input_string("   Input the name of the P scale (e.g. GPa):", eos.pscale_name,
                                15);
  tov_console::get_input_string("   Input the name of the V scale (e.g. cm3/mol):",
                                eos.vscale_name, 15);
  if (tov_console::get_answer("   Input the name of the T scale", 'K', 'C', "K") == 'C') {
    for (int i = 1; i <= tab.np; ++i)
      for (int j = 1; j <= tab.nt; ++j) tab.ptv(i, j, 2) += 273.15f;
    tab.tmin += 273.15f;
    tab.tmax += 273.15f;
  }
  // Step 12.3.
  eos.params(1) = 1.0f;
  tarn_eos::init_err_eos();
  float v0 = tarn_eos::get_volume(eos.pref, eos.tref, eos);
  if (tarn_eos::err_eos) {
    write_out("*****There was an error in calcuating the V0 at Pref, Tref from the table");
    write_out("     (Pref = " + edit_f(eos.pref, 8, 2) + " Tref = " + edit_f(eos.tref, 8, 2) + ")");
    tov_console::get_input_values("     V0 is required, please enter a value:", v0);
    if (v0 < 1.0e-4f)
      write_out("*****Warning: this value of V0 will result in problems in all calculations");
  }
  tarn_eos::init_err_eos();
  // Step 12.4.
  write_out_blank(1);
  for (int i = 1; i <= tab.np; ++i)
    for (int j = 1; j <= tab.nt; ++j) tab.ptv(i, j, 3) /= v0;
  eos.params(1) = v0;
  write_out("     Table volumes rescaled to V0(Pref,Tref) = " + edit_f(v0, 8, 3));
  write_out("     Pref = " + edit_f(eos.pref, 8, 2) + " Tref = " +
            edit_f(tov_console::tconvert(eos.tref, "out"), 8, 2) +
            std::string(1, tov_console::tscale));
  // Step 12.5.
  const std::string after = name_after_separator(tarn::trim(korvan_data::import_file.name));
  if (!after.empty()) eos.title = tarn::cut("Imported Table from " + after, 80);
}

}  // namespace

namespace thermocalc {

void find_thermocalc_phase(tarn::aview<const std::string> lines, int nlines,
                           std::string_view label, int& line_no, int& status,
                           std::string& message) {
  line_no = 0;
  status = 1;
  message.clear();
  const int n = std::min(nlines, lines.size());
  // Step 1.
  const std::string key = file_label(label);
  // Step 2.
  std::vector<int> found;
  for (int i = 1; i <= n && static_cast<int>(found.size()) <= max_matches; ++i)
    if (tarn::fit(lines(i), 8) == key) found.push_back(i);
  // Step 3.
  if (found.size() == 1) {
    line_no = found.front();
    // An entry needs four lines.
    if (line_no + 3 > n) {
      message = tarn::cut(incomplete_entry(key), 256);
      line_no = 0;
      return;
    }
    status = 0;
    return;
  }
  // Step 4.
  if (found.empty()) {
    message = "*****No matches found for the phase label: " + key + ":  Try again!";
    return;
  }
  // Step 5.
  message = "*****Multiple matches found for the phase label" + key + ":";
  for (std::size_t k = 0; k < found.size() && k < max_matches; ++k)
    message += "|" + tarn::trim(tarn::fit(lines(found[k]), 8));
  message = tarn::cut(message + "|Try input again!", 256);
}

void read_thermocalc_phase(tarn::aview<const std::string> entry_lines, eos_type& eos,
                           int& status, std::string& message, int first_line) {
  message.clear();
  if (entry_lines.size() < 4) {
    status = 1;
    message = incomplete_entry(entry_lines.size() > 0 ? tarn::fit(entry_lines(1), 8) : "");
    return;
  }
  status = 0;
  const std::string label = tarn::fit(entry_lines(1), 8);
  const bool liquid = label[7] == 'L';
  // An entry whose fields cannot be read as written is refused, naming the
  // line: nothing of it is taken.
  auto refuse = [&](int k, std::string_view why) {
    status = 1;
    const std::string where = first_line > 0 ? "line " + std::to_string(first_line + k - 1)
                                             : "line " + std::to_string(k) + " of the entry";
    message = tarn::cut("*****The entry for " + tarn::strip(label) + " cannot be read: " + where +
                            " (" + tarn::trim(entry_lines(k)) + ") " + std::string(why) +
                            ": Import aborted!",
                        256);
  };
  {
    const std::string& first = entry_lines(1);
    const numbers_of<max_dataset_numbers> line1(first.size() > 8 ? first.substr(8, 247) : "");
    const int elements = line1.count >= 1 ? line1.ints(1) : 0;
    if (first.size() > 8 && first[8] != ' ')
      return refuse(1, "has a label longer than its 8 columns");
    if (line1.count < 3 || elements < 1 || line1.count < 1 + 2 * elements)
      return refuse(1, "does not hold the number of elements and a code and amount for each");
    if (elements > max_pairs)
      return refuse(1, "has more than " + std::to_string(max_pairs) + " element pairs");
    for (int k = 1; k <= elements; ++k)
      if (!known_element(line1.ints(2 * k)))
        return refuse(1, "has an element code outside 1-19");
    const numbers_of<max_dataset_numbers> line2(entry_lines(2));
    if (line2.count < 3) return refuse(2, "does not hold the enthalpy, entropy and volume");
    if (!(line2.reals(3) > 0.0f)) return refuse(2, "has a volume that is not positive");
    const numbers_of<max_dataset_numbers> line4(entry_lines(4));
    if (line4.count < (liquid ? 5 : 4))
      return refuse(4, liquid ? "does not hold the expansion, K0, K', K'' and dK/dT"
                              : "does not hold the expansion, K0, K' and K''");
  }
  // Step 1.
  tarn_eos::init_eos_type(eos, std::nullopt, liquid ? 2 : 6, 0);
  // A liquid's dK/dT is the linear cross term K(T) = K0 + dK/dT (T - Tref).
  if (liquid) eos.icross = 1;
  eos.imodel = 5;
  eos.iorder = 4;
  eos.pscale_name = "GPa";
  eos.vscale_name = "cm^3/mol";
  tarn_eos::set_eos_names(eos);
  // The listing names the term as the calculations use it.
  tarn_eos::set_cross_names(eos);
  // Step 2.
  const numbers_of<max_dataset_numbers> line4(entry_lines(4));
  const int extra = line4.ints(5);
  const float smax = line4.reals(7);
  const float vmax = line4.reals(8);
  if (extra == 1) {
    eos.itran = 3;
    tarn_eos::init_eos_transition(eos);
    eos.params(20) = 1.0f;
    eos.params(21) = static_cast<float>(line4.ints(6));
    eos.params(22) = std::fabs(smax) > tarn_eos::tiny_sp ? 10.0f * vmax / smax : 0.0f;
    eos.params(23) = 0.0f;
    eos.params(25) = 0.5f;
    eos.params(27) = 0.0f;
  } else if (extra >= 2) {
    status = -1;
    message = complex_terms;
  }
  // Step 3.
  eos.params(2) = line4.reals(2) / 10.0f;
  eos.params(3) = line4.reals(3);
  eos.params(4) = line4.reals(4) * 10.0f;
  if (liquid) eos.params(8) = line4.reals(5) / 10.0f;
  // The data set gives a liquid no Grueneisen parameter: the set keeps none
  // (rather than the placeholder 1 of a new set), so that no heat capacity
  // is derived from it.
  if (liquid) eos.params(18) = 0.0f;
  eos.params(10) = line4.reals(1);
  // Step 4.
  const numbers_of<max_dataset_numbers> line2(entry_lines(2));
  float entropy = 0.0f;
  if (line2.count >= 3) {
    eos.params(1) = 10.0f * line2.reals(3);
    entropy = 1000.0f * line2.reals(2);
  }
  // Step 5.
  const std::string& first = entry_lines(1);
  const numbers_of<max_dataset_numbers> line1(first.size() > 8 ? first.substr(8, 247) : "");
  float natom = 0.0f;
  std::string composition = "Composition:";
  for (int k = 1; k <= max_pairs; ++k) {
    const int code = line1.ints(2 * k);
    const float amount = line1.reals(2 * k + 1);
    natom += amount;
    if (code > 0 && known_element(code))
      composition += std::string(" ") + element_symbol[code - 1] +
                     amount_text(amount, line1.ints(2 * k + 1));
  }
  eos.params(13) = natom;
  eos.comment(1) = tarn::cut(composition, 120);
  // Step 6.
  if (!liquid && natom > 0.0f) {
    const float einstein = 10636.0f / (entropy / natom + 6.44f);
    if (!std::isfinite(einstein) || !(einstein > 0.0f))
      return refuse(2, "has an entropy that gives no Einstein temperature");
    eos.params(11) = einstein;
  }
  // Step 7: the low-symmetry phase at 298.15 K holds the Landau excess volume.
  if (eos.itran > 0 && tarn_eos::transition_phase(0.0f, 298.15f, eos)) {
    const float tc = eos.params(21);
    eos.params(1) += 10.0f * vmax * std::sqrt(std::max(0.0f, 1.0f - 298.15f / tc));
    eos.params(24) = -10.0f * vmax / (eos.params(1) * std::sqrt(tc));
  }
  // Step 8.
  float mass = 0.0f;
  for (int k = 1; k <= max_pairs; ++k) {
    const int code = line1.ints(2 * k);
    if (code > 0 && known_element(code)) mass += line1.reals(2 * k + 1) * element_weight[code - 1];
  }
  eos.density0 = mass / eos.params(1);
  // Step 9.
  eos.title = tarn::cut(std::string(liquid ? "Eos for liquid phase=" : "Eos for solid phase=") +
                            tarn::strip(label) + " imported from Thermocalc database",
                        80);
  eos.comment(2) = "Volumes converted from J/bar/mol to cm3/mol";
  eos.comment(3) = "Bulk modulus and Kpp converted to GPa";
  if (eos.itran > 0) {
    eos.comment(4) = transition_warning_1;
    eos.comment(5) = transition_warning_2;
  }
  if (status == -1) eos.comment(6) = std::string("***** WARNING: ") + complex_terms;
  // Step 10, on use flags rebuilt for the models set above.
  tarn_eos::set_eos_use(eos);
  tarn_eos::set_eos_implied_values(eos);
  for (int j = 1; j <= tarn_eos::n_eospar; ++j)
    if (!std::isfinite(eos.params(j))) return refuse(4, "gives parameters that are not numbers");
}

}  // namespace thermocalc

namespace korvan_data {

void run_import_thermocalc(tarn::aview<const std::string> lines, int nlines, eos_type& eos,
                           int& status) {
  status = 1;
  const int n = std::min(nlines, lines.size());
  // The version is on line 3.
  if (n < 3) {
    write_out(
        "     *****The file has fewer than 3 lines: it is not a Thermocalc data set: Import "
        "aborted!");
    return;
  }
  // Step 8.1.
  const numbers_of<max_dataset_numbers> line3(lines(3));
  if (line3.count != 1) {
    write_out(
        "     *****Database version number could not be read from line 3 of file: Import "
        "aborted!");
    write_out("     *****Check the version of the ds; cannot import versions before ds62");
    return;
  }
  const int version = line3.ints(1);
  if (version < 4) {
    write_out("     *****Database version number read as " + tarn::edit_i(version, 1) +
              ": cannot import version < 4");
    return;
  }
  // Step 8.2.
  int line_no = 0;
  while (true) {
    write_out_blank(1);
    std::string label;
    tov_console::get_input_string(
        "     Input the exact abbreviation of the phase you want (blank to exit):", label, 80);
    if (tarn::is_blank(label)) return;
    int found = 1;
    std::string message;
    thermocalc::find_thermocalc_phase(lines, n, label, line_no, found, message);
    if (found == 0) break;
    write_out(message);
  }
  // Step 8.3.
  std::string message;
  thermocalc::read_thermocalc_phase(lines.sub(line_no, line_no + 3), eos, status, message,
                                    line_no);
  if (status != 0) write_out(message);
  if (status > 0) return;
  eos.title = tarn::cut(tarn::trim(eos.title) + " Version" + tarn::edit_i(version, 2), 80);
}

void run_import_table(tarn::aview<const std::string> lines, int nlines, eos_type& eos,
                      int& status) {
  using tarn_eos::pvt_table;
  // Step 1.
  status = 1;
  write_out_blank(1);
  const int n = std::min(nlines, lines.size());
  // Step 2.
  int header = 0;
  int ncol = 0;
  tarn::darray<float> column_value;
  for (int i = 1; i < n; ++i) {
    const numbers_of<max_table_numbers> line(lines(i));
    if (line.count < 1) continue;
    header = i;
    ncol = line.count;
    column_value = tarn::darray<float>(line.stored());
    for (int j = 1; j <= line.stored(); ++j) column_value(j) = line.reals(j);
    break;
  }
  if (header == 0) {
    write_out("*****No data found in table file");
    return;
  }
  // Step 3: a row has its value and one volume per column, all within the
  // numbers taken from a line.
  std::vector<float> row_value;
  std::vector<std::vector<float>> volume;
  if (ncol + 1 <= max_table_numbers) {
    for (int i = header + 1; i <= n; ++i) {
      const numbers_of<max_table_numbers> line(lines(i));
      if (line.count != ncol + 1) continue;
      row_value.push_back(line.reals(1));
      std::vector<float> v(static_cast<std::size_t>(ncol));
      for (int j = 1; j <= ncol; ++j) v[static_cast<std::size_t>(j - 1)] = line.reals(j + 1);
      volume.push_back(std::move(v));
    }
  }
  const int nrow = static_cast<int>(row_value.size());
  if (nrow == 0) {
    write_out("*****No data read from table file, maybe format problems");
    return;
  }
  // Step 4.
  write_out("     Data read for " + tarn::edit_i(nrow, 0) + " rows and " + tarn::edit_i(ncol, 0) +
            " columns");
  // Step 5: the first index of the grid always runs over pressure.
  eos.table = pvt_table{};
  const bool rows_are_pressures =
      tov_console::get_answer_yn("     Are the lines of data at equal pressures?") == 'Y';
  pvt_table& tab = eos.table;
  tab.np = rows_are_pressures ? nrow : ncol;
  tab.nt = rows_are_pressures ? ncol : nrow;
  tab.ptv = tarn::darray3<float>(tab.np, tab.nt, 3);
  for (int r = 1; r <= nrow; ++r) {
    for (int c = 1; c <= ncol; ++c) {
      const int i = rows_are_pressures ? r : c;
      const int j = rows_are_pressures ? c : r;
      const float rv = row_value[static_cast<std::size_t>(r - 1)];
      const float cv = column_value(c);
      tab.ptv(i, j, 1) = rows_are_pressures ? rv : cv;
      tab.ptv(i, j, 2) = rows_are_pressures ? cv : rv;
      tab.ptv(i, j, 3) = volume[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
    }
  }
  // Step 6.
  tab.pmin = tab.ptv(1, 1, 1);
  tab.pmax = tab.ptv(tab.np, 1, 1);
  tab.tmin = tab.ptv(1, 1, 2);
  tab.tmax = tab.ptv(1, tab.nt, 2);
  eos.imodel = -1;
  eos.itherm = -1;
  eos.itran = -1;
  eos.stoich = 1.0f;
  tarn_eos::init_eos_thermal(eos);
  eos.params(30) = tarn_eos::huge_sp;
  tarn_eos::set_eos_names(eos);
  status = 0;
}

void run_import(eos_type& eos) {
  using tov_console::console_file_type;
  // Step 1.
  eos_type scratch;
  tarn_eos::init_eos_type(scratch);
  int status = 1;
  // Step 2.
  if (import_first_use) {
    import_first_use = false;
    write_out_blank(1);
    write_out("*****If you want to read an Korvan .eos file, use the LOAD command");
  }
  // Step 3.
  write_out_blank(1);
  write_out("     The types of file that can be imported are:");
  for (int k = 1; k <= 2; ++k)
    write_out("     (" + tarn::edit_i(k, 1) + ") " + kind_name[static_cast<std::size_t>(k)]);
  // Step 4.
  int kind = 0;
  while (kind == 0) {
    float value = 0.0f;
    tov_console::get_input_values("     Enter selection by number (0 or blank to exit):", value);
    if (tov_console::inlen == 0) return;
    const float choice = std::round(value);
    if (choice == 0.0f) return;
    if (choice == 1.0f || choice == 2.0f)
      kind = static_cast<int>(choice);
    else
      write_out("          *****Invalid Input!****");
  }
  // Step 5.
  if (import_kind != 0 && import_kind != kind) tov_console::close_file(import_file, false);
  import_kind = kind;
  import_file.label = std::string(kind_name[static_cast<std::size_t>(kind)]) + " file";
  import_file.ext = kind_ext[static_cast<std::size_t>(kind)];
  tov_console::clear_input();
  tov_console::open_file(import_file, "OLD");
  // Step 6.
  if (!import_file.is_open) {
    write_out("          *****Failed to open file*****");
    write_out("          *****Import aborted*****");
    return;
  }
  // Step 7.
  const std::string name = tov_console::name_for_reader(import_file);
  int nlines = 0;
  tarn_string_utilities::number_lines(name, nlines);
  if (nlines < 1) {
    write_out("          *****Error in reading file, or it is empty*****");
    write_out("          *****Import aborted*****");
    tov_console::close_file(import_file, false);
    return;
  }
  tarn::darray<std::string> lines;
  tarn_string_utilities::reading_lines(name, nlines, lines,
                                       kind == 1 ? line_length : table_line_length);
  // Steps 8 and 9.
  if (kind == 1)
    run_import_thermocalc(lines, nlines, scratch, status);
  else
    run_import_table(lines, nlines, scratch, status);
  // Step 10.
  if (status > 0) return;
  // Steps 11 and 12.
  if (kind == 1)
    list_dataset_import(scratch);
  else
    finish_table_import(scratch);
  // Step 13.
  write_out_blank(1);
  if (tov_console::get_answer_yn("***** Do you want to keep this EoS?", "N") == 'Y') eos = scratch;
}

}  // namespace korvan_data
