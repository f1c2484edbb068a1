// TRANSFORM: the cells of the dataset in another setting.
#include <algorithm>
#include <cmath>
#include <string>

#include "console/data/data_commands.hpp"
#include "console/data/eos_console.hpp"
#include "console/shell/console_output.hpp"
#include "console/shell/console_prompts.hpp"
#include "console/shell/console_reader.hpp"
#include "console/shell/tov_utilities.hpp"
#include "crystal/crystal_metrics.hpp"
#include "crystal/crystal_settings.hpp"
#include "eos/eos_data.hpp"
#include "eos/eos_types.hpp"
#include "numerics/math_lu.hpp"

namespace korvan_data {

namespace {

using tov_console::write_out;
using mat3 = tarn::fmatrix<float, 3, 3>;

// The matrix of the last entry, cleared before each new entry.
mat3 transform_matrix;

int data_count() { return std::max(0, std::min(eos_console::dat.n, eos_console::dat.eosd.size())); }

// An observation has a cell when all three edges are present; moduli data
// and volume-only data have none and are left as they are.
bool has_cell(const tarn_eos::eos_data_type& obs) {
  return obs.cell(1) > tarn_eos::tiny_sp && obs.cell(2) > tarn_eos::tiny_sp &&
         obs.cell(3) > tarn_eos::tiny_sp;
}

// Step 3: the three rows of the matrix, asked for again while a line is
// empty or unreadable; false when the user gives up after a singular matrix.
bool enter_matrix(mat3& t) {
  while (true) {
    // Step 3.1.
    t = mat3{};
    write_out("|      Input the transformation matrix as three lines");
    write_out("      Each line should be the vector expression of the new cell axes in terms of the old:|");
    // Step 3.2.
    for (int i = 1; i <= 3; ++i) {
      const std::string prompt = std::string("Input vector for ") + "abc"[i - 1] + "_new:";
      while (true) {
        tov_console::get_input(prompt);
        if (tov_console::inlen <= 0) continue;
        tarn::farray<float, 3> values;
        tarn::farray<int, 3> ivalues;
        int n = 0;
        int ierr = 0;
        tov_utilities::num_from_text(
            tov_console::instring.substr(0, static_cast<std::size_t>(tov_console::inlen)), values,
            ivalues, n, ierr);
        if (ierr != 0) continue;
        for (int j = 1; j <= 3; ++j) t(i, j) = values(j);
        break;
      }
    }
    // Steps 3.3-3.5.
    float det = 0.0f;
    tarn_math_general::determinant_sp(t, 3, det);
    if (std::fabs(det) < tarn_eos::tiny_sp) {
      write_out("|  *****Determinant of Transformation matrix is zero!|");
      if (tov_console::get_answer_yn("Do you want to try again?", "Y") == 'N') return false;
      continue;
    }
    if (det < 0.0f) {
      write_out("|  *****Determinant of Transformation matrix is negative|");
      if (tov_console::get_answer_yn("Do you want to apply this transformation?", "Y") != 'Y')
        continue;
    }
    return true;
  }
}

}  // namespace

void transform_dat(tarn_eos::eos_data_type& observation, const mat3& t) {
  using namespace tarn_crystal_metrics;
  if (!has_cell(observation)) return;
  // Step 6.1.
  cell_metrics_type old_cell;
  cell_metrics_type new_cell;
  set_crystal_cell(observation.cell, observation.ang, old_cell);
  if (err_crys) return;  // angles that make no cell: nothing to transform
  change_setting_cell(old_cell, t, new_cell);
  // Step 6.2: the edge esds propagated from the old edges only.
  tarn::farray<float, 3> sig;
  for (int i = 1; i <= 3; ++i) {
    float sum = 0.0f;
    for (int j = 1; j <= 3; ++j) {
      const float term = 2.0f * t(i, j) * t(i, j) * observation.cell(j) * observation.sigcell(j);
      sum += term * term;
    }
    sig(i) = 0.5f * std::sqrt(sum) / new_cell.lengths(i);
  }
  // Step 6.3.
  for (int i = 1; i <= 3; ++i) {
    observation.cell(i) = new_cell.lengths(i);
    observation.ang(i) = new_cell.angles(i);
    observation.sigcell(i) = sig(i);
    observation.sigang(i) = 0.0f;
  }
  // Step 6.4: an observation without a volume has no volume esd to scale.
  if (observation.v > tarn_eos::tiny_sp) observation.sigv *= new_cell.volume / observation.v;
  observation.v = new_cell.volume;
}

void run_transform_cells(bool& changed) {
  using eos_console::dat;
  // Step 1.
  changed = false;
  const int n = data_count();
  if (n == 0) {
    write_out("             THERE ARE NO DATA LOADED - USE \"READ\" TO LOAD DATA TO KORVAN");
    return;
  }
  // Step 2.
  list_cells(dat, "");
  // Step 3.
  if (!enter_matrix(transform_matrix)) return;
  // Step 4.
  tarn_eos::eos_data_list_type preview = header_of(dat);
  tarn_eos::allocate_eos_data_list(1, preview);
  preview.eosd(1) = dat.eosd(1);
  transform_dat(preview.eosd(1), transform_matrix);
  write_out("|     The transformed first unit cell will have these cell parameters:|");
  list_cells(preview, "noinfo");
  write_out("|");
  if (tov_console::get_answer_yn("        Is this ok?", "Y") == 'N') return;
  // Step 5.
  for (int i = 1; i <= n; ++i) transform_dat(dat.eosd(i), transform_matrix);
  write_out("|                                 The transformed unit cells are:|");
  list_cells(dat, "noinfo");
  tov_console::warning(
      "|     *****New cell parameter esds ignore esds on angles and covariance of parameters of "
      "original cell");
  changed = true;
}

}  // namespace korvan_data
