// Axis titles of an EoS page's chart: fixed texts chosen by the X and Y
// items; the strain and normalised-pressure titles only when the set of the
// chart's EoS tab has a finite-strain form (Birch-Murnaghan, Vinet, Natural
// Strain).
#include <string>

#include "numerics/text.hpp"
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

const tarn_eos::eos_type* chart_set(const page_descriptor& p) {
  const int tab = chart_tab(p);
  return tab >= 1 ? &edat.eos(p.offset + tab) : nullptr;
}

// The pressure unit of the chart's set, or of the data when the set names
// none.
std::string pressure_unit(const page_descriptor& p) {
  const tarn_eos::eos_type* set = chart_set(p);
  return vexa_procedures::shown_unit(set != nullptr ? set->pscale_name : "", dat.pscale_name);
}

// The page's quantity with the unit of the chart's set or of the data
// (volume on the Volume page, length on the others); the page's own title
// (in Angstrom) when neither names one or it is Angstrom.
std::string quantity_title(const page_descriptor& p) {
  const std::string own = chart_of(p).quantity_title;
  const tarn_eos::eos_type* set = chart_set(p);
  const std::string unit = vexa_procedures::shown_unit(set != nullptr ? set->vscale_name : "",
                                                       p.volume ? dat.vscale_name : dat.lscale_name);
  const std::string key = tarn::upper(unit);
  if (key.empty() || key == "A^3" || key == "A3" || key == "A" || key == "ANG" || key == "ANG^3")
    return own;
  return vexa_procedures::with_unit(own.substr(0, own.find(" (")), unit);
}

std::string x_title(const page_descriptor& p) {
  const page_chart_descriptor& c = chart_of(p);
  switch (x_item(p, c_axis_x)) {
    case chart_item::pressure: return vexa_procedures::with_unit("Pressure", pressure_unit(p));
    case chart_item::temperature: return "Temperature";
    case chart_item::strain: return finite_strain_set(p) ? "Strain (f)" : "";
    case chart_item::page: return quantity_title(p);
    case chart_item::ratio: return c.ratio_title;
    case chart_item::number: return "Num. Data";
    default: return {};
  }
}

std::string y_title(const page_descriptor& p) {
  using vexa_procedures::with_unit;
  const page_chart_descriptor& c = chart_of(p);
  const std::string m = p.modulus;
  const std::string unit = pressure_unit(p);
  switch (y_item(p, c_axis_y)) {
    case chart_item::pressure: return with_unit("Pressure", unit);
    case chart_item::page: return quantity_title(p);
    case chart_item::ratio: return c.ratio_title;
    case chart_item::modulus: return with_unit(m, unit);
    case chart_item::modulus_p: return m + "p";
    case chart_item::modulus_pp: return with_unit(m + "pp", unit.empty() ? unit : unit + "^-1");
    case chart_item::norm_pressure: return finite_strain_set(p) ? "Normalized Pressure (F)" : "";
    case chart_item::p_residual: return with_unit("P(obs-calc)", unit);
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
