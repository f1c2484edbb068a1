// The page dialog of an EoS page: filling it, its data-group boxes, the
// fitting-information box, its resets, and the axis menus and plot options.
#include <cmath>
#include <vector>

#include "kit/winteracter.hpp"
#include "numerics/text.hpp"
#include "pages/eos_page.hpp"
#include "shell/fit_info.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_pages_family {

using namespace vexa_parameters;
using namespace winkit;

namespace {

// The smallest normal single-precision number: a covariance at or below it
// counts as none.
constexpr float smallest_normal = 1.1754944e-38f;

bool with_data() { return dat.n > 0; }

bool any_active(const page_descriptor& p) {
  for (int n = 1; n <= 3; ++n)
    if ((*p.active)(n) != 0) return true;
  return false;
}

bool page_holds_vcv(const page_descriptor& p) {
  for (int n = 1; n <= 3; ++n)
    if (holds_vcv(edat.eos(p.offset + n))) return true;
  return false;
}

// The nine plot-option fields in their order.
std::vector<int> plot_fields(const page_descriptor& p) {
  const resid::eos_page_ids& f = *p.page;
  return {f.plot_box,  f.x_label,   f.x_menu,      f.y_label,      f.y_menu,
          f.show_data, f.show_curves, f.isotherms, f.preferences};
}

// Fills one axis menu: the items and the item shown (the default when the
// remembered number lies outside this page's list).
void put_axis_menu(int field, std::string* lab, int count, int item, int fallback) {
  std::vector<std::string> items(lab, lab + count);
  WDialogPutMenu(field, items, count, item >= 1 && item <= count ? item : fallback);
}

// Steps 1-6 of every fill: the lists by data mode, the items shown.
void fill_axis_menus(const page_descriptor& p) {
  const std::string quantity = p.quantity_text, ratio = p.ratio_text;
  std::vector<std::string> x;
  if (datamode == 0)
    x = {"Pressure", "Strain", quantity, ratio, "Num. Data"};
  else if (datamode == 1)
    x = {"Temperature", "Strain", quantity, ratio, "Num. Data"};
  else
    x = {"Pressure", "Temperature", "Strain", quantity, ratio, "Num. Data"};
  for (int i = 0; i < 6; ++i) p.lab_x_p[i] = i < static_cast<int>(x.size()) ? x[i] : "";
  *p.nlab_x_p = static_cast<int>(x.size());
  if (i_axis_x == 0) i_axis_x = 1;
  put_axis_menu(p.page->x_menu, p.lab_x_p, *p.nlab_x_p, i_axis_x, 1);

  const std::string m = p.modulus;
  std::vector<std::string> y = {m, m + "p", m + "pp"};
  if (datamode == 1) {
    y.insert(y.end(), {"Norm. Press", quantity, ratio, "Alpha", p.residual_text});
  } else {
    y.insert(y.end(), {"Pressure", "Norm. Press", "P(obs-calc)", quantity, ratio, "Alpha"});
    if (datamode != 0) {
      y.push_back(p.residual_text);
      if (p.heat_capacities) y.insert(y.end(), {"Cp", "Cv"});
    }
  }
  for (int i = 0; i < p.lab_y_capacity; ++i) p.lab_y_p[i].clear();
  for (std::size_t i = 0; i < y.size(); ++i) p.lab_y_p[i] = y[i];
  *p.nlab_y_p = static_cast<int>(y.size());
  const int fallback = datamode == 1 ? 5 : 7;
  if (i_axis_y == 0) i_axis_y = fallback;
  put_axis_menu(p.page->y_menu, p.lab_y_p, *p.nlab_y_p, i_axis_y, fallback);
}

// Steps 7-9: which plot options the data and the active sets allow.  The
// curves box is ticked by the curves flag here too, also when the page is
// written, so that it shows what the chart draws.
void plot_option_rule(const page_descriptor& p) {
  const resid::eos_page_ids& f = *p.page;
  const bool active = any_active(p);
  if (!with_data() && !active) {
    WDialogFieldState(f.x_menu, Disabled);
    WDialogFieldState(f.y_menu, Disabled);
    WDialogPutCheckBox(f.show_data, 0);
    WDialogPutCheckBox(f.show_curves, 0);
    for (int field : {f.show_data, f.show_curves, f.isotherms, f.preferences})
      WDialogFieldState(field, Disabled);
    return;
  }
  WDialogFieldState(f.x_menu, Enabled);
  WDialogFieldState(f.y_menu, Enabled);
  WDialogFieldState(f.preferences, Enabled);
  if (with_data()) {
    WDialogFieldState(f.show_data, Enabled);
    WDialogPutCheckBox(f.show_data, *p.plot_data == 1 ? 1 : 0);
  } else {
    WDialogPutCheckBox(f.show_data, 0);
    WDialogFieldState(f.show_data, Disabled);
  }
  if (!active) {
    WDialogPutCheckBox(f.show_curves, 0);
    WDialogFieldState(f.show_curves, Disabled);
    WDialogFieldState(f.isotherms, Disabled);
    return;
  }
  WDialogFieldState(f.show_curves, Enabled);
  WDialogPutCheckBox(f.show_curves, *p.plot_eos == 1 ? 1 : 0);
  WDialogFieldState(f.isotherms, Disabled);
  for (int n = 1; n <= 3; ++n) {
    const tarn_eos::eos_type& set = edat.eos(p.offset + n);
    if (set.imodel > 0 && set.itherm > 0) {
      WDialogFieldState(f.isotherms, Enabled);
      break;
    }
  }
}

}  // namespace

