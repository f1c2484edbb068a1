// The parameter files of the EoS tabs: file chooser, header boxes, Load,
// Save and Export EoS.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "eos/eos_calctable.hpp"
#include "eos/eos_checks.hpp"
#include "eos/eos_file.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_report.hpp"
#include "eos/eos_types.hpp"
#include "eos/eos_use.hpp"
#include "kit/catalogue.hpp"
#include "kit/os.hpp"
#include "kit/winteracter.hpp"
#include "numerics/file_replace.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/io_messages.hpp"
#include "numerics/text.hpp"
#include "resources/resid.hpp"
#include "shell/vexa_parameters.hpp"
#include "shell/vexa_procedures.hpp"

namespace vexa_procedures {

using namespace vexa_parameters;
using namespace winkit;

namespace {

const std::string eos_filter = "EoS files|*.eos|";
const std::string eos_title = "EoS file for Korvan7-GUI Program";

// ---- Header boxes

constexpr int eos_inner = 73;   // between " !****" and "****!" of the EoS header
constexpr int prog_inner = 67;  // the same in the program-data header

std::string framed(const std::string& inner, int width) {
  return " !****" + tarn::fit(inner, width) + "****!";
}

// Left-padded so that the text stands in the middle of the frame.
std::string centred(const std::string& text, int width) {
  const int pad = (width - static_cast<int>(text.size())) / 2;
  return framed(std::string(pad > 0 ? pad : 0, ' ') + text, width);
}

std::string rule(int stars) { return " !" + std::string(stars, '*') + "!"; }

// The 63-character field "Date: dd/mm/yyyy ... Time: hh:mm:ss" of the
// current date and time, read once.
std::string date_time_field() {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  IOsDate(year, month, day);
  IOsTime(hour, minute, second);
  const std::string date = tarn::fformat("('Date: ',I2.2,'/',I2.2,'/',I4.4)", {day, month, year});
  const std::string time = tarn::fformat("('Time: ',I2.2,':',I2.2,':',I2.2)", {hour, minute, second});
  return tarn::fit(date, 49) + tarn::fit(time, 14);
}

void write_lines(const std::vector<std::string>& lines, std::ostream* unit) {
  std::ostream& out = unit ? *unit : std::cout;
  for (const std::string& line : lines) out << line << '\n';
}

// ---- Files written beside the old one

// Writes the body to a file beside name and puts it in name's place once
// it is complete; a file that cannot be made or written keeps the old one
// and shows the box that failed(reason) words.  The body returns false with
// its reason for a failure of its own; check(written file, reason), when
// given, may still refuse the complete file.  True when the new file took
// its place.
template <class Body, class Failed>
bool write_replacing(const std::string& name, Body&& body, Failed&& failed,
                     const std::function<bool(const std::string&, std::string&)>& check = {}) {
  std::string target, temp, reason;
  errno = 0;
  if (!tarn::make_replacement(name, target, temp)) {
    tarn_io_messages::error_message(
        failed(tarn::system_reason(errno, "it is not a regular file")));
    return false;
  }
  errno = 0;
  std::ofstream out(temp, std::ios::trunc);
  bool written = false, stream_failed = !out;
  if (out) {
    try {
      written = body(out, reason);
    } catch (...) {
      // Nothing of a failed write stays beside the file.
      out.close();
      tarn::commit_replacement(temp, target, false);
      throw;
    }
    out.flush();
    stream_failed = !out.good();
    out.close();
    stream_failed = stream_failed || out.fail();
    written = written && !stream_failed;
  }
  // A write the system refused says why (the first refusal's errno stays).
  if (stream_failed) reason = tarn::system_reason(errno, "the file could not be written");
  if (written && check) written = check(temp, reason);
  errno = 0;
  if (tarn::commit_replacement(temp, target, written)) return true;
  if (reason.empty()) reason = tarn::system_reason(errno, "the file could not be put in place");
  tarn_io_messages::error_message(failed(reason));
  return false;
}

// The first parameter in use that holds no finite value, 0 when all do: the
// program's own reader would refuse such a set.
int parameter_without_value(const tarn_eos::eos_type& eos) {
  for (int i = 1; i <= tarn_eos::n_eospar; ++i)
    if (eos.iuse(i) != 0 && !std::isfinite(eos.params(i))) return i;
  return 0;
}

// Data mode a parameter set implies when no data are loaded: 2 P-T, 0 P
// series, 1 T series; -1 for a set with neither model.
int implied_mode(const tarn_eos::eos_type& eos) {
  if (eos.imodel != 0) return eos.itherm != 0 ? 2 : 0;
  return eos.itherm != 0 ? 1 : -1;
}

// A model number of the file that the reader would silently drop or that
// the tab cannot show: the first set's Model (-1 to 7), Thermal (-1 to 8)
// and, for a model with orders, Order (one the model allows, 2 to 4).
// Returns the box's text naming the file and the line, empty when all hold.
std::string refused_model_number(const std::string& name, const tarn_eos::eos_type& eos) {
  std::ifstream in(name);
  std::string line;
  std::vector<std::pair<std::string, int>> seen;  // key, line number; first of each
  std::vector<std::string> texts, fields;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string text = tarn::adjustl(line);
    if (text.empty() || text[0] == '!') continue;
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = tarn::upper(tarn::strip(text.substr(0, eq)));
    if (key != "MODEL" && key != "ORDER" && key != "THERMAL") continue;
    if (std::any_of(seen.begin(), seen.end(), [&](const auto& k) { return k.first == key; })) continue;
    seen.emplace_back(key, number);
    texts.push_back(tarn::strip(text.substr(0, eq)) + " = " + tarn::strip(text.substr(eq + 1)));
    fields.push_back(text.substr(eq + 1));  // read as the reader reads it
  }
  for (std::size_t k = 0; k < seen.size(); ++k) {
    int value = 0;
    if (tarn::read_i(tarn::fit(fields[k], 5), value) != tarn::read_status::ok) continue;
    const std::string& key = seen[k].first;
    std::string what;
    if (key == "MODEL" && (value < -1 || value > 7))
      what = "no EoS model has the number " + std::to_string(value);
    else if (key == "THERMAL" && (value < -1 || value > 8))
      what = "no thermal model has the number " + std::to_string(value);
    else if (key == "ORDER" && eos.imodel >= 2 && eos.imodel <= 6 &&
             (value < 2 || value > 4 || !eos.allowed_orders(value - 1)))
      what = "the EoS model " + tarn::trim(eos.pmodel) + " has no order " + std::to_string(value);
    if (!what.empty())
      return "The EoS file " + name + " was not loaded:\nline " + std::to_string(seen[k].second) +
             " \"" + texts[k] + "\": " + what;
  }
  return {};
}

}  // namespace

