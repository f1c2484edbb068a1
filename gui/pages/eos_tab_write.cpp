// Writing a parameter set into its EoS tab: grid rows and labels, field and
// cell states with the colours of refinable and fixed parameters, then the
// values, on an active tab only.
#include <algorithm>
#include <vector>

#include "kit/winteracter.hpp"
#include "numerics/fortran_format.hpp"
#include "numerics/text.hpp"
#include "pages/eos_page.hpp"
#include "pages/tab_layout.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_pages_family {

using namespace vexa_parameters;
using namespace winkit;
using tarn_eos::eos_type;

namespace {

constexpr int blue = 16711680;
constexpr int red = 255;
constexpr int default_colour = -1;

// Item counts of the model, cross and thermal menus.
constexpr int model_items = 8;
constexpr int cross_items = 3;

bool has_model(const eos_type& set) { return set.imodel != 0 || set.itherm != 0; }

// Sets a menu to an item only within its range: a model number that no
// item shows (a tabulated set) leaves the menu as it is.
void put_option(int field, int item, int items) {
  if (item >= 1 && item <= items) WDialogPutOption(field, item);
}

// The group-menu item of a group number: the item whose text is the
// number, 0 when none carries it.
int item_of_group(int g) {
  const std::string text = tarn::strip(tarn::edit_i(g, 3));
  for (int i = 1; i <= n_grp; ++i)
    if (tarn::strip(m_grp(i)) == text) return i;
  return 0;
}

// One row of a grid: value cell state and colour, refine box state.
void row_look(int grid, int row, int value_state, int colour, int box_state) {
  WGridStateCell(grid, 1, row, value_state);
  WGridColourCell(grid, 1, row, colour, default_colour);
  WGridStateCell(grid, 2, row, box_state);
}

// The no-data look of every current row of a grid: default colour, refine
// box unticked and read-only.
void rows_without_data(int grid) {
  for (int r = 1; r <= WInfoGrid(grid, 3); ++r) {
    WGridColourCell(grid, 1, r, default_colour, default_colour);
    WGridPutCellCheckBox(grid, 2, r, 0);
    WGridStateCell(grid, 2, r, ReadOnly);
  }
}

}  // namespace

void wd_eos_page_labels(const page_descriptor& p, const eos_type& set) {
  const resid::eos_tab_ids& t = *p.tab;
  // L1. Parameter grid labels.
  for (int i = 1; i <= p.parameter_rows; ++i) {
    const bool named = has_model(set) && set.iuse(i) != 0;
    WGridLabelRow(t.pressure_grid, i, named ? tarn::trim(tarn::adjustl(set.parname(i))) : " ");
  }
  // L2. q-compromise box.
  if (set.itherm >= 0 && set.itherm <= 5)
    WDialogFieldState(t.q_compromise, Hidden);
  else if (set.itherm == 6)
    WDialogFieldState(t.q_compromise, Disabled);
  else if (p.volume && (set.itherm == 7 || set.itherm == 8))
    WDialogFieldState(t.q_compromise, Enabled);
  // L3. Thermal grid rows and labels.
  if (set.itherm == 0) {
    WGridRows(t.thermal_grid, 4);
    for (int r = 1; r <= 4; ++r) WGridLabelRow(t.thermal_grid, r, " ");
    return;
  }
  const std::vector<thermal_row> rows = thermal_rows(set, p.highest_thermal);
  if (rows.empty()) return;
  const int k = static_cast<int>(rows.size());
  const int shown = std::max(k, 4);
  WGridRows(t.thermal_grid, shown);
  for (int r = 1; r <= k; ++r)
    WGridLabelRow(t.thermal_grid, r, tarn::trim(set.parname(rows[r - 1].parameter)));
  for (int r = k + 1; r <= shown; ++r) {
    WGridLabelRow(t.thermal_grid, r, " ");
    WGridStateCell(t.thermal_grid, 1, r, ReadOnly);
    WGridStateCell(t.thermal_grid, 2, r, ReadOnly);
  }
}

