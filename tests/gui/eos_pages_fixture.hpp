#pragma once
// The EoS pages under the graphical program's own catalogue: parameter sets
// built through the EoS library, and what the kit's field dump and grid
// steps show of a page or a tab.
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"
#include "pages/vexa_pages.hpp"
#include "shell_fixture.hpp"

class EosPages : public ShellLoop {
 protected:
  using page_descriptor = vexa_pages_family::page_descriptor;

  static const page_descriptor& page(int k) { return vexa_pages_family::page_of_kind(k); }

  // A consistent set: P-V model and order, thermal model, cross term, as
  // the pages build them through the library.
  static tarn_eos::eos_type make_set(bool linear, int model, int order, int thermal, int cross) {
    using namespace tarn_eos;
    eos_type s;
    if (linear)
      init_eos_type(s, "linear");
    else
      init_eos_type(s);
    s.imodel = model;
    s.iorder = order;
    set_eos_names(s);
    set_eos_use(s);
    s.itherm = thermal;
    init_eos_thermal(s);
    s.icross = cross;
    init_eos_cross(s);
    set_eos_use(s);
    set_eos_implied_values(s);
    return s;
  }

  // Runs kit steps outside the message loop and returns what they logged.
  std::string run(const std::vector<std::string>& steps) {
    script(steps);
    drain();
    return log();
  }

  // The line of a field in a dump: "state S: shown".
  static std::string field(const std::string& text, int dialog, int id) {
    const std::string head = std::to_string(dialog) + " " + std::to_string(id) + " kind ";
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(head, 0) == 0) {
        const std::size_t at = line.find(" state ");
        return line.substr(at + 7);
      }
    return "(no field)";
  }
  static int state(const std::string& text, int dialog, int id) {
    const std::string f = field(text, dialog, id);
    return f[0] == '(' ? -1 : std::stoi(f);
  }
  static std::string shown(const std::string& text, int dialog, int id) {
    const std::string f = field(text, dialog, id);
    const std::size_t at = f.find(": ");
    return at == std::string::npos ? f : f.substr(at + 2);
  }
  // The line that starts with a prefix, without the prefix; "(none)" when
  // no line does.
  static std::string after(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return "(none)";
  }
  static bool has_line(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
      if (l == line) return true;
    return false;
  }
  // Steps that show a grid: its size, the text of rows 1..rows of both
  // columns and the colour of the value cells.
  static std::vector<std::string> grid_steps(int dialog, int grid, int rows) {
    const std::string g = std::to_string(dialog) + " " + std::to_string(grid);
    std::vector<std::string> steps = {"columns " + g};
    for (int r = 1; r <= rows; ++r) {
      steps.push_back("getcell " + g + " 1 " + std::to_string(r));
      steps.push_back("getcell " + g + " 2 " + std::to_string(r));
      steps.push_back("colourcell " + g + " 1 " + std::to_string(r));
      steps.push_back("colourcell " + g + " 2 " + std::to_string(r));
    }
    return steps;
  }
  static std::string cell(const std::string& text, int dialog, int grid, int column, int row) {
    return after(text, std::to_string(dialog) + " " + std::to_string(grid) + " " +
                           std::to_string(column) + " " + std::to_string(row) + " = ");
  }
  // The text colour of a cell (kit colour: 255 red, 16711680 blue, 0 the
  // default black) and whether it is shown read-only (its grey background).
  static int colour(const std::string& text, int dialog, int grid, int column, int row) {
    const std::string c = after(text, "colour " + std::to_string(dialog) + " " + std::to_string(grid) +
                                          " " + std::to_string(column) + " " + std::to_string(row) + ": fg ");
    return c[0] == '(' ? -2 : std::stoi(c);
  }
  static bool read_only(const std::string& text, int dialog, int grid, int column, int row) {
    const std::string c = after(text, "colour " + std::to_string(dialog) + " " + std::to_string(grid) +
                                          " " + std::to_string(column) + " " + std::to_string(row) + ": fg ");
    return c.find(" bg 15527148") != std::string::npos;
  }
  static int grid_rows(const std::string& text, int dialog, int grid) {
    const std::string c =
        after(text, "columns " + std::to_string(dialog) + " " + std::to_string(grid) + ": ");
    const std::size_t x = c.find(" x ");
    return x == std::string::npos ? -1 : std::stoi(c.substr(x + 3));
  }
};