void check_datamode(tarn_eos::eos_type& eos) {
  if (dat.n != 0) return;
  const int mode = implied_mode(eos);
  int active = 0;
  for (int s = 1; s <= 15; ++s)
    if (active_of_slot(s) != 0) ++active;
  if (active < 2) {
    if (mode >= 0) datamode = mode;
  } else if (mode != datamode) {
    eos.imodel = 0;
    eos.itherm = 0;
    tarn_eos::set_eos_names(eos);
    tarn_eos::set_eos_use(eos);
  }
}

void selecting_file(const std::string& filter, std::string& filename, const std::string& mode,
                    const std::string& title,
                    const std::function<bool(const std::string&)>& accept) {
  filename.clear();
  std::string work;
  const std::string kind = tarn::upper(tarn::fit(mode, 4));
  if (kind == "LOAD")
    WSelectFile(filter, 8, work, title);
  else if (kind == "SAVE")
    WSelectFile(filter, 41, work, title);
  else
    return;
  if (WInfoDialog(4) != 1) return;
  filename = tarn::trim(work);
  if (filename.empty()) return;
  if (accept && !accept(filename)) {
    filename.clear();
    return;
  }
  if (kind == "SAVE" && IOsFileExists(filename)) {
    WMessageBox(3, 2, 1, "Overwrite the file?", title);
    if (WInfoDialog(4) != 1) {
      filename.clear();
      return;
    }
  }
}

