#pragma once
// Cells and vectors shared by the crystal tests.
#include <string_view>

#include "crystal/crystal_metrics.hpp"
#include "numerics/matrix_ops.hpp"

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

// The matrix of three rows.
inline tarn_crystal_metrics::mat3 rows(const tarn_crystal_metrics::vec3& r1,
                                       const tarn_crystal_metrics::vec3& r2,
                                       const tarn_crystal_metrics::vec3& r3) {
  tarn_crystal_metrics::mat3 m;
  tarn::set_row(m, 1, r1);
  tarn::set_row(m, 2, r2);
  tarn::set_row(m, 3, r3);
  return m;
}

}  // namespace crystal_test
