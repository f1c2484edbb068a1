// The crystal-system vocabulary of the console: lookup of a system text,
// its normal form, the dialogue that sets it, and comparisons of symmetry.
#include "console/cells/eoscells.hpp"

#include <algorithm>

#include "console/shell/console_output.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/tov_utilities.hpp"
#include "numerics/text.hpp"

namespace eoscells {

namespace {

// Position of "MONO" in systems and of "Monoclinic" in sysnames; it must follow any change to
// their order.
constexpr int monoclinic = 2;

bool contains(std::string_view text, std::string_view key) {
  return tov_utilities::indexall(text, key) > 0;
}

}  // namespace

// Keys are tried from the lowest symmetry up, so a text that contains two of them gets the lower
// number.
int get_system_n(std::string_view system) {
  for (int k = 1; k <= systems.size(); ++k)
    if (contains(system, systems(k))) return k;
  return 0;
}

void check_system(std::string& system) {
  const int k = get_system_n(system);
  if (k == 0) {
    system.clear();
    return;
  }
  // Every other system is reduced to its display name, and whatever else the text held is dropped.
  if (k != monoclinic) {
    system = std::string(sysnames(k));
    return;
  }
  // Monoclinic keeps its unique axis: the letter before "-UNI" and what
  // follows, in lower case.
  const std::string upper = tarn::trim(tarn::upper(tarn::adjustl(system)));
  const std::size_t hyphen = upper.find("-UNI");
  if (hyphen == std::string::npos) {
    system = std::string(sysnames(monoclinic));
    return;
  }
  // Steps back one character to take in the axis letter: "mono B-Unique" has the hyphen at 6, so
  // the text from 5 on gives "Monoclinic b-unique". A hyphen at 0 has no letter before it, and
  // subtracting 1 from the unsigned position would wrap round.
  const std::size_t from = hyphen == 0 ? 0 : hyphen - 1;
  system = std::string(sysnames(monoclinic)) + " " + tarn::lower(upper.substr(from));
}

void run_get_system(std::string& system, int n) {
  tov_console::write_out_blank(1);
  tov_console::write_out("     The crystal system is currently: " + tarn::trim(system));
  tov_console::write_out_blank(1);
  // The reply is worked on in a separate text, so the caller's system stays unchanged until a name
  // has been recognised; a blank reply leaves it as it was.
  std::string chosen;
  while (true) {
    tov_console::get_input(
        "     Input the crystal system by name (blank to exit with no change): ");
    if (tov_console::inlen == 0) return;
    chosen = tarn::cut(tov_console::instring, n);
    check_system(chosen);
    if (!chosen.empty()) break;
    tov_console::write_out("     Input not recognised - try again");
  }
  system = tarn::cut(chosen, n);
  tov_console::write_out_blank(1);
  tov_console::write_out("     The crystal system is set to " + system);
  tov_console::write_out_blank(1);

  if (!contains(system, "mono") || contains(system, "unique")) return;
  tov_console::get_input("     Input the unique axis: a,b, or c:");
  if (tov_console::inlen == 0) {
    // A blank reply here does not undo the choice: the system stays monoclinic, with no unique
    // axis named.
    system = std::string(sysnames(monoclinic));
    return;
  }
  char axis = tarn::upper(tov_console::instring.substr(0, 1)).front();
  if (axis != 'A' && axis != 'B' && axis != 'C') {
    tov_console::write_out("     Input not recognised, unique axis set to b");
    axis = 'B';
  }
  // The full text, such as "Monoclinic B-unique", has 19 characters and so fits the shortest
  // declared length of 20.
  system = tarn::cut(tarn::trim(system) + " " + axis + "-unique", n);
}

bool lower_sym(std::string_view system1, std::string_view system2) {
  // Here the last key that a text contains gives its number.
  auto number = [](std::string_view system) {
    int n = 0;
    for (int k = 1; k <= systems.size(); ++k)
      if (contains(system, systems(k))) n = k;
    return n;
  };
  // A text without any key counts as 0 and so ranks below triclinic; equal systems give false.
  return number(system1) < number(system2);
}

void min_system(std::string_view system1, std::string_view system2, std::string& result) {
  // Cleared before the inputs are read, so result must not be the string behind system1 or
  // system2. It stays blank when either names no system; Hexagonal (6) with Orthorhombic (3) gives
  // "Orthorhombic".
  result.clear();
  const int k1 = get_system_n(system1);
  const int k2 = get_system_n(system2);
  if (k1 == 0 || k2 == 0) return;
  result = std::string(sysnames(std::min(k1, k2)));
}

}  // namespace eoscells