void enter_folder_of(const std::string& file) {
  // The folder of the file is the working folder: the next chooser starts
  // there, and it is the LastD written at exit.  One that cannot be entered
  // leaves the working folder as it was.
  const std::string folder = std::filesystem::path(tarn::trim(file)).parent_path().string();
  if (folder.empty()) return;
  kit_system_error = 0;
  IOsDirChange(folder);
  if (kit_system_error == 0) var_workdir = folder.back() == var_sep ? folder : folder + var_sep;
  kit_system_error = 0;
}

std::function<bool(const std::string&)> target_check(
    const std::function<std::string(const std::string&, const std::string&)>& refusal) {
  return [refusal](const std::string& file) {
    std::string reason;
    if (tarn::can_replace(file, reason)) return true;
    tarn_io_messages::error_message(refusal(file, reason));
    return false;
  };
}

void write_header_eos(std::ostream* unit) {
  const std::string field = date_time_field();
  const std::string empty = framed("", eos_inner);
  write_lines({rule(81),
               framed(std::string(19, ' ') + tarn::trim(version) + std::string(24, ' '), eos_inner),
               empty,
               centred("Korvan: equations of state of crystalline solids", eos_inner),
               empty,
               centred("Graphical program for fitting and using EoS parameters", eos_inner),
               centred("of volumes, cell edges and d-spacings against P and T", eos_inner),
               centred("Console program korvan7c: the widest set of EoS calculations", eos_inner),
               centred("with cells, strain, inclusions and mixtures of phases", eos_inner),
               empty,
               centred("EoS parameter files are plain text and are read by both", eos_inner),
               centred("programs, which ignore this box; calculation tables come", eos_inner),
               centred("from the same EoS library as the fits", eos_inner),
               empty,
               empty,
               framed(std::string(5, ' ') + field + std::string(5, ' '), eos_inner),
               rule(81),
               " "},
              unit);
}

void write_header_prog(std::ostream* unit) {
  const std::string field = date_time_field();
  const std::string empty = framed("", prog_inner);
  write_lines({rule(75),
               framed(std::string(16, ' ') + tarn::trim(version) + std::string(21, ' '), prog_inner),
               empty, empty, framed("  " + field + "  ", prog_inner), rule(75), " "},
              unit);
}

std::string save_date_text() {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::string date, time;
  IOsDate(year, month, day);
  WDateToString(year, month, day, date, 17, '-');
  IOsTime(hour, minute, second);
  WTimeToString(hour, minute, second, time);
  return tarn::strip(date) + " at " + tarn::fit(tarn::adjustl(time), 5);
}

int slot_of_tab(int dialog) {
  for (int kind = 1; kind <= 5; ++kind)
    for (int e = 1; e <= 3; ++e)
      if (resid::eos_pages[kind].eos_tabs[e - 1] == dialog) return e + 3 * (kind - 1);
  return 0;
}

int& active_of_slot(int slot) {
  static farray<int, 3>* const flags[5] = {&iactive_eosv, &iactive_eosa, &iactive_eosb,
                                           &iactive_eosc, &iactive_eosd};
  if (slot < 1 || slot > 15) {
    // No tab: a flag of its own, never set.
    static int none = 0;
    none = 0;
    return none;
  }
  return (*flags[(slot - 1) / 3])((slot - 1) % 3 + 1);
}