void wd_eos_page_state(const page_descriptor& p, const eos_type& set) {
  const resid::eos_tab_ids& t = *p.tab;
  // S1. An inactive tab shows its labels only.
  if (ticked(t.active) == 0) {
    for (int field : {t.group, t.model, t.order[0], t.order[1], t.order[2], t.temp_ref,
                      t.thermal, t.cross, t.pressure_grid, t.thermal_grid, t.estimate, t.fit,
                      t.sig_p, t.sig_quantity, t.sig_t, t.save, t.export_eos})
      WDialogFieldState(field, Disabled);
    WDialogFieldState(t.load, Enabled);
    if (p.direction) {
      WDialogFieldState(t.direction, Disabled);
      WDialogFieldOption(t.direction, 3, 0);
    }
    return;
  }
  // S2.
  WDialogFieldState(t.group, dat.n > 0 ? Enabled : Disabled);
  if (p.direction) {
    WDialogFieldOption(t.direction, 3, 1);
    WDialogFieldState(t.direction, Enabled);
  }
  // S3. Model menu and order buttons.  A tabulated set (model -1) has no
  // item in the model menu: its menus stay disabled, so that no read
  // replaces the table by the model the menu last showed.
  const bool tabulated = set.imodel < 0;
  if (datamode == 1 || tabulated) {
    for (int field : {t.model, t.order[0], t.order[1], t.order[2]}) WDialogFieldState(field, Disabled);
  } else {
    WDialogFieldState(t.model, Enabled);
    for (int b = 1; b <= 3; ++b)
      WDialogFieldState(t.order[b - 1], set.allowed_orders(b) ? Enabled : Disabled);
    if (set.imodel == 0) WDialogPutRadioButton(t.order[0]);
    if (set.imodel == 1 || set.imodel == 7) WDialogPutRadioButton(t.order[1]);
  }
  // S4. Thermal menu, Tref field and cross menu.
  if (datamode == 0 || tabulated || set.itherm < 0) {
    for (int field : {t.thermal, t.temp_ref, t.cross}) WDialogFieldState(field, Disabled);
  } else {
    WDialogFieldState(t.thermal, Enabled);
    if (set.itherm == 0) {
      WDialogFieldState(t.temp_ref, Disabled);
      WDialogFieldState(t.cross, Disabled);
    } else {
      WDialogFieldState(t.temp_ref, Enabled);
      WDialogFieldState(t.cross, set.itherm <= 5 && set.imodel != 0 ? Enabled : Disabled);
    }
  }
  // S5. Parameter grid.
  WDialogClearField(t.pressure_grid);
  if (!has_model(set)) {
    WDialogFieldState(t.pressure_grid, Disabled);
    WDialogClearField(t.thermal_grid);
    WDialogFieldState(t.thermal_grid, Disabled);
    return;
  }
  // S6. Rows by use flag.
  WDialogFieldState(t.pressure_grid, Enabled);
  for (int i = 1; i <= p.parameter_rows; ++i) {
    switch (set.iuse(i)) {
      case 0:
      case 3: row_look(t.pressure_grid, i, ReadOnly, default_colour, ReadOnly); break;
      case 1: row_look(t.pressure_grid, i, Enabled, blue, Enabled); break;
      case 2: row_look(t.pressure_grid, i, Enabled, red, ReadOnly); break;
      default: break;
    }
  }
  if (dat.n == 0) rows_without_data(t.pressure_grid);
  // S7. Thermal grid.
  WDialogClearField(t.thermal_grid);
  if (set.itherm == 0) {
    WDialogFieldState(t.thermal_grid, Disabled);
    return;
  }
  WDialogFieldState(t.thermal_grid, Enabled);
  for (int r = 1; r <= WInfoGrid(t.thermal_grid, 3); ++r)
    WGridColourCell(t.thermal_grid, 1, r, default_colour, default_colour);
  // S8. Thermal rows.
  const std::vector<thermal_row> rows = thermal_rows(set, p.highest_thermal);
  for (std::size_t r = 0; r < rows.size(); ++r)
    row_look(t.thermal_grid, static_cast<int>(r) + 1, Enabled, rows[r].fixed ? red : blue,
             rows[r].fixed ? ReadOnly : Enabled);
  if (set.itherm == 5) WDialogFieldState(t.temp_ref, Disabled);
  // S9.
  if (dat.n == 0) rows_without_data(t.thermal_grid);
}

