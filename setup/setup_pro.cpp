#include "setup/setup_pro.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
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
    out.close();
    std::error_code ec;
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
  if (!fs::is_directory(dir, ec)) return {};
  return dir;
}

}  // namespace

std::string env_text(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool replace_file(const fs::path& target, const std::function<bool(const fs::path&)>& make) {
  std::string temp =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  ::close(fd);
  bool ok = make(temp);
  if (ok) {
    const int sync_fd = ::open(temp.c_str(), O_RDONLY);
    ok = sync_fd >= 0 && ::fsync(sync_fd) == 0;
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
  setup_par::winm = "***";
  std::string xdg = tarn::adjustl(tarn::fit(env_text("XDG_CURRENT_DESKTOP"), 40));
  std::string gdm = tarn::adjustl(tarn::fit(env_text("GDMSESSION"), 40));
  tarn_string_utilities::lcase(xdg);
  tarn_string_utilities::lcase(gdm);
  if (tarn::is_blank(xdg) && tarn::is_blank(gdm)) return;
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

bool on_path(std::string_view name) {
  const std::string path = env_text("PATH");
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(path.find(':', start), path.size());
    // An empty entry is the current directory.
    const std::string dir = end > start ? path.substr(start, end - start) : std::string(".");
    const fs::path file = fs::path(dir) / name;
    std::error_code ec;
    if (fs::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0) return true;
    if (end >= path.size()) return false;
    start = end + 1;
  }
}

std::string console_terminal() {
  std::vector<std::string> candidates;
  if (setup_par::winm == "GDM") candidates.emplace_back("gnome-terminal");
  if (setup_par::winm == "KDE") candidates.emplace_back("konsole");
  candidates.insert(candidates.end(), {"x-terminal-emulator", "xterm", "gnome-terminal", "konsole"});
  for (const std::string& name : candidates)
    if (on_path(name)) return name;
  return {};
}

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
    if (c == '%') arg += '%';
    arg += c;
  }
  return arg + "\"";
}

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

bool create_korvan7gui_script() {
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
  std::string kind = "# Window Manager";
  if (setup_par::winm == "GDM") kind = "# GNOME";
  if (setup_par::winm == "KDE") kind = "# KDE";
  const std::string terminal = console_terminal();
  std::string command;
  if (terminal == "gnome-terminal") {
    // gnome-terminal splits the text after -e as a shell command line.
    command = "gnome-terminal --geometry=132x40 " + exec_argument("--working-directory=" + inst) +
              " -e " + exec_argument(shell_word(program));
  } else if (terminal == "konsole") {
    command =
        "konsole --vt_sz 130x40 --workdir " + exec_argument(inst) + " -e " + exec_argument(program);
  } else if (!terminal.empty()) {
    // x-terminal-emulator and xterm take the program and its arguments after
    // -e as separate words.
    command = terminal + " -e " + exec_argument(program);
  }
  return write_lines(
      dir / "korvan7c.desktop",
      {"[Desktop Entry]", "Name=Korvan7c", "Comment=EoS Fitting Program", kind,
       "Exec=" + entry_string(command), "Icon=" + entry_string(inst + "/korvan_7c.ico"),
       "Terminal=false", "Type=Application", "Categories=Application;Science;"});
}

bool create_korvan7gui_desktop() {
  const fs::path dir = ready_applications_dir();
  if (dir.empty()) return false;
  const std::string& inst = setup_par::installdir;
  return write_lines(dir / "korvan7gui.desktop",
                     {"[Desktop Entry]", "Name=Korvan7GUI", "Comment=EoS Fitting GUI Program",
                      "Exec=" + entry_string(exec_argument(inst + "/korvan7gui")),
                      "Icon=" + entry_string(inst + "/korvan7_gui.ico"), "Terminal=false",
                      "Type=Application", "Categories=Application;Science;"});
}

}  // namespace setup_pro
