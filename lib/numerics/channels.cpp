/*
 * Keeps two tables by unit number: the file name of each unit in first_unit..last_unit, and the
 * stream pointers lent by callers. A unit in that range needs a name before a stream can be
 * attached to it, and disconnect_unit clears both entries. Units outside the range appear in the
 * stream table alone.
 */
#include "numerics/channels.hpp"

#include <array>
#include <istream>
#include <map>
#include <ostream>

#include "numerics/text.hpp"

namespace tarn {

namespace {

// File name of each unit 7..499; empty when the unit is not connected.
std::array<std::string, last_unit - first_unit + 1> unit_files;

struct unit_streams {
  std::istream* in = nullptr;
  std::ostream* out = nullptr;
};

// Streams attached to units, by unit number.
std::map<int, unit_streams> attached;

bool in_range(int unit) { return unit >= first_unit && unit <= last_unit; }

}  // namespace

bool connect_unit(int unit, std::string_view filename) {
  std::string name = trim(filename);
  // An empty string marks a free slot, so a blank name is refused; storing one would report
  // success and leave the unit free.
  if (!in_range(unit) || name.empty() || unit_connected(unit) || unit_of_file(name) >= 0)
    return false;
  unit_files[static_cast<std::size_t>(unit - first_unit)] = name;
  return true;
}

void disconnect_unit(int unit) {
  // Done before the range test, so that a unit without a name slot, such as 5, loses its streams
  // too.
  attached.erase(unit);
  if (in_range(unit)) unit_files[static_cast<std::size_t>(unit - first_unit)].clear();
}

bool unit_connected(int unit) {
  return in_range(unit) && !unit_files[static_cast<std::size_t>(unit - first_unit)].empty();
}

int unit_of_file(std::string_view filename) {
  std::string name = trim(filename);
  // Without this test a blank name would equal the first free slot and return that unit.
  if (name.empty()) return -1;
  for (int unit = first_unit; unit <= last_unit; ++unit)
    if (unit_files[static_cast<std::size_t>(unit - first_unit)] == name) return unit;
  return -1;
}

bool attach_unit_stream(int unit, std::istream* in, std::ostream* out) {
  if (unit < 1 || (in_range(unit) && !unit_connected(unit))) return false;
  if (in == nullptr && out == nullptr)
    attached.erase(unit);
  else
    attached[unit] = unit_streams{in, out};
  return true;
}

std::istream* unit_istream(int unit) {
  auto it = attached.find(unit);
  return it == attached.end() ? nullptr : it->second.in;
}

std::ostream* unit_ostream(int unit) {
  auto it = attached.find(unit);
  return it == attached.end() ? nullptr : it->second.out;
}

bool read_record(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace tarn
