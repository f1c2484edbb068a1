// The DATA EDITOR sub-menu: its command table and dispatcher, and its own
// commands SCALE, PSHIFT, CHANGE and DELETE on the current dataset.  The
// dataset of entry is kept so that KILL can give it back.
#include "console/shell/data_editor.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "console/data/data_commands.hpp"
#include "console/data/eos_console.hpp"
#include "console/data/eos_file_commands.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/tov_utilities.hpp"
#include "eos/eos_data.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_pressure.hpp"
#include "eos/eos_volume.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"

namespace tov_console {

namespace {

using eos_console::dat;
using tarn_eos::eos_data_list_type;
using tarn_eos::eos_data_type;

struct edit_entry {
  const char* word;
  const char* description;
  int group;
  bool reserved;
};

// Entry numbers are what execute_edit switches on.
constexpr edit_entry edit_table[] = {
    {"READ", "Read in a dataset", 1, false},
    {"WRITE", "Write the data to a file", 1, false},
    {"LIST", "List the data", 1, false},
    {"KILL", "Exit without changes to data", 1, false},
    {"USE", "Set data to be used", 1, true},
    {"OMIT", "Set data to be omitted", 1, true},
    {"GROUP", "Group the data", 1, true},
    {"SORT", "Sort the data", 1, false},
    {"DELETE", "Delete individual data", 2, false},
    {"CHANGE", "Change data values", 2, false},
    {"PSHIFT", "Recalibrate pressures of data", 2, false},
    {"SCALE", "Set scale names on dataset", 2, false},
    {"LOG", "Open a log file", 0, false},
    {"TRANSFORM", "Transform unit cell setting", 2, false},
};
constexpr int n_edit = static_cast<int>(std::size(edit_table));

constexpr int kill_number = -4;
constexpr int first_column = 4;
constexpr int last_column = 21;

int data_count(const eos_data_list_type& list) { return std::min(list.n, list.eosd.size()); }

// The field of an observation at column position 4-21 (nullptr elsewhere).
float* column_field(eos_data_type& o, int column) {
  switch (column) {
    case 4: return &o.t;
    case 5: return &o.sigt;
    case 6: return &o.p;
    case 7: return &o.sigp;
    case 8: return &o.v;
    case 9: return &o.sigv;
    default: break;
  }
  if (column < 10 || column > last_column) return nullptr;
  // 10-15 the cell edges, 16-21 the angles, each followed by its esd.
  const int k = (column - 10) / 2 % 3 + 1;
  const bool esd = column % 2 == 1;
  if (column <= 15) return esd ? &o.sigcell(k) : &o.cell(k);
  return esd ? &o.sigang(k) : &o.ang(k);
}

// The column position (4-21) of a typed name, 0 when none matches.
int column_of(std::string_view answer) {
  const std::string name = tarn::trim(tarn::upper(tarn::cut(tarn::adjustl(answer), 5)));
  for (int k = first_column; k <= last_column; ++k)
    if (name == tarn_eos::data_names(k - 3)) return k;
  return 0;
}

// Items read by get_list, up to the first zero.
std::vector<int> listed(const tarn::darray<int>& list) {
  std::vector<int> items;
  for (int k = 1; k <= list.size() && list(k) != 0; ++k) items.push_back(list(k));
  return items;
}

// Removes the marked observations (remove(i) true); the others keep their
// order.
void remove_observations(const std::vector<bool>& remove) {
  const int n = data_count(dat);
  tarn::darray<eos_data_type> kept;
  for (int i = 1; i <= n; ++i)
    if (!remove[static_cast<std::size_t>(i)]) kept.push_back(dat.eosd(i));
  dat.eosd = std::move(kept);
  dat.n = dat.eosd.size();
  tarn_eos::set_xdatatypes(eos_console::xdatatypes, dat, false);
}

void write_scale_names() {
  write_out("Pscale: " + tarn::trim(dat.pscale_name));
  write_out("Vscale: " + tarn::trim(dat.vscale_name));
}

// One parameter set for PSHIFT from an EoS file; false when none was loaded.
bool load_standard(tarn_eos::eos_type& eos, std::string_view not_loaded) {
  tarn_eos::init_eos_type(eos);
  bool loaded = false;
  std::string warning_text;
  korvan_data::load_eos_file(eos, loaded, warning_text);
  if (!tarn::is_blank(warning_text)) warning(warning_text);
  if (!loaded) write_out(not_loaded);
  return loaded;
}

// The refusal of a recalibration between pressure units that differ: the
// data's and the two standards' units, compared without case; empty when
// they agree.
std::string pressure_unit_refusal(const tarn_eos::eos_type& old_eos,
                                  const tarn_eos::eos_type& new_eos) {
  const std::pair<std::string, std::string> units[] = {
      {"the data", tarn::trim(dat.pscale_name)},
      {"the old EoS", tarn::trim(old_eos.pscale_name)},
      {"the new EoS", tarn::trim(new_eos.pscale_name)}};
  // The two standards first, then the data against each.
  const std::pair<int, int> pairs[] = {{1, 2}, {0, 1}, {0, 2}};
  for (const auto& [a, b] : pairs) {
    const auto& [what_a, unit_a] = units[a];
    const auto& [what_b, unit_b] = units[b];
    if (unit_a.empty() || unit_b.empty() || tarn::upper(unit_a) == tarn::upper(unit_b)) continue;
    return "The pressure unit of " + what_a + " is " + unit_a + " and of " + what_b + " is " +
           unit_b + ": pressures cannot be recalibrated between different units";
  }
  return "";
}

}  // namespace

void change_data(eos_data_list_type& list, int column, int i, float scale, float offset) {
  if (column < first_column || column > last_column || i < 1 || i > data_count(list)) return;
  eos_data_type& o = list.eosd(i);
  float* field = column_field(o, column);
  *field = scale * *field + offset;
  if (column % 2 == 0) {
    float* esd = column_field(o, column + 1);
    *esd = std::fabs(scale) * *esd;
  }
}

void set_clist_edit() {
  clear_clist();
  for (int i = 1; i <= n_edit; ++i) {
    const edit_entry& e = edit_table[i - 1];
    set_clist_entry(i, e.word, e.description, e.group, e.reserved);
  }
  n_comm = n_edit;
  clist_group_title[1] = "Data Handling";
  clist_group_title[2] = "Data Editing";
  n_clist_groups = 2;
}

void init_edit() { tarn_eos::copy_eos_data_list(dat, datcopy); }

void run_edit() {
  // Steps 1-2.
  announce("Korvan7c Data Editor");
  init_edit();
  edits = false;
  // Step 3.
  if (data_count(dat) == 0) {
    warning("You have not read any data into the program: use READ command in this utility");
  } else {
    warning("This utility works on all of the data, not just the selected data in the main "
            "program");
    write_out("     Your selected data will also be changed when you exit the data editor");
    write_out("     If you want to abandon the changes you have made, use the KILL command");
  }
  // Steps 4-6.
  while (true) {
    cmd_prompt = "DATA EDITOR>";
    set_clist_edit();
    int n = 0;
    command(n);
    if (n < 1) return;
    execute_edit(n);
    if (n == kill_number) return;
  }
}

void execute_edit(int& n) {
  // Step 5 of the loop: without data only READ and LOG are carried out,
  // and KILL, so that deleting every datum can still be undone.
  if (n != 1 && n != 4 && n != 13 && data_count(dat) == 0) {
    warning("There is no data to edit: : use READ command in this utility to read in data");
    return;
  }
  switch (n) {
    case 1:
      // The backup is renewed only when the data were replaced: a READ that
      // loaded nothing (or added to the data) keeps what KILL gives back.
      if (korvan_data::read_data(true)) init_edit();
      korvan_data::list_cells(dat, "noinfo");
      break;
    case 2:
      korvan_data::write_datafile();
      break;
    case 3:
      if (edits) announce("These are the edited data values");
      korvan_data::list_cells(dat, "");
      break;
    case 4:
      // KILL restores the dataset of entry whatever changed it, so the
      // dataset itself, not the edits flag, tells whether there is anything
      // to lose.
      if (dat == datcopy) {
        warning("No edits have been made, just exiting without changes");
        n = kill_number;
        break;
      }
      warning("Your changes to the data will be lost");
      if (get_answer_yn("     Do you want to continue?", "N") != 'Y') break;
      tarn_eos::copy_eos_data_list(datcopy, dat);
      tarn_eos::set_xdatatypes(eos_console::xdatatypes, dat, false);
      n = kill_number;
      break;
    case 5:
      korvan_data::run_use("CELLS");
      break;
    case 6:
      korvan_data::run_omit("CELLS");
      break;
    case 7:
      korvan_data::run_group("CELLS");
      break;
    case 8:
      korvan_data::sort_list("NOOUT");
      korvan_data::list_cells(dat, "");
      break;
    case 9:
      run_delete();
      break;
    case 10:
      run_change_data();
      break;
    case 11:
      run_pshift();
      break;
    case 12:
      run_set_datscales();
      break;
    case 13:
      open_log_file();
      break;
    case 14: {
      bool changed = false;
      korvan_data::run_transform_cells(changed);
      break;
    }
    default:
      break;
  }
}

void run_set_datscales() {
  // Step 1.
  write_out("|           The current scale names for the data are: ");
  write_scale_names();
  write_out("Lscale: " + tarn::trim(dat.lscale_name) + "||");
  while (true) {
    // Step 2.
    get_input("Input the scale name to change P,V, or L:");
    if (inlen == 0) break;
    // Step 3.
    const char letter = tarn::upper(tarn::adjustl(instring)).front();
    get_input("Input the new name for this scale on the data:");
    const std::string name = tarn::cut(tarn::adjustl(instring.substr(0, inlen)), 15);
    clear_input();
    // Step 4.
    std::string* scale = letter == 'P'   ? &dat.pscale_name
                         : letter == 'V' ? &dat.vscale_name
                         : letter == 'L' ? &dat.lscale_name
                                         : nullptr;
    if (scale == nullptr) {
      write_out("     *****Not a valid option for a scale");
      continue;
    }
    *scale = name;
    write_out("|    The name for the " + std::string(1, letter) + "scale is now: " +
              tarn::trim(name) + "|");
  }
  // Step 5.
  write_out("|           The new scale names for the data are now: ");
  write_scale_names();
  write_out("Lscale: " + tarn::trim(dat.lscale_name));
  edits = true;
}

// The pressures are converted all or none: every observation is converted
// into a scratch list first, and the dataset takes the new pressures only
// when the library converted every one of them.
void run_pshift() {
  // Step 1.
  announce("Pressure re-calibration routine");
  // Step 2.
  if (dat.ic_dat(6) == 0) {
    write_out("*****There is no pressure data to be converted");
    return;
  }
  // Step 3.
  write_out(
      "          This routine will modify the pressures of your data by calculating the volumes "
      "using the the original EoS");
  write_out("          and then calculating the new pressure from this volume and the new EoS");
  write_out_blank(1);
  write_out("         >>>>>>First input the eos for the old P calibration<<<<<<");
  // Step 4.
  tarn_eos::eos_type old_eos;
  if (!load_standard(old_eos, "*****No EoS loaded to calculate V from old pressure data")) return;
  // Step 5.
  write_out_blank(1);
  write_out("         >>>>>>Now input the eos for the new P calibration<<<<<<");
  clear_input();
  tarn_eos::eos_type new_eos;
  if (!load_standard(new_eos, "*****No EoS loaded to calculate new pressures")) return;
  // Pressures are not converted between units: the data and both standards
  // must share one pressure unit (a blank name says nothing).
  if (const std::string refusal = pressure_unit_refusal(old_eos, new_eos); !refusal.empty()) {
    warning(refusal);
    write_out("     No pressures have been changed");
    return;
  }
  // Step 6: volumes relative to the standard's reference volume.
  old_eos.params(1) = 1.0f;
  new_eos.params(1) = 1.0f;
  // Step 8, each observation with the library error state of its own pair.
  const int n = data_count(dat);
  tarn::darray<float> pnew(n);
  std::vector<std::string> failures;
  for (int i = 1; i <= n; ++i) {
    const eos_data_type& o = dat.eosd(i);
    tarn_eos::init_err_eos();
    const float v = tarn_eos::get_volume(o.p, o.t, old_eos);
    if (!tarn_eos::err_eos) pnew(i) = tarn_eos::get_pressure(v, o.t, new_eos);
    if (tarn_eos::err_eos || !std::isfinite(pnew(i)))
      failures.push_back(tarn::edit_i(i, 5) + ":" + tarn::edit_f(o.p, 10, 3) + "   " +
                         tarn::trim(tarn_eos::err_eos_mess));
  }
  tarn_eos::init_err_eos();
  if (!failures.empty()) {
    warning("The pressures of these data could not be converted:");
    write_out("    N    Pold");
    for (const auto& line : failures) write_out(line);
    write_out("     No pressures have been changed");
    return;
  }
  // Step 7, and the table of step 8.
  write_out_blank(2);
  write_out("    Pressure Conversion");
  write_out("    N    Pold       Pnew");
  for (int i = 1; i <= n; ++i) {
    write_out(tarn::edit_i(i, 5) + ":" + tarn::edit_f(dat.eosd(i).p, 10, 3) +
              tarn::edit_f(pnew(i), 10, 3));
    dat.eosd(i).p = pnew(i);
  }
  // Step 9.
  edits = true;
}

void run_change_data() {
  while (true) {
    // Step 1.
    korvan_data::report_data(dat);
    write_out_blank(1);
    get_input("Input name of variable to change (SIGa, SIGP etc for esds, blank to exit):");
    if (inlen == 0) return;
    // Step 2.
    const int column = column_of(instring.substr(0, inlen));
    clear_input();
    if (column == 0) {
      warning("Input dataname not recognised, try again");
      continue;
    }
    const std::string name(tarn_eos::data_names(column - 3));
    // Step 3.
    const bool missing = dat.ic_dat(column) == 0;
    if (missing &&
        get_answer_yn("No data for " + name + ". Do you want to set it?", "R") == 'N')
      continue;
    // Step 4.
    eos_data_list_type work;
    tarn_eos::copy_eos_data_list(dat, work);
    // Step 5.
    float scale = 0.0f;
    float offset = 0.0f;
    if (missing) {
      get_input_values("Input value of " + tarn::fit(name, 5) + " (blank to exit):", offset);
      if (inlen == 0) return;
      work.ic_dat(column) = 1;
    } else {
      write_out("|    New value of " + name + " will be equal to scale x old value(" + name +
                ") + offset");
      if (column % 2 == 0)
        write_out("    The same scale factor will be applied to the esd(" + name + ")");
      get_input_values("Input values of scale and offset (blank to exit):", scale, &offset);
      if (inlen == 0) return;
    }
    // Step 6.
    write_out("|*****Now select the data points to change:");
    clear_input();
    const int n = data_count(dat);
    tarn::darray<int> list(n);
    get_list("Input the data point numbers to use, <CR> to exit: ", list, n);
    const std::vector<int> points = listed(list);
    if (points.empty()) return;
    // Step 7: a number listed twice is changed once.
    std::vector<bool> done(static_cast<std::size_t>(n) + 1, false);
    for (const int i : points) {
      if (done[static_cast<std::size_t>(i)]) continue;
      done[static_cast<std::size_t>(i)] = true;
      change_data(work, column, i, scale, offset);
    }
    // Step 8.
    korvan_data::list_cells(work, "noinfo");
    if (get_answer_yn("Do you want to keep these changes", "N") == 'Y') {
      dat = std::move(work);
      write_out("|     *****Dataset updated with changes");
      edits = true;
    } else {
      write_out("|     *****Changes discarded");
    }
  }
}

void run_delete() {
  // Step 1.
  korvan_data::list_cells(dat, "noinfo");
  const int n = data_count(dat);
  std::vector<bool> remove(static_cast<std::size_t>(n) + 1, false);
  std::vector<int> items;
  if (tov_utilities::indexall(instring.substr(0, inlen), "gr") > 0) {
    // Step 4: the GROUP word is not a list of numbers; the groups are asked.
    clear_input();
    const int g = korvan_data::get_max_group(dat);
    tarn::darray<int> groups(g);
    get_list("Input the group numbers to delete, <CR> to exit: ", groups, g);
    items = listed(groups);
    for (const int group : items)
      for (int i = 1; i <= n; ++i)
        if (dat.eosd(i).igrp(1) == group) remove[static_cast<std::size_t>(i)] = true;
  } else {
    // Step 3: the numbers of the listing of step 1, each once.
    tarn::darray<int> numbers(n);
    get_list("Input the data point numbers to delete, <CR> to exit: ", numbers, n);
    items = listed(numbers);
    for (const int i : items) remove[static_cast<std::size_t>(i)] = true;
  }
  if (items.empty()) return;
  remove_observations(remove);
  // Step 5.
  if (data_count(dat) == 0) {
    write_out("             ALL DATA HAVE BEEN DELETED");
    write_out_blank(1);
  } else {
    korvan_data::list_cells(dat, "noinfo");
  }
  edits = true;
}

}  // namespace tov_console
