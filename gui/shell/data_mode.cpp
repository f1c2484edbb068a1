// The main tabs that the loaded data can fill, and the question which cell
// edge a linear parameter set belongs to.
#include "kit/winteracter.hpp"
#include "resources/resid.hpp"
#include "shell/vexa_parameters.hpp"
#include "shell/vexa_procedures.hpp"

namespace vexa_procedures {

using namespace vexa_parameters;
using namespace winkit;

// Relies on the column flags and cell_defined that load_datafile sets, so it runs after a load.
void show_data_dialog() {
  WDialogSelect(resid::id_main);
  WDialogTabState(resid::id_main_tab, resid::id_data, dat.n > 0 ? 1 : 0);
  const bool v = dat.ic_dat(8) != 0 || cell_defined, a = dat.ic_dat(10) != 0 || cell_defined,
             b = dat.ic_dat(12) != 0 || cell_defined, c = dat.ic_dat(14) != 0 || cell_defined;
  WDialogTabState(resid::id_main_tab, 117, v ? 1 : 0);
  WDialogTabState(resid::id_main_tab, 118, a ? 1 : 0);
  WDialogTabState(resid::id_main_tab, 120, b ? 1 : 0);
  WDialogTabState(resid::id_main_tab, 123, c ? 1 : 0);
  // No single column opens 174: with only column 10 flagged and no whole cell, just 118 and the
  // Norm tab open beside Data.
  WDialogTabState(resid::id_main_tab, 174, cell_defined ? 1 : 0);
  WDialogTabState(resid::id_main_tab, resid::id_norm, (v || a || b || c) ? 1 : 0);
}

// Returns 0 when the dialog is left by anything but OK.
int define_linear_eos() {
  WDialogLoad(resid::id_import);
  WDialogSelect(resid::id_import);
  WDialogShow(-1, -1, 0, Modal);
  int choice = 0;
  // The modal dialog has ended but is still loaded; its radio buttons must be read before the
  // unload.
  if (WInfoDialog(1) == resid::id_ok) WDialogGetRadioButton(1411, choice);
  WDialogUnload(resid::id_import);
  return choice;
}

}  // namespace vexa_procedures
