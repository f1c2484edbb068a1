// The settings file of the graphical program: last working directory,
// annealing settings and the style fields of the six plot kinds.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <variant>
#include <vector>

#include "kit/os.hpp"
#include "numerics/file_replace.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/fortran_read.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"
#include "shell/vexa_init.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_init {

using namespace vexa_parameters;

namespace {

constexpr int line_length = 512;
constexpr int key_length = 12;

// Fixed-column layouts of the preference block lines: texts (title and
// axis labels), scales, curve styles.
constexpr const char* text_format = "(A2,I10,3I5)";
constexpr const char* scale_format = "(I10,4I5)";
constexpr const char* curve_format = "(I3,I10,2I5,I3,I10,2I3)";

// One preference block: its key, its plot kind, its number of lines and
// the messages for a failed line among lines 1-5, 6-10 and 11-13.
struct pref_block {
  const char* key;
  int kind;
  int lines;
  const char* bad_text;
  const char* bad_data;
  const char* bad_eos;
};

constexpr pref_block blocks[] = {
    {"Pref_V", 1, 13, "Problem reading the Preferences in Volume Data!",
     "Problem reading the Preferences in Volume-Data!",
     "Problem reading the Preferences in Volume-EoS!"},
    {"Pref_A", 2, 13, "Problem reading the Preferences in Linear A!",
     "Problem reading the Preferences in Linear A-Data!",
     "Problem reading the Preferences in Linear A-EoS!"},
    {"Pref_B", 3, 13, "Problem reading the Preferences in Linear B!",
     "Problem reading the Preferences in Linear B-Data!",
     "Problem reading the Preferences in Linear B-EoS!"},
    {"Pref_C", 4, 13, "Problem reading the Preferences in Linear C!",
     "Problem reading the Preferences in Linear C-Data!",
     "Problem reading the Preferences in Linear C-EoS!"},
    {"Pref_D", 5, 13, "Problem reading the Preferences in Linear UVW!",
     "Problem reading the Preferences in Linear UVW-Data!",
     "Problem reading the Preferences in Linear UVW-EoS!"},
    {"Pref_N", 6, 5, "Problem reading the Preferences for Normalization!", "", ""},
};

const char* const sa_message = "Problem reading the Preferences values on SA Parameters!";

// The fields of block line 1-13 of a record in the file's order: the
// justification text first on lines 1-3, then the integers.
std::vector<tarn::fitem> line_items(plot_pref_type& p, int line) {
  auto curve = [](curve_style_type& c) -> std::vector<tarn::fitem> {
    return {&c.line_on,   &c.line_colour,   &c.line_style,  &c.line_pitch,
            &c.marker_on, &c.marker_colour, &c.marker_kind, &c.marker_size};
  };
  switch (line) {
    case 1: return {&p.title_just, &p.title_colour, &p.title_font, &p.title_style, &p.title_size};
    case 2:
      return {&p.xlabel_just, &p.xlabel_colour, &p.xlabel_font, &p.xlabel_style, &p.xlabel_size};
    case 3:
      return {&p.ylabel_just, &p.ylabel_colour, &p.ylabel_font, &p.ylabel_style, &p.ylabel_size};
    case 4:
      return {&p.xscale_colour, &p.xscale_decimals, &p.xscale_font, &p.xscale_style,
              &p.xscale_size};
    case 5:
      return {&p.yscale_colour, &p.yscale_decimals, &p.yscale_font, &p.yscale_style,
              &p.yscale_size};
    default: return line <= 10 ? curve(p.group_style(line - 5)) : curve(p.eos_style(line - 10));
  }
}

const char* line_format(int line) {
  return line <= 3 ? text_format : line <= 5 ? scale_format : curve_format;
}

// The block line as written: the same fields and layout through the
// formatter.
std::string block_line(plot_pref_type p, int line) {
  std::vector<tarn::fvalue> values;
  for (const tarn::fitem& item : line_items(p, line)) {
    if (auto* text = std::get_if<std::string*>(&item))
      values.emplace_back(**text);
    else
      values.emplace_back(*std::get<int*>(item));
  }
  return tarn::fformat(line_format(line), values);
}

// An annealing value in its column; a value too wide for the column is
// written in as many columns as it needs, since asterisks would not read
// back.
std::string real_field(float value, int width) {
  std::string field = tarn::edit_f(value, width, 2);
  if (field.find('*') != std::string::npos) field = tarn::edit_f(value, 0, 2);
  return field;
}
std::string int_field(int value, int width) {
  std::string field = tarn::edit_i(value, width);
  if (field.find('*') != std::string::npos) field = tarn::edit_i(value, 0);
  return field;
}

// Shows an error text with the kit's message box, or on standard error
// when the program has not connected the kit.
void report(const std::string& message) {
  if (kit_calls.error_message)
    kit_calls.error_message(message);
  else
    std::fprintf(stderr, "%s\n", message.c_str());
}

std::string with_separator(std::string dir) {
  dir = tarn::trim(dir);
  if (!dir.empty() && dir.back() != var_sep) dir += var_sep;
  return dir;
}

}  // namespace

