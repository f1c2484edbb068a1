// Axis titles of an EoS page's chart: fixed texts chosen by the X and Y
// items; the strain and normalised-pressure titles only when the set of the
// chart's EoS tab has a finite-strain form (Birch-Murnaghan, Vinet, Natural
// Strain).
#include <string>

#include "pages/page_chart.hpp"
#include "shell/vexa_parameters.hpp"
#include "shell/vexa_procedures.hpp"

namespace vexa_pages_family {

using namespace vexa_parameters;

namespace {

bool finite_strain_set(const page_descriptor& p) {
  const int tab = chart_tab(p);
  return tab >= 1 && finite_strain_model(edat.eos(p.offset + tab).imodel);
}

// With the unit of the chart's set, or of the data when the set names none.
std::string pressure_title(const page_descriptor& p) {
  const int tab = chart_tab(p);
  return vexa_procedures::pressure_title(tab >= 1 ? edat.eos(p.offset + tab).pscale_name : "");
}

std::string x_title(const page_descriptor& p) {
  const page_chart_descriptor& c = chart_of(p);
  switch (x_item(p, c_axis_x)) {
    case chart_item::pressure: return pressure_title(p);
    case chart_item::temperature: return "Temperature";
    case chart_item::strain: return finite_strain_set(p) ? "Strain (f)" : "";
    case chart_item::page: return c.quantity_title;
    case chart_item::ratio: return c.ratio_title;
    case chart_item::number: return "Num. Data";
    default: return {};
  }
}

std::string y_title(const page_descriptor& p) {
  const page_chart_descriptor& c = chart_of(p);
  const std::string m = p.modulus;
  switch (y_item(p, c_axis_y)) {
    case chart_item::pressure: return pressure_title(p);
    case chart_item::page: return c.quantity_title;
    case chart_item::ratio: return c.ratio_title;
    case chart_item::modulus: return m;
    case chart_item::modulus_p: return m + "p";
    case chart_item::modulus_pp: return m + "pp";
    case chart_item::norm_pressure: return finite_strain_set(p) ? "Normalized Pressure (F)" : "";
    case chart_item::p_residual: return "P(obs-calc)";
    case chart_item::alpha: return "Alpha";
    case chart_item::residual: return p.residual_text;
    case chart_item::cp: return "Heat capacity Cp";
    case chart_item::cv: return "Heat capacity Cv";
    default: return {};
  }
}

}  // namespace

void preparing_legends_page(const page_descriptor& p) {
  g_label_x = x_title(p);
  g_label_y = y_title(p);
}

}  // namespace vexa_pages_family