void load_eos_file() {
  using namespace tarn_eos;
  // 1.
  eos_type eos;
  init_eos_type(eos);
  const int slot = slot_of_tab(mensaje.win);
  if (slot == 0) return;

  // 2.
  std::string name;
  selecting_file(eos_filter, name, "load", eos_title);
  if (tarn::is_blank(name)) return;

  // 3. The first set of the file.  A file that is missing or holds no set
  // ends the load with a box that names it, so that a load is never lost
  // without a word.
  init_err_eos();
  read_eos_file(name, eos);
  if (!err_eos) enter_folder_of(name);
  if (err_eos) {
    std::string text = "The EoS file " + name + " does not exist";
    std::error_code ec;
    if (std::filesystem::is_directory(name, ec)) {
      text = "The EoS file " + name + " is a folder: please, choose a file";
    } else if (IOsFileExists(name)) {
      text = tarn::trim(err_eos_mess);
      if (text.find(name) == std::string::npos) text += " " + name;
    }
    tarn_io_messages::error_message(text);
    return;
  }

  // A model number outside its table is refused, not dropped unseen.
  if (const std::string refused = refused_model_number(name, eos); !refused.empty()) {
    tarn_io_messages::error_message(refused);
    return;
  }

  // 4. Units the models need.
  check_scales(eos);
  if (err_eos) {
    tarn_io_messages::error_message(tarn::trim(err_eos_mess));
    return;
  }
  if (warn_eos) {
    tarn_io_messages::warning_message("Problem with EoS file: " + tarn::trim(warn_eos_mess));
    return;
  }

  // 5. Only the high-symmetry phase of a transition model.
  if (eos.itran > 0) {
    tarn_io_messages::info_message(
        "Transition models not supported in Korvan-GUI\r\n"
        "Only the high-symmetry phase parameters are read in");
    eos.itran = 0;
    init_eos_transition(eos);
  }

  // 6. Without data the set decides the data mode, unless other sets are
  // active.
  if (dat.n == 0) {
    const int mode = implied_mode(eos);
    if (mode < 0) {
      tarn_io_messages::error_message("Eos Model and Thermal mode were zero!");
      return;
    }
    int active = 0;
    for (int s = 1; s <= 15; ++s)
      if (active_of_slot(s) != 0) ++active;
    if (active == 0 || (active == 1 && active_of_slot(slot) != 0)) {
      datamode = mode;
    } else if (mode != datamode) {
      tarn_io_messages::error_message(
          "Eos Model and Thermal mode is incompatible with the rest of EoS loaded in the program");
      return;
    }
  }

  // 7. Stored whatever its kind.
  if (slot <= 3 && eos.linear)
    tarn_io_messages::info_message("The loaded EoS File is linear and not volume type");
  else if (slot > 3 && !eos.linear)
    tarn_io_messages::info_message("The loaded EoS File is volume and not linear type");
  // The parameter check a typed set gets, with the same box: what it
  // resets is shown before the set is.
  eosparams_check(eos);
  const bool reset = err_eos;
  const std::string reason = tarn::strip(err_eos_mess);
  init_err_eos();
  if (reset) tarn_io_messages::warning_message(reason + "\n(in the EoS file " + name + ")");
  edat.eos(slot) = eos;
  edat_kept(slot) = eos;
  active_of_slot(slot) = 1;
}

void save_eos_file() {
  const int slot = slot_of_tab(mensaje.win);
  if (slot == 0) return;
  save_eos_slot(slot, eos_title);
}

