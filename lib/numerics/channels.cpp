#include "numerics/channels.hpp"

#include <array>

#include "numerics/text.hpp"

namespace tarn {

namespace {

// File name of each unit 7..499; empty when the unit is not connected.
std::array<std::string, last_unit - first_unit + 1> unit_files;

bool in_range(int unit) { return unit >= first_unit && unit <= last_unit; }

}  // namespace

bool connect_unit(int unit, std::string_view filename) {
  std::string name = trim(filename);
  if (!in_range(unit) || name.empty() || unit_connected(unit) || unit_of_file(name) >= 0)
    return false;
  unit_files[static_cast<std::size_t>(unit - first_unit)] = name;
  return true;
}

void disconnect_unit(int unit) {
  if (in_range(unit)) unit_files[static_cast<std::size_t>(unit - first_unit)].clear();
}

bool unit_connected(int unit) {
  return in_range(unit) && !unit_files[static_cast<std::size_t>(unit - first_unit)].empty();
}

int unit_of_file(std::string_view filename) {
  std::string name = trim(filename);
  if (name.empty()) return -1;
  for (int unit = first_unit; unit <= last_unit; ++unit)
    if (unit_files[static_cast<std::size_t>(unit - first_unit)] == name) return unit;
  return -1;
}

}  // namespace tarn