bool holds_vcv(const tarn_eos::eos_type& set) {
  for (int j = 1; j <= tarn_eos::n_eospar; ++j)
    for (int i = 1; i <= tarn_eos::n_eospar; ++i)
      if (std::fabs(set.vcv(i, j)) > smallest_normal) return true;
  return false;
}

// ---- Data-group boxes

void clearopt_groups_page(const page_descriptor& p) {
  WDialogSelect(p.page->page);
  for (int box : p.page->groups) WDialogPutCheckBox(box, 0);
}

void state_groups_page(const page_descriptor& p, int state) {
  for (int g = 1; g <= 5; ++g) {
    const int box = p.page->groups[g - 1];
    if (state == -1)
      WDialogFieldState(box, grp_active(g) != 0 ? Enabled : Disabled);
    else if (state == 0 || state == 1)
      WDialogFieldState(box, state);
  }
}

void wd_eos_page_groups(const page_descriptor& p) {
  WDialogSelect(p.page->page);
  for (int g = 1; g <= 5; ++g) WDialogPutCheckBox(p.page->groups[g - 1], dat_grp(p.kind, g) > 0 ? 1 : 0);
  if (n_grp == 1) state_groups_page(p, 0);
}

// ---- The page

void state_vcv_tab_page(const page_descriptor& p) {
  WDialogSelect(p.page->page);
  WDialogTabState(p.page->tab, p.page->vcv_tab, page_holds_vcv(p) ? 1 : 0);
}

void write_page_dialog(const page_descriptor& p) {
  const resid::eos_page_ids& f = *p.page;
  // 1-2. Data-group boxes and the Set button.
  clearopt_groups_page(p);
  if (!with_data()) {
    state_groups_page(p, 0);
    WDialogFieldState(f.set_reference, Disabled);
  } else {
    state_groups_page(p);
    wd_eos_page_groups(p);
    WDialogFieldState(f.set_reference, Enabled);
  }
  // 3-4. The current EoS tab.  After a reset of the state (counter 0) the
  // tab written is also the tab shown: a page left on another EoS tab or on
  // its V-CV tab would otherwise send that tab's edits to the set of EoS1,
  // and keep the plot options that the V-CV tab hides hidden.
  if (*p.counter == 0) {
    *p.counter = 1;
    int shown = 0;
    WDialogGetTab(f.tab, shown);
    if (shown != f.eos_tabs[0]) {
      if (shown == f.vcv_tab)
        for (int field : plot_fields(p)) WDialogFieldState(field, Enabled);
      WDialogSetTab(f.tab, f.eos_tabs[0]);
    }
  }
  if (*p.counter >= 1 && *p.counter <= 3) wd_eos_page(p, p.page->eos_tabs[*p.counter - 1]);
  // 5. The V-CV tab, when a set of the page holds a covariance matrix.
  state_vcv_tab_page(p);
  // 6. Fitting-information box.
  if (with_data()) {
    WDialogFieldState(resid::id_fit_information, Enabled);
    WDialogPutCheckBox(resid::id_fit_information, iwlog > 0 ? 1 : 0);
  } else {
    if (iwlog > 0) {
      vexa_init::close_window_ref();
      WDialogSelect(f.page);
    }
    WDialogPutCheckBox(resid::id_fit_information, 0);
    WDialogFieldState(resid::id_fit_information, Disabled);
  }
  // 7-8. Axis menus and plot options.
  clearopt_plot_page(p);
  plot_option_rule(p);
  // 9. The menus read back.
  std::string text;
  WDialogGetMenu(f.x_menu, i_axis_x, text);
  c_axis_x = tarn::cut(text, 15);
  WDialogGetMenu(f.y_menu, i_axis_y, text);
  c_axis_y = tarn::cut(text, 15);
  g_label_x.clear();
  g_label_y.clear();
}