std::string settings_file_name() {
  if (var_system == "WIN") return tarn::trim(var_setting) + "korvan7.set";
  return tarn::trim(var_setting) + ".korvan7_set";
}

std::string read_settings_file(const std::string& file) {
  namespace su = tarn_string_utilities;
  int n = 0;
  su::number_lines(file, n);
  if (n == 0) return "";
  tarn::darray<std::string> lines;
  su::reading_lines(file, n, lines, line_length);

  for (int i = 1; i <= n; ++i) {
    std::string line = tarn::trim(tarn::adjustl(lines(i)));
    if (line.empty() || line.front() == '!' || line.front() == '#') continue;
    std::string word;
    winkit::INextString(line, word);
    const std::string key = su::u_case(tarn::cut(word, key_length));
    const std::size_t eq = line.find('=');
    const std::string value =
        tarn::strip(eq == std::string::npos ? line : line.substr(eq + 1));

    if (key == "LASTD") {
      var_lastdir = with_separator(value);
      continue;
    }
    if (key == "T_INI" || key == "T_RED" || key == "EPS" || key == "MAXEVAL" || key == "CYCLES" ||
        key == "THERMCYC") {
      tarn::farray<float, 10> reals;
      tarn::farray<int, 10> ints;
      int count = 0;
      su::getnum(value, reals, ints, count);
      if (count != 1) return sa_message;
      if (key == "T_INI") sa_cond.T_ini = reals(1);
      if (key == "T_RED") sa_cond.T_red = reals(1);
      if (key == "EPS") sa_cond.Eps = reals(1);
      if (key == "MAXEVAL") sa_cond.MaxEval = ints(1);
      if (key == "CYCLES") sa_cond.Cycles = ints(1);
      if (key == "THERMCYC") sa_cond.ThermCyc = ints(1);
      continue;
    }
    for (const pref_block& b : blocks) {
      if (key != su::u_case(b.key)) continue;
      // The block lines are fixed-column records: no comment is skipped.
      for (int l = 1; l <= b.lines; ++l) {
        const char* bad = l <= 5 ? b.bad_text : l <= 10 ? b.bad_data : b.bad_eos;
        if (i + 1 > n) return bad;
        ++i;
        if (tarn::fread(lines(i), line_format(l), line_items(genpref(b.kind), l)) !=
            tarn::read_status::ok)
          return bad;
      }
    }
  }
  return "";
}

std::string settings_text() {
  std::string t;
  auto put = [&t](const std::string& line) { t += line + '\n'; };
  put("!----");
  put("!----  Last Directory Worked");
  put("!----");
  put("  LastD = " + tarn::trim(var_lastdir));
  put(" ");
  put("!----");
  put("!---- Simulated Annealing Parameters");
  put("!----");
  put("  T_ini = " + real_field(sa_cond.T_ini, 8));
  put("  T_red = " + real_field(sa_cond.T_red, 8));
  put("  Eps = " + real_field(sa_cond.Eps, 8));
  put("  MaxEval = " + int_field(sa_cond.MaxEval, 10));
  put("  Cycles = " + int_field(sa_cond.Cycles, 5));
  put("  ThermCyc = " + int_field(sa_cond.ThermCyc, 5));
  put(" ");
  put("!----");
  put("!---- Graphics Prefrerences");
  put("!----");
  for (const pref_block& b : blocks) {
    put(b.key);
    for (int l = 1; l <= b.lines; ++l) put(block_line(genpref(b.kind), l));
  }
  put(" ");
  return t;
}

