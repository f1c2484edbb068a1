// Reading an EoS tab into its parameter set: menu items become model
// numbers, a model change rebuilds the set through the EoS library, choices
// the page cannot take are refused, and unreadable entries keep the set's
// values.
#include "eos/eos_checks.hpp"
#include "eos/eos_init.hpp"
#include "eos/eos_names.hpp"
#include "eos/eos_use.hpp"
#include "kit/winteracter.hpp"
#include "numerics/io_messages.hpp"
#include "numerics/text.hpp"
#include "pages/eos_page.hpp"
#include "pages/tab_layout.hpp"
#include "shell/vexa_parameters.hpp"
#include "shell/vexa_procedures.hpp"

namespace vexa_pages_family {

using namespace vexa_parameters;
using namespace winkit;
using tarn_eos::eos_type;

namespace {

int menu_item(int field) {
  int item = 0;
  WDialogGetMenu(field, item);
  return item;
}

// A grid value, or nothing when the cell does not hold a number.
bool read_cell(int grid, int row, float& value) {
  WInfoError(1);
  float v = 0.0f;
  WGridGetCellReal(grid, 1, row, v);
  if (WInfoError(1) != 0) return false;
  value = v;
  return true;
}

int cell_box(int grid, int row) {
  int state = 0;
  WGridGetCellCheckBox(grid, 2, row, state);
  return state != 0 ? 1 : 0;
}

// The tab's fields into the set, as the steps of the read go.
void read_tab(const page_descriptor& p, int slot, eos_type& set) {
  using namespace tarn_eos;
  const resid::eos_tab_ids& t = *p.tab;
  // A tabulated set keeps its table: its model menus show no item of it and
  // are not read.
  const bool tabulated = set.imodel < 0;

  // 1. Group.
  if (dat.n != 0) {
    int item = 0;
    std::string text;
    WDialogGetMenu(t.group, item, text);
    text = tarn::adjustl(text).substr(0, 3);
    eos_grp(slot) = (!text.empty() && text[0] == 'A') ? -1 : group_number(text);
  }

  // 2. Model.
  const int model = menu_item(t.model);
  if (!tabulated && model >= 1 && model - 1 != set.imodel) {
    set.imodel = model - 1;
    if (p.linear && !linear_eos_allowed_i(set.imodel)) {
      tarn_io_messages::info_message("The selected EoS model cannot be selected for linear case!!");
      set.imodel = 0;
      WDialogPutOption(t.model, 1);
    }
    set_eos_names(set);
    set_eos_use(set);
    if (p.volume) {
      if (set.imodel == 6 && set.params(5) <= 0.1f) set.params(5) = 1.0f;
      set_eos_implied_values(set);
    }
  }

  // 3. Order.
  if (set.imodel == 0) {
    set.iorder = 0;
  } else if (!tabulated) {
    int b = 0;
    WDialogGetRadioButton(t.order[0], b);
    switch (set.imodel) {
      case 1:
      case 7: set.iorder = 3; break;
      case 3: set.iorder = std::min(b + 1, 3); break;
      case 2:
      case 4:
      case 5:
      case 6: set.iorder = b + 1; break;
      default: break;
    }
  }

  // 4.
  set_eos_use(set);
  set_eos_implied_values(set);

  // 5. Thermal model.
  bool thermal_changed = false;
  const int thermal = menu_item(t.thermal);
  if (!tabulated && set.itherm >= 0 && thermal >= 1 && thermal - 1 != set.itherm) {
    if (p.volume && thermal == 7 && set.imodel == 0) {
      tarn_io_messages::info_message("PThermal can be selected only with an EoS Model!!");
      WDialogPutOption(t.thermal, 1);
      return;
    }
    set.itherm = thermal - 1;
    if (p.linear && !linear_eos_allowed_i(set.imodel, set.itherm)) {
      tarn_io_messages::info_message(
          "The selected Thermal EoS model cannot be selected for linear case!!");
      set.itherm = 0;
      WDialogPutOption(t.thermal, 1);
      return;
    }
    init_eos_thermal(set);
    if (p.volume && set.itherm == 7) {
      set.pscale_name = "GPa";
      set.vscale_name = "cm^3/mol";
    }
    thermal_changed = true;
  }

  // 6. Reference temperature; an empty or unreadable entry keeps the set's.
  set_eos_use(set);
  if (set.itherm > 0 && set.itherm != 5) {
    WInfoError(1);
    float tref = 0.0f;
    WDialogGetReal(t.temp_ref, tref);
    if (WInfoError(1) == 0) set.tref = tref;
  }

  // 7. Cross term.
  if (!tabulated) {
    set.icross = 0;
    if (set.imodel > 0 && set.itherm > 0 && !set.pthermaleos) {
      set.icross = std::max(menu_item(t.cross) - 1, 0);
      init_eos_cross(set);
    }
  }

  // 8. q-compromise.
  set_eos_use(set);
  if (p.volume && set.itherm > 6) {
    set.params(14) = ticked(t.q_compromise) != 0 ? 1.0f : 0.0f;
    set_eos_use(set);
  }

  // 9. No model at all.
  if (set.imodel == 0 && set.itherm == 0) {
    set_eos_names(set);
    set_eos_use(set);
    WDialogPutOption(t.thermal, 1);
    if (p.cross_reset_without_model) WDialogPutOption(t.cross, 1);
    return;
  }

  // 10. Parameter grid.
  for (int i = 1; i <= 4; ++i) {
    float v = 0.0f;
    if (set.iuse(i) == 1) {
      if (read_cell(t.pressure_grid, i, v)) {
        set.params(i) = v;
        set.iref(i) = cell_box(t.pressure_grid, i);
      }
    } else if (set.iuse(i) == 2) {
      if (read_cell(t.pressure_grid, i, v)) set.params(i) = v;
      set.iref(i) = 0;
    }
  }
  if (p.volume && set.imodel == 6) {
    float v = 0.0f;
    if (read_cell(t.pressure_grid, 5, v)) set.params(5) = v;
    set.iref(5) = 0;
  }

  // 11. Refine flags that cannot apply; the thermal boxes are read afresh.
  set_eos_implied_values(set);
  for (int i = 1; i <= n_eospar; ++i)
    if (set.iuse(i) != 1) set.iref(i) = 0;
  for (int i = 8; i <= 19; ++i) set.iref(i) = 0;

  // 12. Thermal grid, unless it still shows the previous model.
  if (thermal_changed) {
    set.params(10) = set.params(11) = set.params(12) = 0.0f;
    init_eos_thermal(set);
  } else {
    if (p.volume && set.itherm > 6) set.params(14) = ticked(t.q_compromise) != 0 ? 1.0f : 0.0f;
    set_eos_use(set);
    const std::vector<thermal_row> rows = thermal_rows(set, p.highest_thermal);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const int j = rows[r].parameter;
      const int row = static_cast<int>(r) + 1;
      float v = 0.0f;
      if (read_cell(t.thermal_grid, row, v)) set.params(j) = v / set.factor(j);
      if (!rows[r].fixed) set.iref(j) = cell_box(t.thermal_grid, row);
    }
  }

