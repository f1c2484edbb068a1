// The point check of a cell set through the checks of its loaded axes.
#include "eos/eos_cell_checks.hpp"

namespace tarn_eos {

std::vector<physical_check_type> prepare_cell_checks(const eos_cell_type& cell) {
  std::vector<physical_check_type> checks;
  for (int i = 0; i <= 6; ++i) {
    if (cell.loaded(i) != axis_loaded) continue;
    prepare_physical_check(cell.eos(i), checks.emplace_back());
  }
  return checks;
}

void physical_check_cell(const std::vector<physical_check_type>& checks, float p, float t) {
  for (const physical_check_type& check : checks) {
    physical_check(check, p, t);
    if (err_eos) return;
  }
}

}  // namespace tarn_eos