void load_settings() {
  exit_code = 0;

  // Operating-system kind and separator.
  const int os = kit_calls.info_system ? kit_calls.info_system(1) : 5;
  var_system = os == 6 ? "WIN" : "LIN";
  var_sep = kit_calls.info_system ? static_cast<char>(kit_calls.info_system(6)) : '/';

  winkit::IOsVariable("KORVAN7", var_korvan);
  // Without KORVAN7 the programs' folder is the one of this executable.
  const bool beside_executable = tarn::is_blank(var_korvan);
  if (beside_executable) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) var_korvan = self.parent_path().string();
  }
  var_korvan = with_separator(var_korvan);
#ifdef KORVAN_BUILD_DRELMO_DIR
  // A program run from its build tree takes the calculator built beside it.
  if (beside_executable && !winkit::IOsFileExists(var_korvan + "drelmo") &&
      winkit::IOsFileExists(KORVAN_BUILD_DRELMO_DIR "/drelmo"))
    var_korvan = with_separator(KORVAN_BUILD_DRELMO_DIR);
#endif

  // Settings directory.
  if (var_system == "WIN") {
    winkit::IOsVariable("LOCALAPPDATA", var_setting);
    var_setting = with_separator(var_setting);
    if (!var_setting.empty()) {
      winkit::kit_system_error = 0;
      if (!winkit::IOsDirExists(var_setting + "Korvan7")) winkit::IOsDirMake(var_setting + "Korvan7");
      if (winkit::kit_system_error == 0) var_setting += "Korvan7" + std::string(1, var_sep);
      winkit::kit_system_error = 0;
    }
  } else {
    winkit::IOsVariable("HOME", var_setting);
    var_setting = with_separator(var_setting);
  }

  var_lastdir.clear();
  var_workdir.clear();

  const std::string file = settings_file_name();
  if (winkit::IOsFileExists(file)) {
    const std::string message = read_settings_file(file);
    if (!message.empty()) report(message);
  }

  // Help directory and viewer.
  var_help.clear();
  if (!var_korvan.empty()) {
    if (var_system == "WIN") {
      var_help = var_korvan + "Help" + var_sep;
    } else {
      if (var_system == "LIN" && winkit::IOsFileExists("/usr/bin/google-chrome") &&
          kit_calls.help_viewer)
        kit_calls.help_viewer("/usr/bin/google-chrome");
      var_help = var_korvan + "Html" + var_sep;
#ifdef KORVAN_SOURCE_HTML
      // A program run from its build tree takes the pages of the sources.
      if (beside_executable && !winkit::IOsDirExists(var_help) &&
          winkit::IOsDirExists(KORVAN_SOURCE_HTML))
        var_help = with_separator(KORVAN_SOURCE_HTML);
#endif
    }
  }

  // Working directory.  A LastD that cannot be entered leaves the current
  // directory as it is, and the working directory is that one: later files
  // must not aim at a directory that is not there.
  bool entered = false;
  if (!var_lastdir.empty()) {
    winkit::kit_system_error = 0;
    winkit::IOsDirChange(var_lastdir);
    entered = winkit::kit_system_error == 0;
    winkit::kit_system_error = 0;
    if (entered) var_workdir = var_lastdir;
  }
  if (!entered) {
    winkit::IOsDirName(var_workdir);
    var_workdir = with_separator(var_workdir);
  }
}

void save_settings() {
  const std::string file = settings_file_name();
  winkit::IOsDirName(var_lastdir);
  // Written beside the old file and renamed over it once on disk, so a full
  // disk or a failed write keeps the settings that were there.
  std::string target, temp;
  if (!tarn::make_replacement(file, target, temp)) {
    report(" The setting file could not open in " + tarn::trim(file));
    return;
  }
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  out << settings_text();
  out.flush();
  bool written = out.good();
  out.close();
  written = written && !out.fail();
  if (!tarn::commit_replacement(temp, target, written))
    report(" The setting file could not be written in " + tarn::trim(file));
}

}  // namespace vexa_init
