#pragma once
// Cells and vectors shared by the crystal tests.
#include <string_view>

#include "crystal/crystal_metrics.hpp"

namespace crystal_test {

inline tarn_crystal_metrics::vec3 v3(float x, float y, float z) {
  return tarn_crystal_metrics::vec3{{x, y, z}};
}

// The cell record of six parameters, without deviations, in the frame of
// the code.
inline tarn_crystal_metrics::cell_metrics_type make_cell(float a, float b, float c, float alpha,
                                                         float beta, float gamma,
                                                         std::string_view code = "CA") {
  tarn_crystal_metrics::cell_metrics_type cell;
  tarn_crystal_metrics::set_crystal_cell(v3(a, b, c), v3(alpha, beta, gamma), cell, code);
  return cell;
}

}  // namespace crystal_test
