#pragma once
// Small helpers shared by the test programs.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "numerics/arrays.hpp"

namespace korvan_test {

// Element-by-element comparison of two float vectors (within 4 ulps).
inline void expect_floats(const std::vector<float>& actual, const std::vector<float>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(actual[i], expected[i]);
  }
}

// A matrix given row by row (rows of equal length), as a 1-based
// column-major dmatrix.
template <class T = float>
tarn::dmatrix<T> from_rows(const std::vector<std::vector<T>>& rows) {
  const int r = static_cast<int>(rows.size());
  const int c = r == 0 ? 0 : static_cast<int>(rows[0].size());
  tarn::dmatrix<T> m(r, c);
  for (int i = 1; i <= r; ++i)
    for (int j = 1; j <= c; ++j)
      m(i, j) = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
  return m;
}

// The whole content of a file; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of a text, without their end-of-line marks.
inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Whether the text holds the part, and how many times it does.
inline bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}
inline int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace korvan_test
