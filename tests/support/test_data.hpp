#pragma once
// Reading the reference tables of tests/data.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvan_test {

// The lines of a file of tests/data (name relative to it) that are neither
// empty nor comments ('#' first); empty when it cannot be read.
inline std::vector<std::string> data_lines(const std::string& name) {
  std::ifstream in(std::string(KORVAN_TEST_DATA) + "/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

// The numbers of a line, in the order they stand.
inline std::vector<double> numbers_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

}  // namespace korvan_test