bool save_eos_slot(int slot, const std::string& title) {
  if (slot < 1 || slot > edat.n) return false;
  if (const int i = parameter_without_value(edat.eos(slot)); i != 0) {
    const std::string label = tarn::trim(edat.eos(slot).parname(i));
    tarn_io_messages::error_message("The parameter set holds no number for " +
                                    (label.empty() ? "parameter " + std::to_string(i) : label) +
                                    ": it was not saved. Please, give it a value");
    return false;
  }
  const auto refusal = [](const std::string& file, const std::string& reason) {
    return "Cannot write the file " + file + ": " + reason + ". The EoS parameter set was not saved";
  };
  std::string name;
  selecting_file(eos_filter, name, "save", title, target_check(refusal));
  if (tarn::is_blank(name)) return false;
  // A save that fails leaves the set's save date as it was.
  const std::string saved_before = edat.eos(slot).savedate;
  const std::string file = tarn::trim(name);
  const bool saved = write_replacing(
          name,
          [slot](std::ostream& out, std::string& reason) {
            write_header_eos(&out);
            tarn_eos::eos_type& eos = edat.eos(slot);
            eos.savedate = tarn::cut(save_date_text(), 120);
            tarn_eos::init_err_eos();
            tarn_eos::write_eos_file(eos, out);
            if (tarn_eos::err_eos) reason = tarn::trim(tarn_eos::err_eos_mess);
            return !tarn_eos::err_eos;
          },
          [&](const std::string& reason) { return refusal(file, reason); },
          // The program's own reader must take the file back (a value too
          // large for its field is written as Inf, which it refuses).
          [](const std::string& written, std::string& reason) {
            tarn_eos::eos_type back;
            tarn_eos::init_err_eos();
            tarn_eos::read_eos_file(written, back);
            if (!tarn_eos::err_eos) return true;
            reason = "the program could not read it back (" + tarn::trim(tarn_eos::err_eos_mess) + ")";
            tarn_eos::init_err_eos();
            return false;
          });
  if (saved) {
    edat_kept(slot) = edat.eos(slot);
    enter_folder_of(file);
  } else {
    edat.eos(slot).savedate = saved_before;
  }
  return saved;
}

bool eos_set_changed(int slot) {
  if (slot < 1 || slot > edat.n || slot > 15) return false;
  // The save date is stamped by a hand-off to the calculator too: it is not
  // a change of the set.
  tarn_eos::eos_type now = edat.eos(slot);
  now.savedate = edat_kept(slot).savedate;
  return !(now == edat_kept(slot));
}

namespace {

// The caption of a tab of a tab control, as the catalogue gives it.
std::string tab_label(int dialog, int tab_field, int page) {
  std::vector<rc_tab_page> pages;
  if (yyrcfieldtabload(dialog, tab_field, pages))
    for (const rc_tab_page& p : pages)
      if (p.dialog == page) return tarn::trim(p.label);
  return std::to_string(page);
}

}  // namespace

std::string slot_label(int slot) {
  const int kind = (slot - 1) / 3 + 1, e = (slot - 1) % 3 + 1;
  const resid::eos_page_ids& page = resid::eos_pages[static_cast<std::size_t>(kind)];
  return tab_label(resid::id_main, resid::id_main_tab, page.page) + ": " +
         tab_label(page.page, page.tab, page.eos_tabs[static_cast<std::size_t>(e - 1)]);
}

bool changed_sets_settled(const std::string& title, const std::string& ending,
                          const std::string& kept) {
  std::vector<int> changed;
  for (int slot = 1; slot <= edat.n && slot <= 15; ++slot)
    if (eos_set_changed(slot)) changed.push_back(slot);
  if (changed.empty()) return true;
  std::string text = changed.size() == 1
                         ? "This EoS tab holds a parameter set changed since it was loaded or saved:\n"
                         : "These EoS tabs hold parameter sets changed since they were loaded or "
                           "saved:\n";
  for (int slot : changed) text += "\n      " + slot_label(slot);
  text += "\n\nSave all: each is saved to a file you choose, then " + ending +
          ".\nDiscard: the changes are lost, and " + ending + ".\nCancel: " + kept + ".";
  WMessageBox(4, 2, 1, text, title, {"Save all", "Discard", "Cancel"});
  const int answer = WInfoDialog(4);
  if (answer == 2) return true;
  if (answer != 1) return false;
  // Each through Save EoS; a chooser cancelled or a save refused keeps
  // the rest, and the command does not go on.
  for (int slot : changed)
    if (!save_eos_slot(slot, eos_title + ": " + slot_label(slot))) return false;
  return true;
}

