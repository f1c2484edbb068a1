// Field changes of a page dialog: the data-group boxes, the axis menus, the
// data and curves boxes and the fitting-information box.  A choice that the
// loaded data or an active parameter set cannot support is refused with an
// error box and the data or curves box is unticked; afterwards plot_active
// tells the shell whether the page's chart has anything to draw.
#include <cmath>
#include <string>

#include "eos/eos_use.hpp"
#include "kit/winteracter.hpp"
#include "numerics/io_messages.hpp"
#include "numerics/text.hpp"
#include "pages/page_chart.hpp"
#include "shell/fit_info.hpp"
#include "shell/vexa_parameters.hpp"

namespace vexa_pages_family {

using namespace vexa_parameters;
using namespace winkit;

namespace {

// The smallest normal single-precision number.
constexpr float smallest_normal = 1.1754944e-38f;

// What a data test needs of the loaded data.
enum class data_need { none, pressure, temperature, quantity, strain, norm_pressure };
// What a curves test needs of each active set.
enum class curve_need { none, model, thermal, finite_strain, order_3, heat_capacity };

struct axis_rule {
  data_need data;
  const char* data_message;
  curve_need curves;
  const char* curves_message;
};

constexpr axis_rule no_rule = {data_need::none, "", curve_need::none, ""};

bool column_missing(int column) {
  return (column == 0 || dat.ic_dat(column) == 0) && !cell_defined;
}

bool data_fails(const page_chart_descriptor& c, data_need need) {
  switch (need) {
    case data_need::pressure: return dat.ic_dat(6) == 0;
    case data_need::temperature: return dat.ic_dat(4) == 0;
    case data_need::quantity: return column_missing(c.quantity_column);
    case data_need::strain: return column_missing(c.strain_column);
    case data_need::norm_pressure: return dat.ic_dat(6) == 0 || column_missing(c.norm_column);
    case data_need::none: break;
  }
  return false;
}

bool curves_fail(const tarn_eos::eos_type& set, curve_need need) {
  switch (need) {
    case curve_need::model: return set.imodel == 0;
    case curve_need::thermal: return set.itherm == 0;
    case curve_need::finite_strain: return !finite_strain_model(set.imodel);
    case curve_need::order_3: return set.iorder < 3;
    case curve_need::none:
    case curve_need::heat_capacity: break;
  }
  return false;
}

// The first reason why the heat capacities of a set cannot be drawn; empty
// when they can.
std::string heat_capacity_refusal(const tarn_eos::eos_type& set) {
  if (set.imodel == 0 || set.itherm == 0 || set.linear)
    return "Heat capacity cannot be used with actual active EoS Model!";
  if (std::fabs(set.params(18)) < smallest_normal && !set.osc_allowed)
    return "Heat capacity cannot be calculated with current parameters!";
  if (!tarn_eos::vscalemgd(set)) return "Heat capacity cannot be calculated with current scale values!";
  return {};
}

axis_rule x_rule(const page_descriptor& p, const std::string& text) {
  const page_chart_descriptor& c = chart_of(p);
  switch (x_item(p, text)) {
    case chart_item::pressure:
      return {data_need::pressure, c.x_pressure_missing, curve_need::model,
              "An EoS is active with no model selected. No EoS can be plotted!"};
    case chart_item::temperature:
      return {data_need::temperature, c.x_temperature_missing, curve_need::thermal,
              "An EoS is active with no thermal model selected. No EoS can be plotted!"};
    case chart_item::strain:
      return {data_need::strain, c.x_strain_missing, curve_need::finite_strain,
              "Strain (f) cannot be used with actual active EoS Models!"};
    case chart_item::page:
    case chart_item::ratio: return {data_need::quantity, c.x_quantity_missing, curve_need::none, ""};
    default: return no_rule;
  }
}

axis_rule y_rule(const page_descriptor& p, const std::string& text) {
  const page_chart_descriptor& c = chart_of(p);
  switch (y_item(p, text)) {
    case chart_item::modulus_p:
    case chart_item::modulus_pp:
      return {data_need::none, "", curve_need::order_3, "The order for active EoS Model was less than 3!"};
    case chart_item::pressure:
      return {data_need::pressure, "Data for Pressure is not available!", curve_need::model,
              "Pressure cannot be used with actual active EoS Models!"};
    case chart_item::norm_pressure:
      return {data_need::norm_pressure, c.y_norm_missing, curve_need::finite_strain,
              "Incompatible EoS Model was selected!"};
    case chart_item::p_residual:
      return {data_need::pressure, "Data for Pressure is not available!", curve_need::none, ""};
    case chart_item::page:
    case chart_item::ratio: return {data_need::quantity, c.y_quantity_missing, curve_need::none, ""};
    case chart_item::alpha:
      return {data_need::temperature, "Data for Temperature is not available!", curve_need::thermal,
              "EoS Thermal model was not selected!"};
    case chart_item::cp:
    case chart_item::cv: return {data_need::none, "", curve_need::heat_capacity, ""};
    default: return no_rule;
  }
}

// One axis of the checks: its data test when the data box was ticked, its
// curves test for each active tab when the curves box was.
void check_axis(const page_descriptor& p, int menu, std::string& c_axis, bool x_axis) {
  const page_chart_descriptor& c = chart_of(p);
  int item = 0;
  std::string text;
  WDialogSelect(p.page->page);
  WDialogGetMenu(menu, item, text);
  c_axis = tarn::cut(text, 15);
  const axis_rule rule = x_axis ? x_rule(p, c_axis) : y_rule(p, c_axis);
  const bool data_on = *p.plot_data == 1, curves_on = *p.plot_eos == 1;
  if (data_on && rule.data != data_need::none && data_fails(c, rule.data)) {
    tarn_io_messages::error_message(rule.data_message);
    *p.plot_data = 0;
    WDialogSelect(p.page->page);
    WDialogPutCheckBox(p.page->show_data, 0);
  }
  if (!curves_on || rule.curves == curve_need::none) return;
  bool refused = false;
  for (int j = 1; j <= 3; ++j) {
    if ((*p.active)(j) == 0) continue;
    const tarn_eos::eos_type& set = edat.eos(p.offset + j);
    std::string message;
    if (rule.curves == curve_need::heat_capacity)
      message = heat_capacity_refusal(set);
    else if (curves_fail(set, rule.curves))
      message = rule.curves_message;
    if (message.empty()) continue;
    tarn_io_messages::error_message(message);
    refused = true;
    if (rule.curves == curve_need::heat_capacity) break;
  }
  if (refused) {
    *p.plot_eos = 0;
    WDialogSelect(p.page->page);
    WDialogPutCheckBox(p.page->show_curves, 0);
  }
}

void run_checks(const page_descriptor& p) {
  check_axis(p, p.page->x_menu, c_axis_x, true);
  check_axis(p, p.page->y_menu, c_axis_y, false);
  plot_active(p.kind) = *p.plot_eos != 0 || *p.plot_data != 0;
}

// The direction gate of the UVW/hkl page: the current EoS tab has a
// direction or plane; with no EoS tab current, any of the three.
bool direction_defined(const page_descriptor& p) {
  const int t = *p.counter;
  for (int n = 1; n <= 3; ++n) {
    if (t >= 1 && t <= 3 && n != t) continue;
    for (int i = 1; i <= 3; ++i)
      if (uvw(i, n) != 0) return true;
  }
  return false;
}

void refuse_without_direction(const page_descriptor& p) {
  tarn_io_messages::error_message("Please, define the direction [UVW] or plane (hkl)");
  plot_active(p.kind) = false;
  WDialogSelect(p.page->page);
}

// A new item of an axis menu; false when the direction gate refused it.
bool axis_changed(const page_descriptor& p, bool x_axis) {
  const resid::eos_page_ids& f = *p.page;
  const int menu = x_axis ? f.x_menu : f.y_menu;
  int& item = x_axis ? i_axis_x : i_axis_y;
  if (p.direction) {
    int data = 0, curves = 0;
    WDialogGetCheckBox(f.show_data, data);
    WDialogGetCheckBox(f.show_curves, curves);
    if ((data != 0 || curves != 0) && !direction_defined(p)) {
      refuse_without_direction(p);
      WDialogPutOption(menu, item);
      return false;
    }
  }
  std::string text;
  WDialogGetMenu(menu, item, text);
  plot_pref_type& pref = genpref(p.kind);
  if (x_axis) {
    c_axis_x = tarn::cut(text, 15);
    g_label_x.clear();
    pref.xlabel.clear();
    pref.xlabel_typed = false;
    pref.xscale_user = false;
  } else {
    c_axis_y = tarn::cut(text, 15);
    g_label_y.clear();
    pref.ylabel.clear();
    pref.ylabel_typed = false;
    pref.yscale_user = false;
  }
  return true;
}

// The data or the curves box changed.
void box_changed(const page_descriptor& p, int box, int& flag) {
  WDialogGetCheckBox(box, flag);
  if (*p.plot_data == 0 && *p.plot_eos == 0) {
    plot_active(p.kind) = false;
    return;
  }
  if (p.direction && !direction_defined(p)) {
    refuse_without_direction(p);
    return;
  }
  plot_active(p.kind) = true;
  run_checks(p);
}

}  // namespace

void e_fc_page(const page_descriptor& p) {
  const resid::eos_page_ids& f = *p.page;
  WDialogSelect(f.page);
  const int id = mensaje.value2;
  if (id == f.show_data) return box_changed(p, id, *p.plot_data);
  if (id == f.show_curves) return box_changed(p, id, *p.plot_eos);
  if (id == f.x_menu || id == f.y_menu) {
    if (!axis_changed(p, id == f.x_menu)) return;
  } else if (id == resid::id_fit_information) {
    int ticked = 0;
    WDialogGetCheckBox(id, ticked);
    if (ticked != 0)
      vexa_init::open_window_ref();
    else if (iwlog > 0)
      vexa_init::close_window_ref();
    WDialogSelect(f.page);
  } else {
    for (int g = 1; g <= 5; ++g)
      if (id == f.groups[g - 1]) {
        int ticked = 0;
        WDialogGetCheckBox(id, ticked);
        dat_grp(p.kind, g) = ticked;
      }
  }
  // The tail: while the chart shows nothing a change is only stored.
  if (plot_active(p.kind)) run_checks(p);
}

}  // namespace vexa_pages_family