void wd_eos_page_values(const page_descriptor& p, int slot, const eos_type& set) {
  const resid::eos_tab_ids& t = *p.tab;
  const int n = slot - p.offset;
  // W1-W2. Active box and group choice.
  WDialogPutCheckBox(t.active, (*p.active)(n) != 0 ? 1 : 0);
  const int g = eos_grp(slot);
  const int item = g <= 0 ? n_grp : item_of_group(g);
  if (item >= 1) WDialogPutOption(t.group, item);
  // W3-W4. Models, order, Tref.
  put_option(t.model, set.imodel + 1, model_items);
  if (set.iorder >= 2 && set.iorder <= 4) WDialogPutRadioButton(t.order[set.iorder - 2]);
  WDialogPutReal(t.temp_ref, set.tref);
  put_option(t.thermal, set.itherm + 1, p.highest_thermal + 1);
  put_option(t.cross, set.icross + 1, cross_items);
  // W5. q-compromise.
  if (set.itherm > 5) WDialogPutCheckBox(t.q_compromise, set.params(14) > 0.1f ? 1 : 0);
  // W6. Parameter grid.
  if (!has_model(set)) return;
  for (int i = 1; i <= p.parameter_rows; ++i) {
    if (set.iuse(i) == 0) continue;
    WGridPutCellReal(t.pressure_grid, 1, i, set.params(i));
    WGridPutCellCheckBox(t.pressure_grid, 2, i, set.iref(i) != 0 ? 1 : 0);
  }
  // W7. Thermal grid, in display units.
  const std::vector<thermal_row> rows = thermal_rows(set, p.highest_thermal);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int j = rows[r].parameter;
    const int row = static_cast<int>(r) + 1;
    WGridPutCellReal(t.thermal_grid, 1, row, set.params(j) * set.factor(j));
    WGridPutCellCheckBox(t.thermal_grid, 2, row, set.iref(j) != 0 ? 1 : 0);
  }
}

void state_buttons_page(const page_descriptor& p, const eos_type& set) {
  const int state = has_model(set) && set.params(1) > 0.5f ? Enabled : Disabled;
  WDialogFieldState(p.tab->save, state);
  WDialogFieldState(p.tab->export_eos, state);
}

void wd_eos_page(const page_descriptor& p, int dialog) {
  const resid::eos_tab_ids& t = *p.tab;
  // 1. The tab, its number and slot.
  WDialogSelect(dialog);
  int n = 0;
  for (int e = 1; e <= 3; ++e)
    if (p.page->eos_tabs[e - 1] == dialog) n = e;
  if (n == 0) return;
  const int slot = p.offset + n;
  const eos_type& set = edat.eos(slot);
  const bool active = (*p.active)(n) != 0;
  // 2. Active box.
  WDialogPutCheckBox(t.active, active ? 1 : 0);
  // 3. Group menu.  A single group present is the set's group, by its own
  // number, so that its one item shows selected.
  if (n_grp == 1) eos_grp(slot) = group_number(m_grp(1));
  const int g = eos_grp(slot);
  const int item = g == -1 ? n_grp : g == 0 ? 1 : g >= 1 ? item_of_group(g) : 0;
  std::vector<std::string> items;
  for (int i = 1; i <= n_grp; ++i) items.push_back(m_grp(i));
  WDialogPutMenu(t.group, items, n_grp, item);
  if (p.direction) WDialogPutString(t.direction, tarn::trim(c_uvw(n)));
  // 4. Labels and states.
  wd_eos_page_labels(p, set);
  wd_eos_page_state(p, set);
  // 5-6. Values of an active tab.
  if (!active) return;
  wd_eos_page_values(p, slot, set);
  // 7. Save and Export EoS.
  state_buttons_page(p, set);
  // 8. Estimate box.
  WDialogFieldState(t.estimate, has_model(set) && dat.n > 0 ? Enabled : Disabled);
  // 9. Fit box: some refine box ticked in either grid.
  bool refined = false;
  for (int grid : {t.pressure_grid, t.thermal_grid}) {
    std::vector<int> boxes;
    WGridGetCheckBox(grid, 2, boxes, WInfoGrid(grid, 3));
    refined = refined || std::any_of(boxes.begin(), boxes.end(), [](int b) { return b != 0; });
  }
  WDialogFieldState(t.fit, refined && dat.n > 0 ? Enabled : Disabled);
  // 10. Estimate and Fit ticks by the run mode.
  const int mode = (*p.mode)(n);
  if (mode == 0 || mode == 1) {
    WDialogPutCheckBox(t.estimate, 0);
    WDialogPutCheckBox(t.fit, 0);
  } else if (mode == 2 || mode == 3) {
    WDialogPutCheckBox(t.estimate, mode == 2 ? 1 : 0);
    WDialogPutCheckBox(t.fit, mode == 3 ? 1 : 0);
  }
  // 11-12. Weight boxes.
  const usable_weights w = weights_with_esds(p, n);
  WDialogFieldState(t.sig_p, w.p ? Enabled : Disabled);
  WDialogFieldState(t.sig_quantity, w.quantity ? Enabled : Disabled);
  WDialogFieldState(t.sig_t, w.t ? Enabled : Disabled);
  WDialogPutCheckBox(t.sig_p, set.iwt(1) != 0 ? 1 : 0);
  WDialogPutCheckBox(t.sig_quantity, set.iwt(3) != 0 ? 1 : 0);
  WDialogPutCheckBox(t.sig_t, set.iwt(2) != 0 ? 1 : 0);
}

}  // namespace vexa_pages_family
