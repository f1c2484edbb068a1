#pragma once
// The chart of an EoS page: the page's field handler (data groups, axis
// choices, data and curves boxes, fitting-information box), the data
// builder that hands the plot module its points per data group, and the
// title builder of its axes.  One generic implementation; the chart part of
// each page's descriptor holds the key letters of its own items, the data
// columns its checks test, its message texts and the accessors of its
// quantity.
#include <string>

#include "pages/eos_page.hpp"

namespace vexa_pages_family {

struct page_chart_descriptor {
  // Axis keys of the page's own items: the quantity ("VOL", "A", ... "D"),
  // its ratio ("V/V", "A/A", ...) and its residual ("V(O", ...).
  const char* quantity_key;
  const char* ratio_key;
  const char* residual_key;
  // Axis titles of the quantity and of its ratio (ISO 8859-1).
  const char* quantity_title;
  const char* ratio_title;
  // Column flags of dat.ic_dat tested for "no data" of the page quantity,
  // of the strain and of the normalised pressure; 0 tests whole cells only.
  // A test fails when the column is absent and the cells are not defined.
  int quantity_column;
  int strain_column;
  int norm_column;
  // Texts of the data tests that differ between pages.
  const char* x_pressure_missing;
  const char* x_temperature_missing;
  const char* x_strain_missing;
  const char* x_quantity_missing;
  const char* y_norm_missing;
  const char* y_quantity_missing;
  // The reference value of data group g for EoS tab m, with its esd (the
  // quantity itself is the page family's quantity_of and quantity_esd_of).
  void (*reference)(int g, int m, float& value, float& esd);
};

// The chart part of the descriptor of a page.
const page_chart_descriptor& chart_of(const page_descriptor& p);

// The quantity an axis item names on a page, by the item's axis key (the
// plot module's axis_key).  The page quantity's ratio is told from the
// quantity itself by its key or by a "/" in the item text.
enum class chart_item {
  none, pressure, temperature, number, page, ratio, strain,
  modulus, modulus_p, modulus_pp, norm_pressure, p_residual, residual, alpha, cp, cv
};
chart_item x_item(const page_descriptor& p, const std::string& text);
chart_item y_item(const page_descriptor& p, const std::string& text);

// The P-V models with a finite-strain form: Birch-Murnaghan, Vinet,
// Natural Strain.
inline bool finite_strain_model(int imodel) { return imodel == 2 || imodel == 3 || imodel == 4; }

// The EoS tab (1-3) whose set the chart's computed quantities and model
// titles use: the current one, or while the V-CV tab is current the EoS tab
// shown before it (tab 1 if none); 0 before any EoS tab has been made
// current since the last reset.
int chart_tab(const page_descriptor& p);

// Field-changed handler of the page dialog (the shell redraws afterwards by
// plot_active).
void e_fc_page(const page_descriptor& p);
// Data builder of the page's chart: checks the axes, rebuilds xx, yy, sx,
// sy and fills the column of every ticked data group.
void page_data_plot(const page_descriptor& p);
// Axis titles g_label_x, g_label_y of the page's chart.
void preparing_legends_page(const page_descriptor& p);
// Title of a V-CV axis: the name of parameter j of a set of the page with
// the parameter's unit, for the raw values the confidence ellipse draws
// ("K0 (GPa)", "alph0 (K^-1)", "Kp").
std::string parameter_title(const page_descriptor& p, const tarn_eos::eos_type& set, int j);

}  // namespace vexa_pages_family