void show_fields_data_page(const page_descriptor& p, int mode) {
  if (mode != 0 && mode != 1) return;
  WDialogSelect(p.page->page);
  state_groups_page(p, mode);
  WDialogFieldState(p.page->set_reference, mode);
  if (mode == 1) write_page_dialog(p);
}

void show_fieldfit_page(const page_descriptor& p, int mode) {
  if (mode < 0 || mode > 2) return;
  WDialogSelect(p.page->page);
  WDialogFieldState(resid::id_fit_information, mode == 2 ? Hidden : mode);
}

namespace {

// The fields both resets share, in the order of the tab.
void reset_eos_tab(const page_descriptor& p, int dialog, bool whole) {
  const resid::eos_tab_ids& t = *p.tab;
  WDialogSelect(dialog);
  WDialogPutCheckBox(t.active, 0);
  WDialogPutOption(t.group, 1);
  if (whole && p.direction) WDialogClearField(t.direction);
  WDialogPutOption(t.model, 1);
  WDialogPutRadioButton(t.order[0]);
  if (whole) {
    WDialogClearField(t.temp_ref);
    WDialogPutOption(t.thermal, 1);
    WDialogPutOption(t.cross, 1);
  } else {
    WDialogPutOption(t.thermal, 1);
    WDialogClearField(t.temp_ref);
  }
  WDialogClearField(t.pressure_grid);
  WDialogClearField(t.thermal_grid);
  for (int box : {t.sig_p, t.sig_quantity, t.sig_t}) WDialogPutCheckBox(box, 0);
}

void reset_page_boxes(const page_descriptor& p) {
  clearopt_groups_page(p);
  WDialogPutCheckBox(resid::id_fit_information, 0);
}

}  // namespace

void clearopt_dialog_eos_page(const page_descriptor& p, int dialog) { reset_eos_tab(p, dialog, true); }
void clear_dialog_eos_page(const page_descriptor& p, int dialog) { reset_eos_tab(p, dialog, false); }

void clearopt_dialog_page(const page_descriptor& p) {
  reset_page_boxes(p);
  clearopt_plot_page(p);
  for (int dialog : p.page->eos_tabs) clearopt_dialog_eos_page(p, dialog);
}

void clear_dialog_page(const page_descriptor& p) {
  reset_page_boxes(p);
  for (int dialog : p.page->eos_tabs) clear_dialog_eos_page(p, dialog);
  wd_plot_page(p);
}

// ---- Axis menus and plot options

void clearopt_plot_page(const page_descriptor& p) {
  WDialogSelect(p.page->page);
  fill_axis_menus(p);
  WDialogPutCheckBox(p.page->show_data, 0);
  WDialogPutCheckBox(p.page->show_curves, 0);
}

void wd_plot_page(const page_descriptor& p) {
  WDialogSelect(p.page->page);
  fill_axis_menus(p);
  plot_option_rule(p);
}

void show_fields_plot_page(const page_descriptor& p, int mode) {
  if (mode != 1 && mode != 2) return;
  WDialogSelect(p.page->page);
  for (int field : plot_fields(p)) WDialogFieldState(field, mode == 2 ? Hidden : Enabled);
  if (mode == 1) wd_plot_page(p);
}

}  // namespace vexa_pages_family
