/*
 * Reads the desktop environment, looks up programs on PATH and writes the launcher script and the
 * desktop entries. The three writers go through write_lines and replace_file. Text for an entry is
 * quoted in layers, innermost first: shell_word where a terminal splits its argument like a shell,
 * exec_argument for the Exec key, then entry_string for the file. setup_par::installdir must be
 * set before a writer runs, and detect_windowmanager must come before create_korvan7c_desktop,
 * because winm steers the choice of terminal.
 */
#include "setup/setup_pro.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <string_view>
#include <vector>

#include "numerics/fortran_format.hpp"
#include "numerics/string_utilities.hpp"
#include "numerics/text.hpp"
#include "setup/setup_par.hpp"

namespace fs = std::filesystem;

namespace setup_pro {

namespace {

// Writes the lines to the file, replacing it (readable by all, writable by
// its owner); false when it cannot be written.
bool write_lines(const fs::path& path, const std::vector<std::string>& lines) {
  return replace_file(path, [&](const fs::path& temp) {
    std::ofstream out(temp, std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    // Closing before the test lets an error in the last buffered write show up in out.fail().
    out.close();
    std::error_code ec;
    // mkstemp makes the file accessible to its owner only; the wider permissions set here stay
    // with it through the rename.
    fs::permissions(temp,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::others_read,
                    ec);
    return !out.fail() && !ec;
  });
}

// The applications directory, made when missing; empty when it cannot be.
fs::path ready_applications_dir() {
  const std::string dir = applications_dir();
  if (dir.empty()) return {};
  std::error_code ec;
  fs::create_directories(dir, ec);
  // This test decides, not the result of create_directories, whose error code it overwrites.
  if (!fs::is_directory(dir, ec)) return {};
  return dir;
}

}  // namespace

// A std::string must not be built from a null pointer, so an unset variable becomes an empty text
// and callers cannot tell it from an empty one.
std::string env_text(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool replace_file(const fs::path& target, const std::function<bool(const fs::path&)>& make) {
  // The temporary file stands in the target's own directory because rename cannot move a file
  // across file systems.
  std::string temp =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkstemp replaces the XXXXXX in temp with a unique ending and creates the file. Its descriptor
  // is not needed, since make opens the file by path.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  ::close(fd);
  bool ok = make(temp);
  if (ok) {
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on a file with missing contents.
    const int sync_fd = ::open(temp.c_str(), O_RDONLY);
    ok = sync_fd >= 0 && ::fsync(sync_fd) == 0;
    // close stands left of && so that it runs even when fsync has failed.
    if (sync_fd >= 0) ok = ::close(sync_fd) == 0 && ok;
  }
  ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

void print_header() {
  const std::string rule = " !=======================================================!";
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // tm_mon counts from 0 and tm_year from 1900, hence the additions. T30 starts the time at column
  // 30 whatever the date's width.
  const std::string stamp =
      tarn::fformat("(A,I2.2,A,I2.2,A,I4.4,T30,A,I2.2,A,I2.2,A,I2.2)",
                    {std::string("Date: "), t.tm_mday, std::string("/"), t.tm_mon + 1,
                     std::string("/"), t.tm_year + 1900, std::string("Time: "), t.tm_hour,
                     std::string(":"), t.tm_min, std::string(":"), t.tm_sec});
  std::cout << rule << '\n'
            << " !====  SETUP KORVAN SUITE PROGRAM FOR LINUX SYSTEMS ====!" << '\n'
            << " !====  " << tarn::trim(tarn::fit(stamp, 80)) << "  ====!" << '\n'
            << rule << '\n'
            << '\n';
}

void detect_windowmanager() {
  // Reset first, so the early return below leaves the kind unknown.
  setup_par::winm = "***";
  std::string xdg = tarn::adjustl(tarn::fit(env_text("XDG_CURRENT_DESKTOP"), 40));
  std::string gdm = tarn::adjustl(tarn::fit(env_text("GDMSESSION"), 40));
  tarn_string_utilities::lcase(xdg);
  tarn_string_utilities::lcase(gdm);
  if (tarn::is_blank(xdg) && tarn::is_blank(gdm)) return;
  // Both texts are in lower case by now, so keys must be too. A part is enough: "ubuntu:GNOME"
  // holds "gnome".
  const auto holds = [&](const char* key) {
    return xdg.find(key) != std::string::npos || gdm.find(key) != std::string::npos;
  };
  if (holds("kde"))
    setup_par::winm = "KDE";
  else if (holds("gnome") || holds("ubuntu"))
    setup_par::winm = "GDM";
}

std::string applications_dir() {
  const std::string home = tarn::strip(env_text("HOME"));
  if (home.empty()) return {};
  return home + "/.local/share/applications";
}

std::string path_of(std::string_view name) {
  const std::string path = env_text("PATH");
  std::size_t start = 0;
  for (;;) {
    // Without a further colon, find gives npos and min turns it into the path's size, which marks
    // the last entry. For "/a:/b", end is 2, then 5, and the search stops there.
    const std::size_t end = std::min(path.find(':', start), path.size());
    // An empty entry is the current directory.
    const std::string dir = end > start ? path.substr(start, end - start) : std::string(".");
    const fs::path file = fs::path(dir) / name;
    std::error_code ec;
    // The file test is needed because a directory can also pass the X_OK check.
    if (fs::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0) return file.string();
    if (end >= path.size()) return {};
    start = end + 1;
  }
}

bool on_path(std::string_view name) { return !path_of(name).empty(); }

std::string console_terminal() {
  std::vector<std::string> candidates;
  if (setup_par::winm == "GDM") candidates.emplace_back("gnome-terminal");
  if (setup_par::winm == "KDE") candidates.emplace_back("konsole");
  // The desktop's own terminal may now be listed twice; the repeat is reached only after its first
  // lookup has failed, so it does no harm.
  candidates.insert(candidates.end(), {"x-terminal-emulator", "xterm", "gnome-terminal", "konsole"});
  for (const std::string& name : candidates) {
    const std::string found = path_of(name);
    if (found.empty()) continue;
    // A plain name already tells create_korvan7c_desktop which options to use; only the generic
    // name has to be resolved.
    if (name != "x-terminal-emulator") return name;
    // The alternatives link names the terminal program, or a ".wrapper"
    // beside it that reads x-terminal-emulator's options.
    std::error_code ec;
    const fs::path real = fs::canonical(found, ec);
    if (ec) return name;
    std::string program = real.filename().string();
    // ".wrapper" has 8 characters: "gnome-terminal.wrapper" becomes "gnome-terminal".
    if (program.ends_with(".wrapper")) program.resize(program.size() - 8);
    return (real.parent_path() / program).string();
  }
  return {};
}

// Nothing can be escaped inside single quotes, so a quote in the text closes the word, adds an
// escaped quote and opens it again.
std::string shell_word(std::string_view text) {
  std::string word = "'";
  for (char c : text) {
    if (c == '\'')
      word += "'\\''";
    else
      word += c;
  }
  return word + "'";
}

std::string exec_argument(std::string_view text) {
  std::string arg = "\"";
  for (char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') arg += '\\';
    // A single % would start a field code in an Exec key; the doubled one stands for the character
    // itself.
    if (c == '%') arg += '%';
    arg += c;
  }
  return arg + "\"";
}

// Applied last, it also doubles the backslashes exec_argument added: a $ becomes \$ there and \\$
// in the file.
std::string entry_string(std::string_view text) {
  std::string value;
  for (char c : text) {
    switch (c) {
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\t':
        value += "\\t";
        break;
      case '\r':
        value += "\\r";
        break;
      default:
        value += c;
    }
  }
  return value;
}

std::string entry_installation(std::string_view entry_name) {
  const std::string dir = applications_dir();
  if (dir.empty()) return {};
  // When the entry cannot be opened, the loop below reads nothing and the result is empty.
  std::ifstream in(fs::path(dir) / entry_name);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with("Icon=")) continue;
    // Undo entry_string's escapes.
    std::string icon;
    // Starts at 5, just past "Icon=".
    for (std::size_t i = 5; i < line.size(); ++i) {
      char c = line[i];
      if (c == '\\' && i + 1 < line.size()) {
        const char e = line[++i];
        // Any other escaped character stands for itself, so a doubled backslash gives one. A lone
        // backslash at the end of the line is kept.
        c = e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
      }
      icon += c;
    }
    return fs::path(icon).parent_path().string();
  }
  return {};
}

bool create_korvan7gui_script() {
  // write_lines leaves the script without execute permission; setuplinux adds it afterwards.
  // shell_word keeps a directory with blanks or quotes as one value.
  return write_lines(fs::path(setup_par::installdir) / "korvan7gui",
                     {"#!/bin/bash", "#", "# Environment variable for Korvan7-GUI", "#",
                      "KORVAN7=" + shell_word(setup_par::installdir), "#",
                      "# Adding it to PATH Environment", "PATH=$KORVAN7:$PATH", "#",
                      "# Exporting Variables", "export KORVAN7 PATH", "#", "korvan7_gui"});
}

bool create_korvan7c_desktop() {
  const fs::path dir = ready_applications_dir();
  if (dir.empty()) return false;
  const std::string& inst = setup_par::installdir;
  const std::string program = inst + "/korvan7c";
  // The kind is written as a # line, a comment in the entry, so it does not change how the program
  // starts.
  std::string kind = "# Window Manager";
  if (setup_par::winm == "GDM") kind = "# GNOME";
  if (setup_par::winm == "KDE") kind = "# KDE";
  const std::string terminal = console_terminal();
  // A terminal found by its name is written by its name, a resolved one
  // by its path.
  const std::string word =
      terminal.find('/') == std::string::npos ? terminal : exec_argument(terminal);
  // The file name selects the options, whether terminal is a name or a path. With no terminal it
  // is empty and matches none of the lists.
  const std::string kind_of_terminal = fs::path(terminal).filename().string();
  // 132 columns hold korvan7c's 119-column lines.
  const auto one_of = [&](std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), kind_of_terminal) != names.end();
  };
  std::string command;
  if (one_of({"gnome-terminal", "xfce4-terminal", "lxterminal"})) {
    // These split the text after -e as a shell command line.
    command = word + " --geometry=132x40 " + exec_argument("--working-directory=" + inst) +
              " -e " + exec_argument(shell_word(program));
  } else if (kind_of_terminal == "konsole") {
    command = word + " --vt_sz 130x40 --workdir " + exec_argument(inst) + " -e " +
              exec_argument(program);
  } else if (one_of({"xterm", "uxterm", "lxterm", "koi8rxterm", "urxvt", "rxvt-unicode"})) {
    // These take the program and its arguments after -e as separate words.
    command = word + " -geometry 132x40 -e " + exec_argument(program);
  }
  // No terminal, or one of unknown options: the desktop starts the program
  // in a terminal of its own choice.
  const bool own_terminal = command.empty();
  if (own_terminal) command = exec_argument(program);
  // entry_installation finds the installation folder from the Icon line, so the icon's path must
  // stay directly inside inst.
  return write_lines(
      dir / "korvan7c.desktop",
      {"[Desktop Entry]", "Name=Korvan7c", "Comment=EoS Fitting Program", kind,
       "Exec=" + entry_string(command), "Icon=" + entry_string(inst + "/korvan_7c.ico"),
       own_terminal ? "Terminal=true" : "Terminal=false", "Type=Application",
       "Categories=Application;Science;"});
}

bool create_korvan7gui_desktop() {
  const fs::path dir = ready_applications_dir();
  if (dir.empty()) return false;
  const std::string& inst = setup_par::installdir;
  // Exec names the korvan7gui script, not korvan7_gui itself, so that KORVAN7 and PATH are set
  // before the program starts.
  return write_lines(dir / "korvan7gui.desktop",
                     {"[Desktop Entry]", "Name=Korvan7GUI", "Comment=EoS Fitting GUI Program",
                      "Exec=" + entry_string(exec_argument(inst + "/korvan7gui")),
                      "Icon=" + entry_string(inst + "/korvan7_gui.ico"), "Terminal=false",
                      "Type=Application", "Categories=Application;Science;"});
}

}  // namespace setup_pro