void export_eos_tab() {
  const int slot = slot_of_tab(mensaje.win);
  if (slot == 0) return;
  const int mode = datamode;
  float pmin = 0.0f, pmax = 0.0f, pstep = 0.0f, tmin = 0.0f, tmax = 0.0f, tstep = 0.0f;
  switch (mode) {
    case 0:
      pmax = 10.0f;
      pstep = 0.1f;
      break;
    case 1:
      tmin = 100.0f;
      tmax = 300.0f;
      tstep = 5.0f;
      break;
    case 2:
      pmax = 10.0f;
      pstep = 0.1f;
      tmin = 100.0f;
      tmax = 300.0f;
      tstep = 5.0f;
      break;
    default:
      return;
  }
  // The ranges asked are those of the data mode that the set's table uses:
  // a set without a thermal model is tabulated at its tref, one without a
  // P-V model at its pref.
  const tarn_eos::eos_type& eos = edat.eos(slot);
  const bool pressure = mode != 1 && eos.imodel != 0;
  const bool temperature = mode != 0 && eos.itherm > 0;
  // A range of the data mode that the set does not use shows, disabled, the
  // set's reference point its table is written at.
  if (mode != 0 && !temperature) tmin = tmax = eos.tref, tstep = 0.0f;
  if (mode != 1 && !pressure) pmin = pmax = eos.pref, pstep = 0.0f;
  export_conditions(pmin, pmax, pstep, tmin, tmax, tstep, pressure, temperature);
  if (pstep < 0.0f || tstep < 0.0f) return;  // cancelled
  // The range not asked for is the set's own reference point.
  if (!temperature) tmin = tmax = eos.tref, tstep = 0.0f;
  if (!pressure) pmin = pmax = eos.pref, pstep = 0.0f;
  export_eos_file(slot, pmin, pmax, pstep, tmin, tmax, tstep);
}

namespace {

// Values a table variable takes from min by step up to 0.99 step beyond max
// (one without a step: one value), counted no further than cap.
double table_values(float min, float max, float step, double cap) {
  const double s = std::fabs(static_cast<double>(step));
  if (!(s > tarn_eos::tiny_sp)) return 1.0;
  const double n = std::floor((static_cast<double>(max) - min) / s + 0.99) + 1.0;
  return std::clamp(n, 1.0, cap);
}

// A table of more rows is a mistyped step, not a wish: refused with a box
// before any file is asked for or made.
bool too_many_rows(float pmin, float pmax, float pstep, float tmin, float tmax, float tstep) {
  constexpr double max_rows = 100000.0;
  if (table_values(pmin, pmax, pstep, max_rows + 1.0) * table_values(tmin, tmax, tstep, max_rows + 1.0) <=
      max_rows)
    return false;
  tarn_io_messages::error_message(
      "The table of these conditions would have more than 100000 rows: no table was written. "
      "Please, check the steps");
  return true;
}

}  // namespace

