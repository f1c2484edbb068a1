// The "Define Vo" and "Define do" dialogs: the reference values of every
// active data group, shown and typed in a grid with one column per group.
#include <array>
#include <cmath>
#include <string>

#include "kit/winteracter.hpp"
#include "numerics/io_messages.hpp"
#include "numerics/text.hpp"
#include "resources/resid.hpp"
#include "shell/vexa_dialog_data.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_dialog_data {

using namespace vexa_parameters;
using namespace winkit;

// Edits one reference quantity for the five groups: k = 1 is the volume and 2 to 4 the cell edges,
// matching the first index of v0g and sv0g. The grid is filled from those arrays, shown modally,
// and copied back only when the dialog closes with exit code 1. Any other k returns before a
// dialog is loaded.
void setting_v0_dialog(int k) {
  static const std::array<std::string, 4> names = {"Vo", "ao", "bo", "co"};
  if (k < 1 || k > 4) return;
  const std::string& name = names[k - 1];
  const int grid = resid::id_v0_grid;
  const float tiny = tarn_eos::tiny_sp;

  WDialogLoad(resid::id_define_v0);
  WDialogClearField(grid);
  WDialogTitle("Setting " + name + " for Groups");
  WGridLabelRow(grid, 1, name);
  WGridLabelRow(grid, 2, "Sig_" + name);
  for (int g = 1; g <= 5; ++g) {
    WGridState(grid, g, grp_active(g));
    if (grp_active(g) != 1) continue;
    WGridPutCellReal(grid, g, 1, v0g(k, g), "(f10.4)");
    WGridPutCellReal(grid, g, 2, sv0g(k, g), "(f10.4)");
  }

  WDialogShow(-1, -1, 0, Modal);
  if (WInfoDialog(1) == 1) {
    // Reading the error code here discards any error left from filling or editing, so the first
    // check below reports on its own cell.
    WInfoError(1);
    for (int g = 1; g <= 5; ++g) {
      if (grp_active(g) != 1) continue;
      float value = 0.0f;
      WGridGetCellReal(grid, g, 1, value);
      if (WInfoError(1) != 0) {
        tarn_io_messages::error_message("Value is required in the Group " + std::to_string(g));
        continue;
      }
      // Written as a negated comparison so that NaN is refused along with zero and negative
      // values. A refused group keeps its old value and sigma, while the other groups are still
      // stored.
      if (!(value > tiny)) {
        tarn_io_messages::error_message("Value have to different of zero in the Group " +
                                        std::to_string(g));
        continue;
      }
      v0g(k, g) = value;
      float sigma = 0.0f;
      WGridGetCellReal(grid, g, 2, sigma);
      // An unreadable sigma becomes 0.001, and a zero or negative one 0.0001, so the stored sigma
      // is positive.
      if (WInfoError(1) != 0)
        sigma = 0.001f;
      else if (!(sigma > tiny))
        sigma = 0.0001f;
      sv0g(k, g) = sigma;
    }
  }
  WDialogUnload(resid::id_define_v0);
}

void setting_d0_dialog() {
  const int grid = resid::id_d0_grid;
  const float tiny = tarn_eos::tiny_sp;
  auto has_indices = [](int e) { return uvw(1, e) != 0 || uvw(2, e) != 0 || uvw(3, e) != 0; };

  WDialogLoad(resid::id_define_d0);
  WDialogClearField(grid);
  WDialogTitle("Setting do for Groups");
  // Each index triple e owns two rows, value then sigma: e = 2 uses rows 3 and 4.
  for (int e = 1; e <= 3; ++e) {
    WGridLabelRow(grid, 2 * e - 1, tarn::trim(c_uvw(e)));
    WGridLabelRow(grid, 2 * e, "Sigma");
  }
  for (int g = 1; g <= 5; ++g) {
    WGridState(grid, g, grp_active(g));
    for (int e = 1; e <= 3; ++e) {
      // An all-zero triple defines no direction or plane, so its two cells are emptied and locked
      // in every column, active or not.
      if (!has_indices(e)) {
        for (int row = 2 * e - 1; row <= 2 * e; ++row) {
          WGridClearCell(grid, g, row);
          WGridStateCell(grid, g, row, ReadOnly);
        }
      } else if (grp_active(g) == 1) {
        WGridStateCell(grid, g, 2 * e - 1, Enabled);
        WGridStateCell(grid, g, 2 * e, Enabled);
        WGridPutCellReal(grid, g, 2 * e - 1, d0_vec(e, g), "(f10.4)");
        WGridPutCellReal(grid, g, 2 * e, sd0_vec(e, g), "(f10.4)");
      }
    }
  }

  WDialogShow(-1, -1, 0, Modal);
  if (WInfoDialog(1) == 1) {
    WInfoError(1);
    for (int g = 1; g <= 5; ++g) {
      if (grp_active(g) != 1) continue;
      for (int e = 1; e <= 3; ++e) {
        // Same conditions as when filling, so locked cells are never read and cannot raise the
        // message.
        if (!has_indices(e)) continue;
        float value = 0.0f;
        WGridGetCellReal(grid, g, 2 * e - 1, value);
        // A refused value also skips its sigma, leaving the stored pair unchanged.
        if (WInfoError(1) != 0 || !(value > tiny)) {
          tarn_io_messages::error_message("Please, check your d0 value!");
          continue;
        }
        d0_vec(e, g) = value;
        float sigma = 0.0f;
        WGridGetCellReal(grid, g, 2 * e, sigma);
        if (WInfoError(1) != 0 || !(std::fabs(sigma) > tiny)) sigma = 0.001f;
        sd0_vec(e, g) = sigma;
      }
    }
  }
  WDialogUnload(resid::id_define_d0);
}

}  // namespace vexa_dialog_data