  // 13. Weights.
  set_eos_implied_values(set);
  set.iwt(1) = ticked(t.sig_p);
  set.iwt(3) = ticked(t.sig_quantity);
  set.iwt(2) = ticked(t.sig_t);
}

// A set without unit names takes those of the loaded data: pressure, and
// volume on the Volume page or length on the others.
void take_data_units(const page_descriptor& p, eos_type& set) {
  if (dat.n == 0) return;
  const std::string& volume = p.volume ? dat.vscale_name : dat.lscale_name;
  using vexa_procedures::usual_unit_name;
  if (tarn::is_blank(set.pscale_name) && !tarn::is_blank(dat.pscale_name))
    set.pscale_name = usual_unit_name(dat.pscale_name);
  if (tarn::is_blank(set.vscale_name) && !tarn::is_blank(volume)) set.vscale_name = usual_unit_name(volume);
}

}  // namespace

// The read, the data's unit names, then the library's own check of the
// values: what it resets is shown as the console shows it on loading a set.
void rd_eos_page_values(const page_descriptor& p, int slot, eos_type& set) {
  read_tab(p, slot, set);
  take_data_units(p, set);
  tarn_eos::eosparams_check(set);
  const bool reset = tarn_eos::err_eos;
  const std::string text = tarn::strip(tarn_eos::err_eos_mess);
  tarn_eos::init_err_eos();
  if (reset) tarn_io_messages::warning_message(text);
}

}  // namespace vexa_pages_family