void export_conditions(float& pmin, float& pmax, float& pstep, float& tmin, float& tmax,
                       float& tstep, bool pressure, bool temperature) {
  using namespace resid;
  WDialogLoad(id_export);
  WDialogSelect(id_export);
  for (int f : {id_export_pmin, id_export_pmax, id_export_pstep})
    WDialogFieldState(f, pressure ? Enabled : Disabled);
  for (int f : {id_export_tmin, id_export_tmax, id_export_tstep})
    WDialogFieldState(f, temperature ? Enabled : Disabled);
  WDialogPutReal(id_export_pmin, pmin, "(f10.3)");
  WDialogPutReal(id_export_pmax, pmax, "(f10.3)");
  WDialogPutReal(id_export_pstep, pstep, "(f10.4)");
  WDialogPutReal(id_export_tmin, tmin, "(f10.2)");
  WDialogPutReal(id_export_tmax, tmax, "(f10.2)");
  WDialogPutReal(id_export_tstep, tstep, "(f10.3)");
  // Conditions refused are shown again as they were typed, to be mended
  // or cancelled.
  bool exported = false;
  for (;;) {
    WDialogSelect(id_export);
    WDialogShow(-1, -1, 0, Modal);
    exported = WInfoDialog(1) == id_ok;
    if (!exported) break;
    // A field that holds no number (the kit then gives -999) or no finite
    // one would give a table of conditions the user never asked for.
    WDialogSelect(id_export);
    WInfoError(1);
    float p1 = pmin, p2 = pmax, ps = pstep, t1 = tmin, t2 = tmax, ts = tstep;
    if (pressure) {
      WDialogGetReal(id_export_pmin, p1);
      WDialogGetReal(id_export_pmax, p2);
      WDialogGetReal(id_export_pstep, ps);
    }
    if (temperature) {
      WDialogGetReal(id_export_tmin, t1);
      WDialogGetReal(id_export_tmax, t2);
      WDialogGetReal(id_export_tstep, ts);
    }
    bool numbers = WInfoError(1) == 0;
    for (float v : {p1, p2, ps, t1, t2, ts}) numbers = numbers && std::isfinite(v);
    if (!numbers) {
      tarn_io_messages::error_message(
          "Please, give a number in every field of the Export Conditions: no table was written");
      continue;
    }
    // A step must be a positive normal number: a table runs from the
    // smaller to the larger bound, as the console's tables do.
    std::string steps;
    if (pressure && !(ps > tarn_eos::tiny_sp)) steps = "pressure step";
    if (temperature && !(ts > tarn_eos::tiny_sp))
      steps += (steps.empty() ? "" : " and the ") + std::string("temperature step");
    if (!steps.empty()) {
      tarn_io_messages::error_message("The " + steps +
                                      " of the Export Conditions must be above 0: no table was "
                                      "written");
      continue;
    }
    if (p1 > p2) std::swap(p1, p2);
    if (t1 > t2) std::swap(t1, t2);
    if (too_many_rows(p1, p2, ps, t1, t2, ts)) continue;
    pmin = p1, pmax = p2, pstep = ps, tmin = t1, tmax = t2, tstep = ts;
    break;
  }
  if (!exported) pmin = pmax = tmin = tmax = 0.0f, pstep = tstep = -1.0f;
  WDialogUnload(id_export);
}

void export_eos_file(int slot, float pmin, float pmax, float pstep, float tmin, float tmax,
                     float tstep) {
  if (slot < 1 || slot > 15) return;
  if (too_many_rows(pmin, pmax, pstep, tmin, tmax, tstep)) return;
  const auto refusal = [](const std::string& file, const std::string& reason) {
    return "Cannot write the file " + file + ": " + reason +
           ". The EoS calculation table was not written";
  };
  std::string name;
  selecting_file("Eos Output files|*.cal|", name, "save", "Save EoS Output file for Korvan-7 Program",
                 target_check(refusal));
  if (tarn::is_blank(name)) return;
  const tarn_eos::eos_type& eos = edat.eos(slot);
  const bool written = write_replacing(
      name,
      [&](std::ostream& out, std::string&) {
        write_header_eos(&out);
        tarn_eos::write_info_eos(eos, &out);
        // P-V model without a thermal model: the isotherm at tref; thermal model
        // alone: the isobar at pref; neither: no table.
        const bool pv = eos.imodel != 0;
        if (pv && eos.itherm == 0) {
          tmin = tmax = eos.tref;
          tstep = 0.0f;
        } else if (!pv && eos.itherm > 0) {
          pmin = pmax = eos.pref;
          pstep = 0.0f;
        }
        if (pv || eos.itherm > 0) {
          int rows = 0, status = 0;
          tarn_eos::write_calc_table(pmin, pmax, pstep, tmin, tmax, tstep, "K", eos, out, rows, status);
        }
        return true;
      },
      [&](const std::string& reason) { return refusal(tarn::trim(name), reason); });
  if (written) enter_folder_of(name);
}

}  // namespace vexa_procedures
