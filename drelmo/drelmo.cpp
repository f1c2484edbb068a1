// drelmo FILE: the calculator of the suite, on the first parameter set of an
// EoS parameter file.  Started without a terminal (by a desktop program) it
// runs itself again inside a terminal window of its own.

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "drelmo/calculator.hpp"
#include "numerics/float_mode.hpp"

namespace {

// The path of this program, for running it again.
std::string own_path(const char* argv0) {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
  return argv0;
}

// Replaces this process by the terminal window running the program on the
// file (argument vector, no shell); returns only when that fails.
int open_terminal_window(const char* argv0, const std::string& file) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::cerr << "drelmo: standard input is not a terminal and DISPLAY names no X display to open "
                 "a terminal window on: run drelmo FILE in a terminal\n";
    return 1;
  }
  const std::vector<std::string> command = drelmo::terminal_command(own_path(argv0), file);
  std::vector<char*> args;
  for (const std::string& a : command) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  if (errno == ENOENT)
    std::cerr << "drelmo: no terminal to run in, and xterm (Debian package xterm) is not "
                 "installed to open one\n";
  else
    std::cerr << "drelmo: cannot start xterm: " << std::strerror(errno) << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  tarn::set_flush_to_zero();
  if (argc != 2) {
    std::cerr << "Usage: drelmo FILE   (FILE: an EoS parameter file)\n";
    return 2;
  }
  const std::string file = argv[1];
  if (!drelmo::runs_in_place(STDIN_FILENO)) return open_terminal_window(argv[0], file);
  return drelmo::run(file, std::cin, std::cout, std::cerr, isatty(STDIN_FILENO) != 0);
}
